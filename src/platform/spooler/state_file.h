// Machine-wide state files of the spooler and security areas: line records with hex
// fields, written whole and renamed into place, changed under a machine-wide file lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace korvplat {

// Hex text of bytes and of UTF-16 text (four digits per unit), and back. The decoders
// return false for odd lengths or characters that are not hex digits.
std::string HexOfBytes(const void *data, size_t size);
bool BytesOfHex(const std::string &hex, std::vector<uint8_t> *bytes);
std::string HexOfWide(const std::u16string &text);
bool WideOfHex(const std::string &hex, std::u16string *text);

// Case folding of names (ASCII and Latin-1 letters), as the spooler matches them.
char16_t FoldChar(char16_t c);
std::u16string FoldWide(const std::u16string &text);
bool EqualNoCase(const std::u16string &a, const std::u16string &b);
bool StartsWithNoCase(const std::u16string &text, const std::u16string &prefix);

// 64-bit FNV-1a of the folded text as 16 hex digits: a file name for a name of any length.
std::string NameHash(const std::u16string &text);

// Whole file as text; false when it cannot be read (missing, not a file, over 64 MB).
bool ReadStateFile(const std::string &path, std::string *text);
// Writes a temporary file beside `path` and renames it into place.
bool WriteStateFile(const std::string &path, const std::string &text);

// Splits text into lines and each line into blank-separated fields.
std::vector<std::vector<std::string>> SplitRecords(const std::string &text);

// Holds an exclusive lock on "<dir>/.lock" for its life (across processes and threads).
class StateLock {
 public:
  explicit StateLock(const std::string &dir);
  ~StateLock();
  StateLock(const StateLock &) = delete;
  StateLock &operator=(const StateLock &) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Parses a decimal or 0x-hex unsigned 32-bit number; false on anything else.
bool ParseDword(const std::string &text, DWORD *value);

}  // namespace korvplat
