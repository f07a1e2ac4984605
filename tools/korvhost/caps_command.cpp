// korvhost caps: what the driver answers for a printer's device capabilities: sources and
// papers with their names, paper sizes, resolutions, the custom-size extents, the
// rotation and the colour-device test, optionally after merging a DEVMODE file.
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "context/template_context.h"
#include "devmode_private.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_files.h"
#include "host_text.h"
#include "model/capability_lists.h"
#include "model/devmode_merge.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// Full context kind 0: the stored device settings (installed options, locks) are loaded.
#define CAPS_CONTEXT_KIND 0u

// The printer's stored DEVMODE, empty when it has none.
static std::vector<BYTE> StoredDevmode(HANDLE printer) {
  DWORD needed = 0;
  // This call has no buffer and is meant to fail; it only fills in needed. If needed stays 0 the
  // second call is skipped and the result is empty.
  GetPrinterW(printer, 8, nullptr, 0, &needed);
  // Never smaller than the structure itself, so that reading its pointer below stays inside the
  // buffer.
  std::vector<BYTE> info(needed > sizeof(PRINTER_INFO_8W) ? needed : sizeof(PRINTER_INFO_8W), 0);
  std::vector<BYTE> devmode;
  if (needed != 0 && GetPrinterW(printer, 8, info.data(), static_cast<DWORD>(info.size()), &needed)) {
    const PRINTER_INFO_8W *p = reinterpret_cast<const PRINTER_INFO_8W *>(info.data());
    if (p->pDevMode != nullptr) {
      const BYTE *start = reinterpret_cast<const BYTE *>(p->pDevMode);
      // A DEVMODE is its public part followed by the driver's private bytes, and both lengths are
      // in its header.
      const size_t length = size_t(p->pDevMode->dmSize) + p->pDevMode->dmDriverExtra;
      // pDevMode points into the same buffer, behind the structure. With 1000 bytes and a start at
      // offset 8, room is 992, so a DEVMODE of 220 + 700 = 920 bytes is copied; one longer than
      // the room is dropped and the result stays empty.
      const size_t room = info.size() - static_cast<size_t>(start - info.data());
      if (start >= info.data() && length <= room) devmode.assign(start, start + length);
    }
  }
  return devmode;
}

// Each list is asked for its count with a null pointer and then fetched into a vector of that
// size. The names come in cells of CAPS_BIN_NAME_CHARS characters, so name i starts at i times
// that width.
static void ShowBins(DriverContext *ctx) {
  const int count = ListBins(ctx, nullptr);
  const int named = ListBinNames(ctx, nullptr);
  std::printf("bins: %d\n", count);
  std::vector<WORD> bins(count > 0 ? count : 0);
  std::vector<WCHAR> names(named > 0 ? static_cast<size_t>(named) * CAPS_BIN_NAME_CHARS : 0);
  if (count > 0) ListBins(ctx, bins.data());
  if (named > 0) ListBinNames(ctx, names.data());
  for (int i = 0; i < count; ++i) {
    // The two counts are independent: a bin beyond the last name is printed with an empty one, and
    // the differing count is reported after the list.
    const std::string name = i < named ? HostUtf8(std::u16string(names.data() + i * CAPS_BIN_NAME_CHARS).c_str()) : "";
    std::printf("  %u %s\n", static_cast<unsigned>(bins[i]), name.c_str());
  }
  if (named != count) std::printf("bin names: %d\n", named);
}

// Prints three lists side by side that are matched by index only: row i pairs paper i, name i and
// size i.
static void ShowPapers(DriverContext *ctx) {
  const int count = ListPapers(ctx, nullptr);
  const int named = ListPaperNames(ctx, nullptr);
  const int sized = ListPaperDimensions(ctx, nullptr);
  std::printf("papers: %d (names %d, sizes %d; sizes in 0.1 mm)\n", count, named, sized);
  // The largest of the three counts, so no entry is hidden when they differ. With 5 papers, 4
  // names and 6 sizes there are 6 rows: the fifth has no name, and the sixth shows "-" and a size.
  const int rows = count > named ? (count > sized ? count : sized) : (named > sized ? named : sized);
  std::vector<WORD> papers(count > 0 ? count : 0);
  std::vector<WCHAR> names(named > 0 ? static_cast<size_t>(named) * CAPS_PAPER_NAME_CHARS : 0);
  // Two numbers per paper: entry i is at i * 2 and i * 2 + 1.
  std::vector<LONG> sizes(sized > 0 ? static_cast<size_t>(sized) * 2 : 0);
  if (count > 0) ListPapers(ctx, papers.data());
  if (named > 0) ListPaperNames(ctx, names.data());
  if (sized > 0) ListPaperDimensions(ctx, sizes.data());
  for (int i = 0; i < rows; ++i) {
    std::string line = "  ";
    line.append(i < count ? std::to_string(papers[i]) : std::string("-"));
    line.push_back(' ');
    if (i < named) line.append(HostUtf8(std::u16string(names.data() + i * CAPS_PAPER_NAME_CHARS).c_str()));
    if (i < sized) {
      line.append(" (");
      line.append(std::to_string(sizes[i * 2]));
      line.append(" x ");
      line.append(std::to_string(sizes[i * 2 + 1]));
      line.push_back(')');
    }
    std::printf("%s\n", line.c_str());
  }
}

// Each resolution is a pair of numbers, horizontal and then vertical, so the vector holds twice
// the count.
static void ShowResolutions(DriverContext *ctx) {
  const int count = ListResolutions(ctx, nullptr);
  std::vector<LONG> pairs(static_cast<size_t>(count) * 2);
  ListResolutions(ctx, pairs.data());
  std::printf("resolutions: %d\n", count);
  for (int i = 0; i < count; ++i)
    std::printf("  %ld x %ld dpi\n", static_cast<long>(pairs[i * 2]), static_cast<long>(pairs[i * 2 + 1]));
}

// Bins, papers and resolutions are read from the printer's context, which already holds the merged
// DEVMODE file if one was given. The extents and the rotation do not come from it unless there is
// no template.
static int ShowCaps(DriverContext *ctx, HANDLE printer) {
  ShowBins(ctx);
  ShowPapers(ctx);
  ShowResolutions(ctx);
  // The extents and the rotation come from the template, whose display unit is millimetres.
  DriverContext *fixed = const_cast<DriverContext *>(GetTemplateContext());
  if (fixed == nullptr) fixed = ctx;
  WORD width = 0, length = 0;
  GetPaperExtent(fixed, &width, &length, CAPS_EXTENT_MINIMUM);
  std::printf("minimum extent: %u x %u (0.1 mm)\n", static_cast<unsigned>(width), static_cast<unsigned>(length));
  GetPaperExtent(fixed, &width, &length, CAPS_EXTENT_MAXIMUM);
  std::printf("maximum extent: %u x %u (0.1 mm)\n", static_cast<unsigned>(width), static_cast<unsigned>(length));
  std::printf("rotation: %ld\n", static_cast<long>(GetLandscapeRotation(fixed)));
  // Has to live until the colour test below, as devmode may point into it.
  std::vector<BYTE> stored = StoredDevmode(printer);
  const BYTE lock = static_cast<BYTE>(GetSettingRaw(ctx, kQdmLock001InfoBitColor, nullptr));
  // The printer's stored DEVMODE goes before the context's. A DEVMODE file is merged into the
  // context, so its machine type counts here only when the printer stores none; the printed line
  // says which was used.
  const BYTE *devmode = stored.empty() ? GetContextDevmode(ctx) : stored.data();
  std::printf("colour device: %u (computed from the colour lock and the machine type in the %s)\n",
              static_cast<unsigned>(IsColorDeviceForDevmode(lock, devmode)),
              stored.empty() ? "context's DEVMODE; the printer stores none" : "printer's stored DEVMODE");
  std::printf("duplex unit: %u\n", static_cast<unsigned>(HasDuplexUnit(ctx)));
  return 0;
}

// Shows the capabilities from a full context, merging the optional DEVMODE file first. rc stays 1
// unless ShowCaps is reached, so a failed open, model load or merge ends with 1.
static int RunCaps(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  std::vector<BYTE> incoming;
  std::string why;
  // The file is read before the core is attached and the printer opened, so a bad file can return
  // at once with nothing to undo.
  if (argc > 2 && !HostReadDevmodeFile(argv[2], offsetof(DEVMODEW, dmFields), &incoming, &why)) {
    std::fprintf(stderr, "korvhost caps: %s\n", why.c_str());
    return 1;
  }
  CoreProcessAttach();
  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost caps: cannot open printer \"%s\" (%s)\n", argv[1], HostLastErrorText().c_str());
  } else {
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, CAPS_CONTEXT_KIND, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr || ctx->model == nullptr) {
      std::fprintf(stderr, "korvhost caps: the model description of \"%s\" does not load, so no full context is made\n",
                   argv[1]);
    } else if (!incoming.empty() && !MergeDevmode(ctx, incoming.data(), DM_MODIFY | MERGE_DEVICE_CAPS)) {
      std::fprintf(stderr, "korvhost caps: the merge of \"%s\" failed (out of memory)\n", argv[2]);
    } else {
      rc = ShowCaps(ctx, printer);
    }
    // Teardown runs in the reverse order of setup: the context, the printer handle it was made
    // with, then the core.
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

// One or two arguments are taken, so argv[1] is there and only the DEVMODE file needs the argc
// test.
KORVHOST_COMMAND(caps, "caps", HOST_GROUP_PRINTER, "PRINTER [DEVMODE-FILE]",
                 "the device capabilities: bins and papers with names, paper sizes in 0.1 mm, resolutions, the "
                 "custom-size extents, rotation, colour device and duplex unit (after merging DEVMODE-FILE)", 1, 2, RunCaps);
