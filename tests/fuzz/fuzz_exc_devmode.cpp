// Fuzz target: a caller's DEVMODE handed to KORVDrvGetDevmodeEx with flag 8, through the
// exports only. The input's first byte picks the level and what follows the merge; the rest
// is the DEVMODE, in a heap block of exactly the size it claims (zero-padded, guard bytes
// behind). Each input starts from a fresh enable of the sample printer. Checks: the merge
// answers 1,236 or -1 with a code the API has, writes nothing past the output, never writes
// the caller's DEVMODE, hands back the driver's own sizes and section starts, and the current
// DEVMODE that follows (and a save and restore of the quality copy) keeps them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/process_attach.h"
#include "fuzz_guarded.h"
#include "fuzz_support.h"
#include "korvexc.h"
#include "services/core_build.h"

namespace {

std::string g_printer;

void CheckDevmode(const FuzzGuarded &out, const char *what) {
  out.Check(what);
  DEVMODEW pub;
  std::memcpy(&pub, out.bytes.data(), sizeof pub);
  if (pub.dmSize != 220 || pub.dmDriverExtra != 1016) FuzzFail("a DEVMODE handed out with other sizes");
  // The private header's section starts are the driver's own, whatever the caller's said.
  static const uint16_t kStarts[3] = {0, 1236, 6500};
  for (int i = 0; i < 3; ++i) {
    uint16_t start = 0;
    std::memcpy(&start, out.bytes.data() + 361 + 2 * i, 2);
    if (start != kStarts[i]) FuzzFail("a DEVMODE handed out with other section starts");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzMachineRoot();
  const std::u16string &name = FuzzPrinterName();
  g_printer.assign(name.begin(), name.end());
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  CoreProcessAttach();
  std::atexit(CoreProcessDetach);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Inputs past 64 KiB say nothing a smaller one does not.
  if (size < 2 || size > 0x10000) return 0;
  const uint8_t control = data[0];
  const KORVDRV_INIT_INFO info = {0, (control & 1) != 0 ? 16 : 9};
  KORVDrvInit(1, &info);
  const KORVDRV_HANDLE h = KORVDrvEnable(g_printer.c_str());
  if (h == 0) FuzzFail("the sample printer did not enable");
  FuzzGuarded in = FuzzGuardedDevmode(data + 1, size - 1);
  const std::vector<uint8_t> given = in.bytes;
  FuzzGuarded out(KORVDRV_DEVMODE_BYTES);
  if ((control & 2) != 0) KORVDrvSaveQualityData(h);
  const int32_t merged = KORVDrvGetDevmodeEx(h, KORVDRV_DEVMODE_MERGE, out.data(), in.data());
  if (in.bytes != given) FuzzFail("the caller's DEVMODE was written");
  if (merged == KORVDRV_DEVMODE_BYTES) {
    CheckDevmode(out, "the merge wrote past its output");
  } else if (merged != -1) {
    FuzzFail("a merge answered neither 1,236 nor -1");
  } else if (info.level > 8 && KORVDrvGetLastError(h) != KORVDRV_ERR_FAILED) {
    FuzzFail("a failed merge recorded another code");
  }
  if ((control & 2) != 0) KORVDrvRestoreQualityData(h);
  FuzzGuarded current(KORVDRV_DEVMODE_BYTES);
  const int32_t flags = (control & 4) != 0 ? KORVDRV_DEVMODE_STORED : KORVDRV_DEVMODE_CURRENT;
  if (KORVDrvGetDevmode(h, flags, current.data()) != KORVDRV_DEVMODE_BYTES) FuzzFail("no DEVMODE after a merge");
  CheckDevmode(current, "the DEVMODE after the merge wrote past its output");
  KORVDrvDisable(h);
  return 0;
}
