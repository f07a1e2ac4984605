// The GDI player: loads a printer's graphics driver as GDI does, opens a device on it and
// plays documents, pages and drawing calls through the driver's hook table (never by
// symbol), banding pages the driver renders in bands and resetting devices in the
// documented orders. Every driver hook it calls goes to the call log.
#include <cstring>
#include <memory>

#include "gdi/engine_internal.h"
#include "platform/kernel.h"
#include "platform/spooler.h"
#include "platform_test/machine_setup.h"

namespace korvplat {
ULONG PaletteColor(HPALETTE palette, ULONG rgb);
}

using namespace korvplat;

namespace korvengine {
namespace {

// Turns page coordinates into band coordinates by subtracting the band's origin: with dy = 1000, a
// top of 1200 becomes 200.
RECTL Shifted(const RECTL &r, LONG dx, LONG dy) { return RECTL{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy}; }

// Path points are 28.4 fixed point, so whole-pixel offsets are shifted left by four bits before
// they are subtracted: dy = 100 takes 1600 off each y. The work is done on a copy because the same
// op is played again for other bands.
PathSpec ShiftedPath(const PathSpec &spec, LONG dx, LONG dy) {
  PathSpec out = spec;
  for (PathFigure &f : out.figures) {
    f.start.x -= dx << 4;
    f.start.y -= dy << 4;
    for (PathSegment &s : f.segments)
      for (POINTFIX &p : s.points) {
        p.x -= dx << 4;
        p.y -= dy << 4;
      }
  }
  return out;
}

// `a` may be mirrored (left > right or top > bottom), so its edges are put in order first; `b`
// must be in order already. Edges are half-open: a rectangle ending at y = 100 does not overlap a
// band starting at y = 100.
bool Overlaps(const RECTL &a, const RECTL &b) {
  RECTL o{std::max(std::min(a.left, a.right), b.left), std::max(std::min(a.top, a.bottom), b.top),
          std::min(std::max(a.left, a.right), b.right), std::min(std::max(a.top, a.bottom), b.bottom)};
  return o.left < o.right && o.top < o.bottom;
}

}  // namespace

// A scene pen as the hooks receive it: its LINEATTRS (the style array held here) and the
// transform of its scale, or none.
struct PenLine {
  LINEATTRS line{};
  std::vector<FLOAT_LONG> style;
  XFORMOBJ *xform = nullptr;
  explicit PenLine(const SceneOp::Pen &pen) {
    // A width above zero makes the pen geometric even when the scene did not ask for it. This
    // choice also decides which member of each FLOAT_LONG is filled: the float for geometric pens,
    // the integer for cosmetic ones.
    const bool geometric = pen.geometric || pen.width > 0;
    if (geometric) {
      line.fl = LA_GEOMETRIC;
      line.elWidth.e = pen.width;
      line.iEndCap = pen.cap;
      line.iJoin = pen.join;
    } else {
      line.elWidth.l = 1;
    }
    line.eMiterLimit = pen.miter;
    // Cosmetic style lengths are whole numbers, so the cast drops the fraction: 2.7 becomes 2.
    for (FLOATL v : pen.style) {
      FLOAT_LONG e;
      if (geometric) e.e = v;
      else e.l = static_cast<LONG>(v);
      style.push_back(e);
    }
    // The pointer is taken only after the last push_back, since a growing vector may move its
    // storage. `style` must not change from here on.
    if (!style.empty()) {
      line.fl |= LA_STYLED;
      line.cstyle = static_cast<ULONG>(style.size());
      line.pstyle = style.data();
    }
    if (pen.startGap) line.fl |= LA_STARTGAP;
    // An unscaled pen leaves the transform NULL.
    if (pen.scaleX != 1.0f || pen.scaleY != 1.0f)
      xform = MakeXform(GX_SCALE, XFORML{pen.scaleX, 0.0f, 0.0f, pen.scaleY, 0.0f, 0.0f});
  }
  ~PenLine() { FreeXform(xform); }
  // A copy would free the same transform twice, and its `pstyle` would still point into the first
  // object's vector.
  PenLine(const PenLine &) = delete;
  PenLine &operator=(const PenLine &) = delete;
};

// All the state of one player. The module and hook table last from Load to Close, the device from
// CreateDC to Close (Reset swaps it), and the surface from StartDoc to EndDoc.
struct GdiPlayer::Impl {
  std::unique_ptr<SceneState> scene;
  PlayerOptions options;
  std::u16string printer;
  HMODULE module = nullptr;
  // Indexed by the INDEX_Drv constants; NULL marks a hook the driver did not list. Close zeroes it
  // along with the module.
  void *table[INDEX_LAST] = {};
  // The printer handle given to DrvEnablePDEV. CreateDC opens it, Reset reuses it for the new
  // PDEV, and Close closes it.
  HANDLE handle = nullptr;
  EngDevice *device = nullptr;
  GDIINFO gdi{};
  DEVINFO devinfo{};
  // The raw bytes of the DEVMODEW, public part and driver extra together; empty means NULL goes to
  // the driver.
  std::vector<uint8_t> devmode;
  EngSurface *surface = nullptr;
  bool inDoc = false;
  bool inPage = false;
  DWORD job = 0;
  std::u16string document;
  // The ops of the current page when the surface is banding, replayed for each band at EndPage.
  // What their bitmap, mask and brush pointers lead to is read then, not when Draw is called.
  std::vector<SceneOp> pageOps;
  // The text of the last fault. A success does not clear it, and a driver hook that returns FALSE
  // often leaves it unchanged, so judge a call by its return value first.
  std::string fault;
  bool reference = false;
  // Reference pages owned by the player. They are freed in the destructor, not in Close, so they
  // can still be read after the driver is gone.
  std::vector<SURFOBJ *> refs;
  // The engine fonts of the scene fonts used so far, each its own iUniq.
  std::vector<std::pair<SceneOp::Font, FONTOBJ *>> fonts;
  BRUSHOBJ *solid = nullptr;
  BRUSHOBJ *opaqueBrush = nullptr;
  HANDLE colourTransform = nullptr;

  // The cast is unchecked: F must be the PFN type that belongs to `index`. Callers must test for
  // NULL.
  template <class F>
  F Hook(ULONG index) const {
    return index < INDEX_LAST ? reinterpret_cast<F>(table[index]) : nullptr;
  }

  static constexpr size_t kMaxFonts = 32;

  // The engine font of a scene font, made on first use; NULL past kMaxFonts fonts.
  FONTOBJ *FontFor(const SceneOp::Font &f) {
    for (const auto &known : fonts)
      if (known.first == f) return known.second;
    if (fonts.size() >= kMaxFonts) return nullptr;
    // Entries are only appended until Close empties the list, so size + 1 gives each font a
    // distinct number: 1 for the first, 32 for the last.
    FONTOBJ *made = MakeSceneFont(f, static_cast<ULONG>(fonts.size() + 1));
    if (made != nullptr) fonts.emplace_back(f, made);
    return made;
  }

  DEVMODEW *Devmode() { return devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW *>(devmode.data()); }

  // Returns false each time, so callers can record the text and leave in one statement.
  bool SetFault(const std::string &what) {
    fault = what;
    return false;
  }

  // Creates the PDEV for `d` and refreshes `gdi` and `devinfo`. On failure it returns NULL with
  // `d` not filled in, and the caller must free `d`.
  DHPDEV EnablePdev(EngDevice *d) {
    auto enable = Hook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
    HSURF patterns[HS_DDI_MAX] = {};
    // The extra zeroed element keeps the name terminated when it is cut: of a 40-character printer
    // name the driver sees the first 32 characters and a NUL.
    WCHAR name[CCHDEVICENAME + 1] = {};
    for (size_t i = 0; i < printer.size() && i < CCHDEVICENAME; ++i) name[i] = printer[i];
    std::memset(&gdi, 0, sizeof gdi);
    std::memset(&devinfo, 0, sizeof devinfo);
    CallScope c = BeginCall("DrvEnablePDEV", {HS_DDI_MAX, sizeof(GDIINFO), sizeof(DEVINFO)});
    // A forced call skips the driver and takes the same path as a refusal, which lets the failure
    // handling of CreateDC and Reset be exercised.
    DHPDEV pdev = c.forced ? nullptr
                           : enable(Devmode(), nullptr, HS_DDI_MAX, patterns, sizeof(GDIINFO), reinterpret_cast<ULONG *>(&gdi),
                                    sizeof(DEVINFO), &devinfo, reinterpret_cast<HDEV>(d), name, handle);
    EndCall(c, pdev != nullptr);
    if (pdev == nullptr) return nullptr;
    // The device is filled in before DrvCompletePDEV runs, because that hook receives this same
    // device as its HDEV.
    d->dhpdev = pdev;
    d->palette = devinfo.hpalDefault;
    auto complete = Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
    CallScope cc = BeginCall("DrvCompletePDEV", {});
    if (complete != nullptr) complete(pdev, reinterpret_cast<HDEV>(d));
    EndCall(cc, complete != nullptr);
    return pdev;
  }

  // Needs `device` to be set with a finished PDEV. A missing hook and a handle that LiveSurface
  // does not know both end as the same fault.
  bool EnableSurface() {
    auto enable = Hook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
    CallScope c = BeginCall("DrvEnableSurface", {});
    HSURF h = enable != nullptr ? enable(device->dhpdev) : nullptr;
    EndCall(c, h != nullptr);
    surface = LiveSurface(h);
    if (surface == nullptr) return SetFault("DrvEnableSurface gave no surface");
    return true;
  }

  void DisableSurface(DHPDEV pdev) {
    auto disable = Hook<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface);
    CallScope c = BeginCall("DrvDisableSurface", {});
    if (disable != nullptr) disable(pdev);
    EndCall(c, disable != nullptr);
    // Cleared even when the driver has no such hook, so that later calls see no document surface
    // and refuse to draw.
    surface = nullptr;
  }

  void DisablePdev(DHPDEV pdev) {
    auto disable = Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV);
    CallScope c = BeginCall("DrvDisablePDEV", {});
    if (disable != nullptr) disable(pdev);
    EndCall(c, disable != nullptr);
  }

  bool StartDocHook() {
    auto start = Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
    CallScope c = BeginCall("DrvStartDoc", {job});
    // The hook takes a writable string, so it gets a local copy, and `document` stays intact for
    // the second DrvStartDoc that Reset makes. An empty name is passed as NULL.
    std::u16string name = document;
    BOOL ok = start != nullptr ? start(surface, name.empty() ? nullptr : &name[0], job) : FALSE;
    EndCall(c, ok);
    return ok != FALSE;
  }

  bool Banding() const { return surface != nullptr && surface->banding; }

  // Without a device, the colour is looked up with a NULL palette.
  ULONG Color(ULONG rgb) const { return PaletteColor(device != nullptr ? device->palette : nullptr, rgb); }

  // A source format's translation to the device palette.
  XLATEOBJ *SourceXlateOf(ULONG format, const std::vector<ULONG> &palette, bool hostIcm) const {
    if (format == BMF_1BPP || format == BMF_4BPP || format == BMF_8BPP) {
      // The table always has the full size of the format, whatever the palette's length. A 4 bpp
      // source with 3 colours gets 16 entries, of which 3 to 15 stay 0; colours beyond the table
      // are ignored.
      const size_t n = format == BMF_1BPP ? 2 : format == BMF_4BPP ? 16 : 256;
      std::vector<ULONG> table(n, 0);
      for (size_t i = 0; i < n && i < palette.size(); ++i) table[i] = Color(palette[i]);
      return MakeXlate(XlateKind::kIndexed, table, hostIcm);
    }
    if (format == BMF_16BPP) return MakeXlate(XlateKind::kRgb555, {}, hostIcm);
    if (format == BMF_32BPP) return MakeXlate(XlateKind::kRgb32, {}, hostIcm);
    return MakeXlate(XlateKind::kTrivial, {}, hostIcm);
  }

  // Runs one drawing call on the surface, shifted by (dx, dy) and clipped to `clip`.
  bool Execute(const SceneOp &op, LONG dx, LONG dy, CLIPOBJ *bandClip) {
    SURFOBJ *so = surface;
    // The scene's clip replaces the band's.
    std::unique_ptr<CLIPOBJ, void (*)(CLIPOBJ *)> sceneClip(nullptr, FreeClip);
    if (op.clipped) {
      std::vector<RECTL> rects;
      // Clip rectangles are kept in page coordinates, so they move by the same offset as the
      // drawing.
      for (const RECTL &r : op.clip) rects.push_back(Shifted(r, dx, dy));
      sceneClip.reset(MakeClip(rects, op.clipUniq));
    }
    CLIPOBJ *clip = op.clipped ? sceneClip.get() : bandClip;
    // Must outlive every hook call below, because `line` and `xform` are passed as pointers into
    // it.
    PenLine pen(op.pen);
    FLONG hooks = surface->hooks;
    RECTL rect = Shifted(op.rect, dx, dy);
    // One solid brush serves every call: no allocation per drawing call.
    if (solid == nullptr) solid = MakeSolidBrush(0);
    // The shared brush is set afresh for every op, since it still carries the colour and type of
    // the previous one.
    solid->iSolidColor = Color(op.color);
    solid->flColorType = op.brushColorType;
    SetBrushTarget(solid, so);
    BRUSHOBJ *brush = solid;
    // Fills take the scene's brush; strokes keep the pen's colour.
    BRUSHOBJ *fill = op.brush != nullptr ? op.brush : solid;
    if (op.brush != nullptr) SetBrushTarget(op.brush, so);
    // Sources are translated from their format to the device palette.
    std::unique_ptr<XLATEOBJ, void (*)(XLATEOBJ *)> xlate(
        op.bitmap != nullptr ? SourceXlateOf(op.bitmap->iBitmapFormat, op.palette, op.hostIcm) : nullptr, FreeXlate);
    POINTL maskOrigin{0, 0};
    BOOL ok = FALSE;
    switch (op.kind) {
      case SceneOp::kFill:
      case SceneOp::kBlit: {
        // 0xF0F0 is PATCOPY in both halves of the ROP4: only the brush is used, so a fill passes
        // no source, translation or source origin.
        ROP4 rop = op.kind == SceneOp::kFill ? 0xF0F0 : op.rop4;
        SURFOBJ *src = op.kind == SceneOp::kFill ? nullptr : op.bitmap;
        POINTL origin = op.origin;
        // Moves the pattern with the page: for a band starting at y = 1000 the origin is -1000, so
        // a pattern brush continues across the band edge instead of starting again.
        POINTL brushOrigin{-dx, -dy};  // the page's brush origin, in the band's coordinates
        if (hooks & HOOK_BITBLT) {
          CallScope c = BeginCall("DrvBitBlt", {static_cast<int64_t>(rop), rect.left, rect.top, rect.right, rect.bottom});
          auto f = Hook<PFN_DrvBitBlt>(INDEX_DrvBitBlt);
          ok = f != nullptr ? f(so, src, nullptr, clip, src ? xlate.get() : nullptr, &rect, src ? &origin : nullptr, nullptr,
                                op.kind == SceneOp::kFill ? fill : brush, &brushOrigin, rop)
                            : FALSE;
          EndCall(c, ok);
        } else {
          ok = EngBitBlt(so, src, nullptr, clip, src ? xlate.get() : nullptr, &rect, src ? &origin : nullptr, nullptr,
                         op.kind == SceneOp::kFill ? fill : brush, &brushOrigin, rop);
        }
        break;
      }
      case SceneOp::kCopy: {
        POINTL origin = op.origin;
        if (hooks & HOOK_COPYBITS) {
          CallScope c = BeginCall("DrvCopyBits", {rect.left, rect.top, rect.right, rect.bottom});
          auto f = Hook<PFN_DrvCopyBits>(INDEX_DrvCopyBits);
          ok = f != nullptr ? f(so, op.bitmap, clip, xlate.get(), &rect, &origin) : FALSE;
          EndCall(c, ok);
        } else {
          ok = EngCopyBits(so, op.bitmap, clip, xlate.get(), &rect, &origin);
        }
        break;
      }
      case SceneOp::kStretch:
      case SceneOp::kStretchRop: {
        // Only the destination is shifted. The source rectangle is in the bitmap's own coordinates
        // and is the same for every band.
        RECTL src = op.source;
        POINTL ho{0, 0};
        bool rop = op.kind == SceneOp::kStretchRop;
        if (rop && (hooks & HOOK_STRETCHBLTROP)) {
          CallScope c = BeginCall("DrvStretchBltROP", {op.mode, static_cast<int64_t>(op.rop4)});
          auto f = Hook<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP);
          ok = f != nullptr ? f(so, op.bitmap, op.mask, clip, xlate.get(), nullptr, &ho, &rect, &src, &maskOrigin, op.mode, brush, op.rop4) : FALSE;
          EndCall(c, ok);
        } else if (hooks & HOOK_STRETCHBLT) {
          CallScope c = BeginCall("DrvStretchBlt", {op.mode});
          auto f = Hook<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt);
          ok = f != nullptr ? f(so, op.bitmap, op.mask, clip, xlate.get(), nullptr, &ho, &rect, &src, &maskOrigin, op.mode) : FALSE;
          EndCall(c, ok);
        } else if (rop) {
          ok = EngStretchBltROP(so, op.bitmap, op.mask, clip, xlate.get(), nullptr, &ho, &rect, &src, &maskOrigin, op.mode, brush, op.rop4);
        } else {
          ok = EngStretchBlt(so, op.bitmap, op.mask, clip, xlate.get(), nullptr, &ho, &rect, &src, &maskOrigin, op.mode);
        }
        break;
      }
      case SceneOp::kStroke:
      case SceneOp::kFillPath:
      case SceneOp::kStrokeFill: {
        // Both the path and the widened outline of the fallback are built from this shifted copy,
        // so they line up within the band.
        const PathSpec shifted = ShiftedPath(op.path, dx, dy);
        PATHOBJ *path = MakePath(shifted);
        LINEATTRS *line = &pen.line;
        XFORMOBJ *xform = pen.xform;
        POINTL brushOrigin{-dx, -dy};  // the page's brush origin, in the band's coordinates
        // GDI's part when a driver hands a stroke back: the outline of the widened and
        // dashed stroke filled with the winding rule in the pen's colour.
        auto strokeFallback = [&]() -> BOOL {
          StrokePen widened;
          // If the line attributes cannot be turned into a pen, the outline is made with a default
          // StrokePen, so that something is still filled.
          if (!PenFromLine(line, xform, &widened)) widened = StrokePen();
          PATHOBJ *outline = MakePath(WidenPath(shifted, widened));
          // The log names this step DrvFillPath even when the surface does not hook path fills and
          // EngFillPath does the work.
          CallScope c = BeginCall("DrvFillPath", {FP_WINDINGMODE});
          auto f = Hook<PFN_DrvFillPath>(INDEX_DrvFillPath);
          BOOL r = f != nullptr && (hooks & HOOK_FILLPATH) ? f(so, outline, clip, brush, &brushOrigin, R2_COPYPEN, FP_WINDINGMODE)
                                                          : EngFillPath(so, outline, clip, brush, &brushOrigin, R2_COPYPEN, FP_WINDINGMODE);
          EndCall(c, r);
          EngDeletePath(outline);
          return r;
        };
        // Strokes through the driver if it hooks strokes, else through the engine. It is also used
        // for the second half of a stroke-and-fill that was handed back.
        auto strokeCall = [&]() -> BOOL {
          BOOL r = FALSE;
          if (hooks & HOOK_STROKEPATH) {
            CallScope c = BeginCall("DrvStrokePath", {});
            auto f = Hook<PFN_DrvStrokePath>(INDEX_DrvStrokePath);
            r = f != nullptr ? f(so, path, clip, xform, brush, &brushOrigin, line, R2_COPYPEN) : FALSE;
            EndCall(c, r);
            // Only a FALSE from the driver's hook leads to the fallback; a failure of
            // EngStrokePath is returned as it is.
            if (r == FALSE) r = strokeFallback();
          } else {
            r = EngStrokePath(so, path, clip, xform, brush, &brushOrigin, line, R2_COPYPEN);
          }
          return r;
        };
        if (op.kind == SceneOp::kStroke) {
          ok = strokeCall();
        } else if (op.kind == SceneOp::kFillPath) {
          if (hooks & HOOK_FILLPATH) {
            CallScope c = BeginCall("DrvFillPath", {static_cast<int64_t>(op.fillMode)});
            auto f = Hook<PFN_DrvFillPath>(INDEX_DrvFillPath);
            ok = f != nullptr ? f(so, path, clip, fill, &brushOrigin, R2_COPYPEN, op.fillMode) : FALSE;
            EndCall(c, ok);
          } else {
            ok = EngFillPath(so, path, clip, fill, &brushOrigin, R2_COPYPEN, op.fillMode);
          }
        } else {
          if (hooks & HOOK_STROKEANDFILLPATH) {
            CallScope c = BeginCall("DrvStrokeAndFillPath", {static_cast<int64_t>(op.fillMode)});
            auto f = Hook<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath);
            ok = f != nullptr ? f(so, path, clip, xform, brush, line, fill, &brushOrigin, R2_COPYPEN, op.fillMode) : FALSE;
            EndCall(c, ok);
            if (ok == FALSE) {
              // Handed back: the fill and the stroke as two calls.
              CallScope cf = BeginCall("DrvFillPath", {static_cast<int64_t>(op.fillMode)});
              auto fp = Hook<PFN_DrvFillPath>(INDEX_DrvFillPath);
              // The hook flag is tested as well as the table entry: a driver may list DrvFillPath
              // without hooking it for this surface.
              BOOL filled = fp != nullptr && (hooks & HOOK_FILLPATH) ? fp(so, path, clip, fill, &brushOrigin, R2_COPYPEN, op.fillMode)
                                                                    : EngFillPath(so, path, clip, fill, &brushOrigin, R2_COPYPEN, op.fillMode);
              EndCall(cf, filled);
              // The fill has already run, so the stroke lands on top of it. strokeCall stands
              // first in the && so that the stroke is still made when the fill failed.
              ok = strokeCall() != FALSE && filled != FALSE;
            }
          } else {
            ok = EngStrokeAndFillPath(so, path, clip, xform, brush, line, fill, &brushOrigin, R2_COPYPEN, op.fillMode);
          }
        }
        // Freed only after the last hook, because strokeCall uses the path by reference.
        EngDeletePath(path);
        break;
      }
      case SceneOp::kText: {
        FONTOBJ *font = FontFor(op.font);
        // Past the font limit, or when the font cannot be made, the text is not drawn and Execute
        // returns false.
        if (font == nullptr) break;
        STROBJ *text = MakeSceneString(op.font, op.text, POINTL{op.origin.x - dx, op.origin.y - dy});
        POINTL brushOrigin{-dx, -dy};  // the page's brush origin, in the band's coordinates
        // The string was made at the shifted origin, so its background rectangle must not be
        // shifted again. The copy gives the hooks a rectangle of their own.
        RECTL opaque = text->rclBkGround;
        if (op.opaque) {
          // The background needs its own brush: `solid` carries the text colour in the same call,
          // and recolouring it would change both.
          if (opaqueBrush == nullptr) opaqueBrush = MakeSolidBrush(0);
          opaqueBrush->iSolidColor = Color(op.opaqueColor);
          SetBrushTarget(opaqueBrush, so);
        }
        RECTL *prclOpaque = op.opaque ? &opaque : nullptr;
        BRUSHOBJ *pboOpaque = op.opaque ? opaqueBrush : nullptr;
        if (hooks & HOOK_TEXTOUT) {
          CallScope c = BeginCall("DrvTextOut", {text->cGlyphs});
          auto f = Hook<PFN_DrvTextOut>(INDEX_DrvTextOut);
          ok = f != nullptr ? f(so, text, font, clip, nullptr, prclOpaque, brush, pboOpaque, &brushOrigin, R2_COPYPEN) : FALSE;
          EndCall(c, ok);
        } else {
          ok = EngTextOut(so, text, font, clip, nullptr, prclOpaque, brush, pboOpaque, &brushOrigin, R2_COPYPEN);
        }
        FreeString(text);
        break;
      }
    }
    return ok != FALSE;
  }

  // The engine's own drawing of a call on the reference page (colours as given).
  void Render(const SceneOp &op) {
    // There is no page when reference drawing was off at StartPage or the bitmap could not be
    // made.
    if (refs.empty()) return;
    SURFOBJ *page = refs.back();
    // Drops the top byte, which is not part of the 0x00RRGGBB value: 0x01123456 becomes 0x123456.
    std::unique_ptr<BRUSHOBJ, void (*)(BRUSHOBJ *)> brush(MakeSolidBrush(op.color & 0xFFFFFF), FreeBrush);
    BRUSHOBJ *fill = op.brush != nullptr ? op.brush : brush.get();
    std::unique_ptr<CLIPOBJ, void (*)(CLIPOBJ *)> clip(op.clipped ? MakeClip(op.clip, op.clipUniq) : nullptr, FreeClip);
    // The reference page is 0x00RRGGBB: indexed sources take their colours as they are.
    std::unique_ptr<XLATEOBJ, void (*)(XLATEOBJ *)> xlate(nullptr, FreeXlate);
    // The BMF constants rise with depth up to 8 bpp, so this picks the 1, 4 and 8 bpp sources.
    // Deeper ones are passed without a translation.
    if (op.bitmap != nullptr && op.bitmap->iBitmapFormat <= BMF_8BPP) xlate.reset(MakeXlate(XlateKind::kIndexed, op.palette));
    RECTL rect = op.rect;
    POINTL origin = op.origin;
    RECTL src = op.source;
    POINTL zero{0, 0};
    switch (op.kind) {
      case SceneOp::kFill: EngBitBlt(page, nullptr, nullptr, clip.get(), nullptr, &rect, nullptr, nullptr, fill, &zero, 0xF0F0); break;
      case SceneOp::kBlit: EngBitBlt(page, op.bitmap, nullptr, nullptr, xlate.get(), &rect, &origin, nullptr, brush.get(), &zero, op.rop4); break;
      case SceneOp::kCopy: EngCopyBits(page, op.bitmap, nullptr, xlate.get(), &rect, &origin); break;
      case SceneOp::kStretch:
        EngStretchBlt(page, op.bitmap, op.mask, nullptr, xlate.get(), nullptr, &zero, &rect, &src, &zero, op.mode);
        break;
      case SceneOp::kStretchRop:
        EngStretchBltROP(page, op.bitmap, op.mask, nullptr, xlate.get(), nullptr, &zero, &rect, &src, &zero, op.mode, brush.get(), op.rop4);
        break;
      case SceneOp::kStroke:
      case SceneOp::kFillPath:
      case SceneOp::kStrokeFill: {
        PATHOBJ *path = MakePath(op.path);
        PenLine pen(op.pen);
        if (op.kind == SceneOp::kStroke) EngStrokePath(page, path, clip.get(), pen.xform, brush.get(), &zero, &pen.line, R2_COPYPEN);
        if (op.kind == SceneOp::kFillPath) EngFillPath(page, path, clip.get(), fill, &zero, R2_COPYPEN, op.fillMode);
        if (op.kind == SceneOp::kStrokeFill) {
          // Fill before stroke, so that the pen covers the edge of the filled area.
          EngFillPath(page, path, clip.get(), fill, &zero, R2_COPYPEN, op.fillMode);
          EngStrokePath(page, path, clip.get(), pen.xform, brush.get(), &zero, &pen.line, R2_COPYPEN);
        }
        EngDeletePath(path);
        break;
      }
      case SceneOp::kText: {
        // The cache is shared with Execute, so the reference page and the driver use the same
        // FONTOBJ.
        FONTOBJ *font = FontFor(op.font);
        if (font == nullptr) break;
        STROBJ *text = MakeSceneString(op.font, op.text, op.origin);
        RECTL opaque = text->rclBkGround;
        std::unique_ptr<BRUSHOBJ, void (*)(BRUSHOBJ *)> back(MakeSolidBrush(op.opaqueColor & 0xFFFFFF), FreeBrush);
        EngTextOut(page, text, font, nullptr, nullptr, op.opaque ? &opaque : nullptr, brush.get(), op.opaque ? back.get() : nullptr,
                   &zero, R2_COPYPEN);
        FreeString(text);
        break;
      }
    }
  }

  // Plays the page by asking the driver for bands. DrvStartBanding and DrvNextBand write the
  // band's page origin to `pt`, the ops are replayed shifted by it, and (-1, -1) ends the page.
  bool PlayBands() {
    auto start = Hook<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
    auto next = Hook<PFN_DrvNextBand>(INDEX_DrvNextBand);
    if (start == nullptr || next == nullptr) return SetFault("a banding surface without DrvStartBanding and DrvNextBand");
    POINTL pt{0, 0};
    CallScope c = BeginCall("DrvStartBanding", {});
    BOOL ok = start(surface, &pt);
    EndCall(c, ok);
    if (!ok) return false;
    LONG bandHeight = surface->sizlBitmap.cy;
    LONG pageHeight = static_cast<LONG>(gdi.ulVertRes);
    // A driver that reports no vertical resolution is treated as having a page one band high.
    if (pageHeight <= 0) pageHeight = bandHeight;
    // Leaves room for a partial last band and one spare. A page of 6600 lines in bands of 1000
    // needs 7 bands and gets a limit of 6 + 2 = 8, which stops a driver that keeps returning the
    // same origin.
    LONG limit = pageHeight / bandHeight + 2;
    for (LONG n = 1;; ++n) {
      // The surface holds one band at a time, so the clip starts at (0, 0) whatever the band's
      // place on the page.
      RECTL band{0, 0, surface->sizlBitmap.cx, bandHeight};
      std::unique_ptr<CLIPOBJ, void (*)(CLIPOBJ *)> clip(MakeClip({band}, 0), FreeClip);
      for (const SceneOp &op : pageOps) {
        bool rectOp = op.kind == SceneOp::kFill || op.kind == SceneOp::kBlit || op.kind == SceneOp::kCopy ||
                      op.kind == SceneOp::kStretch || op.kind == SceneOp::kStretchRop;
        // Skips rectangle ops outside the band. With bands of 1000 lines, a fill at y 1200 to 1300
        // is skipped in the first band and drawn at 200 to 300 in the second. Paths and text have
        // no rectangle to test here and go to every band, where the clip limits them.
        if (rectOp && !Overlaps(Shifted(op.rect, pt.x, pt.y), band)) continue;
        // The result is not used, so EndPage reports how the banding went and not whether each
        // drawing call succeeded.
        Execute(op, pt.x, pt.y, clip.get());
      }
      // The log records the origin of the band just played, because the arguments are taken before
      // the driver overwrites `pt`.
      CallScope nb = BeginCall("DrvNextBand", {pt.x, pt.y});
      ok = next(surface, &pt);
      EndCall(nb, ok);
      if (!ok) return false;
      if (pt.x == -1 && pt.y == -1) return true;
      if (pt.y >= pageHeight)
        return SetFault("DrvNextBand asked for a band at y = " + std::to_string(pt.y) + ", at or below the page's bottom (" +
                        std::to_string(pageHeight) + " lines)");
      if (n >= limit) return SetFault("DrvNextBand did not end after " + std::to_string(limit) + " bands");
    }
  }
};

GdiPlayer::GdiPlayer() : impl_(new Impl) {}

// Close comes first because the driver must be shut down while the state is still there; the
// reference pages outlast it and are freed here.
GdiPlayer::~GdiPlayer() {
  Close();
  for (SURFOBJ *s : impl_->refs) FreeBitmap(s);
  delete impl_;
}

// Finds the driver through the spooler, checks that it runs in user mode, enables it and copies
// its hooks into `table`. A failure after LoadLibraryW leaves the module loaded, so Close must
// come before another Load.
bool GdiPlayer::Load(const std::u16string &printer, const PlayerOptions &options) {
  Impl &m = *impl_;
  if (m.module != nullptr) return m.SetFault("a driver is loaded already");
  m.options = options;
  m.printer = printer;
  HANDLE h = nullptr;
  if (!OpenPrinterW(printer.c_str(), &h, nullptr)) return m.SetFault("OpenPrinterW failed");
  DWORD needed = 0;
  // This first call passes no buffer and only serves to learn the size needed.
  GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed);
  std::vector<uint8_t> info(needed > sizeof(DRIVER_INFO_2W) ? needed : sizeof(DRIVER_INFO_2W));
  bool got = GetPrinterDriverW(h, nullptr, 2, info.data(), static_cast<DWORD>(info.size()), &needed) != FALSE;
  // Closed before the result is checked, so the early return below does not leak the handle.
  // CreateDC opens its own.
  ClosePrinter(h);
  const DRIVER_INFO_2W *di = reinterpret_cast<const DRIVER_INFO_2W *>(info.data());
  if (!got || di->pDriverPath == nullptr) return m.SetFault("GetPrinterDriverW level 2 failed");
  m.module = LoadLibraryW(di->pDriverPath);
  if (m.module == nullptr) return m.SetFault("the driver could not be loaded");
  auto query = reinterpret_cast<PFN_DrvQueryDriverInfo>(reinterpret_cast<void *>(GetProcAddress(m.module, "DrvQueryDriverInfo")));
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(reinterpret_cast<void *>(GetProcAddress(m.module, "DrvEnableDriver")));
  DWORD mode = 0;
  DWORD size = 0;
  CallScope q = BeginCall("DrvQueryDriverInfo", {DRVQUERY_USERMODE});
  BOOL user = query != nullptr && query(DRVQUERY_USERMODE, &mode, sizeof mode, &size) && mode == 1;
  EndCall(q, user);
  if (!user) return m.SetFault("not a user-mode driver");
  DRVENABLEDATA data{};
  CallScope e = BeginCall("DrvEnableDriver", {options.engineVersion, options.enableDataSize});
  BOOL enabled = enable != nullptr && enable(options.engineVersion, options.enableDataSize, &data);
  EndCall(e, enabled);
  if (!enabled) return m.SetFault("DrvEnableDriver failed");
  // The count comes from the driver, so it is bounded before the loop reads that many entries.
  if (data.pdrvfn == nullptr || data.c > 1024) return m.SetFault("DrvEnableDriver gave no hook table");
  // Indexes outside the table are ignored. If the driver lists an index twice, the later entry
  // wins.
  for (ULONG i = 0; i < data.c; ++i)
    if (data.pdrvfn[i].iFunc < INDEX_LAST) m.table[data.pdrvfn[i].iFunc] = reinterpret_cast<void *>(data.pdrvfn[i].pfn);
  if (m.table[INDEX_DrvEnablePDEV] == nullptr) return m.SetFault("the hook table has no DrvEnablePDEV");
  return true;
}

bool GdiPlayer::CreateDC(const DEVMODEW *devmode) {
  Impl &m = *impl_;
  if (m.module == nullptr || m.table[INDEX_DrvEnablePDEV] == nullptr || m.device != nullptr)
    return m.SetFault("createDC without a loaded driver, or twice");
  if (devmode != nullptr) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(devmode);
    // The driver's private data follows the public part directly: dmSize 220 with dmDriverExtra
    // 100 copies 320 bytes. The caller's buffer must really hold that much.
    m.devmode.assign(p, p + devmode->dmSize + devmode->dmDriverExtra);
  }
  if (!OpenPrinterW(m.printer.c_str(), &m.handle, nullptr)) return m.SetFault("OpenPrinterW failed");
  m.device = NewDevice();
  for (ULONG i = 0; i < INDEX_LAST; ++i) m.device->hooks[i] = m.table[i];
  if (m.EnablePdev(m.device) == nullptr) {
    FreeDevice(m.device);
    m.device = nullptr;
    return m.SetFault("DrvEnablePDEV failed");
  }
  return true;
}

// The job is added first because DrvStartDoc receives its id, and the surface is enabled next
// because the hook draws on it. The name and the job are kept for Reset, which starts the document
// again on the new surface.
bool GdiPlayer::StartDoc(const std::u16string &document) {
  Impl &m = *impl_;
  if (m.device == nullptr || m.inDoc) return m.SetFault("startDoc without a device, or inside a document");
  m.document = document;
  m.job = korvsetup::AddPrinterJob(m.printer, u"korv", document);
  if (!m.EnableSurface()) return false;
  if (!m.StartDocHook()) {
    m.DisableSurface(m.device->dhpdev);  // no surface outlives a document that did not start
    return false;
  }
  m.inDoc = true;
  return true;
}

bool GdiPlayer::StartPage() {
  Impl &m = *impl_;
  if (!m.inDoc || m.surface == nullptr) return m.SetFault("startPage outside a document");
  m.inPage = true;
  // Drops any ops recorded since the last page ended, since Draw checks for a document and not for
  // an open page.
  m.pageOps.clear();
  if (m.reference) {
    // Sized from GDIINFO, not from the surface, because a banding surface is only one band high.
    // The surface's size is used for a dimension reported as zero.
    SURFOBJ *page = MakeBitmap(static_cast<LONG>(m.gdi.ulHorzRes ? m.gdi.ulHorzRes : m.surface->sizlBitmap.cx),
                               static_cast<LONG>(m.gdi.ulVertRes ? m.gdi.ulVertRes : m.surface->sizlBitmap.cy), BMF_24BPP, true);
    if (page != nullptr) {
      // All bytes 0xFF make a white 24 bpp page, like blank paper.
      std::memset(page->pvBits, 0xFF, page->cjBits);
      m.refs.push_back(page);
    }
  }
  // With a banding surface and the journaled option, DrvStartPage is not called and the page
  // counts as started.
  if (m.Banding() && m.options.journaled) return true;
  auto start = m.Hook<PFN_DrvStartPage>(INDEX_DrvStartPage);
  CallScope c = BeginCall("DrvStartPage", {});
  BOOL ok = start != nullptr ? start(m.surface) : FALSE;
  EndCall(c, ok);
  return ok != FALSE;
}

// Made on first use and kept for the player's whole life; Close does not reset it.
SceneState &GdiPlayer::Scene() {
  Impl &m = *impl_;
  if (m.scene == nullptr) m.scene = std::make_unique<SceneState>();
  return *m.scene;
}

// The reference is drawn at once in either mode. On a banding surface the op is then only
// recorded, so true means it was queued; the driver sees it in EndPage.
bool GdiPlayer::Draw(const SceneOp &op) {
  Impl &m = *impl_;
  if (!m.inDoc || m.surface == nullptr) return m.SetFault("a drawing call outside a document");
  if (m.reference) m.Render(op);
  if (m.Banding()) {
    m.pageOps.push_back(op);
    return true;
  }
  return m.Execute(op, 0, 0, nullptr);
}

bool GdiPlayer::Icm(bool on) {
  Impl &m = *impl_;
  if (m.device == nullptr) return m.SetFault("icm without a device");
  if (on) {
    auto create = m.Hook<PFN_DrvIcmCreateColorTransform>(INDEX_DrvIcmCreateColorTransform);
    // A colour space record and a small destination profile (its header's size and "acsp").
    std::vector<uint8_t> space(328, 0);
    std::vector<uint8_t> profile(128, 0);
    // The ICC header stores its size as a big-endian 32-bit number in bytes 0 to 3, so 128 goes
    // into the last of them. The "acsp" signature belongs at offset 36.
    profile[3] = 128;
    std::memcpy(&profile[36], "acsp", 4);
    CallScope c = BeginCall("DrvIcmCreateColorTransform", {static_cast<int64_t>(profile.size())});
    HANDLE h = create != nullptr ? create(m.device->dhpdev, space.data(), nullptr, 0, profile.data(),
                                          static_cast<ULONG>(profile.size()), nullptr, 0, 0)
                                 : nullptr;
    EndCall(c, h != nullptr);
    // A failed create keeps the earlier handle, so it can still be passed to the delete hook.
    if (h != nullptr) m.colourTransform = h;
    return h != nullptr;
  }
  auto remove = m.Hook<PFN_DrvIcmDeleteColorTransform>(INDEX_DrvIcmDeleteColorTransform);
  CallScope c = BeginCall("DrvIcmDeleteColorTransform", {});
  BOOL ok = remove != nullptr ? remove(m.device->dhpdev, m.colourTransform) : FALSE;
  EndCall(c, ok);
  // Forgotten whatever the hook returned, so the same handle is not deleted twice.
  m.colourTransform = nullptr;
  return ok != FALSE;
}

ULONG GdiPlayer::DeviceColor(ULONG rgb) const { return impl_->Color(rgb); }

XLATEOBJ *GdiPlayer::SourceXlate(ULONG format, const std::vector<ULONG> &palette, bool hostIcm) const {
  return impl_->SourceXlateOf(format, palette, hostIcm);
}

// Returns 0 without calling the driver when there is no device or no DrvEscape. The caller sizes
// `output` beforehand; it is not resized to fit the answer.
ULONG GdiPlayer::Escape(ULONG escape, const std::vector<uint8_t> &input, std::vector<uint8_t> *output) {
  Impl &m = *impl_;
  auto f = m.Hook<PFN_DrvEscape>(INDEX_DrvEscape);
  if (m.device == nullptr || f == nullptr) return 0;
  SURFOBJ bare{};
  bare.dhpdev = m.device->dhpdev;  // between documents: only the PDEV
  SURFOBJ *so = m.surface != nullptr ? m.surface : &bare;
  // The hook takes a non-const input pointer, so the driver gets a copy and the caller's bytes
  // cannot change.
  std::vector<uint8_t> in = input;
  CallScope c = BeginCall("DrvEscape", {escape, static_cast<int64_t>(input.size())});
  ULONG r = f(so, escape, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(),
              output != nullptr ? static_cast<ULONG>(output->size()) : 0,
              output != nullptr && !output->empty() ? output->data() : nullptr);
  // Logged as a signed number, so an error result of 0xFFFFFFFF reads as -1.
  EndCall(c, static_cast<int64_t>(static_cast<int32_t>(r)));
  return r;
}

bool GdiPlayer::EndPage() {
  Impl &m = *impl_;
  if (!m.inDoc || m.surface == nullptr) return m.SetFault("endPage outside a document");
  m.inPage = false;
  // A banding page is ended by the band loop, so DrvSendPage is called only for a surface that
  // holds the whole page.
  if (m.Banding()) {
    bool ok = m.PlayBands();
    m.pageOps.clear();
    return ok;
  }
  auto send = m.Hook<PFN_DrvSendPage>(INDEX_DrvSendPage);
  CallScope c = BeginCall("DrvSendPage", {});
  BOOL ok = send != nullptr ? send(m.surface) : FALSE;
  EndCall(c, ok);
  return ok != FALSE;
}

// DrvEndDoc must run before the surface is disabled, since it receives it. The surface and the
// flags are cleared even when the hook fails, so Close does not end the document again.
bool GdiPlayer::EndDoc() {
  Impl &m = *impl_;
  if (!m.inDoc) return m.SetFault("endDoc outside a document");
  auto end = m.Hook<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  CallScope c = BeginCall("DrvEndDoc", {});
  BOOL ok = end != nullptr && m.surface != nullptr ? end(m.surface, 0) : FALSE;
  EndCall(c, ok);
  m.DisableSurface(m.device->dhpdev);
  m.inDoc = false;
  m.inPage = false;
  return ok != FALSE;
}

// Switches to a new PDEV, inside or outside a document. Old and new must exist together for
// DrvResetPDEV, which carries state across; only then are the old surface and the old PDEV taken
// down. A NULL devmode reuses the stored one.
bool GdiPlayer::Reset(const DEVMODEW *devmode) {
  Impl &m = *impl_;
  if (m.device == nullptr) return m.SetFault("reset without a device");
  if (devmode != nullptr) {
    const uint8_t *p = reinterpret_cast<const uint8_t *>(devmode);
    m.devmode.assign(p, p + devmode->dmSize + devmode->dmDriverExtra);
  }
  EngDevice *old = m.device;
  EngDevice *fresh = NewDevice();
  for (ULONG i = 0; i < INDEX_LAST; ++i) fresh->hooks[i] = m.table[i];
  // If the driver refuses, the old device stays current and its surface is not disabled.
  if (m.EnablePdev(fresh) == nullptr) {
    FreeDevice(fresh);
    return m.SetFault("DrvEnablePDEV failed in reset");
  }
  auto reset = m.Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  CallScope c = BeginCall("DrvResetPDEV", {});
  // A driver without DrvResetPDEV has nothing to carry over, so its absence counts as success.
  BOOL ok = reset != nullptr ? reset(old->dhpdev, fresh->dhpdev) : TRUE;
  EndCall(c, ok);
  // The surface belongs to the old PDEV and must go before it.
  if (m.inDoc) m.DisableSurface(old->dhpdev);
  m.DisablePdev(old->dhpdev);
  FreeDevice(old);
  // Must be set before EnableSurface, which takes the PDEV from `device`.
  m.device = fresh;
  if (!m.inDoc) return ok != FALSE;
  if (!m.EnableSurface()) return false;
  // StartDocHook stands first so that the document is restarted even when DrvResetPDEV failed; the
  // failure still shows in the result.
  return m.StartDocHook() && ok;
}

// Takes things down in the reverse order of their making: document, PDEV, printer handle, driver.
// Each step tests its own state and resets it, so calling Close twice does no harm.
void GdiPlayer::Close() {
  Impl &m = *impl_;
  if (m.inDoc) EndDoc();
  if (m.device != nullptr) {
    m.DisablePdev(m.device->dhpdev);
    FreeDevice(m.device);
    m.device = nullptr;
  }
  for (auto &known : m.fonts) FreeFont(known.second);
  m.fonts.clear();
  for (BRUSHOBJ **b : {&m.solid, &m.opaqueBrush})
    if (*b != nullptr) {
      FreeBrush(*b);
      *b = nullptr;
    }
  if (m.handle != nullptr) {
    ClosePrinter(m.handle);
    m.handle = nullptr;
  }
  if (m.module != nullptr) {
    // DrvDisableDriver is looked up by name, like DrvEnableDriver, and must run before the library
    // is freed.
    auto disable = reinterpret_cast<PFN_DrvDisableDriver>(reinterpret_cast<void *>(GetProcAddress(m.module, "DrvDisableDriver")));
    if (disable != nullptr) disable();
    FreeLibrary(m.module);
    m.module = nullptr;
    // The entries point into the library just freed, and CreateDC relies on a NULL DrvEnablePDEV
    // to refuse.
    std::memset(m.table, 0, sizeof m.table);
  }
}

// NULL outside a document. Do not keep the pointer across EndDoc or Reset, which disable the
// surface.
SURFOBJ *GdiPlayer::Surface() const { return impl_->surface; }

// The resolution the driver reported in GDIINFO; zero before the first CreateDC.
SIZEL GdiPlayer::PageSize() const {
  return SIZEL{static_cast<LONG>(impl_->gdi.ulHorzRes), static_cast<LONG>(impl_->gdi.ulVertRes)};
}

std::string GdiPlayer::Fault() const { return impl_->fault; }

const std::vector<SURFOBJ *> &GdiPlayer::ReferencePages() const { return impl_->refs; }

// Turn it on before StartPage, which makes the page that Draw then renders to.
void GdiPlayer::SetReference(bool on) { impl_->reference = on; }

}  // namespace korvengine
