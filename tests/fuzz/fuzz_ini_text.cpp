// Fuzz target: bytes as the text of an INI file held in memory (after a first byte that
// picks the ANSI code page, 1252 or the double-byte 932): sections searched, keys looked
// up one after another from where the last lookup ended, and the values found appended
// as lines to a bounded buffer. A value found is text of the input, on one line.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "services/ini_text.h"

namespace {

UINT g_codePage = 0;

const char16_t *const kSections[] = {u"Printer", u"KORV SL93 Color Laser", u"", u"\u30d7\u30ea\u30f3\u30bf", u"a]b"};
const char16_t *const kKeys[] = {u"Key", u"LockDefaultData", u"k", u"", u"\u30ad\u30fc", u"Copies"};
// A name longer than the lookups' own buffer of it.
const std::u16string kLongName(600, u'N');
const char16_t kDefault[] = u"<none>";

bool IsBreak(char16_t c) { return c >= 0x80 || c == u'?' || c == 0; }

// Every run of plain ASCII in the value (a replacement character ends one) is bytes of
// the input; the value holds no line end.
void CheckValue(const std::u16string &value, const std::string &text) {
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == u'\r' || value[i] == u'\n') FuzzFail("a value holds a line end");
    if (IsBreak(value[i])) {
      ++i;
      continue;
    }
    std::string run;
    while (i < value.size() && !IsBreak(value[i])) {
      if (value[i] == u'\r' || value[i] == u'\n') FuzzFail("a value holds a line end");
      run.push_back(static_cast<char>(value[i++]));
    }
    if (text.find(run) == std::string::npos) FuzzFail("a lookup returned text that is not in the input");
  }
}

void Lookups(const char *body, const std::string &text, std::vector<std::u16string> *found) {
  const size_t bodyBytes = body != nullptr ? std::strlen(body) : 0;
  DWORD position = 0;
  const DWORD sizes[] = {1, 2, 11, 64, 1024, 1025, 70000};
  static std::vector<char16_t> out(70000 + 1);
  int round = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const char16_t *key : kKeys) {
      const DWORD size = sizes[round++ % (sizeof sizes / sizeof sizes[0])];
      out[size] = 0x5A5A;  // past the room given: must stay
      const WORD n = GetIniBufferString(key, kDefault, out.data(), size, body, &position);
      if (out[size] != 0x5A5A) FuzzFail("a lookup wrote past its buffer");
      if (n >= size || out[n] != 0) FuzzFail("a lookup's length is not its text's");
      if (position > bodyBytes) FuzzFail("a lookup resumes past the end of the text");
      const std::u16string value(out.data(), n);
      // The default comes back cut to the room given.
      if (std::u16string(kDefault).compare(0, value.size(), value) != 0) CheckValue(value, text);
      found->push_back(value);
      GetIniBufferInt(key, -7, body, &position);
      if (position > bodyBytes) FuzzFail("a lookup resumes past the end of the text");
    }
  }
}

// The long name is cut to the lookups' buffer (each conversion of it is slow: once).
void LongNameLookups(const char *buffer) {
  const char *body = FindIniBufferSection(kLongName.c_str(), buffer);
  if (body != nullptr && std::strchr(buffer, '[') == nullptr) FuzzFail("a section was found in a text without headers");
  char16_t out[64];
  DWORD position = 0;
  GetIniBufferString(kLongName.c_str(), kDefault, out, 64, buffer, &position);
  if (position > std::strlen(buffer)) FuzzFail("a lookup resumes past the end of the text");
}

void Appends(const std::vector<std::u16string> &values) {
  for (DWORD capacity : {16u, 300u, 8192u}) {
    std::vector<char> buffer(capacity + 1, 0);
    buffer[capacity] = 'Z';
    DWORD length = 0;
    size_t k = 0;
    for (const std::u16string &value : values) {
      const char16_t *key = kKeys[k++ % (sizeof kKeys / sizeof kKeys[0])];
      const DWORD before = length;
      const std::vector<char> was(buffer.begin(), buffer.end());
      const BOOL ok = AppendIniBufferLine(&length, key, value.c_str(), buffer.data(), capacity);
      if (buffer[capacity] != 'Z') FuzzFail("a line was appended past the buffer");
      if (!ok && (length != before || buffer != was)) FuzzFail("a refused line changed the buffer");
      if (ok && (length >= capacity || buffer[length] != 0)) FuzzFail("an appended line is not closed inside the buffer");
      if (ok && key[0] != 0 && (length < before + 3 || buffer[length - 2] != '\r' || buffer[length - 1] != '\n'))
        FuzzFail("an appended line does not end with its line end");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzMachineRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const UINT codePage = (data[0] & 1u) != 0 ? 932 : 1252;
  if (codePage != g_codePage) {
    if (!KorvSetAnsiCodePage(codePage)) FuzzFail("cannot set the code page");
    g_codePage = codePage;
  }
  // As a loaded file: the bytes followed by one NUL, in a buffer of exactly that size.
  std::vector<char> buffer(data + 1, data + size);
  buffer.push_back(0);
  const std::string text(buffer.data(), buffer.size() - 1);

  std::vector<std::u16string> found;
  Lookups(buffer.data(), text, &found);
  for (const char16_t *section : kSections) {
    const char *body = FindIniBufferSection(section, buffer.data());
    if (body != nullptr && (body < buffer.data() || body > buffer.data() + std::strlen(buffer.data())))
      FuzzFail("a section's body lies outside the text");
    Lookups(body, text, &found);
  }
  LongNameLookups(buffer.data());
  Appends(found);
  return 0;
}
