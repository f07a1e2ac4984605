// The settings API's shared routines: rule-feature lookups, alternates, environment tests,
// resets and refreshes, the job-code exchange, colour profiles, the load-share table, file
// names and fonts.
#include "shared_routines.h"

#include <cstring>

#include "chapter_lists.h"
#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "model/api_rule_queries.h"
#include "model/api_value_limits.h"
#include "model/builtin_func.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/page_option_queries.h"
#include "model/paper_geometry.h"
#include "persistence/device_store.h"
#include "platform/windows.h"
#include "settings/devmode_syncs.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"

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
// Lookups run top down and stop at the row whose setting is 0, so a new row must go above that
// one, and this count must grow with it.
static_assert(sizeof(kAlternateSettingTable) / sizeof(kAlternateSettingTable[0]) == 18, "17 rows and the end");

// One table for the whole process, marked in place by MarkLoadShareOptions and handed out live by
// GetLoadShareTable. An API value alone does not name a row: 0 stands for raw 0 and raw 16, and 1
// for raw 1 and raw 17.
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

// Asks the ANSI code page in force. The text walkers below use it to step over two-byte
// characters, whose second byte can equal an ASCII character: in code page 932 a trail byte may be
// 0x5C, the backslash.
bool IsLeadByte(char c) { return IsDBCSLeadByteEx(GetACP(), static_cast<BYTE>(c)) != FALSE; }

struct FontSearch {
  const WCHAR *face;
  bool found;
};

// GDI calls this for one font after another: 1 asks for the next, 0 ends the enumeration. Names
// that agree in all 32 characters match even without a NUL.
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

// The page and control of the setting's row in the setting-to-control table; none when the
// setting has no row or the context's pages lack the page or the control.
Control *FindSettingRowControl(DWORD settingId, DriverContext *ctx, Page **pageOut) {
  const SettingControlRow *row = FindSettingControl(settingId);
  if (row == nullptr || ctx == nullptr) return nullptr;
  Page *page = FindPageById(ctx, row->pageId);
  if (page == nullptr) return nullptr;
  Control *control = FindControlByDlgItem(ctx, page, row->controlId);
  if (control != nullptr && pageOut != nullptr) *pageOut = page;
  return control;
}

// The setting's feature when it exists and is not disabled as a whole, else none.
const FeatureNode *EnabledFeatureOf(DriverContext *ctx, DWORD settingId) {
  const FeatureNode *node = FindFeatureForSetting(settingId, ctx);
  if (node == nullptr || IsOptionDisabled(node, 0, ctx)) return nullptr;
  return node;
}

const WCHAR kActionKey[] = u"qdmAction";
// Clears bits 16 to 29 and everything above bit 31, so the type that NotifyActionSetting puts in
// at bit 24 lands on zeros instead of mixing with the bits already there.
constexpr ULONGLONG kLayoutKeepMask = 0xC000FFFFull;  // section and size bits

}  // namespace

// Tries the control first, since the low 16 bits of its id serve as a rule feature index, and
// falls back to the plain lookup when a step on that way fails. The node can therefore differ from
// the one EnabledFeatureOf finds for the same setting.
const FeatureNode *FindSettingNodeGrouped(DWORD settingId, DriverContext *ctx) {
  if (ctx == nullptr) return nullptr;
  Page *page = nullptr;
  const Control *control = FindSettingRowControl(settingId, ctx, &page);
  if (control != nullptr && (page->flags & (PAGE_KIND_DOCUMENT | PAGE_KIND_QUALITY)) != 0 &&
      !IsFeatureDisabledByIndex(ctx, page->featureIndex)) {
    const FeatureNode *node = GetFeatureByIndex(static_cast<DWORD>(static_cast<WORD>(control->controlId)), ctx);
    if (node != nullptr) return node;
  }
  return FindFeatureForSetting(settingId, ctx);
}

BOOL IsSettingOffered(DriverContext *ctx, DWORD settingId) {
  if (ctx == nullptr) return FALSE;
  const FeatureNode *node = EnabledFeatureOf(ctx, settingId);
  return node != nullptr && FindControlById(ctx, nullptr, node->featureIndex) != nullptr ? TRUE : FALSE;
}

BOOL IsSettingOnPage(DriverContext *ctx, DWORD settingId, DWORD pageId) {
  if (ctx == nullptr) return FALSE;
  Page *page = FindPageById(ctx, pageId);
  // Must end here: IsSettingOffered passes no page to search them all, so a missing page handed on
  // would answer that question instead of this one.
  if (page == nullptr) return FALSE;
  const FeatureNode *node = EnabledFeatureOf(ctx, settingId);
  return node != nullptr && FindControlById(ctx, page, node->featureIndex) != nullptr ? TRUE : FALSE;
}

BOOL IsSettingAvailable(DriverContext *ctx, DWORD settingId, WORD option, DWORD flags) {
  if (ctx == nullptr || !HasSettingNode(ctx, 0, settingId)) return FALSE;
  const FeatureNode *node = FindSettingNodeGrouped(settingId, ctx);
  if (node == nullptr) return FALSE;
  if ((flags & AVAILABLE_NOT_DISABLED) != 0 && IsOptionDisabled(node, option, ctx)) return FALSE;
  if ((flags & AVAILABLE_NOT_HIDDEN) != 0 && IsOptionHidden(node, option, ctx)) return FALSE;
  return TRUE;
}

BOOL IsPageControlAvailable(DriverContext *ctx, DWORD pageId, DWORD dlgItemId, DWORD flags) {
  if (ctx == nullptr) return FALSE;
  Page *page = FindPageById(ctx, pageId);
  const Control *control = FindControlByDlgItem(ctx, page, dlgItemId);
  // A missing page is not refused above, unlike in IsSettingOnPage; the search then covers all
  // pages. A control id of 0 is turned away before it is used as a feature index below.
  if (control == nullptr || control->controlId == 0) return FALSE;
  const DWORD feature = static_cast<DWORD>(static_cast<WORD>(control->controlId));
  // A control whose feature has no rule row counts as disabled and as hidden.
  if ((flags & AVAILABLE_NOT_DISABLED) != 0 && IsOptionDisabledByFeatureIndex(feature, 0, ctx) != 0) return FALSE;
  if ((flags & AVAILABLE_NOT_HIDDEN) != 0 && IsOptionHiddenByFeatureIndex(feature, 0, ctx) != 0) return FALSE;
  return TRUE;
}

// The first matching row answers, so the rows that stand twice change nothing. Setting 137 with
// selector 1 gives 968; with selector 3 it gives 137 back.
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
  // With mode 1 and object 2, setting 132 becomes 960. An object value above 2 leaves the id as it
  // is.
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

// The prompt setting is raised before the Transact runs and put to 0 on the way out, also when no
// feature was found. The value it had before the call is not kept.
void RefreshDestinationResolution(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  SetSettingRaw(ctx, kWdmCtrlWorkPrompt, 1);
  const FeatureNode *node = FindSettingNodeGrouped(kQdmDstResolutionBoth, ctx);
  if (node != nullptr) RunFeatureTransact(node, ctx);
  SetSettingRaw(ctx, kWdmCtrlWorkPrompt, 0);
}

void DispatchContextEvent(DriverContext *ctx, DWORD code) {
  if (ctx == nullptr) return;
  if (code == 1) {
    ReactToSettingChange(ctx, 1);
  } else {
    SendModuleRequest(ctx, static_cast<WORD>(code));
  }
}

// Borrows the caller's item for one write: key and layout are swapped, the item is written, and
// both are put back whether the write succeeded or not. A return added in between would leave the
// item under the wrong key and type.
BOOL NotifyActionSetting(DriverContext *ctx, SettingItem *item, LPCWSTR storePath) {
  if (ctx == nullptr || item == nullptr) return FALSE;
  const WCHAR *key = item->storeKey;
  const ULONGLONG layout = item->layout;
  item->storeKey = kActionKey;
  item->layout = (layout & kLayoutKeepMask) | (static_cast<ULONGLONG>(ITEM_TYPE_UINT16) << 24);
  const BOOL written = WriteItemToPrinterOrStore(ctx->printer, ctx, item, storePath);
  item->storeKey = key;
  item->layout = layout;
  return written;
}

int RecheckPaperGeometry(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  SyncPrintQualityFromDestResolution(nullptr, ctx);
  BYTE *devmode = GetContextDevmode(ctx);
  const DWORD fields = static_cast<DWORD>(GetSettingRaw(ctx, kDmFields, nullptr));
  const DWORD custom = DM_PAPERLENGTH | DM_PAPERWIDTH;
  if (devmode != nullptr) {
    // Both dimensions must be flagged. With DM_PAPERLENGTH alone, 0x4 out of 0xC, the paper size
    // setting decides instead.
    if ((fields & custom) == custom) {
      ComputeDevmodeCustomPageGeometry(devmode, ctx);
    } else {
      ResolveDevmodeDocumentPaperGeometry(devmode, static_cast<WORD>(GetSettingRaw(ctx, kDmPaperSize, nullptr)), ctx);
    }
  }
  ResolveOutputPaperGeometry(static_cast<WORD>(GetSettingRaw(ctx, kQdmOutPaperSize, nullptr)), kQdmOutPaperSize, ctx,
                             nullptr);
  return 0;
}

DWORD FetchJobCodeItems(DriverContext *ctx, DWORD mask) { return JobCodeRequest(ctx, 0x30040u, mask); }
DWORD WriteJobCodeItem(DriverContext *ctx, DWORD mask) { return JobCodeRequest(ctx, 0x30080u, mask); }

UINT GetColorProfileCount(DriverContext *ctx) {
  ChapterListRequest request = {};
  // A failed request and a negative count both end as 0; cast as it is, -1 would become a count of
  // over four billion.
  if (ChapterListOp(ctx, nullptr, CHAPTER_OP_PROFILE_COUNT, &request) == 0 || request.word[0] < 0) return 0;
  return static_cast<UINT>(request.word[0]);
}

BOOL GetColorProfileName(DriverContext *ctx, int32_t index, WCHAR *text) {
  if (text == nullptr) return FALSE;
  ChapterListRequest request = {};
  request.word[0] = index;
  request.text = text;
  return ChapterListOp(ctx, nullptr, CHAPTER_OP_PROFILE_NAME, &request) != 0 ? TRUE : FALSE;
}

void BindSettingControlFeature(DWORD settingId, DriverContext *ctx) {
  Control *control = FindSettingRowControl(settingId, ctx, nullptr);
  if (control == nullptr) return;
  // This may store none: an id without a feature clears an earlier binding instead of leaving it
  // in place.
  control->ruleNode = GetFeatureByIndex(static_cast<DWORD>(static_cast<WORD>(control->controlId)), ctx);
}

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
    // A rule answer of 0 means the option is allowed. The marks add up over the contexts this is
    // called with.
    if (TestSettingOptionRule(kQdmLoadShare, LoadShareOption(row.rawValue), ctx) == 0) row.offered = 1;
  }
}

// An empty text or a size of 0 passes. Bytes are judged singly except in two-byte characters,
// whose trail byte may look like a forbidden sign, such as the bar (0x7C), and is skipped with its
// lead. The slash is refused even where the backslash is allowed.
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
  // One colon is let through, right after a single-byte first character: C:\out is checked from
  // \out on, while C:\a:b fails at its second colon. The size shrinks by the same two bytes, so
  // the check still ends with the field.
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
        // A lone lead byte at the end still counts into the length, so i moves behind it before
        // the loop is left.
        ++i;
        break;
      }
      ++i;
      continue;
    }
    if (text[i] == '.') dot = text + i;
  }
  if (dot == nullptr) return text;
  // Here i is the end of the text. For C:\a.txt the scan starts at 3, finds the dot at 4 and ends
  // at 8, so the length is 8 - 5 = 3. A later dot replaces an earlier one: C:\a.tar.gz gives gz.
  if (length != nullptr) *length = static_cast<DWORD>(text + i - (dot + 1));
  return dot + 1;
}

BOOL IsFontInstalled(DriverContext *ctx, const char *faceName) {
  (void)ctx;
  if (faceName == nullptr) return FALSE;
  // One place more than the 32 characters compared, so a name of 32 and its NUL still convert in
  // the first call.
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

int GetResolutionNodeKind(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return -1;
  const FeatureNode *node = LookupFeatureNode(kQdmDstResolutionW, ctx);
  if (node == nullptr) return -1;
  const DWORD kind = (node->type & FEATURE_TYPE_FLAGS_OFF) & 0xFFu;
  if (kind == FEATURE_TYPE_PICK_ONE) return node->payload != nullptr ? 0 : -1;
  if (kind == FEATURE_TYPE_NUMERIC) return GetSettingRaw(ctx, kQdmDstResolutionW, nullptr) != 0 ? 1 : -1;
  return -1;
}

void StatusSettingText(DriverContext *ctx, DWORD id, char *out, size_t size) {
  if (out == nullptr || size == 0) return;
  std::memset(out, 0, size);
  SettingItem *item = nullptr;
  const ULONGLONG at = GetSettingRaw(ctx, id, &item);
  if (item == nullptr || at == 0) return;
  // The item's value is the address of its bytes. They are copied by size, not up to a NUL, and
  // the zeroed buffer supplies the end: an item of 32 bytes into an out of 16 gives 15 bytes and a
  // NUL.
  const size_t n = ITEM_SIZE(item) < size - 1 ? ITEM_SIZE(item) : size - 1;
  std::memcpy(out, reinterpret_cast<const void *>(static_cast<UINT_PTR>(at)), n);
}

void StatusPutSettingText(DriverContext *ctx, DWORD id, const char *text, size_t length) {
  constexpr size_t kLargest = 1024;
  SettingItem *item = FindItemById(ctx, id);
  // A size of 0 has to be caught here, because the size less 1 below would wrap round to a huge
  // count. The upper limit is the length of the local buffer.
  if (item == nullptr || text == nullptr || ITEM_SIZE(item) == 0 || ITEM_SIZE(item) > kLargest) return;
  char buffer[kLargest] = {};
  // For a setting of 16 bytes, a length of 15 is copied whole and a length of 16 is cut to 15, so
  // the last byte stays 0.
  const size_t n = length < ITEM_SIZE(item) ? length : ITEM_SIZE(item) - 1;
  std::memcpy(buffer, text, n);
  WriteItemValue(ctx, item, static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(buffer)));
}
