// Inside the stand-in graphics engine: the engine objects behind the public records,
// the device (HDEV) records of loaded drivers, the call log and the object registry.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <memory>
#include <vector>

#include "platform/ddi.h"
#include "platform_test/gdi_engine.h"

namespace korvplat {

enum class ObjKind : uint8_t { kSurface, kPalette, kXlate, kClip, kPath, kGlyphPath, kXform, kBrush, kFont, kString, kDevice };

// Bytes of the bits the engine's live bitmaps own: counted when a bitmap's store is made and
// when the surface goes (EngineHighWater).
void BitmapBytesMade(size_t bytes);
void BitmapBytesGone(size_t bytes);

struct EngSurface : SURFOBJ {
  std::vector<uint8_t> store;  // the bits, when the engine owns them
  FLONG hooks = 0;
  bool banding = false;
  int locks = 0;
  uint32_t lockCall = 0;
  EngSurface() = default;
  EngSurface(const EngSurface &) = delete;
  EngSurface &operator=(const EngSurface &) = delete;
  ~EngSurface() { BitmapBytesGone(store.size()); }
};

struct EngPalette {
  ULONG mode = 0;
  std::vector<ULONG> colors;
};

struct EngXlate : XLATEOBJ {
  korvengine::XlateKind kind = korvengine::XlateKind::kTrivial;
  std::vector<ULONG> table;
};

struct EngClip : CLIPOBJ {
  std::vector<RECTL> rects;
  size_t next = 0;
};

struct PathBatch {
  FLONG flags = 0;
  std::vector<POINTFIX> points;
};

struct EngPath : PATHOBJ {
  std::vector<PathBatch> batches;
  size_t next = 0;
  korvengine::PathSpec spec;
};

struct EngBrush : BRUSHOBJ {
  ULONG hatch = 0xFFFFFFFF;  // HS_*, or none
  ULONG fore = 0;
  ULONG back = 0xFFFFFF;
  EngSurface *pattern = nullptr;  // owned copy
  EngXlate patternXlate;          // {background, foreground} for hatches
  XLATEOBJ *xlate = nullptr;
  SURFOBJ *target = nullptr;
  PFN_DrvRealizeBrush realize = nullptr;
  std::vector<uint8_t> block;  // BRUSHOBJ_pvAllocRbrush
  bool realized = false;
  uint32_t blockCall = 0;
  ~EngBrush() { delete pattern; }
};

struct EngXform : XFORMOBJ {
  ULONG kind = GX_IDENTITY;
  XFORML m{};
  bool owned = false;  // made by MakeXform (a font's is part of the font)
};

struct EngGlyph {
  korvengine::GlyphSpec spec;
  std::vector<uint8_t> bits;  // GLYPHBITS header + rows
  EngPath *path = nullptr;
  GLYPHDATA data{};
};

struct EngFont : FONTOBJ {
  std::vector<uint8_t> ifi;  // IFIMETRICS and its names
  EngXform xform;
  std::unordered_map<HGLYPH, EngGlyph> glyphs;
  HGLYPH failing = HGLYPH_INVALID;
  ~EngFont() {
    for (auto &g : glyphs) delete g.second.path;
  }
};

struct EngString : STROBJ {
  std::vector<GLYPHPOS> glyphs;
  std::u16string text;
  ULONG batch = 0;
  size_t next = 0;
};

// A device the player opened: its driver's hooks by index, and the PDEV.
struct EngDevice {
  void *hooks[INDEX_LAST] = {};  // by INDEX_ value
  DHPDEV dhpdev = nullptr;
  HPALETTE palette = nullptr;
};

// A hook of the device's driver as its own type, or NULL.
template <class F>
F DeviceHookOf(const EngDevice *d, ULONG index) {
  return d != nullptr && index < INDEX_LAST ? reinterpret_cast<F>(d->hooks[index]) : nullptr;
}

// ---- Registry of live objects ----
void Register(const void *object, ObjKind kind, const char *creator, uint32_t call);
void Unregister(const void *object);
bool IsLive(const void *object, ObjKind kind);
EngSurface *LiveSurface(const void *handle);
EngDevice *LiveDevice(HDEV hdev);
EngDevice *NewDevice();
void FreeDevice(EngDevice *device);

// ---- Call log ----
struct CallScope {
  size_t index = SIZE_MAX;  // log entry (SIZE_MAX: logging off)
  uint32_t number = 0;
  bool forced = false;
  int64_t result = 0;
};
// Logs a call; `forced` tells whether an override decides its result.
CallScope BeginCall(const char *service, std::initializer_list<int64_t> args);
// Records the result and returns it.
int64_t EndCall(const CallScope &scope, int64_t result);
// The call number most recently handed out.
uint32_t LastCallNumber();

// ---- Pixels (engine_pixels.cpp) ----
ULONG GetPix(const SURFOBJ *s, LONG x, LONG y);
void PutPix(SURFOBJ *s, LONG x, LONG y, ULONG v);
ULONG ToRgb(ULONG format, ULONG v);
ULONG FromRgb(ULONG format, ULONG rgb);
ULONG FormatBits(ULONG format);
LONG StrideOf(ULONG format, LONG cx);
// Fills (clipped) a rectangle with a value of the surface's format.
void FillRect(SURFOBJ *s, const RECTL &r, CLIPOBJ *clip, ULONG value);
// The clip rectangles intersected with the surface: none clip -> the surface bounds.
void ClipRects(const SURFOBJ *s, CLIPOBJ *clip, std::vector<RECTL> *out);
ULONG BrushValue(BRUSHOBJ *brush, ULONG format, LONG x, LONG y);
// A brush looked up once for a whole drawing call, then read pixel by pixel.
struct PixelBrush {
  ULONG solid = 0;
  const EngBrush *brush = nullptr;  // pattern brushes only
};
PixelBrush ResolveBrush(BRUSHOBJ *brush);
ULONG BrushAt(const PixelBrush &brush, ULONG format, LONG x, LONG y);
// What a path is drawn with: a brush read at each pixel, its pattern aligned to the origin.
struct PathInk {
  PixelBrush brush;
  POINTL origin{0, 0};
};
PathInk InkOf(BRUSHOBJ *brush, const POINTL *origin);
// Draws a path onto a bitmap: fill (even-odd or winding) and/or a one-pixel stroke, each
// when its ink is given.
void RasterPath(SURFOBJ *s, EngPath *path, CLIPOBJ *clip, const PathInk *fill, FLONG fillMode, const PathInk *stroke);
// A translation looked up once for a whole drawing call.
struct PixelXlate {
  enum Kind : uint8_t { kNone, kTable, kRgb555, kRgb32 } kind = kNone;
  const XLATEOBJ *xlate = nullptr;
};
PixelXlate ResolveXlate(XLATEOBJ *xlate);
inline ULONG Translate(const PixelXlate &x, ULONG v) {
  switch (x.kind) {
    case PixelXlate::kTable: return v < x.xlate->cEntries ? x.xlate->pulXlate[v] : 0;
    case PixelXlate::kRgb555: return ToRgb(4 /* BMF_16BPP */, v);
    case PixelXlate::kRgb32: return v & 0xFFFFFF;
    default: return v;
  }
}

// ---- Factories shared by the player ----
EngSurface *CreateBitmapSurface(LONG cx, LONG cy, ULONG format, bool topDown, const char *creator, uint32_t call);
EngPath *BuildPath(const korvengine::PathSpec &spec, const char *creator, uint32_t call);

// A stroke's pen in device pixels: width, caps and joins (ENDCAP_*, JOIN_*), miter limit
// and the dash lengths (on, off, ...; the first a gap with startGap).
struct StrokePen {
  double width = 1;
  ULONG cap = ENDCAP_ROUND;
  ULONG join = JOIN_ROUND;
  double miter = 10;
  std::vector<double> dashes;
  bool startGap = false;
};
// The pen of a line: geometric widths and dashes scaled by the transform, cosmetic style
// steps of one pixel; false for a solid cosmetic line (drawn one pixel wide, unwidened).
bool PenFromLine(const LINEATTRS *line, XFORMOBJ *xform, StrokePen *pen);
// The closed outlines of the stroke, to be filled with the winding rule.
korvengine::PathSpec WidenPath(const korvengine::PathSpec &spec, const StrokePen &pen);

}  // namespace korvplat

namespace korvengine {

// What a scene sets for the calls after it: the brush of fills (none: each fill's own
// colour, or the solid brush colour) with the brushes and translations it owns, the
// host-ICM mark waiting for the next brush and source translation, the pen of strokes and
// the clip of every call.
struct SceneState {
  std::vector<std::unique_ptr<BRUSHOBJ, void (*)(BRUSHOBJ *)>> brushes;
  std::vector<std::unique_ptr<XLATEOBJ, void (*)(XLATEOBJ *)>> xlates;
  BRUSHOBJ *fillBrush = nullptr;
  bool solidSet = false;
  ULONG solidColour = 0;
  FLONG solidColorType = 0;
  bool hostIcm = false;
  SceneOp::Pen pen;
  bool clipped = false;
  std::vector<RECTL> clip;
  ULONG clipUniq = 1;
  SceneOp::Font font;  // of later text lines

  void ApplyBrush(SceneOp *op) const {
    op->brush = fillBrush;
    if (fillBrush == nullptr && solidSet) op->color = solidColour;
    op->brushColorType = fillBrush == nullptr ? solidColorType : 0;
  }
  void ApplyPenAndClip(SceneOp *op) const {
    op->pen = pen;
    op->clipped = clipped;
    op->clip = clip;
    op->clipUniq = clipUniq;
  }
};

// The engine font of a scene font (free with FreeFont) and a string of UTF-16 text in it
// from `origin`, its glyphs placed along their advances (free with FreeString).
FONTOBJ *MakeSceneFont(const SceneOp::Font &font, ULONG iUniq);
STROBJ *MakeSceneString(const SceneOp::Font &font, const std::u16string &text, POINTL origin);
// UTF-8 into UTF-16; false for bytes that are no UTF-8.
bool Utf8ToWide(const std::string &text, std::u16string *out);

}  // namespace korvengine
