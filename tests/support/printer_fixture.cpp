// The printer machine builder and the sample-printer fixture.
#include "printer_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace korvtest {

// Prepares a machine with the sample printer and whatever stored values a test asks for. The
// builder's methods only queue steps; Build runs them in the order they were queued and stops at
// the first that fails. SampleDriver therefore has to come before the connections, which use the
// driver name it fills in. SamplePrinterTest runs such a build for each test and closes the
// printer handles that Open collected.
std::string SampleDir() { return std::string(KORV_SOURCE_DIR) + "/samples/sample-printer"; }
std::string LibDir() { return BuildPath("lib"); }

void WriteModelFile(const std::string &path, const std::string &text) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next step.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  // Swaps the last three characters for BCS and deletes that file, so none from before the write
  // stays beside the new text. The path must end in a three-letter extension.
  if (path.size() > 3) std::remove((path.substr(0, path.size() - 3) + "BCS").c_str());
}

// The result is consistent in itself: its length equals dmSize plus dmDriverExtra. The private
// bytes repeat "OTHR", so an extra of 6 gives "OTHROT" and an extra of 0 leaves the public part
// alone.
std::vector<uint8_t> MakeForeignDevmode(WORD driverExtra) {
  DEVMODEW dm;
  std::memset(&dm, 0, sizeof dm);
  const char16_t name[] = u"Other Printer";
  std::memcpy(dm.dmDeviceName, name, sizeof name);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x0100;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = driverExtra;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  dm.dmOrientation = 1;
  dm.dmPaperSize = 9;  // A4
  dm.dmCopies = 1;
  std::vector<uint8_t> bytes(sizeof dm + driverExtra);
  std::memcpy(bytes.data(), &dm, sizeof dm);
  for (WORD i = 0; i < driverExtra; ++i) bytes[sizeof dm + i] = static_cast<uint8_t>("OTHR"[i % 4]);
  return bytes;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::SampleDriver() {
  // The step captures `this`, so the builder must stay in place until Build has run.
  steps_.push_back([this](std::string *error) {
    return korvsetup::InstallSamplePrinter(SampleDir(), LibDir(), &installed_, error);
  });
  return *this;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::ServerConnection(const std::u16string &name) {
  // The name is copied into the step, but the driver name is read when the step runs, after
  // SampleDriver's step has set it.
  steps_.push_back([this, name](std::string *error) {
    return korvsetup::InstallConnection(name, installed_.driverName, error);
  });
  return *this;
}

// Differs from ServerConnection only in the name it is given; both use the same driver.
PrinterFixtureBuilder &PrinterFixtureBuilder::CsrQueue(const std::u16string &name) { return ServerConnection(name); }

// Lets a step report and return in one expression. The message is written only on failure, and
// `error` must not be null, which Build ensures.
static bool Step(bool ok, const std::string &what, std::string *error) {
  if (!ok) *error = what;
  return ok;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::DirectoryValues(const std::u16string &printer,
                                                              const std::u16string &shortServerName,
                                                              const std::u16string &printerName) {
  steps_.push_back([printer, shortServerName, printerName](std::string *error) {
    // Writes the two values in turn; if the second fails, the first stays written.
    for (const auto &[name, text] : {std::pair{u"shortServerName", shortServerName}, std::pair{u"printerName", printerName}}) {
      korvsetup::PrinterValue v;
      v.key = u"DsSpooler";
      v.name = name;
      v.type = REG_SZ;
      const uint8_t *p = reinterpret_cast<const uint8_t *>(text.c_str());
      // Counts the terminator in the stored bytes: "ab" takes (2 + 1) * 2 = 6.
      v.data.assign(p, p + (text.size() + 1) * sizeof(char16_t));
      if (!korvsetup::SetPrinterValue(printer, v)) return Step(false, "cannot write the directory values", error);
    }
    return true;
  });
  return *this;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::Text(const std::u16string &printer, const std::u16string &name,
                                                   const std::u16string &text) {
  steps_.push_back([printer, name, text](std::string *error) {
    return Step(korvsetup::SetPrinterText(printer, name, text), "cannot write a text value", error);
  });
  return *this;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::Dword(const std::u16string &printer, const std::u16string &name,
                                                    DWORD value) {
  steps_.push_back([printer, name, value](std::string *error) {
    return Step(korvsetup::SetPrinterDword(printer, name, value), "cannot write a dword value", error);
  });
  return *this;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::Binary(const std::u16string &printer, const std::u16string &name,
                                                     const std::vector<uint8_t> &bytes) {
  // The bytes are copied into the step, so the caller's vector may change or go away before Build.
  steps_.push_back([printer, name, bytes](std::string *error) {
    korvsetup::PrinterValue v;
    v.key = u"PrinterDriverData";
    v.name = name;
    v.type = REG_BINARY;
    v.data = bytes;
    return Step(korvsetup::SetPrinterValue(printer, v), "cannot write a binary value", error);
  });
  return *this;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::Devmode(const std::u16string &printer, const std::vector<uint8_t> &bytes) {
  steps_.push_back([printer, bytes](std::string *error) {
    return Step(korvsetup::SetStoredDevmode(printer, bytes.data(), bytes.size()), "cannot store the DEVMODE", error);
  });
  return *this;
}

PrinterFixtureBuilder &PrinterFixtureBuilder::NoDevmode(const std::u16string &printer) {
  // Passes a block of length 0 to SetStoredDevmode.
  return Devmode(printer, std::vector<uint8_t>());
}

PrinterFixtureBuilder &PrinterFixtureBuilder::ForeignDevmode(const std::u16string &printer, WORD driverExtra) {
  return Devmode(printer, MakeForeignDevmode(driverExtra));
}

bool PrinterFixtureBuilder::Build(std::string *error) {
  std::string scratch;
  // Gives the steps a place to write even when the caller wants no message.
  if (error == nullptr) error = &scratch;
  for (auto &step : steps_) {
    // Earlier steps are not undone, so a failed build leaves the machine partly set up.
    if (!step(error)) return false;
  }
  return true;
}

void SamplePrinterTest::SetUp() {
  PrinterFixtureBuilder builder;
  builder.SampleDriver().ServerConnection().CsrQueue();
  std::string error;
  ASSERT_TRUE(builder.Build(&error)) << error;
  // The builder is local to SetUp, so the names are copied out for the tests.
  printer_ = builder.installed().printerName;
  driver_ = builder.installed().driverName;
}

void SamplePrinterTest::TearDown() {
  for (HANDLE h : opened_) ClosePrinter(h);
  opened_.clear();
}

HANDLE SamplePrinterTest::Open(const std::u16string &name) {
  HANDLE h = nullptr;
  // Only handles that were opened are kept for TearDown, which closes them; a test must not close
  // one itself.
  if (OpenPrinterW(name.c_str(), &h, nullptr)) opened_.push_back(h);
  return h;
}

// A null path or a zero `forceRaw` leaves that value out of the key altogether, so a stored zero
// cannot be made here. The ASSERT leaves only this function; the calling test goes on unless it
// checks for a fatal failure.
void RegisterFilterPlugin(const std::u16string &id, const char16_t *path, DWORD forceRaw) {
  HKEY key = nullptr;
  const std::u16string at = u"Software\\TARVO\\KorvPlugins\\iKORVFilter\\" + id;
  ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, at.c_str(), &key), ERROR_SUCCESS);
  if (path != nullptr) {
    std::u16string t(path);
    RegSetValueExW(key, u"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE *>(t.c_str()),
                   static_cast<DWORD>((t.size() + 1) * 2));
  }
  if (forceRaw != 0) RegSetValueExW(key, u"ForceRAW", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&forceRaw), 4);
  RegCloseKey(key);
}

std::vector<BYTE> SamplePrinterTest::DriverInfo3(HANDLE printer) {
  DWORD needed = 0;
  // The first call has no buffer and serves only to learn the size; the second fills a vector of
  // that size.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!GetPrinterDriverW(printer, nullptr, 3, info.data(), needed, &needed)) {
    ADD_FAILURE() << "no driver information (" << GetLastError() << ")";
    // On failure the caller gets an empty vector and must not read a DRIVER_INFO_3 from it.
    info.clear();
  }
  // The record's text pointers lead into this same buffer, so the vector must be kept while they
  // are used.
  return info;
}

}  // namespace korvtest
