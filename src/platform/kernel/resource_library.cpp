// Reader of resource libraries: "KORVRES 1", comments, and STRING records whose text
// carries the escapes \n \t \\ and \xHHHH.
#include "kernel/resource_library.h"

#include <cstring>

#include "machine/machine_root.h"

namespace korvplat {
namespace {

const char kSignature[] = "KORVRES 1";

size_t SkipBom(const std::string &text) {
  return text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
                 static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF
             ? 3
             : 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a STRING record, escapes resolved.
bool DecodeText(const std::string &line, size_t pos, std::u16string *out) {
  std::string run;  // plain UTF-8 bytes not yet converted
  out->clear();
  while (pos < line.size()) {
    char c = line[pos];
    if (c != '\\') {
      run += c;
      ++pos;
      continue;
    }
    *out += Utf8ToWide(run);
    run.clear();
    if (pos + 1 >= line.size()) return false;
    char e = line[pos + 1];
    if (e == 'n') *out += u'\n';
    else if (e == 't') *out += u'\t';
    else if (e == '\\') *out += u'\\';
    else if (e == 'x') {
      if (pos + 6 > line.size()) return false;
      int v = 0;
      for (size_t k = 0; k < 4; ++k) {
        int h = HexValue(line[pos + 2 + k]);
        if (h < 0) return false;
        v = v * 16 + h;
      }
      *out += static_cast<char16_t>(v);
      pos += 4;
    } else {
      return false;
    }
    pos += 2;
  }
  *out += Utf8ToWide(run);
  return true;
}

bool ParseStringRecord(const std::string &line, size_t pos, ResourceLibrary *out) {
  if (pos >= line.size() || !IsBlank(line[pos])) return false;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  uint32_t id = 0;
  size_t digits = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    id = id * 10 + static_cast<uint32_t>(line[pos] - '0');
    if (id > 0xFFFF) return false;
    ++pos;
    ++digits;
  }
  if (digits == 0 || (pos < line.size() && !IsBlank(line[pos]))) return false;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  std::u16string text;
  if (!DecodeText(line, pos, &text)) return false;
  return out->strings.emplace(id, std::move(text)).second;  // an id appears once
}

}  // namespace

bool LooksLikeResourceLibrary(const char *head, size_t size) {
  std::string h(head, size);
  size_t at = SkipBom(h);
  size_t n = sizeof kSignature - 1;
  if (h.size() < at + n || h.compare(at, n, kSignature) != 0) return false;
  return h.size() == at + n || h[at + n] == '\n' || h[at + n] == '\r' || IsBlank(h[at + n]);
}

bool ParseResourceLibrary(const std::string &text, ResourceLibrary *out, size_t *badLine) {
  size_t pos = SkipBom(text);
  size_t lineNo = 0;
  bool ok = true;
  while (ok && pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNo == 1) {
      size_t n = sizeof kSignature - 1;
      ok = line.compare(0, n, kSignature) == 0;
      for (size_t i = n; ok && i < line.size(); ++i) ok = IsBlank(line[i]);
      continue;
    }
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size() || line[at] == '#') continue;
    if (line.compare(at, 6, "STRING") == 0 && (at + 6 == line.size() || IsBlank(line[at + 6]))) {
      ok = ParseStringRecord(line, at + 6, out);
    }
    // records of other kinds are left to the readers that know them
  }
  if (!ok && badLine != nullptr) *badLine = lineNo;
  return ok;
}

}  // namespace korvplat
