// Reader of resource libraries: "KORVRES 1", comments, STRING records whose text carries
// the escapes \n \t \\ and \xHHHH, and the dialog, bitmap, icon, cursor and menu records.
#include "kernel/resource_library.h"

#include <cstdio>
#include <cstring>

#include "machine/machine_root.h"

namespace korvplat {
namespace {

// Turns the text of a resource library into the maps of a ResourceLibrary, line by line.
// ParseResourceLibrary checks the signature on the first line, skips blank and # lines, and hands
// the others to a parser chosen by the open block or, outside one, by the first word. DIALOG and
// MENU open a block in ParseState; the lines up to its END fill it, and only then does it move
// into the output. A malformed record or repeated key makes a parser return false, which stops the
// parse. Keys built here by NameKey must match those ResourceKey builds for lookups.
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
      // Bytes gather in run rather than being converted singly, because a UTF-8 character may span
      // several of them.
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
      // The backslash at pos, the x and four digits take six characters: \x0041 gives 4 * 16 + 1 =
      // 65, an 'A'. Each escape yields one UTF-16 unit, so a character above U+FFFF needs two.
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

// Reads the decimal id and text after the word STRING. Blanks before the text are dropped, so a
// text that starts with a space must write it as \x0020; blanks at the end are kept.
bool ParseStringRecord(const std::string &line, size_t pos, ResourceLibrary *out) {
  if (pos >= line.size() || !IsBlank(line[pos])) return false;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  uint32_t id = 0;
  size_t digits = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    id = id * 10 + static_cast<uint32_t>(line[pos] - '0');
    // Tested after each digit, so id is at most 65535 before the next multiplication and cannot
    // wrap.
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

KnownClassFn gKnownClass = nullptr;

constexpr size_t kMaxPictureFile = 8u << 20;

// Splits off the next blank-separated token; false at the end of the line.
bool NextToken(const std::string &line, size_t *pos, std::string *token) {
  while (*pos < line.size() && IsBlank(line[*pos])) ++*pos;
  size_t start = *pos;
  while (*pos < line.size() && !IsBlank(line[*pos])) ++*pos;
  *token = line.substr(start, *pos - start);
  return !token->empty();
}

// Accepts an optional minus sign, then decimal digits, or 0x and hex digits, up to the end of the
// token. "-0x10" gives -16; a bare "0x" is read as decimal and fails at the x.
bool ParseNumber(const std::string &t, int64_t min, int64_t max, int64_t *out) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == '-') {
    negative = true;
    ++i;
  }
  int base = 10;
  if (t.size() > i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    int d = base == 16 ? HexValue(t[i]) : (t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -1);
    if (d < 0) return false;
    v = v * base + d;
    // Bounds v at 32 bits on each step, so the 64-bit arithmetic can't overflow however long the
    // token is.
    if (v > 0xFFFFFFFFll) return false;
  }
  if (negative) v = -v;
  if (v < min || v > max) return false;
  *out = v;
  return true;
}

bool NumberField(const std::string &line, size_t *pos, int64_t min, int64_t max, int64_t *out) {
  std::string t;
  return NextToken(line, pos, &t) && ParseNumber(t, min, max, out);
}

bool IntField(const std::string &line, size_t *pos, int *out) {
  int64_t v = 0;
  if (!NumberField(line, pos, -32768, 32767, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

bool StyleField(const std::string &line, size_t *pos, uint32_t *out) {
  int64_t v = 0;
  if (!NumberField(line, pos, 0, 0xFFFFFFFFll, &v)) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// The rest of the line as text (blanks after the previous field skipped).
bool RestText(const std::string &line, size_t pos, std::u16string *out) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  return DecodeText(line, pos, out);
}

// Makes the map key of a record's name. A number from 1 to 65535 becomes # and its decimal form,
// so 0x10 and 16 both give #16. Other tokens, 0 among them, stay text with a to z raised to upper
// case.
std::u16string NameKey(const std::string &token) {
  int64_t v = 0;
  if (ParseNumber(token, 1, 0xFFFF, &v)) {
    std::string digits = "#";
    digits += std::to_string(v);
    return std::u16string(digits.begin(), digits.end());
  }
  std::u16string key;
  for (char c : token) key += static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return key;
}

bool ReadPictureFile(const std::string &folder, const std::string &name, std::vector<uint8_t> *bytes) {
  // Plain names inside the library's folder only.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
    return false;
  std::string path = folder;
  path += '/';
  path += name;
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t buf[8192];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    bytes->insert(bytes->end(), buf, buf + n);
    // Tested per chunk, so an oversized file stops after at most one buffer beyond the 8 MiB
    // limit; the break still reaches fclose.
    if (bytes->size() > kMaxPictureFile) {
      ok = false;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

uint32_t ReadLe32(const std::vector<uint8_t> &b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// A BMP file becomes a packed DIB: the file without its 14-byte file header.
bool BmpToPackedDib(const std::vector<uint8_t> &file, std::vector<uint8_t> *dib) {
  if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') return false;
  uint32_t headerSize = ReadLe32(file, 14);
  uint32_t bitsOffset = ReadLe32(file, 10);
  // The header size is checked against the file before it is used in the last sum, which keeps
  // that 32-bit sum from wrapping. Pixels must start after the headers: a 40-byte header needs an
  // offset of at least 54.
  if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > file.size() || bitsOffset > file.size() ||
      bitsOffset < 14 + headerSize)
    return false;
  dib->assign(file.begin() + 14, file.end());
  return true;
}

enum class Block { kNone, kDialog, kMenu };

// What is carried between lines while a DIALOG or MENU is open. block tells which of the other
// fields count; ParseBlockStart sets those anew for each block, so leftovers of the previous one
// don't matter.
struct ParseState {
  Block block = Block::kNone;
  ResDialog dialog;
  std::u16string dialogKey;
  std::u16string menuKey;
  std::vector<ResMenuItem> menuStack;  // the menu itself, then the open popups
};

// Reads a name, a file name and nothing more, so a file name holding a blank is refused as an
// extra token. Where fileRequired is false the file may be missing, and the entry is stored with
// no bytes.
bool ParsePictureRecord(const std::string &line, size_t pos, const std::string &folder, bool fileRequired,
                        std::map<std::u16string, std::vector<uint8_t>> *into, bool bitmap) {
  std::string name, file, extra;
  if (!NextToken(line, &pos, &name)) return false;
  bool hasFile = NextToken(line, &pos, &file);
  if (NextToken(line, &pos, &extra)) return false;
  if (!hasFile && fileRequired) return false;
  std::vector<uint8_t> bytes;
  if (hasFile && !ReadPictureFile(folder, file, &bytes)) return false;
  if (bitmap) {
    std::vector<uint8_t> dib;
    if (!BmpToPackedDib(bytes, &dib)) return false;
    bytes.swap(dib);
  }
  return into->emplace(NameKey(name), std::move(bytes)).second;
}

bool ParseDialogLine(const std::string &line, size_t at, ParseState *st, ResourceLibrary *out) {
  std::string word;
  size_t pos = at;
  NextToken(line, &pos, &word);
  ResDialog &d = st->dialog;
  if (word == "END") {
    std::string extra;
    if (NextToken(line, &pos, &extra)) return false;
    st->block = Block::kNone;
    return out->dialogs.emplace(st->dialogKey, std::move(d)).second;
  }
  if (word == "CAPTION") return RestText(line, pos, &d.caption);
  if (word == "FONT") {
    int size = 0;
    if (!IntField(line, &pos, &size) || size <= 0) return false;
    d.fontSize = size;
    return RestText(line, pos, &d.fontFace) && !d.fontFace.empty();
  }
  if (word == "CONTROL") {
    ResControl c;
    std::string cls;
    int64_t id = 0;
    if (!NumberField(line, &pos, -1, 0xFFFF, &id) || !NextToken(line, &pos, &cls) || !StyleField(line, &pos, &c.style) ||
        !StyleField(line, &pos, &c.exStyle) || !IntField(line, &pos, &c.x) || !IntField(line, &pos, &c.y) ||
        !IntField(line, &pos, &c.w) || !IntField(line, &pos, &c.h) || c.w < 0 || c.h < 0)
      return false;
    c.id = static_cast<int>(id);
    c.cls = std::u16string(cls.begin(), cls.end());
    if (gKnownClass != nullptr && !gKnownClass(c.cls)) return false;
    if (!RestText(line, pos, &c.text)) return false;
    d.controls.push_back(std::move(c));
    return d.controls.size() <= 1024;
  }
  return false;
}

// The innermost open popup is at the back of menuStack. ITEM adds to it, POPUP pushes a new one,
// and END pops it into its parent. With a menu and one popup open, the first END makes the popup
// an item of the menu and the second stores the menu. The stack isn't empty on entry, because
// emptying it also closes the block.
bool ParseMenuLine(const std::string &line, size_t at, ParseState *st, ResourceLibrary *out) {
  std::string word;
  size_t pos = at;
  NextToken(line, &pos, &word);
  if (word == "END") {
    std::string extra;
    if (NextToken(line, &pos, &extra)) return false;
    ResMenuItem done = std::move(st->menuStack.back());
    st->menuStack.pop_back();
    if (st->menuStack.empty()) {
      st->block = Block::kNone;
      return out->menus.emplace(st->menuKey, std::move(done)).second;
    }
    st->menuStack.back().items.push_back(std::move(done));
    return true;
  }
  if (word == "POPUP") {
    // Eight entries at most, which is the menu and seven popups nested within each other.
    if (st->menuStack.size() >= 8) return false;
    ResMenuItem popup;
    popup.popup = true;
    if (!RestText(line, pos, &popup.text)) return false;
    st->menuStack.push_back(std::move(popup));
    return true;
  }
  if (word == "ITEM") {
    ResMenuItem item;
    int64_t id = 0;
    if (!NumberField(line, &pos, 0, 0xFFFF, &id) || !RestText(line, pos, &item.text)) return false;
    item.id = static_cast<uint32_t>(id);
    st->menuStack.back().items.push_back(std::move(item));
    return st->menuStack.back().items.size() <= 1024;
  }
  return false;
}

// Opens a DIALOG or MENU block or stores a picture record. For a word it doesn't know it returns
// true, so the line is passed over and the parse goes on.
bool ParseBlockStart(const std::string &word, const std::string &line, size_t pos, const std::string &folder,
                     ParseState *st, ResourceLibrary *out, bool *handled) {
  *handled = true;
  if (word == "DIALOG") {
    std::string name;
    ResDialog d;
    if (!NextToken(line, &pos, &name) || !IntField(line, &pos, &d.x) || !IntField(line, &pos, &d.y) ||
        !IntField(line, &pos, &d.w) || !IntField(line, &pos, &d.h) || !StyleField(line, &pos, &d.style) || d.w < 0 ||
        d.h < 0)
      return false;
    std::string extra;
    if (NextToken(line, &pos, &extra)) return false;
    int64_t id = 0;
    d.id = ParseNumber(name, 1, 0xFFFF, &id) ? static_cast<int>(id) : 0;
    st->block = Block::kDialog;
    st->dialog = std::move(d);
    st->dialogKey = NameKey(name);
    return true;
  }
  if (word == "MENU") {
    std::string name, extra;
    if (!NextToken(line, &pos, &name) || NextToken(line, &pos, &extra)) return false;
    st->block = Block::kMenu;
    st->menuKey = NameKey(name);
    // The bottom entry stands for the menu itself, so top-level items and popups attach the same
    // way as nested ones.
    st->menuStack.assign(1, ResMenuItem{});
    st->menuStack[0].popup = true;
    return true;
  }
  if (word == "BITMAP") return ParsePictureRecord(line, pos, folder, true, &out->bitmaps, true);
  if (word == "ICON") return ParsePictureRecord(line, pos, folder, false, &out->icons, false);
  if (word == "CURSOR") return ParsePictureRecord(line, pos, folder, false, &out->cursors, false);
  *handled = false;
  return true;
}

}  // namespace

// A value that fits in 16 bits is an integer id, not an address, and must not be read through: 5
// gives #5. A string is raised to upper case for a to z only, as in NameKey, so the string #5
// gives the same key as the id.
std::u16string ResourceKey(const char16_t *name) {
  if (name == nullptr) return std::u16string();
  uintptr_t value = reinterpret_cast<uintptr_t>(name);
  if ((value >> 16) == 0) {
    std::string digits = "#";
    digits += std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  }
  std::u16string key;
  for (const char16_t *p = name; *p != 0; ++p) key += (*p >= u'a' && *p <= u'z') ? static_cast<char16_t>(*p - 32) : *p;
  return key;
}

void SetKnownClassCheck(KnownClassFn fn) { gKnownClass = fn; }

bool LooksLikeResourceLibrary(const char *head, size_t size) {
  std::string h(head, size);
  size_t at = SkipBom(h);
  size_t n = sizeof kSignature - 1;
  if (h.size() < at + n || h.compare(at, n, kSignature) != 0) return false;
  // The signature must end here, so KORVRES 10 isn't taken for KORVRES 1.
  return h.size() == at + n || h[at + n] == '\n' || h[at + n] == '\r' || IsBlank(h[at + n]);
}

// Records are stored as they are read and out isn't cleared, so after a failure it still holds
// those before the bad line.
bool ParseResourceLibrary(const std::string &text, ResourceLibrary *out, size_t *badLine, const std::string &folder) {
  size_t pos = SkipBom(text);
  size_t lineNo = 0;
  bool ok = true;
  ParseState st;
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
    // Skipped before the block tests, so comments and empty lines may also stand within a DIALOG
    // or MENU.
    if (at == line.size() || line[at] == '#') continue;
    if (st.block == Block::kDialog) {
      ok = ParseDialogLine(line, at, &st, out);
      continue;
    }
    if (st.block == Block::kMenu) {
      ok = ParseMenuLine(line, at, &st, out);
      continue;
    }
    if (line.compare(at, 6, "STRING") == 0 && (at + 6 == line.size() || IsBlank(line[at + 6]))) {
      ok = ParseStringRecord(line, at + 6, out);
      continue;
    }
    std::string word;
    size_t wordEnd = at;
    NextToken(line, &wordEnd, &word);
    bool handled = false;
    ok = ParseBlockStart(word, line, wordEnd, folder, &st, out, &handled);
    // records of other kinds are left to the readers that know them
  }
  if (ok && st.block != Block::kNone) {
    ok = false;  // a dialog or menu without its END
    // Reports the line after the last one counted, where the END was due.
    ++lineNo;
  }
  if (!ok && badLine != nullptr) *badLine = lineNo;
  return ok;
}

}  // namespace korvplat
