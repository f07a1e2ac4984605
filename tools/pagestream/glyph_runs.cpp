// Run-length form of glyph bitmaps: control byte (run bit, zero count, length - 1),
// 0xFF extension bytes for the zero count first and then the length, then the data.
#include <cstdio>
#include <cstring>

#include "pagestream/pagestream.h"

namespace pagestream {

// Reads one extension: 0xFF bytes add 255 each, a final byte 0-254 adds itself.
static bool ReadExtension(const uint8_t *src, size_t n, size_t *pos, size_t *value) {
  size_t add = 0;
  while (*pos < n) {
    uint8_t b = src[(*pos)++];
    add += b;
    if (b != 0xFF) {
      *value += add;
      return true;
    }
  }
  return false;
}

long ExpandGlyphRuns(const uint8_t *src, size_t n, uint8_t *dst, size_t size, char *reason, size_t reasonSize) {
  size_t pos = 0, out = 0, itemAt = 0;
  long result = -1;
  const char *fault = nullptr;
  if (src == nullptr && n != 0) fault = "no data";
  while (pos < n && fault == nullptr) {
    itemAt = pos;
    uint8_t control = src[pos++];
    bool run = (control & 0x80) != 0;
    size_t zeros = (control >> 3) & 15;
    size_t length = (control & 7) + 1u;
    if (zeros == 15 && !ReadExtension(src, n, &pos, &zeros)) fault = "zero-count extension cut short";
    if (fault == nullptr && length == 8 && !ReadExtension(src, n, &pos, &length))
      fault = "length extension cut short";
    if (fault != nullptr) break;
    size_t produced = run ? length + 1 : length;
    size_t dataBytes = run ? 1 : length;
    if (n - pos < dataBytes) {
      fault = "item data cut short";
    } else if (zeros > size - out || produced > size - out - zeros) {
      fault = "output past the glyph";
    } else {
      if (dst != nullptr) {
        std::memset(dst + out, 0, zeros);
        if (run)
          std::memset(dst + out + zeros, src[pos], produced);
        else
          std::memcpy(dst + out + zeros, src + pos, produced);
      }
      out += zeros + produced;
      pos += dataBytes;
    }
  }
  if (fault == nullptr) {
    if (dst != nullptr) std::memset(dst + out, 0, size - out);
    result = static_cast<long>(out);
  } else if (reason != nullptr) {
    std::snprintf(reason, reasonSize, "run-length item at data byte %zu: %s", itemAt, fault);
  }
  return result;
}

}  // namespace pagestream
