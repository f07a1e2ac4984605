// The language and common resource libraries of a context, the escape text rows
// sent to the rendering library, and the bitmap-file check.
#pragma once

#include <cstddef>

#include "driver_context.h"
#include "platform/win_types.h"

// One row of the private escape 122: key, string id and its text.
struct EscapeTextRow {
  WORD key;
  WORD stringId;
  WCHAR text[261];
};
static_assert(sizeof(EscapeTextRow) == 526, "an escape text row is 526 bytes");
static_assert(offsetof(EscapeTextRow, text) == 4);

#define KORV_ESCAPE_TEXT_ROWS 3
#define KORV_ESCAPE_TEXT 122

// The keys and string ids of the text rows (731/15000, 733/15001, 735/15002).
const EscapeTextRow *GetEscapeTextRowKeys(void);

HMODULE GetLanguageResourceDll(DriverContext *ctx);

// A defaults pass: while one is open on a context, a language library that failed to load is
// looked at once for the whole pass instead of at each resource text. The pass is one call
// into the driver, so a library installed after it still loads at the context's next call.
class LanguageLibraryPass {
 public:
  explicit LanguageLibraryPass(DriverContext *ctx);
  ~LanguageLibraryPass();
  LanguageLibraryPass(const LanguageLibraryPass &) = delete;
  LanguageLibraryPass &operator=(const LanguageLibraryPass &) = delete;

 private:
  LanguageLibraryMiss *miss_;
};
HMODULE GetCommonResourceDll(DriverContext *ctx);
void FreeResourceDlls(DriverContext *ctx);
// Fills the three text rows from the help string library and sends them with the
// zero row (2,104 bytes) to the device context; the escape's result.
int SendEscapeTextRows(HANDLE printer, HDC dc);
void LoadEscapeText(HANDLE printer, HMODULE *holder, UINT id, LPWSTR buffer, int size);
HMODULE LoadHelpStringDll(HANDLE printer, HMODULE *holder);
void FreeLibraryIfLoaded(HMODULE module);

// TRUE and the open file when the file is a bitmap with a 40-byte info header.
BOOL OpenBmpFile(LPCWSTR path, INT *file);
