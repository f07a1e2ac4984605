// Locations of the driver's own files: the driver INI, the installer INI, the
// help file and the two resource libraries, built in the work area (or a caller
// buffer) and always bounded by the buffer.
#include "services/file_locations.h"

#include <cstring>

#include "driver_description.h"
#include "services/service_links.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

#define FALLBACK_DRIVER_SUBDIR u"\\spool\\drivers\\w32x86\\2\\"
#define HELP_NAME_CHARS 130  // "HelpFileName" is read with a limit of 260 bytes


static const DRIVER_INFO_3W *ContextDriverInfo(const DriverContext *ctx) {
  return (ctx != nullptr && ctx->work != nullptr) ? ctx->work->driverInfo : nullptr;
}

BOOL IsBareFileName(LPCWSTR name) {
  if (name == nullptr || name[0] == 0) return FALSE;
  for (size_t i = 0; name[i] != 0; ++i) {
    WCHAR c = name[i];
    if (c == u'\\' || c == u'/' || c == u':') return FALSE;
    if (c == u'.' && name[i + 1] == u'.') return FALSE;
  }
  return TRUE;
}

// The driver folder with its trailing backslash: from the given driver
// information, else a fresh one, else the system folder's fallback.
static bool DriverFolderFor(HANDLE printer, const DRIVER_INFO_3W *info, LPWSTR out, DWORD size) {
  // Only the driver's path is needed: a fetched record is of level 2, without the list of
  // dependent files.
  DRIVER_INFO_2W *fetched = nullptr;
  LPCWSTR path = info != nullptr ? info->pDriverPath : nullptr;
  if (path == nullptr) {
    fetched = static_cast<DRIVER_INFO_2W *>(GetPrinterDriverInfo(printer, 2));
    path = fetched != nullptr ? fetched->pDriverPath : nullptr;
  }
  bool done = false;
  if (path != nullptr) {
    size_t cut = 0;
    for (size_t i = 0; path[i] != 0; ++i) {
      if (path[i] == u'\\') cut = i + 1;
    }
    if (cut > 0 && cut + 1 <= size) {
      std::memcpy(out, path, cut * sizeof(WCHAR));
      out[cut] = 0;
      done = true;
    }
  }
  FreeIfNotNull(fetched);
  if (!done) {
    WCHAR system[MAX_PATH];
    done = GetSystemDir(system, MAX_PATH, nullptr) > 0 && JoinWideBounded(out, size, system, FALLBACK_DRIVER_SUBDIR);
  }
  if (!done && size > 0) out[0] = 0;
  return done;
}

// ---- Driver INI, installer INI, driver folder ----

// Driver folder followed by `name` in `out` (empty when it does not fit); a
// full-path name is copied unchanged when `allowFullPath`.
static LPWSTR DriverFilePath(HANDLE printer, const DRIVER_INFO_3W *info, LPCWSTR name, bool allowFullPath, LPWSTR out,
                             DWORD size) {
  if (out == nullptr || size == 0) return out;
  if (name == nullptr) {
    out[0] = 0;
    return out;
  }
  if (allowFullPath && IsFullPath(name)) {
    JoinWideBounded(out, size, name);
    return out;
  }
  WCHAR folder[KORV_PATH_CHARS];
  if (DriverFolderFor(printer, info, folder, KORV_PATH_CHARS)) {
    JoinWideBounded(out, size, folder, name);
  } else {
    out[0] = 0;
  }
  return out;
}

LPWSTR GetDriverIniPath(DriverContext *ctx) { return GetDriverIniPathForInfo(ctx, nullptr); }

LPWSTR GetDriverIniPathForInfo(DriverContext *ctx, const DRIVER_INFO_3W *driverInfo) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  const DRIVER_INFO_3W *info = driverInfo != nullptr ? driverInfo : ContextDriverInfo(ctx);
  return DriverFilePath(ctx->printer, info, GetDescriptionText(GetContextDescription(ctx), DD_DRIVER_INI), true,
                        ctx->work->driverIniPath, KORV_PATH_CHARS);
}

LPWSTR GetDriverIniPathForHandle(HANDLE printer, LPWSTR buffer, DWORD reserved) {
  (void)reserved;
  if (buffer == nullptr) return nullptr;
  return DriverFilePath(printer, nullptr, GetDescriptionText(GetTemplateDriverDescription(), DD_DRIVER_INI), true,
                        buffer, MAX_PATH);
}

LPWSTR GetInstallIniPath(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  return DriverFilePath(ctx->printer, ContextDriverInfo(ctx), GetDescriptionText(GetContextDescription(ctx), DD_INSTALL_INI),
                        false, ctx->work->installIniPath, KORV_PATH_CHARS);
}

LPWSTR GetDriverDir(DriverContext *ctx) { return GetDriverDirForInfo(ctx, nullptr); }

LPWSTR GetDriverDirForInfo(DriverContext *ctx, const DRIVER_INFO_3W *driverInfo) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  const DRIVER_INFO_3W *info =
      (driverInfo != nullptr && driverInfo->pDriverPath != nullptr) ? driverInfo : ContextDriverInfo(ctx);
  DriverFolderFor(ctx->printer, info, ctx->work->driverDir, KORV_PATH_CHARS);
  return ctx->work->driverDir;
}

LPWSTR GetDriverDirForPrinter(HANDLE printer, LPWSTR buffer, DWORD reserved) {
  return GetDriverDirForPrinterInfo(printer, buffer, reserved, nullptr);
}

LPWSTR GetDriverDirForPrinterInfo(HANDLE printer, LPWSTR buffer, DWORD reserved, const DRIVER_INFO_3W *driverInfo) {
  (void)reserved;
  if (buffer == nullptr) return nullptr;
  DriverFolderFor(printer, driverInfo, buffer, MAX_PATH);
  return buffer;
}

LPWSTR BuildDriverDirPath(DriverContext *ctx, LPCWSTR fileName) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  return DriverFilePath(ctx->printer, ContextDriverInfo(ctx), fileName, false, ctx->work->driverDir, KORV_PATH_CHARS);
}

LPWSTR BuildDriverDirPathForHandle(HANDLE printer, LPWSTR buffer, LPCWSTR fileName) {
  if (buffer == nullptr) return nullptr;
  return DriverFilePath(printer, nullptr, fileName, false, buffer, MAX_PATH);
}

// ---- Help file and resource libraries ----

// The resource-library name: the loaded description's UIResDLLName; a context without
// one (a light context, or a description that names none) takes the driver description's.
static LPCWSTR ResourceLibraryName(DriverContext *ctx) {
  LPCWSTR name = LinkedUiResDllName(ctx);
  if (name == nullptr || name[0] == 0) name = GetDescriptionText(GetContextDescription(ctx), DD_RESOURCE_LIBRARY);
  return name;
}

// `driverDir` := the driver folder followed by the resource-library name; the
// name, or none when the path could not be built.
static LPCWSTR PutResourceLibraryPath(DriverContext *ctx) {
  LPWSTR path = ctx->work->driverDir;
  LPCWSTR name = ResourceLibraryName(ctx);
  DriverFilePath(ctx->printer, ContextDriverInfo(ctx), name, false, path, KORV_PATH_CHARS);
  return (path[0] == 0) ? nullptr : name;
}

// The two letters in front of the last "." of the name starting at `path[nameStart]`
// become the context's language code.
static void PutLanguageCode(DriverContext *ctx, LPWSTR path, size_t nameStart) {
  size_t length = WideTextLength(path);
  size_t dot = 0;
  for (size_t i = nameStart; i < length; ++i) {
    if (path[i] == u'.') dot = i;
  }
  LPCWSTR code = GetDriverLanguageCode(ctx);
  if (dot >= nameStart + 2 && code != nullptr && code[0] != 0 && code[1] != 0) {
    path[dot - 2] = code[0];
    path[dot - 1] = code[1];
  }
}

LPWSTR GetLanguageResourcePath(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  LPWSTR path = ctx->work->driverDir;
  LPCWSTR name = PutResourceLibraryPath(ctx);
  if (name == nullptr) return path;
  PutLanguageCode(ctx, path, WideTextLength(path) - WideTextLength(name));
  return path;
}

size_t LanguageResourceFolderChars(DriverContext *ctx, LPCWSTR path) {
  if (ctx == nullptr || path == nullptr) return 0;
  LPCWSTR name = ResourceLibraryName(ctx);
  const size_t length = WideTextLength(path), nameLength = name != nullptr ? WideTextLength(name) : 0;
  return nameLength != 0 && nameLength < length ? length - nameLength : 0;
}

BOOL BuildLanguageResourcePathInFolder(DriverContext *ctx, LPCWSTR folder, size_t folderChars, LPWSTR out, DWORD size) {
  if (ctx == nullptr || folder == nullptr || folderChars == 0 || out == nullptr) return FALSE;
  LPCWSTR name = ResourceLibraryName(ctx);
  const size_t nameLength = name != nullptr ? WideTextLength(name) : 0;
  if (nameLength == 0 || folderChars + nameLength >= size) return FALSE;
  std::memcpy(out, folder, folderChars * sizeof(WCHAR));
  std::memcpy(out + folderChars, name, nameLength * sizeof(WCHAR));
  out[folderChars + nameLength] = 0;
  PutLanguageCode(ctx, out, folderChars);
  return TRUE;
}

LPWSTR GetCommonResourcePath(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  LPWSTR path = ctx->work->driverDir;
  LPCWSTR name = PutResourceLibraryPath(ctx);
  if (name == nullptr) return path;
  size_t length = WideTextLength(path);
  if (WideTextLength(name) >= 8) {
    path[length - 8] = u'C';
    path[length - 6] = u'X';
    path[length - 5] = u'X';
  }
  return path;
}

LPWSTR GetHelpFilePath(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  LPWSTR path = ctx->work->driverDir;
  if (!DriverFolderFor(ctx->printer, ContextDriverInfo(ctx), path, KORV_PATH_CHARS)) return path;
  WCHAR helpName[HELP_NAME_CHARS];
  if (ReadPrinterHelpFileNameValue(helpName, sizeof helpName, ctx->printer)) {
    // Printer data of a shared printer comes from whoever administers it: only a
    // bare file name inside the driver folder is accepted.
    if (!IsBareFileName(helpName)) {
      path[0] = 0;
    } else {
      JoinWideBounded(path, KORV_PATH_CHARS, path, helpName);
    }
    return path;
  }
  GetLanguageResourcePath(ctx);
  size_t length = WideTextLength(path);
  if (length >= 3) {
    path[length - 3] = u'h';
    path[length - 2] = u'l';
    path[length - 1] = u'p';
  }
  return path;
}

BOOL IsJapaneseResource(DriverContext *ctx) {
  LPCWSTR path = GetLanguageResourcePath(ctx);
  if (path == nullptr) return FALSE;
  size_t length = WideTextLength(path);
  if (length < 6) return FALSE;
  WCHAR a = path[length - 6];
  WCHAR b = path[length - 5];
  return ((a == u'J' || a == u'j') && (b == u'P' || b == u'p')) ? TRUE : FALSE;
}
