// korvhost catalogue: the settings catalogue as built into the driver, one
// tab-separated row per setting, for a person to read or a script to compare.
#include <cstdlib>
#include <string>

#include "host_command.h"
#include "host_text.h"
#include "settings_item.h"

// A catalogue text for the row; "-" when the setting has none.
static std::string Narrow(const WCHAR *text) { return text == nullptr ? std::string("-") : HostUtf8(text); }

// Rows of a translation half up to its end row.
static unsigned CountHalfRows(const ValueTranslation *rows) {
  unsigned n = 0;
  while (rows[n].logicalValue != 0) ++n;
  return n;
}

// "-" without a table, "n" rows, or "n/m" for a table with a second half.
static std::string TranslationRows(const SettingItem &item) {
  const ValueTranslation *rows = item.extension != nullptr ? item.extension->translation : nullptr;
  if (rows == nullptr) return "-";
  unsigned first = CountHalfRows(rows);
  std::string out = std::to_string(first);
  bool twoHalves = item.id == 92 || item.id == 94 || item.id == 120 || item.id == 121;
  if (twoHalves) {
    out += '/';
    out += std::to_string(CountHalfRows(rows + first + 1));
  }
  return out;
}

static std::string Marks(ULONGLONG marks) {
  std::string out;
  if ((marks & 0xC) == ITEM_MARK_PRESET) out += 'P';
  if ((marks & 0x30) == ITEM_MARK_QUALITY) out += 'Q';
  if ((marks & 0xC0) == ITEM_MARK_WATERMARK) out += 'W';
  return out.empty() ? "-" : out;
}

static void PrintRow(const SettingItem &item) {
  const WCHAR *key = item.extension != nullptr ? item.extension->keyName : nullptr;
  std::printf("%llu\t%s\t%u\t%u\t%u\t%llu\t%llu\t%s\t%s\t%llu\t%s\t%llu\t%s\n", (unsigned long long)item.id,
              Narrow(key).c_str(), ITEM_TYPE(&item), ITEM_SIZE(&item), ITEM_SECTION(&item),
              (unsigned long long)item.offset, (unsigned long long)item.storeKind, Narrow(item.storeSection).c_str(),
              Narrow(item.storeKey).c_str(), (unsigned long long)item.commandKind, Marks(item.marks).c_str(),
              (unsigned long long)item.featureIndex, TranslationRows(item).c_str());
}

static int RunCatalogue(int argc, char **argv) {
  const SettingItemTable *table = GetTemplateItemTable();
  long only = 0;
  if (argc == 2) {
    char *end = nullptr;
    only = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || only <= 0 || only > 65535)
      return HostUsageError("catalogue", "ID \"%s\" is not a setting id: a number from 1 to 65535", argv[1]);
  }
  std::printf("id\tkey name\ttype\tsize\tsection\toffset\tstoreKind\tstore section\tstore key\t"
              "commandKind\tmarks\tfeatureIndex\ttranslation rows\n");
  bool found = false;
  for (WORD i = 0; i < table->count; ++i) {
    if (only != 0 && table->items[i].id != (ULONGLONG)only) continue;
    PrintRow(table->items[i]);
    found = true;
  }
  if (!found) {
    std::fprintf(stderr, "korvhost catalogue: no setting has the id %ld\n", only);
    return 1;
  }
  return 0;
}

KORVHOST_COMMAND(catalogue, "catalogue", HOST_GROUP_MODEL, "[ID]",
                 "print the settings catalogue (or one setting) as tab-separated rows", 0, 1, RunCatalogue);
