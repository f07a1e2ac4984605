// What the stand-in engine costs a driver benchmark: a drawing call through the player to
// a probe hook, one enumerated item of the object services, and one captured megabyte.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "output_channel.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "probe_driver/probe_knobs.h"

using namespace korvengine;

namespace {

// A machine of its own for the run.
struct BenchMachine {
  // mkdtemp replaces the X's in place, so the pattern must be a writable array; root keeps a copy
  // because the array ends with the constructor.
  BenchMachine() {
    char pattern[] = "/tmp/korv-bench-XXXXXX";
    const char *dir = mkdtemp(pattern);
    root = dir != nullptr ? dir : "";
    setenv("KORV_MACHINE", root.c_str(), 1);
  }
  ~BenchMachine() {
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing out of the
    // destructor.
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
};

void ProbeHookCall(benchmark::State &state) {
  BenchMachine machine;
  ResetEngine();
  // Off so that the timed draws are not charged for call logging; it goes back on once the player
  // has closed.
  SetCallLogging(false);
  std::string error;
  if (!InstallDriverPrinter(KORV_PROBE_LIBRARY, u"probe.dll", u"Probe", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  GdiPlayer player;
  // The steps build on one another, and || stops at the first that fails, so no page is started
  // without a document.
  if (!player.Load(u"Probe") || !player.CreateDC() || !player.StartDoc(u"bench") || !player.StartPage()) {
    state.SkipWithError("the probe did not start");
    return;
  }
  SceneOp fill;
  fill.kind = SceneOp::kFill;
  fill.rect = RECTL{0, 0, 10, 10};
  for (auto _ : state) benchmark::DoNotOptimize(player.Draw(fill));
  player.EndPage();
  player.Close();
  SetCallLogging(true);
}
BENCHMARK(ProbeHookCall);

void ClipRectangle(benchmark::State &state) {
  std::vector<RECTL> rects;
  // One-unit rectangles at even x positions, 0 to 1, 2 to 3 and on to 1998 to 1999: the gaps keep
  // neighbours from touching, so they do not form one larger rectangle.
  for (LONG i = 0; i < 1000; ++i) rects.push_back(RECTL{i * 2, 0, i * 2 + 1, 1});
  CLIPOBJ *clip = MakeClip(rects);
  ENUMRECTS e;
  for (auto _ : state) {
    // Restarted in each iteration, since the inner loop runs the enumeration to its end.
    CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
    while (CLIPOBJ_bEnum(clip, sizeof e, reinterpret_cast<ULONG *>(&e))) benchmark::DoNotOptimize(e.arcl[0]);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  FreeClip(clip);
}
BENCHMARK(ClipRectangle);

void PathBatch(benchmark::State &state) {
  std::vector<POINTL> corners;
  for (LONG i = 0; i < 1000; ++i) corners.push_back(POINTL{i, i % 7});
  PathSpec spec = PolygonPath(corners);
  spec.batch = 1;
  PATHOBJ *path = MakePath(spec);
  PATHDATA pd;
  for (auto _ : state) {
    PATHOBJ_vEnumStart(path);
    while (PATHOBJ_bEnum(path, &pd)) benchmark::DoNotOptimize(pd.pptfx);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  EngDeletePath(path);
}
BENCHMARK(PathBatch);

void CapturedMegabyte(benchmark::State &state) {
  BenchMachine machine;
  ClearCapture();
  InstallSpoolCapture();
  HMODULE m = LoadLibraryW((std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + u"QV7RS124.DLL").c_str());
  auto write = reinterpret_cast<PFN_DrvSplWritePrinter>(reinterpret_cast<void *>(GetProcAddress(m, "DrvSplWritePrinter")));
  std::vector<BYTE> chunk(1 << 20, 0x5A);
  for (auto _ : state) {
    DWORD written = 0;
    write(nullptr, chunk.data(), static_cast<DWORD>(chunk.size()), &written);
    // One write is 1,048,576 bytes, so when all of it is captured the eighth reaches 8 MiB and
    // empties the capture; memory stays bounded however many iterations run.
    if (CapturedCount() >= (8u << 20)) ClearCapture();  // the memory is reused, as a driver's pages are
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk.size()));
  ClearCapture();
  FreeLibrary(m);
}
BENCHMARK(CapturedMegabyte);

}  // namespace

BENCHMARK_MAIN();
