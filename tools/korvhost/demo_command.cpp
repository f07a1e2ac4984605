// The main job of korvhost: a fresh machine with the bundled sample printer, and
// a walk through what the driver core can show of it, one korvhost command a step.
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_command.h"

namespace {

struct DemoStep {
  const char *title;
  std::vector<const char *> args;  // a korvhost command and its arguments
};

const char *const kSamplePrinter = "KORV Sample Laser";

// The folder of the demo machine: <build>/demo-machine beside bin/korvhost.
std::string DemoMachineDir() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "demo-machine";
  std::filesystem::path exe(std::string(self, static_cast<size_t>(n)));
  return (exe.parent_path().parent_path() / "demo-machine").string();
}

int RunStep(const DemoStep &step) {
  std::printf("\n== %s\n$ korvhost", step.title);
  for (const char *a : step.args) std::printf(" %s", a);
  std::printf("\n");
  std::fflush(stdout);
  std::vector<char *> argv;
  for (const char *a : step.args) argv.push_back(const_cast<char *>(a));
  argv.push_back(nullptr);
  int rc = RunHostCommand(static_cast<int>(step.args.size()), argv.data());
  std::fflush(stdout);
  if (rc != 0) std::printf("(step ended with code %d)\n", rc);
  return rc;
}

int RunDemo(int argc, char **argv) {
  std::string dir = argc > 1 ? argv[1] : DemoMachineDir();
  if (argc <= 1) {
    // Only the demo's own machine folder is ever cleared.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  const std::vector<DemoStep> steps = {
      {"a new machine with the sample printer installed", {"machine-new", dir.c_str()}},
      {"the machine's facts", {"facts"}},
      {"its printers", {"printers"}},
      {"the sample printer's printer data", {"printer-data", kSamplePrinter}},
      {"a document setting of the catalogue", {"catalogue", "1"}},
      {"a printer-configuration setting of the catalogue", {"catalogue", "10014"}},
      {"a rule feature by name", {"lookup", "feature", "QPD_OptionDuplex"}},
      {"a dialog page by name", {"lookup", "page", "QPD_IDD_BASIC"}},
      {"a value symbol by setting and value", {"lookup", "symbol", "13", "1"}},
      {"an alert by number", {"lookup", "alert", "385"}},
      {"the allowed values of dmPaperSize", {"lookup", "allowed", "8"}},
      {"the compiled-in driver description", {"lookup", "description"}},
      {"folders and file locations of the sample printer", {"paths", kSamplePrinter}},
      {"a light driver context for the sample printer", {"context", kSamplePrinter, "4"}},
  };
  int failures = 0;
  for (const DemoStep &step : steps) {
    if (RunStep(step) != 0) ++failures;
  }
  std::printf("\nThe demo machine stays in %s (export KORV_MACHINE=%s to look around).\n", dir.c_str(),
              dir.c_str());
  return failures == 0 ? 0 : 1;
}

}  // namespace

KORVHOST_COMMAND(demo, "demo", "[DIR]",
                 "make a fresh machine with the sample printer and show what the driver core holds of it",
                 RunDemo);
