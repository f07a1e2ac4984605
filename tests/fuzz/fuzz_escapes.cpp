// Fuzz target: DrvEscape of the fixture printer's rendering library, loaded as GDI loads it,
// on one live PDEV. The input chooses the escape (one of the table's or any number), whether
// a page is open and pass-through is on, the output size, and the input bytes; each call gets
// heap buffers of exactly those sizes. The result must be the table's, and an output that
// does not fit leaves the output buffer as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_guarded.h"
#include "fuzz_support.h"
#include "pdev.h"
#include "platform/ddi.h"
#include "platform/windows.h"

namespace {

const ULONG kEscapes[] = {8,   17,  19,  20,  42,  111, 112, 113, 114, 115, 116, 117,
                          118, 119, 120, 121, 122, 123, 124, 125, 126, 140, 141};
static_assert(sizeof(kEscapes) / sizeof(kEscapes[0]) == 23, "the table's 23 escapes");

struct Live {
  PFN_DrvEscape escape = nullptr;
  Pdev *pdev = nullptr;
};

const Live &Library() {
  static Live live = [] {
    Live x;
    HANDLE printer = nullptr;
    HMODULE module = FuzzLoadDriverLibrary(true, &printer);
    auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(module, "DrvEnableDriver"));
    DRVENABLEDATA data{};
    if (enableDriver == nullptr || !enableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data))
      FuzzFail("enable the driver");
    PFN_DrvEnablePDEV enable = nullptr;
    for (ULONG i = 0; i < data.c; ++i) {
      void *fn = reinterpret_cast<void *>(data.pdrvfn[i].pfn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvEnablePDEV) enable = reinterpret_cast<PFN_DrvEnablePDEV>(fn);
      if (data.pdrvfn[i].iFunc == INDEX_DrvEscape) x.escape = reinterpret_cast<PFN_DrvEscape>(fn);
    }
    if (enable == nullptr || x.escape == nullptr) FuzzFail("the PDEV and escape hooks");
    GDIINFO gdi{};
    DEVINFO dev{};
    HSURF patterns[HS_DDI_MAX] = {};
    std::u16string name = FuzzPrinterName();
    x.pdev = reinterpret_cast<Pdev *>(enable(nullptr, nullptr, HS_DDI_MAX, patterns, sizeof gdi,
                                             reinterpret_cast<ULONG *>(&gdi), sizeof dev, &dev, nullptr, name.data(),
                                             printer));
    if (x.pdev == nullptr) FuzzFail("a PDEV of the fixture printer");
    return x;
  }();
  return live;
}

bool Supported(ULONG escape, bool passThrough) {
  if (escape == 19) return passThrough;
  for (ULONG e : kEscapes)
    if (e == escape) return true;
  return false;
}

// The text an input holds: false when it has a quotation mark or a control byte.
bool CleanText(const uint8_t *in, size_t n) {
  for (size_t i = 0; i < n && in[i] != 0; ++i)
    if (in[i] == '"' || in[i] < 0x20) return false;
  return true;
}

uint32_t Expected(ULONG escape, bool passThrough, const uint8_t *in, size_t inSize, size_t outSize) {
  if (!Supported(escape, passThrough)) return 0;
  switch (escape) {
    case 8: {
      if (inSize < 2) return 0;
      const ULONG asked = static_cast<ULONG>(in[0] | (in[1] << 8));
      return asked == 17 ? 999u : Supported(asked, passThrough) ? 1u : 0u;
    }
    case 17: return inSize < 4 ? 0xFFFFFFFFu : 1u;
    case 19: {
      if (inSize < 2) return 0xFFFFFFFFu;
      const size_t count = static_cast<size_t>(in[0] | (in[1] << 8));
      return count + 2 > inSize ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
    }
    case 20: return outSize >= 5 ? 1u : 0u;
    case 42: return outSize >= 16 ? 1u : 0u;
    case 140: return outSize >= 26 ? 1u : 0u;
    case 141: return 2;  // 1 or 0 by the module name's length: checked by the output
    case 119:
    case 120:
    case 121:
    case 122:
    case 126: return 1;
    default: return CleanText(in, inSize) ? 1u : 0u;  // the texts
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 4 || size > 8192) return 0;
  const Live &x = Library();
  const uint8_t choice = data[0];
  const uint8_t flags = data[1];
  const size_t outSize = static_cast<size_t>(data[2] | (data[3] << 8)) % 1100;
  data += 4;
  size -= 4;
  ULONG escape = kEscapes[choice % 23];
  if (choice >= 230 && size >= 4) {
    escape = static_cast<ULONG>(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<ULONG>(data[3]) << 24));
    data += 4;
    size -= 4;
  }
  const bool passThrough = (flags & 1) != 0;
  const bool pageOpen = (flags & 2) != 0;
  const bool noInput = (flags & 4) != 0;
  const bool noOutput = (flags & 8) != 0;
  x.pdev->passThrough = passThrough ? 1 : 0;
  if (pageOpen) {
    x.pdev->jobFlags |= PDEV_JOB_PAGE_OPEN;
  } else {
    x.pdev->jobFlags &= ~PDEV_JOB_PAGE_OPEN;
  }
  x.pdev->jobFlags &= ~PDEV_JOB_ABORTED;

  // Exactly sized heap blocks: a read or write past either is the sanitizer's to see.
  uint8_t *in = noInput || size == 0 ? nullptr : static_cast<uint8_t *>(malloc(size));
  if (in != nullptr) memcpy(in, data, size);
  uint8_t *out = noOutput || outSize == 0 ? nullptr : static_cast<uint8_t *>(malloc(outSize));
  if (out != nullptr) memset(out, kFuzzGuardByte, outSize);
  const size_t inGiven = in != nullptr ? size : 0;
  const size_t outGiven = out != nullptr ? outSize : 0;

  SURFOBJ surface{};
  surface.dhpdev = reinterpret_cast<DHPDEV>(x.pdev);
  const ULONG result = x.escape(&surface, escape, static_cast<ULONG>(size), in, static_cast<ULONG>(outSize), out);
  const uint32_t want = Expected(escape, passThrough, in, inGiven, outGiven);
  if (want != 2 && result != want) FuzzFail("an escape's result is not the table's");
  if (escape == 141 && result > 1) FuzzFail("escape 141 answers 0 or 1");
  // Outputs that do not fit are not written.
  size_t need = 0;
  if (escape == 20) need = 5;
  if (escape == 42) need = 16;
  if (escape == 140) need = 26;
  if (escape == 119 || escape == 120 || escape == 126) need = 2;
  if (escape == 17) need = 4;
  if (escape == 141 && result == 0) need = outGiven + 1;
  if (out != nullptr && need > outGiven) {
    for (size_t i = 0; i < outGiven; ++i)
      if (out[i] != kFuzzGuardByte) FuzzFail("an output that does not fit was written");
  }
  if (escape == 141 && result == 1 && (outGiven == 0 || memchr(out, 0, outGiven) == nullptr))
    FuzzFail("escape 141 gave no terminated name");
  free(in);
  free(out);
  return 0;
}
