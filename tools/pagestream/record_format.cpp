// One text line per record for listings: the record's name and its fields.
#include <cstdio>
#include <cstring>

#include "pagestream/pagestream.h"

namespace pagestream {

// Formats one decoded record as a short line of text, switching on the opcode to pick the fields
// that CheckRecord fills for it. FormatRecord reads the view without checking it again, so it
// needs a record that passed that check. Rectangles are first printed into small local buffers and
// then inserted with %s. All output goes through snprintf, so a text that is too long is cut at
// size and still ends in a zero.
static int R(char *t, size_t n, const Rect &r) {
  return std::snprintf(t, n, "(%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
}

void FormatRecord(const Record &rec, char *text, size_t size) {
  if (text == nullptr || size == 0) return;
  // 64 bytes hold the longest rectangle: four numbers of 11 characters and 7 of punctuation make
  // 51. b stays empty when there is no second rectangle, so it can be printed either way.
  char a[64] = "", b[64] = "";
  const auto &u = rec.u;
  switch (rec.opcode) {
    case 0x10:
      R(a, sizeof a, u.rect.rect);
      if (u.rect.hasSecond) R(b, sizeof b, u.rect.second);
      std::snprintf(text, size, "rect op=%u %s%s%s", u.rect.operation, a, u.rect.hasSecond ? " second=" : "", b);
      break;
    case 0x11: case 0x12:
      R(a, sizeof a, u.path.bounds);
      // op is the low three bits of flags, printed again beside the full byte.
      std::snprintf(text, size, "path%s flags=0x%02x op=%u bounds=%s weight=%u subpaths=%u lines=%u beziers=%u",
                    rec.opcode == 0x12 ? "-lines" : "", u.path.flags, u.path.flags & 7, a, u.path.weight,
                    u.path.subpathCount, u.path.lineCount, u.path.bezierCount);
      break;
    case 0x13:
      R(a, sizeof a, u.spans.target);
      std::snprintf(text, size, "spans flags=0x%02x target=%s entries=%u%s", u.spans.flags, a, u.spans.count,
                    u.spans.wide ? " (32-bit)" : "");
      break;
    case 0x20:
      R(a, sizeof a, u.image.dest);
      std::snprintf(text, size, "image format=%02x.%02x.%02x code=%u bpp=%u src=%d,%d %dx%d dest=%s palette=%u rowbytes=%u",
                    u.image.formatHigh, u.image.formatLow, u.image.formatMid, u.image.code, u.image.bitsPerPixel,
                    u.image.srcX, u.image.srcY, u.image.srcW, u.image.srcH, a, u.image.paletteBytes, u.image.rowBytes);
      break;
    case 0x30: {
      int n = std::snprintf(text, size, "colour flags=0x%02x rgb=%02x%02x%02x", u.color.flags, u.color.rgb[0][0],
                            u.color.rgb[0][1], u.color.rgb[0][2]);
      // n is the length the text needed, not what was written, so it can reach size or more when
      // the buffer is short. Appending only while n is below size keeps both text + n and size - n
      // valid; a cut first part therefore ends the line.
      if (u.color.hasSecond && n > 0 && static_cast<size_t>(n) < size)
        n += std::snprintf(text + n, size - n, " second=%02x%02x%02x", u.color.rgb[1][0], u.color.rgb[1][1], u.color.rgb[1][2]);
      if (u.color.hasThird && n > 0 && static_cast<size_t>(n) < size)
        std::snprintf(text + n, size - n, " third=%02x%02x%02x", u.color.rgb[2][0], u.color.rgb[2][1], u.color.rgb[2][2]);
      break;
    }
    case 0x31: std::snprintf(text, size, "rop 0x%02x", u.byte.value); break;
    // CheckRecord admits only 1 and 2 here, so everything but 1 is opaque.
    case 0x32: std::snprintf(text, size, "mix %s", u.byte.value == 1 ? "transparent" : "opaque"); break;
    case 0x33:
      std::snprintf(text, size, "line-style unit=%u width=%u pattern=0x%08x", u.lineStyle.unit, u.lineStyle.width,
                    u.lineStyle.pattern);
      break;
    case 0x34: std::snprintf(text, size, "dash-offset %u", u.byte.value); break;
    case 0x35: std::snprintf(text, size, "line-cap %u", u.byte.value); break;
    // The miter limit is shown unreduced: 2560/256 stands for 10.
    case 0x36: std::snprintf(text, size, "line-join %u miter=%u/256", u.lineJoin.join, u.lineJoin.miter); break;
    case 0x37: std::snprintf(text, size, "clip-reset"); break;
    case 0x40:
      std::snprintf(text, size, "pattern flags=0x%02x size=%u data=%u", u.pattern.flags, u.pattern.size, u.pattern.dataLength);
      break;
    case 0x50: case 0x56: {
      char face[64];
      // The face is limited to 63 bytes to leave room for the zero, and bytes outside printable
      // ASCII become question marks so that the line stays plain text.
      size_t n = u.font.faceBytes < sizeof face - 1 ? u.font.faceBytes : sizeof face - 1;
      for (size_t i = 0; i < n; ++i) face[i] = (u.font.face[i] >= 0x20 && u.font.face[i] < 0x7F) ? static_cast<char>(u.font.face[i]) : '?';
      face[n] = 0;
      std::snprintf(text, size, "%s flags=0x%04x face=\"%s\" height=%d width=%d weight=%u escapement=%d charset=%u",
                    rec.opcode == 0x50 ? "font" : "download-font", u.font.flags, face, u.font.height, u.font.width,
                    u.font.weight, u.font.escapement, u.font.charset);
      break;
    }
    case 0x51:
      R(a, sizeof a, u.character.rect);
      std::snprintf(text, size, "character code=0x%04x at=%d,%d rect=%s%s", u.character.code, u.character.x,
                    u.character.y, a, u.character.flags ? " outline" : "");
      break;
    case 0x52:
      R(a, sizeof a, u.glyphString.background);
      // advances is 1 or equals characters, depending on flag 0x80.
      std::snprintf(text, size, "glyph-string flags=0x%02x at=%d,%d characters=%u advances=%u background=%s",
                    u.glyphString.flags, u.glyphString.x, u.glyphString.y, u.glyphString.count,
                    u.glyphString.advanceCount, a);
      break;
    case 0x53: case 0x57:
      // The suffix marks 0x57, whose glyph FinishPage does not record for later references.
      std::snprintf(text, size, "glyph-bitmap%s flags=0x%02x code=0x%04x at=%d,%d size=%ux%u data=%u compression=%u",
                    rec.opcode == 0x57 ? "-uncached" : "", u.glyph.flags, u.glyph.code, u.glyph.bitmapX, u.glyph.bitmapY,
                    u.glyph.width, u.glyph.height, u.glyph.dataLength, u.glyph.compression);
      break;
    case 0x54:
      // No position is printed, since this record carries none.
      std::snprintf(text, size, "glyph-definition flags=0x%02x code=0x%04x size=%ux%u data=%u compression=%u",
                    u.glyph.flags, u.glyph.code, u.glyph.width, u.glyph.height, u.glyph.dataLength, u.glyph.compression);
      break;
    case 0x55:
      std::snprintf(text, size, "glyph-positions flags=0x%02x at=%d,%d count=%u", u.positions.flags, u.positions.x,
                    u.positions.y, u.positions.count);
      break;
    case 0x60:
      std::snprintf(text, size, "page-begin %dx%d at %ux%u dpi", u.pageBegin.width, u.pageBegin.height,
                    u.pageBegin.xres, u.pageBegin.yres);
      break;
    case 0x61: std::snprintf(text, size, "page-end"); break;
    default: std::snprintf(text, size, "record 0x%02x", rec.opcode); break;
  }
}

}  // namespace pagestream
