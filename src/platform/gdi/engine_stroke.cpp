// The engine's stroker: a path widened into closed outlines for its pen (width, caps,
// joins with their miter limit) after its dashes are cut, filled with the winding rule.
// EngStrokePath draws geometric and styled lines with it, and the player widens a stroke a
// driver hands back with it.
#include <algorithm>
#include <cmath>

#include "gdi/engine_internal.h"

namespace korvplat {
namespace {

struct Pt {
  double x, y;
};

using Poly = std::vector<Pt>;

// Device coordinates arrive in sixteenths of a pixel, so 24 becomes 1.5; ToFix is the way back.
Pt FromFix(POINTFIX p) { return Pt{p.x / 16.0, p.y / 16.0}; }

// The figure as a polyline in pixels (curves in 16 steps), and whether it is closed.
Poly Flatten(const korvengine::PathFigure &f) {
  // The start point is there from the outset, so the result is never empty. The closing edge is
  // not added here: WidenPath repeats the first point for dashed figures, and Widen wraps its
  // index for the others.
  Poly out{FromFix(f.start)};
  for (const korvengine::PathSegment &s : f.segments) {
    if (!s.bezier) {
      for (POINTFIX p : s.points) out.push_back(FromFix(p));
      continue;
    }
    // Each curve takes three points and starts where the previous piece ended. One or two points
    // left over are ignored: seven points give two curves.
    for (size_t i = 0; i + 2 < s.points.size(); i += 3) {
      Pt p0 = out.back(), p1 = FromFix(s.points[i]), p2 = FromFix(s.points[i + 1]), p3 = FromFix(s.points[i + 2]);
      for (int k = 1; k <= 16; ++k) {
        double t = k / 16.0, u = 1 - t;
        out.push_back(Pt{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                         u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
      }
    }
  }
  return out;
}

double Length(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The dashes of a polyline: its "on" pieces, open.
void Dash(const Poly &line, const StrokePen &pen, std::vector<Poly> *pieces) {
  double total = 0;
  for (double d : pen.dashes) total += d;
  if (pen.dashes.empty() || total <= 0) {
    pieces->push_back(line);
    return;
  }
  // A pattern shorter than a pixel, or one that would cut more pieces than a page holds,
  // is drawn solid.
  double length = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) length += Length(line[i], line[i + 1]);
  if (total < 1 || length / total > 5000) {
    pieces->push_back(line);
    return;
  }
  size_t element = 0;
  bool on = !pen.startGap;
  // The first element may be 0, which yields a dash of one repeated point that Widen reduces to
  // its caps. Later elements are raised to a thousandth of the total, so the loop below advances.
  double left = pen.dashes[0];
  Poly current;
  if (on) current.push_back(line[0]);
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    Pt a = line[i], b = line[i + 1];
    double len = Length(a, b), at = 0;
    // Bounded: a pattern element is at least a thousandth of the whole.
    for (int guard = 0; guard < 1000000 && len - at > left; ++guard) {
      at += left;
      Pt p{a.x + (b.x - a.x) * at / len, a.y + (b.y - a.y) * at / len};
      if (on) {
        current.push_back(p);
        pieces->push_back(current);
        current.clear();
      } else {
        // A gap has just ended, so this point opens the next dash.
        current.push_back(p);
      }
      // The state flips apart from the element index, so a pattern with an odd count swaps dashes
      // and gaps on each repeat: a single 3 means 3 on, 3 off.
      on = !on;
      element = (element + 1) % pen.dashes.size();
      left = std::max(pen.dashes[element], total / 1000.0);
    }
    // The unused part of the element carries over to the next segment, and a dash that crosses the
    // vertex keeps it as a corner for Widen to join.
    left -= len - at;
    if (on) current.push_back(b);
  }
  if (on && current.size() > 1) pieces->push_back(current);
}

// A polygon turned counter-clockwise in device space (positive area), so that the
// winding rule joins every piece.
void Add(std::vector<Poly> *out, Poly p) {
  double area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Pt &a = p[i], &b = p[(i + 1) % p.size()];
    // Shoelace sum, twice the signed area; only its sign and whether it is zero matter.
    area += a.x * b.y - b.x * a.y;
  }
  // Overlapping pieces of opposite direction would cancel to a winding count of 0 and leave a
  // hole.
  if (area < 0) std::reverse(p.begin(), p.end());
  if (p.size() >= 3 && area != 0) out->push_back(std::move(p));
}

void Disc(std::vector<Poly> *out, Pt c, double r) {
  Poly p;
  // About two steps per pixel of radius: 8 up to radius 4, 20 for radius 10, 64 from radius 32.
  const int steps = std::clamp(static_cast<int>(r * 2), 8, 64);
  for (int k = 0; k < steps; ++k) {
    double t = 2 * M_PI * k / steps;
    p.push_back(Pt{c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  Add(out, p);
}

// The join at v between the segment from a and the one to b.
void Join(std::vector<Poly> *out, Pt a, Pt v, Pt b, const StrokePen &pen, double hw) {
  if (pen.join == JOIN_ROUND) {
    Disc(out, v, hw);
    return;
  }
  double l1 = Length(a, v), l2 = Length(v, b);
  if (l1 == 0 || l2 == 0) return;
  Pt n1{-(v.y - a.y) / l1 * hw, (v.x - a.x) / l1 * hw}, n2{-(b.y - v.y) / l2 * hw, (b.x - v.x) / l2 * hw};
  // The outer side of the turn is not worked out; both sides are filled, and overlap does no harm
  // because Add gives every piece the same direction.
  for (int side : {1, -1}) {
    Pt p1{v.x + side * n1.x, v.y + side * n1.y}, p2{v.x + side * n2.x, v.y + side * n2.y};
    // The bevel triangle, which is also what remains of a miter join beyond its limit.
    Add(out, Poly{v, p1, p2});
    if (pen.join != JOIN_MITER) continue;
    // The miter point: where the two offset edges meet.
    Pt d1{(v.x - a.x) / l1, (v.y - a.y) / l1}, d2{(b.x - v.x) / l2, (b.y - v.y) / l2};
    double cross = d1.x * d2.y - d1.y * d2.x;
    // Parallel edges have no single meeting point, and dividing by cross would blow up.
    if (std::fabs(cross) < 1e-9) continue;
    double t = ((p2.x - p1.x) * d2.y - (p2.y - p1.y) * d2.x) / cross;
    Pt m{p1.x + d1.x * t, p1.y + d1.y * t};
    // The ratio equals miter length over line width. A right-angle turn gives about 1.41, so it
    // passes a limit of 2 and stays bevelled at 1.
    if (Length(v, m) / hw <= pen.miter) Add(out, Poly{v, p1, m, p2});
  }
}

// Builds the stroke from overlapping pieces, one rectangle for each edge plus joins and caps, and
// relies on the winding rule to merge them.
void Widen(const Poly &line, bool closed, const StrokePen &pen, std::vector<Poly> *out) {
  const double hw = std::max(pen.width, 1.0) / 2;
  Poly pts;
  // Repeated points are dropped because the edge directions below divide by the length.
  for (const Pt &p : line)
    if (pts.empty() || Length(pts.back(), p) > 1e-9) pts.push_back(p);
  if (closed && pts.size() > 1 && Length(pts.front(), pts.back()) <= 1e-9) pts.pop_back();
  // A figure reduced to one point has no direction: its square cap is aligned to the axes, and a
  // butt cap draws nothing.
  if (pts.size() == 1) {
    if (pen.cap == ENDCAP_ROUND) Disc(out, pts[0], hw);
    if (pen.cap == ENDCAP_SQUARE) Add(out, Poly{{pts[0].x - hw, pts[0].y - hw}, {pts[0].x + hw, pts[0].y - hw},
                                                {pts[0].x + hw, pts[0].y + hw}, {pts[0].x - hw, pts[0].y + hw}});
    return;
  }
  const size_t n = pts.size();
  const size_t edges = closed ? n : n - 1;
  for (size_t i = 0; i < edges; ++i) {
    Pt a = pts[i], b = pts[(i + 1) % n];
    double len = Length(a, b);
    Pt d{(b.x - a.x) / len, (b.y - a.y) / len};
    // Only the two outer ends grow, by half the width: an edge from 0 to 10 with width 4 covers -2
    // to 12.
    if (!closed && pen.cap == ENDCAP_SQUARE) {
      if (i == 0) a = Pt{a.x - d.x * hw, a.y - d.y * hw};
      if (i == edges - 1) b = Pt{b.x + d.x * hw, b.y + d.y * hw};
    }
    Pt nrm{-d.y * hw, d.x * hw};
    Add(out, Poly{{a.x + nrm.x, a.y + nrm.y}, {b.x + nrm.x, b.y + nrm.y}, {b.x - nrm.x, b.y - nrm.y}, {a.x - nrm.x, a.y - nrm.y}});
  }
  // An open line joins only its inner vertices; a closed one joins all of them, wrapping around at
  // the first and last.
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
    Join(out, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pen, hw);
  if (!closed && pen.cap == ENDCAP_ROUND) {
    Disc(out, pts.front(), hw);
    Disc(out, pts.back(), hw);
  }
}

LONG ToFix(double v) {
  double f = std::round(v * 16.0);
  // The limit times 16 is 2147483632, which still fits a 32-bit LONG.
  return static_cast<LONG>(std::clamp(f, -134217727.0 * 16.0, 134217727.0 * 16.0));
}

}  // namespace

bool PenFromLine(const LINEATTRS *line, XFORMOBJ *xform, StrokePen *pen) {
  *pen = StrokePen();
  if (line == nullptr) return false;
  const bool geometric = (line->fl & LA_GEOMETRIC) != 0;
  // A geometric line counts as styled by its style array alone; a cosmetic one also needs
  // LA_STYLED. A plain cosmetic line returns false, with the pen left at its defaults.
  const bool styled = line->pstyle != nullptr && line->cstyle > 0 && ((line->fl & LA_STYLED) != 0 || geometric);
  if (!geometric && !styled) return false;
  double scale = 1;
  if (xform != nullptr) {
    XFORML m{1, 0, 0, 1, 0, 0};
    if (XFORMOBJ_iGetXform(xform, &m) != DDI_ERROR) scale = (std::fabs(m.eM11) + std::fabs(m.eM22)) / 2;
  }
  // Written as a negation so that NaN also falls back to 1.
  if (!(scale > 0) || scale > 1e6) scale = 1;
  if (geometric) {
    double w = line->elWidth.e;
    pen->width = std::isfinite(w) && w > 0 ? std::min(w * scale, 1e5) : 1;
    pen->cap = line->iEndCap;
    pen->join = line->iJoin;
    pen->miter = std::isfinite(line->eMiterLimit) ? std::max<double>(line->eMiterLimit, 1) : 10;
  } else {
    pen->width = 1;
    pen->cap = ENDCAP_BUTT;
    pen->join = JOIN_BEVEL;
  }
  for (ULONG i = 0; styled && i < line->cstyle && i < 64; ++i) {
    // Geometric style lengths are floats in world units and get scaled; cosmetic ones are integers
    // used as they are.
    double v = geometric ? line->pstyle[i].e * scale : static_cast<double>(line->pstyle[i].l);
    // An unusable length becomes 0 rather than being skipped, which keeps the dash and gap order
    // of the rest.
    pen->dashes.push_back(std::isfinite(v) && v > 0 ? std::min(v, 1e6) : 0);
  }
  pen->startGap = (line->fl & LA_STARTGAP) != 0;
  return true;
}

korvengine::PathSpec WidenPath(const korvengine::PathSpec &spec, const StrokePen &pen) {
  std::vector<Poly> outlines;
  for (const korvengine::PathFigure &f : spec.figures) {
    Poly line = Flatten(f);
    const bool dashed = !pen.dashes.empty();
    // Dash walks only the listed points, so the closing edge has to be made explicit; the pieces
    // are then widened as open lines.
    if (f.closed && dashed) line.push_back(line.front());
    std::vector<Poly> pieces;
    Dash(line, pen, &pieces);
    for (const Poly &piece : pieces) Widen(piece, f.closed && !dashed, pen, &outlines);
  }
  korvengine::PathSpec out;
  // Each polygon becomes its own closed figure, so the result must be filled with the winding
  // rule.
  for (const Poly &p : outlines) {
    korvengine::PathFigure f;
    f.start = POINTFIX{ToFix(p[0].x), ToFix(p[0].y)};
    korvengine::PathSegment s;
    for (size_t i = 1; i < p.size(); ++i) s.points.push_back(POINTFIX{ToFix(p[i].x), ToFix(p[i].y)});
    f.segments.push_back(s);
    f.closed = true;
    out.figures.push_back(f);
  }
  return out;
}

}  // namespace korvplat
