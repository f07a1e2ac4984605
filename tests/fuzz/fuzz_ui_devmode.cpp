// Fuzz target: the input bytes as the caller's DEVMODE of the user-interface library's
// exports, loaded as the spooler loads it: DrvDeviceCapabilities (DC_PAPERS count and data,
// DC_NUP), DevQueryPrintEx and DrvConvertDevMode (CDM_CONVERT into a 1236-byte DEVMODE).
// The DEVMODE lies in a buffer of its own claimed size followed by guard bytes, and so does
// every output; no call may write past its buffer, nor touch the DEVMODE beyond its dmSize +
// dmDriverExtra, and each answer lies in its range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_guarded.h"
#include "fuzz_support.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"

namespace {

constexpr size_t kDefaultSize = 1236;
constexpr DWORD kMaxPapers = 512;

struct Exports {
  HANDLE printer = nullptr;
  PFN_DrvDeviceCapabilities caps = nullptr;
  PFN_DevQueryPrintEx query = nullptr;
  PFN_DrvConvertDevMode convert = nullptr;
};

const Exports &Library() {
  static Exports e = [] {
    Exports x;
    HMODULE module = FuzzLoadDriverLibrary(false, &x.printer);
    x.caps = reinterpret_cast<PFN_DrvDeviceCapabilities>(GetProcAddress(module, "DrvDeviceCapabilities"));
    x.query = reinterpret_cast<PFN_DevQueryPrintEx>(GetProcAddress(module, "DevQueryPrintEx"));
    x.convert = reinterpret_cast<PFN_DrvConvertDevMode>(GetProcAddress(module, "DrvConvertDevMode"));
    if (x.caps == nullptr || x.query == nullptr || x.convert == nullptr) FuzzFail("the exports");
    return x;
  }();
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 65536) return 0;
  const Exports &x = Library();

  FuzzGuarded dm = FuzzGuardedDevmode(data, size);
  DEVMODEW *devmode = reinterpret_cast<DEVMODEW *>(dm.data());
  const DWORD count = x.caps(x.printer, nullptr, DC_PAPERS, nullptr, devmode);
  dm.Check("DC_PAPERS count wrote past the DEVMODE");
  if (count != 0xFFFFFFFFu) {
    if (count > kMaxPapers) FuzzFail("DC_PAPERS count out of range");
    FuzzGuarded papers(static_cast<size_t>(count) * sizeof(WORD));
    const DWORD filled = x.caps(x.printer, nullptr, DC_PAPERS, papers.data(), devmode);
    papers.Check("DC_PAPERS wrote past its list");
    dm.Check("DC_PAPERS wrote past the DEVMODE");
    if (filled != count && filled != 0xFFFFFFFFu) FuzzFail("DC_PAPERS data answer differs from its count");
  }
  const DWORD nupCount = x.caps(x.printer, nullptr, DC_NUP, nullptr, devmode);
  if (nupCount > 5) FuzzFail("DC_NUP count out of range");
  FuzzGuarded nup(static_cast<size_t>(nupCount) * sizeof(DWORD));
  if (x.caps(x.printer, nullptr, DC_NUP, nup.data(), devmode) != nupCount) FuzzFail("DC_NUP answers differ");
  nup.Check("DC_NUP wrote past its list");

  DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, x.printer, devmode, nullptr, 0, 0};
  const BOOL accepted = x.query(&info);
  if (accepted != TRUE && accepted != FALSE) FuzzFail("DevQueryPrintEx answer out of range");
  dm.Check("DevQueryPrintEx wrote past the DEVMODE");

  FuzzGuarded in = FuzzGuardedDevmode(data, size);
  FuzzGuarded out(kDefaultSize);
  std::memset(out.data(), 0, kDefaultSize);
  DEVMODEW *target = reinterpret_cast<DEVMODEW *>(out.data());
  target->dmSpecVersion = 0x401;
  target->dmSize = 220;
  target->dmDriverExtra = 1016;
  LONG outSize = static_cast<LONG>(kDefaultSize);
  std::u16string name = FuzzPrinterName();
  const BOOL converted = x.convert(name.data(), reinterpret_cast<PDEVMODEW>(in.data()), target, &outSize, CDM_CONVERT);
  if (converted != TRUE && converted != FALSE) FuzzFail("DrvConvertDevMode answer out of range");
  if (converted && (outSize < 0 || static_cast<size_t>(outSize) > kDefaultSize)) FuzzFail("converted size out of range");
  out.Check("DrvConvertDevMode wrote past its output");
  in.Check("DrvConvertDevMode wrote past the input");
  return 0;
}
