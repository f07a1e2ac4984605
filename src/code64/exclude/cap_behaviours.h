// What each capability answers, as data: one behaviour row per capability id with a
// handler, a kind with its parameters, the generic function of each kind, and the
// hand-written handlers the rows of the other capabilities name. The rows are generated
// source (generated/cap_behaviours.cpp).
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "exc_tables.h"

enum CapKind : uint8_t {
  CAP_KIND_ONE = 1,          // always 1
  CAP_KIND_HAS_NODE,         // HasSettingNode(setting)
  CAP_KIND_AVAILABLE,        // IsSettingAvailable(setting, 0, param flags)
  CAP_KIND_LEVEL_ABOVE,      // the API level above param
  CAP_KIND_FUNCTION_BITS,    // level at least extra and a bit of param in "KORVAPIFunc1"
  CAP_KIND_OPTION_IDS,       // CapGetOptionIds(setting)
  CAP_KIND_OPTION_NAMES,     // CapGetOptionNames(setting, param width, extra lists)
  CAP_KIND_WORD_LIST,        // CapGetWordList over the paper values of setting
  CAP_KIND_STRING_LIST,      // CapGetStringList over the paper names, param width
  CAP_KIND_SELECTABLE,       // ListSelectableValues(setting)
  CAP_KIND_SETTING_VALUES,   // CapGetSettingValues(setting)
  CAP_KIND_VALUE_NAMES,      // CapGetSettingValueNames(setting, param mode, 64 bytes)
  CAP_KIND_MM_LIMIT,         // a margin, shift or creep limit in 0.1 mm: param set, extra which
  CAP_KIND_COLOUR_LIMIT,     // low 16 bits of the numeric record's maximum (param 1) or minimum
  CAP_KIND_PAPER_EXTENT16,   // GetPaperExtent(param), i16 pair in the buffer
  CAP_KIND_PAPER_EXTENT32,   // GetPaperExtentLimits(param), i32 pair in the buffer, answer 1
  CAP_KIND_SCALE_LIMIT,      // GetScaleLimits, largest (param 1) or smallest
  CAP_KIND_TEXT_LENGTH,      // the largest text length of setting's text record
  CAP_KIND_RAW_VALUE,        // the raw value of setting (extra 1: 0 unless available)
  CAP_KIND_HAND,             // the row's own function
};

// Flags of `extra` for the list kinds.
#define CAP_FAIL_GIVES_ZERO 0x1u   // a failing list answers 0
#define CAP_GATE_BY_QUERY 0x2u     // the gate capability is asked through the capability query

// Lists CAP_KIND_OPTION_NAMES takes its values and names from.
#define CAP_NAMES_OPTIONS 0u  // the option values and names of the setting
#define CAP_NAMES_BINS 1u     // the paper sources
#define CAP_NAMES_PAPERS 2u   // the paper values and names for the setting

// Sets of CAP_KIND_MM_LIMIT, and which limit: the first setting's largest (0) or smallest (1),
// the second's largest (2) or smallest (3).
#define CAP_LIMITS_ODD_EVEN 0u
#define CAP_LIMITS_SHIFT 1u
#define CAP_LIMITS_CREEP 2u

struct CapBehaviourRow {
  uint32_t capabilityId;
  CapKind kind;
  uint16_t setting;     // the setting the kind reads; 0 none
  uint16_t param;
  uint16_t extra;
  uint16_t gate;        // a capability that must answer nonzero first; 0 none
  uint16_t entryBytes;  // one list entry; 0 for a flag or a value
  CapQueryFn hand;      // CAP_KIND_HAND only
};

#define CAP_BEHAVIOUR_ROWS 151
extern const CapBehaviourRow kCapBehaviourTable[CAP_BEHAVIOUR_ROWS];

// The behaviour row of a capability id; none without one. Its index in the table (for
// per-id state), or -1.
const CapBehaviourRow *CapFindBehaviour(uint32_t capabilityId);
int32_t CapBehaviourIndex(uint32_t capabilityId);
// The query every descriptor with a handler names: the row's kind, run.
int32_t CapRunBehaviour(DriverContext *ctx, uint32_t capabilityId, void *buffer);
// The handler of another capability, called directly (no gates, no printer opening).
int32_t CapRunDirect(DriverContext *ctx, uint32_t capabilityId, void *buffer);
// Whether the list a capability's handler writes (called directly) holds `value`: 1 yes,
// 0 no (also for an empty list or a refusal), -1 no memory for the list.
int CapListHolds(DriverContext *ctx, uint32_t capabilityId, uint32_t value);

// The hand-written handlers.
int32_t CapColourPrinting(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 8
int32_t CapLandscapeRotation(DriverContext *ctx, uint32_t capabilityId, void *buffer);   // 9
int32_t CapPaperDimensions(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 12
int32_t CapLargestCopyCount(DriverContext *ctx, uint32_t capabilityId, void *buffer);    // 17
int32_t CapJobTypes(DriverContext *ctx, uint32_t capabilityId, void *buffer);            // 18
int32_t CapScaling(DriverContext *ctx, uint32_t capabilityId, void *buffer);             // 19
int32_t CapCoverSheets(DriverContext *ctx, uint32_t capabilityId, void *buffer);         // 22
int32_t CapMarkPaper(DriverContext *ctx, uint32_t capabilityId, void *buffer);           // 23
int32_t CapDuplex(DriverContext *ctx, uint32_t capabilityId, void *buffer);              // 25
int32_t CapWatermarkKinds(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 30
int32_t CapWatermarkNumbers(DriverContext *ctx, uint32_t capabilityId, void *buffer);    // 32
int32_t CapWatermarkNames(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 33
int32_t CapShiftMargin(DriverContext *ctx, uint32_t capabilityId, void *buffer);         // 34
int32_t CapEmulations(DriverContext *ctx, uint32_t capabilityId, void *buffer);          // 45
int32_t CapFileMergeAction(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 49
int32_t CapHardDiskPrint(DriverContext *ctx, uint32_t capabilityId, void *buffer);       // 50, 51
int32_t CapResolutionModes(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 54
int32_t CapMarkPaperTypes(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 56
int32_t CapColourModes(DriverContext *ctx, uint32_t capabilityId, void *buffer);         // 61
int32_t CapFoldTypes(DriverContext *ctx, uint32_t capabilityId, void *buffer);           // 75
int32_t CapSeparationCycle(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 76
int32_t CapPrinterStampKinds(DriverContext *ctx, uint32_t capabilityId, void *buffer);   // 77
int32_t CapAuthentication(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 82
int32_t CapUserPresets(DriverContext *ctx, uint32_t capabilityId, void *buffer);         // 85
int32_t CapUserPresetNames(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 86
int32_t CapAuthenticationStates(DriverContext *ctx, uint32_t capabilityId, void *buffer);  // 92
int32_t CapLoadShareValues(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 93
int32_t CapCoverMediaType(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 98
int32_t CapChapterPages(DriverContext *ctx, uint32_t capabilityId, void *buffer);        // 100
int32_t CapDuplexTypesOn(DriverContext *ctx, uint32_t capabilityId, void *buffer);       // 103
int32_t CapDuplexTypesAllowed(DriverContext *ctx, uint32_t capabilityId, void *buffer);  // 104
int32_t CapNupTypes(DriverContext *ctx, uint32_t capabilityId, void *buffer);            // 105
int32_t CapNupTypesAllOrders(DriverContext *ctx, uint32_t capabilityId, void *buffer);   // 106
int32_t CapMarginOverlap(DriverContext *ctx, uint32_t capabilityId, void *buffer);       // 110
int32_t CapFoldingUnit(DriverContext *ctx, uint32_t capabilityId, void *buffer);         // 126
int32_t CapUserMacroValues(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 271
int32_t CapUserMacroNames(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 272
int32_t CapTonerSavePlace(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 274
int32_t CapTonerSaveLevels(DriverContext *ctx, uint32_t capabilityId, void *buffer);     // 275
int32_t CapColourMatching(DriverContext *ctx, uint32_t capabilityId, void *buffer);      // 276
int32_t CapMatchingModes(DriverContext *ctx, uint32_t capabilityId, void *buffer);       // 281
int32_t CapMatchingModeNames(DriverContext *ctx, uint32_t capabilityId, void *buffer);   // 282

// The handle the capability query runs for (0 outside one), for handlers that ask another
// capability through it.
int32_t CapCurrentHandle(void);

// The text of a setting into one 8-bit slot of `width` bytes, NUL-ended within it; false
// when it cannot be read or converted.
bool CapSettingTextToSlot(DriverContext *ctx, DWORD settingId, char *slot, uint32_t width);
