// korvhost watermarks, watermark add|delete, fonts and font-map: the watermark list of the
// Edit page and the font-substitution list as the modules build them, over the printer's
// per-user store and its substitution table.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "modules/modules.h"
#include "pages/page_seams.h"
#include "persistence/font_store.h"
#include "persistence/stamp_store.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "template_tables.h"

namespace {

// Lists and edits a printer's watermarks and its font-substitution table by calling the driver
// modules on a context handed to a lambda. Both lists are read back from list windows that are
// never shown, which the modules fill. A new watermark is put together in the context's settings
// and then saved to a slot; a font mapping is made by writing the whole list anew and rebuilding
// the table from it. The commands that change something end by printing the resulting state.
constexpr DWORD kContextKind = 1;

// The id of the setting with that key name, 0 when none has it.
DWORD SettingByKey(DriverContext *ctx, const std::u16string &key) {
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    const DWORD id = static_cast<DWORD>(ctx->items->items[i].id);
    // Settings without a key name are passed over, and the first exact match wins.
    const WCHAR *name = GetItemKeyName(ctx, id);
    if (name != nullptr && key == name) return id;
  }
  return 0;
}

// KEY=VALUE: a text setting takes the text, any other its raw number. False with a sentence.
bool SetByKey(DriverContext *ctx, const char *argument, std::string *why) {
  const char *equals = std::strchr(argument, '=');
  if (equals == nullptr) {
    *why = std::string("\"") + argument + "\" is not KEY=VALUE";
    return false;
  }
  // The first equals sign splits the argument, so a value may hold more of them: "A=b=c" gives key
  // "A" and value "b=c".
  const std::string key(argument, static_cast<size_t>(equals - argument));
  const DWORD id = SettingByKey(ctx, HostWide(key));
  // Id 0 is SettingByKey's answer for an unknown key, so it is not looked up.
  SettingItem *item = id != 0 ? FindItemById(ctx, id) : nullptr;
  if (item == nullptr) {
    *why = "no setting has the key name \"";
    *why += key;
    *why += "\"";
    return false;
  }
  if (HostIsTextSetting(item)) return SetItemString(ctx, item, HostWide(equals + 1).c_str()) != nullptr;
  ULONGLONG raw = 0;
  if (!HostSettingNumber(item, key.c_str(), equals + 1, &raw, why)) return false;
  SetSettingRaw(ctx, id, raw);
  return true;
}

// Searches by page id and control id together. A page that matches but lacks the control does not
// end the search, and pageOut is written on success alone, so callers must preset it.
Control *FindPageControl(DriverContext *ctx, WORD pageId, WORD dlgItemId, Page **pageOut) {
  for (SHORT p = 0; ctx->pages != nullptr && p < ctx->pages->count; ++p) {
    Page *page = &ctx->pages->pages[p];
    if (page->pageId != pageId || page->controls == nullptr) continue;
    for (SHORT i = 0; i < page->controlCount; ++i)
      if (page->controls[i].dlgItemId == dlgItemId) {
        if (pageOut != nullptr) *pageOut = page;
        return &page->controls[i];
      }
  }
  return nullptr;
}

// The list lines as the Edit page fills them, one per slot.
void PrintWatermarks(DriverContext *ctx) {
  const DWORD count = GetStampCount(ctx);
  std::printf("StampCount %u\n", static_cast<unsigned>(count));
  HWND list = CreateWindowExW(0, u"ComboBox", u"", CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  if (list == nullptr) return;
  FillWatermarkList(ctx, list);
  // The loop loads each slot into the context's settings to read its kind from there. The snapshot
  // keeps the caller's values, and popping it after the loop puts them back.
  PushSettingsSnapshot(ctx);
  for (DWORD n = 0; n < count; ++n) {
    // Cleared on each turn, so a slot whose text cannot be fetched prints as an empty name and not
    // as the line before it.
    WCHAR line[KORV_SCRATCH_CHARS] = {};
    SendMessageW(list, CB_GETLBTEXT, n, reinterpret_cast<LPARAM>(line));
    LoadStampSlot(ctx, n);
    const unsigned kind = static_cast<unsigned>(GetSettingRaw(ctx, kQdmWmKind, nullptr));
    const char *kinds[] = {"off", "text", "image", "overlay"};
    // A kind above 3 has no word and prints as its number. The temporary string behind c_str()
    // lives until the printf call has finished.
    std::printf("  %2u %-7s \"%s\" %s\n", static_cast<unsigned>(n), kind <= 3 ? kinds[kind] : std::to_string(kind).c_str(),
                HostUtf8(line).c_str(), n < WATERMARK_FIXED_SLOTS ? "fixed" : "deletable");
  }
  PopSettingsSnapshot(ctx, TRUE);
  DestroyWindow(list);
}

int RunWatermarks(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("watermarks", argv[1], kContextKind, [](DriverContext *ctx) {
    PrintWatermarks(ctx);
    return 0;
  });
}

// One kind of watermark that can be added: word is matched against the command line, page and
// defaultButton locate the control whose rule sets the defaults, kind is what the slot stores, and
// nameSetting receives the NAME argument.
struct EditorKind {
  const char *word;
  DWORD kind;
  WORD page;
  WORD defaultButton;
  DWORD nameSetting;
};
// The kind numbers must agree with the word table in PrintWatermarks, where index 1 is text, 2
// image and 3 overlay. Image and overlay keep their name in the same setting.
const EditorKind kEditors[] = {{"text", 1, 1022, 2330, kWdmWmCharName},
                               {"image", 2, 1023, 2347, kWdmWmImageName},
                               {"overlay", 3, 1037, 2581, kWdmWmImageName}};

// Takes argv as [2] PRINTER, [3] KIND, [4] NAME and pairs from [5] on. The form of every pair is
// checked before the printer is touched. The new watermark is then layered in the settings:
// defaults, name, pairs, kind. Nothing is stored until SaveStampSlot, so a bad key or value leaves
// the slots as they were.
int RunWatermarkAdd(int argc, char **argv) {
  const EditorKind *editor = nullptr;
  for (const EditorKind &e : kEditors)
    if (std::strcmp(argv[3], e.word) == 0) editor = &e;
  if (editor == nullptr) return HostUsageError("watermark", "\"%s\" is not text, image or overlay", argv[3]);
  for (int i = 5; i < argc; ++i)
    if (std::strchr(argv[i], '=') == nullptr) return HostUsageError("watermark", "\"%s\" is not KEY=VALUE", argv[i]);
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("watermark", argv[2], kContextKind, [&](DriverContext *ctx) {
    // The count is also the number of the new slot: with 7 stored, slots 0 to 6 are taken and the
    // new one is saved as 7.
    const DWORD count = GetStampCount(ctx);
    if (count >= WATERMARK_MAX_COUNT) {
      std::printf("refused: %u watermarks stored\n", static_cast<unsigned>(count));
      return 1;
    }
    // The editor's defaults: its Default button's rule Transact, as a new watermark's editor runs it.
    Page *page = nullptr;
    Control *button = FindPageControl(ctx, editor->page, editor->defaultButton, &page);
    if (button != nullptr && button->ruleNode != nullptr) {
      // Runs before the name and the pairs are set, since defaults applied later could overwrite
      // what the user asked for.
      ApplyRuleTransact(ctx, page, button->ruleNode, button->builtInFunc);
      std::printf("defaults: the Transact of %u\n", static_cast<unsigned>(editor->defaultButton));
    } else {
      std::printf("defaults: none (no rule behind %u)\n", static_cast<unsigned>(editor->defaultButton));
    }
    SetItemString(ctx, FindItemById(ctx, editor->nameSetting), HostWide(argv[4]).c_str());
    // Pairs apply from left to right, so the last one wins for a repeated key, and a pair may also
    // replace the name set above.
    for (int i = 5; i < argc; ++i) {
      std::string why;
      if (!SetByKey(ctx, argv[i], &why)) {
        std::fprintf(stderr, "korvhost watermark: %s\n", why.c_str());
        return 2;
      }
    }
    // Set after the pairs, so that none of them can make the stored kind differ from the KIND
    // argument.
    SetSettingRaw(ctx, kQdmWmKind, editor->kind);
    if (!SaveStampSlot(ctx, count)) {
      std::printf("refused: slot %u could not be stored (a printer not initialised has no store)\n", static_cast<unsigned>(count));
      return 1;
    }
    PrintWatermarks(ctx);
    return 0;
  });
}

int RunWatermarkDelete(char **argv) {
  DWORD n = 0;
  if (!HostParseDword(argv[3], &n)) return HostUsageError("watermark", "\"%s\" is not a slot number", argv[3]);
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("watermark", argv[2], kContextKind, [&](DriverContext *ctx) {
    // Slots below WATERMARK_FIXED_SLOTS cannot be deleted; the refusal prints the number of the
    // message, not its text.
    if (n < WATERMARK_FIXED_SLOTS) {
      std::printf("refused: %u\n", static_cast<unsigned>(WATERMARK_MESSAGE_FIXED));
      return 1;
    }
    // Slots run from 0 to count - 1, so with 7 stored, 6 is the last that can be deleted and 7 is
    // refused.
    if (n >= GetStampCount(ctx)) {
      std::printf("refused: no watermark %u\n", static_cast<unsigned>(n));
      return 1;
    }
    DeleteStampSlot(ctx, n);
    PrintWatermarks(ctx);
    return 0;
  });
}

int RunWatermark(int argc, char **argv) {
  if (std::strcmp(argv[1], "add") == 0) {
    // The registered minimum of 3 arguments suits delete, the shorter form. Add needs one more:
    // the command, "add", PRINTER, KIND and NAME make argc 5.
    if (argc < 5) return HostUsageError("watermark", "add takes PRINTER, a kind and a name");
    return RunWatermarkAdd(argc, argv);
  }
  if (std::strcmp(argv[1], "delete") == 0) {
    if (argc != 4) return HostUsageError("watermark", "delete takes PRINTER and N");
    return RunWatermarkDelete(argv);
  }
  return HostUsageError("watermark", "\"%s\" is not add or delete", argv[1]);
}

// List 2385 filled as the substitution page fills it; its lines, and the faces they name.
std::vector<std::u16string> SubstitutionLines(DriverContext *ctx, std::vector<std::u16string> *faces) {
  std::vector<std::u16string> lines;
  // The enumeration procedure receives its target as a Control, so a zeroed one holding just the
  // list's id and window takes the place of the page's own.
  Control list{};
  list.dlgItemId = FONT_SUBSTITUTION_LIST;
  list.window = CreateWindowExW(0, u"ListBox", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  if (list.window == nullptr) return lines;
  WCHAR text[SUBSTITUTION_LINE_CHARS];
  // The record points at the context, the control and the text buffer, so all three must stay
  // alive until the enumeration returns.
  FontEnumRecord record{ctx, &list, text};
  HDC dc = GetDC(GetDesktopWindow());
  // With no family name given, GDI reports one font of each family.
  EnumFontFamiliesW(dc, nullptr, TrueTypeFontEnumProc, reinterpret_cast<LPARAM>(&record));
  ReleaseDC(GetDesktopWindow(), dc);
  const LRESULT count = SendMessageW(list.window, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR line[SUBSTITUTION_LINE_CHARS] = {};
    // LB_GETTEXT takes no buffer size, so the length is asked for first. A line that would leave
    // no room for the terminator is skipped, and is then missing from both lines and faces.
    if (SendMessageW(list.window, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) >= SUBSTITUTION_LINE_CHARS) continue;
    const LRESULT length = SendMessageW(list.window, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    lines.push_back(line);
    WCHAR face[32], device[32];
    ParseSubstitutionLine(line, static_cast<DWORD>(length), face, device);
    if (faces != nullptr) faces->push_back(face);
  }
  DestroyWindow(list.window);
  return lines;
}

void PrintFonts(DriverContext *ctx) {
  const std::vector<std::u16string> lines = SubstitutionLines(ctx, nullptr);
  std::printf("list (%u faces):\n", static_cast<unsigned>(lines.size()));
  for (const std::u16string &line : lines) std::printf("  %s\n", HostUtf8(line).c_str());
  // Just the low 16 bits of the raw value are used as the count.
  const DWORD count = static_cast<DWORD>(GetSettingRaw(ctx, kQdmFontTableNum, nullptr) & 0xFFFFu);
  // This setting's raw value is the address of the table in this process, hence the casts; when it
  // is null the loop below prints no rows.
  const auto *table = reinterpret_cast<const FontSubstitutionRecord *>(
      static_cast<UINT_PTR>(GetSettingRaw(ctx, kQdmFontTable, nullptr)));
  std::printf("table (%u):\n", static_cast<unsigned>(count));
  for (DWORD i = 0; table != nullptr && i < count; ++i)
    std::printf("  %s > %s\n", HostUtf8(table[i].trueTypeName).c_str(), HostUtf8(table[i].deviceFontName).c_str());
  std::printf("device fonts (%u):", static_cast<unsigned>(GetDeviceFontCount(ctx)));
  for (DWORD i = 0; i < GetDeviceFontCount(ctx); ++i) std::printf(" %s", HostUtf8(GetDeviceFontNameByIndex(ctx, i)).c_str());
  std::printf("\n");
}

int RunFonts(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("fonts", argv[1], 0, [](DriverContext *ctx) {
    PrintFonts(ctx);
    return 0;
  });
}

// Maps one face by rebuilding the whole list. Both names must match exactly, including case, and
// both are checked before the table is changed.
int RunFontMap(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  const std::u16string chosenFace = HostWide(argv[2]);
  const std::u16string chosenDevice = HostWide(argv[3]);
  return WithFullPrinterContext("font-map", argv[1], 0, [&](DriverContext *ctx) {
    bool known = false;
    for (DWORD i = 0; i < GetDeviceFontCount(ctx); ++i)
      if (chosenDevice == GetDeviceFontNameByIndex(ctx, i)) known = true;
    if (!known) {
      std::printf("refused: \"%s\" is no device font of the printer\n", argv[3]);
      return 1;
    }
    // The list as the page fills it, the chosen face's line rebuilt, the table made anew.
    std::vector<std::u16string> faces;
    SubstitutionLines(ctx, &faces);
    HWND list = CreateWindowExW(0, u"ListBox", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    if (list == nullptr) return 1;
    bool found = false;
    // The table is derived from the complete list, so every face needs its line, not only the
    // chosen one. With faces A, B and C and B chosen, B gets the new device font while A and C are
    // written with their current substitutes.
    for (const std::u16string &face : faces) {
      WCHAR line[SUBSTITUTION_LINE_CHARS];
      const bool chosen = face == chosenFace;
      found = found || chosen;
      FormatSubstitutionLine(face.c_str(), chosen ? chosenDevice.c_str() : FindFontSubstitute(ctx, face.c_str()), line,
                             SUBSTITUTION_LINE_CHARS);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    // Known only once all faces have been compared; the list is dropped before the rebuild, so the
    // table is unchanged.
    if (!found) {
      DestroyWindow(list);
      std::printf("refused: \"%s\" is no installed TrueType face\n", argv[2]);
      return 1;
    }
    RebuildFontSubstitutionTable(ctx, list);
    DestroyWindow(list);
    // Kept as the device sheet's commit keeps it: the table and its count in printer data.
    if (!SaveFontSubstitutionList(ctx->printer, ctx, 0)) std::printf("note: the table could not be stored\n");
    PrintFonts(ctx);
    return 0;
  });
}

}  // namespace

KORVHOST_COMMAND(watermarks, "watermarks", HOST_GROUP_STORES, "PRINTER",
                 "the watermark list of the Edit page: each slot's kind, name or \"read error\", fixed or deletable",
                 1, 1, RunWatermarks);
KORVHOST_COMMAND(watermark, "watermark", HOST_GROUP_STORES,
                 "add PRINTER KIND NAME [KEY=VALUE ...] | delete PRINTER N",
                 "a new watermark of KIND text, image or overlay in the next slot, or slot N deleted (0-4 refused)", 3,
                 HOST_ANY_COUNT, RunWatermark);
KORVHOST_COMMAND(fonts, "fonts", HOST_GROUP_STORES, "PRINTER",
                 "the font-substitution list's lines and the printer's stored substitution table", 1, 1, RunFonts);
KORVHOST_COMMAND(font_map, "font-map", HOST_GROUP_STORES, "PRINTER FACE DEVICE",
                 "maps a TrueType face to a device font (the first device font removes it) and prints the table", 3, 3,
                 RunFontMap);
