// Fuzz target: the input bytes as the job's DEVMODE that GDI hands the rendering library,
// loaded as GDI loads it: DrvEnablePDEV into GDIINFO and DEVINFO buffers followed by guard
// bytes, DrvCompletePDEV, then DrvDisablePDEV. No call may write past its buffer nor
// touch the DEVMODE beyond its dmSize + dmDriverExtra; a PDEV that comes back describes a
// resolution and has a palette.
#include <cstddef>
#include <cstdint>

#include "fuzz_guarded.h"
#include "fuzz_support.h"
#include "platform/ddi.h"
#include "platform/windows.h"

namespace {

struct Hooks {
  HANDLE printer = nullptr;
  PFN_DrvEnablePDEV enable = nullptr;
  PFN_DrvCompletePDEV complete = nullptr;
  PFN_DrvDisablePDEV disable = nullptr;
};

const Hooks &Library() {
  static Hooks h = [] {
    Hooks x;
    HMODULE module = FuzzLoadDriverLibrary(true, &x.printer);
    auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(module, "DrvEnableDriver"));
    DRVENABLEDATA data{};
    if (enableDriver == nullptr || !enableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data))
      FuzzFail("enable the driver");
    for (ULONG i = 0; i < data.c; ++i) {
      void *fn = reinterpret_cast<void *>(data.pdrvfn[i].pfn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvEnablePDEV) x.enable = reinterpret_cast<PFN_DrvEnablePDEV>(fn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvCompletePDEV) x.complete = reinterpret_cast<PFN_DrvCompletePDEV>(fn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvDisablePDEV) x.disable = reinterpret_cast<PFN_DrvDisablePDEV>(fn);
    }
    if (x.enable == nullptr || x.complete == nullptr || x.disable == nullptr) FuzzFail("the PDEV hooks");
    return x;
  }();
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 65536) return 0;
  const Hooks &x = Library();
  // The DEVMODE: the input zero-padded to the size its header claims.
  FuzzGuarded dm = FuzzGuardedDevmode(data, size);

  FuzzGuarded gdi(sizeof(GDIINFO));
  FuzzGuarded dev(sizeof(DEVINFO));
  HSURF patterns[HS_DDI_MAX] = {};
  std::u16string name = FuzzPrinterName();
  DHPDEV pdev = x.enable(reinterpret_cast<DEVMODEW *>(dm.data()), nullptr, HS_DDI_MAX, patterns, sizeof(GDIINFO),
                         reinterpret_cast<ULONG *>(gdi.data()), sizeof(DEVINFO),
                         reinterpret_cast<DEVINFO *>(dev.data()), nullptr, name.data(), x.printer);
  dm.Check("DrvEnablePDEV wrote past the DEVMODE");
  gdi.Check("DrvEnablePDEV wrote past GDIINFO");
  dev.Check("DrvEnablePDEV wrote past DEVINFO");
  if (pdev != nullptr) {
    const GDIINFO *g = reinterpret_cast<const GDIINFO *>(gdi.data());
    if (g->ulLogPixelsX == 0 || g->ulVersion != 0x500) FuzzFail("a PDEV without a resolution");
    if (reinterpret_cast<const DEVINFO *>(dev.data())->hpalDefault == nullptr) FuzzFail("a PDEV without a palette");
    x.complete(pdev, nullptr);
    x.disable(pdev);
  }
  return 0;
}
