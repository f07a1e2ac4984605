// The command walker: walks the model's command groups into the job header, page header
// and page trailer text. Every piece goes to the running position; a measuring pass only
// advances it, a filling pass writes within the buffer it was given.
#include "command_walker.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "entry.h"
#include "model/api_rule_queries.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "modules/modules.h"
#include "persistence/settings_files.h"
#include "platform/ddi.h"
#include "services/file_locations.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings/font_lists.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"
#include "settings_block.h"
#include "settings_item.h"

// The special value kinds of the settings table.
#define KIND_DATE_TIME 1
#define KIND_SCALED_LENGTH 2
#define KIND_DRIVER_NAME 3
#define KIND_STORE_PATH 5
#define KIND_LOG_FILE 6
#define KIND_DRIVER_FILE 7
#define KIND_SHIFT_X 9
#define KIND_SHIFT_Y 10
#define KIND_CHAPTER 11
#define KIND_DRIVER_DIR 12
#define KIND_ESCAPE_TEXT 13

// The buffers are two bytes longer than this limit, so the terminator stored at index 260 is
// inside them.
#define TEXT8_LIMIT 260
#define TEXT8_BYTES 262
// Bounds the tray array on the stack, whatever maximum the settings give.
#define CHAPTER_TRAYS_MAX 64

// ---- Output ----

static void Put(CmdOutput *out, const void *bytes, DWORD n) {
  if (n == 0) return;
  if (out->buffer != nullptr) {
    // The position is compared first so that the subtraction cannot wrap. A piece that does not
    // fit is left out whole: with size 10 and position 8, five bytes set `overrun` and move the
    // position to 13, so the final position still tells the size needed.
    if (out->position > out->size || n > out->size - out->position) out->overrun = true;
    else std::memcpy(out->buffer + out->position, bytes, n);
  }
  out->position += n;
}

static void PutText(CmdOutput *out, const char *text) {
  if (text != nullptr) Put(out, text, static_cast<DWORD>(std::strlen(text)));
}

// For fields that may fill their whole space without a terminator; a null pointer counts as empty.
static DWORD BoundedLength(const BYTE *text, DWORD limit) {
  DWORD n = 0;
  while (text != nullptr && n < limit && text[n] != 0) ++n;
  return n;
}

// The feature's prefix, the text, the feature's suffix.
static void AppendThroughPair(const FeatureNode *node, const void *text, DWORD n, CmdOutput *out) {
  // Either half of the pair may be missing. With "A=" and ";" around the text "3" the output is
  // "A=3;".
  const OptionCommandPair *pair = node != nullptr ? node->optionCommands : nullptr;
  if (pair != nullptr && pair->first != nullptr) PutText(out, reinterpret_cast<const char *>(pair->first));
  Put(out, text, n);
  if (pair != nullptr && pair->second != nullptr) PutText(out, reinterpret_cast<const char *>(pair->second));
}

static void AppendTextThroughPair(const FeatureNode *node, const char *text, CmdOutput *out) {
  AppendThroughPair(node, text, static_cast<DWORD>(std::strlen(text)), out);
}

static void AppendSigned(const FeatureNode *node, LONG value, CmdOutput *out) {
  // The longest value, -2147483648, takes 11 characters and the terminator.
  char number[16];
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(value));
  AppendTextThroughPair(node, number, out);
}

// UTF-16 text into a zero-filled 262-byte buffer, at most 260 bytes.
static void ToText8(char (&text)[TEXT8_BYTES], const WCHAR *wide) {
  std::memset(text, 0, sizeof text);
  if (wide != nullptr) ConvertWideToAnsi(text, wide, TEXT8_LIMIT);
  text[TEXT8_LIMIT] = 0;
}

// The line ends with a blank before the line break: CHAPTERPAGE1 with COPY gives "@PJL SET
// CHAPTERPAGE1 = COPY ". If either text is null there is no line.
void CmdPjlSetLine(const char *key, const char *value, CmdOutput *out) {
  if (key == nullptr || value == nullptr) return;
  PutText(out, "@PJL SET ");
  PutText(out, key);
  PutText(out, " = ");
  PutText(out, value);
  PutText(out, " \r\n");
}

// snprintf cuts a name that is too long and still terminates it. CHAPTERPAGE with 2 gives
// CHAPTERPAGE2.
void FormatNumberedKey(char *buffer, DWORD size, const char *name, DWORD n) {
  if (buffer == nullptr || size == 0) return;
  std::snprintf(buffer, size, "%s%lu", name != nullptr ? name : "", static_cast<unsigned long>(n));
}

// ---- Value formatters ----

static const FeatureOption *OptionById(const FeatureNode *node, ULONGLONG value) {
  // Only for nodes whose payload is an option list. Just the low 16 bits of the value are
  // compared, and null comes back when no option has that id.
  const FeatureOption *option = node != nullptr ? static_cast<const FeatureOption *>(node->payload) : nullptr;
  while (option != nullptr && option->optionId != static_cast<WORD>(value)) option = option->next;
  return option;
}

// A value without an option, or an option without a command, writes nothing and still answers 0,
// since -1 would end the whole walk.
static int FormatOptionCommand(DriverContext *, const SettingItem *, const FeatureNode *node, ULONGLONG value,
                               CmdOutput *out) {
  const FeatureOption *option = OptionById(node, value);
  if (option != nullptr && option->command != nullptr)
    AppendTextThroughPair(node, reinterpret_cast<const char *>(option->command), out);
  return 0;
}

static int FormatBoolean(DriverContext *, const SettingItem *, const FeatureNode *node, ULONGLONG value,
                         CmdOutput *out) {
  const BooleanRecord *record = static_cast<const BooleanRecord *>(node->payload);
  const BYTE *command = record == nullptr ? nullptr : value != 0 ? record->trueCommand : record->falseCommand;
  if (command != nullptr) AppendTextThroughPair(node, reinterpret_cast<const char *>(command), out);
  return 0;
}

// value x numerator x factor / (denominator x divisor) in unsigned 64 bits; false without a
// Numeric record or with a zero denominator (a model fault: nothing is written).
static bool ScaleNumber(const FeatureNode *node, ULONGLONG value, ULONGLONG factor, ULONGLONG divisor, LONG *out) {
  const NumericRecord *record = static_cast<const NumericRecord *>(node->payload);
  if (record == nullptr || record->eighth == 0 || divisor == 0) return false;
  // Multiplying first keeps the precision, and the one division at the end drops the fraction: 301
  // x 1 x 600 / (1 x 1200) gives 150.
  const ULONGLONG scaled = value * record->seventh * factor / (static_cast<ULONGLONG>(record->eighth) * divisor);
  *out = static_cast<LONG>(static_cast<DWORD>(scaled));
  return true;
}

static int FormatNumber(DriverContext *, const SettingItem *, const FeatureNode *node, ULONGLONG value,
                        CmdOutput *out) {
  LONG number = 0;
  if (ScaleNumber(node, value, 1, 1, &number)) AppendSigned(node, number, out);
  return 0;
}

static int FormatString(DriverContext *ctx, const SettingItem *item, const FeatureNode *node, ULONGLONG,
                        CmdOutput *out) {
  // The text is read from the item's own field, so the value argument is not used. An item without
  // a field answers -1, which ends the walk.
  const BYTE *field = GetItemAddress(ctx, item);
  if (field == nullptr) return -1;
  const DWORD size = ITEM_SIZE(item);
  const DWORD type = ITEM_TYPE(item);
  if (type == ITEM_TYPE_WIDE_TEXT || type == ITEM_TYPE_TEXT13) {
    const DWORD units = size / 2;
    // One zeroed unit more than the field holds, because a full field has no terminator of its
    // own.
    WCHAR *wide = static_cast<WCHAR *>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (units + 1) * sizeof(WCHAR)));
    // Two bytes for each unit and two to spare; the conversion below is limited to one byte less
    // than this.
    char *text = static_cast<char *>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 2 * units + 2));
    if (wide != nullptr && text != nullptr) {
      std::memcpy(wide, field, units * sizeof(WCHAR));
      ConvertWideToAnsi(text, wide, static_cast<int>(2 * units + 1));
      const DWORD n = BoundedLength(reinterpret_cast<const BYTE *>(text), 2 * units + 1);
      // An empty text leaves out the feature's prefix and suffix too.
      if (n > 0) AppendThroughPair(node, text, n, out);
    }
    if (wide != nullptr) GlobalFree(wide);
    if (text != nullptr) GlobalFree(text);
    return 0;
  }
  const DWORD n = BoundedLength(field, size);
  if (n > 0) AppendThroughPair(node, field, n, out);
  return 0;
}

typedef int (*ValueFormatter)(DriverContext *ctx, const SettingItem *item, const FeatureNode *node, ULONGLONG value,
                              CmdOutput *out);
struct ValueFormatterRow {
  WORD type;
  ValueFormatter formatter;
};
// Matched against the whole type value, not bit by bit; the row with the null formatter ends the
// search.
static const ValueFormatterRow kValueFormatterTable[] = {
    {0x0001, FormatOptionCommand}, {0x0004, FormatBoolean},       {0x0008, FormatNumber},
    {0x0010, FormatString},        {0x0101, FormatOptionCommand}, {0x0201, FormatOptionCommand},
    {0x0401, FormatOptionCommand}, {0, nullptr},
};

// ---- Font lines ----

static const void *ListSlot(DriverContext *ctx, DWORD listId) {
  BYTE *slot = ctx->settings != nullptr ? GetDevmodeListSlot(ctx->settings, listId) : nullptr;
  const void *list = nullptr;
  // The slot lies inside the settings block and holds a pointer; copying its bytes makes no demand
  // on its alignment.
  if (slot != nullptr) std::memcpy(&list, slot, sizeof list);
  return list;
}

static void PutName32(const WCHAR *name, CmdOutput *out) {
  // A 32-unit name may have no terminator, so the 33rd unit supplies one. The output is cut at 32
  // bytes, not 32 characters.
  WCHAR wide[33] = {};
  std::memcpy(wide, name, 32 * sizeof(WCHAR));
  char text[TEXT8_BYTES];
  ToText8(text, wide);
  Put(out, text, BoundedLength(reinterpret_cast<const BYTE *>(text), 32));
}

// The device fonts as one line; no line at all when no record has an id.
static int CmdDevFontId(DriverContext *ctx, CmdOutput *out) {
  // Read as a signed 16-bit number, so 0xFFFF becomes -1 and counts as no fonts.
  const LONG count = static_cast<SHORT>(GetSettingRaw(ctx, kQdmDeviceFontNum, nullptr));
  const FontListRecord *records = static_cast<const FontListRecord *>(ListSlot(ctx, kQdmDeviceFont));
  if (records == nullptr || count <= 0) return 0;
  bool any = false;
  for (LONG i = 0; i < count; ++i) {
    // Records with id 0xFFFF are passed over, and the line is opened only at the first usable one.
    // Ids 5, 0xFFFF and 9 named Alpha, Beta and Gamma give "5+Alpha/9+Gamma".
    if ((records[i].id & 0xFFFFu) == 0xFFFFu) continue;
    if (!any) PutText(out, "@PJL SET DEVFONTID = \"");
    any = true;
    char number[8];
    std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(records[i].id & 0xFFFFu));
    PutText(out, number);
    PutText(out, "+");
    PutName32(records[i].name, out);
    PutText(out, "/");
  }
  if (any) {
    // Stepping back lets the closing quote overwrite the slash. It works in both passes, as the
    // measuring pass moves the same position.
    out->position -= 1;  // the last "/"
    PutText(out, "\" \r\n");
  }
  return 0;
}

static void CmdSubFontTable(DriverContext *ctx, const FeatureNode *node, ULONGLONG value, CmdOutput *out) {
  // The cast holds only for a node of the font table type, whose options are FontTableOption
  // records; the caller checks the type.
  const FontTableOption *option = reinterpret_cast<const FontTableOption *>(OptionById(node, value));
  if (option == nullptr || option->trueTypeNames == nullptr || option->deviceNames == nullptr) return;
  const LONG count = static_cast<SHORT>(GetSettingRaw(ctx, kQdmFontTableNum, nullptr));
  const FontSubstitutionRecord *records = static_cast<const FontSubstitutionRecord *>(ListSlot(ctx, kQdmFontTable));
  if (count <= 0 || records == nullptr) return;
  PutText(out, "@PJL SET SUBFONTTABLE = \"");
  for (LONG i = 0; i < count; ++i) {
    PutName32(records[i].trueTypeName, out);
    PutText(out, "+");
    PutName32(records[i].deviceFontName, out);
    PutText(out, "/");
  }
  // `count` is above 0 here, so there is a slash to take back.
  out->position -= 1;
  PutText(out, "\" \r\n");
}

// ---- Chapter lines ----

struct ChapterTray {
  LONG tray;
  // Takes the chapter's `print` value; 1 asks for duplex.
  LONG duplex;
};

// A decimal number as the C library reads one: blanks, a sign, digits.
static LONG WideToLong(const WCHAR *s) {
  while (*s == u' ' || *s == u'\t') ++s;
  const bool negative = *s == u'-';
  if (*s == u'-' || *s == u'+') ++s;
  ULONGLONG n = 0;
  // The bound stops the loop once the number passes 32 bits, long before the 64-bit product could
  // wrap; the low 32 bits are then kept.
  for (; *s >= u'0' && *s <= u'9' && n < 0x100000000ull; ++s) n = n * 10 + static_cast<ULONGLONG>(*s - u'0');
  const DWORD low = static_cast<DWORD>(n);
  return static_cast<LONG>(negative ? 0u - low : low);
}

// The tray is a raw setting value, while options carry ids, so each id is converted with
// ToRawValue before comparing. A Boolean feature has just two commands, chosen by zero or nonzero.
// Null means that no tray line is written.
static const BYTE *ChapterTrayCommand(DriverContext *ctx, LONG tray) {
  SettingItem *item = FindItemById(ctx, kWdmChapterTray);
  const FeatureNode *node = FindFeatureForSetting(kWdmChapterTray, ctx);
  if (item == nullptr || node == nullptr) return nullptr;
  if ((node->type & FEATURE_TYPE_FLAGS_OFF) == 0x0004) {
    const BooleanRecord *record = static_cast<const BooleanRecord *>(node->payload);
    return record == nullptr ? nullptr : tray != 0 ? record->trueCommand : record->falseCommand;
  }
  for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next)
    if (ToRawValue(ctx, item, static_cast<WORD>(o->optionId)) == static_cast<ULONGLONG>(tray)) return o->command;
  return nullptr;
}

// Works in two passes. The first collects the distinct trays in order of appearance; their
// numbered lines are written next, and then the lines of each chapter, which name a tray by its
// number. Chapters on trays 2, 5 and 2 give two tray entries, and chapter 3 refers to
// CHAPTERPRINTTRAY1.
static void PutChapterLines(DriverContext *ctx, CmdOutput *out) {
  const LONG n = static_cast<LONG>(GetSettingRaw(ctx, kWdmChapterNum, nullptr));
  LONG m = static_cast<LONG>(GetSettingRaw(ctx, kWdmChapterTrayMax, nullptr));
  if (n <= 0 || m <= 0) return;
  if (m > CHAPTER_TRAYS_MAX) m = CHAPTER_TRAYS_MAX;
  ChapterTray trays[CHAPTER_TRAYS_MAX];
  LONG trayCount = 0;
  LONG entries = 0;
  for (LONG i = 0; i < n; ++i, ++entries) {
    const ChapterEntry *e = GetChapterEntry(ctx, i);
    if (e == nullptr) break;
    // Only kinds 0 and 3 name a tray; the other kinds become a break further down.
    if (e->kind != 0 && e->kind != 3) continue;
    LONG j = 0;
    while (j < trayCount && trays[j].tray != e->tray) ++j;
    if (j < trayCount) {
      // The last nonzero value for a tray wins; a chapter with 0 does not undo an earlier one.
      if (e->print != 0) trays[j].duplex = e->print;
    } else if (trayCount < m) {
      trays[trayCount++] = {e->tray, e->print};
    }
  }
  char key[48], value[48];
  const bool duplex = GetSettingRaw(ctx, kQdmFuncSelectDuplex, nullptr) != 0;
  for (LONG j = 0; j < trayCount; ++j) {
    // A tray without a command loses its own line but keeps its number and its duplex line, so the
    // numbering stays in step with the chapters.
    const BYTE *command = ChapterTrayCommand(ctx, trays[j].tray);
    FormatNumberedKey(key, sizeof key, "CHAPTERPRINTTRAY", static_cast<DWORD>(j + 1));
    if (command != nullptr) CmdPjlSetLine(key, reinterpret_cast<const char *>(command), out);
    FormatNumberedKey(key, sizeof key, "CHAPTERPRINTDUPLEX", static_cast<DWORD>(j + 1));
    // ON needs both the driver's duplex setting and a tray whose value is 1.
    CmdPjlSetLine(key, duplex && trays[j].duplex == 1 ? "ON" : "OFF", out);
  }
  for (LONG i = 0; i < entries; ++i) {
    const ChapterEntry *e = GetChapterEntry(ctx, i);
    if (e == nullptr) break;
    const DWORD k = static_cast<DWORD>(i + 1);
    LONG position = 0;
    while (position < trayCount && trays[position].tray != e->tray) ++position;
    if (e->kind != 3) {
      FormatNumberedKey(key, sizeof key, "CHAPTERPAGENUMBER", k);
      std::snprintf(value, sizeof value, "%d", static_cast<int>(e->page));
      CmdPjlSetLine(key, value, out);
    }
    if (e->kind == 3 || e->kind == 0) {
      if (e->kind == 3) {
        WCHAR range[17] = {};
        // The array starts zeroed and is longer than the field, so the range text is terminated
        // even when the field is full.
        std::memcpy(range, e->pageRange, sizeof e->pageRange);
        const WCHAR *dash = range;
        while (*dash != 0 && *dash != u'-') ++dash;
        // WideToLong stops at the dash, so "3-7" gives 3 and 7. Without a dash the page is both
        // start and end: "5" gives 5 and 5.
        const LONG first = WideToLong(range);
        const LONG last = *dash == u'-' ? WideToLong(dash + 1) : first;
        FormatNumberedKey(key, sizeof key, "CHAPTERPAGESTART", k);
        std::snprintf(value, sizeof value, "%ld", static_cast<long>(first));
        CmdPjlSetLine(key, value, out);
        FormatNumberedKey(key, sizeof key, "CHAPTERPAGEEND", k);
        std::snprintf(value, sizeof value, "%ld", static_cast<long>(last));
        CmdPjlSetLine(key, value, out);
      } else {
        FormatNumberedKey(key, sizeof key, "CHAPTERPAGE", k);
        // 1 and 2 both print the chapter; any other value gives a blank sheet.
        CmdPjlSetLine(key, e->print == 1 || e->print == 2 ? "COPY" : "BLANK", out);
      }
      FormatNumberedKey(key, sizeof key, "CHAPTERPAGETRAY", k);
      FormatNumberedKey(value, sizeof value, "CHAPTERPRINTTRAY", static_cast<DWORD>(position + 1));
      CmdPjlSetLine(key, value, out);
    } else {
      FormatNumberedKey(key, sizeof key, "CHAPTERPAGE", k);
      CmdPjlSetLine(key, "BREAK", out);
    }
  }
}

// ---- Special value kinds ----

static void AppendWideThroughPair(const FeatureNode *node, const WCHAR *wide, CmdOutput *out) {
  char text[TEXT8_BYTES];
  ToText8(text, wide);
  if (text[0] != 0) AppendTextThroughPair(node, text, out);
}

static void PutQuotedLine(const char *prefix, const WCHAR *wide, CmdOutput *out) {
  char text[TEXT8_BYTES];
  ToText8(text, wide);
  if (text[0] == 0) return;
  PutText(out, prefix);
  PutText(out, "\"");
  PutText(out, text);
  PutText(out, "\" \r\n");
}

static void EscapeText(DriverContext *ctx, const FeatureNode *node, ULONGLONG value, CmdOutput *out) {
  const FeatureOption *option = OptionById(node, value);
  if (option == nullptr || option->command == nullptr) return;
  // The table ends with a row whose key is 0. An option without a row falls back to its own
  // command text.
  EscapeTextRow *row = GetEscapeTextTable();
  while (row != nullptr && row->key != 0 && row->key != static_cast<WORD>(option->optionId)) ++row;
  if (row == nullptr || row->key == 0) {
    AppendTextThroughPair(node, reinterpret_cast<const char *>(option->command), out);
    return;
  }
  WCHAR text[261] = {};
  LoadResString(ctx, row->stringId, text, 261, FALSE);
  text[260] = 0;
  {
    // The table row is shared, so its copy is replaced under the lock. The output is taken from
    // the local text, which needs no lock.
    std::lock_guard<std::mutex> hold(EscapeTextLock());
    std::memcpy(row->text, text, sizeof row->text);
  }
  AppendWideThroughPair(node, text, out);
}

// Nonzero when the item's kind was handled (its text, if any, appended).
static int CmdSpecialValue(DriverContext *ctx, const SettingItem *item, ULONGLONG value, const FeatureNode *node,
                           CmdOutput *out) {
  char text[TEXT8_BYTES];
  // A nonzero answer keeps CmdFormatSettingValue from running the ordinary formatter as well, so a
  // handled kind returns 1 even when it had nothing to write.
  switch (item->commandKind) {
    case KIND_DATE_TIME: {
      ENG_TIME_FIELDS t{};
      EngQueryLocalTime(&t);
      // The fixed field widths keep the length equal between the measuring and the filling pass,
      // although each reads the clock itself.
      std::snprintf(text, sizeof text, "\"%04u/%02u/%02u\"", t.usYear, t.usMonth, t.usDay);
      PutText(out, "@PJL SET DATE = ");
      PutText(out, text);
      PutText(out, " \r\n");
      std::snprintf(text, sizeof text, "\"%02u:%02u:%02u\"", t.usHour, t.usMinute, t.usSecond);
      // The date above is a complete line of its own; only the time goes between the feature's
      // prefix and suffix.
      AppendTextThroughPair(node, text, out);
      return 1;
    }
    case KIND_SCALED_LENGTH:
    case KIND_SHIFT_X:
    case KIND_SHIFT_Y: {
      LONG number = 0;
      const ULONGLONG resolution = GetSettingRaw(ctx, kQdmDstResolutionW, nullptr);
      // Converts from units of 1/1200 to the destination resolution: with a 1:1 record, 600 at a
      // resolution of 600 becomes 600 x 600 / 1200 = 300.
      if (!ScaleNumber(node, value, resolution, 1200, &number)) return 1;
      const ULONGLONG dir = GetSettingRaw(ctx, kQdmShiftDir, nullptr);
      // Directions 2 and 4 negate the X shift, 3 and 4 the Y shift. A shift of 150 with direction
      // 4 is written as -150 on both axes. KIND_SCALED_LENGTH is never negated.
      if ((item->commandKind == KIND_SHIFT_X && (dir == 2 || dir == 4)) ||
          (item->commandKind == KIND_SHIFT_Y && (dir == 3 || dir == 4)))
        number = static_cast<LONG>(0u - static_cast<DWORD>(number));
      AppendSigned(node, number, out);
      return 1;
    }
    case KIND_DRIVER_NAME: {
      PutQuotedLine("@PJL SET KORVDRIVERNAME = ", GetModelName(ctx), out);
      ToText8(text, GetPrinterName(ctx));
      if (text[0] != 0) {
        // Two bytes more than the text buffer, for the quotes.
        char quoted[TEXT8_BYTES + 2];
        std::snprintf(quoted, sizeof quoted, "\"%s\"", text);
        AppendTextThroughPair(node, quoted, out);
      }
      return 1;
    }
    case KIND_STORE_PATH: AppendWideThroughPair(node, GetUserStorePath(ctx), out); return 1;
    case KIND_LOG_FILE:
    case KIND_DRIVER_FILE: {
      WCHAR wide[TEXT8_LIMIT + 1] = {};
      if (!ReadLogFileNameValue(wide, TEXT8_LIMIT * sizeof(WCHAR), ctx)) wide[0] = 0;
      wide[TEXT8_LIMIT] = 0;
      ToText8(text, wide);
      const size_t n = std::strlen(text);
      // Both kinds start from the log file's name; this one swaps the last three characters, so
      // "AB.LOG" becomes "AB.DLL". Names of three characters or fewer stay as they are.
      if (item->commandKind == KIND_DRIVER_FILE && n > 3) std::memcpy(text + n - 3, "DLL", 3);
      if (n > 0) AppendTextThroughPair(node, text, out);
      return 1;
    }
    case KIND_CHAPTER:
      (void)FormatBoolean(ctx, item, node, value, out);
      // The on or off command comes first, and the chapter lines follow only when the setting is
      // on.
      if (value != 0) PutChapterLines(ctx, out);
      return 1;
    case KIND_DRIVER_DIR: AppendWideThroughPair(node, GetDriverDir(ctx), out); return 1;
    case KIND_ESCAPE_TEXT: EscapeText(ctx, node, value, out); return 1;
    default: return 0;
  }
}

// ---- The walk ----

static int CmdFormatSettingValue(DriverContext *ctx, const GroupTypeStatement *statement, CmdOutput *out) {
  SettingItem *item = FindItemByFeature(ctx, statement->featureIndex);
  const FeatureNode *node = FindFeatureNodeByIndex(statement->featureIndex, statement->number, ctx);
  // Both the setting and its model node are needed; a statement that lacks either ends the walk
  // with -1.
  if (item == nullptr || node == nullptr) return -1;
  const DWORD type = node->type & ~static_cast<DWORD>(FEATURE_TYPE_IDENTITY);
  const ULONGLONG value = GetItemValue(ctx, item);
  // Special kinds go before the type table, since they replace the plain rendering of the value. A
  // kind that CmdSpecialValue does not know falls through to the table.
  if (item->commandKind != 0 && CmdSpecialValue(ctx, item, value, node, out) != 0) return 0;
  if ((type & FEATURE_TYPE_UNKNOWN) != 0) return 0;
  int result = 0;
  for (const ValueFormatterRow *row = kValueFormatterTable; row->formatter != nullptr; ++row)
    if (row->type == type) {
      result = row->formatter(ctx, item, node, value, out);
      break;
    }
  // Tested apart from the table, because this formatter writes a complete line and has no result
  // to pass on.
  if (type == FEATURE_TYPE_FONT_TABLE) CmdSubFontTable(ctx, node, value, out);
  return result;
}

// Recurses through CmdRunConditional for nested blocks. Text put out before a failure stays in the
// buffer and in the position, so the caller must look at the result.
int CmdRunTemplate(DriverContext *ctx, const CommandStatement *statements, CmdOutput *out) {
  int result = 0;
  for (const CommandStatement *s = statements; s != nullptr; s = s->next) {
    switch (s->kind) {
      case STATEMENT_GROUP_TYPE:
        result = CmdFormatSettingValue(ctx, reinterpret_cast<const GroupTypeStatement *>(s), out);
        break;
      case STATEMENT_STRING_TYPE: {
        const StringTypeStatement *string = reinterpret_cast<const StringTypeStatement *>(s);
        // The stored number is one more than the bytes to write: 5 writes 4, and 1 or less writes
        // nothing. Going by length lets the bytes contain zeros.
        if (string->bytes != nullptr && string->stringIdOrLength > 1)
          Put(out, string->bytes, static_cast<DWORD>(string->stringIdOrLength - 1));
        result = 0;
        break;
      }
      case STATEMENT_COMMAND:
        result = CmdRunConditional(ctx, reinterpret_cast<const CommandTypeStatement *>(s)->block, out);
        break;
      case STATEMENT_FONT_TYPE: result = CmdDevFontId(ctx, out); break;
      default: result = -1; break;
    }
    // Only -1 stops the list; otherwise the result of the last statement is returned.
    if (result == -1) return -1;
  }
  return result;
}

int CmdRunConditional(DriverContext *ctx, const CommandBlock *block, CmdOutput *out) {
  if (block == nullptr) return 0;
  const JudgeToken *judge = reinterpret_cast<const JudgeToken *>(static_cast<UINT_PTR>(block->judge));
  // A block without a judge always takes its first branch. A branch that is missing writes nothing
  // and counts as success.
  const bool holds = judge == nullptr || EvaluateJudge(judge, ctx) != 0;
  const CommandStatement *list = holds ? block->thenStatements : block->elseStatements;
  return list != nullptr ? CmdRunTemplate(ctx, list, out) : 0;
}

// Meant to be called twice: without a buffer to learn the length, then with one of that size. Both
// passes must see the same settings, or the second may not fit.
LONG CmdGenerate(DriverContext *ctx, const CommandBlock *block, DWORD size, BYTE *buffer, DWORD *length) {
  const bool filling = size != 0 && buffer != nullptr;
  CmdOutput out = {0, filling ? size : 0, filling ? buffer : nullptr, false};
  LONG result = CmdRunConditional(ctx, block, &out);
  // Set after the walk, so *length still receives the full size needed although the call fails.
  if (out.overrun) result = -1;
  if (length != nullptr) *length = out.position;
  // Measuring answers 1 when there is text and 0 when there is none; a text of 120 bytes gives 1
  // with *length at 120. A filling pass returns the walk's own result instead.
  if (!filling && result >= 0) result = out.position > 0 ? 1 : 0;
  return result;
}

static const CommandBlock *Group(DriverContext *ctx, int which) {
  const DescriptionHeader *header = GetContextModelHeader(ctx);
  // Without a model header there is no block, and CmdRunConditional then yields an empty text
  // rather than a failure.
  if (header == nullptr) return nullptr;
  switch (which) {
    case COMMAND_GROUP_JOB_START: return header->jobStart;
    case COMMAND_GROUP_PAGE_START: return header->pageStart;
    default: return header->pageEnd;
  }
}

LONG GenerateJobStart(DriverContext *ctx, DWORD size, BYTE *buffer, DWORD *length) {
  return CmdGenerate(ctx, Group(ctx, COMMAND_GROUP_JOB_START), size, buffer, length);
}
LONG GeneratePageStart(DriverContext *ctx, DWORD size, BYTE *buffer, DWORD *length) {
  return CmdGenerate(ctx, Group(ctx, COMMAND_GROUP_PAGE_START), size, buffer, length);
}
LONG GeneratePageEnd(DriverContext *ctx, DWORD size, BYTE *buffer, DWORD *length) {
  return CmdGenerate(ctx, Group(ctx, COMMAND_GROUP_PAGE_END), size, buffer, length);
}
