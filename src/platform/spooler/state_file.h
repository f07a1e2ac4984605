// Machine-wide state files of the spooler and security areas: line records with hex
// fields, written whole with ReplaceHostFile under a MachineLock (files/file_internal.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_internal.h"
#include "platform/win_types.h"

namespace korvplat {

// Hex text of bytes and of UTF-16 text (four digits per unit), and back. The decoders
// return false for odd lengths or characters that are not hex digits.
std::string HexOfBytes(const void *data, size_t size);
bool BytesOfHex(const std::string &hex, std::vector<uint8_t> *bytes);
std::string HexOfWide(const std::u16string &text);
bool WideOfHex(const std::string &hex, std::u16string *text);

// 64-bit FNV-1a of the folded text as 16 hex digits: a file name for a name of any length.
std::string NameHash(const std::u16string &text);

// Whole file as text; false when it cannot be read (missing, not a file, over 64 MB).
// Each call opens the file: KorvTestStateFileReads counts them.
bool ReadStateFile(const std::string &path, std::string *text);

// A sealed state file: a "korvstate 1" line, the records, and an end record counting the
// lines before it with a check word over them, so that a file cut short or changed is
// told apart from a whole one.
std::string SealStateText(const std::string &records);
enum class StateText { kWhole, kDamaged };
// The records of a sealed file. A file written before sealing (its first record is `legacyFirst`)
// is whole as it stands; anything else (empty, cut, changed) is damaged.
StateText UnsealStateText(const std::string &text, const char *legacyFirst, std::string *records);

// Splits text into lines and each line into blank-separated fields.
std::vector<std::vector<std::string>> SplitRecords(const std::string &text);

// Parses a decimal or "0x" hexadecimal number no larger than `limit`; false on anything else.
bool ParseNumber(const std::string &text, uint64_t limit, uint64_t *value);
// The same for an unsigned 32-bit number.
bool ParseDword(const std::string &text, DWORD *value);

}  // namespace korvplat
