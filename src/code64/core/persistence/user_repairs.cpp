// The one-time per-user repairs: a terminal-server user's preset files moved out of the
// shared folder, and a store left in the old low-integrity folder moved into the user's.
#include "persistence/user_repairs.h"

#include <cstdio>

#include "persistence/first_run.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/ini_text.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Moves a printer's per-user settings out of a folder they no longer belong in, in two independent
// one-time repairs. Both start from the same RepairPaths, walk numbered entry lists in the INI
// store, point keys at the user's folder and copy the listed files section by section, leaving the
// sources in place. The terminal-server repair edits the user store where it is; the low-integrity
// one first copies whole sections from the old store and then corrects paths in that copy. Each
// writes its marker last and only on success, so a failed run can be tried again.
#define SECTION_COPY_CHARS 61440u
#define VALUE_CHARS 260u
#define KEY_CHARS 64u
#define SECTION_CONDITION u"condition"
#define SECTION_DISABLE u"disable"

// Which sections of an entry's file travel with it.
#define COPY_PRINTER 0x1u
#define COPY_CONDITION 0x2u
#define COPY_DISABLE 0x4u

// What both repairs work on: the paths and names of one printer and user.
struct RepairPaths {
  WCHAR userStore[MAX_PATH];
  WCHAR userFolder[MAX_PATH];  // no trailing backslash
  // Names this printer's section both in the store and in each preset or quality file, so one name
  // serves all the copies.
  WCHAR printerSection[KORV_NAME_CHARS];
};

// Fills all three members or answers false. The callers read a failure differently: the
// terminal-server functions report 1, while RepairLocalLowStore takes it as nothing to do.
static bool LoadRepairPaths(HANDLE printer, const PRINTER_INFO_2W *info, RepairPaths *paths) {
  // Cleared first, so a lookup that writes nothing is caught by the empty test below.
  paths->printerSection[0] = 0;
  GetPrinterNameFromInfo(printer, paths->printerSection, KORV_NAME_CHARS, info);
  if (paths->printerSection[0] == 0) return false;
  if (!BuildStorePathForInfo(paths->userStore, MAX_PATH, 1, printer, info)) return false;
  DWORD length = GetUserDataDirForInfo(printer, info, paths->userFolder, MAX_PATH);
  if (length == 0) return false;
  // The folder is later joined with its own backslash and file name, so "C:\Data\" has to become
  // "C:\Data" here.
  if (paths->userFolder[length - 1] == u'\\') paths->userFolder[length - 1] = 0;
  return true;
}

// `format` is a plain prefix, not a printf pattern: "PresetList", 3 and "Name" give
// "PresetList3Name". Twelve characters hold the ten digits of the largest DWORD and the
// terminator.
static void FormatKey(LPWSTR key, LPCWSTR format, DWORD n, LPCWSTR tail = u"") {
  WCHAR number[12];
  char digits[12];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(n));
  int i = 0;
  for (; digits[i] != 0; ++i) number[i] = static_cast<WCHAR>(digits[i]);
  number[i] = 0;
  JoinWideBounded(key, KEY_CHARS, format, number, tail);
}

// The folder part of a path (no trailing backslash) into `folder`; false without a backslash.
static bool FolderOf(LPCWSTR path, LPWSTR folder, DWORD size) {
  LPCWSTR name = FindFileNamePart(path);
  if (name == nullptr || name == path) return false;
  // The extra 1 drops the backslash: in "C:\Data\a.qst" the name starts at 8, so 7 characters,
  // "C:\Data", are kept.
  DWORD chars = static_cast<DWORD>(name - path - 1);
  if (chars + 1 > size) return false;
  for (DWORD i = 0; i < chars; ++i) folder[i] = path[i];
  folder[chars] = 0;
  return true;
}

// ASCII letters compared without case; the text may be shorter than the prefix.
static bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix) {
  for (; *prefix != 0; ++text, ++prefix) {
    WCHAR a = *text >= u'A' && *text <= u'Z' ? static_cast<WCHAR>(*text + 32) : *text;
    WCHAR b = *prefix >= u'A' && *prefix <= u'Z' ? static_cast<WCHAR>(*prefix + 32) : *prefix;
    // A text that ends early differs from the prefix here, so the loop never reads past its
    // terminator.
    if (a != b || a == 0) return false;
  }
  return true;
}

// Compares spelling without case, not the folders on disk. Both sides must come without a trailing
// backslash, as FolderOf leaves them.
static bool SameFolder(LPCWSTR a, LPCWSTR b) { return lstrcmpiW(a, b) == 0; }

// Copies one section between files, the section name escaped as the INI primitives write
// it. False only when memory runs out; a section that is empty or missing copies nothing.
static bool CopySection(LPCWSTR toFile, LPCWSTR fromFile, LPCWSTR section) {
  // About 120 KB, hence the heap rather than the stack.
  WCHAR *text = static_cast<WCHAR *>(AllocZero(SECTION_COPY_CHARS * sizeof(WCHAR)));
  WCHAR *name = static_cast<WCHAR *>(AllocZero((KORV_INI_SECTION_CHARS + 1) * sizeof(WCHAR)));
  bool ok = text != nullptr && name != nullptr;
  if (ok) {
    // The name is escaped in place, so the work is done on a copy and the caller's text stays as
    // it was.
    lstrcpynW(name, section, KORV_INI_SECTION_CHARS + 1);
    EscapeSectionName(name);
    // An empty result is not written, because writing it would wipe a section of that name already
    // in the target.
    if (GetPrivateProfileSectionW(name, text, SECTION_COPY_CHARS, fromFile) > 0) {
      // Replaces the target's whole section, so keys that stood only there are lost. Anything to
      // be added to the section must be written after this call.
      WritePrivateProfileSectionW(name, text, toFile);
      // With three nulls the call writes no key and only flushes the profile cache for the file.
      WritePrivateProfileStringW(nullptr, nullptr, nullptr, toFile);
    }
  }
  FreeIfNotNull(text);
  FreeIfNotNull(name);
  return ok;
}

// Stops at the first section that fails; the sections copied before it stay in the target.
static bool CopyEntrySections(LPCWSTR toFile, LPCWSTR fromFile, LPCWSTR printerSection, DWORD which) {
  if ((which & COPY_PRINTER) && !CopySection(toFile, fromFile, printerSection)) return false;
  if ((which & COPY_CONDITION) && !CopySection(toFile, fromFile, SECTION_CONDITION)) return false;
  if ((which & COPY_DISABLE) && !CopySection(toFile, fromFile, SECTION_DISABLE)) return false;
  return true;
}

static DWORD BoundedCount(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
  // Read as signed, so a stored -1 means no entries rather than a huge number; a stored 40 is cut
  // to 16.
  INT count = static_cast<INT>(ReadIniInt(section, key, 0, file));
  if (count <= 0) return 0;
  return static_cast<DWORD>(count) > USER_REPAIR_MAX_ENTRIES ? USER_REPAIR_MAX_ENTRIES : static_cast<DWORD>(count);
}

// ---- Terminal server ----

DWORD GetTsRepairState(HANDLE printer, const PRINTER_INFO_2W *info) {
  if (info == nullptr) return 0;
  RepairPaths paths;
  if (!LoadRepairPaths(printer, info, &paths)) return 1;
  // Tested before the marker, so a user without a store gets 3 and not 2.
  if (GetFileAttributesW(paths.userStore) == INVALID_FILE_ATTRIBUTES) return 3;
  WCHAR value[VALUE_CHARS];
  ReadIniString(paths.printerSection, TS_REPAIR_MARKER, u"", value, VALUE_CHARS, paths.userStore);
  // Any text counts as the marker, not just the "1" that the repair writes.
  if (value[0] != 0) return 0;
  ReadIniString(paths.printerSection, u"Count", u"", value, VALUE_CHARS, paths.userStore);
  // The count is tested as text, so a stored "0" still answers 2; only a missing or empty value
  // answers 3.
  return value[0] != 0 ? 2 : 3;
}

// One entry list of the user store ("PresetList%d" below "Count" ...): files that lie in
// the shared folder move into the user's. 0 done, 1 memory, 3 a broken entry.
static DWORD MoveSharedEntries(const RepairPaths &paths, LPCWSTR sharedFolder, LPCWSTR listKey, LPCWSTR countKey,
                               DWORD which) {
  DWORD count = BoundedCount(paths.printerSection, countKey, paths.userStore);
  for (DWORD n = 0; n < count; ++n) {
    WCHAR key[KEY_CHARS];
    WCHAR file[VALUE_CHARS];
    WCHAR folder[VALUE_CHARS];
    FormatKey(key, listKey, n);
    ReadIniString(paths.printerSection, key, u"", file, VALUE_CHARS, paths.userStore);
    // One broken entry ends the walk, unlike in MoveOldEntries, which passes over it. Entries
    // already moved keep their new paths.
    if (file[0] == 0 || !FolderOf(file, folder, VALUE_CHARS)) return 3;
    // An entry in another folder keeps its path, which also lets a second run pass over what the
    // first one moved.
    if (SameFolder(folder, sharedFolder)) {
      WCHAR moved[MAX_PATH];
      if (!JoinWideBounded(moved, MAX_PATH, paths.userFolder, u"\\", FindFileNamePart(file))) return 3;
      WriteIniString(paths.printerSection, key, moved, paths.userStore);
      if (!CopyEntrySections(moved, file, paths.printerSection, which)) return 1;
    }
    WCHAR name[VALUE_CHARS];
    FormatKey(key, listKey, n, u"Name");
    ReadIniString(paths.printerSection, key, u"", name, VALUE_CHARS, paths.userStore);
    // The name is required of entries that did not need moving too.
    if (name[0] == 0) return 3;
  }
  return 0;
}

DWORD RepairTsUserStore(HANDLE printer, const PRINTER_INFO_2W *info) {
  RepairPaths paths;
  WCHAR sharedStore[MAX_PATH];
  WCHAR sharedFolder[MAX_PATH];
  if (info == nullptr || !LoadRepairPaths(printer, info, &paths) ||
      !BuildStorePathForInfo(sharedStore, MAX_PATH, 0, printer, info) ||
      !FolderOf(sharedStore, sharedFolder, MAX_PATH)) {
    return 1;
  }
  // Preset files carry their condition and disable sections along; quality files below take just
  // the printer's section.
  DWORD result = MoveSharedEntries(paths, sharedFolder, u"PresetList", u"Count", COPY_PRINTER | COPY_CONDITION | COPY_DISABLE);
  if (result == 0) result = MoveSharedEntries(paths, sharedFolder, u"QualityList", u"QualityCount", COPY_PRINTER);
  // Runs only after both lists are in order; a failure is reported as 3, so the caller treats the
  // user as new.
  if (result == 0 && !WriteUserDefaultPaths(printer)) result = 3;
  if (result == 0) WriteIniString(paths.printerSection, TS_REPAIR_MARKER, u"1", paths.userStore);
  return result;
}

// ---- The old low-integrity folder ----

// A section of the old store copied into the new one; *copied when it had anything.
static bool CopyOldSection(LPCWSTR newStore, LPCWSTR oldStore, LPCWSTR section, bool *copied) {
  // Four characters are enough to learn whether the section holds anything: a longer one is cut
  // but still answers more than 0.
  WCHAR probe[4];
  WCHAR name[KORV_INI_SECTION_CHARS + 1];
  lstrcpynW(name, section, KORV_INI_SECTION_CHARS + 1);
  EscapeSectionName(name);
  *copied = GetPrivateProfileSectionW(name, probe, 4, oldStore) > 0;
  // Passes the unescaped name, since CopySection escapes its own copy. A section with no content
  // counts as success and leaves the new store untouched.
  return !*copied || CopySection(newStore, oldStore, section);
}

// Entries of the copied printer section whose files lie in the old folder: the key points
// into the new folder and the file's sections are copied there. False on memory.
static bool MoveOldEntries(const RepairPaths &paths, LPCWSTR oldStore, LPCWSTR oldFolder, LPCWSTR listKey,
                           LPCWSTR countKey, DWORD which) {
  DWORD count = BoundedCount(paths.printerSection, countKey, oldStore);
  for (DWORD n = 0; n < count; ++n) {
    WCHAR key[KEY_CHARS];
    WCHAR file[VALUE_CHARS];
    WCHAR folder[VALUE_CHARS];
    FormatKey(key, listKey, n);
    // The keys come from the new store, so the printer section must have been copied there before
    // this function is called.
    ReadIniString(paths.printerSection, key, u"", file, VALUE_CHARS, paths.userStore);
    // Empty entries and files outside the old folder are left as they are, and the walk goes on.
    if (file[0] == 0 || !FolderOf(file, folder, VALUE_CHARS) || !SameFolder(folder, oldFolder)) continue;
    WCHAR moved[MAX_PATH];
    if (!JoinWideBounded(moved, MAX_PATH, paths.userFolder, u"\\", FindFileNamePart(file))) continue;
    WriteIniString(paths.printerSection, key, moved, paths.userStore);
    if (!CopyEntrySections(moved, file, paths.printerSection, which)) return false;
  }
  return true;
}

static void MoveOldPathValue(const RepairPaths &paths, LPCWSTR oldFolder, LPCWSTR key) {
  WCHAR value[VALUE_CHARS];
  WCHAR folder[VALUE_CHARS];
  ReadIniString(paths.printerSection, key, u"", value, VALUE_CHARS, paths.userStore);
  if (value[0] == 0 || !FolderOf(value, folder, VALUE_CHARS) || !SameFolder(folder, oldFolder)) return;
  WCHAR moved[MAX_PATH];
  if (JoinWideBounded(moved, MAX_PATH, paths.userFolder, u"\\", FindFileNamePart(value))) {
    WriteIniString(paths.printerSection, key, moved, paths.userStore);
  }
}

// The numbered sections "<prefix><n><language>" below the language section's count.
static bool CopyNumberedSections(LPCWSTR newStore, LPCWSTR oldStore, LPCWSTR language, LPCWSTR prefix,
                                 LPCWSTR countKey) {
  INT count = static_cast<INT>(ReadIniInt(language, countKey, 0, oldStore));
  for (INT n = 0; n < count; ++n) {
    WCHAR section[KEY_CHARS];
    bool copied = false;
    // Language "us", prefix "Stamp" and n 0 give "Stamp0us".
    FormatKey(section, prefix, static_cast<DWORD>(n), language);
    // A number without a section is no error: `copied` is ignored and the loop continues.
    if (!CopyOldSection(newStore, oldStore, section, &copied)) return false;
  }
  return true;
}

// Files of the printer's default bundle that live in the system folder ("%sysdir%..."):
// the copies the old folder held move into the new one.
static void MoveBundleSystemFiles(const RepairPaths &paths, LPCWSTR oldFolder, LPCWSTR language) {
  WCHAR bundle[VALUE_CHARS];
  ReadIniString(paths.printerSection, u"DefaultQst", u"", bundle, VALUE_CHARS, paths.userStore);
  if (bundle[0] == 0) return;
  static const WCHAR *const kLists[][2] = {{u"NumDeficonfiles", u"Deficonfiles"},
                                           {u"NumDefqualityfiles", u"Defqualityfiles"}};
  for (const auto &list : kLists) {
    INT count = static_cast<INT>(ReadIniInt(language, list[0], 0, bundle));
    // These keys count from 1, while the preset and quality lists count from 0.
    for (INT n = 1; n <= count; ++n) {
      WCHAR key[KEY_CHARS];
      WCHAR value[VALUE_CHARS];
      FormatKey(key, list[1], static_cast<DWORD>(n));
      ReadIniString(language, key, u"", value, VALUE_CHARS, bundle);
      bool inSystemDir = false;
      LPCWSTR last = nullptr;
      for (LPCWSTR p = value; *p != 0; ++p) {
        // The last percent sign marks where the name begins: "%sysdir%\a.icm" leaves "\a.icm", and
        // the backslash is skipped below.
        if (*p == u'%') last = p;
        if (StartsWithNoCase(p, u"%sysdir%")) inSystemDir = true;
      }
      if (!inSystemDir || last == nullptr) continue;
      LPCWSTR name = last + 1;
      if (*name == u'\\') ++name;
      if (!IsBareFileName(name)) continue;  // a name only, never a path out of the folder
      WCHAR from[MAX_PATH];
      WCHAR to[MAX_PATH];
      if (JoinWideBounded(from, MAX_PATH, oldFolder, u"\\", name) && JoinWideBounded(to, MAX_PATH, paths.userFolder, u"\\", name)) {
        // FALSE lets the copy overwrite a file already there. The result is ignored, since the old
        // folder need not hold each listed file.
        CopyFileW(from, to, FALSE);
      }
    }
  }
}

BOOL RepairLocalLowStore(HANDLE printer, const PRINTER_INFO_2W *info) {
  // Windows has the low-integrity folder only since Vista, so earlier systems have nothing to
  // move.
  if (!IsVistaOrLater()) return TRUE;
  RepairPaths paths;
  if (info == nullptr || !LoadRepairPaths(printer, info, &paths)) return TRUE;
  LPCWSTR language = GetPrinterHelpFileLanguageCode(printer);
  // The printer and the language section each hold their own marker, so a printer or language
  // first used later still gets its part.
  bool printerNeeds = ReadIniInt(paths.printerSection, LOCAL_LOW_REPAIR_MARKER, 0, paths.userStore) == 0;
  bool languageNeeds = ReadIniInt(language, LOCAL_LOW_REPAIR_MARKER, 0, paths.userStore) == 0;
  if (!printerNeeds && !languageNeeds) return TRUE;

  bool ok = true;
  CreateDirectoryIfMissing(paths.userFolder);
  WCHAR oldRoot[MAX_PATH];
  WCHAR oldFolder[MAX_PATH];
  WCHAR oldStore[MAX_PATH];
  // A failure in this chain means there is no old store to move: `ok` stays true and the markers
  // are still written.
  bool haveOld = GetLocalAppDataLowDir(oldRoot, MAX_PATH) &&
                 JoinWideBounded(oldFolder, MAX_PATH, oldRoot, u"\\", KORV_DATA_DIR_NAME) &&
                 JoinWideBounded(oldStore, MAX_PATH, oldFolder, u"\\", FindFileNamePart(paths.userStore)) &&
                 GetFileAttributesW(oldStore) != INVALID_FILE_ATTRIBUTES;
  if (haveOld) {
    bool printerCopied = false;
    bool languageCopied = false;
    if (printerNeeds) ok = CopyOldSection(paths.userStore, oldStore, paths.printerSection, &printerCopied);
    if (ok && languageNeeds) ok = CopyOldSection(paths.userStore, oldStore, language, &languageCopied);
    // Paths are corrected only in a section copied by this very call, because the lists are read
    // back from the new store.
    if (ok && printerCopied) {
      ok = MoveOldEntries(paths, oldStore, oldFolder, u"PresetList", u"Count", COPY_PRINTER | COPY_DISABLE | COPY_CONDITION) &&
           MoveOldEntries(paths, oldStore, oldFolder, u"QualityList", u"QualityCount", COPY_PRINTER | COPY_DISABLE);
      MoveOldPathValue(paths, oldFolder, u"DrvDefJobMergePath");
      MoveOldPathValue(paths, oldFolder, u"DrvDefPreviewPath");
    }
    if (ok && languageCopied) {
      bool information = false;
      ok = CopyOldSection(paths.userStore, oldStore, u"PrinterInformation", &information) &&
           CopyNumberedSections(paths.userStore, oldStore, language, u"Stamp", u"StampCount") &&
           CopyNumberedSections(paths.userStore, oldStore, language, u"FreeSize", u"FreeSizeCount") &&
           CopyNumberedSections(paths.userStore, oldStore, language, u"ColorMatching", u"CmmCount");
      // Comes after the printer section's copy, since the bundle's path is read from that section
      // in the new store.
      if (ok) MoveBundleSystemFiles(paths, oldFolder, language);
    }
  }
  if (ok) {
    // Written after the copying because CopySection replaces the section and would drop a marker
    // set earlier.
    if (printerNeeds) WriteIniString(paths.printerSection, LOCAL_LOW_REPAIR_MARKER, u"1", paths.userStore);
    if (languageNeeds) WriteIniString(language, LOCAL_LOW_REPAIR_MARKER, u"1", paths.userStore);
  }
  return ok ? TRUE : FALSE;
}
