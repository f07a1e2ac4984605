// The hand-written capability handlers of the first capability block: colour, rotation,
// paper dimensions, copies, job types, scaling, covers, mark paper, duplex, watermarks, the
// shift margin, emulations, the add-on and hard-disk actions, resolution modes, mark-paper
// types and colour modes.
#include <cstring>

#include "api_frame.h"
#include "api_state.h"
#include "cap_behaviours.h"
#include "cap_dispatch.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/api_value_limits.h"
#include "model/capability_lists.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/option_availability.h"
#include "persistence/stamp_store.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_item.h"
#include "shared_routines.h"

using namespace korv_setting_ids;

namespace {

// Answers capability queries one handler at a time, working out the reply from the settings and
// availability lookups reached through the driver context. The list handlers return a count for a
// null buffer and fill the caller's buffer otherwise; no buffer size is passed in, so the two
// calls have to agree on the count. Yes/no handlers ignore the buffer and return 1 or 0, or -1
// where a listing fails. Some handlers query other capabilities by number through CapRunDirect, so
// changing one answer can change another. A few touch context state while they run: add-on flags,
// a settings snapshot around stamp loading, and the adjustment setting.
constexpr uint32_t kTrayAutomatic = 7;
constexpr uint32_t kWatermarkFirstEntry = 256;
constexpr uint32_t kNameSlotBytes = 64;
constexpr DWORD kPageEdit = 1003;
constexpr DWORD kOverlayButton = 2407;
constexpr uint32_t kDriverTypeExport = 1;
constexpr int32_t kApiErrorExportDriver = 3;
constexpr uint32_t kColourModeExtra = 255;

bool Available(DriverContext *ctx, DWORD settingId) {
  return IsSettingAvailable(ctx, settingId, 0, AVAILABLE_NOT_DISABLED) != FALSE;
}

}  // namespace

// The text of a setting converted into one 8-bit slot, NUL-ended within it; false when the
// text cannot be read or converted.
bool CapSettingTextToSlot(DriverContext *ctx, DWORD settingId, char *slot, uint32_t width) {
  // Clearing first leaves an empty string in the slot on the early failure returns. The width must
  // be at least 1, because the last byte is written below.
  std::memset(slot, 0, width);
  SettingItem *item = FindItemById(ctx, settingId);
  if (item == nullptr) return false;
  WCHAR *text = static_cast<WCHAR *>(AllocZero(sizeof(WCHAR) * (ITEM_SIZE(item) + 2u)));
  if (text == nullptr) return false;
  bool ok = GetItemString(ctx, item, text) != nullptr;
  if (ok) ok = ConvertWideToAnsi(slot, text, static_cast<int>(width)) != nullptr;
  // Ends the text even if the conversion used the full width: a 64-byte slot holds at most 63
  // bytes of text.
  slot[width - 1] = 0;
  FreeIfNotNull(text);
  return ok;
}

int32_t CapColourPrinting(DriverContext *ctx, uint32_t, void *) {
  if (GetSettingRaw(ctx, kQdmMachineTypeColor, nullptr) != 1) return 0;
  // A colour lock does not settle the answer by itself: with the lock on, a lock value of 2 still
  // reports colour as possible.
  if (IsColorLocked(ctx)) return GetSettingRaw(ctx, kWdmLock008Info, nullptr) == 2 ? 1 : 0;
  return 1;
}

int32_t CapLandscapeRotation(DriverContext *ctx, uint32_t, void *) { return GetLandscapeRotation(ctx) != 0 ? 1 : 0; }

int32_t CapPaperDimensions(DriverContext *ctx, uint32_t, void *buffer) {
  const int count = ListPaperDimensions(ctx, nullptr);
  if (count <= 0 || buffer == nullptr) return count;
  LONG *pairs = static_cast<LONG *>(AllocZero(sizeof(LONG) * 2u * static_cast<size_t>(count)));
  if (pairs == nullptr) return -1;
  int written = ListPaperDimensions(ctx, pairs);
  // A second listing longer than the first counts as a failure; the -1 also skips the copy loop,
  // so the caller's buffer stays untouched.
  if (written > count) written = -1;
  for (int i = 0; i < written; ++i) {
    const uint32_t pair[2] = {static_cast<uint32_t>(pairs[2 * i]), static_cast<uint32_t>(pairs[2 * i + 1])};
    // Pairs are packed as two 32-bit values, 8 bytes apiece, so pair 2 starts at byte 16. Copying
    // bytes puts no alignment demand on the caller's buffer.
    std::memcpy(static_cast<BYTE *>(buffer) + static_cast<size_t>(i) * sizeof(pair), pair, sizeof(pair));
  }
  FreeIfNotNull(pairs);
  return written;
}

int32_t CapLargestCopyCount(DriverContext *ctx, uint32_t, void *) { return GetMaxCopies(ctx); }

int32_t CapJobTypes(DriverContext *ctx, uint32_t, void *buffer) {
  // Both add-on flags are set or cleared on every call, count-only calls included, so a flag from
  // an earlier state does not linger.
  if (IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx)) {
    MarkDmDorvaskAddOnFlag(ctx);
  } else {
    ClearDmDorvaskAddOnFlag(ctx);
  }
  if (IsAddOnInstalled(ADDON_KIND_PREVIEW, ctx)) {
    MarkDmPreviewAddOnFlag(ctx);
  } else {
    ClearDmPreviewAddOnFlag(ctx);
  }
  return ListSelectableValues(ctx, static_cast<DWORD *>(buffer), kQdmPrnMethod);
}

int32_t CapScaling(DriverContext *ctx, uint32_t, void *) {
  const int count = ListSelectableValues(ctx, nullptr, kQdmScaleType);
  if (count <= 0) return count < 0 ? -1 : 0;
  DWORD *values = static_cast<DWORD *>(AllocZero(sizeof(DWORD) * static_cast<size_t>(count)));
  if (values == nullptr) return -1;
  int32_t result = -1;
  const int written = ListSelectableValues(ctx, values, kQdmScaleType);
  // The result stays -1 unless the second listing succeeds and fits the count the array was sized
  // for.
  if (written >= 0 && written <= count) {
    result = 0;
    for (int i = 0; i < written; ++i) {
      // One value from 1 to 3 is enough: a list of 0 and 2 gives 1, a list of 0 and 4 gives 0.
      if (values[i] >= 1 && values[i] <= 3) result = 1;
    }
  }
  FreeIfNotNull(values);
  return result;
}

int32_t CapCoverSheets(DriverContext *ctx, uint32_t, void *) {
  return Available(ctx, kQdmFuncSelectCover) && HasAvailableSortTypes(ctx) ? 1 : 0;
}

int32_t CapMarkPaper(DriverContext *ctx, uint32_t, void *) {
  if (!Available(ctx, kQdmFuncSelectMark)) return 0;
  const int32_t count = CapRunDirect(ctx, 2, nullptr);
  if (count <= 0) return 0;
  uint32_t *trays = static_cast<uint32_t *>(AllocZero(sizeof(uint32_t) * static_cast<size_t>(count)));
  int32_t others = count;  // without memory, tray 7 counts too
  if (trays != nullptr) {
    const int32_t written = CapRunDirect(ctx, 2, trays);
    others = 0;
    // Bounded by both counts; a failed second query (-1) runs no iterations and ends in the answer
    // 0.
    for (int32_t i = 0; i < written && i < count; ++i) {
      if (trays[i] != kTrayAutomatic) ++others;
    }
  }
  FreeIfNotNull(trays);
  // Needs two trays besides tray 7: trays 1, 2 and 7 give 1, trays 1 and 7 give 0.
  return others > 1 ? 1 : 0;
}

int32_t CapDuplex(DriverContext *ctx, uint32_t, void *) {
  if (IsDuplexLocked(ctx)) return 1;
  return HasDuplexUnit(ctx) != 0 ? 1 : 0;
}

int32_t CapWatermarkKinds(DriverContext *ctx, uint32_t, void *buffer) {
  if (CapRunDirect(ctx, 31, nullptr) == 0) return 0;
  const bool overlay = IsPageControlAvailable(ctx, kPageEdit, kOverlayButton, AVAILABLE_NOT_DISABLED) != FALSE;
  const bool kind128 = ApiGetLevel() >= 3 && IsApiFunctionEnabled(ctx, 0x1);
  // Sized for the longest case, 1, 2, 3 and 128; another optional kind needs a larger array.
  uint32_t kinds[4];
  int32_t n = 0;
  kinds[n++] = 1;
  kinds[n++] = 2;
  if (overlay) kinds[n++] = 3;
  if (kind128) kinds[n++] = 128;
  if (buffer != nullptr) std::memcpy(buffer, kinds, sizeof(uint32_t) * static_cast<size_t>(n));
  return n;
}

int32_t CapWatermarkNumbers(DriverContext *ctx, uint32_t, void *buffer) {
  if (CapRunDirect(ctx, 31, nullptr) == 0) return 0;
  const DWORD stamps = GetStampCount(ctx);
  if (buffer == nullptr) return static_cast<int32_t>(stamps) + 1;
  uint32_t *out = static_cast<uint32_t *>(buffer);
  // The fixed first entry comes before the stamps, so three stamps make four entries.
  out[0] = kWatermarkFirstEntry;
  // Loading a stamp slot changes the current settings that the loop then reads, so the loop runs
  // between a push and a pop. The pop is also made when the push fails.
  if (!PushSettingsSnapshot(ctx)) {
    PopSettingsSnapshot(ctx, FALSE);
    return -1;
  }
  for (DWORD n = 0; n < stamps; ++n) {
    LoadStampSlot(ctx, n);
    // Reported numbers are one above the stored ones: a stored 0 is returned as 1.
    out[n + 1] = static_cast<uint32_t>(GetSettingRaw(ctx, kQdmWmID, nullptr)) + 1u;
  }
  PopSettingsSnapshot(ctx, TRUE);
  return static_cast<int32_t>(stamps) + 1;
}

int32_t CapWatermarkNames(DriverContext *ctx, uint32_t, void *buffer) {
  if (CapRunDirect(ctx, 31, nullptr) == 0) return 0;
  const int32_t count = CapRunDirect(ctx, 32, nullptr);
  if (buffer == nullptr || count <= 0) return count;
  char *slots = static_cast<char *>(buffer);
  // The fixed first entry has no name, so slot 0 stays empty and stamp n goes to slot n + 1. With
  // a count of 4, the stamps use bytes 64 to 255.
  std::memset(slots, 0, kNameSlotBytes);
  if (!PushSettingsSnapshot(ctx)) {
    PopSettingsSnapshot(ctx, FALSE);
    return -1;
  }
  int32_t result = count;
  for (int32_t n = 0; n + 1 < count; ++n) {
    char *slot = slots + static_cast<size_t>(n + 1) * kNameSlotBytes;
    std::memset(slot, 0, kNameSlotBytes);
    LoadStampSlot(ctx, static_cast<DWORD>(n));
    const ULONGLONG kind = GetSettingRaw(ctx, kQdmWmKind, nullptr);
    // A kind outside the four tested below leaves its slot empty without counting as an error.
    DWORD name = 0;
    if (kind == 1 || kind == 128) name = kWdmWmCharName;
    if (kind == 2 || kind == 3) name = kWdmWmImageName;
    // One failed name makes the whole result -1, but the loop goes on so that the remaining slots
    // are filled and the snapshot is popped.
    if (name != 0 && !CapSettingTextToSlot(ctx, name, slot, kNameSlotBytes)) result = -1;
  }
  PopSettingsSnapshot(ctx, TRUE);
  return result;
}

int32_t CapShiftMargin(DriverContext *ctx, uint32_t, void *) {
  LONG minimum = 0, maximum = 0;
  return GetShiftMarginLimits(ctx, nullptr, nullptr, &minimum, &maximum) ? 1 : 0;
}

int32_t CapEmulations(DriverContext *ctx, uint32_t, void *buffer) {
  if (GetDescriptionValue(GetContextDescription(ctx), DD_DRIVER_TYPE) == kDriverTypeExport) {
    // The error code is stored only when the context has somewhere to put it; the call fails
    // either way.
    if (ctx->work != nullptr && ctx->work->apiLastError != nullptr) *ctx->work->apiLastError = kApiErrorExportDriver;
    return -1;
  }
  return ListSelectableValues(ctx, static_cast<DWORD *>(buffer), kQdmEmulation);
}

int32_t CapFileMergeAction(DriverContext *ctx, uint32_t, void *) {
  return IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) ? 1 : 0;
}

int32_t CapHardDiskPrint(DriverContext *ctx, uint32_t, void *) {
  return GetSettingRaw(ctx, kQdmOutputOptionTypeHDD, nullptr) != 0 ? 1 : 0;
}

int32_t CapResolutionModes(DriverContext *ctx, uint32_t, void *buffer) {
  return ListResolutionModes(ctx, static_cast<DWORD *>(buffer));
}

int32_t CapMarkPaperTypes(DriverContext *ctx, uint32_t, void *buffer) {
  if (CapRunDirect(ctx, 23, nullptr) != 1) return 0;
  uint32_t *out = static_cast<uint32_t *>(buffer);
  const FeatureNode *node = FindFeatureNode(kQdmMarkPaperType, ctx);
  // Without the feature, or with it unavailable, the answer is a fixed list of 1 and the closing
  // 0.
  if (node == nullptr || !Available(ctx, kQdmMarkPaperType)) {
    if (out != nullptr) {
      out[0] = 1;
      out[1] = 0;
    }
    return 2;
  }
  const int n = ListSelectableValues(ctx, reinterpret_cast<DWORD *>(out), kQdmMarkPaperType);
  // A failed listing gives 2 when only counting, but -1 when there is a buffer to fill.
  if (n < 0) return out == nullptr ? 2 : -1;
  // The closing 0 is part of the count: three types put it at index 3 and return 4, so the buffer
  // needs room for it.
  if (out != nullptr) out[n] = 0;
  return n + 1;
}

int32_t CapColourModes(DriverContext *ctx, uint32_t capabilityId, void *buffer) {
  // While adjustment is on its settings stand in for others: list as with it off.
  const bool adjusted = GetSettingRaw(ctx, kQdmAdjustMode, nullptr) == 1;
  if (adjusted) SetSettingRaw(ctx, kQdmAdjustMode, 0);
  int32_t n = CapGetSettingValues(ctx, capabilityId, static_cast<uint32_t *>(buffer), kQdmColorMode);
  // Restored before the result is checked, so the failure return below cannot leave adjustment
  // switched off.
  if (adjusted) SetSettingRaw(ctx, kQdmAdjustMode, 1);
  // A failed listing is reported as no colour modes, not as -1.
  if (n < 0) return 0;
  if (IsApiFunctionEnabled(ctx, 0x2)) {
    // Goes after the listed modes, before n is raised: two modes put 255 at index 2 and return 3.
    // The count-only call includes it too.
    if (buffer != nullptr) static_cast<uint32_t *>(buffer)[n] = kColourModeExtra;
    ++n;
  }
  return n;
}
