// Bytes as the machine's registry hive, read back through the registry calls.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "platform/windows.h"

namespace {

constexpr int kMaxKeys = 256;
constexpr int kMaxDepth = 12;


void ReadValues(HKEY key, DWORD count) {
  std::vector<BYTE> data(1 << 16);
  for (DWORD i = 0; i < count && i < 512; ++i) {
    WCHAR name[512];
    DWORD nameChars = 512, type = 0, size = static_cast<DWORD>(data.size());
    LSTATUS rc = RegEnumValueW(key, i, name, &nameChars, nullptr, &type, data.data(), &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    if (nameChars >= 512 || name[nameChars] != 0) FuzzFail("an enumerated value name is not terminated in its size");
    DWORD needed = 0, type2 = 0;
    rc = RegQueryValueExW(key, name, nullptr, &type2, nullptr, &needed);
    if (rc != ERROR_SUCCESS) continue;  // a name that does not come back (folding) is allowed to miss
    std::vector<BYTE> again(needed + 1);
    DWORD got = needed;
    if (RegQueryValueExW(key, name, nullptr, &type2, again.data(), &got) == ERROR_SUCCESS && got > needed)
      FuzzFail("a value read more bytes than its size query gave");
  }
}

void Walk(HKEY key, int depth, int *keys) {
  DWORD subkeys = 0, values = 0, longestName = 0, longestValueName = 0, longestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestName, nullptr, &values, &longestValueName,
                       &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  ReadValues(key, values);
  if (depth >= kMaxDepth) return;
  for (DWORD i = 0; i < subkeys && *keys < kMaxKeys; ++i) {
    WCHAR name[512];
    DWORD chars = 512;
    if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (chars > longestName) FuzzFail("a subkey name is longer than the key's longest name");
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    ++*keys;
    Walk(child, depth + 1, keys);
    RegCloseKey(child);
  }
}

}  // namespace

// Every key reached is enumerated and its values queried; a value written reads back as
// written. A first byte, not written, says whether the harness seals the rest with the
// hive's header and end record (a fuzzer cannot forge the check word).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = FuzzHostPath("registry/machine.hive");
  static bool made = [] {
    HKEY k = nullptr;  // makes the registry folder and a first hive
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
        ERROR_SUCCESS)
      RegCloseKey(k);
    return true;
  }();
  (void)made;
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
  const std::string file = (data[0] & 1) != 0 ? korvfuzz::SealHive(rest) : rest;
  if (!korvfuzz::ReplaceHostFileBytes(path, file.data(), file.size())) FuzzFail("cannot write the hive");

  int keys = 0;
  Walk(HKEY_LOCAL_MACHINE, 0, &keys);

  // A write goes through the whole hive and must read back.
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Fuzz", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) ==
      ERROR_SUCCESS) {
    const BYTE value[] = {1, 2, 3, 4, 5};
    if (RegSetValueExW(k, u"Probe", 0, REG_BINARY, value, sizeof(value)) == ERROR_SUCCESS) {
      BYTE back[8] = {};
      DWORD type = 0, got = sizeof(back);
      if (RegQueryValueExW(k, u"Probe", nullptr, &type, back, &got) != ERROR_SUCCESS || got != sizeof(value) ||
          type != REG_BINARY || std::memcmp(back, value, sizeof(value)) != 0)
        FuzzFail("a value written into the hive does not read back");
    }
    RegCloseKey(k);
  }
  return 0;
}
