// User presets: the module that keeps the user's named presets of document settings.
#include "modules/modules.h"

#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/store_paths.h"

int IgnoreModuleRequest(DriverContext *, WORD, void *) { return 0; }

int IgnoreModuleEvent(DriverContext *, DWORD, void *, void *) { return 0; }

int IgnoreModuleCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

// The preset pages arrive with the property sheets; no command is handled before them.
int OnPresetsCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

// Events 4, 5, 6, 30 and 33 are left to the other modules and the rules.
int OnPresetsEvent(DriverContext *, DWORD, void *, void *) { return 0; }


#define PRESET_KEY_BUFFER_CHARS PRESET_KEY_CHARS

// Decimal digits of n; returns the number written (at most 10, no terminator).
static DWORD PutDecimal(WCHAR *out, UINT n) {
  WCHAR digits[10];
  DWORD count = 0;
  do {
    digits[count++] = static_cast<WCHAR>(u'0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (DWORD i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// "PresetList<n>" followed by `suffix` ("", "Name" or "Comment").
static void BuildPresetKey(WCHAR *key, UINT n, const char *suffix) {
  DWORD at = 0;
  for (const char *p = "PresetList"; *p != 0; ++p) key[at++] = static_cast<WCHAR>(*p);
  at += PutDecimal(key + at, n);
  for (const char *p = suffix; *p != 0 && at + 1 < PRESET_KEY_BUFFER_CHARS; ++p) key[at++] = static_cast<WCHAR>(*p);
  key[at] = 0;
}

void AppendPresetEntry(DriverContext *ctx, const WCHAR *path, const WCHAR *name, const WCHAR *comment) {
  if (ctx == nullptr) return;
  LPWSTR store = GetUserStorePath(ctx);
  LPWSTR section = GetPrinterName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return;
  // Preset numbers run to 15: a full list takes no more entries.
  UINT n = ReadIniInt(section, u"Count", 0, store);
  if (n >= KORV_PRESET_SLOTS) return;
  WCHAR key[PRESET_KEY_BUFFER_CHARS];
  BuildPresetKey(key, n, "");
  WriteIniString(section, key, path != nullptr ? path : u"", store);
  BuildPresetKey(key, n, "Name");
  WriteIniString(section, key, name != nullptr ? name : u"", store);
  BuildPresetKey(key, n, "Comment");
  WriteIniString(section, key, comment != nullptr ? comment : u"", store);
  WCHAR count[12];
  count[PutDecimal(count, n + 1)] = 0;
  WriteIniString(section, u"Count", count, store);
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
}

void ResetPresetCount(DriverContext *ctx) {
  if (ctx == nullptr) return;
  LPWSTR store = GetUserStorePath(ctx);
  LPWSTR section = GetPrinterName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return;
  WriteIniString(section, u"Count", u"0", store);
  SyncPresetCache(ctx, nullptr, PRESET_CACHE_FREE);
}

INT FindPresetIndexByName(DriverContext *ctx, const WCHAR *name, INT preferred) {
  if (ctx == nullptr || name == nullptr) return -1;
  LPWSTR store = GetUserStorePath(ctx);
  LPWSTR section = GetPrinterName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return -1;
  constexpr DWORD kNameChars = 261;
  WCHAR *stored = static_cast<WCHAR *>(AllocZero(kNameChars * sizeof(WCHAR)));
  if (stored == nullptr) return -1;
  const DWORD count = GetPresetCount(ctx);
  INT found = -1;
  for (DWORD n = 0; n < count; ++n) {
    WCHAR key[PRESET_KEY_BUFFER_CHARS];
    BuildPresetKey(key, n, "Name");
    ReadIniString(section, key, u"", stored, kNameChars, store);
    DWORD i = 0;
    while (stored[i] != 0 && stored[i] == name[i]) ++i;
    if (stored[i] != name[i]) continue;
    if (found < 0) found = static_cast<INT>(n);
    if (static_cast<INT>(n) == preferred) found = preferred;
  }
  FreeIfNotNull(stored);
  return found;
}
