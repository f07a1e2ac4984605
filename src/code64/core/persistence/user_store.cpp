// The per-user settings store's section names and the printer-section keys that several
// parts of the driver share.
#include "persistence/user_store.h"

#include "platform/windows.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

LPWSTR GetStoreSectionName(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  return GetPrinterNameUsingInfo(ctx, ctx->work->printerInfo);
}

LPCWSTR GetStoreLanguageCode(DriverContext *ctx) {
  if (ctx == nullptr) return GetLanguageCodeByIndex(KORV_NO_LANGUAGE);
  return GetLanguageCodeByIndex(static_cast<DWORD>(GetSettingRaw(ctx, kQdmLanguageID, nullptr)));
}

// One number of the printer section; 0 when the key, the section or the store is missing.
static DWORD ReadPrinterSectionNumber(DriverContext *ctx, LPCWSTR key) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  LPCWSTR section = GetStoreSectionName(ctx);
  LPCWSTR store = GetUserStorePath(ctx);
  if (section == nullptr || section[0] == 0 || store == nullptr || store[0] == 0) return 0;
  return ReadIniInt(section, key, 0, store);
}

DWORD GetPresetCount(DriverContext *ctx) {
  // The store is shared by every user of the machine; whatever it says, there are no
  // more presets than preset numbers, and a negative count is none.
  const INT count = static_cast<INT>(ReadPrinterSectionNumber(ctx, STORE_KEY_PRESET_COUNT));
  if (count < 0) return 0;
  return static_cast<DWORD>(count) > KORV_PRESET_SLOTS ? KORV_PRESET_SLOTS : static_cast<DWORD>(count);
}

DWORD GetQualityCount(DriverContext *ctx) {
  // A negative count, as a hand-edited store may hold, is none (not four thousand million).
  const INT count = static_cast<INT>(ReadPrinterSectionNumber(ctx, STORE_KEY_QUALITY_COUNT));
  return count < 0 ? 0 : static_cast<DWORD>(count);
}

void LoadChapterLimits(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  SetSettingRaw(ctx, kWdmChapterMax, ReadPrinterSectionNumber(ctx, STORE_KEY_CHAPTER_MAX));
  SetSettingRaw(ctx, kWdmChapterTrayMax, ReadPrinterSectionNumber(ctx, STORE_KEY_CHAPTER_TRAY_MAX));
}

void FormatQualityKey(LPWSTR buffer, DWORD capacity, DWORD n) {
  if (buffer == nullptr || capacity == 0) return;
  WCHAR key[32];
  wsprintfW(key, u"QualityList%d", static_cast<int>(n));
  CopyWideBounded(buffer, capacity, key);
}
