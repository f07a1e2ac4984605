// The machine root: one host folder, named by KORV_MACHINE, that holds a whole
// stand-in Windows machine; Windows paths are mapped into it here and nowhere else.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/win_types.h"

namespace korvplat {

// The environment variable that names the machine root.
inline constexpr const char *kMachineEnv = "KORV_MACHINE";

// The machine root as a host path without a trailing slash, or empty when unset (the
// calling thread's copy, valid until its next call after the variable changes).
const std::string &MachineRoot();

// Maps a Windows path ("C:\Windows\a.ini", "\\SRV01\share\x", "c:/x") to a host
// path inside the machine root. Components are matched without regard to case
// against what exists; a missing component keeps its spelling. "." and ".." are
// resolved lexically and never climb above the drive or share. A relative path
// is taken relative to "C:\". A trailing separator is dropped ("C:\x\" maps as
// "C:\x"): a caller to whom it matters (a file call, a find pattern) checks it on
// the Windows path. Returns false (host path left empty) when there is no machine
// root or the path is empty, malformed or not a drive or UNC path.
bool MapWindowsPath(LPCWSTR path, std::string *host);

// What a mapping saw of the host folder that holds the last component.
struct MappedFolder {
  bool exists = false;   // the folder was there when the mapping was made or checked
  bool settled = false;  // its entries had not changed for a while: its identity may key a cache
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime = {};
  struct timespec ctime = {};
};

// MapWindowsPath with what it saw of the folder. With `useCache`, a mapping made before is
// used again when the folder that holds its last component is the same folder, unchanged
// since (one stat); without it the folder is walked afresh (a caller that is about to make
// a name, under that folder's name lock, must see what another process made meanwhile).
bool MapWindowsPathEx(LPCWSTR path, bool useCache, std::string *host, MappedFolder *folder);

// True when `a` and `b` describe one folder in one state.
bool SameMappedFolder(const MappedFolder &a, const MappedFolder &b);

// Drops every mapping kept so far: called after a name is made, renamed or removed here.
void ForgetMappedPaths();

// Same for the folder part of a machine-internal store (registry, spooler, facts):
// "<root>/<name>", created on demand (made once per machine root and then only checked
// with one stat). Empty when there is no machine root.
std::string MachineStateDir(const char *name);

// UTF-16 <-> UTF-8 for host names and internal stores.
std::string WideToUtf8(LPCWSTR text);
std::string WideToUtf8(const std::u16string &text);
std::u16string Utf8ToWide(const std::string &text);

// Length of a zero-terminated wide string (no platform export needed internally).
size_t WideLen(LPCWSTR text);

// Creates every missing folder of a host path (mkdir -p); true when it exists after.
bool MakeHostDirs(const std::string &hostDir);

}  // namespace korvplat
