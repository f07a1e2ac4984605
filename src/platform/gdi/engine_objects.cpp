// Engine objects other than surfaces: translations, brushes (and their realization
// through the driver), clips, paths, fonts and strings; their factories for tests and
// the object services drivers call (CLIPOBJ_*, PATHOBJ_*, STROBJ_*, FONTOBJ_*, ...).
#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi/engine_internal.h"
#include "platform/kernel.h"

namespace korvplat {
namespace {

// Hatch rows, 8 x 8, most significant bit = left pixel; set bits are the lines.
const uint8_t kHatchRows[HS_DDI_MAX][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

EngClip *LiveClip(CLIPOBJ *clip) {
  return IsLive(clip, ObjKind::kClip) ? static_cast<EngClip *>(clip) : nullptr;
}

// A path the engine handed out (its own, or a font's glyph outline), or NULL.
EngPath *AnyPath(PATHOBJ *path) {
  return IsLive(path, ObjKind::kPath) || IsLive(path, ObjKind::kGlyphPath) ? static_cast<EngPath *>(path) : nullptr;
}

// Cuts one run into batches of at most `batch` points, or a single batch when it is 0. Seven
// points with a batch of 3 give 3, 3 and 1, and only the first piece of a figure's first run
// begins the subpath. The cut goes by count alone, so a Bezier's points may be spread over two
// batches.
void AppendRun(EngPath *p, bool bezier, const std::vector<POINTFIX> &points, bool first, ULONG batch) {
  size_t step = batch == 0 ? points.size() : batch;
  if (step == 0) step = 1;
  for (size_t i = 0; i < points.size(); i += step) {
    PathBatch b;
    b.flags = (bezier ? PD_BEZIERS : 0) | ((first && i == 0) ? PD_BEGINSUBPATH : 0);
    b.points.assign(points.begin() + static_cast<std::ptrdiff_t>(i),
                    points.begin() + static_cast<std::ptrdiff_t>(std::min(points.size(), i + step)));
    p->batches.push_back(b);
  }
}

}  // namespace

// Each figure becomes one or more batches that PATHOBJ_bEnum hands out in order. A new run starts
// whenever the segments change between lines and Beziers, because one batch carries one kind of
// point.
EngPath *BuildPath(const korvengine::PathSpec &spec, const char *creator, uint32_t call) {
  std::unique_ptr<EngPath> p(new EngPath);
  p->fl = 0;
  p->spec = spec;
  ULONG curves = 0;
  for (const korvengine::PathFigure &f : spec.figures) {
    // Runs of one kind: the start point opens the first run.
    std::vector<POINTFIX> run{f.start};
    bool runBezier = !f.segments.empty() && f.segments[0].bezier;
    bool first = true;
    for (const korvengine::PathSegment &s : f.segments) {
      if (s.bezier != runBezier) {
        AppendRun(p.get(), runBezier, run, first, spec.batch);
        first = false;
        run.clear();
      }
      runBezier = s.bezier;
      run.insert(run.end(), s.points.begin(), s.points.end());
      // Each line point counts as one curve and each three Bezier points as one; closing a figure
      // adds one more. A closed rectangle of a start and three points gives 4. A count of zero or
      // more in the spec replaces this sum.
      curves += s.bezier ? static_cast<ULONG>(s.points.size() / 3) : static_cast<ULONG>(s.points.size());
      if (s.bezier) p->fl |= PO_BEZIERS;
    }
    AppendRun(p.get(), runBezier, run, first, spec.batch);
    // The start point puts at least one batch in each figure, so the last batch belongs to this
    // figure even if its final run was empty.
    p->batches.back().flags |= PD_ENDSUBPATH | (f.closed ? PD_CLOSEFIGURE : 0);
    if (f.closed) ++curves;
  }
  p->cCurves = spec.cCurves >= 0 ? static_cast<ULONG>(spec.cCurves) : curves;
  // Without a creator the path stays unregistered, and the caller must register it under a kind of
  // its own, as the font code does for glyph outlines.
  if (creator != nullptr) Register(p.get(), ObjKind::kPath, creator, call);
  return p.release();
}

// An iSolidColor of 0xFFFFFFFF marks a brush that is not solid. It yields its pattern if it is a
// live engine brush that has one, and otherwise reads as 0. The result points at the brush, which
// must outlive its use.
PixelBrush ResolveBrush(BRUSHOBJ *brush) {
  PixelBrush out;
  if (brush == nullptr) return out;
  out.solid = brush->iSolidColor;
  if (brush->iSolidColor == 0xFFFFFFFF && IsLive(brush, ObjKind::kBrush)) {
    const EngBrush *b = static_cast<EngBrush *>(brush);
    if (b->pattern != nullptr) out.brush = b;
  }
  if (brush->iSolidColor == 0xFFFFFFFF && out.brush == nullptr) out.solid = 0;
  return out;
}

// Makes the same choice as XLATEOBJ_iXlate, in the same order: trivial, table, then the engine's
// own kinds. The two must be changed together, or pixels drawn by the engine and colours asked for
// by a driver would differ.
PixelXlate ResolveXlate(XLATEOBJ *xlate) {
  PixelXlate out;
  out.xlate = xlate;
  if (xlate == nullptr || (xlate->flXlate & XO_TRIVIAL) != 0) return out;
  if ((xlate->flXlate & XO_TABLE) != 0 && xlate->pulXlate != nullptr) {
    out.kind = PixelXlate::kTable;
  } else if (IsLive(xlate, ObjKind::kXlate)) {
    const EngXlate *x = static_cast<EngXlate *>(xlate);
    if (x->kind == korvengine::XlateKind::kRgb555) out.kind = PixelXlate::kRgb555;
    if (x->kind == korvengine::XlateKind::kRgb32) out.kind = PixelXlate::kRgb32;
  }
  return out;
}

ULONG BrushValue(BRUSHOBJ *brush, ULONG format, LONG x, LONG y) { return BrushAt(ResolveBrush(brush), format, x, y); }

ULONG BrushAt(const PixelBrush &pb, ULONG format, LONG x, LONG y) {
  const EngBrush *b = pb.brush;
  if (b == nullptr) return pb.solid;
  LONG w = b->pattern->sizlBitmap.cx;
  LONG h = b->pattern->sizlBitmap.cy;
  // The remainder of a negative number is negative in C++, so the width is added and the remainder
  // taken again. With a width of 8, x = -3 gives -3, then 5, and the tile repeats without a break
  // across zero.
  LONG px = ((x % w) + w) % w;
  LONG py = ((y % h) + h) % h;
  ULONG v = GetPix(b->pattern, px, py);
  // Hatch colours are returned as they are, so fore and back must already be values of the
  // destination format. Other patterns go through the brush's translation if it has one, or are
  // converted by way of RGB when the formats differ.
  if (b->hatch < HS_DDI_MAX) return v ? b->fore : b->back;
  if (b->xlate != nullptr) return XLATEOBJ_iXlate(b->xlate, v);
  return b->pattern->iBitmapFormat == format ? v : FromRgb(format, ToRgb(b->pattern->iBitmapFormat, v));
}

}  // namespace korvplat

using namespace korvplat;

// ---- Translations ----

KORVAPI ULONG WINAPI XLATEOBJ_iXlate(XLATEOBJ *xlate, ULONG color) {
  if (xlate == nullptr || (xlate->flXlate & XO_TRIVIAL) != 0) return color;
  // The table is read from the public fields, so this also works for a hatch brush's built-in
  // translation, which is not in the registry. An index past the end gives 0.
  if ((xlate->flXlate & XO_TABLE) != 0 && xlate->pulXlate != nullptr)
    return color < xlate->cEntries ? xlate->pulXlate[color] : 0;
  if (IsLive(xlate, ObjKind::kXlate)) {
    EngXlate *x = static_cast<EngXlate *>(xlate);
    if (x->kind == korvengine::XlateKind::kRgb555) return ToRgb(BMF_16BPP, color);
    if (x->kind == korvengine::XlateKind::kRgb32) return color & 0xFFFFFF;
  }
  return color;
}

// ---- Brushes ----

KORVAPI PVOID WINAPI BRUSHOBJ_pvAllocRbrush(BRUSHOBJ *brush, ULONG size) {
  // Meant to be called by the driver from inside its realize hook. The block is zeroed, belongs to
  // the brush and is limited to 16 MiB; a second call reuses the vector, so earlier pointers must
  // not be kept.
  CallScope c = BeginCall("BRUSHOBJ_pvAllocRbrush", {size});
  if (c.forced) return reinterpret_cast<PVOID>(EndCall(c, 0));
  if (!IsLive(brush, ObjKind::kBrush) || size == 0 || size > (16u << 20)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    EndCall(c, 0);
    return nullptr;
  }
  EngBrush *b = static_cast<EngBrush *>(brush);
  b->block.assign(size, 0);
  b->blockCall = c.number;
  EndCall(c, 1);
  return b->block.data();
}

// Returns the driver's realized form of the brush, running the realize hook on first use. Success
// is remembered and later calls return the same block; a failure is not, so the next call runs the
// hook again.
KORVAPI PVOID WINAPI BRUSHOBJ_pvGetRbrush(BRUSHOBJ *brush) {
  CallScope c = BeginCall("BRUSHOBJ_pvGetRbrush", {});
  if (c.forced) return reinterpret_cast<PVOID>(EndCall(c, 0));
  if (!IsLive(brush, ObjKind::kBrush)) {
    EndCall(c, 0);
    return nullptr;
  }
  EngBrush *b = static_cast<EngBrush *>(brush);
  if (b->realized) {
    EndCall(c, 1);
    return b->pvRbrush;
  }
  // A hook set through SetBrushTarget comes first. Without one, the target surface's device is
  // looked up, and a target with no live device leaves the hook null.
  PFN_DrvRealizeBrush realize = b->realize;
  if (realize == nullptr && b->target != nullptr) {
    EngDevice *d = LiveDevice(b->target->hdev);
    realize = DeviceHookOf<PFN_DrvRealizeBrush>(d, INDEX_DrvRealizeBrush);
  }
  if (realize == nullptr || b->pattern == nullptr) {
    EndCall(c, 0);
    return nullptr;
  }
  bool hatch = b->hatch < HS_DDI_MAX;
  ULONG iHatch = hatch ? b->hatch : HS_DDI_MAX;
  // The hook is logged as a call of its own, nested in this one and with a higher number, so an
  // override can fail it without running the driver.
  CallScope hook = BeginCall("DrvRealizeBrush", {iHatch});
  // The pattern is an engine surface while the driver realizes it (it may hand it to the
  // engine's services); the brush owns it otherwise, outside the leak report.
  Register(b->pattern, ObjKind::kSurface, "BRUSHOBJ_pvGetRbrush", c.number);
  // A hatch brush passes its hatch number and its two-colour translation. A pattern brush passes
  // HS_DDI_MAX and the translation it was made with, which may be null.
  BOOL ok = hook.forced ? static_cast<BOOL>(hook.result)
                        : realize(brush, b->target, b->pattern, nullptr, hatch ? &b->patternXlate : b->xlate, iHatch);
  // Taken out again at once: the brush destructor deletes the pattern, and a registry entry left
  // behind would have ResetEngine delete it a second time.
  Unregister(b->pattern);
  EndCall(hook, ok);
  // A hook that returns success without having allocated a block does not count as a realization;
  // the same goes for an override that forces success on a brush with no block.
  if (ok && !b->block.empty()) {
    b->realized = true;
    b->pvRbrush = b->block.data();
  }
  EndCall(c, b->realized);
  return b->realized ? b->pvRbrush : nullptr;
}

// ---- Clips ----

KORVAPI ULONG WINAPI CLIPOBJ_cEnumStart(CLIPOBJ *clip, BOOL, ULONG type, ULONG direction, ULONG limit) {
  // Rewinds the enumeration, and for a complex clip sorts its rectangles in place, first by row
  // and then by column within a row. CD_ANY keeps the present order.
  EngClip *c = LiveClip(clip);
  if (c == nullptr || type != CT_RECTANGLES) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  c->next = 0;
  if (c->iDComplexity == DC_COMPLEX && direction != CD_ANY) {
    bool down = direction == CD_RIGHTDOWN || direction == CD_LEFTDOWN;
    bool right = direction == CD_RIGHTDOWN || direction == CD_RIGHTUP;
    std::stable_sort(c->rects.begin(), c->rects.end(), [down, right](const RECTL &a, const RECTL &b) {
      if (a.top != b.top) return down ? a.top < b.top : a.top > b.top;
      return right ? a.left < b.left : a.left > b.left;
    });
  }
  ULONG count = c->iDComplexity == DC_TRIVIAL ? 0 : static_cast<ULONG>(c->rects.size());
  // With a limit the count is exact only if it fits: 10 rectangles with a limit of 4 give
  // 0xFFFFFFFF, and with a limit of 0 give 10.
  return (limit != 0 && count > limit) ? 0xFFFFFFFFu : count;
}

KORVAPI BOOL WINAPI CLIPOBJ_bEnum(CLIPOBJ *clip, ULONG size, ULONG *buffer) {
  EngClip *c = LiveClip(clip);
  if (c == nullptr || buffer == nullptr || size < sizeof(ENUMRECTS)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    // The count is zeroed on failure too when the buffer can hold it, so a caller that ignores the
    // return value reads no rectangles.
    if (buffer != nullptr && size >= sizeof(ULONG)) buffer[0] = 0;
    return FALSE;
  }
  ENUMRECTS *e = reinterpret_cast<ENUMRECTS *>(buffer);
  size_t total = c->iDComplexity == DC_TRIVIAL ? 0 : c->rects.size();
  // A buffer of 52 bytes less the 4-byte count has room for 3 rectangles of 16 bytes. Of 5
  // rectangles the first call gives 3 and TRUE, the second 2 and FALSE. The size check above
  // ensures room for at least one, so each call makes progress.
  size_t room = (size - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  // The inner minimum keeps the unsigned subtraction from wrapping if the position lies past the
  // total.
  size_t n = std::min(room, total - std::min(total, c->next));
  for (size_t i = 0; i < n; ++i) e->arcl[i] = c->rects[c->next + i];  // within `room`
  e->c = static_cast<ULONG>(n);
  c->next += n;
  // TRUE means that more remain. The last rectangles arrive together with FALSE, so callers must
  // use the buffer before testing the result.
  return c->next < total ? TRUE : FALSE;
}

KORVAPI PATHOBJ *WINAPI CLIPOBJ_ppoGetPath(CLIPOBJ *clip) {
  CallScope c = BeginCall("CLIPOBJ_ppoGetPath", {});
  if (c.forced) return reinterpret_cast<PATHOBJ *>(EndCall(c, 0));
  EngClip *k = LiveClip(clip);
  if (k == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    EndCall(c, 0);
    return nullptr;
  }
  korvengine::PathSpec spec;
  // A trivial clip gives a path with no figures. Otherwise each rectangle becomes a closed figure
  // of its own, and overlapping ones are not merged.
  std::vector<RECTL> rects = k->iDComplexity == DC_TRIVIAL ? std::vector<RECTL>() : k->rects;
  for (const RECTL &r : rects) {
    korvengine::PathFigure f;
    // Path coordinates have four fraction bits, so pixels are shifted left by 4. The rectangle 0,
    // 0, 10, 20 runs through (160, 0), (160, 320) and (0, 320) before closing.
    f.start = POINTFIX{r.left << 4, r.top << 4};
    f.segments.push_back(korvengine::PathSegment{
        false, {POINTFIX{r.right << 4, r.top << 4}, POINTFIX{r.right << 4, r.bottom << 4}, POINTFIX{r.left << 4, r.bottom << 4}}});
    f.closed = true;
    spec.figures.push_back(f);
  }
  // The path belongs to the caller, who must pass it to EngDeletePath; until then it appears in
  // the leak report under this service.
  EngPath *p = BuildPath(spec, "CLIPOBJ_ppoGetPath", c.number);
  EndCall(c, 1);
  return p;
}

KORVAPI void WINAPI EngDeletePath(PATHOBJ *path) {
  CallScope c = BeginCall("EngDeletePath", {});
  // Only paths registered as kPath are deleted. A glyph outline has its own kind and is ignored
  // here, because its font deletes it.
  bool ok = IsLive(path, ObjKind::kPath);
  if (ok) {
    Unregister(path);
    delete static_cast<EngPath *>(path);
  }
  EndCall(c, ok);
}

// ---- Paths ----

KORVAPI void WINAPI PATHOBJ_vEnumStart(PATHOBJ *path) {
  if (EngPath *p = AnyPath(path)) p->next = 0;
}

KORVAPI BOOL WINAPI PATHOBJ_bEnum(PATHOBJ *path, PATHDATA *data) {
  EngPath *p = AnyPath(path);
  if (data == nullptr) return FALSE;
  if (p == nullptr || p->next >= p->batches.size()) {
    data->flags = 0;
    data->count = 0;
    data->pptfx = nullptr;
    return FALSE;
  }
  // The points stay in the path's own storage, so the pointer is good until the path is deleted.
  // For two batches the results are TRUE, then FALSE with the last points, then FALSE with a count
  // of 0.
  PathBatch &b = p->batches[p->next++];
  data->flags = b.flags;
  data->count = static_cast<ULONG>(b.points.size());
  data->pptfx = b.points.data();
  return p->next < p->batches.size() ? TRUE : FALSE;
}

KORVAPI void WINAPI PATHOBJ_vGetBounds(PATHOBJ *path, PRECTFX bounds) {
  EngPath *p = AnyPath(path);
  if (p == nullptr || bounds == nullptr) return;
  bool any = false;
  RECTFX r{0, 0, 0, 0};
  for (const PathBatch &b : p->batches)
    for (const POINTFIX &pt : b.points) {
      // The first point seeds the box, so a path far from the origin does not stretch to include
      // (0, 0). A path with no points gives an all-zero box.
      if (!any) {
        r = RECTFX{pt.x, pt.y, pt.x, pt.y};
        any = true;
      }
      // Bezier control points count like any other, so the box may be larger than the drawn curve.
      // The right and bottom edges are the largest coordinates themselves, not one past them.
      r.xLeft = std::min(r.xLeft, pt.x);
      r.yTop = std::min(r.yTop, pt.y);
      r.xRight = std::max(r.xRight, pt.x);
      r.yBottom = std::max(r.yBottom, pt.y);
    }
  *bounds = r;
}

// ---- Strings ----

KORVAPI void WINAPI STROBJ_vEnumStart(STROBJ *text) {
  if (IsLive(text, ObjKind::kString)) static_cast<EngString *>(text)->next = 0;
}

KORVAPI BOOL WINAPI STROBJ_bEnum(STROBJ *text, ULONG *count, PGLYPHPOS *positions) {
  if (!IsLive(text, ObjKind::kString) || count == nullptr || positions == nullptr) {
    if (count != nullptr) *count = 0;
    return FALSE;
  }
  EngString *s = static_cast<EngString *>(text);
  size_t total = s->glyphs.size();
  // A batch of 0 hands out everything at once. Five glyphs with a batch of 2 come as 2, 2 and 1,
  // with FALSE on the last. The positions point into the string and are not copies.
  size_t step = s->batch == 0 ? total : s->batch;
  size_t n = std::min(step, total - std::min(total, s->next));
  *count = static_cast<ULONG>(n);
  *positions = n > 0 ? &s->glyphs[s->next] : nullptr;
  s->next += n;
  return s->next < total ? TRUE : FALSE;
}

// ---- Fonts ----

KORVAPI IFIMETRICS *WINAPI FONTOBJ_pifi(FONTOBJ *font) {
  if (!IsLive(font, ObjKind::kFont)) return nullptr;
  // Points into the font's own block, where the name offsets are counted from the start, so it is
  // valid until the font is freed.
  return reinterpret_cast<IFIMETRICS *>(static_cast<EngFont *>(font)->ifi.data());
}

KORVAPI XFORMOBJ *WINAPI FONTOBJ_pxoGetXform(FONTOBJ *font) {
  if (!IsLive(font, ObjKind::kFont)) return nullptr;
  return &static_cast<EngFont *>(font)->xform;
}

KORVAPI ULONG WINAPI XFORMOBJ_iGetXform(XFORMOBJ *xform, XFORML *matrix) {
  if (!IsLive(xform, ObjKind::kXform)) return DDI_ERROR;
  EngXform *x = static_cast<EngXform *>(xform);
  if (matrix != nullptr) *matrix = x->m;
  return x->kind;
}

KORVAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ *font, ULONG mode, ULONG count, HGLYPH *glyphs, PVOID *data) {
  // The glyph handle goes into the log, or -1 when there is no array. It is read before the
  // arguments are checked, so a non-null array must hold at least one handle.
  CallScope c = BeginCall("FONTOBJ_cGetGlyphs", {mode, glyphs != nullptr ? static_cast<int64_t>(glyphs[0]) : -1});
  if (c.forced) return static_cast<ULONG>(EndCall(c, 0));
  if (!IsLive(font, ObjKind::kFont) || count != 1 || glyphs == nullptr || data == nullptr ||
      (mode != FO_GLYPHBITS && mode != FO_PATHOBJ)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<ULONG>(EndCall(c, 0));
  }
  EngFont *f = static_cast<EngFont *>(font);
  auto it = f->glyphs.find(glyphs[0]);
  // The font's failing glyph and unknown glyphs return 0 without setting an error, unlike the bad
  // arguments above.
  if (glyphs[0] == f->failing || it == f->glyphs.end()) return static_cast<ULONG>(EndCall(c, 0));
  EngGlyph &g = it->second;
  g.data.hg = glyphs[0];
  if (mode == FO_GLYPHBITS) {
    g.data.gdf.pgb = reinterpret_cast<GLYPHBITS *>(g.bits.data());
  } else {
    // The outline is built on first request and kept for the life of the font. Its own kind lets
    // the PATHOBJ services accept it while EngDeletePath and the leak report pass it by.
    if (g.path == nullptr) {
      g.path = BuildPath(g.spec.outline, nullptr, 0);
      Register(g.path, ObjKind::kGlyphPath, "FONTOBJ_cGetGlyphs", c.number);
    }
    // The cached path may have been enumerated to its end by an earlier request, so it is rewound
    // each time it is handed out.
    PATHOBJ_vEnumStart(g.path);
    // Both modes fill the same record of this glyph. Asking for the outline replaces the bitmap
    // pointer of an earlier answer, so callers must copy what they need first.
    g.data.gdf.ppo = g.path;
  }
  *data = &g.data;
  return static_cast<ULONG>(EndCall(c, 1));
}

// ---- Factories ----

namespace korvengine {

// Goes through the exported services, so the creation and the lock are both logged and can be
// overridden. The result is locked and has to be released with FreeBitmap.
SURFOBJ *MakeBitmap(LONG cx, LONG cy, ULONG format, bool topDown) {
  if (format < BMF_1BPP || format > BMF_32BPP) return nullptr;
  SIZEL size{cx, cy};
  HBITMAP h = EngCreateBitmap(size, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr);
  if (h == nullptr) return nullptr;
  return EngLockSurface(reinterpret_cast<HSURF>(h));
}

// Undoes MakeBitmap in reverse order, unlocking before deleting, and so adds two calls to the log.
void FreeBitmap(SURFOBJ *surface) {
  if (surface == nullptr) return;
  HSURF h = surface->hsurf;
  EngUnlockSurface(surface);
  EngDeleteSurface(h);
}

// Coordinates outside the bitmap and surfaces without bits read as 0, which cannot be told apart
// from a pixel whose value is 0.
ULONG ReadPixel(const SURFOBJ *surface, LONG x, LONG y) {
  if (surface == nullptr || surface->pvScan0 == nullptr || x < 0 || y < 0 || x >= surface->sizlBitmap.cx ||
      y >= surface->sizlBitmap.cy)
    return 0;
  return GetPix(surface, x, y);
}

void WritePixel(SURFOBJ *surface, LONG x, LONG y, ULONG value) {
  if (surface == nullptr || surface->pvScan0 == nullptr || x < 0 || y < 0 || x >= surface->sizlBitmap.cx ||
      y >= surface->sizlBitmap.cy)
    return;
  PutPix(surface, x, y, value);
}

XLATEOBJ *MakeXlate(XlateKind kind, const std::vector<ULONG> &table, bool hostIcm) {
  EngXlate *x = new EngXlate;
  std::memset(static_cast<XLATEOBJ *>(x), 0, sizeof(XLATEOBJ));
  x->kind = kind;
  x->table = table;
  x->iUniq = LastCallNumber() + 1;
  switch (kind) {
    case XlateKind::kIndexed:
      x->flXlate = XO_TABLE;
      x->iSrcType = PAL_INDEXED;
      x->iDstType = PAL_BGR;
      x->cEntries = static_cast<ULONG>(x->table.size());
      // Points at the translation's own copy of the table, which therefore must not be resized
      // while the object lives.
      x->pulXlate = x->table.data();
      break;
    // The two RGB kinds set neither the table nor the trivial flag, so XLATEOBJ_iXlate falls
    // through to the registry and converts by kind.
    case XlateKind::kRgb555:
      x->iSrcType = PAL_BITFIELDS;
      x->iDstType = PAL_BGR;
      break;
    case XlateKind::kRgb32:
      x->iSrcType = PAL_BGR;
      x->iDstType = PAL_BGR;
      break;
    case XlateKind::kTrivial:
      x->flXlate = XO_TRIVIAL;
      break;
  }
  // Added after the switch because the cases assign flXlate outright and would erase it.
  if (hostIcm) x->flXlate |= XO_HOST_ICM;
  Register(x, ObjKind::kXlate, "MakeXlate", LastCallNumber());
  return x;
}

XFORMOBJ *MakeXform(ULONG kind, const XFORML &matrix) {
  EngXform *x = new EngXform;
  x->ulReserved = 0;
  x->kind = kind;
  x->m = matrix;
  x->owned = true;
  Register(x, ObjKind::kXform, "MakeXform", LastCallNumber());
  return x;
}

void FreeXform(XFORMOBJ *xform) {
  // A font's transform is registered too but not owned, as it is a member of the font, so it is
  // refused here and goes with its font.
  if (!IsLive(xform, ObjKind::kXform) || !static_cast<EngXform *>(xform)->owned) return;
  Unregister(xform);
  delete static_cast<EngXform *>(xform);
}

void FreeXlate(XLATEOBJ *xlate) {
  if (!IsLive(xlate, ObjKind::kXlate)) return;
  Unregister(xlate);
  delete static_cast<EngXlate *>(xlate);
}

// Clears the two public records only, leaving the constructed members and their defaults alone.
// The brush is registered before it is filled in, so FreeBrush can already dispose of one whose
// setup fails.
static EngBrush *NewBrush() {
  EngBrush *b = new EngBrush;
  std::memset(static_cast<BRUSHOBJ *>(b), 0, sizeof(BRUSHOBJ));
  std::memset(static_cast<XLATEOBJ *>(&b->patternXlate), 0, sizeof(XLATEOBJ));
  Register(b, ObjKind::kBrush, "MakeBrush", LastCallNumber());
  return b;
}

// The colour 0xFFFFFFFF cannot be used here, since that value is the mark of a brush with a
// pattern.
BRUSHOBJ *MakeSolidBrush(ULONG color, FLONG colorType) {
  EngBrush *b = NewBrush();
  b->iSolidColor = color;
  b->flColorType = colorType;
  return b;
}

BRUSHOBJ *MakeHatchBrush(ULONG hatch, ULONG fore, ULONG back) {
  if (hatch >= HS_DDI_MAX) return nullptr;
  EngBrush *b = NewBrush();
  b->iSolidColor = 0xFFFFFFFF;
  b->hatch = hatch;
  b->fore = fore;
  b->back = back;
  b->pattern = CreateBitmapSurface(8, 8, BMF_1BPP, true, "MakeHatchBrush", LastCallNumber());
  Unregister(b->pattern);  // owned by the brush
  // A row is eight one-bit pixels, so its first byte holds all of it and the rest of the stride is
  // padding that stays zero. The step is positive because the bitmap was made top-down.
  for (LONG y = 0; y < 8; ++y) static_cast<uint8_t *>(b->pattern->pvScan0)[y * b->pattern->lDelta] = kHatchRows[hatch][y];
  // The order follows the pattern bits: a clear bit is entry 0, the background, and a set bit is
  // entry 1, the foreground. BrushAt makes the same choice. The table pointer is taken only after
  // this assignment, which allocates the storage.
  b->patternXlate.table = {back, fore};
  b->patternXlate.flXlate = XO_TABLE;
  b->patternXlate.iSrcType = PAL_INDEXED;
  b->patternXlate.iDstType = PAL_BGR;
  b->patternXlate.cEntries = 2;
  b->patternXlate.pulXlate = b->patternXlate.table.data();
  return b;
}

BRUSHOBJ *MakePatternBrush(const SURFOBJ *pattern, XLATEOBJ *xlate) {
  if (pattern == nullptr || pattern->pvScan0 == nullptr) return nullptr;
  EngBrush *b = NewBrush();
  b->iSolidColor = 0xFFFFFFFF;
  b->hatch = HS_DDI_MAX;
  // The translation is borrowed and has to outlive the brush, while the pattern is copied and the
  // caller may free the original.
  b->xlate = xlate;
  b->pattern = CreateBitmapSurface(pattern->sizlBitmap.cx, pattern->sizlBitmap.cy, pattern->iBitmapFormat,
                                   (pattern->fjBitmap & BMF_TOPDOWN) != 0, "MakePatternBrush", LastCallNumber());
  if (b->pattern == nullptr) {
    FreeBrush(b);
    return nullptr;
  }
  Unregister(b->pattern);
  // Copied pixel by pixel because the source may lie over caller memory with longer rows than the
  // new bitmap, so the raw bytes need not line up.
  for (LONG y = 0; y < pattern->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < pattern->sizlBitmap.cx; ++x) PutPix(b->pattern, x, y, GetPix(pattern, x, y));
  return b;
}

// Set the target before the first BRUSHOBJ_pvGetRbrush: a brush that is already realized keeps its
// block and does not run a new hook. A null hook leaves the choice to the target's device.
void SetBrushTarget(BRUSHOBJ *brush, SURFOBJ *target, PFN_DrvRealizeBrush realize) {
  if (!IsLive(brush, ObjKind::kBrush)) return;
  EngBrush *b = static_cast<EngBrush *>(brush);
  b->target = target;
  b->realize = realize;
}

void FreeBrush(BRUSHOBJ *brush) {
  if (!IsLive(brush, ObjKind::kBrush)) return;
  Unregister(brush);
  // The destructor also deletes the pattern copy, which the factories have already taken out of
  // the registry.
  delete static_cast<EngBrush *>(brush);
}

CLIPOBJ *MakeClip(const std::vector<RECTL> &rects, ULONG iUniq) {
  EngClip *c = new EngClip;
  std::memset(static_cast<CLIPOBJ *>(c), 0, sizeof(CLIPOBJ));
  c->rects = rects;
  c->iUniq = iUniq;
  // No rectangles means a trivial clip, for which the enumeration services report nothing; one
  // gives DC_RECT and more give DC_COMPLEX, the only case that CLIPOBJ_cEnumStart sorts.
  c->iDComplexity = rects.empty() ? DC_TRIVIAL : rects.size() == 1 ? DC_RECT : DC_COMPLEX;
  c->iFComplexity = rects.size() == 1 ? FC_RECT : rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
  c->iMode = TC_RECTANGLES;
  if (!rects.empty()) {
    c->rclBounds = rects[0];
    for (const RECTL &r : rects) {
      // The bounds grow from the first rectangle: 0, 0, 10, 10 with 20, 5, 30, 40 gives 0, 0, 30,
      // 40. Without rectangles they stay zero.
      c->rclBounds.left = std::min(c->rclBounds.left, r.left);
      c->rclBounds.top = std::min(c->rclBounds.top, r.top);
      c->rclBounds.right = std::max(c->rclBounds.right, r.right);
      c->rclBounds.bottom = std::max(c->rclBounds.bottom, r.bottom);
    }
  }
  Register(c, ObjKind::kClip, "MakeClip", LastCallNumber());
  return c;
}

void FreeClip(CLIPOBJ *clip) {
  if (!IsLive(clip, ObjKind::kClip)) return;
  Unregister(clip);
  delete static_cast<EngClip *>(clip);
}

PATHOBJ *MakePath(const PathSpec &spec) { return BuildPath(spec, "MakePath", LastCallNumber()); }

// Takes corners in whole pixels and shifts them to path units, so 5 becomes 80. A single corner
// gives a figure with a start and no segments, and an empty list gives no figure.
PathSpec PolygonPath(const std::vector<POINTL> &corners, bool closed) {
  PathSpec spec;
  if (corners.empty()) return spec;
  PathFigure f;
  f.start = POINTFIX{corners[0].x << 4, corners[0].y << 4};
  PathSegment s;
  for (size_t i = 1; i < corners.size(); ++i) s.points.push_back(POINTFIX{corners[i].x << 4, corners[i].y << 4});
  if (!s.points.empty()) f.segments.push_back(s);
  f.closed = closed;
  spec.figures.push_back(f);
  return spec;
}

FONTOBJ *MakeFont(const FontSpec &spec) {
  EngFont *f = new EngFont;
  std::memset(static_cast<FONTOBJ *>(f), 0, sizeof(FONTOBJ));
  f->iUniq = spec.iUniq;
  f->flFontType = spec.fontType;
  f->sizLogResPpi = SIZE{600, 600};
  // The metrics and both names share one block, so the name offsets stay valid for a driver that
  // copies it whole. With 2-byte characters, a 5-letter family takes 12 bytes and the face begins
  // right after it. The block is zeroed, which supplies the terminators that the copies below
  // leave out.
  size_t family = sizeof(IFIMETRICS);
  size_t face = family + (spec.family.size() + 1) * sizeof(WCHAR);
  size_t total = face + (spec.face.size() + 1) * sizeof(WCHAR);
  f->ifi.assign(total, 0);
  IFIMETRICS *ifi = reinterpret_cast<IFIMETRICS *>(f->ifi.data());
  ifi->cjThis = static_cast<ULONG>(total);
  ifi->dpwszFamilyName = static_cast<PTRDIFF>(family);
  ifi->dpwszStyleName = static_cast<PTRDIFF>(family + spec.family.size() * sizeof(WCHAR));  // the empty tail
  ifi->dpwszFaceName = static_cast<PTRDIFF>(face);
  ifi->dpwszUniqueName = static_cast<PTRDIFF>(face);
  ifi->jWinCharSet = spec.charSet;
  ifi->jWinPitchAndFamily = spec.pitchAndFamily;
  ifi->usWinWeight = spec.weight;
  ifi->fsType = spec.fsType;
  ifi->fwdUnitsPerEm = spec.unitsPerEm;
  ifi->fwdWinAscender = spec.ascender;
  ifi->fwdWinDescender = spec.descender;
  ifi->wcDefaultChar = spec.defaultChar;
  std::memcpy(f->ifi.data() + family, spec.family.data(), spec.family.size() * sizeof(WCHAR));
  std::memcpy(f->ifi.data() + face, spec.face.data(), spec.face.size() * sizeof(WCHAR));
  f->xform.kind = spec.xformKind;
  f->xform.m = spec.xform;
  f->failing = spec.failing;
  for (const GlyphSpec &g : spec.glyphs) {
    // A glyph handle listed twice keeps only the later glyph, whose spec and bits replace the
    // earlier ones.
    EngGlyph &e = f->glyphs[g.hg];
    e.spec = g;
    LONG rowBytes = (g.cx + 7) / 8;
    size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(std::max<LONG>(g.cy, 0));
    // Rows are padded to whole bytes, so a width of 9 takes 2 bytes each. At least 4 bytes follow
    // the header, so even an empty glyph has readable bits.
    e.bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(bytes, 4), 0);
    GLYPHBITS *gb = reinterpret_cast<GLYPHBITS *>(e.bits.data());
    gb->ptlOrigin = g.origin;
    gb->sizlBitmap = SIZEL{g.cx, g.cy};
    // Copies no more than the smaller of the two sizes: missing rows stay blank and surplus bytes
    // are dropped.
    if (!g.bits.empty()) std::memcpy(gb->aj, g.bits.data(), std::min(bytes, g.bits.size()));
    f->cxMax = std::max<ULONG>(f->cxMax, static_cast<ULONG>(std::max<LONG>(g.cx, 0)));
  }
  Register(f, ObjKind::kFont, "MakeFont", LastCallNumber());
  // The transform is a member of the font but needs an entry of its own, or XFORMOBJ_iGetXform
  // would refuse the pointer that FONTOBJ_pxoGetXform returns.
  Register(&f->xform, ObjKind::kXform, "MakeFont", LastCallNumber());
  return f;
}

std::vector<GlyphSpec> BoxGlyphs(ULONG count, LONG cx, LONG cy) {
  std::vector<GlyphSpec> out;
  if (cx <= 0 || cy <= 0) return out;
  LONG rowBytes = (cx + 7) / 8;
  for (ULONG i = 0; i < count; ++i) {
    GlyphSpec g;
    g.hg = i;
    // The top row lies cy above the baseline and the box stands on it. The outline below uses the
    // same corners, so bitmap and path cover the same area.
    g.origin = POINTL{0, -cy};
    g.cx = cx;
    g.cy = cy;
    g.bits.assign(static_cast<size_t>(rowBytes * cy), 0);
    // Sets only the border pixels, leftmost in the highest bit. At a width of 10, the right edge x
    // = 9 falls in the second byte of its row as 0x80 >> 1, that is 0x40.
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x)
        if (y == 0 || y == cy - 1 || x == 0 || x == cx - 1) g.bits[y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    std::vector<POINTL> box{{0, -cy}, {cx, -cy}, {cx, 0}, {0, 0}};
    g.outline = PolygonPath(box, true);
    out.push_back(g);
  }
  return out;
}

void FreeFont(FONTOBJ *font) {
  if (!IsLive(font, ObjKind::kFont)) return;
  // The font's destructor deletes the outlines and its transform goes with it, so their entries
  // are removed first. Otherwise the registry would still list addresses inside freed memory.
  for (auto &g : static_cast<EngFont *>(font)->glyphs)
    if (g.second.path != nullptr) Unregister(g.second.path);
  Unregister(&static_cast<EngFont *>(font)->xform);
  Unregister(font);
  delete static_cast<EngFont *>(font);
}

STROBJ *MakeString(const StringSpec &spec) {
  EngString *s = new EngString;
  std::memset(static_cast<STROBJ *>(s), 0, sizeof(STROBJ));
  s->text = spec.text;
  size_t count = spec.glyphs.empty() ? spec.text.size() : spec.glyphs.size();
  for (size_t i = 0; i < count; ++i) {
    GLYPHPOS gp{};
    // Without explicit glyphs, each UTF-16 unit of the text serves as its own glyph handle. Glyphs
    // beyond the list of positions are placed at (0, 0).
    gp.hg = spec.glyphs.empty() ? static_cast<HGLYPH>(spec.text[i]) : spec.glyphs[i];
    gp.ptl = i < spec.positions.size() ? spec.positions[i] : POINTL{0, 0};
    s->glyphs.push_back(gp);
  }
  s->batch = spec.batch;
  s->cGlyphs = static_cast<ULONG>(count);
  s->flAccel = spec.flAccel;
  s->ulCharInc = spec.ulCharInc;
  s->rclBkGround = spec.background;
  // Taken after the last glyph is added, since a growing vector moves its storage. When it is
  // null, a driver has to fetch the glyphs through STROBJ_bEnum.
  s->pgp = spec.withPgp && !s->glyphs.empty() ? s->glyphs.data() : nullptr;
  s->pwszOrg = s->text.empty() ? nullptr : &s->text[0];
  Register(s, ObjKind::kString, "MakeString", LastCallNumber());
  return s;
}

void FreeString(STROBJ *text) {
  if (!IsLive(text, ObjKind::kString)) return;
  Unregister(text);
  delete static_cast<EngString *>(text);
}

// The device starts with an empty hook table, so DeviceHookOf returns null for it until hooks are
// filled in.
HDEV MakeDevice(DHPDEV dhpdev) {
  EngDevice *d = NewDevice();
  d->dhpdev = dhpdev;
  return reinterpret_cast<HDEV>(d);
}

// A handle that is not a live device turns into null, which the engine's own function ignores, so
// freeing twice does nothing as long as the address has not been reused for another device.
void FreeDevice(HDEV device) { korvplat::FreeDevice(LiveDevice(device)); }

}  // namespace korvengine
