// The job-code (credentials and accounting) plug-in binding. Clearing the bound settings
// needs no plug-in.
// Not built yet: the device link binds the plug-in. Until then no session can be opened,
// so reads and writes through the plug-in do nothing and report failure.
#include <devmode_private.h>
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"
#include "services/spooler_info.h"
#include "settings/generated/setting_ids.h"

// Job-code items and the settings they are bound to (0: no setting of its own).
struct JobCodeBinding {
  DWORD mask;
  DWORD settingId;
};

static const JobCodeBinding kBindings[] = {
    {JOB_CODE_USER_CODE, kQdmUserCode},      {JOB_CODE_OWNER_NAME, kQdmOwnerName},     {JOB_CODE_JOB_PASSWORD, kQdmJOBPassword},
    {JOB_CODE_USER_ID, kQdmUserID},        {JOB_CODE_DOCUMENT_NAME, kQdmDocumentName},  {JOB_CODE_TEL_NO, kQdmTelNo},
    {JOB_CODE_TEL_LINE, kQdmTelLine},       {JOB_CODE_STORED_PASSWORD, kQdmStoredPassword}, {JOB_CODE_LANGUAGE_TEXT, 0},
    {JOB_CODE_ITEM_257, kWdmDriverVersion},      {JOB_CODE_CODE_PAGE, 0},        {JOB_CODE_AUTH_USER, kWdmAuthenticationUserName},
    {JOB_CODE_AUTH_PASSWORD, kWdmAuthenticationPassword}, {JOB_CODE_AUTH_NETWORK_KEY, kWdmAuthenticationNetworkKey},
};

#define JOB_CODE_REFRESH_MASK 0x700u

void OpenJobCodeSession(DriverContext *) {}

void CloseJobCodeSession(DriverContext *) {}

void ReadJobCodeItems(DriverContext *, DWORD) {}

void WriteJobCodeItems(DriverContext *, DWORD) {}

void ResetJobCodeItems(DriverContext *, DWORD) {}

BOOL LoadJobCodeItems(DriverContext *, DWORD) { return FALSE; }

BOOL SaveJobCodeItems(DriverContext *, DWORD) { return FALSE; }

int LoadJobCodeItemSettings(DriverContext *, DWORD) { return 0; }

void SaveJobCodeItemSettings(DriverContext *, DWORD) {}

int ClearJobCodeSettings(DriverContext *ctx, DWORD mask) {
  for (const JobCodeBinding &binding : kBindings)
    if ((mask & binding.mask) != 0 && binding.settingId != 0) ClearLinkSetting(ctx, binding.settingId);
  return 0;
}

int DeleteJobCodeItem(DriverContext *, DWORD) { return 0; }

void RefreshJobCodeUserItems(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  // No session can be opened without the plug-in.
  ClearUserCodeProviderFlags(ctx);
  SettingItem *logCode = FindItemById(ctx, kQdmLogCode);
  SettingItem *userCode = FindItemById(ctx, kQdmUserCode);
  if (!IsServerPrinter(ctx) && GetSettingRaw(ctx, kQdmLogCodeUse, nullptr) != 0 &&
      logCode != nullptr && userCode != nullptr) {
    WCHAR text[KORV_NAME_CHARS] = {};
    if (ITEM_SIZE(logCode) < KORV_NAME_CHARS) GetItemString(ctx, logCode, text);
    if (text[0] != 0) {
      SetItemString(ctx, userCode, text);
      SaveJobCodeItems(ctx, JOB_CODE_USER_CODE);
    }
  }
  SaveJobCodeItems(ctx, JOB_CODE_REFRESH_MASK);
}

void ClearUserCodeProviderFlags(DriverContext *ctx) {
  if (ctx != nullptr && ctx->settings != nullptr) {
    SetDmStatusByte(ctx, kWdmWorkFunc11, 0);
    SetDmStatusByte(ctx, kWdmWorkFunc14, 0);
  }
}
