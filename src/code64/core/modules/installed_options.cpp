// Installed options and trays: the option rows with their on and off lists, the toggle
// that keeps dependent options consistent, and the tray list of the device page with each
// tray's per-tray settings. The page itself is drawn by the user-interface library.
#include "modules/installed_options.h"

#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/page_option_queries.h"
#include "modules/modules.h"
#include "modules/tray_index.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"
#include "static_tables.h"

namespace {

// Option ids greyed without a row while the remote output option is off.
#define REMOTE_OPTION_FIRST 285u
#define REMOTE_OPTION_LAST 288u
#define REMOTE_OPTION_SETTING 10062u

// The rows hold setting ids as signed 16-bit numbers, so the id passes through WORD before it is
// widened: 40000 is held as -25536 and comes back as 40000, where a direct cast would give
// 0xFFFF9C40.
LONG Value(DriverContext *ctx, SHORT setting) {
  return static_cast<LONG>(GetSettingValue(ctx, static_cast<DWORD>(static_cast<WORD>(setting)), nullptr));
}

// Writes the pairs in list order up to the one whose setting is 0; a null list writes nothing.
// Values are widened as unsigned 32-bit patterns, so -1 is passed as 0xFFFFFFFF with the upper
// half zero.
void Apply(DriverContext *ctx, const OptionSettingPair *list) {
  for (; list != nullptr && list->setting != 0; ++list)
    SetSettingValue(ctx, static_cast<WORD>(list->setting), static_cast<ULONGLONG>(static_cast<ULONG>(list->value)));
}

}  // namespace

const OptionDependencyRow *FindOptionRow(DWORD optionId, DWORD machineId) {
  // Id 0 ends the table and therefore finds no row; when an id occurs twice the first row wins.
  const OptionDependencyRow *row = GetOptionDependencyTable(machineId);
  for (; row != nullptr && row->optionId != 0; ++row)
    if (row->optionId == optionId) return row;
  return nullptr;
}

BOOL IsOptionRowInstalled(DriverContext *ctx, const OptionDependencyRow *row) {
  if (ctx == nullptr || ctx->settings == nullptr || row == nullptr) return FALSE;
  if (Value(ctx, row->setting) != row->value) return FALSE;
  // A second setting of 0 means the row has no second condition; otherwise both settings must hold
  // the row's values.
  return row->secondSetting == 0 || Value(ctx, row->secondSetting) == row->secondValue;
}

BOOL IsOptionRowGreyed(DriverContext *ctx, const OptionDependencyRow *row) {
  if (ctx == nullptr || ctx->settings == nullptr || row == nullptr || row->conditionSetting == 0) return FALSE;
  return Value(ctx, row->conditionSetting) == row->conditionValue;
}

WORD GetOptionPicture(DriverContext *ctx, DWORD optionId, BOOL controlDisabled, BOOL *greyed) {
  // Grey starts from the control's own state and can only be added below, so an enabled row cannot
  // light up a disabled control.
  BOOL grey = controlDisabled;
  WORD picture = OPTION_PICTURE_OFF;
  const OptionDependencyRow *row = FindOptionRow(optionId, 0);
  // The remote range is consulted only for ids without a row. Id 286 without a row, while setting
  // 10062 is 0, ends as picture 7002 with *greyed TRUE.
  if (row != nullptr) {
    if (IsOptionRowGreyed(ctx, row)) grey = TRUE;
    if (IsOptionRowInstalled(ctx, row)) picture = OPTION_PICTURE_ON;
  } else if (optionId >= REMOTE_OPTION_FIRST && optionId <= REMOTE_OPTION_LAST && ctx != nullptr &&
             ctx->settings != nullptr && GetSettingValue(ctx, REMOTE_OPTION_SETTING, nullptr) == 0) {
    grey = TRUE;
  }
  if (grey) picture = picture == OPTION_PICTURE_ON ? OPTION_PICTURE_ON_GREY : OPTION_PICTURE_OFF_GREY;
  if (greyed != nullptr) *greyed = grey;
  return picture;
}

// One pass in table order, reading the settings afresh for each row: a dependent switched on here
// counts for later rows, but earlier rows are not visited again. Only the target's own one or two
// settings are written, not its on list.
DWORD ResolveOptionDependencies(DriverContext *ctx, const OptionDependencyRow *changed) {
  DWORD flags = 0;
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  for (const OptionDependencyRow *r = GetOptionDependencyTable(0); r != nullptr && r->optionId != 0; ++r) {
    if (r->dependents == nullptr || !IsOptionRowInstalled(ctx, r)) continue;
    BOOL anyInstalled = FALSE;
    for (const OptionDependentRow *d = r->dependents; d->present != 0; ++d)
      if (IsOptionRowInstalled(ctx, FindOptionRow(static_cast<WORD>(d->optionId), 0))) anyInstalled = TRUE;
    // Nothing to do when one dependent is already installed or when the list is empty, its first
    // entry being the end mark.
    if (anyInstalled || r->dependents[0].present == 0) continue;
    const OptionDependencyRow *target = FindOptionRow(static_cast<WORD>(r->dependents[0].optionId), 0);
    // The second dependent is taken when the first has no row or is the option just toggled;
    // otherwise switching the first off would switch it straight back on. With no second entry the
    // changed option itself stays the target and is installed again.
    if ((target == nullptr || target == changed) && r->dependents[1].present != 0)
      target = FindOptionRow(static_cast<WORD>(r->dependents[1].optionId), 0);
    if (target == nullptr) continue;
    SetSettingValue(ctx, static_cast<WORD>(target->setting), static_cast<ULONGLONG>(static_cast<ULONG>(target->value)));
    if (target->secondSetting != 0)
      SetSettingValue(ctx, static_cast<WORD>(target->secondSetting),
                      static_cast<ULONGLONG>(static_cast<ULONG>(target->secondValue)));
    if (target->rebuild != 0) flags |= OPTION_FLAG_REBUILD_TRAYS;
    if (target->redraw != 0) flags |= OPTION_FLAG_REDRAW_OPTIONS;
  }
  return flags;
}

// Whether the option goes on or off is decided by its state before any write. Both paths then
// share the dependency pass and the row's own rebuild and redraw flags.
DWORD ToggleInstalledOption(DriverContext *ctx, DWORD optionId) {
  const OptionDependencyRow *row = FindOptionRow(optionId, 0);
  if (ctx == nullptr || ctx->settings == nullptr || row == nullptr || IsOptionRowGreyed(ctx, row)) return 0;
  if (!IsOptionRowInstalled(ctx, row)) {
    SetSettingValue(ctx, static_cast<WORD>(row->setting), static_cast<ULONGLONG>(static_cast<ULONG>(row->value)));
    if (row->secondSetting != 0)
      SetSettingValue(ctx, static_cast<WORD>(row->secondSetting),
                      static_cast<ULONGLONG>(static_cast<ULONG>(row->secondValue)));
    // The on list follows the row's own settings, so an entry naming one of them has the last
    // word.
    Apply(ctx, row->onList);
  } else {
    // The setting flips between 0 and 1: value 1 writes 0, value 0 writes 1. That alone makes the
    // row read as not installed, so the second setting is left to the off list.
    SetSettingValue(ctx, static_cast<WORD>(row->setting), static_cast<ULONGLONG>(static_cast<ULONG>(1 - row->value)));
    Apply(ctx, row->offList);
  }
  // This must come after the writes above, because the pass judges the rows by the current
  // settings.
  DWORD flags = ResolveOptionDependencies(ctx, row) | OPTION_FLAG_CHANGED;
  if (row->rebuild != 0) flags |= OPTION_FLAG_REBUILD_TRAYS;
  if (row->redraw != 0) flags |= OPTION_FLAG_REDRAW_OPTIONS;
  return flags;
}

// ---- The tray list ----

static const DWORD kTrayFirsts[TRAY_FIELD_COUNT] = {TRAY_PRESENCE_FIRST, TRAY_DIRECTION_FIRST, TRAY_PAPER_FIRST,
                                                    TRAY_MEDIA_FIRST, TRAY_LOCK_FIRST};

BOOL ReadTraySettings(DriverContext *ctx, DWORD index, TraySettings *out) {
  if (out == nullptr) return FALSE;
  *out = TraySettings{};
  if (ctx == nullptr || ctx->settings == nullptr || index >= TRAY_SETTING_INDEXES) return FALSE;
  // The pointers must stand in the order of the TRAY_FIELD_* numbers and of kTrayFirsts, since one
  // counter walks both arrays.
  LONG *fields[TRAY_FIELD_COUNT] = {&out->present, &out->direction, &out->paper, &out->media, &out->lock};
  for (DWORD f = 0; f < TRAY_FIELD_COUNT; ++f)
    *fields[f] = static_cast<LONG>(GetSettingValue(ctx, TraySettingId(kTrayFirsts[f], index), nullptr));
  return TRUE;
}

BOOL WriteTraySetting(DriverContext *ctx, DWORD field, DWORD index, LONG value) {
  if (ctx == nullptr || ctx->settings == nullptr || field >= TRAY_FIELD_COUNT) return FALSE;
  const DWORD id = TraySettingId(kTrayFirsts[field], index);
  // The index is not tested directly: id 0 is the sign that it addresses no per-tray setting.
  if (id == 0) return FALSE;
  SetSettingValue(ctx, id, static_cast<ULONGLONG>(static_cast<ULONG>(value)));
  return TRUE;
}

// A disabled tray counts as present through a substitution row naming it whose value or
// substitute is not disabled.
static BOOL SubstitutedTrayPresent(DriverContext *ctx, const FeatureNode *feature, WORD value) {
  for (const ValueSubstitutionRow *s = GetValueSubstitutionTable(); s != nullptr && s->value != 0; ++s) {
    if (s->value != value && s->substitute != value) continue;
    // The first row naming the value on either side decides, and later rows are not looked at. For
    // a disabled B in a row pairing A with B, the tray is present when A is not disabled.
    return !IsOptionDisabled(feature, s->value, ctx) || !IsOptionDisabled(feature, s->substitute, ctx);
  }
  return FALSE;
}

// Counting and filling share one walk, and both bring the presence settings up to date. With five
// enabled trays, a null `rows` returns 5, while room for three rows returns 3 and still updates
// the presence of all five.
DWORD ListInstalledTrays(DriverContext *ctx, const void *featureNode, TrayListRow *rows, DWORD capacity) {
  const FeatureNode *feature = static_cast<const FeatureNode *>(featureNode);
  DWORD listed = 0;
  if (ctx == nullptr || ctx->settings == nullptr || feature == nullptr) return 0;
  const WORD kind = static_cast<WORD>(GetFeatureNodeTypeWord(feature) & 0xFFu);
  if (kind != FEATURE_TYPE_PICK_ONE && kind != FEATURE_TYPE_PICK_MANY && kind != FEATURE_TYPE_PICK_SLOT) return 0;
  for (const FeatureOption *o = static_cast<const FeatureOption *>(feature->payload); o != nullptr;
       o = GetNextOptionNode(feature, o)) {
    const RuleItemEntry *rule = nullptr;
    const WORD value = GetOptionValueAndRule(feature, o, &rule);
    if (value == 0) break;
    const DWORD index = GetTrayIndex(value);
    LONG present = 1;
    // An option without a rule cannot be disabled, so the rules are asked only when it has one.
    const BOOL disabled = rule != nullptr && IsOptionDisabled(feature, value, ctx);
    if (disabled) {
      // A tray present by substitution gets presence 1 but no list row.
      present = SubstitutedTrayPresent(ctx, feature, value) ? 1 : 0;
    } else if (rows != nullptr && listed < capacity) {
      rows[listed].optionValue = value;
      rows[listed].index = index;
      ++listed;
    } else if (rows == nullptr) {
      ++listed;
    }
    // An index past the per-tray settings addresses none: nothing is written for it.
    const DWORD presence = TraySettingId(TRAY_PRESENCE_FIRST, index);
    // The comparison keeps a walk that finds nothing new from writing any setting.
    if (presence != 0 && static_cast<LONG>(GetSettingValue(ctx, presence, nullptr)) != present)
      SetSettingValue(ctx, presence, static_cast<ULONGLONG>(present));
  }
  return listed;
}

// The page half lives with the pages; without them no command is handled.
int OnTrayOptionsCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM wParam, LPARAM lParam,
                         void *privateData) {
  ModuleCommandFn command = GetModulePageCommand(TRAY_OPTIONS_MODULE_RECORD);
  return command != nullptr ? command(ctx, page, control, message, wParam, lParam, privateData) : 0;
}
