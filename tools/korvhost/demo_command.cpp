// The main job of korvhost: everything the driver can show so far, on a fresh
// machine with the bundled sample printer.
#include <cstdlib>
#include <string>

#include "host_command.h"

static int RunDemo(int, char **) {
  std::printf("korvhost demo: nothing to run yet\n");
  return 0;
}

KORVHOST_COMMAND(demo, "demo", "", "run the main job on the bundled sample printer", RunDemo);
