// korvhost reg-dump: prints a registry key of the machine with its values and every subkey
// below it, through the same registry calls the driver uses.
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"

// Dumps registry trees as plain ASCII lines, walking them depth first. RunRegDump picks the roots,
// opens the start key below each and passes the handle to DumpKey, which prints values before
// subkeys and calls itself for each child it can open. ValueText renders one value's bytes by
// type, and Printable escapes the text in names and values. DumpKey does not close the key it is
// given; the caller that opened it does. A value or subkey that cannot be read is skipped, while a
// failure on a start key sets the exit code.
static std::string Printable(const char16_t *text, size_t count) {
  std::string out;
  // Stops at the first NUL or at count, whichever comes first, so stored text with no terminator
  // is still bounded.
  for (size_t i = 0; i < count && text[i] != 0; ++i) {
    char16_t c = text[i];
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof(buf), "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

static std::string ValueText(DWORD type, const std::vector<BYTE> &data) {
  const char16_t *wide = reinterpret_cast<const char16_t *>(data.data());
  size_t chars = data.size() / 2;
  char buf[64];
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return std::string(type == REG_SZ ? "REG_SZ \"" : "REG_EXPAND_SZ \"") + Printable(wide, chars) + "\"";
    case REG_MULTI_SZ: {
      std::string out = "REG_MULTI_SZ";
      size_t i = 0;
      // An empty string ends the list. For a, NUL, b, NUL, NUL chars is 5, i moves 0, 2, 4 and
      // stops there; text without a final NUL takes i past chars, which the first test catches.
      while (i < chars && wide[i] != 0) {
        size_t len = 0;
        while (i + len < chars && wide[i + len] != 0) ++len;
        out += " \"" + Printable(wide + i, len) + "\"";
        i += len + 1;
      }
      return out;
    }
    case REG_DWORD:
      if (data.size() == 4) {
        // Little-endian: bytes 78 56 34 12 give 0x12345678. The top byte is widened to DWORD
        // first, because shifting a promoted int by 24 could reach the sign bit.
        DWORD v = static_cast<DWORD>(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24));
        std::snprintf(buf, sizeof(buf), "REG_DWORD 0x%08X (%u)", v, v);
        return buf;
      }
      break;
    case REG_QWORD:
      if (data.size() == 8) {
        unsigned long long v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | data[static_cast<size_t>(i)];
        std::snprintf(buf, sizeof(buf), "REG_QWORD 0x%016llX", v);
        return buf;
      }
      break;
    default:
      break;
  }
  std::snprintf(buf, sizeof(buf), "type %u, %zu bytes:", type, data.size());
  std::string out = buf;
  for (BYTE b : data) {
    std::snprintf(buf, sizeof(buf), " %02X", b);
    out += buf;
  }
  return out;
}

// Prints the key and everything below it; the error when the key itself cannot be read.
static LONG DumpKey(HKEY key, const std::string &path) {
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
  LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  std::printf("[%s]\n", path.c_str());
  // One buffer serves value names and subkey names; the sum of both maxima covers either, with
  // room for the terminator the maxima leave out.
  std::vector<WCHAR> name(maxName + maxSubKey + 2);
  std::vector<BYTE> data(maxData + 2);
  for (DWORD i = 0; i < values; ++i) {
    // Both sizes are in-out arguments, so they are set back to the full capacity for each call.
    DWORD chars = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
    if (RegEnumValueW(key, i, name.data(), &chars, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) continue;
    std::string shown = "@";
    if (chars != 0) {
      shown = "\"";
      shown += Printable(name.data(), chars);
      shown += '"';
    }
    std::printf("  %s = %s\n", shown.c_str(), ValueText(type, std::vector<BYTE>(data.begin(), data.begin() + size)).c_str());
  }
  for (DWORD i = 0; i < subKeys; ++i) {
    DWORD chars = static_cast<DWORD>(name.size());
    if (RegEnumKeyExW(key, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, name.data(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    std::string childPath = path;
    childPath += '\\';
    childPath += Printable(name.data(), chars);
    DumpKey(child, childPath);
    RegCloseKey(child);
  }
  return ERROR_SUCCESS;
}

static int RunRegDump(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  struct Root {
    const char *name;
    HKEY key;
  };
  const Root roots[] = {{"HKLM", HKEY_LOCAL_MACHINE}, {"HKCU", HKEY_CURRENT_USER}, {"HKU", HKEY_USERS}};
  std::vector<const Root *> chosen;
  std::string sub = argc >= 3 ? argv[2] : "";
  for (const Root &r : roots)
    if (argc < 2 || strcasecmp(argv[1], r.name) == 0) chosen.push_back(&r);
  if (chosen.empty()) return HostUsageError("reg-dump", "\"%s\" is not a root: HKLM, HKCU or HKU", argv[1]);
  int rc = 0;
  bool badStore = false;
  for (const Root *r : chosen) {
    HKEY key = nullptr;
    LONG read = RegOpenKeyExW(r->key, HostWide(sub).c_str(), 0, KEY_READ, &key);
    if (read == ERROR_SUCCESS) {
      read = DumpKey(key, sub.empty() ? std::string(r->name) : std::string(r->name) + "\\" + sub);
      RegCloseKey(key);
    }
    if (read != ERROR_SUCCESS) {
      std::fprintf(stderr, "korvhost reg-dump: %s\\%s: %s\n", r->name, sub.c_str(), HostErrorText(static_cast<DWORD>(read)).c_str());
      rc = 1;
    }
    // Remembered rather than reported here, so that the damaged files are listed once after the
    // loop, however many roots fail this way.
    if (read == ERROR_BADDB) badStore = true;
  }
  if (badStore) {
    for (const std::string &file : korvsetup::DamagedStateFiles()) {
      if (file.find("/registry/") == std::string::npos) continue;
      std::fprintf(stderr, "korvhost reg-dump: the registry file %s is damaged (cut short or changed); left as it is\n",
                   file.c_str());
    }
  }
  return rc;
}

KORVHOST_COMMAND(regdump, "reg-dump", HOST_GROUP_MACHINE, "[HKLM|HKCU|HKU [KEY]]", "print registry keys and values of the machine", 0, 2, RunRegDump);
