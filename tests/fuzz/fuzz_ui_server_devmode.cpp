// Fuzz target: the input bytes as the DEVMODE a configuration server serves (always the
// driver's full size, the input cut or padded with zeros), made the driver default in a full
// context of the fixture printer. The output lies in a buffer of the full size followed by
// guard bytes. Checks: nothing is written past the output, a DEVMODE handed out declares no
// more bytes than it has, and the context's own DEVMODE keeps its layout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "context/context_create.h"
#include "devmode_conversion.h"
#include "devmode_private.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "platform/windows.h"

namespace {

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

FuzzFixtureContext g_fixture;
std::vector<uint8_t> g_pristineDevmode;

void ReleaseAll() { FuzzReleaseFixtureContext(&g_fixture); }

// The settings and the DEVMODE as the context began.
void Restore() {
  FuzzRestoreFixtureSettings(&g_fixture);
  std::memcpy(GetContextDevmode(g_fixture.ctx), g_pristineDevmode.data(), g_pristineDevmode.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  g_fixture = FuzzOpenFixtureContext(1 | CTX_FLAG_NO_LOCK | CTX_FLAG_AS_ADMIN);
  FuzzOwnFixtureFontLists(&g_fixture);
  const BYTE *own = GetContextDevmode(g_fixture.ctx);
  if (own == nullptr) FuzzFail("no DEVMODE in the fixture context");
  g_pristineDevmode.assign(own, own + KORV_DEVMODE_TOTAL_SIZE);
  std::atexit(ReleaseAll);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> server(KORV_DEVMODE_TOTAL_SIZE, 0);
  std::memcpy(server.data(), data, std::min<size_t>(size, server.size()));
  std::vector<uint8_t> out(KORV_DEVMODE_TOTAL_SIZE + kGuard, kGuardByte);
  Restore();
  const BOOL written = UseServerDevmode(FuzzPrinterName().c_str(), g_fixture.ctx, server.data(),
                                        reinterpret_cast<PDEVMODEW>(out.data()));
  for (size_t i = KORV_DEVMODE_TOTAL_SIZE; i < out.size(); ++i)
    if (out[i] != kGuardByte) FuzzFail("the driver default written past its buffer");
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(out.data());
  if (written && static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > KORV_DEVMODE_TOTAL_SIZE)
    FuzzFail("a driver default that declares more bytes than it has");
  if (!written && out[0] != kGuardByte) FuzzFail("a driver default written though none was taken");
  const DEVMODEW *own = reinterpret_cast<const DEVMODEW *>(GetContextDevmode(g_fixture.ctx));
  const DEVMODEW *before = reinterpret_cast<const DEVMODEW *>(g_pristineDevmode.data());
  if (own->dmSize != before->dmSize || own->dmDriverExtra != before->dmDriverExtra)
    FuzzFail("the context's DEVMODE lost its layout");
  return 0;
}
