// korvhost pdev: the printer's default DEVMODE with chosen settings, made into a PDEV by the
// printer's graphics driver as GDI loads it; prints GDIINFO and DEVINFO by field, the
// registered filters and the spool module, then releases it and prints the engine's leaks.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devicelink/plugin_registry.h"
#include "driver_description.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "platform/ddi.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "settings_item.h"

namespace {

#define PDEV_CONTEXT_KIND 1u

// A null pointer becomes an empty string, so the result can go straight to a %s through c_str().
std::string Narrow(const WCHAR *text) { return text != nullptr ? HostUtf8(text) : std::string(); }

// The fields go through one table whose hex flag picks the format: versions and flag words in hex,
// the rest as signed decimals. The device colours follow in a loop of their own.
void PrintGdiInfo(const GDIINFO &g) {
  // Each value is carried as a ULONG so that one loop can print signed and unsigned members alike.
  // The int cast in the loop brings the sign back: an ulHorzSize of -210000 is held as 0xFFFCCBB0
  // and prints as -210000, which is 210 mm in micrometres.
  const struct {
    const char *name;
    ULONG value;
    bool hex;
  } rows[] = {
      {"ulVersion", g.ulVersion, true},           {"ulTechnology", g.ulTechnology, false},
      {"ulHorzSize", g.ulHorzSize, false},        {"ulVertSize", g.ulVertSize, false},
      {"ulHorzRes", g.ulHorzRes, false},          {"ulVertRes", g.ulVertRes, false},
      {"cBitsPixel", g.cBitsPixel, false},        {"cPlanes", g.cPlanes, false},
      {"ulNumColors", g.ulNumColors, false},      {"flRaster", g.flRaster, true},
      {"ulLogPixelsX", g.ulLogPixelsX, false},    {"ulLogPixelsY", g.ulLogPixelsY, false},
      {"flTextCaps", g.flTextCaps, true},         {"ulAspectX", g.ulAspectX, false},
      {"ulAspectY", g.ulAspectY, false},          {"ulAspectXY", g.ulAspectXY, false},
      {"xStyleStep", static_cast<ULONG>(g.xStyleStep), false},
      {"yStyleStep", static_cast<ULONG>(g.yStyleStep), false},
      {"denStyleStep", static_cast<ULONG>(g.denStyleStep), false},
      {"ptlPhysOffset.x", static_cast<ULONG>(g.ptlPhysOffset.x), false},
      {"ptlPhysOffset.y", static_cast<ULONG>(g.ptlPhysOffset.y), false},
      {"szlPhysSize.cx", static_cast<ULONG>(g.szlPhysSize.cx), false},
      {"szlPhysSize.cy", static_cast<ULONG>(g.szlPhysSize.cy), false},
      {"ulNumPalReg", g.ulNumPalReg, false},      {"ulDevicePelsDPI", g.ulDevicePelsDPI, false},
      {"ulPrimaryOrder", g.ulPrimaryOrder, false}, {"ulHTPatternSize", g.ulHTPatternSize, false},
      {"ulHTOutputFormat", g.ulHTOutputFormat, false}, {"flHTFlags", g.flHTFlags, true},
  };
  std::printf("GDIINFO\n");
  for (const auto &r : rows) {
    // Sizes are signed: negative ones are micrometres.
    if (r.hex)
      std::printf("  %-18s 0x%X\n", r.name, static_cast<unsigned>(r.value));
    else
      std::printf("  %-18s %d\n", r.name, static_cast<int>(r.value));
  }
  // The chromaticities are walked as an array that starts at Red, so the names must stay in the
  // order in which COLORINFO declares its members. The gamma values come after AlignmentWhite and
  // are not printed.
  const CIECHROMA *c = &g.ciDevice.Red;
  const char *names[] = {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "AlignmentWhite"};
  for (int i = 0; i < 7; ++i)
    std::printf("  ciDevice.%-9s %d %d %d\n", names[i], static_cast<int>(c[i].x), static_cast<int>(c[i].y),
                static_cast<int>(c[i].Y));
}

void PrintFont(const char *name, const LOGFONTW &f) {
  // Both tests must hold before a font counts as absent. One with a face name but height 0 is
  // still printed in full.
  if (f.lfHeight == 0 && f.lfFaceName[0] == 0) {
    std::printf("  %-18s none\n", name);
    return;
  }
  std::printf("  %-18s \"%s\" height %d width %d weight %d charset %u pitch and family 0x%02X\n", name,
              Narrow(f.lfFaceName).c_str(), static_cast<int>(f.lfHeight), static_cast<int>(f.lfWidth),
              static_cast<int>(f.lfWeight), f.lfCharSet, f.lfPitchAndFamily);
}

void PrintDevInfo(const DEVINFO &d) {
  std::printf("DEVINFO\n");
  std::printf("  %-18s 0x%X\n", "flGraphicsCaps", static_cast<unsigned>(d.flGraphicsCaps));
  PrintFont("lfDefaultFont", d.lfDefaultFont);
  PrintFont("lfAnsiVarFont", d.lfAnsiVarFont);
  PrintFont("lfAnsiFixFont", d.lfAnsiFixFont);
  std::printf("  %-18s %u\n", "cFonts", static_cast<unsigned>(d.cFonts));
  std::printf("  %-18s %u\n", "iDitherFormat", static_cast<unsigned>(d.iDitherFormat));
  std::printf("  %-18s %u\n", "cxDither", d.cxDither);
  std::printf("  %-18s %u\n", "cyDither", d.cyDither);
  // The palette itself is not read. Its description follows from the dither format: BMF_1BPP means
  // two indexed entries, and a palette with another format is shown as BGR.
  std::printf("  %-18s %s\n", "hpalDefault",
              d.hpalDefault == nullptr ? "none"
              : d.iDitherFormat == BMF_1BPP ? "indexed, 2 entries (black, white)"
                                            : "BGR");
}

// Works in two stages. A full context supplies the DEVMODE and the spool module's name, which are
// copied out; then the printer's driver is loaded by hand and given that DEVMODE, and what it
// fills in is printed.
int RunPdev(int argc, char **argv) {
  // Only the presence of "=" is checked here, before the machine or printer is touched. Whether a
  // key and its value mean something is left to HostApplySettings.
  for (int i = 2; i < argc; ++i)
    if (std::strchr(argv[i], '=') == nullptr) return HostUsageError("pdev", "\"%s\" is not KEY=VALUE", argv[i]);
  if (!HostNeedMachine()) return 1;
  const std::vector<std::string> settings(argv + 2, argv + argc);
  // These two are declared outside the callback because they are needed after it returns, when ctx
  // is no longer at hand.
  std::vector<BYTE> devmode;
  std::u16string spoolName;
  int rc = WithFullPrinterContext("pdev", argv[1], PDEV_CONTEXT_KIND, [&](DriverContext *ctx) {
    if (HostApplySettings("pdev", ctx, settings) != 0) return 1;
    const BYTE *dm = GetContextDevmode(ctx);
    // Copies KORV_DEVMODE_TOTAL_SIZE bytes rather than sizeof(DEVMODEW), so that what lies behind
    // the public structure reaches DrvEnablePDEV too.
    devmode.assign(dm, dm + KORV_DEVMODE_TOTAL_SIZE);
    const WCHAR *spool = GetDescriptionText(GetContextDescription(ctx), DD_SPOOL_MODULE);
    // A description without a spool module leaves the name empty, and the last line then ends
    // after the backslash.
    if (spool != nullptr) spoolName = spool;
    return 0;
  });
  if (rc != 0) return rc;

  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost pdev: cannot open printer \"%s\"\n", argv[1]);
    return 1;
  }
  DWORD needed = 0;
  // The first call has no buffer and serves only to learn the size. If it leaves needed at 0, the
  // second call is skipped, the path stays empty, and the run ends at the message that the driver
  // does not load.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed + 2, 0);
  std::u16string driverPath;
  // pDriverPath points into the info buffer, so the text is copied into a string of its own.
  if (needed > 0 && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed))
    driverPath = reinterpret_cast<DRIVER_INFO_2W *>(info.data())->pDriverPath;
  // Each step yields null when the one before it failed, so a missing path, library or export all
  // end at the single check further down.
  HMODULE library = driverPath.empty() ? nullptr : LoadLibraryW(driverPath.c_str());
  auto enableDriver =
      library != nullptr ? reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(library, "DrvEnableDriver")) : nullptr;
  DRVENABLEDATA data{};
  PFN_DrvEnablePDEV enablePdev = nullptr;
  PFN_DrvDisablePDEV disablePdev = nullptr;
  PFN_DrvCompletePDEV completePdev = nullptr;
  if (enableDriver != nullptr && enableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data)) {
    // The driver hands back its functions as a table of index and pointer pairs in no promised
    // order, so the whole table is searched for the three entries used here.
    for (ULONG i = 0; i < data.c; ++i) {
      void *fn = reinterpret_cast<void *>(data.pdrvfn[i].pfn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvEnablePDEV) enablePdev = reinterpret_cast<PFN_DrvEnablePDEV>(fn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvDisablePDEV) disablePdev = reinterpret_cast<PFN_DrvDisablePDEV>(fn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvCompletePDEV) completePdev = reinterpret_cast<PFN_DrvCompletePDEV>(fn);
    }
  }
  // Enable and disable are both required, since a PDEV that could not be released must not be
  // made. DrvCompletePDEV is optional and is tested where it is called.
  if (enablePdev == nullptr || disablePdev == nullptr) {
    std::fprintf(stderr, "korvhost pdev: the printer's graphics driver does not load\n");
    if (library != nullptr) FreeLibrary(library);
    ClosePrinter(printer);
    return 1;
  }
  GDIINFO gdi{};
  DEVINFO dev{};
  HSURF patterns[HS_DDI_MAX] = {};
  // GDIINFO is passed as an array of ULONGs with its size in bytes, as the DDI declares it. The
  // driver fills gdi, dev and patterns during this call, so nothing in them is worth printing
  // until it has succeeded.
  DHPDEV pdev = enablePdev(reinterpret_cast<DEVMODEW *>(devmode.data()), nullptr, HS_DDI_MAX, patterns,
                           sizeof gdi, reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr, name.data(), printer);
  // A refusal sets the exit code but does not return, so the library, the printer and the leak
  // report are still dealt with below.
  if (pdev == nullptr) {
    std::printf("DrvEnablePDEV failed\n");
    rc = 1;
  } else {
    // There is no GDI device behind this PDEV, so the handle is null here, as it was in the enable
    // call.
    if (completePdev != nullptr) completePdev(pdev, nullptr);
    PrintGdiInfo(gdi);
    PrintDevInfo(dev);
    // Filters are looked up beside the driver: a path ending in "\3\driver.dll" gives the folder
    // ending in "\3".
    std::u16string dir = driverPath.substr(0, driverPath.find_last_of(u'\\'));
    std::string dir8 = HostUtf8(dir);
    PluginList *filters = ReadPluginList(PLUGIN_CATEGORY_FILTER, dir8.c_str());
    std::printf("filters:%s\n", filters == nullptr ? " none" : "");
    // A null list is tested in the loop condition, so " none" is printed and the body does not
    // run.
    for (DWORD i = 0; filters != nullptr && i < filters->count; ++i) {
      const PluginEntry *e = filters->entries[i];
      std::printf("  %s path %s%s\n", e->id, e->installPath != nullptr ? e->installPath : "(none)",
                  e->forceRaw != 0 ? " ForceRAW" : "");
    }
    FreePluginList(filters);
    std::printf("spool module: %s\\%s\n", dir8.c_str(), HostUtf8(spoolName).c_str());
    // Must come before FreeLibrary, because the function being called lives in that library.
    disablePdev(pdev);
  }
  FreeLibrary(library);
  ClosePrinter(printer);
  // Taken last, after the PDEV, library and printer have been let go, so that what it lists was
  // really left behind. Leaks are printed but do not change the exit code.
  const std::string leaks = korvengine::LeakReport();
  std::printf("%s\n", leaks.empty() ? "no leaks" : leaks.c_str());
  return rc;
}

}  // namespace

// The minimum of one argument is what lets RunPdev read argv[1] without a check. With PRINTER
// alone, argc is 2 and the list of settings is empty.
KORVHOST_COMMAND(pdev, "pdev", HOST_GROUP_PRINTER, "PRINTER [KEY=VALUE ...]",
                 "the default DEVMODE with the given settings (raw values) made into a PDEV by the graphics driver: "
                 "GDIINFO, DEVINFO, filters, spool module, leaks",
                 1, HOST_ANY_COUNT, RunPdev);
