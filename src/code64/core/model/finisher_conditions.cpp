// Finisher conditions: the size lists and extra rules of each family, the tray-set and
// size conditions, the staple and punch positions by feed and sheet, and the feed the
// selected finishing needs. Lists are zero-terminated 16-bit paper codes.
#include "model/finisher_conditions.h"

#include "model/condition_paper_seams.h"
#include "model/sheet_conditions.h"
#include "model/tray_conditions.h"
#include "model/virtual_conditions.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

// Paper codes the rules name.
#define PAPER_LETTER 1u
#define PAPER_TABLOID 3u
#define PAPER_LEGAL 5u
#define PAPER_STATEMENT 6u
#define PAPER_EXECUTIVE 7u
#define PAPER_A4 9u
#define PAPER_A5 11u
#define PAPER_B4 12u
#define PAPER_B5 13u
#define PAPER_FOLIO 14u
#define PAPER_16K 93u
#define PAPER_MODEL_512 512u
#define PAPER_MODEL_517 517u

// ---- Size lists ----

static const WORD kStandardSizes[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 93, 513, 514, 517, 0};
// Differs from kStandardSizes by listing 512 and leaving out 93 and 517.
static const WORD kFin1DomSizes[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 512, 513, 514, 0};
static const WORD kFin1DomOrFin2DomSizes[] = {1, 3, 5, 8, 9, 12, 13, 0};
static const WORD kFin3DomSizes[] = {1, 3, 5, 7, 8, 9, 12, 13, 93, 0};
static const WORD kFinBFSizes[] = {1, 3, 5, 8, 9, 12, 14, 0};
static const WORD kType14Sizes[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 93, 517, 0};
// 93 and 517 are listed here and in kType14Sizes, yet both tests take them away again on machine
// 146.
static const WORD kType15Sizes[] = {1, 3, 5, 7, 8, 9, 12, 13, 14, 93, 512, 513, 514, 517, 0};
// This list works in reverse: a hit makes the NaEu size tests return 0.
static const WORD kNaEuPunchExclusions[] = {1, 5, 6, 7, 9, 11, 13, 14, 93, 513, 514, 0};
// The same as kNaEuPunchExclusions without 93, so 93 passes the Fin1Dom test and fails the others.
static const WORD kFin1DomNaEuPunchExclusions[] = {1, 5, 6, 7, 9, 11, 13, 14, 513, 514, 0};
// Used in two ways: TraySet refuses these sizes for its landscape set, and
// DropLandscapeOfPortraitOnly ignores their landscape trays on two machines.
static const WORD kPortraitOnlySizes[] = {3, 5, 8, 12, 14, 512, 513, 514, 517, 0};

// The zero that ends a list is never compared, so paper 0 matches no list. The list must not be
// null, unlike with InCodes.
static bool InPaperList(const WORD *list, DWORD paper) {
  const WORD code = static_cast<WORD>(paper);
  for (; *list != 0; ++list) {
    if (*list == code) return true;
  }
  return false;
}
static bool IsPaper(DWORD paper, DWORD code) { return static_cast<WORD>(paper) == code; }

// ---- Size tests ----

// Extra rules a size test adds to its list.
enum SizeRuleBits : DWORD {
  RULE_A5 = 0x01,                   // A5
  RULE_STATEMENT = 0x02,            // Statement
  RULE_STATEMENT_INSTALLED = 0x04,  // Statement while the family's test is 1
  RULE_512_ON_162 = 0x08,           // paper 512 on machine 162
  RULE_FREE_ON_162 = 0x10,          // every free-size code on machine 162
  RULE_FREE_ON_165 = 0x20,          // every free-size code on machine 165
};

struct SizeTest {
  const WORD *list;
  DWORD always;   // rules of both forms
  DWORD relaxed;  // rules of the relaxed form only
  // Asked only for RULE_STATEMENT_INSTALLED; a test without that rule may leave it null.
  DWORD (*installed)(DriverContext *ctx);
  bool noModelCodesOn146;  // 93 and 517 never pass on machine 146
};

static const SizeTest kStapleListTest = {kStandardSizes, 0, RULE_A5, nullptr, false};
// On machine 162 paper 512 passes both forms of this test, while A5 passes only the relaxed one.
static const SizeTest kFinMFTest = {kStandardSizes, RULE_512_ON_162,
                                    RULE_A5 | RULE_STATEMENT_INSTALLED | RULE_FREE_ON_162, IsFinMFFamilyInstalled, false};
// 512 on machine 162 is a relaxed rule here, so it passes as a punch size but not as a staple
// size. In kFinMFTest it passes as both.
static const SizeTest kFin50Test = {kStandardSizes, 0, RULE_A5 | RULE_STATEMENT_INSTALLED | RULE_512_ON_162,
                                    IsFin50FamilyInstalled, false};
static const SizeTest kFin50UnitTest = {kStandardSizes, RULE_512_ON_162,
                                        RULE_A5 | RULE_STATEMENT_INSTALLED | RULE_FREE_ON_162, IsFin50UnitInstalled, false};
// Free sizes are tied to machine 165 here, not to 162 as in the FinMF and Fin50 unit tests.
static const SizeTest kFin100Test = {kStandardSizes, 0,
                                     RULE_A5 | RULE_STATEMENT_INSTALLED | RULE_512_ON_162 | RULE_FREE_ON_165,
                                     IsFin100FamilyInstalled, false};
static const SizeTest kFin1DomTest = {kFin1DomSizes, 0, RULE_A5 | RULE_STATEMENT | RULE_FREE_ON_162, nullptr, false};
static const SizeTest kFin1DomOrFin2DomTest = {kFin1DomOrFin2DomSizes, 0, RULE_STATEMENT_INSTALLED,
                                               IsFin1DomOrFin2DomInstalled, false};
// With no rules at all, the strict and the relaxed form give the same answer.
static const SizeTest kFin3DomTest = {kFin3DomSizes, 0, 0, nullptr, false};
static const SizeTest kFin4DomTest = {kStandardSizes, 0, RULE_A5 | RULE_STATEMENT, nullptr, false};
static const SizeTest kFin1000Test = {kStandardSizes, 0, 0, nullptr, false};
static const SizeTest kFinBFTest = {kFinBFSizes, 0, 0, nullptr, false};
static const SizeTest kType14Test = {kType14Sizes, 0, 0, nullptr, true};
static const SizeTest kType15Test = {kType15Sizes, 0, 0, nullptr, true};

// The bits are alternatives: one rule that holds is enough. The paper is compared before
// `installed` is called, so the family settings are read only for Statement.
static bool MeetsRules(DriverContext *ctx, const SizeTest &test, DWORD rules, DWORD paper, DWORD machine) {
  if ((rules & RULE_A5) && IsPaper(paper, PAPER_A5)) return true;
  if ((rules & RULE_STATEMENT) && IsPaper(paper, PAPER_STATEMENT)) return true;
  if ((rules & RULE_STATEMENT_INSTALLED) && IsPaper(paper, PAPER_STATEMENT) && test.installed != nullptr &&
      test.installed(ctx) != 0)
    return true;
  if ((rules & RULE_512_ON_162) && machine == 162 && IsPaper(paper, PAPER_MODEL_512)) return true;
  if ((rules & RULE_FREE_ON_162) && machine == 162 && IsFreeSizePaper(ctx, paper)) return true;
  if ((rules & RULE_FREE_ON_165) && machine == 165 && IsFreeSizePaper(ctx, paper)) return true;
  return false;
}

static DWORD PassesSizeTest(DriverContext *ctx, const SizeTest &test, DWORD paper, DWORD relaxed) {
  const DWORD machine = GetConditionMachineId(ctx);
  // Must run before the list test, since 93 and 517 are in the lists of both tests that set this
  // flag and would pass there.
  if (test.noModelCodesOn146 && machine == 146 && (IsPaper(paper, PAPER_16K) || IsPaper(paper, PAPER_MODEL_517))) return 0;
  if (InPaperList(test.list, paper)) return 1;
  if (MeetsRules(ctx, test, test.always, paper, machine)) return 1;
  // The relaxed form adds its rules to those already tried. For kFin50Test on machine 162, paper
  // 512 gives 0 with relaxed 0 and 1 with relaxed 1.
  return relaxed != 0 && MeetsRules(ctx, test, test.relaxed, paper, machine) ? 1 : 0;
}

DWORD IsPaperInStapleList(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kStapleListTest, paper, relaxed); }
DWORD IsFinMFSize(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFinMFTest, paper, relaxed); }
DWORD IsFin50Size(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFin50Test, paper, relaxed); }
DWORD IsFin50UnitSize(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFin50UnitTest, paper, relaxed); }
DWORD IsFin100Size(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFin100Test, paper, relaxed); }
DWORD IsFin1DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFin1DomTest, paper, relaxed); }
// Statement passes only in the relaxed form and only while IsFin1DomOrFin2DomInstalled is
// non-zero; A5 does not pass.
DWORD IsFin1DomOrFin2DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed) {
  return PassesSizeTest(ctx, kFin1DomOrFin2DomTest, paper, relaxed);
}
DWORD IsFin3DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFin3DomTest, paper, relaxed); }
DWORD IsFin4DomSize(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFin4DomTest, paper, relaxed); }
DWORD IsFin1000Size(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFin1000Test, paper, relaxed); }
DWORD IsFinBFSize(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kFinBFTest, paper, relaxed); }
DWORD IsType14Size(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kType14Test, paper, relaxed); }
DWORD IsType15Size(DriverContext *ctx, DWORD paper, DWORD relaxed) { return PassesSizeTest(ctx, kType15Test, paper, relaxed); }

// Codes outside the exclusion list give 1: Tabloid (3) passes, Letter (1) does not. No size list
// is consulted, so the punch predicates run their family's size test first.
DWORD IsFin2250NaEuPunchSize(DriverContext *, DWORD paper) { return InPaperList(kNaEuPunchExclusions, paper) ? 0 : 1; }
DWORD IsFinMFNaEuPunchSize(DriverContext *, DWORD paper) { return InPaperList(kNaEuPunchExclusions, paper) ? 0 : 1; }
DWORD IsFin50NaEuPunchSize(DriverContext *, DWORD paper) { return InPaperList(kNaEuPunchExclusions, paper) ? 0 : 1; }
DWORD IsFin100NaEuPunchSize(DriverContext *, DWORD paper) { return InPaperList(kNaEuPunchExclusions, paper) ? 0 : 1; }
DWORD IsFin4DomNaEuPunchSize(DriverContext *, DWORD paper) { return InPaperList(kNaEuPunchExclusions, paper) ? 0 : 1; }
DWORD IsFin1DomNaEuPunchSize(DriverContext *, DWORD paper) { return InPaperList(kFin1DomNaEuPunchExclusions, paper) ? 0 : 1; }
DWORD IsPortraitOnlySize(DriverContext *, DWORD paper) { return InPaperList(kPortraitOnlySizes, paper) ? 1 : 0; }

// ---- Size and tray-set conditions ----

typedef DWORD (*SizeFn)(DriverContext *ctx, DWORD paper, DWORD relaxed);
typedef DWORD (*NaEuFn)(DriverContext *ctx, DWORD paper);

// A family's size conditions: 0 where it has none.
struct FamilySizeRow {
  // The ids missing between these groups, such as 726 and 727, belong to kPunchRows and
  // kStapleRows.
  WORD portraitSet, landscapeSet, stapleSize, punchSize, naEuPunchSize;
  DWORD (*installed)(DriverContext *ctx);
  SizeFn size;
  NaEuFn naEu;
  bool modelCodeExceptions;  // no A5 sets on 138; no 517/16K punch size on 158, 165, 186
};

// The non-zero ids are distinct, so the first row holding an id is the only one for it.
static const FamilySizeRow kFamilySizes[] = {
    {723, 724, 725, 728, 729, IsFin2250FamilyInstalled, IsPaperInStapleList, IsFin2250NaEuPunchSize, false},
    {730, 731, 732, 735, 736, IsFin1DomFamilyInstalled, IsFin1DomSize, IsFin1DomNaEuPunchSize, false},
    {795, 796, 797, 800, 801, IsFin100FamilyInstalled, IsFin100Size, IsFin100NaEuPunchSize, true},
    {803, 804, 805, 808, 809, IsFinMFFamilyInstalled, IsFinMFSize, IsFinMFNaEuPunchSize, true},
    {811, 812, 813, 816, 817, IsFin50FamilyInstalled, IsFin50Size, IsFin50NaEuPunchSize, true},
    {872, 873, 874, 0, 0, IsFin3DomInstalled, IsFin3DomSize, nullptr, false},
    {876, 877, 878, 881, 882, IsFin4DomFamilyInstalled, IsFin4DomSize, IsFin4DomNaEuPunchSize, false},
};

static bool IsModelCodeMachine(DWORD machine) { return machine == 158 || machine == 165 || machine == 186; }
static bool IsModelCode(DWORD paper) { return IsPaper(paper, PAPER_MODEL_517) || IsPaper(paper, PAPER_16K); }

// Orientation 0 asks for the portrait set and 1 for the landscape set. The size, the family and
// the main source must all agree.
static DWORD TraySet(DriverContext *ctx, const FamilySizeRow &row, DWORD paper, LONG orientation) {
  if (row.modelCodeExceptions && IsPaper(paper, PAPER_A5) && GetConditionMachineId(ctx) == 138) return 0;
  // Uses the relaxed size form, so a size that can be punched but not stapled, such as A5 with
  // Fin2250, still counts.
  if (row.installed(ctx) == 0 || row.size(ctx, paper, 1) == 0) return 0;
  // Tabloid (3), for example, fails the landscape set here before the source is asked.
  if (orientation == 1 && IsPortraitOnlySize(ctx, paper)) return 0;
  return MainSourceHoldsPaperInOrientation(ctx, static_cast<LONG>(static_cast<WORD>(paper)), orientation);
}

DWORD FinisherSizeCondition(DriverContext *ctx, DWORD conditionId) {
  if (ctx == nullptr) return 0;
  // The paper is read only once a row has matched, so a foreign id falls through to 0 without
  // touching the paper settings.
  for (const FamilySizeRow &row : kFamilySizes) {
    if (conditionId != row.portraitSet && conditionId != row.landscapeSet && conditionId != row.stapleSize &&
        conditionId != row.punchSize && conditionId != row.naEuPunchSize)
      continue;
    const DWORD paper = static_cast<WORD>(ConditionOutputPaperSize(ctx));
    if (conditionId == row.portraitSet) return TraySet(ctx, row, paper, 0);
    if (conditionId == row.landscapeSet) return TraySet(ctx, row, paper, 1);
    // Stapling uses the strict form and punching below the relaxed one: for Fin2250, A5 gives 0
    // for condition 725 and 1 for 728. Neither tests that the family is installed, which only the
    // tray sets do.
    if (conditionId == row.stapleSize) return row.size(ctx, paper, 0);
    if (conditionId == row.punchSize) {
      // These codes are in the standard size list, so without this line the size test would pass
      // them on the three machines.
      if (row.modelCodeExceptions && IsModelCodeMachine(GetConditionMachineId(ctx)) && IsModelCode(paper)) return 0;
      return row.size(ctx, paper, 1);
    }
    return row.naEu(ctx, paper);
  }
  return 0;
}

// ---- Feed terms ----

// How the job's feed meets the output paper: P / L a feeding tray holds it loaded
// portrait / landscape, S the sheet is landscape after layout.
struct FeedTerms {
  // P and L are independent: trays may hold the paper both ways at once, and then A and B are both
  // true. With neither set, both are false.
  DWORD paper;
  bool P, L, S;
  // The tray and the sheet have the same direction: loaded portrait for a portrait sheet, or
  // landscape for a landscape one.
  bool A() const { return (P && !S) || (L && S); }
  // The tray and the sheet are at right angles, for example loaded landscape while the sheet is
  // portrait.
  bool B() const { return (P && S) || (L && !S); }
};

// `flags` is the tray result of GetTrayPaperInfo. Callers drop out on 0 before coming here, as 0
// leaves both P and L false.
static FeedTerms ReadFeed(DriverContext *ctx, DWORD paper, DWORD flags) {
  FeedTerms t;
  t.paper = paper;
  t.P = (flags & FEED_PORTRAIT) != 0;
  t.L = (flags & FEED_LANDSCAPE) != 0;
  t.S = IsSheetLandscapeAfterLayout(ctx) != 0;
  return t;
}

// On machines 93 and 150 a portrait-only size never counts as loaded landscape.
static void DropLandscapeOfPortraitOnly(DriverContext *ctx, FeedTerms *t) {
  const DWORD machine = GetConditionMachineId(ctx);
  // Only L is cleared. Tabloid held just in landscape on machine 93 then meets neither A nor B,
  // while a portrait tray goes on counting.
  if ((machine == 93 || machine == 150) && IsPortraitOnlySize(ctx, t->paper)) t->L = false;
}

// A null list is accepted and matches nothing, which lets table rows leave out code lists. Code 0
// never matches either, as it ends the list.
static bool InCodes(const WORD *list, WORD code) {
  for (; list != nullptr && *list != 0; ++list) {
    if (*list == code) return true;
  }
  return false;
}
static bool IsOn(DriverContext *ctx, DWORD id) { return GetSettingRaw(ctx, id, nullptr) != 0; }

// ---- Staple positions ----

// The papers two middle staples are barred from on a machine; machine 0 ends the rows
// and serves every other machine.
struct MachineBar {
  DWORD machine;
  const WORD *barred;
};
static const WORD kBar5And13[] = {5, 13, 0};
static const WORD kBarFin1DomOn162[] = {7, 14, 513, 514, 0};
static const WORD kBarFinBFOn144[] = {7, 13, 93, 513, 514, 0};
static const WORD kBarFinMFOn144[] = {5, 7, 13, 14, 93, 513, 514, 517, 0};
static const WORD kBarFinMFOnModelCodeMachines[] = {7, 13, 14, 93, 513, 514, 517, 0};
// Legal (5) is free for middle staples here, although the fallback list kBar5And13 bars it.
static const WORD kBarFinMFOn162[] = {13, 512, 0};
static const WORD kBarFin4Dom[] = {5, 7, 14, 513, 514, 0};
// The row with machine 0 must come last: the search stops there, so rows after it would never be
// reached.
static const MachineBar kMiddleFin1Dom[] = {{162, kBarFin1DomOn162}, {0, kBar5And13}};
static const MachineBar kMiddleFinBF[] = {{144, kBarFinBFOn144}, {0, kBar5And13}};
static const MachineBar kMiddleFinMF[] = {{144, kBarFinMFOn144},
                                          {158, kBarFinMFOnModelCodeMachines},
                                          {165, kBarFinMFOnModelCodeMachines},
                                          {186, kBarFinMFOnModelCodeMachines},
                                          {162, kBarFinMFOn162},
                                          {0, kBar5And13}};
// With the closing row alone, one barred list serves every machine.
static const MachineBar kMiddleFin4Dom[] = {{0, kBarFin4Dom}};

// This code is in none of the byA, byB or always lists, so it reaches the separate test of
// MiddleStaplesFit.
#define STAPLE_MIDDLE 68u

struct StapleRow {
  WORD id;
  DWORD (*installed)(DriverContext *ctx);
  SizeFn size;
  // Codes in byA need feed term A, those in byB need B, and those in always pass for either feed
  // direction.
  const WORD *byA, *byB, *always;
  const MachineBar *middle;  // none: two middle staples never fit
  // Set for the Fin100 and Fin50 rows: there the FINBF reader must be non-zero as well before code
  // 68 can fit.
  bool middleNeedsFinBF;
  bool dropLandscapeOfPortraitOnly;
};

static const WORD kStapleA[] = {33, 65, 0};
static const WORD kStapleB[] = {34, 66, 67, 0};
static const WORD kStapleOne[] = {49, 50, 0};
// Fin2250 takes 17 and 18 beside the common A codes, and the B list below takes 1 and 2.
static const WORD kFin2250StapleA[] = {17, 18, 33, 65, 0};
static const WORD kFin2250StapleB[] = {1, 2, 34, 66, 67, 0};
static const WORD kStapleTwoTop[] = {65, 0};
static const WORD kStapleTwoSide[] = {66, 67, 0};
// Fin3Dom uses these as codes free of direction, whereas kStapleA and kStapleB tie 33 to A and 34
// to B.
static const WORD kStapleSlanted[] = {33, 34, 0};

// A code found in none of a row's lists is refused, so the lists also say what the family can do:
// for 880, codes 33 and 34 give 0.
static const StapleRow kStapleRows[] = {
    {727, IsFin2250FamilyInstalled, IsPaperInStapleList, kFin2250StapleA, kFin2250StapleB, kStapleOne, nullptr, false, true},
    {734, IsFin1DomFamilyInstalled, IsFin1DomSize, kStapleA, kStapleB, kStapleOne, kMiddleFin1Dom, false, false},
    {799, IsFin100FamilyInstalled, IsFin100Size, kStapleA, kStapleB, kStapleOne, kMiddleFinBF, true, false},
    {807, IsFinMFFamilyInstalled, IsFinMFSize, kStapleA, kStapleB, kStapleOne, kMiddleFinMF, false, false},
    {815, IsFin50FamilyInstalled, IsFin50Size, kStapleA, kStapleB, kStapleOne, kMiddleFinBF, true, false},
    {875, IsFin3DomInstalled, IsFin3DomSize, kStapleTwoTop, kStapleTwoSide, kStapleSlanted, nullptr, false, false},
    {880, IsFin4DomFamilyInstalled, IsFin4DomSize, kStapleTwoTop, kStapleTwoSide, kStapleOne, kMiddleFin4Dom, false, false},
};

static bool MiddleStaplesFit(DriverContext *ctx, const StapleRow &row, const FeedTerms &t) {
  // Middle staples need a portrait tray whichever way the sheet lies, so S plays no part and
  // landscape trays do not help.
  if (row.middle == nullptr || !t.P) return false;
  if (row.middleNeedsFinBF && ReadConditionSetting(ctx, READER_FINBF) == 0) return false;
  const DWORD machine = GetConditionMachineId(ctx);
  // With kMiddleFinMF, machine 158 stops at its own row, while machine 150 runs on to the closing
  // row and has 5 and 13 barred.
  const MachineBar *bar = row.middle;
  while (bar->machine != 0 && bar->machine != machine) ++bar;
  return !InPaperList(bar->barred, t.paper);
}

DWORD StaplePositionCondition(DriverContext *ctx, DWORD conditionId) {
  if (ctx == nullptr) return 0;
  for (const StapleRow &row : kStapleRows) {
    if (row.id != conditionId) continue;
    const DWORD paper = static_cast<WORD>(ConditionOutputPaperSize(ctx));
    // The strict size form applies to stapling, so papers admitted only by relaxed rules stop
    // here.
    if (row.installed(ctx) == 0 || row.size(ctx, paper, 0) == 0) return 0;
    const DWORD flags = GetTrayPaperInfo(ctx, static_cast<LONG>(paper));
    // Without a tray for the paper even the codes free of direction fail, because this return
    // comes before the code lists.
    if (flags == 0) return 0;
    FeedTerms t = ReadFeed(ctx, paper, flags);
    // Has to precede the code tests, since A() and B() are worked out from L at the time they are
    // called.
    if (row.dropLandscapeOfPortraitOnly) DropLandscapeOfPortraitOnly(ctx, &t);
    const WORD k = static_cast<WORD>(ReadConditionSetting(ctx, READER_STAPLE_TYPE));
    // For code 65 a portrait tray gives 1 with a portrait sheet and 0 with a landscape one; for
    // code 66 the answers are swapped.
    if (InCodes(row.byA, k)) return t.A() ? 1 : 0;
    if (InCodes(row.byB, k)) return t.B() ? 1 : 0;
    if (InCodes(row.always, k)) return 1;
    if (k == STAPLE_MIDDLE) return MiddleStaplesFit(ctx, row, t) ? 1 : 0;
    return 0;
  }
  return 0;
}

// ---- Punch positions ----

// A variant of a punching family: any of its bits (0 ends) makes it the installed one.
struct PunchVariant {
  // Holds up to four setting ids, because the fifth place must stay 0 for FirstVariant to stop.
  DWORD bits[5];
  const WORD *allowed;
};

// Codes 1, 49, 17 and 33 go with a feed along the sheet; 2, 3, 50, 51, 18, 19, 34 and 35 with one
// across it. The lists say which of them a variant can make at all.
static const WORD kPunchStandard[] = {1, 2, 3, 0};
static const WORD kPunchStandardNa[] = {1, 2, 3, 17, 18, 19, 0};
static const WORD kPunchStandardEu[] = {1, 2, 3, 33, 34, 35, 0};
static const WORD kPunchNe[] = {49, 50, 51, 0};
static const WORD kPunchNa[] = {17, 18, 19, 0};
static const WORD kPunchEu[] = {33, 34, 35, 0};
static const WORD kPunchFurtherLeftOnly[] = {66, 0};
static const WORD kPunchFin2250Na[] = {1, 2, 3, 17, 18, 19, 66, 0};
static const WORD kPunchFin2250Eu[] = {1, 2, 3, 33, 34, 35, 66, 0};
static const WORD kPunchFin2250Ne[] = {49, 50, 51, 66, 0};
// Replaces kPunchStandard for the first Fin100 variant on machine 165, adding 66.
static const WORD kPunchFin100On165[] = {1, 2, 3, 66, 0};
// Leaves out 18, as the list below leaves out 34, so Fin4Dom refuses these two codes.
static const WORD kPunchFin4DomNa[] = {1, 2, 3, 17, 19, 0};
static const WORD kPunchFin4DomEu[] = {1, 2, 3, 33, 35, 0};

// The order matters twice: the first row with a set bit wins, and Fin2250Punch treats row 0
// specially when READER_PUNCH3 is set.
static const PunchVariant kFin2250Variants[] = {
    {{kQdmOutputOptionTypeFin2000, kQdmOutputOptionTypeFin3000, kQdmOutputOption2TypeFin3000NA2,
      kQdmOutputOption2TypeFin3000EU2, 0},
     kPunchStandard},
    {{kQdmOutputOptionTypeFin2000NA, 0}, kPunchFin2250Na},
    {{kQdmOutputOptionTypeFin2000EU, 0}, kPunchFin2250Eu},
    {{kQdmOutputOptionTypeFin2000NE, 0}, kPunchFin2250Ne},
    {{kQdmOutputOption2TypeFin3000NA3, 0}, kPunchNa},
};
static const PunchVariant kFinMFVariants[] = {
    {{kQdmOutputOption2TypeFinMF, 0}, kPunchStandard},
    {{kQdmOutputOption2TypeFIN1NA, 0}, kPunchStandardNa},
    {{kQdmOutputOption2TypeFIN1EU, 0}, kPunchStandardEu},
    {{kQdmOutputOption2TypeFIN1NE, 0}, kPunchNe},
};
// Fin100Punch tests for index 0 to swap the list by machine, so this row must stay first.
static const PunchVariant kFin100Variants[] = {
    {{kQdmOutputOption2TypeFin100, 0}, kPunchStandard},  // by machine, below
    {{kQdmOutputOption2TypeFIN3NA, 0}, kPunchStandardNa},
    {{kQdmOutputOption2TypeFIN3EU, 0}, kPunchStandardEu},
    {{kQdmOutputOption2TypeFIN3NE, 0}, kPunchNe},
};
static const PunchVariant kFin1DomVariants[] = {
    {{kQdmOutputOption2TypeFin1Dom, 0}, kPunchStandard},
    {{kQdmOutputOption2TypeFIN4NA2, 0}, kPunchStandardNa},
    {{kQdmOutputOption2TypeFIN4EU, 0}, kPunchStandardEu},
    {{kQdmOutputOption2TypeFIN4NE, 0}, kPunchNe},
};
// Its last three rows test the same bits as kFin1DomVariants; the family test in each predicate
// keeps the two apart.
static const PunchVariant kFin4DomVariants[] = {
    {{kQdmOutputOption2TypeFin4Dom, 0}, kPunchStandard},
    {{kQdmOutputOption2TypeFIN4NA2, 0}, kPunchFin4DomNa},
    {{kQdmOutputOption2TypeFIN4EU, 0}, kPunchFin4DomEu},
    {{kQdmOutputOption2TypeFIN4NE, 0}, kPunchNe},
};
// The Fin50 variants in the order NA, EU, NE, NoPunch (their bits by machine).
static const WORD *const kFin50Allowed[4] = {kPunchStandard, kPunchNa, kPunchStandard, kPunchEu};

// The index of the first installed variant, -1 for none.
template <size_t N>
static int FirstVariant(DriverContext *ctx, const PunchVariant (&variants)[N]) {
  // When bits of two variants are set, the earlier row decides, so a later variant's codes are
  // then refused.
  for (size_t i = 0; i < N; ++i) {
    for (const DWORD *bit = variants[i].bits; *bit != 0; ++bit) {
      if (IsOn(ctx, *bit)) return static_cast<int>(i);
    }
  }
  return -1;
}

// The feed terms of a punch condition, or false when the paper or the feed rules it out.
static bool PunchFeed(DriverContext *ctx, SizeFn size, FeedTerms *t) {
  const DWORD paper = static_cast<WORD>(ConditionOutputPaperSize(ctx));
  // Punching uses the relaxed size form. On a false return `t` has not been filled and must not be
  // read.
  if (size(ctx, paper, 1) == 0) return false;
  const DWORD flags = GetTrayPaperInfo(ctx, static_cast<LONG>(paper));
  if (flags == 0) return false;
  *t = ReadFeed(ctx, paper, flags);
  return true;
}

static WORD PunchCode(DriverContext *ctx) { return static_cast<WORD>(ReadConditionSetting(ctx, READER_PUNCH_TYPE)); }
// Codes 17 and 33 are fed along the sheet, and the four codes of IsCrossEdge across it. A portrait
// feed for either group also needs a size that passes the NaEu test.
static bool IsSameEdge(WORD k) { return k == 17 || k == 33; }
static bool IsCrossEdge(WORD k) { return k == 18 || k == 19 || k == 34 || k == 35; }
static bool IsStatementOrA5(DWORD paper) { return IsPaper(paper, PAPER_STATEMENT) || IsPaper(paper, PAPER_A5); }

static DWORD Fin2250Punch(DriverContext *ctx) {
  // Either no-punch bit ends the test, whatever variant bits are set beside it.
  if (IsOn(ctx, kQdmOutputOptionTypeFin2000NoPunch) || IsOn(ctx, kQdmOutputOption2TypeFin3000NoPunch)) return 0;
  if (IsFin2250FamilyInstalled(ctx) == 0) return 0;
  FeedTerms t;
  if (!PunchFeed(ctx, IsPaperInStapleList, &t)) return 0;
  const int variant = FirstVariant(ctx, kFin2250Variants);
  if (variant < 0) return 0;
  const WORD *allowed = kFin2250Variants[variant].allowed;
  // With READER_PUNCH3 non-zero the first variant loses codes 1, 2 and 3 and keeps 66 alone. The
  // other variants keep their lists.
  if (variant == 0 && ReadConditionSetting(ctx, READER_PUNCH3) != 0) allowed = kPunchFurtherLeftOnly;
  const WORD k = PunchCode(ctx);
  if (!InCodes(allowed, k)) return 0;
  // Comes before any feed test, so on machines 93 and 150 the landscape branches below are also
  // closed to portrait-only sizes.
  DropLandscapeOfPortraitOnly(ctx, &t);
  const bool naEu = IsFin2250NaEuPunchSize(ctx, t.paper) != 0;
  if (k == 1 || k == 49) return t.A();
  if (k == 2 || k == 3 || k == 50 || k == 51) return t.B();
  // A landscape tray with a landscape sheet passes for any size that got this far. A portrait tray
  // also needs naEu: with a portrait sheet, Tabloid gives 1 and Letter 0.
  if (IsSameEdge(k)) return (t.L && t.S) || (t.P && !t.S && naEu);
  if (IsCrossEdge(k)) return (t.L && !t.S) || (t.P && t.S && naEu);
  // Needs A4 in a landscape tray with a portrait sheet. Fin100Punch asks for a portrait tray for
  // the same code.
  if (k == 66) return IsPaper(t.paper, PAPER_A4) && t.L && !t.S;
  return 0;
}

static DWORD FinMFPunch(DriverContext *ctx) {
  if (IsOn(ctx, kQdmOutputOption2TypeFIN1NoPunch) || IsFinMFFamilyInstalled(ctx) == 0) return 0;
  FeedTerms t;
  if (!PunchFeed(ctx, IsFinMFSize, &t)) return 0;
  const int variant = FirstVariant(ctx, kFinMFVariants);
  const WORD k = PunchCode(ctx);
  if (variant < 0 || !InCodes(kFinMFVariants[variant].allowed, k)) return 0;
  const DWORD machine = GetConditionMachineId(ctx);
  // 517 and 93 pass the FinMF size list, so they have to be refused here for the three machines.
  if (IsModelCodeMachine(machine) && IsModelCode(t.paper)) return 0;
  const bool naEu = IsFinMFNaEuPunchSize(ctx, t.paper) != 0;
  const bool naOrEu = IsOn(ctx, kQdmOutputOption2TypeFIN1NA) || IsOn(ctx, kQdmOutputOption2TypeFIN1EU);
  // Applied only to the landscape-fed case below. With the NA or EU bit set, Statement is barred
  // on machine 144; on 165 both Statement and A5 are.
  const bool barred = naOrEu && ((machine == 144 && IsPaper(t.paper, PAPER_STATEMENT)) ||
                                 (machine == 165 && IsStatementOrA5(t.paper)));
  if (k == 1 || k == 49) return t.A();
  if (k == 2 || k == 3 || k == 50 || k == 51) return t.B();
  // On a landscape sheet the second branch is false, so only a landscape tray can help. Code 17
  // with Statement on machine 144 then gives 0, but B5 gives 1.
  if (IsSameEdge(k)) return t.L && t.S ? !barred : (t.P && !t.S && naEu);
  if (IsCrossEdge(k)) return t.L && !t.S ? !barred : (t.P && t.S && naEu);
  return 0;
}

// The Fin50 exception of the landscape-fed NA and EU positions: the variant bit is set and
// the paper is Statement (machine 144, also B5 for the EU pair) or Statement or A5
// (machine 165, and 162 for the cross edge).
static bool Fin50Barred(DWORD machine, bool variantSet, DWORD paper, bool withB5On144, bool crossEdge) {
  // Without the variant's bit nothing is barred. The result covers landscape feeding only; the
  // callers test portrait feeding by other terms.
  if (!variantSet) return false;
  if (machine == 144) return IsPaper(paper, PAPER_STATEMENT) || (withB5On144 && IsPaper(paper, PAPER_B5));
  if (machine == 165 || (crossEdge && machine == 162)) return IsStatementOrA5(paper);
  return false;
}

static DWORD Fin50Punch(DriverContext *ctx) {
  if (IsFin50FamilyInstalled(ctx) == 0) return 0;
  FeedTerms t;
  if (!PunchFeed(ctx, IsFin50Size, &t)) return 0;
  // The four ids are used by position: 0 and 2 allow codes 1 to 3, 1 allows 17 to 19, and 3 allows
  // 33 to 35.
  const DWORD *bits = GetFin50VariantBits(ctx);
  bool set[4];
  int variant = -1;
  // The loop goes on after the first set bit because `set` is needed below for positions 1 and 3;
  // `variant` keeps the lowest position.
  for (int i = 0; i < 4; ++i) {
    set[i] = IsOn(ctx, bits[i]);
    if (variant < 0 && set[i]) variant = i;
  }
  const WORD k = PunchCode(ctx);
  if (variant < 0 || !InCodes(kFin50Allowed[variant], k)) return 0;
  const DWORD machine = GetConditionMachineId(ctx);
  const bool naEu = IsFin50NaEuPunchSize(ctx, t.paper) != 0;
  const bool eu = set[1], noPunch = set[3];
  // Only codes 33, 34 and 35 use this, for a portrait tray. B4 passes the NaEu list, so on other
  // machines it gives true, but on 144 it is refused.
  const bool finalTest = machine != 144 ? naEu : (noPunch && !IsPaper(t.paper, PAPER_B4) && naEu);
  if (k == 1) return t.A();
  if (k == 2 || k == 3) return t.B();
  if (k == 17) return t.L && t.S ? !Fin50Barred(machine, eu, t.paper, false, false) : (t.P && !t.S && naEu);
  // The last argument adds machine 162 to the bar. With A5 there, code 17 fed landscape passes
  // while 18 and 19 do not.
  if (k == 18 || k == 19) return t.L && !t.S ? !Fin50Barred(machine, eu, t.paper, false, true) : (t.P && t.S && naEu);
  if (k == 33) {
    // The B5 argument matters on machine 144: B5 from a landscape tray fails for code 33, though
    // it would pass for 17.
    if (t.L && t.S) return !Fin50Barred(machine, noPunch, t.paper, true, false);
    return t.P && !t.S && finalTest;
  }
  if (k == 34 || k == 35) {
    if (t.L && !t.S) return !Fin50Barred(machine, noPunch, t.paper, true, true);
    return t.P && t.S && finalTest;
  }
  return 0;
}

static DWORD Fin100Punch(DriverContext *ctx) {
  if (IsOn(ctx, kQdmOutputOption2TypeFIN3NoPunch) || IsFin100FamilyInstalled(ctx) == 0) return 0;
  FeedTerms t;
  if (!PunchFeed(ctx, IsFin100Size, &t)) return 0;
  const DWORD machine = GetConditionMachineId(ctx);
  const int variant = FirstVariant(ctx, kFin100Variants);
  if (variant < 0) return 0;
  const WORD *allowed = kFin100Variants[variant].allowed;
  // Machine 144 gains codes 17 to 19 in the first variant. Since naBarred asks for the NA bit
  // itself, the Statement bar does not apply when that bit is off.
  if (variant == 0 && machine == 144) allowed = kPunchStandardNa;
  if (variant == 0 && machine == 165) allowed = kPunchFin100On165;
  const WORD k = PunchCode(ctx);
  if (!InCodes(allowed, k)) return 0;
  // As in FinMFPunch, these codes are in the size list and must be taken out separately.
  if (IsModelCodeMachine(machine) && IsModelCode(t.paper)) return 0;
  const bool naEu = IsFin100NaEuPunchSize(ctx, t.paper) != 0;
  const bool na = IsOn(ctx, kQdmOutputOption2TypeFIN3NA), eu = IsOn(ctx, kQdmOutputOption2TypeFIN3EU);
  const bool ne = IsOn(ctx, kQdmOutputOption2TypeFIN3NE);
  const bool statement = IsPaper(t.paper, PAPER_STATEMENT);
  const bool naBarred = na && ((machine == 144 && statement) || (machine == 165 && IsStatementOrA5(t.paper)));
  // Wider than naBarred on machine 144, where B5 is refused as well as Statement. Both bars
  // concern landscape trays.
  const bool euBarred =
      eu && ((machine == 144 && (statement || IsPaper(t.paper, PAPER_B5))) || (machine == 165 && IsStatementOrA5(t.paper)));
  // On machines other than 144 this is true and leaves the choice to naEu. On 144 it stops B4,
  // which naEu would let through.
  const bool euPortrait = machine != 144 || (eu && !IsPaper(t.paper, PAPER_B4));
  // Unlike the two bars above, this one limits portrait trays: Statement with code 49 on machine
  // 144 still passes from a landscape tray with a landscape sheet.
  const bool neBarred = machine == 144 && ne && statement;
  if (k == 1) return t.A();
  if (k == 2 || k == 3) return t.B();
  if (k == 17) return t.L && t.S ? !naBarred : (t.P && !t.S && naEu);
  if (k == 18 || k == 19) return t.L && !t.S ? !naBarred : (t.P && t.S && naEu);
  if (k == 33) return t.L && t.S ? !euBarred : (t.P && !t.S && naEu && euPortrait);
  if (k == 34 || k == 35) return t.L && !t.S ? !euBarred : (t.P && t.S && naEu && euPortrait);
  // This is A() with neBarred applied to its portrait half, and the next line does the same with
  // B(); calling A() or B() would lose the exception.
  if (k == 49) return (t.L && t.S) || (t.P && !t.S && !neBarred);
  if (k == 50 || k == 51) return (t.L && !t.S) || (t.P && t.S && !neBarred);
  if (k == 66) {
    // Code 66 is listed only for machine 165 in this family, where the relaxed size test also lets
    // free sizes in; hence the second half of the test.
    const bool a4OrFree = IsPaper(t.paper, PAPER_A4) || IsFreeSizePaper(ctx, t.paper);
    return a4OrFree && t.P && !t.S;
  }
  return 0;
}

static DWORD Fin1DomPunch(DriverContext *ctx) {
  if (IsOn(ctx, kQdmOutputOption2TypeFIN4NoPunch) || IsFin1DomFamilyInstalled(ctx) == 0) return 0;
  FeedTerms t;
  if (!PunchFeed(ctx, IsFin1DomSize, &t)) return 0;
  const DWORD machine = GetConditionMachineId(ctx);
  // 512 is in kFin1DomSizes and so gets through PunchFeed; on machine 162 it may be stapled but
  // not punched.
  if (machine == 162 && IsPaper(t.paper, PAPER_MODEL_512)) return 0;
  const int variant = FirstVariant(ctx, kFin1DomVariants);
  const WORD k = PunchCode(ctx);
  if (variant < 0 || !InCodes(kFin1DomVariants[variant].allowed, k)) return 0;
  const bool naEu = IsFin1DomNaEuPunchSize(ctx, t.paper) != 0;
  const bool naOrEu = IsOn(ctx, kQdmOutputOption2TypeFIN4NA2) || IsOn(ctx, kQdmOutputOption2TypeFIN4EU);
  // True means the landscape feed is allowed. It turns false for Statement on machine 144 with the
  // NA2 or EU bit set.
  const bool finalTest = !(machine == 144 && naOrEu && IsPaper(t.paper, PAPER_STATEMENT));
  if (k == 1 || k == 49) return t.A();
  if (k == 2 || k == 3 || k == 50 || k == 51) return t.B();
  if (IsSameEdge(k)) return t.L && t.S ? finalTest : (t.P && !t.S && naEu);
  if (IsCrossEdge(k)) return t.L && !t.S ? finalTest : (t.P && t.S && naEu);
  return 0;
}

static DWORD Fin4DomPunch(DriverContext *ctx) {
  // Shares its no-punch bit with Fin1DomPunch, so setting it stops both families.
  if (IsOn(ctx, kQdmOutputOption2TypeFIN4NoPunch) || IsFin4DomFamilyInstalled(ctx) == 0) return 0;
  FeedTerms t;
  if (!PunchFeed(ctx, IsFin4DomSize, &t)) return 0;
  const int variant = FirstVariant(ctx, kFin4DomVariants);
  const WORD k = PunchCode(ctx);
  if (variant < 0 || !InCodes(kFin4DomVariants[variant].allowed, k)) return 0;
  if (k == 1 || k == 49) return t.A();
  // This family has no exceptions by machine; a portrait tray needs a size outside the NaEu
  // exclusions.
  if (IsSameEdge(k)) return (t.L && t.S) || (t.P && !t.S && IsFin4DomNaEuPunchSize(ctx, t.paper));
  // The codes left here are 2, 3, 19, 35, 50 and 51, and no NaEu size test applies to them. A4
  // from a portrait tray on a landscape sheet passes with code 19, but fails in Fin1DomPunch.
  return t.B();
}

struct PunchRow {
  WORD id;
  // May return any non-zero value for true; PunchPositionCondition turns it into 1.
  DWORD (*predicate)(DriverContext *ctx);
};
static const PunchRow kPunchRows[] = {
    {726, Fin2250Punch}, {733, Fin1DomPunch}, {798, Fin100Punch},
    {806, FinMFPunch},   {814, Fin50Punch},   {879, Fin4DomPunch},
};

DWORD PunchPositionCondition(DriverContext *ctx, DWORD conditionId) {
  if (ctx == nullptr) return 0;
  for (const PunchRow &row : kPunchRows) {
    if (row.id == conditionId) return row.predicate(ctx) != 0 ? 1 : 0;
  }
  return 0;
}

// ---- Required feed direction ----

#define SIDE_NONE 0u
#define SIDE_PORTRAIT 1u
#define SIDE_LANDSCAPE 2u
// The finishing sets no direction. ForcedFeedCondition compares for equality, so this value meets
// neither 827 nor 828, although it has the bits of both.
#define SIDE_EITHER 3u

// A family's place in the feed decision: codes on the same edge as the feed give portrait
// on a portrait sheet, codes across it landscape; "either" codes need no direction,
// "portrait" codes always portrait.
struct StapleSideRow {
  DWORD (*installed)(DriverContext *ctx);
  // Read only when `installed` is null, and it must then be one of the four ids that
  // IsRowInstalled handles, or the row never counts as installed.
  DWORD installedBit;  // instead of a family test: this option bit
  SizeFn size;
  DWORD noPunchBit;  // 0: the family does not punch
  // Any of these lists may be null for codes the family lacks; InCodes then finds no match.
  const WORD *punchSame, *punchCross, *punchPortrait;
  const WORD *stapleSame, *stapleCross, *stapleEither, *staplePortrait;
};

static const WORD kSidePunchSame[] = {1, 17, 33, 49, 0};
static const WORD kSidePunchCross[] = {2, 3, 18, 19, 34, 35, 50, 51, 0};
// Without 49, which kSidePunchSame has; the cross list below likewise drops 50 and 51. Fin50Punch
// does not allow these codes either.
static const WORD kSidePunchSameFin50[] = {1, 17, 33, 0};
static const WORD kSidePunchCrossFin50[] = {2, 3, 18, 19, 34, 35, 0};
static const WORD kSideFurtherLeft[] = {66, 0};
static const WORD kSideSlantedRight[] = {33, 0};
static const WORD kSideSlantedLeft[] = {34, 0};
static const WORD kSideOneRight[] = {49, 0};
static const WORD kSideOneLeft[] = {50, 0};
static const WORD kSideMiddle[] = {68, 0};

// The order is a priority: GetStapleSide takes the first installed family and ignores the rest,
// even if the paper does not fit the one taken.
static const StapleSideRow kStapleSideRows[] = {
    {IsFin2250FamilyInstalled, 0, IsPaperInStapleList, kQdmOutputOptionTypeFin2000NoPunch, kSidePunchSame,
     kSidePunchCross, nullptr, kStapleA, kStapleB, kStapleOne, nullptr},
    {nullptr, kQdmOutputOptionTypeFin1000, IsFin1000Size, 0, nullptr, nullptr, nullptr, kSideSlantedRight,
     kSideSlantedLeft, nullptr, nullptr},
    {nullptr, kQdmOutputOptionTypeFinBF, IsFinBFSize, 0, nullptr, nullptr, nullptr, kStapleTwoTop, kStapleTwoSide,
     kStapleSlanted, kSideMiddle},
    {nullptr, kQdmOutputOptionType14, IsType14Size, 0, nullptr, nullptr, nullptr, kSideOneRight, kSideOneLeft, nullptr,
     nullptr},
    {nullptr, kQdmOutputOptionType15, IsType15Size, 0, nullptr, nullptr, nullptr, kStapleTwoTop, kStapleTwoSide,
     kStapleOne, nullptr},
    {IsFinMFFamilyInstalled, 0, IsFinMFSize, kQdmOutputOption2TypeFIN1NoPunch, kSidePunchSame, kSidePunchCross, nullptr,
     kStapleA, kStapleB, kStapleOne, kSideMiddle},
    {IsFin50FamilyInstalled, 0, IsFin50Size, kQdmOutputOption2TypeFIN3NoPunch, kSidePunchSameFin50,
     kSidePunchCrossFin50, nullptr, kStapleA, kStapleB, kStapleOne, kSideMiddle},
    {IsFin50UnitInstalled, 0, IsFin50UnitSize, kQdmOutputOption2TypeFIN2NoPunch, kSidePunchSame, kSidePunchCross,
     nullptr, kStapleA, kStapleB, kStapleOne, nullptr},
    {IsFin100FamilyInstalled, 0, IsFin100Size, kQdmOutputOption2TypeFIN3NoPunch, kSidePunchSame, kSidePunchCross,
     kSideFurtherLeft, kStapleA, kStapleB, kStapleOne, kSideMiddle},
    {IsFin1DomOrFin2DomInstalled, 0, IsFin1DomOrFin2DomSize, kQdmOutputOption2TypeFIN4NoPunch, kSidePunchSame,
     kSidePunchCross, nullptr, kStapleA, kStapleB, kStapleOne, kSideMiddle},
};

// Readers of the family bits that GetStapleSide tests without a family function.
static bool IsRowInstalled(DriverContext *ctx, const StapleSideRow &row) {
  if (row.installed != nullptr) return row.installed(ctx) != 0;
  // Each bit is read through its condition reader instead of IsOn, so a new row with a bit of its
  // own needs a case here too.
  switch (row.installedBit) {
    case kQdmOutputOptionTypeFin1000: return ReadConditionSetting(ctx, READER_FIN1000) != 0;
    case kQdmOutputOptionTypeFinBF: return ReadConditionSetting(ctx, READER_FINBF) != 0;
    case kQdmOutputOptionType14: return ReadConditionSetting(ctx, READER_OUTPUT_14) != 0;
    case kQdmOutputOptionType15: return ReadConditionSetting(ctx, READER_OUTPUT_15) != 0;
    default: return false;
  }
}

// The Fin2250 family punches unless either of its no-punch bits is set.
static bool RowPunches(DriverContext *ctx, const StapleSideRow &row) {
  if (row.noPunchBit == 0) return false;
  // The row has room for one no-punch bit, so the second bit of Fin2250 is tested here, recognised
  // by the first.
  if (row.noPunchBit == kQdmOutputOptionTypeFin2000NoPunch && IsOn(ctx, kQdmOutputOption2TypeFin3000NoPunch)) return false;
  return !IsOn(ctx, row.noPunchBit);
}

static DWORD SameOrCross(bool same, bool landscapeSheet) {
  // Same edge gives portrait on a portrait sheet and landscape on a landscape one. Across the edge
  // it is the other way round: false with a portrait sheet gives SIDE_LANDSCAPE.
  return (same != landscapeSheet) ? SIDE_PORTRAIT : SIDE_LANDSCAPE;
}

DWORD GetStapleSide(DriverContext *ctx) {
  if (ctx == nullptr) return SIDE_NONE;
  const StapleSideRow *row = nullptr;
  for (const StapleSideRow &candidate : kStapleSideRows) {
    if (IsRowInstalled(ctx, candidate)) {
      row = &candidate;
      break;
    }
  }
  if (row == nullptr) return SIDE_NONE;
  const DWORD paper = static_cast<WORD>(ConditionOutputPaperSize(ctx));
  // The relaxed form is used even when the job only staples. A size that fails gives SIDE_NONE,
  // and no later family is tried.
  if (row->size(ctx, paper, 1) == 0) return SIDE_NONE;
  const bool landscapeSheet = IsSheetLandscapeAfterLayout(ctx) != 0;
  // Punching is decided before stapling. With FinMF on a portrait sheet, punch code 2 gives
  // landscape even if staple code 65 alone would give portrait. A punch code in none of the lists
  // falls through to the staple tests.
  if (RowPunches(ctx, *row) && ReadConditionSetting(ctx, READER_PUNCH_ON) != 0) {
    const WORD punch = PunchCode(ctx);
    if (InCodes(row->punchPortrait, punch)) return SIDE_PORTRAIT;
    if (InCodes(row->punchSame, punch)) return SameOrCross(true, landscapeSheet);
    if (InCodes(row->punchCross, punch)) return SameOrCross(false, landscapeSheet);
  }
  // Reached when punching has not settled the side; without stapling, any feed direction will do.
  if (ReadConditionSetting(ctx, READER_STAPLE_ON) == 0) return SIDE_EITHER;
  const WORD staple = static_cast<WORD>(ReadConditionSetting(ctx, READER_STAPLE_TYPE));
  if (InCodes(row->stapleSame, staple)) return SameOrCross(true, landscapeSheet);
  if (InCodes(row->stapleCross, staple)) return SameOrCross(false, landscapeSheet);
  if (InCodes(row->stapleEither, staple)) return SIDE_EITHER;
  if (InCodes(row->staplePortrait, staple)) return SIDE_PORTRAIT;
  // Stapling is on but the family does not know the code, which is kept apart from SIDE_EITHER.
  return SIDE_NONE;
}

DWORD ForcedFeedCondition(DriverContext *ctx, DWORD conditionId) {
  // A null context is handled by GetStapleSide, which returns SIDE_NONE, so both conditions are
  // then 0.
  const DWORD side = GetStapleSide(ctx);
  if (conditionId == 827) return side == SIDE_PORTRAIT ? 1 : 0;
  if (conditionId == 828) return side == SIDE_LANDSCAPE ? 1 : 0;
  return 0;
}
