// The dispatcher of the computed conditions: every condition id to its predicate.
#include "model/condition_dispatch.h"

#include "model/finisher_conditions.h"
#include "model/fold_conditions.h"
#include "model/resolution_conditions.h"
#include "model/sheet_conditions.h"
#include "model/tray_conditions.h"

// Answers a computed condition by turning its id into an array position and calling the predicate
// found there. The hand-written rows of kConditions are spread at compile time into
// kConditionIndex, which GetVirtualConditionValue reads; nothing is built or changed at run time,
// so a lookup needs no lock. This adapter gives a sheet test that needs no id the signature the
// table requires.
static DWORD SheetLandscapeCondition(DriverContext *ctx, DWORD) { return IsSheetLandscapeAfterLayout(ctx); }


// The id is passed along because one predicate serves many rows and can only tell them apart by
// it.
typedef DWORD (*ConditionFn)(DriverContext *ctx, DWORD conditionId);

struct ConditionRow {
  WORD id;
  ConditionFn predicate;
};

// Every condition id with a predicate; every other id gives 0. 829 is 824's predicate.
static constexpr ConditionRow kConditions[] = {
    {723, FinisherSizeCondition}, {724, FinisherSizeCondition}, {725, FinisherSizeCondition},
    {726, PunchPositionCondition},     {727, StaplePositionCondition},     {728, FinisherSizeCondition},
    {729, FinisherSizeCondition}, {730, FinisherSizeCondition}, {731, FinisherSizeCondition},
    {732, FinisherSizeCondition}, {733, PunchPositionCondition},     {734, StaplePositionCondition},
    {735, FinisherSizeCondition}, {736, FinisherSizeCondition},
    {795, FinisherSizeCondition}, {796, FinisherSizeCondition}, {797, FinisherSizeCondition},
    {798, PunchPositionCondition},     {799, StaplePositionCondition},     {800, FinisherSizeCondition},
    {801, FinisherSizeCondition},
    {803, FinisherSizeCondition}, {804, FinisherSizeCondition}, {805, FinisherSizeCondition},
    {806, PunchPositionCondition},     {807, StaplePositionCondition},     {808, FinisherSizeCondition},
    {809, FinisherSizeCondition},
    {811, FinisherSizeCondition}, {812, FinisherSizeCondition}, {813, FinisherSizeCondition},
    {814, PunchPositionCondition},     {815, StaplePositionCondition},     {816, FinisherSizeCondition},
    {817, FinisherSizeCondition},
    {819, SheetLandscapeCondition}, {820, TrayHoldsOutputPaperCondition}, {821, TrayHoldsOutputPaperCondition},
    {822, TrayHoldsOutputPaperCondition}, {823, TrayHoldsOutputPaperCondition}, {824, TrayHoldsOutputPaperCondition},
    {825, TrayHoldsOutputPaperCondition}, {826, TrayHoldsOutputPaperCondition}, {827, ForcedFeedCondition},
    {828, ForcedFeedCondition},     {829, TrayHoldsOutputPaperCondition}, {830, TrayHoldsOutputPaperCondition},
    {832, TrayHoldsOutputPaperCondition}, {833, TrayHoldsOutputPaperCondition}, {835, ResolutionCondition},
    {836, ExtraSheetTrayCondition}, {837, ExtraSheetTrayCondition}, {838, ExtraSheetTrayCondition},
    {839, ExtraSheetTrayCondition}, {840, ExtraSheetTrayCondition}, {841, FoldAndLockCondition},
    {842, FoldAndLockCondition},  {843, FoldAndLockCondition},  {844, FoldAndLockCondition},
    {845, FoldAndLockCondition},  {846, FoldAndLockCondition},
    {870, FoldAndLockCondition},  {871, FoldAndLockCondition},
    {872, FinisherSizeCondition}, {873, FinisherSizeCondition}, {874, FinisherSizeCondition},
    {875, StaplePositionCondition},
    {876, FinisherSizeCondition}, {877, FinisherSizeCondition}, {878, FinisherSizeCondition},
    {879, PunchPositionCondition},     {880, StaplePositionCondition},     {881, FinisherSizeCondition},
    {882, FinisherSizeCondition},
};

// The bounds must enclose the ids in kConditions: they size the index (882 - 723 + 1 = 160 slots)
// and limit the lookup.
#define CONDITION_FIRST 723u
#define CONDITION_LAST 882u

// The rows indexed by id, so that a read finds its predicate without a search.
struct ConditionIndex {
  ConditionFn byId[CONDITION_LAST - CONDITION_FIRST + 1];
};
static constexpr ConditionIndex BuildConditionIndex() {
  // Zero-initialised so that ids without a row, such as 802 at slot 79, hold a null predicate.
  ConditionIndex index{};
  // A row outside the bounds would index past the array, which a constant expression rejects, so
  // it stops the build. A repeated id is not caught: the later row wins.
  for (const ConditionRow &row : kConditions) index.byId[row.id - CONDITION_FIRST] = row.predicate;
  return index;
}
static constexpr ConditionIndex kConditionIndex = BuildConditionIndex();

DWORD GetVirtualConditionValue(DriverContext *ctx, DWORD id) {
  // Only the low 16 bits count, so 65536 + 723 is read as condition 723.
  const WORD condition = static_cast<WORD>(id);
  // The range test has to come before the subtraction below, which is unsigned and would wrap for
  // an id under 723.
  if (ctx == nullptr || condition < CONDITION_FIRST || condition > CONDITION_LAST) return 0;
  const ConditionFn predicate = kConditionIndex.byId[condition - CONDITION_FIRST];
  // Predicates may return other non-zero values; they are reduced to 1 here.
  return predicate != nullptr ? (predicate(ctx, condition) != 0 ? 1 : 0) : 0;
}
