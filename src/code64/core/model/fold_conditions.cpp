// Fold, fit-to paper and locked-default conditions. The fold tables and fold sources are
// chosen by the setting qdmMachineID, not by the machine the library is built for.
#include "model/fold_conditions.h"

#include "model/condition_paper_seams.h"
#include "model/sheet_conditions.h"
#include "model/tray_conditions.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// A fold-table row; a row whose paper is 0 ends the table. Kind 1 rows come first, and
// the first row with the paper decides.
struct FoldRow {
  // GetFoldKind walks a table until it meets paper 0, so 0 cannot be used as a real code and each
  // table must end with such a row.
  WORD paper;
  BYTE kind;
  BYTE zero;
};
static_assert(sizeof(FoldRow) == 4, "FoldRow is a 16-bit code and two bytes");

// Ten rows for the consecutive codes 384 to 393, all with one kind. The last has no trailing
// comma, so the place of use supplies it.
#define FREE_SIZE_ROWS(kind)                                                                                   \
  {384, kind, 0}, {385, kind, 0}, {386, kind, 0}, {387, kind, 0}, {388, kind, 0}, {389, kind, 0}, {390, kind, 0}, \
      {391, kind, 0}, {392, kind, 0}, {393, kind, 0}

static const FoldRow kFoldTable144[] = {
    {8, 1, 0},   {12, 1, 0},  {3, 1, 0},   {5, 1, 0},   {9, 2, 0},   {1, 2, 0},   {6, 3, 0},
    {11, 3, 0},  {13, 3, 0},  {70, 3, 0},  {88, 3, 0},  {43, 3, 0},  {82, 3, 0},  {7, 3, 0},
    {514, 3, 0}, {513, 3, 0}, {14, 3, 0},  {517, 3, 0}, {93, 3, 0},  FREE_SIZE_ROWS(3), {256, 3, 0},
    {448, 3, 0}, {0, 0, 0},
};
// Code 512 stands in two rows here. The first match decides, so it has kind 1 on machine 162,
// while table 144 has no 512 and gives 0. Moving the rows would change that result.
static const FoldRow kFoldTable162[] = {
    {512, 1, 0}, {8, 1, 0},   {12, 1, 0},  {3, 1, 0},   {5, 1, 0},   {9, 2, 0},   {1, 2, 0},
    {6, 3, 0},   {11, 3, 0},  {13, 3, 0},  {70, 3, 0},  {88, 3, 0},  {512, 3, 0}, {43, 3, 0},
    {82, 3, 0},  {7, 3, 0},   {514, 3, 0}, {513, 3, 0}, {14, 3, 0},  {517, 3, 0}, {93, 3, 0},
    FREE_SIZE_ROWS(3), {256, 3, 0}, {448, 3, 0}, {0, 0, 0},
};

// The paper sources that can feed a sheet to be folded; 0 ends.
static const WORD kFoldSources144[] = {SOURCE_TRAY1, SOURCE_TRAY2, SOURCE_TRAY3, SOURCE_TRAY4,
                                       SOURCE_TRAY5, SOURCE_TRAY6, SOURCE_TRAY7, 0};
static const WORD kFoldSourcesLct[] = {SOURCE_TRAY1, SOURCE_TRAY2, SOURCE_TRAY3, SOURCE_TRAY4, SOURCE_LCT, 0};

struct FoldMachineRow {
  WORD machine;
  const FoldRow *table;
  const WORD *sources;
};
// Table and sources are paired separately: 158 and 186 fold the same papers as 144 but feed them
// from the shorter source list. A machine that is not listed has no folding at all.
static const FoldMachineRow kFoldMachines[] = {
    {144, kFoldTable144, kFoldSources144},
    {158, kFoldTable144, kFoldSourcesLct},
    {186, kFoldTable144, kFoldSourcesLct},
    {162, kFoldTable162, kFoldSourcesLct},
};

// Returns null for an unlisted machine, which GetFoldKind and AnyFoldSource both turn into 0. The
// setting is read on each call, so a changed machine id takes effect at once.
static const FoldMachineRow *FoldMachine(DriverContext *ctx) {
  const WORD machine = static_cast<WORD>(GetSettingRaw(ctx, kQdmMachineID, nullptr));
  for (const FoldMachineRow &row : kFoldMachines) {
    if (row.machine == machine) return &row;
  }
  return nullptr;
}

DWORD IsA4FitConversionNeeded(DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  return ConditionCanFitOriginalPaper(ctx) ? 1 : 0;
}

// Only the low 16 bits of the paper count. With table 144, paper 9 skips the four kind 1 rows and
// gives 2. Paper 0, an unlisted paper and an unlisted machine all give 0.
DWORD GetFoldKind(DriverContext *ctx, LONG paper) {
  const FoldMachineRow *machine = ctx != nullptr ? FoldMachine(ctx) : nullptr;
  if (machine == nullptr) return 0;
  const SHORT code = static_cast<SHORT>(paper);
  for (const FoldRow *row = machine->table; row->paper != 0; ++row) {
    if (static_cast<SHORT>(row->paper) == code) return row->kind;
  }
  return 0;
}

// The WORD cast makes the code non-negative, so a 16-bit code of 0xFFFF becomes 65535 and not -1.
static LONG OutputPaper(DriverContext *ctx) { return static_cast<LONG>(static_cast<WORD>(ConditionOutputPaperSize(ctx))); }

// Kind 0 is a valid question too: it gives 1 for a paper or machine that has no fold entry.
DWORD IsOutputPaperFoldKind(DriverContext *ctx, DWORD kind) {
  if (ctx == nullptr) return 0;
  return static_cast<BYTE>(kind) == GetFoldKind(ctx, OutputPaper(ctx)) ? 1 : 0;
}

// Walks the fold sources; with byKind the tray's paper must have the fold kind, else
// be the paper.
static DWORD AnyFoldSource(DriverContext *ctx, LONG paper, DWORD kind, bool byKind, LONG orientation) {
  const FoldMachineRow *machine = ctx != nullptr ? FoldMachine(ctx) : nullptr;
  if (machine == nullptr) return 0;
  for (const WORD *source = machine->sources; *source != 0; ++source) {
    // Both values are reset for each source, so nothing carries over from the tray before. If the
    // call leaves them at -1, the tray fails an orientation test for 0 or 1.
    LONG trayPaper = -1, trayOrientation = -1;
    GetTrayPaperAndOrientation(ctx, *source, &trayPaper, &trayOrientation);
    if (trayOrientation != orientation) continue;
    // The test against -1 matters because the codes are compared as 16-bit values: a wanted paper
    // of 65535 would otherwise equal a tray whose paper is still -1.
    const bool match = byKind ? static_cast<BYTE>(kind) == GetFoldKind(ctx, trayPaper)
                              : static_cast<SHORT>(trayPaper) == static_cast<SHORT>(paper) && trayPaper != -1;
    if (match) return 1;
  }
  return 0;
}

DWORD AnyFoldSourceHoldsPaper(DriverContext *ctx, LONG paper, LONG orientation) {
  return AnyFoldSource(ctx, paper, 0, false, orientation);
}
DWORD AnyFoldSourceHoldsFoldKind(DriverContext *ctx, DWORD kind, LONG orientation) {
  return AnyFoldSource(ctx, 0, kind, true, orientation);
}

// An extra sheet's tray setting with the function switch that uses it.
struct BypassRow {
  WORD tray;
  WORD function;
};
static const BypassRow kBypassRows[] = {
    {kQdmCoverInputTray, kQdmFuncSelectCover},
    {kQdmMPInputTray, kQdmFuncSelectMark},
    {kQdmBackCoverInputTray, kQdmFuncSelectBack},
    {kQdmReverseCoverInputTray, kQdmFuncSelectReverseCover},
};
static const WORD kChapterTrays[] = {kWdmChapterTray,     kWdmChapterUseTray1, kWdmChapterUseTray2,
                                     kWdmChapterUseTray3, kWdmChapterUseTray4, kWdmChapterUseTray5,
                                     kWdmChapterUseTray6, kWdmChapterUseTray7};

// Compares the low 16 bits only, as the source settings are treated as 16-bit codes here.
static bool IsManualSource(DriverContext *ctx, DWORD id) {
  return static_cast<WORD>(GetSettingRaw(ctx, id, nullptr)) == SOURCE_MANUAL;
}
// Just the value 1 means on; another nonzero value counts as off.
static bool IsFunctionOn(DriverContext *ctx, DWORD id) { return static_cast<DWORD>(GetSettingRaw(ctx, id, nullptr)) == 1; }

// The default source alone decides when it is manual. An extra sheet's manual tray counts only
// while its function is on, so a tray setting left over from a disabled function does not block
// folding.
DWORD IsBypassUnused(DriverContext *ctx) {
  if (ctx == nullptr) return 0;
  if (IsManualSource(ctx, kDmDefaultSource)) return 0;
  for (const BypassRow &row : kBypassRows) {
    if (IsManualSource(ctx, row.tray) && IsFunctionOn(ctx, row.function)) return 0;
  }
  // One switch covers the whole list of chapter trays, so a single manual tray among them is
  // enough for 0.
  if (IsFunctionOn(ctx, kQdmFuncSelectChapter)) {
    for (WORD tray : kChapterTrays) {
      if (IsManualSource(ctx, tray)) return 0;
    }
  }
  return 1;
}

DWORD IsFoldEdgeAvailable(DriverContext *ctx, DWORD rightLeft) {
  if (ctx == nullptr || IsBypassUnused(ctx) == 0) return 0;
  const LONG paper = OutputPaper(ctx);
  const DWORD kind = GetFoldKind(ctx, paper);
  // rightLeft is compared with the sheet's orientation, so it must be 0 or 1. On a landscape sheet
  // edge 1 runs along the sheet and edge 0 across it; on a portrait sheet it is the other way
  // round.
  const bool alongSheet = rightLeft == IsSheetLandscapeAfterLayout(ctx);
  switch (kind) {
    case 1: return alongSheet ? AnyFoldSourceHoldsPaper(ctx, paper, 0) : 0;
    // Along the sheet the output paper itself must be loaded with orientation 0. Across it, a tray
    // with a kind 1 paper in that orientation is needed instead.
    case 2: return alongSheet ? AnyFoldSourceHoldsPaper(ctx, paper, 0) : AnyFoldSourceHoldsFoldKind(ctx, 1, 0);
    // Kind 3 ignores the edge: a tray with a kind 1 or kind 2 paper in orientation 0 is enough for
    // both conditions.
    case 3: return AnyFoldSourceHoldsFoldKind(ctx, 1, 0) != 0 ? 1 : AnyFoldSourceHoldsFoldKind(ctx, 2, 0);
    default: return 0;
  }
}

// The function switches a locked default may turn on.
#define LOCKED_FUNCTION_FIRST 55u
#define LOCKED_FUNCTION_LAST 86u

DWORD IsLockedDefaultFunctionOn(DriverContext *ctx, DWORD id) {
  // Both bounds are inclusive, and without locked defaults the answer is 0 whatever the default
  // holds.
  if (ctx == nullptr || !IsDefaultLocked(ctx) || id < LOCKED_FUNCTION_FIRST || id > LOCKED_FUNCTION_LAST) return 0;
  return static_cast<DWORD>(GetDefaultSettingRaw(ctx, id, nullptr)) != 0 ? 1 : 0;
}

// An id without a case gives 0, the same as a condition that is false, so callers cannot tell the
// two apart.
DWORD FoldAndLockCondition(DriverContext *ctx, DWORD conditionId) {
  switch (conditionId) {
    case 841: return IsA4FitConversionNeeded(ctx);
    case 842: return IsOutputPaperFoldKind(ctx, 1);
    case 843: return IsOutputPaperFoldKind(ctx, 2);
    case 844: return IsOutputPaperFoldKind(ctx, 3);
    case 845: return IsFoldEdgeAvailable(ctx, 1);
    case 846: return IsFoldEdgeAvailable(ctx, 0);
    case 870: return IsLockedDefaultFunctionOn(ctx, kQdmFuncSelectCopyProtect);
    case 871: return IsLockedDefaultFunctionOn(ctx, kQdmFuncSelectTonerSave);
    default: return 0;
  }
}
