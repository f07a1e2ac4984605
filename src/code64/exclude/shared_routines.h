// Routines the settings API's handlers and engines share: the colour settings' alternates,
// environment tests, the shift reset, the job-code exchange, the load-share table, the
// 8-bit file-name checks and the font test.
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "platform/win_types.h"

// The alternate of a colour setting for text (0), line (1) or image (2); the id itself when
// no row names it or for another selector.
DWORD LookupAlternateSetting(DriverContext *ctx, DWORD settingId, DWORD selector);
// The alternate qdmAdjustObject selects while qdmAdjustMode is 1; else the id.
DWORD RemapSettingId(DriverContext *ctx, DWORD settingId);

// The terminal-server status byte of the context's DEVMODE.
BOOL IsTerminalServerContext(DriverContext *ctx);
// qdmUseUserMacro on and qdmUserPrintMacro 160.
BOOL IsUserMacroMode(DriverContext *ctx);
// qdmShiftDir to its default, then twelve shift, margin, header, crop and creep settings to 0.
void ResetShiftSettings(DriverContext *ctx);

// One whole exchange with the job-code plug-in: read the masked items into their settings
// (0x30040), or write them to the plug-in (0x30080). 0 or the exchange's error.
#define API_JOB_CODE_MASK 0x389Fu
DWORD FetchJobCodeItems(DriverContext *ctx, DWORD mask);
DWORD WriteJobCodeItem(DriverContext *ctx, DWORD mask);

// The load-share table: API value, raw value of qdmLoadShare (227), its option, and whether
// any printer of the process offered it.
struct LoadShareRow {
  uint32_t apiValue;
  uint32_t rawValue;
  uint32_t offered;
};
#define LOAD_SHARE_ROWS 6
LoadShareRow *GetLoadShareTable(void);
WORD LoadShareOption(uint32_t rawValue);
// Marks offered each row whose option of 227 the context's rules allow; never clears one.
void MarkLoadShareOptions(DriverContext *ctx);

// 8-bit texts of the ANSI code page, read at most `size` bytes (a field without its NUL ends
// there); a lead byte and its trail byte are skipped together, a NUL after a lead byte ends
// the text.
BOOL IsValidFileName(const char *text, size_t size, BOOL allowBackslash);
BOOL IsValidPath(const char *text, size_t size);
// The text after the last backslash (the whole text without one).
const char *PathLastComponent(const char *text, size_t size);
// With a backslash and a '.' in the last component: the text after that '.' and its length;
// otherwise the text itself and 0.
const char *PathExtension(const char *text, size_t size, DWORD *length);

// TRUE when a TrueType family of the desktop's device context has exactly that face name
// (case-sensitive, vertical "@" faces not counted, at most 32 characters).
BOOL IsFontInstalled(DriverContext *ctx, const char *faceName);
