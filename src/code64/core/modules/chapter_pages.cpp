// The chapter dialog's page text: parsers, sort, merge and delete over bounded arrays.
#include "modules/chapter_pages.h"

#include <cstring>
#include <new>

// Turns a typed page text such as "1,3-5" into page numbers with range texts, and merges them
// into, or removes rows from, a chapter array ended by an entry of page 0. ParseChapterPageText
// takes the ranges out of a private copy before reading the single pages; SortChapterPages then
// orders the result for MergeChapterPages. The merge walks both inputs in ascending order, so the
// arrays must be sorted first. Nothing is kept between calls: the caller owns the arrays and the
// list.
static bool IsDigitChar(WCHAR c) { return c >= u'0' && c <= u'9'; }

// The decimal value of the digits at p (stops at the first other character), saturated
// above the last page so a long run cannot overflow.
static LONG DecimalAt(const WCHAR *p) {
  LONG value = 0;
  for (; IsDigitChar(*p); ++p) {
    value = value * 10 + (*p - u'0');
    // "99999" reaches 9999, then 99999, and is cut to 30001; further digits leave it at 30001,
    // which the parsers refuse.
    if (value > CHAPTER_PAGE_LAST) value = CHAPTER_PAGE_LAST + 1;
  }
  return value;
}

static WCHAR *FindChar(WCHAR *p, WCHAR c) {
  for (; *p != 0; ++p)
    if (*p == c) return p;
  return nullptr;
}

static size_t TextLength(const WCHAR *p) {
  size_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

// "%d" or "%d-%d" into a range text of CHAPTER_RANGE_CHARS.
static void FormatNumber(WCHAR *out, size_t *at, LONG value) {
  WCHAR digits[12];
  int n = 0;
  // The body runs before the test so that 0 still gives one digit. 305 comes out as 5, 0, 3, and
  // the last loop writes it backwards.
  do {
    digits[n++] = static_cast<WCHAR>(u'0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 11);
  while (n > 0 && *at + 1 < CHAPTER_RANGE_CHARS) out[(*at)++] = digits[--n];
}

// The longest pair within the page limit, "29999-30000", needs 11 characters and the end mark, so
// it fits. Equal ends give a plain number, which RangeEndOfText reads as that one page.
static void FormatRangeText(WCHAR *out, LONG start, LONG end) {
  size_t at = 0;
  FormatNumber(out, &at, start);
  if (end != start) {
    if (at + 1 < CHAPTER_RANGE_CHARS) out[at++] = u'-';
    FormatNumber(out, &at, end);
  }
  out[at] = 0;
}

static bool HoldsPage(const ChapterPageArrays *arrays, LONG count, LONG page) {
  for (LONG i = 0; i < count; ++i)
    if (arrays->pages[i] == page) return true;
  return false;
}

DWORD CheckChapterPageText(const WCHAR *text) {
  if (text == nullptr) return 0;
  for (; *text != 0; ++text)
    if (!IsDigitChar(*text) && *text != u',' && *text != u'-') return CHAPTER_MSG_BAD_CHARACTER;
  return 0;
}

// One scanner for both range parsers: whole keeps each range as one entry.
static LONG ScanRanges(WCHAR *text, LONG chapterMax, ChapterPageArrays *arrays, bool whole, DWORD *message) {
  DWORD refusal = 0;
  LONG count = 0;
  const LONG n = chapterMax < 0 ? 0 : chapterMax;
  WCHAR *cur = text;
  // Each round takes the first remaining range out of the text and closes the gap, so only single
  // pages are left for ParseSinglePages: "1,3-5,8" yields the range 3 to 5 and leaves "1,8".
  while (refusal == 0) {
    WCHAR *dash = FindChar(cur, u'-');
    if (dash == nullptr) break;
    // A dash needs text before it and a number after it: "-5", "3-", "3--5" and "3-,5" are refused
    // here.
    if (dash == cur || dash[1] == u',' || dash[1] == u'-' || dash[1] == 0) {
      refusal = CHAPTER_MSG_BAD_NUMBER;
      break;
    }
    *dash = 0;
    WCHAR *comma = nullptr;
    // The start number follows the last comma before the dash; the items ahead of it stay in the
    // text as single pages.
    for (WCHAR *p = cur; p < dash; ++p)
      if (*p == u',') comma = p;
    if (comma == text) {
      refusal = CHAPTER_MSG_BAD_NUMBER;
      break;
    }
    WCHAR *startText = comma != nullptr ? comma + 1 : cur;
    LONG start = DecimalAt(startText);
    cur = dash + 1;
    WCHAR *comma2 = FindChar(cur, u',');
    WCHAR *dash2 = FindChar(cur, u'-');
    // Another dash before the next comma means a chain such as "1-3-5".
    if (dash2 != nullptr && (comma2 == nullptr || comma2 > dash2)) {
      refusal = CHAPTER_MSG_BAD_NUMBER;
      break;
    }
    if (comma2 != nullptr) *comma2 = 0;
    LONG end = DecimalAt(cur);
    // A reversed range is accepted, "5-3" as 3 to 5. After the swap, one test on each end covers
    // both numbers.
    if (end < start) {
      const LONG t = start;
      start = end;
      end = t;
    }
    if (start < 1 || end > CHAPTER_PAGE_LAST) {
      refusal = CHAPTER_MSG_BAD_NUMBER;
      break;
    }
    if (whole) {
      if (count >= CHAPTER_PAGE_SLOTS) {
        refusal = CHAPTER_MSG_TOO_MANY;
        break;
      }
      arrays->pages[count] = start;
      FormatRangeText(arrays->rangeTexts[count], start, end);
      ++count;
    } else {
      // The count may go one past n so that the test below sees the excess: with n = 10 the
      // eleventh new page ends the loop and is refused. Pages already held take no entry, so
      // "1-3,2-4" gives four.
      for (LONG p = start; p <= end && count <= n; ++p) {
        if (HoldsPage(arrays, count, p)) continue;
        if (count >= CHAPTER_PAGE_SLOTS) {
          refusal = CHAPTER_MSG_TOO_MANY;
          break;
        }
        arrays->pages[count++] = p;
      }
    }
    if (refusal == 0 && count > n) refusal = CHAPTER_MSG_TOO_MANY;
    if (refusal != 0) break;
    if (comma2 != nullptr) {
      // The rest moves over the range just read, its end mark included; source and target can
      // overlap, hence memmove. When nothing follows, the comma before the range goes too, so
      // "1,3-5" leaves "1".
      std::memmove(startText, comma2 + 1, (TextLength(comma2 + 1) + 1) * sizeof(WCHAR));
    } else {
      *startText = 0;
      if (startText != text) *--startText = 0;
    }
    cur = startText;
  }
  if (refusal != 0) {
    if (message != nullptr) *message = refusal;
    return -1;
  }
  return count;
}

LONG ExpandPageRanges(WCHAR *text, LONG chapterMax, ChapterPageArrays *arrays, DWORD *message) {
  if (text == nullptr || arrays == nullptr) return 0;
  return ScanRanges(text, chapterMax, arrays, false, message);
}

LONG ExtractRangeStarts(WCHAR *text, LONG chapterMax, ChapterPageArrays *arrays, DWORD *message) {
  if (text == nullptr || arrays == nullptr) return 0;
  return ScanRanges(text, chapterMax, arrays, true, message);
}

LONG ParseSinglePages(WCHAR *text, ChapterPageArrays *arrays, DWORD *message) {
  if (text == nullptr || arrays == nullptr || *text == 0) return 0;
  // The first zero page marks where the ranges stopped, which holds only if the arrays were zeroed
  // before the ranges were read.
  LONG i = 0;
  while (i < CHAPTER_PAGE_SLOTS && arrays->pages[i] != 0) ++i;
  LONG found = 0;
  DWORD refusal = 0;
  WCHAR *p = text;
  for (;;) {
    WCHAR *comma = FindChar(p, u',');
    if (comma == nullptr && *p == 0) break;  // the text ended with ','
    // An empty item reads as 0 and is refused, so ",5" and "1,,5" fail while "1," passes through
    // the break above.
    const LONG value = DecimalAt(p);
    if (value < 1 || value > CHAPTER_PAGE_LAST) {
      refusal = CHAPTER_MSG_BAD_NUMBER;
      break;
    }
    if (!HoldsPage(arrays, i, value)) {
      if (i >= CHAPTER_PAGE_SLOTS) {
        refusal = CHAPTER_MSG_TOO_MANY;
        break;
      }
      arrays->pages[i] = value;
      FormatRangeText(arrays->rangeTexts[i], value, value);
      ++i;
      ++found;
    }
    if (comma == nullptr) break;
    p = comma + 1;
  }
  if (refusal != 0) {
    if (message != nullptr) *message = refusal;
    return -1;
  }
  return found;
}

LONG ParseChapterPageText(const WCHAR *text, BYTE kind, LONG chapterMax, ChapterPageArrays *arrays,
                          DWORD *message) {
  if (arrays == nullptr) return -1;
  // Zeroing also serves CheckRangeOverlap, which compares range texts over their full size:
  // leftovers behind an end mark would make equal ranges differ.
  std::memset(arrays, 0, sizeof(*arrays));
  WCHAR copy[CHAPTER_TEXT_LIMIT + 1];
  size_t n = 0;
  if (text != nullptr)
    for (; n < CHAPTER_TEXT_LIMIT && text[n] != 0; ++n) copy[n] = text[n];
  copy[n] = 0;
  const DWORD bad = CheckChapterPageText(copy);
  if (bad != 0) {
    if (message != nullptr) *message = bad;
    return -1;
  }
  // For kind 3, "3-5" becomes one entry, page 3 with the text "3-5"; for other kinds it becomes
  // pages 3, 4 and 5 without range texts.
  const LONG ranges = kind == 3 ? ExtractRangeStarts(copy, chapterMax, arrays, message)
                                : ExpandPageRanges(copy, chapterMax, arrays, message);
  if (ranges < 0) return -1;
  const LONG singles = ParseSinglePages(copy, arrays, message);
  if (singles < 0) return -1;
  return ranges + singles;
}

void SortChapterPages(ChapterPageArrays *arrays, LONG n) {
  if (arrays == nullptr) return;
  if (n < 0) n = 0;
  if (n > CHAPTER_PAGE_SLOTS) n = CHAPTER_PAGE_SLOTS;
  // The gaps halve down to 1, for eight entries 4, 2 and 1; the final pass at gap 1 is what
  // guarantees the order.
  for (LONG gap = n / 2; gap > 0; gap /= 2) {
    for (LONG i = gap; i < n; ++i) {
      for (LONG j = i; j >= gap && arrays->pages[j - gap] > arrays->pages[j]; j -= gap) {
        const LONG t = arrays->pages[j];
        arrays->pages[j] = arrays->pages[j - gap];
        arrays->pages[j - gap] = t;
        WCHAR text[CHAPTER_RANGE_CHARS];
        std::memcpy(text, arrays->rangeTexts[j], sizeof(text));
        std::memcpy(arrays->rangeTexts[j], arrays->rangeTexts[j - gap], sizeof(text));
        std::memcpy(arrays->rangeTexts[j - gap], text, sizeof(text));
      }
    }
  }
  // A zero page ends the new pages for the merge. A full array has none, and there the merge stops
  // by index.
  for (LONG i = n; i < CHAPTER_PAGE_SLOTS; ++i) {
    arrays->pages[i] = 0;
    arrays->rangeTexts[i][0] = 0;
  }
}

static LONG RangeEndOfText(const WCHAR *text, LONG page) {
  size_t i = 0;
  while (i < CHAPTER_RANGE_CHARS && text[i] != 0 && text[i] != u'-') ++i;
  if (i < CHAPTER_RANGE_CHARS && text[i] == u'-') {
    // The zeroed buffer is one longer than the text, so DecimalAt meets an end even when the range
    // text fills its array without one.
    WCHAR digits[CHAPTER_RANGE_CHARS + 1] = {};
    size_t n = 0;
    for (size_t k = i + 1; k < CHAPTER_RANGE_CHARS && IsDigitChar(text[k]); ++k) digits[n++] = text[k];
    return DecimalAt(digits);
  }
  return page;
}

LONG ChapterRangeEnd(const ChapterEntry *entry) {
  if (entry == nullptr) return 0;
  return RangeEndOfText(entry->pageRange, entry->page);
}

// The used part of a list: at most max entries within the room.
static LONG UsableMax(DWORD room, LONG chapterMax) {
  if (room == 0) return -1;
  LONG max = chapterMax < 0 ? 0 : chapterMax;
  // One entry is held back for the end mark: room 101 with a limit of 200 gives 100. The merge and
  // the delete copy max + 1 entries and rely on this.
  if (static_cast<DWORD>(max) > room - 1) max = static_cast<LONG>(room - 1);
  return max;
}

// Both ends are inclusive: 3-5 and 5-8 overlap, 3-5 and 6-8 do not.
static bool Overlaps(LONG s, LONG e, LONG cs, LONG ce) { return s <= ce && e >= cs; }

// A new chapter [s, e] refused against the range chapters the list holds and the new
// ranges merged before it.
static DWORD CheckRangeOverlap(const ChapterEntry *old, LONG max, const ChapterPageArrays *arrays, LONG i,
                               BYTE kind, LONG s, LONG e) {
  // An old range refuses whatever touches it, while an old single page refuses only a new range
  // that covers it. Two single-page chapters may share a page; the merge then replaces the old
  // one.
  for (LONG j = 0; j < max && old[j].page != 0; ++j) {
    if (old[j].kind == 3) {
      if (Overlaps(s, e, old[j].page, RangeEndOfText(old[j].pageRange, old[j].page))) return CHAPTER_MSG_RANGE_OVERLAP;
    } else if (kind == 3 && old[j].page >= s && old[j].page <= e) {
      return CHAPTER_MSG_RANGE_OVERLAP;
    }
  }
  if (kind == 3) {
    for (LONG k = 0; k < i; ++k) {
      // The same range twice is one chapter; two ranges from one page overlap.
      if (arrays->pages[k] == arrays->pages[i] &&
          std::memcmp(arrays->rangeTexts[k], arrays->rangeTexts[i], sizeof(arrays->rangeTexts[i])) == 0)
        continue;
      if (Overlaps(s, e, arrays->pages[k], RangeEndOfText(arrays->rangeTexts[k], arrays->pages[k])))
        return CHAPTER_MSG_RANGE_OVERLAP;
    }
  }
  return 0;
}

static const DWORD kUseTrayCount = CHAPTER_USE_TRAYS;

// The tray check over the merged list: distinct kind-0 trays by index (a set, so any
// index counts), and no duplex chapter on a tray a simplex chapter uses.
static DWORD CheckChapterTrays(const ChapterEntry *list, LONG max, const ChapterMergeInput *in,
                               ChapterMergeResult *out) {
  DWORD seen[CHAPTER_PAGE_SLOTS];
  LONG count = 0;
  for (LONG e = 0; e < max && list[e].page != 0; ++e) {
    if (list[e].kind == 0) {
      const DWORD index = in->trayIndexOf != nullptr ? in->trayIndexOf(in->trayIndexData, list[e].tray)
                                                     : static_cast<DWORD>(static_cast<WORD>(list[e].tray));
      bool known = false;
      for (LONG k = 0; k < count && !known; ++k) known = seen[k] == index;
      if (!known) {
        // With a trayMax of 3, the fourth distinct tray is refused.
        if (count >= in->trayMax || count >= CHAPTER_PAGE_SLOTS) return CHAPTER_MSG_TOO_MANY_TRAYS;
        seen[count++] = index;
        out->trayNum = count;
        out->useTraysWritten |= 1u << kUseTrayCount;
        const DWORD slot = static_cast<DWORD>(count) <= kUseTrayCount ? static_cast<DWORD>(count) - 1 : 0;
        out->useTrays[slot] = list[e].tray;
        out->useTraysWritten |= 1u << slot;
      }
    }
    if (list[e].print == 2) {
      // The whole list is searched, whatever the kinds, so it does not matter which of the two
      // chapters comes first.
      for (LONG o = 0; o < max && list[o].page != 0; ++o)
        if (list[o].print == 1 && list[o].tray == list[e].tray) return CHAPTER_MSG_DUPLEX_TRAY;
    }
  }
  return 0;
}

DWORD MergeChapterPages(ChapterEntry *list, DWORD room, const ChapterPageArrays *arrays,
                        const ChapterMergeInput *in, ChapterMergeResult *out) {
  if (list == nullptr || arrays == nullptr || in == nullptr || out == nullptr) return CHAPTER_MSG_TOO_MANY;
  std::memset(out, 0, sizeof(*out));
  const LONG max = UsableMax(room, in->chapterMax);
  if (max < 0) return out->message = CHAPTER_MSG_TOO_MANY;
  ChapterEntry *old = new (std::nothrow) ChapterEntry[static_cast<size_t>(max) + 1];
  if (old == nullptr) return out->message = CHAPTER_MSG_TOO_MANY;
  // The merge overwrites the list while reading the old entries, so it reads from this copy, which
  // also restores the list after a refusal.
  std::memcpy(old, list, sizeof(ChapterEntry) * (static_cast<size_t>(max) + 1));
  old[max] = ChapterEntry{};  // the room's last entry always ends the old list
  DWORD refusal = 0;
  LONG i = 0, j = 0, k = 0;
  for (;;) {
    const LONG page = i < CHAPTER_PAGE_SLOTS ? arrays->pages[i] : 0;
    const SHORT oldPage = j < max ? old[j].page : 0;
    if (oldPage == 0 && page == 0) break;
    if (k == max) {
      refusal = CHAPTER_MSG_TOO_MANY;
      break;
    }
    if (page != 0) {
      const LONG s = page;
      const LONG e = in->kind == 3 ? RangeEndOfText(arrays->rangeTexts[i], page) : page;
      refusal = CheckRangeOverlap(old, max, arrays, i, in->kind, s, e);
      if (refusal == 0 && in->kind == 3 && in->coversOn && in->coverType != 1 && s == 1)
        refusal = CHAPTER_MSG_RANGE_ON_COVER;
      if (refusal != 0) break;
    }
    // Sorting puts equal new pages side by side, so a repeat meets the entry just written and is
    // dropped.
    if (page != 0 && k > 0 && list[k - 1].page == page) {
      ++i;
    } else if (oldPage != 0 && (oldPage < page || page == 0)) {
      list[k++] = old[j++];
    } else {
      // On an equal page the new entry takes the old one's place: old 2, 5 with new 5, 7 gives 2,
      // new 5, 7.
      if (oldPage == page) ++j;
      ChapterEntry entry{};
      entry.page = static_cast<SHORT>(page);
      entry.kind = in->kind;
      // Chapters of other kinds keep tray and print at 0, so they take no part in the duplex test.
      if (in->kind == 0 || in->kind == 3) {
        entry.tray = in->tray;
        entry.print = in->print;
      }
      if (in->kind == 3) std::memcpy(entry.pageRange, arrays->rangeTexts[i], sizeof(entry.pageRange));
      entry.pageRange[CHAPTER_RANGE_CHARS - 1] = 0;
      list[k++] = entry;
      ++i;
    }
  }
  if (refusal == 0) {
    // The tray check stops at this empty entry; a full list is bounded by max instead.
    if (k < max) list[k] = ChapterEntry{};
    refusal = CheckChapterTrays(list, max, in, out);
  }
  if (refusal != 0) {
    std::memcpy(list, old, sizeof(ChapterEntry) * (static_cast<size_t>(max) + 1));
    out->message = refusal;
  } else {
    out->count = k;
  }
  delete[] old;
  return refusal;
}

void DeleteChapterRow(ChapterEntry *list, DWORD room, LONG chapterMax, LONG row, LONG count,
                      ChapterDeleteResult *out) {
  if (out == nullptr) return;
  // These values stand when the function returns early without touching the list.
  out->count = count;
  out->selection = row;
  const LONG max = UsableMax(room, chapterMax);
  if (list == nullptr || max <= 0) return;
  ChapterEntry *copy = new (std::nothrow) ChapterEntry[static_cast<size_t>(max) + 1];
  if (copy == nullptr) return;
  std::memcpy(copy, list, sizeof(ChapterEntry) * (static_cast<size_t>(max) + 1));
  LONG from = 0;
  bool found = false;
  for (LONG pos = 0; pos < max; ++pos) {
    // Stepping over the deleted row once shifts all later entries up by one: A, B, C without row 1
    // becomes A, C.
    if (from == row) ++from;
    list[pos] = (pos == max - 1 || from > max) ? ChapterEntry{} : copy[from];
    ++from;
    if (!found && list[pos].page == 0) {
      found = true;
      out->count = pos;
      // Deleting the last used row selects the one before it; otherwise the same row number now
      // shows the next chapter.
      out->selection = (row == pos && pos > 0) ? pos - 1 : row;
    }
  }
  delete[] copy;
}

void ClearChapterRows(ChapterEntry *list, DWORD room, LONG chapterMax) {
  const LONG max = UsableMax(room, chapterMax);
  if (list == nullptr || max <= 0) return;
  std::memset(list, 0, sizeof(ChapterEntry) * static_cast<size_t>(max));
}

ChapterColumnStarts ChapterColumns(LONG w) {
  ChapterColumnStarts c{};
  static const LONG kParts[4] = {24, 50, 142, 246};
  // Multiplying before dividing keeps the precision: the parts are positions on a 320-wide row, so
  // w = 640 gives 48, 100, 284 and 492.
  for (int i = 0; i < 4; ++i) c.x[i] = w * kParts[i] / 320;
  return c;
}
