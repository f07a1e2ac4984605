// korvhost lookup: shows a rule feature, page, symbol or alert of the template tables,
// found by name or by number, as the rule compiler and the pages would find it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "driver_context.h"
#include "driver_description.h"
#include "host_command.h"
#include "host_text.h"
#include "page_listing.h"
#include "static_tables.h"
#include "template_tables.h"

// A whole decimal number, or false.
static bool ParseNumber(const char *text, DWORD *out) {
  // The first character must be a digit because strtoul would also take leading spaces and a sign,
  // and "-1" would come back as a huge number. Null and empty text are refused here too.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  errno = 0;
  char *end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  // Three ways to fail: errno is set when the number overflows unsigned long, *end is not 0 when
  // something follows the digits ("12x", or "0x10", which stops at the x), and the last test
  // catches 4294967296 and up where unsigned long has 64 bits.
  if (errno != 0 || *end != 0 || value > 0xFFFFFFFFul) return false;
  *out = static_cast<DWORD>(value);
  // *out is written only on success, so a caller's starting value survives a refusal.
  return true;
}

// Tells the table by address, not by content: an entry inside the half-open range of the value
// table is "value", and anything else is "string-id". The pointer must therefore be the one the
// finder returned; a copied Symbol would be shown as "string-id".
static const char *TableOf(const Symbol *s) {
  const SymbolTable *values = GetTemplateValueSymbolTable();
  return (s >= values->entries && s < values->entries + values->count) ? "value" : "string-id";
}

// The Show functions share one result code, which becomes the exit status: 0 for shown, 1 for not
// found and 2 for arguments that are not numbers. They print nothing on 1 or 2; RunLookup words
// the message.
static int ShowFeature(const char *key) {
  DWORD number = 0;
  // A key that is wholly decimal is looked up by index only, with no second try by name, while
  // "12x" fails ParseNumber and goes to the name search.
  const RuleFeature *f = ParseNumber(key, &number) ? FindRuleFeatureByIndex(number) : FindRuleFeatureByName(key);
  if (f == nullptr) return 1;
  std::printf("feature\t%u\t%s\titem\t%d\n", static_cast<unsigned>(f->featureIndex), f->name, f->itemId);
  return 0;
}

static int ShowPage(const char *key, bool controls) {
  // The page finders take a context, so a zeroed one that carries just the template page table is
  // enough here. It lives on the stack and needs no release.
  DriverContext view{};
  // The cast is needed because the table comes back const and the context's field is not; nothing
  // in this function writes through it.
  view.pages = const_cast<PageTable *>(GetTemplatePageTable());  // read only
  DWORD number = 0;
  const Page *p = ParseNumber(key, &number) ? FindPageById(&view, number) : FindPageByName(&view, key);
  if (p == nullptr) return 1;
  // The count after "of" is asked for by page id, apart from the count in the page itself, so the
  // two can differ.
  std::printf("page\t%u\t%s\tfeature\t%u\tflags\t0x%X\tcontrols\t%d of %d\n", static_cast<unsigned>(p->pageId),
              p->name, static_cast<unsigned>(p->featureIndex), static_cast<unsigned>(p->flags), p->controlCount,
              GetPageDesignedControlCount(p->pageId));
  // The page's own line is printed first, then its control rows; what ShowPageControls returns
  // becomes the result of the whole lookup.
  return controls ? ShowPageControls(p) : 0;
}

// With a value, the key is an item id and the pair picks the symbol. Without one, the key is taken
// as a name even if it is all digits, unlike the keys of features, pages and alerts.
static int ShowSymbol(const char *key, const char *value) {
  DWORD itemId = 0, number = 0;
  const Symbol *s = nullptr;
  if (value != nullptr) {
    // Both must be numbers, since a symbol name cannot be combined with a value. The 2 makes
    // RunLookup print the usage.
    if (!ParseNumber(key, &itemId) || !ParseNumber(value, &number)) return 2;
    s = FindSymbolByValue(itemId, number);
  } else {
    s = FindSymbolByName(key);
  }
  if (s == nullptr) return 1;
  std::printf("symbol\t%s\titem\t%u\tfeature\t%u\tvalue\t%u\traw\t%llu\tsetting-value\t%u\ttable\t%s\n", s->name,
              static_cast<unsigned>(s->itemId), static_cast<unsigned>(s->featureIndex),
              static_cast<unsigned>(s->symbolValue), static_cast<unsigned long long>(s->rawValue),
              static_cast<unsigned>(s->isSettingValue), TableOf(s));
  return 0;
}

static int ShowAlert(const char *key) {
  DWORD number = 0;
  // No context is built as in ShowPage: both finders get null as their first argument.
  const Alert *a = ParseNumber(key, &number) ? FindAlertById(nullptr, number) : FindAlertByName(nullptr, key);
  if (a == nullptr) return 1;
  std::printf("alert\t%d\t%s\tmessage\t%u\tcaption\t%u\n", a->alertId, a->name, static_cast<unsigned>(a->messageId),
              static_cast<unsigned>(a->captionId));
  return 0;
}

// The allowed values of a setting as ranges, or whether one value is allowed.
static int ShowAllowed(const char *key, const char *value) {
  DWORD id = 0, number = 0;
  // Both arguments are checked before the table is searched, so a malformed value gives a usage
  // error even when the setting has no row.
  if (!ParseNumber(key, &id) || (value != nullptr && !ParseNumber(value, &number))) return 2;
  const AllowedValuesRow *row = FindAllowedValuesRow(id);
  // A setting without a row counts as not found, which is a different answer from "no" for a value
  // that its row leaves out.
  if (row == nullptr) return 1;
  if (value != nullptr) {
    // The answer is in the text alone: "no" still returns 0, so a script must read the last column
    // and not the exit status.
    std::printf("allowed\t%u\t%u\t%s\n", static_cast<unsigned>(id), static_cast<unsigned>(number),
                IsSettingValueAllowed(id, number) ? "yes" : "no");
    return 0;
  }
  std::printf("allowed\t%u\tcount\t%u\t", static_cast<unsigned>(id), static_cast<unsigned>(row->count));
  // Each round prints one run of consecutive values, from index i to j. The values 1, 2, 3, 7 give
  // j = 2 in the first round and print "1-3", then i = 3 prints ", 7". Runs follow the stored
  // order, so 3, 1, 2 would print "3, 1-2". An empty row prints nothing after the count.
  for (DWORD i = 0; i < row->count;) {
    DWORD j = i;
    while (j + 1 < row->count && row->values[j + 1] == row->values[j] + 1) ++j;
    std::printf(i == 0 ? "%u" : ", %u", static_cast<unsigned>(row->values[i]));
    // A run of one value has j equal to i and gets no dash; a run of two is already written as a
    // range.
    if (j > i) std::printf("-%u", static_cast<unsigned>(row->values[j]));
    // j is at least i, so i moves on each round and the loop ends.
    i = j + 1;
  }
  std::printf("\n");
  return 0;
}

// What each slot of the driver description holds; the slots nothing reads are named so.
static const char *const kSlotNames[] = {
    "default dmSpecVersion",          "default dmDriverVersion",         "per-user store file",
    "spool module",                   "default dmFields",                "most copies",
    "not read",                       "not read",                        "landscape rotation",
    "resolution without a list",      "not read",                        "default dmOrientation",
    "default dmPaperSize",            "default dmPaperLength",           "default dmPaperWidth",
    "default dmScale",                "default dmCopies",                "default dmDefaultSource",
    "default dmPrintQuality",         "default dmColor",                 "default dmDuplex",
    "default dmYResolution",          "default dmTTOption",              "default dmCollate",
    "default paper name",             "default dmICMMethod",             "default dmICMIntent",
    "default dmMediaType",            "default dmDitherType",            "not read",
    "not read",                       "not read",                        "not read",
    "model tag",                      "not read",                        "DEVMODE version",
    "machine id",                     "driver type",                     "repair qdmDstResolutionW",
    "repair qdmDstResolutionH",       "repair qdmLanguageID",            "repair qdmDspLanguageID",
    "repair qdmDspUnit",              "not read",                        "repair qdmExtPrintArea",
    "repair qdmKORVVer",              "not read",                        "extension version 1",
    "extension version 2",            "fallback model name",             "not read",
    "driver INI file",                "not read",                        "settings-API library",
    "not read",                       "resource library",                "not read",
    "driver version text",            "stamp DEVMODE version",           "custom paper least width (1/1200 in)",
    "custom paper most width",        "custom paper least length",       "custom paper most length",
    "installation INI file",
};
// The names are found by slot number, so their order is the slot order. This checks the number of
// names only: two swapped names would still compile and label the wrong slots.
static_assert(sizeof kSlotNames / sizeof kSlotNames[0] == DD_MODEL_LIST, "a name for every slot");

// Every slot of the driver description with its name, then the model list.
static int ShowDescription() {
  const DriverDescription *d = GetTemplateDriverDescription();
  for (int slot = 0; slot < DD_MODEL_LIST; ++slot) {
    // The description itself tells text slots from number slots: a null text means the slot is
    // shown as a number instead.
    LPCWSTR text = GetDescriptionText(d, slot);
    if (text != nullptr) {
      std::printf("slot\t%d\t%s\t\"%s\"\n", slot, kSlotNames[slot], HostUtf8(text).c_str());
    } else {
      std::printf("slot\t%d\t%s\t%llu\n", slot, kSlotNames[slot], static_cast<unsigned long long>(GetDescriptionValue(d, slot)));
    }
  }
  // The model list sits at the index just past the named slots, which is why the loop above stops
  // at DD_MODEL_LIST and the list is fetched by its own call.
  const ModelNameList *models = GetDescriptionModelList(d);
  // The null test is part of the loop condition, so a description without a model list prints its
  // slots and ends normally.
  for (WORD i = 0; models != nullptr && i < models->count; ++i) {
    const std::string narrow = HostUtf8(models->entries[i].name);
    const WORD *n = models->entries[i].modelNumbers;
    std::printf("model\t\"%s\"\t%u %u %u\tcapabilities\t0x%X\n", narrow.c_str(), n[0], n[1], n[2],
                static_cast<unsigned>(models->entries[i].capabilityBits));
  }
  return 0;
}

static int RunLookup(int argc, char **argv) {
  // The command is registered with a minimum of 0 arguments so that this fuller usage text is
  // reached when no table is named.
  if (argc < 2) {
    std::fprintf(stderr,
                 "korvhost lookup: name a table and what to find in it\n"
                 "usage: korvhost lookup feature|page|alert NAME-OR-NUMBER | page ID --controls | symbol NAME | symbol ITEM VALUE\n"
                 "       korvhost lookup allowed SETTING [VALUE] | description\n");
    return 2;
  }
  const char *what = argv[1];
  // True for the two tables that accept a second key; the others are held to one by the test on
  // argc > 3 below.
  const bool two = std::strcmp(what, "symbol") == 0 || std::strcmp(what, "allowed") == 0;
  // Only this exact form counts, with the option last. In "page 5 --other" it stays false, so the
  // third word is refused as one too many.
  const bool controls = std::strcmp(what, "page") == 0 && argc == 4 && std::strcmp(argv[3], "--controls") == 0;
  int rc = 2;
  // This comes before the checks on argc because it is the one table that needs no key. From the
  // later branches on, argv[2] is known to exist.
  if (std::strcmp(what, "description") == 0) {
    if (argc > 2) return HostUsageError("lookup", "description takes nothing after it, not \"%s\"", argv[2]);
    rc = ShowDescription();
  } else if (std::strcmp(what, "feature") != 0 && std::strcmp(what, "page") != 0 && std::strcmp(what, "alert") != 0 &&
             !two) {
    return HostUsageError("lookup", "\"%s\" is not a table: feature, page, symbol, alert, allowed or description", what);
  } else if (argc < 3) {
    return HostUsageError("lookup", "%s needs a name or number", what);
  } else if (argc > 3 && !two && !controls) {
    return HostUsageError("lookup", "%s takes one name or number, not \"%s\" too", what, argv[3]);
  } else if (std::strcmp(what, "allowed") == 0) {
    // The third word is passed only when it was given; the null otherwise is what selects the list
    // of ranges instead of a yes or no.
    rc = ShowAllowed(argv[2], argc == 4 ? argv[3] : nullptr);
    // ShowAllowed prints nothing on a 2, so the message and the usage line are added here.
    if (rc == 2) return HostUsageError("lookup", "allowed takes a setting id and a value, numbers both");
  } else if (std::strcmp(what, "feature") == 0) {
    rc = ShowFeature(argv[2]);
  } else if (std::strcmp(what, "page") == 0) {
    rc = ShowPage(argv[2], controls);
  } else if (std::strcmp(what, "symbol") == 0) {
    rc = ShowSymbol(argv[2], argc == 4 ? argv[3] : nullptr);
    if (rc == 2) return HostUsageError("lookup", "symbol ITEM VALUE takes two numbers");
  } else {
    rc = ShowAlert(argv[2]);
  }
  // argv[2] can be read without a check: description returns 0, and every other table got past the
  // argc < 3 test.
  if (rc == 1) std::fprintf(stderr, "korvhost lookup: no %s \"%s\"\n", what, argv[2]);
  return rc;
}

// The limits count the words after "lookup"; the longest form, "symbol ITEM VALUE", has three.
KORVHOST_COMMAND(lookup, "lookup", HOST_GROUP_MODEL, "feature|page|symbol|alert|allowed|description ...",
                 "show a rule feature, page or alert (feature|page|alert NAME-OR-NUMBER; page ID --controls lists its control rows), a symbol (symbol NAME, "
                 "or symbol ITEM VALUE), the allowed values of a setting (allowed SETTING [VALUE]) or the driver "
                 "description's slots (description)",
                 0, 3, RunLookup);
