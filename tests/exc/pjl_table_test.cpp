// The generated PJL option table against the lists typed into tests/fixtures/exc/pjl_rows.txt:
// every row's name, setting, access, source and value kind, each value list's names, codes,
// flags, implied settings and conditions in order, the constants and the watermark rows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pjl/pjl_table.h"

namespace {

// Reads the fixture afresh on each call and returns, in file order, the blank-separated fields of
// the lines whose first word is the kind. A file that cannot be opened yields an empty result,
// which the callers' count assertions then report.
std::vector<std::vector<std::string>> FixtureLines(const std::string &kind) {
  std::ifstream in(std::string(KORV_FIXTURES_DIR) + "/exc/pjl_rows.txt");
  std::vector<std::vector<std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    std::string w;
    while (words >> w) fields.push_back(w);
    // The kind word is dropped, so index 0 is the first field after it.
    if (!fields.empty() && fields[0] == kind) out.emplace_back(fields.begin() + 1, fields.end());
  }
  return out;
}

// The letters come in the fixed order c, o, v, so the fixture must spell them that way, "cv" and
// not "vc". An access of 0 gives an empty text, which no blank-separated field can equal.
std::string AccessText(DWORD access) {
  std::string s;
  if (access & PJL_ACCESS_COMMAND) s += 'c';
  if (access & PJL_ACCESS_PRINTER_OPTION) s += 'o';
  if (access & PJL_ACCESS_PRINTER_VALUE) s += 'v';
  return s;
}

// The flags are compared as a whole, not bit by bit: binding and booklet rows must carry the table
// flag too. Another combination becomes "?" and its number, so the failed comparison shows the
// value found.
std::string SourceText(DWORD kind) {
  switch (kind) {
    case PJL_KIND_TABLE: return "table";
    case PJL_KIND_MODEL: return "model";
    case PJL_KIND_BINDING | PJL_KIND_TABLE: return "binding";
    case PJL_KIND_BOOKLET | PJL_KIND_TABLE: return "booklet";
    case PJL_KIND_FORCED_FEED: return "forced";
    default: return "?" + std::to_string(kind);
  }
}

std::string KindText(DWORD kind) {
  switch (kind) {
    case PJL_VALUE_FIXED: return "fixed";
    case PJL_VALUE_ENUM: return "enum";
    case PJL_VALUE_BOOLEAN: return "bool";
    case PJL_VALUE_NUMBER: return "number";
    case PJL_VALUE_STRING: return "string";
    default: return "?" + std::to_string(kind);
  }
}

// Follows the next pointers and writes each entry as mark, setting, "=", value, so order counts. A
// null list gives an empty text; one entry for setting 10002 with value 1 and mark '?' gives
// "?10002=1".
std::string EntriesText(const ConditionListEntry *list, char mark) {
  std::string s;
  for (const ConditionListEntry *e = list; e != nullptr; e = e->next) {
    s += mark + std::to_string(e->settingId) + "=" + std::to_string(e->value);
  }
  return s;
}

// A value row in the fixture's form: NAME=code[:off|:alt]>implied...?condition...
std::string ValueText(const PjlValueRow &v) {
  std::string s = std::string(v.name) + "=" + std::to_string(v.code);
  // The flags are tested independently, so a row with several gets several suffixes, in this
  // order.
  if (v.flags & PJL_VALUE_OFF) s += ":off";
  if (v.flags & PJL_VALUE_ALTERNATE) s += ":alt";
  if (v.flags & PJL_VALUE_NEVER) s += ":never";
  return s + EntriesText(v.implied, '>') + EntriesText(v.condition, '?');
}

}  // namespace

// Walks fixture rows and table rows in step by index, then checks that the value lists reached
// from the rows are exactly the lists the table publishes.
TEST(PjlTable, RowsAndValueListsAsListed) {
  const auto rows = FixtureLines("row");
  const auto lists = FixtureLines("list");
  // The counts must agree before the loop, because the fixture's row index is used directly on the
  // table.
  ASSERT_EQ(rows.size(), static_cast<size_t>(PJL_OPTION_ROW_COUNT));
  ASSERT_EQ(lists.size(), static_cast<size_t>(PJL_VALUE_LIST_COUNT));
  // The first field of a list line is the list's name, the rest are its values in the form
  // ValueText produces.
  std::map<std::string, std::vector<std::string>> byName;
  for (const auto &l : lists) byName[l[0]] = std::vector<std::string>(l.begin() + 1, l.end());
  const PjlOptionRow *table = GetPjlOptionRows();
  // Keyed by address, so that sharing is judged by the pointer and not by equal contents.
  std::map<const PjlValueList *, std::string> listNames;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto &f = rows[i];
    // The seven fields are row number from 1, name, setting, access, source, value kind, and list
    // name or "-".
    ASSERT_EQ(f.size(), 7u) << "fixture row " << i + 1;
    const PjlOptionRow &row = table[i];
    const std::string where = "row " + f[0] + " " + f[1];
    EXPECT_EQ(std::to_string(i + 1), f[0]);
    EXPECT_STREQ(row.name, f[1].c_str()) << where;
    EXPECT_EQ(std::to_string(row.setting), f[2]) << where;
    EXPECT_EQ(row.variant, 0) << where;
    EXPECT_EQ(AccessText(row.access), f[3]) << where;
    EXPECT_EQ(SourceText(row.kindFlags), f[4]) << where;
    EXPECT_EQ(KindText(row.valueKind), f[5]) << where;
    if (f[6] == "-") {
      EXPECT_EQ(row.values, nullptr) << where;
      continue;
    }
    ASSERT_NE(row.values, nullptr) << where;
    // A list shared by several rows is one list.
    auto known = listNames.find(row.values);
    if (known != listNames.end()) {
      EXPECT_EQ(known->second, f[6]) << where;
    }
    listNames[row.values] = f[6];
    // Checked before the subscript below, which would silently insert an empty list for an unknown
    // name.
    ASSERT_TRUE(byName.count(f[6])) << where;
    const auto &expected = byName[f[6]];
    // An equal count keeps the index k inside the expected values.
    ASSERT_EQ(row.values->count, expected.size()) << where;
    for (DWORD k = 0; k < row.values->count; ++k) EXPECT_EQ(ValueText(row.values->rows[k]), expected[k]) << where;
  }
  // The map holds one entry per distinct list address used by a row. Together with the last loop
  // this also rules out a list published twice, since that would leave fewer distinct addresses
  // than the count.
  EXPECT_EQ(listNames.size(), static_cast<size_t>(PJL_VALUE_LIST_COUNT));
  // Only USERCODE carries a condition of its own: the log code in use.
  for (int i = 0; i < PJL_OPTION_ROW_COUNT; ++i) {
    // The whole text is compared, so an additional entry on USERCODE fails as well as an entry on
    // another row.
    EXPECT_EQ(EntriesText(table[i].implied, '?'), std::string(table[i].name) == "USERCODE" ? "?10002=1" : "")
        << table[i].name;
  }
  // Every list the table holds is one a row uses.
  const PjlValueList *const *all = GetPjlValueLists();
  for (int i = 0; i < PJL_VALUE_LIST_COUNT; ++i) EXPECT_TRUE(listNames.count(all[i])) << "list " << i;
}

// Numbers are turned into text and compared with the fixture's fields as whole vectors, so a
// missing, extra or reordered entry fails.
TEST(PjlTable, ConstantsAndWatermarkRows) {
  std::map<std::string, std::vector<std::string>> consts;
  // Keyed by the constant's name; if a name occurs twice, the later line replaces the earlier.
  for (const auto &c : FixtureLines("const")) consts[c[0]] = std::vector<std::string>(c.begin() + 1, c.end());
  // Position first, then row, taken from the first alias.
  EXPECT_EQ(consts["alias"], (std::vector<std::string>{std::to_string(GetPjlAliases()[0].position),
                                                       std::to_string(GetPjlAliases()[0].row)}));
  std::vector<std::string> got;
  for (int i = 0; i < PJL_REQUIRED_COUNT; ++i) got.push_back(std::to_string(GetPjlRequiredPositions()[i]));
  EXPECT_EQ(consts["required"], got);
  got.clear();
  for (int i = 0; i < PJL_FORCED_FEED_COUNT; ++i) got.push_back(std::to_string(GetPjlForcedFeedPositions()[i]));
  EXPECT_EQ(consts["forcedfeed"], got);
  got.clear();
  for (int i = 0; i < PJL_BOOKLET_BASE_COUNT; ++i) got.push_back(std::to_string(GetPjlBookletBases()[i]));
  EXPECT_EQ(consts["booklet"], got);

  const auto marks = FixtureLines("watermark");
  // Stops on a differing count, so the loop does not index past the table's rows.
  ASSERT_EQ(marks.size(), static_cast<size_t>(PJL_WATERMARK_ROW_COUNT));
  const PjlWatermarkRow *rows = GetPjlWatermarkRows();
  for (size_t i = 0; i < marks.size(); ++i) {
    // Joined in the fixture's field order: key, skipAfter, value kind as a word, setting.
    const std::string got = std::to_string(rows[i].key) + " " + std::to_string(rows[i].skipAfter) + " " +
                            KindText(rows[i].valueKind) + " " + std::to_string(rows[i].setting);
    EXPECT_EQ(got, marks[i][0] + " " + marks[i][1] + " " + marks[i][2] + " " + marks[i][3]) << "watermark row " << i;
  }
}
