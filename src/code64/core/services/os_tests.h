// Operating-system version tests.
#pragma once

#include "platform/win_types.h"

// ---- Operating-system tests ----
BOOL GetOsVersion(OSVERSIONINFOW *info);
BOOL IsNt5OrLater(void);
BOOL IsVistaOrLater(void);
BOOL IsWin9x(void);
// Windows 98 or Millennium: the older platform with a minor version other than 0.
BOOL IsWin98OrMe(void);
BOOL IsServerOsForHelper(void);
BOOL IsWin2000BeforeSp4(void);
BOOL IsWin2000Sp4(void);
// Forgets the cached Windows 2000 answer.
void ForgetOsVersionCache(void);
