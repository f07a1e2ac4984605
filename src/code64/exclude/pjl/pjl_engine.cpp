// The PJL option engine: rows found by name and setting, lines applied to a handle's
// positions and its context, value texts, the built command text, the change text and the
// new base, the what-if test and the value lists of the PJL-command exports.
#include "pjl/pjl_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devmode_private.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/model_services.h"
#include "model/option_availability.h"
#include "persistence/stamp_store.h"
#include "services/memory.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

using namespace korv_setting_ids;

namespace {

// The engine keeps a handle's options as positions counted from 1: those up to
// PJL_LAST_SETTING_POSITION mirror raw settings of the context, higher ones exist in the handle
// alone. ApplyPjlSetLine turns a line into positions and settings. UpdateExcCommandText then runs
// the rules, reads the positions back, builds the command text, diffs it against the base for the
// pending change and makes the new base. TestExcValue goes the same way on a saved state and puts
// it back, which is how the filtered value lists are made. Callers hold the handle's lock, as
// positions, context and work texts are changed in place.
constexpr DWORD kLengthCommandKind = 2;  // an item whose value is a length in the device's dots
// Scales between the number in a line and the device's dots, together with the horizontal
// resolution; see ReadExcNumber.
constexpr ULONGLONG kLengthUnit = 1200;
constexpr DWORD kWatermarkText = 1;
constexpr DWORD kWatermarkImage = 2;
// A watermark row with any of these high bits applies to text and image watermarks alike.
constexpr BYTE kWatermarkBothKinds = 0xF0;
constexpr DWORD kStringBytes = 1024;

const PjlEngineHooks kDefaultHooks = {IsForcedPortraitFeed, IsForcedLandscapeFeed};
// One set of hooks for the process, so a replacement is seen by every handle until
// ResetPjlEngineHooks.
PjlEngineHooks g_hooks = kDefaultHooks;

// Position 0 is outside: the arrays are indexed with position - 1.
bool InRange(DWORD p) { return p >= 1 && p <= PJL_POSITION_COUNT; }
bool IsModelRow(const PjlOptionRow *row) { return (row->kindFlags & PJL_KIND_MODEL) != 0; }
// Compares the whole field, so a row with any further kind bit is not a forced-feed row; the tests
// below only ask that their own bits are present.
bool IsForcedFeedRow(const PjlOptionRow *row) { return row->kindFlags == PJL_KIND_FORCED_FEED; }
bool IsBindingRow(const PjlOptionRow *row) { return (row->kindFlags & PJL_KIND_BINDING) == PJL_KIND_BINDING; }
bool IsBookletRow(const PjlOptionRow *row) { return (row->kindFlags & PJL_KIND_BOOKLET) == PJL_KIND_BOOKLET; }

bool ForcedFeedPositionSet(const ExcHandle *h) {
  const WORD *positions = GetPjlForcedFeedPositions();
  for (DWORD i = 0; i < PJL_FORCED_FEED_COUNT; ++i) {
    if (ExcItemSet(h, positions[i])) return true;
  }
  return false;
}

// A NULL value asks only whether the name is there; the text then goes into scratch.
bool BaseHas(const ExcHandle *h, const char *name, char *value) {
  char scratch[PJL_FIELD_BYTES];
  return h->baseText != nullptr && FindPjlValue(h->baseText, name, value != nullptr ? value : scratch) != FALSE;
}

const char *ForcedFeedName(DriverContext *ctx) {
  // Portrait is asked first and wins if both hooks say yes.
  if (g_hooks.forcedPortraitFeed(ctx)) return "SEF";
  if (g_hooks.forcedLandscapeFeed(ctx)) return "LEF";
  return "ALL";
}

ULONGLONG Clamp32(ULONGLONG v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v; }

const NumericRecord *NumberRecordOf(const FeatureNode *node) {
  // The node's type decides what payload points to, so it is tested before the cast.
  if (node == nullptr || (node->type & FEATURE_TYPE_NUMERIC) == 0) return nullptr;
  return static_cast<const NumericRecord *>(node->payload);
}

bool IsLengthSetting(DriverContext *ctx, DWORD setting) {
  const SettingItem *item = FindItemById(ctx, setting);
  return item != nullptr && item->commandKind == kLengthCommandKind;
}

void DecimalText(ULONGLONG v, char *text) {
  std::snprintf(text, PJL_FIELD_BYTES, "%llu", static_cast<unsigned long long>(v));
}

// A model node's option by id, its text or none.
const char *OptionText(const FeatureNode *node, ULONGLONG value) {
  if (node == nullptr || (node->type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) == 0) return nullptr;
  // Ids are compared in their low 16 bits only, so 0x10005 finds the option 5.
  const FeatureOption *option = static_cast<const FeatureOption *>(node->payload);
  while (option != nullptr && static_cast<WORD>(option->optionId) != static_cast<WORD>(value)) option = option->next;
  return option != nullptr ? reinterpret_cast<const char *>(option->command) : nullptr;
}

const BooleanRecord *BooleanOf(const FeatureNode *node) {
  if (node == nullptr || (node->type & FEATURE_TYPE_BOOLEAN) == 0) return nullptr;
  return static_cast<const BooleanRecord *>(node->payload);
}

// The setting's text in double quotes; none when it is empty or holds a character that would
// end the value early or start another line.
bool StringText(DriverContext *ctx, DWORD setting, char *text) {
  SettingItem *item = FindItemById(ctx, setting);
  const BYTE *field = item != nullptr ? GetItemAddress(ctx, item) : nullptr;
  if (field == nullptr) return false;
  char ansi[kStringBytes];
  std::memset(ansi, 0, sizeof ansi);
  const DWORD size = ITEM_SIZE(item);
  const DWORD type = ITEM_TYPE(item);
  if (type == ITEM_TYPE_WIDE_TEXT || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_TEXT13) {
    WCHAR wide[kStringBytes / 2];
    std::memset(wide, 0, sizeof wide);
    // Counts in units and leaves the last one as NUL: a field of 2000 bytes has 1000 units, of
    // which 511 are taken.
    const DWORD units = size / 2 < kStringBytes / 2 - 1 ? size / 2 : kStringBytes / 2 - 1;
    std::memcpy(wide, field, units * sizeof(WCHAR));
    ConvertWideToAnsi(ansi, wide, static_cast<int>(sizeof ansi - 1));
    ansi[sizeof ansi - 1] = 0;
  } else {
    const DWORD n = size < sizeof ansi - 1 ? size : sizeof ansi - 1;
    std::memcpy(ansi, field, n);
  }
  const size_t n = std::strlen(ansi);
  // Two quotes and the NUL come on top of the text: ABC needs 6 bytes.
  if (n == 0 || n + 3 > PJL_FIELD_BYTES) return false;
  if (std::strpbrk(ansi, "\"\r\n") != nullptr) return false;
  text[0] = '"';
  std::memcpy(text + 1, ansi, n);
  text[n + 1] = '"';
  text[n + 2] = 0;
  return true;
}

// A model node's value as text in a value kind.
bool ModelValueText(DriverContext *ctx, DWORD setting, const FeatureNode *node, DWORD kind, ULONGLONG raw,
                    char *text) {
  text[0] = 0;
  const SettingItem *item = FindItemById(ctx, setting);
  // Options of the description are keyed by logical value while positions and settings hold raw
  // ones, so the value is converted before the lookup.
  const ULONGLONG logical = item != nullptr ? ToLogicalValue(ctx, item, raw) : raw;
  const char *pick = nullptr;
  switch (kind) {
    case PJL_VALUE_ENUM:
      pick = OptionText(node, logical);
      break;
    case PJL_VALUE_BOOLEAN: {
      const BooleanRecord *record = BooleanOf(node);
      if (record != nullptr) pick = reinterpret_cast<const char *>(logical != 0 ? record->trueCommand : record->falseCommand);
      break;
    }
    case PJL_VALUE_NUMBER:
      WriteExcNumber(ctx, setting, node, static_cast<DWORD>(logical), text);
      return true;
    case PJL_VALUE_STRING:
      return StringText(ctx, setting, text);
    default:
      break;
  }
  // An empty text counts as no value, and so does one that leaves no room for its NUL.
  if (pick == nullptr || pick[0] == 0 || std::strlen(pick) >= PJL_FIELD_BYTES) return false;
  std::memcpy(text, pick, std::strlen(pick) + 1);
  return true;
}

// Every entry of an implied list agrees with the handle: a set position holds its value.
bool ImpliedAgrees(const ExcHandle *h, const ConditionListEntry *list) {
  for (const ConditionListEntry *e = list; e != nullptr; e = e->next) {
    if (ExcItemSet(h, e->settingId) && ExcItemValue(h, e->settingId) != static_cast<LONG>(e->value)) return false;
  }
  return true;
}

// Entries are set in list order; with reresolve each one may run its rules and so change what
// later entries meet.
void SetImplied(ExcHandle *h, const ConditionListEntry *list, BOOL reresolve) {
  for (const ConditionListEntry *e = list; e != nullptr; e = e->next) {
    ExcSetItem(h, e->settingId, static_cast<LONG>(e->value), reresolve);
  }
}

void WriteImpliedRaw(ExcHandle *h, const ConditionListEntry *list) {
  for (const ConditionListEntry *e = list; e != nullptr; e = e->next) {
    // Positions above the last setting have no field in the context and are only marked.
    if (e->settingId >= 1 && e->settingId <= PJL_LAST_SETTING_POSITION) SetSettingRaw(h->context, e->settingId, e->value);
    ExcMarkItem(h, e->settingId, static_cast<LONG>(e->value));
  }
}

const PjlValueRow *FindValueRow(DriverContext *ctx, const PjlOptionRow *row, const char *text) {
  if (row->values == nullptr) return nullptr;
  const PjlValueRow *byName = nullptr;
  for (DWORD i = 0; i < row->values->count; ++i) {
    const PjlValueRow *v = &row->values->rows[i];
    if (std::strcmp(v->name, text) != 0) continue;
    // The same name can stand in several rows with different conditions. The first whose condition
    // holds wins; if none does, the first row of that name is used, so a known name is still
    // found.
    if (EvaluateConditionList(ctx, v->condition)) return v;
    if (byName == nullptr) byName = v;
  }
  return byName;
}

// The place of a duplex type within its group of three: 1 to 3, 17 to 19 and 20 to 22 give 0, 1
// and 2 in turn, and any other code gives 0.
DWORD BindingOffset(LONG code) {
  switch (code) {
    case 2: case 18: case 21: return 1;
    case 3: case 19: case 22: return 2;
    default: return 0;
  }
}

// Moves a duplex type into the group of the booklet mode in force and keeps its place there: with
// a base of 20, code 3 has offset 2 and becomes 22. Without a booklet position, or with one
// outside the table, the code stays.
LONG BindingCode(const ExcHandle *h, LONG code) {
  if (!ExcItemSet(h, PJL_BOOKLET_POSITION)) return code;
  const LONG booklet = ExcItemValue(h, PJL_BOOKLET_POSITION);
  if (booklet < 0 || booklet >= PJL_BOOKLET_BASE_COUNT) return code;
  return static_cast<LONG>(GetPjlBookletBases()[booklet] + BindingOffset(code));
}

// A line of `callerLine` with `name`: its value into `value`.
bool CallerValue(const char *callerLine, const char *name, char *value) {
  return callerLine != nullptr && FindPjlValue(callerLine, name, value) != FALSE;
}

// One zeroed byte more than length makes the copy end in a NUL. The handle owns the result and
// frees it when it is replaced; NULL when memory runs out.
char *CopyText(const char *text, DWORD length) {
  char *copy = static_cast<char *>(AllocZero(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

// Covers the position arrays and the DEVMODE part of the context, which is what a trial writes to;
// RestoreState must get the same three buffers back.
void SaveState(const ExcHandle *h, BYTE *flags, LONG *values, BYTE *devmode) {
  std::memcpy(flags, h->setFlags, PJL_POSITION_COUNT);
  std::memcpy(values, h->values, PJL_POSITION_COUNT * sizeof(LONG));
  std::memcpy(devmode, GetContextDevmode(h->context), KORV_DEVMODE_TOTAL_SIZE);
}

void RestoreState(ExcHandle *h, const BYTE *flags, const LONG *values, const BYTE *devmode) {
  std::memcpy(h->setFlags, flags, PJL_POSITION_COUNT);
  std::memcpy(h->values, values, PJL_POSITION_COUNT * sizeof(LONG));
  std::memcpy(GetContextDevmode(h->context), devmode, KORV_DEVMODE_TOTAL_SIZE);
}

bool ListHasName(const PjlTextBuf *out, const char *name) {
  for (DWORD at = 0; at < out->length;) {
    // Steps from item to item by their NULs, so the list must consist of whole NUL-ended items.
    const char *item = out->data + at;
    if (std::strcmp(item, name) == 0) return true;
    at += static_cast<DWORD>(std::strlen(item)) + 1;
  }
  return false;
}

BOOL AppendItem(PjlTextBuf *out, const char *item) { return TextBufAppend(out, item) && TextBufAppendByte(out, 0); }

// The text `raw` would have after the rules when `candidate` is set: tried on the DEVMODE
// part, which is put back.
ULONGLONG TryNumber(ExcHandle *h, DWORD setting, LONG candidate) {
  BYTE devmode[KORV_DEVMODE_TOTAL_SIZE];
  std::memcpy(devmode, GetContextDevmode(h->context), sizeof devmode);
  SetSettingValue(h->context, setting, static_cast<ULONGLONG>(static_cast<DWORD>(candidate)));
  ResolveSettingsAfterChange(h->context);
  // Has to be read before the DEVMODE part is put back, or the result would be the old value.
  const ULONGLONG raw = GetSettingRaw(h->context, setting, nullptr);
  std::memcpy(GetContextDevmode(h->context), devmode, sizeof devmode);
  return raw;
}

// The node's command prefix without a trailing double quote, or its suffix without a
// leading one.
void AppendPrefix(PjlTextBuf *out, const FeatureNode *node, bool trimQuote) {
  // Trimming is for texts that bring their own quotes, as those of StringText do: a prefix ending
  // in =" is cut to = so that the quote does not stand twice.
  const OptionCommandPair *pair = node->optionCommands;
  if (pair == nullptr || pair->first == nullptr) return;
  const char *p = reinterpret_cast<const char *>(pair->first);
  DWORD n = static_cast<DWORD>(std::strlen(p));
  if (trimQuote && n > 0 && p[n - 1] == '"') --n;
  TextBufAppendBytes(out, p, n);
}
void AppendSuffix(PjlTextBuf *out, const FeatureNode *node, bool trimQuote) {
  const OptionCommandPair *pair = node->optionCommands;
  if (pair == nullptr || pair->second == nullptr) return;
  const char *p = reinterpret_cast<const char *>(pair->second);
  // The counterpart of the trim in AppendPrefix: the closing quote is already part of the value.
  if (trimQuote && p[0] == '"') ++p;
  TextBufAppend(out, p);
}

// Indexes ExcHandle::scratch. The texts are separate because UpdateExcCommandText and TestExcValue
// each need three of them at the same time.
enum ScratchText { kScratchText, kScratchChange, kScratchBase, kScratchCandidate };

// A work text of the handle, empty; made at its first use.
PjlTextBuf *Scratch(ExcHandle *h, ScratchText which) {
  // Hands back the same buffer for each use, so the previous content of that text is lost. If the
  // first allocation fails, data stays NULL and the caller has to test it.
  PjlTextBuf *buf = &h->scratch[which];
  if (buf->data == nullptr) {
    TextBufInit(buf);
  } else {
    // The failed mark is cleared as well, or one failed append would spoil the later uses of this
    // text.
    buf->failed = FALSE;
    TextBufTruncate(buf, 0);
  }
  return buf;
}

}  // namespace

PjlEngineHooks *GetPjlEngineHooks(void) { return &g_hooks; }
void ResetPjlEngineHooks(void) { g_hooks = kDefaultHooks; }

const PjlOptionRow *FindExcOptionByName(const char *name, DWORD mask) {
  if (name == nullptr) return nullptr;
  const PjlOptionRow *rows = GetPjlOptionRows();
  for (DWORD i = 0; i < PJL_OPTION_ROW_COUNT; ++i) {
    // The first row with the name decides: if its access does not match the mask, the result is
    // NULL and no later row is tried.
    if (std::strcmp(rows[i].name, name) == 0) return (rows[i].access & mask) != 0 ? &rows[i] : nullptr;
  }
  return nullptr;
}

const PjlOptionRow *FindExcOptionBySetting(DWORD setting, DWORD mask) {
  const PjlOptionRow *rows = GetPjlOptionRows();
  for (DWORD i = 0; i < PJL_OPTION_ROW_COUNT; ++i) {
    // Unlike the search by name, a row with the wrong access is passed over and the search goes
    // on.
    if (rows[i].setting == setting && (rows[i].access & mask) != 0) return &rows[i];
  }
  return nullptr;
}

DWORD LookupExcAlias(DWORD position) {
  const PjlAliasEntry *aliases = GetPjlAliases();
  for (DWORD i = 0; i < PJL_ALIAS_COUNT; ++i) {
    if (aliases[i].position == position) return aliases[i].row;
  }
  // Positions start at 1, so 0 can stand for no alias.
  return 0;
}

// Picks among the nodes of one setting: first the earliest of the variant that has option
// commands, then the last of the variant, then the first node of any variant. NULL only when the
// setting has no node, is 0 or the context has no description.
const FeatureNode *FindOptionNode(DriverContext *ctx, DWORD setting, DWORD variant) {
  const DescriptionHeader *header = GetContextModelHeader(ctx);
  if (header == nullptr || setting == 0) return nullptr;
  const FeatureNode *withPair = nullptr;
  const FeatureNode *lastOfVariant = nullptr;
  const FeatureNode *first = nullptr;
  for (const FeatureNode *node = header->firstNode; node != nullptr; node = node->next) {
    if (node->settingId != setting) continue;
    if (first == nullptr) first = node;
    if (node->variant != variant) continue;
    lastOfVariant = node;
    if (withPair == nullptr && node->optionCommands != nullptr) withPair = node;
  }
  if (withPair != nullptr) return withPair;
  return lastOfVariant != nullptr ? lastOfVariant : first;
}

// Changes the handle alone; writing the setting is up to the caller.
void ExcMarkItem(ExcHandle *h, DWORD position, LONG value) {
  if (h == nullptr || !InRange(position)) return;
  h->setFlags[position - 1] = 1;
  h->values[position - 1] = value;
}

BOOL ExcItemSet(const ExcHandle *h, DWORD position) {
  return h != nullptr && InRange(position) && h->setFlags[position - 1] != 0;
}

// Gives 0 for a position out of range, which is also a possible value, so ask ExcItemSet where the
// difference matters.
LONG ExcItemValue(const ExcHandle *h, DWORD position) {
  return h != nullptr && InRange(position) ? h->values[position - 1] : 0;
}

BOOL ExcItemDiffers(const ExcHandle *h, DWORD position, LONG value) {
  if (h == nullptr || !InRange(position)) return FALSE;
  // A position that was not set differs from any value, even from one equal to what its array
  // entry holds.
  return !ExcItemSet(h, position) || h->values[position - 1] != value;
}

// Without reresolve it only marks the position and writes the setting, leaving the rules to a
// later ResolveSettingsAfterChange. With it, the node's transact runs at once and the set
// positions are read back.
void ExcSetItem(ExcHandle *h, DWORD position, LONG value, BOOL reresolve) {
  if (h == nullptr || !InRange(position)) return;
  if (!reresolve) {
    ExcMarkItem(h, position, value);
    // The cast to DWORD keeps a negative value at 32 bits; it would otherwise be sign-extended to
    // 64.
    if (position <= PJL_LAST_SETTING_POSITION) SetSettingRaw(h->context, position, static_cast<DWORD>(value));
    return;
  }
  // An unchanged value stops here, so the transact is not run again for it.
  if (!ExcItemDiffers(h, position, value)) return;
  ExcMarkItem(h, position, value);
  if (position > PJL_LAST_SETTING_POSITION) return;
  SetSettingRaw(h->context, position, static_cast<DWORD>(value));
  const FeatureNode *node = FindOptionNode(h->context, position, 0);
  if (node != nullptr) RunFeatureTransact(node, h->context);
  // The transact may have changed other settings, and their positions would otherwise hold old
  // values.
  RefreshExcValues(h);
}

void RefreshExcValues(ExcHandle *h) {
  if (h == nullptr || h->context == nullptr) return;
  for (DWORD p = 1; p <= PJL_LAST_SETTING_POSITION; ++p) {
    // Only positions already set are read; this never adds an option to the handle.
    if (h->setFlags[p - 1] != 0) h->values[p - 1] = static_cast<LONG>(GetSettingRaw(h->context, p, nullptr));
  }
  // The booklet position is derived from the duplex type and not read: 18, for example, lies in 17
  // to 19 and gives booklet 1. A type outside the three groups leaves it alone.
  if (ExcItemSet(h, kQdmDuplexType) && ExcItemSet(h, PJL_BOOKLET_POSITION)) {
    const LONG type = ExcItemValue(h, kQdmDuplexType);
    if (type >= 1 && type <= 3) h->values[PJL_BOOKLET_POSITION - 1] = 0;
    else if (type >= 17 && type <= 19) h->values[PJL_BOOKLET_POSITION - 1] = 1;
    else if (type >= 20 && type <= 22) h->values[PJL_BOOKLET_POSITION - 1] = 2;
  }
}

BOOL IsExcOptionActive(const ExcHandle *h, const PjlOptionRow *row) {
  if (h == nullptr || row == nullptr) return FALSE;
  // A forced-feed row has no position of its own to ask, so the base must hold its line and one of
  // the forced-feed positions must be set.
  if (IsForcedFeedRow(row)) return BaseHas(h, row->name, nullptr) && ForcedFeedPositionSet(h);
  if (!ExcItemSet(h, row->setting)) return FALSE;
  for (const ConditionListEntry *e = row->implied; e != nullptr; e = e->next) {
    // Implied positions only have to be set; their values are not compared here.
    if (!ExcItemSet(h, e->settingId)) return FALSE;
  }
  return TRUE;
}

// The number of a line as a setting value: times eighth over seventh, for a length also times 1200
// over the horizontal resolution. With a scale of 1 to 1 at 600 dpi, 600 becomes 600 * 1200 / 600
// = 1200. Without a numeric record the number is taken as it is.
DWORD ReadExcNumber(DriverContext *ctx, DWORD setting, const FeatureNode *node, const char *text) {
  const ULONGLONG v = static_cast<DWORD>(std::atol(text));
  const NumericRecord *record = NumberRecordOf(node);
  if (record == nullptr || v == 0) return static_cast<DWORD>(v);
  ULONGLONG numerator = static_cast<ULONGLONG>(record->eighth);
  ULONGLONG divisor = static_cast<ULONGLONG>(record->seventh);
  if (IsLengthSetting(ctx, setting)) {
    numerator *= kLengthUnit;
    divisor *= static_cast<DWORD>(GetSettingRaw(ctx, kQdmDstResolutionW, nullptr));
  }
  // A zero divisor (a description without a scale, or no resolution yet) leaves the number.
  if (divisor == 0) return static_cast<DWORD>(v);
  const ULONGLONG scaled = Clamp32(v * numerator / divisor);
  // The division cuts off, so 1 at 2400 dpi would give 1200 / 2400 = 0; a number other than 0 is
  // kept at 1 at least, as 0 is a value of its own.
  return scaled == 0 ? 1 : static_cast<DWORD>(scaled);
}

// The inverse of ReadExcNumber, with numerator and divisor exchanged: 1200 at 600 dpi is written
// as 600. Both directions cut off fractions, so a round trip need not give the same number.
void WriteExcNumber(DriverContext *ctx, DWORD setting, const FeatureNode *node, DWORD value, char *text) {
  const NumericRecord *record = NumberRecordOf(node);
  ULONGLONG v = value;
  if (record != nullptr) {
    ULONGLONG numerator = static_cast<ULONGLONG>(record->seventh);
    ULONGLONG divisor = static_cast<ULONGLONG>(record->eighth);
    if (IsLengthSetting(ctx, setting)) {
      numerator *= static_cast<DWORD>(GetSettingRaw(ctx, kQdmDstResolutionW, nullptr));
      divisor *= kLengthUnit;
    }
    if (divisor != 0) {
      const ULONGLONG scaled = Clamp32(v * numerator / divisor);
      // The same rule as when reading: only a value of 0 is written as 0.
      v = (scaled == 0 && value != 0) ? 1 : scaled;
    }
  }
  DecimalText(v, text);
}

// Writes one line into the positions and the context. The result is 0 in each case, also when the
// option or the value is not known, so callers can't tell from it whether the line had an effect.
int ApplyPjlSetLine(ExcHandle *h, const PjlOptionRow *row, const char *value, BOOL reresolve) {
  if (h == nullptr || row == nullptr || value == nullptr || h->context == nullptr) return 0;
  DriverContext *ctx = h->context;
  // The implied settings come before the value, because the conditions of the value rows are
  // evaluated against the context they leave.
  SetImplied(h, row->implied, reresolve);
  // A forced-feed line sets nothing beyond what it implies; its value is worked out again in
  // BuildExcCommandText.
  if (IsForcedFeedRow(row) || row->setting == 0) return 0;
  if (IsModelRow(row)) {
    const FeatureNode *node = FindOptionNode(ctx, row->setting, row->variant);
    if (node == nullptr) return 0;
    ULONGLONG logical = 0;
    bool known = true;
    if (row->valueKind == PJL_VALUE_NUMBER) {
      logical = ReadExcNumber(ctx, row->setting, node, value);
    } else if (row->valueKind == PJL_VALUE_ENUM) {
      for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload);
           (node->type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) != 0 && o != nullptr; o = o->next) {
        if (o->command != nullptr && std::strcmp(reinterpret_cast<const char *>(o->command), value) == 0) {
          logical = static_cast<WORD>(o->optionId);
          break;
        }
      }
    } else if (row->valueKind == PJL_VALUE_BOOLEAN) {
      const BooleanRecord *record = BooleanOf(node);
      // Any text other than the node's true text counts as false.
      logical = record != nullptr && record->trueCommand != nullptr &&
                std::strcmp(reinterpret_cast<const char *>(record->trueCommand), value) == 0;
    } else {
      known = false;  // texts are not taken from lines
    }
    if (known) {
      SetSettingValue(ctx, row->setting, logical);
      if (row->setting <= PJL_LAST_SETTING_POSITION) {
        // The setting was written as a logical value, but positions hold raw ones, so the raw
        // value is read back instead of marking logical.
        ExcMarkItem(h, row->setting, static_cast<LONG>(GetSettingRaw(ctx, row->setting, nullptr)));
      }
    }
    return 0;
  }
  const PjlValueRow *v = FindValueRow(ctx, row, value);
  if (v == nullptr) return 0;
  SetImplied(h, v->implied, reresolve);
  // An off row has no code to write: its implied entries do the switching, and the position takes
  // whatever raw value the setting now has.
  if ((v->flags & PJL_VALUE_OFF) != 0) {
    if (row->setting <= PJL_LAST_SETTING_POSITION) {
      ExcMarkItem(h, row->setting, static_cast<LONG>(GetSettingRaw(ctx, row->setting, nullptr)));
    }
    return 0;
  }
  LONG code = v->code;
  if (IsBindingRow(row)) {
    code = BindingCode(h, code);
  } else if (IsBookletRow(row) && ExcItemSet(h, kQdmDuplexType)) {
    // The booklet position is marked first because BindingCode reads it: with a new base of 17, a
    // duplex type of 3 then becomes 17 + 2 = 19.
    ExcMarkItem(h, PJL_BOOKLET_POSITION, code);
    ExcSetItem(h, kQdmDuplexType, BindingCode(h, ExcItemValue(h, kQdmDuplexType)), reresolve);
  }
  ExcSetItem(h, row->setting, code, reresolve);
  return 0;
}

// Turns a raw value into the text of a line. FALSE with an empty text means that the option has
// nothing to write now.
BOOL FormatExcValue(const ExcHandle *h, const PjlOptionRow *row, LONG value, char *text) {
  text[0] = 0;
  if (h == nullptr || row == nullptr || h->context == nullptr) return FALSE;
  if (IsModelRow(row)) {
    const FeatureNode *node = FindOptionNode(h->context, row->setting, row->variant);
    if (node == nullptr) return FALSE;
    return ModelValueText(h->context, row->setting, node, row->valueKind, static_cast<DWORD>(value), text);
  }
  if (row->values == nullptr) return FALSE;
  for (DWORD i = 0; i < row->values->count; ++i) {
    const PjlValueRow *v = &row->values->rows[i];
    // An off row is considered for any value and is then decided by its implied entries alone, so
    // its place in the table matters: the first row that passes is taken.
    if (v->code != value && (v->flags & PJL_VALUE_OFF) == 0) continue;
    if (!ImpliedAgrees(h, v->implied)) continue;
    std::memcpy(text, v->name, std::strlen(v->name) + 1);
    return TRUE;
  }
  return FALSE;
}

BOOL BuildExcCommandText(PjlTextBuf *out, const ExcHandle *h, BOOL forcedFeed) {
  if (out == nullptr || h == nullptr || h->context == nullptr) return FALSE;
  // One mark per row, since several positions can lead to the same row through their aliases and
  // its line must appear once.
  bool emitted[PJL_OPTION_ROW_COUNT] = {};
  const PjlOptionRow *rows = GetPjlOptionRows();
  char text[PJL_FIELD_BYTES];
  // Lines come out in the order of positions, not in that of the base; readers look them up by
  // name.
  for (DWORD p = 1; p <= PJL_POSITION_COUNT; ++p) {
    if (!ExcItemSet(h, p)) continue;
    const PjlOptionRow *row = FindExcOptionBySetting(p, PJL_ACCESS_COMMAND);
    LONG value = ExcItemValue(h, p);
    if (row == nullptr) {
      const DWORD alias = LookupExcAlias(p);
      row = alias != 0 ? FindExcOptionBySetting(alias, PJL_ACCESS_COMMAND) : nullptr;
      // The value has to come from the alias position too, because the row's texts belong to that
      // setting. An alias of 0 leaves row NULL, and the position is skipped below.
      value = ExcItemValue(h, alias);
    }
    if (row == nullptr || emitted[row - rows]) continue;
    // Marked before the text is made, so a row that can't be formatted is not tried again from
    // another position.
    emitted[row - rows] = true;
    if (IsModelRow(row)) {
      const FeatureNode *node = FindOptionNode(h->context, row->setting, row->variant);
      if (node == nullptr || !FormatExcValue(h, row, value, text)) continue;
      const DWORD start = out->length;
      AppendPrefix(out, node, false);
      TextBufAppend(out, text);
      AppendSuffix(out, node, false);
      // Takes a half-written line off again; the failed mark stays and makes the whole build fail.
      if (out->failed) TextBufTruncate(out, start);
    } else if (ImpliedAgrees(h, row->implied) && FormatExcValue(h, row, value, text)) {
      TextBufAppendSetLine(out, row->name, text);
    }
  }
  // Written only when the base holds such a line, so that the option does not turn up in a command
  // that never had it.
  if (forcedFeed && ForcedFeedPositionSet(h) && BaseHas(h, "FORCEFEED", nullptr)) {
    TextBufAppendSetLine(out, "FORCEFEED", ForcedFeedName(h->context));
  }
  return !out->failed;
}

// Collects the lines the caller must still change to match text. Options the base does not hold
// are left out, so a program never receives a name it did not send.
BOOL DiffExcCommandText(PjlTextBuf *out, const char *base, const char *text, const char *callerLine) {
  if (out == nullptr || base == nullptr || text == nullptr) return FALSE;
  char name[PJL_FIELD_BYTES];
  char value[PJL_FIELD_BYTES];
  char baseValue[PJL_FIELD_BYTES];
  char callerValue[PJL_FIELD_BYTES];
  for (const char *p = text;;) {
    const int n = ParsePjlSetLine(p, name, value);
    if (n <= 0) break;
    p += n;
    if (!FindPjlValue(base, name, baseValue)) continue;
    const bool callerHas = CallerValue(callerLine, name, callerValue);
    // Leaves out what the caller already knows. With base A and new value B the line is written
    // unless the caller sent B itself; with base A and new value A it is written only if the
    // caller sent something else, which tells it that its B was turned back into A.
    const bool write = std::strcmp(value, baseValue) != 0 ? !(callerHas && std::strcmp(callerValue, value) == 0)
                                                          : (callerHas && std::strcmp(callerValue, value) != 0);
    if (write) TextBufAppendSetLine(out, name, value);
  }
  return !out->failed;
}

// Returns 1 when a change text is pending, 0 when there is none and -1 on failure. The rules run
// first and the positions are read back after them, since the text is built from positions.
int UpdateExcCommandText(ExcHandle *h, const char *callerLine) {
  if (h == nullptr || h->context == nullptr) return -1;
  ResolveSettingsAfterChange(h->context);
  RefreshExcValues(h);
  PjlTextBuf &text = *Scratch(h, kScratchText);
  PjlTextBuf &change = *Scratch(h, kScratchChange);
  PjlTextBuf &base = *Scratch(h, kScratchBase);
  const bool ready = text.data != nullptr && change.data != nullptr && base.data != nullptr;
  int result = -1;
  // A handle without a base diffs against an empty text, which shares no names and so gives no
  // change.
  if (ready && BuildExcCommandText(&text, h, TRUE) &&
      DiffExcCommandText(&change, h->baseText != nullptr ? h->baseText : "", text.data, callerLine)) {
    char name[PJL_FIELD_BYTES];
    char value[PJL_FIELD_BYTES];
    char other[PJL_FIELD_BYTES];
    bool keepBase = false;
    if (callerLine != nullptr && ParsePjlSetLine(callerLine, name, value) > 0 && std::strcmp(name, "FORCEFEED") == 0 &&
        BaseHas(h, "FORCEFEED", other) && ForcedFeedPositionSet(h)) {
      // For a forced-feed line from the caller the base stays word for word, so the value it sent
      // does not become the new base.
      keepBase = true;
      char written[PJL_FIELD_BYTES];
      // The forced feed is the finisher's to choose: the base's line goes back to the caller.
      if (std::strcmp(value, other) != 0 && !(FindPjlValue(change.data, "FORCEFEED", written) && std::strcmp(written, other) == 0)) {
        TextBufAppendSetLine(&change, "FORCEFEED", other);
      }
    }
    if (!change.failed) {
      result = 0;
      // The earlier pending change is given up only once the new one has been worked out.
      FreeIfNotNull(h->changeText);
      h->changeText = nullptr;
      h->changeLength = 0;
      if (change.length > 0) {
        h->changeText = CopyText(change.data, change.length);
        if (h->changeText == nullptr) result = -1;
        else {
          // Counts the NUL, as HandOut copies exactly this many bytes.
          h->changeLength = change.length + 1;
          result = 1;
        }
      }
    }
    // Makes the new base from the lines of the old one, in their order, with the values the rules
    // arrived at: if the base has 1 for an option and text has 3, the new base has 3.
    if (result != -1 && !keepBase && h->baseText != nullptr) {
      for (const char *p = h->baseText;;) {
        const int n = ParsePjlSetLine(p, name, value);
        if (n <= 0) break;
        p += n;
        if (FindPjlValue(text.data, name, other)) {
          // A line the text lacks is kept only during an update and only for a command option,
          // with the caller's value if it sent one. While a base is being set there is no caller's
          // line, and it is dropped.
          TextBufAppendSetLine(&base, name, other);
        } else if (callerLine != nullptr && FindExcOptionByName(name, PJL_ACCESS_COMMAND) != nullptr) {
          TextBufAppendSetLine(&base, name, CallerValue(callerLine, name, other) ? other : value);
        }
      }
      if (base.failed) {
        result = -1;
      } else {
        // The old text is freed only here, after the loop that reads it, and only if the new one
        // was built without a failure.
        FreeIfNotNull(h->baseText);
        h->baseText = nullptr;
        h->baseLength = 0;
        if (base.length > 0) {
          h->baseText = CopyText(base.data, base.length);
          if (h->baseText == nullptr) result = -1;
          else h->baseLength = base.length + 1;
        }
      }
    }
  }
  return result;
}

BOOL IsPjlValueAvailable(DriverContext *ctx, const PjlValueRow *value) {
  if (value == nullptr || (value->flags & PJL_VALUE_NEVER) != 0) return FALSE;
  // An alternate is offered only under a condition; without one it merely serves to understand the
  // name in a line.
  if ((value->flags & PJL_VALUE_ALTERNATE) != 0 && value->condition == nullptr) return FALSE;
  return EvaluateConditionList(ctx, value->condition);
}

// Tries a value as if the caller had sent it and tells whether it would stand without any other
// line of the base having to change. Settings and positions are put back afterwards, and the base
// and the pending change are not touched.
BOOL TestExcValue(ExcHandle *h, const PjlOptionRow *row, const PjlValueRow *value) {
  if (h == nullptr || row == nullptr || h->baseText == nullptr || h->context == nullptr) return FALSE;
  if (!IsPjlValueAvailable(h->context, value)) return FALSE;
  BYTE flags[PJL_POSITION_COUNT];
  LONG values[PJL_POSITION_COUNT];
  BYTE devmode[KORV_DEVMODE_TOTAL_SIZE];
  // From here to RestoreState there must be no early return, or the trial would stay in the
  // handle.
  SaveState(h, flags, values, devmode);
  // An off value has no code of its own; the implied entries below carry the trial.
  if ((value->flags & PJL_VALUE_OFF) == 0) {
    if (row->setting >= 1 && row->setting <= PJL_LAST_SETTING_POSITION) {
      SetSettingRaw(h->context, row->setting, static_cast<DWORD>(value->code));
    }
    ExcMarkItem(h, row->setting, value->code);
  }
  WriteImpliedRaw(h, row->implied);
  WriteImpliedRaw(h, value->implied);
  PjlTextBuf &candidate = *Scratch(h, kScratchCandidate);
  PjlTextBuf &text = *Scratch(h, kScratchText);
  PjlTextBuf &change = *Scratch(h, kScratchChange);
  const bool ready = candidate.data != nullptr && text.data != nullptr && change.data != nullptr;
  BOOL survives = FALSE;
  if (ready) {
    // Plays the part of the caller's line in the diff, so the tried value itself does not count as
    // a change.
    TextBufAppendSetLine(&candidate, row->name, value->name);
    // The booklet position was marked above, so the duplex type can be moved to the new group
    // before the rules see the two together.
    if (IsBookletRow(row) && ExcItemSet(h, kQdmDuplexType)) {
      const LONG code = BindingCode(h, ExcItemValue(h, kQdmDuplexType));
      SetSettingRaw(h->context, kQdmDuplexType, static_cast<DWORD>(code));
      ExcMarkItem(h, kQdmDuplexType, code);
    }
    ResolveSettingsAfterChange(h->context);
    RefreshExcValues(h);
    // An empty change means success. If the rules turn the value back, or alter another option of
    // the base, the diff has a line and the value is refused.
    survives = BuildExcCommandText(&text, h, FALSE) &&
               DiffExcCommandText(&change, h->baseText, text.data, candidate.data) && change.length == 0;
  }
  RestoreState(h, flags, values, devmode);
  return survives;
}

BOOL ListExcEnumValues(ExcHandle *h, const PjlOptionRow *row, BOOL filter, PjlTextBuf *out) {
  if (h == nullptr || row == nullptr || out == nullptr) return FALSE;
  if (IsForcedFeedRow(row)) {
    // No forced-feed position is set, so the option has no values now: an empty list, but not a
    // failure.
    if (!ForcedFeedPositionSet(h)) return TRUE;
    const bool portrait = g_hooks.forcedPortraitFeed(h->context) != FALSE;
    const bool landscape = g_hooks.forcedLandscapeFeed(h->context) != FALSE;
    if (!filter || portrait) AppendItem(out, "SEF");
    if (!filter || landscape) AppendItem(out, "LEF");
    // When filtered, ALL stands for neither direction being forced, so it does not appear next to
    // the other two.
    if (!filter || (!portrait && !landscape)) AppendItem(out, "ALL");
    return !out->failed;
  }
  if (row->values == nullptr) return TRUE;
  for (DWORD i = 0; i < row->values->count; ++i) {
    const PjlValueRow *v = &row->values->rows[i];
    bool listed;
    if (!filter) {
      // Unfiltered lists leave out alternates; the condition counts only for rows that are printer
      // options as well.
      listed = (v->flags & PJL_VALUE_ALTERNATE) == 0 &&
               ((row->access & PJL_ACCESS_PRINTER_OPTION) == 0 || EvaluateMappedConditionList(h->context, v->condition));
    } else {
      // TestExcValue works in the handle's scratch texts, so out must not be one of them.
      listed = ((v->flags & PJL_VALUE_ALTERNATE) == 0 || v->condition != nullptr) && TestExcValue(h, row, v);
    }
    // A name is listed once, though alternates under it may survive too.
    if (listed && !ListHasName(out, v->name)) AppendItem(out, v->name);
  }
  return !out->failed;
}

// Appends three items in a fixed order: minimum, maximum and the record's sixth field, each scaled
// as in a line. A setting without a numeric record gives an empty list and still TRUE.
BOOL ListExcNumberRange(ExcHandle *h, const PjlOptionRow *row, BOOL filter, PjlTextBuf *out) {
  if (h == nullptr || row == nullptr || out == nullptr || h->context == nullptr) return FALSE;
  const FeatureNode *node = FindOptionNode(h->context, row->setting, row->variant);
  const NumericRecord *record = NumberRecordOf(node);
  if (record == nullptr) return TRUE;
  ULONGLONG minimum = static_cast<DWORD>(record->minimum);
  ULONGLONG maximum = static_cast<DWORD>(record->maximum);
  if (filter) {
    // Each limit is set on trial and read back after the rules, so the list shows what would be
    // left of it under the current settings.
    minimum = TryNumber(h, row->setting, record->minimum);
    maximum = TryNumber(h, row->setting, record->maximum);
  }
  char text[PJL_FIELD_BYTES];
  WriteExcNumber(h->context, row->setting, node, static_cast<DWORD>(minimum), text);
  AppendItem(out, text);
  WriteExcNumber(h->context, row->setting, node, static_cast<DWORD>(maximum), text);
  AppendItem(out, text);
  WriteExcNumber(h->context, row->setting, node, record->sixth, text);
  AppendItem(out, text);
  return !out->failed;
}

// Goes through the stored watermarks of one kind, text for 0 and image for any other number, and
// appends one NUL-ended block of lines for each.
BOOL ListExcWatermarks(ExcHandle *h, int32_t kind, PjlTextBuf *out) {
  if (h == nullptr || h->context == nullptr || out == nullptr) return FALSE;
  DriverContext *ctx = h->context;
  const DWORD wanted = kind == 0 ? kWatermarkText : kWatermarkImage;
  const BYTE key = kind == 0 ? 0 : 1;
  BYTE devmode[KORV_DEVMODE_TOTAL_SIZE];
  // The loop loads one stamp after another into the context's settings and reads them there, so
  // the user's own values are kept aside until the end.
  std::memcpy(devmode, GetContextDevmode(ctx), sizeof devmode);
  const PjlWatermarkRow *rows = GetPjlWatermarkRows();
  char text[PJL_FIELD_BYTES];
  const DWORD count = GetStampCount(ctx);
  for (DWORD n = 0; n < count; ++n) {
    if (!LoadStampSlot(ctx, n) || GetSettingRaw(ctx, kQdmWmKind, nullptr) != wanted) continue;
    const DWORD blockStart = out->length;
    for (DWORD i = 0; i < PJL_WATERMARK_ROW_COUNT; ++i) {
      const PjlWatermarkRow &row = rows[i];
      // A row counts if its key is the wanted kind or has one of the high bits.
      if (row.key != key && (row.key & kWatermarkBothKinds) == 0) continue;
      if (row.valueKind == PJL_VALUE_FIXED) {
        TextBufAppendSetLine(out, "WMKORDER", "PAPER");
        continue;
      }
      const ULONGLONG raw = GetSettingRaw(ctx, row.setting, nullptr);
      const FeatureNode *node = FindOptionNode(ctx, row.setting, 0);
      if (node != nullptr && ModelValueText(ctx, row.setting, node, row.valueKind, raw, text)) {
        const DWORD start = out->length;
        AppendPrefix(out, node, true);
        TextBufAppend(out, text);
        AppendSuffix(out, node, true);
        if (out->failed) TextBufTruncate(out, start);
      }
      // When this setting is 0 the rows that depend on it are passed over: at row 4 with skipAfter
      // 2, i becomes 6 and the loop goes on with row 7.
      if (row.skipAfter != 0 && raw == 0) i += row.skipAfter;
    }
    // A watermark that gave no line adds no item, since a lone NUL would read as the end of the
    // list.
    if (out->length > blockStart) TextBufAppendByte(out, 0);
  }
  std::memcpy(GetContextDevmode(ctx), devmode, sizeof devmode);
  return !out->failed;
}

// Empties the positions and drops both texts but keeps the arrays for the next base. The context
// is not touched, so settings applied earlier stay until it is made anew.
void ClearExcCommands(ExcHandle *h) {
  if (h == nullptr) return;
  if (h->setFlags != nullptr) std::memset(h->setFlags, 0, PJL_POSITION_COUNT);
  if (h->values != nullptr) std::memset(h->values, 0, PJL_POSITION_COUNT * sizeof(LONG));
  FreeIfNotNull(h->changeText);
  FreeIfNotNull(h->baseText);
  h->changeText = nullptr;
  h->baseText = nullptr;
  h->changeLength = 0;
  h->baseLength = 0;
}

// For the end of the handle only; ClearExcCommands leaves the work texts alone so that they can be
// used again.
void FreeExcScratch(ExcHandle *h) {
  if (h == nullptr) return;
  for (PjlTextBuf &buf : h->scratch) TextBufFree(&buf);
}
