// The template's control rows: which rows each page has, the ids, types, links and extra
// data they carry, and that a context's copy keeps them bound to its own items.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context_fixture.h"
#include "driver_context.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"

namespace {

DriverContext TemplateView() {
  DriverContext view{};
  view.pages = const_cast<PageTable *>(GetTemplatePageTable());
  return view;
}

Page *TemplatePage(WORD pageId) {
  DriverContext view = TemplateView();
  return FindPageById(&view, pageId);
}

Control *RowOf(WORD pageId, WORD dlgItemId) {
  DriverContext view = TemplateView();
  return FindControlByDlgItem(&view, TemplatePage(pageId), dlgItemId);
}

}  // namespace

// Every page has its designed count; the rows cover every control feature in order and
// 404 of them edit a setting.
TEST(PageControls, PagesHaveTheirDesignedRows) {
  const PageTable *table = GetTemplatePageTable();
  ASSERT_EQ(table->count, TEMPLATE_PAGE_COUNT);
  int rows = 0, withSetting = 0, lengths = 0;
  int nextFeature = FEATURE_INDEX_LAST_PAGE + 1;
  for (int p = 0; p < table->count; ++p) {
    const Page &page = table->pages[p];
    ASSERT_NE(page.controls, nullptr) << page.pageId;
    EXPECT_EQ(page.controlCount, GetPageDesignedControlCount(page.pageId)) << page.pageId;
    std::set<WORD> ids;
    for (int c = 0; c < page.controlCount; ++c) {
      const Control &control = page.controls[c];
      EXPECT_TRUE(ids.insert(control.dlgItemId).second) << page.pageId << " " << control.dlgItemId;
      if (c == 0 || control.controlId != page.controls[c - 1].controlId) {
        EXPECT_EQ(control.controlId, nextFeature) << page.pageId;
        ++nextFeature;
      }
      const RuleFeature *feature = FindRuleFeatureByIndex(static_cast<DWORD>(control.controlId));
      ASSERT_NE(feature, nullptr);
      if (feature->itemId != 0) {
        ASSERT_NE(control.item, nullptr) << feature->name;
        EXPECT_EQ(control.item->id, static_cast<ULONGLONG>(static_cast<WORD>(feature->itemId))) << feature->name;
        ++withSetting;
      } else {
        EXPECT_EQ(control.item, nullptr) << feature->name;
      }
      if ((control.flags & 0x80000000u) != 0) {
        ++lengths;
        EXPECT_NE(control.item, nullptr) << control.dlgItemId;  // only a setting is a length
      }
      ++rows;
    }
  }
  EXPECT_EQ(rows, CONTROL_ROW_COUNT);
  EXPECT_EQ(lengths, 35);  // the rows bound to margins and custom paper sizes
  EXPECT_EQ(withSetting, 404);
  EXPECT_EQ(nextFeature, FEATURE_INDEX_LAST + 1);
}

// Where each page's run of features starts and ends.
TEST(PageControls, RunsOfFeatures) {
  struct Run {
    WORD pageId;
    SHORT first, last;
  };
  const Run runs[] = {{1001, 528, 568}, {1002, 569, 621}, {4006, 1748, 1748}, {4013, 1855, 1864}};
  for (const Run &run : runs) {
    const Page *page = TemplatePage(run.pageId);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->controls[0].controlId, run.first) << run.pageId;
    EXPECT_EQ(page->controls[page->controlCount - 1].controlId, run.last) << run.pageId;
  }
}

// Ids and types that the pages' handlers rely on.
TEST(PageControls, RowsTheHandlersNameByDialogItem) {
  struct Case {
    WORD pageId, dlgItemId;
    SHORT controlId;  // 0: not checked
    WORD typeCode;
    WORD settingId;   // 0: none
  };
  const Case cases[] = {
      {1001, 2001, 0, 50, 37},      // the preset icon list
      {1002, 2039, 572, 2, 0},      // the preview
      {1003, 2039, 625, 2, 0},      // another page's preview
      {1002, 2007, 0, 48, 13},      // the paper source
      {1002, 2066, 0, 48, 53},      // the output tray
      {1002, 2017, 0, 48, 8},       // the paper size
      {1002, 2067, 614, 2, 0},      // the tray pictures
      {1002, 3203, 615, 2, 0},
      {1011, 2164, 823, 48, 1546},  // the installed options
      {1038, 2249, 0, 2, 0},        // the quality sample
      {4006, 5005, 1748, 0, 0},     // the status message
      {4017, 2931, 0, 0, 0},
      {4017, 2943, 0, 0, 0},
      {1003, 2088, 0, 22, 0},       // the stamp check box
      {1003, 2082, 0, 22, 56},      // a one-bit setting's choice is a check box
      {1003, 2085, 0, 47, 0},       // image lists
      {1033, 2457, 0, 47, 928},
      {1004, 2100, 0, 47, 121},
  };
  for (const Case &c : cases) {
    const Control *control = RowOf(c.pageId, c.dlgItemId);
    ASSERT_NE(control, nullptr) << c.pageId << " " << c.dlgItemId;
    if (c.controlId != 0) {
      EXPECT_EQ(control->controlId, c.controlId) << c.dlgItemId;
    }
    EXPECT_EQ(control->typeCode, c.typeCode) << c.pageId << " " << c.dlgItemId;
    if (c.settingId == 0) continue;
    ASSERT_NE(control->item, nullptr) << c.dlgItemId;
    EXPECT_EQ(control->item->id, c.settingId) << c.dlgItemId;
  }
}

// A radio group gives one row per member, with the member's id and the group's setting.
TEST(PageControls, RadioGroupsGiveOneRowPerMember) {
  DriverContext view = TemplateView();
  Control *first = FindControlById(&view, nullptr, 547);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, RowOf(1001, 2026));
  EXPECT_EQ(first->typeCode, 41);
  ASSERT_NE(first->item, nullptr);
  EXPECT_EQ(first->item->id, 7u);
  EXPECT_EQ(first[1].controlId, 547);
  EXPECT_EQ(first[1].dlgItemId, 2027);

  Page *folding = TemplatePage(4034);
  const RuleFeature *group = FindRuleFeatureByName("QPD_RADIOLIST_34");
  ASSERT_NE(group, nullptr);
  std::vector<WORD> members;
  for (int c = 0; c < folding->controlCount; ++c)
    if (folding->controls[c].controlId == static_cast<SHORT>(group->featureIndex))
      members.push_back(folding->controls[c].dlgItemId);
  ASSERT_EQ(members.size(), 9u);
  EXPECT_EQ(members.back(), 3228);

  // The colour-adjustment pages' groups of settings 128 and 129.
  const Control *all = RowOf(1038, 2633), *text = RowOf(1038, 2635);
  ASSERT_NE(all, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(all->item->id, 128u);
  EXPECT_EQ(text->item->id, 129u);
  EXPECT_EQ(all->typeCode, 41);
}

// The file dialogs' items and buttons.
TEST(PageControls, FileDialogItems) {
  struct Case {
    WORD pageId, dlgItemId;
    const char *feature;
  };
  const Case cases[] = {
      {4001, 1090, "QPD_ITEM_1090"},  {4001, 1152, "QPD_ITEM_1152"},     {4002, 1090, "QPD_ITEM_10902"},
      {4002, 5001, "QPD_IDC_BUTTON_NEW"}, {4002, 5002, "QPD_IDC_BUTTON_READ"}, {4002, 5003, "QPD_IDC_BUTTON_DEL"},
      {4007, 5003, "QPD_IDC_BUTTON_DEL2"}, {4015, 1152, "QPD_ITEM_11527"}, {4001, 1, "QPD_FILEOPEN_OK"},
      {4001, 2, "QPD_FILEOPEN_CANCEL"},
  };
  for (const Case &c : cases) {
    const Control *control = RowOf(c.pageId, c.dlgItemId);
    ASSERT_NE(control, nullptr) << c.feature;
    EXPECT_STREQ(FindRuleFeatureByIndex(static_cast<DWORD>(control->controlId))->name, c.feature);
    EXPECT_EQ(control->typeCode, 0) << c.feature;
  }
}

// Extra data and links.
TEST(PageControls, ExtraDataAndLinks) {
  const Control *preview = RowOf(1002, 2039);
  ASSERT_NE(preview->extra, nullptr);
  EXPECT_EQ(preview->extra[0], CONTROL_EXTRA_PREVIEW);
  // The fourteen slots are the rule features of the watermark settings, text first.
  const RuleFeature *text = FindRuleFeatureByIndex(preview->extra[1]);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->itemId, 929);
  const RuleFeature *last = FindRuleFeatureByIndex(preview->extra[14]);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->itemId, 941);
  EXPECT_EQ(RowOf(4016, 2039)->extra, preview->extra);

  const Control *sample = RowOf(1038, 2249);
  ASSERT_NE(sample->extra, nullptr);
  EXPECT_EQ(sample->extra[0], CONTROL_EXTRA_COLOR_SOURCES);
  for (int i = 3; i <= 8; ++i) EXPECT_EQ(sample->extra[i], 0) << i;

  EXPECT_EQ(RowOf(1001, 2001)->linkId, 2039);

  // The colour-balance buttons step the three balance bars of their page.
  Page *balance = TemplatePage(1038);
  for (WORD button : {2502, 2503}) {
    const Control *c = RowOf(1038, button);
    ASSERT_NE(c->extra, nullptr);
    const auto *list = reinterpret_cast<const SpinTargetList *>(c->extra);
    EXPECT_EQ(list->tag, CONTROL_EXTRA_SPIN_TARGETS);
    ASSERT_EQ(list->count, 3);
    for (int i = 0; i < 3; ++i) {
      DriverContext view = TemplateView();
      const Control *bar = FindControlByDlgItem(&view, balance, list->targets[i].dlgItemId);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->typeCode, 84);
      EXPECT_EQ(list->targets[i].delta, button == 2502 ? -1 : 1);
    }
  }

  // Every bar and spin is linked to an edit of its own page, and carries its steps.
  const PageTable *table = GetTemplatePageTable();
  int bars = 0;
  for (int p = 0; p < table->count; ++p) {
    Page *page = &table->pages[p];
    for (int c = 0; c < page->controlCount; ++c) {
      const Control &control = page->controls[c];
      if (control.typeCode != 81 && control.typeCode != 82 && control.typeCode != 84) continue;
      if (control.linkId != 0) {
        DriverContext view = TemplateView();
        const Control *edit = FindControlByDlgItem(&view, page, static_cast<DWORD>(control.linkId));
        ASSERT_NE(edit, nullptr) << page->pageId << " " << control.dlgItemId;
        EXPECT_TRUE(edit->typeCode == 61 || edit->typeCode == 63) << edit->dlgItemId;
      }
      if (control.typeCode == 81) continue;
      ++bars;
      ASSERT_NE(control.extra, nullptr) << control.dlgItemId;
      EXPECT_EQ(control.extra[0], CONTROL_EXTRA_SCROLL_STEPS);
      if (control.typeCode == 84) {
        EXPECT_TRUE(control.extra[3] == 6162 || control.extra[3] == 6163) << control.dlgItemId;
      }
    }
  }
  EXPECT_GT(bars, 6);

  // A picture's link names a choice or a radio group of its own page.
  int pictures = 0;
  for (int p = 0; p < table->count; ++p) {
    Page *page = &table->pages[p];
    for (int c = 0; c < page->controlCount; ++c) {
      const Control &picture = page->controls[c];
      if (picture.typeCode != 2 || picture.linkId == 0 || picture.dlgItemId == 2001) continue;
      ++pictures;
      DriverContext view = TemplateView();
      const Control *choice = FindControlByDlgItem(&view, page, static_cast<DWORD>(picture.linkId));
      const Control *member = FindControlById(&view, page, static_cast<DWORD>(picture.linkId));
      if (choice != nullptr) {
        EXPECT_TRUE(choice->typeCode == 22 || choice->typeCode == 43 || choice->typeCode == 48) << picture.dlgItemId;
      } else {
        ASSERT_NE(member, nullptr) << page->pageId << " " << picture.dlgItemId;
        EXPECT_EQ(member->typeCode, 41) << picture.dlgItemId;
      }
    }
  }
  EXPECT_GT(pictures, 30);
  EXPECT_EQ(RowOf(1001, 2001)->linkId, 2039);
}

// A context's copy of the pages binds its controls to the context's own items.
class PageControlsContext : public ContextTest {
 protected:
  PrinterInfoFixture printer_{u"Korv Office"};
};

TEST_F(PageControlsContext, CopyBindsItsOwnItems) {
  DriverContext *ctx = CreateContextEx(nullptr, nullptr, nullptr, 4, CTX_MODE_UI, 0, printer_.get(), nullptr);
  ASSERT_NE(ctx, nullptr);
  Control *source = FindControlByDlgItem(ctx, FindPageById(ctx, 1002), 2007);
  ASSERT_NE(source, nullptr);
  // The copy points at the template's items until the page set-up binds it.
  EXPECT_EQ(source->item, RowOf(1002, 2007)->item);
  AssignItemBehaviourFlags(ctx);
  ASSERT_NE(source->item, nullptr);
  EXPECT_EQ(source->item, FindItemById(ctx, 13));
  EXPECT_NE(source, RowOf(1002, 2007));
  EXPECT_NE(source->item, RowOf(1002, 2007)->item);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

// The sample's language library holds a dialog template for each page made from its rows:
// one item per row, inside the template, none overlapping another (but in a group box that
// holds both), and every picture in the library the bitmap ranges name.
namespace {

struct TemplateItem {
  int id;
  std::string cls;
  RECT rect;
  std::string text;
};

struct LibraryText {
  std::map<int, std::vector<TemplateItem>> dialogs;
  std::map<int, SIZE> sizes;
  std::set<int> bitmaps;
};

LibraryText ReadLibrary(const std::string &path) {
  LibraryText lib;
  std::ifstream in(path);
  int current = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string word;
    f >> word;
    if (word == "DIALOG") {
      int x = 0, y = 0, w = 0, h = 0;
      f >> current >> x >> y >> w >> h;
      lib.sizes[current] = SIZE{w, h};
      lib.dialogs[current];
    } else if (word == "END") {
      current = 0;
    } else if (word == "CONTROL" && current != 0) {
      TemplateItem item{};
      std::string style, exStyle;
      int x = 0, y = 0, w = 0, h = 0;
      f >> item.id >> item.cls >> style >> exStyle >> x >> y >> w >> h;
      if (item.cls == "ComboBox") h = 22;  // the window is the selection field
      item.rect = RECT{x, y, x + w, y + h};
      f >> item.text;
      lib.dialogs[current].push_back(item);
    } else if (word == "BITMAP") {
      int id = 0;
      f >> id;
      lib.bitmaps.insert(id);
    }
  }
  return lib;
}

bool Overlaps(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Holds(const RECT &outer, const RECT &inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

}  // namespace

TEST(PageControls, SampleTemplatesMatchTheRows) {
  const std::string folder = std::string(KORV_SOURCE_DIR) + "/samples/sample-printer/driver/";
  const LibraryText language = ReadLibrary(folder + "QV7LWRus.dll");
  const LibraryText common = ReadLibrary(folder + "QV7LCRXX.dll");
  const PageTable *table = GetTemplatePageTable();
  ASSERT_EQ(language.dialogs.size(), static_cast<size_t>(table->count));
  for (int p = 0; p < table->count; ++p) {
    const Page &page = table->pages[p];
    SCOPED_TRACE(page.pageId);
    ASSERT_EQ(language.dialogs.count(page.pageId), 1u);
    const std::vector<TemplateItem> &items = language.dialogs.at(page.pageId);
    const SIZE size = language.sizes.at(page.pageId);
    std::multiset<int> rowIds, itemIds;
    for (int c = 0; c < page.controlCount; ++c) rowIds.insert(page.controls[c].dlgItemId);
    for (const TemplateItem &item : items) itemIds.insert(item.id);
    EXPECT_EQ(rowIds, itemIds);
    for (size_t a = 0; a < items.size(); ++a) {
      EXPECT_TRUE(Holds(RECT{0, 0, size.cx, size.cy}, items[a].rect)) << items[a].id;
      if (!items[a].text.empty() && items[a].text[0] == '#') {
        const int id = std::stoi(items[a].text.substr(1));
        const BitmapRangeRow *range = FindBitmapRange(static_cast<DWORD>(id));
        ASSERT_NE(range, nullptr) << id;
        EXPECT_EQ((range->inCommonLibrary != 0 ? common : language).bitmaps.count(id), 1u) << id;
      }
      for (size_t b = a + 1; b < items.size(); ++b) {
        if (!Overlaps(items[a].rect, items[b].rect)) continue;
        bool held = false;
        for (const TemplateItem &g : items)
          held = held || (g.cls == "Button" && Holds(g.rect, items[a].rect) && Holds(g.rect, items[b].rect));
        EXPECT_TRUE(held) << items[a].id << " and " << items[b].id;
      }
    }
  }
  // A picture for every id the descriptor table names and every scale image, in its library.
  for (const PictureDescriptor *row = GetControlDescriptorTable(); row->bitmapId != 0; ++row) {
    const BitmapRangeRow *range = FindBitmapRange(row->bitmapId);
    ASSERT_NE(range, nullptr) << row->bitmapId;
    EXPECT_EQ((range->inCommonLibrary != 0 ? common : language).bitmaps.count(row->bitmapId), 1u) << row->bitmapId;
  }
}
