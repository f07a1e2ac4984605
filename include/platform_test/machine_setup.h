// Test and host-tool controls of the stand-in machine: users, drivers, printers and their
// stored data, recorded file security and GDI escapes, and the sample printer installer.
// Only tests and korvhost include this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

#ifndef KORV_TEST_API
#define KORV_TEST_API __attribute__((visibility("default")))
#endif

namespace korvsetup {

// ---- Users ----
// The machine starts with one user, "korv", an administrator with the profile C:\Users\korv.
struct UserInfo {
  std::string name;
  std::string sid;         // "S-1-5-21-...-1001"
  std::string profileDir;  // Windows path, "C:\Users\<name>"
  bool admin = false;
};

// Adds a user (a new SID, profile folder created); false when the name is empty, holds
// a path character or exists already (names match without regard to case).
KORV_TEST_API bool AddUser(const std::string &name, bool admin);
// Makes the user the machine's current user (the process's user from now on).
KORV_TEST_API bool SwitchUser(const std::string &name);
KORV_TEST_API bool SetUserAdmin(const std::string &name, bool admin);
KORV_TEST_API bool GetUser(const std::string &name, UserInfo *info);
KORV_TEST_API std::vector<UserInfo> ListUsers();

// ---- Drivers and printers ----
// File names are plain names inside the driver folder (KORV_DRIVER_VERSION_DIRECTORY).
struct DriverSpec {
  std::u16string name;
  std::u16string driverFile;
  std::u16string configFile;
  std::u16string dataFile;
  std::u16string helpFile;
  std::vector<std::u16string> dependentFiles;
};

struct PrinterSpec {
  std::u16string name;        // "Laser", "\\SRV01\Laser", "\\CSR|SRV01\Laser"
  std::u16string serverName;  // "" for a local printer, "\\SRV01" for a connection
  std::u16string shareName;
  std::u16string portName;
  std::u16string driverName;  // an installed driver
  std::u16string comment;
  std::u16string location;
  DWORD attributes = 0;
  DWORD status = 0;
};

struct PrinterValue {
  std::u16string key;  // "PrinterDriverData" for plain printer data
  std::u16string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};

// Adds or replaces a driver; false for an empty name or a file name with a path in it.
KORV_TEST_API bool AddDriver(const DriverSpec &driver);
// Adds or replaces a printer (its data and DEVMODE are kept when it existed); false when
// the name is empty or the driver is not installed.
KORV_TEST_API bool AddPrinter(const PrinterSpec &printer);
KORV_TEST_API bool DeletePrinter(const std::u16string &name);
KORV_TEST_API bool GetPrinter(const std::u16string &name, PrinterSpec *printer);
KORV_TEST_API std::vector<PrinterSpec> ListPrinters();

// The printer's stored default DEVMODE, kept as raw bytes of any size (size 0: none).
KORV_TEST_API bool SetStoredDevmode(const std::u16string &printer, const void *bytes, size_t size);
KORV_TEST_API bool GetStoredDevmode(const std::u16string &printer, std::vector<uint8_t> *bytes);

// Printer data without access checks; an empty data vector is a value of no bytes.
KORV_TEST_API bool SetPrinterValue(const std::u16string &printer, const PrinterValue &value);
KORV_TEST_API bool SetPrinterText(const std::u16string &printer, const std::u16string &name,
                                  const std::u16string &text);  // REG_SZ with its NUL
KORV_TEST_API bool SetPrinterDword(const std::u16string &printer, const std::u16string &name, DWORD value);
KORV_TEST_API bool GetPrinterValues(const std::u16string &printer, std::vector<PrinterValue> *values);

// A job of the printer for GetJobW; returns its id (0 on failure).
KORV_TEST_API DWORD AddPrinterJob(const std::u16string &printer, const std::u16string &userName,
                                  const std::u16string &document);

// ---- Damaged state files ----
// Host paths of the machine's spooler state files and registry hives that are cut short or
// damaged (each is left as it is: no call writes over it).
KORV_TEST_API std::vector<std::string> DamagedStateFiles();

// ---- Recorded file security ----
struct RecordedAce {
  uint8_t type = 0;
  uint8_t flags = 0;
  uint32_t mask = 0;
  std::string sid;
};

struct FileSecurity {
  bool recorded = false;  // SetFileSecurityW / SetNamedSecurityInfoW was called for the path
  std::string ownerSid;
  std::string groupSid;
  bool daclPresent = false;  // false: NULL DACL
  std::vector<RecordedAce> dacl;
};

// The security recorded for a Windows path of the machine; false when the path does not exist.
KORV_TEST_API bool GetFileSecurity(const std::u16string &path, FileSecurity *security);

// ---- Recorded GDI escapes (of this process) ----
struct RecordedEscape {
  std::u16string device;  // the printer of the device context
  int escape = 0;
  std::vector<uint8_t> input;
  int outputSize = 0;
};

KORV_TEST_API std::vector<RecordedEscape> RecordedEscapes();
KORV_TEST_API void ClearRecordedEscapes();
// The DEVMODE bytes a device context was created with (empty: none); false for a bad context.
KORV_TEST_API bool GetDcDevmode(HDC dc, std::u16string *device, std::vector<uint8_t> *devmode);

// ---- The printer installer ----
// Reads <sampleDir>/install.ini, copies every file of <sampleDir>/driver/ and the built
// libraries named under [Libraries] (<libDir>/lib<name>.so) into the driver folder, adds
// the driver, the printer of [Printer] and its [PrinterData]. False with a message when
// the manifest is missing or malformed or a file cannot be copied.
struct InstallResult {
  std::u16string driverName;
  std::u16string printerName;
  std::vector<std::u16string> files;  // Windows paths of the files put in the driver folder
};

KORV_TEST_API bool InstallSamplePrinter(const std::string &sampleDir, const std::string &libDir,
                                        InstallResult *result, std::string *error);
// A connection to a print server printer ("\\SRV01\Laser": server "\\SRV01", share
// "Laser") or a client-side-rendering queue ("\\CSR|SRV01\Laser": server "\\SRV01") of an
// installed driver, with the NETWORK attribute.
KORV_TEST_API bool InstallConnection(const std::u16string &name, const std::u16string &driverName,
                                     std::string *error);

}  // namespace korvsetup
