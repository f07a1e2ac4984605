// The text and number fields: text kept to its setting within the setting's ANSI bytes, line
// breaks shown as CR LF in multi-line fields, numbers read with the language's decimal
// separator, lengths in the display unit, and the commit with the rules on leaving a number.
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "controls/edits_scrolls.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "modules/modules.h"
#include "pages/page_seams.h"
#include "services/memory.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/module_dispatch.h"
#include "settings/resource_strings.h"
#include "settings_block.h"
#include "settings_item.h"

namespace {

// Carries text and numbers between edit windows and their setting items. The attach functions set
// how much can be typed, the refresh functions write an item's value to the window when the two
// differ, and the command handlers store what is typed as it changes. Leaving a field trims a
// text, or commits a number and then has the page judge it through applyControlChange. Numbers
// come in through ParseDecimalValue and go out through FormatFixedPoint, with lengths converted
// between the stored and the display unit. Modules can supply a number through NumberValueEvent,
// where an answer of 0 means that none was supplied.
constexpr WORD kHiddenMask = 0x0003u;
constexpr DWORD kLengthFlag = 0x80000000u;
constexpr DWORD kKeepBlanksFlag = 0x800000u;
constexpr DWORD kLongTextFlag = 0x400000u;
constexpr WORD kOwnerFilledTag = 4;
constexpr WORD kPasswordDisplay = 0x100u;
// A floor, not a cap: AttachTextEdit raises a smaller record limit to it when the control has
// kLongTextFlag.
constexpr DWORD kLongTextLimit = 260;
constexpr int kTypedChars = 1025;
constexpr int kUnitChars = 16;
constexpr LONG kLargestMillimetres = 45455070;  // the largest lengths 31 bits of 1/1200 inch hold
// 2147483647 / 1200 is about 1789569.7 inches, which makes 45455070 whole millimetres. Both limits
// are compared with shown / scale, so they count whole units.
constexpr LONG kLargestInches = 1789569;
constexpr WORD kCustomSizePage = 1017, kCustomSizeInputPage = 1041;


const NumericRecord *NumericOf(const Control *c) { return GetControlNumericRecord(c); }
const StringRecord *StringOf(const Control *c) { return GetControlStringRecord(c); }

bool IsHidden(const Control *c) { return (c->state & kHiddenMask) != 0; }
bool IsLength(const Control *c) { return (c->flags & kLengthFlag) != 0; }
bool InSection(const Control *c) { return c->item != nullptr && ITEM_SECTION(c->item) != KORV_SECTION_NONE; }
bool IsMultiLine(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_MULTILINE) != 0; }
// GetFocus returns null when no window of the thread has the focus, so without the null test a
// control without a window would count as focused.
bool HasFocus(const Control *c) { return c->window != nullptr && GetFocus() == c->window; }
bool IsDigit(WCHAR ch) { return ch >= '0' && ch <= '9'; }

// The number fields' scales: the display unit's for lengths, else the record's (0: integer).
LONG DisplayScale(DriverContext *ctx) { return IsMetricUnit(ctx) ? 10 : 100; }
LONG RecordScale(const NumericRecord *range) { return range != nullptr ? range->fifth : 0; }
LONG ItemValue(DriverContext *ctx, const Control *c) { return static_cast<LONG>(GetItemValue(ctx, c->item)); }

// The loop stops at the first difference or at the end of a, so the last comparison is true only
// when both texts end together: "ab" against "abc" compares 0 with 'c'. Case matters.
bool SameText(LPCWSTR a, LPCWSTR b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

int TextLength(LPCWSTR text) {
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Stored line breaks (backslash, n) as CR LF and back; both forms take two characters.
void ShowLineBreaks(LPWSTR text) {
  // text[0] is not zero here, so reading text[1] reaches the terminator at the furthest. The pair
  // is replaced in place because the length does not change.
  for (; text[0] != 0; ++text)
    if (text[0] == '\\' && text[1] == 'n') {
      text[0] = '\r';
      text[1] = '\n';
      ++text;
    }
}
void StoreLineBreaks(LPWSTR text) {
  // Only the full CR LF pair is turned back; a lone CR or LF stays as it is.
  for (; text[0] != 0; ++text)
    if (text[0] == '\r' && text[1] == '\n') {
      text[0] = '\\';
      text[1] = 'n';
      ++text;
    }
}

// The feature's unit text (decorated, at most 16 characters); empty without one.
void UnitText(DriverContext *ctx, const NumericRecord *range, WCHAR (&unit)[kUnitChars + 1]) {
  unit[0] = 0;
  if (range != nullptr && range->lead != 0) LoadResString(ctx, range->lead, unit, kUnitChars + 1, TRUE);
}

// An empty end answers false, which EN_UPDATE relies on to tell a field with its unit from one
// without. The length test keeps text + n - m from pointing before the text.
bool EndsWith(LPCWSTR text, LPCWSTR end) {
  const int n = TextLength(text), m = TextLength(end);
  return m != 0 && n >= m && SameText(text + n - m, end);
}

// The field's number as stored: a length read in the display unit and converted.
LONG ParseField(DriverContext *ctx, const Control *c, LPCWSTR text) {
  // The parser skips what precedes the first digit and stops after the fraction, so the unit text
  // behind the number does no harm: "12.5 mm" at scale 10 reads as 125 where the separator is a
  // point.
  if (IsLength(c)) return SetLengthFromDisplay(ctx, 0, ParseDecimalValue(text, DisplayScale(ctx), ctx));
  return ParseDecimalValue(text, RecordScale(NumericOf(c)), ctx);
}

// A stored value as the field shows it, with its unit.
void FormatField(DriverContext *ctx, const Control *c, LONG value, LPWSTR buffer, int size) {
  const NumericRecord *range = NumericOf(c);
  if (IsLength(c)) FormatFixedPoint(buffer, size, DisplayScale(ctx), GetLengthForDisplay(ctx, 0, value), ctx);
  else FormatFixedPoint(buffer, size, RecordScale(range), value, ctx);
  WCHAR unit[kUnitChars + 1];
  UnitText(ctx, range, unit);
  const int used = TextLength(buffer);
  // The bound keeps one place for the terminator, so a unit that does not fit is cut rather than
  // written past the buffer.
  for (int i = 0; unit[i] != 0 && used + i + 1 < size; ++i) {
    buffer[used + i] = unit[i];
    buffer[used + i + 1] = 0;
  }
}

// A value a module supplies in display units, as stored.
LONG FromDisplay(DriverContext *ctx, const Control *c, LONGLONG value) {
  return IsLength(c) ? SetLengthFromDisplay(ctx, 0, static_cast<LONG>(value)) : static_cast<LONG>(value);
}

// The text as the setting can hold it: cut to the item's size - 1 ANSI bytes (never inside a
// double-byte character) and read back.
void FitToAnsiBytes(LPWSTR text, DWORD itemSize) {
  if (itemSize == 0) {
    text[0] = 0;
    return;
  }
  char *bytes = static_cast<char *>(AllocZero(itemSize));
  // Without memory the text is left uncut.
  if (bytes == nullptr) return;
  if (itemSize > 1) ConvertWideToAnsi(bytes, text, static_cast<int>(itemSize - 1));
  bytes[itemSize - 1] = 0;
  // The result is written back over the caller's text, which must therefore have room for
  // kTypedChars characters whatever the item's size.
  ConvertAnsiToWide(text, bytes, kTypedChars);
  FreeIfNotNull(bytes);
}

}  // namespace

LONG ParseDecimalValue(LPCWSTR text, LONG scale, DriverContext *ctx) {
  if (text == nullptr) return 0;
  int places = 0;
  // Counts the decimal places of the scale: 100 gives 2, 10 gives 1, and 0 or 1 gives none.
  for (LONG rest = scale; rest > 1; rest /= 10) ++places;
  const WCHAR separator = ctx != nullptr && UsesDecimalComma(ctx) ? ',' : '.';
  // kCap is the magnitude of kLow, one more than kHigh, so that -2147483648 can still be read
  // exactly.
  constexpr LONGLONG kLow = -2147483647LL - 1, kHigh = 2147483647LL, kCap = 2147483648LL;
  LONGLONG sign = 1;
  const WCHAR *p = text;
  // A '-' anywhere before the first digit counts, even with other characters between them.
  for (; *p != 0 && !IsDigit(*p); ++p)
    if (*p == '-') sign = -1;
  if (*p == 0) return 0;
  LONGLONG whole = 0;
  for (; IsDigit(*p); ++p) {
    whole = whole * 10 + (*p - '0');
    // Capping after each digit keeps the 64-bit value from overflowing however many digits follow,
    // while the loop still consumes the whole run.
    if (whole > kCap) whole = kCap;
  }
  LONGLONG value = sign * whole;
  if (value > kHigh) value = kHigh;
  if (value < kLow) value = kLow;
  LONGLONG fraction = 0;
  int filled = 0;
  // The separator must follow the digits directly. Digits beyond the scale's places are dropped
  // without rounding: "12.345" at scale 100 gives the fraction 34.
  if (*p == separator)
    for (++p; filled < places && IsDigit(*p); ++p, ++filled) fraction = fraction * 10 + (*p - '0');
  // Missing places are filled with zeros, so "1.5" at scale 100 turns the fraction 5 into 50 and
  // the result is 150.
  for (; filled < places; ++filled) fraction *= 10;
  for (int i = 0; i < places; ++i) value *= 10;
  // The sign is applied to the fraction separately because a whole part of 0 cannot carry it:
  // "-0.5" at scale 10 gives 0 - 5 = -5.
  value += sign * fraction;
  if (value > kHigh) value = kHigh;
  if (value < kLow) value = kLow;
  return static_cast<LONG>(value);
}

LONG_PTR AttachTextEdit(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  const StringRecord *text = StringOf(control);
  DWORD limit = 0;
  if (text != nullptr) {
    limit = text->number;
    if ((control->flags & kLongTextFlag) != 0 && limit < kLongTextLimit) limit = kLongTextLimit;
    if ((text->displayFlags & kPasswordDisplay) != 0 && SendMessageW(control->window, EM_GETPASSWORDCHAR, 0, 0) != '*')
      SendMessageW(control->window, EM_SETPASSWORDCHAR, '*', 0);
  } else {
    const DWORD size = ITEM_SIZE(control->item);
    const DWORD type = ITEM_TYPE(control->item);
    // Without a record the limit comes from the item's size in bytes. Wide types take two bytes a
    // character and one character is kept for the terminator: 64 bytes allow 31 wide or 63
    // single-byte characters.
    const DWORD chars = type == ITEM_TYPE_WIDE || type == ITEM_TYPE_WIDE_TEXT ? size / 2 : size;
    limit = chars > 0 ? chars - 1 : 0;
  }
  // EM_SETLIMITTEXT restrains what the user enters; text set with SetWindowTextW may be longer.
  SendMessageW(control->window, EM_SETLIMITTEXT, limit, 0);
  return 0;
}

void RefreshTextEdit(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr) return;
  // A control with this extra data gets its text elsewhere, so the item's string must not
  // overwrite it.
  if (GetControlExtraData(control, kOwnerFilledTag) != nullptr) return;
  const DWORD size = control->item != nullptr ? ITEM_SIZE(control->item) : 0;
  const int own = GetWindowTextLengthW(control->window);
  // Both buffers must hold the item's string as well as the window's present text, so the larger
  // count is taken, with two characters to spare.
  const int chars = (static_cast<int>(size) > own ? static_cast<int>(size) : own) + 2;
  WCHAR *value = static_cast<WCHAR *>(AllocZero(static_cast<SIZE_T>(chars) * sizeof(WCHAR)));
  WCHAR *shown = static_cast<WCHAR *>(AllocZero(static_cast<SIZE_T>(chars) * sizeof(WCHAR)));
  if (value != nullptr && shown != nullptr) {
    // An item outside every section has no stored string to show. The window's own text is then
    // used, so at most its line breaks change.
    if (InSection(control)) GetItemString(ctx, control->item, value);
    else GetWindowTextW(control->window, value, chars);
    if (IsMultiLine(control->window)) ShowLineBreaks(value);
    GetWindowTextW(control->window, shown, chars);
    // Setting the text moves the caret to the start, so an equal text is left alone; otherwise a
    // refresh would disturb the user's typing.
    if (!SameText(value, shown)) SetWindowTextW(control->window, value);
  }
  FreeIfNotNull(value);
  FreeIfNotNull(shown);
}

INT OnTextEditCommand(DriverContext *ctx, Page *, Control *control, WPARAM wParam, LPARAM) {
  if (ctx == nullptr || control == nullptr || control->window == nullptr || !InSection(control)) return 0;
  const WORD code = HIWORD(wParam);
  const DWORD size = ITEM_SIZE(control->item);
  INT answer = 0;
  if (code == EN_KILLFOCUS) {
    WCHAR *text = static_cast<WCHAR *>(AllocZero((static_cast<SIZE_T>(size) + 2) * sizeof(WCHAR)));
    if (text == nullptr) return 0;
    GetWindowTextW(control->window, text, static_cast<int>(size) + 1);
    const bool multi = IsMultiLine(control->window);
    if (multi) StoreLineBreaks(text);
    const int length = TextLength(text);
    int start = 0, end = length;
    // Blanks are trimmed on leaving the field, not while typing, so a space between two words can
    // be typed. Only ' ' is removed; line breaks at the ends stay.
    if ((control->flags & kKeepBlanksFlag) == 0) {
      while (start < end && text[start] == ' ') ++start;
      while (end > start && text[end - 1] == ' ') --end;
    }
    // An equal length means nothing was trimmed, and the item keeps what the change notifications
    // stored. For "  ab " start is 2 and end is 4, so two characters move to the front.
    if (end - start != length) {
      for (int i = 0; i < end - start; ++i) text[i] = text[start + i];
      text[end - start] = 0;
      // Stored before the line breaks are expanded, because the item keeps the backslash form and
      // the window the CR LF form.
      SetItemString(ctx, control->item, text);
      if (multi) ShowLineBreaks(text);
      SetWindowTextW(control->window, text);
      answer = 1;
    }
    FreeIfNotNull(text);
  } else if (code == EN_CHANGE || code == EN_UPDATE) {
    WCHAR *text = static_cast<WCHAR *>(AllocZero(kTypedChars * sizeof(WCHAR)));
    WCHAR *stored = static_cast<WCHAR *>(AllocZero((static_cast<SIZE_T>(size) + 2) * sizeof(WCHAR)));
    if (text != nullptr && stored != nullptr) {
      GetWindowTextW(control->window, text, kTypedChars);
      if (IsMultiLine(control->window)) StoreLineBreaks(text);
      // The cut comes before the comparison, so characters beyond the item's size do not count as
      // a change.
      FitToAnsiBytes(text, size);
      GetItemString(ctx, control->item, stored);
      if (!SameText(text, stored)) SetItemString(ctx, control->item, text);
      answer = 1;
    }
    FreeIfNotNull(text);
    FreeIfNotNull(stored);
  }
  return answer;
}

LONG_PTR AttachNumericEdit(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  const NumericRecord *range = NumericOf(control);
  WCHAR unit[kUnitChars + 1];
  UnitText(ctx, range, unit);
  // The record's count covers the number alone, so the unit's characters are added: 5 with a unit
  // of 3 characters allows 8.
  const WPARAM limit = range != nullptr ? static_cast<WPARAM>(range->first) + TextLength(unit) : 6;
  SendMessageW(control->window, EM_SETLIMITTEXT, limit, 0);
  return 0;
}

void RefreshNumericEdit(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return;
  const NumericRecord *range = NumericOf(control);
  const bool length = IsLength(control);
  WCHAR text[kTypedChars];
  GetWindowTextW(control->window, text, kTypedChars);
  SettingItem *unitItem = FindItemById(ctx, kQdmDspUnit);
  // After a change of display unit the text still shows the old unit. Reading it in the new one
  // would give a wrong length, so the field is treated as empty and rebuilt.
  const bool unitChanged = unitItem != nullptr && (unitItem->marks & ITEM_MARK_CHANGED_MASK) == ITEM_MARK_CHANGED;
  const bool empty = text[0] == 0 || (length && unitChanged);
  const LONG typed = empty ? 0 : ParseField(ctx, control, text);

  NumberValueEvent supply{control, 0};
  NotifyModules(ctx, MODULE_EVENT_NUMBER_SHOWN, &supply);
  // Read after the modules were notified, so a change they make to the item is seen.
  const LONG stored = ItemValue(ctx, control);
  LONG shown = supply.value != 0 ? FromDisplay(ctx, control, supply.value) : stored;

  bool current = false;
  if (length && !IsMetricUnit(ctx)) {
    NumberValueEvent ask{control, 0};
    NotifyModules(ctx, MODULE_EVENT_INCH_TEXT_COMPARE, &ask);
    current = ask.value != 0 && ParseDecimalValue(text, 100, ctx) == GetLengthForDisplay(ctx, 0, stored);
  }
  const bool focused = HasFocus(control);
  const bool itemFresh = (control->item->marks & ITEM_MARK_CHANGED_MASK) != ITEM_MARK_CHANGED;
  // Text that already means the shown value is kept unless the item is marked changed. A focused
  // field is kept even then, so "12." is not rewritten as "12.0" under the user's hands. An empty
  // field without the focus gets past this test and is filled.
  if ((!empty || focused) && (itemFresh || focused) && (shown == typed || current)) return;

  WCHAR out[kTypedChars];
  if (length && range != nullptr) {
    // Only a field being filled anew is pulled into the record's range; a typed length outside it
    // stays visible until the field is left.
    if (empty && shown > range->maximum) shown = range->maximum;
    else if (empty && shown < range->minimum) shown = range->minimum;
    // The adjusted or supplied value is stored too, so that window and item agree; a hidden
    // control leaves its item untouched.
    if (empty && shown != stored && !IsHidden(control))
      SetItemValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<LONGLONG>(shown)));
    LONG display = GetLengthForDisplay(ctx, 0, shown);
    LONG low = 0, high = 0;
    // Converting a length inside the record's range can land just outside the control's range in
    // display units, so the displayed number is clamped to that as well.
    if (shown >= range->minimum && shown <= range->maximum && GetControlRange(ctx, control, &low, &high)) {
      if (display < low) display = low;
      if (display > high) display = high;
    }
    FormatFixedPoint(out, kTypedChars - kUnitChars, DisplayScale(ctx), display, ctx);
    WCHAR unit[kUnitChars + 1];
    UnitText(ctx, range, unit);
    const int used = TextLength(out);
    // The loop runs up to and including the unit's terminator. The room for it was held back by
    // formatting into kTypedChars - kUnitChars characters.
    for (int i = 0; i <= TextLength(unit); ++i) out[used + i] = unit[i];
  } else {
    FormatField(ctx, control, shown, out, kTypedChars);
  }
  if (!SameText(out, text)) SetWindowTextW(control->window, out);
}

INT OnNumericEditCommand(DriverContext *ctx, Page *, Control *control, WPARAM wParam, LPARAM) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || control->window == nullptr) return 0;
  if (IsHidden(control)) return 0;
  const WORD code = HIWORD(wParam);
  const NumericRecord *range = NumericOf(control);
  WCHAR text[kTypedChars];
  GetWindowTextW(control->window, text, kTypedChars);
  if (code == EN_UPDATE) {
    WCHAR unit[kUnitChars + 1];
    UnitText(ctx, range, unit);
    if (unit[0] == 0) return 0;
    // The unit's characters are allowed while the text still ends with the unit; once the user
    // deletes it, the limit falls to the number alone. A nonempty unit implies that range is not
    // null.
    const int limit = range->first + (EndsWith(text, unit) ? TextLength(unit) : 0);
    SendMessageW(control->window, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
    return 0;
  }
  const DWORD type = ITEM_TYPE(control->item);
  // The range test relies on the integer item types lying together from ITEM_TYPE_INT8 to
  // ITEM_TYPE_UINT32.
  if (code != EN_CHANGE || type < ITEM_TYPE_INT8 || type > ITEM_TYPE_UINT32) return 0;
  const LONG stored = ItemValue(ctx, control);
  LONG value = 0;
  if (IsLength(control)) {
    const LONG scale = DisplayScale(ctx);
    const LONG shown = ParseDecimalValue(text, scale, ctx);
    value = SetLengthFromDisplay(ctx, 0, shown);
    const LONG largest = IsMetricUnit(ctx) ? kLargestMillimetres : kLargestInches;
    const bool impossible = shown < 0 || shown / scale > largest || (type == ITEM_TYPE_INT16 && value > 0x7FFF) ||
                            (type == ITEM_TYPE_UINT16 && value > 0xFFFF);
    if (impossible) {
      // Character 8 is a backspace, which takes back the last typed character. It is posted rather
      // than sent, so this notification ends before the text changes again, and the item keeps its
      // old value.
      PostMessageW(control->window, WM_CHAR, 8, 0);
      return 0;
    }
    // Compared as displayed, because one hundredth of an inch covers 12 stored units. A text that
    // shows the same number must not replace the finer stored length.
    if (shown == GetLengthForDisplay(ctx, 0, stored)) return 0;
  } else {
    value = ParseDecimalValue(text, range != nullptr ? RecordScale(range) : 0, ctx);
  }
  if (value == stored) return 0;
  NumberValueEvent typed{control, value};
  NotifyModules(ctx, MODULE_EVENT_NUMBER_TYPED, &typed);
  // Widening through LONGLONG extends the sign, so -1 arrives as a 64-bit -1. No range is applied
  // here: the 1 of a half-typed 150 is stored as it stands.
  SetItemValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<LONGLONG>(value)));
  return 1;
}

INT OnNumericEditMessage(DriverContext *ctx, Page *page, Control *control, UINT message, WPARAM, LPARAM) {
  if (ctx == nullptr || control == nullptr || control->item == nullptr || message != WM_KILLFOCUS) return 0;
  if (NumericOf(control) != nullptr && control->window != nullptr) {
    WCHAR text[kTypedChars];
    GetWindowTextW(control->window, text, kTypedChars);
    const LONG stored = ItemValue(ctx, control);
    // An emptied field has no number typed: it keeps the stored value.
    LONG value = stored;
    if (text[0] != 0) {
      if (IsLength(control)) {
        WCHAR formatted[kTypedChars];
        FormatField(ctx, control, stored, formatted, kTypedChars);
        // Text that is exactly what the stored length formats to was not edited. Parsing it again
        // would replace the length by its rounded display value.
        if (!SameText(text, formatted)) value = ParseField(ctx, control, text);
      } else {
        value = ParseField(ctx, control, text);
      }
    }
    NumberValueEvent supply{control, 0};
    NotifyModules(ctx, MODULE_EVENT_NUMBER_CURRENT, &supply);
    const LONG current = supply.value != 0 ? FromDisplay(ctx, control, supply.value) : stored;
    if (value != current) {
      // The commit event goes out only when a module supplied the current value; otherwise the
      // item alone holds it.
      if (supply.value != 0) {
        NumberValueEvent commit{control, value};
        NotifyModules(ctx, MODULE_EVENT_NUMBER_COMMITTED, &commit);
      }
      SetItemValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<LONGLONG>(value)));
    }
  }
  // Must follow the store, since it works on the item's new value. It runs even when the number
  // did not change.
  GetPageSeams().applyControlChange(ctx, page, control, 0, 0);
  LONG low = 0, high = 0;
  if (page != nullptr && (page->pageId == kCustomSizePage || page->pageId == kCustomSizeInputPage) &&
      IsLength(control) && GetControlRange(ctx, control, &low, &high)) {
    // The item is read again because applyControlChange may have altered it.
    const LONG display = GetLengthForDisplay(ctx, 0, ItemValue(ctx, control));
    const LONG bound = display < low ? low : display > high ? high : display;
    // Converted back only when a bound was crossed, so a length already inside keeps its exact
    // stored value. With bounds 100 and 500, a display of 520 becomes 500.
    if (bound != display) {
      const LONG value = SetLengthFromDisplay(ctx, 0, bound);
      NumberValueEvent commit{control, value};
      NotifyModules(ctx, MODULE_EVENT_NUMBER_COMMITTED, &commit);
      SetItemValue(ctx, control->item, static_cast<ULONGLONG>(static_cast<LONGLONG>(value)));
    }
  }
  if (control->window != nullptr) InvalidateRect(control->window, nullptr, FALSE);
  return 1;
}
