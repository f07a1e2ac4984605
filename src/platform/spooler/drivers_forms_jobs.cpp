// Driver information and the driver folder, the built-in forms, and the jobs of a printer.
#include <cstring>

#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "spooler/spool_internal.h"
#include "spooler/state_file.h"
#include "kernel/last_error.h"

using korvplat::DriverRecord;
using korvplat::Packer;
using korvplat::PrinterHandleInfo;
using korvplat::PrinterRecord;

using korvplat::Fail;

namespace {

// ERROR_SUCCESS for the one environment drivers exist for.
DWORD CheckEnvironment(LPCWSTR environment) {
  // A null or empty name stands for the default environment.
  if (environment == nullptr || environment[0] == 0) return ERROR_SUCCESS;
  std::u16string env = environment;
  if (korvplat::SameNameNoCase(env, KORV_SPOOL_ENVIRONMENT)) return ERROR_SUCCESS;
  static const char16_t *const kKnown[] = {u"Windows NT x86", u"Windows IA64", u"Windows ARM64", u"Windows 4.0"};
  for (const char16_t *k : kKnown) {
    // Kept apart from ERROR_INVALID_ENVIRONMENT because GetPrinterDriverDirectoryW accepts these
    // names while GetPrinterDriverW refuses them.
    if (korvplat::SameNameNoCase(env, k)) return ERROR_UNKNOWN_PRINTER_DRIVER;
  }
  return ERROR_INVALID_ENVIRONMENT;
}

// Zero marks an unsupported level. GetPrinterDriverW tests for it before it sizes or fills
// anything.
size_t DriverRecordSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(DRIVER_INFO_1W);
    case 2: return sizeof(DRIVER_INFO_2W);
    case 3: return sizeof(DRIVER_INFO_3W);
    default: return 0;
  }
}

// Runs twice for each successful query: first with a Packer that has no buffer, to learn the size,
// then with the caller's buffer. Both runs must make the same Packer calls in the same order, or
// the measured size no longer fits what is written.
void FillDriverInfo(const DriverRecord &d, DWORD level, BYTE *record, Packer *pack) {
  // Fields not set below, such as the monitor name of level 3, stay null through this clearing.
  std::memset(record, 0, DriverRecordSize(level));
  if (level == 1) {
    reinterpret_cast<DRIVER_INFO_1W *>(record)->pName = pack->Text(d.name);
    return;
  }
  // Levels 2 and 3 share their first six fields.
  DRIVER_INFO_3W *r = reinterpret_cast<DRIVER_INFO_3W *>(record);
  // A level 2 record ends after these six fields. Anything written beyond them outside the level 3
  // branch would land on the text packed behind the record.
  r->cVersion = 3;
  r->pName = pack->Text(d.name);
  r->pEnvironment = pack->Text(KORV_SPOOL_ENVIRONMENT);
  r->pDriverPath = pack->Text(korvplat::DriverFilePath(d.driverFile));
  r->pDataFile = pack->Text(korvplat::DriverFilePath(d.dataFile));
  r->pConfigFile = pack->Text(korvplat::DriverFilePath(d.configFile));
  if (level == 3) {
    r->pHelpFile = pack->TextOrNull(korvplat::DriverFilePath(d.helpFile));
    std::vector<std::u16string> deps;
    deps.reserve(d.dependentFiles.size());
    for (const auto &f : d.dependentFiles) deps.push_back(korvplat::DriverFilePath(f));
    r->pDependentFiles = pack->TextList(deps);
  }
}

// A built-in form: name and size in thousandths of a millimetre.
struct FormRow {
  const char16_t *name;
  LONG width;
  LONG height;
};
const FormRow kForms[] = {
    {u"Letter", 215900, 279400},    {u"Legal", 215900, 355600},     {u"Executive", 184150, 266700},
    {u"Statement", 139700, 215900}, {u"Tabloid", 279400, 431800},   {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},        {u"A5", 148000, 210000},        {u"A6", 105000, 148000},
    {u"B4 (JIS)", 257000, 364000},  {u"B5 (JIS)", 182000, 257000},  {u"Envelope #10", 104775, 241300},
    {u"Envelope DL", 110000, 220000}, {u"Envelope C5", 162000, 229000},
};
constexpr size_t kFormCount = sizeof kForms / sizeof kForms[0];
// A row added or removed stops the build here until the number is changed as well.
static_assert(kFormCount == 14);

// Each level other than 1 gets the level 2 size, so the level must be checked beforehand, as
// GetJobW does.
size_t JobRecordSize(DWORD level) { return level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W); }

// Called once to measure and once to write, like FillDriverInfo, so the Packer calls must not
// differ between the two runs.
void FillJobInfo(const PrinterRecord &p, const korvplat::JobRecord &j, DWORD level, BYTE *record, Packer *pack) {
  std::memset(record, 0, JobRecordSize(level));
  if (level == 1) {
    JOB_INFO_1W *r = reinterpret_cast<JOB_INFO_1W *>(record);
    r->JobId = j.id;
    r->pPrinterName = pack->Text(p.name);
    r->pMachineName = pack->Text(u"\\\\KORV-PC");
    r->pUserName = pack->Text(j.user);
    r->pDocument = pack->Text(j.document);
    r->pDatatype = pack->Text(u"RAW");
    r->Status = j.status;
    // Priority and position are fixed; a printer with several jobs reports position 1 for each of
    // them.
    r->Priority = 1;
    r->Position = 1;
    return;
  }
  JOB_INFO_2W *r = reinterpret_cast<JOB_INFO_2W *>(record);
  r->JobId = j.id;
  // Without a stored DEVMODE the pointer stays null from the clearing above, and no room is
  // counted for it.
  if (p.hasDevmode) r->pDevMode = static_cast<LPDEVMODEW>(pack->Bytes(p.devmode));
  r->pPrinterName = pack->Text(p.name);
  r->pMachineName = pack->Text(u"\\\\KORV-PC");
  r->pUserName = pack->Text(j.user);
  r->pDocument = pack->Text(j.document);
  r->pNotifyName = pack->Text(j.user);
  r->pDatatype = pack->Text(u"RAW");
  r->pPrintProcessor = pack->Text(u"winprint");
  r->pParameters = pack->Text(u"");
  r->pDriverName = pack->Text(p.driver);
  r->Status = j.status;
  r->Priority = 1;
  r->Position = 1;
}

}  // namespace

// Checks run in a fixed order: handle, needed, level, environment, then the stored records. From
// the point where needed is zeroed, a failure leaves it 0, except ERROR_INSUFFICIENT_BUFFER, which
// comes with the real size.
KORVAPI BOOL WINAPI GetPrinterDriverW(HANDLE printer, LPCWSTR environment, DWORD level, LPBYTE buffer, DWORD size,
                                      LPDWORD needed) {
  PrinterHandleInfo info;
  if (!korvplat::GetPrinterHandleInfo(printer, &info)) return Fail(ERROR_INVALID_HANDLE);
  if (needed == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *needed = 0;
  if (DriverRecordSize(level) == 0) return Fail(ERROR_INVALID_LEVEL);
  DWORD error = CheckEnvironment(environment);
  if (error != ERROR_SUCCESS) return Fail(error);
  // The shared pointers keep both records alive through the two fills, so the measuring and the
  // writing run see the same data.
  std::shared_ptr<const korvplat::PrinterRecord> p = korvplat::SharedPrinterRecord(info.name);
  if (p == nullptr) return Fail(ERROR_INVALID_HANDLE);
  std::shared_ptr<const DriverRecord> d = korvplat::SharedDriverRecord(p->driver);
  if (d == nullptr) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  // The measuring run needs somewhere to write its fields, since the caller's buffer may be null
  // or too small. The array has the size of the largest record and is aligned for its pointers.
  alignas(8) BYTE scratch[sizeof(DRIVER_INFO_3W)];
  // The second argument is the room the fixed record takes ahead of the packed text.
  Packer measure(nullptr, DriverRecordSize(level));
  FillDriverInfo(*d, level, scratch, &measure);
  *needed = static_cast<DWORD>(measure.size());
  // A first call with a null buffer ends here, and the caller can retry with the size just stored
  // in needed.
  if (buffer == nullptr || size < measure.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(buffer, 0, measure.size());
  Packer pack(buffer, DriverRecordSize(level));
  FillDriverInfo(*d, level, buffer, &pack);
  return TRUE;
}

KORVAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPCWSTR serverName, LPCWSTR environment, DWORD level,
                                               LPBYTE buffer, DWORD size, LPDWORD needed) {
  if (needed == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *needed = 0;
  // Only a null or empty server name is accepted; even the local machine's own name fails.
  if (serverName != nullptr && serverName[0] != 0) return Fail(ERROR_INVALID_NAME);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  DWORD error = CheckEnvironment(environment);
  if (error == ERROR_UNKNOWN_PRINTER_DRIVER) error = ERROR_SUCCESS;  // every environment has its folder
  if (error != ERROR_SUCCESS) return Fail(error);
  // The environment does not change the answer: "Windows ARM64" gets the same folder as a null
  // environment.
  std::u16string folder = KORV_DRIVER_DIRECTORY;
  // The count is in bytes and includes the terminator: a folder of 10 characters needs (10 + 1) *
  // 2 = 22.
  DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR));
  *needed = bytes;
  if (buffer == nullptr || size < bytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, folder.c_str(), bytes);
  return TRUE;
}

KORVAPI BOOL WINAPI EnumFormsW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                               LPDWORD returned) {
  // The forms are the same for each printer, so the handle is only checked and no printer
  // information is asked for.
  if (!korvplat::GetPrinterHandleInfo(printer, nullptr)) return Fail(ERROR_INVALID_HANDLE);
  if (needed == nullptr || returned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *needed = 0;
  *returned = 0;
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  // Room for all the records comes first, then the names. They are measured in the same table
  // order in which the loop below packs them.
  Packer measure(nullptr, kFormCount * sizeof(FORM_INFO_1W));
  for (const FormRow &f : kForms) measure.Text(f.name);
  *needed = static_cast<DWORD>(measure.size());
  if (buffer == nullptr || size < measure.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(buffer, 0, measure.size());
  Packer pack(buffer, kFormCount * sizeof(FORM_INFO_1W));
  FORM_INFO_1W *rows = reinterpret_cast<FORM_INFO_1W *>(buffer);
  for (size_t i = 0; i < kFormCount; ++i) {
    rows[i].Flags = FORM_BUILTIN;
    rows[i].pName = pack.Text(kForms[i].name);
    rows[i].Size.cx = kForms[i].width;
    rows[i].Size.cy = kForms[i].height;
    // The whole sheet counts as printable. With the origin at 0, right and bottom equal the width
    // and height; A4 gives 210000 and 297000.
    rows[i].ImageableArea.left = 0;
    rows[i].ImageableArea.top = 0;
    rows[i].ImageableArea.right = kForms[i].width;
    rows[i].ImageableArea.bottom = kForms[i].height;
  }
  *returned = static_cast<DWORD>(kFormCount);
  return TRUE;
}

KORVAPI BOOL WINAPI GetJobW(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  PrinterHandleInfo info;
  // A copy private to this call. The job pointer found below points into its job list, so the copy
  // must stay unchanged until the second fill is done.
  PrinterRecord p;
  if (!korvplat::GetPrinterHandleInfo(printer, &info)) return Fail(ERROR_INVALID_HANDLE);
  if (needed == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *needed = 0;
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!korvplat::LoadPrinterRecord(info.name, &p)) return Fail(ERROR_INVALID_HANDLE);
  const korvplat::JobRecord *job = nullptr;
  for (const auto &j : p.jobs) {
    // The loop runs on after a match, so the last job would win if two had the same id.
    if (j.id == jobId) job = &j;
  }
  // An unknown job id is reported as a bad parameter, not as a missing item.
  if (job == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // Sized for level 2, the larger record, so it serves both levels in the measuring run.
  alignas(8) BYTE scratch[sizeof(JOB_INFO_2W)];
  Packer measure(nullptr, JobRecordSize(level));
  FillJobInfo(p, *job, level, scratch, &measure);
  *needed = static_cast<DWORD>(measure.size());
  if (buffer == nullptr || size < measure.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(buffer, 0, measure.size());
  Packer pack(buffer, JobRecordSize(level));
  FillJobInfo(p, *job, level, buffer, &pack);
  return TRUE;
}
