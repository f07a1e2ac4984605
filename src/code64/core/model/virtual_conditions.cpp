// Computed conditions: the cached setting readers, the free-size paper tests and the
// finisher family tests.
#include "model/virtual_conditions.h"

#include "driver_description.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// Answers questions about the current settings: one setting's raw value, whether a paper code is a
// free size, and whether a finisher family is present. Setting reads go through slots in
// ctx->work->conditionReaders, where the first successful lookup leaves its SettingItem for later
// reads. The named readers own the first slots and each finisher table test owns a run behind
// them, so these tests share no slot. A kept item wins over the id passed in, so a slot has to
// serve one setting while the work area lives. The machine id picks the settings for tray 5 and
// the Fin50 variants.
#define MACHINE_ID_DEFAULT 93u

// ---- Setting readers ----

// Reader slots after the named readers: one run per family test.
enum FamilySlots {
  // Each offset is the width of the run before it and must cover the count the matching test
  // passes to AnyBitSet: four for the Fin50 family, six for Fin1Dom with Fin2Dom, one for Fin3Dom,
  // five for the rest. If a run were too narrow, two tests would share a slot and one would read
  // the other's kept item.
  SLOTS_FIN2000 = CONDITION_READER_COUNT,
  SLOTS_FIN3000 = SLOTS_FIN2000 + 5,
  SLOTS_FINMF = SLOTS_FIN3000 + 5,
  SLOTS_FIN50_FAMILY = SLOTS_FINMF + 5,
  SLOTS_FIN50_UNIT = SLOTS_FIN50_FAMILY + 4,
  SLOTS_FIN100 = SLOTS_FIN50_UNIT + 5,
  SLOTS_FIN1DOM = SLOTS_FIN100 + 5,
  SLOTS_FIN1DOM_2DOM = SLOTS_FIN1DOM + 5,
  SLOTS_FIN3DOM = SLOTS_FIN1DOM_2DOM + 6,
  SLOTS_FIN4DOM = SLOTS_FIN3DOM + 1,
  SLOTS_END = SLOTS_FIN4DOM + 5
};
static_assert(SLOTS_END <= KORV_CONDITION_READERS, "the work area holds every reader slot");

// Settings of the named readers; 0 where the machine id chooses (tray 5).
static const DWORD kReaderSettings[CONDITION_READER_COUNT] = {
    kDmOrientation, kDmDefaultSource, kQdmCoverInputTray, kQdmMPInputTray, kQdmFuncSelectStaple,
    kQdmStapleType, kQdmFuncSelectPunch, kQdmPunchType, kQdmFuncSelectNup, kQdmNUPType,
    kQdmFuncSelectDuplex, kQdmDuplexType,
    kQdmTray1Paper, kQdmTray2Paper, kQdmTray3Paper, kQdmTray4Paper, 0, kQdmTray6Paper, kQdmTray7Paper,
    kQdmTray26PaperLCT1, kQdmTray28PaperManual, kQdmTray29PaperMulti, kQdmTray30PaperExt1,
    kQdmTrayOrient0, kQdmTrayOrient1, kQdmTrayOrient2, kQdmTrayOrient3, 0, kQdmTrayOrient5, kQdmTrayOrient6,
    kQdmTrayOrient25, kQdmTrayOrient27, kQdmTrayOrient28, kQdmTrayOrient29,
    kQdmTrayLock0, kQdmTrayLock1, kQdmTrayLock2, kQdmTrayLock3, 0, kQdmTrayLock5, kQdmTrayLock6,
    kQdmTrayLock25, kQdmTrayLock27, kQdmTrayLock28,
    kQdmSourceOptionTypeManual, kQdmSourceOptionTypeMulti, kQdmSourceOptionTypeLCT1,
    kQdmOutputOptionTypeFin1000, kQdmOutputOptionTypeFinBF, kQdmOutputOptionType14, kQdmOutputOptionType15,
    kQdmOutputOption3TypePunch3,
};

DWORD GetConditionMachineId(DriverContext *ctx) {
  // Without a description the default 93 applies, which HasOwnTray5 accepts, so tray 5 then reads
  // its own settings.
  const DriverDescription *description = ctx != nullptr ? ctx->description : nullptr;
  return description != nullptr ? (DWORD)GetDescriptionValue(description, DD_MACHINE_ID) : MACHINE_ID_DEFAULT;
}

// Tray 5 is its own tray on these machines, else the large-capacity tray's settings serve.
static bool HasOwnTray5(DWORD machine) { return machine == 93 || machine == 144 || machine == 150; }

// The table order has to follow ConditionReader entry by entry; the three tray 5 readers hold 0
// there and must be caught by the switch. For READER_TRAY5_PAPER, machine 144 gives kQdmTray5Paper
// and machine 162 gives kQdmTray26PaperLCT1, the id READER_LCT_PAPER also reads, though through
// another slot.
DWORD ConditionReaderSetting(DriverContext *ctx, ConditionReader reader) {
  if (reader < 0 || reader >= CONDITION_READER_COUNT) return 0;
  const bool own = HasOwnTray5(GetConditionMachineId(ctx));
  switch (reader) {
    case READER_TRAY5_PAPER: return own ? kQdmTray5Paper : kQdmTray26PaperLCT1;
    case READER_TRAY5_ORIENT: return own ? kQdmTrayOrient4 : kQdmTrayOrient25;
    case READER_TRAY5_LOCK: return own ? kQdmTrayLock4 : kQdmTrayLock25;
    default: return kReaderSettings[reader];
  }
}

// The raw value of `id` through slot `slot`: the kept item, else a lookup that fills it.
static ULONGLONG ReadThroughSlot(DriverContext *ctx, DWORD slot, DWORD id) {
  // A missing work area reads as 0, so the family tests then answer 0.
  if (ctx == nullptr || ctx->work == nullptr || slot >= KORV_CONDITION_READERS) return 0;
  SettingItem **kept = &ctx->work->conditionReaders[slot];
  // Only the item is kept, not its value, which is read again on each call; `id` plays no part
  // once the slot is filled.
  if (*kept != nullptr) return ReadItemValue(ctx, *kept);
  return GetSettingRaw(ctx, id, kept);
}

ULONGLONG ReadConditionSetting(DriverContext *ctx, ConditionReader reader) {
  // The range is checked before the slot array is indexed directly below, ahead of the check in
  // ReadThroughSlot.
  if (reader < 0 || reader >= CONDITION_READER_COUNT || ctx == nullptr || ctx->work == nullptr) return 0;
  // The id is chosen only while the slot is empty.
  SettingItem *kept = ctx->work->conditionReaders[reader];
  ULONGLONG value = kept != nullptr ? ReadItemValue(ctx, kept)
                                    : ReadThroughSlot(ctx, (DWORD)reader, ConditionReaderSetting(ctx, reader));
  // Only the low 16 bits count for this reader: 0x10001 gives 1, and 0x10000 gives 0.
  if (reader == READER_NUP_ON) value = (WORD)value;
  return value;
}

// ---- Paper codes ----

DWORD IsFreeSizePaper(DriverContext *ctx, DWORD paper) {
  (void)ctx;
  // The upper half of the argument is dropped, so 0x10100 is tested as 256.
  const WORD code = static_cast<WORD>(paper);
  return (code == 256 || (code >= 384 && code <= 393) || code == 448 || code == 449) ? 1 : 0;
}

DWORD IsTrayFreeSizePaper(DriverContext *ctx, DWORD paper) {
  (void)ctx;
  // Codes 256 and 448 pass IsFreeSizePaper but fail here.
  const WORD code = static_cast<WORD>(paper);
  return ((code >= 384 && code <= 393) || code == 449) ? 1 : 0;
}

// ---- Finisher families ----

// 1 when one of the `count` bits read through the slots from `base` is set.
static DWORD AnyBitSet(DriverContext *ctx, DWORD base, const DWORD *ids, DWORD count) {
  // Slot base + i belongs to ids[i], which ties the order of a bit table to its slots. The loop
  // stops at the first set bit, so the slots behind it may stay empty until a later call gets that
  // far.
  for (DWORD i = 0; i < count; ++i) {
    if (ReadThroughSlot(ctx, base + i, ids[i]) != 0) return 1;
  }
  return 0;
}

static const DWORD kFin2000Bits[] = {kQdmOutputOptionTypeFin2000, kQdmOutputOptionTypeFin2000NA,
                                     kQdmOutputOptionTypeFin2000EU, kQdmOutputOptionTypeFin2000NE,
                                     kQdmOutputOptionTypeFin2000NoPunch};
static const DWORD kFin3000Bits[] = {kQdmOutputOptionTypeFin3000, kQdmOutputOption2TypeFin3000NA2,
                                     kQdmOutputOption2TypeFin3000EU2, kQdmOutputOption2TypeFin3000NA3,
                                     kQdmOutputOption2TypeFin3000NoPunch};
static const DWORD kFinMFBits[] = {kQdmOutputOption2TypeFinMF, kQdmOutputOption2TypeFIN1NA,
                                   kQdmOutputOption2TypeFIN1EU, kQdmOutputOption2TypeFIN1NE,
                                   kQdmOutputOption2TypeFIN1NoPunch};
static const DWORD kFin50UnitBits[] = {kQdmOutputOption2TypeFin50, kQdmOutputOption2TypeFIN2NA,
                                       kQdmOutputOption2TypeFIN2EU, kQdmOutputOption2TypeFIN2NE,
                                       kQdmOutputOption2TypeFIN2NoPunch};
static const DWORD kFin100Bits[] = {kQdmOutputOption2TypeFin100, kQdmOutputOption2TypeFIN3NA,
                                    kQdmOutputOption2TypeFIN3EU, kQdmOutputOption2TypeFIN3NE,
                                    kQdmOutputOption2TypeFIN3NoPunch};
// Order matters: IsFin1DomFamilyInstalled reads only the first five entries, so Fin2Dom has to
// stay last.
static const DWORD kFin1DomBits[] = {kQdmOutputOption2TypeFin1Dom, kQdmOutputOption2TypeFIN4NA2,
                                     kQdmOutputOption2TypeFIN4EU, kQdmOutputOption2TypeFIN4NE,
                                     kQdmOutputOption2TypeFIN4NoPunch, kQdmOutputOption2TypeFin2Dom};
static const DWORD kFin3DomBits[] = {kQdmOutputOption2TypeFin3Dom};
// The four FIN4 ids also stand in kFin1DomBits, so one of them set makes both family tests return
// 1; only the first entry tells the two apart.
static const DWORD kFin4DomBits[] = {kQdmOutputOption2TypeFin4Dom, kQdmOutputOption2TypeFIN4NA2,
                                     kQdmOutputOption2TypeFIN4EU, kQdmOutputOption2TypeFIN4NE,
                                     kQdmOutputOption2TypeFIN4NoPunch};

// The Fin50 variant bits (NA, EU, NE, NoPunch) by machine id.
struct Fin50Variants {
  DWORD machines[3];  // 0 ends; the last row serves every other machine
  DWORD bits[4];
};
// The rows reuse ids of other families. On machine 162, for example,
// kQdmOutputOption2TypeFin3000NA2 counts for the Fin50 family and for IsFin3000Installed as well.
static const Fin50Variants kFin50Variants[] = {
    {{158, 165, 186},
     {kQdmOutputOption2TypeFIN4NA2, kQdmOutputOption2TypeFIN4EU, kQdmOutputOption2TypeFIN4NE,
      kQdmOutputOption2TypeFIN4NoPunch}},
    {{162, 0, 0},
     {kQdmOutputOption2TypeFin3000NA2, kQdmOutputOption2TypeFin3000EU2, kQdmOutputOption2TypeFIN2NE,
      kQdmOutputOption2TypeFin3000NA3}},
    {{0, 0, 0},
     {kQdmOutputOption2TypeFIN2NA, kQdmOutputOption2TypeFIN2EU, kQdmOutputOption2TypeFIN2NE,
      kQdmOutputOption2TypeFIN2NoPunch}},
};

static const DWORD *Fin50VariantBits(DWORD machine) {
  const DWORD rows = sizeof(kFin50Variants) / sizeof(kFin50Variants[0]);
  // The last row is left out of the search because it is the fallback for machines no other row
  // names.
  for (DWORD r = 0; r + 1 < rows; ++r) {
    for (DWORD m : kFin50Variants[r].machines) {
      // Zeros only pad a row; without this test machine id 0 would match the padding of the 162
      // row instead of reaching the fallback.
      if (m != 0 && m == machine) return kFin50Variants[r].bits;
    }
  }
  return kFin50Variants[rows - 1].bits;
}

// Works on real arrays only. Fin50VariantBits returns a pointer, so its caller passes the count 4
// itself.
#define COUNT_OF(a) (DWORD)(sizeof(a) / sizeof((a)[0]))

DWORD IsFin2000Installed(DriverContext *ctx) { return AnyBitSet(ctx, SLOTS_FIN2000, kFin2000Bits, COUNT_OF(kFin2000Bits)); }
DWORD IsFin3000Installed(DriverContext *ctx) { return AnyBitSet(ctx, SLOTS_FIN3000, kFin3000Bits, COUNT_OF(kFin3000Bits)); }
DWORD IsFin2250FamilyInstalled(DriverContext *ctx) { return IsFin2000Installed(ctx) || IsFin3000Installed(ctx) ? 1 : 0; }
DWORD IsFinMFFamilyInstalled(DriverContext *ctx) { return AnyBitSet(ctx, SLOTS_FINMF, kFinMFBits, COUNT_OF(kFinMFBits)); }
const DWORD *GetFin50VariantBits(DriverContext *ctx) { return Fin50VariantBits(GetConditionMachineId(ctx)); }

DWORD IsFin50FamilyInstalled(DriverContext *ctx) {
  return AnyBitSet(ctx, SLOTS_FIN50_FAMILY, Fin50VariantBits(GetConditionMachineId(ctx)), 4);
}
// Uses the same ids on every machine and adds kQdmOutputOption2TypeFin50, which the family test
// above does not read; with only that bit set, this returns 1 and the family test 0.
DWORD IsFin50UnitInstalled(DriverContext *ctx) {
  return AnyBitSet(ctx, SLOTS_FIN50_UNIT, kFin50UnitBits, COUNT_OF(kFin50UnitBits));
}
DWORD IsFin100FamilyInstalled(DriverContext *ctx) { return AnyBitSet(ctx, SLOTS_FIN100, kFin100Bits, COUNT_OF(kFin100Bits)); }
DWORD IsFin1DomFamilyInstalled(DriverContext *ctx) { return AnyBitSet(ctx, SLOTS_FIN1DOM, kFin1DomBits, 5); }
DWORD IsFin1DomOrFin2DomInstalled(DriverContext *ctx) {
  return AnyBitSet(ctx, SLOTS_FIN1DOM_2DOM, kFin1DomBits, COUNT_OF(kFin1DomBits));
}
DWORD IsFin3DomInstalled(DriverContext *ctx) { return AnyBitSet(ctx, SLOTS_FIN3DOM, kFin3DomBits, COUNT_OF(kFin3DomBits)); }
DWORD IsFin4DomFamilyInstalled(DriverContext *ctx) { return AnyBitSet(ctx, SLOTS_FIN4DOM, kFin4DomBits, COUNT_OF(kFin4DomBits)); }
