// Watermark stamps of the per-user store: the count in the language section, one
// settings-file section per watermark, the moves of a deletion and the refresh.
#include "persistence/stamp_store.h"

#include <cstring>

#include "settings/snapshots.h"
#include "driver_description.h"
#include "persistence/preset_cache.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/admin_test.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "static_tables.h"

#define BUILD_OPTION_TS_USER_SKIP 0x1u
#define NUMBER_CHARS 16u

static bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr; }

// A terminal-server session of a non-administrator keeps no watermark when the build says so.
static bool StampSaveSkipped(DriverContext *ctx) {
  if ((GetBuildOptionWord() & BUILD_OPTION_TS_USER_SKIP) == 0) return false;
  return IsTerminalServerCached(ctx->printer) && !IsAdministrator(ctx);
}

BOOL TransferNamedStampSection(DriverContext *ctx, LPCWSTR file, LPCWSTR section, bool save) {
  if (ctx == nullptr || ctx->work == nullptr || file == nullptr || file[0] == 0 || section == nullptr) return FALSE;
  WorkArea *work = ctx->work;
  WCHAR saved[KORV_NAME_CHARS];
  GetStoreSectionName(ctx);  // the printer's name is cached before it is borrowed
  std::memcpy(saved, work->printerName, sizeof(saved));
  lstrcpynW(work->printerName, section, KORV_NAME_CHARS);
  BOOL ok = save ? SaveSettingsFile(ctx->printer, file, SETTINGS_FILE_WATERMARK, ctx)
                 : LoadSettingsFile(ctx->printer, file, SETTINGS_FILE_WATERMARK, ctx);
  std::memcpy(work->printerName, saved, sizeof(saved));
  return ok;
}

// One watermark section of `file`.
static BOOL TransferStampSection(DriverContext *ctx, LPCWSTR file, DWORD n, bool save) {
  WCHAR section[KORV_NAME_CHARS];
  FormatStampKey(section, KORV_NAME_CHARS, n, ctx);
  return TransferNamedStampSection(ctx, file, section, save);
}

DWORD GetStampCount(DriverContext *ctx) {
  if (!Usable(ctx)) return 0;
  LPCWSTR store = GetUserStorePath(ctx);
  if (store == nullptr || store[0] == 0) return 0;
  // A hand-edited count is read within the numbers a watermark is saved under: a negative
  // one is none, and none lies past the uncounted number.
  const INT count = static_cast<INT>(ReadIniInt(GetStoreLanguageCode(ctx), STORE_KEY_STAMP_COUNT, 0, store));
  if (count < 0) return 0;
  return static_cast<DWORD>(count) > STAMP_UNCOUNTED ? STAMP_UNCOUNTED : static_cast<DWORD>(count);
}

void SetStampCount(DriverContext *ctx, DWORD count) {
  if (!Usable(ctx)) return;
  LPCWSTR store = GetUserStorePath(ctx);
  if (store == nullptr || store[0] == 0) return;
  WCHAR text[NUMBER_CHARS];
  wsprintfW(text, u"%u", count);
  WriteIniString(GetStoreLanguageCode(ctx), STORE_KEY_STAMP_COUNT, text, store);
}

void FormatStampKey(LPWSTR buffer, DWORD capacity, DWORD n, DriverContext *ctx) {
  if (buffer == nullptr || capacity == 0) return;
  WCHAR key[STAMP_KEY_CHARS];
  wsprintfW(key, u"Stamp%d%s", static_cast<int>(n), GetStoreLanguageCode(ctx));
  CopyWideBounded(buffer, capacity, key);
}

BOOL LoadStampSlot(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx)) return FALSE;
  BOOL ok = TransferStampSection(ctx, GetUserStorePath(ctx), n, false);
  SetSettingRaw(ctx, kQdmWmID, n);
  return ok;
}

BOOL SaveStampSlot(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx)) return FALSE;
  if (StampSaveSkipped(ctx)) return TRUE;
  if (n != STAMP_UNCOUNTED && n >= GetStampCount(ctx)) SetStampCount(ctx, n + 1);
  SetSettingRaw(ctx, kQdmWmID, n);
  BOOL ok = TransferStampSection(ctx, GetUserStorePath(ctx), n, true);
  FreePresetCache(ctx);
  return ok;
}

void DeleteStampSlot(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx)) return;
  // The count stays as it was while the later watermarks move down (each move lands
  // below it, so no save raises it); it drops by one only when all have moved, so that
  // a reader of the count never misses a watermark still present.
  DWORD count = GetStampCount(ctx);
  PushSettingsSnapshot(ctx);
  for (DWORD c = n + 1; c < count; ++c) {
    LoadStampSlot(ctx, c);
    SaveStampSlot(ctx, c - 1);
  }
  PopSettingsSnapshot(ctx, TRUE);
  if (count > 0) SetStampCount(ctx, count - 1);
  FreePresetCache(ctx);
}

void RefreshStampSlots(DriverContext *ctx) {
  if (!Usable(ctx)) return;
  DWORD count = GetStampCount(ctx);
  PushSettingsSnapshot(ctx);
  for (DWORD n = 0; n < count; ++n) {
    LoadStampSlot(ctx, n);
    SaveStampSlot(ctx, n);
  }
  PopSettingsSnapshot(ctx, TRUE);
}

void ReloadSelectedStamp(DriverContext *ctx) {
  if (!Usable(ctx) || GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) == 0) return;
  const AllowedValuesRow *allowed = FindAllowedValuesRow(kQdmWmKind);
  DWORD kind = static_cast<DWORD>(GetSettingValue(ctx, kQdmWmKind, nullptr));
  if (allowed == nullptr || !ValueListContains(allowed, kind)) return;
  LoadStampSlot(ctx, static_cast<DWORD>(GetSettingRaw(ctx, kQdmWmID, nullptr)));
}

void StoreSelectedStamp(DriverContext *ctx) {
  if (!Usable(ctx) || GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) == 0) return;
  DWORD n = static_cast<DWORD>(GetSettingRaw(ctx, kQdmWmID, nullptr));
  DWORD count = GetStampCount(ctx);
  if (n >= count) {
    n = count;
    SetSettingRaw(ctx, kQdmWmID, n);
  }
  SaveStampSlot(ctx, n);
}

void LoadSelectedStamp(DriverContext *ctx) {
  if (!Usable(ctx) || GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) == 0) return;
  LoadStampSlot(ctx, static_cast<DWORD>(GetSettingRaw(ctx, kQdmWmID, nullptr)));
}

DWORD GetDefaultStampCount(DriverContext *ctx) {
  if (!Usable(ctx)) return 0;
  return GetFileStampCount(GetDriverIniPath(ctx), GetStoreLanguageCode(ctx));
}

BOOL LoadDefaultStamp(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx)) return FALSE;
  return TransferStampSection(ctx, GetDriverIniPath(ctx), n, false);
}

DWORD GetFileStampCount(LPCWSTR path, LPCWSTR section) {
  if (path == nullptr || path[0] == 0 || section == nullptr) return 0;
  return ReadIniInt(section, STORE_KEY_STAMP_COUNT, 0, path);
}

BOOL LoadFileStamp(LPCWSTR path, DWORD n, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  return TransferStampSection(ctx, path, n, false);
}

LONG GetSelectedStampIndex(DriverContext *ctx) {
  if (ctx == nullptr || GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) == 0) return -1;
  return static_cast<LONG>(GetSettingRaw(ctx, kQdmWmID, nullptr));
}
