// The global and local heap: fixed blocks with a small header (size and a check word),
// a count of live blocks, and the injected allocation failure that tests arm.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/kernel.h"
#include "platform_test/kernel_controls.h"

namespace {

constexpr uint64_t kLiveMagic = 0x4B4F5256484541ULL;  // "KORVHEA"
constexpr uint64_t kFreedMagic = 0x4B4F525646524545ULL;

// 16 bytes, so the block after it keeps malloc's 16-byte alignment.
struct BlockHeader {
  uint64_t magic;
  uint64_t size;
};
static_assert(sizeof(BlockHeader) == 16);

std::atomic<long> g_liveBlocks{0};
std::atomic<DWORD> g_failCountdown{0};

// True when this allocation is the one the armed control makes fail.
bool InjectedFailure() {
  DWORD cur = g_failCountdown.load();
  while (cur != 0) {
    if (g_failCountdown.compare_exchange_weak(cur, cur - 1)) return cur == 1;
  }
  return false;
}

BlockHeader *HeaderOf(void *mem) {
  if (mem == nullptr || (reinterpret_cast<uintptr_t>(mem) & 15u) != 0) return nullptr;
  BlockHeader *h = static_cast<BlockHeader *>(mem) - 1;
  return h->magic == kLiveMagic ? h : nullptr;
}

void *HeapAlloc(UINT flags, SIZE_T bytes) {
  void *result = nullptr;
  if (InjectedFailure() || bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    BlockHeader *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1)));
    if (h == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      h->magic = kLiveMagic;
      h->size = bytes;
      result = h + 1;
      if (flags & GMEM_ZEROINIT) std::memset(result, 0, bytes);
      g_liveBlocks.fetch_add(1);
    }
  }
  return result;
}

void *HeapFree(void *mem) {
  if (mem == nullptr) return nullptr;
  BlockHeader *h = HeaderOf(mem);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  h->magic = kFreedMagic;
  std::free(h);
  g_liveBlocks.fetch_sub(1);
  return nullptr;
}

void *HeapReAlloc(void *mem, SIZE_T bytes, UINT flags) {
  BlockHeader *h = HeaderOf(mem);
  void *result = nullptr;
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
  } else if (flags & GMEM_MODIFY) {
    result = mem;  // every block is fixed: nothing to change
  } else if (InjectedFailure() || bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else if (bytes <= h->size) {
    h->size = bytes;  // shrinks in place
    result = mem;
  } else if (!(flags & GMEM_MOVEABLE)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a fixed block cannot grow where it is
  } else {
    SIZE_T old = h->size;
    BlockHeader *n = static_cast<BlockHeader *>(std::realloc(h, sizeof(BlockHeader) + bytes));
    if (n == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      n->size = bytes;
      result = n + 1;
      if (flags & GMEM_ZEROINIT) std::memset(static_cast<char *>(result) + old, 0, bytes - old);
    }
  }
  return result;
}

SIZE_T HeapSize(void *mem) {
  BlockHeader *h = HeaderOf(mem);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return h->size;
}

}  // namespace

KORVAPI HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) { return HeapAlloc(flags, bytes); }
KORVAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) { return HeapReAlloc(mem, bytes, flags); }
KORVAPI HGLOBAL WINAPI GlobalFree(HGLOBAL mem) { return HeapFree(mem); }
KORVAPI SIZE_T WINAPI GlobalSize(HGLOBAL mem) { return HeapSize(mem); }
KORVAPI LPVOID WINAPI GlobalLock(HGLOBAL mem) { return HeaderOf(mem) != nullptr ? mem : (SetLastError(ERROR_INVALID_HANDLE), nullptr); }
KORVAPI BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
  SetLastError(HeaderOf(mem) != nullptr ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
  return FALSE;
}
KORVAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return HeapAlloc(flags, bytes); }
KORVAPI HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) { return HeapReAlloc(mem, bytes, flags); }
KORVAPI HLOCAL WINAPI LocalFree(HLOCAL mem) { return HeapFree(mem); }
KORVAPI SIZE_T WINAPI LocalSize(HLOCAL mem) { return HeapSize(mem); }

KORVAPI void KorvFailAllocationAfter(DWORD n) { g_failCountdown.store(n); }
KORVAPI LONG KorvLiveBlockCount(void) { return static_cast<LONG>(g_liveBlocks.load()); }
