// The watermark module's store side (request 327, the list's lines, delete and its renumbering,
// the buttons' state on event 3) and the font-substitution module's lines, table and event 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devmode_private.h"
#include "model/page_option_queries.h"
#include "modules/modules.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "services/printer_names.h"
#include "persistence_store_fixture.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

using korvtest::StoreTest;

namespace {

class WatermarkModuleTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
  }
  // The list window is destroyed before the base class takes down the store. The pointer is
  // cleared so that the handle is not used again.
  void TearDown() override {
    if (list_ != nullptr) DestroyWindow(list_);
    list_ = nullptr;
    StoreTest::TearDown();
  }
  // A failed ASSERT in a void helper leaves only the helper. The test goes on, and the message
  // names the setting id that could not be written.
  void SetText(DWORD id, const std::u16string &text) {
    ASSERT_NE(SetItemString(ctx_, FindItemById(ctx_, id), text.c_str()), nullptr) << id;
  }
  std::u16string Text(DWORD id) {
    WCHAR buffer[KORV_SCRATCH_CHARS] = {};
    GetItemString(ctx_, FindItemById(ctx_, id), buffer);
    return buffer;
  }
  // Slot n stored as a watermark of `kind`, named `name` in that kind's name field.
  void Store(DWORD n, DWORD kind, const std::u16string &name) {
    SetSettingRaw(ctx_, kQdmWmKind, kind);
    SetText(kind == 1 ? kWdmWmCharName : kWdmWmImageName, name);
    SetText(kWdmWmChar, u"text of " + name);
    ASSERT_TRUE(SaveStampSlot(ctx_, n));
  }
  // Kinds alternate between 1 and 2, so a count of 3 gives w0 of kind 1, w1 of kind 2 and w2 of
  // kind 1. The name has a single digit, which holds for counts up to 10.
  void StoreNumbered(DWORD count) {
    for (DWORD n = 0; n < count; ++n) Store(n, 1 + n % 2, u"w" + std::u16string(1, static_cast<char16_t>(u'0' + n)));
  }
  // Replaces list_ without destroying the window it held, so a test that makes a second list must
  // destroy the first one itself.
  HWND MakeList() {
    list_ = CreateWindowExW(0, u"ComboBox", u"", CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, nullptr, nullptr, nullptr);
    return list_;
  }
  std::vector<std::u16string> Lines() {
    std::vector<std::u16string> out;
    const LRESULT n = SendMessageW(list_, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR line[256] = {};
      SendMessageW(list_, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      out.push_back(line);
    }
    return out;
  }
  // The item data of a line is the slot number it stands for, which is what the delete test checks
  // after renumbering.
  std::vector<LRESULT> ItemData() {
    std::vector<LRESULT> out;
    const LRESULT n = SendMessageW(list_, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) out.push_back(SendMessageW(list_, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return out;
  }
  DriverContext *ctx_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(WatermarkModuleTest, RequestStoresTheSelectedWatermarkWithinTheSlots) {
  StoreNumbered(3);
  struct Case {
    ULONGLONG on, id;
    WORD code;
    int answer;
    bool saved;  // slot `id` holds the new text afterwards
  };
  // Only the first case saves. With the switch off or an id outside the slots, request 327 is
  // still answered with 1 but stores nothing. Id 3 is the border: it equals the count, so saving
  // it would have added a fourth slot. Code 326 is not this module's and gives 0.
  const Case cases[] = {
      {1, 2, 327, 1, true}, {0, 2, 327, 1, false}, {1, 3, 327, 1, false}, {1, 1, 326, 0, false}, {1, 0xFFFF, 327, 1, false}};
  for (const Case &c : cases) {
    // The first case changes slot 2, so the slots are written afresh each time. It has to happen
    // before the settings below, because storing overwrites the text.
    StoreNumbered(3);
    SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, c.on);
    SetSettingRaw(ctx_, kQdmWmID, c.id);
    SetText(kWdmWmChar, u"CHANGED");
    EXPECT_EQ(OnWatermarkRequest(ctx_, c.code, nullptr), c.answer) << c.code;
    EXPECT_EQ(GetStampCount(ctx_), 3u) << "never past slot n";
    // Ids 3 and 0xFFFF have no slot to look at, so the last one, slot 2, is checked to be
    // unchanged.
    const DWORD slot = c.id < 3 ? static_cast<DWORD>(c.id) : 2;
    // Loading replaces the "CHANGED" text in the settings, so the text compared next comes from
    // the store and not from the assignment above.
    ASSERT_TRUE(LoadStampSlot(ctx_, slot));
    EXPECT_EQ(Text(kWdmWmChar) == u"CHANGED", c.saved) << "on " << c.on << " id " << c.id << " code " << c.code;
  }
}

TEST_F(WatermarkModuleTest, ListLinesAreNamedByKindUnderASnapshot) {
  Store(0, 1, u"Draft");
  Store(1, 2, u"Logo");
  // Kinds 4 and 0 are neither text nor image here. Their lines read "read error" but still appear,
  // so that line and slot numbers stay in step.
  Store(2, 4, u"Odd");
  Store(3, 0, u"Off");
  // These live values differ from each stored slot's text, so the checks after the fill would show
  // a slot left behind in the settings.
  SetSettingRaw(ctx_, kQdmWmID, 1);
  SetText(kWdmWmChar, u"mine");
  SetSettingRaw(ctx_, kQdmWmKind, 1);
  ASSERT_NE(MakeList(), nullptr);
  EXPECT_EQ(FillWatermarkList(ctx_, list_), 4u);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"Draft", u"Logo", u"read error", u"read error"}));
  EXPECT_EQ(ItemData(), (std::vector<LRESULT>{0, 1, 2, 3}));
  EXPECT_EQ(SendMessageW(list_, CB_GETCURSEL, 0, 0), 1) << "the line of qdmWmID";
  EXPECT_EQ(Text(kWdmWmChar), u"mine") << "the settings come back from the snapshot";
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 1u);
  EXPECT_EQ(FillWatermarkList(ctx_, list_), 0u) << "a filled list is left alone";
  EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(WatermarkModuleTest, AHandEditedCountIsReadWithinTheSavedNumbers) {
  // Negative and non-numeric counts read as 0 and large ones are held at 256. A count of 7 is
  // returned as it stands although no slot was saved here.
  const std::pair<const char16_t *, DWORD> cases[] = {{u"-1", 0}, {u"999999", 256}, {u"7", 7}, {u"x", 0}};
  for (const auto &c : cases) {
    // The count is written straight into the store's language section, as a hand edit would do it,
    // without going through SaveStampSlot.
    ASSERT_TRUE(WritePrivateProfileStringW(GetStoreLanguageCode(ctx_), u"StampCount", c.first, StorePath().c_str()));
    EXPECT_EQ(GetStampCount(ctx_), c.second) << std::string(c.first, c.first + 2);
  }
  // A negative count lists nothing (it read as about four thousand million slots before).
  ASSERT_TRUE(WritePrivateProfileStringW(GetStoreLanguageCode(ctx_), u"StampCount", u"-1", StorePath().c_str()));
  ASSERT_NE(MakeList(), nullptr);
  EXPECT_EQ(FillWatermarkList(ctx_, list_), 0u);
}

TEST_F(WatermarkModuleTest, DeleteRefusesTheFirstFiveAsksAndRenumbers) {
  StoreNumbered(6);
  Page page{};
  page.pageId = 1003;
  struct Case {
    INT selection;
    int answer;  // 0: no box asked
    BOOL overlayHidden;
    INT result;
    DWORD message;
  };
  const Case cases[] = {{-1, 0, FALSE, -1, 10041}, {4, 0, FALSE, -1, 10041}, {5, IDCANCEL, FALSE, -1, 10029},
                        {5, IDCANCEL, TRUE, -1, 10063}, {5, IDOK, FALSE, 0, 10029}};
  for (const Case &c : cases) {
    StoreNumbered(6);
    SetSettingRaw(ctx_, kQdmWmID, 5);
    SetSettingRaw(ctx_, kQdmFuncSelectWaterMark, 1);
    // A filled list is left alone by FillWatermarkList, so each case needs a fresh, empty window.
    if (list_ != nullptr) DestroyWindow(list_);
    ASSERT_NE(MakeList(), nullptr);
    ASSERT_EQ(FillWatermarkList(ctx_, list_), 6u);
    SendMessageW(list_, CB_SETCURSEL, static_cast<WPARAM>(c.selection), 0);
    // An answer is prepared only for the question. A refusal also shows a box, which is why the
    // box count below rises by one in every case.
    if (c.answer != 0) KorvWinAnswerMessageBox(c.answer);
    // The count before the call is also the index of the record that the new box will get.
    const int boxes = KorvWinMessageBoxCount();
    EXPECT_EQ(DeleteWatermarkLine(ctx_, &page, list_, c.overlayHidden), c.result) << c.selection;
    ASSERT_EQ(KorvWinMessageBoxCount(), boxes + 1);
    KorvMessageBoxRecord box{};
    ASSERT_TRUE(KorvWinGetMessageBox(boxes, &box));
    EXPECT_EQ(std::u16string(box.caption), printer_);
    EXPECT_NE(box.style & MB_ICONWARNING, 0u);
    // The refusal has only an OK button. MB_OK is 0, so it shows as the absence of the MB_OKCANCEL
    // bit.
    EXPECT_EQ((box.style & MB_OKCANCEL) != 0, c.message != 10041);
    WCHAR expected[256] = {};
    LoadResString(ctx_, c.message, expected, 256, FALSE);
    EXPECT_EQ(std::u16string(box.text), std::u16string(expected)) << c.message;
    if (c.result < 0) {
      EXPECT_EQ(GetStampCount(ctx_), 6u) << "nothing deleted";
      EXPECT_EQ(Lines().size(), 6u);
      continue;
    }
    EXPECT_EQ(GetStampCount(ctx_), 5u);
    // The item data must run from 0 without a gap again, since it is used as the slot number.
    EXPECT_EQ(ItemData(), (std::vector<LRESULT>{0, 1, 2, 3, 4}));
    EXPECT_EQ(SendMessageW(list_, CB_GETCURSEL, 0, 0), 0);
    // The deleted slot was the selected one, 5, so the id falls back to 0 along with the list's
    // selection.
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmWmID, nullptr), 0u);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmFuncSelectWaterMark, nullptr), 0u) << "the check box goes off";
    EXPECT_EQ(Text(kWdmWmChar), u"text of w0") << "slot 0 loaded";
  }
}

TEST_F(WatermarkModuleTest, ButtonsFollowTheSelectionAndTheLines) {
  ASSERT_NE(MakeList(), nullptr);
  Control controls[6] = {};
  const WORD ids[6] = {2089, 2406, 2091, 2092, 2407, 2090};
  // The array order matters: index 0 is the list, 1 to 4 are the buttons in the order of
  // handled[], and 5 is a control this module does not answer for.
  for (int i = 0; i < 6; ++i) controls[i].dlgItemId = ids[i];
  controls[0].window = list_;
  Page page{};
  page.pageId = 1003;
  page.controls = controls;
  page.controlCount = 6;
  struct Case {
    int lines;
    INT selection;
    DWORD handled[4];  // delete, new text, new image, new overlay
  };
  // The three "new" buttons switch at 32 lines: 31 leave them alone and 32 disable them. The
  // delete button depends only on the selection and is disabled below 5, which includes -1 for
  // none. The row with 33 lines and selection 0 meets both conditions.
  const Case cases[] = {{32, 10, {0, 1, 1, 1}}, {31, 10, {0, 0, 0, 0}}, {31, 4, {1, 0, 0, 0}},
                        {6, -1, {1, 0, 0, 0}},  {33, 0, {1, 1, 1, 1}}};
  for (const Case &c : cases) {
    SendMessageW(list_, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < c.lines; ++i) SendMessageW(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"w"));
    SendMessageW(list_, CB_SETCURSEL, static_cast<WPARAM>(c.selection), 0);
    for (int i = 1; i < 5; ++i) {
      // The state is reset because a handled query adds bit 0x4 to it, making 0x3 into 0x7.
      controls[i].state = 0x3;
      ControlStateQuery query{&controls[i], &page, 0};
      EXPECT_EQ(OnWatermarkEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &query, nullptr), 1);
      EXPECT_EQ(query.handled, c.handled[i - 1]) << c.lines << " lines, selection " << c.selection << " id " << ids[i];
      EXPECT_EQ(controls[i].state, c.handled[i - 1] != 0 ? 0x7 : 0x3);
    }
  }
  ControlStateQuery edit{&controls[5], &page, 0};
  EXPECT_EQ(OnWatermarkEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &edit, nullptr), 0) << "other controls";
  // Without the list the buttons answer and nothing changes.
  page.controls = controls + 1;
  page.controlCount = 5;
  controls[1].state = 0x3;
  ControlStateQuery deleteButton{&controls[1], &page, 0};
  EXPECT_EQ(OnWatermarkEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &deleteButton, nullptr), 1);
  EXPECT_EQ(deleteButton.handled, 0u);
  EXPECT_EQ(controls[1].state, 0x3);
}

TEST(SubstitutionLines, FormatAndParseByFixedColumns) {
  struct Case {
    const char16_t *face;
    const char16_t *device;
    const char16_t *line;
  };
  // A line is 31 columns of face, the three characters " > " and then the device font from column
  // 34. "Face Ten 1" has 10 characters, so 21 blanks fill it up to 31.
  const std::u16string pad21(21, u' ');
  const std::u16string ten = u"Face Ten 1" + pad21 + u" > Courier";
  const std::u16string full = std::u16string(31, u'F') + u" > Roman";
  const std::u16string cut = std::u16string(31, u'L') + u" > " + std::u16string(31, u'D');
  const std::u16string face31(31, u'F');
  const Case cases[] = {{u"Face Ten 1", u"Courier", ten.c_str()}, {face31.c_str(), u"Roman", full.c_str()}};
  for (const Case &c : cases) {
    WCHAR line[SUBSTITUTION_LINE_CHARS] = {};
    const DWORD n = FormatSubstitutionLine(c.face, c.device, line, SUBSTITUTION_LINE_CHARS);
    EXPECT_EQ(std::u16string(line), std::u16string(c.line));
    EXPECT_EQ(n, std::u16string(c.line).size());
    WCHAR face[32], device[32];
    ParseSubstitutionLine(line, n, face, device);
    EXPECT_EQ(std::u16string(face), std::u16string(c.face));
    EXPECT_EQ(std::u16string(device), std::u16string(c.device));
  }
  // A longer face and device font are cut to 31 characters; a short buffer is never overrun.
  WCHAR line[SUBSTITUTION_LINE_CHARS] = {};
  const std::u16string face40(40, u'L'), device40(40, u'D');
  FormatSubstitutionLine(face40.c_str(), device40.c_str(), line, SUBSTITUTION_LINE_CHARS);
  EXPECT_EQ(std::u16string(line), cut);
  WCHAR small[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
  // Five characters of room hold four of text and the terminator, and the return value counts the
  // four. The sixth element lies past the given size and must keep its "x".
  EXPECT_EQ(FormatSubstitutionLine(u"Arial", u"C", small, 5), 4u);
  EXPECT_EQ(std::u16string(small), u"Aria");
  EXPECT_EQ(small[5], u'x');
  // Parsing stops at the line's length and at a NUL, strips the face's trailing blanks only.
  const std::u16string longLine = u"  Sp   " + std::u16string(27, u' ') + std::u16string(40, u'Z');
  WCHAR face[32], device[32];
  ParseSubstitutionLine(longLine.data(), static_cast<DWORD>(longLine.size()), face, device);
  EXPECT_EQ(std::u16string(face), u"  Sp");
  EXPECT_EQ(std::u16string(device), std::u16string(31, u'Z'));
  // A length of 36 leaves only columns 34 and 35 for the device font, hence "Co".
  ParseSubstitutionLine(ten.data(), 36, face, device);
  EXPECT_EQ(std::u16string(device), u"Co");
  // The line ends before column 34, so the face is what there is and the device font is empty.
  ParseSubstitutionLine(u"Ab", 2, face, device);
  EXPECT_EQ(std::u16string(face), u"Ab");
  EXPECT_EQ(std::u16string(device), u"");
}

TEST(SubstitutionLines, DeviceFontZeroLinesAreLeftOutOfTheTable) {
  WCHAR a[SUBSTITUTION_LINE_CHARS], b[SUBSTITUTION_LINE_CHARS], c[SUBSTITUTION_LINE_CHARS];
  const DWORD la = FormatSubstitutionLine(u"Arial", u"None", a, SUBSTITUTION_LINE_CHARS);
  const DWORD lb = FormatSubstitutionLine(u"Times New Roman", u"Dutch", b, SUBSTITUTION_LINE_CHARS);
  const DWORD lc = FormatSubstitutionLine(u"Courier New", u"Courier", c, SUBSTITUTION_LINE_CHARS);
  const WCHAR *lines[] = {a, b, c};
  const DWORD lengths[] = {la, lb, lc};
  // Without a record array the call only counts, which lets a caller size the array before the
  // second call fills it.
  EXPECT_EQ(CollectSubstitutionRecords(lines, lengths, 3, u"None", nullptr), 2u);
  FontSubstitutionRecord records[2] = {};
  ASSERT_EQ(CollectSubstitutionRecords(lines, lengths, 3, u"None", records), 2u);
  EXPECT_EQ(std::u16string(records[0].trueTypeName), u"Times New Roman");
  EXPECT_EQ(std::u16string(records[0].deviceFontName), u"Dutch");
  EXPECT_EQ(std::u16string(records[1].trueTypeName), u"Courier New");
  const WCHAR *allNone[] = {a, a};
  // The lengths still belong to lines a and b, so the second is 39 for a line of 34 + 4 = 38
  // characters. Parsing stops at the NUL, so the device font still reads "None" and the line is
  // left out.
  EXPECT_EQ(CollectSubstitutionRecords(allNone, lengths, 2, u"None", nullptr), 0u);
}

TEST(FontChoice, StoredFaceThenTheUiDefaultThenTheFirst) {
  const WCHAR *faces[] = {u"Courier New", u"Arial", u"Times New Roman"};
  struct Case {
    const char16_t *stored;
    const char16_t *uiDefault;
    INT chosen;
  };
  // The comparison minds the case: "arial" does not find "Arial", and with an empty default the
  // first face is chosen. An empty stored face goes to the default like a missing one.
  const Case cases[] = {{u"Times New Roman", u"Arial", 2}, {u"Missing", u"Arial", 1}, {u"Missing", u"Gone", 0},
                        {u"", u"Arial", 1},                {u"arial", u"", 0}};
  for (const Case &c : cases) EXPECT_EQ(ChooseFontFace(faces, 3, c.stored, c.uiDefault), c.chosen) << c.chosen;
  EXPECT_EQ(ChooseFontFace(faces, 0, u"Arial", u"Arial"), -1);
}

TEST_F(WatermarkModuleTest, DeviceFontListIsDisabledOnTheUserPageAndWithoutUserDefaults) {
  Control controls[2] = {};
  controls[0].dlgItemId = 2384;
  controls[1].dlgItemId = 2385;
  struct Case {
    WORD page;
    DWORD userDefault;
    DWORD handled;
  };
  // Page 4004 disables the list whatever the flag says, while page 1009 does so only when the user
  // default flag is 0. Disabling adds bit 0x4, so 0x1 becomes 0x5.
  const Case cases[] = {{4004, 1, 1}, {4004, 0, 1}, {1009, 0, 1}, {1009, 1, 0}};
  for (const Case &c : cases) {
    Page page{};
    page.pageId = c.page;
    page.controls = controls;
    page.controlCount = 2;
    SetDmUserDefaultFlag(ctx_, c.userDefault);
    controls[0].state = 0x1;
    ControlStateQuery query{&controls[0], &page, 0};
    EXPECT_EQ(OnFontSubstitutionEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &query, nullptr), 1);
    EXPECT_EQ(query.handled, c.handled) << c.page << " user default " << c.userDefault;
    EXPECT_EQ(controls[0].state, c.handled != 0 ? 0x5 : 0x1);
    ControlStateQuery other{&controls[1], &page, 0};
    EXPECT_EQ(OnFontSubstitutionEvent(ctx_, MODULE_EVENT_CONTROL_STATE, &other, nullptr), 0);
    EXPECT_EQ(OnFontSubstitutionEvent(ctx_, MODULE_EVENT_CONTROL_STATE + 4, &query, nullptr), 0);
  }
}

// The installed faces a test gives: "@" faces and raster faces are never listed.
class FontChoiceListTest : public WatermarkModuleTest {
 protected:
  // The installed faces are taken back before the base teardown, so that they do not reach a later
  // test.
  void TearDown() override {
    KorvGdiSetFontFaces(nullptr, 0);
    WatermarkModuleTest::TearDown();
  }
  void Install(bool withArial) {
    faces_ = {{u"Face Ten 1", TRUETYPE_FONTTYPE}, {u"@Face Ten 1", TRUETYPE_FONTTYPE},
              {u"Raster Face", RASTER_FONTTYPE}, {long_.c_str(), TRUETYPE_FONTTYPE}};
    WCHAR ui[LF_FACESIZE] = {};
    GetUiFontName(ctx_, ui, LF_FACESIZE);
    // The name is copied into the member first, because the face list keeps a pointer into that
    // string.
    ui_ = ui;
    if (withArial) faces_.push_back({ui_.c_str(), TRUETYPE_FONTTYPE});
    KorvGdiSetFontFaces(faces_.data(), static_cast<DWORD>(faces_.size()));
  }
  // 4 + 27 = 31 characters, the longest face that fits LF_FACESIZE with its terminator.
  const std::u16string long_ = std::u16string(u"Long") + std::u16string(27, u'g');
  std::vector<KorvFontFace> faces_;
  std::u16string ui_;  // the UI default face
};

TEST_F(FontChoiceListTest, TheStoredFaceElseTheUiFaceElseTheFirstIsSelectedAndStored) {
  ASSERT_NE(MakeList(), nullptr);
  Control combo{};
  combo.dlgItemId = 2314;
  combo.window = list_;
  Page page{};
  page.pageId = 1022;
  struct Case {
    bool arial;
    const char16_t *stored;
    INT selected;
    const char16_t *after;
  };
  const std::u16string longFace = long_;
  Install(true);
  // The face as the 8-bit setting keeps it (the context's code page may not hold it all).
  SetText(kWdmWmFontName, ui_);
  const std::u16string ui = Text(kWdmWmFontName);
  const Case cases[] = {{true, longFace.c_str(), 1, longFace.c_str()},
                        {true, u"Missing", 2, ui.c_str()},
                        {false, u"Missing", 0, u"Face Ten 1"},
                        {true, u"Raster Face", 2, ui.c_str()}};
  for (const Case &c : cases) {
    // The same combo box serves all cases and its line count goes from 3 to 2 and back, so each
    // fill must replace the old lines.
    Install(c.arial);
    SetText(kWdmWmFontName, c.stored);
    EXPECT_EQ(FillFontChoiceList(ctx_, &page, &combo, kWdmWmFontName), c.selected) << Text(kWdmWmFontName).size();
    EXPECT_EQ(Lines().size(), c.arial ? 3u : 2u) << "no @ face, no raster face";
    EXPECT_EQ(ItemData(), c.arial ? (std::vector<LRESULT>{0, 1, 2}) : (std::vector<LRESULT>{0, 1}));
    EXPECT_EQ(SendMessageW(list_, CB_GETCURSEL, 0, 0), c.selected);
    EXPECT_EQ(Text(kWdmWmFontName), std::u16string(c.after));
  }
  // A choice stores its face; the Default button goes back to the UI face.
  Install(true);
  FillFontChoiceList(ctx_, &page, &combo, kWdmWmFontName);
  // CB_SETCURSEL sends no selection notice to a parent, so the test calls StoreFontChoice itself.
  SendMessageW(list_, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(StoreFontChoice(ctx_, &combo, kWdmWmFontName));
  EXPECT_EQ(Text(kWdmWmFontName), u"Face Ten 1");
  EXPECT_EQ(ResetFontChoice(ctx_, &page, &combo, kWdmWmFontName), 2);
  EXPECT_EQ(Text(kWdmWmFontName), ui);
}

TEST_F(FontChoiceListTest, SubstitutionListLinesPadTheFace) {
  Install(false);
  Control list{};
  list.dlgItemId = FONT_SUBSTITUTION_LIST;
  list.window = CreateWindowExW(0, u"ListBox", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(list.window, nullptr);
  WCHAR text[SUBSTITUTION_LINE_CHARS];
  // The record is handed to the enumeration callback through lParam. Its control says which list
  // gets the lines, and the text buffer has room for one full line.
  FontEnumRecord record{ctx_, &list, text};
  HDC dc = GetDC(GetDesktopWindow());
  EnumFontFamiliesW(dc, nullptr, TrueTypeFontEnumProc, reinterpret_cast<LPARAM>(&record));
  ReleaseDC(GetDesktopWindow(), dc);
  ASSERT_EQ(SendMessageW(list.window, LB_GETCOUNT, 0, 0), 2);
  WCHAR line[SUBSTITUTION_LINE_CHARS] = {};
  SendMessageW(list.window, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  // The expected device font is asked from the context and not written out. The second line
  // expects the same one, so both faces must have the same substitute.
  const std::u16string device = FindFontSubstitute(ctx_, u"Face Ten 1");
  EXPECT_EQ(std::u16string(line), u"Face Ten 1" + std::u16string(21, u' ') + u" > " + device);
  SendMessageW(list.window, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
  // The face already fills its 31 columns, so no blanks stand before the separator.
  EXPECT_EQ(std::u16string(line), long_ + u" > " + device);
  DestroyWindow(list.window);
}

TEST(CompactMarginLayout, MovesFromTheRectanglesTakenFirst) {
  CompactMarginRects r{};
  r.item3199 = {110, 220, 400, 330};
  r.item2664 = {110, 340, 400, 380};
  r.ok = {200, 500, 275, 523};
  r.cancel = {280, 500, 355, 523};
  r.help = {360, 500, 435, 523};
  r.defaultButton = {20, 480, 110, 503};
  r.unitButton = {300, 420, 360, 440};
  r.dialog = {100, 150, 460, 540};
  r.parent = {40, 60, 600, 700};
  LayoutMove moves[COMPACT_MARGIN_MOVES] = {};
  ASSERT_EQ(ComputeCompactMarginLayout(&r, moves, COMPACT_MARGIN_MOVES), COMPACT_MARGIN_MOVES);
  // The first 17 controls shrink to one pixel at the top left corner of item3199, (110, 220).
  // Their ids run from 3181 to 3195, followed by 3198 and 3209.
  for (DWORD i = 0; i < 17; ++i) {
    const WORD id = i < 15 ? static_cast<WORD>(3181 + i) : (i == 15 ? 3198 : 3209);
    EXPECT_EQ(moves[i].id, id);
    EXPECT_EQ(moves[i].x, 110);
    EXPECT_EQ(moves[i].y, 220);
    EXPECT_EQ(moves[i].width, 1);
    EXPECT_EQ(moves[i].height, 1);
  }
  struct Expected {
    WORD id;
    LONG x, y, width, height;
  };
  // The four dialog buttons keep their x and size and go up to y 220, the top of item3199. The
  // unit button goes to 340, the top of item2664. Sizes come from the rectangles, as in 275 - 200
  // = 75 and 523 - 500 = 23. Id 0 stands for the dialog itself.
  const Expected rest[] = {{1, 200, 220, 75, 23},    {2, 280, 220, 75, 23}, {9, 360, 220, 75, 23},
                           {2357, 20, 220, 90, 23}, {2505, 300, 340, 60, 20},
                           // the parent's left, its top + 23, width 360, (330 - 150) + 23
                           {0, 40, 83, 360, 203}};
  for (DWORD i = 0; i < 6; ++i) {
    // The remaining six moves follow the 17 shrunken controls, the dialog last.
    const LayoutMove &m = moves[17 + i];
    EXPECT_EQ(m.id, rest[i].id);
    EXPECT_EQ(m.x, rest[i].x) << m.id;
    EXPECT_EQ(m.y, rest[i].y) << m.id;
    EXPECT_EQ(m.width, rest[i].width) << m.id;
    EXPECT_EQ(m.height, rest[i].height) << m.id;
  }
  // With room for one move too few the call gives 0 and not a partial layout. A missing set of
  // rectangles gives 0 too.
  EXPECT_EQ(ComputeCompactMarginLayout(&r, moves, COMPACT_MARGIN_MOVES - 1), 0u);
  EXPECT_EQ(ComputeCompactMarginLayout(nullptr, moves, COMPACT_MARGIN_MOVES), 0u);
}

}  // namespace
