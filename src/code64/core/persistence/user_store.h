// The per-user settings store: its printer and language section names, the shared keys
// of the printer section and the chapter limits kept there.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// Keys of the printer section.
#define STORE_KEY_PRESET_COUNT u"Count"
#define STORE_KEY_QUALITY_COUNT u"QualityCount"
#define STORE_KEY_CHAPTER_MAX u"ChapterMax"
#define STORE_KEY_CHAPTER_TRAY_MAX u"ChapterTrayMax"

// The printer section's name: the context's printer-name buffer, filled from its own
// printer information when empty (while a settings file is moved it holds the section
// the transfer uses).
LPWSTR GetStoreSectionName(DriverContext *ctx);
// The two-letter code of the context's language (qdmLanguageID), "us" when unknown.
LPCWSTR GetStoreLanguageCode(DriverContext *ctx);
// "Count" (at most 16, the preset numbers) and "QualityCount" of the printer section
// (0 when missing).
DWORD GetPresetCount(DriverContext *ctx);
DWORD GetQualityCount(DriverContext *ctx);
// wdmChapterMax and wdmChapterTrayMax := "ChapterMax" and "ChapterTrayMax" (0 when missing).
void LoadChapterLimits(DriverContext *ctx);
// "QualityList%d" for n (always terminated, cut to `capacity` characters).
void FormatQualityKey(LPWSTR buffer, DWORD capacity, DWORD n);
