// The rendering library's drawing paths on one machine with the sample printer, its output
// counted and not kept: a page of 10,000 path strokes (lines of four segments, the colour
// changing every 100) through korvgr, against the same page through the probe driver, whose
// hooks do nothing (the player's own cost). After the table: the ratio (probe = 1), and the
// bytes and heap allocations per stroke. Later drawing paths add their pages here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bench_machine.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/machine_setup.h"

using namespace korvengine;

namespace {

constexpr int kStrokes = 10000;
std::u16string g_sample;
std::vector<SceneOp> g_page;

std::vector<SceneOp> StrokePage() {
  std::vector<SceneOp> page;
  for (int i = 0; i < kStrokes; ++i) {
    SceneOp op;
    op.kind = SceneOp::kStroke;
    op.color = static_cast<ULONG>((i / 100) * 0x10203) & 0xFFFFFF;
    const LONG x = 100 + (i % 50) * 80, y = 100 + (i / 50) * 30;
    op.path = PolygonPath({POINTL{x, y}, POINTL{x + 20, y + 10}, POINTL{x + 40, y}, POINTL{x + 60, y + 10}, POINTL{x + 70, y}},
                          false);
    page.push_back(op);
  }
  return page;
}

void StrokePageThrough(benchmark::State &state, const std::u16string &printer) {
  SetCallLogging(false);
  CaptureKnobs knobs;
  knobs.countOnly = true;
  SetCaptureKnobs(knobs);
  ClearCapture();
  GdiPlayer player;
  if (!player.Load(printer) || !player.CreateDC() || !player.StartDoc(u"bench")) {
    state.SkipWithError("the driver did not start a document");
    return;
  }
  unsigned long long allocations = 0;
  const uint64_t bytesBefore = CapturedCount();
  for (auto _ : state) {
    player.StartPage();
    const unsigned long long before = Allocations();
    for (const SceneOp &op : g_page) benchmark::DoNotOptimize(player.Draw(op));
    allocations += Allocations() - before;
    player.EndPage();
  }
  const double strokes = static_cast<double>(state.iterations()) * kStrokes;
  state.counters["bytes"] = static_cast<double>(CapturedCount() - bytesBefore) / strokes;
  state.counters["allocs"] = static_cast<double>(allocations) / strokes;
  player.EndDoc();
  player.Close();
  SetCaptureKnobs(CaptureKnobs());
  SetCallLogging(true);
}

void KorvgrStrokes(benchmark::State &state) { StrokePageThrough(state, g_sample); }
void ProbeStrokes(benchmark::State &state) { StrokePageThrough(state, u"Probe"); }

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      seconds_[name] = run.GetAdjustedRealTime();
      bytes_[name] = run.counters.count("bytes") != 0 ? run.counters.at("bytes").value : 0.0;
      allocs_[name] = run.counters.count("allocs") != 0 ? run.counters.at("allocs").value : 0.0;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    const auto probe = seconds_.find("ProbeStrokes"), korvgr = seconds_.find("KorvgrStrokes");
    if (probe != seconds_.end() && korvgr != seconds_.end() && probe->second > 0) {
      std::printf("\nA page of %d path strokes (the probe driver's page = 1):\n", kStrokes);
      std::printf("  path strokes through korvgr %.2f of the probe's page; per stroke: korvgr %.1f bytes, %.2f heap "
                  "allocations (the player's own %.2f)\n",
                  korvgr->second / probe->second, bytes_["KorvgrStrokes"], allocs_["KorvgrStrokes"],
                  allocs_["ProbeStrokes"]);
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> seconds_, bytes_, allocs_;
};

}  // namespace

BENCHMARK(KorvgrStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(ProbeStrokes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string root = MakeBenchMachine("render-bench");
  if (root.empty()) return 1;
  korvsetup::InstallResult installed;
  std::string error;
  bool ready = korvsetup::InstallSamplePrinter(KORV_SAMPLE_DIR, KORV_LIB_DIR, &installed, &error) &&
               InstallDriverPrinter(KORV_PROBE_LIBRARY, u"probe.dll", u"Probe", &error) && InstallSpoolCapture();
  int status = 1;
  if (ready) {
    g_sample = installed.printerName;
    g_page = StrokePage();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    status = 0;
  } else {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
  }
  benchmark::Shutdown();
  RemoveBenchMachine(root);
  return status;
}
