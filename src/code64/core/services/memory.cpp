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

void ClearAndFree(void *block, SIZE_T bytes) {
  if (block == nullptr) return;
  volatile BYTE *p = static_cast<volatile BYTE *>(block);
  for (SIZE_T i = 0; i < bytes; ++i) p[i] = 0;
  GlobalFree(block);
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
