// The rendering library's drawing paths on one machine with the sample printer, its output
// counted and not kept. A page of 10,000 path strokes (lines of four segments, the colour
// changing every 100) through korvgr, against the same page through the probe driver, whose
// hooks do nothing (the player's own cost): after the table the ratio (probe = 1) and the
// bytes and heap allocations per stroke. A banded A4 colour page at 600 dpi with no drawing
// calls, every band sent as it is through korvgr, against a plain copy of the same image bytes
// into a reused buffer: after the table the ratio, the image bytes' MB/s and the page's peak
// bytes against the band bitmap's. Two pages of 10,000 characters in lines of 100: in the
// resident face with glyph download off (characters) and in another face with glyph download
// on (each glyph downloaded once a page, then positioned), each against the same page through
// the probe driver: the ratios and the bytes per character.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bench_machine.h"
#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "platform/windows.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/machine_setup.h"
#include "settings_item.h"

using namespace korvengine;

namespace {

constexpr int kStrokes = 10000;
std::u16string g_sample;
std::vector<SceneOp> g_page;

// The banded page as `korvhost geometry` gives it: 13 bands of 544 rows of 14,284 bytes.
constexpr size_t kBands = 13;
constexpr size_t kBandBytes = 14284u * 544u;

std::unique_ptr<GdiPlayer> g_player;
std::vector<uint8_t> g_source, g_target;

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

constexpr int kCharacters = 10000;
constexpr int kLineLength = 100;
std::vector<SceneOp> g_residentText, g_glyphText;
std::vector<BYTE> g_downloadDevmode;

// 100 lines of 100 characters of printable ASCII in a 40-pixel font of that family.
std::vector<SceneOp> TextPage(const std::u16string &family) {
  std::vector<SceneOp> page;
  for (int line = 0; line < kCharacters / kLineLength; ++line) {
    SceneOp op;
    op.kind = SceneOp::kText;
    op.font.family = op.font.face = family;
    op.font.height = 40;
    op.origin = POINTL{100, 100 + line * 60};
    for (int i = 0; i < kLineLength; ++i) op.text += static_cast<char16_t>(0x21 + (line * 7 + i) % 94);
    page.push_back(op);
  }
  return page;
}

// One page of `page` a run through the printer's driver (a DC with `devmode`, or its
// default); the bytes and heap allocations per unit of `units` a page.
void PageThrough(benchmark::State &state, const std::u16string &printer, const std::vector<SceneOp> &page,
                 const std::vector<BYTE> *devmode, double units) {
  SetCallLogging(false);
  CaptureKnobs knobs;
  knobs.countOnly = true;
  SetCaptureKnobs(knobs);
  ClearCapture();
  GdiPlayer player;
  const DEVMODEW *dm = devmode != nullptr ? reinterpret_cast<const DEVMODEW *>(devmode->data()) : nullptr;
  if (!player.Load(printer) || !player.CreateDC(dm) || !player.StartDoc(u"bench")) {
    state.SkipWithError("the driver did not start a document");
    return;
  }
  unsigned long long allocations = 0;
  const uint64_t bytesBefore = CapturedCount();
  for (auto _ : state) {
    player.StartPage();
    const unsigned long long before = Allocations();
    for (const SceneOp &op : page) benchmark::DoNotOptimize(player.Draw(op));
    allocations += Allocations() - before;
    player.EndPage();
  }
  const double total = static_cast<double>(state.iterations()) * units;
  state.counters["bytes"] = static_cast<double>(CapturedCount() - bytesBefore) / total;
  state.counters["allocs"] = static_cast<double>(allocations) / total;
  player.EndDoc();
  player.Close();
  SetCaptureKnobs(CaptureKnobs());
  SetCallLogging(true);
}

void KorvgrResidentText(benchmark::State &state) { PageThrough(state, g_sample, g_residentText, nullptr, kCharacters); }
void ProbeResidentText(benchmark::State &state) { PageThrough(state, u"Probe", g_residentText, nullptr, kCharacters); }
void KorvgrGlyphText(benchmark::State &state) {
  PageThrough(state, g_sample, g_glyphText, &g_downloadDevmode, kCharacters);
}
void ProbeGlyphText(benchmark::State &state) { PageThrough(state, u"Probe", g_glyphText, nullptr, kCharacters); }

void KorvgrStrokes(benchmark::State &state) { PageThrough(state, g_sample, g_page, nullptr, kStrokes); }
void ProbeStrokes(benchmark::State &state) { PageThrough(state, u"Probe", g_page, nullptr, kStrokes); }

// The counting capture without the call log, as the banded job was started with (the stroke
// pages put the defaults back when they end).
void CountOnly() {
  CaptureKnobs knobs;
  knobs.countOnly = true;
  SetCaptureKnobs(knobs);
  SetCallLogging(false);
}

void BandedPage(benchmark::State &state) {
  CountOnly();
  for (auto _ : state) {
    if (!g_player->StartPage() || !g_player->EndPage()) {
      state.SkipWithError("the banded page failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBands * kBandBytes));
}

void PlainBandCopy(benchmark::State &state) {
  for (auto _ : state) {
    for (size_t band = 0; band < kBands; ++band) {
      std::memcpy(g_target.data(), g_source.data(), kBandBytes);
      benchmark::DoNotOptimize(g_target.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBands * kBandBytes));
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const std::string name = run.run_name.str();
      seconds_[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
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
    const auto rk = seconds_.find("KorvgrResidentText"), rp = seconds_.find("ProbeResidentText");
    const auto gk = seconds_.find("KorvgrGlyphText"), gp = seconds_.find("ProbeGlyphText");
    if (rk != seconds_.end() && rp != seconds_.end() && gk != seconds_.end() && gp != seconds_.end() && rp->second > 0 &&
        gp->second > 0) {
      std::printf("\nA page of %d characters in lines of %d (the probe driver's page = 1):\n", kCharacters, kLineLength);
      std::printf("  resident face as characters %.2f of the probe's page, %.1f bytes and %.2f heap allocations a "
                  "character\n",
                  rk->second / rp->second, bytes_["KorvgrResidentText"], allocs_["KorvgrResidentText"]);
      std::printf("  another face as downloaded glyphs %.2f of the probe's page, %.1f bytes and %.2f heap allocations a "
                  "character (the player's own %.2f)\n",
                  gk->second / gp->second, bytes_["KorvgrGlyphText"], allocs_["KorvgrGlyphText"], allocs_["ProbeGlyphText"]);
    }
    const auto page = seconds_.find("BandedPage"), plain = seconds_.find("PlainBandCopy");
    if (page != seconds_.end() && plain != seconds_.end() && plain->second > 0 && page->second > 0) {
      std::printf("\nBanded A4 colour page, %zu bands of %zu bytes (plain copy = 1):\n", kBands, kBandBytes);
      std::printf("  %.2fx a plain copy (goal: at most 2x), %.0f MB/s of image bytes\n", page->second / plain->second,
                  static_cast<double>(kBands * kBandBytes) / page->second / 1e6);
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> seconds_, bytes_, allocs_;
};

// The sample printer's DEVMODE with those settings: banded, in colour, on a colour machine;
// or glyph download on (setting 375: the sample model decides setting 166 itself).
bool SettingsDevmode(HANDLE printer, const std::vector<std::pair<DWORD, ULONGLONG>> &values, std::vector<BYTE> *devmode) {
  CoreProcessAttach();
  DriverContext *ctx = CreateContextEx(printer, printer, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
  if (ctx == nullptr || ctx->settings == nullptr) return false;
  for (const auto &v : values) SetSettingValue(ctx, v.first, v.second);
  const BYTE *dm = GetContextDevmode(ctx);
  devmode->assign(dm, dm + KORV_DEVMODE_TOTAL_SIZE);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  return true;
}

// The job's first page measured alone (the page buffer's blocks are made on it and kept for
// the next pages): the most heap bytes above the start and the engine's bitmaps (the band
// bitmap and any temporaries) at most.
struct Peak {
  bool measured = false;
  double heap = 0;
  uint64_t bitmaps = 0;
};

Peak MeasureFirstPage() {
  Peak p;
  KorvResetHeapHighWater();
  ResetEngineHighWater();
  const SIZE_T heapBefore = KorvHeapHighWater();
  if (!g_player->StartPage() || !g_player->EndPage()) return p;
  p.measured = true;
  p.heap = static_cast<double>(KorvHeapHighWater() - heapBefore);
  p.bitmaps = EngineHighWater();
  return p;
}

void PrintPeak(const Peak &p) {
  if (!p.measured) return;
  const double peak = p.heap + static_cast<double>(p.bitmaps);
  std::printf("  peak of the first page: %.0f bytes (heap %.0f above the job's start, engine bitmaps %llu)\n", peak,
              p.heap, static_cast<unsigned long long>(p.bitmaps));
  std::printf("  against the band bitmap's %zu bytes: band + %.2f MiB (goal: at most band + 3 MiB)\n", kBandBytes,
              (peak - static_cast<double>(kBandBytes)) / 1048576.0);
}

}  // namespace

BENCHMARK(KorvgrStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(ProbeStrokes)->Unit(benchmark::kMillisecond);
BENCHMARK(KorvgrResidentText)->Unit(benchmark::kMillisecond);
BENCHMARK(ProbeResidentText)->Unit(benchmark::kMillisecond);
BENCHMARK(KorvgrGlyphText)->Unit(benchmark::kMillisecond);
BENCHMARK(ProbeGlyphText)->Unit(benchmark::kMillisecond);
BENCHMARK(BandedPage)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBandCopy)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string root = MakeBenchMachine("render-bench");
  if (root.empty()) return 1;
  korvsetup::InstallResult installed;
  std::string error;
  bool ready = korvsetup::InstallSamplePrinter(KORV_SAMPLE_DIR, KORV_LIB_DIR, &installed, &error) &&
               InstallDriverPrinter(KORV_PROBE_LIBRARY, u"probe.dll", u"Probe", &error) && InstallSpoolCapture();
  HANDLE printer = nullptr;
  std::vector<BYTE> devmode;
  if (ready) ready = OpenPrinterW(installed.printerName.data(), &printer, nullptr) != FALSE;
  if (ready) ready = SettingsDevmode(printer, {{174, 1}, {15, 2}, {234, 1}}, &devmode);
  if (ready) ready = SettingsDevmode(printer, {{375, 1}}, &g_downloadDevmode);
  // The resident face's name is the code page 932 text of the printer.
  if (ready) ready = KorvSetAnsiCodePage(932) != FALSE;
  if (ready) {
    CountOnly();
    g_player = std::make_unique<GdiPlayer>();
    ready = g_player->Load(installed.printerName) &&
            g_player->CreateDC(reinterpret_cast<const DEVMODEW *>(devmode.data())) && g_player->StartDoc(u"bench");
    if (!ready) error = "the banded job did not start: " + g_player->Fault();
  }
  int status = 1;
  if (ready) {
    g_sample = installed.printerName;
    g_page = StrokePage();
    g_residentText = TextPage(u"\u660E\u671D");
    g_glyphText = TextPage(u"Serif");
    g_source.assign(kBandBytes, 0xFF);
    g_target.assign(kBandBytes, 0);
    const Peak peak = MeasureFirstPage();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintPeak(peak);
    CountOnly();
    g_player->EndDoc();
    status = 0;
  } else {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
  }
  if (g_player != nullptr) g_player->Close();
  g_player.reset();
  SetCaptureKnobs(CaptureKnobs());
  SetCallLogging(true);
  if (printer != nullptr) ClosePrinter(printer);
  benchmark::Shutdown();
  RemoveBenchMachine(root);
  return status;
}
