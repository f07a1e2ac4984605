// The store sections of the user custom-size slots, moved through the settings-file loader and saver.
#include <cstring>

#include "persistence/free_size_rows.h"
#include "persistence/free_size_slots.h"
#include "services/store_paths.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "services/file_locations.h"
#include "settings_item.h"

// Empties the five settings of a slot (the name and the four numbers).
static void EmptySlotSettings(DriverContext *ctx, const SlotSettings &s) {
  SetItemString(ctx, FindItemById(ctx, s.name), u"");
  SetSettingRaw(ctx, s.width, 0);
  SetSettingRaw(ctx, s.length, 0);
  SetSettingRaw(ctx, s.source, 0);
  SetSettingRaw(ctx, s.orientation, 0);
}

// A transfer of slot n's store section with the section name in the printer-name buffer.
static BOOL TransferSlotSection(DriverContext *ctx, DWORD n, DWORD flags, bool save) {
  WorkArea *work = ctx->work;
  WCHAR saved[KORV_NAME_CHARS];
  GetStoreSectionName(ctx);  // the printer's name is cached before it is borrowed
  std::memcpy(saved, work->printerName, sizeof(saved));
  FormatFreeSizeKey(work->printerName, KORV_NAME_CHARS, n, ctx);
  LPCWSTR store = GetUserStorePath(ctx);
  BOOL ok = save ? SaveSettingsFile(ctx->printer, store, flags, ctx) : LoadSettingsFile(ctx->printer, store, flags, ctx);
  std::memcpy(work->printerName, saved, sizeof(saved));
  return ok;
}

BOOL ReadFreeSizeSection(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx) || n >= FREE_SIZE_USER_SLOTS) return FALSE;
  EmptySlotSettings(ctx, kEditSettings);
  BOOL ok = TransferSlotSection(ctx, n, SETTINGS_FILE_FREE_SIZE, false);
  WCHAR section[SECTION_CHARS];
  FormatFreeSizeKey(section, SECTION_CHARS, n, ctx);
  PublishEditSettingsToSlot(ctx, section);
  return ok;
}

BOOL ReadSourceFreeSizeSection(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx) || n >= FREE_SIZE_USER_SLOTS) return FALSE;
  EmptySlotSettings(ctx, kSourceSettings);
  return TransferSlotSection(ctx, n, SETTINGS_FILE_SOURCE_FREE_SIZE, false);
}

BOOL WriteFreeSizeSection(DriverContext *ctx, DWORD n) {
  if (!Usable(ctx) || n >= FREE_SIZE_USER_SLOTS) return FALSE;
  BOOL ok = TransferSlotSection(ctx, n, SETTINGS_FILE_FREE_SIZE, true);
  WCHAR section[SECTION_CHARS];
  FormatFreeSizeKey(section, SECTION_CHARS, n, ctx);
  PublishEditSettingsToSlot(ctx, section);
  return ok;
}
