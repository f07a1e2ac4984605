// The generated tables against the lists typed into tests/fixtures/exc/table_rows.txt: every
// status and capability row, the limits of each level, the switch rows, the offered ids, the
// display texts in order, and the block layout (also against the public header's struct).
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cap_dispatch.h"
#include "exc_tables.h"
#include "korvexc.h"
#include "status_engine.h"
#include "status_records.h"

namespace {

// Reads the fixture afresh on each call and keeps the lines whose first word is the wanted kind.
// That word is dropped, so f[0] in the callers is the first value after it. Lines come back in
// file order, which the row-by-row comparisons depend on. A file that cannot be opened gives an
// empty result, which the callers' count checks then report.
std::vector<std::vector<std::string>> FixtureLines(const std::string &kind) {
  std::ifstream in(std::string(KORV_FIXTURES_DIR) + "/exc/table_rows.txt");
  std::vector<std::vector<std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    std::string w;
    while (words >> w) fields.push_back(w);
    if (!fields.empty() && fields[0] == kind) out.emplace_back(fields.begin() + 1, fields.end());
  }
  return out;
}

// A lone dash stands for zero. Base 0 lets the list mix notations: 0x10 is 16, but a leading zero
// means octal, so 010 is 8. Text that does not start with a number makes stoul throw, which fails
// the test.
uint32_t Num(const std::string &s) { return s == "-" ? 0 : static_cast<uint32_t>(std::stoul(s, nullptr, 0)); }

// "a-b" or "a" into the ids it names.
std::vector<uint32_t> Range(const std::string &s) {
  // For "3-5" this gives 3, 4 and 5. Without a dash, find returns npos, substr takes the whole
  // text, and the result is the single id. Both ends are included, and a range written backwards
  // gives no ids.
  const size_t dash = s.find('-');
  const uint32_t first = Num(s.substr(0, dash));
  const uint32_t last = dash == std::string::npos ? first : Num(s.substr(dash + 1));
  std::vector<uint32_t> ids;
  for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<uint32_t> List(const std::string &s) {
  std::vector<uint32_t> ids;
  // A dash here means an empty list, unlike in Num, where it is the number 0. "4,9" gives 4 and 9
  // in that order.
  if (s == "-") return ids;
  std::istringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) ids.push_back(Num(part));
  return ids;
}

// The level is used directly as the index into the limits, so a listed level must be below
// API_LEVEL_ROWS. Levels with equal limits can share one line as a range.
void CheckLimits(const char *kind, const StatusLimits *limits) {
  int levels = 0;
  for (const auto &f : FixtureLines(kind)) {
    for (uint32_t level : Range(f[0])) {
      SCOPED_TRACE(level);
      EXPECT_EQ(limits[level].low, Num(f[1]));
      EXPECT_EQ(limits[level].high, Num(f[2]));
      ++levels;
    }
  }
  // Counts levels and not lines: "0-4" adds five. A level missing from the list makes the sum too
  // small, so a table row cannot go unchecked just because nobody listed it.
  EXPECT_EQ(levels, API_LEVEL_ROWS);
}

}  // namespace

TEST(ExcTables, StatusRowsMatchTheList) {
  const auto rows = FixtureLines("status");
  // The typed number and the table's constant are both checked, so a row dropped from the list and
  // the table together is still noticed. ASSERT stops here because the loop below indexes the
  // table by the list's length.
  ASSERT_EQ(rows.size(), 92u);
  ASSERT_EQ(rows.size(), static_cast<size_t>(STATUS_TABLE_ROWS));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto &f = rows[i];
    const StatusDescriptor &row = kStatusTable[i];
    SCOPED_TRACE(f[0]);
    EXPECT_EQ(row.statusId, Num(f[0]));
    EXPECT_EQ(row.supported, f[1] == "yes" ? 1u : 0u);
    EXPECT_EQ(row.recordVersion, Num(f[2]));
    EXPECT_EQ(row.mainSetting, Num(f[3]));
    const std::vector<uint32_t> related = List(f[4]);
    // Goes through all the slots and not just the listed ones: with two related settings, the
    // slots from index 2 on must be 0.
    for (size_t k = 0; k < STATUS_RELATED_SETTINGS; ++k) {
      EXPECT_EQ(row.relatedSettings[k], k < related.size() ? related[k] : 0u) << k;
    }
    // Each row sits where the lookup indexes it.
    EXPECT_EQ(FindStatusDescriptorAt(GeneratedStatusTable(), row.statusId, 16), &row);
  }
  CheckLimits("status-limits", kStatusLimitsByLevel);
  const auto switches = FixtureLines("switch");
  ASSERT_EQ(switches.size(), static_cast<size_t>(STATUS_SWITCH_ROWS));
  for (size_t i = 0; i < switches.size(); ++i) {
    EXPECT_EQ(kStatusSwitchTable[i].statusId, Num(switches[i][0]));
    EXPECT_EQ(kStatusSwitchTable[i].settingId, Num(switches[i][1]));
    EXPECT_EQ(kStatusSwitchTable[i].flags, Num(switches[i][2]));
    const StatusSwitchRow *found = nullptr;
    EXPECT_EQ(StatusFindMainSetting(Num(switches[i][0]), &found), Num(switches[i][1]));
    // Compares addresses, so the lookup has to hand back this very row and not an equal one, which
    // also rules out an earlier row with the same status.
    EXPECT_EQ(found, &kStatusSwitchTable[i]);
  }
  // Status 16 has no switch row, so the answer is 0. The call also shows that the row pointer is
  // optional.
  EXPECT_EQ(StatusFindMainSetting(16, nullptr), 0u);
}

// Every status row has exactly the handlers the list names for it: no status is left
// without the handlers its records need, and 36 (and the unoffered ids) have none.
TEST(ExcTables, EveryStatusRowHasTheHandlersItNames) {
  const auto rows = FixtureLines("handlers");
  ASSERT_EQ(rows.size(), static_cast<size_t>(STATUS_TABLE_ROWS));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto &f = rows[i];
    const StatusDescriptor &row = kStatusTable[i];
    SCOPED_TRACE(f[0]);
    // Stops the test at the first id out of step, since the handlers compared after it would
    // belong to another status.
    ASSERT_EQ(row.statusId, Num(f[0]));
    // Comparing two truth values checks both directions: a handler the list does not name fails
    // just like a missing one. A field with none of the letters A, V and G demands three null
    // pointers.
    EXPECT_EQ(row.apply != nullptr, f[1].find('A') != std::string::npos);
    EXPECT_EQ(row.verify != nullptr, f[1].find('V') != std::string::npos);
    EXPECT_EQ(row.get != nullptr, f[1].find('G') != std::string::npos);
  }
}

TEST(ExcTables, CapabilityRowsMatchTheList) {
  std::vector<uint32_t> ids;
  const auto blocks = FixtureLines("cap-blocks");
  ASSERT_EQ(blocks.size(), 1u);
  // One line holds several ranges, which are flattened into a single list in the order written.
  // That order has to be the table's order, because ids[i] is compared with row i.
  for (const std::string &r : blocks[0]) {
    for (uint32_t id : Range(r)) ids.push_back(id);
  }
  ASSERT_EQ(ids.size(), 154u);
  ASSERT_EQ(ids.size(), static_cast<size_t>(CAPABILITY_TABLE_ROWS));
  std::set<uint32_t> unsupported;
  // The lines are kept in a named variable on purpose. Looping straight over
  // FixtureLines(...).at(0) would, before C++23, refer into a temporary that is already destroyed.
  const auto unsupportedLines = FixtureLines("cap-unsupported");
  for (const std::string &s : unsupportedLines.at(0)) unsupported.insert(Num(s));
  std::map<uint32_t, uint32_t> settings;
  const auto settingLines = FixtureLines("cap-setting");
  for (const std::string &s : settingLines.at(0)) {
    // Splits an entry at its equals sign: "12=34" stores setting 34 under capability 12.
    settings[Num(s.substr(0, s.find('=')))] = Num(s.substr(s.find('=') + 1));
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    const CapabilityDescriptor &row = kCapabilityTable[i];
    EXPECT_EQ(row.capabilityId, ids[i]);
    // The list names only the exceptions. A capability absent from it must be supported, and one
    // without a setting entry must hold 0.
    EXPECT_EQ(row.supported, unsupported.count(ids[i]) ? 0u : 1u);
    EXPECT_EQ(row.settingId, settings.count(ids[i]) ? settings[ids[i]] : 0u);
    EXPECT_EQ(CapFindDescriptorAt(ids[i], 16), &row);
  }
  CheckLimits("cap-limits", kCapabilityLimitsByLevel);
}

TEST(ExcTables, OfferedIdsAndDisplayTextsMatchTheLists) {
  struct Case {
    const char *kind;
    const uint16_t *ids;
    size_t count;
    size_t expected;
  };
  // Both counts are below the table sizes, 89 against 92 status rows and 149 against 154
  // capability rows, so offered ids need a list of their own and cannot be taken from the rows.
  const Case cases[] = {{"offered-status", kOfferedStatusIds, OFFERED_STATUS_IDS, 89},
                        {"offered-cap", kOfferedCapabilityIds, OFFERED_CAPABILITY_IDS, 149}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<uint32_t> listed;
    const auto lines = FixtureLines(c.kind);
    ASSERT_EQ(lines.size(), 1u);
    for (const std::string &r : lines[0]) {
      for (uint32_t id : Range(r)) listed.push_back(id);
    }
    ASSERT_EQ(listed.size(), c.expected);
    ASSERT_EQ(c.count, c.expected);
    // Compared position by position, so the same ids in another order fail too.
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(c.ids[i], listed[i]) << i;
  }
  const auto texts = FixtureLines("text");
  ASSERT_EQ(texts.size(), 57u);
  ASSERT_EQ(texts.size(), static_cast<size_t>(DISPLAY_TEXT_ROWS));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(kDisplayTextTable[i].displayValue, Num(texts[i][0])) << i;
    EXPECT_EQ(kDisplayTextTable[i].stringId, Num(texts[i][1])) << i;
  }
  // The first row with a display value wins (2669 and 2672 both name 92; 2840 repeats 2701's text).
  EXPECT_EQ(FindDisplayTextString(2669), 92u);
  // A display value with a row gives its string id, and one without a row, such as 2000, gives 0.
  EXPECT_EQ(FindDisplayTextString(2132), 60405u);
  EXPECT_EQ(FindDisplayTextString(2000), 0u);
}

TEST(ExcTables, TheBlockLayoutMatchesTheListAndTheHeader) {
  const auto rows = FixtureLines("block");
  ASSERT_EQ(rows.size(), 150u);
  ASSERT_EQ(rows.size(), static_cast<size_t>(CAPS_BLOCK_ROWS));
  const std::map<std::string, CapsBlockForm> forms = {
      {"value", CAPS_FORM_VALUE}, {"list", CAPS_FORM_LIST}, {"pair16", CAPS_FORM_PAIR16}, {"pair32", CAPS_FORM_PAIR32}};
  // The header's field of each row, by the naming it follows: capN, capNCount and capNList,
  // capNLow and capNHigh.
  std::map<std::string, size_t> header;
#include "caps_block_fields.inc"
  std::set<std::string> used = {"statusBitmap"};
  // The first eight bytes belong to statusBitmap at offset 0, which has no row of its own. From
  // here on, end is the first byte after the fields seen so far.
  size_t end = 8;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto &f = rows[i];
    const CapsBlockRow &row = kCapsBlockLayout[i];
    SCOPED_TRACE(f[1]);
    EXPECT_EQ(row.offset, Num(f[0]));
    EXPECT_EQ(row.capability, Num(f[1]));
    EXPECT_EQ(row.form, forms.at(f[2]));
    EXPECT_EQ(row.elementSize, Num(f[3]));
    EXPECT_EQ(row.gatingStatus, Num(f[4]));
    EXPECT_EQ(row.lowestLevel, Num(f[5]));
    EXPECT_EQ(row.dependsOn, Num(f[6]));
    // A row may start after the previous end, because alignment can leave a gap, but never before
    // it. This also forces the rows into rising offsets without overlap.
    EXPECT_GE(row.offset, end);
    const std::string cap = "cap" + f[1];
    if (row.form == CAPS_FORM_LIST) {
      used.insert(cap + "Count");
      used.insert(cap + "List");
      EXPECT_EQ(header.at(cap + "Count"), row.offset);
      // The count takes 4 bytes and the pointer starts at the next multiple of 8. A count at
      // offset 8 gives (8 + 4 + 7) rounded down to 16, and a count at 12 gives 16 as well, so end
      // becomes 24 in both cases.
      const size_t pointer = (row.offset + 4u + 7u) & ~size_t(7);
      EXPECT_EQ(header.at(cap + "List"), pointer);
      end = pointer + 8;
    } else if (row.form == CAPS_FORM_VALUE) {
      used.insert(cap);
      EXPECT_EQ(header.at(cap), row.offset);
      end = row.offset + 4u;
    } else {
      used.insert(cap + "Low");
      used.insert(cap + "High");
      EXPECT_EQ(header.at(cap + "Low"), row.offset);
      // The high half follows the low one directly. For a row at offset 100, a pair16 has it at
      // 102 and ends at 104, while a pair32 has it at 104 and ends at 108.
      EXPECT_EQ(header.at(cap + "High"), row.offset + (row.form == CAPS_FORM_PAIR16 ? 2u : 4u));
      end = row.offset + (row.form == CAPS_FORM_PAIR16 ? 4u : 8u);
    }
  }
  // The last row must end exactly where the struct does, so neither an unlisted field nor padding
  // can hide at its tail.
  EXPECT_EQ(end, sizeof(KORVDRV_ALL_CAPABILITIES));
  EXPECT_EQ(header.at("statusBitmap"), 0u);
  // The names in used were all looked up in header with at(), which throws for an unknown one.
  // They are therefore a subset of it, and equal sizes mean the two sets are the same.
  EXPECT_EQ(used.size(), header.size());  // no field of the header without a row
}

// The field encodings of the finishing records: 47's stamps, 55's plain fields, 79's variants.
TEST(ExcTables, FinishingRecordRowsMatchTheList) {
  const auto stamps = FixtureLines("stamp");
  // No row count is typed for the three finishing tables. A row added to both the list and the
  // table passes if it matches, and a row in only one of them stops the test here.
  ASSERT_EQ(stamps.size(), static_cast<size_t>(STAMP_ROWS));
  for (size_t i = 0; i < stamps.size(); ++i) {
    const auto &f = stamps[i];
    const StampRow &row = kStampRows[i];
    SCOPED_TRACE(f[0]);
    EXPECT_EQ(row.flag, Num(f[0]));
    EXPECT_EQ(row.switchSetting, Num(f[1]));
    EXPECT_EQ(row.positionSetting, Num(f[2]));
    EXPECT_EQ(row.formSetting, Num(f[3]));
    EXPECT_EQ(row.positionOffset, Num(f[4]));
    EXPECT_EQ(row.formOffset, Num(f[5]));
  }
  // Turns the list's words into the table's constants. They are looked up with at(), so a misspelt
  // word throws and fails the test instead of quietly comparing as 0.
  const std::map<std::string, uint8_t> when = {{"always", COPY_PROTECT_ALWAYS},
                                               {"pattern", COPY_PROTECT_PATTERN},
                                               {"repeated", COPY_PROTECT_REPEATED},
                                               {"angle", COPY_PROTECT_ANGLE}};
  const std::map<std::string, uint8_t> check = {
      {"valid", COPY_PROTECT_VALID}, {"bit", COPY_PROTECT_BIT}, {"range", COPY_PROTECT_RANGE}};
  const auto fields = FixtureLines("copyprotect");
  ASSERT_EQ(fields.size(), static_cast<size_t>(COPY_PROTECT_FIELD_ROWS));
  for (size_t i = 0; i < fields.size(); ++i) {
    const auto &f = fields[i];
    const CopyProtectFieldRow &row = kCopyProtectFieldRows[i];
    SCOPED_TRACE(f[0]);
    EXPECT_EQ(row.settingId, Num(f[0]));
    EXPECT_EQ(row.offset, Num(f[1]));
    EXPECT_EQ(row.when, when.at(f[2]));
    EXPECT_EQ(row.check, check.at(f[3]));
  }
  const auto variants = FixtureLines("folding");
  ASSERT_EQ(variants.size(), static_cast<size_t>(FOLDING_VARIANT_ROWS));
  for (size_t i = 0; i < variants.size(); ++i) {
    EXPECT_EQ(kFoldingVariantRows[i].type, Num(variants[i][0]));
    EXPECT_EQ(kFoldingVariantRows[i].settingId, Num(variants[i][1]));
  }
}

// Status 50's sub-requests {code, lowest level, GET, APPLY, VERIFY, setting} and status 63's
// tray sources, typed from the record lists.
TEST(ExcTables, DeviceRecordRowsMatchTheLists) {
  struct Sub {
    uint16_t code;
    int8_t level;
    uint8_t get, apply, verify;
    uint16_t setting;
  };
  // Lowest levels do not rise with the code: 256 needs only level 10, while 246 needs 13. Codes
  // 248 to 253 can be read but refuse APPLY, and 247 is the reverse, with GET refused. There is no
  // row for 255.
  const Sub subs[] = {
      {0, 0, DEVICE_GET_VERSIONS, DEVICE_APPLY_NOTHING, DEVICE_VERIFY_ALWAYS, 0},
      {246, 13, DEVICE_GET_USER_CODE, DEVICE_APPLY_USER_CODE, DEVICE_VERIFY_ALWAYS, 203},
      {247, 12, DEVICE_GET_REFUSED, DEVICE_APPLY_STAMP, DEVICE_VERIFY_ALWAYS, 0},
      {248, 12, DEVICE_GET_PUNCH_NAMES, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 62},
      {249, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 197},
      {250, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 70},
      {251, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 88},
      {252, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 69},
      {253, 12, DEVICE_GET_SETTING, DEVICE_APPLY_REFUSED, DEVICE_VERIFY_ALWAYS, 66},
      {254, 12, DEVICE_GET_RAW, DEVICE_APPLY_RAW, DEVICE_VERIFY_RAW, 704},
      {256, 10, DEVICE_GET_TEXT, DEVICE_APPLY_TEXT, DEVICE_VERIFY_ALWAYS, 598},
  };
  ASSERT_EQ(std::size(subs), static_cast<size_t>(DEVICE_SUB_REQUEST_ROWS));
  for (size_t i = 0; i < std::size(subs); ++i) {
    SCOPED_TRACE(subs[i].code);
    const DeviceSubRequestRow &row = kDeviceSubRequestRows[i];
    EXPECT_EQ(row.code, subs[i].code);
    EXPECT_EQ(row.level, subs[i].level);
    EXPECT_EQ(row.get, subs[i].get);
    EXPECT_EQ(row.apply, subs[i].apply);
    EXPECT_EQ(row.verify, subs[i].verify);
    EXPECT_EQ(row.setting, subs[i].setting);
  }
  const std::map<int, uint16_t> trays = {{0, 1},    {1, 3},    {2, 2},    {3, 256},  {4, 261},  {5, 262},
                                         {6, 263},  {13, 298}, {14, 295}, {15, 296}, {16, 287}, {17, 288},
                                         {18, 289}, {19, 290}, {25, 11},  {27, 4},   {28, 4},   {29, 286}};
  // A map silently drops a repeated key, so the count catches an index typed twice above.
  ASSERT_EQ(trays.size(), 18u);
  // Walks the table's indexes and not the map's entries, so the gaps are checked as well: 7 to 12,
  // 20 to 24 and 26 must hold 0. Two indexes may share a source, as 27 and 28 do with 4.
  for (int i = 0; i < DEVICE_TRAY_INDEXES; ++i) {
    SCOPED_TRACE(i);
    const auto found = trays.find(i);
    EXPECT_EQ(kDeviceTraySources[i], found != trays.end() ? found->second : 0);
  }
}
