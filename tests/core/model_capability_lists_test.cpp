// The device-capability lists over a built model with a small language library: sources
// and papers filtered by the rules, their names bounded by the entry, free sizes named and
// sized by their slots, the resolution list and its fallback, the modules asking for every
// option, the extents and small answers, and the resolution step after outside changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "context/extension_modules.h"
#include "devmode_private.h"
#include "model/capability_lists.h"
#include "model/condition_paper_seams.h"
#include "model/description_records.h"
#include "model/judge_eval.h"
#include "model/option_availability.h"
#include "model_builder.h"
#include "persistence/free_size_slots.h"
#include "services/resource_libraries.h"
#include "services_fixture.h"
#include "settings/generated/setting_ids.h"
#include "settings_fixture.h"
#include "settings_item.h"

using korvtest::C;
using korvtest::End;
using korvtest::ModelBuilder;
using korvtest::Op;
using korvtest::S;

namespace {

// Builds tiny models in memory, hangs them on a driver context and checks what the capability list
// functions report for them. A test adds feature nodes through a builder, sets raw settings on the
// context, then calls a list function with a null buffer for the count and with a real buffer for
// the entries. The list functions read the model, the settings and a language library written to a
// host file, so those must be in place before the first call. One rule switch, off at first,
// disables chosen options once a test sets it to 1. Hooks for modules, symbols and paper geometry
// are plain function pointers, which is why what they record is kept in globals.
const char kLibrary[] = "C:\\Windows\\system32\\spool\\drivers\\w32x86\\2\\ZT620dus.dll";
// Source option ids 2, 3 and 5 are dmDefaultSource 1, 3 and 2; paper option ids 41, 40,
// 751 and 111 are dmPaperSize 9 (A4), 8 (A3), 256 (custom) and 386 (free size 3).
const char kStrings[] =
    "STRING 2 Tray 1\n"
    "STRING 3 Tray 2\n"
    "STRING 5 Large capacity feeder with a long name\n"
    "STRING 40 A3\n"
    "STRING 41 A4\n"
    "STRING 751 Custom\n"
    "STRING 111 Free size 3\n"
    "STRING 64000 Long paper name that runs on for well over sixty-four characters of text\n";

constexpr DWORD kSwitch = kQdmScaleH;  // the rules' switch: "kSwitch = 1" disables
constexpr WORD kNoSymbol = 64000;      // an option id without a value symbol for 13 and 8

// Modules asking for every option on event 30 or 33.
DWORD g_allowAllEvent = 0;
// Filled by AllowAll before it decides anything, so events the module declines show up here too.
std::vector<DWORD> g_events;
// Stands in as a module's event handler. It answers only the event held in g_allowAllEvent, and
// only when there is a parameter to write to; storing 1 there and returning 1 asks for every
// option. Any other event returns 0 and leaves the parameter alone.
int AllowAll(DriverContext *, DWORD event, void *parameter, void *) {
  g_events.push_back(event);
  if (event != g_allowAllEvent || parameter == nullptr) return 0;
  *static_cast<ULONGLONG *>(parameter) = 1;
  return 1;
}
const ExtensionModule kAllowAll[] = {{0, nullptr, nullptr, nullptr, AllowAll}};

// qdmDstResolutionBoth option ids 1000 + mode name that mode; the rest as compiled.
const Symbol *ModeSymbols(DWORD itemId, DWORD value) {
  // The caller gets a pointer to the symbol, so it must outlive this call. The map is static and
  // its nodes do not move when more are added, so pointers handed out earlier stay valid.
  static std::map<DWORD, Symbol> made;
  // Only 1000 to 1100 of this one setting is made up here; option ids of other settings, such as
  // 300 for the width, go to the regular lookup.
  if (itemId != kQdmDstResolutionBoth || value < 1000 || value > 1100) return FindSymbolByValue(itemId, value);
  Symbol &s = made[value];
  // The last field carries the mode number, so option id 1017 names mode 17. Asking again for the
  // same value rewrites the same contents.
  s = Symbol{static_cast<WORD>(itemId), 0, value, 1, 0, "MODE", value - 1000};
  return &s;
}

// Shared ground for the list tests: one context, one default model and the teardown of whatever
// hooks a test installed. Tests extend builder_ in their bodies; its model record is made once and
// never replaced, so the pointer stored during SetUp sees nodes added later. Tests that need
// another model make their own builder and call UseModel.
class CapsTest : public korvtest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    WriteHostFile(kLibrary, std::string("KORVRES 1\n") + kStrings);
    UseModel(builder_);
    SetSettingRaw(ctx(), kQdmLanguageID, 1);
    // A fatal failure here skips the test body, while TearDown still runs.
    ASSERT_EQ(AllocRuleStack(ctx()), 0);
    // Both globals outlive a single test, so leftovers from the previous one have to go before the
    // next starts.
    g_events.clear();
    g_allowAllEvent = 0;
  }
  void TearDown() override {
    // Runs only if WithModules started the modules, and while the table they were started from is
    // still installed.
    if (modules_) FreeContextModules(ctx());
    SetModuleTableOverride(nullptr, 0);
    // The override setters take no context, so a hook left in place would carry over into the next
    // test.
    SetCapsSymbolLookupOverride(nullptr);
    SetConditionPaperSeamOverride(nullptr);
    FreeResourceDlls(ctx());
    FreeRuleStack(ctx());
    ServicesTest::TearDown();
  }
  DriverContext *ctx() { return sc_.ctx(); }
  // The builder keeps the model's memory, so it has to outlive every list call made on that model.
  void UseModel(ModelBuilder &builder) { ctx()->model = builder.model(); }
  void WithModules(DWORD allowAllEvent) {
    g_allowAllEvent = allowAllEvent;
    // The table must be installed before the context starts its modules, otherwise the start would
    // not see AllowAll.
    SetModuleTableOverride(kAllowAll, 1);
    InitContextModules(ctx());
    modules_ = true;
    g_events.clear();  // event 1 of the start
  }
  // Judge code is postfix: the setting's value and 1 are pushed, then compared, so the result is
  // true exactly while the switch holds 1. The code lives as long as the builder it came from.
  const JudgeToken *SwitchOn(ModelBuilder &builder) {
    return builder.Judge({S(kSwitch), C(1), Op(JUDGE_OP_EQUAL), End()});
  }
  // A list feature of `setting` whose options in `disabled` are disabled while the switch is on.
  FeatureNode *ListNode(ModelBuilder &builder, DWORD setting, WORD type, std::initializer_list<WORD> ids,
                        std::initializer_list<WORD> disabled, size_t bytes = sizeof(FeatureOption)) {
    // The feature index is derived from the setting id, so lists for different settings in one
    // model get different indexes unless their ids agree in the last two digits; id 152, for
    // example, gives 50 + 52 = 102. Row copies this index into the rule row.
    FeatureNode *node = builder.Node(static_cast<WORD>(50 + setting % 100), static_cast<WORD>(setting), type);
    builder.Options(node, ids, bytes);
    ExclusiveRow *row = builder.Row(node);
    // Each disabled option gets its own item entry on the row; options that are not named have no
    // entry and stay enabled whatever the switch says.
    for (WORD id : disabled) builder.Item(row, id, SwitchOn(builder));
    return node;
  }
  // Reads up to the first zero, so an entry without a terminator would run on into its neighbour
  // or the 0xEEEE filler and fail the comparison.
  static std::u16string Entry(const std::vector<WCHAR> &names, int n, int chars) {
    return std::u16string(names.data() + n * chars);
  }

  SettingsContext sc_;
  ModelBuilder builder_;
  bool modules_ = false;
};

}  // namespace

TEST_F(CapsTest, SourcesFollowTheRulesAndNamesStayInTheirEntries) {
  ListNode(builder_, kDmDefaultSource, FEATURE_TYPE_PICK_SLOT, {2, 3, 5}, {3});
  // One element more than the three sources, with a filler that is no valid result, shows that the
  // fill stops after the last entry.
  std::vector<WORD> bins(4, 0xEEEE);
  EXPECT_EQ(ListBins(ctx(), nullptr), 3);
  EXPECT_EQ(ListBins(ctx(), bins.data()), 3);
  EXPECT_EQ(bins, (std::vector<WORD>{1, 3, 2, 0xEEEE}));

  // Turning the switch on drops option 3, so value 3 disappears and value 2 moves up to index 1.
  SetSettingRaw(ctx(), kSwitch, 1);
  EXPECT_EQ(ListBins(ctx(), nullptr), 2);
  EXPECT_EQ(ListBins(ctx(), bins.data()), 2);
  EXPECT_EQ(bins[0], 1);
  EXPECT_EQ(bins[1], 2);

  std::vector<WCHAR> names(4 * CAPS_BIN_NAME_CHARS, 0xEEEE);
  EXPECT_EQ(ListBinNames(ctx(), nullptr), 2);
  EXPECT_EQ(ListBinNames(ctx(), names.data()), 2);
  EXPECT_EQ(Entry(names, 0, CAPS_BIN_NAME_CHARS), u"Tray 1");
  EXPECT_EQ(names[CAPS_BIN_NAME_CHARS - 1], 0) << "the entry is cleared";
  // An entry holds 24 characters: 23 of the name, which end at the "w" of "with", plus the
  // terminating zero.
  EXPECT_EQ(Entry(names, 1, CAPS_BIN_NAME_CHARS), u"Large capacity feeder w") << "cut to the entry";
  EXPECT_EQ(names[2 * CAPS_BIN_NAME_CHARS], 0xEEEE) << "nothing past the listed entries";

  // Every source disabled: nothing listed.
  ModelBuilder all;
  // The switch is still 1 from above, so both options are disabled at once. An empty result is
  // reported as -1, not as 0.
  ListNode(all, kDmDefaultSource, FEATURE_TYPE_PICK_SLOT, {2, 3}, {2, 3});
  UseModel(all);
  EXPECT_EQ(ListBins(ctx(), nullptr), -1);
  EXPECT_EQ(ListBinNames(ctx(), nullptr), -1);
}

TEST_F(CapsTest, ASourceWithoutAValueSymbolFailsOnlyTheValueList) {
  // The second option has a string in the library but no value symbol. The value list therefore
  // fails as a whole, even when only the count is asked for, while the name list needs no symbol
  // and reports both.
  ListNode(builder_, kDmDefaultSource, FEATURE_TYPE_PICK_SLOT, {2, kNoSymbol}, {});
  WORD bins[2] = {};
  EXPECT_EQ(ListBins(ctx(), nullptr), -1);
  EXPECT_EQ(ListBins(ctx(), bins), -1);
  std::vector<WCHAR> names(2 * CAPS_BIN_NAME_CHARS, 0xEEEE);
  EXPECT_EQ(ListBinNames(ctx(), nullptr), 2);
  EXPECT_EQ(ListBinNames(ctx(), names.data()), 2);
  EXPECT_EQ(Entry(names, 0, CAPS_BIN_NAME_CHARS), u"Tray 1");
  EXPECT_EQ(Entry(names, 1, CAPS_BIN_NAME_CHARS).substr(0, 4), u"Long");
}

TEST_F(CapsTest, ListsWithoutAUsableFeatureFail) {
  // Setting 0 stands for a model without any feature. The remaining rows each spoil one thing a
  // list needs: the feature type, its options or its setting id.
  struct Case {
    const char *what;
    DWORD setting;
    WORD type;
    bool options;
    bool clearSetting;
  } cases[] = {
      {"sources: no feature", 0, 0, false, false},
      {"sources: a PickOne", kDmDefaultSource, FEATURE_TYPE_PICK_ONE, true, false},
      {"sources: no options", kDmDefaultSource, FEATURE_TYPE_PICK_SLOT, false, false},
      {"sources: setting id 0", kDmDefaultSource, FEATURE_TYPE_PICK_SLOT, true, true},
      {"papers: a PickSlot", kDmPaperSize, FEATURE_TYPE_PICK_SLOT, true, false},
      {"papers: no options", kDmPaperSize, FEATURE_TYPE_PICK_PAGE, false, false},
  };
  for (const Case &c : cases) {
    ModelBuilder builder;
    if (c.setting != 0) {
      FeatureNode *node = builder.Node(60, static_cast<WORD>(c.setting), c.type);
      // Option 2 is a known source and 41 a known paper, so the same pair serves both kinds of
      // row. The larger record size leaves room for the paper fields.
      if (c.options) builder.Options(node, {2, 41}, sizeof(PageOption));
      // Cleared only after Node has linked the feature under its real setting id, so the feature
      // is in the model but carries id 0.
      if (c.clearSetting) node->settingId = 0;
    }
    UseModel(builder);
    // All five lists must fail in every row: one finds its feature unusable and the others have no
    // feature of their own in this model.
    EXPECT_EQ(ListBins(ctx(), nullptr), -1) << c.what;
    EXPECT_EQ(ListBinNames(ctx(), nullptr), -1) << c.what;
    EXPECT_EQ(ListPapers(ctx(), nullptr), -1) << c.what;
    EXPECT_EQ(ListPaperNames(ctx(), nullptr), -1) << c.what;
    EXPECT_EQ(ListPaperDimensions(ctx(), nullptr), -1) << c.what;
  }
  // A null context is refused with the same -1 as a model without a usable feature.
  EXPECT_EQ(ListBins(nullptr, nullptr), -1);
  EXPECT_EQ(ListPapers(nullptr, nullptr), -1);
}

TEST_F(CapsTest, PapersWithFreeSizesTakeTheirSlotsNameAndSize) {
  FeatureNode *node =
      ListNode(builder_, kDmPaperSize, FEATURE_TYPE_PICK_PAGE, {41, 40, 751, 111}, {40}, sizeof(PageOption));
  // Same order as the option ids: 41, 40, 751, 111. The last two pairs are small marker sizes that
  // must not appear in the results, because those papers take their size from elsewhere.
  const LONG mm[][2] = {{2100, 2970}, {2970, 4200}, {11, 12}, {13, 14}};
  int n = 0;
  for (FeatureOption *o = static_cast<FeatureOption *>(node->payload); o != nullptr; o = o->next, ++n) {
    // The cast is valid only because ListNode was told to allocate each option with the size of
    // PageOption.
    reinterpret_cast<PageOption *>(o)->mmWidth = mm[n][0];
    reinterpret_cast<PageOption *>(o)->mmLength = mm[n][1];
  }
  // Free size 3 is a stored slot; the custom size 256 comes from its settings (1/1200 inch).
  AddChangeClass(ctx(), CHANGE_CLASS_FREE_SIZES_LOADED);
  // Slots are counted from 0 and paper values from 384, so paper 386, free size 3, is index 2.
  FreeSizeSlot &slot = ctx()->work->freeSizes[2];
  std::snprintf(slot.name, sizeof slot.name, "Wide card");
  // Slots store 1/1200 inch while the list reports tenths of a millimetre: 4724 * 254 / 1200 =
  // 999.9, reported as 1000, and 6046 becomes 1280. Cutting off the fraction would give 999 and
  // 1279.
  slot.width = 4724;
  slot.length = 6046;
  SetSettingRaw(ctx(), kQdmPaperFreeSizeWidth, 9921);
  SetSettingRaw(ctx(), kQdmPaperFreeSizeLength, 14031);

  std::vector<WORD> papers(5, 0xEEEE);
  EXPECT_EQ(ListPapers(ctx(), nullptr), 4);
  EXPECT_EQ(ListPapers(ctx(), papers.data()), 4);
  EXPECT_EQ(papers, (std::vector<WORD>{9, 8, 256, 386, 0xEEEE}));

  std::vector<WCHAR> names(5 * CAPS_PAPER_NAME_CHARS, 0xEEEE);
  EXPECT_EQ(ListPaperNames(ctx(), nullptr), 4);
  EXPECT_EQ(ListPaperNames(ctx(), names.data()), 4);
  EXPECT_EQ(Entry(names, 0, CAPS_PAPER_NAME_CHARS), u"A4");
  EXPECT_EQ(Entry(names, 2, CAPS_PAPER_NAME_CHARS), u"Custom") << "256 is named by its string";
  EXPECT_EQ(Entry(names, 3, CAPS_PAPER_NAME_CHARS), u"Wide card") << "a user free size by its slot";
  EXPECT_EQ(names[4 * CAPS_PAPER_NAME_CHARS], 0xEEEE);

  std::vector<LONG> sizes(10, -1);
  EXPECT_EQ(ListPaperDimensions(ctx(), nullptr), 4);
  EXPECT_EQ(ListPaperDimensions(ctx(), sizes.data()), 4);
  // The third pair comes from the custom size settings (9921 and 14031 convert to 2100 and 2970)
  // and the fourth from the slot, so neither 11 by 12 nor 13 by 14 shows up.
  EXPECT_EQ(sizes, (std::vector<LONG>{2100, 2970, 2970, 4200, 2100, 2970, 1000, 1280, -1, -1}));

  // A3 disabled by the rules leaves three of each.
  SetSettingRaw(ctx(), kSwitch, 1);
  EXPECT_EQ(ListPapers(ctx(), papers.data()), 3);
  // With A3 gone the later papers close the gap, so index 1 now holds the custom size.
  EXPECT_EQ(papers[1], 256);
  EXPECT_EQ(ListPaperNames(ctx(), nullptr), 3);
  EXPECT_EQ(ListPaperDimensions(ctx(), sizes.data()), 3);
  // Index 2 is the width of the second paper, which was 2970 for A3 and is now the custom 2100.
  EXPECT_EQ(sizes[2], 2100);
}

TEST_F(CapsTest, PapersAllDisabledOrWithoutASymbol) {
  FeatureNode *node = ListNode(builder_, kDmPaperSize, FEATURE_TYPE_PICK_PAGE, {41, 40}, {41, 40}, sizeof(PageOption));
  SetSettingRaw(ctx(), kSwitch, 1);
  EXPECT_EQ(ListPapers(ctx(), nullptr), -1);
  EXPECT_EQ(ListPaperNames(ctx(), nullptr), -1);
  EXPECT_EQ(ListPaperDimensions(ctx(), nullptr), -1);

  // A paper without a value symbol fails the values; its name and size are still listed.
  SetSettingRaw(ctx(), kSwitch, 0);
  // Options appends behind the existing records, so the new paper is the third one, and no rule
  // item refers to it.
  builder_.Options(node, {kNoSymbol}, sizeof(PageOption));
  PageOption *last = reinterpret_cast<PageOption *>(static_cast<FeatureOption *>(node->payload)->next->next);
  last->mmWidth = 1000;
  last->mmLength = 2000;
  EXPECT_EQ(ListPapers(ctx(), nullptr), -1);
  std::vector<WCHAR> names(3 * CAPS_PAPER_NAME_CHARS, 0xEEEE);
  EXPECT_EQ(ListPaperNames(ctx(), names.data()), 3);
  const std::u16string longName = Entry(names, 2, CAPS_PAPER_NAME_CHARS);
  // The library string has 72 characters, more than an entry can hold, so the name is cut and the
  // last character stays free for the terminating zero.
  EXPECT_EQ(longName.size(), static_cast<size_t>(CAPS_PAPER_NAME_CHARS - 1)) << "cut to the entry";
  std::vector<LONG> sizes(6, -1);
  EXPECT_EQ(ListPaperDimensions(ctx(), sizes.data()), 3);
  EXPECT_EQ(sizes[4], 1000);
  EXPECT_EQ(sizes[5], 2000);
}

TEST_F(CapsTest, ResolutionsFromEitherFeatureOrTheFallback) {
  SetCapsSymbolLookupOverride(ModeSymbols);
  using Pairs = std::vector<LONG>;
  // The two features are described separately: type38 and options38 for qdmDstResolutionW, type152
  // and options152 for qdmDstResolutionBoth. The expected pair 600, 600 is also the fallback, so
  // several failing rows use a width of 300 to show that the raw setting was not what got listed.
  struct Case {
    const char *what;
    WORD type38;  // 0: no feature
    std::vector<WORD> options38;
    WORD type152;
    std::vector<WORD> options152;
    ULONGLONG width;  // raw qdmDstResolutionW
    Pairs want;
  } cases[] = {
      {"38 Numeric with 152 Numeric", FEATURE_TYPE_NUMERIC, {}, FEATURE_TYPE_NUMERIC, {}, 600, {600, 600}},
      {"152 modes 3, 17, 18 and 4", FEATURE_TYPE_NUMERIC, {}, FEATURE_TYPE_PICK_ONE, {1003, 1017, 1018, 1004}, 600,
       {600, 600, 1200, 1200}},
      {"152 modes 3, 4, 17: runs only", FEATURE_TYPE_NUMERIC, {}, FEATURE_TYPE_PICK_ONE, {1003, 1004, 1017}, 600,
       {600, 600, 1200, 1200, 600, 600}},
      {"38 PickOne", FEATURE_TYPE_PICK_ONE, {300, 1200}, 0, {}, 0, {300, 300, 1200, 1200}},
      {"no feature", 0, {}, 0, {}, 600, {600, 600}},
      {"38 Numeric at 0", FEATURE_TYPE_NUMERIC, {}, FEATURE_TYPE_NUMERIC, {}, 0, {600, 600}},
      {"38 Numeric, no 152", FEATURE_TYPE_NUMERIC, {}, 0, {}, 300, {600, 600}},
      {"152 a String", FEATURE_TYPE_NUMERIC, {}, FEATURE_TYPE_STRING, {}, 300, {600, 600}},
      {"152 PickOne without options", FEATURE_TYPE_NUMERIC, {}, FEATURE_TYPE_PICK_ONE, {}, 300, {600, 600}},
      {"152 mode 7 not in the table", FEATURE_TYPE_NUMERIC, {}, FEATURE_TYPE_PICK_ONE, {1003, 1007}, 300, {600, 600}},
      {"38 option without a symbol", FEATURE_TYPE_PICK_ONE, {300, 301}, 0, {}, 0, {600, 600}},
      {"38 PickOne without options", FEATURE_TYPE_PICK_ONE, {}, 0, {}, 0, {600, 600}},
  };
  for (const Case &c : cases) {
    ModelBuilder builder;
    if (c.type38 != 0) {
      FeatureNode *node = builder.Node(70, static_cast<WORD>(kQdmDstResolutionW), c.type38);
      // Options takes a braced list and cannot accept a vector, hence one call for each id. Every
      // call appends at the tail, so the order is kept, and order matters: modes 3, 17, 18, 4
      // merge into 600 and 1200, while 3, 4, 17 give 600, 1200, 600 because only neighbouring
      // repeats are merged.
      for (WORD id : c.options38) builder.Options(node, {id});
    }
    if (c.type152 != 0) {
      FeatureNode *node = builder.Node(71, static_cast<WORD>(kQdmDstResolutionBoth), c.type152);
      for (WORD id : c.options152) builder.Options(node, {id});
    }
    UseModel(builder);
    // Set in each round because the context is shared by all rows and would otherwise keep the
    // previous width.
    SetSettingRaw(ctx(), kQdmDstResolutionW, c.width);
    // Leaves room for one pair beyond the expected ones, filled with -1.
    Pairs got(c.want.size() + 2, -1);
    const int count = ListResolutions(ctx(), got.data());
    EXPECT_EQ(ListResolutions(ctx(), nullptr), count) << c.what;
    // Must stop the test on a mismatch, since the lines below use count as a range and an index.
    ASSERT_EQ(count, static_cast<int>(c.want.size() / 2)) << c.what;
    EXPECT_EQ(Pairs(got.begin(), got.begin() + count * 2), c.want) << c.what;
    EXPECT_EQ(got[count * 2], -1) << c.what << ": nothing past the entries";
  }
}

TEST_F(CapsTest, ModulesAskingForEveryOptionListDisabledSourcesAndResolutions) {
  ListNode(builder_, kDmDefaultSource, FEATURE_TYPE_PICK_SLOT, {2, 3}, {3});
  ListNode(builder_, kDmPaperSize, FEATURE_TYPE_PICK_PAGE, {41, 40}, {40}, sizeof(PageOption));
  ListNode(builder_, kQdmDstResolutionW, FEATURE_TYPE_PICK_ONE, {300, 600}, {600});
  SetSettingRaw(ctx(), kSwitch, 1);

  // Event 0 is not one the lists send, so the module is called but declines and the rules still
  // apply.
  WithModules(0);
  EXPECT_EQ(ListBins(ctx(), nullptr), 1);
  EXPECT_EQ(ListResolutions(ctx(), nullptr), 1);
  // One entry for each list call, in call order, shows that a list asks the modules exactly once.
  EXPECT_EQ(g_events, (std::vector<DWORD>{MODULE_EVENT_LIST_BINS, MODULE_EVENT_LIST_RESOLUTIONS}));
  g_events.clear();
  EXPECT_EQ(ListPapers(ctx(), nullptr), 1);
  EXPECT_TRUE(g_events.empty()) << "the paper lists ask no module";

  // The running module reads this global on each call, so switching the event needs no restart.
  // The source names follow the same event as the source values, while resolutions and papers stay
  // filtered.
  g_allowAllEvent = MODULE_EVENT_LIST_BINS;
  EXPECT_EQ(ListBins(ctx(), nullptr), 2);
  EXPECT_EQ(ListBinNames(ctx(), nullptr), 2);
  EXPECT_EQ(ListResolutions(ctx(), nullptr), 1);
  EXPECT_EQ(ListPapers(ctx(), nullptr), 1);
  g_allowAllEvent = MODULE_EVENT_LIST_RESOLUTIONS;
  EXPECT_EQ(ListBins(ctx(), nullptr), 1);
  LONG pairs[4] = {};
  EXPECT_EQ(ListResolutions(ctx(), pairs), 2);
  // The second pair is the option the rules disable, present only because the module asked for it.
  EXPECT_EQ(pairs[2], 600);
}

TEST_F(CapsTest, ExtentsRotationDuplexUnitAndColourDevice) {
  WORD width = 0, length = 0;
  // The length sits in the high word and the width in the low word: 1280 * 65536 + 1000 =
  // 83887080. The maximum below decodes the same way to 4320 by 5940.
  EXPECT_EQ(GetPaperExtent(ctx(), &width, &length, CAPS_EXTENT_MINIMUM), 83887080u);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(length, 1280);
  EXPECT_EQ(GetPaperExtent(ctx(), nullptr, nullptr, CAPS_EXTENT_MAXIMUM), 389288160u);
  EXPECT_EQ(GetPaperExtent(ctx(), &width, &length, 3), 0u);
  EXPECT_EQ(width, 1000) << "outputs untouched for an unknown extent";
  EXPECT_EQ(GetLandscapeRotation(ctx()), 90);

  EXPECT_EQ(HasDuplexUnit(ctx()), 0u);
  SetSettingRaw(ctx(), kQdmSourceOptionTypeDuplex, 1);
  EXPECT_EQ(HasDuplexUnit(ctx()), 1u);
  EXPECT_EQ(HasDuplexUnit(nullptr), 0u);

  // Only bit 0 counts in both bytes. Without the machine bit the answer is 0. With it the answer
  // is 1, unless the lock bit is set, in which case dmColor decides: 2 is colour, 1 is monochrome.
  // The 0xFE rows set every other bit to show that those are ignored.
  struct Case {
    BYTE machineBits, lock;
    SHORT dmColor;
    DWORD want;
  } cases[] = {
      {0x01, 0x00, 2, 1}, {0x01, 0x00, 1, 1}, {0x01, 0x01, 1, 0}, {0x01, 0x01, 2, 1},
      {0x00, 0x00, 2, 0}, {0xFE, 0x00, 2, 0}, {0x01, 0xFE, 1, 1},
  };
  for (const Case &c : cases) {
    std::vector<BYTE> dm(DM_OFS_MACHINE_TYPE + 16, 0);
    dm[DM_OFS_MACHINE_TYPE] = c.machineBits;
    // Only the low byte is written; the buffer starts zeroed and the values used are 1 and 2.
    dm[DM_OFS_DM_COLOR] = static_cast<BYTE>(c.dmColor);
    EXPECT_EQ(IsColorDeviceForDevmode(c.lock, dm.data()), c.want)
        << "bits " << int(c.machineBits) << " lock " << int(c.lock) << " dmColor " << c.dmColor;
  }
  EXPECT_EQ(IsColorDeviceForDevmode(0, nullptr), 0u);
  EXPECT_EQ(IsByteBitSet(0x80, 7), 1u);
  // 39 modulo 32 is 7, the bit that is set. Bit 8 does not wrap to 0, so a full byte still answers
  // 0 for it.
  EXPECT_EQ(IsByteBitSet(0x80, 39), 1u) << "bit numbers wrap at 32";
  EXPECT_EQ(IsByteBitSet(0xFF, 8), 0u);
}

namespace {
std::vector<std::string> g_calls;
// Adds "name value" to the log, so one vector comparison covers the order of the calls as well as
// their arguments.
void Record(const char *what, ULONGLONG value) {
  std::string call(what);
  call.push_back(' ');
  call.append(std::to_string(value));
  g_calls.push_back(call);
}
}  // namespace

TEST_F(CapsTest, ResolvingAfterAChangeTakesTheRequiredResolutionThenGeometryAndTransacts) {
  // Entries are matched by position. The sync hook logs the print quality as it reads at that
  // moment, which reveals whether the required 300 was stored before the hook ran or after it.
  static const ConditionPaperSeamTable seams = {
      nullptr,
      nullptr,
      [](DriverContext *) -> DWORD { return 300; },
      [](DriverContext *c) { Record("sync", GetSettingRaw(c, kDmPrintQuality, nullptr)); },
      nullptr,
      nullptr,
      [](DriverContext *, DWORD paper) { Record("document", paper); },
      [](DriverContext *, DWORD paper) { Record("output", paper); },
  };
  SetConditionPaperSeamOverride(&seams);
  g_calls.clear();
  // A Transact that copies nothing but marks that it ran.
  FeatureNode *copies = builder_.Node(41, static_cast<WORD>(kDmCopies), FEATURE_TYPE_NUMERIC);
  // A null judge is stored as reference 0, meaning no condition, so the action that sets the value
  // 2 applies regardless of the settings.
  builder_.Action(builder_.Transact(&builder_.Row(copies)->transact, nullptr), static_cast<WORD>(kQdmSeparationSheetCycle), 2);
  SetSettingRaw(ctx(), kDmPrintQuality, 600);
  SetSettingRaw(ctx(), kDmFields, DM_PAPERSIZE);
  SetSettingRaw(ctx(), kDmPaperSize, 9);
  SetSettingRaw(ctx(), kQdmOutPaperSize, 1024);

  EXPECT_EQ(ResolveSettingsAfterChange(ctx()), 0);
  EXPECT_EQ(GetSettingRaw(ctx(), kDmPrintQuality, nullptr), 300u);
  // The print quality flag is added to the field mask and the paper size flag already there
  // survives.
  EXPECT_EQ(GetSettingRaw(ctx(), kDmFields, nullptr), static_cast<ULONGLONG>(DM_PAPERSIZE | DM_PRINTQUALITY));
  // The resolution is replaced before the sync, and the document paper is handled before the
  // output paper.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"sync 300", "document 9", "output 1024"}));
  EXPECT_EQ(GetSettingValue(ctx(), kQdmSeparationSheetCycle, nullptr), 2u) << "the Transacts ran";
  EXPECT_EQ(ResolveSettingsAfterChange(nullptr), 0);
}
