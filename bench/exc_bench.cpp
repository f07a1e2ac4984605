// The settings API's set and block paths against plain work: one KORVDrvSetStatus through the
// set engine (snapshots, reload, gates, a scripted single-setting APPLY and VERIFY, roll-back
// bookkeeping) against a plain SetSettingRaw of the same value and against SetSettingValue
// with its rules; status 9 (copies) and status 15 (duplex with the trial of its function) set
// and verified through the real engine and handlers against SetSettingRaw; the all-capabilities block built and freed with scripted list queries and
// with the real handlers; the tray and paper names asked as a caller does (count, then fill)
// against the core's own lists; and the current DEVMODE handed out against a plain copy of
// its bytes; the PJL-command calls: an update of one line (COPIES) over the sample base, the
// filtered value list of APLPAGESIZE (a what-if test per value) and the command text of the
// current settings, against the rule resolution alone.
// The ratios and the heap allocations per call follow the table (the allocations also in it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "api_handles.h"
#include "api_seams.h"
#include "api_state.h"
#include "bench_machine.h"
#include "cap_dispatch.h"
#include "context/process_attach.h"
#include "korvexc.h"
#include "model/capability_lists.h"
#include "model/option_availability.h"
#include "pjl/pjl_engine.h"
#include "platform_test/machine_setup.h"
#include "services/core_build.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"

using namespace korv_setting_ids;

namespace {

// The heap allocations per call of the loop, from the count taken before it.
void ReportAllocations(benchmark::State &state, unsigned long long before) {
  state.counters["allocs/call"] = static_cast<double>(Allocations() - before) / static_cast<double>(state.iterations());
}

KORVDRV_HANDLE g_handle = 0;
DriverContext *g_ctx = nullptr;
ULONGLONG g_value = 0;

int32_t ApplyOne(DriverContext *ctx, uint32_t, void *, uint8_t *, int32_t) {
  SetSettingRaw(ctx, kDmCopies, g_value);
  return 1;
}
int32_t VerifyOne(DriverContext *ctx, uint32_t, void *, uint8_t *, int32_t) {
  return GetSettingRaw(ctx, kDmCopies, nullptr) == g_value ? 1 : -1;
}
StatusDescriptor g_row = {9, 1, 1, 0, ApplyOne, VerifyOne, nullptr, {}};

int32_t ScriptedSetEngine(int32_t handle, int32_t id, void *record, uint8_t *bitmap, int32_t mode) {
  return StatusSetEngine({&g_row, 1}, handle, static_cast<uint32_t>(id), record, bitmap, mode);
}

// Lists of three elements, values 1.
int32_t ListQuery(DriverContext *, uint32_t, void *) { return 3; }
const CapabilityDescriptor *ScriptedLookup(uint32_t id) {
  static CapabilityDescriptor row;
  const CapabilityDescriptor *real = CapFindDescriptor(id);
  if (real == nullptr) return nullptr;
  row = *real;
  row.query = ListQuery;
  return &row;
}

void ApiSet(benchmark::State &state) {
  uint8_t record[32] = {};
  uint8_t bitmap[64] = {};
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    g_value = 1 + (g_value % 5);
    benchmark::DoNotOptimize(KORVDrvSetStatus(g_handle, 9, record, bitmap, 0));
  }
  ReportAllocations(state, before);
}
void PlainWrite(benchmark::State &state) {
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    g_value = 1 + (g_value % 5);
    benchmark::DoNotOptimize(SetSettingRaw(g_ctx, kDmCopies, g_value));
  }
  ReportAllocations(state, before);
}
void RuledWrite(benchmark::State &state) {
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    g_value = 1 + (g_value % 5);
    benchmark::DoNotOptimize(SetSettingValue(g_ctx, kDmCopies, g_value));
  }
  ReportAllocations(state, before);
}
void WholeBlock(benchmark::State &state) {
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    const int32_t block = KORVDrvGetCaps(g_handle, static_cast<int32_t>(0x80000001u), nullptr);
    benchmark::DoNotOptimize(KORVDrvGetCaps(g_handle, static_cast<int32_t>(0x80000002u),
                                            reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(block)))));
  }
  ReportAllocations(state, before);
}

// The current DEVMODE as KORVDrvGetDevmode hands it out (refresh and re-merge included),
// against a plain copy of the context's 1,236 DEVMODE bytes.
void ApiCurrentDevmode(benchmark::State &state) {
  static KORVDRV_DEVMODE out;
  const unsigned long long before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(KORVDrvGetDevmode(g_handle, KORVDRV_DEVMODE_CURRENT, &out));
  ReportAllocations(state, before);
}
void PlainDevmodeCopy(benchmark::State &state) {
  static KORVDRV_DEVMODE out;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    std::memcpy(out.bytes, g_ctx->settings->bytes, sizeof out.bytes);
    benchmark::DoNotOptimize(out.bytes[0]);
  }
  ReportAllocations(state, before);
}

// The real capability handlers (not the scripted lists) for the scope of a benchmark.
struct RealCapabilities {
  RealCapabilities() { SetCapDescriptorLookup(nullptr); }
  ~RealCapabilities() { SetCapDescriptorLookup(ScriptedLookup); }
};

// A capability asked as a caller does: the count, then the fill of a buffer of that size.
void CountAndFill(benchmark::State &state, int32_t id, size_t entryBytes) {
  RealCapabilities real;
  std::vector<uint8_t> buffer(4096);
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    const int32_t n = KORVDrvGetCaps(g_handle, id, nullptr);
    if (n > 0 && static_cast<size_t>(n) * entryBytes <= buffer.size())
      benchmark::DoNotOptimize(KORVDrvGetCaps(g_handle, id, buffer.data()));
  }
  ReportAllocations(state, before);
}
void TrayNamesCaps(benchmark::State &state) { CountAndFill(state, 3, 24); }
void PaperNamesCaps(benchmark::State &state) { CountAndFill(state, 11, 64); }
// The core's own lists, called directly: the trays' allowed values, the paper names.
void TraysCore(benchmark::State &state) {
  LONGLONG values[64];
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    DWORD count = 0;
    ListAllowedValues(g_ctx, kDmDefaultSource, 0, nullptr, &count);
    if (count <= 64) benchmark::DoNotOptimize(ListAllowedValues(g_ctx, kDmDefaultSource, count, values, &count));
  }
  ReportAllocations(state, before);
}
void PaperNamesCore(benchmark::State &state) {
  std::vector<WCHAR> names(64 * 64);
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    const int n = ListPaperNames(g_ctx, nullptr);
    if (n > 0 && n <= 64) benchmark::DoNotOptimize(ListPaperNames(g_ctx, names.data()));
  }
  ReportAllocations(state, before);
}
void WholeBlockReal(benchmark::State &state) {
  RealCapabilities real;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    const int32_t block = KORVDrvGetCaps(g_handle, static_cast<int32_t>(0x80000001u), nullptr);
    benchmark::DoNotOptimize(KORVDrvGetCaps(g_handle, static_cast<int32_t>(0x80000002u),
                                            reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(block)))));
  }
  ReportAllocations(state, before);
}

ExcHandle *g_pjl = nullptr;

void PjlUpdateCopies(benchmark::State &state) {
  const char *lines[] = {"@PJL SET COPIES = 2 \r\n", "@PJL SET COPIES = 3 \r\n"};
  int32_t needed = 0;
  size_t n = 0;
  const unsigned long long before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(ExcUpdateCommand(g_pjl, lines[n++ & 1], &needed));
  ReportAllocations(state, before);
}

void PjlPageSizeWhatIf(benchmark::State &state) {
  static char list[4096];
  int32_t needed = 0;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExcGetCommandValue(g_pjl, "APLPAGESIZE", 1, sizeof list, list, &needed));
  }
  ReportAllocations(state, before);
}

void PjlBuiltText(benchmark::State &state) {
  PjlTextBuf text;
  TextBufInit(&text);
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    TextBufTruncate(&text, 0);
    benchmark::DoNotOptimize(BuildExcCommandText(&text, g_pjl, TRUE));
  }
  ReportAllocations(state, before);
  TextBufFree(&text);
}

void ResolveAlone(benchmark::State &state) {
  const unsigned long long before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(ResolveSettingsAfterChange(g_pjl->context));
  ReportAllocations(state, before);
}

// The real set engine and handlers (not the scripted row) for the scope of a benchmark.
int32_t (*g_realSetEngine)(int32_t, int32_t, void *, uint8_t *, int32_t) = nullptr;
struct RealStatuses {
  RealStatuses() {
    GetApiSeams()->runSetEngine = g_realSetEngine;
    SetCapDescriptorLookup(nullptr);
  }
  ~RealStatuses() {
    GetApiSeams()->runSetEngine = ScriptedSetEngine;
    SetCapDescriptorLookup(ScriptedLookup);
  }
};

// Status 9 through the engine and its single-value handler (value check, write, the DEVMODE
// field, propagation, VERIFY), copies 1 to 5 in turn.
void ApiSetCopies(benchmark::State &state) {
  RealStatuses real;
  KORVDRV_SMALL_RECORD record = {};
  record.version = 1;
  uint8_t bitmap[64] = {};
  uint32_t copies = 0;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    copies = 1 + (copies % 5);
    record.value[0] = copies;
    if (KORVDrvSetStatus(g_handle, 9, &record, bitmap, 0) != 0) {
      state.SkipWithError("status 9 was refused");
      break;
    }
  }
  ReportAllocations(state, before);
  if (GetSettingRaw(g_ctx, kDmCopies, nullptr) != copies) state.SkipWithError("status 9 did not hold");
}

// Status 15 with duplex off before each set, so every set runs the trial of the function on a
// DEVMODE copy before it writes; the long and the short edge in turn.
void ApiSetDuplex(benchmark::State &state) {
  RealStatuses real;
  KORVDRV_SMALL_RECORD record = {};
  record.version = 1;
  record.functionSelect = 1;
  uint8_t bitmap[64] = {};
  const uint32_t types[] = {3, 1};
  size_t n = 0;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    SetSettingRaw(g_ctx, kQdmFuncSelectDuplex, 0);
    record.value[0] = types[n++ & 1];
    if (KORVDrvSetStatus(g_handle, 15, &record, bitmap, 0) != 0) {
      state.SkipWithError("status 15 was refused");
      break;
    }
  }
  ReportAllocations(state, before);
  if (GetSettingRaw(g_ctx, kQdmDuplexType, nullptr) != types[(n - 1) & 1] ||
      GetSettingRaw(g_ctx, kQdmFuncSelectDuplex, nullptr) != 1) {
    state.SkipWithError("status 15 did not hold");
  }
  SetSettingRaw(g_ctx, kQdmFuncSelectDuplex, 0);
}

// Appends the two duplex margins to the installed model and drops its parsed copy.
bool AddDuplexMargins(const std::string &root) {
  const std::string model = root + "/drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD";
  std::FILE *out = std::fopen(model.c_str(), "ab");
  if (out == nullptr) return false;
  static const char kMargins[] =
      "\n*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n*NumericValue: \"1 0 0 2400 0 0 1 1\"\n*CloseUI\n"
      "*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN_BACK: Numeric\n*NumericValue: \"1 0 0 2400 0 0 1 1\"\n*CloseUI\n";
  const bool written = std::fwrite(kMargins, 1, sizeof kMargins - 1, out) == sizeof kMargins - 1;
  const bool closed = std::fclose(out) == 0;
  std::remove((model.substr(0, model.size() - 3) + "BCS").c_str());
  return written && closed;
}

struct Ratio {
  const char *slow, *fast, *what;
};
const Ratio kRatios[] = {
    {"ApiSet", "PlainWrite", "KORVDrvSetStatus (one setting) vs SetSettingRaw"},
    {"ApiSetCopies", "PlainWrite", "status 9 (copies) set+verified vs SetSettingRaw"},
    {"ApiSetDuplex", "PlainWrite", "status 15 (duplex, trial) set+verified vs SetSettingRaw"},
    {"ApiSet", "RuledWrite", "KORVDrvSetStatus (one setting) vs SetSettingValue"},
    {"WholeBlock", "ApiSet", "the whole block built and freed vs one API set"},
    {"ApiCurrentDevmode", "PlainDevmodeCopy", "KORVDrvGetDevmode flag 4 vs a copy of the DEVMODE bytes"},
    {"TrayNamesCaps", "TraysCore", "capability 3 count+fill vs ListAllowedValues of the trays"},
    {"PaperNamesCaps", "PaperNamesCore", "capability 11 count+fill vs ListPaperNames"},
    {"WholeBlockReal", "PaperNamesCaps", "the whole block (real handlers) vs capability 11"},
    {"PjlUpdateCopies", "ResolveAlone", "ExcUpdateCommand (COPIES) vs ResolveSettingsAfterChange"},
    {"PjlPageSizeWhatIf", "ResolveAlone", "ExcGetCommandValue(APLPAGESIZE, filter 1) vs the resolution"},
    {"PjlBuiltText", "ResolveAlone", "the command text of the settings vs the resolution"},
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred) continue;
      seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
      const auto allocs = run.counters.find("allocs/call");
      if (allocs != run.counters.end()) allocs_[run.run_name.str()] = allocs->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    std::printf("\nRatios (time of the first path / time of the second):\n");
    for (const Ratio &r : kRatios) {
      const auto slow = seconds_.find(r.slow), fast = seconds_.find(r.fast);
      if (slow == seconds_.end() || fast == seconds_.end() || fast->second <= 0) continue;
      std::printf("  %-60s %8.2fx\n", r.what, slow->second / fast->second);
    }
    std::printf("\nHeap allocations per call:\n");
    for (const auto &entry : allocs_) std::printf("  %-60s %10.1f\n", entry.first.c_str(), entry.second);
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, double> allocs_;
};

}  // namespace

BENCHMARK(ApiSet);
BENCHMARK(ApiSetCopies);
BENCHMARK(ApiSetDuplex);
BENCHMARK(PlainWrite);
BENCHMARK(RuledWrite);
BENCHMARK(WholeBlock);
BENCHMARK(ApiCurrentDevmode);
BENCHMARK(PlainDevmodeCopy);
BENCHMARK(TrayNamesCaps);
BENCHMARK(TraysCore);
BENCHMARK(PaperNamesCaps);
BENCHMARK(PaperNamesCore);
BENCHMARK(WholeBlockReal);
BENCHMARK(PjlUpdateCopies);
BENCHMARK(PjlPageSizeWhatIf);
BENCHMARK(PjlBuiltText);
BENCHMARK(ResolveAlone);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string root = MakeBenchMachine("exc-bench");
  if (root.empty()) return 1;
  korvsetup::InstallResult installed;
  std::string error;
  bool ready = korvsetup::InstallSamplePrinter(KORV_SAMPLE_DIR, KORV_LIB_DIR, &installed, &error);
  if (ready) {
    // The duplex types of status 15 take their margins, which the sample's model lacks.
    ready = AddDuplexMargins(root);
    if (!ready) error = "the sample's model could not be given its duplex margins";
  }
  if (ready) {
    SelectCoreBuild(CORE_BUILD_SETTINGS_API);
    CoreProcessAttach();
    const std::string name(installed.printerName.begin(), installed.printerName.end());
    g_handle = KORVDrvEnable(name.c_str());
    const KORVDRV_INIT_INFO info = {0, 16};
    KORVDrvInit(1, &info);
    ApiHandleLock lock(g_handle);
    g_ctx = lock.context();
    ready = g_ctx != nullptr;
    if (!ready) error = "the sample printer did not enable";
    if (ready) {
      g_pjl = ExcGetExclusive(name.c_str());
      std::string base;
      std::FILE *in = std::fopen(KORV_SOURCE_DIR "/samples/exc/base.pjl", "rb");
      for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;) base += static_cast<char>(c);
      if (in != nullptr) std::fclose(in);
      int32_t needed = 0;
      ready = g_pjl != nullptr && ExcSetCommandBase(g_pjl, base.c_str(), &needed) >= 0;
      if (!ready) error = "the sample base was not set";
    }
  }
  int status = 1;
  if (ready) {
    g_realSetEngine = GetApiSeams()->runSetEngine;
    GetApiSeams()->runSetEngine = ScriptedSetEngine;
    SetCapDescriptorLookup(ScriptedLookup);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    status = 0;
  } else {
    std::fprintf(stderr, "exc_bench: %s\n", error.c_str());
  }
  ResetApiSeams();
  SetCapDescriptorLookup(nullptr);
  if (g_pjl != nullptr) ExcFreeExclusive(g_pjl);
  if (g_handle != 0) KORVDrvDisable(g_handle);
  CoreProcessDetach();
  benchmark::Shutdown();
  RemoveBenchMachine(root);
  return status;
}
