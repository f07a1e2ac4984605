// korvhost defaults, merge, devmode, convert and quick: the DEVMODE a fresh full context
// starts from, a DEVMODE file merged into it (each setting it changes), the context's
// DEVMODE written to a file, a DEVMODE converted between layouts, and a quick request.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_files.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "model/devmode_merge.h"
#include "model/quick_settings.h"
#include "settings/devmode_convert.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

// The full context kind of these commands: a fresh block, no stored device settings.
#define DEVMODE_CONTEXT_KIND 1u

// Backs the defaults, merge, devmode, convert and quick commands. All but convert open a full
// printer context and do their work in a callback that gets it; convert works on file bytes alone.
// merge and quick follow one path: read and check the input, open the context, copy its settings
// block, call MergeDevmode, then print the items whose text differs between the copy and the live
// block. SettingText makes that comparison possible, since it can render an item from either
// block. Arguments and input files are checked before a context is opened.
static bool IsTextItem(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT;
}

// "KEY VALUE" of a setting as it stands in `block`: its text, or its raw number (signed
// for the signed types).
static std::string SettingText(DriverContext *ctx, SettingItem *item, SettingsBlock *block) {
  // The item readers take a context and no block, so the block to read is swapped in through
  // ctx->settings and the context's own is put back before the return. An early return added in
  // between would leave the context pointing at the caller's copy.
  SettingsBlock *current = ctx->settings;
  ctx->settings = block;
  std::string text;
  if (IsTextItem(item)) {
    // GetItemString is given no buffer length, so the room has to come from the item's own size,
    // with two spare characters. The zero fill leaves a terminator after shorter text.
    std::vector<WCHAR> buffer(ITEM_SIZE(item) + 2, 0);
    GetItemString(ctx, item, buffer.data());
    const std::string inner = HostUtf8(buffer.data());
    text.reserve(inner.size() + 2);
    text.push_back('"');
    text.append(inner.data(), inner.size());
    text.push_back('"');
  } else {
    const ULONGLONG raw = ReadItemValue(ctx, item);
    const DWORD type = ITEM_TYPE(item);
    char number[32];
    // The type decides how the same 64 bits are shown: all bits set prints as -1 here and as
    // 18446744073709551615 in the other branch. Either form takes at most 20 characters, which
    // fits the array.
    if (type == ITEM_TYPE_INT8 || type == ITEM_TYPE_INT16) std::snprintf(number, sizeof number, "%lld", (long long)(LONGLONG)raw);
    else std::snprintf(number, sizeof number, "%llu", (unsigned long long)raw);
    text = number;
  }
  ctx->settings = current;
  return text;
}

static std::string KeyOf(DriverContext *ctx, DWORD id) {
  const WCHAR *key = GetItemKeyName(ctx, id);
  return key != nullptr ? HostUtf8(key) : std::string("-");
}

static int RunDefaults(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("defaults", argv[1], DEVMODE_CONTEXT_KIND, [&](DriverContext *ctx) {
    std::printf("public fields:\n");
    // Ids in this range that the context has no item for are skipped, so the numbers printed may
    // have gaps.
    for (DWORD id = kDmDeviceName; id <= kDmPanningHeight; ++id) {
      SettingItem *item = FindItemById(ctx, id);
      if (item != nullptr) std::printf("  %-2u %-20s %s\n", (unsigned)id, KeyOf(ctx, id).c_str(), SettingText(ctx, item, ctx->settings).c_str());
    }
    std::printf("private settings (nonzero):\n");
    for (WORD i = 0; i < ctx->items->count; ++i) {
      SettingItem *item = &ctx->items->items[i];
      const DWORD id = (DWORD)item->id;
      // The public ids were printed by the loop above. Text items are left out because the zero
      // test that follows works on numbers.
      if (id <= kDmPanningHeight || ITEM_SECTION(item) != KORV_SECTION_DEVMODE || IsTextItem(item)) continue;
      if (ReadItemValue(ctx, item) == 0) continue;
      std::printf("  %-4u %-36s %s\n", (unsigned)id, KeyOf(ctx, id).c_str(), SettingText(ctx, item, ctx->settings).c_str());
    }
    std::printf("private part current: %s\n", IsPrivateAreaCurrent(GetContextDevmode(ctx)) ? "yes" : "no");
    return 0;
  });
}

static int RunMerge(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  std::vector<BYTE> bytes;
  std::string why;
  // The size passed is the offset of dmFields, 72 bytes, which lies just past dmSize and
  // dmDriverExtra; quick passes the full DEVMODE size instead.
  if (!HostReadDevmodeFile(argv[2], offsetof(DEVMODEW, dmFields), &bytes, &why)) {
    std::fprintf(stderr, "korvhost merge: %s\n", why.c_str());
    return 1;
  }
  // FLAGS replaces this default and is not added to it, so an argument of 0 merges without
  // DM_MODIFY.
  DWORD flags = DM_MODIFY;
  if (argc > 3 && !HostParseDword(argv[3], &flags))
    return HostUsageError("merge", "FLAGS \"%s\" is not a number (DM_ flags, 0x... for hex)", argv[3]);
  return WithFullPrinterContext("merge", argv[1], DEVMODE_CONTEXT_KIND, [&](DriverContext *ctx) {
    // The copy must be taken before MergeDevmode runs, or both texts below would come from the
    // merged block and no change would show. It lives in the vector, so `before` is valid only as
    // long as `saved` is.
    std::vector<BYTE> saved(sizeof(SettingsBlock) + 8, 0);
    SettingsBlock *before = reinterpret_cast<SettingsBlock *>(saved.data());
    std::memcpy(before->bytes, ctx->settings->bytes, sizeof(SettingsBlock));
    if (!MergeDevmode(ctx, bytes.data(), flags)) {
      std::fprintf(stderr, "korvhost merge: the merge failed (out of memory)\n");
      return 1;
    }
    int changed = 0;
    // This goes through the whole item table, text items and other sections included, unlike the
    // private list of defaults.
    for (WORD i = 0; i < ctx->items->count; ++i) {
      SettingItem *item = &ctx->items->items[i];
      const std::string was = SettingText(ctx, item, before);
      const std::string now = SettingText(ctx, item, ctx->settings);
      // Items are compared as printed text, so one test serves strings and numbers alike.
      if (was == now) continue;
      std::printf("%-4u %-36s %s -> %s\n", (unsigned)item->id, KeyOf(ctx, (DWORD)item->id).c_str(), was.c_str(), now.c_str());
      ++changed;
    }
    std::printf("%d settings changed\n", changed);
    return 0;
  });
}

static int RunDevmode(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("devmode", argv[1], DEVMODE_CONTEXT_KIND, [&](DriverContext *ctx) {
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char *>(GetContextDevmode(ctx)), KORV_DEVMODE_TOTAL_SIZE);
    // A failed open shows up here too: writing to a stream that did not open does nothing and
    // leaves it failed.
    if (!out) {
      std::fprintf(stderr, "korvhost devmode: cannot write \"%s\"\n", argv[2]);
      return 1;
    }
    std::printf("%u bytes written\n", (unsigned)KORV_DEVMODE_TOTAL_SIZE);
    return 0;
  });
}

static int RunConvert(int argc, char **argv) {
  DWORD mode = 0;
  // Exactly one conversion is accepted; a combination such as 3 is refused although CDM_CONVERT
  // and CDM_CONVERT351 are single bits.
  if (!HostParseDword(argv[3], &mode) || (mode != CDM_CONVERT && mode != CDM_CONVERT351 && mode != CDM_DRIVER_DEFAULT))
    return HostUsageError("convert", "MODE \"%s\" is not a conversion: 1 (into its own layout), 2 (the 3.51 layout) or "
                          "4 (the driver default)", argv[3]);
  unsigned long long size = KORV_DEVMODE_TOTAL_SIZE;
  if (argc > 4 && !HostParseNumber(argv[4], 65536, &size))
    return HostUsageError("convert", "SIZE \"%s\" is not a buffer size from 0 to 65536 bytes", argv[4]);
  std::vector<BYTE> source;
  std::string why;
  if (!HostReadDevmodeFile(argv[1], sizeof(DEVMODEW), &source, &why)) {
    std::fprintf(stderr, "korvhost convert: %s\n", why.c_str());
    return 1;
  }
  // The target is the caller's buffer: the source's own layout, in SIZE bytes.
  std::vector<BYTE> target(static_cast<size_t>(size) > source.size() ? static_cast<size_t>(size) : source.size(), 0);
  // The target is at least as long as the source, so this copy fits even for a small SIZE. A
  // 1236-byte file with SIZE 100 gets a 1236-byte target, while the conversion is still told 100
  // through `needed`.
  std::memcpy(target.data(), source.data(), source.size());
  LONG needed = static_cast<LONG>(size);
  // Clears an error left by earlier calls, so that the text printed below belongs to the
  // conversion.
  SetLastError(0);
  const int result = ConvertDevModeCore(nullptr, source.data(), target.data(), &needed, mode);
  std::printf("result %d size %ld %s\n", result, static_cast<long>(needed), HostLastErrorText().c_str());
  // Only result 1 writes the output file, and its length is `needed` as the conversion left it.
  // Other results leave OUT untouched.
  if (result == 1) {
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char *>(target.data()), needed);
    if (!out) {
      std::fprintf(stderr, "korvhost convert: cannot write \"%s\"\n", argv[2]);
      return 1;
    }
  } else if (result == 2 && mode == CDM_DRIVER_DEFAULT) {
    std::printf("the entry point builds the driver default (korvhost devmode PRINTER OUT)\n");
  }
  // The status is 0 whatever the conversion answered: the printed result line is what the command
  // reports.
  return 0;
}

static int RunQuick(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  std::vector<BYTE> bytes;
  std::string why;
  // The full size is asked for because the quick bytes are written straight into this buffer at
  // DM_OFS_YCOM_MEMBER.
  if (!HostReadDevmodeFile(argv[2], KORV_DEVMODE_TOTAL_SIZE, &bytes, &why)) {
    std::fprintf(stderr, "korvhost quick: %s\n", why.c_str());
    return 1;
  }
  // Marked valid before the arguments are applied, so a BYTE=VALUE for this same byte still has
  // the last word.
  bytes[DM_OFS_YCOM_MEMBER + QUICK_BYTE_VALID] = 1;
  for (int i = 3; i < argc; ++i) {
    char *end = nullptr;
    // Base 0 takes decimal, 0x hex and leading-zero octal. "0x10=255" gives `at` 16, stops on the
    // '=', reads 255 from the text after it and sets byte 16 of the quick block.
    const unsigned long at = std::strtoul(argv[i], &end, 0);
    const bool sep = end != argv[i] && *end == '=';
    const char *valueText = sep ? end + 1 : end;
    const unsigned long value = std::strtoul(valueText, &end, 0);
    // `end` now belongs to the value: equal to valueText means no digits, as in "5=", and a
    // nonzero character there means trailing text. The bound on `at` keeps the write inside the
    // quick block.
    if (!sep || end == valueText || *end != 0 || at >= KORV_QUICK_BLOCK_SIZE || value > 0xFF)
      return HostUsageError("quick", "\"%s\" is not BYTE=VALUE (byte 0 to 31, value 0 to 255)", argv[i]);
    bytes[DM_OFS_YCOM_MEMBER + at] = static_cast<BYTE>(value);
  }
  return WithFullPrinterContext("quick", argv[1], DEVMODE_CONTEXT_KIND, [&](DriverContext *ctx) {
    std::vector<BYTE> saved(sizeof(SettingsBlock) + 8, 0);
    SettingsBlock *before = reinterpret_cast<SettingsBlock *>(saved.data());
    std::memcpy(before->bytes, ctx->settings->bytes, sizeof(SettingsBlock));
    if (!MergeDevmode(ctx, bytes.data(), DM_MODIFY)) {
      std::fprintf(stderr, "korvhost quick: the merge failed (out of memory)\n");
      return 1;
    }
    DWORD count = 0;
    const WORD *list = GetQuickSetList(&count);
    // Only the ids of the quick set are compared, so a setting outside it that the merge changed
    // is not printed.
    for (DWORD n = 0; n < count; ++n) {
      SettingItem *item = FindItemById(ctx, list[n]);
      if (item == nullptr) continue;
      const std::string was = SettingText(ctx, item, before);
      const std::string now = SettingText(ctx, item, ctx->settings);
      if (was != now) std::printf("%-4u %-36s %s -> %s\n", (unsigned)list[n], KeyOf(ctx, list[n]).c_str(), was.c_str(), now.c_str());
    }
    // Has to run before the dump, which reads the availability bytes from the context's DEVMODE.
    if (!QuickBuildAvailability(ctx)) {
      std::fprintf(stderr, "korvhost quick: no availability block (out of memory)\n");
      return 1;
    }
    std::printf("availability:");
    for (DWORD k = 0; k < KORV_QUICK_BLOCK_SIZE; ++k) std::printf(" %02X", GetContextDevmode(ctx)[DM_OFS_YCOM_CAPS + k]);
    std::printf("\n");
    return 0;
  });
}

KORVHOST_COMMAND(defaults, "defaults", HOST_GROUP_PRINTER, "PRINTER",
                 "the public fields and nonzero private settings a fresh full context starts from", 1, 1, RunDefaults);
// The two counts leave out the command name: with 2 to 3 arguments, argv[1] and argv[2] are there
// without a check, and argc > 3 means FLAGS was given.
KORVHOST_COMMAND(merge, "merge", HOST_GROUP_PRINTER, "PRINTER FILE [FLAGS]",
                 "merge a DEVMODE file into a fresh full context (FLAGS default 8, DM_MODIFY); prints each changed setting",
                 2, 3, RunMerge);
KORVHOST_COMMAND(devmode, "devmode", HOST_GROUP_PRINTER, "PRINTER OUT", "write a fresh full context's DEVMODE (1236 bytes) to a file", 2, 2, RunDevmode);
KORVHOST_COMMAND(convert, "convert", HOST_GROUP_PRINTER, "IN OUT MODE [SIZE]",
                 "convert a DEVMODE file (MODE 1 own layout, 2 the 3.51 layout, 4 driver default; SIZE default 1236); "
                 "prints result, size and error",
                 3, 4, RunConvert);
KORVHOST_COMMAND(quick, "quick", HOST_GROUP_PRINTER, "PRINTER IN [BYTE=VALUE ...]",
                 "write a quick request into a DEVMODE file, merge it; prints the settings touched and the availability block", 2, HOST_ANY_COUNT, RunQuick);
