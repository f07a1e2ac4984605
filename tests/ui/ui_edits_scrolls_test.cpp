// The text and number fields and the position controls on a small fixture page: decimal
// reading, trimming and byte limits, the impossible-number backspace, the commit on leaving,
// spinners, bars, the trackbar, and the slider bar's painting and pressed overlay.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "controls/control_families.h"
#include "controls/control_types.h"
#include "controls/control_window.h"
#include "controls/edits_scrolls.h"
#include "drawing/pictures.h"
#include "extension_module.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "modules/modules.h"
#include "pages/page_seams.h"
#include "platform/comctl.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/window_driver.h"
#include "services/resource_libraries.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/resource_strings.h"
#include "settings_block.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Edit fields, spinners, bars and sliders are driven here through the driver's own dispatch
// functions, and what they store, show, paint and report is checked. A test describes controls
// with Make, Fixture turns them into windows on one page, and Command or Scroll plays the user's
// action. The doubles below stand in for the extension module, the rules, the page refresh and the
// windows around the control. They leave their findings in globals, which SetUp clears and many
// tests clear again just before the action they measure, so that setup traffic is not counted.
struct Seen {
  DWORD event;
  LONGLONG value;
};
std::vector<Seen> g_events;
LONGLONG g_supply = 0;        // what the module answers to events 38 and 40 (0: nothing)
LONGLONG g_mirror = 0;        // what it answers to event 58
LONGLONG g_inchCompare = 0;   // what it answers to event 51
// An empty list means that no change went through the rules; one entry means that the control
// asked for them exactly once. The entry itself tells whether the caller left the storing to the
// rules (1) or had stored already (0).
std::vector<DWORD> g_applied;  // setFirst of each ApplyControlChange
ULONGLONG g_appliedValue = 0;  // the value of the last one
int g_refreshes = 0;
int g_sheetChanged = 0;
int g_fieldPaints = 0;

// The event number decides what the parameter points to, so the mirror event is answered first and
// numbers outside 38 to 51 leave before the cast to NumberValueEvent.
int AnswerEvents(DriverContext *, DWORD event, void *parameter, void *) {
  if (event == MODULE_EVENT_SLIDER_MIRROR) {
    static_cast<SliderMirrorEvent *>(parameter)->mirrored = g_mirror;
    return 0;
  }
  if (event < 38 || event > 51) return 0;
  auto *record = static_cast<NumberValueEvent *>(parameter);
  if (event == MODULE_EVENT_NUMBER_SHOWN || event == MODULE_EVENT_NUMBER_CURRENT) record->value = g_supply;
  if (event == MODULE_EVENT_INCH_TEXT_COMPARE) record->value = g_inchCompare;
  // Recorded after the answers are written, so for the shown, current and compare events Seen
  // holds the value supplied here and not the one that came in. For the other events it is the
  // driver's own value. Range queries are left out of the list.
  if (event != MODULE_EVENT_SPIN_RANGE) g_events.push_back(Seen{event, record->value});
  return 0;
}
// Takes the place of the real rules and stores nothing. A setting that changes in a test was
// therefore written by the control's own code, and a value meant for the rules is found in
// g_appliedValue alone.
INT RecordApply(DriverContext *, Page *, Control *, ULONGLONG value, DWORD setFirst) {
  g_applied.push_back(setFirst);
  g_appliedValue = value;
  return 0;
}
void CountRefresh(DriverContext *, Page *, DWORD) { ++g_refreshes; }
LRESULT CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) ++g_sheetChanged;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
// Handles nothing, so notifications that the windows send to the page by themselves have no
// effect. The tests hand each command or scroll to the dispatch functions directly and get its
// answer back.
INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The paint is counted and then passed on, because DefWindowProcW validates the update region;
  // without that the window would go on asking to be painted.
  if (message == WM_PAINT) ++g_fieldPaints;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The recipe for one window of Fixture: the control record to be copied into controls_, the window
// class, and the styles added to WS_CHILD and WS_VISIBLE.
struct Made {
  Control control;
  LPCWSTR cls;
  DWORD style;
};

class EditsScrollsTest : public UiContextTest {
 protected:
  // The base class comes first because it provides ctx_. A fatal failure there only leaves the
  // base's own SetUp, hence the check before ctx_ is used. The recorders are globals and outlive a
  // test, so they are emptied here.
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    g_events.clear();
    g_applied.clear();
    g_supply = g_mirror = g_inchCompare = 0;
    g_refreshes = g_sheetChanged = g_fieldPaints = 0;
    seams_ = PageSeams{};
    // Only these two seams are replaced. The override is given the address of a member, so the
    // structure stays in place for as long as the test object does.
    seams_.applyControlChange = RecordApply;
    seams_.refreshPage = CountRefresh;
    SetPageSeamsOverride(&seams_);
    HearFirst(ExtensionModule{0, nullptr, nullptr, nullptr, AnswerEvents}, false);
    Unit(1);  // inches
  }
  // The display unit (0 mm, 1 in), set as a unit that has not just been changed.
  void Unit(ULONGLONG unit) {
    SettingItem *item = nullptr;
    GetSettingRaw(ctx_, kQdmDspUnit, &item);
    SetSettingRaw(ctx_, kQdmDspUnit, unit);
    // Done after the set, so that a mark left by storing the unit goes as well.
    if (item != nullptr) item->marks &= ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK);
  }
  // A page of the controls inside a sheet window that counts PSM_CHANGED.
  void Fixture(std::vector<Made> made, WORD pageId = 1003) {
    // The results of both registrations are ignored: a test that calls Fixture again may find the
    // classes already registered, and the windows can be created all the same.
    WNDCLASSW sheetClass{};
    sheetClass.lpfnWndProc = SheetProc;
    sheetClass.lpszClassName = u"EditsScrollsSheet";
    RegisterClassW(&sheetClass);
    WNDCLASSW fieldClass{};
    fieldClass.lpfnWndProc = FieldProc;
    fieldClass.lpszClassName = u"EditsScrollsField";
    RegisterClassW(&fieldClass);
    sheet_ = CreateWindowExW(0, u"EditsScrollsSheet", u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                             nullptr, nullptr, nullptr);
    // Dialog 1003 is used whatever pageId is, merely to get a real dialog window in the sheet. Its
    // own children are destroyed below, so the controls of the test are the only ones on it.
    HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), sheet_, PageProc, 0);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LPARAM>(ctx_));
    while (HWND child = GetWindow(window, GW_CHILD)) DestroyWindow(child);
    ShowWindow(window, SW_SHOW);
    controls_.clear();
    // All records are in place before a window is made or attached. AttachControl receives the
    // address of an element, so the vector must not grow afterwards. For the same reason tests
    // change controls_[i] and not the local record they passed in, which is only a copy.
    for (const Made &m : made) controls_.push_back(m.control);
    for (size_t i = 0; i < made.size(); ++i) {
      // Every control is 170 by 20 pixels and they lie 30 pixels apart. The slider tests rely on
      // this size for their bitmap and their sample points.
      HWND w = CreateWindowExW(0, made[i].cls, u"", WS_CHILD | WS_VISIBLE | made[i].style, 10,
                               10 + 30 * static_cast<int>(i), 170, 20, window,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controls_[i].dlgItemId)), nullptr, nullptr);
      controls_[i].window = w;
    }
    UseOnlyPage(pageId, window);
    ctx_->activePageId = pageId;
    // Attaching comes last because it needs the page, the window and the item together; limits,
    // ranges and start positions are set here from the setting's present value.
    for (Control &c : controls_) AttachControl(ctx_, &page_, &c);
  }
  // An itemId of 0 leaves the item null for tests that put in an altered copy of their own. A null
  // node means a control without a feature, which falls back on the default range of its type.
  Control Make(WORD dlgItemId, WORD type, DWORD itemId, const void *node) {
    Control c{};
    c.dlgItemId = dlgItemId;
    c.typeCode = type;
    c.item = itemId != 0 ? FindItemById(ctx_, itemId) : nullptr;
    c.ruleNode = node;
    return c;
  }
  // The node and its record are members, so the pointer stays good for the whole test, but each
  // call overwrites the same pair. Two controls of one test cannot have different ranges this way.
  // A later change to range_ reaches controls that are already made.
  const FeatureNode *Numeric(LONG minimum, LONG maximum) {
    range_ = NumericRecord{};
    range_.minimum = minimum;
    range_.maximum = maximum;
    numeric_ = FeatureNode{};
    numeric_.type = FEATURE_TYPE_NUMERIC;
    numeric_.payload = &range_;
    return &numeric_;
  }
  // An ANSI text setting of the context cut to `size` bytes (a copy of a real item's place).
  SettingItem *TextItem(DWORD size) {
    // Searches until a setting is found with a section and at least 16 bytes, so that a cut to 10
    // bytes stays inside its storage. A second call keeps the item found and changes only its
    // size. If nothing fits, the upper layout bits stay 0, which the caller can test for.
    for (DWORD id = 1; id < 12000 && text_.layout == 0; ++id) {
      SettingItem *item = FindItemById(ctx_, id);
      if (item != nullptr && (ITEM_TYPE(item) == ITEM_TYPE_ANSI || ITEM_TYPE(item) == ITEM_TYPE_ANSI_TEXT) &&
          ITEM_SECTION(item) != KORV_SECTION_NONE &&
          ITEM_SIZE(item) >= 16) {
        text_ = *item;
      }
    }
    // The low 16 bits of the layout are the size in bytes; type and section above them are kept.
    text_.layout = (text_.layout & ~0xFFFFull) | size;
    return &text_;
  }
  std::u16string TextOf(HWND w) {
    WCHAR out[1100] = {};
    GetWindowTextW(w, out, 1100);
    return out;
  }
  std::u16string Stored(const SettingItem *item) {
    WCHAR out[1100] = {};
    GetItemString(ctx_, item, out);
    return out;
  }
  // Builds the parameters as a WM_COMMAND has them: identifier and notification code in wParam,
  // the window in lParam. The result is the dispatcher's answer, where 0 means that nothing was
  // done.
  INT Command(Control &c, WORD code) {
    return DispatchControlCommand(ctx_, &page_, &c, MAKEWPARAM(c.dlgItemId, code), reinterpret_cast<LPARAM>(c.window));
  }
  // The position passes through WORD so that a negative SHORT keeps its bits in the high half of
  // wParam. The bar's window in lParam ties the scroll to the control; with 0 there the dispatcher
  // ignores it.
  INT Scroll(Control &c, UINT message, WORD code, SHORT pos = 0) {
    return DispatchControlMessage(ctx_, &page_, &c, message, MAKEWPARAM(code, static_cast<WORD>(pos)),
                                  reinterpret_cast<LPARAM>(c.window));
  }
  int Events(DWORD event) const {
    int n = 0;
    for (const Seen &s : g_events) n += s.event == event ? 1 : 0;
    return n;
  }
  // Takes all waiting WM_CHAR messages of the window off the queue and tells whether one was a
  // backspace (8). Tests call it once before the action to empty the queue and once after it to
  // get the answer.
  bool BackspacePosted(HWND w) {
    MSG msg;
    bool posted = false;
    while (PeekMessageW(&msg, w, WM_CHAR, WM_CHAR, PM_REMOVE)) posted = posted || msg.wParam == 8;
    return posted;
  }

  // The driver code works with pointers to these records, through the seams, the rule nodes and
  // the items, so they are members and not locals of the helpers that fill them.
  PageSeams seams_{};
  NumericRecord range_{};
  FeatureNode numeric_{};
  StringRecord string_{};
  FeatureNode stringNode_{};
  SettingItem text_{};
  HWND sheet_ = nullptr;
};

// Digits beyond the scale are cut, not rounded: "12.345" at scale 100 gives 1234. Text before the
// number is skipped and reading ends at the first character that does not belong to it, so "1.5"
// in a comma language at scale 10 gives 10. Results past the LONG range stop at its ends;
// 21474836.47 times 100 is exactly INT_MAX.
TEST_F(EditsScrollsTest, DecimalTextReadsTheLanguagesSeparatorDropsExtraDigitsAndSaturates) {
  struct Case {
    const char16_t *text;
    LONG scale;
    bool comma;
    LONG value;
  } cases[] = {
      {u"12.345", 100, false, 1234},  {u"", 10, false, 0},          {u"-5", 10, false, -50},
      {u"3", 100, false, 300},        {u"1,5", 10, true, 15},       {u"1.5", 10, true, 10},
      {u"1,5", 10, false, 10},        {u"ab7.2cd", 1, false, 7},    {u"x-1.25mm", 100, false, -125},
      {u"99999999999", 1, false, INT_MAX},    {u"-99999999999", 1, false, INT_MIN},
      {u"99999999999.5", 100, false, INT_MAX}, {u"21474836.47", 100, false, INT_MAX},
      {u"-21474836.48", 100, false, INT_MIN},  {u"0.05", 0, false, 0},
      {u"123456789012345678901234567890", 1, false, INT_MAX},  // past 64 bits as well
      {u"-123456789012345678901234567890.5", 10, false, INT_MIN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
                                    << " / " << c.scale << (c.comma ? " comma" : ""));
    // Language 2 is used for the decimal comma and 1 for the point; the assertion makes sure that
    // the driver sees it that way before the text is read.
    SetSettingRaw(ctx_, kQdmLanguageID, c.comma ? 2 : 1);
    ASSERT_EQ(UsesDecimalComma(ctx_) != FALSE, c.comma);
    EXPECT_EQ(ParseDecimalValue(c.text, c.scale, ctx_), c.value);
  }
  EXPECT_EQ(ParseDecimalValue(nullptr, 10, ctx_), 0);
  // Without a context there is no language to ask, and the point is taken as the separator.
  EXPECT_EQ(ParseDecimalValue(u"2.5", 10, nullptr), 25);
}

// Both fields work on the same 10-byte item, so what one stores is what the other would show.
// Storing while typing and trimming on leaving are separate steps, and the test takes them one
// after the other.
TEST_F(EditsScrollsTest, ATextFieldTrimsOnLeavingKeepsItsAnsiBytesAndShowsStoredLineBreaks) {
  SettingItem *item = TextItem(10);
  ASSERT_NE(item->layout & 0xFFFF0000ull, 0u) << "no ANSI text setting";
  Control single = Make(2101, 61, 0, nullptr);
  single.item = item;
  Control multi = single;
  multi.dlgItemId = 2102;
  Fixture({{single, u"Edit", 0}, {multi, u"Edit", ES_MULTILINE}});
  Control &one = controls_[0];
  // leaving the field: blanks go unless the field keeps them
  struct Case {
    DWORD flags;
    const char16_t *typed, *stored;
    INT answer;
  } cases[] = {{0, u"  ab  ", u"ab", 1}, {0x800000u, u"  ab  ", u"before", 0}, {0, u"ab", u"before", 0}};
  // Leaving stores only when trimming changes the text. "  ab  " becomes "ab" and is stored, while
  // "ab" is left alone and the item keeps "before", since storing it was the job of the typing
  // notification. With flag 0x800000 the blanks stay and nothing is stored either.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    SetItemString(ctx_, item, u"before");
    one.flags = c.flags;
    SetWindowTextW(one.window, c.typed);
    EXPECT_EQ(Command(one, EN_KILLFOCUS), c.answer);
    EXPECT_EQ(Stored(item), c.stored);
    EXPECT_EQ(TextOf(one.window), c.answer != 0 ? std::u16string(c.stored) : std::u16string(c.typed));
  }
  // typing stores at most size - 1 ANSI bytes, never half a double-byte character
  KorvSetAnsiCodePage(1252);
  SetWindowTextW(one.window, u"abcdefghijkl");
  EXPECT_EQ(Command(one, EN_CHANGE), 1);
  // Ten bytes hold nine characters and the terminator, so "jkl" is cut from the twelve typed.
  EXPECT_EQ(Stored(item), u"abcdefghi");
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  SetWindowTextW(one.window, u"abcdefgh\u3042");
  Command(one, EN_UPDATE);
  // In code page 932 the last character takes two bytes. Eight letters and those two make ten, one
  // more than fits, so the whole character goes and eight bytes remain.
  EXPECT_EQ(Stored(item), u"abcdefgh");
  KorvSetAnsiCodePage(1252);
  // a multi-line field shows a stored backslash-n as CR LF and stores it back
  Control &lines = controls_[1];
  // The stored text is four characters long: a, a backslash, n and b. The line break exists only
  // in the field.
  SetItemString(ctx_, item, u"a\\nb");
  RefreshTextEdit(ctx_, &page_, &lines);
  EXPECT_EQ(TextOf(lines.window), u"a\r\nb");
  SetWindowTextW(lines.window, u"x\r\ny");
  Command(lines, EN_CHANGE);
  EXPECT_EQ(Stored(item), u"x\\ny");
  // an owner-filled field (tag 4) is never refreshed
  const WORD owned[] = {4, 0};
  lines.extra = owned;
  SetItemString(ctx_, item, u"zz");
  RefreshTextEdit(ctx_, &page_, &lines);
  EXPECT_EQ(TextOf(lines.window), u"x\r\ny");
  EXPECT_TRUE(g_applied.empty());  // a text field stores without the rules
}

// With a text feature its length is the limit, raised to at least 260 by flag 0x400000: 20 becomes
// 260, but 300 stays. Without a feature the item decides, less one character for the terminator:
// 10 bytes give 9 ANSI or 4 wide characters. Display flag 0x100 turns on the stars.
TEST_F(EditsScrollsTest, ATextFieldsLimitComesFromItsTextFeatureOrItsItemAndAPasswordShowsStars) {
  stringNode_.type = FEATURE_TYPE_STRING;
  stringNode_.payload = &string_;
  SettingItem ansi = *TextItem(10);
  SettingItem wide = ansi;
  wide.layout = ITEM_LAYOUT(10, ITEM_TYPE_WIDE, ITEM_SECTION(&ansi));
  struct Case {
    bool feature;
    WORD length, display;
    DWORD flags;
    SettingItem *item;
    LRESULT limit;
    WCHAR password;
  } cases[] = {{true, 20, 0, 0, &ansi, 20, 0},      {true, 20, 0, 0x400000, &ansi, 260, 0},
               {true, 300, 0x100, 0x400000, &ansi, 300, u'*'}, {false, 0, 0, 0, &ansi, 9, 0},
               {false, 0, 0, 0, &wide, 4, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.flags << " " << c.limit);
    string_.number = c.length;
    string_.displayFlags = c.display;
    Control edit = Make(2101, 61, 0, c.feature ? &stringNode_ : nullptr);
    edit.item = c.item;
    edit.flags = c.flags;
    Fixture({{edit, u"Edit", 0}});
    EXPECT_EQ(SendMessageW(controls_[0].window, EM_GETLIMITTEXT, 0, 0), c.limit);
    EXPECT_EQ(SendMessageW(controls_[0].window, EM_GETPASSWORDCHAR, 0, 0), c.password);
    // Comes after the last look at this round's windows, because the next round has Fixture build
    // new ones.
    KorvWinReset();
  }
}

// Lengths are stored in 1/1200 inch and typed in inches with two decimals, so a hundredth is 12
// units. 1789569 inches make 2,147,482,800 units and still fit a LONG; 1789570 make 2,147,484,000
// and do not, so the last key is taken back by a posted backspace. -5 falls below the minimum of
// 0.
TEST_F(EditsScrollsTest, AnInchFieldErasesImpossibleTypingAndStoresAPossibleNumberWithoutTheRules) {
  Control field = Make(2101, 63, kWdmFreeSizeLength, Numeric(0, INT_MAX));
  field.flags = 0x80000000u;
  Fixture({{field, u"Edit", 0}});
  Control &c = controls_[0];
  SetItemValue(ctx_, c.item, 1200);  // 1.00 in
  struct Case {
    const char16_t *typed;
    bool erased;
    INT answer;
    LONG stored;  // -1: unchanged
  } cases[] = {
      {u"1789569", false, 1, SetLengthFromDisplay(ctx_, 0, 178956900)},
      {u"1789570", true, 0, -1},
      {u"99999999999", true, 0, -1},
      {u"-5", true, 0, -1},
      {u"1.00", false, 0, -1},  // the current value: nothing to do
      {u"2.50", false, 1, 3000},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::string(k.typed, k.typed + std::char_traits<char16_t>::length(k.typed)));
    // Each round starts from 1.00 inch again, so an unchanged item reads 1200 whatever the round
    // before stored.
    SetItemValue(ctx_, c.item, 1200);
    g_events.clear();
    SetWindowTextW(c.window, k.typed);
    BackspacePosted(c.window);  // what the text change itself left
    EXPECT_EQ(Command(c, EN_CHANGE), k.answer);
    EXPECT_EQ(BackspacePosted(c.window), k.erased);
    EXPECT_EQ(static_cast<LONG>(GetItemValue(ctx_, c.item)), k.stored < 0 ? 1200 : k.stored);
    // The answer is 1 exactly when a value was stored, and then the module hears of it once.
    // Erased or unchanged text gives 0 and no event.
    EXPECT_EQ(Events(MODULE_EVENT_NUMBER_TYPED), k.answer);
  }
  EXPECT_TRUE(g_applied.empty());
  // a hidden field answers nothing
  c.state = 1;
  SetWindowTextW(c.window, u"3.00");
  EXPECT_EQ(Command(c, EN_CHANGE), 0);
}

// The feature allows lengths up to INT_MAX here, so the refusal can come only from the width of
// the item. One hundredth of an inch is 12 units, which is why neighbouring texts fall on either
// side of the limit.
TEST_F(EditsScrollsTest, ASixteenBitLengthRefusesTypingPastItsTypesLimit) {
  // The free-size length item's place, read as a signed and an unsigned 16-bit item.
  SettingItem *length = FindItemById(ctx_, kWdmFreeSizeLength);
  ASSERT_NE(length, nullptr);
  struct Case {
    DWORD type;
    const char16_t *typed;
    bool erased;
  } cases[] = {
      {ITEM_TYPE_INT16, u"27.30", false},   // 32,760 units
      {ITEM_TYPE_INT16, u"27.31", true},    // 32,772: past 0x7FFF
      {ITEM_TYPE_UINT16, u"27.31", false},
      {ITEM_TYPE_UINT16, u"54.61", false},  // 65,532
      {ITEM_TYPE_UINT16, u"54.62", true},   // 65,544: past 0xFFFF
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.type << " " << std::string(k.typed, k.typed + 5));
    SettingItem item = *length;
    // Clears the six type bits and the size, then puts in the type under test and a size of 2
    // bytes. The section and the place of the real item remain.
    item.layout = (item.layout & ~(0x3Full << 24) & ~0xFFFFull) | (static_cast<ULONGLONG>(k.type) << 24) | 2u;
    Control field = Make(2101, 63, 0, Numeric(0, INT_MAX));
    // The item is local to this round and the attached control points to it, so the windows are
    // reset before the round ends.
    field.item = &item;
    field.flags = 0x80000000u;
    Fixture({{field, u"Edit", 0}});
    Control &c = controls_[0];
    SetItemValue(ctx_, c.item, 1200);
    SetWindowTextW(c.window, k.typed);
    BackspacePosted(c.window);
    EXPECT_EQ(Command(c, EN_CHANGE), k.erased ? 0 : 1);
    EXPECT_EQ(BackspacePosted(c.window), k.erased);
    EXPECT_EQ(static_cast<LONG>(GetItemValue(ctx_, c.item)),
              k.erased ? 1200 : SetLengthFromDisplay(ctx_, 0, ParseDecimalValue(k.typed, 100, ctx_)));
    KorvWinReset();
  }
}

TEST_F(EditsScrollsTest, AModuleCanHaveAnInchFieldKeepATextThatReadsTheStoredValue) {
  Control field = Make(2101, 63, kWdmFreeSizeLength, Numeric(0, INT_MAX));
  field.flags = 0x80000000u;
  Fixture({{field, u"Edit", 0}});
  Control &c = controls_[0];
  // A stored length that shows as 1.00 in but is not the 1,200 units "1.0" reads: only the
  // module's comparison of the text in display units keeps that text. Millimetres never ask.
  LONG stored = 0;
  // Several stored values show as the same hundredth of an inch. The loop takes one near 1200 that
  // also shows as 100, so comparing stored values says "different" while comparing shown values
  // says "equal".
  for (LONG units = 1190; units < 1210 && stored == 0; ++units)
    if (units != 1200 && GetLengthForDisplay(ctx_, 0, units) == 100) stored = units;
  ASSERT_NE(stored, 0);
  struct Case {
    ULONGLONG unit;
    LONGLONG answer;
    bool kept;
    int asked;
  } cases[] = {{1, 0, false, 1}, {1, 1, true, 1}, {0, 1, false, 0}};
  // In inches the driver asks the module once and keeps "1.0" only on a non-zero answer. In
  // millimetres the answer 1 is prepared as well but never fetched, and the text is replaced.
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << k.unit << " answer " << k.answer);
    Unit(k.unit);
    SetItemValue(ctx_, c.item, static_cast<ULONGLONG>(stored));
    // Storing the value may mark the item as changed. The mark is removed so that the comparison
    // alone decides whether the text stays.
    c.item->marks &= ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK);
    SetWindowTextW(c.window, u"1.0");
    SetFocus(nullptr);
    g_events.clear();
    g_inchCompare = k.answer;
    RefreshNumericEdit(ctx_, &page_, &c);
    EXPECT_EQ(Events(MODULE_EVENT_INCH_TEXT_COMPARE), k.asked);
    EXPECT_EQ(TextOf(c.window) == u"1.0", k.kept) << std::string(TextOf(c.window).begin(), TextOf(c.window).end());
  }
}

// The range is 1.00 to 5.00 inches. With an empty text and no focus, a refresh first brings the
// stored value into the range and then shows it: 9000 units (7.50 inches) become 6000 and "5.00",
// 600 become 1200 and "1.00", and 2400 stay.
TEST_F(EditsScrollsTest, AnEmptiedLengthFieldWithoutFocusShowsTheNearestLimitAndStoresIt) {
  Control field = Make(2101, 63, kWdmFreeSizeLength, Numeric(1200, 6000));
  field.flags = 0x80000000u;
  WCHAR unitText[17] = {};
  // Ends at the first resource string of one to eight characters; longer ones are blanked so that
  // the search goes on. The number tried last stays in range_.lead, and the field, whose node
  // points to that record, shows this string after its number.
  for (WORD id = 1; id < 30000 && unitText[0] == 0; ++id) {  // any short string stands for the unit
    LoadResString(ctx_, id, unitText, 17, TRUE);
    if (std::char_traits<char16_t>::length(unitText) > 8) unitText[0] = 0;
    range_.lead = id;
  }
  Fixture({{field, u"Edit", 0}});
  Control &c = controls_[0];
  const std::u16string unit = unitText;
  ASSERT_FALSE(unit.empty());
  struct Case {
    LONG stored, kept;
    const char16_t *shown;
  } cases[] = {{9000, 6000, u"5.00"}, {600, 1200, u"1.00"}, {2400, 2400, u"2.00"}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.stored);
    SetItemValue(ctx_, c.item, static_cast<ULONGLONG>(k.stored));
    SetWindowTextW(c.window, u"");
    SetFocus(nullptr);
    RefreshNumericEdit(ctx_, &page_, &c);
    EXPECT_EQ(static_cast<LONG>(GetItemValue(ctx_, c.item)), k.kept);
    EXPECT_EQ(TextOf(c.window), k.shown + unit);
  }
  // a text that already reads the value stays, a module's value is shown in display units
  SetWindowTextW(c.window, u"2.0");
  c.item->marks &= ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK);
  RefreshNumericEdit(ctx_, &page_, &c);
  EXPECT_EQ(TextOf(c.window), u"2.0");
  // The module answers in display units: 300 is 3.00 inches, although the item still holds 2400.
  g_supply = 300;
  RefreshNumericEdit(ctx_, &page_, &c);
  EXPECT_EQ(TextOf(c.window), u"3.00" + unit);
  // the limit takes the unit's length only while the text ends with the unit
  range_.first = 8;
  EXPECT_EQ(Command(c, EN_UPDATE), 0);
  // The 8 from the record counts the number alone. While the unit stands behind it, its length is
  // added so that the unit does not use up room for digits.
  EXPECT_EQ(SendMessageW(c.window, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(8 + unit.size()));
  SetWindowTextW(c.window, u"3.00");
  Command(c, EN_UPDATE);
  EXPECT_EQ(SendMessageW(c.window, EM_GETLIMITTEXT, 0, 0), 8);
}

// On leaving, the field stores the typed number itself and then runs the rules with setFirst 0,
// even if the text is empty or unchanged. A non-zero answer from the module causes the commit
// event, but the number stored is still the typed 7, not the supplied 5.
TEST_F(EditsScrollsTest, LeavingANumberFieldStoresItRunsTheRulesAndClampsCustomSizesToTheirRange) {
  Control copies = Make(2101, 63, kDmCopies, Numeric(1, 999));
  Fixture({{copies, u"Edit", 0}});
  Control &c = controls_[0];
  struct Case {
    const char16_t *typed;
    LONGLONG supplied;
    LONG stored;
    int committed;  // events 41
  } cases[] = {{u"7", 0, 7, 0}, {u"7", 5, 7, 1}, {u"", 0, 3, 0}, {u"3", 0, 3, 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.supplied << " " << k.stored);
    SetItemValue(ctx_, c.item, 3);
    g_events.clear();
    g_applied.clear();
    g_supply = k.supplied;
    SetWindowTextW(c.window, k.typed);
    EXPECT_NE(DispatchControlMessage(ctx_, &page_, &c, WM_KILLFOCUS, 0, 0), 0);
    EXPECT_EQ(static_cast<LONG>(GetItemValue(ctx_, c.item)), k.stored);
    EXPECT_EQ(Events(MODULE_EVENT_NUMBER_COMMITTED), k.committed);
    EXPECT_EQ(g_applied, std::vector<DWORD>{0});
  }
  KorvWinReset();
  // the custom size page: a millimetre length outside the range moves to its nearer end
  Unit(0);
  Control length = Make(2220, 63, kWdmFreeSizeLength, Numeric(12000, 60000));
  length.flags = 0x80000000u;
  Fixture({{length, u"Edit", 0}}, 1017);
  Control &l = controls_[0];
  LONG low = 0, high = 0;
  // The limits are taken in the unit shown, now millimetres, so the values tried below lie just
  // outside what the user can see as the range.
  ASSERT_TRUE(GetControlRange(ctx_, &l, &low, &high));
  ASSERT_LT(low, high);
  for (LONG shown : {high + 50, low > 0 ? low - 1 : -1}) {
    if (shown < 0) continue;
    SCOPED_TRACE(shown);
    g_events.clear();
    SetItemValue(ctx_, l.item, static_cast<ULONGLONG>(SetLengthFromDisplay(ctx_, 0, shown)));
    // The text is emptied so that leaving has no number to read and must deal with the stored
    // value, which is out of range.
    SetWindowTextW(l.window, u"");
    DispatchControlMessage(ctx_, &page_, &l, WM_KILLFOCUS, 0, 0);
    const LONG end = shown > high ? high : low;
    // Compared in display units, since a length converted there and back may be rounded. The
    // event, in contrast, carries the stored unit, and it comes last.
    EXPECT_EQ(GetLengthForDisplay(ctx_, 0, static_cast<LONG>(GetItemValue(ctx_, l.item))), end);
    ASSERT_EQ(Events(MODULE_EVENT_NUMBER_COMMITTED), 1);
    EXPECT_EQ(g_events.back().value, SetLengthFromDisplay(ctx_, 0, end));
  }
}

TEST_F(EditsScrollsTest, BarsStepByTheirRecordsClampToTheirRangeAndCommitThroughTheRules) {
  // The second and third words are the line and page steps, but they count only when the fourth,
  // the scale picture, is set: the scaled bar moves by 3 and 7. With 0 there the bar moves by 1
  // and 10, not by the 1 and 2 written in the record.
  const WORD plain[] = {3, 1, 2, 0};
  const WORD scaled[] = {3, 3, 7, 6162};
  Control bar = Make(2101, 82, kDmCopies, nullptr);  // no feature: 0 to 200
  Fixture({{bar, u"ScrollBar", SBS_HORZ}});
  Control &c = controls_[0];
  INT low = -1, high = -1;
  SendMessageW(c.window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 200);
  struct Case {
    const WORD *steps;
    WORD code;
    SHORT thumb;
    LONG from, to;
  } cases[] = {{plain, SB_LINERIGHT, 0, 50, 51},   {plain, SB_PAGERIGHT, 0, 50, 60},   {plain, SB_PAGELEFT, 0, 5, 0},
               {scaled, SB_LINERIGHT, 0, 50, 53},  {scaled, SB_PAGELEFT, 0, 50, 43},   {plain, SB_THUMBTRACK, 120, 50, 120},
               {plain, SB_THUMBPOSITION, 900, 50, 200}, {plain, SB_RIGHT, 0, 200, 200}, {plain, SB_ENDSCROLL, 0, 77, 77}};
  // A position past the end stops at 200, as 900 does. A scroll that moves nothing, such as the
  // end of scrolling at 77, still goes through the rules once and refreshes the page once.
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.code << " from " << k.from);
    c.extra = k.steps;
    SendMessageW(c.window, SBM_SETPOS, static_cast<WPARAM>(k.from), FALSE);
    g_applied.clear();
    g_refreshes = 0;
    // The setting is 1 while the bar stands elsewhere, so a result of 51 shows that the step
    // starts from the bar's position and not from the setting.
    SetSettingValue(ctx_, kDmCopies, 1);
    EXPECT_EQ(Scroll(c, WM_HSCROLL, k.code, k.thumb), 1);
    EXPECT_EQ(g_applied, std::vector<DWORD>{1});  // the value goes through the rules
    EXPECT_EQ(g_appliedValue, static_cast<ULONGLONG>(k.to));
    EXPECT_EQ(g_refreshes, 1);
  }
  // a mirrored bar's position runs from its maximum
  g_mirror = 1;
  c.extra = plain;
  SendMessageW(c.window, SBM_SETPOS, 50, FALSE);
  Scroll(c, WM_HSCROLL, SB_LINERIGHT);
  // The bar steps from 50 to 51, and the value counted from the maximum is 200 - 51 = 149.
  EXPECT_EQ(g_appliedValue, 149u);
  g_mirror = 0;
  // a disabled bar and another window's scroll do nothing
  c.state = 0x4;
  EXPECT_EQ(Scroll(c, WM_HSCROLL, SB_LINERIGHT), 0);
  c.state = 0;
  EXPECT_EQ(DispatchControlMessage(ctx_, &page_, &c, WM_HSCROLL, SB_LINERIGHT, 0), 0);
}

// All four controls show one setting, stored as 4 before they are attached so that they start from
// it. The spinner is tied to its field by linkId, and its new value is expected in the setting at
// once, since the double for the rules would not store it.
TEST_F(EditsScrollsTest, ASpinnerStoresWithoutTheRulesPaintsItsFieldAndTellsTheSheet) {
  Control field = Make(2101, 63, kDmCopies, nullptr);
  Control spin = Make(2102, 81, kDmCopies, Numeric(1, 5));
  spin.linkId = 2101;
  Control free = Make(2103, 81, kDmCopies, nullptr);
  Control track = Make(2104, 85, kDmCopies, nullptr);
  SetSettingValue(ctx_, kDmCopies, 4);
  Fixture({{field, u"EditsScrollsField", 0}, {spin, u"ScrollBar", SBS_VERT}, {free, u"ScrollBar", SBS_VERT},
           {track, TRACKBAR_CLASSW, 0}});
  Control &s = controls_[1];
  EXPECT_EQ(SendMessageW(s.window, SBM_GETPOS, 0, 0), 4);  // attached with the value shown
  struct Case {
    WORD code;
    LONG from, to;
  } cases[] = {{SB_LINEUP, 4, 5}, {SB_LINEUP, 5, 5}, {SB_LINEDOWN, 1, 1}, {SB_PAGEUP, 3, 3}, {SB_THUMBTRACK, 2, 2}};
  // Line up raises the value and line down lowers it, within 1 to 5. Page and thumb codes leave it
  // as it is.
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.code << " from " << k.from);
    SendMessageW(s.window, SBM_SETPOS, static_cast<WPARAM>(k.from), FALSE);
    g_sheetChanged = g_fieldPaints = 0;
    EXPECT_EQ(Scroll(s, WM_VSCROLL, k.code, 2), 1);
    EXPECT_EQ(static_cast<LONG>(GetSettingValue(ctx_, kDmCopies, nullptr)), k.to);
    // Expected before any message is pumped, so the sheet must be told directly, and this also
    // when the value stays at its limit. The field's paint waits in the queue until the pump
    // below.
    EXPECT_EQ(g_sheetChanged, 1);
    KorvWinPump();
    EXPECT_GE(g_fieldPaints, 1);
  }
  EXPECT_TRUE(g_applied.empty());
  // without a numeric feature: a spinner -100 to 100, a trackbar 0 to 200
  INT low = 0, high = 0;
  SendMessageW(controls_[2].window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, -100);
  EXPECT_EQ(high, 100);
  Control &t = controls_[3];
  EXPECT_EQ(SendMessageW(t.window, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageW(t.window, TBM_GETRANGEMAX, 0, 0), 200);
  SendMessageW(t.window, TBM_SETPOS, TRUE, 150);
  EXPECT_EQ(Scroll(t, WM_HSCROLL, SB_THUMBPOSITION, 150), 1);
  EXPECT_EQ(GetSettingValue(ctx_, kDmCopies, nullptr), 150u);
  EXPECT_TRUE(g_applied.empty());
}

// The lower limit is rounded up and the upper one down, so no position offered lies outside the
// feature's limits. 1201 / 12 is 100.08 and becomes 101; 5999 / 12 is 499.9 and becomes 499. From
// 0 to 11 units nothing but 0 is left, and such a bar has no step to try.
TEST_F(EditsScrollsTest, ALengthSpinnersRangeIsItsFeaturesLimitsInDisplayUnitsRoundedInwards) {
  struct Case {
    LONG minimum, maximum;  // 1/1200 inch
    LONG low, high;         // hundredths of an inch
  } cases[] = {{1200, 6000, 100, 500}, {1201, 5999, 101, 499}, {0, 11, 0, 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.minimum << ".." << k.maximum);
    Control spin = Make(2101, 81, kWdmFreeSizeLength, Numeric(k.minimum, k.maximum));
    spin.flags = 0x80000000u;
    SetItemValue(ctx_, spin.item, 3000);
    Fixture({{spin, u"ScrollBar", SBS_VERT}});
    LONG low = -1, high = -1;
    ASSERT_TRUE(GetControlRange(ctx_, &controls_[0], &low, &high));
    EXPECT_EQ(low, k.low);
    EXPECT_EQ(high, k.high);
    INT barLow = -1, barHigh = -1;
    SendMessageW(controls_[0].window, SBM_GETRANGE, reinterpret_cast<WPARAM>(&barLow), reinterpret_cast<LPARAM>(&barHigh));
    EXPECT_EQ(barLow, k.low);
    EXPECT_EQ(barHigh, k.high);
    // a step moves the shown length; a module hears the position, the length is stored
    if (k.high > k.low) {
      g_events.clear();
      SendMessageW(controls_[0].window, SBM_SETPOS, static_cast<WPARAM>(k.low), FALSE);
      EXPECT_EQ(Scroll(controls_[0], WM_VSCROLL, SB_LINEUP), 1);
      ASSERT_EQ(Events(MODULE_EVENT_SPIN_POSITION), 1);
      // The module hears the shown position, such as 101 after a step from 100, while the item
      // receives the length, 1212 units.
      EXPECT_EQ(g_events[0].value, k.low + 1);
      EXPECT_EQ(static_cast<LONG>(GetItemValue(ctx_, controls_[0].item)), SetLengthFromDisplay(ctx_, 0, k.low + 1));
    }
    KorvWinReset();
  }
  Control plain = Make(2101, 81, kWdmFreeSizeLength, nullptr);
  LONG low = 7, high = 7;
  // Without a numeric feature a length control has no range to give; the call fails and the
  // caller's value remains.
  EXPECT_FALSE(GetControlRange(ctx_, &plain, &low, &high));
  EXPECT_EQ(low, 7);
}

// Stands below a slider's window procedure: notes the press it is passed and whether the
// pressed-button overlay is up meanwhile.
HWND g_tracked = nullptr;
bool g_overlaySeen = false;
WNDPROC g_trackedBy = nullptr;
LRESULT CALLBACK TrackingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    g_tracked = hwnd;
    // FindWindowW looks at top-level windows only, so a STATIC found here can only be the overlay
    // as long as the tests leave no other one open.
    g_overlaySeen = FindWindowW(u"STATIC", nullptr) != nullptr;
  }
  return g_trackedBy != nullptr ? CallWindowProcW(g_trackedBy, hwnd, message, wParam, lParam) : 0;
}

// The slider bar painted into a memory DC filled with a colour nothing else draws.
class SliderPaintTest : public EditsScrollsTest {
 protected:
  static constexpr COLORREF kUnpainted = RGB(1, 2, 3);
  // Makes a new DC and bitmap on each call and overwrites the old handles, so a test that paints
  // again must free them first. The bitmap is made from the screen DC because a fresh memory DC is
  // monochrome. paintDc is set just for the call, as the painter takes its target from the
  // context.
  void Paint(Control &c, BOOL mirrored) {
    HDC screen = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 170, 20);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(memory_, bitmap_);
    RECT all{0, 0, 170, 20};
    FillRectWithColor(memory_, &all, kUnpainted);
    ctx_->work->paintDc = memory_;
    PaintScrollBar(ctx_, &page_, &c, mirrored);
    ctx_->work->paintDc = nullptr;
  }
  void TearDown() override {
    if (memory_ != nullptr) {
      // The bitmap has to leave the DC before it is deleted. A null memory_ means that the test
      // has already freed everything.
      SelectObject(memory_, old_);
      DeleteObject(bitmap_);
      DeleteDC(memory_);
    }
    EditsScrollsTest::TearDown();
  }
  bool Painted(int x, int y) { return GetPixel(memory_, x, y) != kUnpainted; }
  bool Ink(int x, int y) { return GetPixel(memory_, x, y) == GetSysColor(COLOR_WINDOWTEXT); }
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The thumb is as wide as a button, so at the left end its middle is at w + w / 2 and at the right
// end at 170 - w - w / 2. A value of 300 puts it at the right end like 200, but the setting itself
// is not changed by showing it.
TEST_F(SliderPaintTest, TheThumbFollowsTheBarsPositionAndAMirroredBarSwapsItsButtons) {
  const LONG w = GetScrollArrowWidth(ctx_);
  ASSERT_GT(w, 8);
  Control slider = Make(2101, 84, kDmCopies, Numeric(0, 200));
  Fixture({{slider, u"ScrollBar", SBS_HORZ}});
  Control &c = controls_[0];
  struct Case {
    LONG stored, mirror;
    bool thumbLeft;
  } cases[] = {{0, 0, true}, {200, 1, true}, {200, 0, false}, {300, 0, false}};
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.stored << " mirror " << k.mirror);
    SetSettingValue(ctx_, kDmCopies, static_cast<ULONGLONG>(k.stored));
    g_mirror = k.mirror;
    RefreshSliderBar(ctx_, &page_, &c);
    Paint(c, k.mirror != 0);
    EXPECT_EQ(GetSettingValue(ctx_, kDmCopies, nullptr), static_cast<ULONGLONG>(k.stored));  // never clamped
    EXPECT_EQ(Painted(w + w / 2, 10), k.thumbLeft);
    EXPECT_EQ(Painted(170 - w - w / 2, 10), !k.thumbLeft);
    EXPECT_TRUE(Ink(w / 2, 10));                 // both buttons have the minus bar
    EXPECT_TRUE(Ink(170 - w / 2 - 2, 10));
    // Row 5 lies above the horizontal bar that plus and minus share, so ink there belongs to the
    // plus alone and tells on which side it is.
    EXPECT_EQ(Ink(w / 2, 5), k.mirror != 0);     // the plus's upright on the left when mirrored
    EXPECT_EQ(Ink(170 - w + w / 2, 5), k.mirror == 0);
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
    memory_ = nullptr;
  }
  // a range wider than 31 bits: the middle value puts the thumb in the middle of the track
  SendMessageW(c.window, SBM_SETRANGE, static_cast<WPARAM>(-2000000000), 2000000000);
  SendMessageW(c.window, SBM_SETPOS, 0, FALSE);
  Paint(c, FALSE);
  EXPECT_TRUE(Painted(85, 10));
  EXPECT_FALSE(Painted(w + w / 2, 10));
  EXPECT_FALSE(Painted(170 - w - w / 2, 10));
  SelectObject(memory_, old_);
  DeleteObject(bitmap_);
  DeleteDC(memory_);
  memory_ = nullptr;
  // a range of width 0 leaves the background alone
  SendMessageW(c.window, SBM_SETRANGE, 5, 5);
  Paint(c, FALSE);
  for (int x = 0; x < 170; x += 7) EXPECT_FALSE(Painted(x, 10)) << x;
}

// The picture is compared with itself pixel by pixel, which proves both its place and that it is
// not stretched: the point (x, y) of the picture must appear at (w + x, y) in the bar.
TEST_F(SliderPaintTest, TheScalePictureLiesAlongTheTrackAtItsNaturalSizeBehindTheThumb) {
  const LONG w = GetScrollArrowWidth(ctx_);
  const WORD scale[] = {3, 1, 10, 6162};
  HBITMAP picture = LoadDriverBitmap(ctx_, scale[3]);
  ASSERT_NE(picture, nullptr) << "the language library has no scale picture";
  BITMAP facts{};
  GetObjectW(picture, sizeof(facts), &facts);
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ sourceOld = SelectObject(source, picture);
  Control slider = Make(2101, 84, kDmCopies, Numeric(0, 200));
  slider.extra = scale;
  Fixture({{slider, u"ScrollBar", SBS_HORZ}});
  Control &c = controls_[0];
  SetSettingValue(ctx_, kDmCopies, 200);  // the thumb at the right end: the track's start is free
  RefreshSliderBar(ctx_, &page_, &c);
  Paint(c, FALSE);
  // The picture's own pixels from the track's left edge, as far as it reaches (and the track).
  const int across = std::min<int>(facts.bmWidth, 170 - 3 * w);
  const int down = std::min<int>(facts.bmHeight, 20);
  ASSERT_GT(across, 0);
  int same = 0, points = 0;
  for (int y = 0; y < down; y += 3)
    for (int x = 0; x < across; x += 3, ++points) same += GetPixel(memory_, w + x, y) == GetPixel(source, x, y) ? 1 : 0;
  EXPECT_EQ(same, points);
  // Past the picture's width the track stays as it was.
  if (w + facts.bmWidth + 1 < 170 - 2 * w) {
    EXPECT_FALSE(Painted(w + facts.bmWidth + 1, 10));
  }
  // The thumb and the buttons are drawn over it.
  EXPECT_TRUE(Ink(w / 2, 10));
  EXPECT_TRUE(Painted(170 - w - w / 2, 10));
  // The painter's offscreen state must be given back when it is done: no active mark and no DC
  // left in the context.
  EXPECT_EQ(ctx_->work->offscreenActive, 0u);
  EXPECT_EQ(ctx_->work->offscreenDc, nullptr);
  SelectObject(source, sourceOld);
  DeleteDC(source);
  DeleteObject(picture);
}

// The first part calls the press handler directly to measure the overlay; the second sends a real
// press to see how long it lives. The overlays of the first part are destroyed, or the search by
// class would find them in the second.
TEST_F(SliderPaintTest, APressOnAnEndButtonShowsThePressedOverlayUntilTheBarHasTrackedIt) {
  const LONG w = GetScrollArrowWidth(ctx_);
  const WORD scale[] = {3, 1, 10, 6162};
  Control slider = Make(2101, 84, kDmCopies, Numeric(0, 200));
  Control plain = Make(2102, 84, kDmCopies, Numeric(0, 200));
  SetSettingValue(ctx_, kDmCopies, 100);
  slider.extra = scale;
  Fixture({{slider, u"ScrollBar", SBS_HORZ}, {plain, u"ScrollBar", SBS_HORZ}});
  Control &c = controls_[0];
  // the slider's theme is off and its scale picture keeps the track unpainted
  WCHAR app[8] = {}, ids[8] = {};
  ASSERT_TRUE(KorvGetWindowTheme(c.window, app, 8, ids, 8));
  EXPECT_EQ(std::u16string(app), u" ");
  EXPECT_EQ(std::u16string(ids), u" ");
  EXPECT_EQ(DispatchControlMessage(ctx_, &page_, &c, WM_CTLCOLORSCROLLBAR, 0, reinterpret_cast<LPARAM>(c.window)), 1);
  // The brush is handed back in the page's DWLP_MSGRESULT, and the answer 1 says that it is there.
  // The slider without a picture answers 0 and keeps the usual background.
  EXPECT_EQ(GetWindowLongPtrW(page_.window, DWLP_MSGRESULT), reinterpret_cast<LONG_PTR>(GetStockObject(NULL_BRUSH)));
  Control &p = controls_[1];
  EXPECT_EQ(DispatchControlMessage(ctx_, &page_, &p, WM_CTLCOLORSCROLLBAR, 0, reinterpret_cast<LPARAM>(p.window)), 0);

  struct Case {
    int x;
    bool overlay;
    LONG left;  // client x of the overlay
  } cases[] = {{2, true, 0}, {168, true, 170 - w}, {85, false, 0}};
  // The left button covers 0 to w and the right one starts at 170 - w, so 2 and 168 hit a button
  // and get an overlay over just that one. 85 is on the track and gets none.
  for (const Case &k : cases) {
    SCOPED_TRACE(k.x);
    // Starts as a value that is neither null nor a window, so a null afterwards shows that the
    // handler wrote its result even without an overlay.
    HWND overlay = reinterpret_cast<HWND>(1);
    EXPECT_EQ(OnHorizontalScroll(ctx_, &page_, &c, WM_LBUTTONDOWN, reinterpret_cast<WPARAM>(&overlay),
                                 MAKELPARAM(k.x, 10)),
              k.overlay ? 1 : 0);
    ASSERT_EQ(overlay != nullptr, k.overlay);
    if (!k.overlay) continue;
    RECT r{}, bar{};
    GetWindowRect(overlay, &r);
    GetWindowRect(c.window, &bar);
    EXPECT_EQ(r.left - bar.left, k.left);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_EQ(GetWindow(overlay, GW_OWNER), page_.window);
    EXPECT_TRUE(IsWindowVisible(overlay));
    DestroyWindow(overlay);
  }
  // Pressed in the bar's own window: the overlay is there while the bar tracks the press,
  // and gone when the press has been tracked.
  g_tracked = nullptr;
  g_overlaySeen = false;
  // The slider passes messages on to oldWndProc, so replacing it puts TrackingProc directly below.
  // The former procedure is saved first, because TrackingProc hands the press on to it, and it is
  // put back before the results are checked.
  g_trackedBy = reinterpret_cast<WNDPROC>(c.oldWndProc);
  c.oldWndProc = reinterpret_cast<void *>(&TrackingProc);
  SendMessageW(c.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(168, 10));
  c.oldWndProc = reinterpret_cast<void *>(g_trackedBy);
  EXPECT_EQ(g_tracked, c.window);
  EXPECT_TRUE(g_overlaySeen);
  EXPECT_EQ(FindWindowW(u"STATIC", nullptr), nullptr);
}

}  // namespace
}  // namespace korvtest
