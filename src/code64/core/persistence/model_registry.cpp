// The machine-wide model registry file kept in step with the driver and installation INI
// files, and the file-expanding programs of the driver INI started one after the other.
#include "persistence/model_registry.h"

#include <cstdio>

#include "driver_description.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/text_conversion.h"
#include "services/wide_text.h"

// Copies the DLL, resource library and version entries of the driver's model sections from the
// installation and driver INI files into a registry file in the system folder. A single heap-held
// ModelValues is refilled for each section, then either written out or compared. The numbered
// sections come first, and the single "Models" form is used when there are none. The sync entry
// point runs a comparing pass and starts a writing pass if something differs. Separately, programs
// listed in the driver INI are started one after the other, each with a bounded wait.
#define VALUE_CHARS 260u
#define KEY_CHARS 32u
#define SECTION_MODELS u"Models"
#define SECTION_EXPAND u"Expand File"
#define COMMAND_LINE_CHARS 2u

// Shared by the whole process and read by RunOneProgram at the moment of each wait, so a change
// also affects the rest of a running list.
static DWORD g_waitLimit = EXPAND_FILE_WAIT_MS;

void SetExpandFileWaitLimit(DWORD milliseconds) { g_waitLimit = milliseconds == 0 ? EXPAND_FILE_WAIT_MS : milliseconds; }

// The values one model section needs, read and compared together.
struct ModelValues {
  // Serves as the section name in the source INI files and in the registry file alike.
  WCHAR section[KORV_MODEL_SECTION_CHARS];
  WCHAR loadDll32[VALUE_CHARS];  // installation INI
  WCHAR version32[VALUE_CHARS];
  WCHAR resDll[VALUE_CHARS];     // driver INI (numbered form) or the description's name
  // This and the next two fields are filled by RegistryDiffers alone; a writing pass does not use
  // them.
  WCHAR loadDll[VALUE_CHARS];    // registry file
  WCHAR registryResDll[VALUE_CHARS];
  WCHAR version[VALUE_CHARS];
  // Set once by NewModelValues and kept across sections; when it is empty, WriteRegistryValues
  // does nothing.
  WCHAR registryPath[MAX_PATH];
};

// Appends the decimal number to the prefix, so u"Models" and 3 give "Models3". The largest DWORD
// has 10 digits, which fits the 12-character arrays with the NUL.
static void FormatNumbered(LPWSTR out, DWORD capacity, LPCWSTR prefix, DWORD n) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(n));
  WCHAR number[12];
  int i = 0;
  for (; digits[i] != 0; ++i) number[i] = static_cast<WCHAR>(digits[i]);
  number[i] = 0;
  JoinWideBounded(out, capacity, prefix, number);
}

// A model section name of the driver INI: at most 32 characters, leading spaces dropped.
static void ReadModelSectionName(DriverContext *ctx, LPCWSTR section, LPWSTR out) {
  // Emptied first because callers take an empty name as "no such section", whichever step gave up.
  out[0] = 0;
  LPCWSTR ini = GetDriverIniPath(ctx);
  LPCWSTR model = GetModelName(ctx);
  if (ini == nullptr || ini[0] == 0 || model == nullptr || model[0] == 0) return;
  WCHAR raw[KORV_MODEL_SECTION_CHARS];
  ReadIniString(section, model, u"", raw, KORV_MODEL_SECTION_CHARS, ini);
  // A value made up of spaces alone ends as an empty name and so counts as absent.
  LPCWSTR start = raw;
  while (*start == u' ') ++start;
  CopyWideBounded(out, KORV_MODEL_SECTION_CHARS, start);
}

// Turns a missing name into an empty string, so callers can test the first character without a
// null check.
static LPCWSTR ResourceLibraryName(DriverContext *ctx) {
  LPCWSTR name = GetDescriptionText(GetContextDescription(ctx), DD_RESOURCE_LIBRARY);
  return name != nullptr ? name : u"";
}

// Both outputs must hold `size` characters. They are emptied before the other checks, so a null
// context or section leaves empty strings rather than old text.
void ReadInstallDllAndVersion(DriverContext *ctx, LPCWSTR section, LPWSTR loadDll, LPWSTR version, DWORD size) {
  if (loadDll == nullptr || version == nullptr || size == 0) return;
  loadDll[0] = 0;
  version[0] = 0;
  LPCWSTR ini = ctx != nullptr ? GetInstallIniPath(ctx) : nullptr;
  if (section == nullptr || ini == nullptr || ini[0] == 0) return;
  ReadIniString(section, u"LoadDll32", u"", loadDll, size, ini);
  ReadIniString(section, u"Version32", u"", version, size, ini);
}

// The three outputs share one `size` in characters. Without a section or a system path they come
// back empty, which RegistryDiffers then compares like stored values.
void ReadModelRegistryValues(LPCWSTR section, LPWSTR loadDll, LPWSTR resDll, LPWSTR version, DWORD size) {
  if (loadDll == nullptr || resDll == nullptr || version == nullptr || size == 0) return;
  loadDll[0] = resDll[0] = version[0] = 0;
  WCHAR path[MAX_PATH];
  BuildPathInSystemDir(path, MAX_PATH, MODEL_REGISTRY_FILE);
  if (section == nullptr || path[0] == 0) return;
  ReadIniString(section, u"LoadDll", u"", loadDll, size, path);
  ReadIniString(section, u"ResDll", u"", resDll, size, path);
  ReadIniString(section, u"Version", u"", version, size, path);
}

// The install values of one section (and, numbered, the driver INI's "ResDll").
static void ReadSourceValues(DriverContext *ctx, ModelValues *v, bool numbered) {
  ReadInstallDllAndVersion(ctx, v->section, v->loadDll32, v->version32, VALUE_CHARS);
  // The structure is reused from section to section, so the name of the previous one must not
  // survive when the driver INI has no path.
  v->resDll[0] = 0;
  if (numbered) {
    LPCWSTR ini = GetDriverIniPath(ctx);
    if (ini != nullptr && ini[0] != 0) ReadIniString(v->section, u"ResDll", u"", v->resDll, VALUE_CHARS, ini);
  } else {
    CopyWideBounded(v->resDll, VALUE_CHARS, ResourceLibraryName(ctx));
  }
}

// Empty source values are skipped, so an entry already in the registry file is kept rather than
// blanked.
static void WriteRegistryValues(const ModelValues *v) {
  if (v->registryPath[0] == 0) return;
  if (v->loadDll32[0] != 0) WriteIniString(v->section, u"LoadDll", v->loadDll32, v->registryPath);
  if (v->resDll[0] != 0) WriteIniString(v->section, u"ResDll", v->resDll, v->registryPath);
  if (v->version32[0] != 0) WriteIniString(v->section, u"Version", v->version32, v->registryPath);
}

// A value absent on both sides reads as empty twice and counts as equal. Case is ignored, so
// "ABC.DLL" matches "abc.dll".
static bool RegistryDiffers(ModelValues *v) {
  ReadModelRegistryValues(v->section, v->loadDll, v->registryResDll, v->version, VALUE_CHARS);
  return lstrcmpiW(v->loadDll32, v->loadDll) != 0 || lstrcmpiW(v->resDll, v->registryResDll) != 0 ||
         lstrcmpiW(v->version32, v->version) != 0;
}

// The caller frees the result with FreeIfNotNull; null means memory ran out.
static ModelValues *NewModelValues(void) {
  ModelValues *v = static_cast<ModelValues *>(AllocZero(sizeof(ModelValues)));
  if (v != nullptr) BuildPathInSystemDir(v->registryPath, MAX_PATH, MODEL_REGISTRY_FILE);
  return v;
}

// Walks "Models1", "Models2", ... up to the first without a value; writes (differs none)
// or compares each. TRUE when "Models1" names a model section.
static BOOL WalkNumberedSections(DriverContext *ctx, ModelValues *v, BOOL *differs) {
  // Without a resource library name the walk still counts sections, but neither writes nor
  // compares them.
  bool resourceNamed = ResourceLibraryName(ctx)[0] != 0;
  DWORD n = 1;
  for (;; ++n) {
    WCHAR section[KEY_CHARS];
    FormatNumbered(section, KEY_CHARS, SECTION_MODELS, n);
    ReadModelSectionName(ctx, section, v->section);
    // The first gap ends the walk: with "Models1", "Models2" and "Models4" present, the fourth is
    // not reached.
    if (v->section[0] == 0) break;
    if (!resourceNamed) continue;
    ReadSourceValues(ctx, v, true);
    // The flag is only ever raised here, so a matching section cannot hide an earlier difference;
    // the caller has to clear it beforehand.
    if (differs == nullptr) {
      WriteRegistryValues(v);
    } else if (RegistryDiffers(v)) {
      *differs = TRUE;
    }
  }
  // If "Models1" is empty the loop breaks with n still 1 and the result is FALSE; one valid
  // section leaves n at 2.
  return n > 1 ? TRUE : FALSE;
}

BOOL WriteModelRegistrySections(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  ModelValues *v = NewModelValues();
  BOOL found = v != nullptr && WalkNumberedSections(ctx, v, nullptr);
  FreeIfNotNull(v);
  return found;
}

// Compares without writing. FALSE can also mean that memory ran out, so `differs` is meaningful
// only with a TRUE result.
BOOL SyncModelRegistrySections(DriverContext *ctx, BOOL *differs) {
  if (ctx == nullptr || ctx->work == nullptr || differs == nullptr) return FALSE;
  *differs = FALSE;
  ModelValues *v = NewModelValues();
  BOOL found = v != nullptr && WalkNumberedSections(ctx, v, differs);
  FreeIfNotNull(v);
  return found;
}

// The returned text lies in the context's work area: it must not be freed, and the next call
// overwrites it.
LPWSTR GetModelRegistrySection(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return nullptr;
  ReadModelSectionName(ctx, SECTION_MODELS, ctx->work->modelRegistrySection);
  return ctx->work->modelRegistrySection[0] != 0 ? ctx->work->modelRegistrySection : nullptr;
}

// One pass of the writer or the checker; *differs none writes.
static BOOL UpdateModelRegistry(DriverContext *ctx, BOOL *differs) {
  if (ctx == nullptr || ctx->work == nullptr) return FALSE;
  ModelValues *v = NewModelValues();
  if (v == nullptr) return FALSE;
  BOOL result = TRUE;
  // The single form is tried only when "Models1" names nothing. FALSE then means that neither form
  // gave a section; a section without a resource library name is still TRUE, with nothing written.
  if (!WalkNumberedSections(ctx, v, differs)) {
    LPCWSTR section = GetModelRegistrySection(ctx);
    if (section == nullptr) {
      result = FALSE;
    } else if (ResourceLibraryName(ctx)[0] != 0) {
      CopyWideBounded(v->section, KORV_MODEL_SECTION_CHARS, section);
      ReadSourceValues(ctx, v, false);
      if (differs == nullptr) {
        WriteRegistryValues(v);
      } else if (RegistryDiffers(v)) {
        *differs = TRUE;
      }
    }
  }
  FreeIfNotNull(v);
  return result;
}

BOOL WriteModelRegistryEntry(DriverContext *ctx) { return UpdateModelRegistry(ctx, nullptr); }

// One difference rewrites the entries of all walked sections, not just the one that differed.
BOOL SyncModelRegistryEntry(DriverContext *ctx) {
  BOOL differs = FALSE;
  if (!UpdateModelRegistry(ctx, &differs)) return FALSE;
  return differs ? WriteModelRegistryEntry(ctx) : TRUE;
}

// ---- Expand-file programs ----

// Starts one program hidden and waits for it at most the wait limit; a program that
// cannot be started is skipped, one that runs longer is left running.
static void RunOneProgram(LPCWSTR program, LPCWSTR workingFolder) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // wShowWindow is ignored by the system unless this flag is set, so both are needed to hide the
  // window.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // CreateProcessW may modify its command line, so it gets a writable array instead of a literal.
  // The program itself is named by the first argument.
  WCHAR commandLine[COMMAND_LINE_CHARS] = {};
  if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, workingFolder, &startup, &process)) {
    return;
  }
  // The outcome of the wait is not needed: closing the two handles afterwards frees them here and
  // does not end a program that is still running.
  WaitForSingleObject(process.hProcess, g_waitLimit);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// Both lists take their programs from the driver folder; only the working folder differs. A count
// of 0 or less runs nothing.
static void RunProgramList(LPCWSTR ini, LPCWSTR driverDir, LPCWSTR keyPrefix, INT count, LPCWSTR workingFolder) {
  for (INT n = 1; n <= count; ++n) {
    WCHAR key[KEY_CHARS];
    WCHAR name[VALUE_CHARS];
    FormatNumbered(key, KEY_CHARS, keyPrefix, static_cast<DWORD>(n));
    ReadIniString(SECTION_EXPAND, key, u"", name, VALUE_CHARS, ini);
    // A gap in the numbering is passed over, unlike in the section walk, where it ends the loop.
    if (name[0] == 0) continue;
    WCHAR program[MAX_PATH];
    // No separator is put between folder and name, so driverDir has to end in a backslash. A path
    // that does not fit is skipped.
    if (JoinWideBounded(program, MAX_PATH, driverDir, name)) RunOneProgram(program, workingFolder);
  }
}

void RunExpandFilePrograms(DriverContext *ctx) {
  if (ctx == nullptr || ctx->work == nullptr) return;
  WCHAR ini[MAX_PATH];
  CopyWideBounded(ini, MAX_PATH, GetDriverIniPath(ctx));
  if (ini[0] == 0) return;
  // Held as signed numbers, so a negative count is treated like 0.
  INT systemCount = static_cast<INT>(ReadIniInt(SECTION_EXPAND, u"SystemDirfiles", 0, ini));
  INT driverCount = static_cast<INT>(ReadIniInt(SECTION_EXPAND, u"DriverDirfiles", 0, ini));
  if (systemCount <= 0 && driverCount <= 0) return;
  WCHAR driverDir[MAX_PATH];
  WCHAR systemDir[MAX_PATH];
  CopyWideBounded(driverDir, MAX_PATH, GetDriverDir(ctx));
  // Both folders are required before anything starts, even when one of the lists is empty.
  if (driverDir[0] == 0 || GetSystemDir(systemDir, MAX_PATH, ctx) == 0) return;
  // The whole system list is worked through before the driver list begins.
  RunProgramList(ini, driverDir, u"SystemDir", systemCount, systemDir);
  RunProgramList(ini, driverDir, u"DriverDir", driverCount, driverDir);
}
