// The registry store: two hives (the machine's keys and the users' keys) kept as files in the
// machine root, read through a per-process copy that is refreshed whenever the file changed,
// and changed under a machine-wide lock by writing the whole hive anew.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace korvplat {

struct RegValue {
  std::u16string name;  // as first written; "" is the key's default value
  DWORD type = 0;
  std::string data;
};

struct RegKey {
  std::u16string path;  // full path below the hive root as spelled at creation; "" for the root
  uint64_t id = 0;      // never reused within a hive: tells a deleted and re-created key apart
  uint64_t lastWrite = 0;  // FILETIME
  std::vector<RegValue> values;  // in the order they were first written
};

struct RegHive {
  uint64_t nextId = 2;
  std::map<std::u16string, RegKey> keys;  // folded path -> key; the root "" always exists (id 1)
};

enum RegHiveId { kHiveMachine = 0, kHiveUsers = 1, kHiveCount = 2 };

// The hive as it is stored now (a missing file is an empty hive). ERROR_BADDB when the stored
// file is damaged.
LONG ReadHive(int hive, std::shared_ptr<const RegHive> *out);
// Host path of the hive's file ("" without a machine).
std::string HiveFilePath(int hive);

// Changes a hive: `change` works on a fresh copy under the machine-wide lock and sets
// `*changed` when the copy must be written; its result is returned. The write replaces the
// whole file at once.
LONG ChangeHive(int hive, const std::function<LONG(RegHive *, bool *changed)> &change);

// The direct subkeys of `foldedPath`, in the order of their folded names.
std::vector<const RegKey *> RegChildren(const RegHive &hive, const std::u16string &foldedPath);

// The last component of a key path.
std::u16string RegLeafName(const std::u16string &path);

}  // namespace korvplat
