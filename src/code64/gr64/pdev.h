// The rendering library's per-device record (PDEV), its private memory pool and the
// text helpers every hook shares.
#pragma once

#include <cstddef>

#include "draw_types.h"
#include "driver_context.h"
#include "output_channel.h"
#include "platform/ddi.h"
#include "platform/windows.h"

struct PluginList;

#define PDEV_GUARD 0x19651013u

// Job flags.
#define PDEV_JOB_DOC_STARTED 0x4u
#define PDEV_JOB_ABORTED 0x8u
#define PDEV_JOB_PAGE_OPEN 0x8000u
#define PDEV_JOB_CONTINUING 0x100000u

// The pool: a head (one pointer to the newest block) and blocks of a next pointer
// followed by the bytes handed out, each a fixed global-heap block.
struct PdevPoolBlock {
  PdevPoolBlock *next;
};
struct PdevPool {
  PdevPoolBlock *newest;
};
static_assert(sizeof(PdevPool) == 8);
static_assert(sizeof(PdevPoolBlock) == 8);

PdevPool *PoolCreate(void);
void *PoolAlloc(PdevPool *pool, SIZE_T n);  // unzeroed; none when the heap refuses
void PoolFree(PdevPool *pool, void *p);     // an address not in the pool is ignored
void PoolDestroy(PdevPool *pool);

// The output channel as the page stream holds it: the module written to, the channel
// handle and the write entry point (the spool module's or the filter's).
struct PageStreamChannel {
  HMODULE module;
  HANDLE handle;
  PFN_DrvSplWritePrinter splWrite;  // spool module
  FilterInterface *filter;          // filter plug-in (its write entry)
};

struct Pdev;

// A block of the page buffer: its header, then the data area it hands out.
struct StreamBlock {
  StreamBlock *next;
  BYTE *write;
  BYTE *end;
};
static_assert(sizeof(StreamBlock) == 24);

#define STREAM_INLINE_BYTES 10240u

// The page buffer and the channel it writes to; the first block is held inline.
struct PageStream {
  PdevPool *pool;
  HANDLE printer;
  DWORD *jobFlags;
  Pdev *pdev;
  PageStreamChannel channel;
  StreamBlock inlineBlock;
  BYTE inlineData[STREAM_INLINE_BYTES];
  StreamBlock *head;
  StreamBlock *current;
  DWORD buffered;
  DWORD records;
  DWORD flushes;  // flushes with bytes since the last reset of the document
  StreamBlock *spare;  // blocks a flush freed, kept for the next reservations
  DWORD spareCount;
};

struct Pdev {
  DWORD headGuard;
  DriverContext *context;
  PdevPool *pool;
  HANDLE printer;
  HDEV engineDevice;
  HSURF surface;
  HPALETTE palette;
  DWORD jobFlags;
  LONG paperSizeMm[2];  // width, length in 0.1 mm
  LONG paperWidth, paperLength;
  LONG printableWidth, printableLength;
  LONG printableWidthMm, printableLengthMm;
  LONG paperId;
  LONG offsetX, offsetY;
  DWORD pageCount;
  HINSTANCE module;
  SHORT copies;
  SHORT banding;
  SHORT colourProcess;
  SHORT orientation;
  WORD resolution;
  SHORT languageId;
  SHORT passThrough;
  DWORD colourMachine;
  DWORD journaling;
  DWORD colourMode;
  SHORT printAreaMode;
  DWORD deviceDefaultFont;
  DWORD eudcHandling;
  DWORD suppressDrawing;
  SHORT oneBitSurface;
  SHORT noRopStretchHook;
  DWORD pathSetting;
  char *documentName;
  SHORT documentNameLength;
  void *deviceFonts;  // always none: the driver announces no device fonts
  void *clipCache;    // the last clip sent
  PageStream stream;
  DrawStateCache drawState;  // the ROP, mix, brush and colour last sent on the page
  LineAttrCache lineState;   // the line attributes last sent on the page
  WORD fontSelectValid;      // the font selection last sent on the page
  DWORD lastFontId;          // its FONTOBJ iUniq
  BYTE lastGlyphIndexKind;   // and its glyph-index kind
  LONG surfaceWidth, surfaceHeight;
  POINTL bandOrigin;
  DWORD bandCount;
  WCHAR spoolModuleName[MAX_PATH];
  HANDLE colourTransform;
  HANDLE colourProfile;
  BYTE colourMatching;
  BYTE icmType;
  DWORD glyphDownload;
  void *glyphCacheBuckets[1024];
  WORD glyphCacheGeneration;
  DWORD printMethod;
  DEVMODEW *keptDevmode;
  DWORD jobId;
  DWORD startPageSeen;
  DWORD takeOver;
  DWORD apiUseFlag;
  DWORD previewPrint;
  DWORD printMethod7;
  OSVERSIONINFOW version;
  DWORD noEnlargement;
  DWORD filtersPresent;
  PluginList *plugins;
  FilterNameList *filterNames;
  DWORD forceRaw;
  FilterInterface *filterInterface;
  PFN_IKORVGetInterface interfaceEntry;
  PFN_IKORVDisposeInterface disposeEntry;
  DWORD tailGuard;
};

BOOL PdevIsValid(const Pdev *pdev);

// The hook bodies.
DHPDEV EnablePdev(DEVMODEW *devmode, LPWSTR logAddress, ULONG patterns, HSURF *patternHandles, ULONG gdiInfoSize,
                  ULONG *gdiInfo, ULONG devInfoSize, DEVINFO *devInfo, HDEV hdev, LPWSTR deviceName,
                  HANDLE printer);
void CompletePdev(DHPDEV pdev, HDEV hdev);
BOOL ResetPdev(DHPDEV oldPdev, DHPDEV newPdev);
void DisablePdev(DHPDEV pdev);

// Reads the cached settings, the page geometry, the no-enlargement flag and the filters.
BOOL PdevInitFromSettings(Pdev *pdev);

// The no-enlargement rule on its settings (42, 49, 43, 50, 56, 91, 89, 90, 209).
struct EnlargementInputs {
  LONG prnLength, dstPrnLength, prnWidth, dstPrnWidth;
  LONG nup, nupKind, scaleH, scaleV, printMethod;
};
DWORD NoEnlargementFlag(const EnlargementInputs &in);

// byteCount / 2 UTF-16 units into 8-bit text (one or two bytes a unit, no terminator);
// returns the bytes written.
DWORD TextToMultiByte(char *dst, const WCHAR *src, DWORD byteCount);
// UTF-16 units before the first zero.
DWORD WideLength(const WCHAR *s);
