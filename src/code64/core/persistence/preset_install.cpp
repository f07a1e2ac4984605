// Installed preset and quality files: path macros, the "condition" and "disable" sections
// judged against the rules, user copies and the list entries they are registered under.
#include "persistence/preset_install.h"

#include <cstring>

#include <settings_item.h>
#include <template_tables.h>

#include "settings/snapshots.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "modules/modules.h"
#include "persistence/settings_files.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/files.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/file_primitives.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"
#include "settings/generated/setting_ids.h"

// Counted in characters, not bytes.
#define WIDE_SLOT_CHARS 520u

// ---- Path macros ----

static bool StartsWithNoCase(LPCWSTR text, const char *prefix) {
  // Only A to Z are folded, so other letters must match exactly. A text shorter than the prefix
  // fails at its NUL, before anything past its end is read. Text after the prefix is ignored, so a
  // caller wanting equality must check the length as well.
  for (; *prefix != 0; ++text, ++prefix) {
    WCHAR c = *text;
    if (c >= u'A' && c <= u'Z') c = static_cast<WCHAR>(c - u'A' + u'a');
    char p = *prefix;
    if (p >= 'A' && p <= 'Z') p = static_cast<char>(p - 'A' + 'a');
    if (c != static_cast<WCHAR>(p)) return false;
  }
  return true;
}

static bool HasDrive(LPCWSTR path) {
  // The second character is read only after a letter was found, so an empty path is not read past
  // its NUL.
  WCHAR c = path[0];
  return ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) && path[1] == u':';
}

// The folder without a trailing backslash; false when it cannot be had.
static bool Folder(LPWSTR out, DWORD size, int which, DriverContext *ctx) {
  // Emptied first because the results of the folder calls are not looked at: a folder still empty
  // after the switch is what counts as failure.
  out[0] = 0;
  switch (which) {
    case 0: GetSystemDir(out, size, ctx); break;
    case 1: GetWindowsDir(out, size); break;
    case 2: GetDataDir(ctx, out, size); break;
    default: {
      LPCWSTR driver = GetDriverDir(ctx);
      CopyWideBounded(out, size, driver != nullptr ? driver : u"");
      break;
    }
  }
  size_t n = WideTextLength(out);
  while (n > 0 && out[n - 1] == u'\\') out[--n] = 0;
  return n > 0;
}

// These values are the case numbers in Folder, whose default branch serves FOLDER_DRIVER; change
// both together.
#define FOLDER_SYSTEM 0
#define FOLDER_WINDOWS 1
#define FOLDER_DATA 2
#define FOLDER_DRIVER 3

// Rewrites the path in place: the prefix picks a base folder and the remainder is joined to it. On
// failure the path is emptied, so the caller's original text is lost.
static BOOL ExpandMacros(LPWSTR path, DWORD size, DriverContext *ctx, bool presetMode) {
  if (path == nullptr || size == 0) return FALSE;
  WCHAR form[PRESET_EXPRESSION_CHARS];
  WCHAR folder[WIDE_SLOT_CHARS];
  size_t length = WideTextLength(path);
  BOOL ok = FALSE;
  // A path too long for the working copy is refused instead of being cut, since a cut path would
  // name another file.
  if (length < PRESET_EXPRESSION_CHARS && ctx != nullptr && ctx->work != nullptr) {
    // The join writes into the path while the remainder is still being read, so the remainder has
    // to point into this copy.
    CopyWideBounded(form, PRESET_EXPRESSION_CHARS, path);
    // In preset mode on NT 5 or later, "%windir%", ".\" and bare names mean the driver folder and
    // "%sysdir%" means the data folder. Otherwise they mean the Windows and system folders.
    const bool preset = presetMode && IsNt5OrLater();
    LPCWSTR rest = form;
    int which = FOLDER_SYSTEM;
    bool joined = true;  // folder + backslash + rest; false: folder + rest
    int climb = 0;
    if (HasDrive(form)) {
      ok = TRUE;
    } else {
      if (StartsWithNoCase(form, "%windir%")) {
        // Both macros are 8 characters long, so the remainder starts at index 8.
        rest = form + 8;
        which = preset ? FOLDER_DRIVER : FOLDER_WINDOWS;
      } else if (StartsWithNoCase(form, "%sysdir%")) {
        rest = form + 8;
        which = preset ? FOLDER_DATA : FOLDER_SYSTEM;
      } else if (StartsWithNoCase(form, "..\\")) {
        // Each "..\" is taken off the remainder and counted. The base stays the system folder in
        // both modes: with C:\Windows\System32, "..\..\a.qsd" climbs to C:\Windows, then to C:,
        // and gives C:\a.qsd.
        while (StartsWithNoCase(rest, "..\\")) {
          rest += 3;
          ++climb;
        }
      } else if (StartsWithNoCase(form, ".\\")) {
        rest = form + 2;
        which = preset ? FOLDER_DRIVER : FOLDER_SYSTEM;
      } else {
        which = preset ? FOLDER_DRIVER : FOLDER_SYSTEM;
      }
      if (which == FOLDER_DRIVER) joined = false;
      bool have = Folder(folder, WIDE_SLOT_CHARS, which, ctx);
      for (int k = 0; have && k < climb; ++k) {
        // One level up; the drive itself ("C:") has none above it.
        size_t n = WideTextLength(folder);
        while (n > 0 && folder[n - 1] != u'\\') --n;
        // More climbs than the folder has levels make the expansion fail; it does not stop at the
        // drive.
        if (n == 0) have = false;
        else folder[n - 1] = 0;
      }
      // Folder has removed the trailing backslash, and the driver folder is joined without a
      // separator, so one is put back here if it fits.
      if (have && which == FOLDER_DRIVER) {
        size_t n = WideTextLength(folder);
        if (n + 1 < WIDE_SLOT_CHARS) {
          folder[n] = u'\\';
          folder[n + 1] = 0;
        } else {
          have = false;
        }
      }
      ok = have && JoinWideBounded(path, size, folder, joined ? u"\\" : u"", rest) ? TRUE : FALSE;
    }
  }
  if (!ok) path[0] = 0;
  return ok;
}

// When only the extension test fails, the path keeps its expanded text, so the caller must go by
// the result and not by an empty path.
BOOL ExpandPresetPath(LPWSTR path, DWORD size, DriverContext *ctx) {
  BOOL ok = ExpandMacros(path, size, ctx, true);
  return ok && HasShortExtension(path) ? TRUE : FALSE;
}

BOOL ExpandInstallPath(LPWSTR path, DWORD size, DriverContext *ctx) { return ExpandMacros(path, size, ctx, false); }

// ---- User copies ----

// The store's folder (the user data folder), without a trailing backslash.
static bool UserDataFolder(DriverContext *ctx, LPWSTR folder, DWORD capacity) {
  folder[0] = 0;
  LPCWSTR store = GetUserStorePath(ctx);
  if (store == nullptr || store[0] == 0) return false;
  CopyWideBounded(folder, capacity, store);
  // Cuts at the last backslash: "C:\Data\store.ini" becomes "C:\Data". A path with no backslash,
  // or with one only at its start, leaves the cut at 0 and counts as failure.
  DWORD cut = 0;
  for (DWORD i = 0; folder[i] != 0; ++i)
    if (folder[i] == u'\\') cut = i;
  folder[cut] = 0;
  return cut > 0;
}

// folder + backslash + file name of source with the extension (none: kept).
static BOOL JoinInFolder(LPWSTR destination, DWORD size, LPCWSTR folder, LPCWSTR source, LPCWSTR extension) {
  WCHAR name[WIDE_SLOT_CHARS];
  LPCWSTR part = FindFileNamePart(source);
  BOOL ok = FALSE;
  if (extension == nullptr) {
    CopyWideBounded(name, WIDE_SLOT_CHARS, part != nullptr ? part : u"");
    ok = name[0] != 0 ? TRUE : FALSE;
  } else {
    ok = part != nullptr && part[0] != 0 ? ReplaceExtension(name, WIDE_SLOT_CHARS, part, extension) : FALSE;
  }
  if (ok) ok = JoinWideBounded(destination, size, folder, u"\\", name) ? TRUE : FALSE;
  // A failed join leaves an empty string, so that no partial path is taken for a file.
  if (!ok && size > 0) destination[0] = 0;
  return ok;
}

BOOL BuildUserPresetCopyPath(LPWSTR destination, LPCWSTR source, DWORD size, DriverContext *ctx) {
  if (destination == nullptr || size == 0) return FALSE;
  // The destination is emptied before the source is read, so the two must not be the same buffer.
  destination[0] = 0;
  if (source == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  WCHAR folder[MAX_PATH];
  if (!UserDataFolder(ctx, folder, MAX_PATH)) return FALSE;
  return JoinInFolder(destination, size, folder, source, u"qsr");
}

BOOL BuildSharedDataPathWithExtension(LPWSTR destination, LPCWSTR source, DWORD size, DWORD kind, DriverContext *ctx) {
  if (destination == nullptr || size == 0) return FALSE;
  // As in BuildUserPresetCopyPath, source and destination must be separate buffers.
  destination[0] = 0;
  if (source == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  WCHAR folder[MAX_PATH] = {};
  if (GetSharedDataDir(ctx, folder, MAX_PATH) == 0) return FALSE;
  size_t n = WideTextLength(folder);
  while (n > 0 && folder[n - 1] == u'\\') folder[--n] = 0;
  // The kind is compared whole, not as a bit mask: a kind combined with other flags matches
  // neither value, and the source's own extension is then kept.
  LPCWSTR extension = kind == SETTINGS_FILE_PRESET ? u"qsd" : kind == SETTINGS_FILE_QUALITY ? u"qsq" : nullptr;
  return JoinInFolder(destination, size, folder, source, extension);
}

BOOL BuildUserQualityPath(LPWSTR destination, LPCWSTR source, DWORD size, DriverContext *ctx) {
  return BuildSharedDataPathWithExtension(destination, source, size, SETTINGS_FILE_QUALITY, ctx);
}

BOOL SetPresetDataExtension(LPWSTR destination, LPCWSTR source, DWORD size) {
  // Unlike the path builders above, this leaves the destination as it was when an argument is
  // refused.
  if (destination == nullptr || size == 0 || source == nullptr) return FALSE;
  return ReplaceExtension(destination, size, source, u"qsd");
}

// Reports no failure: a path that has a drive, or that cannot be completed, stays as it was.
void MakeAbsoluteInDriverDirForInfo(LPWSTR path, DWORD size, DriverContext *ctx, const DRIVER_INFO_3W *driverInfo) {
  if (path == nullptr || size == 0 || ctx == nullptr || ctx->work == nullptr || HasDrive(path)) return;
  WCHAR copy[WIDE_SLOT_CHARS];
  WCHAR driver[WIDE_SLOT_CHARS];
  CopyWideBounded(copy, WIDE_SLOT_CHARS, path);
  LPCWSTR dir = driverInfo != nullptr ? GetDriverDirForInfo(ctx, driverInfo) : GetDriverDir(ctx);
  if (dir == nullptr || dir[0] == 0) return;
  CopyWideBounded(driver, WIDE_SLOT_CHARS, dir);
  WCHAR joined[WIDE_SLOT_CHARS];
  // Folder and path are joined with nothing between them, so the folder has to bring its own
  // trailing backslash. A result that does not fit the caller's buffer is dropped, not cut.
  if (JoinWideBounded(joined, WIDE_SLOT_CHARS, driver, copy) && WideTextLength(joined) < size)
    CopyWideBounded(path, size, joined);
}

void MakeAbsoluteInDriverDir(LPWSTR path, DWORD size, DriverContext *ctx) {
  MakeAbsoluteInDriverDirForInfo(path, size, ctx, nullptr);
}

// ---- Conditions ----

BOOL IsIniSwitchOn(LPCWSTR path, LPCWSTR section, LPCWSTR key) {
  if (path == nullptr || section == nullptr || key == nullptr) return FALSE;
  // 0x7FFF is the default that marks a missing key, so a key holding that very value also counts
  // as off. Any other value except 0 is on.
  UINT value = ReadIniInt(section, key, 0x7FFF, path);
  return value != 0 && value != 0x7FFF ? TRUE : FALSE;
}

BOOL IsPresetEnabledForModel(LPCWSTR path, DriverContext *ctx) {
  if (path == nullptr || ctx == nullptr || ctx->work == nullptr) return TRUE;
  LPCWSTR model = GetModelName(ctx);
  if (model == nullptr || model[0] == 0) return TRUE;
  // The model name is the key: a non-zero value under it disables the file for that model, while 0
  // or a missing key leaves it enabled.
  return IsIniSwitchOn(path, PRESET_SECTION_DISABLE, model) ? FALSE : TRUE;
}

// The node of the feature that names the conditions' options, or none.
static const FeatureNode *ConditionFeature(DriverContext *ctx) {
  const RuleFeature *feature = FindRuleFeatureByName(CONDITION_RULE_FEATURE);
  return feature != nullptr ? FindFeatureByIndex(feature->featureIndex, ctx) : nullptr;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
static bool EndsName(char c) { return c == 0 || IsBlank(c) || c == '|' || c == '&'; }

// One operand: a value symbol is true when the rules disable its option in the condition
// feature; a name that is no value symbol is false, negated or not.
static BOOL OperandValue(const char *name, bool negated, const FeatureNode *node, DriverContext *ctx) {
  const Symbol *symbol = FindSymbolByName(name);
  const SymbolTable *values = GetTemplateValueSymbolTable();
  // The symbol must lie inside the value table's own array. A symbol of the same name found
  // elsewhere is not an option value and must not reach the option test.
  bool known = symbol != nullptr && values != nullptr && values->entries != nullptr && symbol >= values->entries &&
               symbol < values->entries + values->count;
  if (!known) return FALSE;
  BOOL disabled = IsOptionDisabled(node, static_cast<WORD>(symbol->symbolValue), ctx);
  return negated ? !disabled : disabled;
}

// Works strictly from left to right, without precedence for "&". With A true, "A|B&C" skips B and
// then yields C. With A false, "A&B|C" ends as false at the "&" and never looks at C. The passed
// value comes back only when the text holds no name.
static BOOL EvaluateExpressionOn(const char *text, BOOL value, const FeatureNode *node, DriverContext *ctx) {
  BOOL v = value;
  bool first = true;
  char op = '|';
  size_t p = 0;
  for (;;) {
    while (IsBlank(text[p])) ++p;
    bool negated = false;
    // One "!" is taken, and it must touch its name: "! A" yields an empty name, which ends the
    // evaluation.
    if (text[p] == '!') {
      negated = true;
      ++p;
    }
    char name[PRESET_EXPRESSION_CHARS];
    size_t n = 0;
    while (!EndsName(text[p]) && n + 1 < sizeof name) name[n++] = text[p++];
    while (!EndsName(text[p])) ++p;
    name[n] = 0;
    // An empty name ends the evaluation with the value so far; this covers blank text, a trailing
    // operator and doubled operators such as "A||B".
    if (n == 0) break;
    bool evaluated = false;
    // The operand replaces the value instead of being combined with it. That works because "&" is
    // reached only with a true value, and "|" evaluates its operand only after a false one.
    if (first || !(op == '|' && v)) {
      v = OperandValue(name, negated, node, ctx);
      evaluated = true;
    }
    first = false;
    while (IsBlank(text[p])) ++p;
    if (text[p] == 0) break;
    char next = '|';  // two names side by side count as joined by "|"
    if (text[p] == '|' || text[p] == '&') next = text[p++];
    if (evaluated && !v && next == '&') {
      v = FALSE;
      break;
    }
    op = next;
  }
  return v;
}

BOOL EvaluateOptionExpression(const char *expression, BOOL value, DriverContext *ctx) {
  if (expression == nullptr || ctx == nullptr) return value;
  const FeatureNode *node = ConditionFeature(ctx);
  // Without the condition feature no name can be judged, so the caller's value stands.
  if (node == nullptr) return value;
  char text[PRESET_EXPRESSION_CHARS];
  size_t n = 0;
  while (expression[n] != 0 && n + 1 < sizeof text) {
    text[n] = expression[n];
    ++n;
  }
  text[n] = 0;
  return EvaluateExpressionOn(text, value, node, ctx);
}

BOOL EvaluatePresetCondition(LPCWSTR path, DriverContext *ctx) {
  if (path == nullptr || ctx == nullptr || ctx->work == nullptr) return TRUE;
  const FeatureNode *node = ConditionFeature(ctx);
  if (node == nullptr) return TRUE;
  BOOL result = TRUE;
  // Groups are joined by "and", the members of a group by "or". If 0_0 is false, 0_1 true and 1_0
  // false with no 1_1, group 0 passes, group 1 fails and the result is FALSE.
  for (int g = 0; g <= 9 && result; ++g) {
    for (int m = 0; m <= 9; ++m) {
      WCHAR key[24] = u"ConditionOption";
      // "ConditionOption" is 15 characters long, so the digits land at 15 and 17, giving keys from
      // ConditionOption0_0 to ConditionOption9_9.
      key[15] = static_cast<WCHAR>(u'0' + g);
      key[16] = u'_';
      key[17] = static_cast<WCHAR>(u'0' + m);
      key[18] = 0;
      WCHAR wide[PRESET_EXPRESSION_CHARS] = {};
      ReadIniString(PRESET_SECTION_CONDITION, key, u"", wide, PRESET_EXPRESSION_CHARS, path);
      // The first missing or empty member ends its group, so members must be numbered without
      // gaps. A group without member 0 leaves the result true and does not block later groups.
      if (wide[0] == 0) break;
      char text[PRESET_EXPRESSION_CHARS];
      size_t i = 0;
      // Characters beyond ASCII become "?"; a plain cast would turn U+0141 into "A" and could form
      // a different name.
      for (; wide[i] != 0 && i + 1 < sizeof text; ++i) text[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
      text[i] = 0;
      result = EvaluateExpressionOn(text, result, node, ctx);
      if (result) break;
    }
  }
  return result;
}

BOOL IsPresetFileWithoutWatermark(LPCWSTR path, DriverContext *ctx) {
  if (path == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  // With this setting at 0 the file is not examined at all and passes.
  if (GetSettingRaw(ctx, kQdmFunc2SelectTintBlockUI, nullptr) == 0) return TRUE;
  DWORD length = 0;
  LPCWSTR extension = FindExtension(path, &length);
  LPCWSTR section = nullptr;
  // The extension decides which section holds the settings: the store's section for "qsr", the
  // language code for "qsd". Any other extension leaves no section and gives FALSE.
  if (extension != nullptr && length == 3 && StartsWithNoCase(extension, "qsr")) section = GetStoreSectionName(ctx);
  else if (extension != nullptr && length == 3 && StartsWithNoCase(extension, "qsd")) section = GetStoreLanguageCode(ctx);
  const WCHAR *key = GetItemKeyName(ctx, kQdmFuncSelectWaterMark);
  if (section == nullptr || section[0] == 0 || key == nullptr) return FALSE;
  // A missing key reads as 0 and so counts as no watermark.
  return ReadIniInt(section, key, 0, path) == 0 ? TRUE : FALSE;
}

BOOL AcceptInstallFile(LPCWSTR, DriverContext *) { return TRUE; }

BOOL HasPrinterSectionStamp(LPCWSTR path, DriverContext *ctx) {
  if (path == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  LPCWSTR section = GetStoreSectionName(ctx);
  if (section == nullptr || section[0] == 0) return FALSE;
  // 0xFFFF marks a missing key; a version of 0 still counts as a stamp.
  return ReadIniInt(section, STAMP_KEY_VERSION, 0xFFFF, path) != 0xFFFF ? TRUE : FALSE;
}

// ---- Registration ----

BOOL RegisterInstalledPreset(LPCWSTR, LPCWSTR copyPath, LPCWSTR name, LPCWSTR comment, DWORD flags,
                             DriverContext *ctx) {
  // The result is TRUE on every path, also when the file is skipped, so it does not tell whether
  // an entry was added.
  if (ctx == nullptr || ctx->work == nullptr || copyPath == nullptr) return TRUE;
  // The file's conditions are read from the copy, which therefore must already carry its
  // "condition" and "disable" sections.
  if ((flags & INSTALL_FLAG_CONDITIONS) != 0 &&
      !(IsPresetEnabledForModel(copyPath, ctx) && EvaluatePresetCondition(copyPath, ctx) &&
        IsPresetFileWithoutWatermark(copyPath, ctx)))
    return TRUE;
  AppendPresetEntry(ctx, copyPath, name == nullptr || name[0] == 0 ? u"NoName" : name,
                    comment != nullptr ? comment : u"");
  return TRUE;
}

DWORD ReadQualityName(LPCWSTR path, LPCWSTR section, LPWSTR buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  if (path == nullptr || section == nullptr) return 0;
  // No size is passed in, so the buffer must hold PRESET_EXPRESSION_CHARS characters.
  return ReadIniString(section, u"qualityname", u"", buffer, PRESET_EXPRESSION_CHARS, path);
}

void FormatQualityNameKey(LPWSTR buffer, DWORD n, DWORD kind) {
  if (buffer == nullptr) return;
  FormatQualityKey(buffer, PRESET_KEY_CHARS, n);
  if (kind == 1) {
    size_t length = WideTextLength(buffer);
    // The 5 is the four letters and the NUL. Without room for them the key stays unsuffixed.
    if (length + 5 < PRESET_KEY_CHARS) CopyWideBounded(buffer + length, 5, u"Name");
  }
}

BOOL AppendQualityEntry(DriverContext *ctx, LPCWSTR copyPath, LPCWSTR name) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return FALSE;
  // The list has no bound of its own: each entry is appended after the last.
  UINT n = ReadIniInt(section, STORE_KEY_QUALITY_COUNT, 0, store);
  WCHAR key[PRESET_KEY_CHARS];
  // Entries count from 0, so the old count is the new index: with a count of 2, entry 2 is written
  // and the count becomes 3. The count goes last, so an entry is listed only after its keys were
  // written.
  FormatQualityNameKey(key, n, 0);
  WriteIniString(section, key, copyPath != nullptr ? copyPath : u"", store);
  FormatQualityNameKey(key, n, 1);
  WriteIniString(section, key, name != nullptr ? name : u"NoName", store);
  WCHAR count[16];
  wsprintfW(count, u"%u", n + 1);
  WriteIniString(section, STORE_KEY_QUALITY_COUNT, count, store);
  return TRUE;
}

BOOL RegisterInstalledQuality(LPCWSTR, LPCWSTR copyPath, LPCWSTR name, DWORD, DriverContext *ctx) {
  return AppendQualityEntry(ctx, copyPath, name);
}

void ResetQualityCount(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (store == nullptr || store[0] == 0 || section == nullptr || section[0] == 0) return;
  // Only the count is reset. The old entries' keys stay in the store until later appends write
  // over them.
  WriteIniString(section, STORE_KEY_QUALITY_COUNT, u"0", store);
}

// ---- Copies ----

BOOL CopyIniSection(LPCWSTR destination, LPCWSTR toSection, LPCWSTR source, LPCWSTR fromSection) {
  if (destination == nullptr || toSection == nullptr || source == nullptr || fromSection == nullptr) return FALSE;
  WCHAR *text = static_cast<WCHAR *>(AllocZero(PRESET_SECTION_CHARS * sizeof(WCHAR)));
  if (text == nullptr) return FALSE;
  // Removes the old section first, so that an empty or missing source section leaves none behind
  // in the destination. That case still returns TRUE.
  WriteIniString(toSection, nullptr, nullptr, destination);
  DWORD n = GetPrivateProfileSectionW(fromSection, text, PRESET_SECTION_CHARS, source);
  if (n > 0) {
    WritePrivateProfileSectionW(toSection, text, destination);
    // Three null names make Windows flush its cached copy of the file.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, destination);
  }
  FreeIfNotNull(text);
  return TRUE;
}

BOOL CopyPresetFile(LPCWSTR destination, LPCWSTR source, DWORD kind, DriverContext *ctx) {
  if (destination == nullptr || source == nullptr || ctx == nullptr || ctx->work == nullptr) return FALSE;
  if (!FileExists(source)) return FALSE;
  // Both sections are copied on their own because RegisterInstalledPreset later judges the copy by
  // them.
  if (!CopyIniSection(destination, PRESET_SECTION_CONDITION, source, PRESET_SECTION_CONDITION)) return FALSE;
  if (!CopyIniSection(destination, PRESET_SECTION_DISABLE, source, PRESET_SECTION_DISABLE)) return FALSE;
  // The context's settings serve as the workspace for the copy: the source is loaded into them and
  // saved out again. Add no return between this push and the pop below, or the caller's settings
  // stay replaced.
  PushSettingsSnapshot(ctx);
  DWORD flags = kind | SETTINGS_FILE_FROM_LANGUAGE;
  LoadSettingsFile(ctx->printer, source, flags, ctx);
  BOOL ok = SaveSettingsFile(ctx->printer, destination, flags, ctx);
  WCHAR readonly[PRESET_EXPRESSION_CHARS] = {};
  // The value moves between sections: it is read under the language code in the source and written
  // under the store's section in the destination. When it is missing or empty, no key is written.
  ReadIniString(GetStoreLanguageCode(ctx), u"Readonly", u"", readonly, PRESET_EXPRESSION_CHARS, source);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (readonly[0] != 0 && section != nullptr && section[0] != 0) WriteIniString(section, u"Readonly", readonly, destination);
  PopSettingsSnapshot(ctx, TRUE);
  return ok;
}
