// What a driver call changed, for the korvhost commands that show it: the keys of the
// driver's INI files (the shared and the user's data folder, the batch INI, the driver INI)
// before and after, and the printer-data values written meanwhile.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/windows.h"

// One INI-style file as sections of keys, or absent.
struct FileImage {
  bool exists = false;
  std::map<std::u16string, std::map<std::u16string, std::u16string>> sections;
};
using Snapshot = std::map<std::u16string, FileImage>;

// The driver's files of the printer.
std::vector<std::u16string> WatchedFiles(HANDLE printer);
Snapshot Take(const std::vector<std::u16string> &paths);
// What changed between two snapshots, file by file and key by key.
void PrintChanges(const Snapshot &before, const Snapshot &after);

// The printer-data values written, by name in order (a name written again is listed once);
// Seen is the watcher KorvWatchPrinterData is given, with the record as its context.
struct DataWrites {
  std::vector<std::string> set, deleted;
  static DWORD Seen(void *context, DWORD operation, LPCWSTR key, LPCWSTR name, DWORD, const BYTE *, DWORD);
};
void PrintDataWrites(const DataWrites &writes);
