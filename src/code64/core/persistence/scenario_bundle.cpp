// Scenario bundles: the bundle folder named by the local time and the user's file, the
// base-36 file numbers, the export of the settings, presets and quality entries into it,
// and its deletion with the user's file.
#include "persistence/scenario_bundle.h"

#include <driver_description.h>
#include <settings_item.h>

#include "settings/module_dispatch.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"

// Turns the settings in force into a folder of ini files and later finds and removes that folder
// again. A caller first has the folder made and the main file's path built, then passes that path
// to the export, which derives the name of each preset and quality file from it, so the name must
// keep its exact shape. The export runs step by step, stops at the first failure and shares one
// work buffer among its section copies. The list file beside the user's file stores the main path,
// and deletion follows it back, checking the path before it removes anything.
#define PATH_CHARS SCENARIO_PATH_CHARS
// Four digits of the year and two each for month, day, hour, minute and second. The name built in
// MakeScenarioBundlePath and the check in IsBundleMainPath both depend on this count.
#define TIME_DIGITS 14u
// Characters the folder and main file add to the shared data folder and the base name:
// "\korv\", the time, "\", "Q", six digits, "1.qsb" and the terminator.
#define BUNDLE_NAME_OVERHEAD 34u
#define BASE36_MODULUS 2176782336ull  // 36^6
// Written as the count and used as the loop bound, so sections FreeSize0 to FreeSize9 must all
// exist in the store.
#define FREE_SIZE_SECTIONS 10u
// Put straight before a bare file name without a backslash, giving for example
// "%sysdir%Q00001B0.qsd".
#define SYSDIR_MACRO u"%sysdir%"
#define SCENARIO_INDEX_CHARACTERS 36u

// ---- Numbers ----

DWORD ScenarioSecondsCount(const SYSTEMTIME *t) {
  // A missing time counts as 0, the same result as midnight on 1 January 1970.
  if (t == nullptr) return 0;
  // A year is 12 * 31 = 372 days here, so later dates give larger numbers without a table of month
  // lengths. For 1 March 2024: 54 * 372 + 2 * 31 + 0 = 20150 days.
  DWORD days = (static_cast<DWORD>(t->wYear) - 1970u) * 372u + (static_cast<DWORD>(t->wMonth) - 1u) * 31u +
               (static_cast<DWORD>(t->wDay) - 1u);
  // 20150 days at midnight give 1740960000. The sum fits 32 bits into the year 2103.
  return ((days * 24u + t->wHour) * 60u + t->wMinute) * 60u + t->wSecond;
}

// Values 0 to 9 give "0" to "9", 10 gives "A" and 35 gives "Z". There is no range check, so the
// caller must reduce the value below 36 first.
static WCHAR Base36Digit(DWORD v) { return static_cast<WCHAR>(v < 10 ? u'0' + v : u'A' + (v - 10)); }

// Fills the digits from the right by repeated division: 47 leaves 11 ("B"), then 1, then zeros,
// which gives "00001B".
void EncodeBase36Digits(DWORD value, LPWSTR buffer) {
  if (buffer == nullptr) return;
  // A DWORD can exceed 36^6, so larger values fold back and 2176782336 gives "000000".
  // ScenarioSecondsCount reaches that value in 2037, after which the file numbers start over.
  unsigned long long v = static_cast<unsigned long long>(value) % BASE36_MODULUS;
  for (int i = SCENARIO_DIGITS - 1; i >= 0; --i) {
    buffer[i] = Base36Digit(static_cast<DWORD>(v % 36));
    v /= 36;
  }
  buffer[SCENARIO_DIGITS] = 0;
}

// Works in place from the last digit and stops at the first one that needs no carry: "00001Z"
// becomes "000020". "ZZZZZZ" runs through all six positions and ends as "000000".
void IncrementBase36Digits(LPWSTR digits) {
  if (digits == nullptr) return;
  for (int i = SCENARIO_DIGITS - 1; i >= 0; --i) {
    WCHAR &c = digits[i];
    // "9" and "A" are not neighbours in the character set, so this step can't be a plain
    // increment.
    if (c == u'9') {
      c = u'A';
      return;
    }
    if (c == u'Z') {
      c = u'0';
      continue;  // carry into the digit before
    }
    ++c;
    return;
  }
}

// The exact reverse of IncrementBase36Digits: "000020" becomes "00001Z", and "000000" wraps to
// "ZZZZZZ".
void DecrementBase36Digits(LPWSTR digits) {
  if (digits == nullptr) return;
  for (int i = SCENARIO_DIGITS - 1; i >= 0; --i) {
    WCHAR &c = digits[i];
    if (c == u'A') {
      c = u'9';
      return;
    }
    if (c == u'0') {
      c = u'Z';
      continue;  // borrow from the digit before
    }
    --c;
    return;
  }
}

// ---- Names ----

static bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// The index must stay below 36 to give a digit or capital letter, which is why the export caps the
// quality count.
static WCHAR IndexCharacter(DWORD i) { return static_cast<WCHAR>(i < 10 ? u'0' + i : u'A' + (i - 10)); }

// The shared data folder and its "korv" folder (both without a trailing backslash).
static bool BundleRoot(DriverContext *ctx, LPWSTR shared, LPWSTR root) {
  // Refusing an empty folder here also guarantees that shared[n - 1] below is a real character.
  if (GetSharedDataDir(ctx, shared, PATH_CHARS) == 0 || shared[0] == 0) return false;
  DWORD n = static_cast<DWORD>(WideTextLength(shared));
  // Creation and deletion both get the root from here, so the path compared in IsBundleMainPath
  // has the same form as the one that was created.
  if (shared[n - 1] == u'\\') shared[n - 1] = 0;
  return JoinWideBounded(root, PATH_CHARS, shared, u"\\" SCENARIO_FOLDER_NAME);
}

// The file of bundle entry `i`: the main file's name with the index character before
// the dot (and the number raised by one for quality files).
static bool EntryPath(LPCWSTR mainPath, DWORD i, bool quality, LPWSTR out) {
  // The name is edited in the copy, so the caller's main path stays as it was.
  if (!JoinWideBounded(out, PATH_CHARS, mainPath)) return false;
  LPWSTR name = const_cast<LPWSTR>(FindFileNamePart(out));
  // "Q", six digits, the index, ".qsb"
  if (name == nullptr || WideTextLength(name) != SCENARIO_DIGITS + 6) return false;
  // Raising the number gives quality files their own base names: for main file "Q00001B1.qsb",
  // preset 0 is "Q00001B0.qsd" and quality entry 0 is "Q00001C0.qsq".
  if (quality) IncrementBase36Digits(name + 1);
  // The index sits at position 7. The dot at position 8 is kept from the main path, and positions
  // 9 to 11 take the new extension.
  name[SCENARIO_DIGITS + 1] = IndexCharacter(i);
  name[SCENARIO_DIGITS + 3] = u'q';
  name[SCENARIO_DIGITS + 4] = u's';
  name[SCENARIO_DIGITS + 5] = quality ? u'q' : u'd';
  return true;
}

// Export and deletion both find the list file through this one rule, so nothing else has to record
// where it is.
static bool ListPath(LPCWSTR userPath, LPWSTR out) {
  return ReplaceExtension(out, PATH_CHARS, userPath, u"lst") != FALSE;
}

BOOL MakeScenarioBundlePath(LPCWSTR userPath, LPWSTR mainPath, DriverContext *ctx) {
  // Cleared before the checks, so a call refused by them leaves an empty path. A later failure can
  // leave a path in place, so callers must go by the result.
  if (mainPath != nullptr) mainPath[0] = 0;
  if (userPath == nullptr || mainPath == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  WCHAR shared[PATH_CHARS] = {}, root[PATH_CHARS] = {}, folder[PATH_CHARS] = {};
  if (!BundleRoot(ctx, shared, root)) return FALSE;
  SYSTEMTIME now = {};
  // One reading of the clock serves both the folder's time and the file number, so the two agree.
  GetLocalTime(&now);
  DWORD baseLength = 0;
  LPCWSTR base = FindBaseNameLength(userPath, &baseLength);
  DWORD sharedLength = static_cast<DWORD>(WideTextLength(shared));
  // With a shared folder of 50 characters, 260 - 34 - 50 = 176 are left for the base name. The
  // comparison comes first because the unsigned subtraction would otherwise wrap for a long
  // folder. A longer base name is cut, not refused.
  DWORD room = sharedLength + BUNDLE_NAME_OVERHEAD < PATH_CHARS ? PATH_CHARS - BUNDLE_NAME_OVERHEAD - sharedLength : 0;
  if (baseLength > room) baseLength = room;
  WCHAR baseName[PATH_CHARS] = {};
  if (base != nullptr) CopyWideBounded(baseName, baseLength + 1, base);
  WCHAR stamp[TIME_DIGITS + 1];
  // Zero padding keeps the time at 14 digits: 9 March 2024, 07:05:02 gives "20240309070502". The
  // base name follows without a separator.
  wsprintfW(stamp, u"%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  if (!JoinWideBounded(folder, PATH_CHARS, root, u"\\", stamp) || !JoinWideBounded(folder, PATH_CHARS, folder, baseName))
    return FALSE;
  WCHAR digits[SCENARIO_DIGITS + 1];
  EncodeBase36Digits(ScenarioSecondsCount(&now), digits);
  WCHAR file[SCENARIO_DIGITS + 8];
  // The "1" before the dot is the place where EntryPath later puts the index character.
  wsprintfW(file, u"\\Q%s1.qsb", digits);
  if (!JoinWideBounded(mainPath, PATH_CHARS, folder, file)) return FALSE;
  // CreateDirectoryW makes a single level, so the folders are made from the outermost inwards. Its
  // result is ignored because it also fails for a folder that exists; the attribute check below
  // decides.
  CreateSharedDataDir(ctx);
  CreateDirectoryW(root, nullptr);
  CreateDirectoryW(folder, nullptr);
  DWORD attributes = GetFileAttributesW(folder);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TRUE : FALSE;
}

// ---- Export ----

static bool Write(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  return WriteIniString(section, key, value, file) != FALSE;
}

static bool WriteNumber(LPCWSTR section, LPCWSTR key, DWORD value, LPCWSTR file) {
  WCHAR text[16];
  wsprintfW(text, u"%u", static_cast<unsigned>(value));
  return Write(section, key, text, file);
}

// Shared by the user's file, the main file, the entry files and the list file, so all of them
// carry the same four keys.
BOOL WriteScenarioInstallData(LPCWSTR path, DriverContext *ctx) {
  if (path == nullptr || path[0] == 0 || ctx == nullptr || ctx->work == nullptr) return FALSE;
  LPCWSTR version = GetDescriptionText(GetContextDescription(ctx), DD_VERSION_TEXT);
  LPCWSTR model = GetModelName(ctx);
  bool ok = Write(SCENARIO_SECTION, u"DriverType", u"KORV", path);
  // The write stands left of "&& ok", so the remaining keys are still written after one has
  // failed, while the failure is kept.
  ok = Write(SCENARIO_SECTION, u"QstFileOSVersion", u"1", path) && ok;
  ok = Write(SCENARIO_SECTION, u"DriverVersion", version != nullptr ? version : u"", path) && ok;
  ok = Write(SCENARIO_SECTION, u"DrvInst", model != nullptr ? model : u"", path) && ok;
  return ok ? TRUE : FALSE;
}

// A whole section copied through the work buffer; false when the source has none.
static bool CopySection(LPCWSTR destination, LPCWSTR toSection, LPCWSTR source, LPCWSTR fromSection, LPWSTR buffer) {
  // The profile API returns the section as NUL-separated lines with a closing NUL, the form
  // WritePrivateProfileSectionW takes, so no line has to be parsed. A section that exists but is
  // empty also counts as missing.
  DWORD n = GetPrivateProfileSectionW(fromSection, buffer, SCENARIO_SECTION_CHARS, source);
  if (n == 0) return false;
  // This replaces the whole destination section. Keys meant to be added to it must be written
  // after the copy, as ExportEntry does.
  if (!WritePrivateProfileSectionW(toSection, buffer, destination)) return false;
  // A call with three null arguments makes the profile API flush its cached copy of the file.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, destination);
  return true;
}

// The section copied when the source has it.
static bool CopySectionIfPresent(LPCWSTR destination, LPCWSTR section, LPCWSTR source, LPWSTR buffer) {
  // An absent section is a success here, whereas CopySection reports it as a failure.
  if (GetPrivateProfileSectionW(section, buffer, SCENARIO_SECTION_CHARS, source) == 0) return true;
  return CopySection(destination, section, source, section, buffer);
}

static bool LockEventsWanted(DriverContext *ctx) {
  return IsFeatureKindEnabled(ctx, 2, 0) && HasAnyLockBit(ctx);
}

// Writes the file counts and names, then the stamp and settings, then copies of the store's free
// size and stamp sections. Any missing piece ends the export.
static bool ExportMainFile(LPCWSTR userPath, LPCWSTR mainPath, DWORD presets, DWORD qualities, DriverContext *ctx,
                           LPWSTR buffer) {
  LPCWSTR language = GetStoreLanguageCode(ctx);
  LPCWSTR store = GetUserStorePath(ctx);
  if (language == nullptr || store == nullptr || store[0] == 0) return false;
  WCHAR key[PRESET_KEY_CHARS], entry[PATH_CHARS], value[PATH_CHARS];
  if (!WriteNumber(language, u"NumDeficonfiles", presets, mainPath)) return false;
  for (DWORD u = 1; u <= presets; ++u) {
    // Keys count from 1 and file indexes from 0, so "Deficonfiles1" names the file with index
    // character "0".
    if (!EntryPath(mainPath, u - 1, false, entry) || !JoinWideBounded(value, PATH_CHARS, SYSDIR_MACRO, FindFileNamePart(entry)))
      return false;
    wsprintfW(key, u"Deficonfiles%u", u);
    if (!Write(language, key, value, mainPath)) return false;
  }
  if (!WriteNumber(language, u"NumDefqualityfiles", qualities, mainPath)) return false;
  for (DWORD u = 1; u <= qualities; ++u) {
    if (!EntryPath(mainPath, u - 1, true, entry) || !JoinWideBounded(value, PATH_CHARS, SYSDIR_MACRO, FindFileNamePart(entry)))
      return false;
    wsprintfW(key, u"Defqualityfiles%u", u);
    if (!Write(language, key, value, mainPath)) return false;
  }
  // Without a section text the stamp goes into the file key by key, and FALSE asks for all four
  // stamp keys.
  if (!WriteSettingsFileStamp(mainPath, nullptr, ctx, language, FALSE)) return false;
  // The language flag makes TransferItemRange leave out ids 10001 to 10003.
  const DWORD flags = SETTINGS_FILE_WRITE | SETTINGS_FILE_LANGUAGE;
  if (!TransferItemRange(mainPath, flags, ctx, language, kQdmFontTableNum, kQdmLockDstResolutionBoth)) return false;
  if (!TransferItemRange(mainPath, flags, ctx, language, kWdmPrintPostTray1Name, kWdmMedia16NameCharSet)) return false;
  DWORD stamps = GetStampCount(ctx);
  if (!WriteNumber(language, u"FreeSizeCount", FREE_SIZE_SECTIONS, mainPath)) return false;
  if (!WriteNumber(language, u"StampCount", stamps, mainPath)) return false;
  WCHAR section[64];
  for (DWORD n = 0; n < FREE_SIZE_SECTIONS; ++n) {
    wsprintfW(section, u"FreeSize%d%s", static_cast<int>(n), language);
    if (!CopySection(mainPath, section, store, section, buffer)) return false;
  }
  for (DWORD n = 0; n < stamps; ++n) {
    FormatStampKey(section, 64, n, ctx);
    if (!CopySection(mainPath, section, store, section, buffer)) return false;
  }
  if (!WriteScenarioInstallData(mainPath, ctx)) return false;
  // Points back from the bundle to the user's file, the opposite direction to the list file's
  // "DefaultQst".
  return Write(SCENARIO_SECTION, u"DefaultQstName", userPath, mainPath);
}

// One preset (or quality entry) file: the printer section of its own file into the
// language section, its name (and comment) from the store, and the install data.
static bool ExportEntry(LPCWSTR mainPath, DWORD i, bool quality, DriverContext *ctx, LPWSTR buffer) {
  // Language and store are not checked again, because ExportMainFile has run before and stops the
  // export when either is missing.
  LPCWSTR language = GetStoreLanguageCode(ctx);
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR printerSection = GetStoreSectionName(ctx);
  if (printerSection == nullptr || printerSection[0] == 0) return false;
  WCHAR key[PRESET_KEY_CHARS], own[PATH_CHARS], entry[PATH_CHARS], text[PATH_CHARS];
  if (!EntryPath(mainPath, i, quality, entry)) return false;
  if (quality) FormatQualityKey(key, PRESET_KEY_CHARS, i);
  else FormatPresetKey(key, PRESET_KEY_CHARS, i, PRESET_KEY_PATH);
  ReadIniString(printerSection, key, u"", own, PATH_CHARS, store);
  // An entry without a recorded file path fails the export. The copy must precede the name and
  // comment keys, since it replaces the section they go into.
  if (own[0] == 0 || !CopySection(entry, language, own, printerSection, buffer)) return false;
  if (quality) {
    JoinWideBounded(key, PRESET_KEY_CHARS, key, u"Name");
    ReadIniString(printerSection, key, u"", text, PATH_CHARS, store);
    if (!Write(language, u"qualityname", text, entry)) return false;
  } else {
    FormatPresetKey(key, PRESET_KEY_CHARS, i, PRESET_KEY_NAME);
    ReadIniString(printerSection, key, u"", text, PATH_CHARS, store);
    if (!Write(language, u"setname", text, entry)) return false;
    FormatPresetKey(key, PRESET_KEY_CHARS, i, PRESET_KEY_COMMENT);
    ReadIniString(printerSection, key, u"", text, PATH_CHARS, store);
    if (!Write(language, u"setcomment", text, entry)) return false;
    // "condition" and "disable" are optional in the entry's own file and keep their section names.
    if (!CopySectionIfPresent(entry, u"condition", own, buffer)) return false;
    if (!CopySectionIfPresent(entry, u"disable", own, buffer)) return false;
  }
  return WriteScenarioInstallData(entry, ctx) != FALSE;
}

static bool ExportListFile(LPCWSTR userPath, LPCWSTR mainPath, DWORD presets, DWORD qualities, DriverContext *ctx) {
  WCHAR list[PATH_CHARS], entry[PATH_CHARS], key[32];
  if (!ListPath(userPath, list)) return false;
  if (!Write(SCENARIO_SECTION, u"TARVOKORVDriverFileList", u"1", list)) return false;
  // DeleteScenarioForFile reads this key to find the folder, so it holds the full path.
  if (!Write(SCENARIO_SECTION, u"DefaultQst", mainPath, list)) return false;
  // One running number covers both kinds. With 3 presets, n = 3 is quality entry 0 and is written
  // as "OtherFiles4".
  for (DWORD n = 0; n < presets + qualities; ++n) {
    const bool quality = n >= presets;
    if (!EntryPath(mainPath, quality ? n - presets : n, quality, entry)) return false;
    wsprintfW(key, u"OtherFiles%u", n + 1);
    if (!Write(SCENARIO_SECTION, key, entry, list)) return false;
  }
  return WriteScenarioInstallData(list, ctx) != FALSE;
}

BOOL ExportScenarioBundle(LPCWSTR userPath, LPCWSTR mainPath, DriverContext *ctx) {
  if (userPath == nullptr || mainPath == nullptr || mainPath[0] == 0 || ctx == nullptr || ctx->work == nullptr ||
      ctx->settings == nullptr)
    return FALSE;
  // 32767 characters take about 64 KB, which is kept off the stack and reused for the section
  // copies.
  WCHAR *buffer = static_cast<WCHAR *>(AllocZero(SCENARIO_SECTION_CHARS * sizeof(WCHAR)));
  if (buffer == nullptr) return FALSE;
  const DWORD presets = GetPresetCount(ctx);
  DWORD qualities = GetQualityCount(ctx);
  // Each file takes one index character ("0"-"9", "A"-"Z"); the store's count goes no further.
  if (qualities > SCENARIO_INDEX_CHARACTERS) qualities = SCENARIO_INDEX_CHARACTERS;
  const bool locks = LockEventsWanted(ctx);
  bool ok = WriteScenarioInstallData(userPath, ctx) != FALSE;
  ok = ok && ExportMainFile(userPath, mainPath, presets, qualities, ctx, buffer);
  for (DWORD i = 0; ok && i < presets; ++i) ok = ExportEntry(mainPath, i, false, ctx, buffer);
  // Modules are told once the preset files are written and before the first quality file. The
  // second event follows the quality files in the same way.
  if (ok && locks) NotifyModules(ctx, MODULE_EVENT_BUNDLE_PRESETS, const_cast<LPWSTR>(mainPath));
  for (DWORD i = 0; ok && i < qualities; ++i) ok = ExportEntry(mainPath, i, true, ctx, buffer);
  if (ok && locks) NotifyModules(ctx, MODULE_EVENT_BUNDLE_QUALITY, const_cast<LPWSTR>(mainPath));
  // The list file comes last, so a new one is begun only after all other files of the bundle were
  // written.
  ok = ok && ExportListFile(userPath, mainPath, presets, qualities, ctx);
  FreeIfNotNull(buffer);
  return ok ? TRUE : FALSE;
}

// ---- Deletion ----

// The folder part of path (without the trailing backslash); false without one.
static bool FolderOf(LPCWSTR path, LPWSTR out) {
  LPCWSTR name = FindFileNamePart(path);
  if (name == nullptr || name == path) return false;
  // The length includes the backslash, and as a capacity it leaves room for one character less:
  // for "C:\a\b.qsb" it is 5, and "C:\a" is copied.
  DWORD length = static_cast<DWORD>(name - path);
  if (length < 2 || length > PATH_CHARS - 1) return false;
  CopyWideBounded(out, length, path);  // drops the backslash before the name
  return true;
}

BOOL DeleteScenarioFolder(LPCWSTR path) {
  if (path == nullptr || path[0] == 0) return FALSE;
  WCHAR folder[PATH_CHARS], pattern[PATH_CHARS], file[PATH_CHARS];
  if (!FolderOf(path, folder) || !JoinWideBounded(pattern, PATH_CHARS, folder, u"\\*")) return FALSE;
  DWORD deleted = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // "continue" goes to the loop condition, so the search still advances. "." and ".." are
      // passed over here too; a real subfolder stays and makes the final removal fail.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      if (!JoinWideBounded(file, PATH_CHARS, folder, u"\\", found.cFileName)) continue;
      // DeleteFileW refuses a read-only file, so the attribute is cleared first.
      SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
      if (DeleteFileW(file)) ++deleted;
    } while (FindNextFileW(search, &found));
    // The search must be closed before the removal, because its open handle keeps the folder in
    // use.
    FindClose(search);
  }
  // A folder in which no file was deleted is left in place, even when it is empty.
  if (deleted == 0) return FALSE;
  return RemoveDirectoryW(folder);
}

// The main file lies in a folder directly under the shared data folder's "korv" whose
// name is 14 digits and a base name; anything else a list file names is left alone.
static bool IsBundleMainPath(LPCWSTR mainPath, DriverContext *ctx) {
  // Windows also takes "/" as a separator, so such a path could lead elsewhere than its backslash
  // parts suggest.
  for (LPCWSTR p = mainPath; *p != 0; ++p)
    if (*p == u'/') return false;
  WCHAR folder[PATH_CHARS], parent[PATH_CHARS], shared[PATH_CHARS] = {}, root[PATH_CHARS] = {};
  // Two steps up from the main file must end at the "korv" folder, which rules out deeper and
  // shallower paths.
  if (!FolderOf(mainPath, folder) || !FolderOf(folder, parent) || !BundleRoot(ctx, shared, root)) return false;
  if (lstrcmpiW(parent, root) != 0) return false;
  LPCWSTR name = FindFileNamePart(folder);
  // The name must be longer than the 14 digits, so at least one character of a base name is
  // required.
  if (name == nullptr || WideTextLength(name) <= TIME_DIGITS) return false;
  for (DWORD i = 0; i < TIME_DIGITS; ++i)
    if (!IsDigit(name[i])) return false;
  // Windows drops trailing dots from a name, so these two would stand for a folder other than the
  // one spelled out.
  return lstrcmpW(name + TIME_DIGITS, u".") != 0 && lstrcmpW(name + TIME_DIGITS, u"..") != 0;
}

BOOL DeleteScenarioForFile(LPCWSTR userPath, DriverContext *ctx) {
  if (userPath == nullptr || userPath[0] == 0) return TRUE;
  // One allocation holds both paths: the list file's in the first half, the main file's in the
  // second.
  WCHAR *list = static_cast<WCHAR *>(AllocZero(2 * PATH_CHARS * sizeof(WCHAR)));
  if (list == nullptr) return FALSE;
  WCHAR *mainPath = list + PATH_CHARS;
  if (ListPath(userPath, list) && FileExists(list)) {
    ReadIniString(SCENARIO_SECTION, u"DefaultQst", u"", mainPath, PATH_CHARS, list);
    // Without a usable context, or with a path that isn't a bundle's, the folder stays but the
    // list file is still deleted.
    if (mainPath[0] != 0 && ctx != nullptr && ctx->work != nullptr && IsBundleMainPath(mainPath, ctx))
      DeleteScenarioFolder(mainPath);
    SetFileAttributesW(list, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(list);
  }
  FreeIfNotNull(list);
  return TRUE;
}
