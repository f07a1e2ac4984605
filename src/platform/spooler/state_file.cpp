// Machine-wide state files: hex fields, bounded whole-file reads and line records.
#include "spooler/state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform_test/files_controls.h"

namespace korvplat {

// Turns values into blank-free text fields, seals the finished records so that a cut or changed
// file shows, and does the reverse. The parts chain in a fixed order: the hex encoders make fields
// and SealStateText wraps the lines; on the way back come ReadStateFile, UnsealStateText,
// SplitRecords, and then the hex and number parsers on single fields. The only shared state is an
// atomic count of read attempts.
static const char kHexDigits[] = "0123456789abcdef";

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string HexOfBytes(const void *data, size_t size) {
  std::string out;
  // An empty value needs a visible mark: SplitRecords drops empty fields, so writing nothing here
  // would shift the later fields of the line.
  if (size == 0) return "-";
  const uint8_t *p = static_cast<const uint8_t *>(data);
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kHexDigits[p[i] >> 4];
    out += kHexDigits[p[i] & 15];
  }
  return out;
}

bool BytesOfHex(const std::string &hex, std::vector<uint8_t> *bytes) {
  bytes->clear();
  if (hex == "-") return true;  // the empty field
  if (hex.size() % 2 != 0) return false;
  bytes->reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]);
    int lo = HexValue(hex[i + 1]);
    // Bytes decoded before the bad digit stay in `bytes`, so a caller has to go by the return
    // value.
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

std::string HexOfWide(const std::u16string &text) {
  std::string out;
  if (text.empty()) return "-";
  out.reserve(text.size() * 4);
  for (char16_t c : text) {
    // The highest digit comes first, so U+00E9 is written as 00e9 whatever the host's byte order.
    out += kHexDigits[(c >> 12) & 15];
    out += kHexDigits[(c >> 8) & 15];
    out += kHexDigits[(c >> 4) & 15];
    out += kHexDigits[c & 15];
  }
  return out;
}

bool WideOfHex(const std::string &hex, std::u16string *text) {
  text->clear();
  if (hex == "-") return true;
  if (hex.size() % 4 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 4) {
    unsigned v = 0;
    for (size_t k = 0; k < 4; ++k) {
      int d = HexValue(hex[i + k]);
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
    }
    *text += static_cast<char16_t>(v);
  }
  return true;
}

std::string NameHash(const std::u16string &text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char16_t unit : text) {
    // Folding comes before hashing, so spellings that FoldCase makes equal share one hash.
    // Changing the folding or the low-byte-first order would give names different hashes from
    // those already in use.
    const char16_t c = FoldCase(unit);
    h ^= static_cast<uint64_t>(c & 0xFF);
    h *= 0x100000001b3ull;
    h ^= static_cast<uint64_t>(c >> 8);
    h *= 0x100000001b3ull;
  }
  std::string out(16, '0');
  // The shift runs from 60 down to 0, which keeps leading zeros and so a fixed width of 16 digits.
  for (int digit = 0; digit < 16; ++digit) out[static_cast<size_t>(digit)] = kHexDigits[(h >> (60 - 4 * digit)) & 15];
  return out;
}

static std::atomic<DWORD> g_stateFileReads{0};

bool ReadStateFile(const std::string &path, std::string *text) {
  text->clear();
  // Counted before the open, so a failed attempt counts too.
  g_stateFileReads.fetch_add(1, std::memory_order_relaxed);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = false;
  struct stat st;
  // The size is bounded before the buffer is allocated, and directories or devices stop at
  // S_ISREG.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= 64 * 1024 * 1024) {
    text->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    ok = true;
    // One read may return less than asked for. If the file shrank after fstat, read returns 0 and
    // the resize below drops the unfilled tail.
    while (got < text->size()) {
      ssize_t n = read(fd, &(*text)[got], text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text->resize(got);
  }
  close(fd);
  return ok;
}

static const char kSealLine[] = "korvstate 1\n";

// "end <lines> <check word>\n" for the text before it.
static std::string EndRecordOf(const std::string &text, size_t count) {
  uint64_t h = 0xcbf29ce484222325ull;
  size_t lines = 0;
  for (size_t i = 0; i < count; ++i) {
    // The cast keeps bytes above 0x7F from being sign-extended into the upper bits of the hash
    // where char is signed.
    h ^= static_cast<unsigned char>(text[i]);
    h *= 0x100000001b3ull;
    lines += text[i] == '\n';
  }
  std::string out("end ");
  out += std::to_string(lines);
  out += ' ';
  for (int shift = 60; shift >= 0; shift -= 4) out += kHexDigits[(h >> shift) & 15];
  out += '\n';
  return out;
}

// The records "a b" become the seal line, "a b" and "end 2 ...": the count includes the seal line.
// A missing final newline is added so that the end record starts on its own line.
std::string SealStateText(const std::string &records) {
  std::string out(kSealLine);
  out += records;
  if (!records.empty() && records.back() != '\n') out += '\n';
  return out + EndRecordOf(out, out.size());
}

StateText UnsealStateText(const std::string &text, const char *legacyFirst, std::string *records) {
  records->clear();
  const size_t sealSize = sizeof(kSealLine) - 1;
  if (text.compare(0, sealSize, kSealLine) == 0) {
    if (text.back() != '\n' || text.size() < sealSize + 1) return StateText::kDamaged;
    // Searching from before the final newline finds the one that closes the preceding line. With
    // no records that is the seal line's own, at index 11, so `start` becomes 12, equal to
    // sealSize, and the records come out empty.
    size_t start = text.rfind('\n', text.size() - 2);
    if (start == std::string::npos || start + 1 < sealSize) return StateText::kDamaged;
    ++start;
    // Building the end record again and comparing up to the end of the text checks the line count,
    // the check word and the layout at once.
    if (text.compare(start, std::string::npos, EndRecordOf(text, start)) != 0) return StateText::kDamaged;
    *records = text.substr(sealSize, start - sealSize);
    return StateText::kWhole;
  }
  if (legacyFirst == nullptr) return StateText::kDamaged;
  std::string first(legacyFirst);
  // The space makes the first word match as a whole: "job" must not accept a text that opens with
  // "jobs".
  first += ' ';
  if (text.compare(0, first.size(), first) != 0) return StateText::kDamaged;
  *records = text;
  return StateText::kWhole;
}

std::vector<std::vector<std::string>> SplitRecords(const std::string &text) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = 0; i <= text.size(); ++i) {
    // A newline is supplied past the end, so a last line without one is still stored.
    char c = i < text.size() ? text[i] : '\n';
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
      if (c == '\n') {
        if (!fields.empty()) out.push_back(fields);
        fields.clear();
      }
    } else {
      field += c;
    }
  }
  return out;
}

bool ParseNumber(const std::string &text, uint64_t limit, uint64_t *value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  size_t i = 0;
  unsigned base = 10;
  // A bare "0x" stays in base 10 and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < text.size(); ++i) {
    int d = HexValue(text[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base) return false;
    v = v * base + static_cast<unsigned>(d);
    // Checking after each digit keeps `v` small: with ParseDword's limit, the next step times 16
    // plus 15 still fits in 64 bits.
    if (v > limit) return false;
  }
  *value = v;
  return true;
}

bool ParseDword(const std::string &text, DWORD *value) {
  uint64_t v = 0;
  if (!ParseNumber(text, 0xFFFFFFFFull, &v)) return false;
  *value = static_cast<DWORD>(v);
  return true;
}

}  // namespace korvplat

KORVAPI DWORD WINAPI KorvTestStateFileReads(void) {
  return korvplat::g_stateFileReads.load(std::memory_order_relaxed);
}
