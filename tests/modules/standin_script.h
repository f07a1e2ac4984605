// What every stand-in maker module shares: its script, an INI file of the machine read at
// each call ("C:\KorvStandIn\<name>.ini"), and its call log, one line per call appended to
// "C:\KorvStandIn\<name>.log". The thread's last error is kept across both, so the
// module's own file work never shows to the driver.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/windows.h"

namespace standin {

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

inline const char16_t kFolder[] = u"C:\\KorvStandIn";

class Script {
 public:
  explicit Script(const char16_t *name) : saved_(GetLastError()) {
    ini_ = std::u16string(kFolder) + u"\\" + name + u".ini";
    log_ = std::u16string(kFolder) + u"\\" + name + u".log";
  }
  ~Script() { SetLastError(saved_); }

  // A key's text; `fallback` when the key is missing.
  std::u16string Text(const std::u16string &section, const std::u16string &key,
                      const std::u16string &fallback = u"") const {
    const char16_t kMissing[] = u"\x01missing";
    std::u16string buffer(8192, u'\0');
    DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissing, &buffer[0],
                                       static_cast<DWORD>(buffer.size()), ini_.c_str());
    buffer.resize(n);
    return buffer == kMissing ? fallback : buffer;
  }
  bool Has(const std::u16string &section, const std::u16string &key) const {
    return Text(section, key, u"\x01missing") != u"\x01missing";
  }
  // A number (decimal or 0x hex) of a key; `fallback` when missing or not a number.
  uint32_t Number(const std::u16string &section, const std::u16string &key, uint32_t fallback) const {
    std::string text = Utf8(Text(section, key));
    if (text.empty()) return fallback;
    char *end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    return (end != nullptr && *end == 0) ? static_cast<uint32_t>(value) : fallback;
  }
  // Writes (or with none, deletes) a key.
  void Put(const std::u16string &section, const std::u16string &key, const char16_t *value) const {
    CreateDirectoryW(kFolder, nullptr);
    WritePrivateProfileStringW(section.c_str(), key.c_str(), value, ini_.c_str());
  }
  // Appends one line to the call log.
  void Log(const std::string &line) const {
    CreateDirectoryW(kFolder, nullptr);
    HANDLE file = CreateFileW(log_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    SetFilePointer(file, 0, nullptr, FILE_END);
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
  }

  static std::string Utf8(const std::u16string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      uint32_t c = text[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
  static std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
  }
  static std::string HexBytes(const void *bytes, uint32_t size) {
    std::string out;
    char pair[3];
    for (uint32_t i = 0; i < size; ++i) {
      std::snprintf(pair, sizeof pair, "%02X", static_cast<const uint8_t *>(bytes)[i]);
      out += pair;
    }
    return out;
  }

 private:
  DWORD saved_;
  std::u16string ini_;
  std::u16string log_;
};

}  // namespace standin
