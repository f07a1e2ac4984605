// The DEVMODE merge: a caller's public fields by their dmFields bits, its private part
// when it is this model's (an older minor version upgraded first), the context's
// environment bytes kept, the rules resolved and every private setting validated.
#include "model/devmode_merge.h"

#include <cstddef>
#include <cstring>

#include "settings/module_dispatch.h"
#include "settings/snapshots.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/description_records.h"
#include "model/devmode_defaults.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/paper_geometry.h"
#include "model/quick_settings.h"
#include "model/resolution_conditions.h"
#include "model/option_availability.h"
#include "model/value_validation.h"
#include "modules/modules.h"
#include "persistence/device_store.h"
#include "persistence/free_size_slots.h"
#include "persistence/lock_defaults.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/spooler_info.h"
#include "services/store_paths.h"
#include "model/devmode_upgrade.h"
#include "settings/devmode_convert.h"
#include "settings/devmode_syncs.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/resolution_modes.h"
#include "settings/setting_repair.h"
#include "settings_block.h"
#include "settings_item.h"

// The record of module event 32: a resolution the modules may replace.
typedef ModuleDefaultValueQuery ResolutionRequest;

// Status bytes of the context that no incoming DEVMODE replaces.
static const DWORD kEnvironmentBytes[] = {
    DM_STATUS_USER_DEFAULT,    DM_STATUS_OS_CLASS,       DM_STATUS_BATCH_PRESET, DM_STATUS_BATCH_USER_CODE,
    DM_STATUS_BIDI_RETRIEVED,  DM_STATUS_NO_PERMISSION,  DM_STATUS_SERVER_PRINTER, DM_STATUS_DEVICE_SHEET,
    DM_STATUS_TERMINAL_SERVER, DM_STATUS_ADMIN_USER,     DM_STATUS_BIDI_FUNC,
};
#define ENVIRONMENT_BYTE_COUNT (sizeof(kEnvironmentBytes) / sizeof(kEnvironmentBytes[0]))

// The flags under which the locked settings and the printer items are reloaded.
static const DWORD kReloadFlags = DM_PROMPT | MERGE_START_DOC | MERGE_SETTINGS_API | MERGE_DEVICE_SHEET | MERGE_QUERY_PRINT;

static LONG FieldValue(DriverContext *ctx, DWORD id) { return (LONG)(SHORT)GetSettingRaw(ctx, id, nullptr); }
static DWORD CurrentFields(DriverContext *ctx) { return (DWORD)GetSettingRaw(ctx, kDmFields, nullptr); }
static void SetFieldsBit(DriverContext *ctx, DWORD bit, bool on) {
  const DWORD fields = CurrentFields(ctx);
  SetSettingRaw(ctx, kDmFields, on ? (fields | bit) : (fields & ~bit));
}
static void SetField(DriverContext *ctx, DWORD id, LONG value) { SetSettingRaw(ctx, id, (ULONGLONG)(LONGLONG)value); }

// The model default when the model describes the field, else the driver's default.
static void ResetFieldToDefault(DriverContext *ctx, DWORD id, LONG driverDefault) {
  if (FindFeatureForSetting(id, ctx) != nullptr) ResetItemToDefault(ctx, FindItemById(ctx, id));
  else SetField(ctx, id, driverDefault);
}

static LONG DriverDefault(DriverContext *ctx, int slot) {
  return (LONG)GetDescriptionValue(GetContextDescription(ctx), slot);
}

// The limits of a count field: the model's Numeric feature, else the driver's.
static bool InFieldLimits(DriverContext *ctx, DWORD id, LONG value, LONG low, LONG high) {
  const FeatureNode *node = FindFeatureForSetting(id, ctx);
  if (node != nullptr && (GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF) == FEATURE_TYPE_NUMERIC &&
      node->payload != nullptr) {
    const NumericRecord *range = static_cast<const NumericRecord *>(node->payload);
    low = range->minimum;
    high = range->maximum;
  }
  return value >= low && value <= high;
}

// dmPaperLength and dmPaperWidth from the model's size of the current paper (turned in
// landscape); left as they are when the model gives none.
static void FillPaperSizeFromModel(DriverContext *ctx) {
  PaperSize size = {};
  if (!GetPaperMmSize(ctx, &size, 0)) return;
  SetField(ctx, kDmPaperLength, size.length);
  SetField(ctx, kDmPaperWidth, size.width);
}

// The stored free sizes loaded and the work slot of a free-size paper made current: a
// fixed size filled from its settings, the slot copied into the source free-size
// settings. Returns the slot.
static DWORD FillFreeSizeSlot(DriverContext *ctx, DWORD paper) {
  LoadAllFreeSizes(ctx);
  const DWORD slot = GetFreeSizeSlotForId(paper, ctx);
  LoadFixedFreeSizeSlot(ctx, paper, slot);
  LoadSourceFreeSizeSlot(ctx, slot);
  return slot;
}

// A slot length (1/1200 inch) as a DEVMODE paper length in 0.1 mm; a negative length
// counts as none and a length past the field's range stays at its top.
static LONG SlotLengthInTenthMm(LONG length) {
  if (length <= 0) return 0;
  const DWORD tenths = DotsToDisplayUnits(DISPLAY_UNIT_TENTH_MM, (DWORD)length, 1200);
  return tenths > 0x7FFFu ? 0x7FFF : (LONG)tenths;
}

// What each build's merge does otherwise: the user interface applies the quick-settings
// block and loads the job-code items at flag DM_PROMPT; the user interface and the settings
// API refresh the add-on status bytes at every merge; the rendering library merges the paper
// fields with its landscape turns.
struct MergeBuildRules {
  bool quickBlock;
  bool jobCodeItems;
  bool refreshAddOns;
  bool turnedPaperMerge;
};
static const MergeBuildRules kMergeRules[CORE_BUILD_COUNT] = {
    {true, true, true, false},    // user interface
    {false, false, true, false},  // settings API
    {false, false, false, true},  // rendering library
};
static const MergeBuildRules &MergeRules() { return kMergeRules[GetCoreBuild()]; }

// The current DEVMODE's length and width exchanged when its orientation is landscape.
static void TurnPaperForLandscape(DriverContext *ctx) {
  if (FieldValue(ctx, kDmOrientation) != 2) return;
  const LONG length = FieldValue(ctx, kDmPaperLength);
  SetField(ctx, kDmPaperLength, FieldValue(ctx, kDmPaperWidth));
  SetField(ctx, kDmPaperWidth, length);
}

static void WriteFreeSizeFromFields(DriverContext *ctx) {
  SetSettingRaw(ctx, kQdmPaperFreeSizeLength,
                DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, (DWORD)(WORD)FieldValue(ctx, kDmPaperLength), 1200));
  SetSettingRaw(ctx, kQdmPaperFreeSizeWidth,
                DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, (DWORD)(WORD)FieldValue(ctx, kDmPaperWidth), 1200));
}

// The rendering library's paper branches: a custom size also with a free-size paper value,
// and every length and width taken turned for landscape.
// The paper-size field of the caller's DEVMODE: a free size fills its slot's length and width
// (turned for landscape when `turn`), a listed size is taken, any other one resets to the default.
static void MergePaperSizeField(DriverContext *ctx, LONG paper, bool shortOver, bool turn) {
  const DWORD lengthAndWidth = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (IsFreeSizePaperId((DWORD)paper, ctx)) {
    SetField(ctx, kDmPaperSize, paper);
    if (shortOver) {
      SetFieldsBit(ctx, lengthAndWidth, false);
    } else {
      const DWORD slot = FillFreeSizeSlot(ctx, (DWORD)paper);
      if (ctx->work != nullptr) {
        SetField(ctx, kDmPaperLength, SlotLengthInTenthMm(ctx->work->freeSizes[slot].length));
        SetField(ctx, kDmPaperWidth, SlotLengthInTenthMm(ctx->work->freeSizes[slot].width));
      }
      SetFieldsBit(ctx, lengthAndWidth, true);
      if (turn) TurnPaperForLandscape(ctx);
    }
  } else if (IsPaperSizeValid(paper, ctx)) {
    SetField(ctx, kDmPaperSize, paper);
    SetFieldsBit(ctx, lengthAndWidth, false);
    if (!shortOver) FillPaperSizeFromModel(ctx);
  } else {
    ResetFieldToDefault(ctx, kDmPaperSize, DriverDefault(ctx, DD_PAPER_SIZE));
    SetFieldsBit(ctx, lengthAndWidth, false);
  }
  SetFieldsBit(ctx, DM_PAPERSIZE, true);
}

static bool MergePaperTurned(DriverContext *ctx, const DEVMODEW &in, DWORD fields) {
  const DWORD lengthAndWidth = DM_PAPERLENGTH | DM_PAPERWIDTH;
  const bool sizeAsked = (fields & DM_PAPERSIZE) != 0;
  if ((fields & lengthAndWidth) == lengthAndWidth && in.dmPaperWidth > 0 && in.dmPaperLength > 0 &&
      (!sizeAsked || IsFreeSizePaperValue((DWORD)(WORD)in.dmPaperSize))) {
    SetField(ctx, kDmPaperSize, IsFreeSizePaperValue((DWORD)(WORD)in.dmPaperSize) ? in.dmPaperSize : 256);
    SetField(ctx, kDmPaperLength, in.dmPaperLength);
    SetField(ctx, kDmPaperWidth, in.dmPaperWidth);
    SetFieldsBit(ctx, lengthAndWidth, true);
    SetFieldsBit(ctx, DM_PAPERSIZE, GetSettingRaw(ctx, kQdmHidden2Func24, nullptr) != 0);
    TurnPaperForLandscape(ctx);
    NotifyModules(ctx, 44, GetContextDevmode(ctx));
    WriteFreeSizeFromFields(ctx);
  } else if (sizeAsked) {
    const bool shortOver = GetSettingRaw(ctx, kQdmFuncSelectFreeShortOver, nullptr) == 1;
    MergePaperSizeField(ctx, in.dmPaperSize, shortOver, true);
  } else if ((fields & DM_ORIENTATION) != 0) {
    const DWORD current = CurrentFields(ctx);
    const DWORD paper = (DWORD)(WORD)FieldValue(ctx, kDmPaperSize);
    if ((current & lengthAndWidth) == lengthAndWidth && FieldValue(ctx, kDmPaperLength) >= 1 &&
        FieldValue(ctx, kDmPaperWidth) >= 1 && ((current & DM_PAPERSIZE) == 0 || IsFreeSizePaperValue(paper))) {
      TurnPaperForLandscape(ctx);
      WriteFreeSizeFromFields(ctx);
    } else if ((current & DM_PAPERSIZE) != 0) {
      if (IsFreeSizePaperId(paper, ctx)) TurnPaperForLandscape(ctx);
      else FillPaperSizeFromModel(ctx);
    }
  } else {
    return false;
  }
  return true;
}

static void MergePaper(DriverContext *ctx, const DEVMODEW &in, DWORD fields) {
  if (in.dmPaperSize == 256 /* a user-defined size */) fields = (fields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DM_PAPERSIZE;
  const bool shortOver = GetSettingRaw(ctx, kQdmFuncSelectFreeShortOver, nullptr) == 1;
  if (shortOver) fields = (fields | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  // When none of its branches runs, neither would the core's: the form name is next.
  if (MergeRules().turnedPaperMerge && MergePaperTurned(ctx, in, fields)) return;
  const DWORD lengthAndWidth = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if ((fields & lengthAndWidth) == lengthAndWidth && in.dmPaperWidth > 0 && in.dmPaperLength > 0 &&
      (fields & DM_PAPERSIZE) == 0) {
    SetField(ctx, kDmPaperSize, in.dmPaperSize);
    SetField(ctx, kDmPaperLength, in.dmPaperLength);
    SetField(ctx, kDmPaperWidth, in.dmPaperWidth);
    SetFieldsBit(ctx, lengthAndWidth, true);
    SetFieldsBit(ctx, DM_PAPERSIZE, GetSettingRaw(ctx, kQdmHidden2Func24, nullptr) != 0);
    NotifyModules(ctx, 44, GetContextDevmode(ctx));
    SetSettingRaw(ctx, kQdmPaperFreeSizeLength, DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, (DWORD)in.dmPaperLength, 1200));
    SetSettingRaw(ctx, kQdmPaperFreeSizeWidth, DisplayUnitsToDots(DISPLAY_UNIT_TENTH_MM, (DWORD)in.dmPaperWidth, 1200));
  } else if ((fields & DM_PAPERSIZE) != 0) {
    MergePaperSizeField(ctx, in.dmPaperSize, shortOver, false);
  } else if ((fields & DM_ORIENTATION) != 0) {
    if ((CurrentFields(ctx) & DM_PAPERSIZE) != 0 && !IsFreeSizePaperId((DWORD)FieldValue(ctx, kDmPaperSize), ctx))
      FillPaperSizeFromModel(ctx);
  } else if ((fields & DM_FORMNAME) != 0) {
    SettingItem *form = FindItemById(ctx, kDmFormName);
    if (form == nullptr) return;
    WCHAR name[CCHFORMNAME + 1] = {0};
    std::memcpy(name, in.dmFormName, sizeof(in.dmFormName));
    WCHAR current[CCHFORMNAME + 1] = {0};
    GetItemString(ctx, form, current);
    if (name[0] == 0) {
      SetItemString(ctx, form, u"");
    } else if (current[0] != 0 && AcceptAnyValue(0, ctx)) {
      SetItemString(ctx, form, name);
      SetFieldsBit(ctx, DM_FORMNAME, true);
    } else {
      SetFieldsBit(ctx, DM_FORMNAME, false);
    }
  }
}

// Asks the modules for a replacement of an unusable resolution (event 32); the value
// they leave, or the one asked about.
static LONG AskModulesForResolution(DriverContext *ctx, SettingItem *item, LONG value) {
  ResolutionRequest request = {GetContextDevmode(ctx), item, value};
  NotifyModules(ctx, 32, &request);
  return request.value;
}

// The user print macro's values 32 to 39 and 160 name quality entries 0 to 7 and 128.
#define USER_MACRO_FIRST_ENTRY 32u
#define USER_MACRO_LAST_LISTED 39u
#define USER_MACRO_WIDE_ENTRY 160u

// The quality entry the raw user print macro names, or -1.
static LONG UserMacroQualityEntry(DriverContext *ctx) {
  if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) != 1) return -1;
  const ULONGLONG macro = GetSettingRaw(ctx, kQdmUserPrintMacro, nullptr);
  if ((macro >= USER_MACRO_FIRST_ENTRY && macro <= USER_MACRO_LAST_LISTED) || macro == USER_MACRO_WIDE_ENTRY)
    return (LONG)(macro - USER_MACRO_FIRST_ENTRY);
  return -1;
}

// Without a dialog, the resolution of the quality entry the macro names becomes the
// DEVMODE's; the settings themselves are left as they were.
static void ApplyUserMacroResolution(DriverContext *ctx) {
  const LONG entry = UserMacroQualityEntry(ctx);
  if (entry < 0) return;
  PushSettingsSnapshot(ctx);
  ApplyQualitySlot(ctx, (DWORD)entry);
  const LONG resolution = (LONG)GetSettingRaw(ctx, kQdmDstResolutionW, nullptr);
  PopSettingsSnapshot(ctx, TRUE);
  if (resolution != FieldValue(ctx, kDmPrintQuality)) SetField(ctx, kDmPrintQuality, resolution);
}

void MergePrintQuality(BYTE *current, const BYTE *incoming, DriverContext *ctx) {
  if (current == nullptr || incoming == nullptr || ctx == nullptr) return;
  DEVMODEW in;
  std::memcpy(&in, incoming, sizeof(in));
  const LONG q = in.dmPrintQuality;
  SettingItem *dest = FindItemById(ctx, kQdmDstResolutionW);
  if (IsQualityPresetValue(q)) ResetFieldToDefault(ctx, kDmPrintQuality, DriverDefault(ctx, DD_PRINT_QUALITY));
  else if (IsPrintQualityValid(q, ctx)) SetField(ctx, kDmPrintQuality, q);
  else if (dest != nullptr) SetField(ctx, kDmPrintQuality, AskModulesForResolution(ctx, dest, q));
  else SetField(ctx, kDmPrintQuality, DriverDefault(ctx, DD_PRINT_QUALITY));

  // The resolution chosen must be one the rules allow: by resolution mode for a
  // Numeric resolution feature, else as the destination resolution itself.
  const LONG quality = FieldValue(ctx, kDmPrintQuality);
  SettingItem *both = FindItemById(ctx, kQdmDstResolutionBoth);
  SettingItem *item = dest;
  LONG candidate = quality;
  if (GetFeatureType(kQdmDstResolutionW, ctx) == FEATURE_TYPE_NUMERIC && both != nullptr) {
    const WORD chosen = (WORD)GetSettingRaw(ctx, kQdmDstResolutionBoth, nullptr);
    const ResolutionRow *chosenRow = FindResolutionMode(chosen);
    if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 1 && chosenRow != nullptr && chosenRow->xDpi == quality) {
      item = both;
      candidate = chosen;
    } else {
      WORD mode = GetResolutionModeForDpi((WORD)quality);
      while (mode != 0 && IsValueAllowedByFeature(both, kQdmDstResolutionBoth, mode, ctx) != VALUE_VALID)
        mode = GetNextResolutionModeForDpi((WORD)quality, mode);
      if (mode != 0) {
        item = both;
        candidate = mode;
      }
    }
  }
  if (item != nullptr && IsValueAllowedByFeature(item, (DWORD)item->id, (ULONGLONG)(LONGLONG)candidate, ctx) != VALUE_VALID) {
    const LONG answer = AskModulesForResolution(ctx, item, candidate);
    if (item == both) {
      const ResolutionRow *row = FindResolutionMode((WORD)answer);
      if (row != nullptr) SetField(ctx, kDmPrintQuality, row->xDpi);
    } else {
      SetField(ctx, kDmPrintQuality, answer);
    }
  }
  const DWORD flags = ctx->work != nullptr ? ctx->work->mergeFlags : 0;
  if (GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) == 1 && (flags & MERGE_NO_UI) != 0 && (flags & DM_PROMPT) != 0)
    ApplyUserMacroResolution(ctx);
  if ((flags & MERGE_SETTINGS_FILE) == 0) {
    const LONG required = GetRequiredResolutionChange(ctx, 0);
    if (required != 0) SetField(ctx, kDmPrintQuality, required);
  }
  SetFieldsBit(ctx, DM_PRINTQUALITY, true);
}

// A field kept when its check passes, else the driver default; the bit is set.
static void MergeCheckedField(DriverContext *ctx, DWORD id, LONG value, BOOL (*valid)(LONG, DriverContext *),
                              LONG driverDefault, DWORD bit) {
  SetField(ctx, id, valid(value, ctx) ? value : driverDefault);
  if (bit != 0) SetFieldsBit(ctx, bit, true);
}

void MergePublicFields(BYTE *current, const BYTE *incoming, DriverContext *ctx) {
  if (current == nullptr || incoming == nullptr || ctx == nullptr) return;
  DEVMODEW in;
  std::memcpy(&in, incoming, sizeof(in));
  const DWORD f = in.dmFields;
  struct Copied {
    DWORD bit;
    DWORD id;
    LONG value;
  };
  const Copied copied[] = {
      {DM_ORIENTATION, kDmOrientation, in.dmOrientation}, {DM_PAPERSIZE, kDmPaperSize, in.dmPaperSize},
      {DM_PAPERLENGTH, kDmPaperLength, in.dmPaperLength}, {DM_PAPERWIDTH, kDmPaperWidth, in.dmPaperWidth},
      {DM_SCALE, kDmScale, in.dmScale},                   {DM_COPIES, kDmCopies, in.dmCopies},
      {DM_DEFAULTSOURCE, kDmDefaultSource, in.dmDefaultSource}, {DM_PRINTQUALITY, kDmPrintQuality, in.dmPrintQuality},
      {DM_COLOR, kDmColor, in.dmColor},                   {DM_DUPLEX, kDmDuplex, in.dmDuplex},
      {DM_YRESOLUTION, kDmYResolution, in.dmYResolution}, {DM_TTOPTION, kDmTTOption, in.dmTTOption},
      {DM_COLLATE, kDmCollate, in.dmCollate},             {DM_ICMMETHOD, kDmICMMethod, (LONG)in.dmICMMethod},
      {DM_ICMINTENT, kDmICMIntent, (LONG)in.dmICMIntent}, {DM_MEDIATYPE, kDmMediaType, (LONG)in.dmMediaType},
      {DM_DITHERTYPE, kDmDitherType, (LONG)in.dmDitherType},
  };
  for (const Copied &c : copied) {
    if ((f & c.bit) != 0) SetField(ctx, c.id, c.value);
  }
  if ((f & DM_DEFAULTSOURCE) != 0) {
    if (!IsDefaultSourceValid(in.dmDefaultSource, ctx)) ResetFieldToDefault(ctx, kDmDefaultSource, DriverDefault(ctx, DD_DEFAULT_SOURCE));
    SetFieldsBit(ctx, DM_DEFAULTSOURCE, true);
  }
  if ((f & DM_ORIENTATION) != 0) {
    if (!IsOrientationValid(in.dmOrientation, ctx)) ResetFieldToDefault(ctx, kDmOrientation, DriverDefault(ctx, DD_ORIENTATION));
    SetFieldsBit(ctx, DM_ORIENTATION, true);
  }
  MergePaper(ctx, in, f);
  if ((f & DM_SCALE) != 0 && !InFieldLimits(ctx, kDmScale, in.dmScale, 1, 1000)) SetField(ctx, kDmScale, DriverDefault(ctx, DD_SCALE));
  SetFieldsBit(ctx, DM_SCALE, false);
  if ((f & DM_COPIES) != 0) {
    const LONG most = (LONG)GetDescriptionValue(GetContextDescription(ctx), DD_MAX_COPIES);
    if (!InFieldLimits(ctx, kDmCopies, in.dmCopies, 1, most)) SetField(ctx, kDmCopies, DriverDefault(ctx, DD_COPIES));
    SetFieldsBit(ctx, DM_COPIES, true);
  }
  if ((f & DM_MEDIATYPE) != 0) MergeCheckedField(ctx, kDmMediaType, (LONG)in.dmMediaType, IsMediaTypeValid, DriverDefault(ctx, DD_MEDIA_TYPE), 0);
  if ((f & DM_PRINTQUALITY) != 0) MergePrintQuality(current, incoming, ctx);
  SetField(ctx, kDmYResolution, FieldValue(ctx, kDmPrintQuality));
  SetFieldsBit(ctx, DM_YRESOLUTION, true);
  if ((f & DM_DUPLEX) != 0) MergeCheckedField(ctx, kDmDuplex, in.dmDuplex, IsDuplexValid, DriverDefault(ctx, DD_DUPLEX), DM_DUPLEX);
  if ((f & DM_COLOR) != 0) MergeCheckedField(ctx, kDmColor, in.dmColor, IsColorValid, DriverDefault(ctx, DD_COLOR), DM_COLOR);
  // The remaining fields set their bit only when kept.
  struct Kept {
    DWORD bit;
    DWORD id;
    LONG value;
    BOOL (*valid)(LONG, DriverContext *);
    int slot;
  };
  const Kept kept[] = {
      {DM_TTOPTION, kDmTTOption, in.dmTTOption, IsTrueTypeOptionValid, DD_TT_OPTION},
      {DM_ICMMETHOD, kDmICMMethod, (LONG)in.dmICMMethod, IsIcmMethodValid, DD_ICM_METHOD},
      {DM_ICMINTENT, kDmICMIntent, (LONG)in.dmICMIntent, IsIcmIntentValid, DD_ICM_INTENT},
      {DM_DITHERTYPE, kDmDitherType, (LONG)in.dmDitherType, IsDitherTypeValid, DD_DITHER_TYPE},
  };
  for (const Kept &k : kept) {
    if ((f & k.bit) == 0) continue;
    if (k.valid(k.value, ctx)) SetFieldsBit(ctx, k.bit, true);
    else SetField(ctx, k.id, DriverDefault(ctx, k.slot));
  }
  SetFieldsBit(ctx, DM_COLLATE, false);
  SetField(ctx, kDmCollate, 0);
  if (IsSortTypeSelectable(ctx)) {
    SetFieldsBit(ctx, DM_COLLATE, true);
    LONG collate = GetSettingRaw(ctx, kQdmFuncSelectSort, nullptr) != 0 ? 1 : 0;
    if ((f & DM_COLLATE) != 0) collate = in.dmCollate == 1 ? 1 : 0;
    SetField(ctx, kDmCollate, collate);
  }
}

// The binding type that fits the duplex direction of dmDuplex D in orientation O.
static DWORD FittingDuplexType(DWORD type, bool shortSideFamily) {
  if (shortSideFamily) {
    if (type == 1 || type == 17 || type == 20) return type;
    if (type == 18 || type == 19) return 17;
    if (type == 21 || type == 22) return 20;
    return 1;
  }
  if (type == 2 || type == 3 || type == 18 || type == 19 || type == 21 || type == 22) return type;
  if (type == 17) return 19;
  if (type == 20) return 22;
  return 3;
}

static void SyncDuplexSettings(DriverContext *ctx) {
  const LONG d = FieldValue(ctx, kDmDuplex);
  const bool landscape = FieldValue(ctx, kDmOrientation) == 2;
  if (d == 2 || d == 3) {
    const bool firstFamily = (d == 2 && landscape) || (d == 3 && !landscape);
    if (GetSettingRaw(ctx, kQdmFuncSelectDuplex, nullptr) == 0) {
      SetSettingRaw(ctx, kQdmFuncSelectDuplex, 1);
      SetSettingRaw(ctx, kQdmDuplexType, firstFamily ? 1 : 3);
    } else {
      SetSettingRaw(ctx, kQdmDuplexType, FittingDuplexType((DWORD)GetSettingRaw(ctx, kQdmDuplexType, nullptr), firstFamily));
    }
  } else if (GetCustomFuncSetting(ctx, kWdmCustomFunc0) == 0) {
    SetSettingRaw(ctx, kQdmFuncSelectDuplex, 0);
  }
}

// The quality file of the entry the user print macro names loads its settings. Without the
// user macro in use: qdmUseUserMacro's value; with a macro that names no entry (the settings
// API and the rendering library take 32 to 39 only, the user interface also 160): the macro;
// else 0 (also when the path's memory cannot be had).
LONG LoadUserMacroQualityFile(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return 0;
  const ULONGLONG use = GetSettingRaw(ctx, kQdmUseUserMacro, nullptr);
  if (use != 1) return (LONG)use;
  const ULONGLONG macro = GetSettingRaw(ctx, kQdmUserPrintMacro, nullptr);
  const bool listed = macro >= USER_MACRO_FIRST_ENTRY && macro <= USER_MACRO_LAST_LISTED;
  // Entry 128 (macro 160) is the user interface's and the rendering library's, not the settings API's.
  if (!listed && !(macro == USER_MACRO_WIDE_ENTRY && GetCoreBuild() != CORE_BUILD_SETTINGS_API)) return (LONG)macro;
  const DWORD entry = (DWORD)(macro - USER_MACRO_FIRST_ENTRY);
  WCHAR key[PRESET_KEY_CHARS];
  WCHAR *path = static_cast<WCHAR *>(AllocZero(MAX_PATH * sizeof(WCHAR)));
  if (path == nullptr) return 0;
  FormatQualityKey(key, PRESET_KEY_CHARS, entry);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store != nullptr && store[0] != 0 && section != nullptr && section[0] != 0) {
    ReadIniString(section, key, u"", path, MAX_PATH, store);
    LoadSettingsFile(ctx->printer, path, SETTINGS_FILE_WORK_ONLY | SETTINGS_FILE_QUALITY, ctx);
    // The rendering library never reads the set name back.
    if ((ctx->work->mergeFlags & MERGE_KEEP_DISABLED) != 0 && GetCoreBuild() != CORE_BUILD_RENDERING)
      LoadUserSetName(ctx, key);
  }
  FreeIfNotNull(path);
  return 0;
}
// The custom page geometry when fields has both paper sizes, positive in the current
// DEVMODE, and not the paper; else the geometry of the paper when fields has it. TRUE when
// one of them ran.
static bool ResolveDocumentGeometryBy(DriverContext *ctx, BYTE *current, DWORD fields) {
  const DWORD lengthAndWidth = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if ((fields & lengthAndWidth) == lengthAndWidth && (fields & DM_PAPERSIZE) == 0 &&
      FieldValue(ctx, kDmPaperLength) > 0 && FieldValue(ctx, kDmPaperWidth) > 0) {
    ComputeDevmodeCustomPageGeometry(current, ctx);
    return true;
  }
  if ((fields & DM_PAPERSIZE) == 0) return false;
  ResolveDevmodeDocumentPaperGeometry(current, (DWORD)(WORD)GetSettingRaw(ctx, kDmPaperSize, nullptr), ctx);
  return true;
}

// The page geometry after the public fields in `both` changed: the document paper by
// those fields (an orientation alone by the current DEVMODE's own), then the output paper.
static void ResolvePaperGeometry(DriverContext *ctx, BYTE *current, DWORD both) {
  if (!ResolveDocumentGeometryBy(ctx, current, both) && (both & DM_ORIENTATION) != 0)
    ResolveDocumentGeometryBy(ctx, current, CurrentFields(ctx));
  ResolveOutputPaperGeometry((DWORD)(WORD)GetSettingRaw(ctx, kQdmOutPaperSize, nullptr), kQdmOutPaperSize, ctx, nullptr);
}

void SyncPrivateFromPublicFields(BYTE *current, const BYTE *incoming, DriverContext *ctx) {
  if (current == nullptr || incoming == nullptr || ctx == nullptr) return;
  DEVMODEW in;
  std::memcpy(&in, incoming, sizeof(in));
  const DWORD both = in.dmFields & CurrentFields(ctx);
  if ((both & DM_DUPLEX) != 0) SyncDuplexSettings(ctx);
  if ((both & DM_MEDIATYPE) != 0) {
    SetSettingRaw(ctx, kQdmMediaType, (ULONGLONG)(LONGLONG)(SHORT)(GetSettingRaw(ctx, kDmMediaType, nullptr) & 0xFFFFu));
  }
  ReloadSelectedStamp(ctx);
  LoadUserMacroQualityFile(ctx);
  NotifyModules(ctx, 36, nullptr);
  NotifyModules(ctx, 13, nullptr);
  SendModuleRequest(ctx, 124);
  const DWORD flags = ctx->work != nullptr ? ctx->work->mergeFlags : 0;
  if ((flags & MERGE_SETTINGS_FILE) == 0) SyncResolutionFromPrintQuality(nullptr, ctx);
  ResolvePaperGeometry(ctx, current, both);
  RefreshStatusBytes(ctx);
  SetSettingRaw(ctx, kWdmUIStart, 0);
  ValRepairAllSettings(current, ctx, VALREPAIR_AFTER_MERGE);
}

// The private part of the working copy: used, upgraded in place, or replaced by the
// context's own. FALSE when the upgrade's copy cannot be had.
static BOOL ClassifyPrivatePart(DriverContext *ctx, BYTE *working) {
  BYTE *own = GetContextDevmode(ctx);
  if (IsPrivateAreaCurrent(working)) return TRUE;
  int version = IsPrivateAreaSameModel(working) ? CompareDevmodeVersion(working) : -1;
  if (version == 0) return TRUE;
  if (version == 1) {
    BYTE *saved = static_cast<BYTE *>(AllocZero(KORV_DEVMODE_TOTAL_SIZE));
    if (saved == nullptr) return FALSE;
    std::memcpy(saved, own, KORV_DEVMODE_TOTAL_SIZE);
    std::memcpy(own, working, KORV_DEVMODE_TOTAL_SIZE);
    UpgradeDevmode(own, ctx);
    std::memcpy(working, own, KORV_DEVMODE_TOTAL_SIZE);
    std::memcpy(own, saved, KORV_DEVMODE_TOTAL_SIZE);
    FreeIfNotNull(saved);
    return TRUE;
  }
  std::memcpy(working + KORV_DEVMODE_PUBLIC_SIZE, own + KORV_DEVMODE_PUBLIC_SIZE, KORV_DEVMODE_PRIVATE_SIZE);
  return TRUE;
}

// The private part of the working copy over the context's, keeping the environment.
static void TakePrivatePart(DriverContext *ctx, const BYTE *working, DWORD flags) {
  BYTE *own = GetContextDevmode(ctx);
  BYTE status[ENVIRONMENT_BYTE_COUNT];
  for (size_t i = 0; i < ENVIRONMENT_BYTE_COUNT; ++i) status[i] = GetDmStatusByteInDevmode(own, kEnvironmentBytes[i]);
  const BYTE lockMethod = GetLockPrnMethodInDevmode(own);
  const DWORD frontFunc = GetFrontFuncInDevmode(own);
  const DWORD notice = GetSupportFunc2BitsInDevmode(own);
  std::memcpy(own + KORV_DEVMODE_PUBLIC_SIZE, working + KORV_DEVMODE_PUBLIC_SIZE, KORV_DEVMODE_PRIVATE_SIZE);
  for (size_t i = 0; i < ENVIRONMENT_BYTE_COUNT; ++i) SetDmStatusByteInDevmode(own, kEnvironmentBytes[i], status[i]);
  if (IsFeatureKindEnabled(ctx, 2, 0) && IsPrintTypeLocked(ctx) &&
      GetSettingRaw(ctx, kQdmFunc2SelectPreviewFlag, nullptr) == 0 && (flags & MERGE_PDEV) == 0)
    SetLockPrnMethodInDevmode(own, lockMethod);
  SetFrontFuncInDevmode(own, frontFunc);
  if ((flags & MERGE_KEEP_NOTICE_BITS) != 0) {
    const DWORD bits = (GetSupportFunc2BitsInDevmode(own) & ~0x3u) | (notice & 0x3u);
    WriteLe32(own + DM_OFS_SUPPORT_FUNC2, bits);
  }
}

// The toolbox plug-in, when listed and registered, takes over tint block, copy
// protection, watermark and toner save, and the N-up kinds it draws itself.
static void ApplyToolboxPlugin(DriverContext *ctx) {
  char path[MAX_PATH] = {0};
  const BOOL idListed = HasToolboxPluginId(ctx);
  const BOOL registered = idListed && GetToolboxPluginPath(ctx, path);
  if (ctx->work != nullptr) {
    ctx->work->toolbox.idListed = idListed;
    ctx->work->toolbox.registered = registered;
  }
  if (idListed && registered) {
    SetSettingRaw(ctx, kQdmFunc2SelectTintBlockUI, 1);
    SetSettingRaw(ctx, kQdmFuncSelectCopyProtect, 1);
    SetSettingRaw(ctx, kQdmFuncSelectWaterMark, 0);
    SetSettingRaw(ctx, kQdmFuncSelectTonerSave, 0);
    const ULONGLONG post = GetSettingRaw(ctx, kQdmNUPPOSTKind, nullptr);
    if (post == 10 || post == 11) {
      SetSettingRaw(ctx, kQdmFuncSelectNup, 0);
      SetSettingRaw(ctx, kQdmNUPPOSTKind, 1);
      SetSettingRaw(ctx, kQdmNUPType, FieldValue(ctx, kDmOrientation) == 1 ? 1 : 3);
    }
  } else {
    SetSettingRaw(ctx, kQdmFunc2SelectTintBlockUI, 0);
  }
}

// Status bytes 1218 (the preview add-on) and 1230 (the job-binder add-on) from the
// installation's add-on tests; the rendering library keeps the incoming bytes.
static void RefreshAddOnStatusBytes(DriverContext *ctx) {
  if (!MergeRules().refreshAddOns) return;
  SetDmPreviewAddOnFlag(ctx, IsAddOnInstalled(ADDON_KIND_PREVIEW, ctx) ? 1u : 0u);
  SetDmDorvaskAddOnFlag(ctx, IsAddOnInstalled(ADDON_KIND_JOB_BINDER, ctx) ? 1u : 0u);
}

static void ResolveFreeSizeAndOutputPaper(DriverContext *ctx) {
  const DWORD paper = (DWORD)(WORD)GetSettingRaw(ctx, kDmPaperSize, nullptr);
  if (IsFreeSizePaperId(paper, ctx)) FillFreeSizeSlot(ctx, paper);
  ResolveOutputPaperGeometry((DWORD)(WORD)GetSettingRaw(ctx, kQdmOutPaperSize, nullptr), kQdmOutPaperSize, ctx, nullptr);
}

BOOL MergeDevmode(DriverContext *ctx, const BYTE *incoming, DWORD flags) {
  if ((flags & (DM_MODIFY | MERGE_NO_UI)) == 0) return TRUE;
  BYTE *own = GetContextDevmode(ctx);
  if (own == nullptr || ctx->work == nullptr) return FALSE;
  ctx->work->mergeFlags = flags;
  if ((flags & MERGE_SETTINGS_FILE) == 0) SetSettingRaw(ctx, kWdmCtrlWorkPrompt, (flags & DM_PROMPT) != 0 ? 1 : 0);
  BYTE *working = static_cast<BYTE *>(AllocZero(KORV_DEVMODE_TOTAL_SIZE));
  if (working == nullptr) return FALSE;
  std::memcpy(working, own, KORV_DEVMODE_TOTAL_SIZE);
  BOOL ok = TRUE;
  if (incoming != nullptr) {
    CopyDevmodeSameVersion(incoming, working);
    // A private part copied only in part keeps the caller's section offsets; the
    // working copy becomes the head of the context's block, whose items are found
    // through its own offsets.
    DmWritePrivateSizes(working);
    ok = ClassifyPrivatePart(ctx, working);
  }
  if (ok) {
    if (MergeRules().quickBlock) QuickApplyBlock(ctx, working);
    flags |= ctx->work->mergeFlags & MERGE_QUICK_BLOCK;
    TakePrivatePart(ctx, working, flags);

    // Bits the model decides whatever the DEVMODE says.
    SetSettingRaw(ctx, kQdmQualityFuncTextBitmapSupport, GetFeatureDefault(kQdmQualityFuncTextBitmapSupport, ctx) != 0 ? 1 : 0);
    if (GetFeatureDefault(kWdmCustomFunc1, ctx) != 0) SetSettingRaw(ctx, kQdmHidden2Func7, 1);

    if ((flags & MERGE_START_DOC) != 0 && GetSettingRaw(ctx, kWdmImageFormJob, nullptr) != 0) {
      SetSettingRaw(ctx, kQdmFuncSelectScale, 0);
      SetSettingRaw(ctx, kQdmOutPaperSize, 1024);
      SetSettingRaw(ctx, kQdmExtOutput2A4Fit, 0);
    }
    const DWORD pluginFlags = DM_PROMPT | DM_MODIFY | MERGE_PDEV | MERGE_START_DOC | MERGE_SETTINGS_API | MERGE_SETTINGS_FILE;
    if (IsFeatureBitSet(8) && IsFeatureKindEnabled(ctx, 3, 0) && (flags & pluginFlags) != 0) ApplyToolboxPlugin(ctx);
    if (IsFeatureKindEnabled(ctx, 2, 0) && (flags & kReloadFlags) != 0) {
      LoadLockedSettings(ctx->printer, ctx);
      if (IsServerPrinter(ctx)) {
        NotifyModules(ctx, 60, nullptr);
        NotifyModules(ctx, 59, nullptr);
      }
    }
    const BYTE *source = incoming != nullptr ? working : nullptr;
    MergePublicFields(own, source, ctx);
    RefreshAddOnStatusBytes(ctx);
    if ((flags & DM_PROMPT) != 0 && MergeRules().jobCodeItems) LoadJobCodeItems(ctx, 14495);
    if ((flags & MERGE_SETTINGS_FILE) == 0 && (flags & kReloadFlags) != 0) LoadPrinterItems(ctx->printer, ctx, 1, 0);
    const DWORD uiPluginFlags = DM_PROMPT | MERGE_START_DOC | MERGE_SETTINGS_API | MERGE_SETTINGS_FILE;
    if (IsFeatureBitSet(10) && IsFeatureKindEnabled(ctx, 4, 0) && (flags & uiPluginFlags) != 0) QueryUiControlPlugins(ctx);
    if (source != nullptr) SyncPrivateFromPublicFields(own, source, ctx);
    else ValRepairAllSettings(own, ctx, VALREPAIR_AFTER_MERGE);
    ULONGLONG flagValue = flags;
    NotifyModules(ctx, 52, &flagValue);
    SetSettingRaw(ctx, kQdmExtOutputEMFSpool, 1);
    SetSettingRaw(ctx, kWdmUIStart, 0);
    const DWORD ruleFlags = DM_PROMPT | MERGE_START_DOC | MERGE_SETTINGS_API | MERGE_DEVICE_CAPS | MERGE_DEVICE_SHEET |
                            MERGE_QUERY_PRINT | MERGE_SETTINGS_FILE;
    if ((flags & ruleFlags) != 0) RunAllTransacts(ctx);
    if ((ctx->work->mergeFlags & (MERGE_QUICK_BLOCK | DM_PROMPT)) != 0) SyncSettingsFromDevmode(own, ctx, 2);
    else ResolveFreeSizeAndOutputPaper(ctx);
  }
  FreeIfNotNull(working);
  return ok;
}
