// The platform's table of kernel-object handles: every area registers its own kinds
// of object here, so that CloseHandle closes any of them.
#pragma once

#include "platform/win_types.h"

namespace korvplat {

// Kinds of object behind a handle. Areas may use further numbers of their own above 100.
enum HandleKindId : int {
  kHandleNone = 0,
  kHandleMutex = 1,
  kHandleFile = 2,
  kHandleFind = 3,
  kHandleMapping = 4,
  kHandleToken = 5,
  kHandleEvent = 6,
  kHandleProcess = 7,
  kHandleThread = 8,
  kHandleOther = 100,
};

// Called once when the handle is closed, outside every lock of the table.
typedef void (*HandleCloseFn)(void *object);

// A new handle for `object` of `kind` (never NULL nor INVALID_HANDLE_VALUE, never reused
// within the process); NULL when `kind` is kHandleNone or `object` is NULL.
HANDLE RegisterHandle(int kind, void *object, HandleCloseFn close);

// The object behind a live handle of that kind, or NULL (wrong kind, closed, unknown).
void *LookupHandle(HANDLE handle, int kind);

// The kind of a live handle; kHandleNone for anything else.
int HandleKind(HANDLE handle);

// Removes the handle and calls its close function. `kind` kHandleNone accepts any kind.
// False (nothing done) when the handle is not live or of another kind.
bool CloseRegisteredHandle(HANDLE handle, int kind);

}  // namespace korvplat
