// Draws checked pages into white 24-bit rasters. Where the stream leaves drawing open,
// the choices are ours:
// - pixel (x, y) covers [x, x + 1) x [y, y + 1); fills light pixels whose centre is
//   inside; rectangles exclude their right and bottom edges; span x2 is inclusive;
//   Beziers are flattened to a quarter pixel; width-1 lines light the pixels their
//   centre line enters, the last point's pixel excluded; wider lines are outlined
//   (segments, joins, caps) and filled non-zero, so each pixel is painted once.
// - before their records: solid black, ROP 0xCC, mode opaque, no clip, width 1 solid
//   line with round cap and join. The paint is the last pattern and colour: solid in
//   the first colour; a one-bit pattern puts the first colour on 1 bits and the
//   second (white when absent) on 0 bits in opaque mode only; a 24-bit pattern its
//   own pixels; patterns tile from the page origin.
// - ROP3 per bit, index P x 4 + S x 2 + D; fills, strokes and glyphs use S = P; images
//   S = image; ROPs 0x00 and 0xFF paint the colour as it is.
// - a rectangle or path of operation 5 replaces the clip (paths non-zero), 0x37 drops
//   it; spans fill spans within the target; other rectangles fill their first RECTL,
//   operation 6 draws nothing.
// - paths: 1, 3 even-odd and 2, 4 non-zero fills; 0, 3, 4 stroke in the first colour,
//   the third for 3 and 4 when sent; dashes start at bit 31, one bit a unit of pixels,
//   from the dash offset, restarted per subpath; a path flagged closed strokes each
//   subpath closed.
// - images: source rows scaled nearest-neighbour over the destination, through the
//   palette, or as grey without one (1-bit: 0 black, 1 white; 4-bit: index x 17;
//   8-bit: index).
// - glyph 1 bits in the first colour; glyphs are kept per page under (download font,
//   code, index kind); character text is drawn as the outline of its rectangle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "pagestream/pagestream.h"

namespace pagestream {

namespace {

constexpr uint64_t kMaxPixels = 200ull * 1000 * 1000;
constexpr uint64_t kMaxGlyphBytes = 16ull * 1024 * 1024;
constexpr double kFlatness = 0.25;
constexpr int kFlattenDepth = 10;   // at most 1024 pieces a curve

struct Pt {
  double x, y;
};

struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

struct Glyph {
  uint32_t width, height;
  std::vector<uint8_t> bits;
};

enum class Src { kPaint, kSolid };

struct Painter {
  // page
  uint32_t page = 0;
  bool drawing = false;
  int32_t w = 0, h = 0;
  std::vector<uint8_t> pixels;
  // state
  uint8_t colors[3][3] = {};
  bool hasSecond = false, hasThird = false;
  uint8_t rop = 0xCC, mode = 2;
  int patternKind = 0;  // 0 solid, 1 one-bit, 2 24-bit
  uint32_t patternSize = 0;
  std::vector<uint8_t> pattern;
  int clipKind = 0;     // 0 none, 1 rectangle, 2 mask
  Rect clip{};
  std::vector<uint8_t> mask;
  uint32_t lineWidth = 1, dashUnit = 1, dashPattern = 0xFFFFFFFFu, dashOffset = 0, cap = 0, join = 0, miter = 10 * 256;
  std::vector<std::string> fonts;
  uint32_t font = 0;
  std::unordered_map<uint64_t, Glyph> glyphs;
  // output
  int scale = 1;
  uint32_t onlyPage = 0;
  PageFn fn = nullptr;
  void *user = nullptr;
  char reason[160] = "";
  std::vector<uint8_t> scaled;
  std::vector<Edge> edges;
};

uint8_t RopByte(uint8_t rop, uint8_t p, uint8_t s, uint8_t d) {
  switch (rop) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    default: break;
  }
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (((rop >> i) & 1) == 0) continue;
    uint8_t m = static_cast<uint8_t>(((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d));
    r |= m;
  }
  return r;
}

uint8_t EffectiveRop(uint8_t rop) { return rop == 0x00 || rop == 0xFF ? 0xF0 : rop; }

bool Clipped(const Painter &pt, int32_t x, int32_t y) {
  return pt.clipKind == 2 && pt.mask[static_cast<size_t>(y) * pt.w + x] == 0;
}

// The paint at a pixel; false where a one-bit pattern leaves it untouched.
bool PaintAt(const Painter &pt, int32_t x, int32_t y, uint8_t out[3]) {
  if (pt.patternKind == 0) {
    std::memcpy(out, pt.colors[0], 3);
    return true;
  }
  uint32_t s = pt.patternSize, px = static_cast<uint32_t>(x) % s, py = static_cast<uint32_t>(y) % s;
  if (pt.patternKind == 2) {
    const uint8_t *q = &pt.pattern[(py * s + px) * 3];
    out[0] = q[2]; out[1] = q[1]; out[2] = q[0];
    return true;
  }
  bool bit = (pt.pattern[py * (s / 8) + px / 8] >> (7 - px % 8)) & 1;
  if (bit) {
    std::memcpy(out, pt.colors[0], 3);
    return true;
  }
  if (pt.mode != 2) return false;
  if (pt.hasSecond) std::memcpy(out, pt.colors[1], 3);
  else out[0] = out[1] = out[2] = 0xFF;
  return true;
}

void Put(Painter &pt, int32_t x, int32_t y, const uint8_t p[3], const uint8_t s[3]) {
  uint8_t *d = &pt.pixels[(static_cast<size_t>(y) * pt.w + x) * 3];
  uint8_t rop = EffectiveRop(pt.rop);
  for (int c = 0; c < 3; ++c) d[c] = RopByte(rop, p[c], s[c], d[c]);
}

// Paints [x0, x1) of row y with the paint or a solid colour, inside page and clip.
void FillSpan(Painter &pt, int32_t y, int64_t x0, int64_t x1, Src src, const uint8_t *solid) {
  if (y < 0 || y >= pt.h) return;
  if (pt.clipKind == 1) {
    if (y < pt.clip.top || y >= pt.clip.bottom) return;
    x0 = std::max<int64_t>(x0, pt.clip.left);
    x1 = std::min<int64_t>(x1, pt.clip.right);
  }
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, pt.w);
  uint8_t p[3];
  for (int64_t x = x0; x < x1; ++x) {
    int32_t xi = static_cast<int32_t>(x);
    if (Clipped(pt, xi, y)) continue;
    if (src == Src::kSolid) {
      Put(pt, xi, y, solid, solid);
    } else if (PaintAt(pt, xi, y, p)) {
      Put(pt, xi, y, p, p);
    }
  }
}

void FillRect(Painter &pt, const Rect &r, Src src, const uint8_t *solid) {
  int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, pt.h);
  for (int32_t y = top; y < bottom; ++y) FillSpan(pt, y, r.left, r.right, src, solid);
}

void FrameRect(Painter &pt, const Rect &r, const uint8_t *solid) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  FillSpan(pt, r.top, r.left, r.right, Src::kSolid, solid);
  if (r.bottom - 1 != r.top) FillSpan(pt, r.bottom - 1, r.left, r.right, Src::kSolid, solid);
  for (int32_t y = std::max(r.top + 1, 0); y < std::min(r.bottom - 1, pt.h); ++y) {
    FillSpan(pt, y, r.left, static_cast<int64_t>(r.left) + 1, Src::kSolid, solid);
    if (r.right - 1 != r.left) FillSpan(pt, y, static_cast<int64_t>(r.right) - 1, r.right, Src::kSolid, solid);
  }
}

// --- polygons -------------------------------------------------------------------

void AddEdge(std::vector<Edge> &edges, Pt a, Pt b) {
  if (a.y == b.y) return;
  if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
  else edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
}

void AddPolygon(std::vector<Edge> &edges, const std::vector<Pt> &poly) {
  for (size_t i = 0; i < poly.size(); ++i) AddEdge(edges, poly[i], poly[(i + 1) % poly.size()]);
}

// Fills the edges (closed figures) by pixel centres; span(y, x0, x1) gets each run.
template <typename SpanFn>
void FillEdges(std::vector<Edge> &edges, bool evenOdd, int32_t height, SpanFn span) {
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.y0 < b.y0; });
  double minY = edges.front().y0, maxY = minY;
  for (const Edge &e : edges) maxY = std::max(maxY, e.y1);
  int64_t y0 = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(minY - 0.5)));
  int64_t y1 = std::min<int64_t>(height, static_cast<int64_t>(std::ceil(maxY - 0.5)));
  std::vector<const Edge *> active;
  std::vector<std::pair<double, int>> xs;
  size_t next = 0;
  for (int64_t y = y0; y < y1; ++y) {
    double yc = static_cast<double>(y) + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    xs.clear();
    size_t keep = 0;
    for (const Edge *e : active) {
      if (e->y1 <= yc) continue;
      active[keep++] = e;
      if (e->y0 > yc) continue;
      double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      xs.emplace_back(x, e->dir);
    }
    active.resize(keep);
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += evenOdd ? 1 : xs[i].second;
      bool inside = evenOdd ? (wind & 1) != 0 : wind != 0;
      if (!inside) continue;
      double a = std::ceil(xs[i].first - 0.5), b = std::ceil(xs[i + 1].first - 0.5);
      a = std::max(a, -1.0);
      b = std::min(b, 2147483647.0);
      if (b > a) span(static_cast<int32_t>(y), static_cast<int64_t>(a), static_cast<int64_t>(b));
    }
  }
}

// --- path data --------------------------------------------------------------------

int32_t I32(const uint8_t *p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
uint32_t U32(const uint8_t *p) { return static_cast<uint32_t>(I32(p)); }

void Flatten(std::vector<Pt> &out, Pt p0, Pt p1, Pt p2, Pt p3, int depth) {
  double dx = p3.x - p0.x, dy = p3.y - p0.y, len = std::hypot(dx, dy);
  auto dist = [&](Pt q) {
    return len > 1e-9 ? std::fabs((q.x - p0.x) * dy - (q.y - p0.y) * dx) / len : std::hypot(q.x - p0.x, q.y - p0.y);
  };
  if (depth >= kFlattenDepth || (dist(p1) <= kFlatness && dist(p2) <= kFlatness)) {
    out.push_back(p3);
    return;
  }
  Pt a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2}, c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
  Pt d{(a.x + b.x) / 2, (a.y + b.y) / 2}, e{(b.x + c.x) / 2, (b.y + c.y) / 2}, m{(d.x + e.x) / 2, (d.y + e.y) / 2};
  Flatten(out, p0, a, d, m, depth + 1);
  Flatten(out, m, e, c, p3, depth + 1);
}

// The subpaths as polylines in pixels, offset by (ox, oy) pixels.
std::vector<std::vector<Pt>> Polylines(const PathRecord &path, double ox, double oy) {
  std::vector<std::vector<Pt>> lines;
  const uint8_t *p = path.subpaths, *end = p + path.subpathBytes;
  auto pt = [&](const uint8_t *q) { return Pt{I32(q) / 16.0 + ox, I32(q + 4) / 16.0 + oy}; };
  while (end - p >= 12) {
    uint32_t count = U32(p);
    std::vector<Pt> line{pt(p + 4)};
    p += 12;
    for (uint32_t i = 0; i < count; ++i) {
      if (U32(p) == 0) {
        line.push_back(pt(p + 4));
        p += 12;
      } else {
        Flatten(line, line.back(), pt(p + 4), pt(p + 12), pt(p + 20), 0);
        p += 28;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void FillPolylines(Painter &pt, const std::vector<std::vector<Pt>> &lines, bool evenOdd, Src src, const uint8_t *solid) {
  pt.edges.clear();
  for (const auto &l : lines) AddPolygon(pt.edges, l);
  FillEdges(pt.edges, evenOdd, pt.h, [&](int32_t y, int64_t a, int64_t b) { FillSpan(pt, y, a, b, src, solid); });
}

// --- strokes ----------------------------------------------------------------------

bool DashOn(const Painter &pt, double s) {
  uint64_t bit = (pt.dashOffset + static_cast<uint64_t>(std::max(0.0, s) / pt.dashUnit)) % 32;
  return ((pt.dashPattern >> (31 - bit)) & 1) != 0;
}

// The part [t0, t1] of a + t (b - a) inside the page grown by margin; false when none.
bool ClipToPage(const Painter &pt, Pt a, Pt b, double margin, double *t0, double *t1) {
  *t0 = 0;
  *t1 = 1;
  const double d[2] = {b.x - a.x, b.y - a.y}, p0[2] = {a.x, a.y};
  const double lo[2] = {-margin, -margin}, hi[2] = {pt.w + margin, pt.h + margin};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p0[k] < lo[k] || p0[k] > hi[k]) return false;
      continue;
    }
    double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    *t0 = std::max(*t0, ta);
    *t1 = std::min(*t1, tb);
  }
  return *t0 <= *t1;
}

// Width 1: the pixels the centre line enters, the last point's pixel excluded. A pixel's
// dash bit is the one at the middle of the line's way through it. Only the part near
// the page is walked; the dash position keeps counting from a.
void ThinLine(Painter &pt, Pt a, Pt b, double s0, const uint8_t *colour) {
  double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  double c0 = 0, c1 = 1;
  if (len == 0 || !ClipToPage(pt, a, b, 2, &c0, &c1)) return;
  if (c0 > 0) {
    s0 += c0 * len;
    a = Pt{a.x + c0 * dx, a.y + c0 * dy};
    dx = b.x - a.x;
    dy = b.y - a.y;
    len = std::hypot(dx, dy);
    c1 = (c1 - c0) / (1 - c0);
    if (len == 0) return;
  }
  if (c1 < 1) {  // the end lies off the page: its pixel is not drawn anyway
    b = Pt{a.x + c1 * dx, a.y + c1 * dy};
    dx = b.x - a.x;
    dy = b.y - a.y;
    len = std::hypot(dx, dy);
    if (len == 0) return;
  }
  int64_t cx = static_cast<int64_t>(std::floor(a.x)), cy = static_cast<int64_t>(std::floor(a.y));
  int64_t ex = static_cast<int64_t>(std::floor(b.x)), ey = static_cast<int64_t>(std::floor(b.y));
  int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  double tMaxX = dx > 0 ? (cx + 1 - a.x) / dx : dx < 0 ? (cx - a.x) / dx : INFINITY;
  double tMaxY = dy > 0 ? (cy + 1 - a.y) / dy : dy < 0 ? (cy - a.y) / dy : INFINITY;
  double tdx = dx != 0 ? 1 / std::fabs(dx) : INFINITY, tdy = dy != 0 ? 1 / std::fabs(dy) : INFINITY;
  double t = 0;
  int64_t steps = std::llabs(ex - cx) + std::llabs(ey - cy) + 2;
  for (int64_t i = 0; i < steps && (cx != ex || cy != ey); ++i) {
    bool onPage = cx >= 0 && cy >= 0 && cx < pt.w && cy < pt.h;
    double tExit = std::min(std::min(tMaxX, tMaxY), 1.0);
    if (onPage && DashOn(pt, s0 + (t + tExit) / 2 * len)) FillSpan(pt, static_cast<int32_t>(cy), cx, cx + 1, Src::kSolid, colour);
    if (tMaxX < tMaxY) {
      cx += sx; t = tMaxX; tMaxX += tdx;
    } else {
      cy += sy; t = tMaxY; tMaxY += tdy;
    }
  }
}

std::vector<Pt> Circle(Pt c, double r) {
  int n = std::max(8, std::min(256, static_cast<int>(std::ceil(r * 2))));
  std::vector<Pt> poly;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    poly.push_back(Pt{c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return poly;
}

void AddOriented(std::vector<Edge> &edges, std::vector<Pt> poly) {
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Pt &p = poly[i], &q = poly[(i + 1) % poly.size()];
    area += p.x * q.y - q.x * p.y;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());
  if (area != 0) AddPolygon(edges, poly);
}

// One dash piece (or whole subpath) of a wide line: segments, joins and caps.
void WidePiece(Painter &pt, std::vector<Pt> piece, bool closed) {
  double hw = pt.lineWidth / 2.0;
  if (piece.size() < 2) return;
  if (!closed && pt.cap == 2) {  // square: extend both ends
    auto extend = [&](Pt &end, Pt from) {
      double dx = end.x - from.x, dy = end.y - from.y, l = std::hypot(dx, dy);
      if (l > 0) { end.x += dx / l * hw; end.y += dy / l * hw; }
    };
    extend(piece.front(), piece[1]);
    extend(piece.back(), piece[piece.size() - 2]);
  }
  std::vector<Pt> normals;
  for (size_t i = 0; i + 1 < piece.size(); ++i) {
    double dx = piece[i + 1].x - piece[i].x, dy = piece[i + 1].y - piece[i].y, l = std::hypot(dx, dy);
    Pt n = l > 0 ? Pt{-dy / l, dx / l} : Pt{0, 0};
    normals.push_back(n);
    if (l == 0) continue;
    const Pt &a = piece[i], &b = piece[i + 1];
    AddOriented(pt.edges, {{a.x + n.x * hw, a.y + n.y * hw}, {b.x + n.x * hw, b.y + n.y * hw},
                           {b.x - n.x * hw, b.y - n.y * hw}, {a.x - n.x * hw, a.y - n.y * hw}});
  }
  auto joinAt = [&](const Pt &p, Pt n1, Pt n2) {
    if (pt.join == 0) return AddOriented(pt.edges, Circle(p, hw));
    double cross = n1.x * n2.y - n1.y * n2.x;
    double s = cross > 0 ? -1 : 1;
    Pt a{p.x + s * n1.x * hw, p.y + s * n1.y * hw}, b{p.x + s * n2.x * hw, p.y + s * n2.y * hw};
    Pt sum{n1.x + n2.x, n1.y + n2.y};
    double len2 = sum.x * sum.x + sum.y * sum.y;
    if (pt.join == 2 && len2 > 1e-12 && 2 / std::sqrt(len2) <= pt.miter / 256.0) {
      Pt m{p.x + s * hw * sum.x * 2 / len2, p.y + s * hw * sum.y * 2 / len2};
      AddOriented(pt.edges, {p, a, m, b});
    } else {
      AddOriented(pt.edges, {p, a, b});
    }
  };
  for (size_t i = 1; i + 1 < piece.size(); ++i) joinAt(piece[i], normals[i - 1], normals[i]);
  if (closed) {
    joinAt(piece.front(), normals.back(), normals.front());
  } else if (pt.cap == 0) {
    AddOriented(pt.edges, Circle(piece.front(), hw));
    AddOriented(pt.edges, Circle(piece.back(), hw));
  }
}

void Stroke(Painter &pt, std::vector<std::vector<Pt>> lines, bool closed, const uint8_t *colour) {
  pt.edges.clear();
  for (auto &line : lines) {
    if (closed && line.size() > 1 && (line.back().x != line.front().x || line.back().y != line.front().y))
      line.push_back(line.front());
    bool solid = pt.dashPattern == 0xFFFFFFFFu;
    if (pt.lineWidth <= 1) {
      double s = 0;
      for (size_t i = 0; i + 1 < line.size(); ++i) {
        ThinLine(pt, line[i], line[i + 1], s, colour);
        s += std::hypot(line[i + 1].x - line[i].x, line[i + 1].y - line[i].y);
      }
      continue;
    }
    if (solid) {
      WidePiece(pt, line, closed && line.size() > 2);
      continue;
    }
    // Split into dash pieces by arc length, walking only the parts near the page.
    std::vector<Pt> piece;
    double s = 0, margin = pt.lineWidth + 2.0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      Pt a = line[i], b = line[i + 1];
      double len = std::hypot(b.x - a.x, b.y - a.y), c0 = 0, c1 = 1;
      if (len == 0) continue;
      if (!ClipToPage(pt, a, b, margin, &c0, &c1)) c0 = c1 = 1;
      double done = c0 * len, stop = c1 * len;
      bool grewInSegment = false;
      if (c0 > 0 && !piece.empty()) {
        WidePiece(pt, piece, false);
        piece.clear();
      }
      while (done < stop) {
        double pos = s + done;
        double boundary = (std::floor(pos / pt.dashUnit) + 1) * pt.dashUnit;
        double step = std::min(boundary - pos, stop - done);
        Pt from{a.x + (b.x - a.x) * done / len, a.y + (b.y - a.y) * done / len};
        done += step;
        Pt to{a.x + (b.x - a.x) * done / len, a.y + (b.y - a.y) * done / len};
        if (DashOn(pt, pos + step / 2)) {
          // Within one segment a dash grows in place: no joins inside a straight dash.
          if (piece.empty()) piece.push_back(from);
          if (grewInSegment) piece.back() = to;
          else piece.push_back(to);
          grewInSegment = true;
        } else {
          grewInSegment = false;
          if (!piece.empty()) WidePiece(pt, piece, false);
          piece.clear();
        }
      }
      if (c1 < 1 && !piece.empty()) {
        WidePiece(pt, piece, false);
        piece.clear();
      }
      s += len;
    }
    if (!piece.empty()) WidePiece(pt, piece, false);
  }
  FillEdges(pt.edges, false, pt.h, [&](int32_t y, int64_t a, int64_t b) { FillSpan(pt, y, a, b, Src::kSolid, colour); });
}

// --- records ----------------------------------------------------------------------

void SetClipMask(Painter &pt, const std::vector<std::vector<Pt>> &lines) {
  pt.mask.assign(static_cast<size_t>(pt.w) * pt.h, 0);
  pt.edges.clear();
  for (const auto &l : lines) AddPolygon(pt.edges, l);
  FillEdges(pt.edges, false, pt.h, [&](int32_t y, int64_t a, int64_t b) {
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, pt.w);
    if (b > a) std::memset(&pt.mask[static_cast<size_t>(y) * pt.w + a], 1, static_cast<size_t>(b - a));
  });
  pt.clipKind = 2;
}

void DrawImage(Painter &pt, const ImageRecord &im) {
  if (im.dstW <= 0 || im.dstH <= 0 || im.srcH <= 0) return;
  int64_t y0 = std::max<int64_t>(im.dstY, 0), y1 = std::min<int64_t>(static_cast<int64_t>(im.dstY) + im.dstH, pt.h);
  int64_t x0 = std::max<int64_t>(im.dstX, 0), x1 = std::min<int64_t>(static_cast<int64_t>(im.dstX) + im.dstW, pt.w);
  if (pt.clipKind == 1) {
    y0 = std::max<int64_t>(y0, pt.clip.top); y1 = std::min<int64_t>(y1, pt.clip.bottom);
    x0 = std::max<int64_t>(x0, pt.clip.left); x1 = std::min<int64_t>(x1, pt.clip.right);
  }
  if (x1 <= x0 || y1 <= y0) return;
  // Source column of each destination column, worked out once per image.
  std::vector<uint32_t> columns(static_cast<size_t>(x1 - x0));
  for (int64_t x = x0; x < x1; ++x)
    columns[static_cast<size_t>(x - x0)] = static_cast<uint32_t>(((x - im.dstX) * 2 + 1) * im.srcW / (2 * static_cast<int64_t>(im.dstW)));
  bool copy = EffectiveRop(pt.rop) == 0xCC && pt.clipKind != 2;
  uint8_t p[3], s[3];
  for (int64_t y = y0; y < y1; ++y) {
    int64_t sy = ((y - im.dstY) * 2 + 1) * im.srcH / (2 * static_cast<int64_t>(im.dstH));
    const uint8_t *row = im.rows + static_cast<size_t>(sy) * im.rowBytes;
    uint8_t *d = &pt.pixels[(static_cast<size_t>(y) * pt.w + static_cast<size_t>(x0)) * 3];
    for (int64_t x = x0; x < x1; ++x, d += 3) {
      if (!copy && Clipped(pt, static_cast<int32_t>(x), static_cast<int32_t>(y))) continue;
      uint32_t sx = columns[static_cast<size_t>(x - x0)];
      if (im.code == 4) {
        const uint8_t *q = row + static_cast<size_t>(sx) * 3;
        s[0] = q[2]; s[1] = q[1]; s[2] = q[0];
      } else {
        uint32_t index;
        if (im.bitsPerPixel == 8) index = row[sx];
        else if (im.bitsPerPixel == 4) index = (row[sx / 2] >> (sx % 2 == 0 ? 4 : 0)) & 0x0F;
        else index = (row[sx / 8] >> (7 - sx % 8)) & 1;
        if (im.palette != nullptr) {
          const uint8_t *q = im.palette + index * 3;
          s[0] = q[2]; s[1] = q[1]; s[2] = q[0];
        } else {
          uint8_t g = static_cast<uint8_t>(im.bitsPerPixel == 1 ? index * 255 : im.bitsPerPixel == 4 ? index * 17 : index);
          s[0] = s[1] = s[2] = g;
        }
      }
      if (copy) {
        d[0] = s[0]; d[1] = s[1]; d[2] = s[2];
        continue;
      }
      if (!PaintAt(pt, static_cast<int32_t>(x), static_cast<int32_t>(y), p)) std::memcpy(p, s, 3);
      Put(pt, static_cast<int32_t>(x), static_cast<int32_t>(y), p, s);
    }
  }
}

void DrawGlyphBits(Painter &pt, const Glyph &g, int64_t gx, int64_t gy) {
  uint32_t rowBytes = (g.width + 7) / 8;
  int64_t r0 = std::max<int64_t>(0, -gy), r1 = std::min<int64_t>(g.height, pt.h - gy);
  int64_t c0 = std::max<int64_t>(0, -gx), c1 = std::min<int64_t>(g.width, pt.w - gx);
  for (int64_t r = r0; r < r1; ++r) {
    int64_t y = gy + r;
    for (int64_t c = c0; c < c1; ++c) {
      if (((g.bits[static_cast<size_t>(r) * rowBytes + c / 8] >> (7 - c % 8)) & 1) == 0) continue;
      int64_t x = gx + c;
      if (x >= 0 && x < pt.w) FillSpan(pt, static_cast<int32_t>(y), x, x + 1, Src::kSolid, pt.colors[0]);
    }
  }
}

bool MakeGlyph(Painter &pt, const GlyphRecord &gr, Glyph *g) {
  g->width = gr.width;
  g->height = gr.height;
  uint64_t raw = static_cast<uint64_t>(gr.height) * ((static_cast<uint64_t>(gr.width) + 7) / 8);
  if (raw > kMaxGlyphBytes) {
    std::snprintf(pt.reason, sizeof pt.reason, "glyph of %ux%u too large to draw", gr.width, gr.height);
    return false;
  }
  g->bits.assign(raw, 0);
  if (gr.compression == 0) std::memcpy(g->bits.data(), gr.data, raw);
  else ExpandGlyphRuns(gr.data, gr.dataLength, g->bits.data(), raw, nullptr, 0);
  return true;
}

uint64_t GlyphKey(uint32_t font, uint8_t flags, uint16_t code) {
  return (static_cast<uint64_t>(font) << 32) | (static_cast<uint64_t>(flags & 0x0C) << 16) | code;
}

bool BeginPage(Painter &pt, const Record &r) {
  const PageBeginRecord &b = r.u.pageBegin;
  if (b.width <= 0 || b.height <= 0 || static_cast<uint64_t>(b.width) * b.height > kMaxPixels) {
    std::snprintf(pt.reason, sizeof pt.reason, "page of %d x %d pixels cannot be drawn", b.width, b.height);
    return false;
  }
  pt.w = b.width;
  pt.h = b.height;
  pt.pixels.assign(static_cast<size_t>(pt.w) * pt.h * 3, 0xFF);
  std::memset(pt.colors, 0, sizeof pt.colors);
  pt.hasSecond = pt.hasThird = false;
  pt.rop = 0xCC;
  pt.mode = 2;
  pt.patternKind = 0;
  pt.clipKind = 0;
  pt.mask.clear();
  pt.lineWidth = 1; pt.dashUnit = 1; pt.dashPattern = 0xFFFFFFFFu; pt.dashOffset = 0; pt.cap = 0; pt.join = 0;
  pt.miter = 10 * 256;
  pt.fonts.clear();
  pt.font = 0;
  pt.glyphs.clear();
  pt.drawing = true;
  return true;
}

bool DrawRecord(Painter &pt, const Record &r) {
  const auto &u = r.u;
  switch (r.opcode) {
    case 0x10:
      if (u.rect.operation == 5) {
        pt.clipKind = 1;
        pt.clip = u.rect.rect;
      } else if (u.rect.operation != 6) {
        FillRect(pt, u.rect.rect, Src::kPaint, nullptr);
      }
      break;
    case 0x11: case 0x12: {
      uint8_t op = u.path.flags & 7;
      auto lines = Polylines(u.path, 0, 0);
      if (op == 5) {
        SetClipMask(pt, lines);
        break;
      }
      if (op >= 1 && op <= 4) FillPolylines(pt, lines, op == 1 || op == 3, Src::kPaint, nullptr);
      if (op == 0 || op == 3 || op == 4)
        Stroke(pt, lines, (u.path.flags & 0x08) != 0, (op != 0 && pt.hasThird) ? pt.colors[2] : pt.colors[0]);
      break;
    }
    case 0x13: {
      const SpanRecord &s = u.spans;
      for (uint32_t i = 0; i < s.count; ++i) {
        int32_t y, x1, x2;
        if (s.wide) {
          const uint8_t *e = s.entries + 12u * i;
          y = I32(e); x1 = I32(e + 4); x2 = I32(e + 8);
        } else {
          const uint8_t *e = s.entries + 6u * i;
          y = static_cast<int16_t>(e[0] | (e[1] << 8));
          x1 = static_cast<int16_t>(e[2] | (e[3] << 8));
          x2 = static_cast<int16_t>(e[4] | (e[5] << 8));
        }
        if (y < s.target.top || y >= s.target.bottom) continue;
        int64_t a = std::max<int64_t>(x1, s.target.left), b = std::min<int64_t>(static_cast<int64_t>(x2) + 1, s.target.right);
        FillSpan(pt, y, a, b, Src::kPaint, nullptr);
      }
      break;
    }
    case 0x20: DrawImage(pt, u.image); break;
    case 0x30:
      std::memcpy(pt.colors, u.color.rgb, sizeof pt.colors);
      pt.hasSecond = u.color.hasSecond;
      pt.hasThird = u.color.hasThird;
      break;
    case 0x31: pt.rop = u.byte.value; break;
    case 0x32: pt.mode = u.byte.value; break;
    case 0x33:
      pt.lineWidth = u.lineStyle.width;
      pt.dashUnit = u.lineStyle.unit;
      pt.dashPattern = u.lineStyle.pattern;
      break;
    case 0x34: pt.dashOffset = u.byte.value % 32; break;
    case 0x35: pt.cap = u.byte.value; break;
    case 0x36: pt.join = u.lineJoin.join; pt.miter = u.lineJoin.miter; break;
    case 0x37: pt.clipKind = 0; pt.mask.clear(); break;
    case 0x40:
      if (u.pattern.dataLength == 0) {
        pt.patternKind = 0;
      } else {
        pt.patternKind = (u.pattern.flags & 0x01) != 0 ? 2 : 1;
        pt.patternSize = u.pattern.size;
        pt.pattern.assign(u.pattern.data, u.pattern.data + u.pattern.dataLength);
      }
      break;
    case 0x51:
      if (u.character.flags == 1) {
        auto lines = Polylines(u.character.outline, u.character.x, u.character.y);
        FillPolylines(pt, lines, false, Src::kSolid, pt.colors[0]);
      } else {
        FrameRect(pt, u.character.rect, pt.colors[0]);
      }
      break;
    case 0x52: FrameRect(pt, u.glyphString.background, pt.colors[0]); break;
    case 0x56: {
      std::string bytes(reinterpret_cast<const char *>(r.bytes), r.length);
      uint32_t i = 0;
      while (i < pt.fonts.size() && pt.fonts[i] != bytes) ++i;
      if (i == pt.fonts.size()) pt.fonts.push_back(std::move(bytes));
      pt.font = i + 1;
      break;
    }
    case 0x53: case 0x54: case 0x57: {
      const GlyphRecord &g = u.glyph;
      uint64_t key = GlyphKey(pt.font, g.flags, g.code);
      if (r.opcode == 0x53 && (g.flags & 0x40) != 0) {
        auto it = pt.glyphs.find(key);
        if (it != pt.glyphs.end()) DrawGlyphBits(pt, it->second, g.bitmapX, g.bitmapY);
        break;
      }
      Glyph made;
      if (!MakeGlyph(pt, g, &made)) return false;
      if (r.opcode != 0x54) DrawGlyphBits(pt, made, g.bitmapX, g.bitmapY);
      if (r.opcode != 0x57) pt.glyphs[key] = std::move(made);
      break;
    }
    case 0x55: {
      const GlyphPositionsRecord &gp = u.positions;
      int64_t x = gp.x, y = gp.y;
      for (uint32_t i = 0; i < gp.count; ++i) {
        const uint8_t *e = gp.entries + 6u * i;
        x += static_cast<int16_t>(e[0] | (e[1] << 8));
        y += static_cast<int16_t>(e[2] | (e[3] << 8));
        uint16_t code = static_cast<uint16_t>(e[4] | (e[5] << 8));
        auto it = pt.glyphs.find(GlyphKey(pt.font, gp.flags, code));
        if (it != pt.glyphs.end()) DrawGlyphBits(pt, it->second, x, y);
      }
      break;
    }
    default: break;
  }
  return true;
}

bool OnRecord(void *user, const Record &r) {
  Painter &pt = *static_cast<Painter *>(user);
  if (pt.onlyPage != 0 && r.page != pt.onlyPage) return true;
  if (r.opcode == 0x60) return BeginPage(pt, r);
  if (!pt.drawing) return true;
  return DrawRecord(pt, r);
}

bool OnPageDone(void *user, uint32_t page) {
  Painter &pt = *static_cast<Painter *>(user);
  if (!pt.drawing) return true;
  pt.drawing = false;
  Raster raster{pt.w, pt.h, pt.pixels.data()};
  if (pt.scale > 1) {
    int n = pt.scale;
    int32_t ow = pt.w / n, oh = pt.h / n;
    pt.scaled.assign(static_cast<size_t>(ow) * oh * 3, 0xFF);
    for (int32_t oy = 0; oy < oh; ++oy) {
      for (int32_t ox = 0; ox < ow; ++ox) {
        uint32_t sum[3] = {0, 0, 0};
        for (int dy = 0; dy < n; ++dy) {
          const uint8_t *q = &pt.pixels[((static_cast<size_t>(oy) * n + dy) * pt.w + static_cast<size_t>(ox) * n) * 3];
          for (int dx = 0; dx < n; ++dx, q += 3) {
            sum[0] += q[0]; sum[1] += q[1]; sum[2] += q[2];
          }
        }
        uint8_t *o = &pt.scaled[(static_cast<size_t>(oy) * ow + ox) * 3];
        for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((sum[c] + n * n / 2) / (n * n));
      }
    }
    raster = Raster{ow, oh, pt.scaled.data()};
  }
  if (!pt.fn(pt.user, page, raster)) {
    std::snprintf(pt.reason, sizeof pt.reason, "page %u could not be written", page);
    return false;
  }
  return true;
}

}  // namespace

bool Render(const uint8_t *data, size_t size, const RawRange *raw, size_t rawCount, int scale, uint32_t onlyPage,
            PageFn fn, void *user, Error *error) {
  Error spare;
  Error *err = error != nullptr ? error : &spare;
  if (fn == nullptr || (scale != 1 && scale != 2 && scale != 4 && scale != 8)) {
    std::memset(err, 0, sizeof *err);
    std::snprintf(err->reason, sizeof err->reason, "scale must be 1, 2, 4 or 8");
    return false;
  }
  bool ok = false;
  try {
    Painter pt;
    pt.scale = scale;
    pt.onlyPage = onlyPage;
    pt.fn = fn;
    pt.user = user;
    Sink sink{&pt, nullptr, OnRecord, OnPageDone};
    ok = Decode(data, size, raw, rawCount, &sink, nullptr, err);
    if (!ok && pt.reason[0] != 0) std::snprintf(err->reason, sizeof err->reason, "%s", pt.reason);
  } catch (const std::bad_alloc &) {
    std::snprintf(err->reason, sizeof err->reason, "out of memory while drawing");
    ok = false;
  }
  return ok;
}

}  // namespace pagestream
