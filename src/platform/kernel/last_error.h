// The failure exit of a BOOL platform call: sets the thread's last error and answers FALSE.
#pragma once

#include "platform/kernel.h"

namespace korvplat {

inline BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace korvplat
