// The compiled-in driver description (file names, versions, public DEVMODE defaults,
// custom-size limits, the model-name list) and the constant build switches.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

struct DriverContext;

// The name of the one model of the model-name list.
#define KORV_MODEL_NAME u"KORV SL93 Color Laser"

// One entry of the model-name list.
struct ModelNameEntry {
  const WCHAR *name;        // model name
  WORD modelNumbers[3];     // passed to the toolbox-UI plug-in
  WORD reserved;            // zero
  DWORD capabilityBits;     // becomes the context's capabilityBits
};
static_assert(sizeof(ModelNameEntry) == 24, "ModelNameEntry size");

struct ModelNameList {
  WORD count;
  const ModelNameEntry *entries;
};

// A slot of the description: a 64-bit number or a pointer.
union DescriptionSlot {
  ULONGLONG value;
  const WCHAR *text;
  const ModelNameList *models;
};
static_assert(sizeof(DescriptionSlot) == 8, "DescriptionSlot is 8 bytes");

#define DRIVER_DESCRIPTION_SLOTS 65

struct DriverDescription {
  DescriptionSlot slot[DRIVER_DESCRIPTION_SLOTS];
};
static_assert(sizeof(DriverDescription) == 520, "DriverDescription is 65 slots of 8 bytes");

// Slot numbers.
#define DD_SPEC_VERSION 0          // 0x401, default dmSpecVersion, DC_VERSION
#define DD_DRIVER_VERSION 1        // 0x400, default dmDriverVersion, DC_DRIVER
#define DD_STORE_FILE 2            // "QV7LW170.ini", the per-user settings store
#define DD_SPOOL_MODULE 3          // "QV7RS124.DLL"
#define DD_FIELDS 4                // 0x7F03, default dmFields
#define DD_MAX_COPIES 5            // 999, DC_COPIES
#define DD_LANDSCAPE_ROTATION 8    // 90, DC_ORIENTATION
#define DD_DEFAULT_RESOLUTION 9    // 600
#define DD_ORIENTATION 11          // defaults of the public fields, slots 11 to 23
#define DD_PAPER_SIZE 12
#define DD_PAPER_LENGTH 13
#define DD_PAPER_WIDTH 14
#define DD_SCALE 15
#define DD_COPIES 16
#define DD_DEFAULT_SOURCE 17
#define DD_PRINT_QUALITY 18
#define DD_COLOR 19
#define DD_DUPLEX 20
#define DD_Y_RESOLUTION 21
#define DD_TT_OPTION 22
#define DD_COLLATE 23
#define DD_PAPER_NAME 24           // "A4"
#define DD_ICM_METHOD 25           // defaults of dmICMMethod, dmICMIntent, dmMediaType, dmDitherType
#define DD_ICM_INTENT 26
#define DD_MEDIA_TYPE 27
#define DD_DITHER_TYPE 28
#define DD_MODEL_TAG 33            // 0x76697270, "priv"
#define DD_DEVMODE_VERSION 35      // 322
#define DD_MACHINE_ID 36           // 93
#define DD_DRIVER_TYPE 37          // 0
#define DD_REPAIR_RESOLUTION_W 38  // 600
#define DD_REPAIR_RESOLUTION_H 39  // 600
#define DD_REPAIR_LANGUAGE 40
#define DD_REPAIR_DSP_LANGUAGE 41
#define DD_REPAIR_DSP_UNIT 42
#define DD_REPAIR_EXT_PRINT_AREA 44
#define DD_REPAIR_KORV_VERSION 45  // 16
#define DD_EXTENSION_VERSION_1 47  // "01.00"
#define DD_EXTENSION_VERSION_2 48  // "01.00"
#define DD_FALLBACK_MODEL 49       // "JP"
#define DD_DRIVER_INI 51           // "QV7LW172.ini"
#define DD_SETTINGS_API_LIBRARY 53 // "QV7LW140.DLL"
#define DD_RESOURCE_LIBRARY 55     // "ZT620d64.dll"
#define DD_VERSION_TEXT 57         // "9.00"
#define DD_STAMP_DEVMODE_VERSION 58 // 322
#define DD_FREE_MIN_WIDTH 59       // 4724 (1/1200 inch)
#define DD_FREE_MAX_WIDTH 60       // 20408
#define DD_FREE_MIN_LENGTH 61      // 6046
#define DD_FREE_MAX_LENGTH 62      // 28062
#define DD_INSTALL_INI 63          // "QVINST.INI"
#define DD_MODEL_LIST 64           // model-name list

// The template's description, which every context copies.
const DriverDescription *GetTemplateDriverDescription();
// The context's own description, else (no context or none yet) the template's.
const DriverDescription *GetContextDescription(const DriverContext *ctx);

// Slot readers: 0 / none for a null description, a slot out of range, or a slot of the
// other kind (a number read as text or the reverse).
ULONGLONG GetDescriptionValue(const DriverDescription *description, int slot);
LPCWSTR GetDescriptionText(const DriverDescription *description, int slot);
const ModelNameList *GetDescriptionModelList(const DriverDescription *description);

// Build switches.
// TRUE for kinds 0 to 5 (kind taken as unsigned 16-bit).
BOOL IsFeatureKindEnabled(const DriverContext *ctx, DWORD kind, DWORD reserved);
// Bit (bit mod 32) of word (bit / 32) of the two-word feature bit array: 7, 8, 10, 11 set.
BOOL IsFeatureBitSet(DWORD bit);
// Test control: the two-word bit set IsFeatureBitSet answers from (NULL: the shipped one).
void SetFeatureBitsOverride(const DWORD *words);
// Free-size tray substitution: feature bit 15 (clear).
BOOL IsFreeSizeTraySubstitutionOn();
// FALSE unless feature bit `bit` is set and is 0 or 7; then the configuration-link test
// through the first (bit 0) or second (bit 7) link module.
BOOL IsLinkModuleAvailable(DWORD bit, DWORD reserved, DriverContext *ctx);
// The process-wide build option word (2).
DWORD GetBuildOptionWord();
#define BUILD_OPTION_JOB_PROMPT 0x2u  // job prompt at STARTDOC, authentication check of the pages
int ReturnTrue();
int ReturnFalse();
BOOL IsLockSwitchOn();
BOOL IsInstallFeatureEnabled(DWORD n);
void HandleOptionCodeHook(DWORD code, DriverContext *ctx);
void HandleInstalledOptionHook(DWORD settingId, DWORD deviceCode, DWORD *inOut, DriverContext *ctx);
