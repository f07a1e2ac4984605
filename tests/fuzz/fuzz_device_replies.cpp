// Fuzz target: a device whose replies come from the input (needed sizes of 0, small, odd,
// huge or any value; results of any count or -1; failed size requests; reply bytes with and
// without a NUL) for the query ids 1, 20, 21, 23, 2, 11, 8 and 80 to 83 and the job items
// 258, 2 and 259, answered through an in-process device table. The option and the version
// decoding run on
// one kept full context of the fixture printer, whose configuration section is restored
// between inputs. Afterwards the tray presence and lock settings hold 0 or 1, the version
// texts are terminated inside their settings, and a failed option query left the section
// byte for byte as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "devicelink/bidi_replies.h"
#include "devmode_private.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "platform/windows.h"
#include "plugin_interfaces.h"
#include "services/memory.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"

namespace {

FuzzFixtureContext g_fixture;

const uint8_t *g_data = nullptr;
size_t g_size = 0;
size_t g_at = 0;

uint8_t Byte() { return g_at < g_size ? g_data[g_at++] : 0; }
uint32_t Word() {
  uint32_t v = Byte();
  v |= uint32_t(Byte()) << 8;
  v |= uint32_t(Byte()) << 16;
  return v | uint32_t(Byte()) << 24;
}

uint32_t Claim() {
  switch (Byte() % 6) {
    case 0: return 0;
    case 1: return Byte() % 16;
    case 2: return (Byte() | 1u);
    case 3: return 0xFFFFFFFFu;
    case 4: return Byte() | (uint32_t(Byte()) << 8);
    default: return Word();
  }
}

void Fill(void *buffer, uint32_t size) {
  uint32_t length = Byte() | (uint32_t(Byte()) << 8);
  if (length > size) length = size;
  uint8_t *out = static_cast<uint8_t *>(buffer);
  for (uint32_t i = 0; i < length; ++i) out[i] = Byte();
}

int32_t Query(uint64_t, uint32_t, void *buffer, uint32_t size, uint32_t *needed) {
  if (buffer == nullptr) {
    *needed = Claim();
    return Byte() < 240 ? 0 : -1;  // a size request the device failed
  }
  *needed = size;
  Fill(buffer, size);
  const uint8_t r = Byte();
  return r < 200 ? static_cast<int32_t>(r % 40) : (r < 230 ? -1 : static_cast<int32_t>(Word()));
}

uint32_t BeginQueryEx(uint64_t, uint64_t *info, uint16_t, uint32_t) {
  *info = 3;
  const uint8_t r = Byte();
  if (r < 200) return 1;
  SetLastError(r < 230 ? 102 : 5);
  return 0;
}

uint32_t QueryJob(uint64_t, uint16_t, uint32_t, void *buffer, uint32_t size, uint32_t *needed) {
  if (buffer == nullptr) {
    *needed = Claim();
    const uint8_t r = Byte();
    if (r < 150) return 1;
    SetLastError(r < 220 ? 5 : 13);
    return 0;
  }
  *needed = Byte() < 20 ? 0 : size;
  Fill(buffer, size);
  return Byte() < 220 ? 1 : 0;
}

const BidiApiTable kTable = [] {
  BidiApiTable t{};
  t.beginQueryEx = BeginQueryEx;
  t.query = Query;
  t.queryJob = QueryJob;
  return t;
}();

bool Terminated(DWORD id) {
  SettingItem *item = FindItemById(g_fixture.ctx, id);
  const BYTE *field = item != nullptr ? GetItemAddress(g_fixture.ctx, item) : nullptr;
  return field != nullptr && std::memchr(field, 0, ITEM_SIZE(item)) != nullptr;
}

void ReleaseAll() { FuzzReleaseFixtureContext(&g_fixture); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_fixture = FuzzOpenFixtureContext(2);
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  g_data = data;
  g_size = size;
  g_at = 0;
  std::memcpy(g_fixture.ctx->settings, g_fixture.pristine, sizeof(SettingsBlock));
  BYTE *section = GetPrinterConfigBlock(g_fixture.ctx);
  const DWORD sectionSize = GetPrinterConfigSize();
  if (section == nullptr) FuzzFail("no configuration section");
  std::vector<BYTE> before(section, section + sectionSize);

  // A decoded configuration is saved into printer data through the context's printer
  // handle. Each value written rewrites the spooler's whole printer record, so a save
  // cost this target most of its time per input; what the save does with its values is
  // the printer-data target's concern. Here the save meets no printer and writes nothing.
  HANDLE printer = g_fixture.ctx->printer;
  g_fixture.ctx->printer = nullptr;
  const BOOL ok = DecodeOptionReplies(&kTable, 1, 2, g_fixture.ctx);
  g_fixture.ctx->printer = printer;
  if (!ok && std::memcmp(GetPrinterConfigBlock(g_fixture.ctx), before.data(), sectionSize) != 0)
    FuzzFail("a failed option query changed the configuration section");
  DecodeVersionReplies(&kTable, 1, 2, g_fixture.ctx);

  for (DWORD id = kQdmTrayField0; id <= kQdmTrayField0 + 31; ++id) {
    if (GetSettingRaw(g_fixture.ctx, id, nullptr) > 1) FuzzFail("a tray presence setting is neither 0 nor 1");
  }
  for (DWORD id = 10239; id <= 10270; ++id) {
    if (GetSettingRaw(g_fixture.ctx, id, nullptr) > 1) FuzzFail("a tray lock setting is neither 0 nor 1");
  }
  for (DWORD id : {kQdmSystemVersion, kQdmEmulationVersion, kQdmOther}) {
    if (!Terminated(id)) FuzzFail("a version text is not terminated within its size");
  }
  return 0;
}
