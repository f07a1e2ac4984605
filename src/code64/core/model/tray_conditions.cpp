// Tray paper conditions: the paper-source table, the candidate trays of automatic
// selection, the manual-feed choice by machine and the free-size matching machines.
#include "model/tray_conditions.h"

#include "driver_description.h"
#include "model/condition_paper_seams.h"
#include "model/virtual_conditions.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// Answers rule conditions about which paper the trays hold, using static tables that tie a source
// code to the reader slots of its tray. A question about a source takes one of three paths:
// automatic selection gathers candidate trays and compares each, the manual source is settled by
// machine number and installed options, and other codes go through the source table. The job-level
// answers first read dmDefaultSource and then follow the same paths, and the condition entry
// points turn a condition id into such a question. No state is kept here between calls.
#define NO_READER CONDITION_READER_COUNT

// A tray's readers: its paper, its orientation bit and its lock bit.
struct TrayReaders {
  // These are reader slots, not values, so the tables stay constant while the settings change. For
  // the feed flags an orientation reading of 1 is landscape and any other is portrait. A lock
  // reading other than 0 keeps the tray out of automatic selection and has no effect on a source
  // named directly.
  ConditionReader paper, orientation, lock;
};

static const TrayReaders kManualTray = {READER_MANUAL_PAPER, READER_MANUAL_ORIENT, READER_MANUAL_LOCK};
// No source code in the table leads to this tray: it is a candidate of automatic selection and
// stands in for the manual source when no manual tray is installed.
static const TrayReaders kMultiTray = {READER_MULTI_PAPER, READER_MULTI_ORIENT, READER_MULTI_LOCK};
static const TrayReaders kLctTray = {READER_LCT_PAPER, READER_LCT_ORIENT, READER_LCT_LOCK};

// How a source's tray matches a paper.
enum SourceKind {
  SOURCE_KIND_FIXED,  // trays 1 to 4: the free-size rule on the matching machines
  SOURCE_KIND_PLAIN,  // trays 5 to 7 and the large-capacity tray: equal codes only
  SOURCE_KIND_OTHER,  // a tray that only GetTrayPaperAndOrientation reports
};

struct SourceRow {
  WORD source;
  SourceKind kind;
  TrayReaders tray;
};

// The first seven rows must stay trays 1 to 7, because automatic selection takes them by position.
// The automatic and manual sources have no row: the manual code is handled before a lookup, and
// GetTrayPaperAndOrientation reports -1 for automatic selection because the lookup fails.
static const SourceRow kSources[] = {
    {SOURCE_TRAY1, SOURCE_KIND_FIXED, {READER_TRAY1_PAPER, READER_TRAY1_ORIENT, READER_TRAY1_LOCK}},
    {SOURCE_TRAY2, SOURCE_KIND_FIXED, {READER_TRAY2_PAPER, READER_TRAY2_ORIENT, READER_TRAY2_LOCK}},
    {SOURCE_TRAY3, SOURCE_KIND_FIXED, {READER_TRAY3_PAPER, READER_TRAY3_ORIENT, READER_TRAY3_LOCK}},
    {SOURCE_TRAY4, SOURCE_KIND_FIXED, {READER_TRAY4_PAPER, READER_TRAY4_ORIENT, READER_TRAY4_LOCK}},
    {SOURCE_TRAY5, SOURCE_KIND_PLAIN, {READER_TRAY5_PAPER, READER_TRAY5_ORIENT, READER_TRAY5_LOCK}},
    {SOURCE_TRAY6, SOURCE_KIND_PLAIN, {READER_TRAY6_PAPER, READER_TRAY6_ORIENT, READER_TRAY6_LOCK}},
    {SOURCE_TRAY7, SOURCE_KIND_PLAIN, {READER_TRAY7_PAPER, READER_TRAY7_ORIENT, READER_TRAY7_LOCK}},
    {SOURCE_LCT, SOURCE_KIND_PLAIN, {READER_LCT_PAPER, READER_LCT_ORIENT, READER_LCT_LOCK}},
    {SOURCE_EXTERNAL, SOURCE_KIND_OTHER, {READER_EXT_PAPER, READER_EXT_ORIENT, (ConditionReader)NO_READER}},
};

// Automatic selection: trays 1 to 7 (the first seven rows), each unless locked, then the
// installed large-capacity, multi-purpose and manual trays.
#define AUTO_FIXED_ROWS 7u

// Machines on which the manual tray is always there, and those that match free sizes.
static const DWORD kFixedManualMachines[] = {143, 147, 149, 164, 172};
static const DWORD kFreeSizeMatchMachines[] = {162, 165};
static const DWORD kAutoSearchMachines[] = {93,  142, 144, 146, 149, 150, 151, 158, 160, 162, 164,
                                            165, 166, 167, 170, 172, 174, 175, 179, 186, 190};
static const DWORD kAutoSearchByDriverType[] = {145, 148};
#define MACHINE_FREE_MANUAL 165u

// N is deduced from the array, so a machine list can grow without a separate count to keep in
// step.
template <size_t N>
static bool InList(const DWORD (&list)[N], DWORD value) {
  for (DWORD entry : list) {
    if (entry == value) return true;
  }
  return false;
}

// Only the low 16 bits are compared, so 65537 (0x10001) finds the row of source 1. A code without
// a row gives null, which callers must handle.
static const SourceRow *FindSource(DWORD source) {
  for (const SourceRow &row : kSources) {
    if (row.source == static_cast<WORD>(source)) return &row;
  }
  return nullptr;
}

// Cutting to 16 bits before widening keeps a paper code within 0 to 65535, so a reading can never
// equal the -1 that marks a source without a tray.
static LONG ReadPaper(DriverContext *ctx, ConditionReader reader) {
  return static_cast<LONG>(static_cast<WORD>(ReadConditionSetting(ctx, reader)));
}
// NO_READER must be caught here because it is no real slot; it reads as 0, which for a lock means
// not locked.
static LONG ReadBit(DriverContext *ctx, ConditionReader reader) {
  return reader == NO_READER ? 0 : static_cast<LONG>(static_cast<WORD>(ReadConditionSetting(ctx, reader)));
}
static bool IsSet(DriverContext *ctx, ConditionReader reader) { return ReadConditionSetting(ctx, reader) != 0; }
static bool IsFixedManual(DWORD machine) { return InList(kFixedManualMachines, machine); }
static bool IsFreeSize(DriverContext *ctx, LONG paper) { return IsFreeSizePaper(ctx, static_cast<DWORD>(paper)) != 0; }
static bool IsTrayFreeSize(DriverContext *ctx, LONG paper) { return IsTrayFreeSizePaper(ctx, static_cast<DWORD>(paper)) != 0; }

// A tray's paper against the paper asked for, with the free-size rule when it applies.
static bool PaperMatches(DriverContext *ctx, LONG trayPaper, LONG paper, bool freeRule) {
  // The paper asked for decides which rule holds. When it is a free size, the codes need not be
  // equal and the tray only has to hold a tray free size; a fixed size is compared for equality
  // even where the free-size rule applies.
  if (freeRule && IsFreeSize(ctx, paper)) return IsTrayFreeSize(ctx, trayPaper);
  return trayPaper == paper;
}

DWORD IsAutoTraySearchModel(DriverContext *ctx) {
  const DWORD machine = GetConditionMachineId(ctx);
  if (InList(kAutoSearchMachines, machine)) return 1;
  // Only machines 145 and 148 get past this line, and for them the driver type in the loaded
  // description must be 1. A missing context or description answers 0.
  if (!InList(kAutoSearchByDriverType, machine) || ctx == nullptr || ctx->description == nullptr) return 0;
  return GetDescriptionValue(ctx->description, DD_DRIVER_TYPE) == 1 ? 1 : 0;
}

// The trays automatic selection may take: none locked, the optional ones installed.
static DWORD AutoCandidates(DriverContext *ctx, const TrayReaders **out, DWORD capacity) {
  DWORD count = 0;
  // No installed setting is asked for trays 1 to 7, so the lock alone decides. With
  // AUTO_CANDIDATES_MAX (7 + 3 = 10) every candidate fits, and the capacity tests only matter for
  // a smaller array.
  for (DWORD i = 0; i < AUTO_FIXED_ROWS && count < capacity; ++i) {
    if (ReadBit(ctx, kSources[i].tray.lock) == 0) out[count++] = &kSources[i].tray;
  }
  if (count < capacity && IsSet(ctx, READER_LCT_INSTALLED) && ReadBit(ctx, READER_LCT_LOCK) == 0) out[count++] = &kLctTray;
  if (count < capacity && IsSet(ctx, READER_MULTI_INSTALLED) && ReadBit(ctx, READER_MULTI_LOCK) == 0) out[count++] = &kMultiTray;
  // A machine with a fixed manual tray counts it as present whatever the installed setting says;
  // the lock can still exclude it.
  const bool manual = IsFixedManual(GetConditionMachineId(ctx)) || IsSet(ctx, READER_MANUAL_INSTALLED);
  if (count < capacity && manual && ReadBit(ctx, READER_MANUAL_LOCK) == 0) out[count++] = &kManualTray;
  return count;
}
#define AUTO_CANDIDATES_MAX (AUTO_FIXED_ROWS + 3u)

// The feed flags of the candidates holding the paper (equal codes only); with an
// orientation wanted (0 or more), 1 when one holds it so loaded.
static DWORD AutoSelection(DriverContext *ctx, LONG paper, LONG orientation, bool anyOrientation) {
  const TrayReaders *candidates[AUTO_CANDIDATES_MAX];
  const DWORD count = AutoCandidates(ctx, candidates, AUTO_CANDIDATES_MAX);
  DWORD flags = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (ReadPaper(ctx, candidates[i]->paper) != paper) continue;
    const LONG bit = ReadBit(ctx, candidates[i]->orientation);
    // Flags add up over the trays: the paper at bit 0 in one tray and at bit 1 in another gives 1
    // | 2 = 3. In the other mode the flags stay 0, so the first tray with the wanted bit answers 1
    // and running out of trays answers 0.
    if (anyOrientation)
      flags |= bit == 1 ? FEED_LANDSCAPE : FEED_PORTRAIT;
    else if (bit == orientation)
      return 1;
  }
  return flags;
}

DWORD TrayHoldsPaper(DriverContext *ctx, DWORD source, LONG paper) {
  if (ctx == nullptr) return 0;
  const DWORD machine = GetConditionMachineId(ctx);
  const WORD code = static_cast<WORD>(source);
  if (code == SOURCE_AUTO) return AutoSelection(ctx, paper, 0, true) != 0 ? 1 : 0;
  if (code == SOURCE_MANUAL) {
    const LONG manual = ReadPaper(ctx, READER_MANUAL_PAPER);
    // A mismatch here is not final: when the manual tray is not set as installed, the
    // multi-purpose tray is compared further down.
    if (IsFixedManual(machine) && manual == paper) return 1;
    if (machine == MACHINE_FREE_MANUAL) return PaperMatches(ctx, manual, paper, true) ? 1 : 0;
    if (!IsSet(ctx, READER_MANUAL_INSTALLED))
      return IsSet(ctx, READER_MULTI_INSTALLED) && ReadPaper(ctx, READER_MULTI_PAPER) == paper ? 1 : 0;
    return manual == paper ? 1 : 0;
  }
  const SourceRow *row = FindSource(code);
  if (row == nullptr || row->kind == SOURCE_KIND_OTHER) return 0;
  // The free-size rule needs both a listed machine and one of trays 1 to 4, so on machine 162 tray
  // 5 still compares codes.
  const bool freeRule = row->kind == SOURCE_KIND_FIXED && InList(kFreeSizeMatchMachines, machine);
  return PaperMatches(ctx, ReadPaper(ctx, row->tray.paper), paper, freeRule) ? 1 : 0;
}

DWORD TrayHoldsPaperInOrientation(DriverContext *ctx, DWORD source, LONG paper, LONG orientation) {
  if (ctx == nullptr) return 0;
  const DWORD machine = GetConditionMachineId(ctx);
  const WORD code = static_cast<WORD>(source);
  if (code == SOURCE_AUTO) return AutoSelection(ctx, paper, orientation, false);
  if (code == SOURCE_MANUAL) {
    const LONG manual = ReadPaper(ctx, READER_MANUAL_PAPER);
    const LONG manualBit = ReadBit(ctx, READER_MANUAL_ORIENT);
    if (IsFixedManual(machine)) {
      // With a fixed manual tray the wrong orientation ends the question at once, while the right
      // orientation with another paper goes on to the installed-tray checks below.
      if (manualBit != orientation) return 0;
      if (manual == paper) return 1;
    }
    // For a free size on this machine the wanted orientation is not compared. Other sizes go on to
    // the last return, where orientation and code must both match.
    if (machine == MACHINE_FREE_MANUAL && IsFreeSize(ctx, paper)) return IsTrayFreeSize(ctx, manual) ? 1 : 0;
    if (machine != MACHINE_FREE_MANUAL && !IsSet(ctx, READER_MANUAL_INSTALLED)) {
      return IsSet(ctx, READER_MULTI_INSTALLED) && ReadBit(ctx, READER_MULTI_ORIENT) == orientation &&
                     ReadPaper(ctx, READER_MULTI_PAPER) == paper
                 ? 1
                 : 0;
    }
    return manualBit == orientation && manual == paper ? 1 : 0;
  }
  const SourceRow *row = FindSource(code);
  if (row == nullptr || row->kind == SOURCE_KIND_OTHER) return 0;
  if (ReadBit(ctx, row->tray.orientation) != orientation) return 0;
  const bool freeRule = row->kind == SOURCE_KIND_FIXED && InList(kFreeSizeMatchMachines, machine);
  return PaperMatches(ctx, ReadPaper(ctx, row->tray.paper), paper, freeRule) ? 1 : 0;
}

static DWORD MainSource(DriverContext *ctx) { return static_cast<WORD>(ReadConditionSetting(ctx, READER_DEFAULT_SOURCE)); }

DWORD MainSourceHoldsPaperInOrientation(DriverContext *ctx, LONG paper, LONG orientation) {
  if (ctx == nullptr) return 0;
  return TrayHoldsPaperInOrientation(ctx, MainSource(ctx), paper, orientation);
}

DWORD JobSourceHoldsPaperInOrientation(DriverContext *ctx, LONG paper, LONG orientation) {
  if (ctx == nullptr) return 0;
  DWORD source = MainSource(ctx);
  // The replacement names tray 1 directly, so its lock is not asked, unlike under automatic
  // selection.
  if (source == SOURCE_AUTO && !IsAutoTraySearchModel(ctx)) source = SOURCE_TRAY1;
  return TrayHoldsPaperInOrientation(ctx, source, paper, orientation);
}

// One tray gives one flag or 0, so both flags together can only come from automatic selection.
static DWORD FeedOf(DriverContext *ctx, const TrayReaders &tray, LONG paper, bool freeRule) {
  if (!PaperMatches(ctx, ReadPaper(ctx, tray.paper), paper, freeRule)) return 0;
  return ReadBit(ctx, tray.orientation) == 1 ? FEED_LANDSCAPE : FEED_PORTRAIT;
}

DWORD GetTrayPaperInfo(DriverContext *ctx, LONG paper) {
  if (ctx == nullptr) return 0;
  const DWORD machine = GetConditionMachineId(ctx);
  const DWORD source = MainSource(ctx);
  if (source == SOURCE_AUTO) return AutoSelection(ctx, paper, 0, true);
  if (source == SOURCE_MANUAL) {
    const bool freeRule = machine == MACHINE_FREE_MANUAL;
    // Once the manual tray is chosen, a paper mismatch gives 0 without trying the multi-purpose
    // tray.
    if (IsFixedManual(machine) || freeRule || IsSet(ctx, READER_MANUAL_INSTALLED))
      return FeedOf(ctx, kManualTray, paper, freeRule);
    return IsSet(ctx, READER_MULTI_INSTALLED) ? FeedOf(ctx, kMultiTray, paper, false) : 0;
  }
  const SourceRow *row = FindSource(source);
  if (row == nullptr || row->kind == SOURCE_KIND_OTHER) return 0;
  const bool freeRule = row->kind == SOURCE_KIND_FIXED && InList(kFreeSizeMatchMachines, machine);
  return FeedOf(ctx, row->tray, paper, freeRule);
}

void GetTrayPaperAndOrientation(DriverContext *ctx, DWORD source, LONG *paper, LONG *orientation) {
  // Both values stay -1 for a null context, for a code without a row and for the manual source
  // when neither the manual nor the multi-purpose tray is present.
  LONG outPaper = -1, outOrientation = -1;
  const TrayReaders *tray = nullptr;
  if (ctx != nullptr) {
    const WORD code = static_cast<WORD>(source);
    if (code == SOURCE_MANUAL) {
      if (IsFixedManual(GetConditionMachineId(ctx)) || IsSet(ctx, READER_MANUAL_INSTALLED))
        tray = &kManualTray;
      else if (IsSet(ctx, READER_MULTI_INSTALLED))
        tray = &kMultiTray;
    } else {
      const SourceRow *row = FindSource(code);
      if (row != nullptr) tray = &row->tray;
    }
  }
  if (tray != nullptr) {
    outPaper = ReadPaper(ctx, tray->paper);
    outOrientation = ReadBit(ctx, tray->orientation);
  }
  if (paper != nullptr) *paper = outPaper;
  if (orientation != nullptr) *orientation = outOrientation;
}

// The source each tray condition asks about.
struct TrayConditionRow {
  WORD id;
  WORD source;
};
// Conditions 824 and 829 both ask about tray 4. An id without a row answers 0.
static const TrayConditionRow kTrayConditions[] = {
    {820, SOURCE_AUTO},  {821, SOURCE_TRAY1}, {822, SOURCE_TRAY2}, {823, SOURCE_TRAY3},
    {824, SOURCE_TRAY4}, {825, SOURCE_LCT},   {826, SOURCE_MANUAL}, {829, SOURCE_TRAY4},
    {830, SOURCE_TRAY5}, {832, SOURCE_TRAY6}, {833, SOURCE_TRAY7},
};

DWORD TrayHoldsOutputPaperCondition(DriverContext *ctx, DWORD conditionId) {
  for (const TrayConditionRow &row : kTrayConditions) {
    if (row.id == conditionId)
      return TrayHoldsPaper(ctx, row.source, static_cast<LONG>(static_cast<WORD>(ConditionOutputPaperSize(ctx))));
  }
  return 0;
}

// The source setting of each extra-sheet condition; the first two have reader slots.
struct ExtraTrayRow {
  WORD id;
  WORD setting;
  ConditionReader reader;  // NO_READER: a plain read
};
static const ExtraTrayRow kExtraTrays[] = {
    {836, kQdmCoverInputTray, READER_COVER_TRAY},
    {837, kQdmMPInputTray, READER_MP_TRAY},
    {838, kQdmBackCoverInputTray, (ConditionReader)NO_READER},
    {839, kWdmChapterTray, (ConditionReader)NO_READER},
    {840, kQdmReverseCoverInputTray, (ConditionReader)NO_READER},
};

DWORD ExtraSheetTrayCondition(DriverContext *ctx, DWORD conditionId) {
  for (const ExtraTrayRow &row : kExtraTrays) {
    if (row.id != conditionId) continue;
    const ULONGLONG raw = row.reader == NO_READER ? GetSettingRaw(ctx, row.setting, nullptr) : ReadConditionSetting(ctx, row.reader);
    LONG paper = -1, orientation = -1;
    // The extra sheet's tray supplies the paper and orientation that the job's source is then
    // asked for. If the cover tray is source 2 holding paper 9 at bit 0, condition 836 is 1 when
    // the job feeds from source 1 and that tray also holds paper 9 at bit 0.
    GetTrayPaperAndOrientation(ctx, static_cast<WORD>(raw), &paper, &orientation);
    return JobSourceHoldsPaperInOrientation(ctx, paper, orientation);
  }
  return 0;
}
