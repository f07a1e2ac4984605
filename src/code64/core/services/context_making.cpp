// The making of a context on this thread: its depth and its number.
#include "services/context_making.h"

static thread_local DWORD t_depth = 0;
static thread_local DWORD t_number = 0;  // of the making under way
static thread_local DWORD t_last = 0;    // the last number given on this thread

void EnterContextMaking(void) {
  if (t_depth++ > 0) return;
  if (++t_last == 0) t_last = 1;  // 0 stays "none"
  t_number = t_last;
}

BOOL LeaveContextMaking(void) {
  if (t_depth == 0 || --t_depth > 0) return FALSE;
  t_number = 0;
  return TRUE;
}

DWORD ContextMakingNumber(void) { return t_depth > 0 ? t_number : 0; }
