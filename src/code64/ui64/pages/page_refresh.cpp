// The page refresh: from the change marks and the change-class word, only the controls
// whose classes, rule state, own setting, indirectly shown settings or update region ask
// for it are hidden, greyed, refilled and shown again; the information icons beside greyed
// controls that have an explanation, and their window procedure.
#include "pages/page_refresh.h"

#include "controls/control_types.h"
#include "drawing/pictures.h"
#include "driver_description.h"
#include "model/page_option_queries.h"
#include "pages/page_framework.h"
#include "pages/page_hook.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "persistence/user_presets.h"
#include "platform/comctl.h"
#include "services/printer_names.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// RefreshPage drives everything: it settles the preset and the dirty flag, then asks MustProcess
// about each control and lets ProcessControl bring the chosen ones up to date. ProcessControl
// first settles the hidden and greyed bits in the control's state, then makes the window, its icon
// and its content follow them. The change marks on the setting items feed all these decisions, so
// they are cleared only after the last control. Icons are STATIC children of the page that carry
// their Control pointer in GWLP_USERDATA, and InfoIconWindowProc finds its way back from there to
// page and context.
constexpr WORD kHiddenMask = 0x0003u;
// The greyed state is a two-bit number in bits 2 and 3: a state of 0x0004 gives (0x0004 & 0x000C)
// >> 2 = 1.
constexpr WORD kGreyedMask = 0x000Cu;
constexpr WORD kGreyedShift = 2;
// Bits 16 to 20 and bit 24, which have the same position in a control's flags and in the
// change-class word, so a plain AND finds the classes they share.
constexpr DWORD kClassBits = 0x011F0000u;
constexpr DWORD kNoReattachOnRule = 0x04000000u;
constexpr DWORD kRefreshWhileHidden = 0x80000000u;
constexpr DWORD kInfoAlternate = 0x1u;
constexpr DWORD kInfoAttachAgain = 0x2u;
constexpr WORD kNoPreset = 118;
// 119 to 134 are the sixteen preset values; 118 stands for none.
constexpr WORD kFirstPreset = 119;
constexpr WORD kLastPreset = 134;
constexpr WORD kPresetManagementPage = 1007;
constexpr WORD kOptionPage = 1011;
constexpr WORD kSavePresetDialog = 1032;
constexpr WORD kPresetCommentEdit = 2146;
constexpr WORD kAlwaysEnabledItem = 2164;
constexpr WORD kAlwaysProcessedItem = 2406;
constexpr WORD kCancelButton = 2;
constexpr WORD kTypeScrollBar = 23;
constexpr WORD kTypeFirstList = 42, kTypeLastList = 49;
constexpr WORD kTypeCheckList = 47;
constexpr WORD kTypePresetList = 50;
constexpr WORD kTypeTabControl = 104;
constexpr WORD kTagColorSources = 1, kTagTabGroups = 6, kTagWhiteGraphic = 8;
constexpr DWORD kEventControlAdjust = 66;
constexpr int kIconSize = 20;
constexpr DWORD kIconStyle = 0x5081000Eu;  // child, visible, border, tab stop, bitmap
constexpr WORD kIconBitmap = 7006;

// Settings whose marks do not drop the selected preset.
constexpr DWORD kKeptByPreset[] = {kWdmPresetName, kQdmUIModeChange, kQdmLogCode, kWdmChapterNum};
// Settings a control shows beyond its own: copy guard, free sizes, toner save, n-up lock.
constexpr WORD kCopyGuardSettings[] = {512, 513, 514, 515, 516, 517, 518, 519, 520,
                                       522, 523, 524, 525, 526, 527, 528, 529};
constexpr WORD kFreeSizeSettings[] = {918, 919, 342, 343, 346, 347, 1167, 1168, 1163, 1164, 1165, 1166};
constexpr WORD kTonerSaveSettings[] = {604, 605, 606};
constexpr WORD kNupLockSettings[] = {10422};
// Ties a page to settings whose marks have its controls processed although the controls are not
// bound to them.
struct PageSettings {
  WORD pageId;
  WORD kind;  // feature kind that must be enabled, 0 for none
  const WORD *ids;
  DWORD count;
};
#define KORV_ROW(page, kind, list) {page, kind, list, sizeof(list) / sizeof(list[0])}
constexpr PageSettings kPageSettings[] = {
    KORV_ROW(1017, 0, kFreeSizeSettings),
    KORV_ROW(1041, 0, kFreeSizeSettings),
    KORV_ROW(4024, 0, kTonerSaveSettings),
    KORV_ROW(4031, 2, kNupLockSettings),
};
#undef KORV_ROW
// 512 to 520 are nine ids and 522 to 529 eight; 521 is left out.
static_assert(sizeof(kCopyGuardSettings) / sizeof(kCopyGuardSettings[0]) == 17, "copy guard: 512-520, 522-529");

// The tab groups of a tab control's extra data.
struct TabGroup {
  WORD captionId;
  WORD itemCount;
  const WORD *items;
};
// Laid over Control::extra by a cast, so the tag must stay the first WORD: it is tested through
// extra[0] before the cast.
struct TabGroupList {
  WORD tag;
  WORD groupCount;
  const TabGroup *groups;
};

// The STATIC class procedure the icons replace: taken from the first icon, kept for good.
WNDPROC g_staticProc = nullptr;
// The icon that took the focus last, until it painted its focus rectangle.
HWND g_focusedIcon = nullptr;

bool Marked(const SettingItem *item) { return item != nullptr && (item->marks & ITEM_MARK_CHANGED_MASK) != 0; }

bool SettingMarked(DriverContext *ctx, DWORD id) { return Marked(FindItemById(ctx, id)); }

// Ids of 0 are skipped, so unused slots in a control's extra data do no harm.
bool AnyMarked(DriverContext *ctx, const WORD *ids, DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    if (ids[i] != 0 && SettingMarked(ctx, ids[i])) return true;
  return false;
}

bool KeptById(const SettingItem *item) {
  for (DWORD id : kKeptByPreset)
    if (item->id == id) return true;
  return false;
}

// The item that the preset comment edit is bound to, on whatever page it is.
const SettingItem *PresetCommentItem(DriverContext *ctx) {
  // The first page that has the edit decides. The result may be null, and then no marked item is
  // taken for the comment.
  for (SHORT p = 0; ctx->pages != nullptr && ctx->pages->pages != nullptr && p < ctx->pages->count; ++p) {
    const Control *control = FindControlByDlgItem(ctx, &ctx->pages->pages[p], kPresetCommentEdit);
    if (control != nullptr) return control->item;
  }
  return nullptr;
}

// Step 2: a hand edit of any setting drops the selected preset back to the current settings.
void DropPresetOnHandEdit(DriverContext *ctx, Page *page) {
  // On the preset management page and in the save dialog, edits leave the selection alone.
  if (page->pageId == kPresetManagementPage || page->pageId == kSavePresetDialog) return;
  SettingItem *presetItem = nullptr;
  const ULONGLONG preset = GetSettingValue(ctx, kQdmPresetNo, &presetItem);
  // A mark on the preset item means that the selection itself changed in this round, so the other
  // marks are not taken for a hand edit.
  if (preset < kFirstPreset || preset > kLastPreset || Marked(presetItem)) return;
  if (GetSettingRaw(ctx, kQdmPresentUIMode, nullptr) != 0) return;
  // Page 1011 drops the preset only when its parent window is itself a known page.
  if (page->pageId == kOptionPage) {
    HWND parent = page->window != nullptr ? GetParent(page->window) : nullptr;
    if (parent == nullptr || FindPageByHwnd(ctx, parent) == nullptr) return;
  }
  // The comment edit's item is looked up only once a marked item is not kept by its id.
  const SettingItem *comment = nullptr;
  bool commentKnown = false, edited = false;
  for (WORD i = 0; i < ctx->items->count && !edited; ++i) {
    const SettingItem *item = &ctx->items->items[i];
    if (!Marked(item) || KeptById(item)) continue;
    if (!commentKnown) {
      comment = PresetCommentItem(ctx);
      commentKnown = true;
    }
    // A marked comment item alone keeps the preset; the first other marked item ends the loop and
    // drops it.
    edited = item != comment;
  }
  if (!edited) return;
  // The value goes to 118 before the preset controls are attached again, so that they are set up
  // from the new selection.
  SetSettingValue(ctx, kQdmPresetNo, kNoPreset);
  RefreshPresetControls(ctx);
  ApplyPresetSlot(ctx, static_cast<DWORD>(-1));
}

// Step 3: the page is dirty only when some setting other than the copies changed.
bool DirtyBeyondCopies(DriverContext *ctx) {
  // The flag is read and reset in one go, so it counts for a single refresh, even when only the
  // copies turn out to have changed.
  const DWORD dirty = ctx->work->dirty;
  ctx->work->dirty = 0;
  if (dirty == 0) return false;
  for (WORD i = 0; i < ctx->items->count; ++i) {
    const SettingItem &item = ctx->items->items[i];
    // Compares the whole mask with ITEM_MARK_CHANGED, which is stricter than Marked, where one bit
    // of the mask is enough.
    if (item.id != kDmCopies && (item.marks & ITEM_MARK_CHANGED_MASK) == ITEM_MARK_CHANGED) return true;
  }
  return false;
}

// The settings the control shows besides its own item.
bool IndirectSettingMarked(DriverContext *ctx, Page *page, const Control *control) {
  const WORD *extra = control->extra;
  // With this tag, six setting ids stand in extra[3] to extra[8].
  if (extra != nullptr && extra[0] == kTagColorSources && AnyMarked(ctx, extra + 3, 6)) return true;
  if (extra != nullptr && extra[0] == kTagWhiteGraphic) {
    if (SettingMarked(ctx, kQdmFuncSelectWaterMark)) return true;
    // The fourteen ids in extra[1] to extra[14] count only while the watermark function is on; a
    // mark on the switch itself counts either way, so turning it off is noticed too.
    if (GetSettingRaw(ctx, kQdmFuncSelectWaterMark, nullptr) != 0 && AnyMarked(ctx, extra + 1, 14)) return true;
  }
  // Tests neither page nor control: while copy protection is on, one marked guard setting has each
  // control that gets this far processed.
  if (GetSettingRaw(ctx, kQdmFuncSelectCopyProtect, nullptr) != 0 &&
      AnyMarked(ctx, kCopyGuardSettings, sizeof(kCopyGuardSettings) / sizeof(kCopyGuardSettings[0])))
    return true;
  for (const PageSettings &row : kPageSettings) {
    // A row with a kind applies only while that kind is enabled, so page 4031 needs kind 2,
    // whereas kind 0 sets no condition.
    if (row.pageId != page->pageId || (row.kind != 0 && !IsFeatureKindEnabled(ctx, row.kind, 0))) continue;
    if (AnyMarked(ctx, row.ids, row.count)) return true;
  }
  return false;
}

// Step 6c: whether the control must be processed, re-attaching it where its classes or
// rules ask for it.
bool MustProcess(DriverContext *ctx, Page *page, Control *control, HWND window, DWORD full) {
  // Only classes that the control has in common with the change-class word count: 0x00050000
  // against flags of 0x00010000 leaves 0x00010000, and just that part is passed to
  // ClearChangeClass.
  const DWORD classes = GetChangeClass(ctx) & control->flags & kClassBits;
  if (classes != 0) {
    AttachControl(ctx, page, control);
    ClearChangeClass(ctx, classes);
    return true;
  }
  // The class and rule tests come before the test of full because they also attach the control;
  // with full tested first, a full refresh would skip that.
  if (HasGreyedRuleChanged(ctx, page, control) != 0 || HasHiddenRuleChanged(ctx, control) != 0) {
    // Only types 42 to 49 are attached again on a rule change. A set kInfoAttachAgain bit holds
    // this back for one pass, since ProcessControl clears it.
    if (control->typeCode >= kTypeFirstList && control->typeCode <= kTypeLastList &&
        (control->flags & kNoReattachOnRule) == 0 && (control->infoFlags & kInfoAttachAgain) == 0)
      AttachControl(ctx, page, control);
    return true;
  }
  if (full != 0 || Marked(control->item)) return true;
  if (IndirectSettingMarked(ctx, page, control)) return true;
  if (control->dlgItemId == kAlwaysProcessedItem) return true;
  // Last resort: a window that still has an area waiting to be painted is processed as well. FALSE
  // leaves its background alone.
  RECT update{};
  return GetUpdateRect(window, &update, FALSE) != FALSE;
}

// The page's tab control (its first control of that type), or none.
const Control *TabControlOf(const Page *page) {
  for (SHORT c = 0; c < page->controlCount; ++c)
    if (page->controls[c].typeCode == kTypeTabControl) return &page->controls[c];
  return nullptr;
}

// Whether the dialog item belongs to a tab other than the selected one.
bool OnUnselectedTab(DriverContext *ctx, Page *page, const Control *tabs, WORD dlgItemId) {
  // Without a tab control, or with extra data of another kind, no item is hidden on account of
  // tabs.
  if (tabs == nullptr || tabs->extra == nullptr || tabs->extra[0] != kTagTabGroups) return false;
  const TabGroupList *list = reinterpret_cast<const TabGroupList *>(tabs->extra);
  HWND window = tabs->window != nullptr ? tabs->window : GetDlgItem(page->window, tabs->dlgItemId);
  // Without a window, or with no tab selected, this is -1; no group index matches it, so an item
  // listed in a group then counts as unselected.
  const LRESULT selected = window != nullptr ? SendMessageW(window, TCM_GETCURSEL, 0, 0) : -1;
  (void)ctx;
  for (WORD g = 0; list->groups != nullptr && g < list->groupCount; ++g) {
    // The group index is the tab index. An item must be listed under one tab only, since an entry
    // under another tab is enough to hide it.
    if (static_cast<LRESULT>(g) == selected) continue;
    const TabGroup &group = list->groups[g];
    for (WORD i = 0; group.items != nullptr && i < group.itemCount; ++i)
      if (group.items[i] == dlgItemId) return true;
  }
  return false;
}

// A sheet opened without permission as the user default shows no explanations.
bool ExplanationsWithheld(DriverContext *ctx) {
  const ULONGLONG os = GetSettingRaw(ctx, kQdmOSKind, nullptr);
  return (os == 1 || os == 2) && GetSettingRaw(ctx, kQdmNoPermission, nullptr) == 1 &&
         GetSettingRaw(ctx, kQdmCallSrc, nullptr) == 1;
}

// Invalidates the icon's area in the parent rather than the icon window alone, so the page behind
// it is redrawn too. The count of 2 has MapWindowPoints convert both corners of the rectangle.
void InvalidateIcon(HWND icon, BOOL erase) {
  RECT r{};
  GetWindowRect(icon, &r);
  HWND parent = GetParent(icon);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
  InvalidateRect(parent, &r, erase);
}

// Steps 6i and 6j: the icon beside a greyed control with an explanation.
void UpdateIcon(DriverContext *ctx, Page *page, Control *control, HWND window, bool greyed, bool enabling) {
  // The last parameter is true when the window's enabled state did not match the greyed state, in
  // either direction, not only when the control is being enabled.
  const bool explained = control->infoId != 0 || (control->infoFlags & kInfoAlternate) != 0;
  if (enabling) {
    if ((control->infoId == 0 && control->altLabelId == 0) || (control->state & kHiddenMask) != 0) return;
    // The ids are erased in the control itself, so the decision lasts beyond this call until
    // something fills them again.
    if (ExplanationsWithheld(ctx)) {
      control->infoId = 0;
      control->altLabelId = 0;
      control->flagSettingId = 0;
      return;
    }
    if ((greyed && explained) || UsesAlternateLabel(ctx, control))
      CreateInfoIcon(ctx, page, control, window);
    else
      DestroyInfoIcon(page, control);
    return;
  }
  // When nothing flipped there are three outcomes: an alternate label ensures the icon, a control
  // that is not greyed or has no explanation loses it, and a greyed control with an explanation
  // keeps what it has.
  if (UsesAlternateLabel(ctx, control))
    CreateInfoIcon(ctx, page, control, window);
  else if (!greyed || !explained)
    DestroyInfoIcon(page, control);
}

// Works in a fixed order: hidden bits, modules, greyed bits, then the window. Each step reads what
// the earlier ones left in control->state, so a step moved up would work on the state of the
// previous refresh.
void ProcessControl(DriverContext *ctx, Page *page, Control *control, HWND window, const Control *tabs) {
  control->infoFlags &= ~kInfoAttachAgain;
  const void *feature = control->ruleNode;
  // A control without a rule node keeps its hidden bits, and the tab test does not apply to it
  // either.
  if (feature != nullptr) {
    WORD hidden = IsFeatureOrOptionDisabled(ctx, static_cast<const FeatureNode *>(feature), control->dlgItemId) ? 1 : 0;
    if (hidden == 0 && OnUnselectedTab(ctx, page, tabs, control->dlgItemId)) hidden = 1;
    control->state = static_cast<WORD>((control->state & ~kHiddenMask) | hidden);
  }
  // Modules are told after the rules have set the hidden bits and before these are read, so a
  // change they make to the state through the pointer takes effect in this pass.
  if (IsFeatureBitSet(10) && IsFeatureKindEnabled(ctx, 4, 0)) {
    PageControlEvent event{page, control};
    NotifyModules(ctx, kEventControlAdjust, &event);
  }
  // Comes after the modules, so in the install option dialog the Cancel button of page 1011 ends
  // up hidden whatever they did.
  if (ctx->work->installOptionDialog == 1 && page->pageId == kOptionPage && control->dlgItemId == kCancelButton)
    control->state = static_cast<WORD>((control->state & ~kHiddenMask) | 1);
  const bool hidden = (control->state & kHiddenMask) != 0;
  // A hidden control gets greyed state 1 without asking its rules, which also disables its window.
  if (hidden)
    control->state = static_cast<WORD>((control->state & ~kGreyedMask) | (1u << kGreyedShift));
  else
    GetRuleGreyedState(ctx, page, control);
  const WORD greyedState = static_cast<WORD>((control->state & kGreyedMask) >> kGreyedShift);
  const bool greyed = greyedState != 0;
  const bool enabled = IsWindowEnabled(window) != FALSE;
  // Equal values mean that the window disagrees with the state: enabled but greyed, or disabled
  // but not greyed. EnableWindow is thus called only on a real change.
  if (enabled == greyed) {
    // Item 2164 keeps its window enabled while greyed, so it enters this branch again in each pass
    // as long as it stays greyed.
    if (!(greyed && control->dlgItemId == kAlwaysEnabledItem)) EnableWindow(window, greyed ? FALSE : TRUE);
    if (control->typeCode == kTypeScrollBar) EnableScrollBar(window, SB_CTL, greyed ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH);
    if (control->typeCode == kTypePresetList || control->typeCode == kTypeCheckList) InvalidateRect(window, nullptr, TRUE);
    UpdateIcon(ctx, page, control, window, greyed, true);
  } else {
    UpdateIcon(ctx, page, control, window, greyed, false);
  }
  // Reads the style bit because IsWindowVisible would also report false while the page itself is
  // hidden. As above, equal values mean a mismatch.
  const bool visible = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible == hidden) ShowWindow(window, hidden ? SW_HIDE : SW_SHOW);
  // The content of hidden controls is left alone unless the flag asks for it; they are processed
  // again when a rule or tab brings them back.
  if (hidden && (control->flags & kRefreshWhileHidden) == 0) return;
  if (control->typeCode == kTypeScrollBar && greyedState == 1) return;
  RefreshControl(ctx, page, control);
}

// Step 9: the focus leaves a control that was disabled for the next enabled sibling.
void MoveFocusOffDisabled(HWND focus) {
  if (focus == nullptr || IsWindowEnabled(focus)) return;
  HWND parent = GetParent(focus);
  if (parent == nullptr) return;
  HWND next = GetWindow(focus, GW_HWNDNEXT);
  // The first pass takes the siblings after the focus, the second starts at the parent's first
  // child. With A, B and C and the focus on a disabled B, C is tried first and then A. If none is
  // enabled, the focus stays.
  for (int pass = 0; pass < 2; ++pass) {
    for (; next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
      if (next != focus && IsWindowEnabled(next)) {
        SetFocus(next);
        return;
      }
    }
    next = GetWindow(parent, GW_CHILD);
  }
}

// Relies on the page's dialog procedure keeping its context in DWLP_USER; the result is null while
// that is not set.
DriverContext *ContextOfPage(HWND pageWindow) {
  return pageWindow != nullptr ? reinterpret_cast<DriverContext *>(GetWindowLongPtrW(pageWindow, DWLP_USER)) : nullptr;
}

// DefWindowProcW serves messages that reach the first icon before the STATIC procedure has been
// stored.
LRESULT PassOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_staticProc != nullptr ? CallWindowProcW(g_staticProc, hwnd, message, wParam, lParam)
                                 : DefWindowProcW(hwnd, message, wParam, lParam);
}

void ShowExplanation(DriverContext *ctx, const Control *control) {
  // The alternate text needs kind 2 enabled as well as the control's flag or label; in all other
  // cases infoId is shown.
  const bool alternate =
      IsFeatureKindEnabled(ctx, 2, 0) && ((control->infoFlags & kInfoAlternate) != 0 || UsesAlternateLabel(ctx, control));
  const UINT id = alternate ? static_cast<WORD>(control->altLabelId) : control->infoId;
  WCHAR *text = ctx->work->scratchText;
  LoadResString(ctx, id, text, KORV_SCRATCH_CHARS, TRUE);
  MessageBoxW(control->window, text, GetPrinterName(ctx), MB_ICONINFORMATION);
}

}  // namespace

// Nothing happens while a page is initialising or a refresh is running. The busy flag is needed
// because enabling, showing and filling windows sends messages that can lead back here. There is
// no return between setting and clearing it, and one added there would block later refreshes.
void RefreshPage(DriverContext *ctx, Page *page, DWORD full) {
  if (ctx == nullptr || ctx->work == nullptr || page == nullptr || ctx->work->pageInitialising != 0) return;
  WorkArea *work = ctx->work;
  // Taken before any control is disabled or hidden, since MoveFocusOffDisabled has to judge the
  // window that had the focus at the start.
  HWND focus = GetFocus();
  if (work->refreshBusy != 0) return;
  work->refreshBusy = 1;
  if (ctx->items != nullptr && ctx->items->items != nullptr) {
    // This call and the next two tests need the real marks and so must come before a full refresh
    // marks every item; otherwise each full refresh would look like a hand edit and drop the
    // preset.
    DropPresetOnHandEdit(ctx, page);
    const bool dirty = DirtyBeyondCopies(ctx);
    if (SettingMarked(ctx, kDmOrientation)) RefreshOrientationDependentControls(ctx);
    // Replaces only the change bits and keeps the other marks of an item.
    if (full != 0)
      for (WORD i = 0; i < ctx->items->count; ++i)
        ctx->items->items[i].marks = (ctx->items->items[i].marks & ~static_cast<ULONGLONG>(ITEM_MARK_CHANGED_MASK)) | ITEM_MARK_CHANGED;
    const Control *tabs = page->controls != nullptr ? TabControlOf(page) : nullptr;
    for (SHORT c = 0; page->controls != nullptr && c < page->controlCount; ++c) {
      Control *control = &page->controls[c];
      HWND window = control->window != nullptr ? control->window
                    : page->window != nullptr ? GetDlgItem(page->window, control->dlgItemId)
                                              : nullptr;
      if (window == nullptr) continue;
      // Done before MustProcess, whose update-region test then picks up a visible list.
      if ((full != 0 || dirty) && control->typeCode == kTypePresetList && (control->state & kHiddenMask) == 0)
        InvalidateRect(window, nullptr, FALSE);
      if (!MustProcess(ctx, page, control, window, full)) continue;
      ProcessControl(ctx, page, control, window, tabs);
    }
    // Waits until after the loop because one marked setting can concern several controls.
    ClearChangeMarks(ctx);
  }
  if (page->window != nullptr)
    for (HWND child = GetWindow(page->window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      if (IsInfoIconOf(page, child)) InvalidateIcon(child, FALSE);
  MoveFocusOffDisabled(focus);
  work->refreshBusy = 0;
}

// Counts the copies and each kind of change mark, unlike the dirty test of the refresh.
BOOL HasChangedSettings(DriverContext *ctx) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return FALSE;
  for (WORD i = 0; i < ctx->items->count; ++i)
    if ((ctx->items->items[i].marks & ITEM_MARK_CHANGED_MASK) != 0) return TRUE;
  return FALSE;
}

bool IsInfoIconOf(const Page *page, HWND window) {
  if (page == nullptr || page->controls == nullptr || window == nullptr) return false;
  const Control *control = reinterpret_cast<const Control *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Other children may hold unrelated user data, so the pointer is checked against the control
  // array before it is followed. Icons store element addresses, so the array must not move while
  // icons exist.
  if (control < page->controls || control >= page->controls + page->controlCount) return false;
  // The control's own window is ruled out by its id even if it carries the same pointer.
  return GetDlgCtrlID(window) != control->dlgItemId;
}

HWND FindInfoIcon(const Page *page, const Control *control) {
  if (page == nullptr || page->window == nullptr || control == nullptr) return nullptr;
  for (HWND child = GetWindow(page->window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (reinterpret_cast<const Control *>(GetWindowLongPtrW(child, GWLP_USERDATA)) == control &&
        GetDlgCtrlID(child) != control->dlgItemId)
      return child;
  return nullptr;
}

void CreateInfoIcon(DriverContext *ctx, Page *page, Control *control, HWND window) {
  if (page->window == nullptr || FindInfoIcon(page, control) != nullptr) return;
  RECT r{};
  GetWindowRect(window, &r);
  // For a control with left 100, top 50 and bottom 64 the height of 14 gives the point (80, 44);
  // with bottom 110 it is (80, 50). These are screen coordinates, converted next and then kept
  // from going negative at the page's edge.
  POINT at{r.left - kIconSize, r.bottom - r.top <= kIconSize ? r.bottom - kIconSize : r.top};
  ScreenToClient(page->window, &at);
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  // The null menu argument gives the icon the id 0, which tells it apart from the control's own
  // window in FindInfoIcon and IsInfoIconOf.
  HWND icon = CreateWindowExW(0, u"Static", nullptr, kIconStyle, at.x, at.y, kIconSize, kIconSize, page->window, nullptr,
                              GetLanguageResourceDll(ctx), nullptr);
  if (icon == nullptr) return;
  // Places the icon directly behind its control in the z-order, which is also the tab order, so
  // the Tab key reaches it right after the control.
  SetWindowPos(icon, window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const WNDPROC replaced =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(icon, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InfoIconWindowProc)));
  if (g_staticProc == nullptr) g_staticProc = replaced;
  // Until this is stored the icon's procedure sees a null control and passes on messages that need
  // one; FindInfoIcon cannot find the icon either.
  SetWindowLongPtrW(icon, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
}

void DestroyInfoIcon(Page *page, Control *control) {
  HWND icon = FindInfoIcon(page, control);
  if (icon == nullptr) return;
  // Windows may reuse a handle, so a stale value here could match a later icon.
  if (g_focusedIcon == icon) g_focusedIcon = nullptr;
  DestroyWindow(icon);
}

LRESULT CALLBACK InfoIconWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND parent = GetParent(hwnd);
  DriverContext *ctx = ContextOfPage(parent);
  Page *page = ctx != nullptr ? FindPageByHwnd(ctx, parent) : nullptr;
  Control *control = reinterpret_cast<Control *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that need the context, page or control fall through to the STATIC procedure when one
  // of them is missing.
  const bool usable = ctx != nullptr && ctx->work != nullptr && page != nullptr && control != nullptr;
  switch (message) {
    // The icon's style includes a border; returning 0 here keeps it from being drawn.
    case WM_NCPAINT: return 0;
    case WM_SETFOCUS:
      g_focusedIcon = hwnd;
      InvalidateIcon(hwnd, TRUE);
      return PassOn(hwnd, message, wParam, lParam);
    case WM_KILLFOCUS:
      InvalidateIcon(hwnd, TRUE);
      return PassOn(hwnd, message, wParam, lParam);
    case WM_PAINT: {
      // Leaves before BeginPaint, so the STATIC procedure can do the whole paint itself.
      if (!usable) break;
      PAINTSTRUCT paint;
      BeginPaint(hwnd, &paint);
      RECT client{};
      GetClientRect(hwnd, &client);
      DrawPreviewBitmap(ctx, page, control, hwnd, &client, MAKEINTRESOURCEW(kIconBitmap), 1, FALSE);
      // The rectangle is drawn once for each gain of focus. DrawFocusRect works by XOR, so a
      // second call over the same pixels would remove it.
      if (g_focusedIcon == hwnd && GetFocus() == hwnd) {
        DrawFocusRect(paint.hdc, &client);
        g_focusedIcon = nullptr;
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    // A STATIC without SS_NOTIFY answers HTTRANSPARENT, which would send clicks to the page;
    // HTCLIENT brings them to the icon.
    case WM_NCHITTEST: {
      RECT r{};
      GetWindowRect(hwnd, &r);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!usable || !PtInRect(&r, point)) break;
      if (GetCursor() != static_cast<HCURSOR>(ctx->work->handCursor)) {
        ctx->work->savedCursor = SetCursor(static_cast<HCURSOR>(ctx->work->handCursor));
        // With the capture, mouse moves keep arriving after the pointer has left the icon, and
        // WM_MOUSEMOVE uses that to end it.
        SetCapture(hwnd);
      }
      return HTCLIENT;
    }
    case WM_MOUSEMOVE: {
      RECT client{};
      GetClientRect(hwnd, &client);
      // The coordinates are signed: with the capture held, x = -3 means three pixels left of the
      // icon, and the capture is released.
      const LONG x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (x >= 0 && y >= 0 && x < client.right && y < client.bottom) return 1;
      ReleaseCapture();
      break;
    }
    case WM_LBUTTONDOWN:
      if (usable && GetCursor() == static_cast<HCURSOR>(ctx->work->handCursor))
        SetCursor(static_cast<HCURSOR>(ctx->work->pressedCursor));
      break;
    case WM_KEYUP:
      // Releasing the space bar shows the same explanation as a click; other keys go to the STATIC
      // procedure.
      if (wParam != VK_SPACE) break;
      [[fallthrough]];
    case WM_LBUTTONUP:
      if (!usable) break;
      // Put back before the message box opens, which does not return until the user closes it.
      if (GetCursor() == static_cast<HCURSOR>(ctx->work->pressedCursor))
        SetCursor(static_cast<HCURSOR>(ctx->work->handCursor));
      ShowExplanation(ctx, control);
      break;
    default: break;
  }
  return PassOn(hwnd, message, wParam, lParam);
}
