// The built-in page hook (texts that depend on the device) and the fixed control groups.
#include "pages/page_hook.h"

#include "controls/control_types.h"
#include "model/page_option_queries.h"
#include "driver_description.h"
#include "persistence/stamp_store.h"
#include "persistence/user_store.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Two paths run through here. The hook reacts to the WM_INITDIALOG of a page itself and writes
// texts straight into its dialog items. The Refresh functions walk constant tables of page and
// item pairs, resolve each pair to a control on a page that has a window, and pass it to
// AttachControl; pairs on other pages are skipped. The preset and stamp variants do some work
// before attaching, so their order of steps matters.
constexpr WORD kEditPage = 1003;
constexpr WORD kOverlayButton = 2407;
constexpr WORD kStampChoice = 2088;
constexpr WORD kNupChoice = 2082;
constexpr UINT kOverlayStampText = 563;
constexpr UINT kNupText = 13500;
constexpr DWORD kNupTextBit = 6;
constexpr WORD kOptionPage = 1011;
constexpr WORD kFeedFirst = 2173;
constexpr WORD kFeedSecond = 2175;
constexpr UINT kFeedShortEdge = 13724;
constexpr UINT kFeedLongEdge = 13725;
constexpr DWORD kTextChars = 1025;

// The {0, 0} row is what stops ReattachControls, so each table handed to it must end with one.
constexpr PageItemPair kPaperSource[] = {{1001, 2007}, {1002, 2007}, {0, 0}};
constexpr PageItemPair kPaperSize[] = {{1001, 2017}, {1001, 2023}, {1002, 2017}, {1002, 2053}, {0, 0}};
constexpr PageItemPair kOutputTray[] = {{1001, 2011}, {1002, 2066}, {0, 0}};
constexpr PageItemPair kOrientation[] = {{1003, 2085}, {1003, 2087}, {0, 0}};
constexpr PageItemPair kPresets[] = {
    {1007, 2139}, {1001, 2001}, {1002, 2036}, {1002, 2388}, {1003, 2078}, {1003, 2389},
    {1004, 2095}, {1004, 2390}, {4016, 2921}, {4016, 2924}, {4030, 3112}, {4030, 3113},
    {1005, 2109}, {1005, 2391}, {1042, 2713}, {1042, 2733}, {0, 0},
};
static_assert(sizeof(kPresets) / sizeof(kPresets[0]) == 17, "sixteen preset controls and the end");
// Has no end row because it is walked by a range-for; it must not be passed to ReattachControls.
constexpr PageItemPair kPresetLists[] = {{1007, 2139}, {1001, 2001}};
constexpr WORD kNoPreset = 118;
constexpr WORD kFirstPreset = 119;
constexpr PageItemPair kStampType = {1003, 2089};

// The text of a dialog item := a language-library string (skipped when no buffer).
void SetItemText(DriverContext *ctx, HWND page, WORD dlgItemId, UINT stringId) {
  // The allocation is in bytes while LoadResString takes the same count in characters.
  WCHAR *text = static_cast<WCHAR *>(AllocZero(kTextChars * sizeof(WCHAR)));
  if (text == nullptr) return;
  LoadResString(ctx, stringId, text, static_cast<int>(kTextChars), FALSE);
  HWND item = GetDlgItem(page, dlgItemId);
  if (item != nullptr) SetWindowTextW(item, text);
  FreeIfNotNull(text);
}

// The page is stored before the control is looked up, so *outPage may be set although the result
// is null; callers test the control, not the page.
Control *OpenControl(DriverContext *ctx, const PageItemPair &pair, Page **outPage) {
  Page *page = FindPageById(ctx, pair.pageId);
  if (page == nullptr || page->window == nullptr) return nullptr;
  if (outPage != nullptr) *outPage = page;
  return FindControlByDlgItem(ctx, page, pair.dlgItemId);
}

}  // namespace

INT RunBuiltInPageHook(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam, (void)lParam;
  // A null control marks a message for the page itself, so messages for single controls leave
  // here.
  if (control != nullptr || message != WM_INITDIALOG || ctx == nullptr || page == nullptr || page->window == nullptr)
    return 0;
  if (page->pageId == kEditPage) {
    Control *overlay = FindControlByDlgItem(ctx, page, kOverlayButton);
    // The text changes only when the page has the button and its rule leaves the option enabled;
    // otherwise the template's text stays.
    if (overlay != nullptr &&
        !IsFeatureOrOptionDisabled(ctx, static_cast<const FeatureNode *>(overlay->ruleNode), kOverlayButton))
      SetItemText(ctx, page->window, kStampChoice, kOverlayStampText);
    if (IsFeatureBitSet(kNupTextBit)) SetItemText(ctx, page->window, kNupChoice, kNupText);
  } else if (page->pageId == kOptionPage) {
    // The two items get opposite texts: nonzero gives 13724 to item 2173 and 13725 to item 2175,
    // zero the reverse.
    const bool feedSwapped = GetSettingRaw(ctx, kQdmMachineTypeFeed, nullptr) != 0;
    if (FindControlByDlgItem(ctx, page, kFeedFirst) != nullptr)
      SetItemText(ctx, page->window, kFeedFirst, feedSwapped ? kFeedShortEdge : kFeedLongEdge);
    if (FindControlByDlgItem(ctx, page, kFeedSecond) != nullptr)
      SetItemText(ctx, page->window, kFeedSecond, feedSwapped ? kFeedLongEdge : kFeedShortEdge);
  }
  return 0;
}

void ReattachControls(DriverContext *ctx, const PageItemPair *pairs) {
  if (ctx == nullptr || pairs == nullptr) return;
  for (; pairs->pageId != 0; ++pairs) {
    Page *page = nullptr;
    Control *control = OpenControl(ctx, *pairs, &page);
    if (control != nullptr) AttachControl(ctx, page, control);
  }
}

void RefreshPaperSourceControls(DriverContext *ctx) { ReattachControls(ctx, kPaperSource); }
void RefreshPaperSizeControls(DriverContext *ctx) { ReattachControls(ctx, kPaperSize); }
void RefreshOutputTrayControls(DriverContext *ctx) { ReattachControls(ctx, kOutputTray); }
void RefreshOrientationDependentControls(DriverContext *ctx) { ReattachControls(ctx, kOrientation); }

void RefreshPresetControls(DriverContext *ctx) {
  if (ctx == nullptr) return;
  const DWORD count = GetPresetCount(ctx);
  for (const PageItemPair &pair : kPresetLists) {
    Control *list = OpenControl(ctx, pair, nullptr);
    if (list == nullptr || list->item == nullptr) continue;
    // With 3 stored presets the values 119 to 121 stand, while 122 gives 122 - 119 = 3, which is
    // not below 3, and becomes 119. The test against 119 comes before the subtraction because the
    // value is unsigned and a smaller one would wrap.
    const ULONGLONG value = GetItemValue(ctx, list->item);
    if (value != kNoPreset && value >= kFirstPreset && value - kFirstPreset >= count)
      SetItemValue(ctx, list->item, kFirstPreset);
  }
  // Attached after the correction, so the controls are set up from the corrected value.
  ReattachControls(ctx, kPresets);
}

void RefreshStampTypeControl(DriverContext *ctx) {
  // An index of -1 means that no stamp is selected, and the list is then left as it is.
  if (ctx == nullptr || GetSelectedStampIndex(ctx) == -1) return;
  Page *page = nullptr;
  Control *control = OpenControl(ctx, kStampType, &page);
  if (control == nullptr) return;
  // Emptied first so that entries of the earlier fill cannot stay beside the new ones.
  if (control->window != nullptr) SendMessageW(control->window, CB_RESETCONTENT, 0, 0);
  AttachControl(ctx, page, control);
}
