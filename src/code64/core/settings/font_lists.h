// The heap font lists kept beside a settings block (pointers in its four list
// slots, counts in items 10004, 10006, 10008 and 10010) and their operations.
#pragma once

#include <driver_context.h>
#include "settings/generated/setting_ids.h"

struct FontSubstitutionRecord {
  WCHAR trueTypeName[32];
  WCHAR deviceFontName[32];
};
static_assert(sizeof(FontSubstitutionRecord) == 128, "FontSubstitutionRecord is 128 bytes");

struct FontListRecord {
  DWORD id;
  WCHAR name[32];
};
static_assert(sizeof(FontListRecord) == 68, "FontListRecord is 68 bytes");


// Device fonts plus option fonts.
DWORD GetFontCount(DriverContext *ctx);
// The same count under the name the font lists' callers use: qdmDeviceFontNum + qdmOptionFontNum.
DWORD GetDeviceFontCount(DriverContext *ctx);
// Entry `index` of the device-font list, then of the option-font list; "" past both.
const WCHAR *GetDeviceFontNameByIndex(DriverContext *ctx, DWORD index);
// Puts a new font-substitution list in the settings block (the context owns `records`
// afterwards; none leaves the list empty), the block's first list kept aside once. FALSE,
// with `records` freed, for a context without settings.
BOOL ReplaceFontSubstitutionTable(DriverContext *ctx, DWORD count, FontSubstitutionRecord *records);
// The device font substituted for a TrueType face, else the first device font.
const WCHAR *FindFontSubstitute(DriverContext *ctx, const WCHAR *trueTypeName);

// ---- Ownership of the lists of one settings block (any copy: the settings, a
// snapshot, the original settings) ----
// Frees the font-substitution, device-font, option-font and installed-option-font
// lists of `block` and zeroes their slots and counts.
void FreeBlockFontLists(DriverContext *ctx, SettingsBlock *block);
// Gives `block` its own copies of those four lists (after a byte copy that
// shares them); a list that cannot be copied is left empty with count 0.
void DuplicateBlockFontLists(DriverContext *ctx, SettingsBlock *block);
// Forgets (does not free) the four lists of `block`: slots and counts zeroed.
void DetachBlockFontLists(DriverContext *ctx, SettingsBlock *block);
