// A probe graphics driver: thirty hooks handed over in reverse order, a vector device
// surface or banding bitmaps (filled with FF, blits left to EngBitBlt), and a report of
// what the engine made it see. Knobs come from ProbeConfigure. Through the spool module it
// writes a line per page on a vector surface, which gives it no pixels, and on a banding
// surface a printer data stream: each page's bands as 24-bit images.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ddi.h"
#include "platform/kernel.h"
#include "output_channel.h"
#include "probe_knobs.h"

// Serves the engine as a graphics driver and records what it is asked to do. DrvEnableDriver hands
// over the hooks; EnablePDEV then allocates the Pdev, CompletePDEV adds the engine's handle that
// EnableSurface needs, and document, page and band hooks follow until DisablePDEV frees it.
// Drawing on a bitmap surface goes back to the engine, while on a device surface it is accepted
// and dropped. Spool output passes through SpoolWrite, whose abort mark stays set until
// ProbeConfigure. Knobs and report are shared by all PDEVs, so ProbeConfigure belongs before a run
// and ProbeGetReport after it.
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The state of one PDEV, owned by the engine as its DHPDEV from EnablePDEV to DisablePDEV. The
// document hooks get back to it through the surface's dhpdev.
struct Pdev {
  HANDLE printer = nullptr;
  // Non-null only while a spooled document is open; the page and band hooks test it to decide
  // whether to write.
  HMODULE spool = nullptr;
  HANDLE channel = nullptr;
  HDEV hdev = nullptr;
  HSURF surface = nullptr;
  HPALETTE palette = nullptr;
  // The page row at which the band now being drawn begins.
  LONG bandY = 0;
};

ProbeKnobs g_knobs{};
ProbeReport g_report{};
// Copies of the first two bands. ProbeGetReport hands out pointers into these vectors, so they
// hold only until the next capture or ProbeConfigure.
std::vector<BYTE> g_band0, g_band1;

// Zero and negative knobs both mean the default. The device info, the surface and the end-of-page
// test all ask here, so they agree on the page size.
LONG Width() { return g_knobs.width > 0 ? g_knobs.width : 4960; }
LONG Height() { return g_knobs.height > 0 ? g_knobs.height : 7016; }

void FillWhite(SURFOBJ *so) {
  BYTE *base = static_cast<BYTE *>(so->pvScan0);
  // Assumes 3 bytes a pixel. Rows are stepped by lDelta and padding bytes are left alone.
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) std::memset(base + y * so->lDelta, 0xFF, static_cast<size_t>(so->sizlBitmap.cx) * 3);
}

DHPDEV WINAPI EnablePDEV(DEVMODEW *, LPWSTR, ULONG, HSURF *, ULONG gdiSize, ULONG *gdiInfo, ULONG devSize, DEVINFO *devInfo,
                         HDEV, LPWSTR, HANDLE printer) {
  GDIINFO gdi{};
  gdi.ulVersion = 0x5000;
  gdi.ulTechnology = 2;  // raster printer
  gdi.ulHorzRes = static_cast<ULONG>(Width());
  gdi.ulVertRes = static_cast<ULONG>(Height());
  gdi.cBitsPixel = 24;
  gdi.cPlanes = 1;
  gdi.ulLogPixelsX = gdi.ulLogPixelsY = 600;
  // Copies no more than the caller's size, so a shorter GDIINFO is not overrun. The DEVINFO below
  // is handled the same way.
  std::memcpy(gdiInfo, &gdi, gdiSize < sizeof gdi ? gdiSize : sizeof gdi);
  Pdev *p = new Pdev;
  p->printer = printer;
  // The PDEV owns this palette, and DEVINFO only names it as the default. DisablePDEV deletes it.
  p->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  DEVINFO dev{};
  dev.flGraphicsCaps = GCAPS_HALFTONE;
  dev.iDitherFormat = BMF_24BPP;
  dev.hpalDefault = p->palette;
  std::memcpy(devInfo, &dev, devSize < sizeof dev ? devSize : sizeof dev);
  return reinterpret_cast<DHPDEV>(p);
}

void WINAPI CompletePDEV(DHPDEV pdev, HDEV hdev) { reinterpret_cast<Pdev *>(pdev)->hdev = hdev; }

void WINAPI DisablePDEV(DHPDEV pdev) {
  Pdev *p = reinterpret_cast<Pdev *>(pdev);
  // The palette handle lives in the Pdev, so it goes first. The surface is not deleted here; that
  // is DisableSurface's part.
  EngDeletePalette(p->palette);
  delete p;
}

BOOL WINAPI ResetPDEV(DHPDEV, DHPDEV) {
  // Counted only: nothing is carried from the old PDEV to the new one.
  ++g_report.resets;
  return TRUE;
}

HSURF WINAPI EnableSurface(DHPDEV pdev) {
  Pdev *p = reinterpret_cast<Pdev *>(pdev);
  SIZEL size{Width(), Height()};
  HSURF h = nullptr;
  FLONG hooks;
  if (g_knobs.banding) {
    // The band height comes from r, the bytes of a row at one bit per pixel, and is a multiple of
    // 32 before the clamp. A width of 4960 gives r = 620, 307200 / 620 = 495, 495 / 32 = 15, so
    // (15 + 1) * 32 = 512 rows, and a page of 7016 rows takes 14 bands.
    LONG r = ((size.cx + 31) / 32) * 4;
    LONG band = (307200 / r / 32 + 1) * 32;
    // A page shorter than one band gets a single band of its own height.
    if (band > size.cy) band = size.cy;
    h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{size.cx, band}, ((size.cx * 3 + 3) / 4) * 4, BMF_24BPP, BMF_TOPDOWN, nullptr));
    // The bitmap is not yet in the Pdev, so each failure from here on has to delete it or it would
    // leak.
    if (h != nullptr && !EngMarkBandingSurface(h)) {
      EngDeleteSurface(h);
      return nullptr;
    }
    // Only these calls come to the probe on a banding surface; the engine draws the others into
    // the bitmap itself.
    hooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT;
  } else {
    h = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(p), size, BMF_24BPP);
    hooks = g_knobs.hooks != 0 ? g_knobs.hooks : 0x24EB;
  }
  if (h == nullptr) return nullptr;
  // Ties the surface to the PDEV, which the document hooks rely on when they read dhpdev. It needs
  // the HDEV stored by CompletePDEV.
  if (!EngAssociateSurface(h, p->hdev, hooks)) {
    EngDeleteSurface(h);
    return nullptr;
  }
  p->surface = h;
  return h;
}

void WINAPI DisableSurface(DHPDEV pdev) {
  Pdev *p = reinterpret_cast<Pdev *>(pdev);
  if (p->surface != nullptr) EngDeleteSurface(p->surface);
  // Cleared so that a second call does not delete the surface again.
  p->surface = nullptr;
}

// Gives null when the module lacks the export, so callers test the result before calling.
template <class F>
F Export(HMODULE m, const char *name) {
  return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(m, name)));
}

// Writes through the spool module; a failed or short write marks the job aborted.
bool SpoolWrite(Pdev *p, const char *text, DWORD count) {
  auto write = Export<PFN_DrvSplWritePrinter>(p->spool, "DrvSplWritePrinter");
  DWORD written = 0;
  // Copied because the source is const and the module is given a writable buffer.
  std::vector<char> bytes(text, text + count);
  // A missing export counts as a failed write, and so does 12 bytes written of 13. The mark is not
  // cleared here, so after one failure later writes are still tried but return false.
  if (write == nullptr || !write(p->channel, bytes.data(), count, &written) || written != count) g_report.aborted = 1;
  return !g_report.aborted;
}

// ---- The printer data stream of a banding surface ----

void Put8(std::vector<BYTE> *out, unsigned v) { out->push_back(static_cast<BYTE>(v)); }
// Low byte first; Put32 builds on this, so 0x12345678 goes out as 78 56 34 12.
void Put16(std::vector<BYTE> *out, unsigned v) {
  Put8(out, v);
  Put8(out, v >> 8);
}
void Put32(std::vector<BYTE> *out, uint32_t v) {
  Put16(out, v & 0xFFFFu);
  Put16(out, v >> 16);
}

// A block: its type, three zero bytes, the payload's length and the payload.
bool SpoolBlock(Pdev *p, BYTE type, const std::vector<BYTE> &payload) {
  // Head and payload go out in one write. The length leaves out the 8-byte head, so an empty
  // payload makes a block of 8 bytes with length 0.
  std::vector<BYTE> block;
  Put8(&block, type);
  Put8(&block, 0), Put8(&block, 0), Put8(&block, 0);
  Put32(&block, static_cast<uint32_t>(payload.size()));
  block.insert(block.end(), payload.begin(), payload.end());
  return SpoolWrite(p, reinterpret_cast<const char *>(block.data()), static_cast<DWORD>(block.size()));
}

// The records of one band at y: the page-begin record before the first band, the band's
// rows on the page as a 24-bit image (B, G, R rows top-down), the page-end record after
// the last.
std::vector<BYTE> BandRecords(SURFOBJ *so, LONG y, bool first, bool last) {
  std::vector<BYTE> r;
  const LONG width = so->sizlBitmap.cx;
  // A page of one band is both first and last, and then one payload holds all three records.
  if (first) {
    Put8(&r, 0x60), Put8(&r, 0), Put8(&r, 0), Put8(&r, 0);
    Put32(&r, static_cast<uint32_t>(width));
    Put32(&r, static_cast<uint32_t>(Height()));
    Put16(&r, 600), Put16(&r, 600);
  }
  // Cuts the last band at the page's bottom: at y = 6656 of 7016, a 512-row band gives 360 rows. A
  // band at or below the bottom gives no image, though its page-end record is still written.
  const LONG rows = std::min<LONG>(so->sizlBitmap.cy, Height() - y);
  if (rows > 0) {
    const uint32_t rowBytes = static_cast<uint32_t>((width * 3 + 3) / 4 * 4);
    Put8(&r, 0x20), Put8(&r, 0), Put8(&r, 0x24), Put8(&r, 0);  // 24-bit, no palette
    // Unlike the block's length, this one counts the whole record: 8 bytes of head, 48 for the
    // three rectangles below, then the rows. For 512 rows of 14880 bytes it is 7618616.
    Put32(&r, 56 + rowBytes * static_cast<uint32_t>(rows));
    // This rectangle ends in a corner, the third in a size: for a band at 512 they read 0, 512,
    // 4960, 1024 and 0, 512, 4960, 512.
    for (LONG v : {LONG{0}, y, width, y + rows}) Put32(&r, static_cast<uint32_t>(v));  // on the page
    for (LONG v : {LONG{0}, LONG{0}, width, rows}) Put32(&r, static_cast<uint32_t>(v));  // from the band
    for (LONG v : {LONG{0}, y, width, rows}) Put32(&r, static_cast<uint32_t>(v));  // to the page
    for (LONG row = 0; row < rows; ++row) {
      // Rows are taken one by one, since the surface's stride need not equal rowBytes. The padding
      // is written as zeros, not copied from the bitmap.
      const BYTE *bits = static_cast<const BYTE *>(so->pvScan0) + row * so->lDelta;
      r.insert(r.end(), bits, bits + width * 3);
      r.insert(r.end(), rowBytes - static_cast<uint32_t>(width * 3), 0);
    }
  }
  if (last) Put8(&r, 0x61), Put8(&r, 0), Put8(&r, 0), Put8(&r, 0);
  return r;
}

BOOL WINAPI StartDoc(SURFOBJ *so, LPWSTR, DWORD job) {
  Pdev *p = reinterpret_cast<Pdev *>(so->dhpdev);
  // Without the knob p->spool stays null, which keeps the later document, page and band hooks from
  // writing.
  if (!g_knobs.spool) return TRUE;
  p->spool = LoadLibraryW(u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7RS124.DLL");
  if (p->spool == nullptr) return FALSE;
  auto start = Export<PFN_DrvSplStartDocEx>(p->spool, "DrvSplStartDocEx");
  if (start != nullptr) p->channel = start(p->printer, job);
  // Has to follow the start call, because SpoolBlock writes to the channel opened there.
  if (g_knobs.banding) return SpoolBlock(p, 0xF3, {});  // the job header
  return TRUE;
}

BOOL WINAPI EndDoc(SURFOBJ *so, FLONG) {
  Pdev *p = reinterpret_cast<Pdev *>(so->dhpdev);
  if (p->spool == nullptr) return TRUE;
  // The document is ended, then the channel closed, and only then the module unloaded, since both
  // functions live in it.
  if (auto end = Export<PFN_DrvSplEndDoc>(p->spool, "DrvSplEndDoc")) end(p->channel);
  if (auto close = Export<PFN_DrvSplClose>(p->spool, "DrvSplClose")) close(p->channel);
  FreeLibrary(p->spool);
  // Marks the document as closed, so a further EndDoc returns at once.
  p->spool = nullptr;
  return TRUE;
}

BOOL WINAPI StartPage(SURFOBJ *so) {
  Pdev *p = reinterpret_cast<Pdev *>(so->dhpdev);
  if (p->spool == nullptr) return TRUE;
  if (auto start = Export<PFN_DrvSplStartPage>(p->spool, "DrvSplStartPage")) start(p->channel);
  // The second block is sent only if the first went through.
  if (g_knobs.banding) return SpoolBlock(p, 0xF4, {}) && SpoolBlock(p, 0xF0, {});  // the page header
  return SpoolWrite(p, "page header\r\n", 13);
}

BOOL WINAPI SendPage(SURFOBJ *so) {
  Pdev *p = reinterpret_cast<Pdev *>(so->dhpdev);
  if (p->spool == nullptr) return TRUE;
  // This is the page end of a vector surface; NextBand ends the page of a banding one after its
  // last band.
  if (auto end = Export<PFN_DrvSplEndPage>(p->spool, "DrvSplEndPage")) end(p->channel);
  return SpoolWrite(p, "page records\r\n", 14);
}

BOOL WINAPI StartBanding(SURFOBJ *so, POINTL *pt) {
  Pdev *p = reinterpret_cast<Pdev *>(so->dhpdev);
  p->bandY = 0;
  *pt = POINTL{0, 0};
  // The count restarts with each page, so the report's bands are those of the latest page.
  g_report.bandCount = 0;
  FillWhite(so);
  return TRUE;
}

// Called when the band in the bitmap is fully drawn: it records and sends that band, then names
// the origin of the next, or (-1, -1) to end the page.
BOOL WINAPI NextBand(SURFOBJ *so, POINTL *pt) {
  Pdev *p = reinterpret_cast<Pdev *>(so->dhpdev);
  LONG n = g_report.bandCount++;
  // The count runs on past PROBE_MAX_BANDS, but origins beyond the array are dropped.
  if (n < PROBE_MAX_BANDS) g_report.bandY[n] = p->bandY;
  size_t bytes = static_cast<size_t>(so->lDelta) * static_cast<size_t>(so->sizlBitmap.cy);
  const BYTE *bits = static_cast<const BYTE *>(so->pvScan0);
  if (n == 0) g_band0.assign(bits, bits + bytes);
  if (n == 1) g_band1.assign(bits, bits + bytes);
  g_report.bandStride = so->lDelta;
  g_report.bandHeight = so->sizlBitmap.cy;
  // Banding ends when the next band would start at or below the page's bottom.
  LONG next = p->bandY + so->sizlBitmap.cy;
  // With 512-row bands on 7016 rows, the band at 6144 goes on to 6656, and that one is the last
  // because 7168 is past the bottom.
  bool last = next >= Height();
  // Judges the current band in place of the next, so the same page takes one more call, at 7168,
  // before it ends.
  if (g_knobs.bandPastBottom) last = p->bandY >= Height();
  // Clearing last also holds back the page-end record and the trailer, as the page starts over at
  // row 0.
  if (g_knobs.neverEnding && last) {
    next = 0;
    last = false;
  }
  *pt = last ? POINTL{-1, -1} : POINTL{0, next};
  bool sent = true;
  if (p->spool != nullptr) {
    // Has to come before FillWhite, which wipes the pixels that BandRecords reads.
    sent = SpoolBlock(p, 0xF5, BandRecords(so, p->bandY, n == 0, last));
    if (sent && last) {
      if (auto end = Export<PFN_DrvSplEndPage>(p->spool, "DrvSplEndPage")) end(p->channel);
      sent = SpoolBlock(p, 0xF1, {});  // the page trailer
    }
  }
  p->bandY = next;
  FillWhite(so);
  return sent ? TRUE : FALSE;
}

// A bitmap surface has pixels the engine can draw on. For a device surface the drawing hooks
// answer TRUE, which tells the engine the call was handled.
bool Banded(SURFOBJ *so) { return so != nullptr && so->iType == STYPE_BITMAP; }

BOOL WINAPI BitBlt(SURFOBJ *d, SURFOBJ *s, SURFOBJ *m, CLIPOBJ *c, XLATEOBJ *x, RECTL *r, POINTL *so, POINTL *mo, BRUSHOBJ *b,
                   POINTL *bo, ROP4 rop) {
  return Banded(d) ? EngBitBlt(d, s, m, c, x, r, so, mo, b, bo, rop) : TRUE;
}

BOOL WINAPI StretchBlt(SURFOBJ *d, SURFOBJ *s, SURFOBJ *m, CLIPOBJ *c, XLATEOBJ *x, COLORADJUSTMENT *ca, POINTL *ho, RECTL *dr,
                       RECTL *sr, POINTL *mo, ULONG mode) {
  return Banded(d) ? EngStretchBlt(d, s, m, c, x, ca, ho, dr, sr, mo, mode) : TRUE;
}

BOOL WINAPI StretchBltROP(SURFOBJ *d, SURFOBJ *s, SURFOBJ *m, CLIPOBJ *c, XLATEOBJ *x, COLORADJUSTMENT *ca, POINTL *ho,
                          RECTL *dr, RECTL *sr, POINTL *mo, ULONG mode, BRUSHOBJ *b, ROP4 rop) {
  return Banded(d) ? EngStretchBltROP(d, s, m, c, x, ca, ho, dr, sr, mo, mode, b, rop) : TRUE;
}

BOOL WINAPI CopyBits(SURFOBJ *d, SURFOBJ *s, CLIPOBJ *c, XLATEOBJ *x, RECTL *r, POINTL *o) {
  // Returns before the counting, so the report covers only copies to a device surface.
  if (Banded(d)) return EngCopyBits(d, s, c, x, r, o);
  ++g_report.copies;
  g_report.copyFormat = s != nullptr ? s->iBitmapFormat : 0;
  g_report.copySize = s != nullptr ? s->sizlBitmap : SIZEL{0, 0};
  // Reset at each call, so the count belongs to the last source. It stays 0 for a source that is
  // not 24-bit or has no reachable bits.
  g_report.copyBlack = 0;
  if (s != nullptr && s->iBitmapFormat == BMF_24BPP && s->pvScan0 != nullptr) {
    for (LONG y = 0; y < s->sizlBitmap.cy; ++y) {
      const BYTE *row = static_cast<const BYTE *>(s->pvScan0) + y * s->lDelta;
      for (LONG xx = 0; xx < s->sizlBitmap.cx; ++xx)
        if (row[3 * xx] == 0 && row[3 * xx + 1] == 0 && row[3 * xx + 2] == 0) ++g_report.copyBlack;
    }
  }
  return TRUE;
}

// The path hooks accept everything and draw nothing. A banding surface does not hook them, so no
// ink is lost there.
BOOL WINAPI StrokePath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, POINTL *, LINEATTRS *, MIX) { return TRUE; }
BOOL WINAPI FillPath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, BRUSHOBJ *, POINTL *, MIX, FLONG) { return TRUE; }
BOOL WINAPI StrokeAndFillPath(SURFOBJ *, PATHOBJ *, CLIPOBJ *, XFORMOBJ *, BRUSHOBJ *, LINEATTRS *, BRUSHOBJ *, POINTL *, MIX,
                              FLONG) {
  return TRUE;
}

BOOL WINAPI TextOut(SURFOBJ *s, STROBJ *t, FONTOBJ *f, CLIPOBJ *c, RECTL *e, RECTL *o, BRUSHOBJ *fb, BRUSHOBJ *ob, POINTL *p,
                    MIX mix) {
  return Banded(s) ? EngTextOut(s, t, f, c, e, o, fb, ob, p, mix) : TRUE;
}

BOOL WINAPI RealizeBrush(BRUSHOBJ *brush, SURFOBJ *, SURFOBJ *, SURFOBJ *, XLATEOBJ *, ULONG hatch) {
  ++g_report.hatchCount;
  g_report.lastHatch = hatch;
  // The 16 bytes are never filled in; they only give the engine a realized brush. A failed
  // allocation fails the hook.
  return BRUSHOBJ_pvAllocRbrush(brush, 16) != nullptr;
}

ULONG WINAPI Escape(SURFOBJ *, ULONG, ULONG, PVOID, ULONG, PVOID) { return 1; }

// The hooks this probe answers without doing anything.
ULONG_PTR Nothing() { return 0; }

struct Entry {
  ULONG index;
  void *fn;
};

// The size 30 is repeated in g_table and in the loop of DrvEnableDriver, so a new hook means
// changing all three.
const Entry kHooks[30] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<void *>(EnablePDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<void *>(DisablePDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<void *>(CompletePDEV)},
    {INDEX_DrvResetPDEV, reinterpret_cast<void *>(ResetPDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<void *>(EnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<void *>(DisableSurface)},
    {INDEX_DrvStartPage, reinterpret_cast<void *>(StartPage)},
    {INDEX_DrvSendPage, reinterpret_cast<void *>(SendPage)},
    {INDEX_DrvStartDoc, reinterpret_cast<void *>(StartDoc)},
    {INDEX_DrvEndDoc, reinterpret_cast<void *>(EndDoc)},
    {INDEX_DrvStartBanding, reinterpret_cast<void *>(StartBanding)},
    {INDEX_DrvNextBand, reinterpret_cast<void *>(NextBand)},
    {INDEX_DrvBitBlt, reinterpret_cast<void *>(BitBlt)},
    {INDEX_DrvStretchBlt, reinterpret_cast<void *>(StretchBlt)},
    {INDEX_DrvStrokePath, reinterpret_cast<void *>(StrokePath)},
    {INDEX_DrvFillPath, reinterpret_cast<void *>(FillPath)},
    {INDEX_DrvStrokeAndFillPath, reinterpret_cast<void *>(StrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, reinterpret_cast<void *>(RealizeBrush)},
    {INDEX_DrvEscape, reinterpret_cast<void *>(Escape)},
    {INDEX_DrvGetGlyphMode, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvDitherColor, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvCopyBits, reinterpret_cast<void *>(CopyBits)},
    {INDEX_DrvQueryFont, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvQueryFontData, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvQueryFontTree, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvIcmCreateColorTransform, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvIcmDeleteColorTransform, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvStretchBltROP, reinterpret_cast<void *>(StretchBltROP)},
    {INDEX_DrvQueryAdvanceWidths, reinterpret_cast<void *>(Nothing)},
    {INDEX_DrvTextOut, reinterpret_cast<void *>(TextOut)},
};

// Static because the engine gets a pointer to it that must outlive DrvEnableDriver, and writable
// because each enable fills it anew.
DRVFN g_table[30];

}  // namespace

PROBE_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (mode != DRVQUERY_USERMODE) return FALSE;
  // Set before the buffer is checked, so a call without a buffer returns FALSE but still learns
  // the size.
  if (needed != nullptr) *needed = sizeof(DWORD);
  if (buffer == nullptr || size < sizeof(DWORD)) return FALSE;
  *static_cast<DWORD *>(buffer) = 1;
  return TRUE;
}

PROBE_EXPORT BOOL WINAPI DrvEnableDriver(ULONG version, ULONG size, DRVENABLEDATA *data) {
  if (version < DDI_DRIVER_VERSION_NT5 || size < sizeof(DRVENABLEDATA) || data == nullptr) return FALSE;
  ULONG n = 0;
  for (int i = 29; i >= 0; --i) {  // reverse order: the engine must index, not count
    // Skipping does not advance n, so the table stays gapless with 29 entries. The knob must be
    // set before the driver is enabled.
    if (g_knobs.noEnablePdev && kHooks[i].index == INDEX_DrvEnablePDEV) continue;
    g_table[n].iFunc = kHooks[i].index;
    g_table[n].pfn = reinterpret_cast<PFN>(kHooks[i].fn);
    ++n;
  }
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5_01_SP1;
  data->c = n;
  data->pdrvfn = g_table;
  return TRUE;
}

PROBE_EXPORT void WINAPI DrvDisableDriver(void) {}

// Takes the knobs untyped: the scene player passes its own copy of the record, and a call
// through a pointer of another function type is undefined.
PROBE_EXPORT void ProbeConfigure(const void *knobs) {
  // The knobs are copied, so the caller's record need not outlive the call. Null restores the
  // defaults.
  g_knobs = knobs != nullptr ? *static_cast<const ProbeKnobs *>(knobs) : ProbeKnobs{};
  g_report = ProbeReport{};
  g_band0.clear();
  g_band1.clear();
}

PROBE_EXPORT void ProbeGetReport(ProbeReport *report) {
  if (report == nullptr) return;
  *report = g_report;
  // Null until that band has been captured. The caller borrows the memory and must not free it.
  report->band0 = g_band0.empty() ? nullptr : g_band0.data();
  report->band1 = g_band1.empty() ? nullptr : g_band1.data();
}
