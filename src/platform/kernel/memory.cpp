// The global and local heap: fixed blocks with a small header (size and a check word),
// a count of live blocks, and the injected allocation failure that tests arm; and the
// virtual memory regions, at an exact address when one is asked for.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/kernel.h"
#include "platform_test/kernel_controls.h"

namespace {

// Serves the Global and Local calls from one malloc-based heap and the Virtual calls from mmap.
// Each heap block has a header just before the pointer the caller holds; later calls step back to
// it and check its magic before they act. Atomic counters follow live blocks, live bytes and their
// peak, and the armed failures are tested before memory is taken. Virtual regions are kept apart,
// in a map under its own mutex, which release and query search.
constexpr uint64_t kLiveMagic = 0x4B4F5256484541ULL;  // "KORVHEA"
constexpr uint64_t kFreedMagic = 0x4B4F525646524545ULL;

// 16 bytes, so the block after it keeps malloc's 16-byte alignment.
struct BlockHeader {
  uint64_t magic;
  // The size the caller asked for, without the header.
  uint64_t size;
};
static_assert(sizeof(BlockHeader) == 16);

std::atomic<long> g_liveBlocks{0};
std::atomic<uint64_t> g_liveBytes{0};
std::atomic<uint64_t> g_highBytes{0};

void BytesMade(uint64_t bytes) {
  const uint64_t now = g_liveBytes.fetch_add(bytes) + bytes;
  uint64_t high = g_highBytes.load();
  // A failed exchange reloads `high`, so the loop ends once this thread has stored its value or
  // another has stored one at least as large. With a peak of 120 and live bytes going from 100 to
  // 150, the peak becomes 150.
  while (now > high && !g_highBytes.compare_exchange_weak(high, now)) {
  }
}
// Allocations left until the one that fails; 0 means not armed.
std::atomic<DWORD> g_failCountdown{0};
std::atomic<SIZE_T> g_failAbove{0};

// True while the armed size limit refuses a block of that size.
bool TooLarge(SIZE_T bytes) {
  const SIZE_T limit = g_failAbove.load();
  return limit != 0 && bytes > limit;
}

// True when this allocation is the one the armed control makes fail.
bool InjectedFailure() {
  DWORD cur = g_failCountdown.load();
  while (cur != 0) {
    // Armed with 3, two calls pass while the count goes to 2 and 1; the third sees 1, fails, and
    // leaves 0, which disarms the control.
    if (g_failCountdown.compare_exchange_weak(cur, cur - 1)) return cur == 1;
  }
  return false;
}

BlockHeader *HeaderOf(void *mem) {
  // Blocks made here are 16-byte aligned, so any other pointer is turned away before the bytes in
  // front of it are read.
  if (mem == nullptr || (reinterpret_cast<uintptr_t>(mem) & 15u) != 0) return nullptr;
  BlockHeader *h = static_cast<BlockHeader *>(mem) - 1;
  return h->magic == kLiveMagic ? h : nullptr;
}

void *HeapAlloc(UINT flags, SIZE_T bytes) {
  void *result = nullptr;
  // The countdown is tested first, so a request that is refused for its size still uses up one
  // step. The fixed limit of 2^40 bytes also keeps the sum with the header from overflowing.
  if (InjectedFailure() || TooLarge(bytes) || bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else {
    // A request for 0 bytes still gets a pointer of its own, while its recorded size stays 0.
    BlockHeader *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + (bytes ? bytes : 1)));
    if (h == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      h->magic = kLiveMagic;
      h->size = bytes;
      result = h + 1;
      if (flags & GMEM_ZEROINIT) std::memset(result, 0, bytes);
      g_liveBlocks.fetch_add(1);
      BytesMade(bytes);
    }
  }
  return result;
}

// Follows the Win32 convention: NULL means freed, and the same pointer comes back on failure.
// Freeing NULL does nothing and succeeds.
void *HeapFree(void *mem) {
  if (mem == nullptr) return nullptr;
  BlockHeader *h = HeaderOf(mem);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  h->magic = kFreedMagic;
  g_liveBytes.fetch_sub(h->size);
  std::free(h);
  g_liveBlocks.fetch_sub(1);
  return nullptr;
}

// Picks one of four outcomes in order: attribute change only, refusal, shrink in place, or growth
// by realloc. A shrink passes the armed failures too, so a test can make it fail. On failure the
// old block stays valid with its old size.
void *HeapReAlloc(void *mem, SIZE_T bytes, UINT flags) {
  BlockHeader *h = HeaderOf(mem);
  void *result = nullptr;
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
  } else if (flags & GMEM_MODIFY) {
    result = mem;  // every block is fixed: nothing to change
  } else if (InjectedFailure() || TooLarge(bytes) || bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } else if (bytes <= h->size) {
    // The memory itself is not given back, only the recorded size falls. A block cut from 100 to
    // 40 bytes therefore needs GMEM_MOVEABLE to grow to 60 again.
    g_liveBytes.fetch_sub(h->size - bytes);
    h->size = bytes;  // shrinks in place
    result = mem;
  } else if (!(flags & GMEM_MOVEABLE)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a fixed block cannot grow where it is
  } else {
    // Kept in a local because `h` is dead once realloc has succeeded.
    SIZE_T old = h->size;
    BlockHeader *n = static_cast<BlockHeader *>(std::realloc(h, sizeof(BlockHeader) + bytes));
    if (n == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      n->size = bytes;
      result = n + 1;
      BytesMade(bytes - old);
      // Clears only the added tail: growing from 40 to 100 bytes zeroes 60 bytes from offset 40.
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
// Blocks do not move, so the handle is itself the address and no lock count is kept.
KORVAPI LPVOID WINAPI GlobalLock(HGLOBAL mem) { return HeaderOf(mem) != nullptr ? mem : (SetLastError(ERROR_INVALID_HANDLE), nullptr); }
KORVAPI BOOL WINAPI GlobalUnlock(HGLOBAL mem) {
  // For GlobalUnlock, FALSE with ERROR_SUCCESS means the block is no longer locked; callers tell
  // failure by the last error.
  SetLastError(HeaderOf(mem) != nullptr ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
  return FALSE;
}
KORVAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) { return HeapAlloc(flags, bytes); }
KORVAPI HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) { return HeapReAlloc(mem, bytes, flags); }
KORVAPI HLOCAL WINAPI LocalFree(HLOCAL mem) { return HeapFree(mem); }
KORVAPI SIZE_T WINAPI LocalSize(HLOCAL mem) { return HeapSize(mem); }

KORVAPI void KorvFailAllocationAfter(DWORD n) { g_failCountdown.store(n); }
KORVAPI void KorvFailAllocationsAbove(SIZE_T bytes) { g_failAbove.store(bytes); }
KORVAPI LONG KorvLiveBlockCount(void) { return static_cast<LONG>(g_liveBlocks.load()); }
KORVAPI SIZE_T KorvHeapHighWater(void) { return static_cast<SIZE_T>(g_highBytes.load()); }
// Starts a new measurement from the bytes live now, not from zero.
KORVAPI void KorvResetHeapHighWater(void) { g_highBytes.store(g_liveBytes.load()); }

// Virtual memory regions: the regions this process holds, so a release frees only one of them.
namespace {

// Guards the map below and the pointer to it.
std::mutex g_regionsMutex;
std::map<uintptr_t, SIZE_T> *g_regions = nullptr;  // address -> bytes, never freed

}  // namespace

// Accepts only reserve and commit together with read-write protection. The size is recorded as
// asked, since VirtualFree needs it for munmap.
KORVAPI LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect) {
  if (type != (MEM_RESERVE | MEM_COMMIT) || protect != PAGE_READWRITE || bytes == 0 || bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  // NULL counts as 0 and passes, leaving the choice of address to the system.
  if (at % VIRTUAL_ALLOC_GRANULARITY != 0) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  if (InjectedFailure()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
  // Makes mmap fail on an occupied range, where plain MAP_FIXED would replace the mapping there.
  if (at != 0) flags |= MAP_FIXED_NOREPLACE;
  void *mem = mmap(address, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  // A kernel that does not know the flag takes the address as a hint and may map elsewhere; such a
  // mapping is undone.
  if (mem == MAP_FAILED || (at != 0 && mem != address)) {
    if (mem != MAP_FAILED) munmap(mem, bytes);
    SetLastError(at != 0 ? ERROR_INVALID_ADDRESS : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(g_regionsMutex);
  if (g_regions == nullptr) g_regions = new std::map<uintptr_t, SIZE_T>();
  (*g_regions)[reinterpret_cast<uintptr_t>(mem)] = bytes;
  return mem;
}

KORVAPI BOOL WINAPI VirtualFree(LPVOID address, SIZE_T bytes, DWORD type) {
  // A release covers a whole region, so the size must be 0 and the address must be the one
  // VirtualAlloc returned.
  if (type != MEM_RELEASE || bytes != 0 || address == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SIZE_T size = 0;
  {
    std::lock_guard<std::mutex> lock(g_regionsMutex);
    auto found = g_regions != nullptr ? g_regions->find(reinterpret_cast<uintptr_t>(address)) : std::map<uintptr_t, SIZE_T>::iterator();
    if (g_regions == nullptr || found == g_regions->end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    size = found->second;
    // The entry goes before the munmap. In the other order a second thread could be given the same
    // address in between and lose its new entry.
    g_regions->erase(found);
  }
  munmap(address, size);
  return TRUE;
}

// Describes the run of pages from the one holding `address` up to the next change of state. Only
// regions made by VirtualAlloc are known; everything else is reported as free.
KORVAPI SIZE_T WINAPI VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(address);
  if (info == nullptr || length < sizeof(MEMORY_BASIC_INFORMATION) || at >= VIRTUAL_ADDRESS_TOP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = at - at % page;
  MEMORY_BASIC_INFORMATION found = {};
  found.BaseAddress = reinterpret_cast<PVOID>(start);
  found.State = MEM_FREE;
  found.Protect = PAGE_NOACCESS;
  uintptr_t next = VIRTUAL_ADDRESS_TOP;
  {
    std::lock_guard<std::mutex> lock(g_regionsMutex);
    if (g_regions != nullptr) {
      // The region before the first one that starts above `at` is the only one that can contain
      // it.
      auto above = g_regions->upper_bound(at);
      if (above != g_regions->end()) next = above->first;
      if (above != g_regions->begin()) {
        --above;
        // Rounds up to whole pages: 5000 bytes with 4096-byte pages end 8192 bytes after the
        // start.
        const uintptr_t end = above->first + (above->second + page - 1) / page * page;
        if (at < end) {
          found.AllocationBase = reinterpret_cast<PVOID>(above->first);
          found.AllocationProtect = PAGE_READWRITE;
          found.State = MEM_COMMIT;
          found.Protect = PAGE_READWRITE;
          found.Type = MEM_PRIVATE;
          next = end;
        }
      }
    }
  }
  // Counted from the queried page, not from the region's start, so a query in the middle of a
  // region gives only what is left of it.
  found.RegionSize = next - start;
  *info = found;
  return sizeof(MEMORY_BASIC_INFORMATION);
}
