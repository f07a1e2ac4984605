// Shared parts of the fuzz targets that hand a DEVMODE to a driver library: blocks
// followed by guard bytes, the input as a DEVMODE of its own claimed size, and the fixture
// printer's library loaded as the system loads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/windows.h"

constexpr size_t kFuzzGuard = 64;
constexpr uint8_t kFuzzGuardByte = 0xA5;

// A block of `size` bytes followed by guard bytes.
struct FuzzGuarded {
  std::vector<uint8_t> bytes;
  size_t size;
  explicit FuzzGuarded(size_t n) : bytes(n + kFuzzGuard, kFuzzGuardByte), size(n) {}
  uint8_t *data() { return bytes.data(); }
  void Check(const char *what) const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kFuzzGuardByte) FuzzFail(what);
  }
};

// The caller's DEVMODE: the input, zero-padded to the size it claims (at most 64 KiB).
inline FuzzGuarded FuzzGuardedDevmode(const uint8_t *data, size_t size) {
  // The header is read with its missing bytes as zeros, so the claim is the one the
  // DEVMODE the library sees makes.
  uint8_t head[offsetof(DEVMODEW, dmFields)] = {};
  std::memcpy(head, data, size < sizeof head ? size : sizeof head);
  DEVMODEW fields;
  std::memcpy(&fields, head, sizeof head);
  size_t claim = size_t(fields.dmSize) + fields.dmDriverExtra;
  if (claim < size) claim = size;
  if (claim < sizeof head) claim = sizeof head;
  FuzzGuarded dm(claim);
  std::memset(dm.data(), 0, claim);
  std::memcpy(dm.data(), data, size);
  return dm;
}

// The fixture printer opened into *printer and its rendering library (renderer) or
// user-interface library loaded, as the driver information names them. Fails (FuzzFail)
// when either cannot be had.
inline HMODULE FuzzLoadDriverLibrary(bool renderer, HANDLE *printer) {
  std::u16string name = FuzzPrinterName();
  if (!OpenPrinterW(name.data(), printer, nullptr)) FuzzFail("open the fixture printer");
  const DWORD level = renderer ? 2 : 3;
  DWORD needed = 0;
  GetPrinterDriverW(*printer, nullptr, level, nullptr, 0, &needed);
  std::vector<BYTE> info(needed + 2);
  if (!GetPrinterDriverW(*printer, nullptr, level, info.data(), needed, &needed)) FuzzFail("driver information");
  HMODULE module = LoadLibraryW(renderer ? reinterpret_cast<DRIVER_INFO_2W *>(info.data())->pDriverPath
                                         : reinterpret_cast<DRIVER_INFO_3W *>(info.data())->pConfigFile);
  if (module == nullptr) FuzzFail(renderer ? "load the rendering library" : "load the user-interface library");
  return module;
}
