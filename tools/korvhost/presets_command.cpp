// korvhost presets and preset: the user presets, quality entries and watermarks a
// printer's per-user store lists, and one preset applied to or saved from a fresh context.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

#define PRESETS_CONTEXT_KIND 1u

// A key of the store's printer section ("" when missing).
static std::string StoreKey(DriverContext *ctx, const WCHAR *key) {
  WCHAR value[PRESET_PATH_CHARS] = {};
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store != nullptr && section != nullptr) ReadIniString(section, key, u"", value, PRESET_PATH_CHARS, store);
  return HostUtf8(value);
}

static std::string SettingString(DriverContext *ctx, DWORD id) {
  WCHAR text[PRESET_PATH_CHARS] = {};
  GetItemString(ctx, FindItemById(ctx, id), text);
  return HostUtf8(text);
}

static bool ParseNumber(const char *text, DWORD *out) {
  char *end = nullptr;
  unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != 0 || value > 0xFFFFu) return false;
  *out = static_cast<DWORD>(value);
  return true;
}

static void PrintPresets(DriverContext *ctx) {
  DWORD count = GetPresetCount(ctx);
  std::printf("store: %s\n", HostUtf8(GetUserStorePath(ctx)).c_str());
  std::printf("presets (%u counted):\n", static_cast<unsigned>(count));
  // Entries past the count are shown too (a save names its file before the list counts it).
  for (DWORD n = 0; n < KORV_PRESET_SLOTS; ++n) {
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    std::string path = StoreKey(ctx, key);
    if (n >= count && path.empty()) continue;
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_NAME);
    std::string name = StoreKey(ctx, key);
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_COMMENT);
    std::string comment = StoreKey(ctx, key);
    std::printf("  %2u \"%s\" file %s%s%s comment \"%s\"\n", static_cast<unsigned>(n), name.c_str(),
                path.empty() ? "(none)" : path.c_str(), IsPresetSlotWritable(ctx, n) ? "" : " (read-only)",
                n < count ? "" : " (not counted)", comment.c_str());
  }
  DWORD qualities = GetQualityCount(ctx);
  std::printf("quality entries (%u):\n", static_cast<unsigned>(qualities));
  for (DWORD n = 0; n < qualities; ++n) {
    WCHAR key[PRESET_KEY_CHARS];
    WCHAR nameKey[PRESET_KEY_CHARS];
    FormatQualityKey(key, PRESET_KEY_CHARS, n);
    FormatQualityKey(nameKey, PRESET_KEY_CHARS, n);
    std::u16string named(nameKey);
    named.append(u"Name");
    std::printf("  %2u \"%s\" file %s\n", static_cast<unsigned>(n), StoreKey(ctx, named.c_str()).c_str(),
                StoreKey(ctx, key).c_str());
  }
  DWORD stamps = GetStampCount(ctx);
  std::printf("watermarks (%u):\n", static_cast<unsigned>(stamps));
  LPCWSTR store = GetUserStorePath(ctx);
  for (DWORD n = 0; n < stamps; ++n) {
    WCHAR section[STAMP_KEY_CHARS];
    FormatStampKey(section, STAMP_KEY_CHARS, n, ctx);
    WCHAR kind[16] = {};
    WCHAR text[PRESET_PATH_CHARS] = {};
    WCHAR name[PRESET_PATH_CHARS] = {};
    ReadIniString(section, u"qdmWmKind", u"", kind, 16, store);
    ReadIniString(section, u"wdmWmChar", u"", text, PRESET_PATH_CHARS, store);
    ReadIniString(section, u"wdmWmCharName", u"", name, PRESET_PATH_CHARS, store);
    std::printf("  %2u [%s] kind %s name \"%s\" text \"%s\"\n", static_cast<unsigned>(n), HostUtf8(section).c_str(),
                kind[0] != 0 ? HostUtf8(kind).c_str() : "(missing)", HostUtf8(name).c_str(), HostUtf8(text).c_str());
  }
}

static int RunPresets(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("presets", argv[1], PRESETS_CONTEXT_KIND, [](DriverContext *ctx) {
    PrintPresets(ctx);
    return 0;
  });
}

static bool IsTextItem(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT;
}

// A setting as it stands in the context's current block: its text or its raw number.
static std::string ValueText(DriverContext *ctx, SettingItem *item) {
  if (IsTextItem(item)) {
    std::string text;
    const std::string inner = SettingString(ctx, static_cast<DWORD>(item->id));
    text.push_back('"');
    text.append(inner);
    text.push_back('"');
    return text;
  }
  return std::to_string(static_cast<unsigned long long>(ReadItemValue(ctx, item)));
}

// The preset and watermark settings whose bytes differ from the copy of the block.
static void PrintChanged(DriverContext *ctx, std::vector<BYTE> &before) {
  SettingsBlock *now = ctx->settings;
  SettingsBlock *old = reinterpret_cast<SettingsBlock *>(before.data());
  for (WORD i = 0; i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    if ((item->marks & (ITEM_MARK_PRESET | ITEM_MARK_WATERMARK)) == 0) continue;
    const BYTE *a = GetItemAddressInBlock(old, item);
    const BYTE *b = GetItemAddressInBlock(now, item);
    if (a == nullptr || b == nullptr || std::memcmp(a, b, ITEM_SIZE(item)) == 0) continue;
    ctx->settings = old;
    std::string was = ValueText(ctx, item);
    ctx->settings = now;
    const WCHAR *key = GetItemKeyName(ctx, static_cast<DWORD>(item->id));
    std::printf("  %-4u %-32s %s -> %s\n", static_cast<unsigned>(item->id), key != nullptr ? HostUtf8(key).c_str() : "-",
                was.c_str(), ValueText(ctx, item).c_str());
  }
}

static int RunPreset(int, char **argv) {
  DWORD n = 0;
  if (std::strcmp(argv[1], "apply") != 0 && std::strcmp(argv[1], "save") != 0)
    return HostUsageError("preset", "\"%s\" is neither apply nor save", argv[1]);
  if (!ParseNumber(argv[3], &n)) return HostUsageError("preset", "N \"%s\" is not a preset number", argv[3]);
  if (std::strcmp(argv[1], "apply") == 0 && n >= KORV_PRESET_SLOTS) {
    std::fprintf(stderr, "korvhost preset apply: no preset %u (the presets are numbered 0 to %u)\n", static_cast<unsigned>(n),
                 static_cast<unsigned>(KORV_PRESET_SLOTS - 1));
    return 1;
  }
  if (!HostNeedMachine()) return 1;
  const bool apply = std::strcmp(argv[1], "apply") == 0;
  return WithFullPrinterContext("preset", argv[2], PRESETS_CONTEXT_KIND, [&](DriverContext *ctx) {
    if (apply) {
      std::vector<BYTE> before(GetSettingsBlockSize());
      std::memcpy(before.data(), ctx->settings, before.size());
      int answer = ApplyPresetSlot(ctx, n);
      std::printf("preset %u applied (answer %d): name \"%s\" comment \"%s\"\n", static_cast<unsigned>(n), answer,
                  SettingString(ctx, kWdmPresetName).c_str(), SettingString(ctx, kWdmPresetComment).c_str());
      std::printf("changed preset and watermark settings:\n");
      PrintChanged(ctx, before);
      return 0;
    }
    CreateSharedDataDir(ctx);  // as the printer's installation makes it
    if (!EnsureUserPresetFile(ctx, n) || !SavePresetSlot(ctx, n)) {
      std::fprintf(stderr, "korvhost preset save: preset %u was not saved (no preset number, no free user file name or no file)\n",
                   static_cast<unsigned>(n));
      return 1;
    }
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    std::printf("preset %u saved to %s\n", static_cast<unsigned>(n), StoreKey(ctx, key).c_str());
    return 0;
  });
}

KORVHOST_COMMAND(presets, "presets", HOST_GROUP_STORES, "PRINTER",
                 "the user presets, quality entries and watermarks of the printer's per-user store, with files and names", 1, 1, RunPresets);
KORVHOST_COMMAND(preset, "preset", HOST_GROUP_STORES, "apply|save PRINTER N",
                 "apply user preset N to a fresh context (prints what it changes) or save the fresh context's settings as preset N", 3, 3, RunPreset);
