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

// One look at a library file: whether it is there, its last write time and size.
static void LookAtLibrary(LPCWSTR path, LanguageLibraryMiss *look) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  look->found = GetFileAttributesExW(path, GetFileExInfoStandard, &data) ? 1 : 0;
  look->writeTime = look->found != 0 ? (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                           data.ftLastWriteTime.dwLowDateTime
                                     : 0;
  look->size = look->found != 0 ? (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow : 0;
}

// TRUE when the library the context would load now is the one that failed last, and its file
// is as it was then: loading it would fail again. The path is built in the folder of the miss,
// so the check asks the spooler nothing.
static bool SameLanguageLibraryMiss(DriverContext *ctx) {
  const LanguageLibraryMiss &miss = ctx->work->languageLibraryMiss;
  if (miss.path[0] == 0) return false;
  WCHAR path[KORV_PATH_CHARS];
  if (!BuildLanguageResourcePathInFolder(ctx, miss.path, miss.folderChars, path, KORV_PATH_CHARS) ||
      lstrcmpW(path, miss.path) != 0) {
    return false;
  }
  if (miss.passDepth != 0 && miss.passLooked != 0) return true;  // looked at in this pass
  LanguageLibraryMiss now;
  LookAtLibrary(path, &now);
  return now.found == miss.found && now.writeTime == miss.writeTime && now.size == miss.size;
}

HMODULE GetLanguageResourceDll(DriverContext *ctx) {
  if (ctx == nullptr) return nullptr;
  if (ctx->languageResDll != nullptr || ctx->work == nullptr) return ctx->languageResDll;
  LanguageLibraryMiss &miss = ctx->work->languageLibraryMiss;
  if (SameLanguageLibraryMiss(ctx)) {
    miss.passLooked = miss.passDepth != 0 ? 1 : 0;
    return nullptr;
  }
  miss.path[0] = 0;
  miss.passLooked = 0;
  LPCWSTR path = GetLanguageResourcePath(ctx);
  if (path == nullptr || path[0] == 0) return nullptr;
  // The file is looked at before the load, so a library installed between the two is not
  // taken for the one that failed.
  LanguageLibraryMiss look;
  LookAtLibrary(path, &look);
  ctx->languageResDll = LoadLibraryW(path);
  const size_t folderChars = LanguageResourceFolderChars(ctx, path);
  if (ctx->languageResDll == nullptr && folderChars != 0 && lstrlenW(path) < KORV_PATH_CHARS) {
    lstrcpynW(look.path, path, KORV_PATH_CHARS);
    look.folderChars = static_cast<DWORD>(folderChars);
    look.passDepth = miss.passDepth;
    look.passLooked = miss.passDepth != 0 ? 1 : 0;  // the look just taken counts for the pass
    miss = look;
  }
  return ctx->languageResDll;
}

LanguageLibraryPass::LanguageLibraryPass(DriverContext *ctx)
    : miss_(ctx != nullptr && ctx->work != nullptr ? &ctx->work->languageLibraryMiss : nullptr) {
  if (miss_ != nullptr && miss_->passDepth++ == 0) miss_->passLooked = 0;
}

LanguageLibraryPass::~LanguageLibraryPass() {
  if (miss_ != nullptr && --miss_->passDepth == 0) miss_->passLooked = 0;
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
  if (ctx->work != nullptr) ctx->work->languageLibraryMiss.path[0] = 0;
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
