// The user-interface library of a printer loaded through its configuration file.
#include "ui_library.h"

#include <vector>

#include "host_errors.h"
#include "host_text.h"

// Opens a printer, asks its driver for the configuration file and loads that file as a library.
// Open stores each handle in the object as soon as it has it, so after a failure the destructor
// releases just what was obtained.
UiLibrary::~UiLibrary() {
  if (module != nullptr) FreeLibrary(module);
  if (printer != nullptr) ClosePrinter(printer);
}

bool UiLibrary::Open(const char *command, const char *printerName) {
  name = HostWide(printerName);
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost %s: cannot open printer \"%s\" (%s)\n", command, printerName,
                 HostLastErrorText().c_str());
    return false;
  }
  DWORD needed = 0;
  // This call passes no buffer and is expected to fail; it is made for the byte count, and a count
  // still 0 means the query itself failed.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> info(needed + 2);
  if (needed == 0 || !GetPrinterDriverW(printer, nullptr, 3, info.data(), needed, &needed)) {
    std::fprintf(stderr, "korvhost %s: no driver information for \"%s\" (%s)\n", command, printerName,
                 HostLastErrorText().c_str());
    return false;
  }
  LPCWSTR config = reinterpret_cast<DRIVER_INFO_3W *>(info.data())->pConfigFile;
  module = config != nullptr ? LoadLibraryW(config) : nullptr;
  if (module == nullptr) {
    std::fprintf(stderr, "korvhost %s: cannot load the printer's configuration file \"%s\" (%s)\n", command,
                 config != nullptr ? HostUtf8(config).c_str() : "", HostLastErrorText().c_str());
    return false;
  }
  return true;
}
