// Fuzz target: the first byte as the lock bits (tray, media, N-up, duplex, print method,
// colour), the rest as the printer section of the one preset file the store lists. Writes
// the lock marks with those locks, then with none. Properties: every marked setting's key
// the file held (with no lock key of its own) is back with its value, its lock key is gone,
// and a key the file lacked was not added.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "modules/modules.h"
#include "platform/windows.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

namespace {

constexpr const char16_t *kPresetFile = u"C:\\_korv\\locked.qsd";
constexpr const char16_t *kNone = u"<none>";

const DWORD kLockBits[] = {kQdmLock000InfoBitTray,     kQdmLock000InfoBitMedia,     kQdmLock000InfoBitNupKind,
                           kQdmLock000InfoBitDuplex,   kQdmLock000InfoBitPrintType, kQdmLock001InfoBitColor};
const DWORD kMarked[] = {kDmDefaultSource,     kQdmMediaType,  kQdmFuncSelectNup, kQdmNUPPOSTKind, kQdmNUPType,
                         kQdmFuncSelectDuplex, kQdmDuplexType, kQdmPrnMethod,     kDmColor};

struct State {
  DriverContext *ctx = nullptr;
  std::u16string store;
  std::u16string section;
};

State *Setup() {
  auto *s = new State();
  s->ctx = korvfuzz::MakeFullContext(2);
  if (s->ctx == nullptr) FuzzFail("cannot make the context");
  s->store = GetUserStorePath(s->ctx);
  s->section = FuzzPrinterName();
  std::string list = "[";
  list.append(s->section.begin(), s->section.end());
  list.append("]\r\nCount=1\r\nPresetList0=C:\\_korv\\locked.qsd\r\n");
  if (!korvfuzz::WriteMachineFile(s->store.c_str(), list.data(), list.size())) FuzzFail("cannot write the store");
  return s;
}

// The key as read with the marks' own limit (260 characters).
std::u16string Value(const State *s, const std::u16string &key) {
  WCHAR buffer[261];
  GetPrivateProfileStringW(s->section.c_str(), key.c_str(), kNone, buffer, 261, kPresetFile);
  return buffer;
}

// A value as a write can carry it: up to a line break, the blanks before it trimmed.
std::u16string Carried(std::u16string value) {
  value = value.substr(0, value.find_first_of(u"\r\n"));
  while (!value.empty() && (value.back() == u' ' || value.back() == u'\t')) value.pop_back();
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static State *s = Setup();
  if (size == 0) return 0;
  DriverContext *ctx = s->ctx;
  std::string file = "[";
  file.append(s->section.begin(), s->section.end());
  file += "]\r\n";
  file.append(reinterpret_cast<const char *>(data) + 1, size - 1);
  if (!korvfuzz::WriteMachineFile(kPresetFile, file.data(), file.size())) FuzzFail("cannot write the preset file");

  std::vector<std::u16string> before, rawBefore, lockBefore;
  for (DWORD id : kMarked) {
    const std::u16string key = GetItemKeyName(ctx, id);
    rawBefore.push_back(Value(s, key));
    before.push_back(Carried(rawBefore.back()));
    lockBefore.push_back(Value(s, key + u"Lock"));
  }
  for (size_t i = 0; i < sizeof(kLockBits) / sizeof(kLockBits[0]); ++i)
    SetSettingRaw(ctx, kLockBits[i], (data[0] >> i) & 1u);
  if (OnSettingsLockEvent(ctx, MODULE_EVENT_PRESET_LOCK_MARKS, nullptr, nullptr) != 1) FuzzFail("event 59 unanswered");
  for (DWORD bit : kLockBits) SetSettingRaw(ctx, bit, 0);
  OnSettingsLockEvent(ctx, MODULE_EVENT_PRESET_LOCK_MARKS, nullptr, nullptr);

  for (size_t i = 0; i < sizeof(kMarked) / sizeof(kMarked[0]); ++i) {
    const std::u16string key = GetItemKeyName(ctx, kMarked[i]);
    // A file that came with a mark of its own gets the marked value back: not checked.
    if (lockBefore[i] != kNone && !lockBefore[i].empty()) continue;
    const bool hadKey = before[i] != kNone && !before[i].empty();
    // A value with nothing a write can carry before its first line break (a lone CR first):
    // its key is rewritten with the setting's own value; not checked.
    if (before[i].empty() && rawBefore[i] != kNone && !rawBefore[i].empty()) continue;
    if (!hadKey && Value(s, key) != before[i]) FuzzFail("a key the file lacked was added");
    if (Carried(Value(s, key)) != before[i]) FuzzFail("a key did not get its own value back");
    // An empty lock key the file came with is no mark: it may stay as it was.
    const std::u16string lockAfter = Value(s, key + u"Lock");
    if (lockAfter != kNone && !(lockBefore[i].empty() && lockAfter.empty())) FuzzFail("a lock key was left");
  }
  return 0;
}
