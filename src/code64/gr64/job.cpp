// Job and page sequencing: DrvStartDoc re-applies the job's settings and binds the
// channel; the first DrvStartPage writes the job header; every page is framed by its
// header, page-begin and page-end records and trailer; DrvEndDoc ends the channel.
#include "job.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "channel.h"
#include "clip.h"
#include "draw_state.h"
#include "glyph_cache.h"
#include "paths.h"
#include "job_settings.h"
#include "model/api_value_limits.h"
#include "model/devmode_merge.h"
#include "model/judge_eval.h"
#include "page_stream.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "records.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

// Takes a job from document start through its pages to document end, with the PDEV as the shared
// state. JobStartDoc settles the settings before it binds the channel, and keeps the document name
// that the first page's job header uses. JobStartPage opens and counts a page and JobSendPage
// closes it; jobFlags tells whether a page is open or the job continues. Both work out the same
// pass-through exception, so begin and end records stay paired.
#define JUDGE_HOOK_PREVIEW_PRINT 1420u
#define JOBNAME_PREFIX "@PJL SET JOBNAME = \""
#define JOBNAME_SUFFIX "\"\r\n"
// 232 name bytes: with the 20 of the prefix and the 3 of the suffix the line comes to 255, and its
// terminating zero fills a 256-byte buffer exactly.
#define JOBNAME_NAME_MAX (255u - 20u - 3u)
#define FRONT_FALLBACK_A 0x8u
#define FRONT_FALLBACK_B 0x20u

BOOL IsSettingEnabled(DriverContext *ctx, DWORD settingId, WORD option) {
  if (ctx == nullptr || !HasSettingNode(ctx, 0, settingId)) return FALSE;
  return IsOptionDisabled(FindFeatureForSetting(settingId, ctx), option, ctx) ? FALSE : TRUE;
}

DWORD FormatJobNameLine(char *line, const char *name, DWORD n, UINT codePage) {
  DWORD at = 0;
  std::memcpy(line, JOBNAME_PREFIX, sizeof JOBNAME_PREFIX - 1);
  at += sizeof JOBNAME_PREFIX - 1;
  DWORD used = 0;
  for (DWORD i = 0; i < n && used < JOBNAME_NAME_MAX;) {
    BYTE b = static_cast<BYTE>(name[i]);
    if (b != 0 && IsDBCSLeadByteEx(codePage, b)) {
      // With 231 bytes used, a double-byte character would make 233, so the name ends at 231
      // rather than in half a character; a lead byte that ends the name is dropped too.
      if (used + 2 > JOBNAME_NAME_MAX || i + 1 >= n) break;  // a lead byte without room for its trail
      BYTE trail = static_cast<BYTE>(name[i + 1]);
      line[at++] = static_cast<char>(b);
      line[at++] = static_cast<char>(trail < 0x20 ? ' ' : trail);
      used += 2;
      i += 2;
      continue;
    }
    // A control byte would end the PJL line and start a command of the document's
    // choosing: it becomes a space, as a quote becomes a single quote.
    line[at++] = b == '"' ? '\'' : b < 0x20 ? ' ' : static_cast<char>(b);
    used += 1;
    i += 1;
  }
  std::memcpy(line + at, JOBNAME_SUFFIX, sizeof JOBNAME_SUFFIX - 1);
  at += sizeof JOBNAME_SUFFIX - 1;
  line[at] = 0;
  return at;
}

// A bit shows only when its event is both supported and selected: supported 1 and selected 3 give
// 0x01. With its terminating zero the line takes 38 of the 40 bytes.
DWORD FormatNotificationLine(char *line, DriverContext *ctx) {
  auto bit = [ctx](DWORD id) -> unsigned { return GetSettingRaw(ctx, id, nullptr) != 0 ? 1u : 0u; };
  const unsigned supported = bit(kQdmSupportFunc2SelectJobComplete) + 2u * bit(kQdmSupportFunc2SelectJobErr);
  const unsigned selected = bit(kQdmFunc2SelectJobComplete) + 2u * bit(kQdmFunc2SelectJobErr);
  const int n = std::snprintf(line, 40, "@PJL COMMENT NOTIFICATION = \"0x%02x\" \r\n", supported & selected);
  return n > 0 ? static_cast<DWORD>(n) : 0;
}

// ---- DrvStartDoc ----

static const PrintMethodCalls kCorePrintMethod = {MergeDevmode};
static std::atomic<const PrintMethodCalls *> g_printMethod{&kCorePrintMethod};

void SetPrintMethodCalls(const PrintMethodCalls *calls) {
  g_printMethod.store(calls != nullptr && calls->applyAgain != nullptr ? calls : &kCorePrintMethod);
}

static BOOL PrnMethodChanged(DriverContext *ctx) {
  LPWSTR section = GetPrinterName(ctx);
  LPWSTR file = GetUserStorePath(ctx);
  // Without a printer name or store path the method counts as unchanged.
  if (section == nullptr || file == nullptr) return FALSE;
  const UINT stored = ReadIniInt(section, u"PrnMethod", 0, file);
  return static_cast<ULONGLONG>(stored) != GetSettingRaw(ctx, kQdmPrnMethod, nullptr);
}

// The journaled job's own document name, when the spooler has one.
static std::vector<BYTE> SpoolerJobInfo(HANDLE printer, DWORD jobId) {
  DWORD needed = 0;
  GetJobW(printer, jobId, 2, nullptr, 0, &needed);
  std::vector<BYTE> info;
  if (needed < sizeof(JOB_INFO_2W) || needed > 0x100000u) return info;
  info.assign(needed, 0);
  if (!GetJobW(printer, jobId, 2, info.data(), needed, &needed)) info.clear();
  return info;
}

// The old name is freed first, so a null or overlong name, or a refused allocation, leaves no name
// and length 0 rather than a stale pointer.
static void KeepDocumentName(Pdev *pdev, const WCHAR *name) {
  if (pdev->documentName != nullptr) PoolFree(pdev->pool, pdev->documentName);
  pdev->documentName = nullptr;
  pdev->documentNameLength = 0;
  if (name == nullptr) return;
  const DWORD chars = WideLength(name);
  if (chars > 0x3FFFu) return;  // the length is kept in 16 bits
  const SIZE_T bytes = 2u * (static_cast<SIZE_T>(chars) + 1);
  char *text = static_cast<char *>(PoolAlloc(pdev->pool, bytes));
  if (text == nullptr) return;
  const DWORD n = TextToMultiByte(text, name, chars * 2);
  text[n < bytes ? n : bytes - 1] = 0;
  pdev->documentName = text;
  pdev->documentNameLength = static_cast<SHORT>(n);
}

BOOL JobStartDoc(Pdev *pdev, LPWSTR documentName, DWORD jobId) {
  DriverContext *ctx = pdev->context;
  if (jobId != 0) pdev->jobId = jobId;
  JobSettingsReapply(ctx, pdev->keptDevmode, JOB_APPLY_FLAGS, pdev->printer, pdev->jobId);
  pdev->apiUseFlag = static_cast<DWORD>(GetSettingRaw(ctx, kQdmAPIUseFlag, nullptr));
  pdev->previewPrint = GetCoreJudgeHook(ctx, JUDGE_HOOK_PREVIEW_PRINT);
  if (pdev->apiUseFlag != 0 || pdev->previewPrint != 0) pdev->noEnlargement = 0;
  // A failure here returns before the channel is bound or the document marked as started.
  if (PrnMethodChanged(ctx) && !g_printMethod.load()->applyAgain(ctx, nullptr, JOB_APPLY_FLAGS)) return FALSE;
  // A continuing job keeps its channel, its page count and, when no new name comes, its old
  // document name; another job starts at zero pages with no name.
  const bool continuing = (pdev->jobFlags & PDEV_JOB_CONTINUING) != 0;
  if (!continuing && !ChannelBind(pdev, pdev->jobId)) return FALSE;
  pdev->jobFlags |= PDEV_JOB_DOC_STARTED;
  if (!continuing) {
    pdev->pageCount = 0;
    pdev->jobFlags &= ~PDEV_JOB_PAGE_OPEN;
    KeepDocumentName(pdev, nullptr);
  }
  // GetJob puts the strings in the same buffer as the structure, so info must live until
  // KeepDocumentName has copied the name.
  std::vector<BYTE> info;
  if (pdev->journaling != 0) info = SpoolerJobInfo(pdev->printer, pdev->jobId);
  const JOB_INFO_2W *job = info.empty() ? nullptr : reinterpret_cast<const JOB_INFO_2W *>(info.data());
  const WCHAR *name = job != nullptr && job->pDocument != nullptr && job->pDocument[0] != 0 ? job->pDocument
                                                                                           : documentName;
  if (name != nullptr) KeepDocumentName(pdev, name);
  return TRUE;
}

// ---- DrvStartPage ----

static BOOL WriteSettingsState(Pdev *pdev) {
  DriverContext *ctx = pdev->context;
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(ctx->settings->bytes);
  DWORD length = static_cast<DWORD>(dm->dmSize) + dm->dmDriverExtra;
  if (length > sizeof(SettingsBlock)) length = sizeof(SettingsBlock);
  const DWORD total = GetDevmodeTotalSize();
  // The block is at least GetDevmodeTotalSize bytes; where it exceeds SettingsBlock, the copy
  // stops at the structure's end and the rest of the payload stays zero.
  const DWORD blockLength = length > total ? length : total;
  // While the copy is taken, a marked fallback gives way to the values saved before it, so the
  // block carries the paper and scale from before the fit.
  const ULONGLONG front = GetSettingRaw(ctx, kQdmFrontFunc, nullptr);
  if ((front & FRONT_FALLBACK_A) != 0) RestorePaperFallbackA(ctx);
  if ((front & FRONT_FALLBACK_B) != 0) RestorePaperFallbackB(ctx);
  std::vector<BYTE> payload(blockLength, 0);
  std::memcpy(payload.data(), ctx->settings->bytes, blockLength < sizeof(SettingsBlock) ? blockLength : sizeof(SettingsBlock));
  const BOOL ok = StreamWriteDataBlock(&pdev->stream, STREAM_BLOCK_F7, payload.data(), blockLength);
  // Restore leaves the mark set, which is how this test knows that a fallback has to be put back.
  // The mark is cleared afterwards, so a later Restore does nothing until the next Save.
  if ((front & FRONT_FALLBACK_A) != 0 && IsPaperFallbackA(ctx)) {
    ApplyPaperFallbackA(ctx);
    MarkPaperFallbackA(ctx, FALSE);
  }
  if ((front & FRONT_FALLBACK_B) != 0 && IsPaperFallbackB(ctx)) {
    ApplyPaperFallbackB(ctx);
    MarkPaperFallbackB(ctx, FALSE);
  }
  return ok;
}

static BOOL WriteJobHeader(Pdev *pdev, bool firstPage) {
  DriverContext *ctx = pdev->context;
  StreamReset(&pdev->stream);
  if (!StreamWriteJobHeader(&pdev->stream, ctx)) return FALSE;
  if (firstPage && pdev->documentName != nullptr && pdev->documentNameLength > 0) {
    char line[256];
    const DWORD n = FormatJobNameLine(line, pdev->documentName, static_cast<DWORD>(pdev->documentNameLength), GetACP());
    if (!StreamWriteDataBlock(&pdev->stream, STREAM_BLOCK_F3, line, n)) return FALSE;
  }
  if (firstPage && (IsSettingEnabled(ctx, kQdmFunc2SelectJobComplete, 0) || IsSettingEnabled(ctx, kQdmFunc2SelectJobErr, 0))) {
    char line[40];
    const DWORD n = FormatNotificationLine(line, ctx);
    if (!StreamWriteDataBlock(&pdev->stream, STREAM_BLOCK_F3, line, n)) return FALSE;
  }
  if (pdev->previewPrint != 0 && !WriteSettingsState(pdev)) return FALSE;
  return TRUE;
}

// Runs for each page opened, so nothing drawn on it relies on font, clip or line state cached for
// an earlier page.
static void ClearDrawingStates(Pdev *pdev) {
  pdev->fontSelectValid = 0;
  ClipCacheClear(static_cast<ClipCache *>(pdev->clipCache));
  StateCacheClear(pdev);
  LineAttrCacheClear(pdev);
}

BOOL JobStartPage(Pdev *pdev) {
  pdev->startPageSeen = 1;
  ChannelStartPage(pdev);
  if ((pdev->jobFlags & PDEV_JOB_ABORTED) != 0) return FALSE;
  if ((pdev->jobFlags & PDEV_JOB_PAGE_OPEN) != 0) return TRUE;
  pdev->jobFlags |= PDEV_JOB_PAGE_OPEN;
  pdev->pageCount += 1;
  const bool firstPage = pdev->pageCount == 1;
  // Clearing the flag gives a continuing job one new header. After three counted pages this one is
  // number 4, so firstPage is false and the header goes without name and notification lines.
  if (firstPage || (pdev->jobFlags & PDEV_JOB_CONTINUING) != 0) {
    pdev->jobFlags &= ~PDEV_JOB_CONTINUING;
    if (!WriteJobHeader(pdev, firstPage)) return FALSE;
  }
  // The first page of a pass-through job gets neither page header nor page-begin record, though
  // the job header above is still written.
  const bool bare = pdev->passThrough != 0 && firstPage;
  if (!bare && !StreamWritePageHeader(&pdev->stream, pdev->context)) return FALSE;
  ClearDrawingStates(pdev);
  if (!bare && RecPageBegin(&pdev->stream, pdev->printableWidth, pdev->printableLength, pdev->resolution,
                            pdev->resolution) == nullptr)
    return FALSE;
  return TRUE;
}

// ---- DrvSendPage ----

static void ClearPageGlyphCache(Pdev *pdev) { GlyphCacheClear(pdev); }

BOOL JobSendPage(Pdev *pdev) {
  ClearPageGlyphCache(pdev);
  if (!ChannelEndPage(pdev)) return FALSE;
  const bool open = (pdev->jobFlags & PDEV_JOB_PAGE_OPEN) != 0;
  // pageCount already includes a page that JobStartPage opened, but not one it did not open, so
  // the first page is 1 in the one case and 0 in the other. This keeps the test in step with
  // JobStartPage.
  const bool bare = pdev->passThrough != 0 && pdev->pageCount == (open ? 1u : 0u);
  if (!bare && RecPageEnd(&pdev->stream) == nullptr) return FALSE;
  // The page-end record must leave the stream before the trailer is written; a failure on the way
  // leaves the page open and uncounted here.
  if (!StreamFlush(&pdev->stream)) return FALSE;
  if (!bare && !StreamWritePageTrailer(&pdev->stream, pdev->context)) return FALSE;
  if (!open) pdev->pageCount += 1;
  pdev->jobFlags &= ~PDEV_JOB_PAGE_OPEN;
  return TRUE;
}

// ---- DrvEndDoc ----

BOOL JobEndDoc(Pdev *pdev) {
  // pageCount and the page-open flag stay as they are: with the continuing flag cleared, the next
  // JobStartDoc resets them.
  ChannelEnd(pdev);
  KeepDocumentName(pdev, nullptr);
  pdev->jobFlags &= ~(PDEV_JOB_DOC_STARTED | PDEV_JOB_CONTINUING);
  return TRUE;
}
