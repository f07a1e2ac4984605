// Bytes as the printer's stored DEVMODE and printer-data values, taken by a kind-0 context
// made with the device load, its locks applied and its printer settings saved.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_support_files.h"
#include "persistence/device_store.h"
#include "persistence/font_store.h"
#include "persistence/lock_defaults.h"
#include "platform/windows.h"
#include "platform_test/spooler_controls.h"
#include "settings_block.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "services/file_locations.h"
#include "services/store_paths.h"

namespace {

// Values the readers look for by name, before those of the item table.
const char16_t *const kNamedValues[] = {
    u"LockDefaultData",   u"LockTrayData",       u"LockMediaData",      u"LockPrnMethodData",
    u"LockColorData",     u"LockNUPPOSTKindData", u"LockNUPTypeData",   u"LockDuplexTypeData",
    u"qdmLockInfo",       u"qdmLock000InfoBit",  u"qdmLock001InfoBit",  u"qdmAction",
    u"DeviceFontNum",     u"DeviceFont",         u"OptionFontNum",      u"OptionFont",
    u"FontTableNum",      u"LastFontTableNum",   u"DefFontTableNum",    u"TTFontTable1",
    u"DevFontTable1",     u"TTFontTable2",       u"DevFontTable2",      u"TTFontDefTable1",
    u"DevFontDefTable1",  u"CustomMediaData",    u"CustomMediaDataNum",
};
const DWORD kTypes[] = {REG_BINARY, REG_DWORD, REG_SZ, REG_MULTI_SZ};

struct State {
  std::vector<std::u16string> names;
  std::string stateFile;   // host path of the printer's state file
  std::string records;     // its records as set up
  std::string dataKey;     // the hex of the printer-data key
  std::u16string store;
  std::string storeBytes;
};

State *Setup() {
  const korvfuzz::FilesMachine &m = korvfuzz::FilesFixture();
  auto *s = new State();
  for (const char16_t *n : kNamedValues) s->names.push_back(n);
  const SettingItemTable *table = GetTemplateItemTable();
  for (WORD i = 0; i < table->count; ++i) {
    const SettingItem &item = table->items[i];
    if (item.storeKey != nullptr && item.storeKey[0] != 0) s->names.push_back(item.storeKey);
  }
  // The printer data as a first context leaves it (the font lists written from the model).
  DriverContext *ctx = korvfuzz::MakeFullContext(CTX_FLAG_LOAD_DEVICE);
  if (ctx == nullptr) FuzzFail("cannot make the context");
  s->store = GetUserStorePath(ctx);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  s->stateFile = korvfuzz::PrinterStateFile(m.printer);
  std::string bytes;
  if (s->stateFile.empty() || !korvfuzz::ReadHostFile(s->stateFile, &bytes)) FuzzFail("no printer state file");
  s->records = korvfuzz::StateFileRecords(bytes);
  s->dataKey = korvfuzz::HexOfText(u"PrinterDriverData");
  korvfuzz::ReadMachineFile(s->store.c_str(), &s->storeBytes);
  return s;
}

// Each block owns its lists: a list address shared between two blocks would be freed twice,
// and one that came with the stored block (`stored`, none when it had none) is no list.
void CheckLists(DriverContext *ctx, const uint64_t *stored) {
  SettingsBlock *blocks[] = {ctx->settings, ctx->work->originalSettings, ctx->work->defaultSettings};
  static const DWORD kSlots[] = {kQdmFontTable, kQdmDeviceFont, kQdmOptionFont, kQdmInstOptionFont};
  for (DWORD k = 0; k < KORV_LIST_SLOT_COUNT; ++k) {
    const DWORD slot = kSlots[k];
    uint64_t seen[3] = {};
    for (int b = 0; b < 3; ++b) {
      if (blocks[b] == nullptr) continue;
      std::memcpy(&seen[b], GetDevmodeListSlot(blocks[b], slot), sizeof(seen[b]));
      if (stored != nullptr && seen[b] != 0 && seen[b] == stored[k])
        FuzzFail("a list address of the stored default block was taken");
      for (int a = 0; a < b; ++a)
        if (seen[b] != 0 && seen[a] == seen[b]) FuzzFail("two settings blocks share a font list");
    }
  }
}

// The values the save writes are checked here and then refused, as a spooler that takes
// no writes would: every value is still formed and offered, and the input costs one
// state-file write per value less (the spooler's own writes have their own target).
DWORD CheckWrite(void *, DWORD operation, LPCWSTR, LPCWSTR name, DWORD, const BYTE *data, DWORD size) {
  if (operation != KORV_PRINTER_DATA_SET || name == nullptr) return ERROR_ACCESS_DENIED;
  if (std::u16string(name) == u"LockDefaultData") {
    if (size != sizeof(SettingsBlock)) FuzzFail("the locked default block is written with another size");
    const auto *block = reinterpret_cast<const SettingsBlock *>(data);
    const BYTE *slots = data + (GetDevmodeListSlot(const_cast<SettingsBlock *>(block), kQdmFontTable) - block->bytes);
    for (DWORD i = 0; i < KORV_LIST_SLOT_COUNT * 8; ++i)
      if (slots[i] != 0) FuzzFail("the locked default block is written with list addresses");
  }
  return ERROR_ACCESS_DENIED;
}

}  // namespace

// The values: the locked default block, the locked values and lock groups, the font
// lists, the custom media table and the settings' own values. The context keeps its
// layout, and each of its blocks lists of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static State *s = Setup();
  const korvfuzz::FilesMachine &m = korvfuzz::FilesFixture();
  std::string store;
  if (!korvfuzz::ReadMachineFile(s->store.c_str(), &store) || store != s->storeBytes)
    korvfuzz::WriteMachineFile(s->store.c_str(), s->storeBytes.data(), s->storeBytes.size());

  // The input becomes records of the printer's state file, written once: values first
  // (the first of a name is the one read), the stored DEVMODE last (the last one counts).
  korvfuzz::InputReader in(data, size);
  std::string values, devmode;
  uint64_t storedSlots[KORV_LIST_SLOT_COUNT] = {};
  bool storedBlock = false;
  const uint16_t devmodeBytes = in.Word();  // 0: the installed DEVMODE stays
  if (devmodeBytes != 0) devmode = "devmode " + korvfuzz::HexOfBytes(in.Bytes(devmodeBytes)) + "\n";
  for (int n = 0; n < 64 && !in.empty(); ++n) {
    const std::u16string &name = s->names[in.Word() % s->names.size()];
    const DWORD type = kTypes[in.Byte() % 4];
    std::vector<uint8_t> bytes = in.Bytes(in.Word() % 16384);
    if (!storedBlock && name == u"LockDefaultData") {  // the first of a name is the one read
      storedBlock = true;
      if (bytes.size() == sizeof(SettingsBlock)) {
        alignas(8) SettingsBlock block;
        std::memcpy(block.bytes, bytes.data(), sizeof(block.bytes));
        std::memcpy(storedSlots, GetDevmodeListSlot(&block, kQdmFontTable), sizeof(storedSlots));
      }
    }
    values += "value " + s->dataKey + " " + korvfuzz::HexOfText(name) + " " + std::to_string(type) + " " +
              korvfuzz::HexOfBytes(bytes) + "\n";
  }
  const std::string file = korvfuzz::SealStateFile(values + s->records + devmode);
  if (!korvfuzz::ReplaceHostFileBytes(s->stateFile, file.data(), file.size())) FuzzFail("cannot write the printer's state");

  DriverContext *ctx = korvfuzz::MakeFullContext(CTX_FLAG_LOAD_DEVICE);
  if (ctx == nullptr) return 0;
  LoadLockedSettings(m.admin, ctx);
  LoadCustomMediaTable(m.admin, ctx);
  BYTE bits = 0, mode[4] = {};
  GetLockInfoBits(m.admin, &bits, kQdmLock000InfoBitDefault);
  GetLockInfoBits(m.admin, &bits, kQdmLock001InfoBitColor);
  ReadAuthenticationModeValue(m.admin, mode);
  if ((in.Byte() & 1) != 0) LoadDefaultFontSubstitutionList(m.admin, ctx);
  KorvWatchPrinterData(CheckWrite, nullptr);
  SavePrinterItems(m.admin, ctx, STORE_CLASS_PRINTER, STORE_SAVE_FORCED);
  SaveFontListsIfChanged(m.admin, ctx);
  WriteLockDefaultData(m.admin, ctx);
  KorvWatchPrinterData(nullptr, nullptr);
  if (!korvfuzz::ContextSnapshot::SameLayout(ctx->settings)) FuzzFail("the context's section starts changed");
  // The locked default block is taken only with this layout; without one it stays zero.
  const SettingsBlock *defaults = ctx->work->defaultSettings;
  if (defaults != nullptr && !korvfuzz::ContextSnapshot::SameLayout(defaults) &&
      (defaults->bytes[KORV_SECTION2_START_AT] | defaults->bytes[KORV_SECTION2_START_AT + 1] |
       defaults->bytes[KORV_SECTION3_START_AT] | defaults->bytes[KORV_SECTION3_START_AT + 1]) != 0)
    FuzzFail("the locked default block was taken with another layout");
  CheckLists(ctx, storedBlock ? storedSlots : nullptr);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  return 0;
}
