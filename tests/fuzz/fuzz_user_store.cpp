// Fuzz target: bytes as the printer section of the per-user store ("Count", "PresetList%d"
// with "Name" and "Comment") up to a first NUL byte, the rest as the printer section of one
// preset file. Runs the preset combo's fill, the name lookup, the duplicate-name notice, the
// maintenance buttons' state, a load of that file, a move and a delete. Properties: the combo
// lists at most the counted presets, each row with its slot's option value; no key past slot
// 15 is written, "Count" rises only by the one file loaded and never past 16, row 0's keys
// are never changed. The store text may also hold the language section's "StampCount" and
// "Stamp%d%s" sections of any kind: the watermark list's lines are each a name or "read
// error" with item data 0..n-1, a delete keeps that numbering, and request 327 writes no
// slot at or past the count. It may also hold the colour profiles' "CmmCount", "CmmMax" and
// "ColorMatching%d%s" sections: an entry loaded (directly or for an option's name) is the one
// asked for below the clamped count, else entry 0, never one past 15; and "FreeSize%d%s"
// sections with any number text: after request 202 on each slot no length is below its width
// in the pairs (917, 916), (341, 340), (345, 344), and the unit dialog's change of unit runs
// over them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "model/description_records.h"
#include "model/page_option_queries.h"
#include "modules/modules.h"
#include "modules/presets_page.h"
#include "persistence/free_size_slots.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "template_tables.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "platform_test/window_driver.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "platform/windows.h"
#include "services/store_paths.h"
#include "settings_item.h"

namespace {

constexpr const char16_t *kPresetFile = u"C:\\_korv\\loaded.preset.qsd";

struct State {
  DriverContext *ctx = nullptr;
  std::u16string store;
  std::u16string section;
};

State *Setup() {
  auto *s = new State();
  s->ctx = korvfuzz::MakeFullContext(2);
  if (s->ctx == nullptr) FuzzFail("cannot make the context");
  s->store = GetUserStorePath(s->ctx);
  s->section = FuzzPrinterName();
  return s;
}

std::u16string Value(const State *s, const std::u16string &key) {
  static std::vector<char16_t> *buffer = new std::vector<char16_t>(4096);
  GetPrivateProfileStringW(s->section.c_str(), key.c_str(), u"<none>", buffer->data(),
                           static_cast<DWORD>(buffer->size()), s->store.c_str());
  return buffer->data();
}

std::u16string SlotKey(int n, const char16_t *suffix) {
  const std::string digits = std::to_string(n);
  std::u16string key = u"PresetList";
  key.append(digits.begin(), digits.end());
  key.append(suffix);
  return key;
}

std::u16string Row0(const State *s) {
  return Value(s, SlotKey(0, u"")) + u"|" + Value(s, SlotKey(0, u"Name")) + u"|" + Value(s, SlotKey(0, u"Comment"));
}

// Keys of slots 16 to 40 as they stand.
std::u16string PastTheSlots(const State *s) {
  std::u16string all;
  for (int n = 16; n <= 40; ++n) all += Value(s, SlotKey(n, u"")) + Value(s, SlotKey(n, u"Name")) + u"|";
  return all;
}

std::string Section(const std::u16string &name, const char *body, size_t size) {
  std::string text = "[";
  text.append(name.begin(), name.end());
  text += "]\r\n";
  text.append(body, size);
  return text;
}

void CheckCount(DWORD before, DWORD after, DWORD most, const char *what) {
  if (after > KORV_PRESET_SLOTS) FuzzFail("the count went past the sixteen presets");
  if (after > before + most) FuzzFail(what);
}

// True when the store holds the watermark section of slot n.
bool HasStampSection(DriverContext *ctx, DWORD n) {
  WCHAR section[STAMP_KEY_CHARS];
  FormatStampKey(section, STAMP_KEY_CHARS, n, ctx);
  WCHAR keys[16] = {};
  return GetPrivateProfileSectionW(section, keys, 16, GetUserStorePath(ctx)) > 0;
}

void CheckItemData(HWND list, const char *what) {
  const LRESULT lines = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < lines; ++i)
    if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != i) FuzzFail(what);
}

// The document page's preset combo (2036) filled from the store through the page half:
// one row per counted preset at most, row n holding option 119 + n.
void CheckPresetCombo(DriverContext *ctx, DWORD count) {
  static FeatureOption options[KORV_PRESET_SLOTS];
  static FeatureNode node;
  for (DWORD n = 0; n < KORV_PRESET_SLOTS; ++n)
    options[n] = FeatureOption{n + 1 < KORV_PRESET_SLOTS ? &options[n + 1] : nullptr, 119u + n, nullptr};
  node = FeatureNode{};
  node.payload = &options[0];
  HWND combo = CreateWindowExW(0, u"ComboBox", u"", CBS_DROPDOWNLIST, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (combo == nullptr) FuzzFail("no combo window");
  Control control{};
  control.dlgItemId = 2036;
  control.item = FindItemById(ctx, kQdmPresetNo);
  control.ruleNode = &node;
  control.window = combo;
  Page page{};
  page.pageId = 1002;
  page.controls = &control;
  page.controlCount = 1;
  OnPresetsPageCommand(ctx, &page, &control, WM_INITDIALOG, 0, 0, nullptr);
  const LRESULT rows = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  if (rows < 0 || static_cast<DWORD>(rows) > count) FuzzFail("the combo lists more presets than are counted");
  for (LRESULT i = 0; i < rows; ++i) {
    if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) != 119 + i)
      FuzzFail("a combo row does not hold its slot's option");
    if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) > 1024) FuzzFail("a combo row past a name");
  }
  DestroyWindow(combo);
}

void CheckWatermarks(DriverContext *ctx, INT selection, BYTE slot) {
  const DWORD count = GetStampCount(ctx);
  HWND list = CreateWindowExW(0, u"ComboBox", u"", CBS_DROPDOWNLIST, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (list == nullptr) FuzzFail("no list window");
  const DWORD filled = FillWatermarkList(ctx, list);
  if (filled > STAMP_UNCOUNTED || filled > count) FuzzFail("the list holds more lines than slots");
  CheckItemData(list, "a line's item data is not its index");
  PushSettingsSnapshot(ctx);
  for (DWORD i = 0; i < filled; ++i) {
    WCHAR line[KORV_SCRATCH_CHARS] = {};
    if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) >= KORV_SCRATCH_CHARS) FuzzFail("a line past the scratch text");
    SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(line));
    LoadStampSlot(ctx, i);
    const ULONGLONG kind = GetSettingRaw(ctx, kQdmWmKind, nullptr);
    WCHAR name[KORV_SCRATCH_CHARS] = {};
    GetWatermarkLineName(ctx, name, KORV_SCRATCH_CHARS);
    if (std::u16string(line) != name) FuzzFail("a line is not its slot's name");
    if ((kind < 1 || kind > 3) && std::u16string(line) != u"read error") FuzzFail("an unknown kind was named");
  }
  PopSettingsSnapshot(ctx, TRUE);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  KorvWinAnswerMessageBox(IDOK);
  Page page{};
  page.pageId = 1003;
  const INT next = DeleteWatermarkLine(ctx, &page, list, FALSE);
  CheckItemData(list, "the delete left the item data unnumbered");
  const LRESULT left = SendMessageW(list, CB_GETCOUNT, 0, 0);
  if (next >= 0 && (next >= left && left > 0)) FuzzFail("the delete selected a line past the list");
  DestroyWindow(list);

  // Request 327 stores at most into a slot below the count.
  const DWORD before = GetStampCount(ctx);
  const bool hadSection = HasStampSection(ctx, before);
  SetSettingRaw(ctx, kQdmFuncSelectWaterMark, 1);
  SetSettingRaw(ctx, kQdmWmID, slot);
  if (OnWatermarkRequest(ctx, 327, nullptr) != 1) FuzzFail("request 327 was not answered");
  if (GetStampCount(ctx) != before) FuzzFail("request 327 changed the count");
  if (before < STAMP_UNCOUNTED && HasStampSection(ctx, before) != hadSection) FuzzFail("request 327 wrote past slot n");
}

// The value a section of the store's language section holds for the key, "" when none.
std::u16string LanguageValue(DriverContext *ctx, int n, const char16_t *key) {
  WCHAR section[64];
  FormatColorMatchingSection(ctx, section, 64, n);
  WCHAR value[CMM_ENTRY_CHARS] = {};
  GetPrivateProfileStringW(section, key, u"", value, CMM_ENTRY_CHARS, GetUserStorePath(ctx));
  return value;
}

// Printable ASCII only: the text settings keep it as it was read.
bool IsPlain(const std::u16string &text) {
  for (char16_t c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::u16string Text(DriverContext *ctx, const SettingItem *item) {
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  GetItemString(ctx, item, text);
  return text;
}

void CheckColourProfiles(DriverContext *ctx) {
  // The entry edits get two text settings, as a model binds them.
  Control *name = GetColorMatchingModeControl(ctx);
  Control *path = GetColorProfilePathControl(ctx);
  if (name == nullptr || path == nullptr) FuzzFail("no profile edits");
  name->item = FindItemById(ctx, kWdmPresetComment);
  path->item = FindItemById(ctx, kWdmOvlPath);
  const UINT count = GetCmmCount(ctx);
  if (count > CMM_MAX_ENTRIES || GetCmmMax(ctx) > CMM_MAX_ENTRIES) FuzzFail("a count past the option list");
  for (int n = -1; n <= 20; ++n) {
    LoadColorMatchingEntry(ctx, n);
    const int entry = n < 0 ? -1 : static_cast<UINT>(n) < count ? n : 0;
    const std::u16string expected = entry < 0 ? u"" : LanguageValue(ctx, entry, u"qdmColorMatchingMode");
    if (IsPlain(expected) && Text(ctx, name->item) != expected) FuzzFail("an entry other than the one asked for was loaded");
    if (entry < 0 && !Text(ctx, path->item).empty()) FuzzFail("no entry left a path");
  }
  for (WORD option = 565; option <= 580; ++option) {
    WCHAR buffer[8] = {};
    ResStringDecoration named{option, buffer, 8};
    if (OnColorMatchingEvent(ctx, 16, &named, nullptr) != 1) FuzzFail("an entry option was not named");
    const int entry = static_cast<UINT>(option - 565) < count ? option - 565 : 0;
    const std::u16string expected = LanguageValue(ctx, entry, u"qdmColorMatchingMode");
    if (IsPlain(expected) && std::u16string(buffer) != expected.substr(0, 7))
      FuzzFail("an option was named after another entry");
  }
}

bool LengthBelowWidth(DriverContext *ctx, DWORD length, DWORD width) {
  return (GetSettingRaw(ctx, length, nullptr) & 0xFFFFFFFFu) < (GetSettingRaw(ctx, width, nullptr) & 0xFFFFFFFFu);
}

void CheckFreeSizes(DriverContext *ctx, BYTE unit) {
  ClearChangeClass(ctx, CHANGE_CLASS_FREE_SIZES_LOADED);
  LoadAllFreeSizes(ctx);
  SetSettingRaw(ctx, kDmPaperSize, FREE_SIZE_FIXED_PAPER_ID);
  SetSettingRaw(ctx, kWdmInputFreeSizeType, 1);
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    LoadFreeSizeSlot(ctx, n);
    ctx->work->freeSizeCurrentSlot = static_cast<LONG>(n);
    // The slot's size also as the job's paper and print size, once each way round.
    const ULONGLONG width = GetSettingRaw(ctx, kWdmFreeSizeWidth, nullptr);
    const ULONGLONG length = GetSettingRaw(ctx, kWdmFreeSizeLength, nullptr);
    SetSettingRaw(ctx, kQdmPaperFreeSizeWidth, width);
    SetSettingRaw(ctx, kQdmPaperFreeSizeLength, length);
    SetSettingRaw(ctx, kQdmPrintFreeSizeWidth, length);
    SetSettingRaw(ctx, kQdmPrintFreeSizeLength, width);
    SetSettingRaw(ctx, kQdmPaperINCHWidth, width);
    SetSettingRaw(ctx, kQdmPaperINCHLength, length);
    if (OnFreeSizeRequest(ctx, 202, nullptr) != 1) FuzzFail("request 202 was not answered");
    if (LengthBelowWidth(ctx, kWdmFreeSizeLength, kWdmFreeSizeWidth) ||
        LengthBelowWidth(ctx, kQdmPaperFreeSizeLength, kQdmPaperFreeSizeWidth) ||
        LengthBelowWidth(ctx, kQdmPrintFreeSizeLength, kQdmPrintFreeSizeWidth))
      FuzzFail("a length is below its width after request 202");
    SetSettingRaw(ctx, kQdmDspUnit, (unit + n) & 1u);
    ApplyDisplayUnitChange(ctx);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static State *s = Setup();
  const char *bytes = reinterpret_cast<const char *>(data);
  const char *split = static_cast<const char *>(std::memchr(bytes, 0, size));
  const size_t storeBytes = split != nullptr ? static_cast<size_t>(split - bytes) : size;
  const size_t fileAt = split != nullptr ? storeBytes + 1 : size;
  const std::string store = Section(s->section, bytes, storeBytes);
  const std::string file = Section(s->section, bytes + fileAt, size - fileAt);
  if (!korvfuzz::WriteMachineFile(s->store.c_str(), store.data(), store.size())) FuzzFail("cannot write the store");
  if (!korvfuzz::WriteMachineFile(kPresetFile, file.data(), file.size())) FuzzFail("cannot write the preset file");

  DriverContext *ctx = s->ctx;
  const std::u16string past = PastTheSlots(s);
  const DWORD count = GetPresetCount(ctx);
  CheckPresetCombo(ctx, count);

  const INT found = FindPresetIndexByName(ctx, Value(s, SlotKey(1, u"Name")).c_str(), 1);
  if (found >= static_cast<INT>(count)) FuzzFail("a name was found past the count");
  const INT later = NotifyDuplicatePresetName(ctx, nullptr, -1);
  if (later == 0 || later >= static_cast<INT>(count)) FuzzFail("a duplicate was named outside the list");

  // The maintenance buttons: every selection answers, with the state in bits 2-3 only.
  Control controls[6] = {};
  const WORD ids[6] = {2139, 2143, 2144, 2140, 2142, 2705};
  for (int i = 0; i < 6; ++i) controls[i].dlgItemId = ids[i];
  controls[0].item = FindItemById(ctx, 1545);
  Page page{};
  page.pageId = 1007;
  page.controls = controls;
  page.controlCount = 6;
  const WORD selection = size > 0 ? static_cast<WORD>(static_cast<int8_t>(data[0]) % 20) : 0;
  if (controls[0].item != nullptr) WriteItemValue(ctx, controls[0].item, selection);
  for (int i = 1; i < 6 && controls[0].item != nullptr; ++i) {
    ControlStateQuery query{&controls[i], &page, 0};
    if (OnPresetsEvent(ctx, MODULE_EVENT_CONTROL_STATE, &query, nullptr) != 1 || query.handled != 1)
      FuzzFail("a maintenance button was not answered");
    if ((controls[i].state & ~0x000Cu) != 0) FuzzFail("the answer touched more than the state bits");
  }

  const std::u16string chosen = kPresetFile;
  AddChosenPresetFiles(ctx, chosen.c_str(), 9);
  const DWORD loaded = GetPresetCount(ctx);
  CheckCount(count, loaded, 1, "a load of one file added more than one preset");
  if (count < KORV_PRESET_SLOTS && loaded != count + 1) FuzzFail("a load with room did not list the file");
  const std::u16string row0 = Row0(s);  // an empty list took the file as row 0

  const INT selected = size > 1 ? static_cast<int8_t>(data[1]) % 20 : 1;
  MovePresetRow(ctx, selected, (size > 2 && (data[2] & 1) != 0) ? TRUE : FALSE);
  CheckCount(loaded, GetPresetCount(ctx), 0, "a move changed the count");
  const INT next = DeletePresetRow(ctx, selected);
  const DWORD after = GetPresetCount(ctx);
  CheckCount(loaded, after, 0, "a delete raised the count");
  if (next >= 0 && after + 1 != loaded) FuzzFail("a delete did not take one row");

  if (Row0(s) != row0) FuzzFail("row 0 was moved or deleted");
  if (PastTheSlots(s) != past) FuzzFail("a key past slot 15 was written");
  CheckWatermarks(ctx, size > 3 ? static_cast<int8_t>(data[3]) % 40 : 5, size > 4 ? data[4] : 0);
  CheckColourProfiles(ctx);
  CheckFreeSizes(ctx, size > 5 ? data[5] : 0);
  return 0;
}
