// The main job of korvhost: a fresh machine with the bundled sample printer, a walk
// through what the driver core can show of it, and the pictures of the drawing stand-ins
// (a dialog, the display's test card, the sample scene's pages); one korvhost command a
// step, each printed as a shell line that does the same when pasted.
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_text.h"

namespace {

// Runs a fixed list of steps in order inside one process. RunDemo settles the machine folder and
// the paths under it, then hands each step to RunStep, which passes a korvhost command to
// RunHostCommand, or a folder or file copy to RunShellStep. The steps share the environment and
// the disk: the first sets KORV_MACHINE and later ones read files written by earlier ones, so the
// order of the list matters. A failing first step ends the run; a later failure only makes the
// exit code 1.
struct DemoStep {
  std::string title;
  std::vector<std::string> args;  // a korvhost command and its arguments
  bool shell = false;             // args are instead "mkdir -p DIR" or "cp FROM TO", done here
};

const char *const kSamplePrinter = "KORV Sample Laser";

// The path of this program ("korvhost" when it cannot be read).
std::string ProgramPath() {
  char self[PATH_MAX];
  // readlink adds no terminating zero and cuts a long path without an error, so the returned
  // length n, not a string end, bounds the text built below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("korvhost");
}

// The folder of the demo machine: <build>/demo-machine beside bin/korvhost.
std::string DemoMachineDir() {
  std::filesystem::path exe(ProgramPath());
  // The fallback name "korvhost" is relative, so the demo folder then lands in the current
  // directory. Otherwise two parents are taken: /w/build/bin/korvhost gives /w/build/bin, then
  // /w/build, then /w/build/demo-machine.
  if (!exe.is_absolute()) return "demo-machine";
  return (exe.parent_path().parent_path() / "demo-machine").string();
}

// The folder or file copy of a shell step; 0 when done.
int RunShellStep(const std::vector<std::string> &args) {
  // The error_code overloads keep a failed file operation from throwing; it ends as a message and
  // code 1, while a step of an unknown shape gives 2 with no message.
  std::error_code ec;
  if (args.size() == 3 && args[0] == "mkdir") {
    // args[1] is the "-p", so the folder is args[2]. As with mkdir -p, missing parents are made
    // and a folder that exists already is no error.
    std::filesystem::create_directories(args[2], ec);
  } else if (args.size() == 3 && args[0] == "cp") {
    std::filesystem::copy_file(args[1], args[2], std::filesystem::copy_options::overwrite_existing, ec);
  } else {
    return 2;
  }
  if (ec) std::fprintf(stderr, "korvhost demo: %s: %s\n", args[0].c_str(), ec.message().c_str());
  return ec ? 1 : 0;
}

int RunStep(const std::string &program, const DemoStep &step) {
  // A shell step names its own program in args[0], so the loop below starts at 1; a korvhost step
  // gets the program path in front and starts at 0. {"catalogue", "1"} prints as the program path,
  // then catalogue, then 1.
  std::printf("\n== %s\n$ %s", step.title.c_str(), step.shell ? step.args[0].c_str() : HostShellQuote(program).c_str());
  for (size_t i = step.shell ? 1 : 0; i < step.args.size(); ++i) std::printf(" %s", HostShellQuote(step.args[i]).c_str());
  std::printf("\n");
  // Empties the buffer before the step runs, so that its messages on stderr cannot show up ahead
  // of the heading when stdout goes to a file or pipe.
  std::fflush(stdout);
  int rc = 0;
  if (step.shell) {
    rc = RunShellStep(step.args);
  } else {
    std::vector<char *> argv;
    // The pointers lead into step.args, which outlives the call. The strings belong to a const
    // list, so a command run from here must not write through its argv.
    for (const std::string &a : step.args) argv.push_back(const_cast<char *>(a.c_str()));
    // Ends the array with a null as main's argv does; the count passed below leaves it out.
    // args[0] is the command name, so a command finds its first argument in argv[1].
    argv.push_back(nullptr);
    rc = RunHostCommand(static_cast<int>(step.args.size()), argv.data());
  }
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
  const std::string program = ProgramPath();
  const std::filesystem::path root(dir);
  // The DEVMODE files live on the machine's C: drive, and the pictures in a folder of their
  // own, so the folder stays a machine.
  const std::string devmodeFile = (root / "drives" / "c" / "default.devmode").string();
  const std::string oldLayoutFile = (root / "drives" / "c" / "default-351.devmode").string();
  const std::string pictures = (root / "pictures").string();
  const std::string samples = std::string(KORV_SOURCE_DIR) + "/samples";
  const std::string dialogs = (root / "drives" / "c" / "sample-dialogs.res").string();
  // The same file as dialogs above, spelled as a path on the machine: the cp step needs the host's
  // path, while the dialog commands are given the C: one.
  const std::string dialogBundle = "C:\\sample-dialogs.res";
  const std::string stream = pictures + "/two-pages.prn";
  const std::string testPage = pictures + "/test-page.prn";
  // Order carries meaning here. The devmode step writes default.devmode before convert and quick
  // take it, the mkdir step comes before the first picture, and play and print write the streams
  // that the decode and view steps after them open. A new step has to go after those whose files
  // it reads.
  const std::vector<DemoStep> steps = {
      {"a new machine with the sample printer installed", {"machine-new", dir}},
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
      {"its named printer-data and machine values", {"named-values", kSamplePrinter}},
      {"its administrator locks", {"locks", kSamplePrinter}},
      {"a light driver context for the sample printer", {"context", kSamplePrinter, "4"}},
      {"the sample printer's model description (parsed once, then from its cache file)", {"model", kSamplePrinter}},
      {"a full driver context for the sample printer", {"context", kSamplePrinter, "0"}},
      {"the DEVMODE a fresh full context starts from", {"defaults", kSamplePrinter}},
      {"a rule expression evaluated against it", {"judge", kSamplePrinter, "QPD_OptionDuplex == 0"}},
      {"the media-type options the rules disable now", {"rules", kSamplePrinter, "qdmMediaType"}},
      {"the page geometry of the default paper", {"geometry", kSamplePrinter}},
      {"the default DEVMODE written to a file", {"devmode", kSamplePrinter, devmodeFile}},
      {"that DEVMODE converted to the 3.51 layout", {"convert", devmodeFile, oldLayoutFile, "2"}},
      {"a quick-settings request (two-sided) merged into it", {"quick", kSamplePrinter, devmodeFile, "2=3"}},
      {"the user presets, quality entries and watermarks", {"presets", kSamplePrinter}},
      {"the sample printer's device capabilities", {"caps", kSamplePrinter}},
      {"the sort types the sample printer may offer now", {"available", kSamplePrinter, "qdmSortType"}},
      {"the sample printer's first-run section", {"first-run", kSamplePrinter}},
      {"the sample printer's stores refreshed", {"refresh", kSamplePrinter}},
      {"a folder for the pictures", {"mkdir", "-p", pictures}, true},
      {"a sample dialog bundle put on the machine's C: drive", {"cp", samples + "/dialogs/sample.res", dialogs}, true},
      {"its dialog's window tree", {"dialog", dialogBundle, "100"}},
      {"the dialog as the stand-in window system draws it", {"screenshot", dialogBundle, "100", pictures + "/dialog.png"}},
      {"the stand-in display's test card", {"test-card", pictures + "/test-card.png"}},
      {"the document sheet's pages drawn, the preset page (page-1001.png) among them",
       {"sheet", "document", kSamplePrinter, "cancel", "--png", pictures}},
      {"the preset maintenance dialog, opened from the basic page's button",
       {"sheet", "document", kSamplePrinter, "page", "1002", "click", "2037", "shot", pictures + "/dialog-1007.png",
        "click", "8", "cancel"}},
      {"the save-preset dialog, opened from the preset page's detail sheet",
       {"sheet", "document", kSamplePrinter, "page", "1001", "click", "2003", "click", "11111", "shot",
        pictures + "/dialog-1032.png", "cancel", "cancel", "cancel"}},
      {"the status dialog with the summary of the current settings",
       {"page-dialog", kSamplePrinter, "1020", pictures + "/dialog-1020.png"}},
      {"the chapter and cover dialogs, opened from the cover-and-mark page's buttons",
       {"sheet", "document", kSamplePrinter, "page", "1042", "click", "3430", "shot", pictures + "/dialog-1044.png",
        "cancel", "wait", "1", "click", "3425", "shot", pictures + "/dialog-1030.png", "cancel", "wait", "1",
        "cancel"}},
      {"the device sheet's pages drawn, the installed-options page (page-1011.png) among them",
       {"sheet", "device", kSamplePrinter, "cancel", "--png", pictures}},
      {"the sample scene played through the probe driver, which writes a printer data stream",
       {"play", samples + "/scenes/two-pages.scene", "--bytes", stream}},
      {"that stream's blocks and records, checked", {"decode", stream}},
      {"its pages drawn", {"view", stream, pictures + "/two-pages.png"}},
      {"the built-in test page printed through the sample printer's graphics driver",
       {"print", kSamplePrinter, "testpage", testPage}},
      {"the printed stream's blocks and records, checked", {"decode", testPage}},
      {"its pages drawn", {"view", testPage, pictures + "/test-page.png"}},
  };
  std::printf("Each step shows its command; pasted into a shell in this order, they do the same.\n");
  int failures = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    int rc = RunStep(program, steps[i]);
    if (i == 0) {
      if (rc != 0) return 1;  // no machine of its own: the other steps would use another one
      // The machine step set KORV_MACHINE for the steps run here; a shell needs the same.
      const char *root = std::getenv("KORV_MACHINE");
      // Printed right after the first step, so that the lines pasted later find the machine. The
      // value is what the step left in the environment, with dir standing in if it is unset.
      std::printf("$ export KORV_MACHINE=%s\n", HostShellQuote(root != nullptr ? root : dir).c_str());
    }
    if (rc != 0) ++failures;
  }
  std::printf("\nThe demo machine stays in %s; the export line above makes it a shell's machine.\n"
              "Its pictures are in %s: dialog.png, test-card.png, the sheet's page-ID.png, dialog-1007.png, "
              "dialog-1032.png, dialog-1020.png, dialog-1044.png, dialog-1030.png, two-pages.png and "
              "two-pages-2.png.\n",
              dir.c_str(), pictures.c_str());
  return failures == 0 ? 0 : 1;
}

}  // namespace

// The 0 and 1 bound the arguments after the command name, which is why RunDemo tests argc > 1
// before it reads argv[1].
KORVHOST_COMMAND(demo, "demo", HOST_GROUP_MACHINE, "[DIR]",
                 "make a fresh machine with the sample printer, show what the driver core holds of it and draw "
                 "the pictures of the drawing stand-ins into DIR/pictures",
                 0, 1, RunDemo);
