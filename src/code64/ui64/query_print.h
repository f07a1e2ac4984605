// DevQueryPrintEx: the spooler's print-time check of a job's DEVMODE, the match of the
// job's paper to one of the spooler's forms, and the small message formatter of the
// check's refusal text.
#pragma once

#include <driver_context.h>

#include "platform/driver_ui.h"
#include "platform/windows.h"

// MatchDevmodeToForm results.
#define FORM_MATCHED 0
#define FORM_CUSTOM 1
#define FORM_NONE 2

// The matched form and its own copy of the name.
struct MatchedForm {
  FORM_INFO_1W form;
  WCHAR name[CCHFORMNAME];
};

BOOL DevQueryPrintExBody(PDEVQUERYPRINT_INFO info);
// The printer's level-1 forms in one zero-filled block (free it with FreeIfNotNull), or none.
FORM_INFO_1W *EnumFormsAlloc(HANDLE printer, DWORD *count);
// Matches the DEVMODE's paper (size within 1 mm, else the 1-based form index, else the exact
// form name) and writes a matched form back into it.
int MatchDevmodeToForm(HANDLE printer, DEVMODEW *devmode, MatchedForm *out);
// The match run for its effect on the job's DEVMODE; TRUE.
BOOL CheckJobForm(PDEVQUERYPRINT_INFO info, const BYTE *contextDevmode, DriverContext *ctx);

// Formats `format` into `buffer` of `size` characters: "%!" a string resource of `module`
// (its id the next argument, at most 256 characters), "%s" a wide string, "%c" a character,
// "%d" "%u" "%x" "%X" a 32-bit number; any other character after "%" as it stands. The output
// is cut at the buffer's end and NUL-ended; *needed (when given) the characters the whole
// output needs with its NUL. The characters written, the NUL not counted.
int FormatMessageResourceW(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD *needed, LPCWSTR format, ...);
