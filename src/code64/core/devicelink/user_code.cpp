// The user-code refresh: the printer's stored user code (printer data when the printer's
// code is managed centrally, else the first-run file) into the job's user code when no
// job-code plug-in owns it, and the driver's identity items handed to the plug-in.
#include <devmode_private.h>
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "persistence/first_run.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"

// Brings a stored user code into the log-code settings and from there into the job's user code.
// The printer data value "ServerUse" picks the source: nonzero reads the code from printer data,
// zero reads the first-run file and fills in its missing keys. RefreshJobCodeUserItems is the
// outer step: it runs the copy only when the job-code session test fails, and saves the identity
// items in either case.
#define USER_CODE_CHARS 9u  // eight characters and the NUL
#define USER_CODE_BUFFER_CHARS 260u
#define USER_CODE_SERVER_USE_VALUE u"ServerUse"
#define USER_CODE_USE_VALUE u"UserCodeUse"
#define USER_CODE_VALUE u"UserCode"
#define USER_CODE_FIXED_STATUS_BYTE 1228u
#define JOB_CODE_IDENTITY_MASK (JOB_CODE_LANGUAGE_TEXT | JOB_CODE_DRIVER_VERSION | JOB_CODE_LANGUAGE_ID)

static bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr; }

// An id without a setting item is passed over silently.
static void SetText(DriverContext *ctx, DWORD id, LPCWSTR text) {
  SettingItem *item = FindItemById(ctx, id);
  if (item != nullptr) SetItemString(ctx, item, text);
}

// FALSE means only an unusable context or lack of memory. Without a file path, the settings are
// still written, with use 0 and an empty code, and the result is TRUE.
BOOL LoadUserCodeFromStore(DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  WCHAR *path = static_cast<WCHAR *>(AllocZero(USER_CODE_BUFFER_CHARS * sizeof(WCHAR)));
  WCHAR *code = static_cast<WCHAR *>(AllocZero(USER_CODE_BUFFER_CHARS * sizeof(WCHAR)));
  WCHAR *text = static_cast<WCHAR *>(AllocZero(USER_CODE_BUFFER_CHARS * sizeof(WCHAR)));
  BOOL done = FALSE;
  if (path != nullptr && code != nullptr && text != nullptr) {
    BuildPathInDataDir(path, USER_CODE_BUFFER_CHARS, FIRST_RUN_FILE, ctx);
    LPCWSTR section = GetPrinterName(ctx);
    if (section == nullptr) section = u"";
    DWORD use = 0;
    if (path[0] != 0 && FileExists(path)) {
      // Asks for text with an empty default, which tells a missing key from one holding "0"; a
      // number read alone would give 0 for both.
      bool hasKey = ReadIniString(section, FIRST_RUN_KEY_USER_CODE, u"", text, USER_CODE_BUFFER_CHARS, path) > 0;
      if (hasKey) {
        use = ReadIniInt(section, FIRST_RUN_KEY_USER_CODE, 0, path);
        ReadIniString(section, FIRST_RUN_KEY_USER_CODE_STRING, u"", code, USER_CODE_BUFFER_CHARS, path);
      } else {
        // A printer without its own entry takes over the code from the shared MRU section, but its
        // use flag is written as 0 and `use` stays 0. The code is therefore filled in without
        // being switched on.
        ReadIniString(FIRST_RUN_MRU_SECTION, FIRST_RUN_KEY_MRU_USER_CODE, u"", code, USER_CODE_BUFFER_CHARS, path);
        WriteIniString(section, FIRST_RUN_KEY_USER_CODE, u"0", path);
        WriteIniString(section, FIRST_RUN_KEY_USER_CODE_STRING, code, path);
      }
    } else if (path[0] != 0) {
      // With no file yet, empty entries are written for the printer and the MRU section, so the
      // next run finds the printer's key.
      WriteIniString(section, FIRST_RUN_KEY_USER_CODE, u"0", path);
      WriteIniString(section, FIRST_RUN_KEY_USER_CODE_STRING, u"", path);
      WriteIniString(FIRST_RUN_MRU_SECTION, FIRST_RUN_KEY_MRU_USER_CODE, u"", path);
    }
    DWORD fixed = path[0] != 0 ? ReadIniInt(section, FIRST_RUN_KEY_USER_CODE_FIXED, 0, path) : 0;
    SetSettingRaw(ctx, kQdmLogCodeUse, use);
    SetText(ctx, kQdmLogCode, code);
    SetText(ctx, kQdmDllLogCode, code);
    SetDmStatusByte(ctx, USER_CODE_FIXED_STATUS_BYTE, fixed);
    done = TRUE;
  }
  FreeIfNotNull(path);
  FreeIfNotNull(code);
  FreeIfNotNull(text);
  return done;
}

BOOL LoadUserCodeSettings(DriverContext *ctx) {
  if (!Usable(ctx) || IsServerPrinter(ctx)) return FALSE;
  BYTE serverUse = 0;
  if (!GetPrinterDataValue(ctx->printer, &serverUse, sizeof serverUse, USER_CODE_SERVER_USE_VALUE)) serverUse = 0;
  if (serverUse == 0) return LoadUserCodeFromStore(ctx);
  BYTE use = 0;
  if (!GetPrinterDataValue(ctx->printer, &use, sizeof use, USER_CODE_USE_VALUE)) use = 0;
  SetSettingRaw(ctx, kQdmLogCodeUse, use);
  CHAR stored[USER_CODE_CHARS + 1] = {};
  if (!GetPrinterDataValue(ctx->printer, stored, USER_CODE_CHARS, USER_CODE_VALUE)) stored[0] = 0;
  // At most nine bytes are read and index 8 is cleared, so no more than eight remain and the text
  // is terminated even if the stored value was not.
  stored[USER_CODE_CHARS - 1] = 0;
  WCHAR code[USER_CODE_CHARS] = {};
  ConvertAnsiToWide(code, stored, USER_CODE_CHARS);
  SetText(ctx, kQdmLogCode, code);
  return TRUE;
}

// Returns TRUE on every path, so the result does not tell whether a code was copied. The job's
// user code is left alone when loading fails, the use flag is 0 or the code is empty.
BOOL CopyLogCodeToUserCode(DriverContext *ctx) {
  if (!LoadUserCodeSettings(ctx)) return TRUE;
  if (GetSettingRaw(ctx, kQdmLogCodeUse, nullptr) == 0) return TRUE;
  SettingItem *logCode = FindItemById(ctx, kQdmLogCode);
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  if (logCode != nullptr) GetItemString(ctx, logCode, text);
  // Cuts the text to eight characters: "123456789" becomes "12345678".
  text[USER_CODE_CHARS - 1] = 0;
  if (text[0] != 0) {
    SetText(ctx, kQdmUserCode, text);
    SaveJobCodeItems(ctx, JOB_CODE_USER_CODE);
  }
  return TRUE;
}

void RefreshJobCodeUserItems(DriverContext *ctx) {
  if (!Usable(ctx)) return;
  // A session that passes the test keeps its own user code. Otherwise the provider flags are
  // cleared before the stored code is copied in.
  if (!TestJobCodeSession(ctx)) {
    ClearJobCodeProviderFlags(ctx);
    CopyLogCodeToUserCode(ctx);
  }
  SaveJobCodeItems(ctx, JOB_CODE_IDENTITY_MASK);
}
