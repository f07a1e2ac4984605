// Settings summary: the module of the status edits that list the current settings, with the
// text builder that follows a summary definition and the conditions that filter its lines.
#include "modules/modules.h"

#include "model/judge_eval.h"
#include "modules/installed_options.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "settings/resource_strings.h"
#include "driver_description.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"

namespace {

// This page and edit pick the one control whose text OnSettingsSummaryCommand rebuilds.
constexpr WORD kStatusPage = 1020;
constexpr WORD kStatusEdit = 2248;
// An entry with this label is not one line but the whole list of installed options, written by
// AppendOptionList.
constexpr WORD kOptionListLabel = 13442;
// Kept free after each line for the closing "etc" line.
constexpr DWORD kEtcReserve = 256;
// Shows that the list was cut short. Its 8 characters fit well within kEtcReserve.
constexpr WCHAR kEtc[] = u"\u30FB\u30FB\u30FB\u30FB\u30FBetc";
// Buffer size, terminator included, for a control that has no summary definition.
constexpr DWORD kPlainTextChars = 1025;

constexpr DWORD kWaterMark = 60;     // qdmFuncSelectWaterMark
constexpr DWORD kWmKind = 117;       // qdmWmKind
constexpr DWORD kMargin = 67;        // qdmFuncSelectMargin
constexpr DWORD kShiftDir = 95;      // qdmShiftDir
constexpr DWORD kNup = 56;           // qdmFuncSelectNup
constexpr DWORD kOsKind = 707;       // the DEVMODE's OS-class status byte
constexpr DWORD kTintBlockUi = 540;  // qdmFunc2SelectTintBlockUI

// 1. Setting = value for the labels first..last.
struct EqualityRow {
  WORD setting;
  WORD value;
  WORD first;
  WORD last;
};
// Both ends of a label range are included. Label 1007 stays while setting 87 is 3, and label 1008
// while it is 1. A label found in no row passes this check.
constexpr EqualityRow kEqualityRows[] = {
    {87, 3, 1006, 1007},      {87, 1, 1008, 1008},      {65, 1, 1010, 1011},      {64, 1, 1016, 1017},
    {70, 1, 1140, 1141},      {56, 1, 1020, 1020},      {67, 1, 1037, 1042},      {67, 1, 1045, 1046},
    {67, 1, 1051, 1053},      {79, 1, 13164, 13164},    {79, 1, 13166, 13179},    {8, 256, 13379, 13381},
    {46, 448, 13383, 13385},  {209, 5, 13400, 13400},   {209, 2, 13386, 13386},   {209, 1, 13387, 13387},
    {209, 3, 13391, 13392},   {209, 8, 13388, 13388},   {209, 8, 13393, 13393},   {209, 9, 13389, 13389},
    {209, 9, 13394, 13394},   {209, 9, 13401, 13401},   {209, 10, 13390, 13390},  {209, 10, 13395, 13395},
    {209, 10, 13402, 13402},
};

// 2. The watermark on and of kind k.
struct WatermarkKindRow {
  WORD first;
  WORD last;
  WORD kind;
};
// Label 1034, for example, stays while setting 60 is 1 and setting 117 is 2.
constexpr WatermarkKindRow kWatermarkKindRows[] = {{1022, 1029, 1}, {1034, 1034, 2}, {1035, 1036, 3}};

// 3. The n-th occurrence of a label within one build is tested against row n.
struct TwoEqualities {
  WORD settingA;
  WORD valueA;
  WORD settingB;  // 0: none
  WORD valueB;
};
// Each label of a group has its own counter, but all of them go through the same conditions.
// `rows` must not exceed the three conditions there is space for.
struct OccurrenceGroup {
  WORD labels[4];  // 0 ends early
  WORD rows;
  TwoEqualities conditions[3];
};
// Lets a definition list the same label several times, once per case. Label 1033 is tested for
// watermark kind 1 at its first occurrence, kind 2 at its second and kind 3 at its third, so at
// most one of the three stays. Further occurrences are not tested.
constexpr OccurrenceGroup kOccurrenceGroups[] = {
    {{1021, 1030, 1031, 1032}, 2, {{kWaterMark, 1, kWmKind, 1}, {kWaterMark, 1, kWmKind, 2}, {}}},
    {{1033, 0, 0, 0}, 3, {{kWaterMark, 1, kWmKind, 1}, {kWaterMark, 1, kWmKind, 2}, {kWaterMark, 1, kWmKind, 3}}},
    {{1203, 0, 0, 0}, 1, {{kWaterMark, 1, kWmKind, 1}, {}, {}}},
    {{1043, 1044, 0, 0}, 3, {{kMargin, 1, 100, 1}, {kMargin, 1, 101, 1}, {kMargin, 1, 102, 1}}},
    {{1201, 0, 0, 0}, 2, {{kNup, 1, 0, 0}, {kNup, 1, 0, 0}, {}}},
};
constexpr DWORD kOccurrenceLabels = 10;  // labels of the groups above, one counter each

// 4. Margin on and the shift direction one of two values.
struct EitherOrRow {
  WORD label;
  WORD values[2];
};
// With margin on and shift direction 1, labels 1047 and 1049 stay while 1048 and 1050 are dropped.
constexpr EitherOrRow kEitherOrRows[] = {{1047, {1, 3}}, {1048, {2, 4}}, {1049, {1, 2}}, {1050, {3, 4}}};

// 5. The cover media line: the first row whose page and control exist and whose control
// shows the entry's value feature decides by its setting.
constexpr WORD kCoverMediaLabel = 1145;
struct CoverMediaRow {
  WORD page;
  WORD control;
  WORD setting;
};
// The order counts, because CheckEntry stops at the first row that fits the entry.
constexpr CoverMediaRow kCoverMediaRows[] = {{1030, 2861, 65}, {1031, 2863, 64}, {1043, 2865, 66}, {4014, 2855, 70}};

// 6. The OS class among a set.
struct OsClassRow {
  WORD label;
  BYTE classes[2];  // 0: unused
};
// Label 1057 needs class 1, while 13182 accepts 1 or 2 and 13455 accepts 2 or 3.
constexpr OsClassRow kOsClassRows[] = {{1057, {1, 0}}, {13182, {1, 2}}, {13455, {2, 3}}};

// 7. A text setting that must not be empty; an empty one gives an empty line.
struct TextRow {
  WORD label;
  WORD setting;
};
constexpr TextRow kTextRows[] = {{13333, 10271}, {13334, 10272}, {13335, 203}};

// 8. The job binder add-on.
constexpr WORD kAddOnLabel = 13420;
constexpr DWORD kAddOnJobBinder = 2;
// 9. With the tint block: these need its page switched off.
constexpr WORD kTintBlockLabels[] = {13420, 13423, 13424};
// 10. Dropped when the rules disable the setting's whole feature.
struct DisabledRow {
  WORD label;
  WORD setting;
};
// Labels 13420, 13423 and 13424 are also in kTintBlockLabels, so they have to pass both checks.
constexpr DisabledRow kDisabledRows[] = {{1058, 201},  {13422, 211}, {13421, 212}, {13423, 213}, {13420, 215},
                                         {13424, 217}, {13425, 218}, {13426, 219}, {13427, 220}, {13460, 178}};

bool RawIs(DriverContext *ctx, DWORD setting, DWORD value) { return GetSettingRaw(ctx, setting, nullptr) == value; }

bool HoldsBoth(DriverContext *ctx, const TwoEqualities &c) {
  return RawIs(ctx, c.settingA, c.valueA) && (c.settingB == 0 || RawIs(ctx, c.settingB, c.valueB));
}

bool IsTextEmpty(DriverContext *ctx, DWORD setting) {
  SettingItem *item = FindItemById(ctx, setting);
  // A setting without an item counts as empty, so its label gives an empty line.
  if (item == nullptr) return true;
  WCHAR text[1025];
  // Set beforehand so that the buffer reads as empty if the call below writes nothing.
  text[0] = 0;
  GetItemString(ctx, item, text);
  return text[0] == 0;
}

// Occurrence counters of one build, one per label of the groups.
struct Counters {
  BYTE seen[kOccurrenceLabels];
};

// Checks 3 and 5 to 10 (1, 2 and 4 are plain tables); `emptyLine` says check 7 failed.
enum Verdict { kKeep, kDrop, kEmptyLine };

// Runs an entry through the checks in turn and returns at the first that fails. It must be called
// once per entry and in the definition's order, since check 3 depends on how often a label has
// come up before.
Verdict CheckEntry(DriverContext *ctx, const SummaryEntry &entry, Counters *counters) {
  const WORD label = entry.label;
  for (const EqualityRow &row : kEqualityRows)
    if (label >= row.first && label <= row.last && !RawIs(ctx, row.setting, row.value)) return kDrop;
  for (const WatermarkKindRow &row : kWatermarkKindRows)
    if (label >= row.first && label <= row.last && !(RawIs(ctx, kWaterMark, 1) && RawIs(ctx, kWmKind, row.kind)))
      return kDrop;
  // Index of the counter for the label being looked at. It moves on for each label in table order,
  // matching or not, so the counter array needs at least as many places as the groups have labels.
  DWORD counter = 0;
  for (const OccurrenceGroup &group : kOccurrenceGroups) {
    for (WORD l : group.labels) {
      if (l == 0) break;
      if (l == label) {
        BYTE &seen = counters->seen[counter];
        if (seen < group.rows) {
          // The counter advances before the condition is judged. A dropped occurrence is thus
          // counted as well, and the next one meets the next row.
          const TwoEqualities &condition = group.conditions[seen++];
          if (!HoldsBoth(ctx, condition)) return kDrop;
        }
      }
      ++counter;
    }
  }
  for (const EitherOrRow &row : kEitherOrRows) {
    if (label != row.label) continue;
    const ULONGLONG shift = GetSettingRaw(ctx, kShiftDir, nullptr);
    if (!RawIs(ctx, kMargin, 1) || (shift != row.values[0] && shift != row.values[1])) return kDrop;
  }
  if (label == kCoverMediaLabel) {
    for (const CoverMediaRow &row : kCoverMediaRows) {
      Page *page = FindPageById(ctx, row.page);
      // A missing page or control does not drop the line; the next row is tried, and if none fits
      // the line stays.
      if (page == nullptr || page->controls == nullptr) continue;
      const Control *found = nullptr;
      for (SHORT i = 0; i < page->controlCount; ++i)
        if (page->controls[i].dlgItemId == row.control) found = &page->controls[i];
      // The control must show the same feature as the entry. The same label can so appear for
      // several features, each judged by its own setting.
      if (found == nullptr || static_cast<WORD>(found->controlId) != entry.valueFeature) continue;
      if (!RawIs(ctx, row.setting, 1)) return kDrop;
      break;
    }
  }
  for (const OsClassRow &row : kOsClassRows) {
    if (label != row.label) continue;
    const ULONGLONG os = GetSettingRaw(ctx, kOsKind, nullptr);
    // The test for 0 keeps the unused second field out of the comparison. Without it, an OS value
    // of 0 would match label 1057, whose second class is 0.
    if (os != row.classes[0] && (row.classes[1] == 0 || os != row.classes[1])) return kDrop;
  }
  for (const TextRow &row : kTextRows)
    if (label == row.label && IsTextEmpty(ctx, row.setting)) return kEmptyLine;
  if (label == kAddOnLabel && IsAddOnInstalled(kAddOnJobBinder, ctx) != 1) return kDrop;
  if (IsFeatureBitSet(8) && IsFeatureKindEnabled(ctx, 3, 0)) {
    for (WORD l : kTintBlockLabels)
      if (label == l && !RawIs(ctx, kTintBlockUi, 0)) return kDrop;
  }
  for (const DisabledRow &row : kDisabledRows) {
    if (label != row.label) continue;
    const FeatureNode *node = FindFeatureForSetting(row.setting, ctx);
    // A setting that belongs to no feature cannot be disabled here, so its line stays.
    if (node != nullptr && IsOptionDisabled(node, 0, ctx)) return kDrop;
  }
  return kKeep;
}

// The text under construction: `room` characters are left before the terminator.
struct Output {
  WCHAR *text;
  // Characters written so far. It stays below capacity, and text[length] holds the terminator
  // between calls.
  DWORD length;
  DWORD capacity;  // with the terminator
  // The capacity must be at least 1, or this unsigned subtraction wraps; BuildSummaryText refuses
  // 0.
  DWORD Room() const { return capacity - 1 - length; }
  // Text that does not fit is cut without notice, and the terminator still has its place.
  void Append(const WCHAR *s) {
    while (*s != 0 && length + 1 < capacity) text[length++] = *s++;
    text[length] = 0;
  }
  void Settle() {  // after a writer filled text + length in place
    while (length + 1 < capacity && text[length] != 0) ++length;
    text[length] = 0;
  }
};

// The loader writes straight into the free end of the buffer and is given the room plus the
// terminator. Settle then finds the new length.
void AppendResString(DriverContext *ctx, Output *out, UINT id) {
  if (out->Room() == 0) return;
  LoadResString(ctx, id, out->text + out->length, static_cast<int>(out->Room() + 1), TRUE);
  out->Settle();
}

void AppendFeatureText(DriverContext *ctx, Output *out, WORD feature) {
  if (out->Room() == 0) return;
  FormatSettingText(ctx, feature, out->text + out->length, out->Room() + 1);
  out->Settle();
}

// Writes the heading and one line per installed option, up to the row with optionId 0. Each line,
// the last included, ends with a break, so the caller adds none.
void AppendOptionList(DriverContext *ctx, Output *out) {
  AppendResString(ctx, out, kOptionListLabel);
  out->Append(u"\r\n");
  const OptionDependencyRow *rows = GetOptionDependencyTable();
  for (; rows != nullptr && rows->optionId != 0; ++rows) {
    if (!IsOptionRowInstalled(ctx, rows)) continue;
    AppendResString(ctx, out, rows->optionId);
    out->Append(u"\r\n");
  }
}

}  // namespace

// Writes the lines of the definition that pass CheckEntry and returns the length without the
// terminator. On null or empty input it returns 0, with the text emptied if there is a buffer.
DWORD BuildSummaryText(DriverContext *ctx, const SummaryDefinition *definition, WCHAR *text, DWORD capacity) {
  if (text == nullptr || capacity == 0) return 0;
  text[0] = 0;
  if (ctx == nullptr || ctx->settings == nullptr || definition == nullptr || definition->entries == nullptr) return 0;
  Output out{text, 0, capacity};
  // Starts at zero for every build, so the occurrences of an earlier build do not count.
  Counters counters{};
  for (WORD i = 0; i < definition->count; ++i) {
    const SummaryEntry &entry = definition->entries[i];
    const Verdict verdict = CheckEntry(ctx, entry, &counters);
    // A dropped entry leaves no gap, unlike the empty line below, which keeps its place in the
    // list.
    if (verdict == kDrop) continue;
    if (verdict == kEmptyLine) {
      out.Append(u"\r\n");
      continue;
    }
    if (entry.label == kOptionListLabel) {
      AppendOptionList(ctx, &out);
    } else {
      AppendResString(ctx, &out, entry.label);
      // An entry without a switch counts as on. With the switch at 1 the value is shown; otherwise
      // the switch's own text is, which also serves an entry that has a switch but no value.
      const ULONGLONG on = entry.switchFeature != 0 ? GetSettingValueByFeature(ctx, entry.switchFeature, nullptr) : 1;
      if (on == 1 && entry.valueFeature != 0) {
        AppendFeatureText(ctx, &out, entry.valueFeature);
      } else if (entry.switchFeature != 0) {
        AppendFeatureText(ctx, &out, entry.switchFeature);
      }
      // The definition's last entry gets no line break. This goes by position, so if that entry is
      // dropped the text ends with the break of the line before.
      if (i + 1 == definition->count) break;
      out.Append(u"\r\n");
    }
    // With a capacity of 1025, for example, the list is closed once 769 characters are written, as
    // 1024 - 769 = 255 is below the reserve.
    if (out.Room() < kEtcReserve) {
      out.Append(kEtc);
      break;
    }
  }
  return out.length;
}

// Takes the text from the control's summary definition, else from its setting item, else from its
// window. It then changes the window only if the text differs.
void BuildSettingsSummaryText(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr) return;
  // The tag in the first element tells a summary definition from other extra data; the cast is
  // valid only when it matches.
  const SummaryDefinition *definition = control->extra != nullptr && control->extra[0] == SUMMARY_DEFINITION_TAG
                                            ? reinterpret_cast<const SummaryDefinition *>(control->extra)
                                            : nullptr;
  const DWORD chars = definition != nullptr ? SUMMARY_TEXT_CHARS : kPlainTextChars;
  WCHAR *built = static_cast<WCHAR *>(AllocZero(chars * sizeof(WCHAR)));
  // Holds the text now in the window, for the comparison at the end. If either buffer cannot be
  // had, the window is left as it is and the other buffer is still freed.
  WCHAR *shown = static_cast<WCHAR *>(AllocZero(chars * sizeof(WCHAR)));
  if (built != nullptr && shown != nullptr) {
    if (definition != nullptr) {
      BuildSummaryText(ctx, definition, built, chars);
    } else if (control->item != nullptr && control->item->storeSection != nullptr) {
      GetItemString(ctx, control->item, built);
    } else if (control->window != nullptr) {
      GetWindowTextW(control->window, built, static_cast<int>(chars));
    }
    built[chars - 1] = 0;
    if (control->window != nullptr) GetWindowTextW(control->window, shown, static_cast<int>(chars));
    const LONG style = control->window != nullptr ? GetWindowLongW(control->window, GWL_STYLE) : 0;
    // In a multi-line edit the two characters backslash and n become CR and LF. Both pairs are two
    // characters long, so the text is changed in place without moving the rest.
    if ((style & ES_MULTILINE) != 0) {
      for (DWORD i = 0; built[i] != 0 && built[i + 1] != 0; ++i) {
        if (built[i] == u'\\' && built[i + 1] == u'n') {
          built[i] = u'\r';
          built[i + 1] = u'\n';
          ++i;
        }
      }
    }
    // Finds the first difference, the terminators included: "ab" against "abc" stops at index 2,
    // where 0 and 'c' differ, so the window is updated.
    DWORD i = 0;
    while (built[i] != 0 && built[i] == shown[i]) ++i;
    // The build is started by WM_PAINT, and setting a window's text makes it paint again. Writing
    // unchanged text would therefore keep the control repainting without end.
    if (built[i] != shown[i] && control->window != nullptr) SetWindowTextW(control->window, built);
  }
  FreeIfNotNull(built);
  FreeIfNotNull(shown);
}

// Rebuilds the text when the status edit is painted. It returns 0 in either case, so the message
// is not reported as handled.
int OnSettingsSummaryCommand(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM, LPARAM,
                             void *) {
  if (page != nullptr && control != nullptr && page->pageId == kStatusPage && control->dlgItemId == kStatusEdit &&
      message == WM_PAINT)
    BuildSettingsSummaryText(ctx, page, control);
  return 0;
}
