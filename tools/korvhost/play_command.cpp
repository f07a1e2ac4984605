// korvhost play: a scene file of drawing calls through a printer's graphics driver, with
// each call listed, the captured output bytes and the engine's reference rendering.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host_command.h"
#include "host_reference.h"
#include "host_files.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"

namespace {

// The probe driver of that build.
std::string ProbeLibrary() { return (HostBuildFolder() / "lib" / "libprobe_driver.so").string(); }

// One probe line anywhere in the scene is enough; RunPlay then insists that the probe driver has
// been built.
bool UsesProbe(const std::vector<korvengine::SceneLine> &lines) {
  for (const korvengine::SceneLine &l : lines)
    if (l.verb == "probe") return true;
  return false;
}

// Arguments and scene are checked completely before the engine is touched. After that the outputs
// are produced even for a scene that failed, so that it can be examined.
int RunPlay(int argc, char **argv) {
  const char *scene = nullptr;
  const char *bytesOut = nullptr;
  const char *referenceOut = nullptr;
  for (int i = 1; i < argc; ++i) {
    const bool option = std::strcmp(argv[i], "--bytes") == 0 || std::strcmp(argv[i], "--reference") == 0;
    // Tested before either option steps to its value, which keeps argv[++i] within the arguments.
    // The value is taken as it stands, even if it begins with a dash.
    if (option && i + 1 >= argc) return HostUsageError("play", "%s needs a file name", argv[i]);
    if (std::strcmp(argv[i], "--bytes") == 0) bytesOut = argv[++i];
    else if (std::strcmp(argv[i], "--reference") == 0) referenceOut = argv[++i];
    else if (argv[i][0] == '-') return HostUsageError("play", "\"%s\" is not an option of play", argv[i]);
    else if (scene == nullptr) scene = argv[i];
    else return HostUsageError("play", "\"%s\" is a second SCENE", argv[i]);
  }
  if (scene == nullptr) return HostUsageError("play", "SCENE is missing");
  if (!HostNeedMachine()) return 1;
  std::ifstream in(scene, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korvhost play: cannot read \"%s\": %s\n", scene, std::strerror(errno));
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<korvengine::SceneLine> lines;
  std::string error;
  if (!korvengine::ParseScene(text.str(), &lines, &error)) {
    std::fprintf(stderr, "korvhost play: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  // With an error_code the check does not throw; a path that cannot be examined counts as not
  // built.
  if (UsesProbe(lines) && !std::filesystem::exists(ProbeLibrary(), ec)) {
    std::fprintf(stderr, "korvhost play: the probe driver %s is not built (cmake --build %s --target probe_driver)\n",
                 ProbeLibrary().c_str(), HostBuildFolder().string().c_str());
    return 1;
  }
  // Both come before the scene, so that the captured bytes belong to this run alone.
  korvengine::ClearCapture();
  korvengine::InstallSpoolCapture();
  // Held by pointer so that the player can be destroyed at a chosen point, before the leak report.
  auto owned = std::make_unique<korvengine::GdiPlayer>();
  korvengine::GdiPlayer &player = *owned;
  // Must be set before playing, as the reference pages are drawn along with the scene.
  player.SetReference(referenceOut != nullptr);
  std::string report;
  bool ok = korvengine::PlayScene(lines, &player, ProbeLibrary(), &report);
  std::fputs(report.c_str(), stdout);
  std::printf("driver calls:\n");
  for (const korvengine::EngineCall &c : korvengine::CallLog()) {
    // The log also holds calls that are not the driver's. Only names beginning with "Drv", the
    // driver's entry points, are listed.
    if (c.service.compare(0, 3, "Drv") != 0) continue;
    std::printf("  %s", c.service.c_str());
    for (int64_t a : c.args) std::printf(" %lld", static_cast<long long>(a));
    std::printf(" -> %lld\n", static_cast<long long>(c.result));
  }
  if (bytesOut != nullptr) {
    std::vector<uint8_t> bytes = korvengine::CapturedBytes();
    std::ofstream out(bytesOut, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%zu bytes written to %s\n", bytes.size(), bytesOut);
  }
  // The pages belong to the player, so they are written before it is destroyed. A failed write
  // fails the command even when the scene played well.
  if (referenceOut != nullptr && !HostWriteReferences("play", player.ReferencePages(), referenceOut)) ok = false;
  // Closes what the player still holds; objects alive after this are the ones worth reporting.
  // They are printed without changing the exit code.
  owned.reset();
  std::string leaks = korvengine::LeakReport();
  if (!leaks.empty()) std::printf("live engine objects after close:\n%s", leaks.c_str());
  return ok ? 0 : 1;
}

}  // namespace

// The maximum of five is SCENE plus two options with one file name each.
KORVHOST_COMMAND(play, "play", HOST_GROUP_DRAWING, "SCENE [--bytes OUT] [--reference OUT.png|OUT.bmp]",
                 "play a scene of drawing calls through a printer's graphics driver", 1, 5, RunPlay);
