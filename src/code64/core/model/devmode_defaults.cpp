// The settings block a full context starts from: the spooler's stored DEVMODE when it
// is this driver's and model's, else the model defaults checked field by field against
// the driver's fixed public-field defaults; and the refresh of the derived values.
#include "model/devmode_defaults.h"

#include <cstddef>
#include <cstring>

#include "settings/module_dispatch.h"
#include "devmode_private.h"
#include "driver_description.h"
#include "model/description_cache.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/paper_geometry.h"
#include "model/option_availability.h"
#include "model/value_validation.h"
#include "persistence/spooler_devmode.h"
#include "services/core_build.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/resource_libraries.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "settings/devmode_syncs.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "static_tables.h"

// How a field's driver default treats its dmFields bit.
enum FieldBitRule { BIT_UNCHANGED, BIT_SET, BIT_CLEAR };

struct PublicFieldDefault {
  DWORD settingId;
  int slot;          // the driver description's slot, or -1 for `fixed`
  DWORD fixed;
  DWORD bit;
  FieldBitRule rule;
};

static const PublicFieldDefault kPublicDefaults[] = {
    {kDmSpecVersion, DD_SPEC_VERSION, 0, 0, BIT_UNCHANGED},
    {kDmDriverVersion, DD_DRIVER_VERSION, 0, 0, BIT_UNCHANGED},
    {kDmSize, -1, KORV_DEVMODE_PUBLIC_SIZE, 0, BIT_UNCHANGED},
    {kDmDriverExtra, -1, KORV_DEVMODE_PRIVATE_SIZE, 0, BIT_UNCHANGED},
    {kDmFields, DD_FIELDS, 0, 0, BIT_UNCHANGED},
    {kDmOrientation, DD_ORIENTATION, 0, DM_ORIENTATION, BIT_SET},
    {kDmPaperSize, DD_PAPER_SIZE, 0, DM_PAPERSIZE, BIT_SET},
    {kDmPaperLength, DD_PAPER_LENGTH, 0, DM_PAPERLENGTH, BIT_CLEAR},
    {kDmPaperWidth, DD_PAPER_WIDTH, 0, DM_PAPERWIDTH, BIT_CLEAR},
    {kDmScale, DD_SCALE, 0, 0, BIT_UNCHANGED},
    {kDmCopies, DD_COPIES, 0, DM_COPIES, BIT_SET},
    {kDmDefaultSource, DD_DEFAULT_SOURCE, 0, DM_DEFAULTSOURCE, BIT_SET},
    {kDmPrintQuality, DD_PRINT_QUALITY, 0, DM_PRINTQUALITY, BIT_SET},
    {kDmColor, DD_COLOR, 0, 0, BIT_UNCHANGED},
    {kDmDuplex, DD_DUPLEX, 0, DM_DUPLEX, BIT_SET},
    {kDmYResolution, DD_Y_RESOLUTION, 0, 0, BIT_UNCHANGED},
    {kDmTTOption, DD_TT_OPTION, 0, DM_TTOPTION, BIT_SET},
    {kDmCollate, DD_COLLATE, 0, 0, BIT_UNCHANGED},
    {kDmICMMethod, DD_ICM_METHOD, 0, 0, BIT_UNCHANGED},
    {kDmICMIntent, DD_ICM_INTENT, 0, 0, BIT_UNCHANGED},
    {kDmMediaType, DD_MEDIA_TYPE, 0, 0, BIT_UNCHANGED},
    {kDmDitherType, DD_DITHER_TYPE, 0, 0, BIT_UNCHANGED},
};

// The dmFields bit a kept field sets (0: kept without touching dmFields).
static DWORD KeptFieldBit(DWORD id) {
  switch (id) {
    case kDmOrientation: return DM_ORIENTATION;
    case kDmPaperSize: return DM_PAPERSIZE;
    case kDmCopies: return DM_COPIES;
    case kDmDefaultSource: return DM_DEFAULTSOURCE;
    case kDmPrintQuality: return DM_PRINTQUALITY;
    case kDmColor: return DM_COLOR;
    case kDmDuplex: return DM_DUPLEX;
    case kDmYResolution: return DM_YRESOLUTION;
    case kDmTTOption: return DM_TTOPTION;
    case kDmICMMethod: return DM_ICMMETHOD;
    case kDmICMIntent: return DM_ICMINTENT;
    case kDmDitherType: return DM_DITHERTYPE;
    default: return 0;
  }
}

static void SetFieldsBit(DriverContext *ctx, DWORD bit, bool on) {
  if (bit == 0) return;
  const DWORD fields = (DWORD)GetSettingRaw(ctx, kDmFields, nullptr);
  SetSettingRaw(ctx, kDmFields, on ? (fields | bit) : (fields & ~bit));
}

static LONG FieldValue(DriverContext *ctx, DWORD id) { return (LONG)GetSettingRaw(ctx, id, nullptr); }

static void ApplyDriverDefault(DriverContext *ctx, const PublicFieldDefault &row) {
  const ULONGLONG value = row.slot >= 0 ? GetDescriptionValue(GetContextDescription(ctx), row.slot) : row.fixed;
  SetSettingRaw(ctx, row.settingId, value);
  if (row.rule == BIT_SET) SetFieldsBit(ctx, row.bit, true);
  else if (row.rule == BIT_CLEAR) SetFieldsBit(ctx, row.bit, false);
}

static const PublicFieldDefault *FindPublicDefault(DWORD id) {
  for (const PublicFieldDefault &row : kPublicDefaults) {
    if (row.settingId == id) return &row;
  }
  return nullptr;
}

static void ApplyDriverDefaultOf(DriverContext *ctx, DWORD id) {
  const PublicFieldDefault *row = FindPublicDefault(id);
  if (row != nullptr) ApplyDriverDefault(ctx, *row);
}

static const NumericRecord *NumericRangeOf(const FeatureNode *node) {
  if (node == nullptr || (GetFeatureNodeTypeWord(node) & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_NUMERIC) return nullptr;
  return static_cast<const NumericRecord *>(node->payload);
}

static bool InNumericRange(const FeatureNode *node, LONG v) {
  const NumericRecord *range = NumericRangeOf(node);
  return range != nullptr && v >= range->minimum && v <= range->maximum;
}

// dmPrintQuality and dmYResolution: a PickOne value above 0, a Numeric value in range,
// or one of the quality presets, for a model with a PickOne or Numeric feature.
static bool IsResolutionFieldKept(DriverContext *ctx, DWORD id) {
  const FeatureNode *node = FindFeatureForSetting(id, ctx);
  const WORD type = GetFeatureType(id, ctx);
  const LONG v = (SHORT)FieldValue(ctx, id);
  if (node == nullptr || (type != FEATURE_TYPE_PICK_ONE && type != FEATURE_TYPE_NUMERIC)) return false;
  if (IsQualityPresetValue(v)) return true;
  return type == FEATURE_TYPE_PICK_ONE ? v > 0 : InNumericRange(node, v);
}

// Whether the field's current value (its model default) stays; dmPaperLength/Width,
// dmYResolution, dmCollate and dmFormName are handled by the caller.
static bool IsFieldKept(DriverContext *ctx, DWORD id) {
  const FeatureNode *node = FindFeatureForSetting(id, ctx);
  const WORD type = GetFeatureType(id, ctx);
  const LONG v = (SHORT)FieldValue(ctx, id);
  const bool pickOne = node != nullptr && type == FEATURE_TYPE_PICK_ONE;
  switch (id) {
    case kDmSpecVersion: case kDmDriverVersion: case kDmSize: case kDmDriverExtra: case kDmFields:
      return node != nullptr;
    case kDmOrientation: return pickOne && (v == 1 || v == 2);
    case kDmPaperSize: return node != nullptr && type == FEATURE_TYPE_PICK_PAGE && ((v >= 1 && v <= 118) || v >= 256);
    case kDmScale: return (pickOne && v > 0) || (node != nullptr && type == FEATURE_TYPE_NUMERIC && InNumericRange(node, v));
    case kDmCopies: return node != nullptr && type == FEATURE_TYPE_NUMERIC && InNumericRange(node, v) && v > 0;
    case kDmDefaultSource: return node != nullptr && type == FEATURE_TYPE_PICK_SLOT && ((v >= 1 && v <= 15) || v >= 256);
    case kDmPrintQuality: return IsResolutionFieldKept(ctx, id);
    case kDmColor: case kDmTTOption: return pickOne && v > 0;
    case kDmDuplex: return node != nullptr && (type == FEATURE_TYPE_PICK_ONE || type == FEATURE_TYPE_BOOLEAN) && v > 0;
    case kDmICMMethod: case kDmICMIntent: case kDmDitherType: case kDmMediaType:
      return pickOne && GetSettingRaw(ctx, id, nullptr) != 0;
    default: return true;
  }
}

// dmPaperLength (other = dmPaperWidth) or the reverse.
static void CheckPaperDimension(DriverContext *ctx, DWORD id, DWORD other, DWORD bit) {
  const LONG v = (SHORT)FieldValue(ctx, id);
  const bool numeric = FindFeatureForSetting(id, ctx) != nullptr && GetFeatureType(id, ctx) == FEATURE_TYPE_NUMERIC;
  if (numeric && v > 0) SetFieldsBit(ctx, bit, (SHORT)FieldValue(ctx, other) > 0);
  else if (!(numeric && v == 0)) ApplyDriverDefaultOf(ctx, id);
}

static void CheckCollate(DriverContext *ctx) {
  if (!IsSortTypeSelectable(ctx)) {
    SetFieldsBit(ctx, DM_COLLATE, false);
    SetSettingRaw(ctx, kDmCollate, 0);
  } else if ((GetSettingRaw(ctx, kDmFields, nullptr) & DM_COLLATE) == 0) {
    SetSettingRaw(ctx, kDmCollate, GetSettingRaw(ctx, kQdmFuncSelectSort, nullptr) != 0 ? 1 : 0);
    SetFieldsBit(ctx, DM_COLLATE, true);
  }
}

static void CheckFormName(DriverContext *ctx) {
  SettingItem *item = FindItemById(ctx, kDmFormName);
  if (item == nullptr) return;
  const BYTE *name = GetItemAddress(ctx, item);
  const bool empty = name == nullptr || (name[0] == 0 && name[1] == 0);
  if (FindFeatureForSetting(kDmFormName, ctx) != nullptr && !empty) return;
  SetItemString(ctx, item, GetDescriptionText(GetContextDescription(ctx), DD_PAPER_NAME));
  SetFieldsBit(ctx, DM_FORMNAME, false);
}

// The public-field checks, in field order.
static void CheckPublicFields(DriverContext *ctx) {
  for (DWORD id = kDmSpecVersion; id <= kDmPanningHeight; ++id) {
    if (id == kDmPaperLength) CheckPaperDimension(ctx, kDmPaperLength, kDmPaperWidth, DM_PAPERLENGTH);
    else if (id == kDmPaperWidth) CheckPaperDimension(ctx, kDmPaperWidth, kDmPaperLength, DM_PAPERWIDTH);
    else if (id == kDmYResolution) {
      if (IsResolutionFieldKept(ctx, id)) SetFieldsBit(ctx, DM_YRESOLUTION, true);
      else if (FindFeatureForSetting(kDmPrintQuality, ctx) != nullptr) {
        if (!IsResolutionFieldKept(ctx, kDmPrintQuality)) ApplyDriverDefaultOf(ctx, kDmPrintQuality);
        SetSettingRaw(ctx, kDmYResolution, GetSettingRaw(ctx, kDmPrintQuality, nullptr));
      } else {
        ApplyDriverDefaultOf(ctx, id);
      }
    } else if (id == kDmCollate) CheckCollate(ctx);
    else if (id == kDmFormName) CheckFormName(ctx);
    else if (FindPublicDefault(id) != nullptr) {
      if (IsFieldKept(ctx, id)) SetFieldsBit(ctx, KeptFieldBit(id), true);
      else ApplyDriverDefaultOf(ctx, id);
    }
    // dmLogPixels to dmDisplayFrequency and dmICCManufacturer to dmPanningHeight stay.
  }
}

void SetPublicFieldsToDriverDefaults(BYTE *devmode, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr) return;
  for (const PublicFieldDefault &row : kPublicDefaults) ApplyDriverDefault(ctx, row);
  SettingItem *form = FindItemById(ctx, kDmFormName);
  if (form != nullptr) SetItemString(ctx, form, GetDescriptionText(GetContextDescription(ctx), DD_PAPER_NAME));
  SetFieldsBit(ctx, DM_FORMNAME, false);
  SetSettingRaw(ctx, kDmCollate, 0);
  static const DWORD kZeroed[] = {kDmLogPixels, kDmBitsPerPel, kDmPelsWidth, kDmPelsHeight, kDmDisplayFlags,
                                  kDmDisplayFrequency, kDmPanningWidth, kDmPanningHeight};
  for (DWORD id : kZeroed) SetSettingRaw(ctx, id, 0);
}

void ApplyPublicFieldDefaults(BYTE *devmode, DWORD mode, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr) return;
  if (mode == PUBLIC_DEFAULTS_CHECK) {
    CheckPublicFields(ctx);
  } else if (mode == PUBLIC_DEFAULTS_REBUILD) {
    SetItemsToDescriptionDefaults(ctx);
    AdoptSpoolerDevmode(ctx);
    CheckPublicFields(ctx);
  } else {
    SetPublicFieldsToDriverDefaults(devmode, ctx);
  }
}

static void StoreUiFontName(DriverContext *ctx, DWORD id) {
  WCHAR font[KORV_NAME_CHARS] = {0};
  GetUiFontName(ctx, font, KORV_NAME_CHARS);
  SettingItem *item = FindItemById(ctx, id);
  if (item != nullptr) SetItemString(ctx, item, font);
}

// The settings an administrator's lock keeps through the settings API's rebuild of the
// defaults, each with the lock bit that keeps it.
struct LockKeptSetting {
  DWORD id;
  DWORD lock;
};
static const LockKeptSetting kLockKept[] = {
    {kDmDefaultSource, kQdmLock000InfoBitTray},         {kQdmMediaType, kQdmLock000InfoBitMedia},
    {kQdmNUPPOSTKind, kQdmLock000InfoBitNupKind},       {kQdmFuncSelectDuplex, kQdmLock000InfoBitDuplex},
    {kQdmLockPrnMethod, kQdmLock000InfoBitPrintType},   {kQdmLockDstResolutionBoth, kQdmLock000InfoBitResolution},
    {kDmColor, kQdmLock001InfoBitColor},
};
#define LOCK_KEPT_COUNT (sizeof(kLockKept) / sizeof(kLockKept[0]))

// ---- The defaults worked out once per description ----
// A model default that is a number goes through the same steps in every context of a
// description: the description's default of the setting and its translation to the raw
// value. Both depend on the description and the item alone when the item's translation
// does not look at other settings, so they are worked out once, kept beside the listed
// description, and each context only writes the raw value (the write itself, with its
// marks, change classes and linked settings, is the context's own). Text defaults are
// resource texts of the current language and stay item by item, as does any item whose
// step cannot be kept or whose layout differs from the one the table was made from.

enum DefaultStepKind : BYTE { STEP_ITEM_BY_ITEM, STEP_FIXED };

struct DefaultStep {
  ULONGLONG raw;
  ULONGLONG itemId;
  ULONGLONG layout;
  const ValueTranslation *translation;
  DWORD settingId;  // the id the loop reads at this position
  DWORD found;      // the position FindItemById gives for it in a table of `count` items
  BYTE kind;
};

struct DefaultsTable {
  DWORD count;
  DefaultStep steps[1];
};

static bool g_useDefaultsTables = true;

void UseDefaultsTables(BOOL use) { g_useDefaultsTables = use != FALSE; }

static const ValueTranslation *TranslationOf(const SettingItem *item) {
  return item->extension != nullptr ? item->extension->translation : nullptr;
}

// Item types whose value is a number written in place (not a text or a copied block).
static bool IsNumberType(DWORD type) {
  return (type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31) || type == ITEM_TYPE_INT8 || type == ITEM_TYPE_UINT8 ||
         type == ITEM_TYPE_INT16 || type == ITEM_TYPE_UINT16 || type == ITEM_TYPE_UINT32 ||
         type == ITEM_TYPE_UINT32_COUNTER;
}

static void *MakeDefaultsTable(DriverContext *ctx) {
  const DWORD count = ctx->items != nullptr && ctx->items->items != nullptr ? ctx->items->count : 0;
  if (count == 0) return nullptr;
  DefaultsTable *table =
      static_cast<DefaultsTable *>(AllocZero(offsetof(DefaultsTable, steps) + count * sizeof(DefaultStep)));
  if (table == nullptr) return nullptr;
  table->count = count;
  for (DWORD i = 0; i < count; ++i) {
    DefaultStep &step = table->steps[i];
    step.settingId = (DWORD)ctx->items->items[i].id;
    const SettingItem *item = FindItemById(ctx, step.settingId);
    // The preset number's default is an option id turned into a number: left to the loop.
    if (item == nullptr || step.settingId == kQdmPresetNo || !IsNumberType(ITEM_TYPE(item)) || !IsRawValueFixed(item)) {
      step.kind = STEP_ITEM_BY_ITEM;
      continue;
    }
    step.kind = STEP_FIXED;
    step.found = (DWORD)(item - ctx->items->items);
    step.itemId = item->id;
    step.layout = item->layout;
    step.translation = TranslationOf(item);
    step.raw = ToRawValue(ctx, item, GetFeatureDefault(step.settingId, ctx));
  }
  return table;
}

// The description's table, when it was made from an item table of the context's length
// (FindItemById then gives the positions it holds).
static const DefaultsTable *DefaultsTableOf(DriverContext *ctx) {
  if (!g_useDefaultsTables || ctx->items == nullptr || ctx->items->items == nullptr) return nullptr;
  const DefaultsTable *table = static_cast<const DefaultsTable *>(GetDescriptionDefaultsTable(ctx, MakeDefaultsTable));
  return table != nullptr && table->count == ctx->items->count ? table : nullptr;
}

// Writes the kept default of the item at `position` (read as `id` by the loop); false when
// the table has none for it, and the loop then takes the item by itself.
static bool WriteFixedDefault(DriverContext *ctx, const DefaultsTable *table, DWORD position, DWORD id) {
  if (table == nullptr || position >= table->count) return false;
  const DefaultStep &step = table->steps[position];
  if (step.kind != STEP_FIXED || step.settingId != id) return false;
  SettingItem *item = &ctx->items->items[step.found];
  if (item->id != step.itemId || item->layout != step.layout || TranslationOf(item) != step.translation) {
    return false;
  }
  WriteItemValue(ctx, item, step.raw);
  return true;
}

void SetItemsToDescriptionDefaults(DriverContext *ctx) {
  BYTE *devmode = GetContextDevmode(ctx);
  if (devmode == nullptr || ctx->items == nullptr) return;
  // Read before the loop resets the lock bits themselves.
  bool kept[LOCK_KEPT_COUNT] = {};
  bool anyKept = false;
  if (GetCoreBuild() == CORE_BUILD_SETTINGS_API && IsFeatureKindEnabled(ctx, 2, 0)) {
    for (size_t k = 0; k < LOCK_KEPT_COUNT; ++k) {
      kept[k] = GetSettingRaw(ctx, kLockKept[k].lock, nullptr) != 0;
      anyKept = anyKept || kept[k];
    }
  }
  WriteDevmodePrivateHeader(devmode, ctx);
  const LanguageLibraryPass pass(ctx);
  const DefaultsTable *table = DefaultsTableOf(ctx);
  for (WORD i = 0; i < ctx->items->count; ++i) {
    const DWORD id = (DWORD)ctx->items->items[i].id;
    if (id >= kQdmFontTableNum && id <= kQdmOptionFont) continue;
    bool keep = false;
    for (size_t k = 0; anyKept && k < LOCK_KEPT_COUNT && !keep; ++k) keep = kept[k] && kLockKept[k].id == id;
    if (keep || WriteFixedDefault(ctx, table, i, id)) continue;
    const DWORD value = GetFeatureDefault(id, ctx);
    if (id == kQdmPresetNo) {
      // The model names presets by option id; a default below the first one is a number.
      SetSettingValue(ctx, id, value >= PRESET_FIRST_OPTION ? value - PRESET_FIRST_OPTION : value);
    } else {
      SetSettingValueOrResourceText(ctx, id, value);
    }
  }
  const WORD language = GetDriverFileLanguage(ctx);
  SetSettingRaw(ctx, kQdmLanguageID, language);
  SetSettingRaw(ctx, kQdmDspLanguageID, language);
  StoreUiFontName(ctx, kQdmHFFontName);
  StoreUiFontName(ctx, kQdmCopyProtectFontName);
  // The three charset settings from one look at the system's code page.
  const DWORD charset = GetAnsiCharsetCode();
  SetSettingRaw(ctx, kQdmAuthUserNameCharSet, charset);
  SetSettingRaw(ctx, kQdmAuthPasswordCharSet, charset);
  LoadDriverIdSetting(ctx);
  SetSettingRaw(ctx, kQdmCharSet, charset);
}

void StoreDriverVersionSetting(DriverContext *ctx) {
  SettingItem *item = FindItemById(ctx, kWdmDriverVersion);
  if (item != nullptr) SetItemString(ctx, item, GetDescriptionText(GetContextDescription(ctx), DD_VERSION_TEXT));
}

void SetWorkSettingsToDefaults(DriverContext *ctx) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->settings == nullptr) return;
  const LanguageLibraryPass pass(ctx);
  const DefaultsTable *table = DefaultsTableOf(ctx);
  for (WORD i = 0; i < ctx->items->count; ++i) {
    const SettingItem *item = &ctx->items->items[i];
    if (ITEM_SECTION(item) != KORV_SECTION_WORK || WriteFixedDefault(ctx, table, i, (DWORD)item->id)) continue;
    SetSettingValueOrResourceText(ctx, (DWORD)item->id, GetFeatureDefault((DWORD)item->id, ctx));
  }
  StoreDriverVersionSetting(ctx);
}

void RefreshStatusBytes(DriverContext *ctx) {
  SetDmUiModeChangeFlag(ctx, GetSettingRaw(ctx, kQdmUIModeChange, nullptr) != 0 ? 1u : 0u);
  SetDmBidiEnabledFlag(ctx, IsBidiEnabledPrinter(ctx) ? 1u : 0u);
  SetDmServerPrinterFlag(ctx, IsServerPrinter(ctx) ? 1u : 0u);
}

// The resolution fields from qdmDstResolutionW, then the page geometry at that resolution:
// the document paper of dmPaperSize (40-45) and the output paper of qdmOutPaperSize (47-52).
static void SyncDerivedGeometry(BYTE *devmode, DriverContext *ctx) {
  SyncPrintQualityFromDestResolution(nullptr, ctx);
  ResolveDevmodeDocumentPaperGeometry(devmode, (DWORD)(WORD)GetSettingRaw(ctx, kDmPaperSize, nullptr), ctx);
  ResolveOutputPaperGeometry((DWORD)(WORD)GetSettingRaw(ctx, kQdmOutPaperSize, nullptr), kQdmOutPaperSize, ctx, nullptr);
}

// dmDuplex and dmMediaType of the DEVMODE from the private settings they mirror.
static void SyncDuplexAndMediaFields(BYTE *devmode, DriverContext *ctx) {
  DEVMODEW fields;
  std::memcpy(&fields, devmode, sizeof(fields));
  SyncDevmodeDuplex(&fields, ctx);
  SyncDevmodeMediaType(&fields, ctx);
  std::memcpy(devmode + offsetof(DEVMODEW, dmDuplex), &fields.dmDuplex, sizeof(fields.dmDuplex));
  std::memcpy(devmode + offsetof(DEVMODEW, dmMediaType), &fields.dmMediaType, sizeof(fields.dmMediaType));
}

void RefreshDerivedSettings(BYTE *devmode, DriverContext *ctx, DWORD mode) {
  if (devmode == nullptr || ctx == nullptr) return;
  SyncDerivedGeometry(devmode, ctx);
  RefreshStatusBytes(ctx);
  if (mode == 1 || mode == 3 || mode == 4) StoreDriverTypeName(ctx);
  SetSettingRaw(ctx, kWdmUIStart, 0);
  NotifyModules(ctx, 53, nullptr);
  SetSettingRaw(ctx, kQdmExtOutputEMFSpool, 1);
}

void SyncSettingsFromDevmode(BYTE *devmode, DriverContext *ctx, DWORD mode) {
  if (devmode == nullptr || ctx == nullptr) return;
  RefreshDerivedSettings(devmode, ctx, mode);
  SyncDuplexAndMediaFields(devmode, ctx);
}

void FinishDefaultDevmode(BYTE *devmode, DriverContext *ctx) {
  if (devmode == nullptr || ctx == nullptr) return;
  ValRepairAllSettings(devmode, ctx, VALREPAIR_AFTER_DEFAULTS);
  RefreshDerivedSettings(devmode, ctx, 1);
  InitDevmodeExtension(ctx);
}

void LoadAllDefaults(DriverContext *ctx) {
  BYTE *devmode = GetContextDevmode(ctx);
  if (devmode == nullptr) return;
  SetItemsToDescriptionDefaults(ctx);
  StoreDriverVersionSetting(ctx);
  ApplyPublicFieldDefaults(devmode, PUBLIC_DEFAULTS_CHECK, ctx);
  FinishDefaultDevmode(devmode, ctx);
  InitDevmodeStatusBytes(ctx);
  const WORD language = GetHelpFileLanguage(ctx);
  SetSettingRaw(ctx, kQdmLanguageID, language);
  SetSettingRaw(ctx, kQdmDspLanguageID, language);
}

void AdoptSpoolerDevmode(DriverContext *ctx) {
  BYTE *current = GetContextDevmode(ctx);
  if (current == nullptr) return;
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(ctx->printer, 2));
  const DEVMODEW *stored = info != nullptr ? info->pDevMode : nullptr;
  const DEVMODEW *own = reinterpret_cast<const DEVMODEW *>(current);
  if (stored != nullptr && stored->dmSize != 0 && stored->dmDriverExtra != 0 && stored->dmDriverVersion != 0 &&
      stored->dmSize == own->dmSize && stored->dmDriverExtra == own->dmDriverExtra &&
      stored->dmDriverVersion == own->dmDriverVersion && stored->dmSize == KORV_DEVMODE_PUBLIC_SIZE &&
      stored->dmDriverExtra == KORV_DEVMODE_PRIVATE_SIZE &&
      IsPrivateAreaCurrent(reinterpret_cast<const BYTE *>(stored))) {
    std::memcpy(current, stored, KORV_DEVMODE_TOTAL_SIZE);
  }
  FreeIfNotNull(info);
}

SettingsBlock *BuildDefaultSettingsBlock(DriverContext *ctx, DWORD kind) {
  if (ctx == nullptr) return nullptr;
  SettingsBlock *block = static_cast<SettingsBlock *>(AllocZero(GetSettingsBlockSize()));
  if (block == nullptr) return nullptr;
  SettingsBlock *previous = ctx->settings;
  ctx->settings = block;
  if (kind != 3 && LoadSpoolerDevmode(ctx)) {
    DmWritePrivateSizes(block->bytes);
    // The rendering library leaves the work settings zero until stored settings fill them.
    if (GetCoreBuild() != CORE_BUILD_RENDERING) SetWorkSettingsToDefaults(ctx);
    if (kind == 1) RefreshDerivedSettings(block->bytes, ctx, 1);
  } else {
    LoadAllDefaults(ctx);
    AdoptSpoolerDevmode(ctx);
  }
  ctx->settings = previous;
  return block;
}
