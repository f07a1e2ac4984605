// Paper geometry of the document and output paper, the paper sizes in 0.1 mm, the search
// of a standard paper by size, and the free-size, quality and module steps beside them.
#include "model/paper_geometry.h"
#include "model/value_validation.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "settings/module_dispatch.h"
#include "extension_module.h"
#include "model/description_records.h"
#include "model/merge_flags.h"
#include "model/feature_lookup.h"
#include "modules/modules.h"
#include "persistence/free_size_slots.h"
#include "persistence/settings_files.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings_item.h"

// Turns a paper id into sheet size, printable size and offsets in dots, and into sizes in 0.1 mm.
// A standard paper goes from raw id to logical option to the page value entry for the current
// resolution and orientation; a free size takes its lengths from a slot in ctx->work, which has to
// be loaded first, and only its margins from such an entry. Results land in the document or output
// paper settings, and for the document optionally in a DEVMODE. The output side can copy the
// document's results, so the document geometry has to be resolved before it. Turning for landscape
// depends on the build's row in kGeometryRules.
#define ORIENTATION_LANDSCAPE 2u
#define STORED_UNITS_PER_INCH 1200u
#define PAPER_MATCH_TOLERANCE 17  // 1.7 mm
#define PAPER_SAME_AS_DOCUMENT 1024u
#define MODULE_EVENT_SETTINGS_RELOADED 11u
#define MODULE_EVENT_DEVMODE_MERGED 13u
#define USER_QUALITY_FILE_FLAGS 0x1010u
#define USER_QUALITY_FIRST 32u
#define USER_QUALITY_LAST 39u
#define USER_QUALITY_EXTRA 160u
#define QUALITY_NAME_CHARS 260u

// ---- Value checks ----

// The option list of a list feature, or none.
static const FeatureOption *ListOptions(const FeatureNode *node) {
  if (node == nullptr || (node->type & (FEATURE_TYPE_PICK_ONE | FEATURE_TYPE_PICK_MANY)) == 0) return nullptr;
  return static_cast<const FeatureOption *>(node->payload);
}

// Only the pointer is kept, so a table given to SetPaperCheckOverride has to outlive its use here.
// With no table, or with a table that leaves one function out, the built-in check is used for that
// function.
static std::atomic<const PaperCheckTable *> g_checks{nullptr};

void SetPaperCheckOverride(const PaperCheckTable *table) { g_checks.store(table); }

static DWORD ValidateValue(DWORD settingId, ULONGLONG raw, DriverContext *ctx) {
  const PaperCheckTable *t = g_checks.load(std::memory_order_relaxed);
  if (t != nullptr && t->validateSettingValue != nullptr) return t->validateSettingValue(settingId, raw, ctx);
  return static_cast<DWORD>(ValidateSettingValue(settingId, raw, ctx));
}

static BOOL PaperIsValid(ULONGLONG raw, DriverContext *ctx) {
  const PaperCheckTable *t = g_checks.load(std::memory_order_relaxed);
  if (t != nullptr && t->isPaperSizeValid != nullptr) return t->isPaperSizeValid(raw, ctx);
  return IsPaperSizeValid(static_cast<LONG>(raw), ctx);
}

// ---- Small readers ----

static bool IsFreeSizePaper(DWORD paper) {
  return paper != 0 && (IsUserFreeSizeId(paper) || paper == FREE_SIZE_FIXED_PAPER_ID || paper == FREE_SIZE_FIXED_PRINT_ID);
}

static DWORD Raw(DriverContext *ctx, DWORD id) { return static_cast<DWORD>(GetSettingRaw(ctx, id, nullptr)); }

static bool IsLandscape(DriverContext *ctx) { return Raw(ctx, kDmOrientation) == ORIENTATION_LANDSCAPE; }

static const PageOption *FindPageOption(DriverContext *ctx, DWORD optionId) {
  const FeatureNode *node = FindFeatureNode(kDmPaperSize, ctx);
  for (const FeatureOption *o = ListOptions(node); o != nullptr; o = o->next) {
    // Only the low words are compared, so an id of 0x10009 finds option 9.
    if (static_cast<WORD>(o->optionId) == static_cast<WORD>(optionId)) {
      // Only a paper feature's options carry sizes and page values.
      return (node->type & FEATURE_TYPE_FLAGS_OFF) == FEATURE_TYPE_PICK_PAGE
                 ? reinterpret_cast<const PageOption *>(o)
                 : nullptr;
    }
  }
  return nullptr;
}

// The entry's condition holds when the setting of its rule feature reads the value.
static bool ConditionHolds(DriverContext *ctx, const PageValueEntry *entry) {
  if (entry->conditionFeature == 0) return true;
  SettingItem *item = FindItemByFeature(ctx, entry->conditionFeature);
  // An entry whose condition setting cannot be found is passed over, not treated as unconditional.
  if (item == nullptr) return false;
  return static_cast<WORD>(GetItemValue(ctx, item)) == entry->conditionValue;
}

// The first fitting entry in list order wins, so a conditional entry has to stand before an
// unconditional one for the same resolution and orientation. On FALSE neither output is touched,
// which is why the callers here start from zeroed structures.
BOOL LookupPageValue(DriverContext *ctx, PageArea *area, PaperSize *size, DWORD optionId) {
  if (ctx == nullptr || area == nullptr || size == nullptr || ctx->model == nullptr) return FALSE;
  const PageOption *option = FindPageOption(ctx, optionId);
  if (option == nullptr) return FALSE;
  const WORD resolution = static_cast<WORD>(GetSettingValue(ctx, kQdmDstResolutionW, nullptr));
  const WORD orientation = static_cast<WORD>(GetSettingValue(ctx, kDmOrientation, nullptr));
  for (const PageValueEntry *e = option->pageValues; e != nullptr; e = e->next) {
    if (e->resolution != resolution || e->orientation != orientation || !ConditionHolds(ctx, e)) continue;
    // The numbers are offsets, printable size, then sheet size. For example 100, 50, 4700, 6900,
    // 4900, 7000 give an area from (100, 50) to (4800, 6950) on a sheet of 4900 by 7000.
    const LONG *n = e->numbers;
    *area = PageArea{n[0], n[1], n[0] + n[2], n[1] + n[3]};
    *size = PaperSize{n[4], n[5]};
    return TRUE;
  }
  // No entry for this orientation: one of the other, turned.
  for (const PageValueEntry *e = option->pageValues; e != nullptr; e = e->next) {
    // Orientation needs no test here: an entry with the wanted one would have been returned by the
    // first loop. Each pair of numbers is swapped, so the example above becomes an area from (50,
    // 100) to (6950, 4800) on a sheet of 7000 by 4900.
    if (e->resolution != resolution || !ConditionHolds(ctx, e)) continue;
    const LONG *n = e->numbers;
    *area = PageArea{n[1], n[0], n[1] + n[3], n[0] + n[2]};
    *size = PaperSize{n[5], n[4]};
    return TRUE;
  }
  return FALSE;
}

// ---- Free sizes ----

// The slot of a free-size paper, its fixed size filled from the settings.
static DWORD TakeFreeSizeSlot(DriverContext *ctx, DWORD paper) {
  DWORD slot = GetFreeSizeSlotForId(paper, ctx);
  LoadFixedFreeSizeSlot(ctx, paper, slot);
  return slot;
}

// A length kept inside the display limits of a custom width or length.
static LONG ClampToDisplayLimits(DriverContext *ctx, DWORD settingId, LONG length) {
  LONG minimum = 0;
  LONG maximum = 0;
  if (!GetCustomSizeDisplayLimits(ctx, settingId, &minimum, &maximum)) return length;
  // The limits are in display units, so the length is converted only for the comparison. A length
  // within them is returned as it came, without a round trip through display units that could
  // change it by rounding.
  LONG shown = GetLengthForDisplay(ctx, 0, length);
  if (shown < minimum) return SetLengthFromDisplay(ctx, 0, minimum);
  if (shown > maximum) return SetLengthFromDisplay(ctx, 0, maximum);
  return length;
}

static void WriteSetting(DriverContext *ctx, DWORD id, LONG value) {
  // The step through DWORD keeps a negative length from being sign-extended: -1 is written as
  // 0xFFFFFFFF, not as 64 set bits.
  WriteItemValue(ctx, FindItemById(ctx, id), static_cast<ULONGLONG>(static_cast<DWORD>(value)));
}

// Stored lengths are 1200ths of an inch: 2400 of them are two inches, or 1200 dots at 600 dpi.
static DWORD Dots(LONG length, DWORD dpi) { return ScaleByRatio(static_cast<DWORD>(length), STORED_UNITS_PER_INCH, dpi); }

// Treats the stored length as dots at 1200 dpi, so the general conversion from dots can be used;
// one inch, 1200 units, is 254 tenths of a millimetre.
static DWORD TenthMm(LONG length) {
  return DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, static_cast<DWORD>(length), STORED_UNITS_PER_INCH);
}

// How each build turns a landscape free size. The user interface turns one only when asked
// (the oriented forms); the settings API turns settings 40-45 but keeps the DEVMODE's fields
// in the slot's order; the rendering library turns the document paper whenever it is
// landscape and an output free size by the orientation kept in its slot.
struct GeometryBuildRules {
  bool documentAlwaysTurned;    // document free size turned whenever dmOrientation is 2
  bool devmodeKeepsSlotOrder;   // the DEVMODE's length and width are written unturned
  bool sameAsDocumentCopies;    // output 1024 copies 40-45 whatever the document paper
  bool outputTurnedBySlot;      // output free size turned by its slot's orientation word
  bool extentTurnsDevmodeSize;  // current-paper extent turns the DEVMODE's own length and width
  bool extentTurnedBySlot;      // free-size extent turned by its slot's orientation word
};
// Indexed by GetCoreBuild, so the rows have to follow the numbering of the builds and the columns
// the order of the fields above. A build added to the count without a row here would get false for
// every rule.
static const GeometryBuildRules kGeometryRules[CORE_BUILD_COUNT] = {
    {false, false, false, false, true, false},  // user interface
    {false, true, false, false, false, false},  // settings API
    {true, false, true, true, false, true},     // rendering library
};
static const GeometryBuildRules &GeometryRules() { return kGeometryRules[GetCoreBuild()]; }

static void DocumentFreeSize(DWORD paper, DriverContext *ctx, DEVMODEW *devmode, bool swap, const PageArea &area) {
  LoadAllFreeSizes(ctx);
  const DWORD dpi = Raw(ctx, kQdmDstResolutionW);
  const DWORD slot = TakeFreeSizeSlot(ctx, paper);
  LoadSourceFreeSizeSlot(ctx, slot);
  LONG width = ctx->work->freeSizes[slot].width;
  LONG length = ctx->work->freeSizes[slot].length;
  // Clamping comes before the turn, because the limits belong to the slot's own width and length
  // and would otherwise be applied to the wrong side.
  width = ClampToDisplayLimits(ctx, kWdmFreeSizeWidth, width);
  length = ClampToDisplayLimits(ctx, kWdmFreeSizeLength, length);
  const GeometryBuildRules &rules = GeometryRules();
  const LONG slotWidth = width;
  const LONG slotLength = length;
  // Turning affects the dot settings in any build. A landscape slot of 3000 by 5000 becomes width
  // 5000 and length 3000, while a build that keeps the slot order still writes the DEVMODE from
  // 3000 and 5000, saved just above.
  if ((swap || rules.documentAlwaysTurned) && IsLandscape(ctx)) {
    LONG t = width;
    width = length;
    length = t;
  }
  const bool large = width > LARGE_PAPER_THRESHOLD || length > LARGE_PAPER_THRESHOLD;
  // Replaces the 0 that ComputePaperGeometry wrote beforehand. ComputePaperExtent reads this
  // setting to know that it may have to take the lengths from the slot, because a large paper
  // leaves zeros in the DEVMODE.
  WriteSetting(ctx, kQdmFuncSelectFreeShortOver, large ? 1 : 0);
  const LONG lengthDots = static_cast<LONG>(Dots(length, dpi));
  const LONG widthDots = static_cast<LONG>(Dots(width, dpi));
  WriteSetting(ctx, kQdmSrcPaperLengthDot, lengthDots);
  WriteSetting(ctx, kQdmSrcPaperWidthDot, widthDots);
  // The margin found at the top or left is taken off twice, once for each opposite edge: 7000 dots
  // with a top offset of 100 leave 6800. If no page value was found, the area is all zero and the
  // whole sheet counts as printable.
  WriteSetting(ctx, kQdmSrcPaperPrnLengthDot, lengthDots - 2 * area.top);
  WriteSetting(ctx, kQdmSrcPaperPrnWidthDot, widthDots - 2 * area.left);
  WriteSetting(ctx, kQdmSrcXOffset, area.left);
  WriteSetting(ctx, kQdmSrcYOffset, area.top);
  if (devmode == nullptr) return;
  if (large) {
    // A large paper has no DEVMODE size: its lengths would not fit the fields.
    devmode->dmPaperLength = 0;
    devmode->dmPaperWidth = 0;
    devmode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    return;
  }
  ModulePaperGeometry event = {devmode, 0};
  NotifyModules(ctx, MODULE_EVENT_PAPER_GEOMETRY, &event);
  // A veto only stops the two lengths from being written here; they stay as the caller or the
  // module left them. The field flags below are set either way, so those lengths are still
  // announced as valid.
  if (event.veto == 0) {
    devmode->dmPaperLength = static_cast<SHORT>(TenthMm(rules.devmodeKeepsSlotOrder ? slotLength : length));
    devmode->dmPaperWidth = static_cast<SHORT>(TenthMm(rules.devmodeKeepsSlotOrder ? slotWidth : width));
  }
  devmode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
}

static void ComputePaperGeometry(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *devmode, bool swap) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  SettingItem *item = FindItemById(ctx, settingId);
  const DWORD logical = static_cast<DWORD>(ToLogicalValue(ctx, item, paper));
  PageArea area = {};
  PaperSize size = {};
  const BOOL found = LookupPageValue(ctx, &area, &size, logical);
  // Cleared before the paper is examined, so that a large free size chosen earlier does not leave
  // its mark on a standard paper.
  WriteSetting(ctx, kQdmFuncSelectFreeShortOver, 0);
  if (IsFreeSizePaper(paper)) {
    DocumentFreeSize(paper, ctx, devmode, swap, area);
  } else {
    // A standard paper needs a page value for its size, whereas a free size can do without one. On
    // this early return the dot settings and the whole DEVMODE, dmFields included, keep their
    // former contents.
    if (!PaperIsValid(paper, ctx) || !found) return;
    WriteSetting(ctx, kQdmSrcPaperLengthDot, size.length);
    WriteSetting(ctx, kQdmSrcPaperWidthDot, size.width);
    WriteSetting(ctx, kQdmSrcPaperPrnLengthDot, area.bottom - area.top);
    WriteSetting(ctx, kQdmSrcPaperPrnWidthDot, area.right - area.left);
    WriteSetting(ctx, kQdmSrcXOffset, area.left);
    WriteSetting(ctx, kQdmSrcYOffset, area.top);
    if (devmode != nullptr) {
      PaperSize mm = {};
      // Reads the paper from the paper-size setting, not from the `paper` argument, so that
      // setting has to hold the same paper already for the DEVMODE lengths to match.
      if (GetPaperMmSize(ctx, &mm, 0)) {
        devmode->dmPaperLength = static_cast<SHORT>(mm.length);
        devmode->dmPaperWidth = static_cast<SHORT>(mm.width);
      }
      // The lengths are filled in for information, but with these flags cleared the DEVMODE names
      // a standard paper by dmPaperSize alone.
      devmode->dmFields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
  }
  if (devmode != nullptr) devmode->dmFields |= DM_PAPERSIZE;
}

void ResolveDocumentPaperGeometry(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *devmode) {
  ComputePaperGeometry(paper, settingId, ctx, devmode, false);
}

void ResolveDocumentPaperGeometryOriented(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *devmode) {
  ComputePaperGeometry(paper, settingId, ctx, devmode, true);
}

static void ComputeOutputPaperGeometry(DWORD paper, DWORD settingId, DriverContext *ctx, bool swap) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  PaperSize mm = {};
  // Done before the paper is examined, since several paths below return early. When no size can be
  // determined, the former millimetre settings stay.
  if (GetOutputPaperMmSize(ctx, &mm)) {
    SetSettingRaw(ctx, kQdmDstPaperLengthMM, static_cast<DWORD>(mm.length));
    SetSettingRaw(ctx, kQdmDstPaperWidthMM, static_cast<DWORD>(mm.width));
  }
  const GeometryBuildRules &rules = GeometryRules();
  if (paper == PAPER_SAME_AS_DOCUMENT) {
    paper = Raw(ctx, kDmPaperSize);
    const bool freeSize = IsFreeSizePaper(paper) != FALSE;
    // A standard document paper is copied only in a build with sameAsDocumentCopies. In the others
    // `paper` now holds the document's id, and the output geometry is looked up below as if that
    // paper had been chosen itself.
    if (freeSize || rules.sameAsDocumentCopies) {
      // Relies on the six document ids and the six output ids each being consecutive and in the
      // same order: sheet length and width, printable length and width, then the two offsets. An
      // id inserted into either run would shift the copy.
      for (DWORD i = 0; i < 6; ++i) SetSettingRaw(ctx, kQdmDstPaperLengthDot + i, GetSettingRaw(ctx, kQdmSrcPaperLengthDot + i, nullptr));
      if (freeSize && rules.sameAsDocumentCopies) {
        // The document's free size also fills the edit settings.
        LoadAllFreeSizes(ctx);
        LoadFreeSizeSlot(ctx, TakeFreeSizeSlot(ctx, paper));
      }
      return;
    }
  }
  SettingItem *item = FindItemById(ctx, settingId);
  // An id taken over from the document, or one the output setting does not know, is mapped to its
  // option through the document paper setting instead.
  if (!HasLogicalValue(ctx, item, paper)) item = FindItemById(ctx, kDmPaperSize);
  const DWORD logical = static_cast<DWORD>(ToLogicalValue(ctx, item, paper));
  PageArea area = {};
  PaperSize size = {};
  const BOOL found = LookupPageValue(ctx, &area, &size, logical);
  LONG length = 0;
  LONG width = 0;
  if (IsFreeSizePaper(paper)) {
    LoadAllFreeSizes(ctx);
    const DWORD slot = TakeFreeSizeSlot(ctx, paper);
    LoadFreeSizeSlot(ctx, slot);
    width = ctx->work->freeSizes[slot].width;
    length = ctx->work->freeSizes[slot].length;
    // Where the slot decides, the document's orientation and `swap` play no part, so an output
    // free size can lie differently from the document.
    const bool turned = rules.outputTurnedBySlot ? ctx->work->freeSizes[slot].orientation == ORIENTATION_LANDSCAPE
                                                 : swap && IsLandscape(ctx);
    if (turned) {
      LONG t = width;
      width = length;
      length = t;
    }
    length = static_cast<LONG>(Dots(length, Raw(ctx, kQdmDstResolutionH)));
    width = static_cast<LONG>(Dots(width, Raw(ctx, kQdmDstResolutionW)));
    SetSettingRaw(ctx, kQdmDstPaperLengthDot, static_cast<DWORD>(length));
    SetSettingRaw(ctx, kQdmDstPaperWidthDot, static_cast<DWORD>(width));
    SetSettingRaw(ctx, kQdmDstPaperPrnLengthDot, static_cast<DWORD>(length - 2 * area.top));
    SetSettingRaw(ctx, kQdmDstPaperPrnWidthDot, static_cast<DWORD>(width - 2 * area.left));
  } else {
    // Leaves the output dot settings as they were; the millimetre settings may already have been
    // renewed at the top.
    if (!PaperIsValid(paper, ctx) || !found) return;
    SetSettingRaw(ctx, kQdmDstPaperLengthDot, static_cast<DWORD>(size.length));
    SetSettingRaw(ctx, kQdmDstPaperWidthDot, static_cast<DWORD>(size.width));
    SetSettingRaw(ctx, kQdmDstPaperPrnLengthDot, static_cast<DWORD>(area.bottom - area.top));
    SetSettingRaw(ctx, kQdmDstPaperPrnWidthDot, static_cast<DWORD>(area.right - area.left));
  }
  SetSettingRaw(ctx, kQdmDstXOffset, static_cast<DWORD>(area.left));
  SetSettingRaw(ctx, kQdmDstYOffset, static_cast<DWORD>(area.top));
}

void ResolveOutputPaperGeometry(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *) {
  ComputeOutputPaperGeometry(paper, settingId, ctx, false);
}

void ResolveOutputPaperGeometryOriented(DWORD paper, DWORD settingId, DriverContext *ctx, DEVMODEW *) {
  ComputeOutputPaperGeometry(paper, settingId, ctx, true);
}

void ComputeCustomPageGeometry(DEVMODEW *devmode, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr || ctx->settings == nullptr) return;
  const DWORD dpi = Raw(ctx, kDmPrintQuality);
  SettingItem *paperItem = FindItemById(ctx, kDmPaperSize);
  PageArea area = {};
  PaperSize size = {};
  // Only the margins are wanted from this lookup, since the sheet size comes from the DEVMODE. Its
  // result can be ignored: when nothing is found the area stays zero and the printable size equals
  // the sheet.
  LookupPageValue(ctx, &area, &size, static_cast<DWORD>(ToLogicalValue(ctx, paperItem, FREE_SIZE_FIXED_PAPER_ID)));
  // The signed field is read as unsigned, so a length of 33000, which a SHORT holds as -32536,
  // comes out as 33000 again.
  const LONG length = static_cast<LONG>(DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, static_cast<WORD>(devmode->dmPaperLength), dpi));
  const LONG width = static_cast<LONG>(DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, static_cast<WORD>(devmode->dmPaperWidth), dpi));
  WriteSetting(ctx, kQdmSrcPaperLengthDot, length);
  WriteSetting(ctx, kQdmSrcPaperWidthDot, width);
  WriteSetting(ctx, kQdmSrcPaperPrnLengthDot, length - 2 * area.top);
  WriteSetting(ctx, kQdmSrcPaperPrnWidthDot, width - 2 * area.left);
  WriteSetting(ctx, kQdmSrcXOffset, area.left);
  WriteSetting(ctx, kQdmSrcYOffset, area.top);
}

void ResolveDevmodeDocumentPaperGeometry(BYTE *devmode, DWORD paper, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr) return;
  DEVMODEW fields;
  // Working on a copy means the byte buffer needs no particular alignment, but it has to hold at
  // least a whole DEVMODEW. Only the three fields copied back below reach the caller; a change
  // that a module makes to another field during the event is dropped.
  std::memcpy(&fields, devmode, sizeof(fields));
  ResolveDocumentPaperGeometry(paper, kDmPaperSize, ctx, &fields);
  std::memcpy(devmode + offsetof(DEVMODEW, dmFields), &fields.dmFields, sizeof(fields.dmFields));
  std::memcpy(devmode + offsetof(DEVMODEW, dmPaperLength), &fields.dmPaperLength, sizeof(fields.dmPaperLength));
  std::memcpy(devmode + offsetof(DEVMODEW, dmPaperWidth), &fields.dmPaperWidth, sizeof(fields.dmPaperWidth));
}

void ComputeDevmodeCustomPageGeometry(const BYTE *devmode, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr) return;
  DEVMODEW fields;
  std::memcpy(&fields, devmode, sizeof(fields));
  ComputeCustomPageGeometry(&fields, ctx);
}

// ---- Sizes in 0.1 mm ----

BOOL GetPaperMmSize(DriverContext *ctx, PaperSize *size, DWORD settingId) {
  if (ctx == nullptr || size == nullptr || ctx->settings == nullptr) return FALSE;
  const FeatureNode *node = FindFeatureNode(kDmPaperSize, ctx);
  if (node == nullptr) return FALSE;
  // Setting id 0 stands for the paper feature's own setting, that is, the document paper.
  const DWORD id = settingId != 0 ? settingId : node->settingId;
  const PageOption *option = FindPageOption(ctx, static_cast<DWORD>(GetSettingValue(ctx, id, nullptr)));
  if (option == nullptr) return FALSE;
  *size = IsLandscape(ctx) ? PaperSize{option->mmLength, option->mmWidth} : PaperSize{option->mmWidth, option->mmLength};
  return TRUE;
}

BOOL GetDocumentPaperMmSize(DriverContext *ctx, PaperSize *size) {
  if (ctx == nullptr || size == nullptr || ctx->settings == nullptr) return FALSE;
  const FeatureNode *node = FindFeatureNode(kDmPaperSize, ctx);
  if (node == nullptr) return FALSE;
  const DWORD paper = Raw(ctx, node->settingId);
  if (IsFreeSizePaper(paper)) return ComputePaperExtent(ctx, size, paper, TRUE);
  return GetPaperMmSize(ctx, size, 0);
}

BOOL GetOutputPaperMmSize(DriverContext *ctx, PaperSize *size) {
  if (ctx == nullptr || size == nullptr || ctx->settings == nullptr) return FALSE;
  const DWORD paper = Raw(ctx, kQdmOutPaperSize);
  if (paper == PAPER_SAME_AS_DOCUMENT) return GetDocumentPaperMmSize(ctx, size);
  if (IsFreeSizePaper(paper)) return ComputePaperExtent(ctx, size, paper, FALSE);
  const ULONGLONG document = GetSettingRaw(ctx, kDmPaperSize, nullptr);
  // Puts the output paper into the document setting for a moment so that the document's query can
  // measure it. Nothing may return between here and the restoring call below, or the document
  // would keep the output paper.
  SetSettingRaw(ctx, kDmPaperSize, paper);
  const BOOL ok = GetDocumentPaperMmSize(ctx, size);
  SetSettingRaw(ctx, kDmPaperSize, document);
  return ok;
}

BOOL ComputePaperExtent(DriverContext *ctx, PaperSize *size, DWORD paper, BOOL document) {
  if (ctx == nullptr || size == nullptr || ctx->settings == nullptr) return FALSE;
  LONG width = 0;
  LONG length = 0;
  const DWORD slot = TakeFreeSizeSlot(ctx, paper);
  const FreeSizeSlot *s = slot < KORV_FREE_SIZE_SLOTS ? &ctx->work->freeSizes[slot] : nullptr;
  const GeometryBuildRules &rules = GeometryRules();
  bool turn = false;
  if (document) {
    // The test looks at the document's stored paper, not at `paper`. Reading the slot's section
    // comes first, because the lengths are then taken from the free-size edit settings; these may
    // therefore hold another size after a mere query.
    if ((Raw(ctx, kDmFields) & DM_PAPERSIZE) != 0 && Raw(ctx, kDmPaperSize) != FREE_SIZE_FIXED_PAPER_ID) {
      ReadFreeSizeSection(ctx, slot);
      width = static_cast<LONG>(TenthMm(static_cast<LONG>(Raw(ctx, kWdmFreeSizeWidth))));
      length = static_cast<LONG>(TenthMm(static_cast<LONG>(Raw(ctx, kWdmFreeSizeLength))));
      turn = IsLandscape(ctx) != FALSE;
    } else if (Raw(ctx, kQdmFuncSelectFreeShortOver) == 1 && s != nullptr) {
      // DocumentFreeSize zeroes the DEVMODE lengths of a large paper, so the slot is the remaining
      // source for its size.
      width = static_cast<LONG>(TenthMm(s->width));
      length = static_cast<LONG>(TenthMm(s->length));
      turn = IsLandscape(ctx) != FALSE;
    } else {
      // These lengths are in 0.1 mm already and need no conversion, unlike those of the other
      // branches.
      width = static_cast<SHORT>(Raw(ctx, kDmPaperWidth));
      length = static_cast<SHORT>(Raw(ctx, kDmPaperLength));
      turn = rules.extentTurnsDevmodeSize && IsLandscape(ctx);
    }
  } else if (paper == FREE_SIZE_FIXED_PRINT_ID && s != nullptr) {
    width = static_cast<LONG>(TenthMm(s->width));
    length = static_cast<LONG>(TenthMm(s->length));
    // Output sizes follow the orientation word in the slot, and only in the build whose rule asks
    // for it; elsewhere they are returned in slot order.
    turn = rules.extentTurnedBySlot && s->orientation == ORIENTATION_LANDSCAPE;
  } else {
    ReadFreeSizeSection(ctx, slot);
    width = static_cast<LONG>(TenthMm(static_cast<LONG>(Raw(ctx, kWdmFreeSizeWidth))));
    length = static_cast<LONG>(TenthMm(static_cast<LONG>(Raw(ctx, kWdmFreeSizeLength))));
    turn = rules.extentTurnedBySlot && s != nullptr && s->orientation == ORIENTATION_LANDSCAPE;
  }
  if (turn) {
    LONG t = width;
    width = length;
    length = t;
  }
  *size = PaperSize{width, length};
  return TRUE;
}

BOOL GetDocumentFreeSizeMmSize(DriverContext *ctx, PaperSize *size, DWORD paper) {
  return ComputePaperExtent(ctx, size, paper, TRUE);
}

BOOL GetOutputFreeSizeMmSize(DriverContext *ctx, PaperSize *size, DWORD paper) {
  return ComputePaperExtent(ctx, size, paper, FALSE);
}

// The tolerance reaches upwards only: for 2100 and a tolerance of 17, the values 2100 to 2117
// match, but 2099 does not.
static bool Within(LONG value, LONG low, LONG tolerance) { return value >= low && value <= low + tolerance; }

DWORD FindPaperBySize(DriverContext *ctx, LONG width, LONG length, BOOL tolerant) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  const FeatureNode *node = FindFeatureNode(kDmPaperSize, ctx);
  if (node == nullptr || (node->type & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_PICK_PAGE) return 0;
  SettingItem *item = FindItemById(ctx, kDmPaperSize);
  const LONG t = tolerant ? PAPER_MATCH_TOLERANCE : 0;
  for (const FeatureOption *o = ListOptions(node); o != nullptr; o = o->next) {
    const PageOption *p = reinterpret_cast<const PageOption *>(o);
    // Either orientation may match, but each needs both sides within the tolerance: 2110 by 2985
    // fits a paper of 2100 by 2970 upright, and 2985 by 2110 fits it turned.
    const bool upright = Within(width, p->mmWidth, t) && Within(length, p->mmLength, t);
    const bool turned = Within(width, p->mmLength, t) && Within(length, p->mmWidth, t);
    if (!upright && !turned) continue;
    // Options carry logical ids, while the check and the caller's result use raw values. A match
    // that fails the check for the output paper setting, or that is a free size, does not end the
    // search; a later paper of the same size can still be returned.
    const DWORD raw = static_cast<DWORD>(ToRawValue(ctx, item, static_cast<WORD>(o->optionId)));
    if (ValidateValue(kQdmOutPaperSize, raw, ctx) != 1) continue;
    if (raw == FREE_SIZE_FIXED_PAPER_ID || IsUserFreeSizeId(raw)) continue;
    return raw;
  }
  return 0;
}

// ---- Free-size source, user quality, rules and module events ----

DWORD ApplyFreeSizeSlotSource(DriverContext *ctx, DWORD paper, DWORD mode) {
  if (ctx == nullptr || ctx->settings == nullptr || !IsFreeSizePaper(paper)) return 0;
  const DWORD slot = TakeFreeSizeSlot(ctx, paper);
  if (slot >= KORV_FREE_SIZE_SLOTS) return 0;
  const DWORD source = ctx->work->freeSizes[slot].source;
  // Only the low byte of the mode counts. Mode 0 returns the paper source itself, mode 1 stores it
  // and returns 1, so a result of 1 has to be read together with the mode.
  switch (mode & 0xFFu) {
    case 0: return source;
    case 1: SetSettingRaw(ctx, kDmDefaultSource, source); return 1;
    default: return 0;
  }
}

void ApplySelectedUserQuality(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr || Raw(ctx, kQdmUseUserMacro) != 1) return;
  const DWORD macro = Raw(ctx, kQdmUserPrintMacro);
  if ((macro < USER_QUALITY_FIRST || macro > USER_QUALITY_LAST) && macro != USER_QUALITY_EXTRA) return;
  WCHAR key[32];
  // The key number counts from 0: qualities 32 to 39 give 0 to 7, and the separate quality 160
  // gives 128.
  FormatQualityKey(key, 32, macro - USER_QUALITY_FIRST);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || section == nullptr) return;
  WCHAR file[QUALITY_NAME_CHARS] = {};
  ReadIniString(section, key, u"", file, QUALITY_NAME_CHARS, store);
  LoadSettingsFile(ctx->printer, file, USER_QUALITY_FILE_FLAGS, ctx);
  // A merge that keeps disabled values also takes the set's name.
  if ((ctx->work->mergeFlags & MERGE_KEEP_DISABLED) != 0) LoadUserSetName(ctx, key);
}

void NotifyDevmodeMerged(DriverContext *ctx) {
  // Sent without a data block, so a handler has to take what it needs from the context, which
  // should hold the merged settings by then.
  if (ctx != nullptr) NotifyModules(ctx, MODULE_EVENT_DEVMODE_MERGED, nullptr);
}

void NotifySettingsReloaded(DriverContext *ctx) {
  if (ctx != nullptr) NotifyModules(ctx, MODULE_EVENT_SETTINGS_RELOADED, nullptr);
}
