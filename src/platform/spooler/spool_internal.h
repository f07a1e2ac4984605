// Shared inside the spooler: the stored drivers and printers (one state file each in the
// machine root), the printer handles of the process, and the packer that lays out a
// record with its strings in the caller's buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/spooler.h"

namespace korvplat {

inline const std::u16string kPrinterDriverDataKey = u"PrinterDriverData";

struct DriverRecord {
  std::u16string name;
  std::u16string driverFile;  // plain file names inside the driver folder
  std::u16string configFile;
  std::u16string dataFile;
  std::u16string helpFile;
  std::vector<std::u16string> dependentFiles;
};

struct PrinterValueRecord {
  std::u16string key;
  std::u16string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};

struct JobRecord {
  DWORD id = 0;
  std::u16string user;
  std::u16string document;
  DWORD status = 0;
};

struct PrinterRecord {
  std::u16string name;
  std::u16string server;
  std::u16string share;
  std::u16string port;
  std::u16string driver;
  std::u16string comment;
  std::u16string location;
  std::u16string objectGuid;  // set while published
  DWORD attributes = 0;
  DWORD status = 0;
  DWORD nextJobId = 1;
  bool hasDevmode = false;
  std::vector<uint8_t> devmode;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> userDevmodes;  // by user SID
  std::vector<PrinterValueRecord> values;
  std::vector<JobRecord> jobs;
};

// A printer as the store parsed it, with the place of the first value of each key and name
// (both folded), so that readers find a value without a walk.
struct NamePairHash {
  size_t operator()(const std::pair<std::u16string, std::u16string> &names) const {
    const std::hash<std::u16string> hash;
    return hash(names.first) * 31u ^ hash(names.second);
  }
};
struct StoredPrinter {
  PrinterRecord record;
  std::unordered_map<std::pair<std::u16string, std::u16string>, size_t, NamePairHash> valueAt;
  std::vector<uint8_t> firstOfName;  // by value: 1 when no earlier value has its key and name
};

// ---- Store ----
bool LoadDriverRecord(const std::u16string &name, DriverRecord *driver);
bool SaveDriverRecord(const DriverRecord &driver);
bool LoadPrinterRecord(const std::u16string &name, PrinterRecord *printer);
// The stored driver or printer as last parsed, shared and read-only (no copy); none when it
// is missing, damaged or stored under another name of the same hash.
std::shared_ptr<const DriverRecord> SharedDriverRecord(const std::u16string &name);
std::shared_ptr<const PrinterRecord> SharedPrinterRecord(const std::u16string &name);
std::shared_ptr<const StoredPrinter> SharedStoredPrinter(const std::u16string &name);
std::vector<PrinterRecord> LoadAllPrinters();
// Runs `change` on the stored printer under the spooler lock and writes the result when
// change returns ERROR_SUCCESS. ERROR_INVALID_PRINTER_NAME when there is no such printer
// (or, with `create`, starts from an empty record named `name`); ERROR_FILE_CORRUPT (1392)
// when the printer's file is damaged.
typedef DWORD (*PrinterChangeFn)(PrinterRecord *printer, void *arg);
DWORD ChangePrinterRecord(const std::u16string &name, bool create, PrinterChangeFn change, void *arg);
bool RemovePrinterRecord(const std::u16string &name);
// Host paths of the driver and printer state files that are cut short or damaged (such a
// printer cannot be opened, and its file is never written over).
std::vector<std::string> DamagedSpoolerFiles();

// Full Windows path of a driver file ("" for an empty name).
std::u16string DriverFilePath(const std::u16string &file);

// Finds a value (key and name without regard to case); NULL when missing.
const PrinterValueRecord *FindValue(const PrinterRecord &printer, const std::u16string &key,
                                    const std::u16string &name);
// The same through the index of a stored printer.
const PrinterValueRecord *FindStoredValue(const StoredPrinter &printer, const std::u16string &key,
                                          const std::u16string &name);

// ---- Printer handles of this process ----
struct PrinterHandleInfo {
  std::u16string name;
  ACCESS_MASK access = 0;
};
HANDLE NewPrinterHandle(const PrinterHandleInfo &info);
bool GetPrinterHandleInfo(HANDLE handle, PrinterHandleInfo *info);
bool ClosePrinterHandle(HANDLE handle);

// ---- Record packing ----
// Lays out records and the data they point to: with a NULL base it only counts bytes.
class Packer {
 public:
  Packer(BYTE *base, size_t recordsSize) : base_(base), cursor_(recordsSize) {}
  LPWSTR Text(const std::u16string &text);
  LPWSTR TextOrNull(const std::u16string &text) { return text.empty() ? nullptr : Text(text); }
  // A list of texts, each with its NUL, and a final NUL; NULL for an empty list.
  LPWSTR TextList(const std::vector<std::u16string> &texts);
  // Bytes at an 8-byte boundary.
  void *Bytes(const std::vector<uint8_t> &bytes);
  size_t size() const { return cursor_; }
  bool writing() const { return base_ != nullptr; }

 private:
  BYTE *base_;
  size_t cursor_;
};

}  // namespace korvplat
