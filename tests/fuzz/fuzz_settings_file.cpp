// Bytes as a settings file, loaded into a full context with the flag words of the dialog's
// open, a preset and a quality list, and test-loaded under a snapshot as the file dialogs do.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "context/context_cache.h"
#include "context/context_create.h"
#include "persistence/settings_files.h"
#include "platform/windows.h"
#include "services/core_build.h"
#include "services/file_locations.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings/snapshots.h"
#include "settings_block.h"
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

// The settings block's bytes with the font-list slots blanked: a restore brings back the
// snapshot's own copies of the lists, equal in content at other addresses.
std::string BlockBytes(DriverContext *ctx) {
  std::string bytes(reinterpret_cast<const char *>(ctx->settings), GetSettingsBlockSize());
  for (DWORD list : {kQdmFontTable, kQdmDeviceFont, kQdmOptionFont, kQdmInstOptionFont}) {
    const BYTE *slot = GetDevmodeListSlot(ctx->settings, list);
    if (slot == nullptr) continue;
    const size_t at = static_cast<size_t>(slot - reinterpret_cast<const BYTE *>(ctx->settings));
    if (at + sizeof(void *) <= bytes.size()) std::memset(&bytes[at], 0, sizeof(void *));
  }
  return bytes;
}

// The file dialogs' test load: whatever the store error, the settings and the change-class
// word are as before.
void CheckTestLoad(State *s) {
  s->snapshot.Restore(s->ctx);
  const std::string before = BlockBytes(s->ctx);
  const DWORD changeClass = s->ctx->work->changeClass;
  if (!PushSettingsSnapshot(s->ctx)) FuzzFail("the test load's snapshot was refused");
  SetContextLastError(s->ctx, 0);
  LoadSettingsFile(korvfuzz::FilesFixture().admin, kFile, 0x20004, s->ctx);
  PopSettingsSnapshot(s->ctx, TRUE);
  if (BlockBytes(s->ctx) != before) FuzzFail("a test load under a snapshot changed the settings block");
  if (s->ctx->work->changeClass != changeClass) FuzzFail("a test load under a snapshot changed the change classes");
}

// The state of the build asked for. The build never changes under a live context, so a
// change of build ends the context of the last one and makes the next one's under the new
// build (the store is set up again and the same).
State *StateFor(DWORD build) {
  static State *s = nullptr;
  static DWORD current = CORE_BUILD_COUNT;
  if (s != nullptr && current == build) return s;
  if (s != nullptr) {
    ReleaseContextEx(s->ctx, CTX_RELEASE_DESTROY);
    PurgeContextCache(TRUE);
    delete s;
    s = nullptr;
  }
  if (!SelectCoreBuild(build)) FuzzFail("the build was refused with no context alive");
  current = build;
  s = Setup();
  return s;
}

}  // namespace

// A load changes neither the file nor another printer's sections of the store, and keeps
// the context's layout, lists and printer name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The last byte also picks the library whose loads run (the user interface's, the settings
  // API's or the rendering library's); the file is the whole input.
  State *s = StateFor(size > 0 ? data[size - 1] % CORE_BUILD_COUNT : CORE_BUILD_UI);
  if (!korvfuzz::WriteMachineFile(kFile, data, size)) FuzzFail("cannot write the settings file");
  const std::string input(reinterpret_cast<const char *>(data), size);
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
  CheckTestLoad(s);
  s->snapshot.Restore(s->ctx);
  std::string store;
  if (!korvfuzz::ReadMachineFile(s->store.c_str(), &store) || store != s->storeBytes)
    korvfuzz::WriteMachineFile(s->store.c_str(), s->storeBytes.data(), s->storeBytes.size());
  return 0;
}
