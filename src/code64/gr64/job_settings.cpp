// Per-job settings: the re-application at DrvStartDoc, the collation and paper rules of a
// job, the two paper fallbacks, the credential copy and the DEVMODE merge on reset.
#include "job_settings.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "devicelink/api_device_link.h"
#include "devicelink/device_link.h"
#include "devicelink/job_code_client.h"
#include "driver_description.h"
#include "model/devmode_merge.h"
#include "model/paper_geometry.h"
#include "persistence/device_store.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/module_dispatch.h"
#include "settings_block.h"
#include "settings_item.h"

// Rebuilds a job's settings in the driver context and, separately, merges two DEVMODEs on reset.
// JobSettingsReapply sets the user's texts aside, loads and merges the settings, applies the paper
// rules and puts the texts back. ApplyJobPaperRules leads to the two paper fallbacks, which save
// the paper and scale settings in the context's work area before changing them, so that Restore
// can bring them back. The DEVMODE merge works on scratch copies and template items and needs no
// context.
#define MODULE_EVENT_JOB_PAPER 37
#define FRONT_FALLBACK_A 0x8u
#define FRONT_FALLBACK_B 0x20u
#define CREDENTIAL_BYTES_MAX 64u

// ---- Re-application ----

struct KeptCredential {
  DWORD id;
  DWORD limit;  // kept only when the text is at most this long
};
// A text longer than its limit is not kept, and whatever the reload leaves then stands. No limit
// exceeds CREDENTIAL_BYTES_MAX.
static const KeptCredential kKeptCredentials[] = {
    {kQdmUserID, 8},         {kQdmUserCode, 8}, {kQdmJOBPassword, 8}, {kQdmStoredPassword, 8},
    {kQdmOwnerName, 16},     {kQdmDocumentName, 16}, {kQdmTelNo, 64},
};
#define KEPT_CREDENTIALS (sizeof kKeptCredentials / sizeof kKeptCredentials[0])

// The extra byte stays zero even when a field fills all 64, so strlen finds an end.
struct KeptText {
  bool kept;
  BYTE bytes[CREDENTIAL_BYTES_MAX + 1];
};

// The item's text when it is at most `limit` bytes long (its field copied, zero-filled).
static bool KeepText(DriverContext *ctx, const KeptCredential &c, KeptText *out) {
  out->kept = false;
  SettingItem *item = FindItemById(ctx, c.id);
  const BYTE *field = item != nullptr ? GetItemAddress(ctx, item) : nullptr;
  if (field == nullptr || ITEM_SIZE(item) > CREDENTIAL_BYTES_MAX) return false;
  std::memset(out->bytes, 0, sizeof out->bytes);
  std::memcpy(out->bytes, field, ITEM_SIZE(item));
  out->kept = std::strlen(reinterpret_cast<const char *>(out->bytes)) <= c.limit;
  return out->kept;
}

// The texts have to be copied before the load and merge, which may overwrite them, and written
// back after. Without a context there is nothing to do, and that counts as success.
BOOL JobSettingsReapply(DriverContext *ctx, const DEVMODEW *kept, DWORD flags, HANDLE printer, DWORD jobId) {
  if (ctx == nullptr) return TRUE;
  KeptText texts[KEPT_CREDENTIALS];
  for (size_t i = 0; i < KEPT_CREDENTIALS; ++i) KeepText(ctx, kKeptCredentials[i], &texts[i]);
  const ULONGLONG telLine = GetSettingRaw(ctx, kQdmTelLine, nullptr);
  LoadPrinterItems(printer, ctx, -1, 0);
  LoadPrinterItems(printer, ctx, 3, 2);
  if (IsBidiCacheFlagSet(ctx)) LoadBidiCacheFile(ctx);
  MergeDevmode(ctx, reinterpret_cast<const BYTE *>(kept), flags);
  ApplyJobPaperRules(ctx);
  RefreshBidiRetrievedFlag(ctx);
  // An empty text is not written back, so the reloaded value stays. The raw value handed over for
  // these settings is the address of the local buffer.
  for (size_t i = 0; i < KEPT_CREDENTIALS; ++i)
    if (texts[i].kept && texts[i].bytes[0] != 0)
      SetSettingRaw(ctx, kKeptCredentials[i].id, static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(texts[i].bytes)));
  SetSettingRaw(ctx, kQdmTelLine, telLine);
  // Runs after the write-back, so the kept texts cannot overwrite what it sets.
  CredentialsFetch(ctx, printer, jobId, 0);
  SetSettingRaw(ctx, kQdmFunc2SelectPreviewFlag, 1);
  return TRUE;
}

void ApplyJobPaperRules(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(ctx->settings->bytes);
  // Without DM_COLLATE in dmFields sorting goes off; with it, dmCollate 1 turns sorting on and
  // another value leaves the setting alone.
  if ((dm->dmFields & DM_COLLATE) == 0) SetSettingRaw(ctx, kQdmFuncSelectSort, 0);
  else if (dm->dmCollate == 1) SetSettingRaw(ctx, kQdmFuncSelectSort, 1);
  const ULONGLONG front = GetSettingRaw(ctx, kQdmFrontFunc, nullptr);
  if ((front & FRONT_FALLBACK_A) != 0) ApplyPaperFallbackA(ctx);
  if ((front & FRONT_FALLBACK_B) != 0) ApplyPaperFallbackB(ctx);
  // Comes last, so the modules see the settings after both fallbacks.
  NotifyModules(ctx, MODULE_EVENT_JOB_PAPER, nullptr);
}

// ---- Paper fallbacks ----

static const PaperFitCalls kCorePaperFit = {CanFitOriginalPaper, IsPaperInFitList};
static std::atomic<const PaperFitCalls *> g_paperFit{&kCorePaperFit};

void SetPaperFitCalls(const PaperFitCalls *calls) {
  // A table missing either call is not used in part: the core's pair is installed instead. Only
  // the pointer is stored, so the table must outlive its use.
  const bool whole = calls != nullptr && calls->canFitOriginal != nullptr && calls->inFitList != nullptr;
  g_paperFit.store(whole ? calls : &kCorePaperFit);
}

static bool CanFit(DriverContext *ctx) { return g_paperFit.load()->canFitOriginal(ctx) != FALSE; }
static bool InFitList(DriverContext *ctx, DWORD paper) { return g_paperFit.load()->inFitList(ctx, paper) != FALSE; }

// Index 0 is fallback A and 1 is B. Without a work area there is no state: Save, Restore and Mark
// do nothing and the two Is functions answer FALSE.
static PaperFallbackState *Fallback(DriverContext *ctx, int which) {
  return ctx != nullptr && ctx->work != nullptr ? &ctx->work->paperFallback[which] : nullptr;
}

static bool IsFitOutputPaper(DriverContext *ctx) {
  const ULONGLONG paper = GetSettingRaw(ctx, kQdmOutPaperSize, nullptr);
  return paper >= OUT_PAPER_SAME_AS_DOCUMENT && paper <= OUT_PAPER_FIT_LAST;
}

// 55 and 87 follow the fit unless N-up or a duplex kind that cannot take it is chosen.
static bool ScaleMayFollow(DriverContext *ctx) {
  // N-up rules the scale out at once. Duplex does so only when it is switched on with a kind
  // outside 1 to 3: kind 4 with duplex off still lets the scale follow.
  if (GetSettingRaw(ctx, kQdmFuncSelectNup, nullptr) != 0) return false;
  const ULONGLONG duplexType = GetSettingRaw(ctx, kQdmDuplexType, nullptr);
  return !(GetSettingRaw(ctx, kQdmFuncSelectDuplex, nullptr) != 0 && (duplexType < 1 || duplexType > 3));
}

static void SetFitPaper(DriverContext *ctx) {
  const DWORD fit = GetFitPaperSize(ctx);
  SetSettingRaw(ctx, kQdmOutPaperSize, fit);
  ResolveOutputPaperGeometry(fit, kQdmOutPaperSize, ctx, nullptr);
}

// Must run before the output paper or scale is changed, as it records what is set at that moment.
// Turning it off clears only the mark; the saved values remain.
static void Save(DriverContext *ctx, int which, BOOL on) {
  PaperFallbackState *state = Fallback(ctx, which);
  if (state == nullptr) return;
  if (on) {
    state->outPaperSize = GetSettingRaw(ctx, kQdmOutPaperSize, nullptr);
    state->selectScale = GetSettingRaw(ctx, kQdmFuncSelectScale, nullptr);
    state->scaleType = GetSettingRaw(ctx, kQdmScaleType, nullptr);
  }
  state->marked = on ? 1 : 0;
}

// Writes the values back only when marked, and leaves the mark set so that a caller can still ask
// afterwards whether the fallback was in force.
static void Restore(DriverContext *ctx, int which) {
  PaperFallbackState *state = Fallback(ctx, which);
  if (state == nullptr || state->marked == 0) return;
  SetSettingRaw(ctx, kQdmOutPaperSize, state->outPaperSize);
  SetSettingRaw(ctx, kQdmFuncSelectScale, state->selectScale);
  SetSettingRaw(ctx, kQdmScaleType, state->scaleType);
}

// Acts when the original paper can fit, B when it cannot. An output paper outside the fit range
// returns with the mark unchanged, while a failed fit test clears it.
void ApplyPaperFallbackA(DriverContext *ctx) {
  if (ctx == nullptr || !IsFitOutputPaper(ctx)) return;
  if (!CanFit(ctx)) {
    MarkPaperFallbackA(ctx, FALSE);
    return;
  }
  SavePaperFallbackA(ctx, TRUE);
  SetFitPaper(ctx);
  if (ScaleMayFollow(ctx)) {
    SetSettingRaw(ctx, kQdmFuncSelectScale, 1);
    SetSettingRaw(ctx, kQdmScaleType, 2);
  }
}

void ApplyPaperFallbackB(DriverContext *ctx) {
  if (ctx == nullptr || !IsFitOutputPaper(ctx)) return;
  if (CanFit(ctx)) {
    MarkPaperFallbackB(ctx, FALSE);
    return;
  }
  // Saved before the list test, so the fallback is marked even when the paper is not in the list
  // and the settings stay as they were.
  SavePaperFallbackB(ctx, TRUE);
  if (!InFitList(ctx, static_cast<DWORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr)))) return;
  SetFitPaper(ctx);
  // A scale already switched on with a type other than 2 is kept: type 3 stays, while type 2,
  // which A sets, becomes 1. With scaling off the old type does not matter.
  const bool scaled = GetSettingRaw(ctx, kQdmFuncSelectScale, nullptr) != 0 &&
                      GetSettingRaw(ctx, kQdmScaleType, nullptr) != 2;
  if (ScaleMayFollow(ctx) && !scaled) {
    SetSettingRaw(ctx, kQdmFuncSelectScale, 1);
    SetSettingRaw(ctx, kQdmScaleType, 1);
  }
}

void SavePaperFallbackA(DriverContext *ctx, BOOL on) { Save(ctx, 0, on); }
void SavePaperFallbackB(DriverContext *ctx, BOOL on) { Save(ctx, 1, on); }
void RestorePaperFallbackA(DriverContext *ctx) { Restore(ctx, 0); }
void RestorePaperFallbackB(DriverContext *ctx) { Restore(ctx, 1); }
BOOL IsPaperFallbackA(DriverContext *ctx) {
  PaperFallbackState *s = Fallback(ctx, 0);
  return s != nullptr && s->marked != 0;
}
BOOL IsPaperFallbackB(DriverContext *ctx) {
  PaperFallbackState *s = Fallback(ctx, 1);
  return s != nullptr && s->marked != 0;
}
// Changes the flag alone, so TRUE makes Restore use whatever the last Save stored.
void MarkPaperFallbackA(DriverContext *ctx, BOOL value) {
  if (PaperFallbackState *s = Fallback(ctx, 0)) s->marked = value ? 1 : 0;
}
void MarkPaperFallbackB(DriverContext *ctx, BOOL value) {
  if (PaperFallbackState *s = Fallback(ctx, 1)) s->marked = value ? 1 : 0;
}

// ---- Credentials between contexts ----

void CopyCredentialSettings(DriverContext *destination, DriverContext *source) {
  if (destination == nullptr || source == nullptr) return;
  static const DWORD kIds[] = {kQdmUserCode,  kQdmOwnerName, kQdmJOBPassword, kQdmUserID,
                               kQdmDocumentName, kQdmTelNo, kQdmTelLine,  kQdmStoredPassword};
  static const DWORD kAuthentication[] = {kWdmAuthenticationUserName, kWdmAuthenticationNetworkKey,
                                          kWdmAuthenticationPassword};
  // A setting the destination has no item for is skipped; the others are written without a test
  // for empty values.
  for (DWORD id : kIds) {
    SettingItem *item = FindItemById(destination, id);
    if (item != nullptr) WriteItemValue(destination, item, GetSettingRaw(source, id, nullptr));
  }
  // The destination alone decides whether the authentication settings follow; the source's feature
  // state is not asked.
  if (!IsFeatureKindEnabled(destination, 0, 0)) return;
  for (DWORD id : kAuthentication) {
    SettingItem *item = FindItemById(destination, id);
    if (item != nullptr) WriteItemValue(destination, item, GetSettingRaw(source, id, nullptr));
  }
}

// ---- DEVMODE merge on reset ----

enum MergeWidth { MERGE_VALUE, MERGE_BYTE, MERGE_WORD };
// MERGE_VALUE carries an item by its own size, or a single bit for a bit item; MERGE_BYTE and
// MERGE_WORD carry one or two whole bytes, with whatever else shares them.
struct MergeRow {
  DWORD id;
  MergeWidth width;
};
static const MergeRow kPageRows[] = {
    {kQdmExtPrintArea, MERGE_VALUE}, {kDmOrientation, MERGE_VALUE}, {kDmPaperSize, MERGE_VALUE},
    {kDmCopies, MERGE_VALUE},        {kQdmScaleH, MERGE_VALUE},     {kQdmScaleV, MERGE_VALUE},
};
// Taken from the new DEVMODE only when the old output paper is the same as the document, so that
// source and media follow the new page; otherwise the old ones stay.
static const MergeRow kSameAsDocumentRows[] = {
    {kQdmOutPaperSize, MERGE_VALUE}, {kDmDefaultSource, MERGE_VALUE}, {kDmMediaType, MERGE_VALUE},
    {kQdmMediaType, MERGE_VALUE},    {kQdmOutputTrayID, MERGE_VALUE},
};
static const MergeRow kImageRows[] = {
    {kQdmImagePrint, MERGE_VALUE},        {kQdmColorProcess, MERGE_VALUE},        {kQdmExtOutputEMFSpool, MERGE_VALUE},
    {kQdmColorMatching, MERGE_VALUE},     {kQdmColorMatchingMode, MERGE_VALUE},   {kQdmICMType, MERGE_VALUE},
    {kQdmICMIntent, MERGE_VALUE},         {kQdmAdjustMode, MERGE_VALUE},          {kQdmAdjustObject, MERGE_VALUE},
    {kQdmColorMode, MERGE_VALUE},         {kQdmCharBlack, MERGE_BYTE},            {kQdmAutoCorrectPhoto, MERGE_VALUE},
    {kQdmDitherType, MERGE_VALUE},        {kQdmBrightness, MERGE_VALUE},          {kQdmContrast, MERGE_VALUE},
    {kQdmSaturation, MERGE_VALUE},        {kQdmColorBalanceR, MERGE_VALUE},       {kQdmColorBalanceG, MERGE_VALUE},
    {kQdmColorBalanceB, MERGE_VALUE},     {kQdmPlaneUseCMYKCyan, MERGE_BYTE},     {kQdmDstResolutionBoth, MERGE_VALUE},
    {kQdmQualityFunc168Line, MERGE_WORD}, {kQdmUseUserMacro, MERGE_BYTE},         {kQdmPrintMacro, MERGE_VALUE},
    {kQdmBalanceMacro, MERGE_VALUE},      {kQdmUserPrintMacro, MERGE_VALUE},      {kQdmTTFont, MERGE_VALUE},
    {kQdmResBorder, MERGE_VALUE},         {kQdmSmoothing, MERGE_VALUE},           {kQdmExtOutputprinterSide, MERGE_VALUE},
    {kQdmCosmeticLine, MERGE_VALUE},      {kQdmFuncSelectTonerSave, MERGE_VALUE}, {kQdmTonerSave, MERGE_VALUE},
    {kQdmTonerSaveDensityType, MERGE_VALUE}, {kQdmTonerSaveDensityText, MERGE_VALUE},
    {kQdmTonerSaveDensityLine, MERGE_VALUE}, {kQdmTonerSaveDensityImage, MERGE_VALUE},
};

// Ids 1 to KORV_LAST_DENSE_ID sit at index id - 1, so id 1 is items[0]; other ids are searched for
// behind them. An unknown id gives null.
static const SettingItem *TemplateItem(DWORD id) {
  const SettingItemTable *table = GetTemplateItemTable();
  if (id >= 1 && id <= KORV_LAST_DENSE_ID) return &table->items[id - 1];
  for (WORD i = KORV_LAST_DENSE_ID; i < table->count; ++i)
    if (table->items[i].id == id) return &table->items[i];
  return nullptr;
}

// The bytes of a DEVMODE section item inside a DEVMODE of `total` bytes held in a
// settings-block-sized scratch copy; none outside it.
static BYTE *DevmodeItemBytes(SettingsBlock *block, DWORD total, const SettingItem *item, DWORD width) {
  if (item == nullptr || ITEM_SECTION(item) != KORV_SECTION_DEVMODE) return nullptr;
  BYTE *p = GetItemAddressInBlock(block, item);
  if (p == nullptr) return nullptr;
  const DWORD type = ITEM_TYPE(item);
  // For a bit item this steps on from the item's address to the byte with the bit: bit 13 gives 13
  // / 8 = 1, the second byte.
  if (type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31) p += (type - ITEM_TYPE_BIT0) / 8;
  // The scratch block can be larger than the DEVMODE, so the end is held to total: offset 100 with
  // width 4 ends at 104 and is refused for a total of 102.
  const size_t end = static_cast<size_t>(p - block->bytes) + width;
  return end <= total ? p : nullptr;
}

// A row with no template item, or one that lies outside the DEVMODE, is skipped without an error,
// and `to` keeps its value.
static void GiveBack(SettingsBlock *to, const SettingsBlock *from, DWORD total, const MergeRow &row) {
  const SettingItem *item = TemplateItem(row.id);
  const DWORD type = item != nullptr ? ITEM_TYPE(item) : 0;
  const bool bit = type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31;
  // The row's own width comes first: MERGE_WORD gives 2 and MERGE_BYTE 1 whatever the item's size.
  // Only a MERGE_VALUE row looks at the item, and a missing one gives 0.
  DWORD width = row.width == MERGE_WORD ? 2 : row.width == MERGE_BYTE || bit ? 1 : item != nullptr ? ITEM_SIZE(item) : 0;
  if (width == 0) return;
  BYTE *dst = DevmodeItemBytes(to, total, item, width);
  const BYTE *src = DevmodeItemBytes(const_cast<SettingsBlock *>(from), total, item, width);
  if (dst == nullptr || src == nullptr) return;
  // A single bit goes through the item functions, so the other seven bits of its byte keep the
  // values of `to`; memcpy would replace all eight.
  if (bit && row.width == MERGE_VALUE) {
    WriteItemValueInBlock(to, item, ReadItemValueInBlock(const_cast<SettingsBlock *>(from), item));
    return;
  }
  std::memcpy(dst, src, width);
}

BOOL DevmodeMergeOnReset(const DEVMODEW *oldDevmode, DEVMODEW *newDevmode) {
  if (oldDevmode == nullptr || newDevmode == nullptr) return FALSE;
  const DWORD total = static_cast<DWORD>(oldDevmode->dmSize) + oldDevmode->dmDriverExtra;
  // One total serves both DEVMODEs in the bounds tests and the final copy, so the two must agree;
  // it must also cover a full DEVMODEW and fit the settings block.
  if (total != static_cast<DWORD>(newDevmode->dmSize) + newDevmode->dmDriverExtra) return FALSE;
  if (total < sizeof(DEVMODEW) || total > KORV_SETTINGS_BLOCK_SIZE) return FALSE;
  std::vector<BYTE> oldBytes(sizeof(SettingsBlock), 0), newBytes(sizeof(SettingsBlock), 0);
  std::memcpy(oldBytes.data(), oldDevmode, total);
  std::memcpy(newBytes.data(), newDevmode, total);
  SettingsBlock *oldBlock = reinterpret_cast<SettingsBlock *>(oldBytes.data());
  SettingsBlock *newBlock = reinterpret_cast<SettingsBlock *>(newBytes.data());
  const SettingItem *duplex = TemplateItem(kQdmFuncSelectDuplex);
  // A change of colour, quality or duplex stops the merge. As newDevmode is written only by the
  // last copy, a FALSE return leaves it as the caller gave it.
  if (oldDevmode->dmColor != newDevmode->dmColor || oldDevmode->dmPrintQuality != newDevmode->dmPrintQuality ||
      ReadItemValueInBlock(oldBlock, duplex) != ReadItemValueInBlock(newBlock, duplex))
    return FALSE;
  // The old DEVMODE over the new one, then the new one's page and image settings back.
  std::vector<BYTE> merged(oldBytes);
  SettingsBlock *mergedBlock = reinterpret_cast<SettingsBlock *>(merged.data());
  for (const MergeRow &row : kPageRows) GiveBack(mergedBlock, newBlock, total, row);
  if (ReadItemValueInBlock(oldBlock, TemplateItem(kQdmOutPaperSize)) == OUT_PAPER_SAME_AS_DOCUMENT)
    for (const MergeRow &row : kSameAsDocumentRows) GiveBack(mergedBlock, newBlock, total, row);
  for (const MergeRow &row : kImageRows) GiveBack(mergedBlock, newBlock, total, row);
  std::memcpy(newDevmode, merged.data(), total);
  return TRUE;
}
