// Graphic values on a small fixture page: a click steps to the next allowed option, the
// pictures composed with their flags, colour sources and module events, the preset row's
// preview; the tab control's groups and the tree of every page with its controls' values.
#include <string>
#include <vector>

#include "context/context_create.h"
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "controls/graphics.h"
#include "drawing/pictures.h"
#include "extension_module.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "modules/modules.h"
#include "persistence/user_presets.h"
#include "platform/comctl.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

// Tests controls that show a setting as a picture, a tab control that shows and hides groups of
// controls, and a tree of the pages, by calling their handlers and reading back settings, pixels,
// window styles and item texts. The fixture turns Control records into child windows of one dialog
// and registers Listen as a module, so events raised while painting land in the globals below.
// Listen also answers from g_adjustment, which a test sets before it paints. Pictures and icons
// are built byte by byte here, written as host files and loaded in place of the language library
// before Fixture runs.
const COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255),
               kGrey = RGB(100, 100, 100), kBack = RGB(9, 9, 9), kGreen = RGB(0, 128, 0);

// A 4 x 2 bitmap at 4 bits over the palette white (the key), red, blue, grey; the rows
// given top first as palette indexes.
std::string FourByTwo(const int top[4], const int bottom[4]) {
  // The 70 bytes are the 14-byte file header, the 40-byte info header and 4 palette entries of 4
  // bytes. The two rows appended at the end, 4 bytes each, bring the file to the 78 bytes recorded
  // at offset 2.
  std::string s(70, '\0');
  auto put32 = [&s](size_t at, uint32_t v) {
    // Bitmap headers are little-endian, so the low byte goes first whatever the host's order: 78
    // becomes 4E 00 00 00.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  s[0] = 'B';
  s[1] = 'M';
  put32(2, 78);
  put32(10, 70);
  put32(14, 40);
  put32(18, 4);
  // A positive height means that the rows are stored bottom up, which is why the loop further down
  // appends the bottom row before the top one.
  put32(22, 2);
  s[26] = 1;
  s[28] = 4;
  // A 4-bit bitmap may have 16 palette entries and only 4 are present, so the count must be given;
  // with 0 here a reader would expect all 16 before the pixels.
  put32(46, 4);
  const COLORREF table[4] = {kWhite, kRed, kBlue, kGrey};
  for (int i = 0; i < 4; ++i) {
    // A palette entry is stored as blue, green, red and an unused byte that stays zero, the
    // reverse of the order in a COLORREF.
    s[54 + i * 4] = static_cast<char>(GetBValue(table[i]));
    s[54 + i * 4 + 1] = static_cast<char>(GetGValue(table[i]));
    s[54 + i * 4 + 2] = static_cast<char>(GetRValue(table[i]));
  }
  for (const int *row : {bottom, top}) {
    // Two pixels share a byte, the left one in the high half, so the row 1, 0, 3, 0 becomes 10 30
    // in hex. The two zero bytes pad the row to the multiple of 4 bytes that the format requires.
    s.push_back(static_cast<char>(row[0] << 4 | row[1]));
    s.push_back(static_cast<char>(row[2] << 4 | row[3]));
    s.push_back('\0');
    s.push_back('\0');
  }
  return s;
}

// Picture "A" (6001, 6004): red at (0,0), (1,1) and (3,1), grey at (2,0). Picture "B" (6002):
// blue down column 1.
const int kATop[4] = {1, 0, 3, 0}, kABottom[4] = {0, 1, 0, 1};
const int kBTop[4] = {0, 2, 0, 0}, kBBottom[4] = {0, 2, 0, 0};

std::vector<DWORD> g_events;
std::vector<GraphicDrawnNotice> g_drawn;
// A notice only points at its rectangle, so the rectangle is copied while the call is still
// running. The tests read these copies and do not follow the pointer kept in g_drawn.
std::vector<RECT> g_drawnRects;
// The answer Listen gives to an adjust query. A global outlives the test object, so SetUp puts it
// back and one test's adjustment cannot colour another's pictures.
ULONGLONG g_adjustment = GRAPHIC_ADJUST_NONE;
// Records the events in order of arrival and answers 0. For an adjust query it also writes
// g_adjustment into the caller's structure, which is how a test acts as a module that changes the
// brightness. For a drawn notice it keeps a copy of the structure and of the rectangle it points
// to.
int Listen(DriverContext *, DWORD event, void *parameter, void *) {
  g_events.push_back(event);
  if (event == MODULE_EVENT_GRAPHIC_ADJUST) static_cast<GraphicAdjustQuery *>(parameter)->adjustment = g_adjustment;
  if (event == MODULE_EVENT_GRAPHIC_DRAWN) {
    g_drawn.push_back(*static_cast<GraphicDrawnNotice *>(parameter));
    g_drawnRects.push_back(*g_drawn.back().rect);
  }
  return 0;
}
// Answers FALSE to whatever arrives, which leaves the message to the default dialog handling; what
// the tests observe then comes from the controls' procedures and from the handlers they call.
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Owns what the controls point into: the windows' user data leads to elements of controls_, and a
// control's ruleNode may lead to node_ and through it to options_. These members must therefore
// stay in place while a window or a paint call can still use them.
class GraphicsTabsTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the failure has to be
    // tested for here to stop this one as well.
    if (HasFatalFailure()) return;
    g_events.clear();
    g_drawn.clear();
    g_drawnRects.clear();
    g_adjustment = GRAPHIC_ADJUST_NONE;
    // The surface has the size of the test pictures and starts in a green that neither picture
    // contains, so a pixel that is still green was not painted.
    surface_ = KorvCreateSurface(4, 2, kGreen);
    dc_ = KorvCreateSurfaceDC(surface_, 0, 0, nullptr);
  }
  void TearDown() override {
    // The DC draws on the surface and is therefore deleted first.
    DeleteDC(dc_);
    KorvDestroySurface(surface_);
    // library_ is set only once a test has replaced the language library. The replacement is then
    // freed and the original handle put back before the base class takes the context down.
    if (library_ != nullptr) {
      FreeLibrary(ctx_->languageResDll);
      ctx_->languageResDll = library_;
    }
    UiContextTest::TearDown();
  }
  // The language library replaced by one holding the two test pictures.
  void UsePictures() {
    // The ASSERT below leaves only this function, so callers test HasFatalFailure() before they go
    // on. Picture A is listed under 6001, 6004 and 6100, which lets a test use different ids that
    // draw the same pixels.
    WriteHostFile("C:\\drv\\a.bmp", FourByTwo(kATop, kABottom));
    WriteHostFile("C:\\drv\\b.bmp", FourByTwo(kBTop, kBBottom));
    WriteHostFile("C:\\drv\\pictures.dll",
                  "KORVRES 1\nBITMAP 6001 a.bmp\nBITMAP 6004 a.bmp\nBITMAP 6002 b.bmp\nBITMAP 6100 a.bmp\n");
    library_ = ctx_->languageResDll;
    ctx_->languageResDll = LoadLibraryW(u"C:\\drv\\pictures.dll");
    ASSERT_NE(ctx_->languageResDll, nullptr);
  }
  // A feature of the given kind over the options (0 ends them).
  const FeatureNode *Feature(WORD kind, const std::vector<WORD> &values, const ExclusiveRow *row = nullptr) {
    // The whole size is taken at once, because the next pointers set below lead into this vector
    // and growing it afterwards would move the entries. The extra entry at the end keeps id 0 and
    // ends the list: two values give three entries.
    options_.assign(values.size() + 1, FeatureOption{});
    for (size_t i = 0; i < values.size(); ++i) {
      options_[i].optionId = values[i];
      options_[i].next = &options_[i + 1];
    }
    // There is one node and one option list in the test object, so a further call overwrites the
    // feature returned before, including for controls that already point to it.
    node_ = FeatureNode{};
    node_.type = kind;
    node_.payload = &options_[0];
    node_.ruleRow = const_cast<ExclusiveRow *>(row);
    return &node_;
  }
  // A page of the given controls and window classes, made the context's only page.
  HWND Fixture(std::vector<Control> controls, const std::vector<LPCWSTR> &classes) {
    // Listen is registered before the window exists, so that events raised while the page is
    // created and shown are recorded too.
    HearFirst(ExtensionModule{0, nullptr, nullptr, nullptr, Listen}, false);
    // The libraries written by the tests hold only bitmaps or icons, so after a swap the dialog
    // template has to come from the original library kept in library_.
    HMODULE templates = library_ != nullptr ? library_ : GetLanguageResourceDll(ctx_);
    HWND window = CreateDialogParamW(templates, MAKEINTRESOURCEW(1003), nullptr, PlainDialog, 0);
    EXPECT_NE(window, nullptr);
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LPARAM>(ctx_));
    while (HWND child = GetWindow(window, GW_CHILD)) DestroyWindow(child);
    ShowWindow(window, SW_SHOW);
    // The records move into the member before a window is made, because each window gets a pointer
    // to its element. controls_ must not be resized after this, and classes needs an entry at the
    // same index for each control.
    controls_ = std::move(controls);
    for (size_t i = 0; i < controls_.size(); ++i) {
      HWND w = CreateWindowExW(0, classes[i], u"", WS_CHILD | WS_VISIBLE, 10, 10 + 30 * static_cast<int>(i), 60, 20,
                               window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controls_[i].dlgItemId)),
                               nullptr, nullptr);
      controls_[i].window = w;
      // The record is attached before the procedure is exchanged, so it is already there for the
      // first message that ControlWindowProc receives. The procedure it replaces is kept in
      // oldWndProc.
      SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controls_[i]));
      controls_[i].oldWndProc =
          reinterpret_cast<void *>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlWindowProc)));
    }
    UseOnlyPage(1003, window);
    return window;
  }
  static Control Make(WORD dlgItemId, WORD type, const FeatureNode *feature, SettingItem *item = nullptr) {
    Control c{};
    c.dlgItemId = dlgItemId;
    c.typeCode = type;
    c.ruleNode = feature;
    c.item = item;
    return c;
  }
  COLORREF At(int x, int y) const { return KorvGetSurfacePixel(surface_, x, y); }
  int Events(DWORD event) const {
    int n = 0;
    for (DWORD e : g_events) n += e == event ? 1 : 0;
    return n;
  }
  // Looks at the window's own style bit instead of calling IsWindowVisible, so a hidden parent
  // does not change the answer.
  static bool Shown(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

  KorvSurface *surface_ = nullptr;
  HDC dc_ = nullptr;
  // Null until a test swaps the language library, then the original handle. Fixture and TearDown
  // both use it to tell whether a swap has taken place.
  HMODULE library_ = nullptr;
  std::vector<FeatureOption> options_;
  FeatureNode node_{};
};

// The source trays' options and rule row: the manual feed is disabled without the bypass unit.
struct SourceTrays {
  // Null when the context has no such feature. values is then empty as well, so the tests assert
  // on the node before they index the values.
  const FeatureNode *node = nullptr;
  std::vector<WORD> values;  // auto, tray 1, tray 2, manual
};
// Follows the feature's linked options and keeps their ids in list order, which is what lets the
// tests name them by position, with values[3] as the manual feed. Entries whose low 16 bits are
// zero are left out.
SourceTrays ReadSourceTrays(DriverContext *ctx) {
  SourceTrays s;
  s.node = FindFeatureNode(kDmDefaultSource, ctx);
  if (s.node == nullptr) return s;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(s.node->payload); o != nullptr; o = o->next)
    if ((o->optionId & 0xFFFF) != 0) s.values.push_back(static_cast<WORD>(o->optionId));
  return s;
}

// Steps through the model's own four trays and through short lists that borrow the model's rule
// row. The bypass setting decides whether the manual feed counts as disabled, and the first checks
// confirm this before the cases rely on it. With bypass 0 and tray 2 current, the step passes over
// manual, wraps round and writes the automatic tray.
TEST_F(GraphicsTabsTest, AClickStepsToTheNextEnabledOptionWrappingAndWritesWithoutRules) {
  const SourceTrays trays = ReadSourceTrays(ctx_);
  ASSERT_NE(trays.node, nullptr);
  ASSERT_EQ(trays.values.size(), 4u);
  ASSERT_NE(trays.node->ruleRow, nullptr);
  const WORD autoTray = trays.values[0], tray1 = trays.values[1], tray2 = trays.values[2], manual = trays.values[3];
  SetSettingValue(ctx_, kQdmSourceOptionTypeManual, 0);
  ASSERT_TRUE(IsOptionDisabled(trays.node, manual, ctx_));
  SetSettingValue(ctx_, kQdmSourceOptionTypeManual, 1);
  ASSERT_FALSE(IsOptionDisabled(trays.node, manual, ctx_));
  SettingItem *source = FindItemById(ctx_, kDmDefaultSource);
  struct Case {
    const char *what;
    std::vector<WORD> options;  // empty: the model's own feature
    ULONGLONG bypass, from;
    INT answer;
    ULONGLONG to;
    bool written;
  } cases[] = {
      {"to the next", {}, 1, tray2, 1, manual, true},
      {"the last wraps to the first", {}, 1, manual, 1, autoTray, true},
      {"a disabled option is skipped", {}, 0, tray2, 1, autoTray, true},
      {"the only allowed option is written again", {manual, tray1}, 0, tray1, 1, tray1, true},
      {"a value not among the options", {tray1, manual}, 1, autoTray, 0, autoTray, false},
      {"no allowed option at all", {manual}, 0, manual, 0, manual, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // In the fourth case the list is manual, tray 1 and the bypass is off. From tray 1 the search
    // wraps to manual, which is disabled, and arrives back at tray 1, which it writes and reports
    // as a step.
    const FeatureNode *node = c.options.empty() ? trays.node : Feature(FEATURE_TYPE_PICK_ONE, c.options, trays.node->ruleRow);
    Control control = Make(3001, 2, node, source);
    SetSettingValue(ctx_, kQdmSourceOptionTypeManual, c.bypass);
    SetSettingValue(ctx_, kDmDefaultSource, c.from);
    // The marks are cleared after both settings are in place, so a mark found below can only come
    // from the step itself.
    ClearChangeMarks(ctx_);
    EXPECT_EQ(StepToNextAllowedValue(ctx_, nullptr, &control, WM_LBUTTONUP, 0, 0), c.answer);
    EXPECT_EQ(GetSettingValue(ctx_, kDmDefaultSource, nullptr), c.to);
    // The mark tells a write from no write where the value cannot: in the fourth case tray 1 is
    // current before and after.
    EXPECT_EQ((source->marks & ITEM_MARK_CHANGED_MASK) != 0, c.written);
  }
  Control none = Make(3001, 2, nullptr, source);
  EXPECT_EQ(StepToNextAllowedValue(ctx_, nullptr, &none, WM_LBUTTONUP, 0, 0), 0) << "no feature";
}

// Separates the two kinds of rule an option can have, to show that the step asks only whether an
// option is disabled. The model's rule row is copied so that its entries can be edited without
// touching the model.
TEST_F(GraphicsTabsTest, AClickSkipsADisabledOptionButStopsAtOneOnlyHidden) {
  const SourceTrays trays = ReadSourceTrays(ctx_);
  ASSERT_NE(trays.node, nullptr);
  ASSERT_EQ(trays.values.size(), 4u);
  ASSERT_NE(trays.node->ruleRow, nullptr);
  const WORD autoTray = trays.values[0], tray2 = trays.values[2], manual = trays.values[3];
  // The model's row copied with the manual feed's Judge moved to one kind of test only.
  std::vector<RuleItemEntry> entries;
  for (const RuleItemEntry *e = reinterpret_cast<const RuleItemEntry *>(static_cast<UINT_PTR>(trays.node->ruleRow->item));
       e != nullptr; e = e->next)
    entries.push_back(*e);
  ASSERT_FALSE(entries.empty());
  // The copied next pointers still lead to the model's entries, so they are turned to the copies
  // here. This has to wait until the last push_back, because a growing vector moves its elements.
  for (size_t i = 0; i < entries.size(); ++i) entries[i].next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
  RuleItemEntry *manualEntry = nullptr;
  for (RuleItemEntry &e : entries)
    if (e.option == manual) manualEntry = &e;
  ASSERT_NE(manualEntry, nullptr);
  // The condition is taken from whichever field the model filled, so the test works whether the
  // model disables the manual feed or hides it.
  const ULONGLONG judge = manualEntry->disableJudge != 0 ? manualEntry->disableJudge : manualEntry->hideJudge;
  ASSERT_NE(judge, 0u);
  ExclusiveRow row = *trays.node->ruleRow;
  // The row holds its entry list as an integer, so the address of the first copy is stored that
  // way. entries must stay alive and unresized for as long as row is in use.
  row.item = reinterpret_cast<ULONGLONG>(&entries[0]);
  SettingItem *source = FindItemById(ctx_, kDmDefaultSource);
  struct Case {
    const char *what;
    bool disable, hide;
    ULONGLONG to;
  } cases[] = {
      {"hidden only: stepped to", false, true, manual},
      {"disabled only: skipped", true, false, autoTray},
      {"neither", false, false, manual},
  };
  SetSettingValue(ctx_, kQdmSourceOptionTypeManual, 0);  // the Judge holds: no bypass unit
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    manualEntry->disableJudge = c.disable ? judge : 0;
    manualEntry->hideJudge = c.hide ? judge : 0;
    const FeatureNode *node = Feature(FEATURE_TYPE_PICK_ONE, trays.values, &row);
    // Makes sure that the edited entry gives exactly the intended answers before the click is
    // judged by them.
    ASSERT_EQ(IsOptionDisabled(node, manual, ctx_) != FALSE, c.disable);
    ASSERT_EQ(IsOptionHidden(node, manual, ctx_) != FALSE, c.hide);
    Control control = Make(3001, 2, node, source);
    // Manual follows tray 2 in the list, so ending on manual means it was accepted, and ending on
    // the automatic tray means it was skipped and the search wrapped.
    SetSettingValue(ctx_, kDmDefaultSource, tray2);
    EXPECT_EQ(StepToNextAllowedValue(ctx_, nullptr, &control, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(GetSettingValue(ctx_, kDmDefaultSource, nullptr), c.to);
  }
}

// An icon file of one opaque 2 x 2 image of one colour, 32 bits.
std::string OneColourIcon(COLORREF colour) {
  // These 86 bytes are a 6-byte directory, one 16-byte entry, a 40-byte bitmap header, 4 pixels of
  // 4 bytes and a mask of 2 rows padded to 4 bytes each.
  std::string s(6 + 16 + 40 + 16 + 8, '\0');
  auto put = [&s](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(2, 1, 2);
  put(4, 1, 2);
  s[6] = 2;
  s[7] = 2;
  put(6 + 6, 32, 2);
  // The entry gives the length of the image, 40 + 16 + 8 = 64 bytes, and then its offset, 22,
  // directly behind the directory and the entry.
  put(6 + 8, 40 + 16 + 8, 4);
  put(6 + 12, 22, 4);
  put(22, 40, 4);
  put(26, 2, 4);
  put(30, 4, 4);  // colour and mask rows
  put(34, 1, 2);
  put(36, 32, 2);
  for (int i = 0; i < 4; ++i) {
    // The pixels start at 22 + 40 = 62 and are stored as blue, green, red and alpha. Full alpha
    // together with a mask left at zero makes them opaque.
    const size_t at = 62 + static_cast<size_t>(i) * 4;
    s[at] = static_cast<char>(GetBValue(colour));
    s[at + 1] = static_cast<char>(GetGValue(colour));
    s[at + 2] = static_cast<char>(GetRValue(colour));
    s[at + 3] = '\xff';
  }
  return s;
}

// Reads the pixel at the window's corner to learn which icon was drawn last. With a link the bound
// value, tray 1, plays no part and the first enabled option gives red. A feature that allows
// several draws red and then blue in the same place, so blue remains; with the bypass off the
// manual feed is left out and red remains.
TEST_F(GraphicsTabsTest, AnOptionPictureRefreshDrawsTheShownOptionsIconsIntoItsWindow) {
  const SourceTrays trays = ReadSourceTrays(ctx_);
  ASSERT_NE(trays.node, nullptr);
  ASSERT_EQ(trays.values.size(), 4u);
  const WORD autoTray = trays.values[0], tray1 = trays.values[1], manual = trays.values[3];
  // Icons for the automatic tray (red) and the manual feed (blue); the trays have none.
  WriteHostFile("C:\\drv\\red.ico", OneColourIcon(kRed));
  WriteHostFile("C:\\drv\\blue.ico", OneColourIcon(kBlue));
  WriteHostFile("C:\\drv\\icons.dll", "KORVRES 1\nICON " + std::to_string(autoTray) + " red.ico\nICON " +
                                           std::to_string(manual) + " blue.ico\n");
  // The original handle is saved before Fixture runs, which needs it for the dialog template, and
  // TearDown puts it back.
  library_ = ctx_->languageResDll;
  ctx_->languageResDll = LoadLibraryW(u"C:\\drv\\icons.dll");
  ASSERT_NE(ctx_->languageResDll, nullptr);
  SettingItem *source = FindItemById(ctx_, kDmDefaultSource);
  HWND page = Fixture({Make(3001, 3, nullptr, source)}, {u"Static"});
  ASSERT_NE(page, nullptr);
  Control &c = controls_[0];
  struct Case {
    const char *what;
    WORD kind;
    WORD link;
    ULONGLONG bypass, value;
    COLORREF seen;
  } cases[] = {
      {"one of one: the bound value", FEATURE_TYPE_PICK_ONE, 0, 1, manual, kBlue},
      {"one of one: a value without an icon", FEATURE_TYPE_PICK_ONE, 0, 1, tray1, kBack},
      {"one of one: the bound value disabled", FEATURE_TYPE_PICK_ONE, 0, 0, manual, kBack},
      {"one of one with a link: the first enabled only", FEATURE_TYPE_PICK_ONE, 2001, 1, tray1, kRed},
      {"several: each enabled in turn, the last on top", FEATURE_TYPE_PICK_MANY, 0, 1, tray1, kBlue},
      {"several: the disabled one left out", FEATURE_TYPE_PICK_MANY, 0, 0, tray1, kRed},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    c.ruleNode = Feature(k.kind, trays.values, trays.node->ruleRow);
    c.linkId = k.link;
    SetSettingValue(ctx_, kQdmSourceOptionTypeManual, k.bypass);
    SetSettingValue(ctx_, kDmDefaultSource, k.value);
    HDC dc = GetDC(c.window);
    RECT all{0, 0, 60, 20};
    // The background is painted anew for each case; otherwise an icon from the case before would
    // still be there when nothing is expected to be drawn.
    FillRectWithColor(dc, &all, kBack);
    RefreshOptionPicture(ctx_, &page_, &c);
    EXPECT_EQ(GetPixel(dc, 0, 0), k.seen);
    EXPECT_EQ(GetPixel(dc, 59, 19), kBack) << "past the icon";
    ReleaseDC(c.window, dc);
  }
  c.ruleNode = nullptr;
  RefreshOptionPicture(ctx_, &page_, &c);  // no feature: nothing, no fault
}

// Paints picture A and then picture B on the 4 x 2 surface and samples the pixels that tell the
// layers apart. At (1,1) A is red and B is blue, so blue there proves that both were drawn and in
// which order. At (0,1) both have the key colour, so that pixel shows how the background is
// treated.
TEST_F(GraphicsTabsTest, ThePicturesComposeWithTheirFlagsColourSourcesAndModuleAdjustment) {
  UsePictures();
  if (HasFatalFailure()) return;
  // No control window is needed for these direct paint calls; this registers Listen and gives the
  // context its page.
  Fixture({}, {});
  // Names kDmScale as a source of the colour adjustment, so the value 50 set below takes effect in
  // the case that attaches this array.
  static const WORD sources[9] = {1, 0, 0, static_cast<WORD>(kDmScale), 0, 0, 0, 0, 0};
  SetSettingValue(ctx_, kDmScale, 50);  // brightness 100: grey 100 becomes 158
  const COLORREF adjusted = RGB(158, 158, 158);
  // The expected red is computed with the first adjustment at 100, which is then returned to the
  // 50 it is checked for after each paint. The scale of 50 and the module's answer of 50 are both
  // expected to produce this same red.
  ctx_->work->colorAdjust[0] = 100;
  const COLORREF adjustedRed = AdjustPreviewColor(ctx_, kRed, GetSettingValue(ctx_, kQdmMachineTypeColor, nullptr) == 0);
  ctx_->work->colorAdjust[0] = 50;
  // If the adjustment left red unchanged, the adjusted cases could not be told from the plain
  // ones.
  ASSERT_NE(adjustedRed, kRed);
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  struct Case {
    const char *what;
    WORD kind;
    ULONGLONG adjustment;  // what the module answers to event 56
    bool colourSources;
    std::vector<Pixel> pixels;
  } cases[] = {
      // the first option plain over the background, the second over it
      {"pick many", FEATURE_TYPE_PICK_MANY, GRAPHIC_ADJUST_NONE, false,
       {{0, 1, kBack}, {3, 1, kRed}, {1, 1, kBlue}, {2, 0, kGrey}}},
      // one option only: the current one
      {"pick one", FEATURE_TYPE_PICK_ONE, GRAPHIC_ADJUST_NONE, false,
       {{0, 1, kBack}, {3, 1, kRed}, {1, 1, kRed}, {2, 0, kGrey}}},
      // the first option drawn whole with the sources' adjustment, its key colour included;
      // the second still over it
      {"colour sources", FEATURE_TYPE_PICK_MANY, GRAPHIC_ADJUST_NONE, true,
       {{0, 1, kWhite}, {3, 1, adjustedRed}, {1, 1, kBlue}, {2, 0, adjusted}}},
      // a module's brightness: one adjusted draw at the centre, its key showing what was there
      {"module adjustment", FEATURE_TYPE_PICK_ONE, 50, false,
       {{2, 1, adjustedRed}, {3, 1, kGreen}, {0, 0, kGreen}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Control control = Make(3001, 2, Feature(c.kind, {6100, 6002}), FindItemById(ctx_, kDmCopies));
    if (c.colourSources) control.extra = sources;
    // the bound value selects picture A for a single-option feature
    SetSettingValue(ctx_, kDmCopies, 6100);
    ASSERT_EQ(GetControlValue(ctx_, &control), 6100u);
    g_adjustment = c.adjustment;
    RECT all = {0, 0, 4, 2};
    // Green and kBack separate two results: kBack shows where the paint laid its own background,
    // green where it left the surface alone.
    FillRectWithColor(dc_, &all, kGreen);
    ctx_->work->pictureBackColor = kBack;
    PaintGraphicValue(ctx_, nullptr, &control, dc_, &all);
    // In the module case the picture's corner lands on the centre, (2,1), so its red (0,0) appears
    // there, its key pixel (1,0) leaves (3,1) green, and the rest falls outside the surface.
    for (const Pixel &p : c.pixels) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The adjustment, the back colour and the paint DC are shared through the context's work area.
    // They have to be at rest after a paint, or one picture's settings would show up in the next.
    for (DWORD value : ctx_->work->colorAdjust) EXPECT_EQ(value, 50u);
    EXPECT_EQ(ctx_->work->colorAdjustOnce, 0u);
    EXPECT_EQ(ctx_->work->pictureBackColor, kBack);
    EXPECT_EQ(ctx_->work->paintDc, nullptr);
    // The module is asked once for each option the paint considers: the current one alone for pick
    // one, both for pick many.
    EXPECT_EQ(Events(MODULE_EVENT_GRAPHIC_ADJUST), c.kind == FEATURE_TYPE_PICK_ONE ? 1 : 2);
    g_events.clear();
  }
  // A module's adjustment for an option that is then skipped as disabled is not left for
  // the next picture.
  const SourceTrays trays = ReadSourceTrays(ctx_);
  ASSERT_EQ(trays.values.size(), 4u);
  SetSettingValue(ctx_, kQdmSourceOptionTypeManual, 0);
  Control skipped = Make(3001, 2, Feature(FEATURE_TYPE_PICK_MANY, {trays.values[3]}, trays.node->ruleRow));
  g_adjustment = 50;
  RECT all = {0, 0, 4, 2};
  PaintGraphicValue(ctx_, nullptr, &skipped, dc_, &all);
  // The module is asked even though the option turns out to be disabled, so its answer belongs to
  // a picture that is not drawn. The two checks below see that this answer was dropped.
  EXPECT_EQ(Events(MODULE_EVENT_GRAPHIC_ADJUST), 1);
  EXPECT_EQ(ctx_->work->colorAdjustOnce, 0u);
  EXPECT_EQ(ctx_->work->colorAdjust[0], 50u);
  g_events.clear();
  // Nothing without options, nor without a DC's rectangle.
  Control bare = Make(3001, 2, nullptr);
  PaintGraphicValue(ctx_, nullptr, &bare, dc_, nullptr);
  EXPECT_TRUE(g_events.empty());
}

// Shows that the notice describes the first option that has a shape. 6100 alone gives no notice,
// although it has a bitmap. When 6002 comes before 6001 the size is 68 x 50, and when 6001 leads
// it is 50 x 69; the shapes further on in the list add no second notice.
TEST_F(GraphicsTabsTest, TheDrawnNoticeComesOncePerPaintWithTheFirstShapesSize) {
  UsePictures();
  if (HasFatalFailure()) return;
  Fixture({}, {});
  struct Case {
    std::vector<WORD> options;
    int notices;
    ULONGLONG width, height, index;
  } cases[] = {
      {{6001, 6004, 6002}, 1, 50, 69, 0},
      {{6100, 6002, 6001}, 1, 68, 50, 1},
      {{6100}, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.options.front());
    g_drawn.clear();
    g_drawnRects.clear();
    Control control = Make(3001, 2, Feature(FEATURE_TYPE_PICK_MANY, c.options));
    // The rectangle is 3 wide and 1 high and does not start at the origin, so a notice with 0, 0,
    // 3, 1 shows that it was moved with its size kept.
    RECT rect = {1, 1, 4, 2};
    PaintGraphicValue(ctx_, nullptr, &control, dc_, &rect);
    ASSERT_EQ(static_cast<int>(g_drawn.size()), c.notices);
    if (c.notices == 0) continue;
    EXPECT_EQ(g_drawn[0].control, &control);
    EXPECT_EQ(g_drawn[0].width, c.width);
    EXPECT_EQ(g_drawn[0].height, c.height);
    EXPECT_EQ(g_drawn[0].descriptorIndex, c.index);
    EXPECT_EQ(g_drawn[0].dc, dc_);
    EXPECT_EQ(g_drawnRects[0].left, 0);
    EXPECT_EQ(g_drawnRects[0].right, 3) << "the caller's rectangle at the origin";
    EXPECT_EQ(g_drawnRects[0].bottom, 1);
  }
}

// Here the control window paints itself through the message pump. Picture A is the second option,
// so its pixels also show that the current value, 6100, is drawn and not simply the first in the
// list.
TEST_F(GraphicsTabsTest, TheOwnWindowPaintsOnWhiteWithTagEightAndTheRefreshOnlyInvalidates) {
  UsePictures();
  if (HasFatalFailure()) return;
  static const WORD white[15] = {8};
  Control control = Make(3001, 2, Feature(FEATURE_TYPE_PICK_ONE, {6002, 6100}), FindItemById(ctx_, kDmCopies));
  control.extra = white;
  HWND page = Fixture({control}, {u"Static"});
  SetSettingValue(ctx_, kDmCopies, 6100);
  KorvWinPump();
  // Clears whatever the first painting left over, so that an update area found below can only come
  // from InvalidateGraphic.
  ValidateRect(controls_[0].window, nullptr);
  InvalidateGraphic(ctx_, &page_, &controls_[0]);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(controls_[0].window, &update, FALSE));
  KorvWinPump();
  KorvSurface *shot = KorvCreateSurface(60, 20, kGreen);
  ASSERT_TRUE(KorvComposeWindow(controls_[0].window, shot));
  // centred in the 60 x 20 window: the picture's top-left at (28, 9)
  EXPECT_EQ(KorvGetSurfacePixel(shot, 28, 9), kRed);
  EXPECT_EQ(KorvGetSurfacePixel(shot, 28, 10), kWhite) << "the key shows the white background";
  EXPECT_EQ(KorvGetSurfacePixel(shot, 31, 10), kRed);
  KorvDestroySurface(shot);
  EXPECT_EQ(ctx_->work->paintDc, nullptr);
  DestroyWindow(page);
}

// The list's linkId, 3300, is the item id of the picture control, and this is the only tie between
// the two. The row is drawn by one direct call into a surface, whose pixels are then counted.
TEST_F(GraphicsTabsTest, APresetRowShowsItsLinkedPictureAboveTheName) {
  UsePictures();
  if (HasFatalFailure()) return;
  const std::u16string store = GetUserStorePath(ctx_);
  // The folder is the store's path up to its last backslash; it has to exist before presets can be
  // written there.
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  ResetPresetCount(ctx_);
  AppendPresetEntry(ctx_, u"", u"Standard", u"");
  FeatureOption presetOptions[2] = {};
  presetOptions[0].optionId = 40;
  // This feature is built by hand, because Feature() holds only one at a time and the picture
  // control below uses it.
  FeatureNode presetNode{};
  presetNode.type = FEATURE_TYPE_PICK_ONE;
  presetNode.payload = &presetOptions[0];
  Control presets = Make(2001, 50, &presetNode, FindItemById(ctx_, kDmPaperSize));
  presets.linkId = 3300;
  Control picture = Make(3300, 2, Feature(FEATURE_TYPE_PICK_MANY, {6100}));
  HWND page = Fixture({presets, picture}, {u"ListBox", u"Static"});
  EXPECT_EQ(FillPresetList(ctx_, &page_, &controls_[0]), 1);
  KorvSurface *row = KorvCreateSurface(60, 40, kGreen);
  HDC dc = KorvCreateSurfaceDC(row, 0, 0, nullptr);
  // The request a list box would send for row 0: draw it entirely, in 60 x 40 pixels, on the
  // test's own DC. The last 40 is the item data, equal to the option id given above.
  DRAWITEMSTRUCT draw{ODT_LISTBOX, 2001, 0, ODA_DRAWENTIRE, 0, controls_[0].window, dc, {0, 0, 60, 40}, 40};
  EXPECT_EQ(DrawPresetListItem(ctx_, &page_, &controls_[0], WM_DRAWITEM, 2001, reinterpret_cast<LPARAM>(&draw)), 1);
  // The pixels are counted and not located, so the check does not depend on where in the row the
  // picture sits. A second copy elsewhere in the row would make 6 red pixels.
  int red = 0, white = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      red += KorvGetSurfacePixel(row, x, y) == kRed ? 1 : 0;
      white += KorvGetSurfacePixel(row, x, y) == kWhite ? 1 : 0;
    }
  EXPECT_EQ(red, 3) << "picture A's red pixels, once";
  EXPECT_GT(white, 0) << "the row's own background around it";
  EXPECT_EQ(ctx_->work->paintDc, nullptr);
  DeleteDC(dc);
  KorvDestroySurface(row);
  DestroyWindow(page);
}

// Tag 6: the two groups of a tab control, the last item listed in both.
struct TabGroupRecord {
  // One tab: the string id of its caption and the item ids of the controls it shows, with count as
  // the length of items.
  WORD captionId, count;
  const WORD *items;
};
// The tag comes first, so a pointer to this record can be stored in a control's extra, a pointer
// to words, and be recognised by its first word. count is the number of groups.
struct TabGroupsRecord {
  WORD tag, count;
  const TabGroupRecord *groups;
};
const WORD kFirstGroup[] = {3001, 3003};
const WORD kSecondGroup[] = {3002, 3003};
constexpr WORD kCaptionOne = 2, kCaptionTwo = 3;  // "Tray 1", "Tray 2"
const TabGroupRecord kGroups[] = {{kCaptionOne, 2, kFirstGroup}, {kCaptionTwo, 2, kSecondGroup}};
const TabGroupsRecord kTabGroups = {6, 2, kGroups};

// TCM_SETCURSEL moves the selection without sending a notification, so the test builds the
// notification and calls OnTabSelChange itself. The selections 0, 1, 0 check that a group that has
// been hidden comes back.
TEST_F(GraphicsTabsTest, ATabShowsItsGroupAndHidesTheOthersAndNoGroupsHideNothing) {
  Control tabs = Make(3000, 104, nullptr);
  tabs.extra = reinterpret_cast<const WORD *>(&kTabGroups);
  HWND page = Fixture({tabs, Make(3001, 0, nullptr), Make(3002, 0, nullptr), Make(3003, 0, nullptr)},
                      {WC_TABCONTROLW, u"Button", u"Button", u"Button"});
  Control &tab = controls_[0];
  EXPECT_EQ(FillTabControl(ctx_, &page_, &tab), 0);
  ASSERT_EQ(SendMessageW(tab.window, TCM_GETITEMCOUNT, 0, 0), 2);
  const WORD captions[] = {kCaptionOne, kCaptionTwo};
  for (int i = 0; i < 2; ++i) {
    WCHAR text[64] = {}, wanted[64] = {};
    // The caption is compared with the loaded string and also with a literal, since two empty
    // strings would pass the first comparison.
    LoadResString(ctx_, captions[i], wanted, 64, TRUE);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(tab.window, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(text), std::u16string(wanted));
    EXPECT_EQ(std::u16string(text), i == 0 ? u"Tray 1" : u"Tray 2");
    EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(ctx_));
  }
  struct Case {
    int select;
    bool first, second, both;
  } cases[] = {{0, true, false, true}, {1, false, true, true}, {0, true, false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.select);
    SendMessageW(tab.window, TCM_SETCURSEL, static_cast<WPARAM>(c.select), 0);
    NMHDR header{tab.window, 3000, static_cast<UINT>(TCN_SELCHANGE)};
    EXPECT_EQ(OnTabSelChange(ctx_, &page_, &tab, WM_NOTIFY, 3000, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(Shown(controls_[1].window), c.first);
    EXPECT_EQ(Shown(controls_[2].window), c.second);
    EXPECT_EQ(Shown(controls_[3].window), c.both) << "listed in both groups: the showing comes last";
  }
  // Another notification, or one from another window, leaves the groups as they are.
  SendMessageW(tab.window, TCM_SETCURSEL, 1, 0);
  NMHDR other{tab.window, 3000, static_cast<UINT>(TCN_SELCHANGING)};
  OnTabSelChange(ctx_, &page_, &tab, WM_NOTIFY, 3000, reinterpret_cast<LPARAM>(&other));
  NMHDR elsewhere{controls_[1].window, 3001, static_cast<UINT>(TCN_SELCHANGE)};
  OnTabSelChange(ctx_, &page_, &tab, WM_NOTIFY, 3001, reinterpret_cast<LPARAM>(&elsewhere));
  EXPECT_TRUE(Shown(controls_[1].window));
  EXPECT_FALSE(Shown(controls_[2].window));

  // Without tag-6 data: no tabs, nothing hidden.
  tab.extra = nullptr;
  SendMessageW(tab.window, TCM_DELETEALLITEMS, 0, 0);
  // 3002 is still hidden from the last tab change. It is shown again so that the loop below can
  // detect hiding.
  ShowWindow(controls_[2].window, SW_SHOW);
  EXPECT_EQ(FillTabControl(ctx_, &page_, &tab), 0);
  EXPECT_EQ(SendMessageW(tab.window, TCM_GETITEMCOUNT, 0, 0), 0);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(Shown(controls_[i].window)) << i;
  DestroyWindow(page);
}

// Reads an item's text into a zeroed buffer, so an item that gives no text comes back as an empty
// string.
std::u16string TreeText(HWND tree, HTREEITEM item) {
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  TVITEMW it{};
  it.mask = TVIF_TEXT | TVIF_PARAM;
  it.hItem = item;
  it.pszText = text;
  it.cchTextMax = KORV_SCRATCH_CHARS;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  return text;
}

// Compares the tree with the context's complete page list. It creates its own tree window instead
// of calling Fixture, which would reduce the context to a single page.
TEST_F(GraphicsTabsTest, TheTreeListsEveryPageWithEachControlsFeatureAndValue) {
  HWND parent = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(1003), nullptr, PlainDialog, 0);
  ASSERT_NE(parent, nullptr);
  Control tree = Make(3000, 105, nullptr);
  tree.window = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(3000)), nullptr, nullptr);
  Page *first = &ctx_->pages->pages[0];
  ASSERT_EQ(std::string(first->name), "QPD_IDD_PRESET");
  Control *paper = FindControlByDlgItem(ctx_, first, 3311);
  ASSERT_NE(paper, nullptr);
  // The page records belong to the context and not to this test, so the id is saved here and put
  // back after the fills.
  const SHORT label = first->controls[1].controlId;
  first->controls[1].controlId = 0;  // names no rule feature
  SetSettingValue(ctx_, kDmPaperSize, 40);
  for (int fill = 0; fill < 2; ++fill) {  // a second fill starts from an empty tree
    SCOPED_TRACE(fill);
    EXPECT_EQ(FillPagesTree(ctx_, nullptr, &tree), 0);
    int roots = 0, children = 0;
    for (HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageW(tree.window, TVM_GETNEXTITEM, TVGN_ROOT, 0));
         root != nullptr; root = reinterpret_cast<HTREEITEM>(
                              SendMessageW(tree.window, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(root)))) {
      // The roots are expected in page order, so the number of roots seen so far is also the
      // page's index. In the inner loop n is the control's index in the same way.
      const Page &page = ctx_->pages->pages[roots];
      EXPECT_EQ(TreeText(tree.window, root), std::u16string(page.name, page.name + std::string(page.name).size()));
      int n = 0;
      for (HTREEITEM c = reinterpret_cast<HTREEITEM>(
               SendMessageW(tree.window, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
           c != nullptr;
           c = reinterpret_cast<HTREEITEM>(SendMessageW(tree.window, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(c)))) {
        if (roots == 0 && n == 1) {
          EXPECT_EQ(TreeText(tree.window, c), u"none");
        }
        if (roots == 0 && &first->controls[n] == paper) {
          // The literal is split after FF1A because a hex escape takes in the hex digits that
          // follow it and would swallow the 40.
          EXPECT_EQ(TreeText(tree.window, c), u"QPD_IDC_PRESET_CHOICE_PAPERSIZE\xFF1A" u"40");
        }
        ++n;
      }
      EXPECT_EQ(n, page.controlCount) << page.name;
      children += n;
      ++roots;
    }
    EXPECT_EQ(roots, 79);
    EXPECT_EQ(roots, ctx_->pages->count);
    // The tree's total equals the pages plus their controls, so there are no deeper items, and
    // after the second fill none remain from the first.
    EXPECT_EQ(SendMessageW(tree.window, TVM_GETCOUNT, 0, 0), roots + children);
  }
  first->controls[1].controlId = label;
  EXPECT_EQ(OnPagesTreeMessage(ctx_, nullptr, &tree, WM_NOTIFY, 0, 0), 0);
  DestroyWindow(parent);
}

}  // namespace
}  // namespace korvtest
