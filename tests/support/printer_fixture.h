// A builder of printer machines for tests: the sample driver and its local printer, a
// print-server connection, a client-side-rendering queue, printer data and stored
// DEVMODEs (missing, own or another driver's), plus a fixture with the usual set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "temp_machine.h"

namespace korvtest {

inline constexpr const char16_t *kServerConnection = u"\\\\SRV01\\Laser";
inline constexpr const char16_t *kCsrQueue = u"\\\\CSR|SRV01\\Laser";

// The sample printer's folder in the source tree and the folder of the built libraries.
std::string SampleDir();
std::string LibDir();

// The public part of another driver's DEVMODE (device "Other Printer", A4 portrait, one
// copy) followed by `driverExtra` bytes of its own private data.
std::vector<uint8_t> MakeForeignDevmode(WORD driverExtra = 100);

// Writes a model description to the host file `path` and drops the parsed copy (".BCS")
// beside it: the copy counts as fresh when it is not older than the model, which a rewrite
// within the clock tick of the copy's writing does not make it.
void WriteModelFile(const std::string &path, const std::string &text);

class PrinterFixtureBuilder {
 public:
  // The sample driver from samples/sample-printer with its local printer.
  PrinterFixtureBuilder &SampleDriver();
  // A connection and a client-side-rendering queue of the sample driver.
  PrinterFixtureBuilder &ServerConnection(const std::u16string &name = kServerConnection);
  PrinterFixtureBuilder &CsrQueue(const std::u16string &name = kCsrQueue);
  // The directory values under "DsSpooler" ("shortServerName", "printerName").
  PrinterFixtureBuilder &DirectoryValues(const std::u16string &printer, const std::u16string &shortServerName,
                                         const std::u16string &printerName);
  // Plain printer data values.
  PrinterFixtureBuilder &Text(const std::u16string &printer, const std::u16string &name, const std::u16string &text);
  PrinterFixtureBuilder &Dword(const std::u16string &printer, const std::u16string &name, DWORD value);
  PrinterFixtureBuilder &Binary(const std::u16string &printer, const std::u16string &name,
                                const std::vector<uint8_t> &bytes);
  // The printer's stored default DEVMODE: given bytes, none, or another driver's.
  PrinterFixtureBuilder &Devmode(const std::u16string &printer, const std::vector<uint8_t> &bytes);
  PrinterFixtureBuilder &NoDevmode(const std::u16string &printer);
  PrinterFixtureBuilder &ForeignDevmode(const std::u16string &printer, WORD driverExtra = 100);

  // Runs the steps in order into the current machine (KORV_MACHINE); stops at the first
  // failure with its message.
  bool Build(std::string *error);
  // What SampleDriver installed (after Build).
  const korvsetup::InstallResult &installed() const { return installed_; }

 private:
  std::vector<std::function<bool(std::string *)>> steps_;
  korvsetup::InstallResult installed_;
};

// Registers a filter plug-in under `id` in the machine's plug-in registry: its InstallPath
// (none when `path` is null) and, when not 0, its ForceRAW value.
void RegisterFilterPlugin(const std::u16string &id, const char16_t *path, DWORD forceRaw = 0);

// Every test in a fresh machine with the sample driver, its local printer, the server
// connection and the client-side-rendering queue.
class SamplePrinterTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a printer (default access); closed at the end of the test.
  HANDLE Open(const std::u16string &name);
  // The printer's DRIVER_INFO_3W record in its buffer; empty, with a test failure, when
  // the driver information cannot be had.
  static std::vector<BYTE> DriverInfo3(HANDLE printer);

  std::u16string printer_;  // the sample's local printer
  std::u16string driver_;   // the sample driver's name

 private:
  std::vector<HANDLE> opened_;
};

}  // namespace korvtest
