// The PDEV: its pool, creation from a DEVMODE with the cached settings, completion,
// reset inside a document and release; the text helpers the hooks share.
#include "pdev.h"

#include <cstring>

#include "channel.h"
#include "clip.h"
#include "draw_state.h"
#include "context/context_create.h"
#include "devicelink/plugin_registry.h"
#include "entry.h"
#include "glyph_cache.h"
#include "job_settings.h"
#include "model/devmode_merge.h"
#include "model/model_services.h"
#include "model/paper_geometry.h"
#include "page_stream.h"
#include "pdev_caps.h"
#include "settings_item.h"

// Creates, resets and destroys the PDEV, the driver's state for one device. EnablePdev builds it
// in its own pool, merges the DEVMODE into a context, caches the settings and fills the caller's
// GDIINFO and DEVINFO; CompletePdev then stores the engine's handle. When the mode changes within
// a document, ResetPdev hands the channel, filters, colour transform and job counters from the old
// PDEV to the new one. DisablePdev tears a PDEV down. The PDEV is itself a block of its pool, so
// the pool goes last.
#define APPLY_FLAGS_PDEV 0x10008u

// ---- Pool ----

PdevPool *PoolCreate(void) {
  // GMEM_FIXED makes GlobalAlloc return a plain pointer, which needs no locking.
  PdevPool *pool = static_cast<PdevPool *>(GlobalAlloc(GMEM_FIXED, sizeof(PdevPool)));
  if (pool != nullptr) pool->newest = nullptr;
  return pool;
}

// Puts a list header in front of the bytes handed out and links the block in as the newest, which
// is how PoolFree and PoolDestroy find it. The size test keeps the added header from wrapping n.
// The memory is not cleared.
void *PoolAlloc(PdevPool *pool, SIZE_T n) {
  if (pool == nullptr || n > static_cast<SIZE_T>(-1) - sizeof(PdevPoolBlock)) return nullptr;
  PdevPoolBlock *block = static_cast<PdevPoolBlock *>(GlobalAlloc(GMEM_FIXED, n + sizeof(PdevPoolBlock)));
  if (block == nullptr) return nullptr;
  block->next = pool->newest;
  pool->newest = block;
  return block + 1;
}

void PoolFree(PdevPool *pool, void *p) {
  if (pool == nullptr || p == nullptr) return;
  // `link` is the address of the pointer that leads to the block, so the newest block unlinks like
  // one in the middle. A pointer that did not come from this pool matches nothing and is left
  // alone.
  for (PdevPoolBlock **link = &pool->newest; *link != nullptr; link = &(*link)->next) {
    if (*link + 1 != p) continue;
    PdevPoolBlock *block = *link;
    *link = block->next;
    GlobalFree(block);
    return;
  }
}

void PoolDestroy(PdevPool *pool) {
  if (pool == nullptr) return;
  PdevPoolBlock *block = pool->newest;
  while (block != nullptr) {
    // Read before the block is freed, since the link lies inside it.
    PdevPoolBlock *next = block->next;
    GlobalFree(block);
    block = next;
  }
  GlobalFree(pool);
}

// ---- Text ----

DWORD WideLength(const WCHAR *s) {
  DWORD n = 0;
  if (s != nullptr)
    while (s[n] != 0) ++n;
  return n;
}

// byteCount counts bytes of UTF-16, so an odd last byte is ignored. A character gives at most two
// bytes, so dst needs byteCount bytes, and one more if the caller terminates it, which is not done
// here. The letter A and one double-byte character: byteCount 4, result 3.
DWORD TextToMultiByte(char *dst, const WCHAR *src, DWORD byteCount) {
  if (dst == nullptr || src == nullptr) return 0;
  DWORD out = 0;
  for (DWORD i = 0; i < byteCount / 2; ++i) {
    WCHAR u = src[i];
    if (u <= 0x80) {
      dst[out++] = static_cast<char>(u);
      continue;
    }
    char bytes[2] = {0, 0};
    ULONG written = 0;
    EngUnicodeToMultiByteN(bytes, 2, &written, const_cast<WCHAR *>(&src[i]), 2);
    if (written > 2) written = 2;
    for (ULONG k = 0; k < written; ++k) dst[out++] = bytes[k];
  }
  return out;
}

// Guards at both ends of the struct catch a wrong handle or an overrun into either end. EnablePdev
// sets them and DestroyPdev zeroes them.
BOOL PdevIsValid(const Pdev *pdev) {
  return pdev != nullptr && pdev->headGuard == PDEV_GUARD && pdev->tailGuard == PDEV_GUARD;
}

// ---- Settings ----

static LONG Setting(Pdev *pdev, DWORD id) { return static_cast<LONG>(GetSettingValue(pdev->context, id, nullptr)); }

// Dots in 0.1 mm, in 64 bits; a size past what a LONG holds is kept at its limit.
static LONG TenthsOfMm(LONG dots, WORD resolution) {
  // An inch is 254 tenths of a millimetre, so 600 dots at 600 dpi give 254. The product would
  // leave 32 bits above 8,454,660 dots. The caller must rule out a resolution of 0.
  LONGLONG mm = static_cast<LONGLONG>(dots) * 254 / resolution;
  if (mm > 0x7FFFFFFFLL) return 0x7FFFFFFF;
  if (mm < -0x7FFFFFFFLL - 1) return static_cast<LONG>(-0x7FFFFFFFLL - 1);
  return static_cast<LONG>(mm);
}

// Gives 1 when nothing asks for enlargement. Equal sizes count as not enlarged: length 7000
// against 7000 and width 4900 against 4900, with scales of 100, nup 0 and print method 0, give 1;
// scaleH at 101 gives 0.
DWORD NoEnlargementFlag(const EnlargementInputs &in) {
  if (in.prnLength < in.dstPrnLength) return 0;
  if (in.prnWidth < in.dstPrnWidth || (in.nup != 0 && in.nupKind == 9) || in.scaleH > 100 || in.scaleV > 100 ||
      in.printMethod == 7)
    return 0;
  return in.printMethod == 5 ? 0 : 1;
}

// The 64-bit printing host of 32-bit applications: this process's executable is the
// Windows directory's "splwow64.exe".
static BOOL InPrintingHost(void) {
  WCHAR own[MAX_PATH];
  WCHAR host[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH);
  // A result of MAX_PATH means that the path was cut off, and a cut path must not be compared.
  if (n == 0 || n >= MAX_PATH) return FALSE;
  own[n] = 0;
  if (GetWindowsDirectoryW(host, MAX_PATH) == 0) return FALSE;
  static const WCHAR kHost[] = u"\\splwow64.exe";
  DWORD dir = WideLength(host);
  // Leaves room for the terminator, which sizeof kHost copies along with the name.
  if (dir + WideLength(kHost) >= MAX_PATH) return FALSE;
  memcpy(host + dir, kHost, sizeof kHost);
  // The full path is compared, without regard to case, so a program of the same name in another
  // directory does not match.
  return lstrcmpiW(own, host) == 0;
}

// Fills the plugin list that FreeFilterLists releases. The flags are reset first, so a failed
// lookup leaves no filters and no forced raw. One plugin with forceRaw is enough to set it for the
// PDEV.
static void FindFilters(Pdev *pdev) {
  WCHAR dir[SPOOL_PATH_CHARS];
  char dir8[SPOOL_PATH_CHARS * 2 + 1];
  pdev->filtersPresent = 0;
  pdev->forceRaw = 0;
  if (!SpoolDllPath(pdev, pdev->printer, dir, FALSE)) return;
  DWORD bytes = TextToMultiByte(dir8, dir, WideLength(dir) * 2);
  // TextToMultiByte writes no terminator; dir8 has two bytes a character and this one more.
  dir8[bytes] = 0;
  pdev->plugins = FindPluginsOfCategory(PLUGIN_CATEGORY_FILTER, dir8);
  if (pdev->plugins == nullptr) return;
  pdev->filtersPresent = 1;
  for (DWORD i = 0; i < pdev->plugins->count; ++i)
    if (pdev->plugins->entries[i] != nullptr && pdev->plugins->entries[i]->forceRaw != 0) pdev->forceRaw = 1;
}

// Must run after MergeDevmode, since the values come from the merged context. The order of lines
// matters where a later one overrides an earlier field, as for banding, journaling and forceRaw.
BOOL PdevInitFromSettings(Pdev *pdev) {
  pdev->jobFlags = 0;
  pdev->pageCount = 0;
  LONG quality = Setting(pdev, 14);
  pdev->resolution = static_cast<WORD>(quality == 0 ? 600 : quality);
  // Stored one lower than the setting, so 1 becomes 0.
  pdev->orientation = static_cast<SHORT>(Setting(pdev, 7) - 1);
  pdev->colourProcess = static_cast<SHORT>(Setting(pdev, 175));
  pdev->banding = static_cast<SHORT>(Setting(pdev, 174));
  pdev->languageId = static_cast<SHORT>(Setting(pdev, 169));
  pdev->passThrough = static_cast<SHORT>(Setting(pdev, 704) & 1);
  // Has to come before the colourProcess test further down, which looks at the final banding
  // value.
  if (pdev->passThrough != 0) pdev->banding = 0;
  pdev->colourMachine = static_cast<DWORD>(Setting(pdev, 234));
  pdev->journaling = static_cast<DWORD>(Setting(pdev, 193));
  pdev->colourMode = static_cast<DWORD>(Setting(pdev, 15));
  pdev->copies = static_cast<SHORT>(Setting(pdev, 12));
  pdev->colourMatching = static_cast<BYTE>(Setting(pdev, 130));
  pdev->icmType = static_cast<BYTE>(Setting(pdev, 131));
  pdev->printAreaMode = static_cast<SHORT>(Setting(pdev, 173));
  pdev->deviceDefaultFont = static_cast<DWORD>(Setting(pdev, 353));
  pdev->eudcHandling = (Setting(pdev, 364) != 0 || (Setting(pdev, 348) & 0x80) != 0) ? 1 : 0;
  pdev->suppressDrawing = static_cast<DWORD>(Setting(pdev, 367));
  pdev->oneBitSurface = static_cast<SHORT>(Setting(pdev, 379));
  pdev->noRopStretchHook = static_cast<SHORT>(Setting(pdev, 354));
  if (pdev->banding == 0 && pdev->colourProcess == 0 && Setting(pdev, 456) != 0) pdev->colourProcess = 2;
  pdev->pathSetting = static_cast<DWORD>(Setting(pdev, 458));
  pdev->glyphDownload = static_cast<DWORD>(Setting(pdev, 166) != 0 ? Setting(pdev, 167) : Setting(pdev, 375));
  pdev->printMethod = static_cast<DWORD>(Setting(pdev, 209));
  pdev->takeOver = Setting(pdev, 10356) != 0 ? 1 : 0;

  pdev->paperId = Setting(pdev, 8);
  pdev->paperWidth = Setting(pdev, 41);
  pdev->paperLength = Setting(pdev, 40);
  PaperSize mm{0, 0};
  // When the lookup fails, the sizes keep the zeros from EnablePdev.
  if (GetCurrentPaperMmSize(pdev->context, &mm)) {
    pdev->paperSizeMm[0] = mm.width;
    pdev->paperSizeMm[1] = mm.length;
  }
  pdev->printableWidth = Setting(pdev, 43);
  pdev->printableLength = Setting(pdev, 42);
  // The resolution was cut to a WORD, so a quality of 65536 would arrive here as 0; the test keeps
  // TenthsOfMm from dividing by it.
  if (pdev->resolution != 0) {
    pdev->printableWidthMm = TenthsOfMm(pdev->printableWidth, pdev->resolution);
    pdev->printableLengthMm = TenthsOfMm(pdev->printableLength, pdev->resolution);
  }
  pdev->offsetX = Setting(pdev, 44);
  pdev->offsetY = Setting(pdev, 45);

  pdev->printMethod7 = pdev->printMethod == 7 ? 1 : 0;
  // Initialised by position, so these values must stay in the order of the struct's fields.
  EnlargementInputs in{Setting(pdev, 42), Setting(pdev, 49), Setting(pdev, 43), Setting(pdev, 50), Setting(pdev, 56),
                       Setting(pdev, 91), Setting(pdev, 89), Setting(pdev, 90), static_cast<LONG>(pdev->printMethod)};
  pdev->noEnlargement = NoEnlargementFlag(in);

  // The spool module's name comes first: the directory lookup below does not need it,
  // the channel does.
  const WCHAR *spool = GetDescriptionText(GetContextDescription(pdev->context), DD_SPOOL_MODULE);
  DWORD spoolLength = WideLength(spool);
  // A name of MAX_PATH characters or more is dropped whole, since a cut name would stand for a
  // different module.
  if (spoolLength >= MAX_PATH) spoolLength = 0;
  if (spoolLength > 0) memcpy(pdev->spoolModuleName, spool, spoolLength * sizeof(WCHAR));
  pdev->spoolModuleName[spoolLength] = 0;
  FindFilters(pdev);

  OSVERSIONINFOW v;
  memset(&v, 0, sizeof v);
  v.dwOSVersionInfoSize = sizeof v;
  // True from version 6.2, Windows 8, upward. Later systems may report 6.2 to a process without a
  // matching manifest, which passes as well. Placed after FindFilters because it overrides the
  // forceRaw found there.
  if (GetVersionExW(&v) && (v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion > 1)) &&
      InPrintingHost()) {
    pdev->journaling = 1;
    pdev->forceRaw = 0;
  }
  return TRUE;
}

// ---- Hooks ----

static void FreeClipCache(Pdev *pdev) {
  ClipCacheFree(pdev, static_cast<ClipCache *>(pdev->clipCache));
  pdev->clipCache = nullptr;
}

// The pointers are cleared because ResetPdev calls this on a living PDEV and then stores the old
// PDEV's lists in them.
static void FreeFilterLists(Pdev *pdev) {
  FreePluginList(pdev->plugins);
  pdev->plugins = nullptr;
  FreeFilterNameList(pdev->filterNames);
  pdev->filterNames = nullptr;
}

// Undoes a PDEV under construction or at its end: the palette, the lists, the kept
// DEVMODE, the context and the pool with the PDEV itself.
static void DestroyPdev(Pdev *pdev) {
  // Kept in a local because the PDEV lies in this pool: PoolDestroy frees the struct too, and
  // nothing may touch it afterwards. Members can still be null, as EnablePdev also comes here with
  // a half-built PDEV.
  PdevPool *pool = pdev->pool;
  ColourTransformRelease(pdev);
  if (pdev->clipCache != nullptr) FreeClipCache(pdev);
  if (pdev->palette != nullptr) EngDeletePalette(pdev->palette);
  pdev->palette = nullptr;
  pdev->deviceFonts = nullptr;
  FreeFilterLists(pdev);
  if (pdev->keptDevmode != nullptr) PoolFree(pool, pdev->keptDevmode);
  pdev->keptDevmode = nullptr;
  pdev->module = nullptr;
  if (pdev->context != nullptr) ReleaseContext(pdev->context);
  pdev->context = nullptr;
  pdev->headGuard = pdev->tailGuard = 0;
  PoolDestroy(pool);
}

// The steps hang on `ok`, so a failure once the PDEV exists leads to one exit through DestroyPdev.
// That relies on the memset below, which makes members not yet reached read as null. The handle
// returned is the PDEV's address.
DHPDEV EnablePdev(DEVMODEW *devmode, LPWSTR logAddress, ULONG patterns, HSURF *patternHandles, ULONG gdiInfoSize,
                  ULONG *gdiInfo, ULONG devInfoSize, DEVINFO *devInfo, HDEV hdev, LPWSTR deviceName,
                  HANDLE printer) {
  (void)logAddress;
  (void)hdev;
  (void)deviceName;
  PdevPool *pool = PoolCreate();
  if (pool == nullptr) return nullptr;
  Pdev *pdev = static_cast<Pdev *>(PoolAlloc(pool, sizeof(Pdev)));
  if (pdev == nullptr) {
    PoolDestroy(pool);
    return nullptr;
  }
  memset(pdev, 0, sizeof *pdev);
  pdev->headGuard = pdev->tailGuard = PDEV_GUARD;
  pdev->pool = pool;
  pdev->printer = printer;
  pdev->stream.pool = pool;
  pdev->stream.printer = printer;
  // The stream keeps a pointer into the PDEV, so the struct must not be moved or copied.
  pdev->stream.jobFlags = &pdev->jobFlags;
  pdev->stream.pdev = pdev;
  StreamReset(&pdev->stream);
  BOOL ok = FALSE;
  pdev->module = GetGrModuleHandle();
  if (pdev->module != nullptr) pdev->context = CreateContext(printer, printer, nullptr, CTX_MODE_RENDER_REQUEST);
  if (pdev->context != nullptr &&
      MergeDevmode(pdev->context, reinterpret_cast<const BYTE *>(devmode), APPLY_FLAGS_PDEV)) {
    ok = TRUE;
    if (devmode != nullptr) {
      // Private driver data follows the public part, so both sizes count: 220 + 1000 bytes are
      // kept as 1220. ResetPdev passes the kept copies to DevmodeMergeOnReset.
      SIZE_T bytes = static_cast<SIZE_T>(devmode->dmSize) + devmode->dmDriverExtra;
      pdev->keptDevmode = static_cast<DEVMODEW *>(PoolAlloc(pool, bytes));
      if (pdev->keptDevmode != nullptr)
        memcpy(pdev->keptDevmode, devmode, bytes);
      else
        ok = FALSE;
    }
  }
  if (ok) {
    PdevInitFromSettings(pdev);
    GDIINFO full;
    // Filled whole in a local even if the caller takes less or nothing, because PdevFillDevInfo
    // needs its ulHTPatternSize.
    PdevFillGdiInfo(pdev, sizeof full, reinterpret_cast<ULONG *>(&full));
    if (gdiInfo != nullptr) memcpy(gdiInfo, &full, gdiInfoSize < sizeof full ? gdiInfoSize : sizeof full);
    ok = PdevFillDevInfo(pdev, devInfoSize, devInfo, full.ulHTPatternSize);
  }
  if (ok) {
    pdev->deviceFonts = nullptr;
    // Written only if the caller's DEVINFO reaches past cFonts; 0 reports no device fonts.
    if (devInfo != nullptr && devInfoSize >= offsetof(DEVINFO, cFonts) + sizeof(ULONG)) devInfo->cFonts = 0;
    if (patternHandles != nullptr && patterns > 0) memset(patternHandles, 0, patterns * sizeof(HSURF));
    // Without its cache the PDEV goes on: every clip is sent, and the reset before each
    // unclipped primitive.
    pdev->clipCache = ClipCacheCreate(pdev);
  }
  if (ok) {
    pdev->version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    GetVersionExW(&pdev->version);
  }
  if (!ok) {
    DestroyPdev(pdev);
    return nullptr;
  }
  return reinterpret_cast<DHPDEV>(pdev);
}

void CompletePdev(DHPDEV handle, HDEV hdev) {
  Pdev *pdev = reinterpret_cast<Pdev *>(handle);
  if (!PdevIsValid(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  // EnablePdev leaves its own hdev argument unused, so this is where the PDEV gets the engine's
  // handle.
  pdev->engineDevice = hdev;
}

BOOL ResetPdev(DHPDEV oldHandle, DHPDEV newHandle) {
  Pdev *old = reinterpret_cast<Pdev *>(oldHandle);
  Pdev *pdev = reinterpret_cast<Pdev *>(newHandle);
  if (!PdevIsValid(old) || !PdevIsValid(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Before a document has started there is nothing to carry over, and the new PDEV stays as it was
  // built.
  if ((old->jobFlags & PDEV_JOB_DOC_STARTED) == 0) return TRUE;
  pdev->pageCount = old->pageCount;
  // Set before the flush, because the old stream points at this very field.
  old->jobFlags |= PDEV_JOB_CONTINUING;
  pdev->jobFlags |= PDEV_JOB_CONTINUING | (old->jobFlags & PDEV_JOB_DOC_STARTED);
  pdev->jobId = old->jobId;
  // Bytes buffered by the old PDEV must go out before the new one takes over the channel. On
  // failure the channel, filter lists and colour transform have not moved.
  if (!StreamFlush(&old->stream)) return FALSE;
  pdev->stream.channel = old->stream.channel;
  pdev->filtersPresent = old->filtersPresent;
  pdev->filterInterface = old->filterInterface;
  pdev->interfaceEntry = old->interfaceEntry;
  pdev->disposeEntry = old->disposeEntry;
  // The filter was handed the old PDEV's name list when it opened; the lists go with the
  // channel so the names stay valid until it ends.
  FreeFilterLists(pdev);
  pdev->plugins = old->plugins;
  pdev->filterNames = old->filterNames;
  // Cleared so that destroying the old PDEV does not free lists the new one now holds.
  old->plugins = nullptr;
  old->filterNames = nullptr;
  // Copied into the new pool so that the name outlives the old PDEV. If there is no memory, the
  // reset goes on and the new PDEV has no name.
  if (old->documentName != nullptr && old->documentNameLength > 0) {
    char *name = static_cast<char *>(PoolAlloc(pdev->pool, static_cast<SIZE_T>(old->documentNameLength) + 1));
    if (name != nullptr) {
      memcpy(name, old->documentName, static_cast<size_t>(old->documentNameLength));
      name[old->documentNameLength] = 0;
      pdev->documentName = name;
      pdev->documentNameLength = old->documentNameLength;
    }
  }
  // The colour transform moves to the new PDEV: the old one no longer releases it.
  ColourTransformRelease(pdev);
  pdev->colourTransform = old->colourTransform;
  pdev->colourProfile = old->colourProfile;
  old->colourTransform = nullptr;
  old->colourProfile = nullptr;
  if (pdev->banding != 0) CopyCredentialSettings(pdev->context, old->context);
  GlyphCacheClear(old);
  // Read after the clear, so the new PDEV continues from the value the clear leaves.
  pdev->glyphCacheGeneration = old->glyphCacheGeneration;
  // The old PDEV's choice replaces the one read from the new settings, so it holds through the
  // document. If it is set and DevmodeMergeOnReset succeeds, pass-through and print method are
  // carried over too.
  pdev->takeOver = old->takeOver;
  if (pdev->takeOver != 0 && DevmodeMergeOnReset(old->keptDevmode, pdev->keptDevmode)) {
    pdev->passThrough = old->passThrough;
    pdev->printMethod = old->printMethod;
  }
  return TRUE;
}

void DisablePdev(DHPDEV handle) {
  Pdev *pdev = reinterpret_cast<Pdev *>(handle);
  // A handle that fails the check sets the last error and frees nothing.
  if (!PdevIsValid(pdev)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  DestroyPdev(pdev);
}
