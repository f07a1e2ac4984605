// Bytes as the sample printer's spooler state file, read back through the spooler calls.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "platform/windows.h"

namespace {


// A sized query, then the read into exactly that size; the answer must fit what was asked.
void Level(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  GetPrinterW(printer, level, nullptr, 0, &needed);
  if (needed == 0 || needed > (1u << 24)) return;
  std::vector<BYTE> buffer(needed);
  DWORD again = 0;
  if (!GetPrinterW(printer, level, buffer.data(), needed, &again)) return;
  if (again > needed) FuzzFail("a printer level needed more than its size query gave");
  const DEVMODEW *dm = nullptr;
  if (level == 2) dm = reinterpret_cast<PRINTER_INFO_2W *>(buffer.data())->pDevMode;
  if (level == 8 || level == 9) dm = reinterpret_cast<PRINTER_INFO_8W *>(buffer.data())->pDevMode;
  if (dm != nullptr) {
    const BYTE *at = reinterpret_cast<const BYTE *>(dm);
    const BYTE *end = buffer.data() + needed;
    if (at < buffer.data() || end - at < static_cast<ptrdiff_t>(offsetof(DEVMODEW, dmFields)) ||
        at + dm->dmSize + dm->dmDriverExtra > end)
      FuzzFail("a DEVMODE of the answer lies outside it");
  }
}

void Data(HANDLE printer) {
  for (DWORD i = 0; i < 64; ++i) {
    DWORD nameNeeded = 0, dataNeeded = 0, type = 0;
    DWORD rc = EnumPrinterDataW(printer, i, nullptr, 0, &nameNeeded, &type, nullptr, 0, &dataNeeded);
    if (rc == ERROR_NO_MORE_ITEMS || (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA)) break;
    std::vector<WCHAR> name(nameNeeded / 2 + 1);
    std::vector<BYTE> data(dataNeeded + 1);
    DWORD n2 = 0, d2 = 0;
    if (EnumPrinterDataW(printer, i, name.data(), nameNeeded, &n2, &type, data.data(), dataNeeded, &d2) !=
        ERROR_SUCCESS)
      continue;
    DWORD needed = 0;
    if (i < 8) GetPrinterDataW(printer, name.data(), &type, data.data(), static_cast<DWORD>(data.size()), &needed);
  }
  WCHAR keys[4096];
  DWORD needed = 0;
  EnumPrinterKeyW(printer, u"", keys, sizeof(keys), &needed);
  std::vector<BYTE> bytes(4096);
  DWORD type = 0;
  GetPrinterDataExW(printer, u"DsSpooler", u"printerName", &type, bytes.data(), static_cast<DWORD>(bytes.size()), &needed);
}

void Jobs(HANDLE printer) {
  for (DWORD id = 0; id < 4; ++id) {
    BYTE buffer[4096];
    DWORD needed = 0;
    GetJobW(printer, id, 1, buffer, sizeof(buffer), &needed);
    GetJobW(printer, id, 2, buffer, sizeof(buffer), &needed);
  }
}

void List() {
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  if (needed == 0 || needed > (1u << 24)) return;
  std::vector<BYTE> buffer(needed);
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned);
}

}  // namespace

// Opening, every information level, the printer data by index and by name, the printer
// keys, the listing of printers and the jobs; a value written reads back as written. A
// first byte, not written, says whether the harness seals the rest with the state file's
// first line and end record (a fuzzer cannot forge the check word).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::u16string printer = FuzzPrinterName();
  static const std::string path = korvfuzz::PrinterStateFile(printer);
  if (path.empty()) FuzzFail("the printer's state file is not found");
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
  const std::string file = (data[0] & 1) != 0 ? korvfuzz::SealStateFile(rest) : rest;
  if (!korvfuzz::ReplaceHostFileBytes(path, file.data(), file.size())) FuzzFail("cannot write the state file");

  List();
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer.c_str(), &h, &defaults)) return 0;
  static const DWORD kLevels[] = {1, 2, 4, 5, 7, 8, 9};
  for (DWORD level : kLevels) Level(h, level);
  Data(h);
  Jobs(h);
  BYTE value[] = {9, 8, 7, 6};
  if (SetPrinterDataW(h, u"FuzzProbe", REG_BINARY, value, sizeof(value)) == ERROR_SUCCESS) {
    BYTE back[8] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(h, u"FuzzProbe", &type, back, sizeof(back), &needed) != ERROR_SUCCESS ||
        needed != sizeof(value) || type != REG_BINARY || std::memcmp(back, value, sizeof(value)) != 0)
      FuzzFail("a printer-data value written does not read back");
  }
  ClosePrinter(h);
  return 0;
}
