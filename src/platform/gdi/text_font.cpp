// Text of the stand-in display in the system's own bitmap font: the font's scaling,
// metrics and ABC widths, drawing (opaque boxes, clipping, rotation, outlines into paths),
// DrawTextW's layout, and the fixed font list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/font_glyphs.h"
#include "gdi/gdi_internal.h"
#include "platform_test/gdi_controls.h"
#include "platform/kernel.h"

namespace korvplat {
namespace {

// Scales one small master font to every requested size. SpecOf turns a LOGFONTW into cell
// measures, RenderMask paints a string into an upright mask, and Rotate maps that mask to device
// pixels within the context's bounds. DrawText then fills the runs, or adds outlines when a path
// is open. Measuring calls use the same Advance as drawing without explicit spacing, so reported
// and drawn widths agree. The exported calls hold the GDI lock, except while font callbacks run.
const int kMasterHeight = 10;  // cell rows of the master: 1 leading, 7 above the baseline, 2 below
const int kMasterAscent = 8;
const int kMaxCellHeight = 1024;
const int kMaxText = 65536;
// Limits one string's mask to 16,777,216 cells, one byte each.
const int64_t kMaxMaskCells = int64_t{1} << 24;

struct Glyph {
  int width = 0;
  uint8_t rows[kMasterHeight] = {};  // bit i = column i
};

struct Master {
  Glyph glyphs[95];
  Glyph box;
  static void Parse(const char *text, Glyph *g) {
    // Starts at row 1 because row 0 is the blank leading. '|' ends a row, '#' is ink and any other
    // character is a blank column. "##|.#" gives rows[1] = 3, rows[2] = 2 and width 2.
    int row = 1, col = 0;
    for (const char *p = text; *p != 0 && row < kMasterHeight; ++p) {
      if (*p == '|') {
        ++row;
        col = 0;
        continue;
      }
      if (*p == '#') g->rows[row] = static_cast<uint8_t>(g->rows[row] | (1u << col));
      ++col;
      g->width = std::max(g->width, col);
    }
  }
  Master() {
    for (int i = 0; i < 95; ++i) Parse(kGlyphRows[i], &glyphs[i]);
    Parse(kBoxRows, &box);
  }
};

const Glyph &GlyphOf(char16_t ch) {
  static const Master master;
  // The master covers 0x20 to 0x7E, so 'A' (0x41) is glyph 33. Everything else, control characters
  // included, shows as the box.
  return ch >= 0x20 && ch < 0x7F ? master.glyphs[ch - 0x20] : master.box;
}

// A font as drawn: the cell height and the derived sizes.
struct FontSpec {
  // The defaults equal what SpecOf derives for a height of 16.
  int height = 16;
  int ascent = 13;
  int gap = 2;
  int bold = 0;   // extra column of the smear
  int shift = 0;  // italic shear at the top row
  int escapement = 0;
  bool underline = false, strikeOut = false;
  LONG weight = FW_NORMAL;
};

FontSpec SpecOf(const LOGFONTW &f) {
  FontSpec s;
  int h = 16;
  if (f.lfHeight > 0) h = f.lfHeight;
  // A negative height leaves out the leading row, 9 of the 10 master rows, so it is scaled by
  // 10/9: -16 gives 164 / 9 = 18. Testing the limit first avoids negating or multiplying a huge
  // value.
  if (f.lfHeight < 0) h = f.lfHeight < -kMaxCellHeight ? kMaxCellHeight : (-f.lfHeight * kMasterHeight + 4) / 9;
  s.height = std::max(1, std::min(h, kMaxCellHeight));
  // Rounds to the nearest pixel: height 16 gives ascent 133 / 10 = 13 and gap 21 / 10 = 2. The
  // lower limit of 1 keeps tiny fonts from getting a zero ascent or gap.
  s.ascent = std::max(1, (s.height * kMasterAscent + kMasterHeight / 2) / kMasterHeight);
  s.gap = std::max(1, (s.height + kMasterHeight / 2) / kMasterHeight);
  s.weight = f.lfWeight == 0 ? FW_NORMAL : f.lfWeight;
  s.bold = s.weight >= 600 ? 1 : 0;
  // About a quarter of the ascent, so an ascent of 13 leans 3 pixels at the top row.
  s.shift = f.lfItalic != 0 ? std::max(1, (s.ascent + 2) / 4) : 0;
  // Tenths of a degree, reduced to less than one full turn with the sign kept.
  s.escapement = f.lfEscapement % 3600;
  s.underline = f.lfUnderline != 0;
  s.strikeOut = f.lfStrikeOut != 0;
  return s;
}

int InkWidth(const FontSpec &s, const Glyph &g) {
  // A 5-column glyph at height 16 is 85 / 10 = 8 pixels wide. Very small sizes still keep one
  // pixel.
  return std::max(1, (g.width * s.height + kMasterHeight / 2) / kMasterHeight);
}
// The one definition of a character's step. Measuring, wrapping and drawing all rely on it, so a
// change here moves them together.
int Advance(const FontSpec &s, char16_t ch) { return InkWidth(s, GlyphOf(ch)) + s.bold + s.gap; }

ABC AbcOf(const FontSpec &s, char16_t ch) {
  ABC abc;
  abc.abcA = 0;
  abc.abcB = static_cast<UINT>(InkWidth(s, GlyphOf(ch)) + s.bold + s.shift);
  // The three widths add up to Advance. The slant counted in B is taken back here, so C can be
  // negative: gap 2 with shift 3 gives -1.
  abc.abcC = s.gap - s.shift;
  return abc;
}

int TextWidth(const FontSpec &s, const char16_t *text, size_t n) {
  int w = 0;
  for (size_t i = 0; i < n; ++i) w += Advance(s, text[i]);
  return w;
}

// Derived afresh on each call, so a newly selected font takes effect at once.
FontSpec ContextFont(const DrawContext &c) { return SpecOf(c.font ? c.font->font : LOGFONTW{}); }

// The drawn text as a mask: ink cells of the unrotated text box.
struct Mask {
  int width = 0, height = 0, box = 0;  // box: the advance width
  std::vector<uint8_t> ink;
};

// Given spacing replaces the font's own advance, with negative values taken as 0. The mask is
// wider than the advance total to leave room for the slant and the bold column at the end.
void RenderMask(const FontSpec &s, const char16_t *text, size_t n, const INT *dx, Mask *m) {
  int total = 0;
  for (size_t i = 0; i < n; ++i) total += dx != nullptr ? std::max(0, static_cast<int>(dx[i])) : Advance(s, text[i]);
  m->box = total;
  m->width = total + s.shift + s.bold + 1;
  m->height = s.height;
  m->ink.assign(static_cast<size_t>(m->width) * m->height, 0);
  int x0 = 0;
  for (size_t i = 0; i < n; ++i) {
    const Glyph &g = GlyphOf(text[i]);
    const int ink = InkWidth(s, g);
    for (int y = 0; y < s.height; ++y) {
      // Samples at the middle of each target row. At height 16, rows 0 and 1 read master row 0,
      // row 2 reads 50 / 32 = 1 and row 15 reads row 9. The columns below use the same rule.
      const uint8_t bits = g.rows[((2 * y + 1) * kMasterHeight) / (2 * s.height)];
      if (bits == 0) continue;
      // The lean falls from the full shift at the top to zero at the last row above the baseline,
      // and rows below stay upright. For ascent 13 and shift 3, row 0 moves 3, row 6 moves 1 and
      // row 12 none. The max avoids dividing by zero when the ascent is 1.
      const int slant = y < s.ascent ? (s.shift * (s.ascent - 1 - y)) / std::max(1, s.ascent - 1) : 0;
      uint8_t *row = m->ink.data() + static_cast<size_t>(y) * m->width;
      for (int x = 0; x < ink; ++x) {
        if (((bits >> (((2 * x + 1) * g.width) / (2 * ink))) & 1u) == 0) continue;
        const int px = x0 + x + slant;
        // Tight spacing can push a glyph past the mask's right edge, so each write is checked.
        if (px >= 0 && px < m->width) row[px] = 1;
        if (s.bold != 0 && px + 1 < m->width) row[px + 1] = 1;
      }
    }
    x0 += dx != nullptr ? std::max(0, static_cast<int>(dx[i])) : Advance(s, text[i]);
  }
  // The underline takes the first row below the baseline and is left out when the cell has none.
  // The strike-out lies two thirds down the ascent, row 8 of 13. Both run the advance width only,
  // and -1 means no line.
  const int lines[] = {s.underline && s.ascent < s.height ? s.ascent : -1, s.strikeOut ? (s.ascent * 2) / 3 : -1};
  for (int y : lines)
    if (y >= 0) std::fill(m->ink.begin() + static_cast<long>(y) * m->width, m->ink.begin() + static_cast<long>(y) * m->width + total, 1);
}

// The mask turned by the escapement about the text origin into device pixels: 1 box, 2 ink.
struct Coverage {
  // Position is in device pixels; a cell of 0 lies outside the text and is left untouched.
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> cells;
};

// Only the part inside `limit` (the context's bounds) is computed.
void Rotate(const Mask &m, int ox, int oy, int escapement, const RECT &limit, Coverage *cov) {
  const double a = escapement * 3.14159265358979323846 / 1800.0;
  double cs = std::cos(a), sn = std::sin(a);
  // Quarter turns leave tiny residues such as cos 90 = 6e-17. Snapping them to exact values keeps
  // floor and ceil below from widening the area by a stray pixel.
  if (std::fabs(cs) < 1e-9) cs = 0;
  if (std::fabs(sn) < 1e-9) sn = 0;
  if (std::fabs(cs - 1) < 1e-9) cs = 1;
  if (std::fabs(cs + 1) < 1e-9) cs = -1;
  if (std::fabs(sn - 1) < 1e-9) sn = 1;
  if (std::fabs(sn + 1) < 1e-9) sn = -1;
  // Corners of the box: x' = u cos + v sin, y' = -u sin + v cos (counter-clockwise on screen).
  double xs[4], ys[4];
  // Worked case: a 40 x 16 mask at escapement 900 has sn = 1 and cs = 0, so it covers x from 0 to
  // 16 and y from -40 to 0, and reads upwards.
  const double us[4] = {0, static_cast<double>(m.width), 0, static_cast<double>(m.width)};
  const double vs[4] = {0, 0, static_cast<double>(m.height), static_cast<double>(m.height)};
  for (int i = 0; i < 4; ++i) {
    xs[i] = us[i] * cs + vs[i] * sn;
    ys[i] = -us[i] * sn + vs[i] * cs;
  }
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  // Works in 64 bits so that origin plus extent cannot overflow before it is cut to the limit.
  const int64_t left = ox + static_cast<int64_t>(std::floor(minX)), top = oy + static_cast<int64_t>(std::floor(minY));
  const int64_t right = ox + static_cast<int64_t>(std::ceil(maxX)), bottom = oy + static_cast<int64_t>(std::ceil(maxY));
  cov->left = static_cast<int>(std::max<int64_t>(left, limit.left));
  cov->top = static_cast<int>(std::max<int64_t>(top, limit.top));
  // Text wholly outside the limit gets width or height 0, and the loops below then do nothing.
  cov->width = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(right, limit.right) - cov->left));
  cov->height = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(bottom, limit.bottom) - cov->top));
  cov->cells.assign(static_cast<size_t>(cov->width) * cov->height, 0);
  for (int y = 0; y < cov->height; ++y)
    for (int x = 0; x < cov->width; ++x) {
      // Goes backwards from each device pixel's centre to a mask cell. Going forwards from the
      // mask would leave holes in turned text.
      const double px = cov->left + x + 0.5 - ox, py = cov->top + y + 0.5 - oy;
      const double u = px * cs - py * sn, v = px * sn + py * cs;
      // Must come before the casts, which round towards zero and would turn -0.4 into a valid
      // column 0.
      if (u < 0 || v < 0 || u >= m.width || v >= m.height) continue;
      const int iu = static_cast<int>(u), iv = static_cast<int>(v);
      uint8_t &cell = cov->cells[static_cast<size_t>(y) * cov->width + x];
      // Ink overhanging the advance box still counts, but blank overhang stays 0, so an opaque
      // background is no wider than the measured text.
      if (m.ink[static_cast<size_t>(iv) * m.width + iu] != 0)
        cell = 2;
      else if (iu < m.box)
        cell = 1;
    }
}

// Adds the outline of the ink cells to the path: one segment per run of pixel edges.
void OutlineInk(DrawContext &c, const Coverage &cov) {
  // Anything outside the coverage counts as blank, so ink touching its border gets an edge there
  // too.
  auto ink = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < cov.width && y < cov.height && cov.cells[static_cast<size_t>(y) * cov.width + x] == 2;
  };
  auto segment = [&](int x0, int y0, int x1, int y1) {
    PathFigure f;
    f.points.push_back(POINT{cov.left + x0, cov.top + y0});
    f.points.push_back(POINT{cov.left + x1, cov.top + y1});
    c.path.push_back(f);
  };
  // Runs one line past the last row to catch its bottom edges. The two sides are scanned
  // separately so top and bottom edges meeting on one line stay separate segments. A 3 x 1 ink
  // block yields four segments in all.
  for (int y = 0; y <= cov.height; ++y)
    for (int side = 0; side < 2; ++side)
      for (int x = 0; x < cov.width;) {
        // side 0: top edges of ink below a gap; side 1: bottom edges of ink above a gap.
        auto edge = [&](int cx) { return side == 0 ? ink(cx, y) && !ink(cx, y - 1) : ink(cx, y - 1) && !ink(cx, y); };
        if (!edge(x)) {
          ++x;
          continue;
        }
        int start = x;
        while (x < cov.width && edge(x)) ++x;
        segment(start, y, x, y);
      }
  // The same scan turned on its side, for left and right edges.
  for (int x = 0; x <= cov.width; ++x)
    for (int side = 0; side < 2; ++side)
      for (int y = 0; y < cov.height;) {
        auto edge = [&](int cy) { return side == 0 ? ink(x, cy) && !ink(x - 1, cy) : ink(x - 1, cy) && !ink(x, cy); };
        if (!edge(y)) {
          ++y;
          continue;
        }
        int start = y;
        while (y < cov.height && edge(y)) ++y;
        segment(x, start, x, y);
      }
}

// Draws text at device (x, y), the top-left of its box.
void DrawText(DrawContext &c, int x, int y, const char16_t *text, size_t n, const INT *dx, bool opaque) {
  if (n == 0) return;
  const FontSpec s = ContextFont(c);
  // A text box beyond what any surface shows is not drawn at all.
  int64_t advance = 0;
  for (size_t i = 0; i < n; ++i) advance += dx != nullptr ? std::max(0, static_cast<int>(dx[i])) : Advance(s, text[i]);
  // The sum is taken in 64 bits because given spacing could overflow the int total in RenderMask.
  // Such text is skipped silently and the calling function still reports success.
  if ((advance + s.shift + 2) * s.height > kMaxMaskCells) return;
  Mask m;
  RenderMask(s, text, n, dx, &m);
  Coverage cov;
  Rotate(m, x, y, s.escapement, c.bounds, &cov);
  // While a path is open, text adds only its outline: no pixels and no background.
  if (c.pathOpen) {
    OutlineInk(c, cov);
    return;
  }
  for (int row = 0; row < cov.height; ++row) {
    const uint8_t *cells = cov.cells.data() + static_cast<size_t>(row) * cov.width;
    for (int col = 0; col < cov.width;) {
      const uint8_t v = cells[col];
      // Neighbouring equal cells are merged, so each run costs one FillSpan call with an exclusive
      // end.
      int end = col + 1;
      while (end < cov.width && cells[end] == v) ++end;
      if (v == 2) FillSpan(c, cov.top + row, cov.left + col, cov.left + end, c.textColour);
      if (v == 1 && opaque) FillSpan(c, cov.top + row, cov.left + col, cov.left + end, c.bkColour);
      col = end;
    }
  }
}

// Runs `draw` with the clip narrowed to a device rectangle.
template <typename F>
void WithClip(DrawContext &c, const RECT &r, F draw) {
  std::vector<RECT> saved = c.clip;
  std::vector<RECT> narrowed;
  for (const RECT &k : saved) {
    // Clip {0, 0, 100, 100} narrowed to {50, 50, 200, 80} leaves {50, 50, 100, 80}. Rectangles
    // without overlap are dropped, which can leave the list empty.
    RECT p{std::max(k.left, r.left), std::max(k.top, r.top), std::min(k.right, r.right), std::min(k.bottom, r.bottom)};
    if (p.left < p.right && p.top < p.bottom) narrowed.push_back(p);
  }
  c.clip.swap(narrowed);
  draw();
  c.clip.swap(saved);
}

size_t Length(LPCWSTR text, int count) {
  if (text == nullptr) return 0;
  // An explicit count is used as given, up to kMaxText, and does not stop at a zero character. A
  // negative count means zero-terminated text.
  if (count >= 0) return static_cast<size_t>(std::min(count, kMaxText));
  size_t n = 0;
  while (n < static_cast<size_t>(kMaxText) && text[n] != 0) ++n;
  return n;
}

// Coordinates must lie strictly within 2^28 of zero, which leaves room in an int for differences
// and for adding an origin.
bool Far(int64_t v) { return v <= -(1 << 28) || v >= (1 << 28); }

// ---- DrawTextW layout ----
struct Line {
  std::u16string text;
  int prefix = -1;  // index of the character underlined by '&'
};

// Removes '&' prefixes ("&&" is one '&'), remembering the underlined character.
Line StripPrefix(const std::u16string &in, bool noPrefix) {
  Line line;
  for (size_t i = 0; i < in.size(); ++i) {
    // "&File" becomes "File" with prefix 0, and "A&&B" becomes "A&B" with none. A lone '&' at the
    // end is kept as text, and with several prefixes the last one wins.
    if (!noPrefix && in[i] == u'&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != u'&') line.prefix = static_cast<int>(line.text.size());
    }
    line.text.push_back(in[i]);
  }
  return line;
}

std::u16string ExpandTabs(const std::u16string &in) {
  std::u16string out;
  for (char16_t ch : in) {
    if (ch != u'\t') {
      out.push_back(ch);
      continue;
    }
    // Adds at least one space, then fills to a multiple of 8 characters: "ab" plus a tab is 8
    // long, and a tab after 8 characters leads to 16. Stops count characters, not pixels.
    do out.push_back(u' ');
    while (out.size() % 8 != 0);
  }
  return out;
}

// Breaks one paragraph into lines at spaces so that each fits `width` where it can.
void WrapWords(const FontSpec &s, const Line &para, int width, std::vector<Line> *out) {
  const std::u16string &t = para.text;
  size_t start = 0;
  while (start < t.size()) {
    size_t end = start, lastBreak = std::u16string::npos;
    int w = 0;
    while (end < t.size()) {
      int a = Advance(s, t[end]);
      // The first character is taken even when it is too wide, so every pass moves forward and the
      // loop ends for any width.
      if (w + a > width && end > start) break;
      if (t[end] == u' ') lastBreak = end;
      w += a;
      ++end;
    }
    size_t cut = end;
    // A break inside a word goes back to the last space seen. If "aaa bbb" has room for six
    // characters, the line is "aaa" and "bbb" follows. A word with no earlier space is cut where
    // the room ends.
    if (end < t.size() && lastBreak != std::u16string::npos && lastBreak > start) cut = lastBreak;
    Line l;
    l.text = t.substr(start, cut - start);
    // The underlined character keeps its place relative to its new line: prefix 4 in "aaa bbb"
    // becomes 0 on the second line.
    if (para.prefix >= static_cast<int>(start) && para.prefix < static_cast<int>(cut))
      l.prefix = para.prefix - static_cast<int>(start);
    out->push_back(l);
    start = cut;
    while (start < t.size() && t[start] == u' ') ++start;
  }
  // An empty paragraph still yields a line, so blank lines keep their height.
  if (t.empty()) out->push_back(para);
}

// Shortens a line that does not fit to its longest start followed by "...".
void EndEllipsis(const FontSpec &s, Line *line, int width) {
  if (TextWidth(s, line->text.data(), line->text.size()) <= width) return;
  const int dots = 3 * Advance(s, u'.');
  size_t keep = line->text.size();
  while (keep > 0 && TextWidth(s, line->text.data(), keep) + dots > width) --keep;
  line->text.resize(keep);
  line->text += u"...";
  // The marked character was cut away, so its underline must go too.
  if (line->prefix >= static_cast<int>(keep)) line->prefix = -1;
}

}  // namespace
}  // namespace korvplat

using namespace korvplat;

KORVAPI BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return FALSE;
  // A negative count is an error here, whereas DrawTextW reads it as zero-terminated text.
  if (size == nullptr || count < 0 || (text == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const FontSpec s = ContextFont(*c);
  // The size is that of the upright text; escapement does not enter into it.
  size->cx = TextWidth(s, text, Length(text, count));
  size->cy = s.height;
  return TRUE;
}

KORVAPI BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return FALSE;
  if (metrics == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const FontSpec s = ContextFont(*c);
  TEXTMETRICW tm{};
  tm.tmHeight = s.height;
  tm.tmAscent = s.ascent;
  tm.tmDescent = s.height - s.ascent;
  tm.tmInternalLeading = std::max(0, (s.height + kMasterHeight / 2) / kMasterHeight);
  tm.tmAveCharWidth = Advance(s, u'x');
  int widest = 0;
  // Covers the printable range only; the width of the fallback box is not included.
  for (char16_t ch = 0x20; ch < 0x7F; ++ch) widest = std::max(widest, Advance(s, ch));
  tm.tmMaxCharWidth = widest;
  tm.tmWeight = s.weight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFF;
  tm.tmDefaultChar = u'?';
  tm.tmBreakChar = u' ';
  tm.tmItalic = s.shift != 0 ? 1 : 0;
  tm.tmUnderlined = s.underline ? 1 : 0;
  tm.tmStruckOut = s.strikeOut ? 1 : 0;
  tm.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;  // variable pitch
  // DEFAULT_CHARSET is a request rather than a real set, so it is reported as ANSI.
  tm.tmCharSet = c->font && c->font->font.lfCharSet != DEFAULT_CHARSET ? c->font->font.lfCharSet : ANSI_CHARSET;
  *metrics = tm;
  return TRUE;
}

KORVAPI BOOL WINAPI GetCharABCWidthsW(HDC dc, UINT first, UINT last, LPABC widths) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return FALSE;
  if (widths == nullptr || last < first || last > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const FontSpec s = ContextFont(*c);
  // The caller's array needs last - first + 1 entries. The counter is wider than a character, so
  // the loop also ends when last is 0xFFFF.
  for (UINT ch = first; ch <= last; ++ch) widths[ch - first] = AbcOf(s, static_cast<char16_t>(ch));
  return TRUE;
}

KORVAPI BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *rect, LPCWSTR text, UINT count,
                                const INT *dx) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return FALSE;
  if ((text == nullptr && count > 0) || Far(x) || Far(y) || count > static_cast<UINT>(kMaxText) ||
      (rect != nullptr && (Far(rect->left) || Far(rect->top) || Far(rect->right) || Far(rect->bottom)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int ox = c->originX, oy = c->originY;
  const RECT box = rect != nullptr ? RECT{rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy}
                                   : RECT{0, 0, 0, 0};
  // The rectangle is filled before the text so that the text lies on top. The fill is independent
  // of the background mode, which controls only the text's own box.
  if (rect != nullptr && (options & ETO_OPAQUE) != 0 && !c->pathOpen) FillDeviceRect(*c, box, c->bkColour);
  auto draw = [&] { DrawText(*c, x + ox, y + oy, text, count, dx, c->bkMode == OPAQUE); };
  if (rect != nullptr && (options & ETO_CLIPPED) != 0)
    WithClip(*c, box, draw);
  else
    draw();
  return TRUE;
}

KORVAPI BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Takes no lock itself, because ExtTextOutW does and the mutex cannot be taken twice.
  return ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

KORVAPI int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  std::lock_guard<std::mutex> guard(GdiLock());
  DrawContext *c = FindContext(dc);
  if (c == nullptr) return 0;
  if (rect == nullptr || (text == nullptr && count != 0) || Far(rect->left) || Far(rect->top) ||
      Far(rect->right) || Far(rect->bottom)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const FontSpec s = ContextFont(*c);
  const std::u16string all(text != nullptr ? text : u"", Length(text, count));
  const int width = rect->right - rect->left;
  const bool single = (format & DT_SINGLELINE) != 0;
  // Paragraphs, then lines.
  std::vector<Line> lines;
  size_t start = 0;
  while (true) {
    // In single-line mode line breaks are not looked for and stay in the text as ordinary
    // characters.
    size_t end = single ? all.size() : all.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = all.size();
    std::u16string para = all.substr(start, end - start);
    // Tabs are expanded before prefixes are removed, so an '&' still counts towards the tab stop.
    if ((format & DT_EXPANDTABS) != 0) para = ExpandTabs(para);
    Line line = StripPrefix(para, (format & DT_NOPREFIX) != 0);
    if ((format & DT_WORDBREAK) != 0 && !single)
      WrapWords(s, line, width, &lines);
    else
      lines.push_back(line);
    // Tested after the line is stored, so even empty text gives one line and a height.
    if (end >= all.size()) break;
    // A CR LF pair counts as one break: in "a\r\nb" the break is at 1 and the next paragraph
    // starts at 3.
    start = end + (all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n' ? 2 : 1);
  }
  if ((format & DT_END_ELLIPSIS) != 0)
    for (Line &l : lines) EndEllipsis(s, &l, width);
  int widest = 0;
  for (const Line &l : lines) widest = std::max(widest, TextWidth(s, l.text.data(), l.text.size()));
  const int total = s.height * static_cast<int>(lines.size());
  // Only measures: the rectangle keeps its top left corner and takes the size of the laid-out
  // text, after any wrapping or shortening.
  if ((format & DT_CALCRECT) != 0) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int top = rect->top;
  // A 16-pixel line in a 40-pixel rectangle starts 12 below its top. Bottom alignment is tested
  // afterwards and wins if both flags are set; neither applies to multi-line text.
  if (single && (format & DT_VCENTER) != 0) top = rect->top + (rect->bottom - rect->top - s.height) / 2;
  if (single && (format & DT_BOTTOM) != 0) top = rect->bottom - s.height;
  const int ox = c->originX, oy = c->originY;
  auto draw = [&] {
    int y = top;
    for (const Line &l : lines) {
      const int w = TextWidth(s, l.text.data(), l.text.size());
      int x = rect->left;
      if ((format & DT_CENTER) != 0) x = rect->left + (width - w) / 2;
      if ((format & DT_RIGHT) != 0) x = rect->right - w;
      DrawText(*c, x + ox, y + oy, l.text.data(), l.text.size(), nullptr, c->bkMode == OPAQUE);
      // The mark sits on the row just below the baseline and spans the character without its
      // trailing gap. It is skipped in a path, and when the cell has no row there.
      if (l.prefix >= 0 && !c->pathOpen && s.ascent < s.height) {
        const int px = x + TextWidth(s, l.text.data(), static_cast<size_t>(l.prefix));
        FillSpan(*c, y + oy + s.ascent, px + ox, px + ox + Advance(s, l.text[l.prefix]) - s.gap, c->textColour);
      }
      y += s.height;
    }
  };
  if ((format & DT_NOCLIP) == 0)
    WithClip(*c, RECT{rect->left + ox, rect->top + oy, rect->right + ox, rect->bottom + oy}, draw);
  else
    draw();
  // Here the result is the distance from the rectangle's top to the text's bottom, 12 + 16 = 28 in
  // the case above.
  if (single && (format & DT_VCENTER) != 0) return top - rect->top + s.height;
  return total;
}

// The font list of the display: our choice of faces.
namespace {
struct FaceRow {
  const char16_t *face;
  DWORD type;
};
const FaceRow kFaces[] = {
    {u"Korv Sans", TRUETYPE_FONTTYPE},  {u"Korv Serif", TRUETYPE_FONTTYPE}, {u"Korv Mono", TRUETYPE_FONTTYPE},
    {u"Korv System", RASTER_FONTTYPE}, {u"@Korv Sans", TRUETYPE_FONTTYPE},
};

bool SameFace(const char16_t *a, const char16_t *b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    // Only ASCII letters are folded; other characters must match exactly.
    char16_t x = *a >= u'A' && *a <= u'Z' ? static_cast<char16_t>(*a + 32) : *a;
    char16_t y = *b >= u'A' && *b <= u'Z' ? static_cast<char16_t>(*b + 32) : *b;
    if (x != y) return false;
  }
  // True only when both names ended together, so "Korv" does not match "Korv Sans".
  return *a == *b;
}
}  // namespace

namespace {
// The faces a test gave in place of the built-in rows (the list is used while `given`).
struct GivenFace {
  // Holds its own copy of the name, so the caller's array need not outlive the call.
  std::u16string face;
  DWORD type;
};
std::vector<GivenFace> g_givenFaces;
bool g_facesGiven = false;
}  // namespace

KORVAPI void KorvGdiSetFontFaces(const KorvFontFace *faces, DWORD count) {
  std::lock_guard<std::mutex> guard(GdiLock());
  g_givenFaces.clear();
  // A null array restores the built-in faces. A non-null array with count 0 gives an empty list,
  // and enumeration then calls nothing and returns 1.
  g_facesGiven = faces != nullptr;
  for (DWORD i = 0; faces != nullptr && i < count; ++i) {
    std::u16string face = faces[i].face != nullptr ? faces[i].face : u"";
    // Cut to what a LOGFONTW name can hold along with its terminator.
    if (face.size() > LF_FACESIZE - 1) face.resize(LF_FACESIZE - 1);
    g_givenFaces.push_back(GivenFace{face, faces[i].type});
  }
}

KORVAPI int WINAPI EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data) {
  // The rows are copied under the lock and walked after its release, so a callback may even
  // replace the face list without disturbing this loop.
  std::vector<GivenFace> rows;
  {
    std::lock_guard<std::mutex> guard(GdiLock());
    if (FindContext(dc) == nullptr) return 0;
    if (g_facesGiven) {
      rows = g_givenFaces;
    } else {
      for (const FaceRow &row : kFaces) rows.push_back(GivenFace{row.face, row.type});
    }
  }
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Stays 1 when no face matches; otherwise the result is the last callback's return value, and 0
  // ends the walk early.
  int result = 1;
  for (const GivenFace &given : rows) {
    const FaceRow row{given.face.c_str(), given.type};
    if (family != nullptr && !SameFace(family, row.face)) continue;
    LOGFONTW lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = 2 | FF_SWISS;  // variable pitch
    for (int i = 0; row.face[i] != 0 && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = row.face[i];
    // Height 16 gives ascent 13 and descent 3, the same figures GetTextMetricsW reports for such a
    // font.
    const FontSpec s = SpecOf(lf);
    TEXTMETRICW tm{};
    tm.tmHeight = s.height;
    tm.tmAscent = s.ascent;
    tm.tmDescent = s.height - s.ascent;
    tm.tmAveCharWidth = Advance(s, u'x');
    tm.tmWeight = FW_NORMAL;
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_FIXED_PITCH | FF_SWISS | (row.type == TRUETYPE_FONTTYPE ? TMPF_TRUETYPE | TMPF_VECTOR : 0));
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFF;
    tm.tmDefaultChar = u'?';
    tm.tmBreakChar = u' ';
    result = proc(&lf, &tm, row.type, data);  // called without the lock: the callback may draw
    if (result == 0) break;
  }
  return result;
}
