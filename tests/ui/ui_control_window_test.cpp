// The control window procedure on a small fixture page: hot spots, the decimal key test, the
// linked control of a picture, keyboard stepping of a number field, the byte limit of text
// fields, the spin button's repeat with the ways it ends, and the faces and rows the
// control families paint.
#include <algorithm>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "controls/control_window.h"
#include "extension_module.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "modules/modules.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings_block.h"
#include "pages/page_seams.h"
#include "settings/resource_strings.h"
#include "pages/page_setup.h"
#include "platform_test/kernel_controls.h"
#include "services/resource_libraries.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Plain globals carry the counts because the window and module callbacks are bare function
// pointers with no place for test data. SetUp zeroes this one and g_events before each test, so a
// test starts at 0 even if the one before it failed halfway.
int g_pagePaints = 0;
std::vector<DWORD> g_events;
// Answering FALSE leaves the message to the dialog manager, whose default handling of WM_PAINT
// validates the window. One invalidation therefore counts once, and several invalidations before a
// pump merge into a single count. Tests that expect an exact number pump first and then zero the
// counter.
INT_PTR CALLBACK CountingDialog(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_PAINT) ++g_pagePaints;
  return FALSE;
}
// Sits in the last slot of the ExtensionModule that Fixture registers. Events pile up in order of
// arrival until a test clears the list, so a test that counts one action clears it just before
// that action.
int RecordEvents(DriverContext *, DWORD event, void *, void *) {
  g_events.push_back(event);
  return 0;
}

class ControlWindowTest : public UiContextTest {
 protected:
  // A fatal failure inside the base SetUp returns from that function alone, so it has to be asked
  // about here before this class goes on.
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_pagePaints = 0;
    g_events.clear();
  }
  // Runs even when an ASSERT left the test body early, so a table set by a failed test does not
  // reach the next one. The null table with a count of 0 takes the place of whatever rows the test
  // gave.
  void TearDown() override {
    UiContextTest::TearDown();  // the windows go before the type table they were made by
    SetControlTypeTableOverride(nullptr, 0);
  }
  // A page of the given controls (class per control), each subclassed by the procedure.
  HWND Fixture(std::vector<Control> controls, const std::vector<LPCWSTR> &classes) {
    // The recorder is registered before the dialog and its controls exist, so events raised while
    // they are made land in g_events too. That is why tests clear the list themselves before the
    // step they measure.
    HearFirst(ExtensionModule{0, nullptr, nullptr, nullptr, RecordEvents}, false);
    HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), nullptr, CountingDialog, 0);
    EXPECT_NE(window, nullptr);
    // The context goes into the dialog's user slot only after creation, so messages sent during
    // CreateDialogParamW find the slot empty.
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LPARAM>(ctx_));
    while (HWND child = GetWindow(window, GW_CHILD)) DestroyWindow(child);  // only the fixture's controls
    // Windows makes WM_PAINT only for visible windows. Without this the paint counts would stay at
    // 0 and the checks for a waiting WM_PAINT would find nothing.
    ShowWindow(window, SW_SHOW);
    // The vector must be in its final place before the loop, because each window receives the
    // address of its element. Nothing may resize or replace controls_ while those windows live. A
    // test that calls Fixture again has to get rid of the old windows first.
    controls_ = std::move(controls);
    for (size_t i = 0; i < controls_.size(); ++i) {
      // Controls stand in one column, 60 x 20 each and 30 apart: the third one is at (10, 70).
      // Tests that compute overlaps or tip points rely on these places unless they move the
      // window. The class list is read by the same index, so it needs at least as many entries as
      // there are controls.
      HWND w = CreateWindowExW(0, classes[i], u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10 + 30 * static_cast<int>(i),
                               60, 20, window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controls_[i].dlgItemId)),
                               nullptr, nullptr);
      controls_[i].window = w;
      // The record is attached before the procedure is swapped in, so the first message that
      // reaches ControlWindowProc can already find its Control. The swap returns the class's own
      // procedure, which is kept in the record as the place to pass messages on to.
      SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controls_[i]));
      controls_[i].oldWndProc = reinterpret_cast<void *>(
          SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlWindowProc)));
    }
    // 1003 is both the dialog template and the id the page is known by. Tests that set
    // activePageId to 1003 mean this window, and 1002 stands for some other page.
    UseOnlyPage(1003, window);
    return window;
  }
  // Value initialization matters here: links, extra data, rule, item and state are null or zero
  // unless a test sets them, and several tests use exactly that absence as their case.
  static Control Make(WORD dlgItemId, WORD type) {
    Control c{};
    c.dlgItemId = dlgItemId;
    c.typeCode = type;
    return c;
  }
  // A control of the copies setting under a numeric feature of these limits (one per test).
  Control CopiesField(WORD dlgItemId, WORD type, LONG minimum, LONG maximum) {
    // The rule and its limits live in the fixture because the Control keeps only pointers to them
    // and is itself copied into controls_. A second call overwrites the limits that an earlier
    // control of the same test points to.
    range_ = NumericRecord{};
    range_.minimum = minimum;
    range_.maximum = maximum;
    numeric_ = FeatureNode{};
    numeric_.type = FEATURE_TYPE_NUMERIC;
    numeric_.payload = &range_;
    Control c = Make(dlgItemId, type);
    // The field is bound to the context's real copies item, so a step made through the window can
    // be read back with GetItemValue and is not a change to a private copy.
    c.item = FindItemById(ctx_, kDmCopies);
    c.ruleNode = &numeric_;
    return c;
  }
  int Events(DWORD event) const {
    int n = 0;
    for (DWORD e : g_events) n += e == event ? 1 : 0;
    return n;
  }


  NumericRecord range_{};
  FeatureNode numeric_{};
};

// Each case sets the two settings that the rows depend on and then asks for one point. The matched
// row is recognized by its value field, with 0 standing for a null answer.
TEST_F(ControlWindowTest, HotSpotsCountUnderTheirConditionsMoveByTheirShiftsAndMirrorNegativeX) {
  // A shift row names a setting, then the distance in x and in y, and a row of zeros ends the
  // list. With collate on, the spot from x 20 to 30 moves to 120 to 130, so (120, 9) hits while
  // (20, 5) no longer does.
  const HotspotShift shifts[] = {{static_cast<WORD>(kDmCollate), 100, 0}, {0, 0, 0}};
  const HotspotEntry table[] = {
      {0, RECT{0, 0, 10, 10}, static_cast<WORD>(kDmCollate), 1, 0, 0, nullptr},  // only while collate is 1
      {0, RECT{0, 0, 10, 10}, 0, 2, static_cast<WORD>(kDmCopies), 3, nullptr},    // only with 3 copies
      {0, RECT{20, 0, 30, 10}, 0, 3, 0, 0, shifts},                                 // moves right with collate
      {0, RECT{-10, 0, -20, 10}, 0, 4, 0, 0, nullptr},                              // counted from the right edge
      {0, RECT{}, 0, 0, 0, 0, nullptr}};
  // The edges are half open: (10, 5) misses a spot that ends at 10, and (120, 10) misses one whose
  // bottom is 10, while y 0 still hits. The mirrored spot is written from -10 to -20, yet it takes
  // in -20 and leaves out -10, so its larger coordinate is again the open edge.
  struct Case {
    ULONGLONG collate, copies;
    POINT point;
    WORD value;  // 0: no spot
  } cases[] = {
      {0, 1, {5, 5}, 0},    {1, 1, {5, 5}, 1},    {0, 3, {5, 5}, 2},     {0, 3, {10, 5}, 0},  // right edge is out
      {0, 1, {20, 5}, 3},   {1, 1, {20, 5}, 0},   {1, 1, {120, 9}, 3},   {1, 1, {120, 10}, 0},
      {0, 1, {-20, 5}, 4},  {0, 1, {-10, 5}, 0},  {0, 1, {-15, 0}, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.collate << " " << c.copies << " " << c.point.x << "," << c.point.y);
    SetSettingValue(ctx_, kDmCollate, c.collate);
    SetSettingValue(ctx_, kDmCopies, c.copies);
    RECT r{};
    // The rectangle handed back is the one after the shift. The check below reads 120 where the
    // table says 20, so a caller can draw or invalidate the place where the spot really is.
    const HotspotEntry *row = FindHotspotAtPoint(ctx_, &r, c.point, table);
    EXPECT_EQ(row != nullptr ? row->value : 0, c.value);
    if (row != nullptr && row->value == 3 && c.collate == 1) {
      EXPECT_EQ(r.left, 120);
    }
  }
  // No table means no spot, and the rectangle pointer may be null as well.
  EXPECT_EQ(FindHotspotAtPoint(ctx_, nullptr, POINT{0, 0}, nullptr), nullptr);
}

TEST_F(ControlWindowTest, NumberCharactersTakeTheLanguagesDecimalSeparator) {
  // The expectation is taken from the language in use and not fixed. The two checks below then
  // demand that exactly one of comma and point is accepted, whichever language the context loaded.
  const bool comma = UsesDecimalComma(ctx_) != FALSE;
  EXPECT_TRUE(IsNumericEditChar(ctx_, '0'));
  EXPECT_TRUE(IsNumericEditChar(ctx_, '9'));
  // 8 is the backspace character. Refusing it would leave the user unable to delete in a number
  // field.
  EXPECT_TRUE(IsNumericEditChar(ctx_, 8));
  EXPECT_FALSE(IsNumericEditChar(ctx_, 'a'));
  EXPECT_EQ(IsNumericEditChar(ctx_, ',') != FALSE, comma);
  EXPECT_EQ(IsNumericEditChar(ctx_, '.') != FALSE, !comma);
  // 0x1230 combined with '5', which is 0x35, gives 0x1235. Its low byte is again 0x35, so it
  // passes as a digit.
  EXPECT_TRUE(IsNumericEditChar(ctx_, 0x1230 | '5'));  // only the low byte is read
}

// The stepValue of the table override records which control a click reached.
std::vector<WORD> g_stepped;
// Answering 1 says that the step was done, and the window procedure then keeps the click from the
// old procedure. The recorded id is that of the control the step was applied to, which for a
// linked picture differs from the one clicked.
INT RecordStep(DriverContext *, Page *, Control *control, UINT, WPARAM, LPARAM) {
  g_stepped.push_back(control->dlgItemId);
  return 1;
}

// The cases run from plain to combined: 2101 moves on to 2102, 2103 wraps to 2101, a hidden 2102
// is jumped over, wrapping and jumping happen together, and a value that belongs to no member
// starts at the first. The lookup is checked by itself and then through a real click on the
// picture.
TEST_F(ControlWindowTest, APictureClickStepsTheNextUsableRadioMemberWrappingAndAHiddenTargetDoesNothing) {
  // Three radio buttons of group 30 bound to dmCollate (values 2101..2103 stand for the members).
  std::vector<Control> cs;
  for (WORD id = 2101; id <= 2103; ++id) {
    Control c = Make(id, 41);
    // The three buttons share one controlId, which makes them group 30, and the picture's linkId
    // names that group. They also share the paper size item, whose value is compared with their
    // dialog ids to find the selected member.
    c.controlId = 30;
    c.item = FindItemById(ctx_, kDmPaperSize);
    cs.push_back(c);
  }
  Control picture = Make(2110, 3);
  picture.linkId = 30;
  cs.push_back(picture);
  Fixture(cs, {u"Button", u"Button", u"Button", u"Static"});
  // Type 41 gets the recording step and the picture's type 3 gets none, so an entry in g_stepped
  // can only come from a button that the link led to.
  const ControlTypeEntry rows[] = {{41, RecordStep, nullptr, nullptr, nullptr, nullptr, ControlWindowProc},
                                   {3, nullptr, nullptr, nullptr, nullptr, nullptr, ControlWindowProc}};
  SetControlTypeTableOverride(rows, 2);
  struct Case {
    WORD selected;
    WORD hiddenMember;  // 0: none
    WORD clicked;       // 0: no click action
  } cases[] = {{2101, 0, 2102}, {2103, 0, 2101}, {2101, 2102, 2103}, {2103, 2101, 2102}, {999, 0, 2101}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.selected);
    for (Control &m : controls_) m.state = 0;
    if (c.hiddenMember != 0) controls_[c.hiddenMember - 2101].state = 1;
    ctx_->activePageId = 1003;
    // The value is written both through the item and through the setting, then read back. When the
    // setting cannot hold ids above 2100 the whole test is skipped, including the link checks
    // after the loop, because the cases would have no selected member to start from.
    WriteItemValue(ctx_, controls_[0].item, c.selected);
    SetSettingValue(ctx_, kDmPaperSize, c.selected);
    // the members' value is read as their bound item's logical value
    if (GetControlValue(ctx_, &controls_[0]) != c.selected) GTEST_SKIP() << "the paper size cannot hold the member id";
    // TRUE asks for what a click would act on, the member after the selected one. FALSE, used
    // further down, asks for what the hover shows and does not start from the selection.
    Control *linked = FindLinkedControl(ctx_, 30, TRUE);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->dlgItemId, c.clicked);
    g_stepped.clear();
    KorvWinClickCenter(controls_[3].window);
    ASSERT_EQ(g_stepped.size(), 1u);
    EXPECT_EQ(g_stepped[0], c.clicked);
  }
  // the hover takes the first usable member; a linked dialog item wins over a group
  controls_[0].state = 0x4;
  EXPECT_EQ(FindLinkedControl(ctx_, 30, FALSE)->dlgItemId, 2102);
  EXPECT_EQ(FindLinkedControl(ctx_, 2103, TRUE)->dlgItemId, 2103);
  // a hidden linked dialog item: nothing happens
  controls_[3].linkId = 2103;
  // State 1 hides the linked button. The click must not fall back to its group, although 2103 is
  // also a member of group 30.
  controls_[2].state = 1;
  g_stepped.clear();
  KorvWinClickCenter(controls_[3].window);
  EXPECT_TRUE(g_stepped.empty());
}

int g_oldUps = 0;
// This is the class procedure of the test's own window class, so Fixture saves it as the control's
// oldWndProc. g_oldUps therefore counts the releases that ControlWindowProc passed on.
LRESULT CALLBACK CountingOldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONUP) ++g_oldUps;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
// Answers 0, meaning that nothing was stepped, which is the case where the click has to go on to
// the old procedure.
INT RefuseStep(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) { return 0; }

// The same click is sent twice with only the type table changed between. A refusing step raises
// the old procedure's count to 1, and an accepting one leaves it there.
TEST_F(ControlWindowTest, AClickThatStepsNothingReachesTheOldProcedureAndAButtonWithoutARecordAnswersZero) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingOldProc;
  wc.lpszClassName = u"KorvCountingPicture";
  RegisterClassW(&wc);
  Fixture({Make(2160, 3)}, {u"KorvCountingPicture"});
  const ControlTypeEntry rows[] = {{3, RefuseStep, nullptr, nullptr, nullptr, nullptr, ControlWindowProc}};
  SetControlTypeTableOverride(rows, 1);
  g_oldUps = 0;
  SendMessageW(controls_[0].window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(g_oldUps, 1);
  const ControlTypeEntry stepping[] = {{3, RecordStep, nullptr, nullptr, nullptr, nullptr, ControlWindowProc}};
  SetControlTypeTableOverride(stepping, 1);
  g_stepped.clear();
  SendMessageW(controls_[0].window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(g_oldUps, 1);  // taken: not passed on
  EXPECT_EQ(g_stepped, std::vector<WORD>{2160});
  // With the user data cleared no Control can be found, and with it goes the saved old procedure.
  // The answer is then 0, and the unchanged count shows that the message went nowhere else.
  SetWindowLongPtrW(controls_[0].window, GWLP_USERDATA, 0);
  EXPECT_EQ(ButtonWindowProc(controls_[0].window, WM_LBUTTONUP, 0, 0), 0);
  EXPECT_EQ(g_oldUps, 1);
}

// A step is seen in three ways: the value, the module event and the page's waiting paint. At a
// limit none of them changes, yet the key still answers 0 and does not reach the edit control.
TEST_F(ControlWindowTest, ArrowKeysStepANumberFieldWithinItsLimitsAndSwallowTheKeyAtALimit) {
  Control field = CopiesField(2120, 63, 1, 5);
  // A second field with the same item and limits differs in its id and in one flag. With that flag
  // set, the arrow key leaves the value at 3, so the stepping belongs to fields without it.
  Control passing = field;
  passing.dlgItemId = 2121;
  passing.flags = 0x200000;
  HWND page = Fixture({field, passing}, {u"Edit", u"Edit"});
  struct Case {
    ULONGLONG start;
    WPARAM key;
    ULONGLONG after;
    int events;
  } cases[] = {{4, VK_UP, 5, 1}, {5, VK_UP, 5, 0}, {2, VK_DOWN, 1, 1}, {1, VK_DOWN, 1, 0}, {9, VK_UP, 5, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    SetItemValue(ctx_, controls_[0].item, c.start);
    g_events.clear();
    g_pagePaints = 0;
    EXPECT_EQ(SendMessageW(controls_[0].window, WM_KEYDOWN, c.key, 0), 0);
    EXPECT_EQ(GetItemValue(ctx_, controls_[0].item), c.after);
    EXPECT_EQ(Events(MODULE_EVENT_NUMBER_KEY_STEP), c.events);
    MSG m;
    // PM_NOREMOVE only looks for the paint. The pump after it then delivers it, since a paint left
    // waiting would spoil the next case that expects none.
    EXPECT_EQ(PeekMessageW(&m, page, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE, c.events == 1);
    KorvWinPump();
  }
  SetItemValue(ctx_, controls_[1].item, 3);
  SendMessageW(controls_[1].window, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(GetItemValue(ctx_, controls_[1].item), 3u);  // passed on
  // a number field swallows letters
  SetWindowTextW(controls_[0].window, u"");
  SendMessageW(controls_[0].window, WM_CHAR, 'a', 0);
  SendMessageW(controls_[0].window, WM_CHAR, '7', 0);
  WCHAR text[8] = {};
  GetWindowTextW(controls_[0].window, text, 8);
  EXPECT_EQ(std::u16string(text), u"7");
}

// The limit counts bytes in the ANSI code page and not characters, so the same text can be full or
// not depending on the code page and on the next character.
TEST_F(ControlWindowTest, ATextFieldRefusesWhatItsSettingCannotHoldInTheAnsiCodePage) {
  StringRecord text{};
  FeatureNode node{};
  node.type = FEATURE_TYPE_STRING;
  node.payload = &text;
  SettingItem item{};
  // With a layout size of 10 the cases let nine bytes of text in. In code page 1252, eight letters
  // take one more and nine do not. In 932 the kana needs two bytes, so it fits after seven letters
  // (7 + 2 = 9) but not after eight (8 + 2 = 10).
  item.layout = ITEM_LAYOUT(10, 0, 0);
  Control edit = Make(2130, 61);
  edit.item = &item;
  edit.ruleNode = &node;
  Fixture({edit}, {u"Edit"});
  HWND w = controls_[0].window;
  // Sends one character and returns the text afterwards, so that acceptance is judged by what the
  // field holds and not by the message's answer.
  auto typed = [&](WCHAR ch) {
    SendMessageW(w, WM_CHAR, ch, 0);
    WCHAR out[32] = {};
    GetWindowTextW(w, out, 32);
    return std::u16string(out);
  };
  struct Case {
    UINT codePage;
    const char16_t *start;
    WCHAR ch;
    bool accepted;
  } cases[] = {
      {1252, u"abcdefgh", u'i', true},     {1252, u"abcdefghi", u'j', false},   {932, u"abcdefgh", u'\u3042', false},
      {932, u"abcdefg", u'\u3042', true},  {932, u"abcdefgh", u'i', true},      {1252, u"abcdefghi", 8, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << static_cast<int>(c.ch));
    ASSERT_TRUE(KorvSetAnsiCodePage(c.codePage));
    SetWindowTextW(w, c.start);
    // A position past the end puts the caret after the last character with nothing selected, so
    // the character is added and takes no other's place.
    SendMessageW(w, EM_SETSEL, 100, 100);
    const std::u16string before = c.start;
    // Accepted means only that the text changed. That also fits the backspace case, where a full
    // field gets shorter.
    EXPECT_EQ(typed(c.ch) != before, c.accepted);
  }
  // a selection makes room
  KorvSetAnsiCodePage(1252);
  SetWindowTextW(w, u"abcdefghi");
  // One letter is selected, so typing z replaces it and the field holds nine bytes again. The
  // limit has to subtract the selection before it refuses.
  SendMessageW(w, EM_SETSEL, 0, 1);
  EXPECT_NE(typed(u'z'), u"abcdefghi");
  // paste into a full field only over a selection
  SetWindowTextW(w, u"abcdefghi");
  SendMessageW(w, EM_SETSEL, 9, 9);
  EXPECT_EQ(SendMessageW(w, WM_PASTE, 0, 0), 0);
  // the ASCII class lets only letters and digits through
  text.charClass = 2;
  SetWindowTextW(w, u"ab");
  SendMessageW(w, EM_SETSEL, 2, 2);
  EXPECT_EQ(typed(u'-'), u"ab");
  EXPECT_EQ(typed(u'c'), u"abc");
}

// The hit test does more here than locate the pointer. It swaps the cursor and keeps the former
// one in savedCursor, and for a slider it also decides whether the arrow under the pointer can
// still move.
TEST_F(ControlWindowTest, AListShowsTheHandEverywhereAndASliderArrowAtItsEndAnswersAnError) {
  Control list = Make(2150, 50);
  Control slider = CopiesField(2151, 84, 1, 5);
  Control label = Make(2152, 1);
  Fixture({list, slider, label}, {u"ListBox", u"ScrollBar", u"Static"});
  // the sample's language library has no cursors of its own: stock ones stand for them
  ctx_->work->handCursor = LoadCursorW(nullptr, IDC_HAND);
  ctx_->work->pressedCursor = LoadCursorW(nullptr, IDC_IBEAM);
  ASSERT_NE(ctx_->work->handCursor, ctx_->work->pressedCursor);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // A known cursor is set first, because the procedure saves whatever cursor is current. The later
  // checks look for this same arrow in savedCursor and then see it put back.
  SetCursor(arrow);
  RECT r{};
  GetWindowRect(controls_[0].window, &r);
  // WM_NCHITTEST carries screen coordinates, so the point is taken from the window rectangle,
  // three pixels inside the corner.
  SendMessageW(controls_[0].window, WM_NCHITTEST, 0, MAKELPARAM(r.left + 3, r.top + 3));
  EXPECT_EQ(GetCursor(), static_cast<HCURSOR>(ctx_->work->handCursor));
  EXPECT_EQ(ctx_->work->savedCursor, static_cast<HANDLE>(arrow));
  // Answering 1 stops further cursor handling. With 0, the default processing would put the class
  // cursor back over the hand.
  EXPECT_EQ(SendMessageW(controls_[0].window, WM_SETCURSOR, 0, 0), 1);  // the hand stays
  // the button held over the list: the pressed hand; let go: the hand again
  SendMessageW(controls_[0].window, WM_MOUSEMOVE, MK_LBUTTON, 0);
  EXPECT_EQ(GetCursor(), static_cast<HCURSOR>(ctx_->work->pressedCursor));
  // a label is no hot spot: the saved cursor comes back, and it answers HTCLIENT
  GetWindowRect(controls_[2].window, &r);
  EXPECT_EQ(SendMessageW(controls_[2].window, WM_NCHITTEST, 0, MAKELPARAM(r.left + 3, r.top + 3)), HTCLIENT);
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(ctx_->work->savedCursor, nullptr);
  // the slider's minus arrow at the minimum, and its plus arrow below the maximum
  GetWindowRect(controls_[1].window, &r);
  // At value 1 nothing is left to subtract, so the left arrow answers HTERROR and the right one
  // does not. At 5 the two change places. The checks one pixel from each end keep clear of the bar
  // between the arrows.
  SetItemValue(ctx_, controls_[1].item, 1);
  EXPECT_EQ(SendMessageW(controls_[1].window, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 3)), HTERROR);
  EXPECT_NE(SendMessageW(controls_[1].window, WM_NCHITTEST, 0, MAKELPARAM(r.right - 1, r.top + 3)), HTERROR);
  SetItemValue(ctx_, controls_[1].item, 5);
  EXPECT_EQ(SendMessageW(controls_[1].window, WM_NCHITTEST, 0, MAKELPARAM(r.right - 1, r.top + 3)), HTERROR);
  EXPECT_NE(SendMessageW(controls_[1].window, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 3)), HTERROR);
  // a right press with the left button held lets the left one go
  SendMessageW(controls_[0].window, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(4, 4));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, controls_[0].window, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
  EXPECT_EQ(m.lParam, MAKELPARAM(4, 4));
}

// The picture and the drop-down are separate controls: the click's spot gives a tray value, and
// the selection moves to the row that carries it.
TEST_F(ControlWindowTest, ATrayPictureClickSelectsItsSpotsTrayUnlessTheAdministratorLockedAnother) {
  Control picture = Make(2067, 2);
  Control source = Make(2007, 43);
  Fixture({picture, source}, {u"Static", u"ComboBox"});
  ctx_->work->handCursor = LoadCursorW(nullptr, IDC_HAND);
  HWND combo = controls_[1].window;
  // The fixture's 60 x 20 is too small for the points used below. The larger size puts (20, 50)
  // and (20, 66) inside the picture.
  MoveWindow(controls_[0].window, 10, 10, 120, 90, TRUE);
  MoveWindow(combo, 10, 120, 60, 80, TRUE);
  // The rows carry the values 2, 3 and 4 as item data, so the row number is the value less 2. The
  // row texts are alike and play no part in the match.
  for (LPARAM v : {2, 3, 4}) {
    const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"tray"));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), v);
  }
  SettingItem *sourceItem = FindItemById(ctx_, kDmDefaultSource);
  ASSERT_NE(sourceItem, nullptr);
  struct Case {
    bool locked;
    POINT at;        // in the picture
    // With value 3 locked, the spot at y 50 stands for value 2 and selects nothing, while the one
    // at y 66 stands for 3 and selects row 1. Unlocked, y 50 selects row 0. (5, 5) lies on no
    // spot.
    LRESULT row;     // the combo's selection afterwards, -1 none
  } cases[] = {{true, {20, 50}, -1}, {true, {20, 66}, 1}, {false, {20, 50}, 0}, {false, {5, 5}, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.locked << " " << c.at.y);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetSettingValue(ctx_, kQdmLock000InfoBitTray, c.locked ? 1 : 0);
    // The locked tray is written in every case, including the unlocked ones, so the switch above
    // it alone decides whether it counts.
    SetSettingRaw(ctx_, kWdmLock001Info, ToRawValue(ctx_, sourceItem, 3));  // tray 2 locked
    // Paints still waiting from the setup are delivered before the counter is zeroed. The count
    // afterwards then belongs to the click alone: one repaint for a selection and none otherwise.
    KorvWinPump();
    g_pagePaints = 0;
    SendMessageW(controls_[0].window, WM_LBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.row);
    KorvWinPump();
    EXPECT_EQ(g_pagePaints, c.row >= 0 ? 1 : 0);
  }
}

// The script of a held spin button: each wait turn moves the clock one tick, and the step
// given ends the hold.
struct HoldScript {
  HWND button = nullptr;
  int ticks = 0;
  int ends = 0;  // 0 release on the button, 1 capture taken away, 2 button destroyed, 3 quit
};
void Tick(void *context, HWND) {
  HoldScript *s = static_cast<HoldScript *>(context);
  (void)s;
  // A turn moves the clock by 100, and no real time passes, so the repeat's tick count does not
  // depend on the speed of the machine.
  KorvAdvanceTickCount(100);
}
// The release and the quit are put in the queue for the repeat loop to find. Taking the capture
// away or destroying the button happens at once, in the middle of the loop's wait, so the loop has
// to notice it when the wait returns.
void EndHold(void *context, HWND) {
  HoldScript *s = static_cast<HoldScript *>(context);
  switch (s->ends) {
    case 0: PostMessageW(s->button, WM_LBUTTONUP, 0, 0); break;
    case 1: ReleaseCapture(); break;
    case 2: DestroyWindow(s->button); break;
    default: PostQuitMessage(7); break;
  }
}

// The hold is scripted as six clock ticks followed by one way of ending it, and the same result is
// demanded for all four ways.
TEST_F(ControlWindowTest, AHeldSpinButtonStepsAtPressThenFromTheFourthTickAndEveryWayOfLettingGoEndsIt) {
  Control field = CopiesField(2120, 63, 1, 12);
  // The third number of a target is the amount added per step. 2999 names no control on this page,
  // and the field's result must not be disturbed by it.
  static const SpinTarget targets[] = {{2120, 0, 1, 0}, {2999, 0, 1, 0}};  // the second is missing
  static const SpinTargetList spinData = {CONTROL_EXTRA_SPIN_TARGETS, 2, 0, targets};
  Control spin = Make(2140, 21);
  spin.extra = reinterpret_cast<const WORD *>(&spinData);
  for (int ends = 0; ends < 4; ++ends) {
    SCOPED_TRACE(ends);
    // The windows of the round before point into controls_, which Fixture is about to replace, so
    // the old state is cleared away first.
    KorvWinReset();
    GiveBack();
    Fixture({spin, field}, {u"Button", u"Edit"});
    SetItemValue(ctx_, controls_[1].item, 10);
    KorvSetTickCount(1000);
    HoldScript script;
    script.button = controls_[0].window;
    script.ends = ends;
    // The steps are used up in the order they were given, one for each wait. The check for no
    // pending steps later shows that the loop waited seven times: six ticks and the end.
    for (int i = 0; i < 6; ++i) KorvWinOnModal("wait", Tick, &script);
    KorvWinOnModal("wait", EndHold, &script);
    g_pagePaints = 0;
    // The hold depends on the mouse capture. The second way of ending takes it away, which would
    // mean nothing if the button did not own it here.
    SetCapture(script.button);
    SendMessageW(script.button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    MSG m;
    // The press leaves a posted message behind. The test takes it out by hand and dispatches it,
    // which makes the start of the blocking loop an explicit step.
    ASSERT_TRUE(PeekMessageW(&m, script.button, SPIN_REPEAT_MESSAGE, SPIN_REPEAT_MESSAGE, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(WM_LBUTTONDOWN));
    DispatchMessageW(&m);  // runs the repeat until the hold ends
    EXPECT_EQ(KorvWinPendingSteps(), 0);
    KorvWinPump();
    // Ticks 1 to 3 are the delay before repeating. The page is painted for all four steps although
    // the value moves only twice, so reaching the maximum does not stop the repaint.
    EXPECT_EQ(g_pagePaints, 4);  // the press and ticks 4, 5 and 6
    EXPECT_EQ(GetItemValue(ctx_, controls_[1].item), 12u);  // 11, 12, then kept at the maximum
    if (ends == 3) {  // the quit is left for the loop outside
      // The nested loop must not swallow the quit. Exit code 7 is what EndHold posted, so finding
      // it here shows that the message was kept with its code.
      ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
      EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
      EXPECT_EQ(m.wParam, 7u);
    }
    // no timer left behind
    KorvAdvanceTickCount(1000);
    // In the round that destroys the button there is no window left to ask about. For the others,
    // 1000 more on the clock would bring out any timer still running.
    if (IsWindow(script.button)) {
      EXPECT_FALSE(PeekMessageW(&m, script.button, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    }
    EXPECT_EQ(KorvWinFaultCount(), 0);
  }
}

// The step is -2 and the limits are 3 to 8. 7 gives 5 directly, 4 would give 2 and is raised to 3,
// 20 gives 18 and is lowered to 8. A start of 1 would fall below zero, and it too must end at 3
// and not wrap to a huge unsigned number.
TEST_F(ControlWindowTest, ASpinStepClampsToTheMaximumAndThenTheMinimum) {
  Control field = CopiesField(2120, 63, 3, 8);
  Control plain = Make(2121, 63);  // no numeric feature: skipped
  plain.item = FindItemById(ctx_, kDmCollate);
  // The second target would add 5, but its control has no numeric rule to supply limits. Its value
  // must stay 0 while the first target is still stepped.
  static const SpinTarget targets[] = {{2120, 0, -2, 0}, {2121, 0, 5, 0}};
  static const SpinTargetList spinData = {CONTROL_EXTRA_SPIN_TARGETS, 2, 0, targets};
  Control spin = Make(2140, 21);
  spin.extra = reinterpret_cast<const WORD *>(&spinData);
  Fixture({spin, field, plain}, {u"Button", u"Edit", u"Edit"});
  struct Case {
    ULONGLONG start, after;
  } cases[] = {{7, 5}, {4, 3}, {3, 3}, {20, 8}, {1, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    SetItemValue(ctx_, controls_[1].item, c.start);
    SetItemValue(ctx_, controls_[2].item, 0);
    EXPECT_EQ(StepSpinTargets(ctx_, &page_, &controls_[0]), 1);
    EXPECT_EQ(GetItemValue(ctx_, controls_[1].item), c.after);
    EXPECT_EQ(GetItemValue(ctx_, controls_[2].item), 0u);
  }
}

int g_transacts = 0;
// Stands in for the page's applyRuleTransact. It changes no setting, so the button test sees only
// whether the action was asked for.
INT CountTransact(DriverContext *, Page *, const void *, LONG) {
  ++g_transacts;
  return 0;
}

TEST_F(ControlWindowTest, LabelsRadioButtonsCheckBoxesAndPushButtonsFollowTheirSettings) {
  // a label over two options: the last enabled one with a non-empty string wins
  constexpr WORD kFirst = 563, kSecond = 10019, kEmpty = 65000;  // 65000 has no string
  // The options form a linked list, and an id of 0 ends the walk even where the list could go on.
  // Here both real options are enabled, so the text of kSecond must replace that of kFirst.
  FeatureOption options[3] = {};
  options[0].optionId = kFirst;
  options[0].next = &options[1];
  options[1].optionId = kSecond;
  options[1].next = &options[2];
  options[2].optionId = 0;  // ends the walk
  FeatureNode labelNode{};
  labelNode.type = FEATURE_TYPE_PICK_ONE;
  labelNode.payload = &options[0];
  FeatureOption emptyOption{};
  emptyOption.optionId = kEmpty;
  FeatureNode emptyNode{};
  emptyNode.type = FEATURE_TYPE_PICK_ONE;
  emptyNode.payload = &emptyOption;
  Control label = Make(2170, 1);
  label.ruleNode = &labelNode;
  label.item = FindItemById(ctx_, kDmCopies);
  // The one option of this label has an id without a string. The label must keep the text its
  // window already shows and not be blanked.
  Control keeps = Make(2171, 1);
  keeps.ruleNode = &emptyNode;
  Control radio = Make(2172, 41);
  radio.item = FindItemById(ctx_, kDmPaperSize);
  Control check = Make(2173, 22);
  check.item = FindItemById(ctx_, kDmCollate);
  Control push = Make(2174, 21);
  push.ruleNode = FindFeatureByIndex(651, ctx_);  // the sample's duplex rule with its media Alert
  ASSERT_NE(push.ruleNode, nullptr);
  HWND page = Fixture({label, keeps, radio, check, push}, {u"Static", u"Static", u"Button", u"Button", u"Button"});
  SetItemValue(ctx_, controls_[0].item, 3);
  SetWindowTextW(controls_[1].window, u"kept");
  RefreshFormattedText(ctx_, &page_, &controls_[0]);
  RefreshFormattedText(ctx_, &page_, &controls_[1]);
  WCHAR format[KORV_SCRATCH_CHARS] = {}, expected[KORV_SCRATCH_CHARS] = {}, shown[KORV_SCRATCH_CHARS] = {};
  LoadResString(ctx_, kSecond, format, KORV_SCRATCH_CHARS, TRUE);
  // An empty format would make both sides empty and the comparison worthless, so it is ruled out
  // first. The expected text is built from the resource string itself and does not depend on its
  // wording or language.
  ASSERT_NE(format[0], 0);
  wsprintfW(expected, format, 3);
  GetWindowTextW(controls_[0].window, shown, KORV_SCRATCH_CHARS);
  EXPECT_EQ(std::u16string(shown), std::u16string(expected));
  GetWindowTextW(controls_[1].window, shown, KORV_SCRATCH_CHARS);
  EXPECT_EQ(std::u16string(shown), u"kept");
  // Confirms the premise of the kept label: the id really has no string in the loaded resources.
  LoadResString(ctx_, kEmpty, format, KORV_SCRATCH_CHARS, TRUE);
  EXPECT_EQ(format[0], 0);
  (void)page;

  // a radio button checked while its id is the value: nothing to do; else the value moves
  Control *r = &controls_[2];
  // A radio button stands for its own dialog id as a value, so 2172 in the item means that this
  // button is the checked one. Clicking it again answers 0. From 2999 the click answers 1 and
  // writes 2172.
  SetItemValue(ctx_, r->item, 2172);
  RefreshRadioButton(ctx_, &page_, r);
  EXPECT_EQ(SendMessageW(r->window, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(OnRadioButtonClicked(ctx_, &page_, r, 0, 0), 0);
  SetItemValue(ctx_, r->item, 2999);
  EXPECT_EQ(OnRadioButtonClicked(ctx_, &page_, r, 0, 0), 1);
  EXPECT_EQ(GetItemValue(ctx_, r->item), 2172u);

  // a check box: clicked into agreement it answers 0; the step toggles
  Control *c = &controls_[3];
  SetItemValue(ctx_, c->item, 0);
  RefreshCheckBox(ctx_, &page_, c);
  EXPECT_EQ(SendMessageW(c->window, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The handler compares the box with the setting. In a real click the box has already changed its
  // mark, which BM_SETCHECK imitates below. While box and setting agree there is nothing to write.
  EXPECT_EQ(OnCheckBoxClicked(ctx_, &page_, c, 0, 0), 0);
  SendMessageW(c->window, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(OnCheckBoxClicked(ctx_, &page_, c, 0, 0), 1);
  EXPECT_EQ(GetItemValue(ctx_, c->item), 1u);
  // The toggle starts from the setting's value: the box is still checked, and 1 becomes 0 all the
  // same.
  EXPECT_EQ(ToggleControlValue(ctx_, &page_, c, 0, 0, 0), 1);
  EXPECT_EQ(GetItemValue(ctx_, c->item), 0u);

  // a push button runs its Transact unless its Alert fires
  PageSeams seams{};
  seams.applyRuleTransact = CountTransact;
  SetPageSeamsOverride(&seams);
  g_transacts = 0;
  SetSettingValue(ctx_, kQdmFuncSelectDuplex, 1);
  SetSettingValue(ctx_, kQdmMediaType, 10);  // plain: no Alert
  EXPECT_EQ(OnButtonClicked(ctx_, &page_, &controls_[4], 0, 0), 1);
  EXPECT_EQ(g_transacts, 1);
  SetSettingValue(ctx_, kQdmMediaType, 15);  // thick: the Alert asks
  // The answer is queued before the click because the box would otherwise have to be answered from
  // within the call. Even with OK the Transact does not run again, so the count stays at 1 while
  // the click still answers 1.
  KorvWinAnswerMessageBox(IDOK);
  const int boxes = KorvWinMessageBoxCount();
  EXPECT_EQ(OnButtonClicked(ctx_, &page_, &controls_[4], 0, 0), 1);
  EXPECT_EQ(KorvWinMessageBoxCount(), boxes + 1);
  EXPECT_EQ(g_transacts, 1);
  SetPageSeamsOverride(nullptr);
}

int g_reapplied = 0;
// Answering 0 lets the change pass, in contrast to RefuseChange below, whose 1 refuses it.
INT CountReapply(DriverContext *, Page *, Control *, ULONGLONG, DWORD) {
  ++g_reapplied;
  return 0;
}

// The same three options feed a list box and a drop-down bound to one setting. The value then
// travels both ways: from the setting to the selected row, and from a picked row's item data back
// to the setting.
TEST_F(ControlWindowTest, ListsOfferTheOptionsShowTheValueAndWriteAPickBack) {
  constexpr WORD kA3 = 40, kA4 = 41, kLetter = 1;
  FeatureOption options[4] = {};
  const WORD values[4] = {kA3, kA4, kLetter, 0};
  for (int i = 0; i < 4; ++i) {
    options[i].optionId = values[i];
    options[i].next = i < 3 ? &options[i + 1] : nullptr;
  }
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = &options[0];
  Control list = Make(2180, 42);
  list.item = FindItemById(ctx_, kDmPaperSize);
  list.ruleNode = &node;
  Control combo = Make(2181, 43);
  combo.item = list.item;
  combo.ruleNode = &node;
  Fixture({list, combo}, {u"ListBox", u"ComboBox"});
  ctx_->activePageId = 1003;
  HWND lb = controls_[0].window, cb = controls_[1].window;
  // 41 is the second option, so row 1 is the expected selection in both controls. Rows are matched
  // by their item data, the option id.
  SetSettingValue(ctx_, kDmPaperSize, kA4);
  EXPECT_EQ(FillListBox(ctx_, &page_, &controls_[0]), 1);
  EXPECT_EQ(FillComboBox(ctx_, &page_, &controls_[1]), 1);
  ASSERT_EQ(SendMessageW(lb, LB_GETCOUNT, 0, 0), 3);  // the walk ends at option 0
  ASSERT_EQ(SendMessageW(cb, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(lb, LB_GETITEMDATA, 2, 0), kLetter);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), 1);  // filled with the value shown
  RefreshListSelection(ctx_, &page_, &controls_[0]);
  EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), 1);
  // a value no row carries leaves no selection
  SetSettingValue(ctx_, kDmPaperSize, 9);
  // The check is made only if the setting can hold 9. Otherwise the value read back would be
  // another one, and an empty selection would be the wrong thing to expect.
  if (GetControlValue(ctx_, &controls_[0]) == 9) {
    RefreshListSelection(ctx_, &page_, &controls_[0]);
    RefreshComboSelection(ctx_, &page_, &controls_[1]);
    EXPECT_EQ(SendMessageW(lb, LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), -1);
  }
  SetSettingValue(ctx_, kDmPaperSize, kA4);
  // re-picking the value re-applies it without event 67; a new pick writes it and raises 67 once
  PageSeams seams{};
  seams.applyControlChange = CountReapply;
  SetPageSeamsOverride(&seams);
  g_reapplied = 0;
  g_events.clear();
  // Windows sends no CBN_SELCHANGE for a selection set by message, so the test moves the row and
  // then calls the handler itself with the notification in the high word.
  SendMessageW(cb, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(OnComboSelChange(ctx_, &page_, &controls_[1], MAKEWPARAM(2181, CBN_SELCHANGE), 0), 1);
  EXPECT_EQ(g_reapplied, 1);
  EXPECT_EQ(Events(67), 0);
  SetPageSeamsOverride(nullptr);
  SendMessageW(cb, CB_SETCURSEL, 0, 0);
  // The row has already moved to 0, but a drop-down notification is not a pick. The handler
  // answers 0 and the next call still finds a change to write.
  EXPECT_EQ(OnComboSelChange(ctx_, &page_, &controls_[1], MAKEWPARAM(2181, CBN_DROPDOWN), 0), 0);
  EXPECT_EQ(OnComboSelChange(ctx_, &page_, &controls_[1], MAKEWPARAM(2181, CBN_SELCHANGE), 0), 1);
  EXPECT_EQ(GetSettingValue(ctx_, kDmPaperSize, nullptr), kA3);
  EXPECT_EQ(Events(67), 1);
  // another page's combo is not answered
  ctx_->activePageId = 1002;
  SendMessageW(cb, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(OnComboSelChange(ctx_, &page_, &controls_[1], MAKEWPARAM(2181, CBN_SELCHANGE), 0), 0);
  // the list box writes a new pick and ignores the current one
  SendMessageW(lb, LB_SETCURSEL, 0, 0);
  // Row 0 carries 40, which the drop-down has just written, so there is no change. Row 1 brings
  // the setting back to 41. The active page is still 1002 here, and the list box is answered
  // nonetheless, unlike the drop-down.
  EXPECT_EQ(OnListSelChange(ctx_, &page_, &controls_[0], MAKEWPARAM(2180, LBN_SELCHANGE), 0), 0);
  SendMessageW(lb, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(OnListSelChange(ctx_, &page_, &controls_[0], MAKEWPARAM(2180, LBN_SELCHANGE), 0), 1);
  EXPECT_EQ(GetSettingValue(ctx_, kDmPaperSize, nullptr), kA4);
}


// The first half deals with the selection, which is refreshed only after a change mark on the
// item. The second half draws into a memory bitmap and reads single pixels back.
TEST_F(ControlWindowTest, AnOwnerDrawnDropDownFollowsOnlyAChangedValueAndPaintsItsRowsByState) {
  FeatureOption options[3] = {};
  options[0].optionId = 40;
  options[0].next = &options[1];
  options[1].optionId = 41;
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = &options[0];
  Control combo = Make(2064, 48);
  combo.item = FindItemById(ctx_, kDmPaperSize);
  combo.ruleNode = &node;
  Fixture({combo}, {u"ComboBox"});
  Control &c = controls_[0];
  HWND cb = c.window;
  ASSERT_NE(c.item, nullptr);
  SetSettingValue(ctx_, kDmPaperSize, 41);
  c.item->marks = 0;
  EXPECT_EQ(FillComboBox(ctx_, &page_, &c), 1);
  ASSERT_EQ(SendMessageW(cb, CB_GETCOUNT, 0, 0), 2);
  // The selection is deliberately put on the wrong row, since the value 41 belongs to row 1.
  // Staying on row 0 then proves that the refresh did nothing.
  SendMessageW(cb, CB_SETCURSEL, 0, 0);
  // Without a change mark the selection stays; with one it follows the value, unless no row matches.
  RefreshOwnerDrawnCombo(ctx_, &page_, &c);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), 0);
  c.item->marks = ITEM_MARK_CHANGED;
  RefreshOwnerDrawnCombo(ctx_, &page_, &c);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), 1);
  // No row carries 9. This control keeps row 1, where the plain drop-down of the test above falls
  // back to no selection.
  SetSettingValue(ctx_, kDmPaperSize, 9);
  c.item->marks = ITEM_MARK_CHANGED;
  RefreshOwnerDrawnCombo(ctx_, &page_, &c);
  EXPECT_EQ(SendMessageW(cb, CB_GETCURSEL, 0, 0), 1);

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 60, 20);
  HGDIOBJ old = SelectObject(dc, bitmap);
  struct Case {
    UINT state;
    WORD greyed;
    int colour;
  } cases[] = {{0, 0, COLOR_WINDOW}, {ODS_SELECTED, 0, COLOR_HIGHLIGHT}, {ODS_SELECTED, 0x4, COLOR_BTNFACE}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.colour);
    c.state = k.greyed;
    DRAWITEMSTRUCT draw{ODT_COMBOBOX, 2064, 1, ODA_DRAWENTIRE, k.state, cb, dc, {0, 0, 60, 20}, 41};
    EXPECT_EQ(DrawComboItem(ctx_, &page_, &c, WM_DRAWITEM, 2064, reinterpret_cast<LPARAM>(&draw)), 1);
    // The point is near the right end of a 60 wide row, away from where the text starts, so it
    // shows the background fill.
    EXPECT_EQ(GetPixel(dc, 58, 1), GetSysColor(k.colour));  // the row filled with its background
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_MENUTEXT));
  }
  // A draw request for another control's id is refused with 0, which leaves it to whoever owns
  // that control.
  DRAWITEMSTRUCT other{ODT_COMBOBOX, 2065, 0, ODA_DRAWENTIRE, 0, nullptr, dc, {0, 0, 60, 20}, 40};
  EXPECT_EQ(DrawComboItem(ctx_, &page_, &c, WM_DRAWITEM, 2065, reinterpret_cast<LPARAM>(&other)), 0);
  EXPECT_EQ(DrawComboItem(ctx_, &page_, &c, WM_MEASUREITEM, 2064, 0), 0);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}


TEST_F(ControlWindowTest, TheCheckListTogglesItsRowsSettingAndTheOwnerDrawnListsAnswerTheirColours) {
  FeatureOption options[3] = {};
  options[0].optionId = 40;
  options[0].next = &options[1];
  options[1].optionId = 41;
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = &options[0];
  // Row n of the check list switches the n-th setting of this list, and a 0 ends it. The options
  // give the rows their texts and values, but the toggling goes through these ids.
  static const WORD kRows[] = {static_cast<WORD>(kQdmFuncSelectNup), static_cast<WORD>(kQdmFuncSelectDuplex), 0};
  Control check = Make(2190, 49);
  check.item = FindItemById(ctx_, kDmPaperSize);
  check.ruleNode = &node;
  check.extra = kRows;
  Control owner = Make(2191, 47);
  owner.item = check.item;
  owner.ruleNode = &node;
  Fixture({check, owner}, {u"ListBox", u"ListBox"});
  Control &c = controls_[0];
  SetSettingValue(ctx_, kDmPaperSize, 41);
  EXPECT_EQ(FillOwnerDrawnList(ctx_, &page_, &c), 1);
  EXPECT_EQ(FillOwnerDrawnList(ctx_, &page_, &controls_[1]), 1);
  ASSERT_EQ(SendMessageW(c.window, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(controls_[1].window, LB_GETCURSEL, 0, 0), 1);  // filled with the value shown
  // Space toggles the selected row's setting: 0 becomes 1, anything else 0.
  struct Case {
    int row;
    DWORD setting;
    ULONGLONG before, after;
    WORD greyed;
  } cases[] = {{0, kQdmFuncSelectNup, 0, 1, 0}, {1, kQdmFuncSelectDuplex, 1, 0, 0}, {0, kQdmFuncSelectNup, 1, 1, 0x4}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.row);
    c.state = k.greyed;
    SetSettingValue(ctx_, k.setting, k.before);
    SendMessageW(c.window, LB_SETCURSEL, static_cast<WPARAM>(k.row), 0);
    // The answer is 0 whether or not something was toggled, so the setting has to be read to tell
    // the cases apart.
    EXPECT_EQ(OnCheckListMessage(ctx_, &page_, &c, WM_CHAR, VK_SPACE, 0), 0);
    EXPECT_EQ(GetSettingValue(ctx_, k.setting, nullptr), k.after);
  }
  c.state = 0;
  SetSettingValue(ctx_, kQdmFuncSelectNup, 0);
  SendMessageW(c.window, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(OnCheckListMessage(ctx_, &page_, &c, WM_CHAR, 'x', 0), 0);
  EXPECT_EQ(GetSettingValue(ctx_, kQdmFuncSelectNup, nullptr), 0u);
  // The colour messages answer through the page's result slot, white unless greyed.
  for (WORD greyed : {WORD{0}, WORD{0x4}}) {
    for (size_t i = 0; i < 2; ++i) {
      controls_[i].state = greyed;
      // A dialog hands a message's real result back through this slot and answers 1 to say that it
      // is set. It is cleared before each call so that a brush left by the call before cannot pass
      // for the new one.
      SetWindowLongPtrW(page_.window, DWLP_MSGRESULT, 0);
      const INT answer = i == 0 ? OnCheckListMessage(ctx_, &page_, &controls_[i], WM_CTLCOLORLISTBOX, 0,
                                                     reinterpret_cast<LPARAM>(controls_[i].window))
                                : DrawListItem(ctx_, &page_, &controls_[i], WM_CTLCOLORLISTBOX, 0,
                                               reinterpret_cast<LPARAM>(controls_[i].window));
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(reinterpret_cast<HANDLE>(GetWindowLongPtrW(page_.window, DWLP_MSGRESULT)),
                greyed != 0 ? ctx_->work->faceBrush : ctx_->work->whiteBrush);
    }
  }
  // Rows are painted with their background: the check list's by the row, the list's by state.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 60, 20);
  HGDIOBJ old = SelectObject(dc, bitmap);
  controls_[0].state = controls_[1].state = 0;
  // Both lists receive the same selected row. The check list fills it with the window colour all
  // the same, since its rows show their state by a mark, while the other list uses the highlight.
  DRAWITEMSTRUCT draw{ODT_LISTBOX, 2190, 1, ODA_DRAWENTIRE, ODS_SELECTED, c.window, dc, {0, 0, 60, 20}, 41};
  EXPECT_EQ(OnCheckListMessage(ctx_, &page_, &c, WM_DRAWITEM, 2190, reinterpret_cast<LPARAM>(&draw)), 1);
  EXPECT_EQ(GetPixel(dc, 58, 1), GetSysColor(COLOR_WINDOW));
  draw.hwndItem = controls_[1].window;
  EXPECT_EQ(DrawListItem(ctx_, &page_, &controls_[1], WM_DRAWITEM, 2191, reinterpret_cast<LPARAM>(&draw)), 1);
  EXPECT_EQ(GetPixel(dc, 58, 1), GetSysColor(COLOR_HIGHLIGHT));
  // The option walk gives two rows and kRows has two settings, so index 5 has no setting. The row
  // must still be drawn and answered with 1.
  draw.itemID = 5;  // past the check list's settings: drawn unset, nothing read past the end
  EXPECT_EQ(OnCheckListMessage(ctx_, &page_, &c, WM_DRAWITEM, 2190, reinterpret_cast<LPARAM>(&draw)), 1);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}


int g_refused = 0;
INT RefuseChange(DriverContext *, Page *, Control *, ULONGLONG, DWORD) {
  ++g_refused;
  return 1;
}
// Replaces the page refresh with nothing, so what the preset test reads afterwards comes from the
// selection handler itself.
void NoRefresh(DriverContext *, Page *, DWORD) {}
// Gives drawing something to undo: if the row were drawn without putting the settings back, copies
// would stay at 7 and the comparison would find a difference.
INT TransactSetsCopies(DriverContext *ctx, Page *, const void *, LONG) {
  SetSettingValue(ctx, kDmCopies, 7);
  return 0;
}

// The list is checked in four steps: its row count, the texts it reads from the store, the drawing
// that must leave no trace in the settings, and the restoring after a refused pick.
TEST_F(ControlWindowTest, APresetListHoldsAtMostThePresetCountAndARefusedPresetRestoresTheSettings) {
  const std::u16string store = GetUserStorePath(ctx_);
  // Writing an ini file does not create its folder, so the part of the path before the last
  // backslash is made first. A folder that already exists does no harm.
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  ResetPresetCount(ctx_);
  AppendPresetEntry(ctx_, u"", u"Standard", u"");
  AppendPresetEntry(ctx_, u"", u"Draft", u"");
  ASSERT_EQ(GetPresetCount(ctx_), 2u);
  FeatureOption options[5] = {};
  // Four real options stand against two stored presets, so the count of 2 below can only come from
  // the limit. 41 is among the first two and is selected as row 1.
  const WORD values[5] = {40, 41, 1, 9, 0};
  for (int i = 0; i < 5; ++i) {
    options[i].optionId = values[i];
    options[i].next = i < 4 ? &options[i + 1] : nullptr;
  }
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = &options[0];
  Control presets = Make(2001, 50);
  presets.item = FindItemById(ctx_, kDmPaperSize);
  presets.ruleNode = &node;
  Fixture({presets}, {u"ListBox"});
  Control &c = controls_[0];
  SetSettingValue(ctx_, kDmPaperSize, 41);
  EXPECT_EQ(FillPresetList(ctx_, &page_, &c), 1);
  EXPECT_EQ(SendMessageW(c.window, LB_GETCOUNT, 0, 0), 2) << "no more rows than presets";
  EXPECT_EQ(SendMessageW(c.window, LB_GETCURSEL, 0, 0), 1);

  // A row's name and comment: its text with "Name" or "Comment", from the printer's section.
  const LRESULT row = SendMessageW(c.window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"TestRow"));
  WriteIniString(GetStoreSectionName(ctx_), u"TestRowName", u"Evening", store.c_str());
  WCHAR text[PRESET_PATH_CHARS];
  ReadPresetListItemText(ctx_, &c, static_cast<INT>(row), 1, text, PRESET_PATH_CHARS);
  EXPECT_EQ(std::u16string(text), u"Evening");
  // The buffer still holds the name read just before, so an empty result means that the call
  // cleared it. The same is true of row 99, which does not exist.
  ReadPresetListItemText(ctx_, &c, static_cast<INT>(row), 2, text, PRESET_PATH_CHARS);
  EXPECT_EQ(std::u16string(text), u"") << "absent: empty";
  ReadPresetListItemText(ctx_, &c, 99, 1, text, PRESET_PATH_CHARS);
  EXPECT_EQ(std::u16string(text), u"");
  SendMessageW(c.window, LB_DELETESTRING, static_cast<WPARAM>(row), 0);

  // Drawing a row leaves the settings block as it was, whatever the preset and its Transact set.
  PageSeams transact{};
  transact.applyRuleTransact = TransactSetsCopies;
  SetPageSeamsOverride(&transact);
  // A full copy is taken before drawing and compared value by value afterwards. The count is read
  // while the override is still in place, so the comparison covers exactly the drawing.
  SettingsBlock before = *ctx_->settings;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 60, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT draw{ODT_LISTBOX, 2001, 0, ODA_DRAWENTIRE, ODS_SELECTED, c.window, dc, {0, 0, 60, 40}, 40};
  EXPECT_EQ(DrawPresetListItem(ctx_, &page_, &c, WM_DRAWITEM, 2001, reinterpret_cast<LPARAM>(&draw)), 1);
  const int moved = CountChangedValues(ctx_, &before);
  SetPageSeamsOverride(nullptr);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(GetPixel(dc, 58, 1), GetSysColor(COLOR_HIGHLIGHT));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);

  // A preset the rules refuse: the settings come back and the first row is selected.
  PageSeams seams{};
  seams.applyControlChange = RefuseChange;
  seams.refreshPage = NoRefresh;
  SetPageSeamsOverride(&seams);
  g_refused = 0;
  SetSettingValue(ctx_, kDmCopies, 3);
  SendMessageW(c.window, LB_SETCURSEL, 1, 0);
  // Beeps are recorded by index from 0, so the count taken here is also the index of the one that
  // the refusal adds.
  const int beeps = KorvWinBeepCount();
  // The handler answers 1 even though the preset was refused: the notification was dealt with, by
  // putting copies back to 3 and moving the selection to row 0.
  EXPECT_EQ(OnPresetListSelChange(ctx_, &page_, &c, MAKEWPARAM(2001, LBN_SELCHANGE), 0), 1);
  SetPageSeamsOverride(nullptr);
  EXPECT_EQ(g_refused, 1);
  UINT beep = 0;
  ASSERT_EQ(KorvWinBeepCount(), beeps + 1);
  ASSERT_TRUE(KorvWinGetBeep(beeps, &beep));
  EXPECT_EQ(beep, 0xFFFFFFFFu) << "the plain beep";
  EXPECT_EQ(GetSettingValue(ctx_, kDmCopies, nullptr), 3u);
  EXPECT_EQ(SendMessageW(c.window, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(GetControlValue(ctx_, &c), 40u) << "the first row's value";
  EXPECT_EQ(OnPresetListSelChange(ctx_, &page_, &c, MAKEWPARAM(2001, LBN_DBLCLK), 0), 0);
}


// A memory picture to draw into.
struct Canvas {
  // Owns the device context and the bitmap, and keeps the bitmap that was selected before in order
  // to put it back. The struct must not be copied, as both copies would then delete the same
  // handles.
  Canvas(int width, int height) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    old = SelectObject(dc, bitmap);
    all = RECT{0, 0, width, height};
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back in first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  void Fill(COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  // The box around the pixels of one colour inside the region; empty when there are none.
  RECT Box(const RECT &region, COLORREF colour) const {
    // Right and bottom lie one past the last pixel, as in any Windows rectangle: a single pixel at
    // (3, 4) gives 3,4,4,5. This lets the result be compared directly with a picture's place and
    // size.
    RECT box{};
    bool any = false;
    for (LONG y = region.top; y < region.bottom; ++y)
      for (LONG x = region.left; x < region.right; ++x) {
        if (GetPixel(dc, x, y) != colour) continue;
        // The first match seeds the box. Starting from the zero rectangle would pull the left and
        // top edges to 0.
        if (!any) box = RECT{x, y, x + 1, y + 1};
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
        any = true;
      }
    return box;
  }
  int Count(const RECT &region, COLORREF colour) const {
    int n = 0;
    for (LONG y = region.top; y < region.bottom; ++y)
      for (LONG x = region.left; x < region.right; ++x) n += GetPixel(dc, x, y) == colour ? 1 : 0;
    return n;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  RECT all;
};

bool SameRect(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Show(const RECT &r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);

// Faces are judged by colours: the canvas starts red, the picture and text are black, and white
// appears only with the embossing. Where something was drawn can then be found by searching for
// its colour.
TEST_F(ControlWindowTest, ButtonFacesPlaceTheirPicturesAndCaptionsAndEmbossThemWhenDisabled) {
  FeatureOption picture[2] = {};
  picture[0].optionId = 6801;  // a 13 x 13 picture framed in black, its inside transparent
  picture[0].next = &picture[1];
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = &picture[0];
  static const WORD kCaption[] = {9, 2, 3, 0, 1, 0};  // "Tray 1" over "Tray 2", a line between
  Control captioned = Make(2180, 24);
  captioned.extra = kCaption;
  captioned.ruleNode = &node;
  Control bare = Make(2181, 24);  // a caption without a feature: no picture
  bare.extra = kCaption;
  Control unlabelled = Make(2037, 21);  // its label is none
  unlabelled.ruleNode = &node;
  Control dots = Make(2005, 21);  // no row in the label table: "..."
  dots.ruleNode = &node;
  Fixture({captioned, bare, unlabelled, dots}, {u"Button", u"Button", u"Button", u"Button"});
  // The measured size is that of the button's window, so this window alone needs its final size.
  // The draw calls take their rectangle from the structure.
  MoveWindow(controls_[0].window, 10, 10, 160, 48, TRUE);
  MEASUREITEMSTRUCT measure{};
  EXPECT_EQ(DrawButton(ctx_, &page_, &controls_[0], WM_MEASUREITEM, 2180, reinterpret_cast<LPARAM>(&measure)), 1);
  EXPECT_EQ(measure.itemWidth, 160u);
  EXPECT_EQ(measure.itemHeight, 48u);

  Canvas canvas(160, 48);
  // Each draw starts from a red canvas, so pixels from the case before cannot be mistaken for new
  // ones.
  auto draw = [&](Control &button, UINT action) {
    canvas.Fill(kRed);
    DRAWITEMSTRUCT d{ODT_BUTTON, button.dlgItemId, 0, action, 0, button.window, canvas.dc, {0, 0, 160, 48}, 0};
    return DrawButton(ctx_, &page_, &button, WM_DRAWITEM, button.dlgItemId, reinterpret_cast<LPARAM>(&d));
  };
  TEXTMETRICW metrics{};
  GetTextMetricsW(canvas.dc, &metrics);
  const LONG line = 8 + metrics.tmHeight + 7 - 4;  // above the body, which starts 7 below the title
  const RECT room{2, 2, 46, 46}, text{48, 8, 152, 40};

  // The captioned face: the picture centred in the square at the left, the line between the texts.
  ASSERT_EQ(draw(controls_[0], ODA_DRAWENTIRE), 1);
  // The middle of the 48 high square is 24, and half of 13 rounds down to 6, so the picture covers
  // 18 to 31 in both directions.
  EXPECT_TRUE(SameRect(canvas.Box(room, kBlack), RECT{18, 18, 31, 31})) << Show(canvas.Box(room, kBlack));
  // x 148 is near the line's right end. The pixels above and below must not be black, which shows
  // that the line is one pixel thick.
  EXPECT_EQ(GetPixel(canvas.dc, 148, line), kBlack);
  EXPECT_NE(GetPixel(canvas.dc, 148, line - 1), kBlack);
  EXPECT_NE(GetPixel(canvas.dc, 148, line + 1), kBlack);
  EXPECT_GT(canvas.Count(text, kBlack), 20) << "the two texts";
  EXPECT_EQ(canvas.Count(text, kWhite), 0);
  ASSERT_EQ(draw(controls_[1], ODA_DRAWENTIRE), 1);
  EXPECT_EQ(canvas.Count(room, kBlack), 0) << "no feature, no picture";
  // Disabled: the texts embossed in white and grey, the line grey.
  EnableWindow(controls_[0].window, FALSE);
  ASSERT_EQ(draw(controls_[0], ODA_DRAWENTIRE), 1);
  EXPECT_GT(canvas.Count(text, kWhite), 10);
  EXPECT_GT(canvas.Count(text, GetSysColor(COLOR_GRAYTEXT)), 10);
  EXPECT_EQ(GetPixel(canvas.dc, 148, line), GetSysColor(COLOR_GRAYTEXT));
  EnableWindow(controls_[0].window, TRUE);

  // The small faces: the picture from y 2, centred without a label, else left of the label.
  SIZE dotsSize{};
  GetTextExtentPoint32W(canvas.dc, u"...", 3, &dotsSize);
  struct Case {
    size_t button;
    LONG left;
  } cases[] = {{2, 80 - 24}, {3, 80 - dotsSize.cx / 2 - 48}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    // A value left from some earlier button is imitated here, so the 0 afterwards shows real
    // clearing and not a slot that was empty anyway.
    ctx_->work->buttonLabelId = 77;
    ASSERT_EQ(draw(controls_[c.button], ODA_SELECT), 1);
    const RECT beside{2, 2, 80 - dotsSize.cx / 2 - 1, 46};  // left of any label
    EXPECT_TRUE(SameRect(canvas.Box(beside, kBlack), RECT{c.left, 2, c.left + 13, 15})) << Show(canvas.Box(beside, kBlack));
    EXPECT_EQ(ctx_->work->buttonLabelId, 0) << "the label slot is cleared after painting";
  }
  // Nothing to draw for another action; other messages are not answered.
  EXPECT_EQ(draw(controls_[0], 0), 1);
  EXPECT_EQ(GetPixel(canvas.dc, 80, 24), kRed);
  EXPECT_EQ(DrawButton(ctx_, &page_, &controls_[0], WM_CHAR, 0, 1), 0);
}

// The caption is given to the window as its text, so it can be read back with GetWindowTextW even
// though the button paints its own face.
TEST_F(ControlWindowTest, ButtonCaptionsComeFromTheLabelTableOrFromTheTitleAndBody) {
  static const WORD kCaption[] = {9, 2, 3, 0, 0, 0};
  Control twoPart = Make(2182, 24);
  twoPart.extra = kCaption;
  Fixture({Make(2140, 21), Make(2037, 21), Make(2005, 21), twoPart, Make(2183, 24)},
          {u"Button", u"Button", u"Button", u"Button", u"Button"});
  struct Case {
    size_t button;
    bool twoPart;
    const char16_t *text;
  } cases[] = {
      {0, false, u"Delete"},         // the table's string
      {1, false, u"kept"},           // the table says none
      {2, false, u"kept"},           // no row
      {3, true, u"Tray 1 Tray 2"},  // title, one blank, body
      {4, true, u"kept"},            // no caption record
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button);
    Control *button = &controls_[c.button];
    // The placeholder tells writing from leaving alone: a button without a caption must still show
    // it, and not an empty text. The answer is 1 either way.
    SetWindowTextW(button->window, u"kept");
    ctx_->work->buttonLabelId = 77;
    const LONG_PTR answer =
        c.twoPart ? AttachTwoPartCaption(ctx_, &page_, button) : AttachButtonLabel(ctx_, &page_, button);
    EXPECT_EQ(answer, 1);
    WCHAR shown[64] = {};
    GetWindowTextW(button->window, shown, 64);
    EXPECT_EQ(std::u16string(shown), c.text);
    if (!c.twoPart) {
      EXPECT_EQ(ctx_->work->buttonLabelId, 0);
    }
  }
}

// The same refusal is run through the drop-down and the list box, which share item, rule, extra
// data and information text. The pick of a hidden option must bring one box and leave both value
// and selection as they were.
TEST_F(ControlWindowTest, AHiddenPickShowsItsInformationKeepsTheSettingAndSelectsTheOldRowAgain) {
  constexpr DWORD kSourceFeature = 534, kManualTrayFitted = 10021;
  constexpr WORD kAuto = 1, kTray1 = 2, kBypass = 4, kInfoText = 10038;
  // The two blocks differ in one word, which is 1 where the information box is wanted. The second
  // part of the test needs this pair to show that the word decides, and not the hidden option
  // alone.
  static const WORD kInfo[] = {4, 0, 1, 0, 7005};
  static const WORD kNoInfo[] = {4, 0, 0, 0, 7005};
  Control combo = Make(2007, 43);
  combo.item = FindItemById(ctx_, kDmDefaultSource);
  combo.ruleNode = FindFeatureByIndex(kSourceFeature, ctx_);
  combo.extra = kInfo;
  combo.infoId = kInfoText;
  ASSERT_NE(combo.ruleNode, nullptr);
  Control list = combo;
  list.dlgItemId = 2008;
  list.typeCode = 42;
  Fixture({combo, list}, {u"ComboBox", u"ListBox"});
  ctx_->activePageId = 1003;
  SetSettingValue(ctx_, kManualTrayFitted, 0);  // no bypass tray fitted: its option is hidden
  // The whole test rests on the tray option being hidden, so that is confirmed before any pick is
  // made.
  ASSERT_TRUE(IsOptionHidden(static_cast<const FeatureNode *>(combo.ruleNode), kBypass, ctx_));
  // The rows are added by hand, and include the hidden option so that it can be picked. Row 2
  // carries value 4, the hidden one, and row 1 the current value 2.
  for (WORD value : {kAuto, kTray1, kBypass}) {
    LRESULT row = SendMessageW(controls_[0].window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"tray"));
    SendMessageW(controls_[0].window, CB_SETITEMDATA, static_cast<WPARAM>(row), value);
    row = SendMessageW(controls_[1].window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"tray"));
    SendMessageW(controls_[1].window, LB_SETITEMDATA, static_cast<WPARAM>(row), value);
  }
  WCHAR info[KORV_SCRATCH_CHARS] = {};
  LoadResString(ctx_, kInfoText, info, KORV_SCRATCH_CHARS, TRUE);
  ASSERT_NE(info[0], 0);
  // Counts by caption from a given index on, so another kind of box raised by the pick does not
  // count as the information box.
  auto informationBoxes = [](int from) {
    int n = 0;
    KorvMessageBoxRecord box{};
    for (int i = from; KorvWinGetMessageBox(i, &box); ++i) n += std::u16string(box.caption) == u"Information";
    return n;
  };
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Control *c = &controls_[i];
    SetSettingValue(ctx_, kDmDefaultSource, kTray1);
    ASSERT_EQ(GetControlValue(ctx_, c), kTray1);
    const bool isCombo = i == 0;
    SendMessageW(c->window, isCombo ? CB_SETCURSEL : LB_SETCURSEL, 2, 0);  // the bypass tray
    const int boxes = KorvWinMessageBoxCount();
    const INT answer = isCombo ? OnComboSelChange(ctx_, &page_, c, MAKEWPARAM(2007, CBN_SELCHANGE), 0)
                               : OnListSelChange(ctx_, &page_, c, MAKEWPARAM(2008, LBN_SELCHANGE), 0);
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(KorvWinMessageBoxCount(), boxes + 1);
    KorvMessageBoxRecord box{};
    ASSERT_TRUE(KorvWinGetMessageBox(boxes, &box));
    EXPECT_EQ(std::u16string(box.caption), u"Information");
    EXPECT_EQ(std::u16string(box.text), std::u16string(info));
    // 0xF0 masks out the icon part of a message box style, so the buttons and other bits do not
    // matter here.
    EXPECT_EQ(box.style & 0xF0u, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(GetControlValue(ctx_, c), kTray1) << "the setting is kept";
    EXPECT_EQ(SendMessageW(c->window, isCombo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0), 1) << "the old row again";
  }
  // Without the flag, or without an information text, the pick is not refused with the box.
  for (int variant = 0; variant < 2; ++variant) {
    // Variant 0 has the text but not the flag, and variant 1 has the flag but no text. Both are
    // needed for the box.
    SCOPED_TRACE(variant);
    controls_[0].extra = variant == 0 ? kNoInfo : kInfo;
    controls_[0].infoId = variant == 0 ? kInfoText : 0;
    SetSettingValue(ctx_, kDmDefaultSource, kTray1);
    SendMessageW(controls_[0].window, CB_SETCURSEL, 2, 0);
    const int boxes = KorvWinMessageBoxCount();
    EXPECT_EQ(OnComboSelChange(ctx_, &page_, &controls_[0], MAKEWPARAM(2007, CBN_SELCHANGE), 0), 1);
    EXPECT_EQ(informationBoxes(boxes), 0);
  }
}

int g_mirrorEvents = 0;
bool g_paintDcDuringEvent = false;
// Looks at the paint DC at the moment of the event, because afterwards it is null again in any
// case. Other events are let through uncounted.
int WatchMirrorEvent(DriverContext *ctx, DWORD event, void *, void *) {
  if (event != MODULE_EVENT_SLIDER_MIRROR) return 0;
  ++g_mirrorEvents;
  g_paintDcDuringEvent = ctx->work->paintDc != nullptr;
  return 0;
}

// The first half tests the clipping alone through ExcludeWindowsAbove. The second sends real paint
// messages and watches what the modules are told.
TEST_F(ControlWindowTest, PaintingLeavesOutTheWindowsAboveThatDoNotHoldTheControlAndAsksModulesAboutTheBar) {
  Control bar = CopiesField(2120, 84, 1, 5);
  HWND page = Fixture({Make(2125, 3), bar, Make(2126, 2)}, {u"Static", u"ScrollBar", u"Static"});
  HWND own = controls_[0].window;  // at (10, 10), 60 x 20 in the page
  // A sibling counts as above only if it is raised to the top here, without moving or activating
  // it.
  auto sibling = [&](int x, int y, int w, int h, bool above, bool shown) {
    HWND s = CreateWindowExW(0, u"Static", u"", WS_CHILD | (shown ? WS_VISIBLE : 0), x, y, w, h, page, nullptr,
                             nullptr, nullptr);
    if (above) SetWindowPos(s, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return s;
  };
  // The control covers (10, 10) to (70, 30) in the page and this sibling (40, 0) to (140, 25).
  // They share x 40 to 70 and y 10 to 25, which in the control's own coordinates is 30 to 60 and 0
  // to 15.
  sibling(40, 0, 100, 25, true, true);    // over the right half, down to y 25: left out
  // A window that encloses the control would clip away all of it, so it must be left out of the
  // exclusion for anything to be painted.
  sibling(0, 0, 200, 100, true, true);    // holds the whole control: painted under
  sibling(10, 10, 20, 20, false, true);   // below the control: no matter
  sibling(10, 26, 10, 4, true, false);    // hidden: no matter
  Canvas canvas(60, 20);
  canvas.Fill(kWhite);
  {  // drawn through a DC of its own: pixels outside a clip cannot be read back
    HDC clipped = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one device context at a time. The canvas gives it up here
    // and takes it back after the clipped context is gone, so the pixels can be read without the
    // clip.
    SelectObject(canvas.dc, canvas.old);
    HGDIOBJ old = SelectObject(clipped, canvas.bitmap);
    ExcludeWindowsAbove(own, clipped);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(clipped, &canvas.all, red);
    DeleteObject(red);
    SelectObject(clipped, old);
    DeleteDC(clipped);
    SelectObject(canvas.dc, canvas.bitmap);
  }
  EXPECT_EQ(canvas.Count(canvas.all, kWhite), 30 * 15) << "x 30..59, y 0..14 stay as they were";
  EXPECT_TRUE(SameRect(canvas.Box(canvas.all, kWhite), RECT{30, 0, 60, 15})) << Show(canvas.Box(canvas.all, kWhite));

  // The bar asks the modules whether to draw mirrored, with no paint DC shown to them; the
  // graphic control does not; no paint DC is left behind.
  HearFirst(ExtensionModule{0, nullptr, nullptr, nullptr, WatchMirrorEvent}, false);
  g_mirrorEvents = 0;
  // Starts from true so that only the event handler can make it false. A missing event would then
  // fail here as well as in the count.
  g_paintDcDuringEvent = true;
  // BeginPaint offers only the invalid part of a window, so each control is invalidated before its
  // paint message is sent directly.
  InvalidateRect(controls_[1].window, nullptr, FALSE);
  EXPECT_EQ(SendMessageW(controls_[1].window, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(g_mirrorEvents, 1);
  EXPECT_FALSE(g_paintDcDuringEvent);
  EXPECT_EQ(ctx_->work->paintDc, nullptr);
  InvalidateRect(controls_[2].window, nullptr, FALSE);
  EXPECT_EQ(SendMessageW(controls_[2].window, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(g_mirrorEvents, 1);
  EXPECT_EQ(ctx_->work->paintDc, nullptr);
}

// White is used for a normal control and the button face for a greyed one, and state bit 0x8 greys
// the preset list just as 0x4 does. The picture is told by its id: 2039 and 2040 have the same
// type, and only the first is erased this way.
TEST_F(ControlWindowTest, TheOwnerDrawnListsAndThePreviewPictureEraseWithTheirBrushes) {
  WNDCLASSW wc{};
  // The class has no background brush, so DefWindowProcW answers 0 to the erase message and leaves
  // the canvas red. A control that is passed on can therefore be told from one that painted.
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"KorvPlainControl";
  RegisterClassW(&wc);
  Fixture({Make(2191, 47), Make(2001, 50), Make(2039, 2), Make(2040, 2), Make(2192, 42)},
          std::vector<LPCWSTR>(5, u"KorvPlainControl"));
  struct Case {
    size_t control;
    WORD state;
    LRESULT answer;
    COLORREF colour;
  } cases[] = {
      {0, 0, 1, kWhite},   {0, 0x4, 1, GetSysColor(COLOR_BTNFACE)}, {1, 0, 1, kWhite},
      {1, 0x8, 1, GetSysColor(COLOR_BTNFACE)},  {2, 0x4, 1, GetSysColor(COLOR_BTNFACE)}, {2, 0, 1, kWhite},
      {3, 0x4, 0, kRed},   // another picture: the old procedure's (nothing to erase with)
      {4, 0x4, 0, kRed},   // a plain list box likewise
  };
  Canvas canvas(60, 20);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " " << c.state);
    controls_[c.control].state = c.state;
    canvas.Fill(kRed);
    EXPECT_EQ(SendMessageW(controls_[c.control].window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc), 0),
              c.answer);
    EXPECT_EQ(canvas.Count(canvas.all, c.colour), 60 * 20);
  }
}

struct TipCall {
  Control *control;
  LONG x, y;
  // Filled with -1 by the hide recorder, whose seam passes no item, so a hide and a show of item 0
  // stay different.
  INT item;
};
std::vector<TipCall> g_tips;
// Replaces the hover seam and keeps only the control and the point, which is all the tip position
// test compares.
void RecordHideTip(DriverContext *, Control *control, HWND, LONG x, LONG y) { g_tips.push_back({control, x, y, -1}); }
void RecordShowTip(DriverContext *, Control *control, HWND, LONG x, LONG y, INT item) {
  g_tips.push_back({control, x, y, item});
}

TEST_F(ControlWindowTest, TheTipPointOfAPresetListSnapsToTheItemUnderThePointerInTheFirstRow) {
  // The preset list's items are 107 wide and 108 high; other controls point below their left edge.
  Fixture({Make(2001, 50), Make(2191, 47)}, {u"ListBox", u"ListBox"});
  // 330 leaves room for three items of 107 side by side, and 250 for two rows of 108, so points in
  // the second item and below the first row are still inside the list.
  MoveWindow(controls_[0].window, 10, 10, 330, 250, TRUE);
  MoveWindow(controls_[1].window, 10, 300, 60, 20, TRUE);
  PageSeams seams{};
  seams.hideHoverTip = RecordHideTip;
  SetPageSeamsOverride(&seams);
  struct Case {
    size_t control;
    POINT at;     // in the control
    POINT tip;    // in the page
  } cases[] = {
      {0, {150, 30}, {10 + 107 + 53, 10 + 54}},   // first row, second item: its centre
      {0, {5, 107}, {10 + 53, 10 + 54}},          // the first row's last line, first item
      {0, {150, 108}, {10 + 150, 10 + 108}},      // below the first row: the pointer itself
      {1, {30, 10}, {10, 300 + 20 + 4}},          // another list: below its left edge
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " " << c.at.x << "," << c.at.y);
    g_tips.clear();
    POINT screen = c.at;
    ClientToScreen(controls_[c.control].window, &screen);
    SendMessageW(controls_[c.control].window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // One hit test must reach the seam exactly once. A second call would mean that the tip is
    // being placed twice for one pointer move.
    ASSERT_EQ(g_tips.size(), 1u);
    EXPECT_EQ(g_tips[0].control, &controls_[c.control]);
    EXPECT_EQ(g_tips[0].x, c.tip.x);
    EXPECT_EQ(g_tips[0].y, c.tip.y);
  }
}

TEST_F(ControlWindowTest, AnOwnerDrawnDropDownRowShowsItsOptionPictureAndADroppedSelectedRowArmsItsTip) {
  Control pictured = Make(2937, 48);  // its options have pictures in the option-picture table
  Control plain = Make(2938, 48);
  Fixture({pictured, plain}, {u"ComboBox", u"ComboBox"});
  for (Control &c : controls_) {
    // Both rows carry the same text and option value, so the picture can only be due to the
    // control's own id in the option-picture table.
    SendMessageW(c.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"WWWW"));
    SendMessageW(c.window, CB_SETITEMDATA, 0, 13139);
  }
  g_tips.clear();
  PageSeams seams{};
  seams.showHoverTip = RecordShowTip;
  SetPageSeamsOverride(&seams);
  Canvas canvas(120, 20);
  // The same row is drawn with and without the selected state, while the dropped state is taken
  // from the window and not from the structure.
  auto draw = [&](Control &c, UINT state) {
    canvas.Fill(kRed);
    DRAWITEMSTRUCT d{ODT_COMBOBOX, c.dlgItemId, 0, ODA_DRAWENTIRE, state, c.window, canvas.dc, {0, 0, 120, 20}, 13139};
    return DrawComboItem(ctx_, &page_, &c, WM_DRAWITEM, c.dlgItemId, reinterpret_cast<LPARAM>(&d));
  };
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
  const RECT square{0, 0, 20, 20};
  ASSERT_EQ(draw(controls_[1], 0), 1);
  EXPECT_LT(canvas.Box(canvas.all, text).left, 5) << "no picture: the text at the left edge";
  // In the plain row each pixel of the first square is either background or text, so nothing else
  // was drawn there.
  EXPECT_EQ(canvas.Count(square, back) + canvas.Count(square, text), 20 * 20);
  ASSERT_EQ(draw(controls_[0], 0), 1);
  const RECT after{20, 0, 120, 20};
  EXPECT_GE(canvas.Box(after, text).left, 20) << "the text after the picture's square";
  // The text has just been shown to begin at 20 or later, so pixels in the square that differ from
  // the background belong to the picture.
  EXPECT_GT(20 * 20 - canvas.Count(square, back), 0) << "the picture in the square";
  EXPECT_TRUE(g_tips.empty()) << "a closed list arms no tip";
  // Dropped down: the selected row arms its tip at the dropped list's right edge, a row's height
  // below it.
  SendMessageW(controls_[0].window, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_EQ(draw(controls_[0], 0), 1);
  EXPECT_TRUE(g_tips.empty()) << "only the selected row";
  ASSERT_EQ(draw(controls_[0], ODS_SELECTED), 1);
  ASSERT_EQ(g_tips.size(), 1u);
  EXPECT_EQ(g_tips[0].control, &controls_[0]);
  EXPECT_EQ(g_tips[0].item, 0);
  RECT list{};
  SendMessageW(controls_[0].window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  // The dropped rectangle comes in screen coordinates and the tip point in page coordinates, so
  // the corner is converted before the row height of 20 is added.
  POINT corner{list.right, list.bottom};
  ScreenToClient(page_.window, &corner);
  EXPECT_EQ(g_tips[0].x, corner.x);
  EXPECT_EQ(g_tips[0].y, corner.y + 20);
}

// The picture is larger than the two images placed in it, and only the pixels of those images may
// show the hand.
TEST_F(ControlWindowTest, AnOptionPictureIsHotOnlyOverTheImagesItsDescriptorRowsPlace) {
  // Two options placed by the descriptor table: 6495 at (65, 60) 24 x 11, 6801 at (104, 23) 13 x 13.
  FeatureOption options[3] = {};
  options[0].optionId = 6495;
  options[0].next = &options[1];
  options[1].optionId = 6801;
  options[1].next = &options[2];
  FeatureNode node{};
  node.type = FEATURE_TYPE_PICK_ONE;
  node.payload = &options[0];
  Control picture = Make(2160, 3);
  picture.ruleNode = &node;
  // There is no control 2161 on this page. The hand appears over the images all the same, so the
  // hot area does not depend on finding the linked control.
  picture.linkId = 2161;
  // The copy has the same options, link and size and differs only in its id, so the missing hand
  // is due to that id.
  Control preview = picture;  // the preset preview is never hot
  preview.dlgItemId = 2039;
  Fixture({picture, preview}, {u"Static", u"Static"});
  MoveWindow(controls_[0].window, 10, 10, 130, 80, TRUE);
  MoveWindow(controls_[1].window, 10, 100, 130, 80, TRUE);
  ctx_->work->handCursor = LoadCursorW(nullptr, IDC_HAND);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // The points stand on both sides of each edge: 104 + 13 = 117 is out and 116 in, 23 + 13 = 36 is
  // out and 35 in, 65 + 24 = 89 is out and 88 in. (5, 5) is in the control but on neither image.
  struct Case {
    size_t control;
    POINT at;
    bool hot;
  } cases[] = {
      {0, {104, 23}, true}, {0, {116, 35}, true}, {0, {117, 23}, false}, {0, {104, 36}, false},
      {0, {103, 23}, false}, {0, {65, 60}, true}, {0, {88, 70}, true}, {0, {89, 60}, false},
      {0, {5, 5}, false},   {1, {104, 23}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " " << c.at.x << "," << c.at.y);
    // Clearing the saved cursor and setting the arrow makes each case start as if the pointer came
    // from elsewhere. Otherwise the hand of the case before could still be showing.
    ctx_->work->savedCursor = nullptr;
    SetCursor(arrow);
    POINT screen = c.at;
    ClientToScreen(controls_[c.control].window, &screen);
    // The answer is HTCLIENT whether the point is hot or not, so the cursor is the only sign that
    // tells them apart.
    EXPECT_EQ(SendMessageW(controls_[c.control].window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTCLIENT);
    EXPECT_EQ(GetCursor() == static_cast<HCURSOR>(ctx_->work->handCursor), c.hot);
  }
}

}  // namespace
}  // namespace korvtest
