// The driver's allocator: zero-filled global-heap blocks and their release.
#pragma once

#include "platform/windows.h"

// A zero-filled block of `bytes` bytes (GMEM_ZEROINIT and an explicit clear), or none.
void *AllocZero(SIZE_T bytes);

// A block of `bytes` bytes left as the heap gives it, for a caller that writes every byte
// before it reads one; or none. Freed like a block from AllocZero.
void *AllocForCopy(SIZE_T bytes);

// Frees a block from AllocZero when it is not none; returns GlobalFree's result (none on success).
void *FreeIfNotNull(void *block);

// Clears `bytes` bytes of a block that may have held a secret (a clear the compiler keeps),
// then frees it like FreeIfNotNull.
void ClearAndFree(void *block, SIZE_T bytes);

// Number of nodes of a singly linked list whose first field is the next pointer; 0 for none.
DWORD CountListNodes(const void *head);
