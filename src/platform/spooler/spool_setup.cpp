// Test and host-tool controls of the spooler: drivers, printers, their stored DEVMODE,
// printer data and jobs, changed without handles or access checks.
#include "platform_test/machine_setup.h"
#include "registry/registry_store.h"
#include "spooler/spool_internal.h"
#include "spooler/state_file.h"

using korvplat::PrinterRecord;

namespace korvsetup {

// Lets tests and host tools set up and inspect the spooler's state directly through the store.
// Each change to a printer is a small Apply function that ChangePrinterRecord runs on a copy of
// the record and saves on ERROR_SUCCESS, with its input passed as a void pointer. Reads copy the
// stored record into the plain structs of the setup interface. A driver has to be added before a
// printer that names it. Driver files are given as bare names, without folder, drive or control
// characters, and an empty name passes this test so that optional files can be left out.
static bool PlainFileName(const std::u16string &name) {
  if (name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (c == u'\\' || c == u'/' || c == u':' || c < 32) return false;
  }
  return true;
}

// Only the name and the driver file are required; the config, data and help files may be empty.
bool AddDriver(const DriverSpec &driver) {
  if (driver.name.empty() || driver.driverFile.empty()) return false;
  korvplat::DriverRecord d;
  d.name = driver.name;
  d.driverFile = driver.driverFile;
  d.configFile = driver.configFile;
  d.dataFile = driver.dataFile;
  d.helpFile = driver.helpFile;
  d.dependentFiles = driver.dependentFiles;
  for (const auto *f : {&d.driverFile, &d.configFile, &d.dataFile, &d.helpFile}) {
    if (!PlainFileName(*f)) return false;
  }
  for (const auto &f : d.dependentFiles) {
    // An empty dependent file is refused here because ParseDriver drops empty entries, so the list
    // would read back shorter than it was given.
    if (f.empty() || !PlainFileName(f)) return false;
  }
  return korvplat::SaveDriverRecord(d);
}

// The name is not copied, since ChangePrinterRecord sets it when it creates the record. On an
// existing printer the DEVMODEs, values, jobs and GUID stay as they were.
static DWORD ApplyPrinterSpec(PrinterRecord *p, void *arg) {
  const PrinterSpec *s = static_cast<const PrinterSpec *>(arg);
  p->server = s->serverName;
  p->share = s->shareName;
  p->port = s->portName;
  p->driver = s->driverName;
  p->comment = s->comment;
  p->location = s->location;
  p->attributes = s->attributes;
  p->status = s->status;
  return ERROR_SUCCESS;
}

bool AddPrinter(const PrinterSpec &printer) {
  korvplat::DriverRecord d;
  if (printer.name.empty() || !korvplat::LoadDriverRecord(printer.driverName, &d)) return false;
  // A copy, so that the driver's name can be put in the store's spelling without touching the
  // caller's spec.
  PrinterSpec spec = printer;
  spec.driverName = d.name;
  // With `true` a missing printer is created and an existing one is updated.
  return korvplat::ChangePrinterRecord(printer.name, true, ApplyPrinterSpec, &spec) == ERROR_SUCCESS;
}

bool DeletePrinter(const std::u16string &name) { return korvplat::RemovePrinterRecord(name); }

// The reverse of ApplyPrinterSpec, plus the name; DEVMODEs, values and jobs have no place in the
// spec.
static PrinterSpec SpecOf(const PrinterRecord &p) {
  PrinterSpec s;
  s.name = p.name;
  s.serverName = p.server;
  s.shareName = p.share;
  s.portName = p.port;
  s.driverName = p.driver;
  s.comment = p.comment;
  s.location = p.location;
  s.attributes = p.attributes;
  s.status = p.status;
  return s;
}

bool GetPrinter(const std::u16string &name, PrinterSpec *printer) {
  PrinterRecord p;
  if (!korvplat::LoadPrinterRecord(name, &p)) return false;
  // A NULL `printer` turns the call into a test of whether the printer exists.
  if (printer != nullptr) *printer = SpecOf(p);
  return true;
}

std::vector<PrinterSpec> ListPrinters() {
  std::vector<PrinterSpec> out;
  for (const auto &p : korvplat::LoadAllPrinters()) out.push_back(SpecOf(p));
  return out;
}

static DWORD ApplyDevmode(PrinterRecord *p, void *arg) {
  const std::vector<uint8_t> *bytes = static_cast<const std::vector<uint8_t> *>(arg);
  // Empty bytes mean no DEVMODE, so flag and bytes cannot disagree.
  p->hasDevmode = !bytes->empty();
  p->devmode = *bytes;
  return ERROR_SUCCESS;
}

// Size 0 removes the DEVMODE. The bytes are saved unchecked, but ParsePrinter drops a block that
// fails UsableDevmode: 10 bytes are stored with success and read back as none.
bool SetStoredDevmode(const std::u16string &printer, const void *bytes, size_t size) {
  if (bytes == nullptr && size > 0) return false;
  std::vector<uint8_t> copy;
  if (size > 0) copy.assign(static_cast<const uint8_t *>(bytes), static_cast<const uint8_t *>(bytes) + size);
  return korvplat::ChangePrinterRecord(printer, false, ApplyDevmode, &copy) == ERROR_SUCCESS;
}

// True with empty bytes means that the printer exists but has no DEVMODE.
bool GetStoredDevmode(const std::u16string &printer, std::vector<uint8_t> *bytes) {
  PrinterRecord p;
  if (bytes == nullptr || !korvplat::LoadPrinterRecord(printer, &p)) return false;
  *bytes = p.hasDevmode ? p.devmode : std::vector<uint8_t>();
  return true;
}

static DWORD ApplyValue(PrinterRecord *p, void *arg) {
  const PrinterValue *v = static_cast<const PrinterValue *>(arg);
  // A match without regard to case is overwritten in place and keeps its stored spelling and
  // position, so setting a value twice does not add a second one.
  for (auto &x : p->values) {
    if (korvplat::SameNameNoCase(x.key, v->key) && korvplat::SameNameNoCase(x.name, v->name)) {
      x.type = v->type;
      x.data = v->data;
      return ERROR_SUCCESS;
    }
  }
  korvplat::PrinterValueRecord r;
  r.key = v->key;
  r.name = v->name;
  r.type = v->type;
  r.data = v->data;
  p->values.push_back(r);
  return ERROR_SUCCESS;
}

bool SetPrinterValue(const std::u16string &printer, const PrinterValue &value) {
  if (value.key.empty()) return false;
  // The cast only fits the void pointer of the callback; ApplyValue reads the value and does not
  // change it.
  return korvplat::ChangePrinterRecord(printer, false, ApplyValue, const_cast<PrinterValue *>(&value)) ==
         ERROR_SUCCESS;
}

bool SetPrinterText(const std::u16string &printer, const std::u16string &name, const std::u16string &text) {
  PrinterValue v;
  v.key = korvplat::kPrinterDriverDataKey;
  v.name = name;
  v.type = REG_SZ;
  const uint8_t *p = reinterpret_cast<const uint8_t *>(text.c_str());
  // The terminating NUL is part of the data, as REG_SZ has it: "A4" is stored as (2 + 1) * 2 = 6
  // bytes.
  v.data.assign(p, p + (text.size() + 1) * sizeof(char16_t));
  return SetPrinterValue(printer, v);
}

bool SetPrinterDword(const std::u16string &printer, const std::u16string &name, DWORD value) {
  PrinterValue v;
  v.key = korvplat::kPrinterDriverDataKey;
  v.name = name;
  v.type = REG_DWORD;
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&value);
  v.data.assign(p, p + sizeof value);
  return SetPrinterValue(printer, v);
}

bool GetPrinterValues(const std::u16string &printer, std::vector<PrinterValue> *values) {
  PrinterRecord p;
  if (values == nullptr || !korvplat::LoadPrinterRecord(printer, &p)) return false;
  // Cleared only after the printer has loaded, so a failure leaves the caller's list alone.
  values->clear();
  for (const auto &r : p.values) {
    PrinterValue v;
    v.key = r.key;
    v.name = r.name;
    v.type = r.type;
    v.data = r.data;
    values->push_back(v);
  }
  return true;
}

// Carries the texts in and the new job's number out.
struct JobArg {
  std::u16string user;
  std::u16string document;
  DWORD id;
};

static DWORD ApplyJob(PrinterRecord *p, void *arg) {
  JobArg *j = static_cast<JobArg *>(arg);
  korvplat::JobRecord r;
  // Number 0 is skipped because AddPrinterJob returns it for failure. After job 0xFFFFFFFF the
  // counter wraps to 0, and the following job gets 1.
  r.id = p->nextJobId == 0 ? 1 : p->nextJobId;
  r.user = j->user;
  r.document = j->document;
  r.status = JOB_STATUS_SPOOLING;
  p->nextJobId = r.id + 1;
  p->jobs.push_back(r);
  j->id = r.id;
  return ERROR_SUCCESS;
}

DWORD AddPrinterJob(const std::u16string &printer, const std::u16string &userName, const std::u16string &document) {
  JobArg arg{userName, document, 0};
  // The number set by ApplyJob counts only when the record was also written, so a failed write
  // gives 0 too.
  if (korvplat::ChangePrinterRecord(printer, false, ApplyJob, &arg) != ERROR_SUCCESS) return 0;
  return arg.id;
}

std::vector<std::string> DamagedStateFiles() {
  std::vector<std::string> damaged = korvplat::DamagedSpoolerFiles();
  for (int hive = 0; hive < korvplat::kHiveCount; ++hive) {
    std::shared_ptr<const korvplat::RegHive> copy;
    // Only ERROR_BADDB marks a hive as damaged; other read errors are not listed.
    if (korvplat::ReadHive(hive, &copy) == ERROR_BADDB) damaged.push_back(korvplat::HiveFilePath(hive));
  }
  return damaged;
}

}  // namespace korvsetup
