// The chapter dialog's page text: its parsers, sort, merge and delete, as pure functions
// over a chapter array, its allocated room and a bounded page text.
#pragma once

#include "modules/modules.h"

// Entries of one add's page and range-text arrays, and the longest page text read.
#define CHAPTER_PAGE_SLOTS 512
#define CHAPTER_TEXT_LIMIT 512
#define CHAPTER_RANGE_CHARS 16
#define CHAPTER_PAGE_LAST 30000

// Messages an add or a delete is refused or confirmed with.
#define CHAPTER_MSG_BAD_CHARACTER 12049u
#define CHAPTER_MSG_BAD_NUMBER 10073u
#define CHAPTER_MSG_TOO_MANY 10065u
#define CHAPTER_MSG_RANGE_OVERLAP 12045u
#define CHAPTER_MSG_RANGE_ON_COVER 12046u
#define CHAPTER_MSG_TOO_MANY_TRAYS 10066u
#define CHAPTER_MSG_DUPLEX_TRAY 10068u
#define CHAPTER_MSG_CONFIRM_DELETE 10064u
#define CHAPTER_MSG_CONFIRM_DELETE_ALL 12001u

// The working storage of one add: pages (0 ends the used part) and their range texts.
struct ChapterPageArrays {
  LONG pages[CHAPTER_PAGE_SLOTS];
  WCHAR rangeTexts[CHAPTER_PAGE_SLOTS][CHAPTER_RANGE_CHARS];
};

// 0 when the text holds only digits, ',' and '-', else CHAPTER_MSG_BAD_CHARACTER.
DWORD CheckChapterPageText(const WCHAR *text);
// The ranges of a writable text into the arrays, the ranges taken out of the text; the
// count added, or -1 with *message set. Never more than CHAPTER_PAGE_SLOTS entries.
LONG ExpandPageRanges(WCHAR *text, LONG chapterMax, ChapterPageArrays *arrays, DWORD *message);
LONG ExtractRangeStarts(WCHAR *text, LONG chapterMax, ChapterPageArrays *arrays, DWORD *message);
// The single pages left in the text, after the entries the ranges filled.
LONG ParseSinglePages(WCHAR *text, ChapterPageArrays *arrays, DWORD *message);
// Check, ranges (kind 3 keeps each range whole) and single pages of a text of at most
// CHAPTER_TEXT_LIMIT characters (copied; the caller's text is not changed).
LONG ParseChapterPageText(const WCHAR *text, BYTE kind, LONG chapterMax, ChapterPageArrays *arrays,
                          DWORD *message);
// Ascending by page (gap sort), the range texts moving with their pages;
// the entries from n on are zeroed.
void SortChapterPages(ChapterPageArrays *arrays, LONG n);

struct ChapterMergeInput {
  LONG chapterMax;   // raw wdmChapterMax
  LONG trayMax;      // raw wdmChapterTrayMax
  BYTE kind;         // raw wdmChapterKind, wdmChapterTray, wdmChapterPrint
  SHORT tray;
  BYTE print;
  BOOL coversOn;     // qdmFuncSelectCover nonzero
  LONG coverType;    // qdmCoverType
  // The tray index a chapter tray counts by; none: the tray value itself.
  DWORD (*trayIndexOf)(void *data, SHORT tray);
  void *trayIndexData;
};

#define CHAPTER_USE_TRAYS 8
struct ChapterMergeResult {
  LONG count;                         // the new wdmChapterNum (on success)
  LONG trayNum;                       // wdmChapterTrayNum as last written
  SHORT useTrays[CHAPTER_USE_TRAYS];  // the use-tray settings written, by count - 1
  DWORD useTraysWritten;              // bit c - 1: use tray c written; bit 8: trayNum written
  DWORD message;                      // 0, or the refusal
};

// Merges the sorted new pages into the list (room entries allocated); 0 merged, else
// the refusal's message with the list as it was. Settings the tray check wrote before a
// refusal are still reported in the result.
DWORD MergeChapterPages(ChapterEntry *list, DWORD room, const ChapterPageArrays *arrays,
                        const ChapterMergeInput *in, ChapterMergeResult *out);

struct ChapterDeleteResult {
  LONG count;      // the new wdmChapterNum
  LONG selection;  // the row to select
};
// Deletes row `row` of the list (room entries allocated, at most chapterMax used).
void DeleteChapterRow(ChapterEntry *list, DWORD room, LONG chapterMax, LONG row, LONG count,
                      ChapterDeleteResult *out);
// Clears the first chapterMax entries (within the room).
void ClearChapterRows(ChapterEntry *list, DWORD room, LONG chapterMax);
// The end page of an entry: the number after the '-' of a range text, else its page.
LONG ChapterRangeEnd(const ChapterEntry *entry);

// The column starts of a chapter row of width base w (right + left).
struct ChapterColumnStarts {
  LONG x[4];
};
ChapterColumnStarts ChapterColumns(LONG w);

// The context's chapter list (its array, allocated room and the raw limits).
// Store key kinds of one chapter's group ("wdmChapterPage%d" and its sister keys,
// numbered from 1), and the read flag that takes the language section.
#define CHAPTER_KEY_PAGE 1u
#define CHAPTER_KEY_TRAY 2u
#define CHAPTER_KEY_KIND 3u
#define CHAPTER_KEY_PRINT 4u
#define CHAPTER_KEY_RANGE 5u
#define CHAPTER_READ_LANGUAGE 8u
// Key `kind` of entry n from the file (none: the per-user store), in the printer's section
// or, with CHAPTER_READ_LANGUAGE, the language section; 0 or empty when missing.
LONG ReadChapterIntKey(DriverContext *ctx, LONG n, DWORD kind, LPCWSTR file, DWORD flags);
void ReadChapterStringKey(DriverContext *ctx, LONG n, DWORD kind, LPCWSTR file, WCHAR *buffer, DWORD flags);
// Reads the first wdmChapterNum groups; the rest of the room's used part is emptied.
// Nothing changes while wdmChapterNum is 0. The count.
LONG LoadChapterList(DriverContext *ctx, LPCWSTR file, DWORD flags);
// Writes the groups of the list into the printer's section, up to and including the first
// entry of page 0, which sets wdmChapterNum; numbers past it are left in the file.
void SaveChapterList(DriverContext *ctx, LPCWSTR file);
// The kind-0 chapter trays counted again into wdmChapterTrayNum and the use-tray settings.
void RecountChapterTrays(DriverContext *ctx);
// What a settings-file pass (event 24) does with the list, by its flag word and the class
// marks (bits 2-3 of the marks) of the chapter count's item.
#define CHAPTER_FILE_NONE 0u
#define CHAPTER_FILE_LOAD 1u
#define CHAPTER_FILE_SAVE 2u
DWORD ChapterFileTransfer(DWORD flags, ULONGLONG countMarks);
// An add from a typed page text with the raw kind, tray and print: 0, or the refusal.
DWORD AddChaptersFromText(DriverContext *ctx, const WCHAR *text);
// Deletes one row (the selection to show into *selection) or every row.
void DeleteChapterOfRow(DriverContext *ctx, LONG row, LONG *selection);
void DeleteAllChaptersOf(DriverContext *ctx);
// The tray index a chapter's raw tray counts by: GetTrayIndex of its option value.
DWORD GetChapterTrayIndex(DriverContext *ctx, SHORT tray);
DWORD GetChapterTrayCode(DriverContext *ctx, SHORT tray);
