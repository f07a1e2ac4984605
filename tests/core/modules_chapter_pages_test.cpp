// The chapter dialog's page text as pure functions: typed pages and ranges into sorted
// distinct pages, their refusals, the merge into a chapter list (overlaps, trays, the
// list's room) and the deletes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modules/chapter_pages.h"

namespace {

std::u16string Text(const WCHAR *t) { return std::u16string(t); }

struct Parsed {
  LONG n;
  DWORD message;
  std::vector<LONG> pages;
  std::vector<std::u16string> texts;
};

Parsed Parse(const char16_t *text, BYTE kind, LONG max = 100) {
  static ChapterPageArrays arrays;
  Parsed p{};
  p.n = ParseChapterPageText(text, kind, max, &arrays, &p.message);
  if (p.n > 0) SortChapterPages(&arrays, p.n);
  for (LONG i = 0; i < p.n; ++i) {
    p.pages.push_back(arrays.pages[i]);
    p.texts.push_back(Text(arrays.rangeTexts[i]));
  }
  return p;
}

TEST(ChapterPageText, AcceptedTextsGiveSortedDistinctPages) {
  struct Case {
    const char16_t *text;
    BYTE kind;
    std::vector<LONG> pages;
    std::vector<std::u16string> texts;  // checked for kind 3 only
  } cases[] = {
      {u"3,1,2", 0, {1, 2, 3}, {}},
      {u"2,2", 0, {2}, {}},
      {u"5-3", 0, {3, 4, 5}, {}},
      {u"5-3", 3, {3}, {u"3-5"}},
      {u"9,1-2,4", 0, {1, 2, 4, 9}, {}},
      {u"7,2-3,4-4", 3, {2, 4, 7}, {u"2-3", u"4", u"7"}},
      {u"3-4,4-5", 0, {3, 4, 5}, {}},
      {u"4,", 0, {4}, {}},
      {u"", 0, {}, {}},
      {u"30000", 0, {30000}, {}},
  };
  for (const Case &c : cases) {
    const Parsed p = Parse(c.text, c.kind);
    EXPECT_EQ(p.pages, c.pages) << std::string(c.text, c.text + Text(c.text).size());
    if (c.kind == 3) {
      EXPECT_EQ(p.texts, c.texts);
    }
  }
}

TEST(ChapterPageText, RefusedTextsNameTheirMessage) {
  struct Case {
    const char16_t *text;
    BYTE kind;
    LONG max;
    DWORD message;
  } cases[] = {
      {u"1-2-3", 0, 100, CHAPTER_MSG_BAD_NUMBER}, {u"-5", 0, 100, CHAPTER_MSG_BAD_NUMBER},
      {u"5-", 0, 100, CHAPTER_MSG_BAD_NUMBER},    {u",5", 0, 100, CHAPTER_MSG_BAD_NUMBER},
      {u"0", 0, 100, CHAPTER_MSG_BAD_NUMBER},     {u"30001", 0, 100, CHAPTER_MSG_BAD_NUMBER},
      {u",1-3", 0, 100, CHAPTER_MSG_BAD_NUMBER},  {u"1-,3", 3, 100, CHAPTER_MSG_BAD_NUMBER},
      {u"99999999999", 0, 100, CHAPTER_MSG_BAD_NUMBER},
      {u"5x", 0, 100, CHAPTER_MSG_BAD_CHARACTER}, {u"1 2", 3, 100, CHAPTER_MSG_BAD_CHARACTER},
      {u"1-11", 0, 10, CHAPTER_MSG_TOO_MANY},     {u"1-3,5-7", 3, 1, CHAPTER_MSG_TOO_MANY},
      // A limit raised past the page array is still bounded by it.
      {u"1-600", 0, 5000, CHAPTER_MSG_TOO_MANY},
  };
  for (const Case &c : cases) {
    const Parsed p = Parse(c.text, c.kind, c.max);
    EXPECT_EQ(p.n, -1) << std::string(c.text, c.text + Text(c.text).size());
    EXPECT_EQ(p.message, c.message) << std::string(c.text, c.text + Text(c.text).size());
  }
}

TEST(ChapterPageText, SinglesStopAtThePageArray) {
  std::u16string text;
  for (int p = 1; p <= 513; ++p) text += (p > 1 ? u"," : u"") + std::u16string(1, u'1');
  // 513 copies of one page: one page, never past the array.
  EXPECT_EQ(Parse(text.c_str(), 0).pages, std::vector<LONG>{1});
  ChapterPageArrays arrays{};
  std::u16string many;
  for (int p = 1; p <= 600; ++p) {
    if (p > 1) many += u',';
    const std::string s = std::to_string(p);
    many.append(s.begin(), s.end());
  }
  // The text is read up to 512 characters: the first 200-odd pages, sorted.
  DWORD message = 0;
  const LONG n = ParseChapterPageText(many.c_str(), 0, 5000, &arrays, &message);
  ASSERT_GT(n, 100);
  EXPECT_LE(n, CHAPTER_PAGE_SLOTS);
  SortChapterPages(&arrays, n);
  for (LONG i = 1; i < n; ++i) EXPECT_LT(arrays.pages[i - 1], arrays.pages[i]);
}

// A list with room for max + 1 entries.
struct List {
  explicit List(LONG max) : room(static_cast<DWORD>(max) + 1), entries(room) {}
  DWORD room;
  std::vector<ChapterEntry> entries;
  std::vector<LONG> Pages() const {
    std::vector<LONG> out;
    for (const ChapterEntry &e : entries)
      if (e.page != 0) out.push_back(e.page);
    return out;
  }
};

ChapterMergeInput Input(BYTE kind, SHORT tray = 1, BYTE print = 0, LONG max = 20) {
  ChapterMergeInput in{};
  in.chapterMax = max;
  in.trayMax = 2;
  in.kind = kind;
  in.tray = tray;
  in.print = print;
  in.coverType = 1;
  return in;
}

DWORD Add(List *list, const char16_t *text, const ChapterMergeInput &in, ChapterMergeResult *out) {
  static ChapterPageArrays arrays;
  DWORD message = 0;
  const LONG n = ParseChapterPageText(text, in.kind, in.chapterMax, &arrays, &message);
  if (n < 0) return message;
  SortChapterPages(&arrays, n);
  return MergeChapterPages(list->entries.data(), list->room, &arrays, &in, out);
}

TEST(ChapterMerge, AddsReplacesAndRefusesWithTheListKept) {
  List list(20);
  ChapterMergeResult r{};
  ASSERT_EQ(Add(&list, u"5-3", Input(3, 2, 1), &r), 0u);
  EXPECT_EQ(r.count, 1);
  EXPECT_EQ(Text(list.entries[0].pageRange), u"3-5");
  ASSERT_EQ(Add(&list, u"9,1", Input(0, 4), &r), 0u);
  EXPECT_EQ(list.Pages(), (std::vector<LONG>{1, 3, 9}));
  EXPECT_EQ(r.count, 3);
  // Re-adding page 9 keeps one entry with the new kind, tray and print.
  ASSERT_EQ(Add(&list, u"9", Input(1, 7, 2), &r), 0u);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(list.entries[2].kind, 1);
  EXPECT_EQ(list.entries[2].tray, 0);  // kinds 1 and 2 have no tray
  struct Case {
    const char16_t *text;
    ChapterMergeInput in;
    DWORD message;
  } cases[] = {
      {u"4", Input(0), CHAPTER_MSG_RANGE_OVERLAP},         // inside 3-5
      {u"2-6", Input(3), CHAPTER_MSG_RANGE_OVERLAP},       // around 3-5
      {u"8-10", Input(3), CHAPTER_MSG_RANGE_OVERLAP},      // holds page 9
      {u"6,10-12,11-13", Input(3), CHAPTER_MSG_RANGE_OVERLAP},  // two new ranges overlap
      {u"10-11,10-13", Input(3), CHAPTER_MSG_RANGE_OVERLAP},    // two new ranges from one page
      {u"6", Input(0, 5), CHAPTER_MSG_TOO_MANY_TRAYS},     // trays 4 and 5, one allowed
      {u"6", Input(0, 4, 2), CHAPTER_MSG_DUPLEX_TRAY},     // duplex on simplex page 1's tray 4
      {u"6-20", Input(0, 4, 0, 14), CHAPTER_MSG_TOO_MANY},
  };
  cases[5].in.trayMax = 1;  // the "trays 4 and 5" case
  list.entries[0].print = 1;
  const std::vector<ChapterEntry> simplex = list.entries;
  for (const Case &c : cases) {
    ChapterMergeResult out{};
    EXPECT_EQ(Add(&list, c.text, c.in, &out), c.message) << std::string(c.text, c.text + Text(c.text).size());
    EXPECT_EQ(std::memcmp(list.entries.data(), simplex.data(), sizeof(ChapterEntry) * list.room), 0);
  }
}

TEST(ChapterMerge, CoverRangeAndTrayCountsAndRoom) {
  List list(20);
  ChapterMergeResult r{};
  ChapterMergeInput cover = Input(3);
  cover.coversOn = TRUE;
  cover.coverType = 2;
  EXPECT_EQ(Add(&list, u"1-2", cover, &r), CHAPTER_MSG_RANGE_ON_COVER);
  cover.coverType = 1;
  EXPECT_EQ(Add(&list, u"1-2", cover, &r), 0u);

  // Two kind-0 chapters on one tray: one tray used, use tray 1 is that tray.
  List trays(20);
  ASSERT_EQ(Add(&trays, u"2,4", Input(0, 6), &r), 0u);
  EXPECT_EQ(r.trayNum, 1);
  EXPECT_EQ(r.useTrays[0], 6);
  // Trays counted by index: two tray values of one index count once, and an index
  // past 31 is counted too.
  ChapterMergeInput byIndex = Input(0, 7);
  byIndex.trayMax = 1;
  byIndex.trayIndexOf = [](void *, SHORT tray) -> DWORD { return tray == 7 || tray == 6 ? 25u : 286u; };
  EXPECT_EQ(Add(&trays, u"5", byIndex, &r), 0u);
  byIndex.tray = 300;
  EXPECT_EQ(Add(&trays, u"8", byIndex, &r), CHAPTER_MSG_TOO_MANY_TRAYS);
  // Kind-1 chapters count no tray.
  List kind1(20);
  ASSERT_EQ(Add(&kind1, u"2,4", Input(1, 6), &r), 0u);
  EXPECT_EQ(r.trayNum, 0);

  // A limit above the allocated room is bounded by the room.
  List small(3);
  ChapterMergeInput big = Input(0, 1, 0, 5000);
  EXPECT_EQ(Add(&small, u"1,2,3", big, &r), 0u);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(Add(&small, u"4", big, &r), CHAPTER_MSG_TOO_MANY);
  EXPECT_EQ(small.entries[3].page, 0);
}

TEST(ChapterDelete, RowsAndSelection) {
  struct Case {
    std::vector<SHORT> pages;
    LONG row;
    std::vector<LONG> left;
    LONG count, selection;
  } cases[] = {
      {{1, 2, 3}, 2, {1, 2}, 2, 1},  // the last row: the new last row is selected
      {{1, 2, 3}, 0, {2, 3}, 2, 0},
      {{7}, 0, {}, 0, 0},            // the only chapter: an empty list
      {{1, 2, 3, 4, 5}, 1, {1, 3, 4, 5}, 4, 1},  // a full list
  };
  for (const Case &c : cases) {
    List list(static_cast<LONG>(c.pages.size()));
    for (size_t i = 0; i < c.pages.size(); ++i) list.entries[i].page = c.pages[i];
    ChapterDeleteResult r{};
    DeleteChapterRow(list.entries.data(), list.room, static_cast<LONG>(c.pages.size()), c.row,
                     static_cast<LONG>(c.pages.size()), &r);
    EXPECT_EQ(list.Pages(), c.left);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.selection, c.selection);
  }
  List all(4);
  all.entries[0].page = 3;
  ClearChapterRows(all.entries.data(), all.room, 4000);
  EXPECT_TRUE(all.Pages().empty());
}

TEST(ChapterColumnsTest, ColumnLinesOfAFullRow) {
  const ChapterColumnStarts c = ChapterColumns(320);
  EXPECT_EQ(c.x[0] - 1, 23);
  EXPECT_EQ(c.x[1] - 1, 49);
  EXPECT_EQ(c.x[2] - 1, 141);
  EXPECT_EQ(c.x[3] - 1, 245);
}

}  // namespace
