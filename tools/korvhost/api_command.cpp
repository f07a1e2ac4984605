// korvhost api: the settings API as an outside program calls it (level negotiation, enable,
// last error, disable), with the levels it settles on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api_state.h"
#include "host_command.h"
#include "korvexc.h"
#include "services/core_build.h"

namespace {

bool ReadLevel(const char *text, int32_t *level) {
  char *end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || value < -1000 || value > 1000) return false;
  *level = static_cast<int32_t>(value);
  return true;
}

int RunApiLevels(int argc, char **argv) {
  const char *printer = argv[2];
  bool init = false;
  int32_t callerLevel = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--init") == 0 && i + 1 < argc) {
      if (!ReadLevel(argv[++i], &callerLevel)) return HostUsageError("api", "\"%s\" is not a level", argv[i]);
      init = true;
    } else {
      return HostUsageError("api", "\"%s\" is not --init N", argv[i]);
    }
  }
  if (!HostNeedMachine()) return 1;
  // The settings API's build, chosen before any context exists.
  SelectCoreBuild(CORE_BUILD_SETTINGS_API);
  const int32_t declared = KORVDrvCheckAPIVer(printer);
  std::printf("KORVDrvCheckAPIVer: %d\n", static_cast<int>(declared));
  if (init) {
    const KORVDRV_INIT_INFO info = {0, callerLevel};
    std::printf("KORVDrvInit(1, %d): %d\n", static_cast<int>(callerLevel), static_cast<int>(KORVDrvInit(1, &info)));
  }
  const KORVDRV_HANDLE handle = KORVDrvEnable(printer);
  std::printf("driver level: %d\n", static_cast<int>(ApiGetDriverLevel()));
  std::printf("current level: %d\n", static_cast<int>(ApiGetLevel()));
  std::printf("handle: %d\n", static_cast<int>(handle));
  std::printf("last error: %d%s\n", static_cast<int>(KORVDrvGetLastError(handle)),
              ApiGetLevel() <= API_LEVEL_NO_ERRORS ? " (none recorded at level 8 or below)" : "");
  // Not built yet: the available status and capability ids and capability 0 come with the
  // status and capability tables.
  KORVDrvDisable(handle);
  if (handle == 0) {
    std::fprintf(stderr, "korvhost api: \"%s\" could not be enabled\n", printer);
    return 1;
  }
  return 0;
}

int RunApi(int argc, char **argv) {
  if (std::strcmp(argv[1], "levels") == 0) {
    if (argc < 3) return HostUsageError("api", "levels needs a printer");
    return RunApiLevels(argc, argv);
  }
  return HostUsageError("api", "\"%s\" is not levels", argv[1]);
}

}  // namespace

KORVHOST_COMMAND(api, "api", HOST_GROUP_PRINTER, "levels PRINTER [--init N]",
                 "the settings API's level negotiation: the driver's declared level, KORVDrvInit with N, an "
                 "enable, both levels, the handle and its last error",
                 1, HOST_ANY_COUNT, RunApi);
