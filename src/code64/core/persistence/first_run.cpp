// The first-run file QV0UC170.ini: values written pending by one context and taken once
// by the next, the locale's paper and unit rule, and the user's default folders.
#include "persistence/first_run.h"

#include <devmode_private.h>
#include <driver_description.h>
#include <settings_item.h>

#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"

// Hands start values (language, paper, unit, user code) to a printer's context through an INI file
// with one section per printer. ApplyFirstRunDefaults takes pending values through ReadFirstRunIni
// or derives them from the system, corrects them against the driver and copies the work area's
// fields into the settings. WriteFirstRunIni writes a context's values as pending and consumes
// them itself by reading them back. The done key carries the state: 0 is pending, and any other
// value or a missing key is not. The user's folder paths at the end are separate and go to the
// printer's store.
#define FIRST_RUN_UNSET 0x7FFF
#define LOG_CODE_CHARS 1025u

static bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr; }

// The section: the given printer name, else the context's own.
static LPCWSTR SectionOf(LPCWSTR printerName, DriverContext *ctx) {
  // Reads ctx->work without a check, so callers test Usable first. A null result means that no
  // section can be named, and callers then leave the file alone.
  if (printerName != nullptr && printerName[0] != 0) return printerName;
  LPCWSTR own = GetPrinterNameUsingInfo(ctx, ctx->work->printerInfo);
  return own != nullptr && own[0] != 0 ? own : nullptr;
}

LPWSTR GetFirstRunIniPath(DriverContext *ctx, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return buffer;
  // Emptied before the context check, so callers can tell a missing path by path[0] == 0 alone.
  buffer[0] = 0;
  if (!Usable(ctx)) return buffer;
  return BuildPathInDataDirForInfo(buffer, size, FIRST_RUN_FILE, ctx, ctx->work->printerInfo);
}

static void WriteNumber(LPCWSTR section, LPCWSTR key, DWORD value, LPCWSTR path) {
  // The ten digits of the largest DWORD, 4294967295, and the terminator fit in 16 characters.
  WCHAR text[16];
  wsprintfW(text, u"%u", static_cast<unsigned>(value));
  WriteIniString(section, key, text, path);
}

WORD GetLocaleCountryCode(DriverContext *) {
  WCHAR country[8] = {};
  GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, country, 7);
  // Only the first digit counts: "1" gives 1, "52" gives 5 and "81" gives 0. A failed query leaves
  // the zeroed buffer, which also gives 0.
  WCHAR first = country[0];
  return first == u'1' || first == u'2' || first == u'5' ? static_cast<WORD>(first - u'0') : 0;
}

// The locale rule into the work area: country code, unit and paper.
static void LocaleRuleIntoWorkArea(DriverContext *ctx) {
  WORD country = GetLocaleCountryCode(ctx);
  ctx->work->localeCountry = country;
  ctx->work->firstRunUnit = country != 0 ? 1 : 0;
  ctx->work->firstRunPaper = static_cast<WORD>(country != 0 ? FIRST_RUN_PAPER_LETTER : FIRST_RUN_PAPER_A4);
}

void ApplyLocaleCountryDefaults(DriverContext *ctx) {
  if (!Usable(ctx)) return;
  LocaleRuleIntoWorkArea(ctx);
  SetSettingRaw(ctx, kQdmLocaleID, ctx->work->localeCountry);
}

BOOL ReadFirstRunIni(LPCWSTR printerName, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  LPCWSTR section = SectionOf(printerName, ctx);
  WCHAR path[MAX_PATH];
  GetFirstRunIniPath(ctx, path, MAX_PATH);
  if (section == nullptr || path[0] == 0 || !FileExists(path)) return FALSE;
  // A missing done key reads as 0x7FFF rather than 0, so a section that holds only derived values
  // does not count as pending.
  UINT done = ReadIniInt(section, FIRST_RUN_KEY_DONE, FIRST_RUN_UNSET, path);
  UINT language = ReadIniInt(section, FIRST_RUN_KEY_LANGUAGE, FIRST_RUN_UNSET, path);
  if (done != 0 || language == FIRST_RUN_UNSET) return FALSE;
  WorkArea *work = ctx->work;
  work->firstRunUserCode = static_cast<WORD>(ReadIniInt(section, FIRST_RUN_KEY_USER_CODE, 0, path));
  work->firstRunUserCodeFixed = static_cast<WORD>(ReadIniInt(section, FIRST_RUN_KEY_USER_CODE_FIXED, 0, path));
  ReadIniString(section, FIRST_RUN_KEY_USER_CODE_STRING, u"", work->firstRunUserCodeString, KORV_USER_CODE_CHARS, path);
  work->firstRunLanguage = static_cast<WORD>(ReadIniInt(section, FIRST_RUN_KEY_LANGUAGE, 0, path));
  work->firstRunPaper = static_cast<WORD>(ReadIniInt(section, FIRST_RUN_KEY_PAPER, 0, path));
  work->firstRunUnit = static_cast<WORD>(ReadIniInt(section, FIRST_RUN_KEY_UNIT, 0, path));
  // Marked as taken only after all the values are in the work area; a second call then finds 1
  // here and returns FALSE.
  WriteIniString(section, FIRST_RUN_KEY_DONE, u"1", path);
  return TRUE;
}

void DeriveFirstRunDefaults(LPCWSTR, DriverContext *ctx) {
  if (!Usable(ctx)) return;
  WORD language = GetUserDefaultLanguageIndex();
  if (language == KORV_NO_LANGUAGE) language = GetDriverFileLanguage(ctx);
  ctx->work->firstRunLanguage = language;
  LocaleRuleIntoWorkArea(ctx);
}

void ApplyFirstRunDefaults(LPCWSTR printerName, DriverContext *ctx) {
  if (!Usable(ctx)) return;
  LPCWSTR section = SectionOf(printerName, ctx);
  WCHAR path[MAX_PATH];
  GetFirstRunIniPath(ctx, path, MAX_PATH);
  if (section == nullptr || path[0] == 0) return;
  WorkArea *work = ctx->work;
  if (ReadFirstRunIni(section, ctx)) {
    SetSettingRaw(ctx, kQdmLogCodeUse, work->firstRunUserCode);
    SettingItem *code = FindItemById(ctx, kQdmLogCode);
    if (code != nullptr) SetItemString(ctx, code, work->firstRunUserCodeString);
    SetDmLogCodeUseFlag(ctx, work->firstRunUserCodeFixed);
    // The file does not hold the country, so it comes from the system; the other branch gets it
    // through the locale rule.
    work->localeCountry = GetLocaleCountryCode(ctx);
  } else {
    DeriveFirstRunDefaults(section, ctx);
    // The derived values are recorded without touching the done key, so a section that lacks it
    // stays not pending.
    WriteNumber(section, FIRST_RUN_KEY_LANGUAGE, work->firstRunLanguage, path);
    WriteNumber(section, FIRST_RUN_KEY_PAPER, work->firstRunPaper, path);
    WriteNumber(section, FIRST_RUN_KEY_UNIT, work->firstRunUnit, path);
  }
  WORD driverLanguage = GetDriverFileLanguage(ctx);
  // The driver file's language wins over the chosen one. A nonzero one replaces just the language
  // and keeps paper and unit; 0 also resets the paper to A4 and the unit to 0, while localeCountry
  // keeps its value.
  if (driverLanguage != work->firstRunLanguage) {
    if (driverLanguage != 0) {
      work->firstRunLanguage = driverLanguage;
      WriteNumber(section, FIRST_RUN_KEY_LANGUAGE, driverLanguage, path);
    } else {
      work->firstRunLanguage = 0;
      work->firstRunPaper = FIRST_RUN_PAPER_A4;
      work->firstRunUnit = 0;
      WriteNumber(section, FIRST_RUN_KEY_LANGUAGE, 0, path);
      WriteNumber(section, FIRST_RUN_KEY_PAPER, FIRST_RUN_PAPER_A4, path);
      WriteNumber(section, FIRST_RUN_KEY_UNIT, 0, path);
    }
  }
  // Comes after the language step so that a driver type of 0 ends with A4 whatever the locale or
  // the file said; the unit is left alone.
  if (GetDescriptionValue(GetContextDescription(ctx), DD_DRIVER_TYPE) == 0) {
    work->firstRunPaper = FIRST_RUN_PAPER_A4;
    WriteNumber(section, FIRST_RUN_KEY_PAPER, FIRST_RUN_PAPER_A4, path);
  }
  SetSettingRaw(ctx, kQdmLanguageID, work->firstRunLanguage);
  SetSettingRaw(ctx, kQdmDspLanguageID, work->firstRunLanguage);
  SetSettingRaw(ctx, kQdmLocaleID, work->localeCountry);
  SetSettingRaw(ctx, kQdmDspUnit, work->firstRunUnit);
  SetSettingRaw(ctx, kDmPaperSize, work->firstRunPaper);
}

BOOL WriteFirstRunUserCode(LPCWSTR printerName, DWORD mode, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  LPCWSTR section = SectionOf(printerName, ctx);
  WCHAR path[MAX_PATH];
  GetFirstRunIniPath(ctx, path, MAX_PATH);
  if (section == nullptr || path[0] == 0) return FALSE;
  BOOL result = FALSE;
  // Mode 2 clears the two flags but leaves the code string in the file. A mode other than 0 and 2
  // writes nothing and returns FALSE.
  if (mode == 2) {
    WriteIniString(section, FIRST_RUN_KEY_USER_CODE, u"0", path);
    WriteIniString(section, FIRST_RUN_KEY_USER_CODE_FIXED, u"0", path);
    result = TRUE;
  } else if (mode == 0) {
    // Cleared first, so an unused or empty code leaves no older one behind. FALSE then means that
    // no code was kept, not that a write failed.
    WriteIniString(section, FIRST_RUN_KEY_USER_CODE, u"0", path);
    WriteIniString(section, FIRST_RUN_KEY_USER_CODE_FIXED, u"0", path);
    WriteIniString(section, FIRST_RUN_KEY_USER_CODE_STRING, u"", path);
    WCHAR code[LOG_CODE_CHARS] = {};
    SettingItem *item = FindItemById(ctx, kQdmLogCode);
    if (item != nullptr) GetItemString(ctx, item, code);
    code[LOG_CODE_CHARS - 1] = 0;
    if (GetSettingRaw(ctx, kQdmLogCodeUse, nullptr) != 0 && code[0] != 0) {
      // The file keeps at most the code's eight characters.
      WCHAR kept[KORV_USER_CODE_CHARS];
      CopyWideBounded(kept, KORV_USER_CODE_CHARS, code);
      WriteIniString(section, FIRST_RUN_KEY_USER_CODE, u"1", path);
      WriteIniString(section, FIRST_RUN_KEY_USER_CODE_FIXED, u"1", path);
      WriteIniString(section, FIRST_RUN_KEY_USER_CODE_STRING, kept, path);
      result = TRUE;
    }
  }
  return result;
}

BOOL WriteFirstRunIni(LPCWSTR printerName, DriverContext *ctx) {
  if (!Usable(ctx)) return FALSE;
  LPCWSTR section = SectionOf(printerName, ctx);
  WCHAR path[MAX_PATH];
  GetFirstRunIniPath(ctx, path, MAX_PATH);
  if (section == nullptr || path[0] == 0) return FALSE;
  ULONGLONG locale = GetSettingRaw(ctx, kQdmLocaleID, nullptr);
  // The paper follows the locale setting, not the paper-size setting: 2 gives Letter, 7 gives A4.
  DWORD paper = locale == 1 || locale == 2 || locale == 5 ? FIRST_RUN_PAPER_LETTER : FIRST_RUN_PAPER_A4;
  WriteNumber(section, FIRST_RUN_KEY_LANGUAGE, static_cast<DWORD>(GetSettingRaw(ctx, kQdmLanguageID, nullptr)), path);
  WriteNumber(section, FIRST_RUN_KEY_PAPER, paper, path);
  WriteNumber(section, FIRST_RUN_KEY_UNIT, static_cast<DWORD>(GetSettingRaw(ctx, kQdmDspUnit, nullptr)), path);
  WriteFirstRunUserCode(section, 0, ctx);
  // Written after the values, so the section turns pending only when the set is complete. The read
  // that follows takes them into the work area and sets the key to 1 at once.
  WriteIniString(section, FIRST_RUN_KEY_DONE, u"0", path);
  ReadFirstRunIni(section, ctx);
  return TRUE;
}

BOOL WriteUserDefaultPaths(HANDLE printer) {
  WCHAR store[MAX_PATH] = {};
  WCHAR name[KORV_NAME_CHARS] = {};
  WCHAR folder[MAX_PATH] = {};
  if (!BuildStorePathForPrinter(store, 0, 1, printer) || store[0] == 0) return FALSE;
  GetPrinterNameForHandle(printer, name, KORV_NAME_CHARS);
  if (name[0] == 0) return FALSE;
  GetUserDataDir(printer, folder, MAX_PATH);
  WCHAR path[MAX_PATH];
  if (!JoinWideBounded(path, MAX_PATH, folder, u"\\QMP")) return FALSE;
  WriteIniString(name, u"DrvDefJobMergePath", path, store);
  // A failed join here returns FALSE although the job-merge path is already stored.
  if (!JoinWideBounded(path, MAX_PATH, folder, u"\\PREVIEW")) return FALSE;
  WriteIniString(name, u"DrvDefPreviewPath", path, store);
  return TRUE;
}
