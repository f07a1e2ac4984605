// The page refresh on a 40-control page of the sample printer's full context: the
// incremental refresh after one setting change against the same page's full refresh (every
// setting taken as changed). After the table: the ratio (full = 1) and the heap
// allocations per refresh, expected 0 for both.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bench_machine.h"
#include "context/context_cache.h"
#include "context/context_create.h"
#include "entry_frame.h"
#include "model/feature_lookup.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"

namespace {

constexpr int kControls = 40;
// The settings the page's controls edit, and the rule features some of them carry.
constexpr DWORD kBound[] = {kDmOrientation, kDmPaperSize, kDmCopies,  kDmDefaultSource, kQdmMediaType,
                            kQdmOutputTrayID, kQdmFuncSelectDuplex, kQdmFuncSelectStaple, kDmColor, kQdmPrnMethod};
// The zeros mean no feature. The table repeats every five controls, so three of each five, 24 of
// the 40, look up a rule node. Its length divides that of kBound, so a setting always meets the
// same entry: control 12 gets kBound[2] and kFeatures[2], kDmCopies with 536.
constexpr DWORD kFeatures[] = {651, 680, 536, 0, 0};

// Null until main makes the context. The benchmark bodies use it unchecked, so they may run only
// after MakePage has succeeded.
DriverContext *g_ctx = nullptr;
Page g_page{};
// Sized once and never resized, because g_page keeps a raw pointer to its elements.
std::vector<Control> g_controls(kControls);


// Shared by both benchmarks, so the cost of writing the setting falls equally on each and only the
// value of full differs.
void Refresh(benchmark::State &state, DWORD full) {
  ULONGLONG copies = 1;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    // Alternates 2, 1, 2 and so on, so that within a run each write differs from the one before it
    // and the incremental refresh has a change to handle.
    copies = copies == 1 ? 2 : 1;
    SetSettingValue(g_ctx, kDmCopies, copies);
    RefreshPage(g_ctx, &g_page, full);
  }
  // The difference covers the whole loop, setting writes included; kAvgIterations makes the
  // library divide it by the iteration count.
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}
void IncrementalRefresh(benchmark::State &state) { Refresh(state, 0); }
void FullRefresh(benchmark::State &state) { Refresh(state, 1); }

// Notes each run's time and allocation count on its way to the normal console table, then prints
// the comparison once the runs are over.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred) continue;
      seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
      allocs_[run.run_name.str()] = run.counters.count("allocs") != 0 ? run.counters.at("allocs").value : 0.0;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    const auto full = seconds_.find("FullRefresh"), part = seconds_.find("IncrementalRefresh");
    // A filter on the command line or a failed run can leave either name out, and then no ratio is
    // printed. With times of 10 for full and 2 for incremental it prints 0.200 and 5.0x.
    if (full != seconds_.end() && part != seconds_.end() && full->second > 0) {
      std::printf("\nRefresh of a %d-control page after one change (full refresh = 1):\n", kControls);
      std::printf("  incremental %.3f of full (full %.1fx slower); allocations per refresh: incremental %.0f, full %.0f\n",
                  part->second / full->second, full->second / part->second, allocs_["IncrementalRefresh"],
                  allocs_["FullRefresh"]);
    }
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> seconds_, allocs_;
};

// The fixture page: a plain window with 40 push buttons, each bound to a setting, every
// other one to a rule feature.
bool MakePage() {
  HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 900, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return false;
  for (int i = 0; i < kControls; ++i) {
    Control &c = g_controls[i];
    c = Control{};
    c.dlgItemId = static_cast<WORD>(3000 + i);
    c.item = FindItemById(g_ctx, kBound[i % (sizeof(kBound) / sizeof(kBound[0]))]);
    const DWORD feature = kFeatures[i % (sizeof(kFeatures) / sizeof(kFeatures[0]))];
    c.ruleNode = feature != 0 ? FindFeatureByIndex(feature, g_ctx) : nullptr;
    // Two columns of 20 rows: control 39 sits at x 310, y 770 and ends at y 795, inside the 600 by
    // 900 window. For a child window the menu argument carries the control id.
    c.window = CreateWindowExW(0, u"Button", u"x", WS_CHILD | WS_VISIBLE, 10 + (i % 2) * 300, 10 + (i / 2) * 40, 200, 25,
                               window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.dlgItemId)), nullptr, nullptr);
    if (c.window == nullptr) return false;
  }
  g_page.pageId = 1003;
  g_page.controls = g_controls.data();
  g_page.controlCount = kControls;
  g_page.window = window;
  SetSettingValue(g_ctx, kQdmPresetNo, 118);
  // One full refresh outside the timing brings the controls up to date; validating them afterwards
  // clears the repaint areas it left, so the runs start with none pending.
  RefreshPage(g_ctx, &g_page, 1);
  for (const Control &c : g_controls) ValidateRect(c.window, nullptr);
  return true;
}

}  // namespace

BENCHMARK(IncrementalRefresh);
BENCHMARK(FullRefresh);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string root = MakeBenchMachine("page-bench");
  if (root.empty()) return 1;
  // Only the address of this variable matters: it serves as the module handle, the same one for
  // attach and detach.
  int module = 0;
  korvsetup::InstallResult installed;
  std::string error;
  bool ready = korvsetup::InstallSamplePrinter(KORV_SAMPLE_DIR, KORV_LIB_DIR, &installed, &error);
  HANDLE printer = nullptr;
  if (ready) {
    UiDllMain(reinterpret_cast<HINSTANCE>(&module), DLL_PROCESS_ATTACH, nullptr);
    ready = OpenPrinterW(installed.printerName.data(), &printer, nullptr) != FALSE;
  }
  if (ready) {
    g_ctx = CreateContextFromDriverInfo(printer, printer, nullptr, CTX_MODE_UI, nullptr, nullptr);
    // The comma operator drops the result of SetupPageTable, so ready takes MakePage's answer; a
    // null context skips both calls.
    ready = g_ctx != nullptr && (SetupPageTable(g_ctx, nullptr), MakePage());
    if (!ready) error = "the context or the fixture page could not be made";
  }
  int status = 1;
  if (ready) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    status = 0;
  } else {
    std::fprintf(stderr, "page_bench: %s\n", error.c_str());
  }
  // Teardown also runs after a failed setup, hence the null checks. The context goes before the
  // printer handle it was made from, and the machine folder goes last.
  if (g_ctx != nullptr) ReleaseContextWithMode(g_ctx, CTX_RELEASE_DESTROY);
  PurgeContextCache(TRUE);
  if (printer != nullptr) ClosePrinter(printer);
  if (printer != nullptr) UiDllMain(reinterpret_cast<HINSTANCE>(&module), DLL_PROCESS_DETACH, nullptr);
  benchmark::Shutdown();
  RemoveBenchMachine(root);
  return status;
}
