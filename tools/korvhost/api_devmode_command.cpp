// korvhost api devmode: the DEVMODE the settings API hands out for a flag word, written to a
// file, after merging a caller's DEVMODE file first when one is given.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "api_state.h"
#include "host_command.h"
#include "host_files.h"
#include "korvexc.h"
#include "platform/windows.h"
#include "services/core_build.h"

// Takes a printer through one settings API session: it parses the arguments, reads the optional
// DEVMODE file, enables the printer, merges, requests the DEVMODE and saves its bytes. Build
// selection, version check and init come before the enable, whose handle the later calls need. It
// returns 0 only after the file is written and its public fields are printed.
int RunApiDevmode(int argc, char **argv) {
  if (argc < 5 || argc > 6) return HostUsageError("api", "devmode needs a printer, flags and an output file");
  const char *printer = argv[2];
  char *end = nullptr;
  const long flags = std::strtol(argv[3], &end, 0);
  // An empty argument leaves end at its start and "8x" stops it at the x, so both are refused.
  if (end == argv[3] || *end != 0 || flags < 0 || flags > 0xFFFF) {
    return HostUsageError("api", "\"%s\" is not a flag word", argv[3]);
  }
  std::vector<BYTE> incoming;
  if (argc == 6) {
    std::string why;
    if (!HostReadDevmodeFile(argv[5], offsetof(DEVMODEW, dmFields), &incoming, &why)) {
      std::fprintf(stderr, "korvhost api: %s\n", why.c_str());
      return 1;
    }
  }
  if (!HostNeedMachine()) return 1;
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  KORVDrvCheckAPIVer(printer);
  const KORVDRV_INIT_INFO info = {0, API_LEVEL_MAX};
  KORVDrvInit(1, &info);
  const KORVDRV_HANDLE handle = KORVDrvEnable(printer);
  if (handle == 0) {
    std::fprintf(stderr, "korvhost api: \"%s\" could not be enabled\n", printer);
    return 1;
  }
  // The outcome of this merge is only printed; a failure does not end the run.
  if (!incoming.empty()) {
    const int32_t merged = KORVDrvGetDevmodeEx(handle, KORVDRV_DEVMODE_MERGE, nullptr, incoming.data());
    std::printf("KORVDrvGetDevmodeEx(0x8, %s): %d, last error %d\n", argv[5], static_cast<int>(merged),
                static_cast<int>(KORVDrvGetLastError(handle)));
  }
  KORVDRV_DEVMODE dm;
  const int32_t result = flags == KORVDRV_DEVMODE_MERGE && !incoming.empty()
                             ? KORVDrvGetDevmodeEx(handle, KORVDRV_DEVMODE_MERGE, &dm, incoming.data())
                             : KORVDrvGetDevmode(handle, static_cast<int32_t>(flags), &dm);
  std::printf("KORVDrvGetDevmode(0x%lx): %d, last error %d\n", flags, static_cast<int>(result),
              static_cast<int>(KORVDrvGetLastError(handle)));
  // Both results and their last errors are read through the handle, so it is released only here,
  // ahead of the returns below.
  KORVDrvDisable(handle);
  // Any count but the full one ends here, before the output file is created or truncated.
  if (result != KORVDRV_DEVMODE_BYTES) return 1;
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char *>(dm.bytes), sizeof dm.bytes);
  if (!out) {
    std::fprintf(stderr, "korvhost api: cannot write \"%s\"\n", argv[4]);
    return 1;
  }
  DEVMODEW pub;
  // The copy gives properly aligned access to the public fields at the front of the byte array.
  std::memcpy(&pub, dm.bytes, sizeof pub);
  std::printf("%d bytes written to %s\n", static_cast<int>(result), argv[4]);
  std::printf("dmFields 0x%08X, dmOrientation %d, dmPaperSize %d, dmPaperLength %d, dmPaperWidth %d, dmCopies %d, "
              "dmCollate %d, dmPrintQuality %d\n",
              static_cast<unsigned>(pub.dmFields), pub.dmOrientation, pub.dmPaperSize, pub.dmPaperLength,
              pub.dmPaperWidth, pub.dmCopies, pub.dmCollate, pub.dmPrintQuality);
  return 0;
}
