// The three font lists of a printer in printer data (device fonts, font cartridges and
// the TrueType-to-device substitution table), the model's default substitution table,
// and their load into and save from a context's settings block.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"
#include "settings/font_lists.h"

// Flags of the list saves.
#define FONT_SAVE_FROM_MODEL 0x1u   // the model's list, not the context's
#define FONT_SAVE_IF_CHANGED 0x2u   // a kind-0 context skips a list equal to its original
#define FONT_SAVE_DEFAULT 0x100u    // the default substitution table ("DefFontTableNum")

// The three loads; TRUE when all three did.
BOOL LoadFontLists(HANDLE printer, DriverContext *ctx);
// A list missing from printer data is first written from the model. TRUE when the list
// ends non-empty (the substitution list: also when its stored count is 0).
BOOL LoadDeviceFontList(HANDLE printer, DriverContext *ctx);
BOOL LoadOptionFontList(HANDLE printer, DriverContext *ctx);
BOOL LoadFontSubstitutionList(HANDLE printer, DriverContext *ctx);
// Replaces the substitution list by the stored default table (nothing is written).
BOOL LoadDefaultFontSubstitutionList(HANDLE printer, DriverContext *ctx);
// Installs a new font-substitution list (the context owns `records` afterwards);
// with none, loads the printer's stored default list.
void SetFontSubstitutionTable(DriverContext *ctx, DWORD count, FontSubstitutionRecord *records);
// Frees the three lists of the settings block and zeroes their settings; TRUE.
BOOL FreeFontTables(DriverContext *ctx);

// The three saves with FONT_SAVE_IF_CHANGED / FONT_SAVE_FROM_MODEL; TRUE.
BOOL SaveFontListsIfChanged(HANDLE printer, DriverContext *ctx);
BOOL SaveFontListsFromDescription(HANDLE printer, DriverContext *ctx);
// FALSE for an empty list (nothing written) or a failed write.
BOOL SaveDeviceFontList(HANDLE printer, DriverContext *ctx, DWORD flags);
BOOL SaveOptionFontList(HANDLE printer, DriverContext *ctx, DWORD flags);
// The table, then its count; FALSE when a write failed (older values kept, see below).
BOOL SaveFontSubstitutionList(HANDLE printer, DriverContext *ctx, DWORD flags);
// Writes the model's table as the default table when "DefFontTableNum" cannot be read.
BOOL EnsureDefaultFontSubstitution(HANDLE printer, DriverContext *ctx);

// The numbered pairs "TTFontTable<i>" / "DevFontTable<i>" (or the "Def" names). A save
// writes pairs 1 to n and stops at the first failed write; only when all are written it
// records n ("LastFontTableNum" or "DefFontTableNum") and deletes the pairs from n + 1 to
// the last number recorded before. TRUE unless a write failed.
BOOL SaveFontSubstitutionTable(HANDLE printer, const FontSubstitutionRecord *records, DWORD count, DWORD flags);
// 0 when every pair was read; else the error code of a pair that could not be read (its
// record gets empty names); ERROR_NOT_ENOUGH_MEMORY for no target or no scratch memory.
DWORD ReadFontSubstitutionTable(HANDLE printer, FontSubstitutionRecord *records, DWORD count, DWORD flags);
// 128-byte records to and from two arrays of 64-byte names.
void SplitFontTableEntries(const FontSubstitutionRecord *records, WCHAR (*trueTypeNames)[32],
                           WCHAR (*deviceNames)[32], DWORD count);
void JoinFontTableEntries(FontSubstitutionRecord *records, const WCHAR (*trueTypeNames)[32],
                          const WCHAR (*deviceNames)[32], DWORD count);
