// The settings lock module's page half: the lock dialog of the device sheet (the locked values'
// texts, the N-up text, the confirmed OK, the resolution, N-up-for-all and default buttons) and
// the locked-defaults summary.
#include "modules/settings_lock_pages.h"

#include "controls/control_types.h"
#include "model/description_records.h"
#include "model/judge_eval.h"
#include "modules/modules.h"
#include "pages/page_seams.h"
#include "persistence/user_presets.h"
#include "services/ini_access.h"
#include "persistence/user_store.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/message_boxes.h"
#include "settings/resource_strings.h"
#include "driver_description.h"
#include "settings_item.h"

namespace {

// Shows which settings an administrator's lock holds and lets the lock's choices be changed and
// confirmed. Opening the dialog translates the raw locked values into resource strings, builds the
// N-up text and loads the current preset's name and comment. Clicks on the check boxes and the
// default button first run the control's ordinary command and then adjust the lock settings, after
// which dependent text is rebuilt from those settings. OK asks for confirmation before the
// resolution choice is copied and the page is marked as changed.
constexpr WORD kLockDialog = 4031;
constexpr WORD kLockSummary = 4032;
constexpr WORD kSummaryList = 3164;
constexpr DWORD kConfirmMessage = 12034;
// The lock dialog's controls and the edit page's N-up kinds, by their rule features' names.
constexpr char kTrayText[] = "QPD_IDC_LIMITATION_EDIT_SOURCETRAY";
constexpr char kMethodText[] = "QPD_IDC_LIMITATION_EDIT_PRINT_TYPE";
constexpr char kMediaText[] = "QPD_IDC_LIMITATION_EDIT_MEDIATYPE";
constexpr char kNupText[] = "QPD_IDC_LIMITATION_EDIT_NUP";
constexpr char kColorText[] = "QPD_IDC_LIMITATION_EDIT_COLOR";
constexpr char kResolutionCheck[] = "QPD_IDC_LIMITATION_CHOICE_RESOLUTION";
constexpr char kNupAllCheck[] = "QPD_IDC_LIMITATION_CHOICE_NUP_ALL_EFFECTIVELY";
constexpr char kDefaultButton[] = "QPD_IDC_LIMITATION_BUTTON_DEFAULT";
constexpr WORD kEditPage = 1003;
constexpr char kNupKindList[] = "QPD_IDC_EDIT_CHOICE_NUP_KIND";
constexpr WORD kFirstPreset = 119;
constexpr DWORD kPresetSlots = 16;
constexpr DWORD kTextChars = 1025;
constexpr DWORD kNupTextChars = 4096;

// Each locked-value text: its control, the work setting holding the raw value, the setting
// whose translation names it.
struct LockText {
  const char *control;
  DWORD copy;
  DWORD setting;
};
constexpr LockText kLockTexts[] = {
    {kTrayText, kWdmLock001Info, kDmDefaultSource},
    {kMediaText, kWdmLock002Info, kQdmMediaType},
    {kMethodText, kWdmLock006Info, kQdmPrnMethod},
    {kColorText, kWdmLock008Info, kDmColor},
};

// The page's control whose rule feature has this name; none when the page lacks it.
Control *NamedControl(DriverContext *ctx, Page *page, const char *name) {
  // The name leads to a rule feature, whose index is the control's id on the page. An unknown name
  // or a missing page gives no control, and the callers accept that.
  const RuleFeature *feature = FindRuleFeatureByName(name);
  return feature != nullptr && page != nullptr ? FindControlById(ctx, page, feature->featureIndex) : nullptr;
}

bool IsNamed(const Control *control, const char *name) {
  const RuleFeature *feature = FindRuleFeatureByName(name);
  // The index is cut to SHORT, so that it is compared at the same width on both sides.
  return feature != nullptr && control != nullptr && control->controlId == static_cast<SHORT>(feature->featureIndex);
}

// The resource string naming raw `raw` of `setting` (empty when it has none).
void LogicalValueName(DriverContext *ctx, DWORD setting, ULONGLONG raw, LPWSTR out, DWORD capacity) {
  // Emptied first, so every way out that finds no name leaves a valid empty string.
  out[0] = 0;
  const SettingItem *item = FindItemById(ctx, setting);
  if (item == nullptr) return;
  // The logical value is also the resource id of its name, and 0 stands for no name.
  const ULONGLONG logical = ToLogicalValue(ctx, item, raw);
  if (logical != 0) LoadResString(ctx, static_cast<UINT>(logical), out, static_cast<int>(capacity), FALSE);
}

void SetText(DriverContext *ctx, Page *page, const char *name, LPCWSTR text) {
  Control *control = NamedControl(ctx, page, name);
  if (control != nullptr && page->window != nullptr) SetDlgItemTextW(page->window, control->dlgItemId, text);
}

// The N-up text: with the lock over all kinds, every N-up kind no rule disables, one a line;
// otherwise the locked kind's name.
void UpdateNupText(DriverContext *ctx, Page *page) {
  WCHAR text[kNupTextChars] = {};
  if (GetSettingRaw(ctx, kQdmLock000InfoBitNupKindAll, nullptr) != 0) {
    // The kinds come from the list on the edit page, not from the lock dialog, so the text follows
    // the options and rules of that list.
    Page *edit = FindPageById(ctx, kEditPage);
    Control *list = NamedControl(ctx, edit, kNupKindList);
    const FeatureNode *node = list != nullptr ? static_cast<const FeatureNode *>(list->ruleNode) : nullptr;
    const FeatureOption *option = node != nullptr ? static_cast<const FeatureOption *>(node->payload) : nullptr;
    DWORD at = 0;
    for (; option != nullptr; option = option->next) {
      const WORD value = static_cast<WORD>(option->optionId & 0xFFFFu);
      // An option id of 0 ends the list.
      if (value == 0) break;
      if (IsOptionDisabled(node, value, ctx)) continue;
      WCHAR name[kTextChars] = {};
      LoadResString(ctx, value, name, kTextChars, FALSE);
      const DWORD length = static_cast<DWORD>(lstrlenW(name));
      const DWORD breakChars = at != 0 ? 2u : 0u;
      // Counts the line break, the name and the terminator, so a name goes in whole or the list
      // ends before it. At 4090 characters, a name of 4 needs 4090 + 2 + 4 + 1 = 4097 and no
      // longer fits in 4096.
      if (at + breakChars + length + 1 > kNupTextChars) break;
      if (breakChars != 0) {
        text[at++] = u'\r';
        text[at++] = u'\n';
      }
      for (DWORD i = 0; i < length; ++i) text[at++] = name[i];
      text[at] = 0;
    }
  } else {
    // The raw value is held in one setting but has to be translated by the rules of another, which
    // knows the names of the kinds.
    LogicalValueName(ctx, kQdmNUPPOSTKind, GetSettingRaw(ctx, kWdmLock003Info, nullptr), text, kNupTextChars);
  }
  // Set even when the text is empty, so that an earlier text does not remain.
  SetText(ctx, page, kNupText, text);
}

// The current preset's name and comment into 925 and 926; both empty without a preset.
void LoadPresetNameAndComment(DriverContext *ctx) {
  WCHAR name[kTextChars] = {}, comment[kTextChars] = {};
  const ULONGLONG preset = GetSettingValue(ctx, kQdmPresetNo, nullptr);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  // Numbers 119 to 134 are slots 0 to 15. Number 118, a larger number or a missing store skips the
  // reads and leaves both texts empty.
  if (preset >= kFirstPreset && preset - kFirstPreset < kPresetSlots && store != nullptr && section != nullptr) {
    WCHAR key[64];
    FormatPresetKey(key, 64, static_cast<DWORD>(preset - kFirstPreset), PRESET_KEY_NAME);
    ReadIniString(section, key, u"", name, kTextChars, store);
    FormatPresetKey(key, 64, static_cast<DWORD>(preset - kFirstPreset), PRESET_KEY_COMMENT);
    ReadIniString(section, key, u"", comment, kTextChars, store);
  }
  // Written in both cases, so the texts of an earlier preset are not kept when there is none now.
  SetItemString(ctx, FindItemById(ctx, kWdmPresetName), name);
  SetItemString(ctx, FindItemById(ctx, kWdmPresetComment), comment);
}

void InitLockDialog(DriverContext *ctx, Page *page) {
  for (const LockText &row : kLockTexts) {
    WCHAR text[kTextChars];
    // The locked raw value is read from the row's copy setting but translated through the setting
    // it belongs to, as the copy has no names of its own.
    LogicalValueName(ctx, row.setting, GetSettingRaw(ctx, row.copy, nullptr), text, kTextChars);
    SetText(ctx, page, row.control, text);
  }
  UpdateNupText(ctx, page);
  LoadPresetNameAndComment(ctx);
}

void RunTypeCommand(DriverContext *ctx, Page *page, Control *control, WPARAM wParam, LPARAM lParam) {
  const ModulePageServices *services = GetModulePageServices();
  if (services->dispatchControlCommand != nullptr) services->dispatchControlCommand(ctx, page, control, wParam, lParam);
}

void Refresh(DriverContext *ctx, Page *page) { GetPageSeams().refreshPage(ctx, page, 0); }

UINT CheckState(Page *page, const Control *control) {
  return page->window != nullptr ? IsDlgButtonChecked(page->window, control->dlgItemId) : 0;
}

int OnLockDialog(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (control == nullptr) {
    if (message == WM_INITDIALOG) {
      InitLockDialog(ctx, page);
      return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      // Cancelling reports the message as handled, so OK goes no further and nothing below is
      // written.
      if (ShowWarningMessageOkCancel(ctx, page->window, kConfirmMessage) == IDCANCEL) return 1;
      // The resolution choice reaches this setting only through a confirmed OK; returning 0
      // afterwards lets the dialog continue with its own OK handling.
      SetSettingRaw(ctx, kWdmLock007Info, GetSettingRaw(ctx, kQdmLockDstResolutionBoth, nullptr));
      ctx->work->lockPageChanged = 1;
    }
    return 0;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != control->dlgItemId) return 0;
  if (IsNamed(control, kResolutionCheck)) {
    // Taken before the ordinary command runs, so the lock bit follows the state the click left
    // even if that command changes the button.
    const UINT checked = CheckState(page, control);
    RunTypeCommand(ctx, page, control, wParam, lParam);
    SetSettingRaw(ctx, kQdmLock000InfoBitResolution, checked == BST_CHECKED ? 1 : 0);
    return 1;
  }
  if (IsNamed(control, kNupAllCheck)) {
    const UINT checked = CheckState(page, control);
    const ULONGLONG value = control->item != nullptr ? GetItemValue(ctx, control->item) : 0;
    // A click that changes nothing is left unhandled: checked with a value of 1, or unchecked with
    // 0. A control without an item counts as 0.
    if ((checked == BST_CHECKED ? 1u : 0u) == value) return 0;
    RunTypeCommand(ctx, page, control, wParam, lParam);
    // Must precede UpdateNupText, which reads this setting to choose between the list of all kinds
    // and the single locked kind.
    SetSettingValue(ctx, kQdmLock000InfoBitNupKindAll, checked == BST_CHECKED ? 1 : 0);
    UpdateNupText(ctx, page);
    Refresh(ctx, page);
    return 1;
  }
  if (IsNamed(control, kDefaultButton)) {
    // The ordinary command comes first, so the N-up text is rebuilt from the settings as that
    // command leaves them.
    RunTypeCommand(ctx, page, control, wParam, lParam);
    UpdateNupText(ctx, page);
    Refresh(ctx, page);
    return 1;
  }
  return 0;
}

}  // namespace

int OnSettingsLockPageCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam,
                              LPARAM lParam, void *) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->settings == nullptr || page == nullptr) return 0;
  // With the feature off, both the dialog and the summary are left without any handling from here.
  if (!IsFeatureKindEnabled(ctx, 2, 0)) return 0;
  if (page->pageId == kLockDialog) return OnLockDialog(ctx, page, control, message, wParam, lParam);
  // The summary text is built when its list paints, and 0 is returned so that painting continues.
  if (page->pageId == kLockSummary && control != nullptr && control->dlgItemId == kSummaryList && message == WM_PAINT)
    BuildSettingsSummaryText(ctx, page, control);
  return 0;
}
