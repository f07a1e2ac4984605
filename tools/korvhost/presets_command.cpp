// korvhost presets and preset: the user presets, quality entries and watermarks a
// printer's per-user store lists, and one preset applied to or saved from a fresh context.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "modules/modules.h"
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

// Reads a printer's user store through a driver context and prints it, or runs one preset step on
// it. RunPreset handles apply and save itself and passes other steps to RunPresetListStep, which
// checks its arguments before opening a context and ends with the list from PrintPresets. Values
// travel through two places: the store's ini keys, read with StoreKey, and the context's settings
// block, read with SettingString. Apply copies the block first, because PrintChanged compares that
// copy with the block the preset has altered. Arguments are checked before the store is touched,
// so a usage error changes nothing.
#define PRESETS_CONTEXT_KIND 1u

// A key of the store's printer section ("" when missing).
static std::string StoreKey(DriverContext *ctx, const WCHAR *key) {
  // The buffer starts as zeros, so it converts to an empty string when the store path or section
  // name is null and the read is skipped.
  WCHAR value[PRESET_PATH_CHARS] = {};
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store != nullptr && section != nullptr) ReadIniString(section, key, u"", value, PRESET_PATH_CHARS, store);
  return HostUtf8(value);
}

static std::string SettingString(DriverContext *ctx, DWORD id) {
  // The zeroed buffer keeps the result an empty string if GetItemString writes nothing into it.
  WCHAR text[PRESET_PATH_CHARS] = {};
  GetItemString(ctx, FindItemById(ctx, id), text);
  return HostUtf8(text);
}

// Accepts decimal text that strtoul consumes to its end, up to 65535, and leaves *out untouched
// otherwise. "12" gives 12; "12x" stops at the x and an empty string consumes nothing, so both
// fail. "-1" wraps to the largest unsigned long and fails the range test. The limit is wider than
// the slot count, so callers still have to check the slot.
static bool ParseNumber(const char *text, DWORD *out) {
  char *end = nullptr;
  unsigned long value = std::strtoul(text, &end, 10);
  if (end == text || *end != 0 || value > 0xFFFFu) return false;
  *out = static_cast<DWORD>(value);
  return true;
}

// Lists three groups from the store, and the steps in RunPresetListStep use it to show their
// result. It reads the store again on each call, so it shows what a step left there and not what
// the step meant to do.
static void PrintPresets(DriverContext *ctx) {
  DWORD count = GetPresetCount(ctx);
  std::printf("store: %s\n", HostUtf8(GetUserStorePath(ctx)).c_str());
  std::printf("presets (%u counted):\n", static_cast<unsigned>(count));
  // Entries past the count are shown too (a save names its file before the list counts it).
  for (DWORD n = 0; n < KORV_PRESET_SLOTS; ++n) {
    // One buffer serves the path, name and comment keys in turn, so each value must be read before
    // the next FormatPresetKey overwrites the key.
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    std::string path = StoreKey(ctx, key);
    // A slot below the count is shown even without a path, as "(none)"; a slot past it needs a
    // path to appear. With a count of 3, an empty slot 2 is printed and an empty slot 5 is
    // skipped.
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
    // Both buffers get the same quality key; the entry's name sits under that key with "Name"
    // appended, while the bare key holds the file.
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
    // Each watermark has an ini section of its own, so these reads use the formatted section name
    // directly and not StoreKey, which reads the printer's section.
    WCHAR section[STAMP_KEY_CHARS];
    FormatStampKey(section, STAMP_KEY_CHARS, n, ctx);
    // The empty default lets a missing kind be told apart from a stored one: a first character of
    // 0 prints "(missing)".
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

// Decides how ValueText shows a setting. A text type left out here would be printed through
// ReadItemValue as a number.
static bool IsTextItem(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT;
}

// A setting as it stands in the context's current block: its text or its raw number.
static std::string ValueText(DriverContext *ctx, SettingItem *item) {
  // Text goes through SettingString, which looks the item up by id in ctx and so follows whatever
  // block ctx->settings points to. PrintChanged depends on this to read old values.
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
  // Keeps the live block's address, because ctx->settings is pointed at the copy for a moment
  // inside the loop.
  SettingsBlock *now = ctx->settings;
  SettingsBlock *old = reinterpret_cast<SettingsBlock *>(before.data());
  for (WORD i = 0; i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    // An item with either mark passes; settings with neither are left out even when the preset
    // changed them.
    if ((item->marks & (ITEM_MARK_PRESET | ITEM_MARK_WATERMARK)) == 0) continue;
    const BYTE *a = GetItemAddressInBlock(old, item);
    const BYTE *b = GetItemAddressInBlock(now, item);
    // The comparison covers the item's full size in bytes, so a text can be listed when only bytes
    // after its terminator differ. Items without an address in either block are skipped.
    if (a == nullptr || b == nullptr || std::memcmp(a, b, ITEM_SIZE(item)) == 0) continue;
    // ValueText reads through ctx->settings, so the old value is fetched by pointing the context
    // at the copy. The live block must be back before the new value is formatted below, and no
    // return may come between the two assignments, or the context would keep a pointer into a
    // buffer that its caller frees.
    ctx->settings = old;
    std::string was = ValueText(ctx, item);
    ctx->settings = now;
    const WCHAR *key = GetItemKeyName(ctx, static_cast<DWORD>(item->id));
    std::printf("  %-4u %-32s %s -> %s\n", static_cast<unsigned>(item->id), key != nullptr ? HostUtf8(key).c_str() : "-",
                was.c_str(), ValueText(ctx, item).c_str());
  }
}

// The offset of the file name inside a path (past its last backslash or slash).
static DWORD NameOffset(const std::u16string &path) {
  // For "C:\a\b.ini" the last backslash is at index 4, so the offset is 5. A bare file name gives
  // 0, and a path ending in a separator gives its full length, an empty name.
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? 0 : static_cast<DWORD>(slash + 1);
}

// Returns the exit status 1 so that a step can leave with a single return statement. The reason
// goes to standard output, unlike the errors that are written to stderr.
static int Refused(const char *why) {
  std::printf("refused: %s\n", why);
  return 1;
}

// add, move, delete, rename and load: the preset list's operations, then the list.
static int RunPresetListStep(int argc, char **argv) {
  // A std::string lets the step be compared with == throughout; comparing argv[1] itself that way
  // would compare pointers.
  const std::string step = argv[1];
  // The limits are argc values, so they count the command name, the step and the printer. "rename
  // PRINTER 2 Draft" has an argc of 5, the least for rename, and a comment makes it 6.
  struct Shape {
    const char *step;
    int least;
    int most;
  };
  static const Shape kShapes[] = {{"add", 4, 6}, {"move", 5, 5}, {"delete", 4, 4}, {"rename", 5, 6}, {"load", 4, 64}};
  const Shape *shape = nullptr;
  for (const Shape &s : kShapes)
    if (step == s.step) shape = &s;
  if (shape == nullptr) return HostUsageError("preset", "\"%s\" is none of apply, save, add, move, delete, rename, load", argv[1]);
  if (argc < shape->least || argc > shape->most) return HostUsageError("preset", "wrong number of arguments for %s", argv[1]);
  DWORD n = 0;
  const bool numbered = step == "move" || step == "delete" || step == "rename";
  // Only the numbered steps parse argv[3]; for add and load it is a file name, and n stays 0
  // unused.
  if (numbered && !ParseNumber(argv[3], &n)) return HostUsageError("preset", "N \"%s\" is not a preset number", argv[3]);
  if (step == "move" && std::strcmp(argv[4], "up") != 0 && std::strcmp(argv[4], "down") != 0)
    return HostUsageError("preset", "\"%s\" is neither up nor down", argv[4]);
  // The file checks below ask the machine through GetFileAttributesW, so it has to be present
  // before them.
  if (!HostNeedMachine()) return 1;
  if (step == "add" || step == "load") {
    // For add, only argv[3] is a file, since argv[4] and argv[5] are the name and comment; for
    // load, everything from argv[3] on is a file. All are checked before the context is opened, so
    // one missing file stops the step before any is listed.
    for (int i = 3; i < (step == "add" ? 4 : argc); ++i)
      if (GetFileAttributesW(HostWide(argv[i]).c_str()) == INVALID_FILE_ATTRIBUTES)
        return HostUsageError("preset", "no file \"%s\" on the machine", argv[i]);
  }
  return WithFullPrinterContext("preset", argv[2], PRESETS_CONTEXT_KIND, [&](DriverContext *ctx) {
    CreateSharedDataDir(ctx);  // the store's folder, as the printer's installation makes it
    // Taken once, before the step changes the list. The full-list test and the rename range use
    // this number; PrintPresets asks for a new one.
    const DWORD count = GetPresetCount(ctx);
    if (step == "add" || step == "load") {
      const int last = step == "add" ? 4 : argc;
      // Catches a list that is full at the start. A load can still fill it partway; the remaining
      // files are then reported one by one as not listed, and the run goes on to print the list
      // and return 0.
      if (count >= KORV_PRESET_SLOTS) return Refused("10049");
      for (int i = 3; i < last; ++i) {
        const std::u16string file = HostWide(argv[i]);
        // A given name is stored directly with AppendPresetEntry, with an empty comment if none
        // was given. Without a name, AddChosenPresetFiles gets the path and the offset where its
        // file name starts.
        if (step == "add" && argc > 4) {
          AppendPresetEntry(ctx, file.c_str(), HostWide(argv[4]).c_str(), argc > 5 ? HostWide(argv[5]).c_str() : u"");
        } else if (AddChosenPresetFiles(ctx, file.c_str(), NameOffset(file)) == 0) {
          std::printf("not listed (the list is full): %s\n", argv[i]);
        }
      }
    } else if (step == "move") {
      // The direction is passed as true for up, and a negative result means that the row did not
      // move.
      if (MovePresetRow(ctx, static_cast<INT>(n), std::strcmp(argv[4], "up") == 0) < 0)
        return Refused("the default preset stays first");
    } else if (step == "delete") {
      if (DeletePresetRow(ctx, static_cast<INT>(n)) < 0) return Refused("the default preset stays");
    } else {
      // Slot 0 is the default preset. With a count of 3, numbers 1 and 2 pass, while 0 and 3 are
      // refused with the same message.
      if (n < 1 || n >= count) return Refused("the default preset keeps its name");
      if (argv[4][0] == 0) return Refused("10031");
      // The preset is loaded into the context before its name is changed, because SavePresetSlot
      // writes from the context. Without this step the save would replace the preset's own
      // settings with those of the fresh context.
      ApplyPresetSlot(ctx, n);
      SetItemString(ctx, FindItemById(ctx, kWdmPresetName), HostWide(argv[4]).c_str());
      // Without a comment argument the comment loaded from the preset stays; an empty argument
      // replaces it with an empty one.
      if (argc > 5) SetItemString(ctx, FindItemById(ctx, kWdmPresetComment), HostWide(argv[5]).c_str());
      // Tested before the save, so a read-only preset is refused without SavePresetSlot being
      // called.
      if (!IsPresetSlotWritable(ctx, n)) return Refused("10024");
      if (!SavePresetSlot(ctx, n)) return Refused("the preset's file could not be written");
    }
    PrintPresets(ctx);
    return 0;
  });
}

// Apply and save share their argument shape and are handled here; any other word goes to
// RunPresetListStep, which also reports unknown steps.
static int RunPreset(int argc, char **argv) {
  DWORD n = 0;
  if (std::strcmp(argv[1], "apply") != 0 && std::strcmp(argv[1], "save") != 0) return RunPresetListStep(argc, argv);
  if (argc != 4) return HostUsageError("preset", "%s takes the printer and a preset number", argv[1]);
  if (!ParseNumber(argv[3], &n)) return HostUsageError("preset", "N \"%s\" is not a preset number", argv[3]);
  // The upper bound is checked here for apply alone. A save passes its number on to
  // EnsureUserPresetFile, and a false result there ends the run with the message below.
  if (std::strcmp(argv[1], "apply") == 0 && n >= KORV_PRESET_SLOTS) {
    std::fprintf(stderr, "korvhost preset apply: no preset %u (the presets are numbered 0 to %u)\n", static_cast<unsigned>(n),
                 static_cast<unsigned>(KORV_PRESET_SLOTS - 1));
    return 1;
  }
  if (!HostNeedMachine()) return 1;
  const bool apply = std::strcmp(argv[1], "apply") == 0;
  return WithFullPrinterContext("preset", argv[2], PRESETS_CONTEXT_KIND, [&](DriverContext *ctx) {
    if (apply) {
      // The copy must be made before ApplyPresetSlot, which changes the block in place; taken
      // later, it would leave PrintChanged nothing to compare.
      std::vector<BYTE> before(GetSettingsBlockSize());
      std::memcpy(before.data(), ctx->settings, before.size());
      // The answer is printed for the reader and does not alter the exit status, which is 0 once
      // the preset has been tried.
      int answer = ApplyPresetSlot(ctx, n);
      std::printf("preset %u applied (answer %d): name \"%s\" comment \"%s\"\n", static_cast<unsigned>(n), answer,
                  SettingString(ctx, kWdmPresetName).c_str(), SettingString(ctx, kWdmPresetComment).c_str());
      std::printf("changed preset and watermark settings:\n");
      PrintChanged(ctx, before);
      return 0;
    }
    CreateSharedDataDir(ctx);  // as the printer's installation makes it
    // EnsureUserPresetFile goes first so that the slot has a file to write to; if it fails, the ||
    // skips the save.
    if (!EnsureUserPresetFile(ctx, n) || !SavePresetSlot(ctx, n)) {
      std::fprintf(stderr, "korvhost preset save: preset %u was not saved (no preset number, no free user file name or no file)\n",
                   static_cast<unsigned>(n));
      return 1;
    }
    // The path is read back from the store, because EnsureUserPresetFile may have just chosen the
    // file name.
    WCHAR key[PRESET_KEY_CHARS];
    FormatPresetKey(key, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    std::printf("preset %u saved to %s\n", static_cast<unsigned>(n), StoreKey(ctx, key).c_str());
    return 0;
  });
}

// RunPresets reads argv[1] without a check, so the required count of one argument must stay.
KORVHOST_COMMAND(presets, "presets", HOST_GROUP_STORES, "PRINTER",
                 "the user presets, quality entries and watermarks of the printer's per-user store, with files and names", 1, 1, RunPresets);
// The count is open at the top because the steps take different numbers of arguments; RunPreset
// and RunPresetListStep check them per step.
KORVHOST_COMMAND(preset, "preset", HOST_GROUP_STORES, "STEP PRINTER [ARG ...]",
                 "STEP apply N | save N: apply user preset N to a fresh context (prints what it changes) or save "
                 "the fresh context's settings as preset N; add FILE [NAME [COMMENT]] | move N up|down | delete N | "
                 "rename N NAME [COMMENT] | load FILE...: change the preset list and print it (a refused step "
                 "prints \"refused\" and exits 1)",
                 2, HOST_ANY_COUNT, RunPreset);
