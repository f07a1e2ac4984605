// The rendering library's entry layer: attach and detach, the driver queries, the hook
// table handed to GDI and the hooks that later work fills in.
#include "entry.h"

#include <cstring>

#include "context/process_attach.h"
#include "banding.h"
#include "blits.h"
#include "draw_state.h"
#include "escapes.h"
#include "job.h"
#include "paths.h"
#include "pdev.h"
#include "services/core_build.h"
#include "surface.h"
#include "text_out.h"

// Connects the rendering library to GDI. Process attach fills the escape text table and starts the
// core; GrEnableDriver then hands GDI the table of hooks, through which all later calls arrive.
// HookEnablePDEV yields the handle that comes back in later calls, either directly as a DHPDEV or
// inside a surface. Surface, banding, page, document and escape hooks resolve that handle to a
// valid Pdev here before calling the worker, while the drawing, brush, font and colour hooks pass
// their arguments straight on. The module handle and the escape text table are process-wide state.
static HINSTANCE g_module = nullptr;

HINSTANCE GetGrModuleHandle(void) { return g_module; }
// Lets the handle be set without going through GrDllMain, which stores it itself on process
// attach.
void SetGrModuleHandle(HINSTANCE module) { g_module = module; }

// Three rows by their keys and string ids (texts empty), then the zero row.
static EscapeTextRow g_escapeTexts[KORV_ESCAPE_TEXT_ROWS + 1];

// Copies only keys and string ids, so the texts start out empty. The array has one row more than
// the loop fills; that last row stays zero and ends the table.
static void InitEscapeTextTable(void) {
  memset(g_escapeTexts, 0, sizeof g_escapeTexts);
  const EscapeTextRow *keys = GetEscapeTextRowKeys();
  // Without a key list the loop does not run and the whole table stays zero, so a reader meets the
  // end row at once.
  for (DWORD i = 0; keys != nullptr && i < KORV_ESCAPE_TEXT_ROWS; ++i) {
    g_escapeTexts[i].key = keys[i].key;
    g_escapeTexts[i].stringId = keys[i].stringId;
  }
}

// Hands out the writable table itself, not a copy, so changes made through the pointer are seen by
// every other user in the process.
EscapeTextRow *GetEscapeTextTable(void) { return g_escapeTexts; }

// One lock for the whole process, matching the single shared table. The getter above does not take
// it; a caller has to hold it around its own use of the rows.
static std::mutex g_escapeTextLock;
std::mutex &EscapeTextLock(void) { return g_escapeTextLock; }

// Acts on process attach and detach only; thread notifications fall through and return TRUE. The
// result is TRUE in every case, so loading is never refused from here.
BOOL GrDllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    // The module handle, the text table and the build choice are all in place before
    // CoreProcessAttach is called, so whatever runs there can already use them. Keep that call
    // last.
    g_module = module;
    InitEscapeTextTable();
    SelectCoreBuild(CORE_BUILD_RENDERING);
    CoreProcessAttach();
  } else if (reason == DLL_PROCESS_DETACH) {
    CoreProcessDetach();
  }
  return TRUE;
}

// Answers the one question GDI asks here, whether the driver runs in user mode, with a DWORD of 1.
// Any other mode is an invalid parameter.
BOOL GrQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (mode != DRVQUERY_USERMODE) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Set before the buffer is checked, so a caller can probe with no buffer, get
  // ERROR_INSUFFICIENT_BUFFER and learn that 4 bytes are needed.
  if (needed != nullptr) *needed = sizeof(DWORD);
  if (buffer == nullptr || size < sizeof(DWORD)) {
    EngSetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD *>(buffer) = 1;
  return TRUE;
}

// ---- Hooks of later work ----
// Each checks its PDEV first; the ones not built yet then answer their contract's
// failure (GDI draws a primitive itself).

static Pdev *CheckedPdev(DHPDEV handle) {
  // The handle is only a cast pointer, so it must pass PdevIsValid before a hook uses it. On
  // failure the last error is set here and the caller just returns its own failure value.
  Pdev *pdev = reinterpret_cast<Pdev *>(handle);
  if (PdevIsValid(pdev)) return pdev;
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}
// A missing surface turns into a null handle and takes the same path as a bad one, so hooks need
// no null check of their own.
static Pdev *CheckedPdev(SURFOBJ *surface) { return CheckedPdev(surface != nullptr ? surface->dhpdev : nullptr); }

static HSURF WINAPI HookEnableSurface(DHPDEV handle) {
  Pdev *pdev = CheckedPdev(handle);
  return pdev != nullptr ? SurfaceEnable(pdev) : nullptr;
}
// Checks validity directly instead of through CheckedPdev: there is no result to report, so a bad
// handle is ignored and the last error stays untouched.
static void WINAPI HookDisableSurface(DHPDEV handle) {
  Pdev *pdev = reinterpret_cast<Pdev *>(handle);
  if (PdevIsValid(pdev)) SurfaceDisable(pdev);
}
// Like the page and document hooks that follow, returns FALSE with the last error set when the
// surface carries no valid Pdev, and otherwise the worker's own result.
static BOOL WINAPI HookStartBanding(SURFOBJ *surface, POINTL *origin) {
  Pdev *pdev = CheckedPdev(surface);
  return pdev != nullptr ? BandingStart(pdev, surface, origin) : FALSE;
}
static BOOL WINAPI HookNextBand(SURFOBJ *surface, POINTL *origin) {
  Pdev *pdev = CheckedPdev(surface);
  return pdev != nullptr ? BandingNext(pdev, surface, origin) : FALSE;
}
static BOOL WINAPI HookStartPage(SURFOBJ *surface) {
  Pdev *pdev = CheckedPdev(surface);
  return pdev != nullptr ? JobStartPage(pdev) : FALSE;
}
static BOOL WINAPI HookSendPage(SURFOBJ *surface) {
  Pdev *pdev = CheckedPdev(surface);
  return pdev != nullptr ? JobSendPage(pdev) : FALSE;
}
static BOOL WINAPI HookStartDoc(SURFOBJ *surface, LPWSTR name, DWORD jobId) {
  Pdev *pdev = CheckedPdev(surface);
  return pdev != nullptr ? JobStartDoc(pdev, name, jobId) : FALSE;
}
static BOOL WINAPI HookEndDoc(SURFOBJ *surface, FLONG flags) {
  (void)flags;
  Pdev *pdev = CheckedPdev(surface);
  return pdev != nullptr ? JobEndDoc(pdev) : FALSE;
}
// Passes the arguments on unchanged and looks at none of them, so checking the surfaces is left to
// DrvBitBlt. The other drawing hooks below work the same way.
static BOOL WINAPI HookBitBlt(SURFOBJ *target, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                              RECTL *targetRect, POINTL *sourceOrigin, POINTL *maskOrigin, BRUSHOBJ *brush,
                              POINTL *brushOrigin, ROP4 rop4) {
  return DrvBitBlt(target, source, mask, clip, xlate, targetRect, sourceOrigin, maskOrigin, brush, brushOrigin, rop4);
}
static BOOL WINAPI HookStretchBlt(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                  COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect, RECTL *sourceRect,
                                  POINTL *maskOrigin, ULONG mode) {
  return DrvStretchBlt(dest, source, mask, clip, xlate, adjust, halftoneOrigin, destRect, sourceRect, maskOrigin,
                       mode);
}
static BOOL WINAPI HookCopyBits(SURFOBJ *dest, SURFOBJ *source, CLIPOBJ *clip, XLATEOBJ *xlate, RECTL *destRect,
                                POINTL *sourceOrigin) {
  return DrvCopyBits(dest, source, clip, xlate, destRect, sourceOrigin);
}
static BOOL WINAPI HookStretchBltROP(SURFOBJ *dest, SURFOBJ *source, SURFOBJ *mask, CLIPOBJ *clip, XLATEOBJ *xlate,
                                     COLORADJUSTMENT *adjust, POINTL *halftoneOrigin, RECTL *destRect,
                                     RECTL *sourceRect, POINTL *maskOrigin, ULONG mode, BRUSHOBJ *brush, ROP4 rop4) {
  return DrvStretchBltROP(dest, source, mask, clip, xlate, adjust, halftoneOrigin, destRect, sourceRect, maskOrigin,
                          mode, brush, rop4);
}
static BOOL WINAPI HookStrokePath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform, BRUSHOBJ *brush,
                                  POINTL *origin, LINEATTRS *line, MIX mix) {
  return DrvStrokePath(surface, path, clip, xform, brush, origin, line, mix);
}
static BOOL WINAPI HookFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, BRUSHOBJ *brush, POINTL *origin,
                                MIX mix, FLONG options) {
  return DrvFillPath(surface, path, clip, brush, origin, mix, options);
}
static BOOL WINAPI HookStrokeAndFillPath(SURFOBJ *surface, PATHOBJ *path, CLIPOBJ *clip, XFORMOBJ *xform,
                                         BRUSHOBJ *stroke, LINEATTRS *line, BRUSHOBJ *fill, POINTL *origin, MIX mix,
                                         FLONG options) {
  return DrvStrokeAndFillPath(surface, path, clip, xform, stroke, line, fill, origin, mix, options);
}
static BOOL WINAPI HookRealizeBrush(BRUSHOBJ *brush, SURFOBJ *target, SURFOBJ *pattern, SURFOBJ *mask,
                                    XLATEOBJ *xlate, ULONG hatch) {
  return DrvRealizeBrush(brush, target, pattern, mask, xlate, hatch);
}
static ULONG WINAPI HookDitherColor(DHPDEV pdev, ULONG mode, ULONG colour, ULONG *out) {
  return DrvDitherColor(pdev, mode, colour, out);
}
static HANDLE WINAPI HookIcmCreateColorTransform(DHPDEV pdev, PVOID colourSpace, PVOID source, ULONG sourceSize,
                                                 PVOID dest, ULONG destSize, PVOID target, ULONG targetSize,
                                                 DWORD reserved) {
  return DrvIcmCreateColorTransform(pdev, colourSpace, source, sourceSize, dest, destSize, target, targetSize,
                                    reserved);
}
static BOOL WINAPI HookIcmDeleteColorTransform(DHPDEV pdev, HANDLE transform) {
  return DrvIcmDeleteColorTransform(pdev, transform);
}
// Returns 0 for an invalid Pdev, which GDI escapes use for an unsupported function; otherwise the
// result is whatever EscapeRun answers.
static ULONG WINAPI HookEscape(SURFOBJ *surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  Pdev *pdev = CheckedPdev(surface);
  return pdev != nullptr ? EscapeRun(pdev, escape, inSize, in, outSize, out) : 0;
}
static ULONG WINAPI HookGetGlyphMode(DHPDEV pdev, FONTOBJ *font) { return DrvGetGlyphMode(pdev, font); }
static PIFIMETRICS WINAPI HookQueryFont(DHPDEV pdev, ULONG_PTR file, ULONG face, ULONG_PTR *id) {
  return DrvQueryFont(pdev, file, face, id);
}
static LONG WINAPI HookQueryFontData(DHPDEV pdev, FONTOBJ *font, ULONG mode, HGLYPH glyph, GLYPHDATA *data,
                                     PVOID buffer, ULONG size) {
  return DrvQueryFontData(pdev, font, mode, glyph, data, buffer, size);
}
static PVOID WINAPI HookQueryFontTree(DHPDEV pdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR *id) {
  return DrvQueryFontTree(pdev, file, face, mode, id);
}
static BOOL WINAPI HookQueryAdvanceWidths(DHPDEV pdev, FONTOBJ *font, ULONG mode, HGLYPH *glyphs, PVOID widths,
                                          ULONG count) {
  return DrvQueryAdvanceWidths(pdev, font, mode, glyphs, widths, count);
}
static BOOL WINAPI HookTextOut(SURFOBJ *surface, STROBJ *text, FONTOBJ *font, CLIPOBJ *clip, RECTL *extra,
                               RECTL *opaque, BRUSHOBJ *fore, BRUSHOBJ *opaqueBrush, POINTL *origin, MIX mix) {
  return DrvTextOut(surface, text, font, clip, extra, opaque, fore, opaqueBrush, origin, mix);
}

// ---- PDEV hooks ----
static DHPDEV WINAPI HookEnablePDEV(DEVMODEW *devmode, LPWSTR logAddress, ULONG patterns, HSURF *patternHandles,
                                    ULONG gdiInfoSize, ULONG *gdiInfo, ULONG devInfoSize, DEVINFO *devInfo,
                                    HDEV hdev, LPWSTR deviceName, HANDLE printer) {
  // Only the order of the arguments links this hook to EnablePdev, and several neighbours are
  // plain ULONGs, so a swapped pair would still compile.
  return EnablePdev(devmode, logAddress, patterns, patternHandles, gdiInfoSize, gdiInfo, devInfoSize, devInfo, hdev,
                    deviceName, printer);
}
static void WINAPI HookDisablePDEV(DHPDEV pdev) { DisablePdev(pdev); }
static void WINAPI HookCompletePDEV(DHPDEV pdev, HDEV hdev) { CompletePdev(pdev, hdev); }
static BOOL WINAPI HookResetPDEV(DHPDEV oldPdev, DHPDEV newPdev) { return ResetPdev(oldPdev, newPdev); }

// The casts drop the function's signature. The compiler cannot notice a hook whose parameters,
// return type or calling convention differ from what GDI expects at that index, so check a changed
// hook against its DDI prototype by hand.
#define HOOK(index, fn) {index, reinterpret_cast<PFN>(reinterpret_cast<void *>(fn))}
// Each row carries its own index, so GDI finds a hook by that number and not by its position. A
// function without a row is one GDI takes as not supplied.
static const DRVFN kHooks[] = {
    HOOK(INDEX_DrvEnablePDEV, HookEnablePDEV),
    HOOK(INDEX_DrvDisablePDEV, HookDisablePDEV),
    HOOK(INDEX_DrvCompletePDEV, HookCompletePDEV),
    HOOK(INDEX_DrvResetPDEV, HookResetPDEV),
    HOOK(INDEX_DrvEnableSurface, HookEnableSurface),
    HOOK(INDEX_DrvDisableSurface, HookDisableSurface),
    HOOK(INDEX_DrvStartPage, HookStartPage),
    HOOK(INDEX_DrvSendPage, HookSendPage),
    HOOK(INDEX_DrvStartDoc, HookStartDoc),
    HOOK(INDEX_DrvEndDoc, HookEndDoc),
    HOOK(INDEX_DrvStartBanding, HookStartBanding),
    HOOK(INDEX_DrvNextBand, HookNextBand),
    HOOK(INDEX_DrvBitBlt, HookBitBlt),
    HOOK(INDEX_DrvStretchBlt, HookStretchBlt),
    HOOK(INDEX_DrvStrokePath, HookStrokePath),
    HOOK(INDEX_DrvFillPath, HookFillPath),
    HOOK(INDEX_DrvStrokeAndFillPath, HookStrokeAndFillPath),
    HOOK(INDEX_DrvRealizeBrush, HookRealizeBrush),
    HOOK(INDEX_DrvEscape, HookEscape),
    HOOK(INDEX_DrvGetGlyphMode, HookGetGlyphMode),
    HOOK(INDEX_DrvDitherColor, HookDitherColor),
    HOOK(INDEX_DrvCopyBits, HookCopyBits),
    HOOK(INDEX_DrvQueryFont, HookQueryFont),
    HOOK(INDEX_DrvQueryFontData, HookQueryFontData),
    HOOK(INDEX_DrvQueryFontTree, HookQueryFontTree),
    HOOK(INDEX_DrvIcmCreateColorTransform, HookIcmCreateColorTransform),
    HOOK(INDEX_DrvIcmDeleteColorTransform, HookIcmDeleteColorTransform),
    HOOK(INDEX_DrvStretchBltROP, HookStretchBltROP),
    HOOK(INDEX_DrvQueryAdvanceWidths, HookQueryAdvanceWidths),
    HOOK(INDEX_DrvTextOut, HookTextOut),
};
#undef HOOK
// Ties the table to the count that GrEnableDriver reports. Adding or removing a row stops the
// build until GR_HOOK_COUNT is changed too.
static_assert(sizeof(kHooks) / sizeof(kHooks[0]) == GR_HOOK_COUNT, "thirty hooks");

const DRVFN *GetGrHookTable(void) { return kHooks; }

// Fills the caller's block only after both checks have passed, so a refused call leaves it
// unchanged.
BOOL GrEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA *data) {
  // Accepts engine versions from 0x30000 upwards; 0x20000, the NT 4 level, is refused as a bad
  // driver level.
  if (engineVersion <= 0x2FFFFu) {
    EngSetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  // The block must have room for the full structure, because all three of its fields are written
  // below.
  if (size < sizeof(DRVENABLEDATA) || data == nullptr) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  data->c = GR_HOOK_COUNT;
  // The DDI field is not const, hence the cast; the table itself is constant and must not be
  // written through this pointer. It has static storage, so the pointer stays good for as long as
  // the library is loaded.
  data->pdrvfn = const_cast<DRVFN *>(kHooks);
  return TRUE;
}
