// korvhost summary: the settings summary of one status edit, built on a fresh full context
// after the given settings were set.
#include <cstring>
#include <string>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "modules/modules.h"
#include "settings_item.h"

// Turns the command line into changes on a printer context and prints the summary text built from
// the result. RunSummary settles which summary is wanted before it needs the machine, then works
// inside the WithFullPrinterContext callback: it applies the KEY=VALUE words from left to right,
// has the text built, and passes it to PrintSummary. A bad word ends the run before any summary is
// printed, and a key given twice keeps its last value.
#define SUMMARY_CONTEXT_KIND 1u

namespace {

struct SummaryName {
  const char *name;
  DWORD which;
};
// The same words stand in the usage error of RunSummary and in the command's help, so a new entry
// has to be added there too.
constexpr SummaryName kSummaryNames[] = {
    {"status", SUMMARY_STATUS},
    {"maintenance", SUMMARY_MAINTENANCE},
    {"locked", SUMMARY_LOCKED},
    {"version", SUMMARY_VERSION},
};

// Scans for an exact, case-sensitive match and returns the first one, or null. The pointer leads
// into the context's own item table, so it must not be freed or outlive the context.
SettingItem *FindItemByKey(DriverContext *ctx, const std::u16string &key) {
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    const WCHAR *name = GetItemKeyName(ctx, static_cast<DWORD>(item->id));
    if (name != nullptr && key == name) return item;
  }
  return nullptr;
}

// Prints the text line by line (CR LF ends a line), then the counts.
void PrintSummary(const WCHAR *text, DWORD length) {
  DWORD lines = 0;
  std::u16string line;
  // Runs one step past the text so that a last line without CR LF is printed too. "A\r\nB" gives 2
  // lines and 4 characters, the line ends being counted; an empty text gives 1 empty line.
  for (DWORD i = 0; i <= length; ++i) {
    if (i == length || (text[i] == u'\r' && i + 1 < length && text[i + 1] == u'\n')) {
      std::printf("%s\n", HostUtf8(line.c_str()).c_str());
      ++lines;
      line.clear();
      if (i < length) ++i;
      continue;
    }
    line.push_back(text[i]);
  }
  std::printf("%u lines, %u characters\n", static_cast<unsigned>(lines), static_cast<unsigned>(length));
}

int RunSummary(int argc, char **argv) {
  DWORD which = SUMMARY_STATUS;
  int first = 2;
  // A word without '=' here can only be a summary name, and the settings then start at index 3
  // instead of 2.
  if (argc > 2 && std::strchr(argv[2], '=') == nullptr) {
    bool known = false;
    for (const SummaryName &n : kSummaryNames) {
      if (std::strcmp(argv[2], n.name) == 0) {
        which = n.which;
        known = true;
      }
    }
    if (!known) return HostUsageError("summary", "\"%s\" is none of status, maintenance, locked, version", argv[2]);
    first = 3;
  }
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("summary", argv[1], SUMMARY_CONTEXT_KIND, [&](DriverContext *ctx) {
    for (int i = first; i < argc; ++i) {
      // Splits at the first '=', so a text value may hold more of them: "a=b=c" sets a to "b=c".
      const char *equals = std::strchr(argv[i], '=');
      if (equals == nullptr) return HostUsageError("summary", "\"%s\" is not KEY=VALUE", argv[i]);
      const std::string key(argv[i], static_cast<size_t>(equals - argv[i]));
      SettingItem *item = FindItemByKey(ctx, HostWide(key));
      if (item == nullptr) return HostUsageError("summary", "no setting has the key name \"%s\"", key.c_str());
      if (HostIsTextSetting(item)) {
        SetItemString(ctx, item, HostWide(equals + 1).c_str());
        continue;
      }
      ULONGLONG raw = 0;
      std::string why;
      if (!HostSettingNumber(item, key.c_str(), equals + 1, &raw, &why)) return HostUsageError("summary", "%s", why.c_str());
      WriteItemValue(ctx, item, raw);
    }
    std::u16string text(SUMMARY_TEXT_CHARS, u'\0');
    const DWORD length = BuildSummaryText(ctx, GetSummaryDefinition(which), &text[0], SUMMARY_TEXT_CHARS);
    PrintSummary(text.c_str(), length);
    return 0;
  });
}

}  // namespace

KORVHOST_COMMAND(summary, "summary", HOST_GROUP_PRINTER, "PRINTER [status|maintenance|locked|version] [KEY=VALUE ...]",
                 "set the given settings (key names, raw values; texts as given) on a fresh full context and print that "
                 "status edit's settings summary (default status)",
                 1, HOST_ANY_COUNT, RunSummary);
