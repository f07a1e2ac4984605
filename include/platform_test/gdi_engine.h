// Test and host-tool controls of the stand-in printer graphics engine: the call log and
// its overrides, the leak check, factories of engine objects, the GDI player that drives
// a printer's graphics driver, and the capture of what a driver writes to its spool
// module or filter. Only tests and korvhost include this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ddi.h"

#ifndef KORV_TEST_API
#define KORV_TEST_API __attribute__((visibility("default")))
#endif

namespace korvengine {

// ---- Call log ----
// Every engine service and every driver hook the engine calls is logged with a few key
// arguments (documented per service below) and its result (BOOL, count, or 0/1 for
// NULL/non-NULL pointers).
struct EngineCall {
  uint32_t number = 0;  // 1 for the first call after ClearCallLog
  std::string service;  // "EngCreateBitmap", "DrvBitBlt", ...
  std::vector<int64_t> args;
  int64_t result = 0;
};

KORV_TEST_API std::vector<EngineCall> CallLog();
// The services of the log in order, only those whose name begins with `prefix`.
KORV_TEST_API std::vector<std::string> CallNames(const std::string &prefix = "");
KORV_TEST_API void ClearCallLog();
// Off: nothing is logged (overrides still apply). On by default.
KORV_TEST_API void SetCallLogging(bool on);

// Key arguments: EngCreateBitmap {cx, cy, format, flags}; EngCreateDeviceSurface {cx, cy,
// format}; EngAssociateSurface {hooks}; EngCreatePalette {mode, count};
// EngStrokePath/EngFillPath/EngStrokeAndFillPath {surface type}; EngBitBlt {rop4, left,
// top, right, bottom}; EngStretchBlt/EngStretchBltROP {mode, rop4, colour adjustment: 0 none,
// 1 the identity, 2 another (no adjustment is applied)}; driver hooks: see the player.

// ---- Overrides ----
// Makes a service give `result` (pointers: NULL) instead of doing its work: on its
// `nth` call from now (1 = the next one; 0 = every call) among the calls that match
// `when` (none: all) and, when `callNumber` is set, only as that call of the log. The
// call is still logged, with the forced result.
struct Override {
  std::string service;
  uint32_t nth = 0;
  std::function<bool(const EngineCall &)> when;
  int64_t result = 0;
  uint32_t callNumber = 0;
};
KORV_TEST_API void AddOverride(const Override &rule);
KORV_TEST_API void ClearOverrides();

// ---- Leak check ----
// What the engine holds now: surfaces, locks, palettes, paths and realized brushes, each
// with the service that made it and that call's number.
struct LiveObject {
  std::string kind;     // "surface", "lock", "palette", "path", "realized brush"
  std::string creator;  // "EngCreateBitmap", "CLIPOBJ_ppoGetPath", ...
  uint32_t call = 0;
};
KORV_TEST_API std::vector<LiveObject> LiveObjects();
// One line per live object ("surface from EngCreateBitmap (call 3)"); empty when none.
KORV_TEST_API std::string LeakReport();
// Frees every engine object, clears the log, overrides and the player's devices.
KORV_TEST_API void ResetEngine();

// ---- High water ----
// The most bytes of bits the engine's live bitmaps held at once since the last reset (or the
// process start); the reset starts it again from what they hold now.
KORV_TEST_API uint64_t EngineHighWater();
KORV_TEST_API void ResetEngineHighWater();

// ---- Factories ----
// EngCreateBitmap zero-fills its bits unless BMF_NOZEROINIT is given (then they hold CD).
// A bitmap of 1, 4, 8, 16, 24 or 32 bits a pixel, zero-filled, rows DWORD-aligned; top-down
// (pvScan0 = first row, lDelta > 0) or bottom-up (pvScan0 = the top row at the end of the
// bits, lDelta < 0). Locked; free with FreeBitmap. NULL for a bad size or format.
KORV_TEST_API SURFOBJ *MakeBitmap(LONG cx, LONG cy, ULONG format, bool topDown = true);
KORV_TEST_API void FreeBitmap(SURFOBJ *surface);
// The pixel value of (x, y) in the bitmap's own format (24/32 bpp: 0x00RRGGBB).
KORV_TEST_API ULONG ReadPixel(const SURFOBJ *surface, LONG x, LONG y);
KORV_TEST_API void WritePixel(SURFOBJ *surface, LONG x, LONG y, ULONG value);

enum class XlateKind { kIndexed, kRgb555, kRgb32, kTrivial };
// Indexed: source index i -> table[i]; 16-bpp 5-5-5 and 32-bpp: to 0x00RRGGBB;
// trivial: unchanged. `hostIcm` adds XO_HOST_ICM.
KORV_TEST_API XLATEOBJ *MakeXlate(XlateKind kind, const std::vector<ULONG> &table = {}, bool hostIcm = false);
KORV_TEST_API void FreeXlate(XLATEOBJ *xlate);
// A transform of that complexity (GX_*) and matrix, as strokes receive it.
KORV_TEST_API XFORMOBJ *MakeXform(ULONG kind, const XFORML &matrix);
KORV_TEST_API void FreeXform(XFORMOBJ *xform);

KORV_TEST_API BRUSHOBJ *MakeSolidBrush(ULONG color, FLONG colorType = 0);
// A hatch (HS_*) or an 8 x 8 pattern bitmap (any format, copied); fore and back are the
// colours of set and clear hatch bits. Realized through `target`'s driver.
KORV_TEST_API BRUSHOBJ *MakeHatchBrush(ULONG hatch, ULONG fore, ULONG back);
KORV_TEST_API BRUSHOBJ *MakePatternBrush(const SURFOBJ *pattern, XLATEOBJ *xlate);
// The surface whose driver realizes the brush (its hdev's DrvRealizeBrush), or a hook
// given directly (then `target` is what the hook receives).
KORV_TEST_API void SetBrushTarget(BRUSHOBJ *brush, SURFOBJ *target, PFN_DrvRealizeBrush realize = nullptr);
KORV_TEST_API void FreeBrush(BRUSHOBJ *brush);

// An engine device of a driver's PDEV without a driver behind it (no hooks), for drivers'
// own code called directly: surfaces associate with it. ResetEngine frees it too.
KORV_TEST_API HDEV MakeDevice(DHPDEV dhpdev);
KORV_TEST_API void FreeDevice(HDEV device);

// No rectangles: DC_TRIVIAL; one: DC_RECT; more: DC_COMPLEX. iUniq 0: not cacheable.
KORV_TEST_API CLIPOBJ *MakeClip(const std::vector<RECTL> &rects, ULONG iUniq = 1);
KORV_TEST_API void FreeClip(CLIPOBJ *clip);

struct PathSegment {
  bool bezier = false;             // three points a curve
  std::vector<POINTFIX> points;
};
struct PathFigure {
  POINTFIX start{};
  std::vector<PathSegment> segments;
  bool closed = false;
};
struct PathSpec {
  std::vector<PathFigure> figures;
  ULONG batch = 0;     // at most this many points a PATHDATA (0: one run a batch)
  LONG cCurves = -1;   // -1: lines + curves + closing lines
};
// Free with EngDeletePath.
KORV_TEST_API PATHOBJ *MakePath(const PathSpec &spec);
// A closed polygon of whole-pixel corners.
KORV_TEST_API PathSpec PolygonPath(const std::vector<POINTL> &corners, bool closed = true);

struct GlyphSpec {
  HGLYPH hg = 0;
  POINTL origin{};               // of the bitmap's top-left, from the glyph position
  LONG cx = 0;
  LONG cy = 0;
  std::vector<uint8_t> bits;     // cy rows of (cx + 7) / 8 bytes
  PathSpec outline;              // for FO_PATHOBJ
};
struct FontSpec {
  std::u16string family = u"Stand Sans";
  std::u16string face = u"Stand Sans";
  USHORT fsType = 0;
  FWORD unitsPerEm = 2048;
  FWORD ascender = 1638;
  FWORD descender = 410;
  USHORT weight = 400;
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0x22;
  WCHAR defaultChar = u' ';
  FLONG fontType = FO_TYPE_TRUETYPE;
  ULONG iUniq = 1;
  ULONG xformKind = GX_SCALE;
  XFORML xform{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  std::vector<GlyphSpec> glyphs;
  HGLYPH failing = HGLYPH_INVALID;  // FONTOBJ_cGetGlyphs of it fails
};
KORV_TEST_API FONTOBJ *MakeFont(const FontSpec &spec);
// Glyphs of box shapes (cx x cy, one-pixel frame) for hg = 0 .. count - 1.
KORV_TEST_API std::vector<GlyphSpec> BoxGlyphs(ULONG count, LONG cx, LONG cy);
KORV_TEST_API void FreeFont(FONTOBJ *font);

struct StringSpec {
  std::u16string text;
  std::vector<HGLYPH> glyphs;     // one a character (empty: the characters' values)
  std::vector<POINTL> positions;  // one a glyph
  ULONG batch = 0;                // glyphs a STROBJ_bEnum (0: all)
  bool withPgp = true;            // pgp set, or NULL
  FLONG flAccel = SO_HORIZONTAL;
  ULONG ulCharInc = 0;
  RECTL background{};
};
KORV_TEST_API STROBJ *MakeString(const StringSpec &spec);
KORV_TEST_API void FreeString(STROBJ *text);

// ---- The local time engine services and GetLocalTime see ----
// (KorvSetLocalTime in platform_test/kernel_controls.h.)

// ---- The GDI player ----
struct PlayerOptions {
  ULONG engineVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  ULONG enableDataSize = sizeof(DRVENABLEDATA);
  bool journaled = false;  // a journaled playback: no DrvStartPage before banding
};

// One drawing call of a page, in page coordinates.
struct SceneOp {
  enum Kind { kFill, kBlit, kStretch, kStretchRop, kCopy, kStroke, kFillPath, kStrokeFill, kText };
  Kind kind = kFill;
  RECTL rect{};          // destination
  RECTL source{};        // stretch: the source rectangle
  POINTL origin{};       // blit and copy: the source origin; text: the first glyph
  ULONG color = 0;       // 0x00RRGGBB, turned into the device's colour by its palette
  ULONG rop4 = 0xCCCC;
  ULONG mode = COLORONCOLOR;
  FLONG fillMode = FP_ALTERNATEMODE;
  SURFOBJ *bitmap = nullptr;  // blit, stretch, copy source (not owned)
  PathSpec path;
  std::u16string text;
  // Text: the font of the scene's `font` line (glyphs from the bitmap font master scaled to
  // `height` pixels, the em), and an opaque box behind the text in `opaqueColor` when
  // `opaque` is set.
  struct Font {
    std::u16string family = u"Stand Sans";
    std::u16string face = u"Stand Sans";
    LONG height = 12;
    LONG angle = 0;      // degrees counter-clockwise, 0 to 359
    USHORT embed = 0;    // IFIMETRICS fsType: 4 or 8
    bool mirror = false;
    bool index = false;  // glyph-index text
    bool bold = false;
    bool italic = false;
    LONG fixed = 0;      // pitch of SO_FLAG_DEFAULT_PLACEMENT; 0 proportional
    bool operator==(const Font &o) const {
      return family == o.family && face == o.face && height == o.height && angle == o.angle && embed == o.embed &&
             mirror == o.mirror && index == o.index && bold == o.bold && italic == o.italic && fixed == o.fixed;
    }
  } font;
  bool opaque = false;
  ULONG opaqueColor = 0;
  // Fills (fill, fillPath, the fill of strokeFill): a hatch or pattern brush (not owned;
  // realized through the device's driver), or none for a solid brush of `color` whose
  // flColorType is `brushColorType`.
  BRUSHOBJ *brush = nullptr;
  FLONG brushColorType = 0;
  // Sources: the colours (0x00RRGGBB) of an indexed source's entries, translated to the
  // device palette; `hostIcm` adds XO_HOST_ICM to the translation. Stretches: a one-bit
  // mask (not owned) with the ROP4.
  std::vector<ULONG> palette;
  bool hostIcm = false;
  SURFOBJ *mask = nullptr;
  // Strokes (stroke, curve, the stroke of strokeFill): the pen as a LINEATTRS gives it
  // (width 0 and not geometric: cosmetic; style elements in pixels, or style steps for a
  // cosmetic pen) and the scale of its transform (none when both are 1).
  struct Pen {
    FLOATL width = 0;
    bool geometric = false;
    std::vector<FLOATL> style;
    bool startGap = false;
    ULONG cap = ENDCAP_ROUND;
    ULONG join = JOIN_ROUND;
    FLOATL miter = 10.0f;
    FLOATL scaleX = 1.0f, scaleY = 1.0f;
  } pen;
  // Every call: the scene's clip, rectangles (one: DC_RECT, more: DC_COMPLEX) with their
  // iUniq; none when `clipped` is false.
  bool clipped = false;
  std::vector<RECTL> clip;
  ULONG clipUniq = 1;
};

// What a scene's lines set for the calls after them (brush, pen, clip); kept by its player.
struct SceneState;

class KORV_TEST_API GdiPlayer {
 public:
  GdiPlayer();
  ~GdiPlayer();
  GdiPlayer(const GdiPlayer &) = delete;
  GdiPlayer &operator=(const GdiPlayer &) = delete;

  // GetPrinterDriverW level 2, LoadLibraryW of the driver path, DrvQueryDriverInfo(1),
  // DrvEnableDriver; FALSE when any fails or the table has no DrvEnablePDEV.
  bool Load(const std::u16string &printer, const PlayerOptions &options = PlayerOptions());
  // OpenPrinterW, DrvEnablePDEV, DrvCompletePDEV.
  bool CreateDC(const DEVMODEW *devmode = nullptr);
  bool StartDoc(const std::u16string &document);
  bool StartPage();
  bool Draw(const SceneOp &op);
  ULONG Escape(ULONG escape, const std::vector<uint8_t> &input, std::vector<uint8_t> *output);
  bool EndPage();
  bool EndDoc();
  // DrvIcmCreateColorTransform with a small destination profile in memory (on), or
  // DrvIcmDeleteColorTransform of the transform it gave (off); the hook's answer.
  bool Icm(bool on);
  // An 0x00RRGGBB colour as the device palette gives it (unchanged before createDC).
  ULONG DeviceColor(ULONG rgb) const;
  // The translation of a source of that format to the device palette: indexed formats
  // through `palette` (0x00RRGGBB entries), 16 and 32 bpp to colours, 24 bpp trivial.
  // Free with FreeXlate.
  XLATEOBJ *SourceXlate(ULONG format, const std::vector<ULONG> &palette, bool hostIcm) const;
  bool Reset(const DEVMODEW *devmode);
  // DrvDisablePDEV (ending a document first), ClosePrinter, FreeLibrary.
  void Close();

  // The current surface (NULL between documents), its size and the device palette.
  SURFOBJ *Surface() const;
  SIZEL PageSize() const;
  // The last fault ("DrvNextBand did not end after 15 bands", ...); empty when none.
  std::string Fault() const;
  // The engine's own rendering of every page so far (24 bpp, white), for references.
  const std::vector<SURFOBJ *> &ReferencePages() const;
  void SetReference(bool on);
  // The scene state PlayScene reads and sets, so that a scene played line by line keeps it.
  SceneState &Scene();

  struct Impl;

 private:
  Impl *impl_;
};

// A scene file: one call a line ("#" comments). Lines:
//   printer NAME | probe [banding] | journaled | createDC | startDoc NAME | startPage
//   fill L T R B RRGGBB | blit L T R B RRGGBB | stretch L T R B W H [halftone]
//   stretchRop L T R B W H ROP4 | copy L T R B RRGGBB | stroke RRGGBB X Y X Y ...
//   fillPath RRGGBB X Y ... | strokeFill RRGGBB X Y ... | text X Y TEXT | escape N
//   endPage | endDoc | reset | close
//   brush solid RRGGBB | brush hatch 0-5 FG BG | brush pattern FMT W H RRGGBB RRGGBB |
//   brush none: the brush of later fills (fill, fillPath and strokeFill's fill): a solid
//   colour over each fill's own, a hatch in its two colours, a pattern of FMT (1, 4, 8, 16,
//   24, 32 bits) W x H (1 to 256) checkered pixel by pixel in its two colours; none: each
//   fill's own colour again
//   image FMT L T R B SW SH [bottomup] [palette=bw|colours|grey] [mask] [rop=HEX]: a
//   checkered SW x SH source (1 to 1024) of FMT stretched to the rectangle (right < left
//   mirrors), its dark squares a ramp across; indexed sources with the named entries
//   (default colours); with a mask (the upper-left triangle) DrvStretchBltROP with 0xAACC
//   unless rop= gives another ROP4
//   icm on | icm off: DrvIcmCreateColorTransform with a small profile, or
//   DrvIcmDeleteColorTransform of its transform
//   hosticm: the next brush gets BR_HOST_ICM, the next source translation XO_HOST_ICM
//   pen WIDTH [geometric] [style=A,B,...] [startgap] [cap=round|butt|square]
//   [join=round|bevel|miter] [miter=F] [scale=SX,SY]: the LINEATTRS and XFORMOBJ of later
//   strokes (width 0 without geometric: cosmetic, its style in style steps)
//   clip none | clip L T R B | clip region [uniq=N] L T R B ...: the CLIPOBJ of later calls
//   curve RRGGBB X Y X1 Y1 X2 Y2 X3 Y3 ...: a stroke of Bezier curves from X Y
//   fillPath RRGGBB [winding] X Y ...: the winding rule instead of the alternate one
//   font FAMILY [face=NAME] HEIGHT [angle=DEG] [embed=4|8] [mirror] [index] [bold] [italic]
//   [fixed=PITCH]: the font of later text lines (UTF-8 names; HEIGHT 1 to 256 pixels the em,
//   at most 32 fonts a player; index: glyph-index text; fixed: SO_FLAG_DEFAULT_PLACEMENT with
//   ulCharInc PITCH); glyphs from the bitmap font master, outlines its ink squares
//   text X Y TEXT [opaque=RRGGBB]: UTF-8 text from X Y (its baseline), an opaque box behind it
// A stroke the driver hands back (DrvStrokePath FALSE) is widened and dashed into closed
// outlines by the engine's stroker and sent to DrvFillPath with FP_WINDINGMODE in the pen's
// colour; a stroke and fill handed back goes as DrvFillPath and that stroke.
// Blit, stretch and copy sources are checkered bitmaps of the given colour and white; every
// source goes with its translation to the device palette (SourceXlate).
struct SceneLine {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};
// False with a message for a line longer than 4,096 characters; unknown verbs are kept
// (PlayScene reports them).
KORV_TEST_API bool ParseScene(const std::string &text, std::vector<SceneLine> *lines, std::string *error);
// Runs the lines through a player; `probeLib` is the probe driver's host path for
// "probe" lines. Each call's result goes to `report` ("line 3 fill: TRUE").
KORV_TEST_API bool PlayScene(const std::vector<SceneLine> &lines, GdiPlayer *player, const std::string &probeLib,
                             std::string *report);
// The same, carrying what the lines leave for later ones besides the player's scene state
// (the printer named, the journaled mark and the sources the player's calls point at, which
// a banded page replays at its end) in a session kept across calls; free it after the player
// is closed.
struct SceneSession;
KORV_TEST_API SceneSession *NewSceneSession();
KORV_TEST_API void FreeSceneSession(SceneSession *session);
KORV_TEST_API bool PlayScene(const std::vector<SceneLine> &lines, GdiPlayer *player, const std::string &probeLib,
                             std::string *report, SceneSession *session);
// Copies a host shared library into the driver folder as `driverFile` and installs a
// driver of that file and a printer of it. False with a message on failure.
KORV_TEST_API bool InstallDriverPrinter(const std::string &hostLibrary, const std::u16string &driverFile,
                                        const std::u16string &printer, std::string *error);
// Writes a 24-bpp surface as a BMP file.
KORV_TEST_API bool WriteBmp(const SURFOBJ *surface, const std::string &hostPath);

// ---- Capture of the driver's output ----
struct CaptureCall {
  std::string name;            // "StartDocEx", "StartPage", "Write", "EndPage", "EndDoc", "Close", "Open", ...
  std::vector<int64_t> args;   // StartDocEx {printer, job}; Write {count, written}
  uint64_t offset = 0;         // bytes captured before the call
};
struct CaptureKnobs {
  uint64_t shortWriteAt = UINT64_MAX;  // a write crossing this byte reports only the bytes before it
  std::string failCall;                // this call fails (FALSE, or 0 for a handle)
  std::string missingExport;           // GetProcAddress does not find this export
  bool endPageFalse = false;           // the filter's endPage answers FALSE
  bool getInterfaceFails = false;      // IKORVGetInterface answers 0
  bool countOnly = false;              // bytes are counted, not kept, and writes not listed
};
// The spool module at `windowsPath` (default: the driver folder's "QV7RS124.DLL") and
// a filter plug-in at its path, both answering from the capture.
KORV_TEST_API bool InstallSpoolCapture(const std::u16string &windowsPath = u"");
KORV_TEST_API bool InstallFilterCapture(const std::u16string &windowsPath);
KORV_TEST_API void SetCaptureKnobs(const CaptureKnobs &knobs);
KORV_TEST_API void ClearCapture();
KORV_TEST_API std::vector<uint8_t> CapturedBytes();
KORV_TEST_API uint64_t CapturedCount();
KORV_TEST_API std::vector<CaptureCall> CapturedCalls();

}  // namespace korvengine
