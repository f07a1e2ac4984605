// The settings API's shared routines: alternates, environment tests, resets, the job-code
// exchange, the load-share table, file names and fonts.
#include "shared_routines.h"

#include <cstring>

#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "model/api_rule_queries.h"
#include "model/feature_lookup.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

using namespace korv_setting_ids;

namespace {

struct AlternateRow {
  WORD unused[2];
  WORD setting;
  WORD alternate[3];  // text, line, image
};

// Searched from the top; ends at setting 0. The brightness to colour-balance rows stand twice.
const AlternateRow kAlternateSettingTable[] = {
    {{0, 0}, 137, {967, 968, 969}},   {{0, 0}, 133, {961, 962, 963}},   {{0, 0}, 134, {964, 965, 966}},
    {{0, 0}, 132, {958, 959, 960}},   {{0, 0}, 163, {1043, 1059, 1075}}, {{0, 0}, 138, {970, 971, 972}},
    {{0, 0}, 139, {973, 974, 975}},   {{0, 0}, 140, {976, 977, 978}},   {{0, 0}, 141, {979, 980, 981}},
    {{0, 0}, 142, {982, 983, 984}},   {{0, 0}, 143, {985, 986, 987}},   {{0, 0}, 138, {970, 971, 972}},
    {{0, 0}, 139, {973, 974, 975}},   {{0, 0}, 140, {976, 977, 978}},   {{0, 0}, 141, {979, 980, 981}},
    {{0, 0}, 142, {982, 983, 984}},   {{0, 0}, 143, {985, 986, 987}},   {{0, 0}, 0, {0, 0, 0}}};
static_assert(sizeof(AlternateRow) == 12, "six u16 per row");
static_assert(sizeof(kAlternateSettingTable) / sizeof(kAlternateSettingTable[0]) == 18, "17 rows and the end");

LoadShareRow g_loadShare[LOAD_SHARE_ROWS] = {{0, 0, 0}, {0, 16, 0}, {1, 1, 0}, {1, 17, 0}, {2, 2, 0}, {3, 18, 0}};

struct OptionOfRaw {
  uint32_t raw;
  WORD option;
};
const OptionOfRaw kLoadShareOptions[LOAD_SHARE_ROWS] = {{0, 2669}, {1, 2670}, {2, 2671},
                                                        {16, 2672}, {17, 2673}, {18, 2674}};

const DWORD kShiftZeroSettings[12] = {kQdmShiftMarginX, kQdmShiftMarginY, kQdmMarginOdd, kQdmMarginEven,
                                      kQdmHFFuncSelectDate, kQdmHFFuncSelectPage, kQdmHFFuncSelectString,
                                      kQdmFunc2SelectEdgeCorner, kQdmFuncSelectCrops, kQdmFuncSelectCropsFirst,
                                      kQdmCreepMarginInside, kQdmCreepMarginOutside};

constexpr int kFaceChars = 32;

bool IsLeadByte(char c) { return IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(c)) != FALSE; }

struct FontSearch {
  const WCHAR *face;
  bool found;
};

int CALLBACK FindTrueTypeFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD type, LPARAM data) {
  FontSearch *search = reinterpret_cast<FontSearch *>(data);
  if ((type & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == u'@') return 1;
  for (int i = 0; i < kFaceChars; ++i) {
    if (font->lfFaceName[i] != search->face[i]) return 1;
    if (font->lfFaceName[i] == 0) break;
  }
  search->found = true;
  return 0;
}

}  // namespace

DWORD LookupAlternateSetting(DriverContext *ctx, DWORD settingId, DWORD selector) {
  (void)ctx;
  if (selector > 2) return settingId;
  for (const AlternateRow &row : kAlternateSettingTable) {
    if (row.setting == 0) break;
    if (row.setting == settingId) return row.alternate[selector];
  }
  return settingId;
}

DWORD RemapSettingId(DriverContext *ctx, DWORD settingId) {
  if (ctx == nullptr || ctx->settings == nullptr) return settingId;
  if (GetSettingRaw(ctx, kQdmAdjustMode, nullptr) != 1) return settingId;
  return LookupAlternateSetting(ctx, settingId, static_cast<DWORD>(GetSettingRaw(ctx, kQdmAdjustObject, nullptr)));
}

BOOL IsTerminalServerContext(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  return GetDmTerminalServerFlag(ctx) != 0 ? TRUE : FALSE;
}

BOOL IsUserMacroMode(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return FALSE;
  return GetSettingRaw(ctx, kQdmUseUserMacro, nullptr) != 0 && GetSettingRaw(ctx, kQdmUserPrintMacro, nullptr) == 160
             ? TRUE
             : FALSE;
}

void ResetShiftSettings(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  SettingItem *dir = FindItemById(ctx, kQdmShiftDir);
  if (dir != nullptr) SetItemValue(ctx, dir, GetFeatureDefault(kQdmShiftDir, ctx));
  for (DWORD id : kShiftZeroSettings) SetSettingValue(ctx, id, 0);
}

DWORD FetchJobCodeItems(DriverContext *ctx, DWORD mask) { return JobCodeRequest(ctx, 0x30040u, mask); }
DWORD WriteJobCodeItem(DriverContext *ctx, DWORD mask) { return JobCodeRequest(ctx, 0x30080u, mask); }

LoadShareRow *GetLoadShareTable(void) { return g_loadShare; }

WORD LoadShareOption(uint32_t rawValue) {
  for (const OptionOfRaw &o : kLoadShareOptions) {
    if (o.raw == rawValue) return o.option;
  }
  return 0;
}

void MarkLoadShareOptions(DriverContext *ctx) {
  if (ctx == nullptr) return;
  for (LoadShareRow &row : g_loadShare) {
    if (TestSettingOptionRule(kQdmLoadShare, LoadShareOption(row.rawValue), ctx) == 0) row.offered = 1;
  }
}

BOOL IsValidFileName(const char *text, size_t size, BOOL allowBackslash) {
  if (text == nullptr) return FALSE;
  static const char kForbidden[] = "/:;,*?\"<>|";
  for (size_t i = 0; i < size && text[i] != 0; ++i) {
    if (IsLeadByte(text[i])) {
      // The trail byte goes with its lead; a NUL or the field's end after a lead ends the text.
      if (i + 1 >= size || text[i + 1] == 0) break;
      ++i;
      continue;
    }
    if (std::strchr(kForbidden, text[i]) != nullptr) return FALSE;
    if (text[i] == '\\' && !allowBackslash) return FALSE;
  }
  return TRUE;
}

BOOL IsValidPath(const char *text, size_t size) {
  if (text == nullptr) return FALSE;
  size_t skip = 0;
  if (size >= 2 && text[0] != 0 && !IsLeadByte(text[0]) && text[1] == ':') skip = 2;
  return IsValidFileName(text + skip, size - skip, TRUE);
}

const char *PathLastComponent(const char *text, size_t size) {
  if (text == nullptr) return nullptr;
  const char *last = text;
  for (size_t i = 0; i < size && text[i] != 0; ++i) {
    if (IsLeadByte(text[i])) {
      if (i + 1 >= size || text[i + 1] == 0) break;
      ++i;
      continue;
    }
    if (text[i] == '\\') last = text + i + 1;
  }
  return last;
}

const char *PathExtension(const char *text, size_t size, DWORD *length) {
  if (length != nullptr) *length = 0;
  if (text == nullptr) return nullptr;
  const char *component = PathLastComponent(text, size);
  if (component == text) return text;  // no backslash
  size_t i = static_cast<size_t>(component - text);
  const char *dot = nullptr;
  for (; i < size && text[i] != 0; ++i) {
    if (IsLeadByte(text[i])) {
      if (i + 1 >= size || text[i + 1] == 0) {
        ++i;
        break;
      }
      ++i;
      continue;
    }
    if (text[i] == '.') dot = text + i;
  }
  if (dot == nullptr) return text;
  if (length != nullptr) *length = static_cast<DWORD>(text + i - (dot + 1));
  return dot + 1;
}

BOOL IsFontInstalled(DriverContext *ctx, const char *faceName) {
  (void)ctx;
  if (faceName == nullptr) return FALSE;
  WCHAR face[kFaceChars + 1] = {};
  if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, faceName, -1, face, kFaceChars + 1) == 0) {
    // A name longer than the field is taken cut to it.
    MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, faceName, static_cast<int>(strnlen(faceName, kFaceChars)), face,
                        kFaceChars);
  }
  face[kFaceChars] = 0;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return FALSE;
  FontSearch search = {face, false};
  EnumFontFamiliesW(dc, nullptr, FindTrueTypeFace, reinterpret_cast<LPARAM>(&search));
  ReleaseDC(nullptr, dc);
  return search.found ? TRUE : FALSE;
}
