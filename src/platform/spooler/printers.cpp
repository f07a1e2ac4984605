// Printers of the spooler: open and close, printer information at levels 1 to 9, changes
// through SetPrinterW, the printer list, and the spooler's impersonation calls.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "platform/spooler.h"
#include "platform_test/spooler_controls.h"
#include "security/current_user.h"
#include "security/security_internal.h"
#include "spooler/spool_internal.h"
#include "spooler/state_file.h"
#include "kernel/last_error.h"

using korvplat::Packer;
using korvplat::PrinterHandleInfo;
using korvplat::PrinterRecord;

using korvplat::Fail;

namespace {

// Serves the printer calls over the store in spool_internal.h. OpenPrinterW turns a name into a
// handle that holds only the stored name and the granted access, so GetPrinterW and SetPrinterW
// look the record up again on each call. Reads run FillPrinterInfo twice through PackPrinters,
// first to count bytes and then to write them; changes go through SetPrinterChecked, and
// ApplySetPrinter edits a copy inside ChangePrinterRecord. Two mutex-guarded tables serve tests:
// refused rights, read by OpenPrinterW, and a log of SetPrinterW calls. RevertToPrinterSelf and
// ImpersonatePrinterClient form a pair, the first giving the handle that the second consumes.
bool IsInfoLevel(DWORD level) {
  return level == 1 || level == 2 || level == 4 || level == 5 || level == 7 || level == 8 || level == 9;
}

// Has to know the same levels as IsInfoLevel and FillPrinterInfo: a level missing here gives
// stride 0, and PackPrinters would place the strings on top of the records.
size_t RecordSize(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 7: return sizeof(PRINTER_INFO_7W);
    case 8: return sizeof(PRINTER_INFO_8W);
    case 9: return sizeof(PRINTER_INFO_9W);
    default: return 0;
  }
}

// The pointer leads into `p` and holds only while that record lives unchanged.
const std::vector<uint8_t> *UserDevmode(const PrinterRecord &p, const std::string &sid) {
  for (const auto &u : p.userDevmodes) {
    if (u.first == sid) return &u.second;
  }
  return nullptr;
}

// The texts every level 2 record holds whatever the printer.
const std::u16string kNoText;
const std::u16string kPrintProcessor = u"winprint";
const std::u16string kDatatype = u"RAW";

// Fills one record (or, with a measuring packer, only counts what follows it).
void FillPrinterInfo(const PrinterRecord &p, DWORD level, BYTE *record, Packer *pack) {
  // Fields that a level does not set below, such as the security descriptor of level 2, reach the
  // caller as zero or NULL because of this.
  std::memset(record, 0, RecordSize(level));
  switch (level) {
    case 1: {
      PRINTER_INFO_1W *r = reinterpret_cast<PRINTER_INFO_1W *>(record);
      r->Flags = PRINTER_ENUM_ICON8;
      // Name, driver and location joined by commas; an empty part keeps its comma, so name "Lab",
      // driver "PCL" and no location give "Lab,PCL,".
      r->pDescription = pack->Text(p.name + u"," + p.driver + u"," + p.location);
      r->pName = pack->Text(p.name);
      r->pComment = pack->Text(p.comment);
      break;
    }
    case 2: {
      PRINTER_INFO_2W *r = reinterpret_cast<PRINTER_INFO_2W *>(record);
      // Without a stored DEVMODE the pointer stays NULL from the memset, which tells the caller
      // there is none.
      if (p.hasDevmode) r->pDevMode = static_cast<LPDEVMODEW>(pack->Bytes(p.devmode));
      r->pServerName = pack->TextOrNull(p.server);
      r->pPrinterName = pack->Text(p.name);
      r->pShareName = pack->Text(p.share);
      r->pPortName = pack->Text(p.port);
      r->pDriverName = pack->Text(p.driver);
      r->pComment = pack->Text(p.comment);
      r->pLocation = pack->Text(p.location);
      r->pSepFile = pack->Text(kNoText);
      r->pPrintProcessor = pack->Text(kPrintProcessor);
      r->pDatatype = pack->Text(kDatatype);
      r->pParameters = pack->Text(kNoText);
      r->Attributes = p.attributes;
      r->Priority = 1;
      r->Status = p.status;
      r->cJobs = static_cast<DWORD>(p.jobs.size());
      break;
    }
    case 4: {
      PRINTER_INFO_4W *r = reinterpret_cast<PRINTER_INFO_4W *>(record);
      r->pPrinterName = pack->Text(p.name);
      r->pServerName = pack->TextOrNull(p.server);
      r->Attributes = p.attributes;
      break;
    }
    case 5: {
      PRINTER_INFO_5W *r = reinterpret_cast<PRINTER_INFO_5W *>(record);
      r->pPrinterName = pack->Text(p.name);
      r->pPortName = pack->Text(p.port);
      r->Attributes = p.attributes;
      r->DeviceNotSelectedTimeout = 15000;
      r->TransmissionRetryTimeout = 45000;
      break;
    }
    case 7: {
      PRINTER_INFO_7W *r = reinterpret_cast<PRINTER_INFO_7W *>(record);
      // The attribute flag decides, not the GUID text: a GUID is handed out only while the flag is
      // set, and a set flag with an empty GUID gives NULL.
      bool published = (p.attributes & PRINTER_ATTRIBUTE_PUBLISHED) != 0;
      r->pszObjectGUID = published ? pack->TextOrNull(p.objectGuid) : nullptr;
      r->dwAction = published ? DSPRINT_PUBLISH : DSPRINT_UNPUBLISH;
      break;
    }
    case 8: {
      PRINTER_INFO_8W *r = reinterpret_cast<PRINTER_INFO_8W *>(record);
      if (p.hasDevmode) r->pDevMode = static_cast<LPDEVMODEW>(pack->Bytes(p.devmode));
      break;
    }
    case 9: {
      PRINTER_INFO_9W *r = reinterpret_cast<PRINTER_INFO_9W *>(record);
      // Level 9 answers for the calling user alone. A user without an own DEVMODE gets NULL and
      // not the printer's, which is level 8.
      const std::vector<uint8_t> *mine = UserDevmode(p, korvplat::CurrentUserSid());
      if (mine != nullptr) r->pDevMode = static_cast<LPDEVMODEW>(pack->Bytes(*mine));
      break;
    }
    default:
      break;
  }
}

// Lays out the `count` printers at `level` into the caller's buffer; FALSE (with the size) when short.
BOOL PackPrinters(const PrinterRecord *const *printers, size_t count, DWORD level, LPBYTE buffer, DWORD size,
                  LPDWORD needed) {
  // The records stand side by side at the front and their data follows. On 64-bit, two level 4
  // records of 24 bytes put the first string at offset 48; the name "Lab" then takes (3 + 1) * 2 =
  // 8 bytes and the next text starts at 56.
  size_t recordSize = RecordSize(level);
  // Takes the fields of the measuring pass, where the packer returns NULL pointers.
  // PRINTER_INFO_2W is the largest of the records, so it has room for each level.
  alignas(8) BYTE scratch[sizeof(PRINTER_INFO_2W)];
  Packer measure(nullptr, recordSize * count);
  for (size_t i = 0; i < count; ++i) FillPrinterInfo(*printers[i], level, scratch, &measure);
  // The size is reported in a DWORD, so a larger total has to fail before the cast would cut it.
  if (measure.size() > 0xFFFFFFFFu) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  *needed = static_cast<DWORD>(measure.size());
  // `*needed` is set by now, so a caller can ask with a NULL buffer, allocate that many bytes and
  // call again.
  if (buffer == nullptr || size < measure.size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memset(buffer, 0, measure.size());
  // Both passes must make the same packer calls in the same order, or the measured size no longer
  // covers what is written here.
  Packer pack(buffer, recordSize * count);
  for (size_t i = 0; i < count; ++i) FillPrinterInfo(*printers[i], level, buffer + i * recordSize, &pack);
  return TRUE;
}

// The size a caller's DEVMODE says it has; 0 when it is too short to be one.
size_t DevmodeSize(const DEVMODEW *dm) {
  // The least size reaches to the end of dmFields: offset 72 plus 4, so 76 bytes. UsableDevmode in
  // the store applies the same floor when it loads, so a DEVMODE accepted here is not dropped
  // later. With dmSize 220 and dmDriverExtra 100 the result is 320.
  if (dm == nullptr || dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return 0;
  return static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
}

// Copies the driver's private bytes behind the public part too. The block must really hold dmSize
// + dmDriverExtra bytes, and callers first turn away a DEVMODE whose DevmodeSize is 0.
std::vector<uint8_t> DevmodeBytes(const DEVMODEW *dm) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(dm);
  return std::vector<uint8_t>(p, p + DevmodeSize(dm));
}

// Random GUID text in the version 4 form. The third group keeps 12 random bits under a leading 4,
// so 0xABCD becomes 4BCD; the fourth keeps 14 bits under binary 10, so 0xFFFF becomes BFFF. The
// text has 38 characters, which with the NUL fits the 40 of the buffer.
std::u16string NewObjectGuid() {
  std::random_device rd;
  std::mt19937_64 gen(rd());
  uint64_t a = gen(), b = gen();
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>((a & 0x0FFF) | 0x4000),
                static_cast<unsigned>(((b >> 48) & 0x3FFF) | 0x8000),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return korvplat::Utf8ToWide(text);
}

// What SetPrinterChecked passes through the void pointer of ChangePrinterRecord. `info` is still
// the caller's memory, so it must outlive that call; `userSid` matters to level 9 only.
struct SetArg {
  DWORD level;
  const BYTE *info;
  std::string userSid;
};

// A NULL text counts as empty, so a level 2 change with NULL share, comment or location clears
// that field.
std::u16string TextOf(LPCWSTR text) { return text == nullptr ? std::u16string() : std::u16string(text); }

// Runs under the spooler lock on ChangePrinterRecord's private copy. An error return discards the
// whole copy, so a step may fail after earlier ones have already altered `*p`.
DWORD ApplySetPrinter(PrinterRecord *p, void *argPtr) {
  const SetArg *arg = static_cast<const SetArg *>(argPtr);
  switch (arg->level) {
    case 2: {
      const PRINTER_INFO_2W *r = reinterpret_cast<const PRINTER_INFO_2W *>(arg->info);
      // A NULL driver name keeps the driver, and so does the same name in another case. A new one
      // must exist in the store, and the store's spelling is what gets saved.
      if (r->pDriverName != nullptr && !korvplat::SameNameNoCase(r->pDriverName, p->driver)) {
        korvplat::DriverRecord d;
        if (!korvplat::LoadDriverRecord(r->pDriverName, &d)) return ERROR_UNKNOWN_PRINTER_DRIVER;
        p->driver = d.name;
      }
      if (r->pDevMode != nullptr) {
        if (DevmodeSize(r->pDevMode) == 0) return ERROR_INVALID_PARAMETER;
        p->devmode = DevmodeBytes(r->pDevMode);
        p->hasDevmode = true;
      }
      p->share = TextOf(r->pShareName);
      // Unlike the share, comment and location, a NULL port leaves the old one in place, as NULL
      // does for the driver and the DEVMODE.
      if (r->pPortName != nullptr) p->port = r->pPortName;
      p->comment = TextOf(r->pComment);
      p->location = TextOf(r->pLocation);
      // Where the printer lives is not the caller's to change.
      const DWORD fixed = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_PUBLISHED;
      // The published flag is held back as well because only level 7 changes it, together with the
      // GUID. Example: stored 0x2040 (published, local) and a request of 0x18 (shared, network)
      // give 0x2040 | 0x08 = 0x2048.
      p->attributes = (p->attributes & fixed) | (r->Attributes & ~fixed);
      return ERROR_SUCCESS;
    }
    case 7: {
      const PRINTER_INFO_7W *r = reinterpret_cast<const PRINTER_INFO_7W *>(arg->info);
      switch (r->dwAction) {
        case DSPRINT_PUBLISH:
          // Publishing a published printer again keeps its GUID; DSPRINT_REPUBLISH is the action
          // that replaces it.
          if (p->objectGuid.empty()) p->objectGuid = NewObjectGuid();
          p->attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
          return ERROR_SUCCESS;
        case DSPRINT_REPUBLISH:
          p->objectGuid = NewObjectGuid();
          p->attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
          return ERROR_SUCCESS;
        case DSPRINT_UNPUBLISH:
          p->objectGuid.clear();
          p->attributes &= ~PRINTER_ATTRIBUTE_PUBLISHED;
          return ERROR_SUCCESS;
        case DSPRINT_UPDATE:
          return ERROR_SUCCESS;  // the directory copy of the printer follows by itself
        default:
          return ERROR_INVALID_PARAMETER;
      }
    }
    case 8:
    case 9: {
      // PRINTER_INFO_8W and PRINTER_INFO_9W each hold just a DEVMODE pointer, so one cast serves
      // both levels.
      const PRINTER_INFO_8W *r = reinterpret_cast<const PRINTER_INFO_8W *>(arg->info);
      if (r->pDevMode != nullptr && DevmodeSize(r->pDevMode) == 0) return ERROR_INVALID_PARAMETER;
      if (arg->level == 8) {
        // A NULL DEVMODE at level 8 removes the printer's; flag and bytes change together so that
        // they keep agreeing.
        p->hasDevmode = r->pDevMode != nullptr;
        p->devmode = r->pDevMode != nullptr ? DevmodeBytes(r->pDevMode) : std::vector<uint8_t>();
        return ERROR_SUCCESS;
      }
      // The user's old entry goes first, so a new DEVMODE replaces it and a NULL one just removes
      // it.
      for (size_t i = 0; i < p->userDevmodes.size(); ++i) {
        if (p->userDevmodes[i].first == arg->userSid) {
          p->userDevmodes.erase(p->userDevmodes.begin() + static_cast<long>(i));
          break;
        }
      }
      if (r->pDevMode != nullptr) p->userDevmodes.emplace_back(arg->userSid, DevmodeBytes(r->pDevMode));
      return ERROR_SUCCESS;
    }
    default:
      return ERROR_INVALID_LEVEL;
  }
}

}  // namespace

// Rights refused for one printer by the test control KorvDenyPrinterAccess.
struct DeniedAccess {
  std::mutex lock;
  // One row for each name at most, since KorvDenyPrinterAccess erases the old row before it adds
  // one. Names are compared exactly, case included.
  std::vector<std::pair<std::u16string, DWORD>> rows;
};
static DeniedAccess &Denied() {
  static DeniedAccess denied;
  return denied;
}
static DWORD DeniedRights(LPCWSTR name) {
  DeniedAccess &d = Denied();
  std::lock_guard<std::mutex> guard(d.lock);
  for (const auto &row : d.rows)
    if (row.first == name) return row.second;
  return 0;
}

// Replaces the earlier refusal for the name instead of adding to it; rights of 0 lift it.
KORVAPI void WINAPI KorvDenyPrinterAccess(LPCWSTR printerName, DWORD rights) {
  if (printerName == nullptr) return;
  DeniedAccess &d = Denied();
  std::lock_guard<std::mutex> guard(d.lock);
  for (size_t i = 0; i < d.rows.size(); ++i)
    if (d.rows[i].first == printerName) {
      d.rows.erase(d.rows.begin() + static_cast<long>(i));
      break;
    }
  if (rights != 0) d.rows.emplace_back(printerName, rights);
}

KORVAPI BOOL WINAPI OpenPrinterW(LPCWSTR printerName, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
  if (printer == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *printer = nullptr;
  PrinterRecord p;
  // The handle is already NULL here, so a failed open leaves no stale value with the caller.
  if (printerName == nullptr || printerName[0] == 0 || !korvplat::LoadPrinterRecord(printerName, &p))
    return Fail(ERROR_INVALID_PRINTER_NAME);
  bool admin = korvplat::CurrentUserIsAdmin();
  ACCESS_MASK access = defaults != nullptr ? defaults->DesiredAccess : 0;
  if (access == 0) {
    // With no access asked for, the caller gets what the user's standing allows: full access for
    // an administrator, plain use for others, who then cannot pass SetPrinterW except at level 9.
    access = admin ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE;
  } else {
    // Generic bits are widened into printer rights before they are cleared and before the
    // administrator test. GENERIC_ALL thus brings in PRINTER_ACCESS_ADMINISTER and is refused to a
    // plain user.
    if (access & (GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE)) access |= PRINTER_READ;
    if (access & GENERIC_ALL) access |= PRINTER_ALL_ACCESS;
    access &= ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
    if ((access & PRINTER_ACCESS_ADMINISTER) && !admin) return Fail(ERROR_ACCESS_DENIED);
    // A nonzero access means that `defaults` was given, so it can be read here. The refused rights
    // are held against the mask as the caller sent it, before generic bits were widened.
    if ((defaults->DesiredAccess & DeniedRights(printerName)) != 0) return Fail(ERROR_ACCESS_DENIED);
  }
  PrinterHandleInfo info;
  // The stored spelling goes into the handle, not the one the caller typed.
  info.name = p.name;
  info.access = access;
  *printer = korvplat::NewPrinterHandle(info);
  return TRUE;
}

KORVAPI BOOL WINAPI ClosePrinter(HANDLE printer) {
  if (!korvplat::ClosePrinterHandle(printer)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

KORVAPI BOOL WINAPI GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  thread_local PrinterHandleInfo info;  // keeps the room of its name from one call to the next
  if (!korvplat::GetPrinterHandleInfo(printer, &info)) return Fail(ERROR_INVALID_HANDLE);
  if (!IsInfoLevel(level)) return Fail(ERROR_INVALID_LEVEL);
  if (needed == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *needed = 0;
  // Holding the shared record keeps it alive through both packing passes, even when another thread
  // loads a newer one meanwhile.
  std::shared_ptr<const PrinterRecord> p = korvplat::SharedPrinterRecord(info.name);
  // The printer may have gone since the handle was opened; the caller then sees a bad handle.
  if (p == nullptr) return Fail(ERROR_INVALID_HANDLE);
  const PrinterRecord *one = p.get();
  return PackPrinters(&one, 1, level, buffer, size, needed);
}

namespace {

struct SetPrinterLog {
  std::mutex lock;
  std::vector<KorvSetPrinterRecord> calls;
};

// Allocated once and not destroyed, so calls made while the process shuts down still find the log.
SetPrinterLog &SetPrinterCalls() {
  static SetPrinterLog *log = new SetPrinterLog;
  return *log;
}

BOOL SetPrinterChecked(HANDLE printer, DWORD level, LPBYTE info) {
  PrinterHandleInfo handle;
  if (!korvplat::GetPrinterHandleInfo(printer, &handle)) return Fail(ERROR_INVALID_HANDLE);
  if (level != 2 && level != 7 && level != 8 && level != 9) return Fail(ERROR_INVALID_LEVEL);
  if (info == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // A user's own DEVMODE is the user's business; everything else is the administrator's.
  if (level != 9 && !(handle.access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
  // The SID is taken here, on the calling thread, and picks the entry that a level 9 change
  // touches.
  SetArg arg{level, info, korvplat::CurrentUserSid()};
  DWORD error = korvplat::ChangePrinterRecord(handle.name, false, ApplySetPrinter, &arg);
  // The name came from an open handle, so a missing printer means it was removed after the open.
  // That is reported as a bad handle, as GetPrinterW does.
  if (error == ERROR_INVALID_PRINTER_NAME) error = ERROR_INVALID_HANDLE;
  if (error != ERROR_SUCCESS) return Fail(error);
  return TRUE;
}

}  // namespace

KORVAPI BOOL WINAPI SetPrinterW(HANDLE printer, DWORD level, LPBYTE info, DWORD command) {
  KorvSetPrinterRecord record{level, command, 0, FALSE, FALSE};
  // Read before the checks, so a refused level 7 call is logged with its action as well. The NULL
  // test is needed because SetPrinterChecked makes its own only later.
  if (level == 7 && info != nullptr) {
    const PRINTER_INFO_7W *r = reinterpret_cast<const PRINTER_INFO_7W *>(info);
    record.action = r->dwAction;
    record.guidGiven = r->pszObjectGUID != nullptr ? TRUE : FALSE;
  }
  BOOL ok = SetPrinterChecked(printer, level, info);
  record.succeeded = ok;
  // The log's lock is taken after the change is done, so it is not held during file work.
  // Concurrent calls are logged in the order they finish.
  SetPrinterLog &log = SetPrinterCalls();
  std::lock_guard<std::mutex> guard(log.lock);
  log.calls.push_back(record);
  return ok;
}

KORVAPI int WINAPI KorvSetPrinterCallCount(void) {
  SetPrinterLog &log = SetPrinterCalls();
  std::lock_guard<std::mutex> guard(log.lock);
  return static_cast<int>(log.calls.size());
}

// Index 0 is the oldest call since the last clear. The entry is copied out under the lock, since a
// later call may move the vector.
KORVAPI BOOL WINAPI KorvGetSetPrinterCall(int index, KorvSetPrinterRecord *record) {
  SetPrinterLog &log = SetPrinterCalls();
  std::lock_guard<std::mutex> guard(log.lock);
  if (record == nullptr || index < 0 || static_cast<size_t>(index) >= log.calls.size()) return FALSE;
  *record = log.calls[static_cast<size_t>(index)];
  return TRUE;
}

KORVAPI void WINAPI KorvClearSetPrinterCalls(void) {
  SetPrinterLog &log = SetPrinterCalls();
  std::lock_guard<std::mutex> guard(log.lock);
  log.calls.clear();
}

KORVAPI BOOL WINAPI EnumPrintersW(DWORD flags, LPCWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                                  LPDWORD needed, LPDWORD returned) {
  if (needed == nullptr || returned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *needed = 0;
  *returned = 0;
  if (level != 1 && level != 2 && level != 4 && level != 5) return Fail(ERROR_INVALID_LEVEL);
  if (name != nullptr && name[0] != 0) return Fail(ERROR_INVALID_NAME);
  // Printers without a server count as local, the others as connections. PRINTER_ENUM_LOCAL alone
  // leaves out the remote ones, both flags together give all, and neither kind of flag gives none.
  bool local = (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) != 0;
  bool connections = (flags & PRINTER_ENUM_CONNECTIONS) != 0;
  const std::vector<PrinterRecord> all = korvplat::LoadAllPrinters();
  // Holds pointers into `all`, which must stay unchanged until the packing is done.
  std::vector<const PrinterRecord *> chosen;
  for (const auto &p : all) {
    bool remote = !p.server.empty();
    if ((remote && connections) || (!remote && local)) chosen.push_back(&p);
  }
  // On a short buffer `*needed` has the size while `*returned` stays 0.
  if (!PackPrinters(chosen.data(), chosen.size(), level, buffer, size, needed)) return FALSE;
  *returned = static_cast<DWORD>(chosen.size());
  return TRUE;
}

KORVAPI HANDLE WINAPI RevertToPrinterSelf(void) {
  korvplat::TokenObject token;
  if (!korvplat::GetThreadImpersonation(&token)) {
    SetLastError(ERROR_NO_TOKEN);
    return nullptr;
  }
  // The handle is made before the impersonation is cleared, so a failure here leaves the thread as
  // it was.
  HANDLE h = korvplat::NewTokenHandle(token);
  if (h == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  korvplat::ClearThreadImpersonation();
  return h;
}

KORVAPI BOOL WINAPI ImpersonatePrinterClient(HANDLE token) {
  korvplat::TokenObject t;
  if (!korvplat::GetTokenObject(token, &t)) return Fail(ERROR_INVALID_HANDLE);
  korvplat::SetThreadImpersonation(t);
  // Success uses up the handle, so the caller must not close it again; after a failure it is still
  // the caller's.
  CloseHandle(token);
  return TRUE;
}
