// The template tables: rule features, symbols, pages with their controls, alerts, and
// the agreement of the indexed lookups with a first-match scan in table order.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "driver_context.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "template_tables.h"

namespace {

// ---- Rule features ----

TEST(TemplateRuleFeatures, NamedLookupsGiveTheListedEntries) {
  // Each name is looked up first, and its index must then lead back to the very same entry. An
  // itemId of 0 stands for a feature that names no setting, such as a button or a page.
  struct Case {
    const char *name;
    DWORD index;
    SHORT itemId;
  } cases[] = {
      {"IDOKBUTTON", 1, 0},         {"IDHELPBUTTON", 9, 0},      {"QPD_qdmDorvask", 10, 704},
      {"QPD_OptionDuplex", 32, 10014}, {"QPD_IDD_BASIC", 450, 0},  {"QPD_ScaleIllegalMessage", 385, 0},
      {"QPD_IDC_PRESET_ICONLIST", 528, 37}, {"QPD_IDD_DIALOG_ORIENTATION_HELP", 1864, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RuleFeature *byName = FindRuleFeatureByName(c.name);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->featureIndex, c.index);
    EXPECT_EQ(byName->itemId, c.itemId);
    EXPECT_EQ(FindRuleFeatureByIndex(c.index), byName);
  }
}

TEST(TemplateRuleFeatures, ButtonsAreStoredLastYetFoundByIndex) {
  const RuleFeatureTable *table = GetTemplateRuleFeatureTable();
  ASSERT_EQ(table->count, TEMPLATE_RULE_FEATURE_COUNT);
  const char *buttons[] = {"IDOKBUTTON",     "IDCANCELBUTTON", "IDABORTBUTTON", "IDRETRYBUTTON", "IDIGNOREBUTTON",
                           "IDYESBUTTON",    "IDNOBUTTON",     "IDCLOSEBUTTON", "IDHELPBUTTON"};
  // The nine buttons fill the last nine places while their indexes are 1 to 9: IDOKBUTTON is
  // stored at count - 9 and has index 1, and IDHELPBUTTON is stored at count - 1 and has index 9.
  for (int i = 0; i < 9; ++i) {
    const RuleFeature &stored = table->entries[table->count - 9 + i];
    EXPECT_STREQ(stored.name, buttons[i]);
    EXPECT_EQ(FindRuleFeatureByIndex(i + 1), &stored);
  }
  // An index is therefore not a position in the array, and code must go through the lookup instead
  // of using entries[index - 1].
  EXPECT_NE(table->entries[0].featureIndex, 1);
}

// Goes through the indexes without a gap and requires each to give an entry whose name leads back
// to it. Two entries sharing a name would fail that, since the name can lead to only one of them.
TEST(TemplateRuleFeatures, EveryIndexAndNameRoundTrips) {
  const RuleFeatureTable *table = GetTemplateRuleFeatureTable();
  std::set<std::string> names;
  for (DWORD index = 1; index <= FEATURE_INDEX_LAST; ++index) {
    const RuleFeature *entry = FindRuleFeatureByIndex(index);
    ASSERT_NE(entry, nullptr) << index;
    ASSERT_EQ(entry->featureIndex, index);
    // This and the next line require a pointer into the template's own array, so a lookup that
    // returned a copy of the entry would fail.
    ASSERT_GE(entry, table->entries);
    ASSERT_LT(entry, table->entries + table->count);
    ASSERT_EQ(FindRuleFeatureByName(entry->name), entry) << entry->name;
    names.insert(entry->name);
  }
  // The set drops duplicates, so this size is reached only if the names are distinct and the
  // indexes cover as many entries as the table has.
  EXPECT_EQ(names.size(), static_cast<size_t>(TEMPLATE_RULE_FEATURE_COUNT));
}

TEST(TemplateRuleFeatures, MissesAndSixteenBitIndexes) {
  EXPECT_EQ(FindRuleFeatureByIndex(0), nullptr);
  // The first index past 1864, which the named lookups above still find.
  EXPECT_EQ(FindRuleFeatureByIndex(1865), nullptr);
  EXPECT_EQ(FindRuleFeatureByIndex(0xFFFF), nullptr);
  // The upper half is dropped: 0x10020 becomes 0x0020, which is 32. A caller passing a wider
  // number gets an entry, not a miss.
  EXPECT_EQ(FindRuleFeatureByIndex(0x10000 + 32), FindRuleFeatureByIndex(32));  // compared as 16-bit
  EXPECT_EQ(FindRuleFeatureByName(nullptr), nullptr);
  EXPECT_EQ(FindRuleFeatureByName(""), nullptr);
  EXPECT_EQ(FindRuleFeatureByName("qpd_optionduplex"), nullptr);  // case-sensitive
  EXPECT_EQ(FindRuleFeatureByName("QPD_OptionDuplexX"), nullptr);
  EXPECT_EQ(FindRuleFeatureByName("QPD_OptionDuple"), nullptr);
}

// ---- Symbols ----

// The lookups as the tables define them: a scan of the value-symbol table, then of the
// string-id table, returning the first match.
const Symbol *ScanByValue(DWORD itemId, DWORD value) {
  // The value-symbol table must be scanned first, because that order settles which entry wins when
  // both tables match. The symbol value is cut to 16 bits on both sides, so a stored value above
  // 0xFFFF matches by its low half.
  for (const SymbolTable *table : {GetTemplateValueSymbolTable(), GetTemplateStringSymbolTable()})
    for (int i = 0; i < table->count; ++i)
      if (table->entries[i].itemId == (itemId & 0xFFFF) && (table->entries[i].symbolValue & 0xFFFF) == (value & 0xFFFF))
        return &table->entries[i];
  return nullptr;
}

// Serves as the reference for the name index. It needs a non-null name, since strcmp must not be
// given null, so the null case is tried on the real lookup alone.
const Symbol *ScanByName(const char *name) {
  for (const SymbolTable *table : {GetTemplateValueSymbolTable(), GetTemplateStringSymbolTable()})
    for (int i = 0; i < table->count; ++i)
      if (std::strcmp(table->entries[i].name, name) == 0) return &table->entries[i];
  return nullptr;
}

TEST(TemplateSymbols, ValueLookupsFromBothTables) {
  const Symbol *zoom = FindSymbolByValue(87, 62);
  ASSERT_NE(zoom, nullptr);
  EXPECT_STREQ(zoom->name, "IDS_SCALE_ZOOM");
  const SymbolTable *strings = GetTemplateStringSymbolTable();
  // The address range shows which table the entry came from: this one is in the string table, the
  // next in the value table.
  EXPECT_GE(zoom, strings->entries);
  EXPECT_LT(zoom, strings->entries + strings->count);

  const Symbol *autoSource = FindSymbolByValue(13, 1);
  ASSERT_NE(autoSource, nullptr);
  EXPECT_STREQ(autoSource->name, "IDS_SOURCE_AUTO");
  // The raw value is separate from the symbol value used for the lookup: symbol value 1 has raw
  // value 7 here, and 8 has 6 for item 704 below.
  EXPECT_EQ(autoSource->rawValue, 7u);
  const SymbolTable *values = GetTemplateValueSymbolTable();
  EXPECT_GE(autoSource, values->entries);
  EXPECT_LT(autoSource, values->entries + values->count);

  const Symbol *off = FindSymbolByName("QDMDORVASK_OFF");
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->itemId, 704);
  EXPECT_EQ(off->featureIndex, 10);
  EXPECT_EQ(off->isSettingValue, 1u);
  EXPECT_EQ(FindSymbolByValue(704, 8)->rawValue, 6u);  // QDMDORVASK_VELKAMO2 = 8 / 6

  EXPECT_EQ(FindSymbolByValue(87 + 0x10000, 62 + 0x10000), zoom);  // both compared as 16-bit
  EXPECT_EQ(FindSymbolByValue(704, 12), nullptr);
  EXPECT_EQ(FindSymbolByName("NO_SUCH_SYMBOL"), nullptr);
  EXPECT_EQ(FindSymbolByName(nullptr), nullptr);
}

// Checks the indexes against the plain scans for each symbol in both tables. The expected result
// is what the scan returns and not the symbol itself, because a repeated name or value must give
// its first entry, also when the loop stands on a later one.
TEST(TemplateSymbols, IndexedLookupsAgreeWithFirstMatchScan) {
  int checked = 0;
  for (const SymbolTable *table : {GetTemplateValueSymbolTable(), GetTemplateStringSymbolTable()}) {
    for (int i = 0; i < table->count; ++i) {
      const Symbol &s = table->entries[i];
      ASSERT_EQ(FindSymbolByName(s.name), ScanByName(s.name)) << s.name;
      ASSERT_EQ(FindSymbolByValue(s.itemId, s.symbolValue), ScanByValue(s.itemId, s.symbolValue)) << s.name;
      ++checked;
    }
  }
  // Guards against a table that came out short, which would let the loop pass with few symbols
  // checked.
  EXPECT_EQ(checked, TEMPLATE_VALUE_SYMBOL_COUNT + TEMPLATE_STRING_SYMBOL_COUNT);
  // A name listed under several settings gives its first entry in table order.
  const Symbol *first = FindSymbolByName("IDS_SOURCE_AUTO");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, ScanByName("IDS_SOURCE_AUTO"));
  EXPECT_EQ(first->itemId, 13);
}

TEST(TemplateSymbols, SettingValueMarks) {
  struct Case {
    const char *name;
    WORD itemId;
    DWORD symbolValue;
    DWORD isSettingValue;
  } cases[] = {
      {"Opt_Bank", 0, 7, 0},                 // an option of a feature without a setting
      {"IDB_INPUT", 0, 6451, 0},             // a bitmap
      {"IDS_UNKNOWN", 10175, 204, 1},        // an option of a setting
      {"IDC_FREE_RADIO_PORTRAIT", 347, 2701, 1},
  };
  // In these cases isSettingValue is 1 exactly where itemId is not 0, so the mark separates option
  // values from bitmaps and from options of features without a setting.
  for (const Case &c : cases) {
    const Symbol *s = FindSymbolByName(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->itemId, c.itemId) << c.name;
    EXPECT_EQ(s->symbolValue, c.symbolValue) << c.name;
    EXPECT_EQ(s->isSettingValue, c.isSettingValue) << c.name;
  }
}

// ---- Pages and controls ----

TEST(TemplatePages, TemplateTableAsListed) {
  const PageTable *table = GetTemplatePageTable();
  ASSERT_EQ(table->count, TEMPLATE_PAGE_COUNT);
  for (int i = 0; i < table->count; ++i) {
    const Page &page = table->pages[i];
    // The pages take consecutive feature indexes in table order, so a page inserted in the middle
    // shifts the index of those behind it, and the rule features must be renumbered to match.
    EXPECT_EQ(page.featureIndex, FEATURE_INDEX_FIRST_PAGE + i);
    const RuleFeature *feature = FindRuleFeatureByIndex(page.featureIndex);
    ASSERT_NE(feature, nullptr);
    EXPECT_STREQ(feature->name, page.name);
    // The number of controls is held in two places, the page row and the designed count looked up
    // by page id, and the two must change together.
    EXPECT_EQ(page.controlCount, GetPageDesignedControlCount(page.pageId));
    EXPECT_NE(page.controls, nullptr);
    EXPECT_GT(GetPageDesignedControlCount(page.pageId), 0);
  }
  // A null context makes the name lookup search the template pages.
  const Page *basic = FindPageByName(nullptr, "QPD_IDD_BASIC");
  ASSERT_NE(basic, nullptr);
  EXPECT_EQ(basic->pageId, 1002);
  EXPECT_EQ(basic->flags, 0x11u);
  EXPECT_EQ(GetPageDesignedControlCount(1002), 54);
  EXPECT_EQ(GetPageDesignedControlCount(4013), 11);
  // An unknown page gives -1, which keeps it apart from a page with 0 controls.
  EXPECT_EQ(GetPageDesignedControlCount(999), -1);
  EXPECT_EQ(FindPageByName(nullptr, "QPD_FILESAVE")->flags, 0x2000u);
  EXPECT_EQ(FindPageByName(nullptr, "qpd_idd_basic"), nullptr);
  EXPECT_EQ(FindPageByName(nullptr, nullptr), nullptr);
}

// A context with its own copy of two pages and controls on them.
class PageContext : public ::testing::Test {
 protected:
  // Builds a context whose pages and controls can be changed freely, because the page rows are
  // copies and the template stays untouched. The control lists differ on purpose: 528 and dialog
  // item 2001 are on both outer pages, while 750 is on the last alone.
  void SetUp() override {
    const PageTable *tmpl = GetTemplatePageTable();
    // The end of the range is exclusive, so this copies pages 0 to 2, the last being page 1003.
    pages_.assign(tmpl->pages, tmpl->pages + 3);
    pages_[1].controls = nullptr;  // the middle page has no controls here
    pages_[1].controlCount = 0;
    first_ = {Control{}, Control{}};
    first_[0].controlId = 600;
    first_[0].dlgItemId = 2001;
    first_[1].controlId = 528;
    first_[1].dlgItemId = 2002;
    first_[1].window = Window(2);
    second_ = {Control{}, Control{}};
    second_[0].controlId = 528;  // also on the first page: the first page's wins
    second_[0].dlgItemId = 2001;
    second_[1].controlId = 750;  // only on a later page
    second_[1].dlgItemId = 2050;
    // The vectors must have their final size before their addresses are handed out here and below;
    // adding an element later could move the storage and leave these pointers dangling.
    pages_[0].controls = first_.data();
    pages_[0].controlCount = 2;
    pages_[2].controls = second_.data();
    pages_[2].controlCount = 2;
    pages_[2].window = Window(9);
    table_ = {static_cast<SHORT>(pages_.size()), pages_.data()};
    ctx_.pages = &table_;
  }
  static HWND Window(uintptr_t n) { return reinterpret_cast<HWND>(n * 16); }

  // These members own what the context points to: ctx_ leads to table_, table_ to pages_, and the
  // pages to first_ and second_. They have to live as long as the context is used.
  std::vector<Page> pages_;
  std::vector<Control> first_, second_;
  PageTable table_{};
  DriverContext ctx_{};
};

TEST_F(PageContext, PagesOfTheContext) {
  EXPECT_EQ(FindPageById(&ctx_, 1003), &pages_[2]);
  EXPECT_EQ(FindPageById(&ctx_, 1004), nullptr);  // in the template, not in this context
  // Unlike the lookup by name, the lookup by id does not turn to the template when the context is
  // null.
  EXPECT_EQ(FindPageById(nullptr, 1001), nullptr);
  EXPECT_EQ(FindPageByHwnd(&ctx_, Window(9)), &pages_[2]);
  EXPECT_EQ(FindPageByHwnd(&ctx_, Window(8)), nullptr);
  EXPECT_EQ(FindPageByHwnd(&ctx_, nullptr), nullptr) << "pages not shown have no window";
  EXPECT_EQ(FindPageByName(&ctx_, "QPD_IDD_EDIT"), &pages_[2]);
  EXPECT_EQ(FindPageByName(&ctx_, "QPD_IDD_FINISH"), nullptr);
  // A context without a page table finds nothing, even for names the template has. Just a null
  // context stands for the template.
  DriverContext empty{};
  EXPECT_EQ(FindPageById(&empty, 1001), nullptr);
  EXPECT_EQ(FindPageByName(&empty, "QPD_IDD_BASIC"), nullptr);
}

TEST_F(PageContext, ControlsOfOnePageOrOfAll) {
  // A null page means all pages in order, so 528 comes from the first page. Naming a page limits
  // the search to it, and 600 is then not found on the third page.
  EXPECT_EQ(FindControlById(&ctx_, nullptr, 528), &first_[1]);
  EXPECT_EQ(FindControlById(&ctx_, nullptr, 750), &second_[1]);
  EXPECT_EQ(FindControlById(&ctx_, &pages_[2], 528), &second_[0]);
  EXPECT_EQ(FindControlById(&ctx_, &pages_[2], 600), nullptr);
  EXPECT_EQ(FindControlById(&ctx_, nullptr, 601), nullptr);
  EXPECT_EQ(FindControlById(nullptr, nullptr, 528), nullptr);
  // A given page is enough by itself; the context is needed only to go through all the pages.
  EXPECT_EQ(FindControlById(nullptr, &pages_[2], 750), &second_[1]);
  EXPECT_EQ(FindControlByDlgItem(&ctx_, nullptr, 2001), &first_[0]);
  EXPECT_EQ(FindControlByDlgItem(&ctx_, &pages_[2], 2001), &second_[0]);
  EXPECT_EQ(FindControlByHwnd(&ctx_, nullptr, Window(2)), &first_[1]);
  EXPECT_EQ(FindControlByHwnd(&ctx_, &pages_[1], Window(2)), nullptr);
  EXPECT_EQ(FindControlByHwnd(&ctx_, nullptr, nullptr), nullptr) << "controls not shown have no window";
  EXPECT_EQ(FindControlByHwnd(&ctx_, &pages_[2], nullptr), nullptr);
  // Takes two steps: the rule name gives feature index 528, and that number is then searched for
  // as a control id.
  EXPECT_EQ(FindControlByRuleName(&ctx_, nullptr, "QPD_IDC_PRESET_ICONLIST"), &first_[1]);  // index 528
  EXPECT_EQ(FindControlByRuleName(&ctx_, nullptr, "QPD_NO_SUCH"), nullptr);
  EXPECT_EQ(GetControlAt(&pages_[0], 1), &first_[1]);
  // Valid positions are 0 to controlCount - 1, so with two controls 2 is already refused, as is a
  // negative position.
  EXPECT_EQ(GetControlAt(&pages_[0], 2), nullptr);
  EXPECT_EQ(GetControlAt(&pages_[0], -1), nullptr);
  EXPECT_EQ(GetControlAt(&pages_[1], 0), nullptr);
  EXPECT_EQ(GetControlAt(nullptr, 0), nullptr);
}

// ---- Alerts ----

TEST(TemplateAlerts, LookupsOnTheTemplateAndOnAContext) {
  // A null context reads the template's alerts. The last one is at position 63 with id 448, so a
  // position and an id must not be mixed up.
  EXPECT_EQ(GetAlertCount(nullptr), TEMPLATE_ALERT_COUNT);
  const Alert *scale = FindAlertById(nullptr, 385);
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->messageId, 235);
  EXPECT_EQ(scale->captionId, 0);
  EXPECT_STREQ(scale->name, "QPD_ScaleIllegalMessage");
  EXPECT_EQ(FindAlertByName(nullptr, "QPD_ReverseCoverMessage"), GetAlertAt(nullptr, 63));
  EXPECT_EQ(GetAlertAt(nullptr, 63)->alertId, 448);
  EXPECT_EQ(FindAlertById(nullptr, 449), nullptr);
  EXPECT_EQ(GetAlertAt(nullptr, 64), nullptr);
  EXPECT_EQ(GetAlertAt(nullptr, -1), nullptr);
  for (int i = 0; i < TEMPLATE_ALERT_COUNT; ++i) {
    const Alert *alert = GetAlertAt(nullptr, i);
    // An alert id is also the index of a rule feature, and both entries must carry the same name.
    EXPECT_STREQ(FindRuleFeatureByIndex(alert->alertId)->name, alert->name);
  }

  // The context's own table replaces the template's and is not added to it, so alert 385 is no
  // longer found. The context holds just a pointer, so both objects must outlive its use.
  const Alert one = {400, 10031, 0, 0, "QPD_PresetSaveMessage", 0};
  const AlertTable own = {1, &one};
  DriverContext ctx{};
  ctx.alerts = &own;
  EXPECT_EQ(GetAlertCount(&ctx), 1);
  EXPECT_EQ(FindAlertById(&ctx, 400), &one);
  EXPECT_EQ(FindAlertById(&ctx, 385), nullptr);
  // No alert table in the context counts as no alerts, not as a request for the template's.
  DriverContext none{};
  EXPECT_EQ(GetAlertCount(&none), 0);
  EXPECT_EQ(FindAlertByName(&none, "QPD_PresetSaveMessage"), nullptr);
}

// ---- Items named by rule features ----

TEST(TemplateRuleFeatures, ItemsNamedByFeatures) {
  SettingsContext sc;
  // The buttons have item id 0, which must give no item rather than some entry that happens to
  // match 0.
  for (DWORD button = 1; button <= 9; ++button) EXPECT_EQ(FindItemByFeature(sc.ctx(), button), nullptr) << button;
  struct Case {
    DWORD featureIndex;
    ULONGLONG itemId;
  } cases[] = {{10, 704}, {49, 10207}, {68, 10207}, {32, 10014}};
  // Several features may name the same setting: 49 and 68 both lead to item 10207, so an item
  // cannot be traced back to a single feature.
  for (const Case &c : cases) {
    const SettingItem *item = FindItemByFeature(sc.ctx(), c.featureIndex);
    ASSERT_NE(item, nullptr) << c.featureIndex;
    EXPECT_EQ(item->id, c.itemId) << c.featureIndex;
  }
  EXPECT_EQ(FindItemByFeature(sc.ctx(), 450), nullptr);  // a page
}

}  // namespace
