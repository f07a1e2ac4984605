// The stand-in Windows error numbers as korvhost prints them: the number, its name and what it means.
#pragma once

#include <string>

#include "platform/win_types.h"

// "error 1801 ERROR_INVALID_PRINTER_NAME, invalid printer name"; a number the stand-in does
// not give is printed as "error N (a number with no name here)".
std::string HostErrorText(DWORD code);

// The same for the thread's last error.
std::string HostLastErrorText();
