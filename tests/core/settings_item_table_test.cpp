// The settings item table: lookups by id and rule feature, the copy of the template
// into a context, the list slots, and the layout of the catalogue as built.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "settings_block.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

namespace {

// Tests the settings item table from two sides: lookups in a context's own copy, and the layout of
// the template that copy is made from. SettingsContext supplies the context, so lookup results are
// compared with its items, while most catalogue tests walk GetTemplateItemTable directly. Features
// reach an item either through the index the item carries or through the rule table, and both
// paths are covered. The last test compares the catalogue with a field table from the fixtures
// folder in both directions, so a change to the private DEVMODE layout must be made in both
// places.
TEST(SettingsItemLookup, DenseIdsAreFoundAndOthersAreNot) {
  SettingsContext sc;
  // Takes both ends of the two id runs, 1 to 1558 and 10001 to 10434. The next loop takes their
  // outer neighbours, such as 1559, 10000 and 10435.
  for (DWORD id : {1u, 2u, 722u, 1452u, 1557u, 1558u, 10001u, 10002u, 10433u, 10434u}) {
    SettingItem *item = FindItemById(sc.ctx(), id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->id, id);
  }
  for (DWORD id : {0u, 1559u, 5000u, 9999u, 10000u, 10435u, 20000u, 65535u}) {
    EXPECT_EQ(FindItemById(sc.ctx(), id), nullptr) << id;
  }
  // Ids are 16-bit: the upper bits of the argument are ignored.
  SettingItem *wrapped = FindItemById(sc.ctx(), 0x10000u + 7u);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->id, 7u);
}

// Compares addresses, not just ids: position i of the template must be position i of the context's
// copy. A reordered copy, a duplicate id or a pointer into the template itself would fail.
TEST(SettingsItemLookup, EveryTemplateItemIsFoundAtItsOwnId) {
  SettingsContext sc;
  const SettingItemTable *tmpl = GetTemplateItemTable();
  ASSERT_EQ(tmpl->count, KORV_ITEM_COUNT);
  for (WORD i = 0; i < tmpl->count; ++i) {
    EXPECT_EQ(FindItemById(sc.ctx(), (DWORD)tmpl->items[i].id), &sc.ctx()->items->items[i]) << tmpl->items[i].id;
  }
}

TEST(SettingsItemLookup, MissingContextOrTableGivesNone) {
  EXPECT_EQ(FindItemById(nullptr, kDmDeviceName), nullptr);
  DriverContext empty{};
  EXPECT_EQ(FindItemById(&empty, kDmDeviceName), nullptr);
  EXPECT_EQ(FindItemByFeature(&empty, 79), nullptr);
  EXPECT_EQ(GetItemKeyName(&empty, kDmDeviceName), nullptr);
  // A table shorter than the template: positions past its end are never read.
  SettingItem three[3] = {};
  // Ids follow position plus one, as at the start of the real table. Id 3 is therefore found at
  // index 2, while kDmSize, id 4, would be at index 3, just past the end, and must give null.
  for (int k = 0; k < 3; ++k) three[k].id = k + 1;
  SettingItemTable small{3, three};
  DriverContext shortCtx{};
  shortCtx.items = &small;
  EXPECT_EQ(FindItemById(&shortCtx, kDmDriverVersion), &three[2]);
  EXPECT_EQ(FindItemById(&shortCtx, kDmSize), nullptr);
  EXPECT_EQ(FindItemById(&shortCtx, kQdmServerLogCode), nullptr);
  // Feature 79 names setting 1: without the index on this table, the rule table finds it.
  EXPECT_EQ(FindItemByFeature(&shortCtx, 79), &three[0]);
}

TEST(SettingsItemLookup, KeyNamesAreUtf16AndNamelessItemsHaveNone) {
  SettingsContext sc;
  EXPECT_EQ(std::u16string(GetItemKeyName(sc.ctx(), kDmPaperSize)), u"dmPaperSize");
  EXPECT_EQ(std::u16string(GetItemKeyName(sc.ctx(), kQdmLockDstResolutionBoth)), u"qdmLockDstResolutionBoth");
  EXPECT_EQ(std::u16string(GetItemKeyName(sc.ctx(), kWdmChapterPage)), u"wdmChapterPage");
  for (DWORD id : {704u, 800u, 914u, 1544u, 1558u}) EXPECT_EQ(GetItemKeyName(sc.ctx(), id), nullptr) << id;
  // No item has id 1559, so null means an unknown id here. The ids in the loop above do exist and
  // merely lack a name.
  EXPECT_EQ(GetItemKeyName(sc.ctx(), 1559), nullptr);
}

TEST(SettingsItemLookup, RuleFeaturesFindTheirItems) {
  SettingsContext sc;
  // An item's own feature index (dmDeviceName carries 79).
  SettingItem *own = FindItemByFeature(sc.ctx(), 79);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->id, 1u);
  // Buttons, and indexes nobody carries, name no item.
  for (DWORD button = 1; button <= 9; ++button) EXPECT_EQ(FindItemByFeature(sc.ctx(), button), nullptr) << button;
  // An item without a feature carries index 0, so a lookup of 0 must not return the first such
  // item. 1865 is one past the last rule feature.
  EXPECT_EQ(FindItemByFeature(sc.ctx(), 0), nullptr);
  EXPECT_EQ(FindItemByFeature(sc.ctx(), 1865), nullptr);
}

TEST(SettingsItemLookup, EveryCarriedFeatureIndexLeadsBackToItsItem) {
  SettingsContext sc;
  int carried = 0;
  for (WORD i = 0; i < sc.ctx()->items->count; ++i) {
    SettingItem *item = &sc.ctx()->items->items[i];
    if (item->featureIndex == 0) continue;
    ++carried;
    // Also proves that carried indexes are unique: if two items shared one, the lookup could
    // return only one of them and the other would fail.
    EXPECT_EQ(FindItemByFeature(sc.ctx(), (DWORD)item->featureIndex), item) << item->id;
  }
  // A fixed total for this catalogue. Giving an item a feature index, or taking one away, means
  // changing it.
  EXPECT_EQ(carried, 593);
}

TEST(SettingsItemLookup, FeaturesNamingAnotherFeaturesItemGoThroughTheRuleTable) {
  SettingsContext sc;
  // Tray 1's media type carries feature 49; its cover, OHP and slip media features
  // (68, 71, 74) name the same setting.
  SettingItem *tray1Media = sc.item(10207);
  EXPECT_EQ(tray1Media->featureIndex, 49u);
  for (DWORD index : {49u, 68u, 71u, 74u}) EXPECT_EQ(FindItemByFeature(sc.ctx(), index), tray1Media) << index;
  // Of all rule features, 143 name an item that carries another index.
  int throughTable = 0;
  // Starts at 10 because 1 to 9 are buttons without an item, and ends at the last rule feature.
  for (DWORD index = 10; index <= 1864; ++index) {
    SettingItem *item = FindItemByFeature(sc.ctx(), index);
    // Feature 68, for example, finds the tray 1 item, which carries 49, so it counts; feature 49
    // itself does not. An item that carries 0 counts as well.
    if (item != nullptr && item->featureIndex != index) ++throughTable;
  }
  EXPECT_EQ(throughTable, 143);
}

TEST(SettingsItemTemplate, ContextCopyKeepsTemplateDataAndResetsRuntimeFields) {
  const SettingItemTable *tmpl = GetTemplateItemTable();
  // Position 12 holds id 13. The item is copied so that the edits below leave the shared template
  // alone, but its extension pointer still leads to the template's extension.
  SettingItem src = tmpl->items[12];  // dmDefaultSource: a table, the preset mark
  src.marks |= 0x3401;                // bits above the low ten and a changed mark
  src.uiFlags = 0x1030000;
  SettingItem dst{};
  ItemExtension ext{};
  CopyTemplateItem(&dst, &ext, &src);
  EXPECT_EQ(dst.id, 13u);
  EXPECT_EQ(dst.layout, src.layout);
  EXPECT_EQ(dst.offset, src.offset);
  // 0x3401 sets bits 0, 10, 12 and 13. The mask 0x3FF keeps the low ten bits, so bit 0 survives
  // and the other three are dropped.
  EXPECT_EQ(dst.marks, src.marks & 0x3FFu);
  EXPECT_EQ(dst.uiFlags, 0u);
  // The copy points at the extension the caller passed in, so that object must live as long as the
  // item. The translation and key name pointers inside it are shared with the template.
  EXPECT_EQ(dst.extension, &ext);
  EXPECT_EQ(ext.translation, src.extension->translation);
  EXPECT_EQ(ext.keyName, src.extension->keyName);
  // Keeps the translation comparison above meaningful, since two null pointers would be equal too.
  EXPECT_NE(ext.translation, nullptr);
}

TEST(SettingsListSlots, SlotsFollowTheBlockAlignment) {
  SettingsContext sc;
  BYTE *base = sc.bytes();
  // The offsets below hold only for an 8-aligned block: 1580 is then rounded up to 1584, and the
  // four slots follow 8 bytes apart.
  ASSERT_EQ(reinterpret_cast<UINT_PTR>(base) % 8, 0u);
  EXPECT_EQ(GetDevmodeListSlot(sc.block(), 10005), base + 1584);
  EXPECT_EQ(GetDevmodeListSlot(sc.block(), 10007), base + 1592);
  EXPECT_EQ(GetDevmodeListSlot(sc.block(), 10009), base + 1600);
  EXPECT_EQ(GetDevmodeListSlot(sc.block(), 10011), base + 1608);
  EXPECT_EQ(GetDevmodeListSlot(sc.block(), 10004), base + 1584);  // any other id: slot 0
  EXPECT_EQ(GetDevmodeListSlot(nullptr, 10005), nullptr);
  // A block that does not start on an 8-byte boundary: the slots stay 8-aligned.
  std::vector<BYTE> raw(sizeof(SettingsBlock) + 16);
  // Rounds the address up to a multiple of 8 and adds 4, so the block always starts 4 past a
  // boundary. That moves it by at most 7 + 4 = 11 bytes, which the 16 spare bytes cover.
  BYTE *odd = raw.data() + (8 - reinterpret_cast<UINT_PTR>(raw.data()) % 8) % 8 + 4;
  BYTE *slot = GetDevmodeListSlot(reinterpret_cast<SettingsBlock *>(odd), 10011);
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(slot) % 8, 0u);
  // With the block 4 past a boundary, 1580 already lands on a multiple of 8 and needs no rounding.
  // The fourth slot is 3 * 8 = 24 bytes further, at 1604 instead of the aligned block's 1608.
  EXPECT_EQ(slot - odd, 1580 + 24);
}

TEST(SettingsListSlots, SlotsLieInTheUnusedGapOfThePrinterConfiguration) {
  // Section offsets 344-859 of the printer configuration hold no item.
  const SettingItemTable *tmpl = GetTemplateItemTable();
  for (WORD i = 0; i < tmpl->count; ++i) {
    const SettingItem &item = tmpl->items[i];
    if (ITEM_SECTION(&item) != KORV_SECTION_PRINTER_CONFIG) continue;
    // Uses the item's end, not its start: 4 bytes at offset 340 end at 344 and pass, while 8 bytes
    // there would reach into the gap.
    bool before = item.offset + ITEM_SIZE(&item) <= 344;
    bool after = item.offset >= 860;
    EXPECT_TRUE(before || after) << item.id;
  }
}

// ---- The catalogue as built ----

struct Extent {
  ULONGLONG id;
  ULONGLONG begin;
  // Exclusive: the first byte after the item.
  ULONGLONG end;
  // True for item types from 16 up, which stand for a single bit in a word shared with others.
  bool bit;
};

std::vector<Extent> SectionExtents(DWORD section) {
  std::vector<Extent> out;
  const SettingItemTable *tmpl = GetTemplateItemTable();
  for (WORD i = 0; i < tmpl->count; ++i) {
    const SettingItem &item = tmpl->items[i];
    if (ITEM_SECTION(&item) != section) continue;
    // A bit item gets the extent of its whole word, so all bits of one word have equal begin and
    // end.
    out.push_back({item.id, item.offset, item.offset + ITEM_SIZE(&item), ITEM_TYPE(&item) >= 16});
  }
  // Sorted by start only, so items that share a word may come in any order. The overlap test must
  // not depend on that order.
  std::sort(out.begin(), out.end(), [](const Extent &a, const Extent &b) { return a.begin < b.begin; });
  return out;
}

TEST(SettingsCatalogue, ItemsEndInsideTheirSectionsAndNeverOverlap) {
  // Sections are numbered from 1, so entry 0 is just a filler that lets the section number be the
  // index.
  const DWORD sizes[4] = {0, KORV_DEVMODE_TOTAL_SIZE, KORV_PRINTER_CONFIG_SIZE, KORV_WORK_SETTINGS_SIZE};
  for (DWORD section = 1; section <= 3; ++section) {
    std::vector<Extent> extents = SectionExtents(section);
    ASSERT_FALSE(extents.empty());
    for (size_t i = 0; i < extents.size(); ++i) {
      EXPECT_LE(extents[i].end, sizes[section]) << extents[i].id;
      // Because of the sort, the search can stop at the first item that starts at or after this
      // one's end; later ones start no earlier.
      for (size_t j = i + 1; j < extents.size() && extents[j].begin < extents[i].end; ++j) {
        const Extent &a = extents[i];
        const Extent &b = extents[j];
        // Bits may share a word only if both see it at the same place with the same size. A 2-byte
        // and a 4-byte view of one offset would fail.
        bool sameWord = a.bit && b.bit && a.begin == b.begin && a.end == b.end;
        // Items 939 and 940 are the one pair of ids allowed to overlap otherwise. Min and max make
        // the check independent of which was sorted first.
        bool positionTile = std::min(a.id, b.id) == 939 && std::max(a.id, b.id) == 940;
        EXPECT_TRUE(sameWord || positionTile) << "items " << a.id << " and " << b.id << " overlap";
      }
    }
  }
}

TEST(SettingsCatalogue, SectionsHoldTheirIdRanges) {
  const SettingItemTable *tmpl = GetTemplateItemTable();
  for (WORD i = 0; i < tmpl->count; ++i) {
    const SettingItem &item = tmpl->items[i];
    // Up to 722 is section 1; 1453 to 1543 and everything above 10000 is section 2. What remains,
    // 723 to 1452 and 1544 to 1558, is section 3.
    DWORD want = item.id <= 722 ? 1 : (item.id >= 1453 && item.id <= 1543) || item.id > 10000 ? 2 : 3;
    EXPECT_EQ(ITEM_SECTION(&item), want) << item.id;
  }
}

TEST(SettingsCatalogue, BitRunsHoldOneBitPerIdInIdOrder) {
  // Within a word every bit is taken by exactly one id, and ids rise with the bits.
  const SettingItemTable *tmpl = GetTemplateItemTable();
  // The key is section and word offset, the value a list of bit and id pairs. With the bit first,
  // the plain sort below orders by bit.
  std::map<std::pair<DWORD, ULONGLONG>, std::vector<std::pair<DWORD, ULONGLONG>>> words;
  for (WORD i = 0; i < tmpl->count; ++i) {
    const SettingItem &item = tmpl->items[i];
    if (ITEM_TYPE(&item) < 16) continue;
    // Type 16 is bit 0, so type 23 is bit 7 and still fits a one-byte word, while type 24 needs at
    // least two bytes. The skip above keeps the unsigned subtraction from wrapping.
    EXPECT_LT(ITEM_TYPE(&item) - 16, ITEM_SIZE(&item) * 8) << item.id;
    words[{ITEM_SECTION(&item), item.offset}].push_back({ITEM_TYPE(&item) - 16, item.id});
  }
  for (auto &[place, bits] : words) {
    std::sort(bits.begin(), bits.end());
    // Comparing neighbours is enough after the sort: equal bits end up next to each other, and
    // rising ids from step to step rise over the whole word.
    for (size_t k = 1; k < bits.size(); ++k) {
      EXPECT_NE(bits[k].first, bits[k - 1].first) << "two ids on one bit at " << place.second;
      EXPECT_GT(bits[k].second, bits[k - 1].second) << "ids out of bit order at " << place.second;
    }
  }
}

TEST(SettingsCatalogue, PublicFieldsFollowTheDevmodeStructure) {
  SettingsContext sc;
  struct Field {
    DWORD id;
    size_t offset;
    size_t size;
  };
  // Offsets come from the platform's own DEVMODEW, so the items are held to the real structure.
  // Item 4, for example, must be at 68, where dmSize lies.
  const Field fields[] = {
      {1, offsetof(DEVMODEW, dmDeviceName), sizeof(DEVMODEW::dmDeviceName)},
      {2, offsetof(DEVMODEW, dmSpecVersion), 2}, {3, offsetof(DEVMODEW, dmDriverVersion), 2},
      {4, offsetof(DEVMODEW, dmSize), 2}, {5, offsetof(DEVMODEW, dmDriverExtra), 2},
      {6, offsetof(DEVMODEW, dmFields), 4}, {7, offsetof(DEVMODEW, dmOrientation), 2},
      {8, offsetof(DEVMODEW, dmPaperSize), 2}, {9, offsetof(DEVMODEW, dmPaperLength), 2},
      {10, offsetof(DEVMODEW, dmPaperWidth), 2}, {11, offsetof(DEVMODEW, dmScale), 2},
      {12, offsetof(DEVMODEW, dmCopies), 2}, {13, offsetof(DEVMODEW, dmDefaultSource), 2},
      {14, offsetof(DEVMODEW, dmPrintQuality), 2}, {15, offsetof(DEVMODEW, dmColor), 2},
      {16, offsetof(DEVMODEW, dmDuplex), 2}, {17, offsetof(DEVMODEW, dmYResolution), 2},
      {18, offsetof(DEVMODEW, dmTTOption), 2}, {19, offsetof(DEVMODEW, dmCollate), 2},
      {20, offsetof(DEVMODEW, dmFormName), sizeof(DEVMODEW::dmFormName)},
      {21, offsetof(DEVMODEW, dmLogPixels), 2}, {22, offsetof(DEVMODEW, dmBitsPerPel), 4},
      {23, offsetof(DEVMODEW, dmPelsWidth), 4}, {24, offsetof(DEVMODEW, dmPelsHeight), 4},
      {25, offsetof(DEVMODEW, dmNup), 4}, {26, offsetof(DEVMODEW, dmDisplayFrequency), 4},
      {27, offsetof(DEVMODEW, dmICMMethod), 4}, {28, offsetof(DEVMODEW, dmICMIntent), 4},
      {29, offsetof(DEVMODEW, dmMediaType), 4}, {30, offsetof(DEVMODEW, dmDitherType), 4},
      {31, offsetof(DEVMODEW, dmReserved1), 4}, {32, offsetof(DEVMODEW, dmReserved2), 4},
      {33, offsetof(DEVMODEW, dmPanningWidth), 4}, {34, offsetof(DEVMODEW, dmPanningHeight), 4},
  };
  for (const Field &f : fields) {
    const SettingItem *item = sc.item(f.id);
    EXPECT_EQ(ITEM_SECTION(item), 1u) << f.id;
    EXPECT_EQ(item->offset, f.offset) << f.id;
    EXPECT_EQ(ITEM_SIZE(item), f.size) << f.id;
  }
  // The device name and the form name are WCHAR arrays and have type 11. The private part's text
  // fields have type 10.
  EXPECT_EQ(ITEM_TYPE(sc.item(1)), 11u);
  EXPECT_EQ(ITEM_TYPE(sc.item(20)), 11u);
}

TEST(SettingsCatalogue, DevmodeFieldTableAgreesWithTheCatalogue) {
  SettingsContext sc;
  std::ifstream in(std::string(KORV_FIXTURES_DIR) + "/devmode_fields.tsv");
  ASSERT_TRUE(in.good());
  std::string line;
  // The first row must start right behind the public part. From there each row's offset plus width
  // gives the offset the next must have: a row at 240 with width 4 demands 244.
  DWORD expectedOffset = KORV_DEVMODE_PUBLIC_SIZE;
  // Indexed directly by id, so 723 places for ids up to 722. The table must not name a higher id.
  std::vector<bool> seen(723, false);
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cols(line);
    DWORD offset = 0, width = 0;
    std::string kind, fields;
    cols >> offset >> width >> kind;
    // Skips the separator and takes the rest of the line. A row that ends after its kind leaves
    // the list empty.
    std::getline(cols >> std::ws, fields);
    ++rows;
    EXPECT_EQ(offset, expectedOffset) << "the fields cover the private part without gaps";
    expectedOffset = offset + width;
    if (kind == "unused") {
      // Checks the private DEVMODE items, ids 35 to 722, against the unused bytes: each must end
      // before them or start after them.
      for (DWORD id = 35; id <= 722; ++id) {
        const SettingItem *item = FindItemById(sc.ctx(), id);
        EXPECT_TRUE(item->offset + ITEM_SIZE(item) <= offset || item->offset >= offset + width)
            << "item " << id << " in unused bytes at " << offset;
      }
      continue;
    }
    if (fields.empty()) continue;  // header fields without a setting
    std::istringstream list(fields);
    std::string entry;
    while (std::getline(list, entry, ',')) {
      DWORD bit = 0, id = 0;
      // Bit rows list entries as bit:id, others just the id. "3:120" would mean bit 3 and id 120,
      // and in a bits row the item must then have type 16 + 3 = 19.
      size_t colon = entry.find(':');
      if (colon != std::string::npos) {
        bit = (DWORD)std::stoul(entry.substr(0, colon));
        id = (DWORD)std::stoul(entry.substr(colon + 1));
      } else {
        id = (DWORD)std::stoul(entry);
      }
      const SettingItem *item = FindItemById(sc.ctx(), id);
      // Ends the test on an unknown id, because the item is dereferenced right after.
      ASSERT_NE(item, nullptr) << id;
      seen[id] = true;
      EXPECT_EQ(ITEM_SECTION(item), 1u) << id;
      EXPECT_EQ(item->offset, offset) << id;
      EXPECT_EQ(ITEM_SIZE(item), width) << id;
      DWORD type = ITEM_TYPE(item);
      if (kind == "bits") {
        EXPECT_EQ(type, 16 + bit) << id;
      } else if (kind == "i8") {
        EXPECT_EQ(type, 1u) << id;
      } else if (kind == "u8") {
        EXPECT_EQ(type, 4u) << id;
      } else if (kind == "i16") {
        EXPECT_EQ(type, 2u) << id;
      } else if (kind == "u16") {
        EXPECT_EQ(type, 5u) << id;
      } else if (kind == "u32") {
        // The table has one kind for 32-bit numbers, so both item types are accepted here, while
        // the 8-bit and 16-bit kinds demand one exact type.
        EXPECT_TRUE(type == 6 || type == 3) << id;
      } else if (kind == "text") {
        EXPECT_EQ(type, 10u) << id;
      }
    }
  }
  EXPECT_GT(rows, 200);
  // The last row must end exactly at the end of the DEVMODE. Together with the check on each row,
  // this proves full coverage.
  EXPECT_EQ(expectedOffset, KORV_DEVMODE_TOTAL_SIZE);
  // The reverse direction: the rows proved that each listed id has a matching item, and this
  // proves that no private setting is left out of the table.
  for (DWORD id = 35; id <= 722; ++id) EXPECT_TRUE(seen[id]) << "setting " << id << " missing from the field table";
}

}  // namespace
