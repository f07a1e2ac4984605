// Paths of the per-user settings store and of the files kept beside it: the
// per-user data folder on a terminal server, else the data folder.
#include "services/store_paths.h"

#include "driver_description.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_primitives.h"
#include "services/terminal_server.h"
#include "services/wide_text.h"


// ---- Per-user settings store ----

static LPWSTR StorePathCore(DriverContext *ctx, const PRINTER_INFO_2W *info, const DRIVER_INFO_3W *driverInfo,
                            bool useInfo) {
  // A null return means only that there is no context or work area; a missing name, folder or room
  // comes back as an empty text. The result points into the work area, so the next call overwrites
  // it.
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  WorkArea *work = ctx->work;
  LPCWSTR name = GetDescriptionText(GetContextDescription(ctx), DD_STORE_FILE);
  if (name == nullptr) {
    work->userStorePath[0] = 0;
    return work->userStorePath;
  }
  // A drive path such as "D:\a\b.dat" skips the folder choice and the terminal-server test.
  if (IsFullPath(name)) {
    JoinWideBounded(work->userStorePath, KORV_PATH_CHARS, name);
    return work->userStorePath;
  }
  WCHAR folder[KORV_PATH_CHARS];
  DWORD length = 0;
  bool terminalServer = useInfo ? IsTerminalServerCachedForInfo(ctx->printer, driverInfo) != FALSE
                                : IsTerminalServerCached(ctx->printer) != FALSE;
  // The per-user folder is left out while the context is busy; length then stays 0 and the data
  // folder below is used.
  if (terminalServer && (work->mode & CTX_MODE_BUSY) == 0) {
    length = useInfo ? GetUserDataDirForContextInfo(ctx, info, folder, KORV_PATH_CHARS)
                     : GetUserDataDirForContext(ctx, folder, KORV_PATH_CHARS);
  }
  // This also catches a per-user lookup that gave no folder, so a terminal server falls back to
  // the data folder.
  if (length == 0) {
    length = useInfo ? GetDataDirForInfo(ctx, info, folder, KORV_PATH_CHARS) : GetDataDir(ctx, folder, KORV_PATH_CHARS);
  }
  if (length == 0) {
    work->userStorePath[0] = 0;
  } else {
    // The join's result can be ignored because a path that does not fit leaves userStorePath
    // empty, just as a missing folder does.
    JoinWideBounded(work->userStorePath, KORV_PATH_CHARS, folder, u"\\", name);
  }
  return work->userStorePath;
}

LPWSTR GetUserStorePath(DriverContext *ctx) { return StorePathCore(ctx, nullptr, nullptr, false); }

LPWSTR GetUserStorePathForInfo(DriverContext *ctx, const PRINTER_INFO_2W *info, const DRIVER_INFO_3W *driverInfo) {
  return StorePathCore(ctx, info, driverInfo, true);
}

static BOOL StorePathForPrinterCore(LPWSTR buffer, WORD scope, HANDLE printer, const PRINTER_INFO_2W *info,
                                    bool useInfo) {
  if (buffer == nullptr) return FALSE;
  // Emptied first, so each later FALSE leaves an empty text.
  buffer[0] = 0;
  // There is no context here, so the file name comes from the template description, and a drive
  // path gets no special treatment.
  LPCWSTR name = GetDescriptionText(GetTemplateDriverDescription(), DD_STORE_FILE);
  if (name == nullptr) return FALSE;
  WCHAR folder[MAX_PATH];
  DWORD length = 0;
  // The caller's scope decides alone: no terminal-server test is made, and scope 1 without a
  // folder fails instead of falling back to the data folder.
  if (scope == 1) {
    length = useInfo ? GetUserDataDirForInfo(printer, info, folder, MAX_PATH) : GetUserDataDir(printer, folder, MAX_PATH);
  } else {
    length = useInfo ? GetDataDirForPrinter(printer, info, folder, MAX_PATH)
                     : GetDataDirForHandle(printer, folder, MAX_PATH);
  }
  if (length == 0) return FALSE;
  return JoinWideBounded(buffer, MAX_PATH, folder, u"\\", name) ? TRUE : FALSE;
}

BOOL BuildStorePathForPrinter(LPWSTR buffer, DWORD reserved, WORD scope, HANDLE printer) {
  (void)reserved;
  return StorePathForPrinterCore(buffer, scope, printer, nullptr, false);
}

BOOL BuildStorePathForInfo(LPWSTR buffer, DWORD reserved, WORD scope, HANDLE printer, const PRINTER_INFO_2W *info) {
  (void)reserved;
  return StorePathForPrinterCore(buffer, scope, printer, info, true);
}

// ---- Files beside the store ----

BOOL BuildQsrPathForFile(LPWSTR buffer, LPCWSTR fileName, DWORD capacity, DriverContext *ctx) {
  if (buffer == nullptr || fileName == nullptr || ctx == nullptr || capacity == 0) return FALSE;
  WCHAR folder[MAX_PATH];
  DWORD length = 0;
  // A context without a work area counts as not busy.
  bool busy = ctx->work != nullptr && (ctx->work->mode & CTX_MODE_BUSY) != 0;
  if (IsTerminalServerCached(ctx->printer) && !busy) {
    length = GetUserDataDirForContext(ctx, folder, MAX_PATH);
  } else {
    length = GetDataDir(ctx, folder, MAX_PATH);
  }
  // Unlike the settings store path, a missing per-user folder is not replaced by the data folder.
  // The buffer has not been written at this point.
  if (length == 0) return FALSE;
  WCHAR withName[MAX_PATH];
  // The path with its old extension has to fit MAX_PATH first, even when the caller's capacity is
  // larger.
  if (!JoinWideBounded(withName, MAX_PATH, folder, u"\\", FindFileNamePart(fileName))) {
    buffer[0] = 0;
    return FALSE;
  }
  return ReplaceExtension(buffer, capacity, withName, u"qsr");
}
