// The driver's allocator over the global heap, used throughout the core.
#include "services/memory.h"

#include <cstring>

void *AllocZero(SIZE_T bytes) {
  return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes);  // the heap zeroes the block
}

void *AllocForCopy(SIZE_T bytes) { return GlobalAlloc(GMEM_FIXED, bytes); }

void *FreeIfNotNull(void *block) {
  if (block == nullptr) return nullptr;
  return GlobalFree(block);
}

DWORD CountListNodes(const void *head) {
  DWORD count = 0;
  const void *node = head;
  while (node != nullptr) {
    ++count;
    node = *static_cast<void *const *>(node);
  }
  return count;
}
