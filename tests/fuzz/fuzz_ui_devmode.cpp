// Fuzz target: the input bytes as the caller's DEVMODE of the user-interface library's
// exports, loaded as the spooler loads it: DrvDeviceCapabilities (DC_PAPERS count and data,
// DC_NUP), DevQueryPrintEx and DrvConvertDevMode (CDM_CONVERT into a 1236-byte DEVMODE).
// The DEVMODE lies in a buffer of its own claimed size followed by guard bytes, and so does
// every output; no call may write past its buffer, nor touch the DEVMODE beyond its dmSize +
// dmDriverExtra, and each answer lies in its range.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"

namespace {

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;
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
    std::u16string name = FuzzPrinterName();
    if (!OpenPrinterW(name.data(), &x.printer, nullptr)) FuzzFail("open the fixture printer");
    DWORD needed = 0;
    GetPrinterDriverW(x.printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> info(needed + 2);
    if (!GetPrinterDriverW(x.printer, nullptr, 3, info.data(), needed, &needed)) FuzzFail("driver information");
    HMODULE module = LoadLibraryW(reinterpret_cast<DRIVER_INFO_3W *>(info.data())->pConfigFile);
    if (module == nullptr) FuzzFail("load the user-interface library");
    x.caps = reinterpret_cast<PFN_DrvDeviceCapabilities>(GetProcAddress(module, "DrvDeviceCapabilities"));
    x.query = reinterpret_cast<PFN_DevQueryPrintEx>(GetProcAddress(module, "DevQueryPrintEx"));
    x.convert = reinterpret_cast<PFN_DrvConvertDevMode>(GetProcAddress(module, "DrvConvertDevMode"));
    if (x.caps == nullptr || x.query == nullptr || x.convert == nullptr) FuzzFail("the exports");
    return x;
  }();
  return e;
}

// A block of `size` bytes followed by guard bytes.
struct Guarded {
  std::vector<uint8_t> bytes;
  size_t size;
  explicit Guarded(size_t n) : bytes(n + kGuard, kGuardByte), size(n) {}
  uint8_t *data() { return bytes.data(); }
  void Check(const char *what) const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kGuardByte) FuzzFail(what);
  }
};

// The caller's DEVMODE: the input, zero-padded to the size it claims (at most 64 KiB).
Guarded MakeDevmode(const uint8_t *data, size_t size) {
  // The header is read with its missing bytes as zeros, so the claim is the one the
  // DEVMODE the library sees makes.
  uint8_t head[offsetof(DEVMODEW, dmFields)] = {};
  std::memcpy(head, data, size < sizeof head ? size : sizeof head);
  DEVMODEW fields;
  std::memcpy(&fields, head, sizeof head);
  size_t claim = size_t(fields.dmSize) + fields.dmDriverExtra;
  if (claim < size) claim = size;
  if (claim < sizeof head) claim = sizeof head;
  Guarded dm(claim);
  std::memset(dm.data(), 0, claim);
  std::memcpy(dm.data(), data, size);
  return dm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 65536) return 0;
  const Exports &x = Library();

  Guarded dm = MakeDevmode(data, size);
  DEVMODEW *devmode = reinterpret_cast<DEVMODEW *>(dm.data());
  const DWORD count = x.caps(x.printer, nullptr, DC_PAPERS, nullptr, devmode);
  dm.Check("DC_PAPERS count wrote past the DEVMODE");
  if (count != 0xFFFFFFFFu) {
    if (count > kMaxPapers) FuzzFail("DC_PAPERS count out of range");
    Guarded papers(static_cast<size_t>(count) * sizeof(WORD));
    const DWORD filled = x.caps(x.printer, nullptr, DC_PAPERS, papers.data(), devmode);
    papers.Check("DC_PAPERS wrote past its list");
    dm.Check("DC_PAPERS wrote past the DEVMODE");
    if (filled != count && filled != 0xFFFFFFFFu) FuzzFail("DC_PAPERS data answer differs from its count");
  }
  const DWORD nupCount = x.caps(x.printer, nullptr, DC_NUP, nullptr, devmode);
  if (nupCount > 5) FuzzFail("DC_NUP count out of range");
  Guarded nup(static_cast<size_t>(nupCount) * sizeof(DWORD));
  if (x.caps(x.printer, nullptr, DC_NUP, nup.data(), devmode) != nupCount) FuzzFail("DC_NUP answers differ");
  nup.Check("DC_NUP wrote past its list");

  DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, x.printer, devmode, nullptr, 0, 0};
  const BOOL accepted = x.query(&info);
  if (accepted != TRUE && accepted != FALSE) FuzzFail("DevQueryPrintEx answer out of range");
  dm.Check("DevQueryPrintEx wrote past the DEVMODE");

  Guarded in = MakeDevmode(data, size);
  Guarded out(kDefaultSize);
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
