// The player's scene fonts: engine fonts whose glyphs come from the system's bitmap font
// master scaled to the font's pixel height (nearest pixel) and turned by its angle, their
// outlines the union of the master's ink squares, and the strings laid out along the
// glyph advances; UTF-8 scene text into UTF-16.
#include <algorithm>
#include <cmath>

#include "gdi/engine_internal.h"
#include "gdi/font_glyphs.h"

namespace korvengine {
namespace {

constexpr int kMasterRows = 10;    // 1 leading row, 7 above the baseline, 2 below
constexpr int kMasterAscent = 8;   // rows above the baseline, the leading one included
constexpr FWORD kUnitsPerEm = 2048;
constexpr HGLYPH kBoxGlyph = 0;    // every character outside printable ASCII
constexpr HGLYPH kGlyphCount = 96;

// One master glyph: its width in columns and its ink (bit c of row r = column c).
struct MasterGlyph {
  int width = 0;
  uint8_t rows[kMasterRows] = {};
};

MasterGlyph ParseMaster(const char *text) {
  MasterGlyph g;
  int row = 1, col = 0;
  for (const char *p = text; *p != 0 && row < kMasterRows; ++p) {
    if (*p == '|') {
      ++row;
      col = 0;
      continue;
    }
    if (*p == '#' && col < 8) g.rows[row] = static_cast<uint8_t>(g.rows[row] | (1u << col));
    ++col;
    g.width = std::max(g.width, col);
  }
  return g;
}

const MasterGlyph &Master(HGLYPH hg) {
  static const struct Table {
    MasterGlyph glyphs[kGlyphCount];
    Table() {
      glyphs[kBoxGlyph] = ParseMaster(korvplat::kBoxRows);
      for (HGLYPH i = 1; i < kGlyphCount; ++i) glyphs[i] = ParseMaster(korvplat::kGlyphRows[i - 1]);
    }
  } table;
  return table.glyphs[hg < kGlyphCount ? hg : kBoxGlyph];
}

HGLYPH GlyphOf(char16_t ch) { return ch >= 0x20 && ch < 0x7F ? static_cast<HGLYPH>(ch - 0x20 + 1) : kBoxGlyph; }

LONG Scaled(int cells, LONG height) { return static_cast<LONG>((static_cast<int64_t>(cells) * height + kMasterRows / 2) / kMasterRows); }

// The font's direction: cosine and sine of its angle, exact at the quarter turns.
struct Turn {
  double c = 1, s = 0;
  explicit Turn(LONG angle) {
    const double r = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    c = std::round(std::cos(r) * 1e9) / 1e9;
    s = std::round(std::sin(r) * 1e9) / 1e9;
  }
  // A point of the unturned cell (u right, v down, from the glyph position) on the page.
  double X(double u, double v) const { return u * c + v * s; }
  double Y(double u, double v) const { return -u * s + v * c; }
};

// The glyph's cell before turning: its pixel width and left edge (mirrored cells lie left
// of the position), and its advance.
struct Cell {
  LONG width, left, advance, ascent, height;
};

Cell CellOf(const SceneOp::Font &f, HGLYPH hg) {
  const MasterGlyph &m = Master(hg);
  Cell c;
  c.height = f.height;
  c.ascent = Scaled(kMasterAscent, f.height);
  c.width = std::max<LONG>(1, Scaled(m.width, f.height));
  c.advance = std::max<LONG>(1, Scaled(m.width + 1, f.height));
  c.left = f.mirror ? -c.width : 0;
  return c;
}

bool Ink(const MasterGlyph &m, const Cell &cell, const SceneOp::Font &f, LONG x, LONG y) {
  // Nearest master cell of the pixel's centre; a mirrored glyph reads its columns backwards.
  const LONG px = f.mirror ? cell.width - 1 - x : x;
  const int col = static_cast<int>((2 * px + 1) * m.width / (2 * cell.width));
  const int row = static_cast<int>((2 * y + 1) * kMasterRows / (2 * cell.height));
  if (col < 0 || col >= m.width || row < 0 || row >= kMasterRows) return false;
  const bool bold = f.bold && col > 0 && (m.rows[row] & (1u << (col - 1))) != 0;
  return (m.rows[row] & (1u << col)) != 0 || bold;
}

GlyphSpec BuildGlyph(const SceneOp::Font &f, HGLYPH hg) {
  const MasterGlyph &m = Master(hg);
  const Cell cell = CellOf(f, hg);
  const Turn t(f.angle);
  GlyphSpec g;
  g.hg = hg;
  // The turned cell's bounds on whole pixels.
  const double us[2] = {static_cast<double>(cell.left), static_cast<double>(cell.left + cell.width)};
  const double vs[2] = {static_cast<double>(-cell.ascent), static_cast<double>(cell.height - cell.ascent)};
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (double u : us)
    for (double v : vs) {
      x0 = std::min(x0, t.X(u, v));
      x1 = std::max(x1, t.X(u, v));
      y0 = std::min(y0, t.Y(u, v));
      y1 = std::max(y1, t.Y(u, v));
    }
  const LONG left = static_cast<LONG>(std::floor(x0)), top = static_cast<LONG>(std::floor(y0));
  g.origin = POINTL{left, top};
  g.cx = static_cast<LONG>(std::ceil(x1)) - left;
  g.cy = static_cast<LONG>(std::ceil(y1)) - top;
  const LONG rowBytes = (g.cx + 7) / 8;
  g.bits.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(g.cy), 0);
  for (LONG y = 0; y < g.cy; ++y)
    for (LONG x = 0; x < g.cx; ++x) {
      // Back from the page to the unturned cell.
      const double X = left + x + 0.5, Y = top + y + 0.5;
      const double u = X * t.c - Y * t.s, v = X * t.s + Y * t.c;
      const LONG cu = static_cast<LONG>(std::floor(u)) - cell.left, cv = static_cast<LONG>(std::floor(v)) + cell.ascent;
      if (cu < 0 || cu >= cell.width || cv < 0 || cv >= cell.height || !Ink(m, cell, f, cu, cv)) continue;
      g.bits[static_cast<size_t>(y * rowBytes + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  // The outline: one closed square a run of ink cells in a master row, scaled and turned.
  for (int row = 0; row < kMasterRows; ++row) {
    for (int col = 0; col < m.width;) {
      if ((m.rows[row] & (1u << col)) == 0) {
        ++col;
        continue;
      }
      int end = col;
      while (end < m.width && (m.rows[row] & (1u << end)) != 0) ++end;
      double ua = static_cast<double>(col) * cell.width / m.width, ub = static_cast<double>(end) * cell.width / m.width;
      if (f.mirror) {
        const double a = -ub, b = -ua;
        ua = a;
        ub = b;
      }
      const double va = static_cast<double>(row) * cell.height / kMasterRows - cell.ascent;
      const double vb = static_cast<double>(row + 1) * cell.height / kMasterRows - cell.ascent;
      auto fix = [&t](double u, double v) {
        return POINTFIX{static_cast<FIX>(std::lround(t.X(u, v) * 16)), static_cast<FIX>(std::lround(t.Y(u, v) * 16))};
      };
      PathFigure fig;
      fig.start = fix(ua, va);
      PathSegment seg;
      seg.points = {fix(ub, va), fix(ub, vb), fix(ua, vb)};
      fig.segments.push_back(seg);
      fig.closed = true;
      g.outline.figures.push_back(fig);
      col = end;
    }
  }
  return g;
}

}  // namespace

FONTOBJ *MakeSceneFont(const SceneOp::Font &f, ULONG iUniq) {
  FontSpec spec;
  spec.family = f.family;
  spec.face = f.face;
  spec.fsType = f.embed;
  spec.unitsPerEm = kUnitsPerEm;
  spec.ascender = static_cast<FWORD>(kUnitsPerEm * kMasterAscent / kMasterRows);
  spec.descender = static_cast<FWORD>(kUnitsPerEm - spec.ascender);
  spec.weight = f.bold ? 700 : 400;
  spec.fontType = FO_TYPE_TRUETYPE | (f.bold ? FO_SIM_BOLD : 0) | (f.italic ? FO_SIM_ITALIC : 0);
  spec.iUniq = iUniq;
  if (f.fixed != 0) spec.pitchAndFamily = 0x31;  // fixed pitch, modern
  // The em is the font's height in pixels, turned by its angle; a mirror turns x around.
  const Turn t(f.angle);
  const float k = static_cast<float>(f.height) / static_cast<float>(kUnitsPerEm);
  const float m = f.mirror ? -1.0f : 1.0f;
  spec.xformKind = f.angle == 0 && !f.mirror ? GX_SCALE : GX_GENERAL;
  spec.xform = XFORML{m * k * static_cast<float>(t.c), -m * k * static_cast<float>(t.s), k * static_cast<float>(t.s),
                      k * static_cast<float>(t.c), 0.0f, 0.0f};
  for (HGLYPH hg = 0; hg < kGlyphCount; ++hg) spec.glyphs.push_back(BuildGlyph(f, hg));
  return MakeFont(spec);
}

STROBJ *MakeSceneString(const SceneOp::Font &f, const std::u16string &text, POINTL origin) {
  StringSpec s;
  const Turn t(f.angle);
  const double dir = f.mirror ? -1.0 : 1.0;
  double pen = 0;
  RECTL box{origin.x, origin.y, origin.x, origin.y};
  bool first = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const HGLYPH hg = GlyphOf(text[i]);
    s.glyphs.push_back(hg);
    s.text += f.index ? static_cast<char16_t>(hg) : text[i];
    const double along = f.fixed != 0 ? static_cast<double>(f.fixed) * static_cast<double>(i) : pen;
    const POINTL at{origin.x + static_cast<LONG>(std::lround(t.X(dir * along, 0))),
                    origin.y + static_cast<LONG>(std::lround(t.Y(dir * along, 0)))};
    s.positions.push_back(at);
    const Cell cell = CellOf(f, hg);
    pen += cell.advance;
    // The background: the union of the turned cells.
    const double us[2] = {static_cast<double>(cell.left), static_cast<double>(cell.left + cell.width)};
    const double vs[2] = {static_cast<double>(-cell.ascent), static_cast<double>(cell.height - cell.ascent)};
    for (double u : us)
      for (double v : vs) {
        const LONG x = at.x + static_cast<LONG>(std::lround(t.X(u, v))), y = at.y + static_cast<LONG>(std::lround(t.Y(u, v)));
        if (first) box = RECTL{x, y, x, y};
        first = false;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  }
  s.background = box;
  // Lines along x are horizontal; turned lines carry no direction flag (the player writes
  // no vertical faces, whose strings alone are SO_VERTICAL).
  FLONG accel = 0;
  if (f.angle == 0) accel = SO_HORIZONTAL | (f.mirror ? SO_REVERSED : 0);
  else if (f.angle == 180) accel = SO_HORIZONTAL | (f.mirror ? 0 : SO_REVERSED);
  if (f.index) accel |= SO_GLYPHINDEX_TEXTOUT;
  if (f.fixed != 0) accel |= SO_FLAG_DEFAULT_PLACEMENT;
  s.flAccel = accel;
  s.ulCharInc = f.fixed != 0 ? static_cast<ULONG>(f.fixed) : 0;
  return MakeString(s);
}

bool Utf8ToWide(const std::string &text, std::u16string *out) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) return false;
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *out += static_cast<char16_t>(0xD800 + (cp >> 10));
      *out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *out += static_cast<char16_t>(cp);
    }
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace korvengine
