// The settings API's error codes for failed calls into the bidirectional-communication
// module, left in the handle a context serves.
#pragma once

#include <driver_context.h>
#include <platform/windows.h>

// The mapped code of a system error: 102 -> 0, 14 and 56 -> 201, 10 -> 202, else 200.
DWORD MapBidiError(DWORD error);
// Takes the thread's last error after a failed module call and, when the context serves a
// settings-API handle, leaves the mapped code in its last-error word.
void RecordBidiError(DriverContext *ctx);
