// Fuzz target: a job-code plug-in whose answers come from the input (its results, attribute
// words, size queries of 0, 0x20000001 or any code, needed sizes of 0, odd, huge or any
// value, and item bytes with and without a NUL), put at the driver folder's plug-in path
// inside this process; a full load of mask 0x389F then runs against a full context of the
// fixture printer. Afterwards every bound text setting must be terminated within its size,
// qdmTelLine may only hold the number of the text item 7 delivered, and the plug-in must
// be unloaded with every table it gave out given back. The same answers then drive the
// rendering library's credentials client (mask, authentication mode and the transform's
// output lengths from the input, property 9 as answered) and the settings API's one-shot
// read of an item, whose buffer must keep every byte past the item's capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devicelink/device_link.h"
#include "devicelink/job_code_client.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "plugin_interfaces.h"
#include "services/file_locations.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

namespace {

FuzzFixtureContext g_fixture;
WCHAR g_pluginPath[MAX_PATH] = {};

// The input, read as the plug-in answers; zeros once it runs out.
const uint8_t *g_data = nullptr;
size_t g_size = 0;
size_t g_at = 0;
int g_tablesOut = 0;
int g_binds = 0;
// What the second read of item 7 delivered (UTF-16 characters), and whether it ran.
std::vector<char16_t> g_item7;
bool g_item7Read = false;

uint8_t Byte() { return g_at < g_size ? g_data[g_at++] : 0; }
uint32_t Word() {
  uint32_t v = Byte();
  v |= uint32_t(Byte()) << 8;
  v |= uint32_t(Byte()) << 16;
  return v | uint32_t(Byte()) << 24;
}
uint32_t Result() {
  uint8_t b = Byte();
  return b < 200 ? 0 : (b < 230 ? JOBCODE_RESULT_ITEM_ERROR : b);
}

uint32_t OpenSession(const char16_t *, uint64_t *session) {
  *session = 0x51;
  return Byte() < 240 ? 0 : 5;
}
uint32_t CloseSession(uint64_t) { return 0; }
uint32_t GetItem(uint64_t, uint32_t item, uint32_t, void *buffer, uint32_t size, uint32_t *needed) {
  if (buffer == nullptr) {
    uint8_t kind = Byte();
    uint32_t claim = 0;
    switch (kind % 6) {
      case 0: claim = 0; break;
      case 1: claim = (Byte() | 1u); break;                // odd
      case 2: claim = 0xFFFFFFFFu; break;                  // huge
      case 3: claim = 0x7FFFFFFFu; break;
      case 4: claim = Byte() | (uint32_t(Byte()) << 8); break;
      default: claim = Word(); break;
    }
    *needed = claim;
    uint8_t r = Byte();
    return r < 150 ? 0 : (r < 220 ? JOBCODE_RESULT_ITEM_ERROR : r);
  }
  // The item's bytes: a length, then that many bytes (with or without a NUL among them).
  uint32_t length = Byte() | (uint32_t(Byte()) << 8);
  if (length > size) length = size;
  uint8_t *out = static_cast<uint8_t *>(buffer);
  for (uint32_t i = 0; i < length; ++i) out[i] = Byte();
  if (item == 7) {
    // The driver's buffer and block start zero-filled: the text is these bytes, zeros after.
    g_item7Read = true;
    std::vector<uint8_t> bytes(out, out + length);
    bytes.resize(32, 0);
    g_item7.assign(16, 0);
    std::memcpy(g_item7.data(), bytes.data(), 32);
  }
  return Result();
}
uint32_t SetItem(uint64_t, uint32_t, uint32_t, const void *, uint32_t) { return 0; }
uint32_t DeleteItem(uint64_t, uint32_t) { return 0; }
uint32_t SetDriverLanguage(uint64_t, uint32_t, const JobCodeDriverLanguage *) { return 0; }
uint32_t EnterLeave(uint64_t, uint32_t, uint32_t) { return 0; }
uint32_t GetProperty(uint64_t, uint32_t, uint32_t, uint32_t, uint32_t *buffer, uint32_t, uint32_t *needed) {
  *buffer = Word();
  *needed = 4;
  return Result();
}
uint32_t GetItemAttributes(uint64_t, uint32_t, uint32_t *attributes) {
  *attributes = Byte();
  return Byte() < 240 ? 0 : 7;
}

const JobCodeInterface kTable = {OpenSession, CloseSession,      GetItem,    SetItem,    DeleteItem,
                                 SetDriverLanguage, EnterLeave, GetProperty, GetItemAttributes};

// The transform interface: results and output lengths from the input; it writes at most the
// output size it is given.
uint32_t OpenTransform(uint32_t, uint64_t *handle) {
  *handle = 0x77;
  return Byte() < 240 ? 0 : 6;
}
uint32_t CloseTransform(uint64_t) { return 0; }
uint32_t SetTransformProperty(uint64_t, uint32_t, const void *, uint32_t) { return Result(); }
uint32_t Transform(uint64_t, const void *, uint32_t inputLength, void *output, uint32_t outputSize,
                   uint32_t *outputLength) {
  uint32_t claim = 0;
  switch (Byte() % 5) {
    case 0: claim = inputLength; break;
    case 1: claim = inputLength + Byte(); break;
    case 2: claim = Byte() | (uint32_t(Byte()) << 8); break;  // up to 65535
    case 3: claim = 0; break;
    default: claim = Word(); break;
  }
  *outputLength = claim;
  if (output != nullptr) {
    uint8_t *out = static_cast<uint8_t *>(output);
    const uint32_t n = claim < outputSize ? claim : outputSize;
    for (uint32_t i = 0; i < n; ++i) out[i] = Byte();
  }
  return Result();
}
const JobCodeTransformInterface kTransform = {OpenTransform, CloseTransform, SetTransformProperty, Transform};

extern "C" uint32_t FuzzGetInterface(uint16_t version, void **table) {
  if (version == JOBCODE_TRANSFORM_VERSION) {
    if (Byte() >= 240) return 1;
    ++g_tablesOut;
    *table = const_cast<JobCodeTransformInterface *>(&kTransform);
    return 0;
  }
  if (version != JOBCODE_INTERFACE_VERSION) return 1;
  ++g_tablesOut;
  ++g_binds;
  *table = const_cast<JobCodeInterface *>(&kTable);
  return 0;
}
extern "C" uint32_t FuzzDisposeInterface(void *) {
  --g_tablesOut;
  return 0;
}

void *Lookup(const char *name) {
  if (std::strcmp(name, "JCGetInterface") == 0) return reinterpret_cast<void *>(&FuzzGetInterface);
  if (std::strcmp(name, "JCDisposeInterface") == 0) return reinterpret_cast<void *>(&FuzzDisposeInterface);
  return nullptr;
}

const DWORD kTextSettings[] = {kQdmUserCode, kQdmOwnerName, kQdmJOBPassword, kQdmUserID, kQdmDocumentName, kQdmTelNo,
                               kQdmStoredPassword, kWdmAuthenticationUserName, kWdmAuthenticationPassword,
                               kWdmAuthenticationNetworkKey};

void ReleaseAll() {
  FuzzReleaseFixtureContext(&g_fixture);
  KorvRegisterTestModule(g_pluginPath, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_fixture = FuzzOpenFixtureContext(1);
  LPCWSTR path = BuildDriverDirPath(g_fixture.ctx, JOB_CODE_PLUGIN_FILE);
  if (path == nullptr || path[0] == 0) FuzzFail("no driver folder");
  std::memcpy(g_pluginPath, path, (std::char_traits<char16_t>::length(path) + 1) * sizeof(WCHAR));
  KorvRegisterTestModule(g_pluginPath, Lookup);
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  g_data = data;
  g_size = size;
  g_at = 0;
  g_item7Read = false;
  g_item7.clear();
  std::memcpy(g_fixture.ctx->settings, g_fixture.pristine, sizeof(SettingsBlock));
  SettingItem *tel = FindItemById(g_fixture.ctx, kQdmTelLine);
  if (tel == nullptr) FuzzFail("no qdmTelLine");
  WriteItemValue(g_fixture.ctx, tel, 77);
  const ULONGLONG before = ReadItemValue(g_fixture.ctx, tel);

  const int binds = g_binds;
  LoadJobCodeItems(g_fixture.ctx, 0x389F);
  if (g_binds != binds + 1) FuzzFail("the plug-in was not bound");

  for (DWORD id : kTextSettings) {
    SettingItem *item = FindItemById(g_fixture.ctx, id);
    const BYTE *field = item != nullptr ? GetItemAddress(g_fixture.ctx, item) : nullptr;
    if (field == nullptr || std::memchr(field, 0, ITEM_SIZE(item)) == nullptr)
      FuzzFail("a text setting is not terminated within its size");
  }
  // qdmTelLine: unchanged, or the number of the (cut) text item 7 delivered.
  const ULONGLONG after = ReadItemValue(g_fixture.ctx, tel);
  std::vector<char16_t> text = g_item7;
  if (text.size() > 15) text.resize(15);  // the 32-byte buffer ends in a NUL
  text.push_back(0);
  if (text.size() == 1) text[0] = 0;
  if (!g_item7Read || text[0] == 0) {
    if (after != before) FuzzFail("qdmTelLine changed without a text of item 7");
  } else {
    WriteItemValue(g_fixture.ctx, tel, static_cast<ULONGLONG>(static_cast<LONGLONG>(_wtoi(text.data()))));
    if (ReadItemValue(g_fixture.ctx, tel) != after) FuzzFail("qdmTelLine is not the number item 7 delivered");
  }
  if (g_fixture.ctx->work->jobCode.module != nullptr || g_fixture.ctx->work->jobCode.table != nullptr ||
      GetModuleHandleW(g_pluginPath) != nullptr)
    FuzzFail("the plug-in is still loaded");
  if (g_tablesOut != 0) FuzzFail("a table was not given back");

  // The rendering library's credentials client on the same kind of answers.
  const DWORD mask = Word() & 0x3FFFu;
  SettingItem *mode = FindItemById(g_fixture.ctx, kQdmPrnFuncAuthenticationMode);
  if (mode != nullptr) WriteItemValue(g_fixture.ctx, mode, Byte() & 1u);
  CredentialsFetch(g_fixture.ctx, g_fixture.printer, 0, mask);
  for (DWORD id : kTextSettings) {
    SettingItem *item = FindItemById(g_fixture.ctx, id);
    const BYTE *field = item != nullptr ? GetItemAddress(g_fixture.ctx, item) : nullptr;
    if (field == nullptr || std::memchr(field, 0, ITEM_SIZE(item)) == nullptr)
      FuzzFail("a credential setting is not terminated within its size");
  }
  if (GetModuleHandleW(g_pluginPath) != nullptr) FuzzFail("the credentials client left the plug-in loaded");
  if (g_tablesOut != 0) FuzzFail("the credentials client did not give a table back");

  // The settings API's one-shot read: nothing past the item's capacity is written.
  const DWORD item = Byte() % 13;
  WCHAR buffer[80];
  for (WCHAR &w : buffer) w = 0xA5A5;
  const BOOL read = ReadJobCodeItemOnce(g_fixture.printer, item, JOBCODE_TYPE_TEXT, buffer);
  const DWORD capacity = JobCodeOnceCapacity(item) / sizeof(WCHAR);
  for (DWORD i = capacity; i < 80; ++i)
    if (buffer[i] != 0xA5A5) FuzzFail("the one-shot read wrote past the item's capacity");
  if (read && buffer[capacity - 1] != 0) FuzzFail("a one-shot read left its value without a terminator");
  if (!read)
    for (DWORD i = 0; i < capacity; ++i)
      if (buffer[i] != 0xA5A5) FuzzFail("a failed one-shot read touched the buffer");
  if (GetModuleHandleW(g_pluginPath) != nullptr) FuzzFail("the one-shot read left the plug-in loaded");
  if (g_tablesOut != 0) FuzzFail("the one-shot read did not give a table back");
  return 0;
}
