// The stand-in's processes as the handle waits see them.
#pragma once

#include "platform/win_types.h"

namespace korvplat {

// Waits on a process or thread handle. False when the handle is neither (the caller then
// tries its other kinds); otherwise *result is the wait's result.
bool WaitForProcessHandle(HANDLE handle, DWORD milliseconds, DWORD *result);

}  // namespace korvplat
