// Counts every heap allocation of a benchmark program (include from one file per program:
// it defines the process's allocation functions).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<unsigned long long> g_allocations{0};
// Called on every counted allocation when set (outside the timed loops: a program that
// sorts its allocations by caller).
[[maybe_unused]] void (*g_onAllocation)() = nullptr;
}

#if defined(__SANITIZE_ADDRESS__)
#define KORV_BENCH_HOOK_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORV_BENCH_HOOK_NEW 1
#endif
#endif

#ifdef KORV_BENCH_HOOK_NEW
// The sanitizer owns malloc: only the C++ allocations are counted.
void *operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  void *p = std::malloc(size != 0 ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void *operator new[](std::size_t size) { return operator new(size); }
// The no-throw forms too: the sanitizer's own would pair its blocks with the frees below.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size != 0 ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
// Kept out of line: inlined into a caller, g++ would take the free of a block from
// operator new for a mismatched pair.
__attribute__((noinline)) static void ReleaseBlock(void *p) noexcept { std::free(p); }
void operator delete(void *p) noexcept { ReleaseBlock(p); }
void operator delete[](void *p) noexcept { ReleaseBlock(p); }
void operator delete(void *p, std::size_t) noexcept { ReleaseBlock(p); }
void operator delete[](void *p, std::size_t) noexcept { ReleaseBlock(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { ReleaseBlock(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { ReleaseBlock(p); }
#else
// The C library's allocator under the program's own malloc family: the platform's heap and
// operator new both end here, from every library of the process.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void __libc_free(void *p);

void *malloc(size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_onAllocation != nullptr) g_onAllocation();
  return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_onAllocation != nullptr) g_onAllocation();
  return __libc_calloc(count, size);
}
void *realloc(void *p, size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_onAllocation != nullptr) g_onAllocation();
  return __libc_realloc(p, size);
}
void free(void *p) noexcept { __libc_free(p); }
}
#endif

namespace {
unsigned long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace
