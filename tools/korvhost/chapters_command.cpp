// korvhost chapters: the chapter list a printer's per-user store keeps, and chapters
// added from a typed page text or deleted on a fresh full context, saved as the
// store's save pass saves them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "modules/chapter_pages.h"
#include "persistence/device_store.h"
#include "persistence/user_store.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// A context that reads the per-user store.
#define CHAPTERS_CONTEXT_KIND 0u
// The per-user store's pass of the chapter settings.
#define CHAPTERS_STORE_CLASS 3
#define CHAPTERS_STORE_MODE 2u

namespace {

// The raw value is cut to its low 32 bits and read as signed, so 0xFFFFFFFF comes back as -1.
long Raw(DriverContext *ctx, DWORD id) { return static_cast<long>(static_cast<LONG>(GetSettingRaw(ctx, id, nullptr))); }

void PrintChapters(DriverContext *ctx) {
  std::printf("max %ld, tray max %ld, chapters %ld\n", Raw(ctx, kWdmChapterMax), Raw(ctx, kWdmChapterTrayMax),
              Raw(ctx, kWdmChapterNum));
  // The list ends at the first entry that is missing or has page 0, not at the count printed
  // above, so a count that disagrees with the entries shows in the output.
  for (LONG n = 0;; ++n) {
    const ChapterEntry *e = GetChapterEntry(ctx, n);
    if (e == nullptr || e->page == 0) break;
    WCHAR range[CHAPTER_RANGE_CHARS];
    // Zeroing the copy's last cell gives HostUtf8 a string that ends inside the buffer even if the
    // entry fills its array without a terminator, and leaves the entry itself untouched.
    std::memcpy(range, e->pageRange, sizeof(range));
    range[CHAPTER_RANGE_CHARS - 1] = 0;
    // Kind 3 is shown by its range text; with an empty range, and for the other kinds, the page
    // number stands in.
    const std::string pages = e->kind == 3 && range[0] != 0 ? HostUtf8(range) : std::to_string(e->page);
    std::printf("%ld: pages %s kind %u tray %d print %u\n", static_cast<long>(n), pages.c_str(),
                static_cast<unsigned>(e->kind), static_cast<int>(e->tray), static_cast<unsigned>(e->print));
  }
  static const DWORD kUse[8] = {kWdmChapterUseTray1, kWdmChapterUseTray2, kWdmChapterUseTray3, kWdmChapterUseTray4,
                                kWdmChapterUseTray5, kWdmChapterUseTray6, kWdmChapterUseTray7, kWdmChapterUseTray8};
  std::printf("trays used %ld:", Raw(ctx, kWdmChapterTrayNum));
  // Tray values are 16-bit words, so the cast to SHORT prints a stored 0xFFFF as -1.
  for (DWORD id : kUse) std::printf(" %d", static_cast<int>(static_cast<SHORT>(Raw(ctx, id))));
  std::printf("\n");
}

// Puts one NAME=VALUE argument into its setting in the context. On false, *why holds the message
// and no setting has changed.
bool SetNamed(DriverContext *ctx, const char *arg, std::string *why) {
  static const struct {
    const char *name;
    DWORD id;
  } kNames[] = {{"kind", kWdmChapterKind}, {"tray", kWdmChapterTray}, {"print", kWdmChapterPrint}};
  const char *equals = std::strchr(arg, '=');
  if (equals == nullptr) {
    *why = std::string("\"") + arg + "\" is not kind=K, tray=T or print=P";
    return false;
  }
  // The name is the text before the first equals sign and must match in full and in case: "Tray=1"
  // is refused.
  const std::string key(arg, static_cast<size_t>(equals - arg));
  for (const auto &n : kNames) {
    if (key != n.name) continue;
    char *end = nullptr;
    const long value = std::strtol(equals + 1, &end, 10);
    // The range takes both readings of a 16-bit word, so -1 and 65535 both pass and both store
    // 0xFFFF. An empty value such as "tray=" stops strtol at its first character and is refused.
    if (end == equals + 1 || *end != 0 || value < -32768 || value > 65535) {
      *why = "\"" + key + "\" takes a number";
      return false;
    }
    SetSettingRaw(ctx, n.id, static_cast<ULONGLONG>(static_cast<WORD>(value)));
    return true;
  }
  *why = "\"" + key + "\" is none of kind, tray, print";
  return false;
}

int RunChapters(int argc, char **argv) {
  // The word counts as a verb only when something follows it, so "chapters add" alone lists a
  // printer named "add".
  const bool add = argc > 2 && std::strcmp(argv[1], "add") == 0;
  const bool del = argc > 2 && std::strcmp(argv[1], "delete") == 0;
  const int printerArg = add || del ? 2 : 1;
  if (!add && !del && argc != 2) return HostUsageError("chapters", "say add or delete before the printer");
  if ((add || del) && argc < 4) return HostUsageError("chapters", "%s needs the printer and its argument", argv[1]);
  if (del && argc != 4) return HostUsageError("chapters", "delete takes one row or all");
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("chapters", argv[printerArg], CHAPTERS_CONTEXT_KIND, [&](DriverContext *ctx) {
    // The limits come from the store's printer section; the count and the list with the
    // store's chapter pass.
    LoadChapterLimits(ctx);
    LoadPrinterItems(ctx->printer, ctx, CHAPTERS_STORE_CLASS, CHAPTERS_STORE_MODE);
    if (add) {
      // The options go in before the add, which is handed only the context and the page text. A
      // bad option returns before the save below, so options already set do not reach the store.
      for (int i = 4; i < argc; ++i) {
        std::string why;
        if (!SetNamed(ctx, argv[i], &why)) return HostUsageError("chapters", "%s", why.c_str());
      }
      const DWORD refusal = AddChaptersFromText(ctx, HostWide(argv[3]).c_str());
      if (refusal != 0) {
        std::printf("refused: %u\n", static_cast<unsigned>(refusal));
        return 1;
      }
      SavePrinterItems(ctx->printer, ctx, CHAPTERS_STORE_CLASS, CHAPTERS_STORE_MODE);
    } else if (del) {
      if (std::strcmp(argv[3], "all") == 0) {
        DeleteAllChaptersOf(ctx);
      } else {
        char *end = nullptr;
        const long row = std::strtol(argv[3], &end, 10);
        // Rows count from 0 against the list just loaded: with three chapters 0 to 2 pass, while
        // 3, -1 and "2x" are refused.
        if (end == argv[3] || *end != 0 || row < 0 || row >= Raw(ctx, kWdmChapterNum))
          return HostUsageError("chapters", "\"%s\" is no row of the list", argv[3]);
        LONG selection = 0;
        DeleteChapterOfRow(ctx, static_cast<LONG>(row), &selection);
      }
      // The save uses the same class and mode as the load above, so what is written back is the
      // set of items that was read.
      SavePrinterItems(ctx->printer, ctx, CHAPTERS_STORE_CLASS, CHAPTERS_STORE_MODE);
    }
    PrintChapters(ctx);
    return 0;
  });
}

}  // namespace

KORVHOST_COMMAND(chapters, "chapters", HOST_GROUP_PRINTER,
                 "[add|delete] PRINTER [TEXT [kind=K] [tray=T] [print=P] | ROW|all]",
                 "print the printer's chapter list from its per-user store; add chapters from a page text "
                 "(\"3,5\", \"5-3\") or delete a row or all of them, save the list and print it "
                 "(a refused add prints \"refused: ID\" and exits 1)",
                 1, HOST_ANY_COUNT, RunChapters);
