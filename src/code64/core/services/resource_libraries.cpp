// The language and common resource libraries of a context, the escape text rows
// sent to the rendering library at the start of a document, and the bitmap-file check.
#include "services/resource_libraries.h"

#include <cstring>

#include "platform/windows.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/printer_data.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

#define HELP_NAME_CHARS 130
#define BITMAP_INFO_HEADER_SIZE 40u

// Keys and string ids of the escape text rows.
static const EscapeTextRow kEscapeRowKeys[KORV_ESCAPE_TEXT_ROWS + 1] = {
    {731, 15000, {0}}, {733, 15001, {0}}, {735, 15002, {0}}, {0, 0, {0}}};
static_assert(sizeof(kEscapeRowKeys) == 2104, "three text rows and the zero row");

const EscapeTextRow *GetEscapeTextRowKeys(void) { return kEscapeRowKeys; }

// ---- Libraries ----

HMODULE GetLanguageResourceDll(DriverContext *ctx) {
  if (ctx == nullptr) return nullptr;
  if (ctx->languageResDll == nullptr) {
    LPCWSTR path = GetLanguageResourcePath(ctx);
    if (path != nullptr && path[0] != 0) ctx->languageResDll = LoadLibraryW(path);
  }
  return ctx->languageResDll;
}

HMODULE GetCommonResourceDll(DriverContext *ctx) {
  if (ctx == nullptr) return nullptr;
  if (ctx->commonResDll == nullptr) {
    LPCWSTR path = GetCommonResourcePath(ctx);
    if (path != nullptr && path[0] != 0) ctx->commonResDll = LoadLibraryW(path);
  }
  return ctx->commonResDll;
}

void FreeResourceDlls(DriverContext *ctx) {
  if (ctx == nullptr) return;
  if (ctx->languageResDll != nullptr) FreeLibrary(ctx->languageResDll);
  if (ctx->commonResDll != nullptr) FreeLibrary(ctx->commonResDll);
  ctx->languageResDll = nullptr;
  ctx->commonResDll = nullptr;
}

void FreeLibraryIfLoaded(HMODULE module) {
  if (module != nullptr) FreeLibrary(module);
}

// ---- Escape text rows ----

HMODULE LoadHelpStringDll(HANDLE printer, HMODULE *holder) {
  if (holder == nullptr) return nullptr;
  if (*holder != nullptr) return *holder;
  WCHAR helpName[HELP_NAME_CHARS];
  // Printer data of a shared printer comes from whoever administers it: only a
  // bare file name is loaded from the driver folder.
  if (!ReadPrinterHelpFileNameValue(helpName, sizeof helpName, printer) ||
      !IsBareFileName(helpName)) {
    return nullptr;
  }
  WCHAR libraryName[MAX_PATH];
  if (!ReplaceExtension(libraryName, MAX_PATH, helpName, u"dll")) return nullptr;
  DWORD extLength = 0;
  if (FindExtension(helpName, &extLength) == FindFileNamePart(helpName)) lstrcpynW(libraryName, u"dll", MAX_PATH);
  WCHAR folder[MAX_PATH];
  if (GetDriverDirForPrinter(printer, folder, 0) == nullptr || folder[0] == 0) return nullptr;
  WCHAR path[MAX_PATH];
  if (!JoinWideBounded(path, MAX_PATH, folder, libraryName)) return nullptr;
  *holder = LoadLibraryW(path);
  return *holder;
}

void LoadEscapeText(HANDLE printer, HMODULE *holder, UINT id, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  HMODULE library = LoadHelpStringDll(printer, holder);
  if (library != nullptr && LoadStringW(library, id, buffer, size) <= 0) buffer[0] = 0;
}

int SendEscapeTextRows(HANDLE printer, HDC dc) {
  // The rows are built in a table of this call, so concurrent documents never share them.
  EscapeTextRow rows[KORV_ESCAPE_TEXT_ROWS + 1];
  std::memcpy(rows, kEscapeRowKeys, sizeof(rows));
  HMODULE helpLibrary = nullptr;
  int count = 0;
  for (EscapeTextRow *row = rows; row->key != 0; ++row) {
    LoadEscapeText(printer, &helpLibrary, row->stringId, row->text, (int)(sizeof(row->text) / sizeof(WCHAR)));
    ++count;
  }
  int result = ExtEscape(dc, KORV_ESCAPE_TEXT, (int)((count + 1) * sizeof(EscapeTextRow)),
                         reinterpret_cast<LPCSTR>(rows), 0, nullptr);
  FreeLibraryIfLoaded(helpLibrary);
  return result;
}

// ---- Bitmap files ----

BOOL OpenBmpFile(LPCWSTR path, INT *file) {
  if (path == nullptr || file == nullptr) return FALSE;
  char ansi[MAX_PATH + 1];
  ConvertWideToAnsi(ansi, path, MAX_PATH);
  ansi[MAX_PATH] = 0;
  if (std::strlen(ansi) >= MAX_PATH) return FALSE;  // does not fit with its terminator
  HFILE handle = _lopen(ansi, OF_READ);
  if (handle == HFILE_ERROR) return FALSE;
  DWORD headerSize = 0;
  if (_llseek(handle, 14, 0) == 14 && _lread(handle, &headerSize, sizeof(headerSize)) == sizeof(headerSize) &&
      headerSize == BITMAP_INFO_HEADER_SIZE) {
    *file = (INT)handle;
    return TRUE;
  }
  _lclose(handle);
  return FALSE;
}
