// korvhost settings-file, store, free-sizes and geometry: a settings file loaded or saved
// through a full context, the per-user store of a printer, its custom-size slots, and the
// paper geometry of a paper, orientation and resolution.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "model/paper_geometry.h"
#include "persistence/free_size_slots.h"
#include "persistence/persistence_seams.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_block.h"
#include "settings_item.h"

#define FULL_KIND 1u
#define ENGLISH 1u

// Accepts a whole string only, in C notation: "0x10" gives 16, "010" gives 8, and "12x" or an
// empty string is refused. On refusal *value keeps what it held, which is how callers keep their
// defaults.
static bool ParseNumber(const char *text, DWORD *value) {
  char *end = nullptr;
  unsigned long parsed = std::strtoul(text, &end, 0);
  // end equals text when no digit was read, and points at a leftover character when the number
  // stops early. The last test keeps the cast to DWORD from cutting off high bits where unsigned
  // long is wider.
  if (end == text || *end != 0 || parsed > 0xFFFFFFFFul) return false;
  *value = static_cast<DWORD>(parsed);
  return true;
}

// A full context of the printer with English as its language (its settings block holds no
// defaults yet); none with a message when it cannot be made.
struct HostContext {
  // Both members start as null so that the destructor can tell how far Open got.
  HANDLE printer = nullptr;
  DriverContext *ctx = nullptr;
  // On failure Open prints the reason and leaves what it has already made to the destructor, so a
  // caller just returns. Call it once for each object, right after constructing it, because the
  // destructor detaches the process without a test of its own.
  bool Open(const char *command, const char *name) {
    // Attaching comes before the context is created, and the destructor undoes it last.
    CoreProcessAttach();
    std::u16string wide = HostWide(name);
    if (!OpenPrinterW(wide.data(), &printer, nullptr)) {
      std::fprintf(stderr, "korvhost %s: cannot open printer \"%s\" (%s)\n", command, name, HostLastErrorText().c_str());
      return false;
    }
    ctx = CreateContextEx(printer, printer, nullptr, FULL_KIND, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr || ctx->settings == nullptr) {
      std::fprintf(stderr, "korvhost %s: no full context could be made for \"%s\"\n", command, name);
      return false;
    }
    SetSettingRaw(ctx, kQdmLanguageID, ENGLISH);
    return true;
  }
  // Releases in the reverse order of Open. The context was created with the printer handle, so it
  // goes before the handle is closed, and the detach follows both.
  ~HostContext() {
    if (ctx != nullptr) ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    if (printer != nullptr) ClosePrinter(printer);
    CoreProcessDetach();
  }
};

// Gives "?" for an item that has no extension or whose extension has no key name, so the result is
// never null and can be converted for printing directly.
static const char16_t *KeyName(const SettingItem *item) {
  const char16_t *key = item->extension != nullptr ? item->extension->keyName : nullptr;
  return key != nullptr ? key : u"?";
}

// ---- settings-file ----

static int g_messages = 0;
// Holds the persistence functions in force before the override, so that NotedMerge can pass the
// call on.
static PersistenceSeamTable g_builtIn = {};
// -1 means that no merge ran, in which case the adjust mode line is left out.
static long long g_adjustInMerge = -1;

// Takes the place of the warning box. The text goes to the output, and the answer is IDOK, so the
// transfer carries on as if the user had pressed OK.
static int PrintMessage(DriverContext *, HWND, DWORD id, LPCWSTR text) {
  ++g_messages;
  std::printf("message %u: %s\n", static_cast<unsigned>(id), HostUtf8(text).c_str());
  return IDOK;
}

// The built-in merge, with the adjust mode it ran under noted.
static void NotedMerge(DriverContext *ctx, DWORD mergeFlags) {
  g_adjustInMerge = static_cast<long long>(GetSettingRaw(ctx, kQdmAdjustMode, nullptr));
  g_builtIn.mergeContextDevmode(ctx, mergeFlags);
}

// What the context's code after a settings-file transfer says.
static const char *TransferCodeText(DWORD code) {
  switch (code) {
    case SETTINGS_FILE_DONE: return "done";
    case SETTINGS_FILE_STAMP_REFUSED: return "the file's stamp does not match: nothing was read";
    case SETTINGS_FILE_UNREADABLE: return "the file cannot be read";
    case SETTINGS_FILE_LOCKED_DIFFERS: return "a locked setting differs in the file: nothing was read";
    case SETTINGS_FILE_SETTING_UNREAD: return "a setting's key is missing or unreadable: the others were read";
    default: return "a code with no meaning here";
  }
}

// Runs one transfer with two persistence functions replaced, then compares the settings block with
// a copy taken beforehand to list what changed.
static int RunSettingsFile(int argc, char **argv) {
  DWORD flags = 0;
  bool load = std::strcmp(argv[1], "load") == 0;
  bool save = std::strcmp(argv[1], "save") == 0;
  if (!load && !save) return HostUsageError("settings-file", "\"%s\" is neither load nor save", argv[1]);
  // An argc of 5 means that FLAGS was given; without it the flags stay 0.
  if (argc == 5 && !ParseNumber(argv[4], &flags))
    return HostUsageError("settings-file", "FLAGS \"%s\" is not a number (SETTINGS_FILE_ flags, 0x... for hex)", argv[4]);
  if (!HostNeedMachine()) return 1;
  HostContext host;
  if (!host.Open("settings-file", argv[2])) return 1;
  DriverContext *ctx = host.ctx;
  // Must be read before the override is set. NotedMerge forwards to this table and would otherwise
  // have no built-in merge to call.
  g_builtIn = GetPersistenceSeams();
  PersistenceSeamTable seams = {};
  seams.showWarningMessageWithText = PrintMessage;
  seams.mergeContextDevmode = NotedMerge;
  SetPersistenceSeamOverride(&seams);
  // Copied after Open, so the language that Open sets is already in the copy and does not appear
  // among the changes.
  std::vector<BYTE> before(reinterpret_cast<BYTE *>(ctx->settings),
                           reinterpret_cast<BYTE *>(ctx->settings) + sizeof(SettingsBlock));
  std::u16string path = HostWide(argv[3]);
  BOOL ok = load ? LoadSettingsFile(host.printer, path.c_str(), flags, ctx)
                 : SaveSettingsFile(host.printer, path.c_str(), flags, ctx);
  // The table is a local variable, so the override is taken off as soon as the transfer is over.
  // Releasing the context later then runs without it.
  SetPersistenceSeamOverride(nullptr);
  const DWORD code = GetContextLastError(ctx);
  std::printf("result: %s\nerror code: %u (%s)\n", ok ? "TRUE" : "FALSE", static_cast<unsigned>(code), TransferCodeText(code));
  // Outside the user interface's build: the message boxes (none there) and the adjust mode
  // the closing merge of a load ran under (the settings API's turns it off meanwhile).
  if (GetCoreBuild() != CORE_BUILD_UI) {
    std::printf("message boxes: %d\n", g_messages);
    if (g_adjustInMerge >= 0)
      std::printf("adjust mode (128) during the merge: %lld, after: %llu\n", g_adjustInMerge,
                  static_cast<unsigned long long>(GetSettingRaw(ctx, kQdmAdjustMode, nullptr)));
  }
  std::printf("settings changed:\n");
  SettingsBlock *old = reinterpret_cast<SettingsBlock *>(before.data());
  // Each item is found at its place in the old copy and in the live block, and its bytes are
  // compared. Items without an address in either are passed over. The comparison runs for a save
  // as well as a load.
  for (DWORD i = 0; i < ctx->items->count; ++i) {
    const SettingItem *item = &ctx->items->items[i];
    const BYTE *was = GetItemAddressInBlock(old, item);
    const BYTE *now = GetItemAddress(ctx, item);
    if (was == nullptr || now == nullptr || std::memcmp(was, now, ITEM_SIZE(item)) == 0) continue;
    std::printf("  %u %s = %llu\n", static_cast<unsigned>(item->id), HostUtf8(KeyName(item)).c_str(),
                static_cast<unsigned long long>(ReadItemValue(ctx, item)));
  }
  // The exit code follows the transfer's result alone; the error code is only printed.
  return ok ? 0 : 1;
}

KORVHOST_COMMAND(settings_file, "settings-file", HOST_GROUP_STORES, "load|save PRINTER PATH [FLAGS]",
                 "load or save a settings file through a full context: the result, error code, "
                 "messages and the settings that changed", 3, 4, RunSettingsFile);

// ---- store ----

static void PrintSection(LPCWSTR section, LPCWSTR path) {
  std::vector<WCHAR> buffer(1 << 16);
  DWORD n = GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()), path);
  if (n == 0) return;
  std::printf("[%s]\n", HostUtf8(section).c_str());
  // The buffer holds one terminated string after another, and n does not count the final extra
  // terminator. For "A=1" and "B=2" n is 8, and i goes from 0 to 4 to 8 and stops.
  for (DWORD i = 0; i < n;) {
    std::u16string line(buffer.data() + i);
    std::printf("  %s\n", HostUtf8(line).c_str());
    i += static_cast<DWORD>(line.size()) + 1;
  }
}

static int RunStore(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  HostContext host;
  if (!host.Open("store", argv[1])) return 1;
  LPCWSTR path = GetUserStorePath(host.ctx);
  std::printf("store: %s\n", HostUtf8(path).c_str());
  if (path == nullptr) return 1;
  PrintSection(GetStoreSectionName(host.ctx), path);
  // Each user slot has a section of its own, named from the slot number and the context, so the
  // names are built here rather than read from the file.
  for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) {
    WCHAR section[64];
    FormatFreeSizeKey(section, 64, n, host.ctx);
    PrintSection(section, path);
  }
  return 0;
}

KORVHOST_COMMAND(store, "store", HOST_GROUP_STORES, "PRINTER", "the per-user store's path and this printer's sections", 1, 1, RunStore);

// ---- free-sizes ----

static int RunFreeSizes(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  HostContext host;
  if (!host.Open("free-sizes", argv[1])) return 1;
  DriverContext *ctx = host.ctx;
  // Fills the slots from the store first. The call made for each slot in the loop comes after it,
  // so a row shows the slot as both have left it.
  LoadAllFreeSizes(ctx);
  std::printf("slot paper  width  length (1/1200 in)  width x length (0.1 mm)  source orient  name\n");
  for (DWORD slot = 0; slot < FREE_SIZE_ID_SLOTS; ++slot) {
    // The slot number is only an index; the paper id that belongs to it is looked up for each row.
    const DWORD paper = GetFreeSizeIdForSlot(slot, FREE_SIZE_ID_SLOTS, ctx);
    LoadFixedFreeSizeSlot(ctx, paper, slot);
    const FreeSizeSlot &s = ctx->work->freeSizes[slot];
    // Sizes are kept in 1/1200 inch and shown a second time in tenths of a millimetre. A width of
    // 1200 is one inch and appears as 254 in the right-hand columns.
    std::printf("%4u %5u %6ld %7ld %14u x %-8u %7u %6u  %s\n", static_cast<unsigned>(slot),
                static_cast<unsigned>(paper), static_cast<long>(s.width), static_cast<long>(s.length),
                static_cast<unsigned>(DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(s.width), 1200)),
                static_cast<unsigned>(DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(s.length), 1200)),
                static_cast<unsigned>(s.source), static_cast<unsigned>(s.orientation), s.name);
  }
  return 0;
}

KORVHOST_COMMAND(free_sizes, "free-sizes", HOST_GROUP_STORES, "PRINTER", "the twelve custom paper size slots as a context loads them", 1, 1, RunFreeSizes);

// ---- geometry ----

static int RunGeometry(int argc, char **argv) {
  // The defaults are A4 (DMPAPER_A4 is 9), portrait and 600 dpi.
  DWORD paper = 9, orientation = 1, resolution = 600;
  // The registration lets one to four arguments through, so the counts in between, two and three,
  // have to be refused here.
  if (argc != 2 && argc != 5) return HostUsageError("geometry", "give PAPER, ORIENTATION and RESOLUTION all three, or none");
  if (argc == 5 && !ParseNumber(argv[2], &paper))
    return HostUsageError("geometry", "PAPER \"%s\" is not a number (a raw dmPaperSize)", argv[2]);
  if (argc == 5 && (!ParseNumber(argv[3], &orientation) || (orientation != 1 && orientation != 2)))
    return HostUsageError("geometry", "ORIENTATION \"%s\" is neither 1 (portrait) nor 2 (landscape)", argv[3]);
  if (argc == 5 && !ParseNumber(argv[4], &resolution))
    return HostUsageError("geometry", "RESOLUTION \"%s\" is not a number of dots per inch", argv[4]);
  if (!HostNeedMachine()) return 1;
  HostContext host;
  if (!host.Open("geometry", argv[1])) return 1;
  DriverContext *ctx = host.ctx;
  // The resolvers have no parameter for resolution, so it must be in the context before they run.
  // One number serves the print quality and both destination directions.
  SetSettingRaw(ctx, kDmPaperSize, paper);
  SetSettingRaw(ctx, kDmOrientation, orientation);
  SetSettingRaw(ctx, kDmPrintQuality, resolution);
  SetSettingRaw(ctx, kQdmDstResolutionW, resolution);
  SetSettingRaw(ctx, kQdmDstResolutionH, resolution);
  SetSettingRaw(ctx, kQdmOutPaperSize, OUT_PAPER_SAME_AS_DOCUMENT);
  // Starts as all zeroes with only paper and orientation filled in. A dmFields, length or width
  // other than 0 in the last line was therefore set during the resolving.
  DEVMODEW devmode = {};
  devmode.dmPaperSize = static_cast<SHORT>(paper);
  devmode.dmOrientation = static_cast<SHORT>(orientation);
  // The document's paper is resolved before the output paper, because the output is given as the
  // same as the document.
  ResolveDocumentPaperGeometryOriented(paper, kDmPaperSize, ctx, &devmode);
  ResolveOutputPaperGeometryOriented(OUT_PAPER_SAME_AS_DOCUMENT, kQdmOutPaperSize, ctx, &devmode);
  std::printf("paper %u, orientation %u, %u dpi\n", static_cast<unsigned>(paper), static_cast<unsigned>(orientation),
              static_cast<unsigned>(resolution));
  const DWORD ids[] = {kQdmSrcPaperLengthDot,  kQdmSrcPaperWidthDot,     kQdmSrcPaperPrnLengthDot,
                       kQdmSrcPaperPrnWidthDot, kQdmSrcXOffset,          kQdmSrcYOffset,
                       kQdmOutPaperSize,        kQdmDstPaperLengthDot,   kQdmDstPaperWidthDot,
                       kQdmDstPaperPrnLengthDot, kQdmDstPaperPrnWidthDot, kQdmDstXOffset,
                       kQdmDstYOffset,          kQdmFuncSelectFreeShortOver, kQdmDstPaperLengthMM,
                       kQdmDstPaperWidthMM};
  for (DWORD id : ids) {
    SettingItem *item = FindItemById(ctx, id);
    // The value goes through LONG so that a negative one keeps its sign: 0xFFFFFFF6 prints as -10.
    // An id without an item still gets a line, with "?" as its name.
    std::printf("  %3u %-26s %lld\n", static_cast<unsigned>(id), item != nullptr ? HostUtf8(KeyName(item)).c_str() : "?",
                static_cast<long long>(static_cast<LONG>(GetSettingRaw(ctx, id, nullptr))));
  }
  std::printf("DEVMODE: dmFields 0x%08X dmPaperSize %d dmPaperLength %d dmPaperWidth %d\n",
              static_cast<unsigned>(devmode.dmFields), devmode.dmPaperSize, devmode.dmPaperLength,
              devmode.dmPaperWidth);
  return 0;
}

KORVHOST_COMMAND(geometry, "geometry", HOST_GROUP_PRINTER, "PRINTER [PAPER ORIENTATION RESOLUTION]",
                 "the paper geometry (settings 40-52, 85, 596, 597 and the DEVMODE paper fields) of a "
                 "paper (raw dmPaperSize, default 9), orientation (1 or 2) and resolution", 1, 4, RunGeometry);
