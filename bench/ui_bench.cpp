// The user-interface library's hot exports as applications call them, each against the
// core's own work: a DC_PAPERS count-then-data pair and a DC_COPIES query against ListPapers
// on a context already made, and DrvDocumentEvent STARTPAGE (the whole frame, run once per
// printed page) against a bare per-user check, and the locked-defaults settings summary (182
// lines) built on a full context against a plain concatenation of the same line texts. The
// ratios follow the table, then the summary's allocations per build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "bench_machine.h"
#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/process_attach.h"
#include "context/user_check.h"
#include "model/capability_lists.h"
#include "modules/modules.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "services/memory.h"
#include "services/spooler_info.h"

namespace {

HANDLE g_printer = nullptr;
HDC g_dc = nullptr;
PFN_DrvDeviceCapabilities g_caps = nullptr;
PFN_DrvDocumentEvent g_event = nullptr;
DriverContext *g_ctx = nullptr;
PRINTER_INFO_2W *g_info = nullptr;
DRIVER_INFO_3W *g_driver = nullptr;
std::vector<WORD> g_papers(512);
DriverContext *g_full = nullptr;
std::u16string g_summary(SUMMARY_TEXT_CHARS, u'\0');
std::vector<std::u16string> g_lines;  // the summary's lines, precomputed
double g_summaryAllocs = 0;

void CapsPapersPair(benchmark::State &state) {
  for (auto _ : state) {
    const DWORD n = g_caps(g_printer, nullptr, DC_PAPERS, nullptr, nullptr);
    benchmark::DoNotOptimize(g_caps(g_printer, nullptr, DC_PAPERS, n <= 512 ? g_papers.data() : nullptr, nullptr));
  }
}
void CapsCopies(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_caps(g_printer, nullptr, DC_COPIES, nullptr, nullptr));
}
void ListPapersPair(benchmark::State &state) {
  for (auto _ : state) {
    const int n = ListPapers(g_ctx, nullptr);
    benchmark::DoNotOptimize(ListPapers(g_ctx, n <= 512 ? g_papers.data() : nullptr));
  }
}
void StartPage(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_event(g_printer, g_dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr));
}
void SummaryBuild(benchmark::State &state) {
  const SummaryDefinition *locked = GetSummaryDefinition(SUMMARY_LOCKED);
  BuildSummaryText(g_full, locked, &g_summary[0], SUMMARY_TEXT_CHARS);  // the first build
  const unsigned long long before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(BuildSummaryText(g_full, locked, &g_summary[0], SUMMARY_TEXT_CHARS));
  g_summaryAllocs = static_cast<double>(Allocations() - before) / static_cast<double>(state.iterations());
}
// The same lines copied one after another with their breaks.
void PlainConcatenation(benchmark::State &state) {
  for (auto _ : state) {
    size_t at = 0;
    for (const std::u16string &line : g_lines) {
      for (char16_t c : line) g_summary[at++] = c;
      g_summary[at++] = u'\r';
      g_summary[at++] = u'\n';
    }
    g_summary[at] = 0;
    benchmark::DoNotOptimize(g_summary.data());
  }
}
void BareUserCheck(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(EnsureUserSettings(g_printer, 1, g_info, g_driver));
}

struct Ratio {
  const char *slow, *fast, *what;
};
const Ratio kRatios[] = {
    {"CapsPapersPair", "ListPapersPair", "DC_PAPERS count + data vs ListPapers on a made context"},
    {"CapsCopies", "ListPapersPair", "DC_COPIES vs ListPapers count + data on a made context"},
    {"StartPage", "BareUserCheck", "DrvDocumentEvent STARTPAGE vs a bare EnsureUserSettings"},
    {"SummaryBuild", "PlainConcatenation", "182-line summary vs a copy of its precomputed lines"},
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (!run.error_occurred) seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    std::printf("\nRatios (time of the first path / time of the second):\n");
    for (const Ratio &r : kRatios) {
      const auto slow = seconds_.find(r.slow), fast = seconds_.find(r.fast);
      if (slow == seconds_.end() || fast == seconds_.end() || fast->second <= 0) continue;
      std::printf("  %-60s %8.2fx\n", r.what, slow->second / fast->second);
    }
    std::printf("  summary allocations per build after the first: %.0f\n", g_summaryAllocs);
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

BENCHMARK(CapsPapersPair);
BENCHMARK(CapsCopies);
BENCHMARK(ListPapersPair);
BENCHMARK(StartPage);
BENCHMARK(BareUserCheck);
BENCHMARK(SummaryBuild);
BENCHMARK(PlainConcatenation);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string root = MakeBenchMachine("ui-bench");
  if (root.empty()) return 1;
  korvsetup::InstallResult installed;
  std::string error;
  bool ready = korvsetup::InstallSamplePrinter(KORV_SAMPLE_DIR, KORV_LIB_DIR, &installed, &error);
  HMODULE library = nullptr;
  if (ready) {
    CoreProcessAttach();
    ready = OpenPrinterW(installed.printerName.data(), &g_printer, nullptr) != FALSE;
  }
  if (ready) {
    g_info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(g_printer, 2));
    g_driver = static_cast<DRIVER_INFO_3W *>(GetPrinterDriverInfo(g_printer, 3));
    library = g_driver != nullptr ? LoadLibraryW(g_driver->pConfigFile) : nullptr;
    g_caps = library != nullptr ? reinterpret_cast<PFN_DrvDeviceCapabilities>(GetProcAddress(library, "DrvDeviceCapabilities")) : nullptr;
    g_event = library != nullptr ? reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(library, "DrvDocumentEvent")) : nullptr;
    g_ctx = CreateContext(g_printer, g_printer, nullptr, CTX_MODE_DEVICE_CAPS);
    g_dc = CreateDCW(nullptr, installed.printerName.c_str(), nullptr, nullptr);
    g_full = CreateContextEx(g_printer, g_printer, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
    if (g_full != nullptr) {
      const DWORD length = BuildSummaryText(g_full, GetSummaryDefinition(SUMMARY_LOCKED), &g_summary[0], SUMMARY_TEXT_CHARS);
      const std::u16string text(g_summary.data(), length);
      for (size_t at = 0; at <= text.size();) {
        size_t end = text.find(u"\r\n", at);
        if (end == std::u16string::npos) end = text.size();
        g_lines.push_back(text.substr(at, end - at));
        at = end + 2;
      }
    }
    ready = g_caps != nullptr && g_event != nullptr && g_ctx != nullptr && g_dc != nullptr && g_full != nullptr;
    if (!ready) error = "the library, its exports, a context or a device context could not be had";
  }
  int status = 1;
  if (ready) {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    status = 0;
  } else {
    std::fprintf(stderr, "ui_bench: %s\n", error.c_str());
  }
  if (g_ctx != nullptr) ReleaseContextWithMode(g_ctx, CTX_RELEASE_DESTROY);
  if (g_full != nullptr) ReleaseContextEx(g_full, CTX_RELEASE_DESTROY);
  if (g_dc != nullptr) DeleteDC(g_dc);
  if (library != nullptr) FreeLibrary(library);
  FreeIfNotNull(g_info);
  FreeIfNotNull(g_driver);
  PurgeContextCache(TRUE);
  if (g_printer != nullptr) ClosePrinter(g_printer);
  CoreProcessDetach();
  benchmark::Shutdown();
  RemoveBenchMachine(root);
  return status;
}
