// A first byte picks the installation or store file the rest becomes; its readers then
// run on a full context.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "model/description_cache.h"
#include "persistence/batch_install.h"
#include "persistence/device_store.h"
#include "persistence/first_run.h"
#include "persistence/free_size_slots.h"
#include "persistence/lock_defaults.h"
#include "persistence/model_registry.h"
#include "persistence/preset_install.h"
#include "persistence/scenario_bundle.h"
#include "persistence/settings_files.h"
#include "persistence/stamp_store.h"
#include "persistence/store_migration.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/store_paths.h"

namespace {

enum FileKind {
  kStore,
  kDriverIni,
  kFirstRun,
  kBatchIni,
  kInstalledPreset,
  kBundleList,
  kModelRegistry,
  kKinds
};

constexpr const char16_t *kPreset = u"C:\\_korv\\fuzzed.qsd";
constexpr const char16_t *kPresetCopy = u"C:\\_korv\\fuzzed-copy.qsr";
// The user's settings file whose list file names its scenario bundle, a bundle folder the
// list file may name, and a file outside every bundle folder that no list file may remove.
constexpr const char16_t *kUserFile = u"C:\\_korv\\fuzzed.qst";
constexpr const char16_t *kListFile = u"C:\\_korv\\fuzzed.lst";
constexpr const char16_t *kBundleFolder = u"C:\\_korv\\korv\\20261217000000fuzzed";
constexpr const char16_t *kBundleMain = u"C:\\_korv\\korv\\20261217000000fuzzed\\fuzzed.qst";
constexpr const char16_t *kOutside = u"C:\\_korv\\keep\\fuzzed.qst";

struct State {
  DriverContext *ctx = nullptr;
  korvfuzz::ContextSnapshot snapshot;
  std::u16string paths[kKinds];
  std::string before[kKinds];  // the files as set up, put back after each input
  bool existed[kKinds] = {};
  korvfuzz::HostFiles made;  // the data folders' files as set up
  std::string stateFile, stateBytes;  // the printer's spooler state as set up
};

// The sample description with the condition feature of installed presets added: options
// Opt_Duplex, Opt_HDD and Opt_Bank, each disabled while its unit is fitted, so that a
// preset's option expressions are judged against rules.
bool AddConditionFeature() {
  const std::string path = FuzzHostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD");
  std::string text;
  if (!korvfuzz::ReadHostFile(path, &text)) return false;
  struct Insert {
    const char *after;  // a line start the lines go after (before, for the feature itself)
    bool before;
    const char *lines;
  };
  const Insert inserts[] = {
      {"*Judge 1=", true,
       "*OpenUI *QPD_ConditionOption: PickOne\n*DefaultQPD_ConditionOption: Opt_Duplex\n"
       "*QPD_ConditionOption Opt_Duplex: \"DUPLEX\"\n*QPD_ConditionOption Opt_HDD: \"HDD\"\n"
       "*QPD_ConditionOption Opt_Bank: \"BANK\"\n*CloseUI\n"},
      {"*Judge 22=", false,
       "*Judge 23=DuplexFitted: QPD_OptionDuplex == 1\n*Judge 24=ManualFitted: QPD_OptionManualTray == 1\n"
       "*Judge 25=FinisherFitted: QPD_OptionFin2000 == 1\n"},
      {"*Item 4=", false,
       "*Item 5=ConditionOptions: { Opt_Duplex DuplexFitted NULL NULL Opt_HDD ManualFitted NULL NULL Opt_Bank "
       "FinisherFitted NULL NULL }\n"},
      {"*Exclusive: {", false, "    QPD_ConditionOption NULL NULL ConditionOptions NULL NULL NULL NULL\n"},
  };
  for (const Insert &in : inserts) {
    size_t at = text.find(std::string("\n") + in.after);
    if (at == std::string::npos) return false;
    ++at;
    if (!in.before) at = text.find('\n', at) + 1;
    text.insert(at, in.lines);
  }
  return korvfuzz::ReplaceHostFileBytes(path, text.data(), text.size());
}

State *Setup() {
  korvfuzz::FilesFixture();
  if (!AddConditionFeature()) FuzzFail("cannot add the condition feature to the description");
  FreeDescriptionCache();
  auto *s = new State();
  s->ctx = korvfuzz::MakeFullContext(2);
  if (s->ctx == nullptr) FuzzFail("cannot make the context");
  s->paths[kStore] = GetUserStorePath(s->ctx);
  s->paths[kDriverIni] = GetDriverIniPath(s->ctx);
  WCHAR firstRun[MAX_PATH] = {};
  GetFirstRunIniPath(s->ctx, firstRun, MAX_PATH);
  s->paths[kFirstRun] = firstRun;
  s->paths[kInstalledPreset] = kPreset;
  LPCWSTR batch = GetSystemBatchIniPath(s->ctx);
  if (batch != nullptr) s->paths[kBatchIni] = batch;
  s->paths[kBundleList] = kListFile;
  WCHAR registry[MAX_PATH] = {};
  BuildPathInSystemDir(registry, MAX_PATH, MODEL_REGISTRY_FILE);
  s->paths[kModelRegistry] = registry;
  CreateDirectoryW(u"C:\\_korv\\keep", nullptr);
  korvfuzz::WriteMachineFile(kOutside, "[s]\r\nk=1\r\n", 10);
  for (int k = 0; k < kKinds; ++k)
    if (!s->paths[k].empty()) s->existed[k] = korvfuzz::ReadMachineFile(s->paths[k].c_str(), &s->before[k]);
  // The feature is there: a condition on an enabled option's absence fails.
  const char kProbe[] = "[condition]\r\nConditionOption0_0=!Opt_HDD\r\n";
  korvfuzz::WriteMachineFile(kPreset, kProbe, sizeof(kProbe) - 1);
  if (EvaluatePresetCondition(kPreset, s->ctx)) FuzzFail("the description has no condition feature");
  DeleteFileW(kPreset);
  s->snapshot.Take(s->ctx);
  s->made.Take({FuzzHostPath("drives/c/_korv"), FuzzHostPath("drives/c/Users")});
  s->stateFile = korvfuzz::PrinterStateFile(korvfuzz::FilesFixture().printer);
  if (s->stateFile.empty() || !korvfuzz::ReadHostFile(s->stateFile, &s->stateBytes)) FuzzFail("no printer state file");
  return s;
}

void ReadStore(DriverContext *ctx) {
  const HANDLE admin = korvfuzz::FilesFixture().admin;
  GetPresetCount(ctx);
  GetQualityCount(ctx);
  LoadChapterLimits(ctx);
  LoadAllFreeSizes(ctx);
  const DWORD stamps = GetStampCount(ctx);
  for (DWORD n = 0; n < stamps && n < 4; ++n) LoadStampSlot(ctx, n);
  LoadDefaultSection(ctx);
  LoadPrinterItems(admin, ctx, STORE_CLASS_ALL, STORE_MODE_PLAIN);
}

void ReadDriverIni(DriverContext *ctx) {
  const DWORD sizes = GetDefaultFreeSizeCount(ctx);
  for (DWORD n = 0; n < sizes; ++n) LoadDefaultFreeSizeSection(ctx, n);
  const DWORD stamps = GetDefaultStampCount(ctx);
  for (DWORD n = 0; n < stamps && n < 4; ++n) LoadDefaultStamp(ctx, n);
  LoadSpecialFunctionSettings(korvfuzz::FilesFixture().admin, ctx);
}

void ReadFirstRun(DriverContext *ctx) {
  const std::u16string &printer = korvfuzz::FilesFixture().printer;
  ReadFirstRunIni(printer.c_str(), ctx);
  ApplyFirstRunDefaults(printer.c_str(), ctx);
}

void ReadInstalledPreset(DriverContext *ctx) {
  IsPresetEnabledForModel(kPreset, ctx);
  EvaluatePresetCondition(kPreset, ctx);
  IsPresetFileWithoutWatermark(kPreset, ctx);
  HasPrinterSectionStamp(kPreset, ctx);
  AcceptInstallFile(kPreset, ctx);
  WCHAR name[PRESET_EXPRESSION_CHARS] = {};
  ReadQualityName(kPreset, GetStoreSectionName(ctx), name);
  if (name[PRESET_EXPRESSION_CHARS - 1] != 0) FuzzFail("a quality name is not terminated inside its buffer");
  CopyPresetFile(kPresetCopy, kPreset, SETTINGS_FILE_PRESET, ctx);
  CopyPresetFile(kPresetCopy, kPreset, SETTINGS_FILE_QUALITY, ctx);
  DeleteFileW(kPresetCopy);
}

void ReadBatchIni(DriverContext *ctx) {
  LPCWSTR file = GetSystemBatchIniPath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  if (file == nullptr || section == nullptr) return;
  IsBatchSectionEmpty(file, section);
  HasSystemBatchSection(ctx);
  IsDrvInstSet(file, section);
  WCHAR bundle[BATCH_PATH_CHARS] = {};
  GetBatchDefaultQst(bundle, ctx);
  if (bundle[BATCH_PATH_CHARS - 1] != 0) FuzzFail("a batch path is not terminated inside its buffer");
  ApplySystemBatchIni(ctx);
}

// The list file names the bundle to delete: only a bundle folder of the shared data
// folder may go, never a file elsewhere.
void ReadBundleList(DriverContext *ctx) {
  CreateDirectoryW(u"C:\\_korv\\korv", nullptr);
  CreateDirectoryW(kBundleFolder, nullptr);
  korvfuzz::WriteMachineFile(kBundleMain, "[s]\r\n", 5);
  DeleteScenarioForFile(kUserFile, ctx);
  if (GetFileAttributesW(kOutside) == INVALID_FILE_ATTRIBUTES) FuzzFail("a list file removed a file outside the bundle folders");
  if (GetFileAttributesW(kListFile) != INVALID_FILE_ATTRIBUTES) FuzzFail("the list file outlived its bundle's deletion");
}

// The registry file is compared with the driver and installation INI files and brought
// in step (a second sync then finds nothing to change); its values read back terminated.
void ReadModelRegistry(DriverContext *ctx) {
  LPWSTR section = GetModelRegistrySection(ctx);
  if (section != nullptr) {
    WCHAR loadDll[MAX_PATH] = {}, resDll[MAX_PATH] = {}, version[MAX_PATH] = {};
    ReadModelRegistryValues(section, loadDll, resDll, version, MAX_PATH);
    if (loadDll[MAX_PATH - 1] != 0 || resDll[MAX_PATH - 1] != 0 || version[MAX_PATH - 1] != 0)
      FuzzFail("a registry value is not terminated inside its buffer");
  }
  BOOL differs = FALSE;
  SyncModelRegistrySections(ctx, &differs);
  SyncModelRegistryEntry(ctx);
}

}  // namespace

// The files: the per-user store, the driver INI, the first-run file, the batch INI, an
// installed preset with its "condition" and "disable" sections, the bundle list file and
// the model registry file. The context keeps its layout, lists and printer name, and
// its settings are put back afterwards, as are the files the readers wrote.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static State *s = Setup();
  if (size == 0) return 0;
  const int kind = data[0] % kKinds;
  const std::u16string &path = s->paths[kind];
  if (path.empty()) return 0;
  if (!korvfuzz::WriteMachineFile(path.c_str(), data + 1, size - 1)) FuzzFail("cannot write the file");
  switch (kind) {
    case kStore: ReadStore(s->ctx); break;
    case kDriverIni: ReadDriverIni(s->ctx); break;
    case kFirstRun: ReadFirstRun(s->ctx); break;
    case kBatchIni: ReadBatchIni(s->ctx); break;
    case kInstalledPreset: ReadInstalledPreset(s->ctx); break;
    case kBundleList: ReadBundleList(s->ctx); break;
    case kModelRegistry: ReadModelRegistry(s->ctx); break;
    default: break;
  }
  s->snapshot.Check(s->ctx, "a reader changed the context's layout, lists or printer name");
  s->snapshot.Restore(s->ctx);
  // Every file the readers may have written is put back.
  for (int k = 0; k < kKinds; ++k) {
    if (s->paths[k].empty()) continue;
    std::string now;
    bool present = korvfuzz::ReadMachineFile(s->paths[k].c_str(), &now);
    if (present == s->existed[k] && now == s->before[k]) continue;
    if (s->existed[k])
      korvfuzz::WriteMachineFile(s->paths[k].c_str(), s->before[k].data(), s->before[k].size());
    else
      DeleteFileW(s->paths[k].c_str());
  }
  s->made.RemoveNew();
  std::string state;
  if (!korvfuzz::ReadHostFile(s->stateFile, &state) || state != s->stateBytes)
    korvfuzz::ReplaceHostFileBytes(s->stateFile, s->stateBytes.data(), s->stateBytes.size());
  return 0;
}
