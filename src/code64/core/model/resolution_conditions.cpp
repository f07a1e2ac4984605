// Resolution and dot-limit conditions: the page-size limits in dots above 600 dpi, the
// resolution lock and the tint-block rule, and condition 835 with its re-entry guard.
#include "model/resolution_conditions.h"

#include "driver_description.h"
#include "model/condition_paper_seams.h"
#include "services/os_tests.h"
#include "settings/generated/setting_ids.h"
#include "settings/resolution_modes.h"
#include "settings_item.h"
#include "static_tables.h"

// Dot limits of the device above the threshold resolution.
#define DOT_LIMIT 30708
#define WIDE_DOT_LIMIT 32124
#define THRESHOLD_DPI 600
#define FALLBACK_DPI 600
#define TINT_BLOCK_DPI 200
// The output size that follows the document paper.
#define OUTPUT_FOLLOWS_DOCUMENT 1024
// Feature kinds and bit of the lock and the tint block.
#define RESOLUTION_LOCK_KIND 2u
#define TINT_BLOCK_KIND 3u
#define TINT_BLOCK_BIT 8u
// dmFields bits of a DEVMODE that gives its own paper length and width.
#define FIELDS_PAPER_LENGTH 0x4u
#define FIELDS_PAPER_WIDTH 0x8u
// Scale kind that fits the page (no size change) and poster N-up.
#define SCALE_TYPE_FIT 2
#define SCALE_TYPE_SAME 1
#define NUP_POSTER_KIND 9
#define NUP_POSTER_BASE 32768

static ULONGLONG Raw(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr); }
static SHORT Raw16(DriverContext *ctx, DWORD id) { return static_cast<SHORT>(Raw(ctx, id)); }

static bool BothAtMost(DriverContext *ctx, DWORD widthId, DWORD lengthId, ULONGLONG limit) {
  return Raw(ctx, widthId) <= limit && Raw(ctx, lengthId) <= limit;
}

DWORD IsDestinationWithinDotLimit(DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  return BothAtMost(ctx, kQdmDstPaperWidthDot, kQdmDstPaperLengthDot, DOT_LIMIT) ? 1 : 0;
}
DWORD IsDestinationWithinWideDotLimit(DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  return BothAtMost(ctx, kQdmDstPaperWidthDot, kQdmDstPaperLengthDot, WIDE_DOT_LIMIT) ? 1 : 0;
}
DWORD IsSourceWithinWideDotLimit(DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  return BothAtMost(ctx, kQdmSrcPaperWidthDot, kQdmSrcPaperLengthDot, WIDE_DOT_LIMIT) ? 1 : 0;
}

// The products are taken in 64 bits: a side of the page values or of a caller's DEVMODE
// times a scale or poster factor need not fit in 32.
DWORD IsScaledSourceWithinDotLimit(DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  LONGLONG width = static_cast<LONG>(Raw(ctx, kQdmSrcPaperWidthDot));
  LONGLONG length = static_cast<LONG>(Raw(ctx, kQdmSrcPaperLengthDot));
  const LONG scaleType = static_cast<LONG>(Raw(ctx, kQdmScaleType));
  if (Raw(ctx, kQdmFuncSelectScale) != 0 && scaleType != SCALE_TYPE_FIT) {
    const LONGLONG h = Raw16(ctx, kQdmScaleH);
    const LONGLONG v = scaleType == SCALE_TYPE_SAME ? h : Raw16(ctx, kQdmScaleV);
    width = width * h / 100;
    length = length * v / 100;
  } else if (Raw(ctx, kQdmFuncSelectNup) != 0 && static_cast<LONG>(Raw(ctx, kQdmNUPPOSTKind)) == NUP_POSTER_KIND &&
             static_cast<WORD>(Raw(ctx, kQdmNUPType)) > NUP_POSTER_BASE) {
    const LONGLONG n = static_cast<WORD>(Raw(ctx, kQdmNUPType)) - NUP_POSTER_BASE;
    if (n == 1) {
      if (width < length)
        width *= 2;
      else
        length *= 2;
    } else {
      width *= n;
      length *= n;
    }
  }
  return width <= DOT_LIMIT && length <= DOT_LIMIT ? 1 : 0;
}

static bool IsTintBlockOn(DriverContext *ctx) {
  return IsFeatureBitSet(TINT_BLOCK_BIT) && IsFeatureKindEnabled(ctx, TINT_BLOCK_KIND, 0) &&
         GetSettingValue(ctx, kQdmFunc2SelectTintBlockUI, nullptr) != 0;
}

// The x resolution of the locked mode; 0 when nothing is locked or the mode is unknown
// (a lock to a mode the table lacks pins nothing).
static LONG LockedResolution(DriverContext *ctx) {
  if (!IsFeatureKindEnabled(ctx, RESOLUTION_LOCK_KIND, 0) || !IsResolutionLocked(ctx)) return 0;
  const ResolutionRow *row = FindResolutionMode(static_cast<WORD>(Raw(ctx, kQdmLockDstResolutionBoth)));
  return row != nullptr ? static_cast<LONG>(row->xDpi) : 0;
}

// Whether the page at the current dmPrintQuality stays within the device limits.
static bool PageFits(DriverContext *ctx) {
  if (Raw16(ctx, kDmPrintQuality) <= THRESHOLD_DPI) return true;
  const BYTE loadShare = static_cast<BYTE>(Raw(ctx, kQdmLoadShare));
  if (loadShare <= 2) {
    if (IsWin9x()) return BothAtMost(ctx, kQdmSrcPaperWidthDot, kQdmSrcPaperLengthDot, DOT_LIMIT) && IsDestinationWithinWideDotLimit(ctx);
    if (Raw16(ctx, kQdmOutPaperSize) == OUTPUT_FOLLOWS_DOCUMENT) return IsSourceWithinWideDotLimit(ctx) != 0;
    return IsDestinationWithinWideDotLimit(ctx) != 0;
  }
  return IsDestinationWithinDotLimit(ctx) && IsScaledSourceWithinDotLimit(ctx);
}

WORD GetEffectiveResolution(DriverContext *ctx, DWORD which, DWORD decreaseOnly) {
  if (ctx == nullptr) return 0;
  const DWORD fields = static_cast<DWORD>(Raw(ctx, kDmFields));
  const bool ownPaperSize = (fields & (FIELDS_PAPER_LENGTH | FIELDS_PAPER_WIDTH)) == (FIELDS_PAPER_LENGTH | FIELDS_PAPER_WIDTH);
  const bool onQuality = which == 0;
  if (onQuality && IsTintBlockOn(ctx) && Raw16(ctx, kDmPrintQuality) == TINT_BLOCK_DPI) return FALLBACK_DPI;

  const LONG lock = LockedResolution(ctx);
  LONG current = 0;
  if (lock != 0) {
    if (onQuality && IsTintBlockOn(ctx) && lock == TINT_BLOCK_DPI) return FALLBACK_DPI;
    const DWORD target = onQuality ? kDmPrintQuality : kQdmDstResolutionW;
    current = static_cast<WORD>(Raw(ctx, target));
    SetSettingRaw(ctx, target, static_cast<ULONGLONG>(lock));
  }

  LONG result = onQuality ? static_cast<LONG>(static_cast<WORD>(ConditionForcedResolution(ctx))) : 0;
  if (result == 0) {
    if (onQuality)
      ConditionSyncResolutionFromPrintQuality(ctx);
    else
      ConditionSyncPrintQualityFromDestResolution(ctx);
    if (onQuality && ownPaperSize)
      ConditionComputeCustomPageGeometry(ctx);
    else
      ConditionResolveDocumentPaperGeometry(ctx, static_cast<WORD>(Raw(ctx, kDmPaperSize)));
    ConditionResolveOutputPaperGeometry(ctx, static_cast<WORD>(Raw(ctx, kQdmOutPaperSize)));
    result = PageFits(ctx) ? 0 : FALLBACK_DPI;
  }

  if (lock != 0) {
    if (decreaseOnly == 0 && result == current)
      result = 0;
    else if (decreaseOnly != 0 && result >= current)
      result = 0;
    else if (lock < result)
      result = lock;
  }
  return static_cast<WORD>(result);
}

WORD GetRequiredResolutionChange(DriverContext *ctx, DWORD which) { return GetEffectiveResolution(ctx, which, 0); }

WORD GetResolutionOverLimit(DriverContext *ctx, DWORD which) { return GetEffectiveResolution(ctx, which, 1); }

DWORD ResolutionCondition(DriverContext *ctx, DWORD conditionId) {
  if (ctx == nullptr || conditionId != 835) return 0;
  // Without a work area there is nowhere to mark the computation, so nothing is computed.
  if (ctx->work == nullptr || ctx->work->resolutionCheckBusy != 0) return 1;
  ctx->work->resolutionCheckBusy = 1;
  const DWORD value = GetResolutionOverLimit(ctx, 1) == 0 ? 1 : 0;
  ctx->work->resolutionCheckBusy = 0;
  return value;
}
