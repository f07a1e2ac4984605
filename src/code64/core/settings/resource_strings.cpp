// Resource strings of a context with their live decorations.
#include "settings/resource_strings.h"

#include <cstdio>
#include <cstring>

#include "driver_description.h"
#include "platform/windows.h"
#include "settings/module_dispatch.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "settings/free_size_limits.h"
#include "settings/length_units.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

#define UNIT_NAME_METRIC 153u
#define UNIT_NAME_INCH 154u
#define UNIT_NAME_CHARS 17  // at most 16 characters
#define MODULE_EVENT_DECORATE 16u
#define SETTING_TEXT_CHARS 260
#define CUSTOM_SIZE_PAGE 1017u
#define CUSTOM_SIZE_INPUT_PAGE 1041u

// Decoration rows as runs of consecutive string ids; the setting id (0 where
// none) advances with the string id when `settingStep` is 1.
struct DecorationRun {
  DWORD firstId;
  DWORD lastId;
  DWORD firstSetting;
  DWORD settingStep;
  DWORD kind;
};

static constexpr DecorationRun kDecorationRuns[] = {
    {29, 37, 1453, 1, 1},       {813, 821, 1453, 1, 1},     {50017, 50025, 1453, 1, 1},
    {109, 118, 0, 0, 2},        {752, 752, 340, 0, 2},      {13379, 13379, 340, 0, 2},
    {753, 753, 344, 0, 2},      {13383, 13383, 344, 0, 2},  {153, 154, 0, 0, 3},
    {565, 580, 0, 0, 4},        {13273, 13276, 0, 0, 5},    {13708, 13723, 1512, 1, 6},
};

static constexpr DWORD CountDecorationRows() {
  DWORD rows = 0;
  for (const DecorationRun &run : kDecorationRuns) rows += run.lastId - run.firstId + 1;
  return rows;
}
static_assert(CountDecorationRows() == KORV_DECORATION_ROWS, "79 decoration rows");

// Appends `text` to the buffer's text, cut to the buffer.
static void AppendBounded(LPWSTR buffer, int size, LPCWSTR text) {
  size_t at = WideTextLength(buffer);
  if (size <= 0 || at + 1 >= (size_t)size) return;
  lstrcpynW(buffer + at, text, (int)((size_t)size - at));
}

// ---- Resource strings ----

int LoadResString(DriverContext *ctx, UINT id, LPWSTR buffer, int size, BOOL decorate) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  HMODULE library = GetLanguageResourceDll(ctx);
  if (library == nullptr) return 0;
  if (LoadStringW(library, id, buffer, size) <= 0) buffer[0] = 0;
  if (decorate) DecorateResString(ctx, id, buffer, size);
  return (int)WideTextLength(buffer);
}

static const DecorationRun *FindDecoration(UINT id, DWORD *settingId) {
  for (const DecorationRun &run : kDecorationRuns) {
    if (id >= run.firstId && id <= run.lastId) {
      *settingId = run.firstSetting + run.settingStep * (id - run.firstId);
      return &run;
    }
  }
  return nullptr;
}

static bool IsMetric(DriverContext *ctx) {
  return ctx->settings == nullptr || GetSettingRaw(ctx, kQdmDspUnit, nullptr) == 0;
}

// Text of a text setting into `out` (SETTING_TEXT_CHARS); FALSE when it has no
// item or does not fit the buffer.
static bool SettingText(DriverContext *ctx, DWORD settingId, LPWSTR out) {
  out[0] = 0;
  if (ctx->settings == nullptr) return false;
  SettingItem *item = FindItemById(ctx, settingId);
  if (item == nullptr || ITEM_SIZE(item) >= SETTING_TEXT_CHARS) return false;
  GetItemString(ctx, item, out);
  out[SETTING_TEXT_CHARS - 1] = 0;
  return true;
}

// Appends "(w x l unit)" for a custom size of width x length (1/1200 inch).
static void AppendCustomSizeOf(DriverContext *ctx, LONG widthLength, LONG lengthLength, LPWSTR buffer, int size) {
  bool metric = IsMetric(ctx);
  long width = GetLengthForDisplay(ctx, 0, widthLength);
  long length = GetLengthForDisplay(ctx, 0, lengthLength);
  char text[64];
  if (metric) {
    std::snprintf(text, sizeof(text), "(%ld.%01ld x %ld.%01ld", width / 10, width % 10, length / 10, length % 10);
  } else {
    std::snprintf(text, sizeof(text), "(%ld.%02ld x %ld.%02ld", width / 100, width % 100, length / 100, length % 100);
  }
  WCHAR wide[64];
  size_t n = 0;
  for (; text[n] != 0 && n + 1 < 64; ++n) wide[n] = (WCHAR)(unsigned char)text[n];
  wide[n] = 0;
  WCHAR unit[UNIT_NAME_CHARS];
  LoadResString(ctx, metric ? UNIT_NAME_METRIC : UNIT_NAME_INCH, unit, UNIT_NAME_CHARS, FALSE);
  size_t start = WideTextLength(buffer);
  AppendBounded(buffer, size, wide);
  AppendBounded(buffer, size, unit);
  AppendBounded(buffer, size, u")");
  if (UsesDecimalComma(ctx)) FixDecimalSeparator(buffer + start);
}

// Appends the size held by the two settings of a custom size.
static void AppendCustomSize(DriverContext *ctx, DWORD widthSetting, LPWSTR buffer, int size) {
  if (ctx->settings == nullptr) return;
  AppendCustomSizeOf(ctx, (LONG)GetSettingRaw(ctx, widthSetting, nullptr), (LONG)GetSettingRaw(ctx, widthSetting + 1, nullptr),
                     buffer, size);
}

// A length kept inside the custom-size limits of (tray, orientation); without limits as it is.
static LONG ClampToSlotLimits(DriverContext *ctx, LONG value, DWORD tray, DWORD orientation, DWORD lengthFlag) {
  LONG maximum = 0;
  LONG minimum = 0;
  if (!GetFreeSizeLimits(ctx, tray, orientation, &maximum, &minimum, lengthFlag)) return value;
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

// The text of a user custom-size slot: its name and its size inside the slot's limits.
static void NameCustomSizeSlot(DriverContext *ctx, DWORD n, LPWSTR buffer, int size) {
  if (ctx->settings == nullptr || ctx->work == nullptr || n >= KORV_FREE_SIZE_SLOTS) return;
  const FreeSizeSlot &slot = ctx->work->freeSizes[n];
  LONG width = ClampToSlotLimits(ctx, slot.width, slot.source, slot.orientation, 0);
  LONG length = ClampToSlotLimits(ctx, slot.length, slot.source, slot.orientation, 1);
  char name[KORV_FREE_SIZE_TEXT_BYTES];
  std::memcpy(name, slot.name, sizeof(name));
  name[KORV_FREE_SIZE_TEXT_BYTES - 1] = 0;
  WCHAR wide[KORV_FREE_SIZE_TEXT_BYTES];
  ConvertAnsiToWide(wide, name, KORV_FREE_SIZE_TEXT_BYTES);
  lstrcpynW(buffer, wide, size);
  AppendCustomSizeOf(ctx, width, length, buffer, size);
}

// Replaces the first two "%s" placeholders of the format in `buffer` by `first`
// and `second` ("%%" is one "%"); the format comes from a resource library, so it
// is never handed to a formatter and nothing else in it is interpreted.
static void SubstitutePlaceholders(LPWSTR buffer, int size, LPCWSTR first, LPCWSTR second) {
  WCHAR format[SETTING_TEXT_CHARS];
  lstrcpynW(format, buffer, SETTING_TEXT_CHARS);
  LPCWSTR args[2] = {first, second};
  int used = 0;
  int at = 0;
  for (size_t i = 0; format[i] != 0 && at + 1 < size; ++i) {
    if (format[i] == u'%' && format[i + 1] == u'%') {
      buffer[at++] = u'%';
      ++i;
    } else if (format[i] == u'%' && format[i + 1] == u's') {
      LPCWSTR arg = used < 2 ? args[used] : u"";
      ++used;
      for (size_t k = 0; arg[k] != 0 && at + 1 < size; ++k) buffer[at++] = arg[k];
      ++i;
    } else {
      buffer[at++] = format[i];
    }
  }
  buffer[at] = 0;
}

// Text of one custom-size limit in display units; metric texts ending in "0" lose ".0".
static void LimitText(DriverContext *ctx, LONG limit, bool metric, LPWSTR out, int size) {
  LONG shown = GetLengthForDisplay(ctx, 0, limit > 0 ? limit : 0);
  FormatFixedPoint(out, size, metric ? 10 : 100, shown, ctx);
  size_t n = WideTextLength(out);
  if (metric && n >= 2 && out[n - 1] == u'0') out[n - 2] = 0;
}

// The range texts 13273-13276: the custom-size limits of the page's tray and orientation.
static void FormatCustomSizeRange(DriverContext *ctx, UINT id, LPWSTR buffer, int size) {
  bool metric = IsMetric(ctx);
  WCHAR low[24];
  WCHAR high[24];
  lstrcpynW(low, metric ? u"0" : u"0.00", 24);
  lstrcpynW(high, low, 24);
  DWORD traySetting = 0;
  if (ctx->activePageId == CUSTOM_SIZE_PAGE) {
    traySetting = kWdmFreeSizeTray;
  } else if (ctx->activePageId == CUSTOM_SIZE_INPUT_PAGE && ctx->settings != nullptr) {
    traySetting = GetSettingRaw(ctx, kWdmInputFreeSizeType, nullptr) == 1 ? kQdmPaperFreeSizeTray : kQdmPrintFreeSizeTray;
  }
  if (traySetting != 0 && ctx->settings != nullptr) {
    DWORD tray = (DWORD)GetSettingRaw(ctx, traySetting, nullptr);
    DWORD orientation = (DWORD)GetSettingRaw(ctx, traySetting + 1, nullptr);
    DWORD lengthFlag = (id == 13273 || id == 13274) ? 1 : 0;
    LONG maximum = 0;
    LONG minimum = 0;
    if (GetFreeSizeLimits(ctx, tray, orientation, &maximum, &minimum, lengthFlag)) {
      LimitText(ctx, minimum, metric, low, 24);
      LimitText(ctx, maximum, metric, high, 24);
    }
  }
  SubstitutePlaceholders(buffer, size, low, high);
}

// The settings API's copy of a custom media name: through ANSI (at most 257 bytes) and, when
// the name needs the whole buffer or more, cut so that no double-byte character is split.
#define MEDIA_NAME_ANSI_BYTES 257
static bool IsDbcsLeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

static void CopyMediaNameCut(LPWSTR buffer, int size, LPCWSTR name) {
  char ansi[MEDIA_NAME_ANSI_BYTES + 1] = {0};
  ConvertWideToAnsi(ansi, name, MEDIA_NAME_ANSI_BYTES);
  ansi[MEDIA_NAME_ANSI_BYTES] = 0;
  const int length = (int)std::strlen(ansi);
  if (length >= size) {
    int j = 0;
    while (j < length) {
      const int step = IsDbcsLeadByte((BYTE)ansi[j]) ? 2 : 1;
      if (j + step > size - 1) break;
      j += step;
    }
    ansi[j] = 0;
  }
  ConvertAnsiToWide(buffer, ansi, size);
}

void DecorateResString(DriverContext *ctx, UINT id, LPWSTR buffer, int size) {
  if (ctx == nullptr || buffer == nullptr || size <= 0) return;
  DWORD settingId = 0;
  const DecorationRun *run = FindDecoration(id, &settingId);
  if (run == nullptr) return;
  WCHAR text[SETTING_TEXT_CHARS];
  switch (run->kind) {
    case 1:
      AppendBounded(buffer, size, u":");
      if (SettingText(ctx, settingId, text)) AppendBounded(buffer, size, text);
      break;
    case 2:
      if (settingId != 0) {
        AppendCustomSize(ctx, settingId, buffer, size);
      } else {
        NameCustomSizeSlot(ctx, id - run->firstId, buffer, size);
      }
      break;
    case 3: {
      WCHAR unit[UNIT_NAME_CHARS];
      LoadResString(ctx, IsMetric(ctx) ? UNIT_NAME_METRIC : UNIT_NAME_INCH, unit, UNIT_NAME_CHARS, FALSE);
      lstrcpynW(buffer, unit, size);
      break;
    }
    case 4: {
      ResStringDecoration parameter = {id, buffer, size};
      NotifyModules(ctx, MODULE_EVENT_DECORATE, &parameter);
      buffer[size - 1] = 0;
      break;
    }
    case 5:
      FormatCustomSizeRange(ctx, id, buffer, size);
      break;
    case 6:
      if (IsFeatureKindEnabled(ctx, 5, 0) && IsFeatureBitSet(12) && (ctx->work->capabilityBits & 1u) &&
          SettingText(ctx, settingId, text) && text[0] != 0) {
        if (GetCoreBuild() == CORE_BUILD_SETTINGS_API) CopyMediaNameCut(buffer, size, text);
        else lstrcpynW(buffer, text, size);
      }
      break;
    default:
      break;
  }
}
