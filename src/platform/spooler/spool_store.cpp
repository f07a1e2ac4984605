// The spooler's store: drivers and printers as sealed state files under the machine root,
// each kept parsed in memory while its size, inode and times stay the same (every writer
// replaces a file by rename), so that every process of the machine sees one spooler;
// printer handles.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "machine/machine_root.h"
#include "spooler/spool_internal.h"
#include "spooler/state_file.h"

namespace korvplat {

// Keeps each driver and printer in a text file named by a hash of its name, and the process's
// printer handles in a table. Readers go through LoadShared, which compares the file's stat with
// the one seen at the last parse and hands out a shared, read-only record. Writers take the
// spooler lock, and ChangePrinterRecord loads, edits and replaces the file under it. They do not
// touch the cache: the replaced file has another identity, so the next read parses it. As
// different names can share a hash, lookups by name also compare the stored name.
static std::string SpoolerDir() { return MachineStateDir("spooler"); }

// Empty only when the spooler folder is unavailable as well. Otherwise the result is at least a
// path below it, which does not prove that the subfolder exists.
static std::string SubDir(const char *name) {
  std::string sub("spooler/");
  sub += name;
  std::string dir = MachineStateDir(sub.c_str());  // made once, then checked
  if (!dir.empty()) return dir;
  dir = SpoolerDir();
  if (dir.empty()) return dir;
  return dir + "/" + name;
}

// The prefix and ending must agree with ReadPath, which builds the same path for readers, and with
// StateFilesIn, which lists files by them.
static std::string DriverPath(const std::u16string &name) { return SubDir("drivers") + "/d-" + NameHash(name) + ".txt"; }
static std::string PrinterPath(const std::u16string &name) {
  return SubDir("printers") + "/p-" + NameHash(name) + ".txt";
}

// Where a reader finds a state file: the same path, made of names alone (the stat of the
// file itself tells whether it is there, so a read makes and checks no folder). The text is
// this thread's and holds until its next call.
static const std::string &ReadPath(const char *sub, const char *prefix, const std::u16string &name) {
  static const std::string kNone;
  const std::string &root = MachineRoot();
  // Without a machine root the path is empty, which LoadShared takes as a missing file.
  if (root.empty()) return kNone;
  // The path this thread asked for last: the same machine, folder and name give the same path.
  struct LastPath {
    std::string root, path;
    const char *sub = nullptr, *prefix = nullptr;
    std::u16string name;
  };
  thread_local LastPath last;
  // Lengths are compared first, so memcmp stays inside both strings.
  const bool sameName =
      last.name.size() == name.size() && std::memcmp(last.name.data(), name.data(), name.size() * sizeof(char16_t)) == 0;
  // `sub` and `prefix` are compared as pointers, which suits the string literals passed here;
  // equal text at another address would only cost a rebuild. The root is compared too, so a
  // changed machine root is noticed.
  if (last.sub == sub && last.prefix == prefix && sameName && last.root == root) return last.path;
  last.root = root;
  last.sub = sub;
  last.prefix = prefix;
  last.name = name;
  last.path = root;
  last.path.append("/spooler/").append(sub).append("/").append(prefix).append(NameHash(name)).append(".txt");
  return last.path;
}

std::u16string DriverFilePath(const std::u16string &file) {
  if (file.empty()) return std::u16string();
  // Folder and file are joined with nothing between them, so the separator has to come from the
  // constant.
  static const std::u16string folder = KORV_DRIVER_VERSION_DIRECTORY;
  std::u16string path;
  path.reserve(folder.size() + file.size());
  path.append(folder).append(file);
  return path;
}

constexpr DWORD kFileCorrupt = 1392;  // ERROR_FILE_CORRUPT

// ---- Parsed state files ----
enum class Stored { kMissing, kWhole, kDamaged };

// A replacement by rename brings another inode, and ctime moves even when a file's mtime has been
// set back, so the fields together tell a changed file from the parsed one.
static bool SameFile(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The cache for one kind of file. Damaged files are remembered as well, so they are not parsed
// again until they change. An entry stays until its file is replaced or found missing.
template <typename Record>
struct ParsedFiles {
  struct Entry {
    struct stat seen;
    Stored state;
    std::shared_ptr<const Record> record;  // set when whole; readers share it, nobody writes it
  };
  std::mutex lock;
  std::map<std::string, Entry> entries;  // by host path
};

// The record of one state file: from memory while the file is the one parsed last, else
// read, unsealed and parsed again. The identity is taken before the read, so a file
// replaced in between is read again by the next call. `*shared` gets the whole record.
template <typename Record>
static Stored LoadShared(ParsedFiles<Record> &files, const std::string &path,
                         bool (*parse)(const std::string &, Record *), std::shared_ptr<const Record> *shared) {
  // Leaves the caller with NULL unless the file turns out whole.
  shared->reset();
  struct stat st;
  bool present = !path.empty() && stat(path.c_str(), &st) == 0;
  // Held through reading and parsing, so threads that want the same changed file parse it once.
  std::lock_guard<std::mutex> guard(files.lock);
  if (!present) {
    // A removed file is forgotten here; readers that still hold its record keep it through their
    // own pointer.
    files.entries.erase(path);
    return Stored::kMissing;
  }
  auto it = files.entries.find(path);
  if (it == files.entries.end() || !SameFile(it->second.seen, st)) {
    // Starts as damaged and turns whole only when each step below succeeds, so a failure at any of
    // them needs no code of its own.
    typename ParsedFiles<Record>::Entry entry{st, Stored::kDamaged, nullptr};
    std::string text, records;
    auto record = std::make_shared<Record>();
    // The tests run in order: a path that is not a regular file is not read, and text that does
    // not unseal is not parsed.
    if (S_ISREG(st.st_mode) && ReadStateFile(path, &text) &&
        UnsealStateText(text, "name", &records) == StateText::kWhole && parse(records, record.get())) {
      entry.state = Stored::kWhole;
      entry.record = std::move(record);
    }
    it = files.entries.insert_or_assign(path, std::move(entry)).first;
  }
  if (it->second.state == Stored::kWhole) *shared = it->second.record;
  return it->second.state;
}

// These let LoadParsed serve both caches. For a printer only the record is copied, since its index
// would no longer fit once the copy is changed.
static const DriverRecord &Plain(const DriverRecord &driver) { return driver; }
static const PrinterRecord &Plain(const StoredPrinter &printer) { return printer.record; }

// The same with a copy of its own for a caller that changes it.
template <typename Record, typename Out>
static Stored LoadParsed(ParsedFiles<Record> &files, const std::string &path,
                         bool (*parse)(const std::string &, Record *), Out *out) {
  std::shared_ptr<const Record> shared;
  const Stored state = LoadShared(files, path, parse, &shared);
  // `*out` is written only for a whole record, so callers must look at the state before they use
  // it.
  if (shared != nullptr) *out = Plain(*shared);
  return state;
}

// A stored DEVMODE follows the rule SetPrinterW stores by: it reaches dmFields, its dmSize
// does too, and it holds dmSize + dmDriverExtra bytes. Anything else counts as none.
static bool UsableDevmode(const std::vector<uint8_t> &bytes) {
  const size_t least = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
  // dmSize and dmDriverExtra lie before dmFields, so this test also makes the two reads below stay
  // in range.
  if (bytes.size() < least) return false;
  WORD size = 0, extra = 0;
  std::memcpy(&size, bytes.data() + offsetof(DEVMODEW, dmSize), sizeof(size));
  std::memcpy(&extra, bytes.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof(extra));
  // Extra bytes at the end are accepted: dmSize 220 with dmDriverExtra 100 needs 320 bytes, so 319
  // fail and 330 pass.
  return size >= least && bytes.size() >= static_cast<size_t>(size) + extra;
}

// ---- Drivers ----
static std::string FormatDriver(const DriverRecord &d) {
  std::string t;
  // Texts are written as hex, so a space or line break in a name cannot break up the record.
  // ParseDriver looks for the same keywords.
  t += "name " + HexOfWide(d.name) + "\n";
  t += "driver " + HexOfWide(d.driverFile) + "\n";
  t += "config " + HexOfWide(d.configFile) + "\n";
  t += "data " + HexOfWide(d.dataFile) + "\n";
  t += "help " + HexOfWide(d.helpFile) + "\n";
  for (const auto &f : d.dependentFiles) t += "dep " + HexOfWide(f) + "\n";
  return SealStateText(t);
}

static bool ParseDriver(const std::string &text, DriverRecord *d) {
  *d = DriverRecord();
  for (const auto &rec : SplitRecords(text)) {
    // Records of another shape, or with text that does not decode, are passed over and the rest is
    // kept. A repeated keyword overwrites the earlier value, except "dep", which adds to the list.
    if (rec.size() != 2) continue;
    std::u16string v;
    if (!WideOfHex(rec[1], &v)) continue;
    if (rec[0] == "name") d->name = v;
    else if (rec[0] == "driver") d->driverFile = v;
    else if (rec[0] == "config") d->configFile = v;
    else if (rec[0] == "data") d->dataFile = v;
    else if (rec[0] == "help") d->helpFile = v;
    else if (rec[0] == "dep" && !v.empty()) d->dependentFiles.push_back(v);
  }
  // A driver without a name fails the parse, and LoadShared then reports the file as damaged.
  return !d->name.empty();
}

static ParsedFiles<DriverRecord> g_drivers;

// Returns NULL for an empty name and for a missing, damaged or differently named file alike; the
// caller cannot tell these apart.
std::shared_ptr<const DriverRecord> SharedDriverRecord(const std::u16string &name) {
  std::shared_ptr<const DriverRecord> driver;
  if (!name.empty() && LoadShared(g_drivers, ReadPath("drivers", "d-", name), ParseDriver, &driver) == Stored::kWhole &&
      !SameNameNoCase(driver->name, name))
    driver.reset();  // another name of the same hash
  return driver;
}

// Leaves `*driver` untouched when it returns false.
bool LoadDriverRecord(const std::u16string &name, DriverRecord *driver) {
  std::shared_ptr<const DriverRecord> shared = SharedDriverRecord(name);
  if (shared != nullptr) *driver = *shared;
  return shared != nullptr;
}

bool SaveDriverRecord(const DriverRecord &driver) {
  std::string dir = SpoolerDir();
  if (driver.name.empty() || dir.empty()) return false;
  // The same lock that ChangePrinterRecord and RemovePrinterRecord take, so writers of drivers and
  // printers take turns.
  MachineLock lock(dir);
  return ReplaceHostFile(DriverPath(driver.name), FormatDriver(driver)) == ERROR_SUCCESS;
}

// ---- Printers ----
static std::string FormatPrinter(const PrinterRecord &p) {
  // ParsePrinter tells records apart by their number of fields: 2 for plain ones, 3 for
  // "userdevmode", 5 for "value" and "job". A new field must be added on both sides.
  std::string t;
  t += "name " + HexOfWide(p.name) + "\n";
  t += "server " + HexOfWide(p.server) + "\n";
  t += "share " + HexOfWide(p.share) + "\n";
  t += "port " + HexOfWide(p.port) + "\n";
  t += "driver " + HexOfWide(p.driver) + "\n";
  t += "comment " + HexOfWide(p.comment) + "\n";
  t += "location " + HexOfWide(p.location) + "\n";
  t += "guid " + HexOfWide(p.objectGuid) + "\n";
  t += "attributes " + std::to_string(p.attributes) + "\n";
  t += "status " + std::to_string(p.status) + "\n";
  t += "nextjob " + std::to_string(p.nextJobId) + "\n";
  // Written only when there is a DEVMODE; a missing line loads as none.
  if (p.hasDevmode) t += "devmode " + HexOfBytes(p.devmode.data(), p.devmode.size()) + "\n";
  for (const auto &u : p.userDevmodes) t += "userdevmode " + u.first + " " + HexOfBytes(u.second.data(), u.second.size()) + "\n";
  for (const auto &v : p.values) {
    t += "value " + HexOfWide(v.key) + " " + HexOfWide(v.name) + " " + std::to_string(v.type) + " " +
         HexOfBytes(v.data.data(), v.data.size()) + "\n";
  }
  for (const auto &j : p.jobs) {
    t += "job " + std::to_string(j.id) + " " + HexOfWide(j.user) + " " + HexOfWide(j.document) + " " +
         std::to_string(j.status) + "\n";
  }
  return SealStateText(t);
}

static bool ParsePrinter(const std::string &text, PrinterRecord *p) {
  *p = PrinterRecord();
  for (const auto &rec : SplitRecords(text)) {
    const std::string &k = rec[0];
    if (rec.size() == 2) {
      std::u16string v;
      DWORD n = 0;
      if (k == "devmode") {
        // Flag and bytes are kept in step: a block that does not decode or is not usable is
        // cleared, and the printer loads without a DEVMODE.
        p->hasDevmode = BytesOfHex(rec[1], &p->devmode) && UsableDevmode(p->devmode);
        if (!p->hasDevmode) p->devmode.clear();
      } else if (k == "attributes" || k == "status" || k == "nextjob") {
        // A number that does not parse leaves the default, so a bad "nextjob" gives 1.
        if (!ParseDword(rec[1], &n)) continue;
        if (k == "attributes") p->attributes = n;
        else if (k == "status") p->status = n;
        else p->nextJobId = n;
      } else if (WideOfHex(rec[1], &v)) {
        if (k == "name") p->name = v;
        else if (k == "server") p->server = v;
        else if (k == "share") p->share = v;
        else if (k == "port") p->port = v;
        else if (k == "driver") p->driver = v;
        else if (k == "comment") p->comment = v;
        else if (k == "location") p->location = v;
        else if (k == "guid") p->objectGuid = v;
      }
    } else if (k == "userdevmode" && rec.size() == 3) {
      std::vector<uint8_t> bytes;
      // A user's unusable DEVMODE is dropped alone; the other users' entries stay.
      if (BytesOfHex(rec[2], &bytes) && UsableDevmode(bytes)) p->userDevmodes.emplace_back(rec[1], bytes);
    } else if (k == "value" && rec.size() == 5) {
      PrinterValueRecord v;
      // All four parts must decode, or the value is left out as a whole.
      if (WideOfHex(rec[1], &v.key) && WideOfHex(rec[2], &v.name) && ParseDword(rec[3], &v.type) &&
          BytesOfHex(rec[4], &v.data))
        p->values.push_back(v);
    } else if (k == "job" && rec.size() == 5) {
      JobRecord j;
      if (ParseDword(rec[1], &j.id) && WideOfHex(rec[2], &j.user) && WideOfHex(rec[3], &j.document) &&
          ParseDword(rec[4], &j.status))
        p->jobs.push_back(j);
    }
  }
  return !p->name.empty();
}

// The printer and the place of the first value of each key and name, folded.
static bool ParseStoredPrinter(const std::string &text, StoredPrinter *stored) {
  if (!ParsePrinter(text, &stored->record)) return false;
  // The index holds positions in this vector, so the values must not be reordered or removed
  // afterwards; sharing the record read-only ensures that.
  const std::vector<PrinterValueRecord> &values = stored->record.values;
  stored->valueAt.reserve(values.size());
  stored->firstOfName.assign(values.size(), 0);
  // emplace keeps the first entry of a key and name and returns false for later ones. Under one
  // key, the names "A", "B", "a" give firstOfName 1, 1, 0, and the folded name leads to position
  // 0.
  for (size_t i = 0; i < values.size(); ++i)
    stored->firstOfName[i] = stored->valueAt.emplace(std::make_pair(FoldName(values[i].key), FoldName(values[i].name)), i).second;
  return true;
}

static ParsedFiles<StoredPrinter> g_printers;

// The printer counterpart of SharedDriverRecord, with the same check of the stored name against
// the one asked for.
std::shared_ptr<const StoredPrinter> SharedStoredPrinter(const std::u16string &name) {
  std::shared_ptr<const StoredPrinter> printer;
  if (!name.empty() &&
      LoadShared(g_printers, ReadPath("printers", "p-", name), ParseStoredPrinter, &printer) == Stored::kWhole &&
      !SameNameNoCase(printer->record.name, name))
    printer.reset();
  return printer;
}

std::shared_ptr<const PrinterRecord> SharedPrinterRecord(const std::u16string &name) {
  std::shared_ptr<const StoredPrinter> stored = SharedStoredPrinter(name);
  // The pointer leads to the record but shares ownership of the whole StoredPrinter, so nothing is
  // copied and the index lives as long as the record is held.
  return stored != nullptr ? std::shared_ptr<const PrinterRecord>(stored, &stored->record) : nullptr;
}

bool LoadPrinterRecord(const std::u16string &name, PrinterRecord *printer) {
  std::shared_ptr<const PrinterRecord> shared = SharedPrinterRecord(name);
  if (shared != nullptr) *printer = *shared;
  return shared != nullptr;
}

// Host paths of the state files in a spooler folder whose names match prefix*.txt.
static std::vector<std::string> StateFilesIn(const std::string &dir, const char *prefix) {
  std::vector<std::string> files;
  DIR *d = dir.empty() ? nullptr : opendir(dir.c_str());
  if (d == nullptr) return files;
  while (struct dirent *e = readdir(d)) {
    std::string n = e->d_name;
    // Six characters are the prefix and the ending alone, so "p-.txt" is left out and "p-1.txt" is
    // taken. The length test comes first because the last compare subtracts 4 from the size.
    if (n.size() > 6 && n.compare(0, 2, prefix) == 0 && n.compare(n.size() - 4, 4, ".txt") == 0) files.push_back(dir + "/" + n);
  }
  closedir(d);
  return files;
}

std::vector<PrinterRecord> LoadAllPrinters() {
  // Sorted by folded name, so that listings are stable.
  std::map<std::u16string, PrinterRecord> sorted;
  for (const std::string &file : StateFilesIn(SubDir("printers"), "p-")) {
    PrinterRecord p;
    // Damaged files and files removed since the listing are skipped here; DamagedSpoolerFiles
    // reports the damaged ones.
    if (LoadParsed(g_printers, file, ParseStoredPrinter, &p) == Stored::kWhole) sorted[FoldName(p.name)] = p;
  }
  std::vector<PrinterRecord> out;
  for (auto &e : sorted) out.push_back(e.second);
  return out;
}

std::vector<std::string> DamagedSpoolerFiles() {
  std::vector<std::string> damaged;
  for (const std::string &file : StateFilesIn(SubDir("drivers"), "d-")) {
    DriverRecord d;
    // A file that vanishes after the listing comes back as missing and is not counted as damaged.
    if (LoadParsed(g_drivers, file, ParseDriver, &d) == Stored::kDamaged) damaged.push_back(file);
  }
  for (const std::string &file : StateFilesIn(SubDir("printers"), "p-")) {
    PrinterRecord p;
    if (LoadParsed(g_printers, file, ParseStoredPrinter, &p) == Stored::kDamaged) damaged.push_back(file);
  }
  return damaged;
}

DWORD ChangePrinterRecord(const std::u16string &name, bool create, PrinterChangeFn change, void *arg) {
  std::string dir = SpoolerDir();
  if (name.empty() || dir.empty()) return ERROR_INVALID_PRINTER_NAME;
  // Held from the load to the replacement. Without it two writers could start from the same
  // record, and the later one would undo the other's change.
  MachineLock lock(dir);
  PrinterRecord p;
  Stored state = LoadParsed(g_printers, PrinterPath(name), ParseStoredPrinter, &p);
  if (state == Stored::kDamaged) return kFileCorrupt;  // never written over
  if (state == Stored::kWhole && !SameNameNoCase(p.name, name)) return ERROR_INVALID_PRINTER_NAME;  // another name of the same hash
  if (state == Stored::kMissing) {
    if (!create) return ERROR_INVALID_PRINTER_NAME;
    // Only the name is set; `change` fills in the rest from defaults, such as a next job number of
    // 1.
    p = PrinterRecord();
    p.name = name;
  }
  // Works on the local copy, so an error return leaves the stored file and the shared record as
  // they were.
  DWORD result = change(&p, arg);
  if (result != ERROR_SUCCESS) return result;
  // The path comes from `name`, so `change` must not rename the printer: a record under the wrong
  // hash would not be found by its new name.
  return ReplaceHostFile(PrinterPath(name), FormatPrinter(p)) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

bool RemovePrinterRecord(const std::u16string &name) {
  std::string dir = SpoolerDir();
  if (name.empty() || dir.empty()) return false;
  MachineLock lock(dir);
  PrinterRecord p;
  // A damaged file is not removed, nor is another printer's file that has the same hash.
  if (LoadParsed(g_printers, PrinterPath(name), ParseStoredPrinter, &p) != Stored::kWhole || !SameNameNoCase(p.name, name))
    return false;
  // The cache entry is left alone; the next load finds no file and drops it.
  return unlink(PrinterPath(name).c_str()) == 0;
}

const PrinterValueRecord *FindStoredValue(const StoredPrinter &printer, const std::u16string &key,
                                          const std::u16string &name) {
  // Folded into this thread's buffers, which keep their room from one lookup to the next.
  thread_local std::pair<std::u16string, std::u16string> folded;
  // The folding has to give the same text as FoldName, with which ParseStoredPrinter built the
  // index, or stored values would not be found.
  folded.first.assign(key);
  folded.second.assign(name);
  for (char16_t &c : folded.first) c = FoldCase(c);
  for (char16_t &c : folded.second) c = FoldCase(c);
  auto it = printer.valueAt.find(folded);
  // The result points into `printer`, so the caller must hold on to that record while using it.
  return it != printer.valueAt.end() ? &printer.record.values[it->second] : nullptr;
}

// Walks the values, for records that have no index, such as a copy being changed. It returns the
// first match, the same one the index leads to.
const PrinterValueRecord *FindValue(const PrinterRecord &printer, const std::u16string &key,
                                    const std::u16string &name) {
  for (const auto &v : printer.values) {
    if (SameNameNoCase(v.key, key) && SameNameNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

// ---- Printer handles ----
namespace {
struct HandleTable {
  std::mutex lock;
  // Handles are plain numbers that serve as keys, not addresses; they must not be dereferenced.
  std::map<uintptr_t, PrinterHandleInfo> live;
  uintptr_t next = 0x50000;
};
HandleTable &Handles() {
  static HandleTable *table = new HandleTable;  // lives to the end of the process
  return *table;
}
}  // namespace

HANDLE NewPrinterHandle(const PrinterHandleInfo &info) {
  HandleTable &t = Handles();
  std::lock_guard<std::mutex> guard(t.lock);
  uintptr_t value = t.next;
  // Values go up by 8 and are not handed out again after a close: 0x50000 is followed by 0x50008.
  // A closed handle is thus refused instead of reaching a printer opened later.
  t.next += 8;
  t.live[value] = info;
  return reinterpret_cast<HANDLE>(value);
}

bool GetPrinterHandleInfo(HANDLE handle, PrinterHandleInfo *info) {
  HandleTable &t = Handles();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.live.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.live.end()) return false;
  // Copied under the lock, so the caller's data stays good when another thread closes the handle.
  // A NULL `info` just tests the handle.
  if (info != nullptr) *info = it->second;
  return true;
}

bool ClosePrinterHandle(HANDLE handle) {
  HandleTable &t = Handles();
  std::lock_guard<std::mutex> guard(t.lock);
  // A second close of the same handle finds nothing to erase and returns false.
  return t.live.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
}

// ---- Packer ----
LPWSTR Packer::Text(const std::u16string &text) {
  // Rounds up to an even offset for WCHAR, which matters after bytes of odd length: 13 becomes 14,
  // and 14 stays.
  cursor_ = (cursor_ + 1) & ~static_cast<size_t>(1);
  // Room for the NUL is included, so "RAW" takes (3 + 1) * 2 = 8 bytes.
  size_t bytes = (text.size() + 1) * sizeof(WCHAR);
  LPWSTR at = nullptr;
  if (base_ != nullptr) {
    at = reinterpret_cast<LPWSTR>(base_ + cursor_);
    std::memcpy(at, text.c_str(), bytes);
  }
  // Moves on whether or not anything was written, so that a measuring pass ends at the same size
  // as the writing one.
  cursor_ += bytes;
  return at;
}

LPWSTR Packer::TextList(const std::vector<std::u16string> &texts) {
  if (texts.empty()) return nullptr;
  std::u16string joined;
  // The texts "a" and "bc" become a, NUL, b, c, NUL; with the last NUL that makes 6 characters, or
  // 12 bytes.
  for (const auto &t : texts) {
    joined += t;
    joined += u'\0';
  }
  return Text(joined);  // Text adds the final NUL
}

void *Packer::Bytes(const std::vector<uint8_t> &bytes) {
  // Rounds up to a multiple of 8, so 13 becomes 16. The offset counts from the buffer's start, so
  // the data is aligned in memory only if the buffer is.
  cursor_ = (cursor_ + 7) & ~static_cast<size_t>(7);
  void *at = nullptr;
  if (base_ != nullptr) {
    at = base_ + cursor_;
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  }
  cursor_ += bytes.size();
  return at;
}

}  // namespace korvplat
