// Colour-matching profiles: the module of the registered colour profiles, the
// limits it keeps in the per-user store, and the judge hooks the rules ask.
#include "modules/modules.h"

#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/memory.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"
#include "template_tables.h"

#define MODULE_EVENT_STORE_CREATED 15
#define CMM_DEFAULT_MAX 16
#define CMM_VALUE_CHARS 64
#define CMM_FIRST_ENTRY_VALUE 200u
#define CMM_REQUEST_FIRST 111
#define CMM_REQUEST_ADD 111
#define CMM_REQUEST_LAST 124

int OnColorMatchingRequest(DriverContext *, WORD, void *) { return 0; }

int OnColorMatchingCommand(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM, void *) { return 0; }

static const WCHAR kNoValue[] = u"\x01";  // a default no INI value can hold

// Copies one key of `section` from the driver INI into the store; nothing when the driver INI lacks it.
static void CopyKey(LPCWSTR section, LPCWSTR key, const ModuleStoreCreation *record) {
  WCHAR value[CMM_VALUE_CHARS];
  ReadIniString(section, key, kNoValue, value, CMM_VALUE_CHARS, record->driverIniPath);
  if (value[0] == kNoValue[0] && value[1] == 0) return;
  WriteIniString(section, key, value, record->storePath);
}

static void CopyLimitsIntoNewStore(DriverContext *ctx, const ModuleStoreCreation *record) {
  if (record == nullptr || record->driverIniPath == nullptr || record->storePath == nullptr) return;
  LPCWSTR section = GetDriverLanguageCode(ctx);
  if (section == nullptr || section[0] == 0) return;
  CopyKey(section, u"CmmMax", record);
  CopyKey(section, u"CmmDefault", record);
  if (record->keepCount != 0) {
    WCHAR existing[CMM_VALUE_CHARS];
    ReadIniString(section, u"CmmCount", kNoValue, existing, CMM_VALUE_CHARS, record->storePath);
    if (!(existing[0] == kNoValue[0] && existing[1] == 0)) return;
  }
  CopyKey(section, u"CmmCount", record);
}

int OnColorMatchingEvent(DriverContext *ctx, DWORD event, void *parameter, void *) {
  if (event == MODULE_EVENT_STORE_CREATED) CopyLimitsIntoNewStore(ctx, static_cast<const ModuleStoreCreation *>(parameter));
  return 0;
}

static UINT ReadStoreInt(DriverContext *ctx, LPCWSTR key, INT fallback) {
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetDriverLanguageCode(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return static_cast<UINT>(fallback);
  return ReadIniInt(section, key, fallback, store);
}

UINT GetCmmCount(DriverContext *ctx) { return ReadStoreInt(ctx, u"CmmCount", 0); }

UINT GetCmmMax(DriverContext *ctx) { return ReadStoreInt(ctx, u"CmmMax", CMM_DEFAULT_MAX); }

#define PAGE_ADD_PROFILE 4011u
#define DLG_PROFILE_PATH 2825u
#define PROFILE_PATH_SCRATCH_BYTES 1042u

// Without pages: the profile path's control record exists and its scratch buffer can be had;
// any path is taken.
static ULONGLONG ProfilePathIsValid(DriverContext *ctx) {
  Page *page = FindPageById(ctx, PAGE_ADD_PROFILE);
  const Control *control = page != nullptr ? FindControlByDlgItem(ctx, page, DLG_PROFILE_PATH) : nullptr;
  if (control == nullptr) return FALSE;
  WCHAR *scratch = static_cast<WCHAR *>(AllocZero(PROFILE_PATH_SCRATCH_BYTES));
  if (scratch == nullptr) return FALSE;
  const BOOL valid = IsValidPrinterIccProfile(scratch);
  FreeIfNotNull(scratch);
  return valid;
}

// 1293: the registered profiles have reached their maximum. 1292 and 1294 ask about the
// profile selected in the colour-matching page; without the page no profile is selected.
int GetProfileIndexOfSetting(DriverContext *ctx, DWORD settingId) {
  if (ctx == nullptr || ctx->settings == nullptr) return -1;
  const ULONGLONG value = GetSettingRaw(ctx, settingId, nullptr);
  if (value < CMM_FIRST_ENTRY_VALUE) return -1;
  const ULONGLONG n = value - CMM_FIRST_ENTRY_VALUE;
  return n < GetCmmCount(ctx) ? static_cast<int>(n) : -1;
}

#define DLG_PROFILE_NAME 2823u
#define CMM_ENTRY_CHARS 260u

static Control *ProfilePageControl(DriverContext *ctx, DWORD dlgItemId) {
  if (ctx == nullptr) return nullptr;
  Page *page = FindPageById(ctx, PAGE_ADD_PROFILE);
  return page != nullptr ? FindControlByDlgItem(ctx, page, dlgItemId) : nullptr;
}

Control *GetColorMatchingModeControl(DriverContext *ctx) { return ProfilePageControl(ctx, DLG_PROFILE_NAME); }
Control *GetColorProfilePathControl(DriverContext *ctx) { return ProfilePageControl(ctx, DLG_PROFILE_PATH); }

// The setting a control edits, found by its rule feature; none without control or item.
static SettingItem *ControlSetting(DriverContext *ctx, const Control *control) {
  if (control == nullptr || control->controlId <= 0) return nullptr;
  return FindItemByFeature(ctx, static_cast<DWORD>(control->controlId));
}

void LoadColorMatchingEntry(DriverContext *ctx, int n) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  WCHAR name[CMM_ENTRY_CHARS + 1] = {};
  WCHAR path[CMM_ENTRY_CHARS + 1] = {};
  if (n >= 0) {
    if (static_cast<UINT>(n) >= GetCmmCount(ctx)) n = 0;
    LPCWSTR store = GetUserStorePath(ctx);
    LPCWSTR language = GetDriverLanguageCode(ctx);
    if (store != nullptr && store[0] != 0) {
      WCHAR section[CMM_VALUE_CHARS] = {};
      wsprintfW(section, u"ColorMatching%d%s", n, language != nullptr ? language : u"");
      ReadIniString(section, u"qdmColorMatchingMode", u"", name, CMM_ENTRY_CHARS, store);
      ReadIniString(section, u"wdmColorProfilePath", u"", path, CMM_ENTRY_CHARS, store);
    }
  }
  SettingItem *nameItem = ControlSetting(ctx, GetColorMatchingModeControl(ctx));
  if (nameItem != nullptr) SetItemString(ctx, nameItem, name);
  SettingItem *pathItem = ControlSetting(ctx, GetColorProfilePathControl(ctx));
  if (pathItem != nullptr) SetItemString(ctx, pathItem, path);
}

BOOL IsValidPrinterIccProfile(const WCHAR *) { return TRUE; }

// Not built yet: the registered entries' load and save behind requests 111 to 124 arrive
// with the colour-matching module; the shared request (answering 0 today) is asked for them.
int OnColorMatchingRequestNoUi(DriverContext *ctx, WORD request, void *privateData) {
  if (request < CMM_REQUEST_FIRST || request > CMM_REQUEST_LAST) return 0;
  // Adding at the maximum does nothing and tells no one: there is no page to warn on.
  if (request == CMM_REQUEST_ADD && GetCmmCount(ctx) >= GetCmmMax(ctx)) return 1;
  OnColorMatchingRequest(ctx, request, privateData);
  return 1;
}

ULONGLONG GetColorMatchingJudgeHook(DriverContext *ctx, WORD id) {
  if (ctx == nullptr) return 0;
  if (id == kWdmJudgeHookUcf21) return GetCmmCount(ctx) >= GetCmmMax(ctx) ? TRUE : FALSE;
  if (id == kWdmJudgeHookUcf22 && GetCoreBuild() != CORE_BUILD_UI) return ProfilePathIsValid(ctx);
  return 0;
}
