// korvhost print: a scene file, or the built-in test page, printed through the stand-in GDI
// into the printer's graphics driver; the printed bytes go to a file that korvhost decode
// and korvhost view read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_context.h"
#include "host_reference.h"
#include "host_text.h"
#include "host_values.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "settings_item.h"

namespace {

// Plays a scene line by line against a GDI player that has loaded the printer's driver, while the
// spool output is captured and then saved to a file. RunPrint parses the scene and builds a
// DEVMODE from the command-line settings before the capture starts. Wrapped turns a scene without
// createDC into a full job, and the loop then sends job calls to the player and other lines to
// PlayScene. Afterwards the player closes before the session with the scene's sources, and the
// captured bytes are read last. The exit status can be 1 even though the output file was written.
#define PRINT_CONTEXT_KIND 1u

// The included file must hold string literals, since its contents become the initializer of this
// array.
const char kTestPage[] =
#include "test_page_scene.inc"
    ;

// Used for two decisions: Wrapped opens a page before the first of these verbs, and RunPrint
// counts a FALSE from them without failing the run. A new drawing verb missing here would get no
// page and would turn a FALSE into a failure.
bool IsDrawing(const std::string &verb) {
  static const char *const kVerbs[] = {"fill",   "blit",     "stretch",    "stretchRop", "copy",
                                       "stroke", "fillPath", "strokeFill", "text",       "escape",
                                       "image"};
  for (const char *v : kVerbs)
    if (verb == v) return true;
  return false;
}

// A FALSE from one of these calls makes the exit status 1. The close and reset verbs are not
// listed, and RunPrint handles them separately.
bool IsJobCall(const std::string &verb) {
  return verb == "createDC" || verb == "startDoc" || verb == "startPage" || verb == "endPage" || verb == "endDoc";
}

// The printer's default DEVMODE with the settings given (key names, raw values).
int BuildDevmode(const char *printer, const std::vector<std::string> &settings, std::vector<BYTE> *devmode) {
  // The form of all settings is checked first, so a malformed one costs no context.
  for (const std::string &s : settings)
    if (s.find('=') == std::string::npos) {
      std::fprintf(stderr, "korvhost print: \"%s\" is not KEY=VALUE\n", s.c_str());
      return 1;
    }
  return WithFullPrinterContext("print", printer, PRINT_CONTEXT_KIND, [&](DriverContext *ctx) {
    if (HostApplySettings("print", ctx, settings) != 0) return 1;
    // The DEVMODE belongs to the context, so its bytes are copied, driver part included, before
    // the context goes away at the end of the callback.
    const BYTE *dm = GetContextDevmode(ctx);
    devmode->assign(dm, dm + KORV_DEVMODE_TOTAL_SIZE);
    return 0;
  });
}

// A scene without createDC becomes one job: createDC, startDoc NAME, a startPage before
// the first drawing line when there is none, the lines, endPage, endDoc, close.
std::vector<korvengine::SceneLine> Wrapped(const std::vector<korvengine::SceneLine> &lines, const std::string &name) {
  // Both flags need a full pass before anything is emitted, because a startPage late in the scene
  // also stops the automatic page.
  bool hasCreate = false, hasStartPage = false;
  for (const korvengine::SceneLine &l : lines) {
    hasCreate = hasCreate || l.verb == "createDC";
    hasStartPage = hasStartPage || l.verb == "startPage";
  }
  // A scene with its own createDC is taken to describe its whole job and is returned unchanged.
  if (hasCreate) return lines;
  std::vector<korvengine::SceneLine> out;
  for (const korvengine::SceneLine &l : lines)
    if (l.verb == "devmode") out.push_back(l);  // it is for the createDC put in here
  // Line number 0 marks an added call, which Where prints as "added".
  out.push_back({0, "createDC", {}});
  out.push_back({0, "startDoc", {name}});
  // A scene that has a startPage of its own manages its pages, so no startPage or endPage is put
  // in.
  bool pageOpen = hasStartPage;
  for (const korvengine::SceneLine &l : lines) {
    if (l.verb == "devmode") continue;
    // The page opens as late as possible, so setup lines stay ahead of it. The lines brush, fill,
    // text become createDC, startDoc, brush, startPage, fill, text, endPage, endDoc, close.
    if (!pageOpen && IsDrawing(l.verb)) {
      out.push_back({0, "startPage", {}});
      pageOpen = true;
    }
    out.push_back(l);
  }
  if (!hasStartPage) out.push_back({0, "endPage", {}});
  out.push_back({0, "endDoc", {}});
  out.push_back({0, "close", {}});
  return out;
}

// Hex digits into DEVMODE bytes, zero-padded to dmSize + dmDriverExtra (at least the
// fixed header's 220 bytes, so the sizes can be read).
bool DevmodeFromHex(const std::string &hex, std::vector<BYTE> *devmode) {
  // Each byte takes two digits, so an odd length is refused. On any failure *devmode keeps its
  // earlier bytes.
  if (hex.size() % 2 != 0) return false;
  std::vector<BYTE> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const std::string pair = hex.substr(i, 2);
    char *end = nullptr;
    const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
    // The end pointer must have passed both characters; "4G" stops after the 4 and is refused.
    if (end != pair.c_str() + 2) return false;
    bytes.push_back(static_cast<BYTE>(v));
  }
  // Short input is padded first so that dmSize and dmDriverExtra can be read below without going
  // past the buffer.
  if (bytes.size() < sizeof(DEVMODEW)) bytes.resize(sizeof(DEVMODEW), 0);
  const DEVMODEW *dm = reinterpret_cast<const DEVMODEW *>(bytes.data());
  // With a dmSize of 220 and a dmDriverExtra of 1000 the total is 1220, so 300 given bytes gain
  // 920 zeros. Input longer than the total is kept whole.
  const size_t total = static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra;
  if (bytes.size() < total) bytes.resize(total, 0);
  *devmode = bytes;
  return true;
}

// "line N", or "added" for a call the wrapping put in.
std::string Where(const korvengine::SceneLine &l) { return l.line > 0 ? "line " + std::to_string(l.line) : "added"; }

bool ReadInput(const char *input, std::string *text, std::string *docName) {
  // The word testpage wins over a file of that name; such a file can still be given as
  // "./testpage".
  if (std::strcmp(input, "testpage") == 0) {
    *text = kTestPage;
    *docName = "test-page";
    return true;
  }
  // Binary mode hands the text to the parser with its line ends unchanged. The document is named
  // after the file without folder or extension, so "scenes/a.txt" prints as "a".
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korvhost print: cannot read \"%s\": %s\n", input, std::strerror(errno));
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  *docName = std::filesystem::path(input).stem().string();
  return true;
}

int RunPrint(int argc, char **argv) {
  const char *printerName = argv[1];
  const char *input = argv[2];
  const char *outName = argv[3];
  const char *referenceOut = nullptr;
  std::vector<std::string> settings;
  // Options follow the three fixed arguments. Because --reference consumes the next argument, a
  // file name containing an equals sign is not mistaken for a setting.
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reference") == 0) {
      if (i + 1 >= argc) return HostUsageError("print", "--reference needs a file name");
      referenceOut = argv[++i];
    } else if (std::strchr(argv[i], '=') == nullptr) {
      return HostUsageError("print", "\"%s\" is not KEY=VALUE", argv[i]);
    } else {
      settings.push_back(argv[i]);
    }
  }
  if (!HostNeedMachine()) return 1;
  std::u16string printer = HostWide(printerName);
  HANDLE handle = nullptr;
  // The printer is opened only to learn whether it exists and is closed at once; the player loads
  // its driver by name later.
  if (!OpenPrinterW(printer.data(), &handle, nullptr)) {
    std::fprintf(stderr, "korvhost print: no printer \"%s\"\n", printerName);
    return 1;
  }
  ClosePrinter(handle);
  std::string text, docName;
  if (!ReadInput(input, &text, &docName)) return 1;
  std::vector<korvengine::SceneLine> lines;
  std::string error;
  // Parsing and the DEVMODE come before the capture and the driver, so a faulty scene or setting
  // ends the run before anything is printed.
  if (!korvengine::ParseScene(text, &lines, &error)) {
    std::fprintf(stderr, "korvhost print: %s\n", error.c_str());
    return 1;
  }
  std::vector<BYTE> devmode;
  if (int rc = BuildDevmode(printerName, settings, &devmode); rc != 0) return rc;

  // Clearing comes before the capture is installed, so the bytes and calls read at the end belong
  // to this job.
  korvengine::ClearCapture();
  korvengine::InstallSpoolCapture();
  // The scene's sources and brushes live as long as the job: a banded page replays its calls
  // at its end, and a brush line serves the fills after it.
  std::unique_ptr<korvengine::SceneSession, void (*)(korvengine::SceneSession *)> session(
      korvengine::NewSceneSession(), korvengine::FreeSceneSession);
  auto player = std::make_unique<korvengine::GdiPlayer>();
  // Set before Load, so the player knows from the start whether reference pages are wanted.
  player->SetReference(referenceOut != nullptr);
  const bool loaded = player->Load(printer);
  bool ok = loaded;
  if (!loaded) std::fprintf(stderr, "korvhost print: the driver of \"%s\" does not load (%s)\n", printerName,
                        player->Fault().c_str());
  int refusedDrawing = 0;
  bool closed = false;
  for (const korvengine::SceneLine &l : Wrapped(lines, docName)) {
    // After a failed load no line is played, but the code below still closes the player and
    // reports; ok is already false.
    if (!loaded) break;
    bool r = false, known = true;
    std::string extra;  // what an escape gave back
    // These verbs would choose another printer or driver than the one on the command line. The
    // line is refused and the rest of the scene still plays, but the exit status becomes 1.
    if (l.verb == "probe" || l.verb == "printer" || l.verb == "load") {
      std::printf("%s %s: refused (print chooses the printer and loads its driver)\n", Where(l).c_str(), l.verb.c_str());
      ok = false;
      continue;
    }
    if (l.verb == "devmode") {
      // The next createDC's DEVMODE: exactly these bytes, padded to its own sizes.
      known = l.args.size() == 1 && DevmodeFromHex(l.args[0], &devmode);
      r = known;
    } else if (l.verb == "reset") {
      // A reset starts again from the printer's defaults with the command-line settings, then the
      // line's own, so earlier reset lines do not add up. A separate buffer keeps the DEVMODE for
      // the next createDC as it was.
      std::vector<BYTE> changed;
      std::vector<std::string> all = settings;
      all.insert(all.end(), l.args.begin(), l.args.end());
      r = BuildDevmode(printerName, all, &changed) == 0 &&
          player->Reset(reinterpret_cast<const DEVMODEW *>(changed.data()));
    } else if (l.verb == "createDC") {
      r = player->CreateDC(reinterpret_cast<const DEVMODEW *>(devmode.data()));
    } else if (l.verb == "startDoc") {
      r = player->StartDoc(HostWide(l.args.empty() ? docName : l.args[0]));
    } else if (l.verb == "startPage") {
      r = player->StartPage();
    } else if (l.verb == "endPage") {
      r = player->EndPage();
    } else if (l.verb == "endDoc") {
      r = player->EndDoc();
    } else if (l.verb == "close") {
      // The flag records that the scene closed the player itself, so the close after the loop is
      // skipped.
      player->Close();
      closed = true;
      r = true;
    } else {
      std::string report;
      // One line is played at a time so that its result can be printed beside it. The shared
      // session carries brushes and sources from one call to the next.
      r = korvengine::PlayScene({l}, player.get(), std::string(), &report, session.get());
      // PlayScene's result alone does not separate an unknown line from a refused call, so its
      // report text is searched. That wording must stay in step with the player's.
      known = report.find("not understood") == std::string::npos;
      if (known && !r && IsDrawing(l.verb)) ++refusedDrawing;
      // An escape's line carries its result and output ("= 1 out 4B4F525600").
      const size_t given = l.verb == "escape" ? report.find(" = ") : std::string::npos;
      // Cuts from " = " to the end of that report line. If no newline follows, the count is huge
      // and substr stops at the end of the text.
      if (given != std::string::npos) extra = report.substr(given, report.find('\n', given) - given);
    }
    if (!known) {
      std::printf("%s %s: not understood\n", Where(l).c_str(), l.verb.c_str());
      ok = false;
      continue;
    }
    std::printf("%s %s: %s%s", Where(l).c_str(), l.verb.c_str(), r ? "TRUE" : "FALSE", extra.c_str());
    if (!r && !player->Fault().empty()) std::printf(" (%s)", player->Fault().c_str());
    std::printf("\n");
    // A FALSE from any understood verb except a drawing one makes the run fail; drawing calls are
    // counted in refusedDrawing instead.
    if (!r && IsJobCall(l.verb)) ok = false;
    if (!r && !IsJobCall(l.verb) && !IsDrawing(l.verb)) ok = false;
  }
  if (!closed) player->Close();
  // The reference pages belong to the player, so they are written before it is destroyed.
  if (referenceOut != nullptr && !HostWriteReferences("print", player->ReferencePages(), referenceOut)) ok = false;
  player.reset();
  // The scene's sources go with the closed player, before the engine's objects are counted.
  session.reset();
  std::printf("channel calls:\n");
  for (const korvengine::CaptureCall &c : korvengine::CapturedCalls()) {
    // Write calls are left out of the list because their bytes go to the output file; page calls
    // show the offset in those bytes where they happened.
    if (c.name == "Write") continue;
    if (c.name == "StartPage" || c.name == "EndPage")
      std::printf("  %s@%llu\n", c.name.c_str(), static_cast<unsigned long long>(c.offset));
    else
      std::printf("  %s\n", c.name.c_str());
  }
  std::printf("%d drawing calls answered FALSE\n", refusedDrawing);
  const std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  std::error_code ec;
  // An older output file is removed, so that it cannot be taken for this run's result. The error
  // code is ignored because the file may not exist.
  if (bytes.empty()) {
    std::filesystem::remove(outName, ec);
    std::printf("nothing written; no %s\n", outName);
    return 1;
  }
  std::ofstream out(outName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so the test after it also catches a write that fails late, such as
  // on a full disk.
  out.close();
  if (!out) {
    std::fprintf(stderr, "korvhost print: cannot write %s\n", outName);
    return 1;
  }
  std::printf("%zu bytes written to %s\n", bytes.size(), outName);
  // Asked for after the player and session are gone, so what remains is a real leftover. It is
  // printed and does not change the exit status.
  const std::string leaks = korvengine::LeakReport();
  if (!leaks.empty()) std::printf("live engine objects after close:\n%s", leaks.c_str());
  return ok ? 0 : 1;
}

}  // namespace

// The three required arguments are the ones RunPrint reads from argv without checking argc.
KORVHOST_COMMAND(print, "print", HOST_GROUP_DRAWING, "PRINTER INPUT OUT.prn [KEY=VALUE ...] [--reference OUT.png|OUT.bmp]",
                 "print a scene file or \"testpage\" through the printer's graphics driver into OUT.prn", 3, HOST_ANY_COUNT,
                 RunPrint);
