// Bytes as a settings file, loaded into a full context with the flag words of the dialog's
// open, a preset and a quality list.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "persistence/settings_files.h"
#include "platform/windows.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

namespace {

constexpr const char16_t *kFile = u"C:\\_korv\\fuzzed.qst";
// The quality copy a failed quality load would be rebuilt from: kept missing.
constexpr const char16_t *kQualityCopy = u"C:\\_korv\\fuzzed.qsq";
constexpr const char16_t *kOtherPrinter = u"Other Printer";

struct State {
  DriverContext *ctx = nullptr;
  korvfuzz::ContextSnapshot snapshot;
  std::u16string store;
  std::string storeBytes;   // the store as set up, put back when an input changed it
  std::u16string otherSection;
};

// One room for the section reads of every input (made once: filling 64 K characters per read
// cost more than the load it checks).
std::u16string Section(LPCWSTR name, LPCWSTR path) {
  static std::vector<char16_t> *buffer = new std::vector<char16_t>(65536);
  DWORD n = GetPrivateProfileSectionW(name, buffer->data(), static_cast<DWORD>(buffer->size()), path);
  return std::u16string(buffer->data(), n);
}

State *Setup() {
  auto *s = new State();
  s->ctx = korvfuzz::MakeFullContext(2);
  if (s->ctx == nullptr) FuzzFail("cannot make the context");
  SetSettingRaw(s->ctx, kQdmUseUserMacro, 0);
  s->store = GetUserStorePath(s->ctx);
  // Another printer's sections in the same store.
  WritePrivateProfileStringW(kOtherPrinter, u"QstVersion", u"322", s->store.c_str());
  WritePrivateProfileStringW(kOtherPrinter, u"qdmMediaType", u"3", s->store.c_str());
  WritePrivateProfileStringW(kOtherPrinter, u"Count", u"1", s->store.c_str());
  WritePrivateProfileStringW(u"Other Printer.DefaultSection", u"qdmCopies", u"2", s->store.c_str());
  s->otherSection = Section(kOtherPrinter, s->store.c_str()) + u"|" +
                    Section(u"Other Printer.DefaultSection", s->store.c_str());
  korvfuzz::ReadMachineFile(s->store.c_str(), &s->storeBytes);
  DeleteFileW(kQualityCopy);
  s->snapshot.Take(s->ctx);
  return s;
}

}  // namespace

// A load changes neither the file nor another printer's sections of the store, and keeps
// the context's layout, lists and printer name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static State *s = Setup();
  if (!korvfuzz::WriteMachineFile(kFile, data, size)) FuzzFail("cannot write the settings file");
  const std::string input(reinterpret_cast<const char *>(data), size);
  // The last byte also picks the library whose loads run (the user interface's, the settings
  // API's or the rendering library's); the file is the whole input.
  SelectCoreBuild(size > 0 ? data[size - 1] % CORE_BUILD_COUNT : CORE_BUILD_UI);
  static const DWORD kFlags[] = {0, SETTINGS_FILE_PRESET, SETTINGS_FILE_QUALITY};
  for (DWORD flags : kFlags) {
    s->snapshot.Restore(s->ctx);
    LoadSettingsFile(korvfuzz::FilesFixture().admin, kFile, flags, s->ctx);
    s->snapshot.Check(s->ctx, "a settings-file load changed the context's layout, lists or printer name");
    std::string after;
    if (!korvfuzz::ReadMachineFile(kFile, &after) || after != input) FuzzFail("a settings-file load changed the file");
    std::u16string other = Section(kOtherPrinter, s->store.c_str()) + u"|" +
                           Section(u"Other Printer.DefaultSection", s->store.c_str());
    if (other != s->otherSection) FuzzFail("a settings-file load changed another printer's store sections");
  }
  SelectCoreBuild(CORE_BUILD_UI);
  s->snapshot.Restore(s->ctx);
  std::string store;
  if (!korvfuzz::ReadMachineFile(s->store.c_str(), &store) || store != s->storeBytes)
    korvfuzz::WriteMachineFile(s->store.c_str(), s->storeBytes.data(), s->storeBytes.size());
  return 0;
}
