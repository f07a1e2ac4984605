// The presets module's store operations on the per-user store: moving and deleting rows
// (the default preset stays first), listing chosen files, the duplicate-name notice and the
// maintenance buttons' state answered on event 3.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/page_option_queries.h"
#include "modules/modules.h"
#include "persistence/user_store.h"
#include "persistence_store_fixture.h"
#include "platform/windows.h"
#include "settings_item.h"

using korvtest::StoreTest;

namespace {

// Sets up the per-user preset list as INI keys and reads it back the same way, so the tests see
// what the preset functions really stored. A row is three keys, PresetList<n> with its Name and
// Comment, and Count says how many rows are valid. List writes a starting state, a preset function
// changes it, and Row or Key shows the result.
class PresetRowsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
  }
  // Slots 0 .. names.size() - 1 listed as "C:\p<n>.qst" named names[n], comment "c<n>".
  void List(const std::vector<std::u16string> &names) {
    // Only the slots given here are written. Rows of a longer earlier list stay in the store
    // behind the new Count, so code under test must go by Count and not by which keys exist.
    for (size_t n = 0; n < names.size(); ++n) {
      const std::u16string number = Number(n);
      WriteIni(u"PresetList" + number, u"C:\\p" + number + u".qst");
      WriteIni(u"PresetList" + number + u"Name", names[n]);
      WriteIni(u"PresetList" + number + u"Comment", u"c" + number);
    }
    WriteIni(u"Count", Number(names.size()));
  }
  static std::u16string Number(size_t n) {
    const std::string s = std::to_string(n);
    // Decimal digits are plain ASCII, so widening them char by char gives the right UTF-16 text.
    return std::u16string(s.begin(), s.end());
  }
  std::u16string Key(size_t n, const char16_t *suffix) { return IniValue(u"PresetList" + Number(n) + suffix, StorePath()); }
  // "name|path|comment" of slot n.
  std::u16string Row(size_t n) { return Key(n, u"Name") + u"|" + Key(n, u"") + u"|" + Key(n, u"Comment"); }
  DriverContext *ctx_ = nullptr;
};

TEST_F(PresetRowsTest, StoredCountIsReadWithinTheSlots) {
  // The stored text is not trusted: 99 is cut to the 16 slots, a negative number becomes 0, and
  // text that is no number also reads as 0.
  const std::pair<const char16_t *, DWORD> cases[] = {{u"99", 16}, {u"-3", 0}, {u"x", 0}, {u"7", 7}};
  for (const auto &c : cases) {
    WriteIni(u"Count", c.first);
    EXPECT_EQ(GetPresetCount(ctx_), c.second) << std::string(c.first, c.first + 2);
  }
  // A negative count is none: an append starts at slot 0 and writes "Count" anew.
  WriteIni(u"Count", u"-3");
  AppendPresetEntry(ctx_, u"C:\\a.qst", u"a", u"");
  EXPECT_EQ(IniValue(u"Count", StorePath()), u"1");
  EXPECT_EQ(Key(0, u""), u"C:\\a.qst");
}

TEST_F(PresetRowsTest, MovesKeepTheDefaultFirst) {
  struct Case {
    INT selected;
    BOOL up;
    INT result;
  };
  // The result is the row's new slot, or -1 when nothing moved. Row 1 cannot go up because slot 0
  // belongs to the default, row 3 is the last of four and cannot go down, row 0 never moves, and
  // row 5 lies beyond the list.
  const Case cases[] = {{2, TRUE, 1}, {1, TRUE, -1}, {1, FALSE, 2}, {3, FALSE, -1}, {0, FALSE, -1}, {5, TRUE, -1}};
  for (const Case &c : cases) {
    List({u"D", u"A", u"B", u"C"});
    const std::vector<std::u16string> before = {Row(0), Row(1), Row(2), Row(3)};
    EXPECT_EQ(MovePresetRow(ctx_, c.selected, c.up), c.result) << c.selected << (c.up ? " up" : " down");
    std::vector<std::u16string> expected = before;
    // Whole rows are swapped, so name, path and comment must travel together. For a refused move
    // the expectation stays equal to the state before.
    if (c.result >= 0) std::swap(expected[c.selected], expected[c.result]);
    for (size_t n = 0; n < 4; ++n) EXPECT_EQ(Row(n), expected[n]) << "slot " << n << " after " << c.selected;
  }
}

// The return value is the row to select next. Deleting row 1 of three gives 1, as the row behind
// it moves up into that slot; deleting the last row, 2, gives 1, the new last one. The default row
// 0 and the row 3 past the end are refused with -1, and Count stays 3.
TEST_F(PresetRowsTest, DeleteMovesTheRowToTheEndAndEmptiesIt) {
  struct Case {
    INT selected;
    INT next;
    std::vector<std::u16string> names;  // slots 0 .. 2 afterwards
  };
  const Case cases[] = {
      {1, 1, {u"D", u"B", u""}},
      {2, 1, {u"D", u"A", u""}},
      {0, -1, {u"D", u"A", u"B"}},
      {3, -1, {u"D", u"A", u"B"}},
  };
  for (const Case &c : cases) {
    List({u"D", u"A", u"B"});
    const std::u16string rowB = Row(2);
    EXPECT_EQ(DeletePresetRow(ctx_, c.selected), c.next) << c.selected;
    for (size_t n = 0; n < 3; ++n) EXPECT_EQ(Key(n, u"Name"), c.names[n]) << "slot " << n << " after " << c.selected;
    EXPECT_EQ(IniValue(u"Count", StorePath()), c.next < 0 ? u"3" : u"2");
    if (c.selected == 1) {
      EXPECT_EQ(Row(1), rowB) << "row 2's keys moved into slot 1";
      EXPECT_EQ(Row(2), u"||") << "slot 2's keys stay, empty";
      EXPECT_EQ(IniValue(u"PresetList2", StorePath()), u"") << "present, not removed";
    }
  }
}

TEST_F(PresetRowsTest, ChosenFilesAreListedUpToSixteen) {
  const std::string folder = machine_.HostPath("drives/c/d/");
  std::filesystem::create_directories(folder);
  for (const char *name : {"a.qsd", "b.qsd", "c.qsd", "my.preset.qsd"}) std::ofstream(folder + name) << "\n";
  {
    // The inner block closes the stream, so the text is on disk before the preset functions read
    // it. The section bears the printer's name, and the preset's name and comment are taken from
    // there.
    std::ofstream named(folder + "named.qsd");
    const std::string section(printer_.begin(), printer_.end());
    named << "[" << section << "]\r\nwdmPresetName=Letters\r\nwdmPresetComment=for letters\r\n";
  }
  // Fifteen rows leave one free slot, so of the three files chosen next only the first is listed
  // and the call returns 1.
  List(std::vector<std::u16string>(15, u"P"));
  // The string holds the folder, then the file names, separated by spaces. Index 5 is the a of
  // a.qsd, just behind the folder and its separator; in the single-file strings below it is the
  // first letter after the last backslash.
  EXPECT_EQ(AddChosenPresetFiles(ctx_, u"C:\\d a.qsd b.qsd c.qsd", 5), 1u);
  EXPECT_EQ(Key(15, u""), u"C:\\d\\a.qsd");
  EXPECT_EQ(Key(15, u"Name"), u"a");
  EXPECT_EQ(IniValue(u"Count", StorePath()), u"16");
  EXPECT_EQ(IniValue(u"PresetList16", StorePath()), u"<none>");
  EXPECT_EQ(AddChosenPresetFiles(ctx_, u"C:\\d\\b.qsd", 5), 0u) << "a full list takes nothing";

  List({u"D"});
  EXPECT_EQ(AddChosenPresetFiles(ctx_, u"C:\\d\\my.preset.qsd", 5), 1u);
  EXPECT_EQ(Key(1, u"Name"), u"my.preset") << "only the last extension goes";
  EXPECT_EQ(AddChosenPresetFiles(ctx_, u"C:\\d\\ named.qsd b.qsd", 5), 2u);
  EXPECT_EQ(Key(2, u""), u"C:\\d\\named.qsd") << "a folder ending in a backslash gets no second one";
  EXPECT_EQ(Key(2, u"Name"), u"Letters");
  EXPECT_EQ(Key(2, u"Comment"), u"for letters");
  // b.qsd holds no preset name, so its file name without the extension is used instead.
  EXPECT_EQ(Key(3, u"Name"), u"b");
  EXPECT_EQ(IniValue(u"Count", StorePath()), u"4");
}

TEST_F(PresetRowsTest, TheLaterOfTwoEqualNamesIsPostedToThePage) {
  HWND page = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  struct Case {
    std::vector<std::u16string> names;
    INT later;
  };
  // The result is the higher slot of a pair of equal names, or -1. In D, Y, Y, D the answer is 3
  // and not 2, because the search starts from the first row and finds its twin before it gets to
  // the two Ys. Names are compared with regard to case, so x and X may stand side by side.
  const Case cases[] = {{{u"X", u"Y", u"X"}, 2}, {{u"X", u"Y", u"Z"}, -1}, {{u"D", u"Y", u"Y", u"D"}, 3},
                        {{u"x", u"X"}, -1}};
  for (const Case &c : cases) {
    List(c.names);
    EXPECT_EQ(NotifyDuplicatePresetName(ctx_, page, -1), c.later);
    MSG msg{};
    // Removing the message matters: one left in the queue would look like a new notice in the next
    // case. Where no duplicate exists, none may have been posted.
    const BOOL posted = PeekMessageW(&msg, page, WM_APP + 4, WM_APP + 4, PM_REMOVE);
    EXPECT_EQ(posted != FALSE, c.later >= 0);
    if (posted) {
      EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.later));
    }
  }
  DestroyWindow(page);
}

TEST_F(PresetRowsTest, MaintenanceButtonsFollowTheSelectionAndTheCount) {
  SettingItem *rowSetting = FindItemById(ctx_, 1545);  // the maintenance list's row
  ASSERT_NE(rowSetting, nullptr);
  Control controls[6] = {};
  const WORD ids[6] = {2139, 2143, 2144, 2140, 2142, 2705};
  for (int i = 0; i < 6; ++i) controls[i].dlgItemId = ids[i];
  // Only the list control carries a setting. The handler learns the selected row from it by way of
  // the page, although the query names one of the buttons.
  controls[0].item = rowSetting;
  Page page{};
  page.pageId = 1007;
  page.controls = controls;
  page.controlCount = 6;
  struct Case {
    INT v;
    DWORD count;
    WORD disabled[5];  // up, down, delete, load, save
  };
  // With three rows, row 1 cannot go up past the default but can go down, and row 2 is last, so
  // only down is off. The default row 0 and a row beyond the count lose up, down and delete. No
  // selection (-1) also turns off save, and 16 rows turn off load because no slot is free.
  const Case cases[] = {
      {1, 1, {1, 1, 1, 0, 0}},  {1, 3, {1, 0, 0, 0, 0}},  {2, 3, {0, 1, 0, 0, 0}},
      {-1, 3, {1, 1, 1, 0, 1}}, {3, 16, {0, 0, 0, 1, 0}}, {0, 4, {1, 1, 1, 0, 0}},
  };
  for (const Case &c : cases) {
    WriteIni(u"Count", Number(c.count));
    WriteItemValue(ctx_, rowSetting, static_cast<ULONGLONG>(static_cast<LONGLONG>(c.v)));
    for (int i = 1; i < 6; ++i) {
      controls[i].state = 0x3;  // the disabled bits of the rules are left alone
      ControlStateQuery query{&controls[i], &page, 0};
      EXPECT_EQ(OnPresetsEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &query, nullptr), 1);
      EXPECT_EQ(query.handled, 1u);
      // The handler's answer sits in bits 2 and 3, so a disabled button goes from 0x3 to 0x7 and
      // an enabled one stays at 0x3.
      EXPECT_EQ((controls[i].state >> 2) & 3, c.disabled[i - 1]) << "v " << c.v << " C " << c.count << " id " << ids[i];
      EXPECT_EQ(controls[i].state & 3, 3);
    }
  }
  // Other controls, other events and a list without a setting are not answered.
  ControlStateQuery list{&controls[0], &page, 0};
  EXPECT_EQ(OnPresetsEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &list, nullptr), 0);
  // The same query is used for the next two calls, and handled must still be 0 after both: first
  // the event is a different one, then the list has lost its setting and there is no row to judge
  // by.
  ControlStateQuery up{&controls[1], &page, 0};
  EXPECT_EQ(OnPresetsEvent(ctx_, MODULE_EVENT_CONTROL_STATE + 1, &up, nullptr), 0);
  controls[0].item = nullptr;
  EXPECT_EQ(OnPresetsEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &up, nullptr), 0);
  EXPECT_EQ(up.handled, 0u);
}

}  // namespace

namespace {

// The first checks hold only while no table is installed, so a test that installs one must give it
// back before it ends, or the outcome here would depend on the order of the tests.
TEST(ModulePageServicesCore, EmptyWithoutTheUserInterface) {
  const ModulePageServices *services = GetModulePageServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->refreshPage, nullptr);
  EXPECT_EQ(services->runSubDialog, nullptr);
  EXPECT_EQ(services->refreshPresetControls, nullptr);
  const ModulePageServices own{};
  // The address itself is kept and not a copy, as the next check shows. An installed table must
  // therefore outlive its use, which is why this local one is taken out again straight away.
  SetModulePageServices(&own);
  EXPECT_EQ(GetModulePageServices(), &own);
  SetModulePageServices(nullptr);
  ASSERT_NE(GetModulePageServices(), nullptr) << "none gives the empty table back";
  EXPECT_EQ(GetModulePageServices()->applyControlChange, nullptr);
}

}  // namespace
