// What a driver call changed: INI keys before and after, printer-data values written.
#include "host_changes.h"

#include <cstdio>

#include "host_text.h"
#include "persistence/batch_install.h"
#include "platform_test/spooler_controls.h"
#include "services/data_folders.h"
#include "services/file_locations.h"

namespace {

// Finds out what a driver call did by comparing INI files read before and after it. WatchedFiles
// picks the paths, Take reads them into a Snapshot, and PrintChanges prints the differences
// between two of these, so a caller takes one snapshot on each side of the call. Printer data goes
// another way: DataWrites::Seen records value names as they are written or deleted, and
// PrintDataWrites lists them. The caller holds both records, and nothing is kept here between
// calls.
const DWORD kListChars = 65536;

FileImage ReadImage(const std::u16string &path) {
  FileImage image;
  // Keeps a missing file apart from an existing one without sections, which PrintChanges reports
  // differently.
  image.exists = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!image.exists) return image;
  std::vector<WCHAR> names(kListChars), keys(kListChars);
  DWORD n = GetPrivateProfileSectionNamesW(names.data(), kListChars, path.c_str());
  // The names lie end to end, each with its terminator, and an empty one closes the list. For "A"
  // and "BC" `at` goes 0, 2, 5 and stops on the zero there.
  for (DWORD at = 0; at < n && names[at] != 0;) {
    std::u16string section = names.data() + at;
    at += static_cast<DWORD>(section.size()) + 1;
    auto &entries = image.sections[section];
    DWORD m = GetPrivateProfileSectionW(section.c_str(), keys.data(), kListChars, path.c_str());
    for (DWORD k = 0; k < m && keys[k] != 0;) {
      std::u16string line = keys.data() + k;
      k += static_cast<DWORD>(line.size()) + 1;
      size_t eq = line.find(u'=');
      // Splits at the first '=', so "a=b=c" is key "a" with value "b=c". A line without one
      // becomes a key with an empty value.
      entries[line.substr(0, eq)] = eq == std::u16string::npos ? u"" : line.substr(eq + 1);
    }
  }
  return image;
}

// Every file of the folder (not below it) and the single files named.
void AddFolder(std::vector<std::u16string> *paths, const std::u16string &folder) {
  // An empty folder would turn the pattern into "\*", the root of the current drive.
  if (folder.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + u"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  // FindFirstFileW has already delivered an entry, so the body runs before the next one is asked
  // for.
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) paths->push_back(folder + u"\\" + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::u16string Folder(DWORD (*get)(HANDLE, LPWSTR, DWORD), HANDLE printer) {
  WCHAR buffer[MAX_PATH] = {};
  // A failed lookup becomes an empty string, which AddFolder ignores.
  return get(printer, buffer, MAX_PATH) > 0 ? std::u16string(buffer) : std::u16string();
}

void PrintNames(const char *what, const std::vector<std::string> &names) {
  std::printf("printer data %s (%zu):", what, names.size());
  // Starts past the limit, so that the first name always opens a new indented line.
  size_t column = 80;
  for (const std::string &name : names) {
    if (column + name.size() + 1 > 78) {
      std::printf("\n ");
      column = 1;
    }
    std::printf(" %s", name.c_str());
    column += name.size() + 1;
  }
  std::printf("\n");
}

}  // namespace

// The driver's files of the printer: the shared and the user's data folder, the batch INI
// and the driver INI.
std::vector<std::u16string> WatchedFiles(HANDLE printer) {
  std::vector<std::u16string> paths;
  WCHAR buffer[MAX_PATH] = {};
  if (GetDefaultSharedDataDir(buffer, MAX_PATH) > 0) AddFolder(&paths, buffer);
  std::u16string shared = Folder(GetSharedDataDirForPrinter, printer);
  // Must come before `buffer` is reused for the INI paths below, as it still holds the default
  // shared folder; the same folder is not listed twice.
  if (shared != buffer) AddFolder(&paths, shared);
  AddFolder(&paths, Folder(GetUserDataDir, printer));
  if (BuildSystemBatchIniPath(buffer, MAX_PATH) != nullptr && buffer[0] != 0) paths.push_back(buffer);
  if (GetDriverIniPathForHandle(printer, buffer, 0) != nullptr && buffer[0] != 0) paths.push_back(buffer);
  return paths;
}

Snapshot Take(const std::vector<std::u16string> &paths) {
  Snapshot snapshot;
  for (const std::u16string &p : paths) snapshot[p] = ReadImage(p);
  return snapshot;
}

// What changed between two snapshots, file by file and key by key.
void PrintChanges(const Snapshot &before, const Snapshot &after) {
  std::map<std::u16string, bool> all;
  for (const auto &e : before) all[e.first] = true;
  for (const auto &e : after) all[e.first] = true;
  bool any = false;
  for (const auto &entry : all) {
    const std::u16string &path = entry.first;
    FileImage a = before.count(path) ? before.at(path) : FileImage{};
    // A file deleted from a folder is missing from the second listing, so its path is read again
    // to learn its state. A path known only to `after` counts as not having existed before.
    FileImage b = after.count(path) ? after.at(path) : ReadImage(path);
    if (!a.exists && !b.exists) continue;
    std::vector<std::string> lines;
    for (const auto &s : b.sections) {
      for (const auto &k : s.second) {
        auto sa = a.sections.find(s.first);
        const std::u16string *old = nullptr;
        if (sa != a.sections.end() && sa->second.count(k.first)) old = &sa->second.at(k.first);
        if (old != nullptr && *old == k.second) continue;
        lines.push_back("  [" + HostUtf8(s.first) + "] " + HostUtf8(k.first) + " = \"" + HostUtf8(k.second) + "\"" +
                        (old != nullptr ? " (was \"" + HostUtf8(*old) + "\")" : ""));
      }
    }
    // The loop above sees only keys that exist now; this one finds those that are gone.
    for (const auto &s : a.sections) {
      for (const auto &k : s.second) {
        auto sb = b.sections.find(s.first);
        if (sb == b.sections.end() || !sb->second.count(k.first))
          lines.push_back("  [" + HostUtf8(s.first) + "] " + HostUtf8(k.first) + " deleted");
      }
    }
    const char *what = !a.exists ? "created" : !b.exists ? "removed" : "changed";
    // A created or removed file is reported even without keys, an existing one only if a key
    // differs.
    if (a.exists && b.exists && lines.empty()) continue;
    any = true;
    std::printf("%s %s\n", what, HostUtf8(path).c_str());
    for (const std::string &line : lines) std::printf("%s\n", line.c_str());
  }
  if (!any) std::printf("no file of the driver changed\n");
}

DWORD DataWrites::Seen(void *context, DWORD operation, LPCWSTR key, LPCWSTR name, DWORD, const BYTE *, DWORD) {
  auto *self = static_cast<DataWrites *>(context);
  std::string full;
  // Values under PrinterDriverData are listed by bare name; under another key they read
  // "Key\Name".
  if (key != nullptr && key[0] != 0 && std::u16string(key) != u"PrinterDriverData") full = HostUtf8(key) + "\\";
  full += HostUtf8(name != nullptr ? name : u"");
  std::vector<std::string> &list = operation == KORV_PRINTER_DATA_SET ? self->set : self->deleted;
  // The linear search keeps the names in the order first written.
  for (const std::string &seen : list)
    if (seen == full) return ERROR_SUCCESS;
  list.push_back(full);
  return ERROR_SUCCESS;
}

void PrintDataWrites(const DataWrites &writes) {
  PrintNames("set", writes.set);
  if (!writes.deleted.empty()) PrintNames("deleted", writes.deleted);
}

