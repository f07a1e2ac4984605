// What the core's hot paths cost, each against its plain counterpart, for the test
// description, the sample printer and the large generated description: loading, contexts,
// one setting change with its rules, item lookup, the computed conditions and the repair
// of all settings; the setting change through the build table against two copies of the core
// in libraries of their own, one compiled for the user interface's build alone. The ratios and
// the heap allocations per iteration follow the table.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/process_attach.h"
#include "devmode_private.h"
#include "model/description_cache.h"
#include "model/description_image.h"
#include "model/description_reader.h"
#include "model/description_records.h"
#include "model/devmode_defaults.h"
#include "model/devmode_merge.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/condition_dispatch.h"
#include "model/value_validation.h"
#include "model/virtual_conditions.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "services/core_build.h"
#include "services/memory.h"
#include "setting_change.h"
#include "settings_item.h"
#include "template_tables.h"

namespace {

// Allocations per iteration from the count taken before the loop.
void ReportAllocations(benchmark::State &state, unsigned long long before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}

// ---- The machine of the run: the sample printer, and the three descriptions as files ----

struct Description {
  const char *label;
  std::string text;
  std::u16string modelPath;  // a copy in C:\models with its cache file beside it
  std::string hostData, hostCache;  // the same two files as host paths
};

std::vector<Description> g_descriptions;
std::string g_root;  // the machine's host folder
HANDLE g_printer = nullptr;
int g_printerDescription = -1;  // which description the printer's data file holds now

const char kDriverFolder[] = "drives/c/Windows/system32/spool/drivers/x64/3/";

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteText(const std::string &path, const std::string &text) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::u16string Wide(const std::string &text) { return std::u16string(text.begin(), text.end()); }

// The printer's data file holds description `d`: its old cache file removed, nothing parked
// and no description loaded in the process.
bool UsePrinterDescription(size_t d) {
  if (g_printerDescription == static_cast<int>(d)) return true;
  PurgeContextCache(TRUE);
  FreeDescriptionCache();
  std::error_code ec;
  std::filesystem::remove(g_root + "/" + kDriverFolder + "QV7LWM93.BCS", ec);
  if (!WriteText(g_root + "/" + kDriverFolder + "QV7LWM93.QPD", g_descriptions[d].text)) return false;
  g_printerDescription = static_cast<int>(d);
  return true;
}

// A full context of the printer over description `d`, or none (the state is then skipped).
DriverContext *FullContext(benchmark::State &state, size_t d) {
  DriverContext *ctx = UsePrinterDescription(d)
                           ? CreateContextEx(g_printer, g_printer, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr)
                           : nullptr;
  if (ctx == nullptr || ctx->model == nullptr) {
    state.SkipWithError("no full context of the printer over this description");
    if (ctx != nullptr) ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    return nullptr;
  }
  return ctx;
}

// ---- Loading the description ----

void TextParse(benchmark::State &state, size_t d) {
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    ModelDescription *model = BuildModelDescription(nullptr, g_descriptions[d].modelPath.c_str(), FALSE);
    if (model == nullptr) {
      state.SkipWithError("the description does not parse");
      break;
    }
    FreeIfNotNull(model);
  }
  ReportAllocations(state, before);
}

void CacheLoad(benchmark::State &state, size_t d) {
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    ModelDescription *model = ReadDescriptionCache(g_descriptions[d].modelPath.c_str());
    if (model == nullptr || !RelocateDescription(model)) {
      FreeIfNotNull(model);
      state.SkipWithError("the cache file is not trusted");
      break;
    }
    FreeIfNotNull(model);
  }
  ReportAllocations(state, before);
}

// One open as a file layer makes it at the least: its folder checked, the file opened and
// asked what it is.
int OpenAtTheLeast(const std::string &folder, const std::string &path) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return -1;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The host's own share of a cache load: the calls a load makes at the least, straight to the
// host on the same two files (each of the three opens checks its folder, opens and asks the
// opened file what it is; two times, two sizes, one read of the cache, three closes). No
// cache load through any file layer over this host is cheaper than this.
void HostFileCalls(benchmark::State &state, size_t d) {
  const Description &desc = g_descriptions[d];
  const std::string folder = std::filesystem::path(desc.hostData).parent_path().string();
  std::vector<char> buffer(static_cast<size_t>(std::filesystem::file_size(desc.hostCache)));
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    struct stat st;
    const int data = OpenAtTheLeast(folder, desc.hostData), cache = OpenAtTheLeast(folder, desc.hostCache);
    bool ok = data >= 0 && cache >= 0 && fstat(data, &st) == 0 && fstat(cache, &st) == 0;  // the two times
    if (data >= 0) close(data);
    if (cache >= 0) close(cache);
    const int view = ok ? OpenAtTheLeast(folder, desc.hostCache) : -1;
    ok = view >= 0 && fstat(view, &st) == 0 && fstat(view, &st) == 0 &&  // its size, then the mapping's
         pread(view, buffer.data(), buffer.size(), 0) == static_cast<ssize_t>(buffer.size());
    if (view >= 0) close(view);
    if (!ok) {
      state.SkipWithError("the host cannot read the files");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  ReportAllocations(state, before);
}

// The same two paths without a file call: the text parsed and flattened from memory, and
// the unrelocated block copied and relocated; what the driver itself spends.
void TextParseInMemory(benchmark::State &state, size_t d) {
  const std::string &text = g_descriptions[d].text;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    DescriptionParseState *parse =
        DescParseBytes(reinterpret_cast<const BYTE *>(text.data()), text.size(), nullptr, nullptr);
    const DWORD size = SizeDescription(parse);
    ModelDescription *block = size != 0 ? static_cast<ModelDescription *>(AllocZero(size)) : nullptr;
    if (block != nullptr) block->header.totalSize = size;
    const bool built = block != nullptr && FlattenDescription(block, parse) && RelocateDescription(block);
    FreeDescriptionParseState(parse);
    FreeIfNotNull(block);
    if (!built) {
      state.SkipWithError("the description does not build");
      break;
    }
  }
  ReportAllocations(state, before);
}

void CacheRelocateInMemory(benchmark::State &state, size_t d) {
  ModelDescription *stored = ReadDescriptionCache(g_descriptions[d].modelPath.c_str());
  if (stored == nullptr) {
    state.SkipWithError("the cache file is not trusted");
    return;
  }
  const DWORD size = stored->header.totalSize;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    ModelDescription *copy = static_cast<ModelDescription *>(AllocZero(size));
    if (copy == nullptr) break;
    std::memcpy(copy, stored, size);
    const bool relocated = RelocateDescription(copy) != FALSE;
    FreeIfNotNull(copy);
    if (!relocated) {
      state.SkipWithError("the cached block does not relocate");
      break;
    }
  }
  ReportAllocations(state, before);
  FreeIfNotNull(stored);
}

// ---- Contexts: a cold create against one taken parked ----

void ColdCreate(benchmark::State &state, size_t d) {
  DriverContext *first = FullContext(state, d);  // loads the description once
  if (first == nullptr) return;
  ReleaseContextEx(first, CTX_RELEASE_DESTROY);
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    DriverContext *ctx = CreateContextEx(g_printer, g_printer, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr) {
      state.SkipWithError("the create failed");
      break;
    }
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  }
  ReportAllocations(state, before);
}

void ParkedCreate(benchmark::State &state, size_t d) {
  DriverContext *parked = FullContext(state, d);
  if (parked == nullptr) return;
  ReleaseContextEx(parked, CTX_RELEASE_PARK);
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    DriverContext *ctx = CreateContextEx(g_printer, g_printer, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx != parked) {  // a new context: the parked one was not taken
      if (ctx != nullptr) ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
      state.SkipWithError("the parked context was not taken");
      break;
    }
    ReleaseContextEx(ctx, CTX_RELEASE_PARK);
  }
  ReportAllocations(state, before);
  PurgeContextCache(TRUE);
}

// ---- One setting change with its rules against a plain write ----

using korvbench::FindRuledSetting;
using korvbench::RuledSetting;

// Times `step(ctx, setting, value)` on the ruled setting of a full context, its two values in
// turn; both paths of the pair go through here, so they measure the same setting.
template <typename Step>
void TimeRuledSetting(benchmark::State &state, size_t d, Step step) {
  DriverContext *ctx = FullContext(state, d);
  if (ctx == nullptr) return;
  const RuledSetting s = FindRuledSetting(ctx);
  if (s.node == nullptr) state.SkipWithError("no rule row with an Alert and a Transact");
  const unsigned long long before = Allocations();
  unsigned n = 0;
  for (auto _ : state) step(ctx, s, s.values[++n & 1u]);
  ReportAllocations(state, before);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

void SettingWithRules(benchmark::State &state, size_t d) {
  TimeRuledSetting(state, d, [](DriverContext *ctx, const RuledSetting &s, ULONGLONG value) {
    benchmark::DoNotOptimize(korvbench::ChangeRuledSetting(ctx, s, value));
  });
}

void PlainWrite(benchmark::State &state, size_t d) {
  TimeRuledSetting(state, d, [](DriverContext *ctx, const RuledSetting &s, ULONGLONG value) {
    benchmark::DoNotOptimize(SetSettingRaw(ctx, s.id, value));
  });
}

// ---- The three builds of the core ----

struct BuildName {
  DWORD build;
  const char *name;
};
const BuildName kBuilds[] = {{CORE_BUILD_UI, "ui"}, {CORE_BUILD_SETTINGS_API, "exc"}, {CORE_BUILD_RENDERING, "gr"}};

// Runs `fn` with the build selected (its contexts made under it), then the user interface's
// again; the build changes only with no context alive, so the parked ones go first.
template <typename Fn>
void UnderBuild(benchmark::State &state, DWORD build, Fn fn) {
  PurgeContextCache(TRUE);
  if (!SelectCoreBuild(build)) {
    state.SkipWithError("the build was refused: a context is alive");
    return;
  }
  fn();
  PurgeContextCache(TRUE);
  SelectCoreBuild(CORE_BUILD_UI);
}

// The merge of the context's own DEVMODE with its fields asked again, as an entry point
// merges the DEVMODE it is given.
void Merge(benchmark::State &state, size_t d, DWORD build) {
  UnderBuild(state, build, [&] {
    DriverContext *ctx = FullContext(state, d);
    if (ctx == nullptr) return;
    std::vector<BYTE> incoming(GetContextDevmode(ctx), GetContextDevmode(ctx) + KORV_DEVMODE_TOTAL_SIZE);
    const unsigned long long before = Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(MergeDevmode(ctx, incoming.data(), DM_MODIFY));
    ReportAllocations(state, before);
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  });
}

// ---- The build table against the body called directly ----

// A copy of the core in its own library (bench/core_copy.cpp): the one as shipped, or the one
// whose functions that differ between the builds are compiled for the user interface alone.
struct CoreCopy {
  BOOL (*open)(HANDLE printer) = nullptr;
  void (*change)(DWORD times) = nullptr;
  void (*close)(void) = nullptr;
};
CoreCopy g_tableCopy, g_directCopy;

CoreCopy LoadCoreCopy(const char *path) {
  CoreCopy copy;
  void *library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return copy;
  copy.open = reinterpret_cast<BOOL (*)(HANDLE)>(dlsym(library, "KorvBenchOpenContext"));
  copy.change = reinterpret_cast<void (*)(DWORD)>(dlsym(library, "KorvBenchChangeSetting"));
  copy.close = reinterpret_cast<void (*)(void)>(dlsym(library, "KorvBenchCloseContext"));
  if (copy.open == nullptr || copy.change == nullptr || copy.close == nullptr) copy = CoreCopy();
  return copy;  // kept loaded for the run
}

constexpr DWORD kChangesPerTurn = 16;

// The setting change of the user interface's build in both copies, in turns (the order
// swapped at each), each turn timed on its own so that the machine's load falls on both
// alike; the counters give each copy's time per change and their ratio.
void BuildTableCost(benchmark::State &state, size_t d) {
  if (g_tableCopy.open == nullptr || g_directCopy.open == nullptr) {
    state.SkipWithError("the core copies do not load");
    return;
  }
  if (!UsePrinterDescription(d) || !g_tableCopy.open(g_printer)) {
    state.SkipWithError("no ruled setting in a full context of this description");
    return;
  }
  if (!g_directCopy.open(g_printer)) {
    g_tableCopy.close();
    state.SkipWithError("no ruled setting in the direct copy's context");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration spent[2] = {};
  const CoreCopy *copies[2] = {&g_tableCopy, &g_directCopy};
  unsigned turn = 0;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    for (unsigned i = 0; i < 2; ++i) {
      const unsigned which = (turn + i) & 1u;
      const Clock::time_point start = Clock::now();
      copies[which]->change(kChangesPerTurn);
      spent[which] += Clock::now() - start;
    }
    ++turn;
  }
  ReportAllocations(state, before);
  const double changes = static_cast<double>(state.iterations()) * kChangesPerTurn;
  const double table = std::chrono::duration<double, std::nano>(spent[0]).count();
  const double direct = std::chrono::duration<double, std::nano>(spent[1]).count();
  if (changes > 0 && direct > 0) {
    state.counters["table_ns"] = table / changes;
    state.counters["direct_ns"] = direct / changes;
    state.counters["table/direct"] = table / direct;
  }
  g_tableCopy.close();
  g_directCopy.close();
}

// ---- Item lookup by id against a scan of the table ----

constexpr DWORD kLookups = 64;

std::vector<DWORD> LookupIds(bool sparse) {
  std::vector<DWORD> ids;
  const DWORD first = sparse ? KORV_HIGH_ID_BASE + 1 : 1;
  const DWORD last = sparse ? KORV_LAST_HIGH_ID : KORV_LAST_DENSE_ID;
  for (DWORD i = 0; i < kLookups; ++i) ids.push_back(first + (last - first) * i / (kLookups - 1));
  return ids;
}

SettingItem *ScanForItem(DriverContext *ctx, DWORD id) {
  for (WORD i = 0; i < ctx->items->count; ++i)
    if (ctx->items->items[i].id == id) return &ctx->items->items[i];
  return nullptr;
}

void ItemLookup(benchmark::State &state, size_t d, bool sparse, bool scan) {
  DriverContext *ctx = FullContext(state, d);
  if (ctx == nullptr) return;
  const std::vector<DWORD> ids = LookupIds(sparse);
  const unsigned long long before = Allocations();
  for (auto _ : state)
    for (DWORD id : ids) benchmark::DoNotOptimize(scan ? ScanForItem(ctx, id) : FindItemById(ctx, id));
  state.SetItemsProcessed(state.iterations() * kLookups);
  ReportAllocations(state, before);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

// ---- The computed conditions and the repair of all settings ----

constexpr DWORD kFirstCondition = 723;  // the computed conditions Judges read
constexpr DWORD kLastCondition = 882;

void Conditions(benchmark::State &state, size_t d) {
  DriverContext *ctx = FullContext(state, d);
  if (ctx == nullptr) return;
  const unsigned long long before = Allocations();
  for (auto _ : state)
    for (DWORD id = kFirstCondition; id <= kLastCondition; ++id) benchmark::DoNotOptimize(GetVirtualConditionValue(ctx, id));
  ReportAllocations(state, before);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

void RepairAll(benchmark::State &state, size_t d) {
  DriverContext *ctx = FullContext(state, d);
  if (ctx == nullptr) return;
  const unsigned long long before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(ValRepairAllSettings(nullptr, ctx, VALREPAIR_AFTER_MERGE));
  ReportAllocations(state, before);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

// Every setting set to its model default (a cold create's largest step), through the
// description's defaults table or item by item.
void DescriptionDefaults(benchmark::State &state, size_t d, bool table) {
  DriverContext *ctx = FullContext(state, d);
  if (ctx == nullptr) return;
  UseDefaultsTables(table ? TRUE : FALSE);
  const unsigned long long before = Allocations();
  for (auto _ : state) SetItemsToDescriptionDefaults(ctx);
  ReportAllocations(state, before);
  UseDefaultsTables(TRUE);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

// ---- The ratios after the table ----

struct Ratio {
  std::string slow, fast;  // benchmark names: the costlier and the cheaper path
  std::string what;
  double goal;  // the least slow/fast the run should show, 0 for none
  double most = 0;  // the most slow/fast the run should show, 0 for none
};

// A cold full create against the text parse of the same description, with the most it may
// take and the most heap allocations a cold create may make (0 for no goal).
struct CreateGoal {
  std::string label;
  double mostParses;
  double mostAllocations;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::vector<Ratio> ratios, std::vector<CreateGoal> creates)
      : ConsoleReporter(OO_Tabular), ratios_(std::move(ratios)), creates_(std::move(creates)) {}
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      seconds_[run.run_name.str()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      allocs_[run.run_name.str()] = run.counters.count("allocs") != 0 ? run.counters.at("allocs").value : 0.0;
      if (run.counters.count("table/direct") != 0) tableCost_[run.run_name.str()] = run.counters.at("table/direct").value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    std::FILE *out = stdout;
    std::fprintf(out, "\nRatios (time of the first path / time of the second; allocations per iteration):\n");
    for (const Ratio &r : ratios_) {
      const auto slow = seconds_.find(r.slow), fast = seconds_.find(r.fast);
      if (slow == seconds_.end() || fast == seconds_.end() || fast->second <= 0) continue;
      const double ratio = slow->second / fast->second;
      std::fprintf(out, "  %-52s %10.1fx  (%s %.0f allocs, %s %.0f allocs)", r.what.c_str(), ratio, r.slow.c_str(),
                   allocs_[r.slow], r.fast.c_str(), allocs_[r.fast]);
      if (r.goal > 0) std::fprintf(out, "  goal %.0fx: %s", r.goal, ratio >= r.goal ? "met" : "NOT MET");
      std::fprintf(out, "\n");
    }
    ReportCreates(out);
    ReportTableCost(out);
    std::fflush(out);
  }

 private:
  // A cold full create in text parses of its description, and its heap allocations.
  void ReportCreates(std::FILE *out) {
    bool headed = false;
    for (const CreateGoal &g : creates_) {
      const auto cold = seconds_.find("ColdCreate/" + g.label), parse = seconds_.find("TextParse/" + g.label);
      if (cold == seconds_.end() || parse == seconds_.end() || parse->second <= 0) continue;
      if (!headed) std::fprintf(out, "\nCold full create against the text parse of the same description:\n");
      headed = true;
      const double parses = cold->second / parse->second, allocations = allocs_["ColdCreate/" + g.label];
      std::fprintf(out, "  %-8s cold create %9.1f us = %5.2f text parses (%9.1f us); %6.0f allocations a create",
                   g.label.c_str(), cold->second * 1e6, parses, parse->second * 1e6, allocations);
      if (g.mostParses > 0) std::fprintf(out, "  goal <= %.0f parses: %s", g.mostParses, parses <= g.mostParses ? "met" : "NOT MET");
      if (g.mostAllocations > 0)
        std::fprintf(out, ", <= %.0f allocations: %s", g.mostAllocations, allocations <= g.mostAllocations ? "met" : "NOT MET");
      std::fprintf(out, "\n");
    }
  }

  // The setting change through the build table against the same change with the user
  // interface's bodies called directly.
  void ReportTableCost(std::FILE *out) {
    if (tableCost_.empty()) return;
    std::fprintf(out, "\nSetting change through the build table against the body called directly (limit %.2fx):\n",
                 kTableCostLimit);
    for (const auto &[name, ratio] : tableCost_)
      std::fprintf(out, "  %-36s %7.3fx  %s\n", name.c_str(), ratio, ratio <= kTableCostLimit ? "met" : "NOT MET");
  }
  static constexpr double kTableCostLimit = 1.02;

  std::vector<Ratio> ratios_;
  std::vector<CreateGoal> creates_;
  std::map<std::string, double> tableCost_;
  std::map<std::string, double> seconds_;
  std::map<std::string, double> allocs_;
};

template <typename Fn>
void Register(const std::string &name, Fn fn) {
  benchmark::RegisterBenchmark(name.c_str(), fn);
}

std::vector<Ratio> RegisterAll() {
  std::vector<Ratio> ratios;
  for (size_t d = 0; d < g_descriptions.size(); ++d) {
    const std::string l = std::string("/") + g_descriptions[d].label;
    Register("TextParse" + l, [d](benchmark::State &s) { TextParse(s, d); });
    Register("CacheLoad" + l, [d](benchmark::State &s) { CacheLoad(s, d); });
    Register("TextParseInMemory" + l, [d](benchmark::State &s) { TextParseInMemory(s, d); });
    Register("CacheRelocateInMemory" + l, [d](benchmark::State &s) { CacheRelocateInMemory(s, d); });
    Register("HostFileCalls" + l, [d](benchmark::State &s) { HostFileCalls(s, d); });
    Register("ColdCreate" + l, [d](benchmark::State &s) { ColdCreate(s, d); });
    Register("ParkedCreate" + l, [d](benchmark::State &s) { ParkedCreate(s, d); });
    Register("SettingWithRules" + l, [d](benchmark::State &s) { SettingWithRules(s, d); });
    for (const BuildName &b : kBuilds) {
      const DWORD build = b.build;
      Register(std::string("Merge/") + b.name + l, [d, build](benchmark::State &s) { Merge(s, d, build); });
      Register(std::string("ColdCreate/") + b.name + l,
               [d, build](benchmark::State &s) { UnderBuild(s, build, [&] { ColdCreate(s, d); }); });
      if (build != CORE_BUILD_UI)
        Register(std::string("SettingWithRules/") + b.name + l,
                 [d, build](benchmark::State &s) { UnderBuild(s, build, [&] { SettingWithRules(s, d); }); });
    }
    Register("BuildTable" + l, [d](benchmark::State &s) { BuildTableCost(s, d); });
    Register("PlainWrite" + l, [d](benchmark::State &s) { PlainWrite(s, d); });
    Register("FindItemById/dense" + l, [d](benchmark::State &s) { ItemLookup(s, d, false, false); });
    Register("ScanForItem/dense" + l, [d](benchmark::State &s) { ItemLookup(s, d, false, true); });
    Register("FindItemById/sparse" + l, [d](benchmark::State &s) { ItemLookup(s, d, true, false); });
    Register("ScanForItem/sparse" + l, [d](benchmark::State &s) { ItemLookup(s, d, true, true); });
    Register("Conditions723to882" + l, [d](benchmark::State &s) { Conditions(s, d); });
    Register("ValRepairAllSettings" + l, [d](benchmark::State &s) { RepairAll(s, d); });
    Register("DefaultsItemByItem" + l, [d](benchmark::State &s) { DescriptionDefaults(s, d, false); });
    Register("DefaultsFromTable" + l, [d](benchmark::State &s) { DescriptionDefaults(s, d, true); });
    const std::string t = std::string(g_descriptions[d].label) + ": ";
    ratios.push_back({"TextParse" + l, "CacheLoad" + l, t + "text parse vs cache load", 0});
    ratios.push_back({"TextParseInMemory" + l, "CacheRelocateInMemory" + l, t + "the same in memory (no file calls)", 0});
    ratios.push_back({"TextParse" + l, "HostFileCalls" + l, t + "text parse vs a load's least host calls", 0});
    ratios.push_back({"ColdCreate" + l, "ParkedCreate" + l, t + "cold create vs parked create", 100});
    ratios.push_back({"SettingWithRules" + l, "PlainWrite" + l, t + "setting change with rules vs plain write", 0});
    ratios.push_back({"Merge/gr" + l, "Merge/ui" + l, t + "merge of the rendering library vs the user interface's", 0});
    ratios.push_back({"Merge/exc" + l, "Merge/ui" + l, t + "merge of the settings API vs the user interface's", 0});
    ratios.push_back({"SettingWithRules/gr" + l, "SettingWithRules" + l, t + "setting change, rendering vs user interface", 0});
    ratios.push_back({"ScanForItem/dense" + l, "FindItemById/dense" + l, t + "linear scan vs FindItemById, dense", 0});
    ratios.push_back({"ScanForItem/sparse" + l, "FindItemById/sparse" + l, t + "linear scan vs FindItemById, sparse", 0});
    ratios.push_back({"Conditions723to882" + l, "PlainWrite" + l, t + "conditions 723-882 vs plain write", 0});
    ratios.push_back({"ValRepairAllSettings" + l, "PlainWrite" + l, t + "ValRepairAllSettings vs plain write", 0});
    ratios.push_back({"DefaultsItemByItem" + l, "DefaultsFromTable" + l, t + "model defaults item by item vs from the table", 0});
  }
  return ratios;
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  char pattern[] = "/tmp/korv-model-bench-XXXXXX";
  const char *dir = mkdtemp(pattern);
  if (dir == nullptr) {
    std::fprintf(stderr, "model_bench: cannot make a machine folder\n");
    return 1;
  }
  g_root = dir;
  setenv("KORV_MACHINE", g_root.c_str(), 1);
  int status = 1;
  korvsetup::InstallResult installed;
  std::string error;
  g_descriptions = {{"fixture", ReadText(KORV_FIXTURE_MODEL), u"", "", ""},
                    {"sample", ReadText(KORV_SAMPLE_DIR "/driver/QV7LWM93.QPD"), u"", "", ""},
                    {"large", ReadText(KORV_LARGE_MODEL), u"", "", ""}};
  bool ready = korvsetup::InstallSamplePrinter(KORV_SAMPLE_DIR, KORV_LIB_DIR, &installed, &error);
  if (ready) {
    CoreProcessAttach();
    ready = OpenPrinterW(installed.printerName.data(), &g_printer, nullptr) != FALSE;
    if (!ready) error = "cannot open the sample printer";
  }
  for (Description &d : g_descriptions) {
    if (!ready) break;
    const std::string file = std::string("MODEL") + d.label + ".QPD";
    d.modelPath = u"C:\\models\\" + Wide(file);
    d.hostData = g_root + "/drives/c/models/" + file;
    d.hostCache = g_root + "/drives/c/models/MODEL" + d.label + ".BCS";
    ready = !d.text.empty() && WriteText(d.hostData, d.text);
    ModelDescription *built = ready ? BuildModelDescription(nullptr, d.modelPath.c_str(), TRUE) : nullptr;
    ready = built != nullptr;
    if (!ready) error = std::string("the ") + d.label + " description does not load";
    FreeIfNotNull(built);
  }
  if (ready) {
    g_tableCopy = LoadCoreCopy(KORV_CORE_COPY_TABLE);
    g_directCopy = LoadCoreCopy(KORV_CORE_COPY_DIRECT);
    std::vector<Ratio> ratios = RegisterAll();
    RatioReporter reporter(std::move(ratios), {{"sample", 2, 1500}, {"fixture", 0, 0}, {"large", 1, 0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    status = 0;
  } else {
    std::fprintf(stderr, "model_bench: %s\n", error.c_str());
  }
  PurgeContextCache(TRUE);
  if (g_printer != nullptr) ClosePrinter(g_printer);
  FreeDescriptionCache();
  CoreProcessDetach();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
  return status;
}
