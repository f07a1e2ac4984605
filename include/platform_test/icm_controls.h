// Test controls of the stand-in colour management: its call log, the switch that makes
// opening a profile fail, and the handles still open.
#pragma once

#include "platform/icm.h"

// One line per call since the last clear, "\n" after each: "OpenColorProfileW type=2 size=128
// access=1 share=1 creation=3 -> 1", "CreateColorTransformW dest=1 target=0 flags=3 -> 1",
// "DeleteColorTransform 1 -> 1", "CloseColorProfile 1 -> 1" (handles numbered from 1).
KORVAPI DWORD KorvIcmGetLog(char *buffer, DWORD size);  // bytes of the whole log; copies what fits, NUL-ended
KORVAPI void KorvIcmClearLog(void);
// TRUE: every OpenColorProfileW fails (ERROR_FILE_NOT_FOUND) until switched off.
KORVAPI void KorvIcmFailOpen(BOOL fail);
// Profiles and transforms open now.
KORVAPI DWORD KorvIcmOpenHandles(void);
