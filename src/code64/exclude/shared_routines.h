// Routines the settings API's handlers and engines share: rule-feature lookups and
// availability tests, the colour settings' alternates, environment tests, resets and
// refreshes, the job-code exchange, the colour profiles, the load-share table, the 8-bit
// file-name checks and the font test.
#pragma once

#include <cstdint>

#include "driver_context.h"
#include "platform/win_types.h"

struct FeatureNode;
struct SettingItem;

// The feature of the setting's control (setting-to-control table) when its page is a
// document or quality page whose own feature is not disabled; else FindFeatureForSetting.
const FeatureNode *FindSettingNodeGrouped(DWORD settingId, DriverContext *ctx);
// The setting's feature exists, is not disabled as a whole and has a control on some page
// (IsSettingOffered) or on that page (IsSettingOnPage).
BOOL IsSettingOffered(DriverContext *ctx, DWORD settingId);
BOOL IsSettingOnPage(DriverContext *ctx, DWORD settingId, DWORD pageId);
// Flags of the availability tests: the option must not be disabled / hidden.
#define AVAILABLE_NOT_DISABLED 0x1u
#define AVAILABLE_NOT_HIDDEN 0x2u
// The setting has a feature node and (with the flags) the option is neither disabled nor
// hidden.
BOOL IsSettingAvailable(DriverContext *ctx, DWORD settingId, WORD option, DWORD flags);
// A control with that dialog item (on the page, or on any page when the page is missing)
// with a nonzero control id; with the flags its rule row must exist and not disable / hide it.
BOOL IsPageControlAvailable(DriverContext *ctx, DWORD pageId, DWORD dlgItemId, DWORD flags);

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
// The Transact of qdmDstResolutionBoth's grouped feature, run with wdmCtrlWorkPrompt 1.
void RefreshDestinationResolution(DriverContext *ctx);
// Code 1: the paper geometry and scale reaction; any other code a module request.
void DispatchContextEvent(DriverContext *ctx, DWORD code);
// The item stored under "qdmAction" as an unsigned 16-bit value (printer data or the store);
// the item's key and layout are put back. TRUE when written.
BOOL NotifyActionSetting(DriverContext *ctx, SettingItem *item, LPCWSTR storePath);
// The paper geometry again at the destination resolution: custom or document paper, then
// the output paper. Answers 0.
int RecheckPaperGeometry(DriverContext *ctx);

// One whole exchange with the job-code plug-in: read the masked items into their settings
// (0x30040), or write them to the plug-in (0x30080). 0 or the exchange's error.
#define API_JOB_CODE_MASK 0x389Fu
DWORD FetchJobCodeItems(DriverContext *ctx, DWORD mask);
DWORD WriteJobCodeItem(DriverContext *ctx, DWORD mask);

// The number of registered colour profiles (0 when it cannot be read), and profile n's name
// into `text` (KORV_PATH_CHARS characters): TRUE when found and filled.
UINT GetColorProfileCount(DriverContext *ctx);
BOOL GetColorProfileName(DriverContext *ctx, int32_t index, WCHAR *text);

// The control that shows the setting (setting-to-control table) bound to the rule feature
// whose index is the control's id.
void BindSettingControlFeature(DWORD settingId, DriverContext *ctx);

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

// The kind of the resolution feature (qdmDstResolutionW): 0 a list with options, 1 a range
// whose current value is not 0, -1 otherwise (no feature, another type, no options, value 0).
int GetResolutionNodeKind(DriverContext *ctx);

// A text setting of the status records: at most size - 1 bytes of setting `id` into out,
// always ended (empty without the item).
void StatusSettingText(DriverContext *ctx, DWORD id, char *out, size_t size);
// The text into setting `id`, cut to the setting's size less its NUL; an item of no size or
// of more than 1,024 bytes is left alone.
void StatusPutSettingText(DriverContext *ctx, DWORD id, const char *text, size_t length);
