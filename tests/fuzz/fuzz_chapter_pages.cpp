// Fuzz target: the page text typed into the chapter dialog, added to a chapter list. The
// first byte gives the chapter limit (0 to 600), the second the kind (0, 1 or 3) and, with
// its top bit, a list of 8 entries' room instead of limit + 1; the rest, one byte a
// character, is the text. A refusal leaves the list and its count as they were; a success
// leaves the pages ascending and distinct (in the list; a kind-3 parse may hold one
// start twice) and the count within the limit and the room.
// The list is allocated at its exact room so the sanitizers see any entry past it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/chapter_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const LONG max = static_cast<LONG>(data[0]) * 600 / 255;
  static const BYTE kKinds[3] = {0, 1, 3};
  const BYTE kind = kKinds[(data[1] & 0x7F) % 3];
  const DWORD room = (data[1] & 0x80) != 0 ? 8u : static_cast<DWORD>(max) + 1;
  std::u16string text;
  for (size_t i = 2; i < size && text.size() < CHAPTER_TEXT_LIMIT; ++i)
    if (data[i] != 0) text.push_back(static_cast<char16_t>(data[i]));

  ChapterEntry *list = new ChapterEntry[room]();
  const LONG usable = static_cast<LONG>(room - 1) < max ? static_cast<LONG>(room - 1) : max;
  static const SHORT kPages[3] = {2, 7, 40};
  LONG count = 0;
  for (; count < 3 && count < usable; ++count) {
    list[count].page = kPages[count];
    list[count].kind = count == 1 ? 3 : 0;
    list[count].tray = static_cast<SHORT>(count + 1);
    if (count == 1) std::memcpy(list[count].pageRange, u"7-9", sizeof(u"7-9"));
  }
  std::vector<ChapterEntry> before(list, list + room);

  static ChapterPageArrays arrays;
  DWORD message = 0;
  const LONG n = ParseChapterPageText(text.c_str(), kind, max, &arrays, &message);
  if (n > CHAPTER_PAGE_SLOTS) FuzzFail("the parser filled more than the page array");
  if (n >= 0) {
    SortChapterPages(&arrays, n);
    // Ranges kept whole (kind 3) may start on one page; the merge keeps one or refuses.
    for (LONG i = 1; i < n; ++i)
      if (arrays.pages[i - 1] > arrays.pages[i] || (kind != 3 && arrays.pages[i - 1] == arrays.pages[i]))
        FuzzFail("the sorted pages are not ascending and distinct");
    ChapterMergeInput in{};
    in.chapterMax = max;
    in.trayMax = 3;
    in.kind = kind;
    in.tray = 1;
    in.print = static_cast<BYTE>(size % 3);
    in.coversOn = (size & 1) != 0;
    in.coverType = 2;
    ChapterMergeResult out{};
    const DWORD refusal = MergeChapterPages(list, room, &arrays, &in, &out);
    if (refusal != 0) {
      if (std::memcmp(list, before.data(), sizeof(ChapterEntry) * room) != 0)
        FuzzFail("a refused merge changed the list");
    } else {
      if (out.count > max || static_cast<DWORD>(out.count) > room - 1) FuzzFail("the count passed the limit or the room");
      for (LONG i = 1; i < out.count; ++i)
        if (list[i - 1].page >= list[i].page) FuzzFail("the merged list is not ascending and distinct");
      for (LONG i = 0; i < out.count; ++i)
        if (list[i].page < 1 || list[i].page > CHAPTER_PAGE_LAST) FuzzFail("a merged page is out of range");
      count = out.count;
    }
  }
  // A delete of any row keeps the list ended and its count within the room.
  if (count > 0) {
    ChapterDeleteResult d{};
    DeleteChapterRow(list, room, max, static_cast<LONG>(size % static_cast<size_t>(count)), count, &d);
    if (d.count != count - 1) FuzzFail("a delete did not remove exactly one chapter");
  }
  delete[] list;
  return 0;
}
