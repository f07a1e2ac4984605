// The making of a context on this thread, for answers that cannot change while one is made.
#pragma once

#include "platform/win_types.h"

// One making entered and left on this thread; a making inside another counts to the outer
// one's end. LeaveContextMaking answers TRUE when the outermost one ended.
void EnterContextMaking(void);
BOOL LeaveContextMaking(void);
// The number of the making under way on this thread (each outermost one has a new one);
// 0 when none is.
DWORD ContextMakingNumber(void);
