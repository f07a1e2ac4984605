// korvhost defaults, merge and devmode: the DEVMODE a fresh full context starts from,
// a DEVMODE file merged into it (each setting it changes), and the context's DEVMODE
// written to a file.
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
#include "host_text.h"
#include "model/devmode_merge.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

// The full context kind of these commands: a fresh block, no stored device settings.
#define DEVMODE_CONTEXT_KIND 1u

template <typename Body>
static int WithDevmodeContext(const char *command, const char *printerName, Body body) {
  CoreProcessAttach();
  std::u16string name = HostWide(printerName);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost %s: cannot open printer \"%s\" (error %u)\n", command, printerName,
                 static_cast<unsigned>(GetLastError()));
  } else {
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, DEVMODE_CONTEXT_KIND, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr || ctx->settings == nullptr) {
      std::fprintf(stderr, "korvhost %s: no full context for \"%s\" (its model description does not load)\n", command,
                   printerName);
    } else {
      rc = body(ctx);
    }
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

static bool IsTextItem(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT || type == ITEM_TYPE_WIDE_TEXT;
}

// "KEY VALUE" of a setting as it stands in `block`: its text, or its raw number (signed
// for the signed types).
static std::string SettingText(DriverContext *ctx, SettingItem *item, SettingsBlock *block) {
  SettingsBlock *current = ctx->settings;
  ctx->settings = block;
  std::string text;
  if (IsTextItem(item)) {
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

static int RunDefaults(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvhost defaults PRINTER\n");
    return 2;
  }
  return WithDevmodeContext("defaults", argv[1], [&](DriverContext *ctx) {
    std::printf("public fields:\n");
    for (DWORD id = kDmDeviceName; id <= kDmPanningHeight; ++id) {
      SettingItem *item = FindItemById(ctx, id);
      if (item != nullptr) std::printf("  %-2u %-20s %s\n", (unsigned)id, KeyOf(ctx, id).c_str(), SettingText(ctx, item, ctx->settings).c_str());
    }
    std::printf("private settings (nonzero):\n");
    for (WORD i = 0; i < ctx->items->count; ++i) {
      SettingItem *item = &ctx->items->items[i];
      const DWORD id = (DWORD)item->id;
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
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvhost merge PRINTER FILE [FLAGS]\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The DEVMODE describes its own length; the file must hold all of it.
  const size_t header = offsetof(DEVMODEW, dmFields);
  const size_t declared = bytes.size() >= header ? size_t(ReadLe16(&bytes[offsetof(DEVMODEW, dmSize)])) +
                                                       ReadLe16(&bytes[offsetof(DEVMODEW, dmDriverExtra)])
                                                 : 0;
  if (!in.is_open() || bytes.size() < header || declared < header || bytes.size() < declared) {
    std::fprintf(stderr, "korvhost merge: \"%s\" is not a whole DEVMODE\n", argv[2]);
    return 1;
  }
  char *end = nullptr;
  const DWORD flags = argc > 3 ? static_cast<DWORD>(std::strtoul(argv[3], &end, 0)) : DM_MODIFY;
  if (argc > 3 && (end == argv[3] || *end != 0)) {
    std::fprintf(stderr, "korvhost merge: FLAGS \"%s\" is not a number\n", argv[3]);
    return 2;
  }
  return WithDevmodeContext("merge", argv[1], [&](DriverContext *ctx) {
    std::vector<BYTE> saved(sizeof(SettingsBlock) + 8, 0);
    SettingsBlock *before = reinterpret_cast<SettingsBlock *>(saved.data());
    std::memcpy(before->bytes, ctx->settings->bytes, sizeof(SettingsBlock));
    if (!MergeDevmode(ctx, bytes.data(), flags)) {
      std::fprintf(stderr, "korvhost merge: the merge failed (out of memory)\n");
      return 1;
    }
    int changed = 0;
    for (WORD i = 0; i < ctx->items->count; ++i) {
      SettingItem *item = &ctx->items->items[i];
      const std::string was = SettingText(ctx, item, before);
      const std::string now = SettingText(ctx, item, ctx->settings);
      if (was == now) continue;
      std::printf("%-4u %-36s %s -> %s\n", (unsigned)item->id, KeyOf(ctx, (DWORD)item->id).c_str(), was.c_str(), now.c_str());
      ++changed;
    }
    std::printf("%d settings changed\n", changed);
    return 0;
  });
}

static int RunDevmode(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvhost devmode PRINTER OUT\n");
    return 2;
  }
  return WithDevmodeContext("devmode", argv[1], [&](DriverContext *ctx) {
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char *>(GetContextDevmode(ctx)), KORV_DEVMODE_TOTAL_SIZE);
    if (!out) {
      std::fprintf(stderr, "korvhost devmode: cannot write \"%s\"\n", argv[2]);
      return 1;
    }
    std::printf("%u bytes written\n", (unsigned)KORV_DEVMODE_TOTAL_SIZE);
    return 0;
  });
}

KORVHOST_COMMAND(defaults, "defaults", "PRINTER",
                 "the public fields and nonzero private settings a fresh full context starts from", RunDefaults);
KORVHOST_COMMAND(merge, "merge", "PRINTER FILE [FLAGS]",
                 "merge a DEVMODE file into a fresh full context (FLAGS default 8, DM_MODIFY); prints each changed setting",
                 RunMerge);
KORVHOST_COMMAND(devmode, "devmode", "PRINTER OUT", "write a fresh full context's DEVMODE (1236 bytes) to a file",
                 RunDevmode);
