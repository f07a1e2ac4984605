// The settings API's chapter (inserted-page) list operations on a context's chapter array,
// and the two colour-profile reads that share their entry point.
#pragma once

#include <cstdint>

#include "api_state.h"
#include "driver_context.h"
#include "modules/chapter_pages.h"
#include "modules/modules.h"

// The caller's request: six words whose meaning the operation gives, a text buffer
// (operation 1, KORV_PATH_CHARS characters) and two chapter arrays (operation 6).
struct ChapterListRequest {
  int32_t word[6];
  WCHAR *text;
  const ChapterEntry *listA;
  const ChapterEntry *listB;
};

#define CHAPTER_OP_PROFILE_COUNT 0
#define CHAPTER_OP_PROFILE_NAME 1
#define CHAPTER_OP_ADD 2
#define CHAPTER_OP_DELETE 3
#define CHAPTER_OP_CLEAR 4
#define CHAPTER_OP_READ_STORED 5
#define CHAPTER_OP_COMPARE 6

#define CHAPTER_KIND_PAGE 0
#define CHAPTER_KIND_RANGE 3
// The page whose chapter-list control (2800) operations 2 and 3 need.
#define CHAPTER_PAGE_ID 1044u
#define CHAPTER_LIST_CONTROL 2800u

// 1 when the operation was carried out, 0 for an operation outside 0 to 6 or when operation 1
// or 2 finds not what it needs; the results go into the request. `record` is the handle's
// (operation 3 keeps the index there); every operation stays inside the chapter array the
// context holds, whatever the chapter settings say.
int ChapterListOp(DriverContext *ctx, ApiHandleRecord *record, uint32_t operation, ChapterListRequest *request);

// 0 added, 1 refused (the list as it was).
int ChapterAddPages(DriverContext *ctx, LONG firstPage, const WCHAR *rangeText);
// 0, or 1 with the list unchanged.
int ChapterDeleteEntry(DriverContext *ctx, int32_t index);
int ChapterClearList(DriverContext *ctx);
// 1 when either list is absent or an entry of the first wdmChapterNum differs in page, kind,
// tray or print side; else 0.
int ChapterListsDiffer(DriverContext *ctx, const ChapterEntry *a, const ChapterEntry *b);
// 1 when one of the first `count` entries differs in page, kind, tray or print side (or a list
// is absent); the caller bounds `count` by both arrays.
int ChapterEntriesDiffer(const ChapterEntry *a, const ChapterEntry *b, DWORD count);

// The tray index a chapter tray counts by is the chapters module's GetChapterTrayCode.
