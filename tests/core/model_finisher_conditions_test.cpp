// Finisher conditions: the size lists with their extra rules by machine, the tray sets,
// the staple and punch positions by feed and sheet, and the feed direction the selected
// finishing needs.
#include <gtest/gtest.h>

#include <vector>

#include "condition_bench.h"
#include "model/finisher_conditions.h"
#include "settings/generated/setting_ids.h"

using korvtest::ConditionBench;
using korvtest::Raw;

namespace {

// Output paper p loaded in tray 1, the job's source, portrait (orientation 0) or
// landscape (1); a portrait page.
std::vector<Raw> Loaded(DWORD paper, DWORD orientation) {
  // The output size and the tray 1 paper are set to the same code, so the job's source really
  // holds the sheet. Entries joined on afterwards are set later and win: adding {kQdmTray1Paper,
  // 8} to A4 (9) leaves a job whose source holds another paper.
  return {{kQdmOutPaperSize, paper}, {kDmDefaultSource, 1}, {kQdmTray1Paper, paper}, {kQdmTrayOrient0, orientation},
          {kDmOrientation, 1}};
}
// The sheet turned landscape by 2-up.
const std::vector<Raw> kLandscapeSheet = {{kQdmFuncSelectNup, 1}, {kQdmNUPType, 2}};

// One row is a machine, the settings to make on it, the number of the condition to read and the
// value it must have. The order of the settings matters, because a row may set the same one twice.
struct Case {
  const char *what;
  DWORD machine;
  std::vector<Raw> settings;
  DWORD id, want;
};

// Each case gets a new bench, so no finisher or paper chosen in one row can reach the next.
void RunCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    ConditionBench b(c.machine);
    // Settings go in one by one, in the order of the list, so the last of two values for a setting
    // counts. The rows rely on this to change a part of what Loaded gives.
    for (const Raw &r : c.settings) b.Set({r});
    // The text and the condition number are printed together, because the same paper and finisher
    // are tested against several conditions.
    EXPECT_EQ(b.Value(c.id), c.want) << c.what << " (" << c.id << ")";
  }
}

// The first list is taken by value and extended, so shared lists such as the landscape sheet stay
// as they are. The second list ends up last and overrides the first where both name a setting.
std::vector<Raw> Join(std::vector<Raw> a, const std::vector<Raw> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// These tests are called directly, without going through a condition number. The relaxed argument
// admits more sizes: A5 (11) fails the strict staple list and passes the relaxed one. It isn't a
// general switch, though. A5 stays out of Fin3Dom and Fin1000 even when relaxed, and Statement (6)
// passes FinMF relaxed only when the finisher's setting is on as well.
TEST(FinisherSizes, SizeTestsWithTheirExtraRules) {
  // One pointer type for all the size tests lets a single table drive them, so a new test needs
  // this same signature.
  typedef DWORD (*SizeFn)(DriverContext *, DWORD, DWORD);
  struct SizeCase {
    const char *what;
    SizeFn test;
    // The bit is the id of a finisher setting to switch on, with 0 for none. The machine matters
    // as much as the paper: 512 passes strict FinMF on 162 but fails on 93 even when relaxed, and
    // the free size 384 passes Fin100 on 165 but not on 162.
    DWORD machine, bit, paper, relaxed, want;
  } cases[] = {
      {"staple list: A5 only relaxed", IsPaperInStapleList, 93, 0, 11, 0, 0},
      {"staple list: A5 relaxed", IsPaperInStapleList, 93, 0, 11, 1, 1},
      {"staple list: 16K", IsPaperInStapleList, 93, 0, 93, 0, 1},
      {"staple list: Statement", IsPaperInStapleList, 93, 0, 6, 1, 0},
      {"FinMF: 512 on 162 always", IsFinMFSize, 162, 0, 512, 0, 1},
      {"FinMF: 512 elsewhere", IsFinMFSize, 93, 0, 512, 1, 0},
      {"FinMF: Statement needs the family", IsFinMFSize, 93, 0, 6, 1, 0},
      {"FinMF: Statement with the family", IsFinMFSize, 93, kQdmOutputOption2TypeFIN1EU, 6, 1, 1},
      {"FinMF: free size on 162", IsFinMFSize, 162, 0, 448, 1, 1},
      {"FinMF: free size strict", IsFinMFSize, 162, 0, 448, 0, 0},
      {"Fin50: 512 on 162 only relaxed", IsFin50Size, 162, 0, 512, 0, 0},
      {"Fin50: 512 on 162 relaxed", IsFin50Size, 162, 0, 512, 1, 1},
      {"Fin50: no free sizes on 162", IsFin50Size, 162, 0, 448, 1, 0},
      {"Fin50 unit: Statement with the unit", IsFin50UnitSize, 93, kQdmOutputOption2TypeFin50, 6, 1, 1},
      {"Fin50 unit: 512 on 162 always", IsFin50UnitSize, 162, 0, 512, 0, 1},
      {"Fin100: free size on 165", IsFin100Size, 165, 0, 384, 1, 1},
      {"Fin100: free size on 162", IsFin100Size, 162, 0, 384, 1, 0},
      {"Fin1Dom: 512 in its list", IsFin1DomSize, 93, 0, 512, 0, 1},
      {"Fin1Dom: no 16K", IsFin1DomSize, 93, 0, 93, 1, 0},
      {"Fin1Dom: Statement relaxed", IsFin1DomSize, 93, 0, 6, 1, 1},
      {"Fin1Dom: free size on 162", IsFin1DomSize, 162, 0, 449, 1, 1},
      {"Fin1Dom or Fin2Dom: Statement needs a unit", IsFin1DomOrFin2DomSize, 93, 0, 6, 1, 0},
      {"Fin1Dom or Fin2Dom: Statement with Fin2Dom", IsFin1DomOrFin2DomSize, 93, kQdmOutputOption2TypeFin2Dom, 6, 1, 1},
      {"Fin1Dom or Fin2Dom: no Executive", IsFin1DomOrFin2DomSize, 93, 0, 7, 1, 0},
      {"Fin3Dom: no relaxed A5", IsFin3DomSize, 93, 0, 11, 1, 0},
      {"Fin3Dom: no Folio", IsFin3DomSize, 93, 0, 14, 0, 0},
      {"Fin4Dom: Statement relaxed", IsFin4DomSize, 93, 0, 6, 1, 1},
      {"Fin1000: no relaxed A5", IsFin1000Size, 93, 0, 11, 1, 0},
      {"FinBF: no B5", IsFinBFSize, 93, 0, 13, 0, 0},
      {"Type14: 16K", IsType14Size, 93, 0, 93, 0, 1},
      {"Type14: no 16K on 146", IsType14Size, 146, 0, 93, 0, 0},
      {"Type15: no 517 on 146", IsType15Size, 146, 0, 517, 0, 0},
      {"Type15: 512", IsType15Size, 146, 0, 512, 0, 1},
  };
  for (const SizeCase &c : cases) {
    ConditionBench b(c.machine);
    // A zero bit is skipped, so the row runs with no finisher set and tests the size list by
    // itself.
    if (c.bit != 0) b.Set({{c.bit, 1}});
    EXPECT_EQ(c.test(b.ctx(), c.paper, c.relaxed), c.want) << c.what;
  }
}

// A size condition looks at the paper, while a set condition also needs the finisher and the feed.
// A4 therefore is a staple size (725) with no finisher at all, but its portrait set (723) is 0
// until the finisher is on.
TEST(FinisherSizes, SizeAndTraySetConditions) {
  // This is the setting behind the rows that speak of Fin2250.
  const Raw fin2250 = {kQdmOutputOptionTypeFin2000, 1};
  // For this finisher 723 and 724 are the portrait and landscape sets, 725 the staple sizes, 728
  // the punch sizes and 729 the NA/EU sizes. A size can pass one and fail another: A5 gives 723 =
  // 1 and 728 = 1 but 725 = 0. Machine rules come on top: A5 in the FinMF portrait set (803) is 1
  // on 93 and 0 on 138, while the Fin1Dom one (730) is still 1 on 138.
  std::vector<Case> cases = {
      {"A5 portrait set", 93, Join(Loaded(11, 0), {fin2250}), 723, 1},
      {"A5 is no staple size", 93, Join(Loaded(11, 0), {fin2250}), 725, 0},
      {"A5 is a punch size", 93, Join(Loaded(11, 0), {fin2250}), 728, 1},
      {"A5 loaded portrait is no landscape set", 93, Join(Loaded(11, 0), {fin2250}), 724, 0},
      {"A4 landscape set", 93, Join(Loaded(9, 1), {fin2250}), 724, 1},
      {"portrait set needs the family", 93, Loaded(9, 0), 723, 0},
      {"Tabloid portrait set", 93, Join(Loaded(3, 0), {fin2250}), 723, 1},
      {"A4 is an NA/EU exclusion", 93, Loaded(9, 0), 729, 0},
      {"Tabloid may take NA/EU", 93, Loaded(3, 0), 729, 1},
      {"a fit code in the Letter region prints on Tabloid", 93,
       Join(Loaded(3, 0), {{kQdmOutPaperSize, 1025}, {kQdmDriverType, 1}, {kQdmLocaleID, 1}}), 729, 1},
      {"16K: Fin1Dom NA/EU", 93, Loaded(93, 0), 736, 1},
      {"16K: Fin2250 NA/EU", 93, Loaded(93, 0), 729, 0},
      {"Statement: Fin100 punch size", 93, Join(Loaded(6, 0), {{kQdmOutputOption2TypeFin100, 1}}), 800, 1},
      {"Statement: Fin100 staple size", 93, Join(Loaded(6, 0), {{kQdmOutputOption2TypeFin100, 1}}), 797, 0},
      {"Statement without Fin100", 93, Loaded(6, 0), 800, 0},
      {"517: Fin100 punch size on 165", 165, Loaded(517, 0), 800, 0},
      {"517: FinMF punch size on 165", 165, Loaded(517, 0), 808, 0},
      {"517: Fin50 punch size on 165", 165, Loaded(517, 0), 816, 0},
      {"16K: Fin50 punch size on 186", 186, Loaded(93, 0), 816, 0},
      {"517: Fin100 punch size on 93", 93, Loaded(517, 0), 800, 1},
      {"517: FinMF punch size on 93", 93, Loaded(517, 0), 808, 1},
      {"517: Fin50 punch size on 93", 93, Loaded(517, 0), 816, 1},
      {"517: Fin4Dom punch size on 165", 165, Loaded(517, 0), 881, 1},
      {"A4 staple size without a finisher", 93, Loaded(9, 0), 725, 1},
      {"A5 FinMF portrait set on 93", 93, Join(Loaded(11, 0), {{kQdmOutputOption2TypeFinMF, 1}}), 803, 1},
      {"A5 FinMF portrait set on 138", 138, Join(Loaded(11, 0), {{kQdmOutputOption2TypeFinMF, 1}}), 803, 0},
      {"A5 Fin1Dom portrait set on 138", 138, Join(Loaded(11, 0), {{kQdmOutputOption2TypeFin1Dom, 1}}), 730, 1},
      {"Fin3Dom portrait set", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFin3Dom, 1}}), 872, 1},
      {"Fin3Dom staple size", 93, Loaded(7, 0), 874, 1},
      {"Fin4Dom NA/EU", 93, Loaded(8, 0), 882, 1},
      {"Fin50 portrait set on 93 follows FIN2", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFIN2NE, 1}}), 811, 1},
  };
  // Tabloid loaded landscape: every portrait-set and landscape-set condition is 0.
  std::vector<Raw> every;
  // With the whole range switched on, no set can be 0 for want of its finisher, so just the paper
  // and the feed decide. The loop relies on the ids between the two names being finisher settings;
  // a setting given a number in that range is switched on here too.
  for (DWORD id = kQdmOutputOptionTypeSimple; id <= kQdmOutputOption2TypeFin4Dom; ++id) every.push_back({id, 1});
  // A4 loaded landscape makes the landscape sets 1 and the portrait sets 0.
  for (DWORD id : {723u, 730u, 795u, 803u, 811u, 872u, 876u}) {
    // Tabloid counts as a portrait-set paper when loaded portrait, as a row above shows, so
    // turning the feed must take it out.
    cases.push_back({"Tabloid loaded landscape, portrait set", 93, Join(Loaded(3, 1), every), id, 0});
    cases.push_back({"A4 loaded landscape, portrait set", 93, Join(Loaded(9, 1), every), id, 0});
  }
  // Each of these ids is one above its portrait partner in the loop before, such as 723 and 724 or
  // 876 and 877. A new finisher needs both numbers added.
  for (DWORD id : {724u, 731u, 796u, 804u, 812u, 873u, 877u}) {
    // Tabloid turned landscape doesn't move over to the landscape set; it belongs to neither.
    cases.push_back({"Tabloid loaded landscape, landscape set", 93, Join(Loaded(3, 1), every), id, 0});
    cases.push_back({"A4 loaded landscape, landscape set", 93, Join(Loaded(9, 1), every), id, 1});
  }
  // The fixed rows and the 28 added by the loops run together, so a failing loop row is told from
  // its neighbours by the condition number in the message.
  RunCases(cases);
}

// A staple position depends on the sheet as printed as well as on the feed. With A4 fed portrait,
// two staples at the top (65) are possible on a portrait sheet and not on one turned by 2-up,
// while one staple at the right (49) is possible on both. Before that, the finisher must be on,
// the paper must be a staple size and the source must hold it.
TEST(FinisherPositions, StaplePositionsByFeedAndSheet) {
  // The NA variant is enough to count as the family for stapling; the base setting is not needed.
  const Raw fin2250 = {kQdmOutputOptionTypeFin2000NA, 1};
  // This only shortens the rows, giving a setting entry for one staple code.
  const auto staple = [](DWORD code) { return Raw{kQdmStapleType, code}; };
  // Two middle staples (68) follow rules of their own. Fin2250 has none, and Fin100 allows them
  // only with FinBF also on. For FinMF the paper and machine decide: Legal (5) is 0 on 93 and 1 on
  // 165, but Executive (7) remains 0 on 165, and A4 fed landscape is 0. Fin3Dom takes the slanted
  // code 34 even with A4 fed landscape, where 65 gives 0. A code that can't be chosen, 17, doesn't
  // block the condition and gives 1.
  RunCases({
      {"two top, portrait sheet", 93, Join(Loaded(9, 0), {fin2250, staple(65)}), 727, 1},
      {"two top, 2-up landscape sheet", 93, Join(Join(Loaded(9, 0), kLandscapeSheet), {fin2250, staple(65)}), 727, 0},
      {"one staple right, portrait sheet", 93, Join(Loaded(9, 0), {fin2250, staple(49)}), 727, 1},
      {"one staple right, landscape sheet", 93, Join(Join(Loaded(9, 0), kLandscapeSheet), {fin2250, staple(49)}), 727, 1},
      {"two right, landscape sheet", 93, Join(Join(Loaded(9, 0), kLandscapeSheet), {fin2250, staple(66)}), 727, 1},
      {"a code that cannot be chosen", 93, Join(Loaded(9, 0), {fin2250, staple(17)}), 727, 1},
      {"two middle: never on Fin2250", 93, Join(Loaded(9, 0), {fin2250, staple(68)}), 727, 0},
      {"no family", 93, Join(Loaded(9, 0), {staple(49)}), 727, 0},
      {"A5 is no staple size", 93, Join(Loaded(11, 0), {fin2250, staple(49)}), 727, 0},
      {"source holds another paper", 93, Join(Loaded(9, 0), {fin2250, staple(49), {kQdmTray1Paper, 8}}), 727, 0},
      {"Tabloid landscape on 93 counts as not loaded", 93,
       Join(Join(Loaded(3, 1), kLandscapeSheet), {fin2250, staple(65)}), 727, 0},
      {"Tabloid landscape on 144", 144, Join(Join(Loaded(3, 1), kLandscapeSheet), {fin2250, staple(65)}), 727, 1},
      {"FinMF two middle, A4 on 93", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFinMF, 1}, staple(68)}), 807, 1},
      {"FinMF two middle, Legal on 93", 93, Join(Loaded(5, 0), {{kQdmOutputOption2TypeFinMF, 1}, staple(68)}), 807, 0},
      {"FinMF two middle, Legal on 165", 165, Join(Loaded(5, 0), {{kQdmOutputOption2TypeFinMF, 1}, staple(68)}), 807, 1},
      {"FinMF two middle, Executive on 165", 165, Join(Loaded(7, 0), {{kQdmOutputOption2TypeFinMF, 1}, staple(68)}), 807, 0},
      {"FinMF two middle, A4 landscape", 93, Join(Loaded(9, 1), {{kQdmOutputOption2TypeFinMF, 1}, staple(68)}), 807, 0},
      {"Fin100 two middle without FinBF", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFin100, 1}, staple(68)}), 799, 0},
      {"Fin100 two middle with FinBF", 93,
       Join(Loaded(9, 0), {{kQdmOutputOption2TypeFin100, 1}, {kQdmOutputOptionTypeFinBF, 1}, staple(68)}), 799, 1},
      {"Fin100 two middle, Legal on 144", 144,
       Join(Loaded(5, 0), {{kQdmOutputOption2TypeFin100, 1}, {kQdmOutputOptionTypeFinBF, 1}, staple(68)}), 799, 1},
      {"Fin1Dom two middle, Legal on 162", 162, Join(Loaded(5, 0), {{kQdmOutputOption2TypeFin1Dom, 1}, staple(68)}), 734, 1},
      {"Fin1Dom two middle, Executive on 162", 162, Join(Loaded(7, 0), {{kQdmOutputOption2TypeFin1Dom, 1}, staple(68)}), 734, 0},
      {"Fin4Dom two middle, B5", 93, Join(Loaded(13, 0), {{kQdmOutputOption2TypeFin4Dom, 1}, staple(68)}), 880, 1},
      {"Fin3Dom slanted staples always", 93, Join(Loaded(9, 1), {{kQdmOutputOption2TypeFin3Dom, 1}, staple(34)}), 875, 1},
      {"Fin3Dom has no single staple", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFin3Dom, 1}, staple(49)}), 875, 0},
      {"Fin3Dom two top by A", 93, Join(Loaded(9, 1), {{kQdmOutputOption2TypeFin3Dom, 1}, staple(65)}), 875, 0},
  });
}

// A punch position passes through three questions: whether the installed variant has that kind of
// punch, whether the paper may take it, and whether feed and sheet put the holes on the right
// edge. NA top (17) on the NA variant shows the last two: A4 fails on its size, Letter passes when
// fed landscape with a landscape sheet, and Tabloid passes when fed portrait.
TEST(FinisherPositions, PunchPositionsByVariantFeedAndSheet) {
  // The NA variant accepts both the standard codes and the NA ones, so most of the first rows use
  // it.
  const Raw na = {kQdmOutputOptionTypeFin2000NA, 1};
  // The codes fall into kinds: 1 and 2 are standard, 17 to 19 NA, 33 to 35 EU, 49 NE, and 66 is
  // the further kind.
  const auto punch = [](DWORD code) { return Raw{kQdmPunchType, code}; };
  // A short local name for the sheet turned by 2-up; rows without it print on a portrait sheet.
  const std::vector<Raw> landscape = kLandscapeSheet;
  // When several variants are on, their order of checking matters. Base and NA together refuse
  // code 17, because the base is met first and has no NA punch, and the no-punch unit beats NA,
  // refusing 1 as well as 17. The third punch replaces what the base unit can do: 66 becomes 1,
  // but the standard code 1 becomes 0. The machine can change the answer for one and the same
  // unit: the Fin100 base allows NA on 144 and not on 93, and the further kind on 165 and not on
  // 93.
  RunCases({
      {"NA top, A4 portrait: A4 may not take NA", 93, Join(Loaded(9, 0), {na, punch(17)}), 726, 0},
      {"NA top, Letter landscape, landscape sheet", 93, Join(Join(Loaded(1, 1), landscape), {na, punch(17)}), 726, 1},
      {"NA top, Tabloid landscape on 93", 93, Join(Join(Loaded(3, 1), landscape), {na, punch(17)}), 726, 0},
      {"NA top, Tabloid portrait", 93, Join(Loaded(3, 0), {na, punch(17)}), 726, 1},
      {"NA side, Tabloid on a landscape sheet", 93, Join(Join(Loaded(3, 0), landscape), {na, punch(18)}), 726, 1},
      {"standard top, A4 portrait", 93, Join(Loaded(9, 0), {na, punch(1)}), 726, 1},
      {"standard right, A4 portrait", 93, Join(Loaded(9, 0), {na, punch(2)}), 726, 0},
      {"no-punch unit, standard top", 93, Join(Loaded(9, 0), {na, {kQdmOutputOptionTypeFin2000NoPunch, 1}, punch(1)}), 726, 0},
      {"no-punch unit, NA top", 93, Join(Join(Loaded(1, 1), landscape), {na, {kQdmOutputOptionTypeFin2000NoPunch, 1}, punch(17)}), 726, 0},
      {"further kind on A4 landscape", 93, Join(Loaded(9, 1), {na, punch(66)}), 726, 1},
      {"further kind, Letter", 93, Join(Loaded(1, 1), {na, punch(66)}), 726, 0},
      {"base unit allows no NA", 93, Join(Join(Loaded(1, 1), landscape), {{kQdmOutputOptionTypeFin2000, 1}, punch(17)}), 726, 0},
      {"base unit: no further kind", 93, Join(Loaded(9, 1), {{kQdmOutputOptionTypeFin2000, 1}, punch(66)}), 726, 0},
      {"base unit with the third punch: only the further kind", 93,
       Join(Loaded(9, 1), {{kQdmOutputOptionTypeFin2000, 1}, {kQdmOutputOption3TypePunch3, 1}, punch(66)}), 726, 1},
      {"base unit with the third punch: no standard", 93,
       Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000, 1}, {kQdmOutputOption3TypePunch3, 1}, punch(1)}), 726, 0},
      {"the first variant decides", 93,
       Join(Join(Loaded(1, 1), landscape), {{kQdmOutputOptionTypeFin2000, 1}, na, punch(17)}), 726, 0},
      {"NE unit: no standard", 93, Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000NE, 1}, punch(1)}), 726, 0},
      {"NE unit: NE top", 93, Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000NE, 1}, punch(49)}), 726, 1},
      // FinMF.
      {"FinMF NA top, A5 landscape on 93", 93,
       Join(Join(Loaded(11, 1), landscape), {{kQdmOutputOption2TypeFIN1NA, 1}, punch(17)}), 806, 1},
      {"FinMF NA top, A5 landscape on 165", 165,
       Join(Join(Loaded(11, 1), landscape), {{kQdmOutputOption2TypeFIN1NA, 1}, punch(17)}), 806, 0},
      {"FinMF NA top, 16K on 158", 158,
       Join(Join(Loaded(93, 1), landscape), {{kQdmOutputOption2TypeFIN1NA, 1}, punch(17)}), 806, 0},
      {"FinMF base: no NA", 93, Join(Join(Loaded(1, 1), landscape), {{kQdmOutputOption2TypeFinMF, 1}, punch(17)}), 806, 0},
      {"FinMF no-punch", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFIN1NoPunch, 1}, punch(1)}), 806, 0},
      // Fin50 on 93 follows the FIN2 variants: EU allows 17-19, NoPunch 33-35.
      {"Fin50 EU variant: NA top", 93, Join(Join(Loaded(1, 1), landscape), {{kQdmOutputOption2TypeFIN2EU, 1}, punch(17)}), 814, 1},
      {"Fin50 EU variant: no standard", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFIN2EU, 1}, punch(1)}), 814, 0},
      {"Fin50 NoPunch variant: EU top", 93,
       Join(Join(Loaded(1, 1), landscape), {{kQdmOutputOption2TypeFIN2NoPunch, 1}, punch(33)}), 814, 1},
      {"Fin50 NA variant: standard", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFIN2NA, 1}, punch(1)}), 814, 1},
      {"Fin50 EU variant: Statement landscape on 165", 165,
       Join(Join(Loaded(6, 1), landscape), {{kQdmOutputOption2TypeFIN4EU, 1}, punch(17)}), 814, 0},
      {"Fin50 NoPunch on 144: B4 portrait", 144, Join(Loaded(12, 0), {{kQdmOutputOption2TypeFIN2NoPunch, 1}, punch(33)}), 814, 0},
      {"Fin50 NoPunch on 144: Tabloid portrait", 144, Join(Loaded(3, 0), {{kQdmOutputOption2TypeFIN2NoPunch, 1}, punch(33)}), 814, 1},
      // Fin100.
      {"Fin100 further kind on 165", 165, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFin100, 1}, punch(66)}), 798, 1},
      {"Fin100 further kind on 93", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFin100, 1}, punch(66)}), 798, 0},
      {"Fin100 base on 144 allows NA", 144, Join(Join(Loaded(1, 1), landscape), {{kQdmOutputOption2TypeFin100, 1}, punch(17)}), 798, 1},
      {"Fin100 base on 93 has no NA", 93, Join(Join(Loaded(1, 1), landscape), {{kQdmOutputOption2TypeFin100, 1}, punch(17)}), 798, 0},
      {"Fin100 EU top on 144 needs no B4", 144, Join(Loaded(12, 0), {{kQdmOutputOption2TypeFIN3EU, 1}, punch(33)}), 798, 0},
      {"Fin100 EU top on 93, B4", 93, Join(Loaded(12, 0), {{kQdmOutputOption2TypeFIN3EU, 1}, punch(33)}), 798, 1},
      {"Fin100 NE top on 144, Statement portrait", 144, Join(Loaded(6, 0), {{kQdmOutputOption2TypeFIN3NE, 1}, punch(49)}), 798, 0},
      {"Fin100 NE top on 93, Statement portrait", 93, Join(Loaded(6, 0), {{kQdmOutputOption2TypeFIN3NE, 1}, punch(49)}), 798, 1},
      // Fin1Dom and Fin4Dom.
      {"Fin1Dom 512 on 162", 162, Join(Loaded(512, 0), {{kQdmOutputOption2TypeFin1Dom, 1}, punch(1)}), 733, 0},
      {"Fin1Dom 512 on 93", 93, Join(Loaded(512, 0), {{kQdmOutputOption2TypeFin1Dom, 1}, punch(1)}), 733, 1},
      {"Fin1Dom NA top, Tabloid portrait", 93, Join(Loaded(3, 0), {{kQdmOutputOption2TypeFIN4NA2, 1}, punch(17)}), 733, 1},
      {"Fin1Dom NA top, Statement landscape on 144", 144,
       Join(Join(Loaded(6, 1), landscape), {{kQdmOutputOption2TypeFIN4NA2, 1}, punch(17)}), 733, 0},
      {"Fin4Dom NA: no middle NA code", 93, Join(Join(Loaded(9, 1), {}), {{kQdmOutputOption2TypeFIN4NA2, 1}, punch(18)}), 879, 0},
      {"Fin4Dom NA: left by B", 93, Join(Loaded(9, 1), {{kQdmOutputOption2TypeFIN4NA2, 1}, punch(19)}), 879, 1},
      {"Fin4Dom NA: left by B, portrait", 93, Join(Loaded(9, 0), {{kQdmOutputOption2TypeFIN4NA2, 1}, punch(19)}), 879, 0},
  });
}

// The selected finishing may fix how the sheet has to be fed. The result is 1 for portrait, 2 for
// landscape, 3 when either will do and 0 when no feed fits or no finisher applies. Conditions 827
// and 828 are 1 just for results 1 and 2 in turn, so they can't tell 0 from 3.
TEST(FinisherPositions, TheFeedTheFinishingNeeds) {
  struct SideCase {
    const char *what;
    std::vector<Raw> settings;
    // The punch is looked at before the staple. On Fin2250, punch 66 is unknown, so the staple
    // code 66 decides and gives 2. A no-punch unit skips the punch entirely, and with no staple
    // selected the result is 3. The sheet turns the answer round: punch top gives 1 on a portrait
    // sheet and 2 on a landscape one. Finishers have an order too: with Fin1000 and FinMF both on,
    // Fin1000 decides, and two middle staples give 0.
    DWORD side, forcedPortrait, forcedLandscape;
  } cases[] = {
      {"no finisher", Loaded(9, 0), 0, 0, 0},
      {"Fin2250, nothing selected", Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000, 1}}), 3, 0, 0},
      {"FinBF, two middle", Join(Loaded(9, 0), {{kQdmOutputOptionTypeFinBF, 1}, {kQdmFuncSelectStaple, 1}, {kQdmStapleType, 68}}), 1, 1, 0},
      {"FinBF, slanted", Join(Loaded(9, 0), {{kQdmOutputOptionTypeFinBF, 1}, {kQdmFuncSelectStaple, 1}, {kQdmStapleType, 33}}), 3, 0, 0},
      {"Fin2250, paper it does not take", Join(Loaded(6, 0), {{kQdmOutputOptionTypeFin2000, 1}}), 0, 0, 0},
      {"Fin2250, punch top", Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 1}}), 1, 1, 0},
      {"Fin2250, punch top on a landscape sheet",
       Join(Join(Loaded(9, 0), kLandscapeSheet), {{kQdmOutputOptionTypeFin2000, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 1}}), 2, 0, 1},
      {"Fin2250, punch right", Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 2}}), 2, 0, 1},
      {"Fin2250 no-punch skips the punch",
       Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000NoPunch, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 2}}), 3, 0, 0},
      {"Fin3000 no-punch skips the punch too",
       Join(Loaded(9, 0), {{kQdmOutputOption2TypeFin3000NoPunch, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 2}}), 3, 0, 0},
      {"Fin2250, an unknown punch falls to the staple",
       Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 66},
                           {kQdmFuncSelectStaple, 1}, {kQdmStapleType, 66}}), 2, 0, 1},
      {"Fin2250, two middle", Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin2000, 1}, {kQdmFuncSelectStaple, 1}, {kQdmStapleType, 68}}), 0, 0, 0},
      {"Fin100, further punch on a landscape sheet",
       Join(Join(Loaded(9, 0), kLandscapeSheet), {{kQdmOutputOption2TypeFin100, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 66}}), 1, 1, 0},
      {"Fin1000 first over FinMF",
       Join(Loaded(9, 0), {{kQdmOutputOptionTypeFin1000, 1}, {kQdmOutputOption2TypeFinMF, 1}, {kQdmFuncSelectStaple, 1}, {kQdmStapleType, 68}}), 0, 0, 0},
      {"Type14, one staple left", Join(Loaded(9, 0), {{kQdmOutputOptionType14, 1}, {kQdmFuncSelectStaple, 1}, {kQdmStapleType, 50}}), 2, 0, 1},
      {"Fin50 punches no NE", Join(Loaded(9, 0), {{kQdmOutputOption2TypeFIN2NA, 1}, {kQdmFuncSelectPunch, 1}, {kQdmPunchType, 49}}), 3, 0, 0},
  };
  for (const SideCase &c : cases) {
    // No machine is passed, so all these rows run on the bench's default one.
    ConditionBench b;
    for (const Raw &r : c.settings) b.Set({r});
    // This is read directly because it alone separates "either feed" (3) from "none" (0); both
    // conditions below are 0 in those two cases.
    EXPECT_EQ(GetStapleSide(b.ctx()), c.side) << c.what;
    // The two conditions are checked beside the result they must agree with, so a change to the
    // result that misses one of them shows up in the same row.
    EXPECT_EQ(b.Value(827), c.forcedPortrait) << c.what;
    EXPECT_EQ(b.Value(828), c.forcedLandscape) << c.what;
  }
}
