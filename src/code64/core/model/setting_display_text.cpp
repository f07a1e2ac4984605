// The display text of a rule feature's current value, as the settings summary shows it:
// option names through their strings, on/off texts, numbers with their unit, texts, and
// the watermark kind and name.
#include <cstdio>

#include "driver_context.h"
#include "model/feature_lookup.h"
#include "services/memory.h"
#include "settings/resource_strings.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/length_units.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

#define STRING_BOOLEAN_ON 370u
#define STRING_BOOLEAN_OFF 371u
#define STRING_WM_NONE 96u

// Option values whose summary text is another string than the option's own.
struct DisplaySubstitution {
  WORD shownId;
  WORD displayId;
};
static const DisplaySubstitution kDisplaySubstitutions[] = {
    {2284, 261},   {2285, 262},   {2286, 263},   {2431, 1012},  {2435, 1013},  {2436, 1014},  {2447, 1018},
    {2448, 1019},  {2747, 1130},  {2746, 1131},  {2745, 1132},  {2856, 1143},  {2857, 1144},  {2122, 60401},
    {2126, 60402}, {2127, 60403}, {2128, 60404}, {2481, 491},   {2565, 60405}, {2883, 13014}, {2131, 60407},
    {2132, 60405}, {2026, 13479}, {2027, 13480}, {2701, 13463}, {2702, 13464}, {2514, 13467}, {2515, 13468},
    {3087, 13469}, {3088, 13470}, {2669, 92},    {2670, 13471}, {2671, 13472}, {2672, 92},    {2673, 13471},
    {2674, 13473}, {2184, 13474}, {2186, 13475}, {2185, 13476}, {2840, 13463}, {2841, 13464}, {3053, 13477},
    {3055, 13478}, {3197, 13537}, {3169, 13493}, {3170, 13494}, {3171, 13495}, {2001, 13376}, {3217, 13644},
    {3218, 13645}, {3219, 13646}, {3220, 13647}, {3221, 13648}, {3222, 13649}, {3224, 13650}, {3226, 13651},
    {3228, 13652},
};
static_assert(sizeof(kDisplaySubstitutions) / sizeof(kDisplaySubstitutions[0]) == 57, "57 display substitutions");

// Watermark kinds 1 to 3 as the summary names them.
static const WCHAR *const kWatermarkKindNames[] = {u"文字ｽﾀﾝﾌﾟ", u"ｲﾒｰｼﾞｽﾀﾝﾌﾟ", u"合成"};
// Dialog items holding the watermark name of kinds 1 to 3.
static const DWORD kWatermarkNameControls[] = {2310, 2339, 2584};

// Formats up to two numbers into the buffer with bounds; the text is cut, never overrun.
static void FormatText(WCHAR *buffer, DWORD size, const char *format, long first, int second) {
  char narrow[64];
  int n = snprintf(narrow, sizeof(narrow), format, first, second);
  DWORD i = 0;
  for (; n > 0 && i + 1 < size && i < (DWORD)n && narrow[i] != 0; ++i) buffer[i] = (WCHAR)(unsigned char)narrow[i];
  buffer[i] = 0;
}

// Option ids through the display substitutions, then their decorated string.
static void FormatOptionText(DriverContext *ctx, ULONGLONG value, WCHAR *buffer, DWORD size) {
  for (const DisplaySubstitution &row : kDisplaySubstitutions) {
    if (value == row.shownId) value = row.displayId;
  }
  LoadResString(ctx, (UINT)value, buffer, (int)size, TRUE);
  if (buffer[0] == 0) FormatText(buffer, size, "%ld is not string-ID", (long)(LONG)value, 0);
}

// A number, as a decimal length when the item holds one, followed by the feature's unit.
static void FormatNumberText(DriverContext *ctx, const FeatureNode *node, const SettingItem *item, ULONGLONG value,
                             WCHAR *buffer, DWORD size) {
  if (item != nullptr && (item->uiFlags & ITEM_UI_LENGTH_1200) != 0) {
    bool metric = GetSettingRaw(ctx, kQdmDspUnit, nullptr) == 0;
    LONG length = (LONG)value;
    DWORD shown = (DWORD)GetLengthForDisplay(ctx, 0, length);
    if (metric) {
      FormatText(buffer, size, "%ld.%01d", (long)(shown / 10), (int)(shown % 10));
    } else {
      FormatText(buffer, size, "%ld.%02d", (long)(shown / 100), (int)(shown % 100));
    }
    if (UsesDecimalComma(ctx)) FixDecimalSeparator(buffer);
  } else {
    FormatText(buffer, size, "%ld", (long)(LONG)value, 0);
  }
  DWORD used = (DWORD)WideTextLength(buffer);
  WORD unit = GetFeatureNumericUnitId(node);
  if (unit != 0 && used + 1 < size) LoadResString(ctx, unit, buffer + used, (int)(size - used), TRUE);
}

// A text setting, read whole and copied as far as the buffer holds.
static void FormatStringText(DriverContext *ctx, const SettingItem *item, WCHAR *buffer, DWORD size) {
  DWORD chars = item != nullptr ? ITEM_SIZE(item) : 0;
  // The usual text fits the stack (the summaries format many per build); a larger one is
  // given a block of its own.
  WCHAR local[1025];
  WCHAR *text = chars < 1025 ? local : static_cast<WCHAR *>(AllocZero(((SIZE_T)chars + 1) * sizeof(WCHAR)));
  if (chars != 0 && text != nullptr) {
    text[0] = 0;
    if (GetItemString(ctx, item, text) != nullptr) CopyWideBounded(buffer, size, text);
  }
  if (text != local) FreeIfNotNull(text);
}

static bool IsTextType(DWORD type) {
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT;
}

// Settings whose model feature has no list, switch, number or text form.
static void FormatOtherText(DriverContext *ctx, const SettingItem *item, ULONGLONG value, WCHAR *buffer, DWORD size) {
  DWORD id = item != nullptr ? (DWORD)item->id : 0;
  if (id == kQdmWmKind) {
    if (value >= 1 && value <= 3) {
      CopyWideBounded(buffer, size, kWatermarkKindNames[value - 1]);
    } else {
      LoadResString(ctx, STRING_WM_NONE, buffer, (int)size, TRUE);
    }
  } else if (id == kQdmWmID) {
    ULONGLONG kind = GetSettingValue(ctx, kQdmWmKind, nullptr);
    if (kind >= 1 && kind <= 3) {
      // The text of the control that holds this kind's name (nothing without the control).
      const Control *control = FindControlByDlgItem(ctx, nullptr, kWatermarkNameControls[kind - 1]);
      if (control != nullptr) FormatStringText(ctx, control->item, buffer, size);
    } else {
      LoadResString(ctx, STRING_WM_NONE, buffer, (int)size, TRUE);
    }
  } else if (item != nullptr && IsTextType(ITEM_TYPE(item))) {
    // A text's value is no number: its text is shown.
    FormatStringText(ctx, item, buffer, size);
  } else {
    FormatText(buffer, size, "%ld", (long)(LONG)value, 0);
  }
}

void FormatSettingText(DriverContext *ctx, DWORD featureIndex, WCHAR *buffer, DWORD size) {
  if (ctx == nullptr || buffer == nullptr || size == 0) return;
  buffer[0] = 0;
  SettingItem *item = nullptr;
  ULONGLONG value = GetSettingValueByFeature(ctx, featureIndex, &item);
  const FeatureNode *node = FindFeatureByIndex(featureIndex, ctx);
  DWORD kind = node != nullptr ? (GetFeatureNodeTypeWord(node) & 0xFFu) : 0;
  switch (kind) {
    case FEATURE_TYPE_PICK_ONE:
    case FEATURE_TYPE_PICK_MANY: FormatOptionText(ctx, value, buffer, size); break;
    case FEATURE_TYPE_BOOLEAN:
      LoadResString(ctx, value != 0 ? STRING_BOOLEAN_ON : STRING_BOOLEAN_OFF, buffer, (int)size, TRUE);
      break;
    case FEATURE_TYPE_NUMERIC: FormatNumberText(ctx, node, item, value, buffer, size); break;
    case FEATURE_TYPE_STRING: FormatStringText(ctx, item, buffer, size); break;
    default: FormatOtherText(ctx, item, value, buffer, size); break;
  }
}
