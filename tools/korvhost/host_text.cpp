// Text conversion for korvhost between the driver's UTF-16 and the terminal's UTF-8, and
// shell quoting of the command lines it prints.
#include "host_text.h"

#include <cstdint>

// Converts text between UTF-16 and UTF-8 and quotes words for a shell. Both directions go through
// one code point at a time: HostUtf8 joins surrogate pairs and hands each code point to
// AppendUtf8, while HostWide decodes bytes and splits large code points into pairs again. Input
// that cannot be decoded becomes U+FFFD and the conversion goes on, so neither direction reports
// failure.
static void AppendUtf8(uint32_t c, std::string *out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string HostUtf8(const std::u16string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(c, &out);
  }
  return out;
}

std::string HostUtf8(const char16_t *text) {
  return text == nullptr ? std::string() : HostUtf8(std::u16string(text));
}

// The lead byte tells how many continuation bytes must follow, and each of them adds six bits to
// c.
std::u16string HostWide(const std::string &text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    uint32_t c = b;
    size_t need = 0;
    if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      need = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      need = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      need = 3;
    } else if (b >= 0x80) {
      // No real sequence needs this many bytes, so the value serves as the mark for a byte that
      // cannot start one.
      need = SIZE_MAX;  // a stray continuation or invalid byte
    }
    bool ok = need != SIZE_MAX;
    for (size_t k = 1; ok && k <= need; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        ok = false;
      } else {
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
    }
    if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += u'\xFFFD';
      // Moves on by one byte only, so a good character after a broken sequence is kept: E2 82 41
      // gives U+FFFD twice and then "A".
      ++i;
      continue;
    }
    i += need + 1;
    if (c >= 0x10000) {
      // The reverse of the joining in HostUtf8: 0x1F600 leaves 0xF600, whose upper bits give D83D
      // and lower ten bits DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::u16string HostWide(const char *text) {
  return text == nullptr ? std::u16string() : HostWide(std::string(text));
}

std::string HostShellQuote(const std::string &word) {
  // An empty word counts as not plain and comes out as '', since without quotes the shell would
  // see no argument at all.
  bool plain = !word.empty();
  for (char c : word) {
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    for (const char *p = "_-./:,=+@%"; !safe && *p != 0; ++p) safe = c == *p;
    if (!safe) plain = false;
  }
  if (plain) return word;
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      // Nothing can be escaped within single quotes, so the quote is closed, an escaped one
      // written and a new quote opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}
