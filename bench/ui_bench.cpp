// The user-interface library's hot exports as applications call them, each against the
// core's own work: a DC_PAPERS count-then-data pair and a DC_COPIES query against ListPapers
// on a context already made, and DrvDocumentEvent STARTPAGE (the whole frame, run once per
// printed page) against a bare per-user check, and the locked-defaults settings summary (182
// lines) built on a full context against a plain concatenation of the same line texts. Then
// page 1038 (the user colour balance, a dialog of its own) shown by the page framework over the
// large description's printer (every setting has a feature): its whole repaint, one drag step
// of the brightness slider bar with its rules, refresh and the repaint of what the refresh
// invalidated, and the sample picture's own repaint, each against a plain blit of a surface of
// the page's size. The user quality list of page 1006: one repaint of its eight owner-drawn
// rows (each applies its slot's settings file under a snapshot for the name) against one plain
// load of such a file. The ratios, the summary's allocations per build and the heap
// allocations per iteration follow the table.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "entry_frame.h"
#include "model/capability_lists.h"
#include "modules/colour_profiles_pages.h"
#include "modules/font_substitution_pages.h"
#include "persistence/settings_files.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/resource_strings.h"
#include "settings/generated/setting_ids.h"
#include "modules/modules.h"
#include "model/description_cache.h"
#include "pages/page_framework.h"
#include "pages/page_setup.h"
#include "platform/driver_ui.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/machine_setup.h"
#include "platform_test/window_driver.h"
#include "services/memory.h"
#include "services/resource_libraries.h"
#include "services/spooler_info.h"
#include "settings_item.h"
#include "template_tables.h"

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

// The colour-balance page: its dialog items.
constexpr WORD kBalancePage = 1038;
constexpr WORD kSamplePicture = 2249;
constexpr WORD kBrightnessBar = 3654;
// The page's state, made once at the first page benchmark (the description is swapped for
// the large one then, so the export benchmarks above run over the sample's own).
struct PageBench {
  bool tried = false;
  std::string error;
  std::string root;  // the machine folder
  HANDLE printer = nullptr;
  DriverContext *ctx = nullptr;
  Page *page = nullptr;
  HWND window = nullptr, bar = nullptr, picture = nullptr;
  KorvSurface *surface = nullptr;
  HDC from = nullptr, to = nullptr;
  HBITMAP fromBitmap = nullptr, toBitmap = nullptr;
  HGDIOBJ fromOld = nullptr, toOld = nullptr;
  int width = 0, height = 0;
  bool pictureHasFeature = false;  // FALSE: the picture's paint finds no options to draw
};
PageBench g_pb;

bool ReadHostText(const std::string &path, std::string *text) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  std::fclose(f);
  return !text->empty();
}
bool WriteHostText(const std::string &path, const std::string &text) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

// The large description in the printer's place, a full context, page 1038 shown by the
// framework as the modal dialog a rule opens, and the two memory surfaces of the blit.
bool MakeBalancePage() {
  if (g_pb.tried) return g_pb.error.empty();
  g_pb.tried = true;
  const std::string folder = g_pb.root + "/drives/c/Windows/system32/spool/drivers/x64/3/";
  std::string large;
  if (!ReadHostText(KORV_LARGE_MODEL, &large) || !WriteHostText(folder + "QV7LWM93.QPD", large)) {
    g_pb.error = "the large description could not take the printer's";
    return false;
  }
  PurgeContextCache(TRUE);
  FreeDescriptionCache();
  std::error_code ec;
  std::filesystem::remove(folder + "QV7LWM93.BCS", ec);
  g_pb.ctx = CreateContextFromDriverInfo(g_pb.printer, g_pb.printer, nullptr, CTX_MODE_UI, nullptr, nullptr);
  if (g_pb.ctx == nullptr || g_pb.ctx->model == nullptr) {
    g_pb.error = "no full context over the large description";
    return false;
  }
  SetupPageTable(g_pb.ctx, nullptr);
  g_pb.page = FindPageById(g_pb.ctx, kBalancePage);
  if (g_pb.page == nullptr) {
    g_pb.error = "the page table has no colour-balance page";
    return false;
  }
  g_pb.ctx->activePageId = kBalancePage;
  g_pb.page->shownAsDialog = 1;
  g_pb.window = CreateDialogParamW(GetLanguageResourceDll(g_pb.ctx), MAKEINTRESOURCEW(kBalancePage), nullptr,
                                   PageDialogProc, reinterpret_cast<LPARAM>(g_pb.ctx));
  KorvWinPump();
  g_pb.bar = g_pb.window != nullptr ? GetDlgItem(g_pb.window, kBrightnessBar) : nullptr;
  g_pb.picture = g_pb.window != nullptr ? GetDlgItem(g_pb.window, kSamplePicture) : nullptr;
  const Control *bar = FindControlByDlgItem(g_pb.ctx, g_pb.page, kBrightnessBar);
  const Control *picture = FindControlByDlgItem(g_pb.ctx, g_pb.page, kSamplePicture);
  g_pb.pictureHasFeature = picture != nullptr && picture->ruleNode != nullptr;
  if (g_pb.bar == nullptr || g_pb.picture == nullptr || bar == nullptr || bar->item == nullptr) {
    g_pb.error = "the page, its brightness bar or its sample picture is missing";
    return false;
  }
  // The bar must take a drag, or the drag benchmark would time a refusal.
  const ULONGLONG was = GetItemValue(g_pb.ctx, bar->item);
  SendMessageW(g_pb.window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, was == 60 ? 140 : 60), reinterpret_cast<LPARAM>(g_pb.bar));
  if (GetItemValue(g_pb.ctx, bar->item) == was) {
    g_pb.error = "the brightness bar does not take a drag";
    return false;
  }
  RECT r{};
  GetWindowRect(g_pb.window, &r);
  g_pb.width = r.right - r.left > 0 ? r.right - r.left : 1;
  g_pb.height = r.bottom - r.top > 0 ? r.bottom - r.top : 1;
  g_pb.surface = KorvCreateSurface(g_pb.width, g_pb.height, RGB(255, 255, 255));
  HDC screen = GetDC(nullptr);
  g_pb.from = CreateCompatibleDC(screen);
  g_pb.to = CreateCompatibleDC(screen);
  g_pb.fromBitmap = CreateCompatibleBitmap(screen, g_pb.width, g_pb.height);
  g_pb.toBitmap = CreateCompatibleBitmap(screen, g_pb.width, g_pb.height);
  ReleaseDC(nullptr, screen);
  if (g_pb.surface == nullptr || g_pb.from == nullptr || g_pb.to == nullptr || g_pb.fromBitmap == nullptr ||
      g_pb.toBitmap == nullptr) {
    g_pb.error = "the surfaces could not be made";
    return false;
  }
  g_pb.fromOld = SelectObject(g_pb.from, g_pb.fromBitmap);
  g_pb.toOld = SelectObject(g_pb.to, g_pb.toBitmap);
  return true;
}

void FreeBalancePage() {
  if (g_pb.from != nullptr) SelectObject(g_pb.from, g_pb.fromOld), DeleteDC(g_pb.from);
  if (g_pb.to != nullptr) SelectObject(g_pb.to, g_pb.toOld), DeleteDC(g_pb.to);
  if (g_pb.fromBitmap != nullptr) DeleteObject(g_pb.fromBitmap);
  if (g_pb.toBitmap != nullptr) DeleteObject(g_pb.toBitmap);
  if (g_pb.surface != nullptr) KorvDestroySurface(g_pb.surface);
  // The page goes before its context, as a dialog's does.
  if (g_pb.window != nullptr) DestroyWindow(g_pb.window);
  if (g_pb.page != nullptr) g_pb.page->shownAsDialog = 0;
  if (g_pb.ctx != nullptr) ReleaseContextWithMode(g_pb.ctx, CTX_RELEASE_DESTROY);
  g_pb.ctx = nullptr;
}

void CountAllocations(benchmark::State &state, unsigned long long before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}

// The page invalidated whole, then composed: every window's WM_ERASEBKGND and WM_PAINT.
void PageRepaint(benchmark::State &state) {
  if (!MakeBalancePage()) return state.SkipWithError(g_pb.error.c_str());
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    InvalidateRect(g_pb.window, nullptr, TRUE);
    KorvComposeWindow(g_pb.window, g_pb.surface);
  }
  CountAllocations(state, before);
}

// The windows painted by the queue during the drag steps of the breakdown (no allocation).
struct PaintedWindows {
  bool counting = false;
  int total = 0;
  int ids[16] = {};
  int paints[16] = {};
  int kinds = 0;
};
PaintedWindows g_painted;

void NotePainted(HWND window) {
  if (!g_painted.counting) return;
  ++g_painted.total;
  const int id = GetDlgCtrlID(window);
  for (int i = 0; i < g_painted.kinds; ++i)
    if (g_painted.ids[i] == id) return void(++g_painted.paints[i]);
  if (g_painted.kinds < 16) g_painted.ids[g_painted.kinds] = id, g_painted.paints[g_painted.kinds++] = 1;
}

// The windows below the page that the refresh left invalid, painted as the queue would.
void PaintInvalidWindows(HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetUpdateRect(child, nullptr, FALSE)) NotePainted(child), UpdateWindow(child);
    PaintInvalidWindows(child);
  }
}

// One drag step as SliderDrag times it.
void DragStep(WORD position) {
  SendMessageW(g_pb.window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(g_pb.bar));
  if (GetUpdateRect(g_pb.window, nullptr, FALSE)) NotePainted(g_pb.window), UpdateWindow(g_pb.window);
  PaintInvalidWindows(g_pb.window);
}

// One thumb-track step of the brightness bar to a new position, through the page's dialog
// procedure: the bar's handler, the change with its rules, the page's refresh and the repaint
// of what it invalidated.
void SliderDrag(benchmark::State &state) {
  if (!MakeBalancePage()) return state.SkipWithError(g_pb.error.c_str());
  WORD position = 60;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    position = position == 60 ? 140 : 60;
    DragStep(position);
  }
  CountAllocations(state, before);
}

// Who asked for each heap block of a drag step: the driver's code (linked into this program)
// or the stand-in system's library. Sorted by the first caller frame in either, untimed.
struct DragBreakdown {
  const void *programBase = nullptr;
  unsigned long long driver = 0, standIn = 0, other = 0;
  int steps = 0;
  // The stand-in's blocks by the call the driver (or the bench) made into it.
  const char *entries[24] = {};
  unsigned long long entryBlocks[24] = {};
  int entryCount = 0;
};
DragBreakdown g_drag;

void NoteEntry(const char *name) {
  if (name == nullptr) name = "(unnamed)";
  for (int i = 0; i < g_drag.entryCount; ++i)
    if (std::strcmp(g_drag.entries[i], name) == 0) return void(++g_drag.entryBlocks[i]);
  if (g_drag.entryCount < 24) g_drag.entries[g_drag.entryCount] = name, g_drag.entryBlocks[g_drag.entryCount++] = 1;
}

bool InStandIn(void *frame, Dl_info *info) {
  return dladdr(frame, info) != 0 && info->dli_fname != nullptr &&
         std::strstr(info->dli_fname, "libkorvplatform") != nullptr;
}
thread_local bool t_sorting = false;

void SortAllocation() {
  if (t_sorting) return;
  t_sorting = true;
  void *frames[48];
  const int n = backtrace(frames, 48);
  bool sorted = false;
  // Frames 0 and 1 are this function and the counting allocator.
  for (int i = 2; i < n && !sorted; ++i) {
    Dl_info info{};
    if (dladdr(frames[i], &info) == 0) continue;
    if (InStandIn(frames[i], &info)) {
      ++g_drag.standIn;
      sorted = true;
      // The outermost frame of the run inside the stand-in: the exported call made into it.
      Dl_info outer = info;
      for (int j = i + 1; j < n && InStandIn(frames[j], &info); ++j) outer = info;
      NoteEntry(outer.dli_sname);
    } else if (info.dli_fbase == g_drag.programBase) {
      ++g_drag.driver;
      sorted = true;
    }
  }
  if (!sorted) ++g_drag.other;
  t_sorting = false;
}

void BreakDownDrag() {
#ifdef KORV_BENCH_HOOK_NEW
  return;  // under the sanitizer only the C++ allocations are counted, with no hook to sort them
#endif
  if (!g_pb.tried || !g_pb.error.empty()) return;
  Dl_info self{};
  if (dladdr(reinterpret_cast<void *>(&SortAllocation), &self) == 0) return;
  g_drag.programBase = self.dli_fbase;
  void *prime[4];
  backtrace(prime, 4);  // the unwinder's own first-use allocations, before sorting starts
  const int kSteps = 20;
  WORD position = 60;
  DragStep(position);
  g_painted.counting = true;
  g_onAllocation = SortAllocation;
  for (int i = 0; i < kSteps; ++i) {
    position = position == 60 ? 140 : 60;
    DragStep(position);
  }
  g_onAllocation = nullptr;
  g_painted.counting = false;
  g_drag.steps = kSteps;
}

// The sample picture alone: invalidated and painted, composed off-screen with its colour
// adjustment.
void PictureRepaint(benchmark::State &state) {
  if (!MakeBalancePage()) return state.SkipWithError(g_pb.error.c_str());
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    InvalidateRect(g_pb.picture, nullptr, TRUE);
    UpdateWindow(g_pb.picture);
  }
  CountAllocations(state, before);
}

// The plain counterpart: one copy of a surface of the page's size.
void PlainBlit(benchmark::State &state) {
  if (!MakeBalancePage()) return state.SkipWithError(g_pb.error.c_str());
  const unsigned long long before = Allocations();
  for (auto _ : state) BitBlt(g_pb.to, 0, 0, g_pb.width, g_pb.height, g_pb.from, 0, 0, SRCCOPY);
  CountAllocations(state, before);
}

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

// 500 installed TrueType faces, named "Bench Face 0" on.
struct BenchFaces {
  std::vector<std::u16string> names;
  std::vector<KorvFontFace> faces;
  BenchFaces() {
    for (int i = 0; i < 500; ++i) {
      const std::string n = "Bench Face " + std::to_string(i);
      names.emplace_back(n.begin(), n.end());
    }
    for (const std::u16string &name : names) faces.push_back({name.c_str(), TRUETYPE_FONTTYPE});
  }
};
void InstallBenchFaces() {
  static const BenchFaces kFaces;
  KorvGdiSetFontFaces(kFaces.faces.data(), static_cast<DWORD>(kFaces.faces.size()));
}
// The substitution list filled as page 1009 fills it at its start.
void SubstitutionListFill(benchmark::State &state) {
  InstallBenchFaces();
  Control list{};
  list.dlgItemId = FONT_SUBSTITUTION_LIST;
  list.window = CreateWindowExW(0, u"ComboBox", u"", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 0, 200, 300, nullptr,
                                nullptr, nullptr, nullptr);
  if (list.window == nullptr || FillSubstitutionList(g_full, &list) != 500) {
    KorvGdiSetFontFaces(nullptr, 0);
    if (list.window != nullptr) DestroyWindow(list.window);
    return state.SkipWithError("the substitution list was not filled with the 500 faces");
  }
  const unsigned long long before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(FillSubstitutionList(g_full, &list));
  CountAllocations(state, before);
  DestroyWindow(list.window);
  KorvGdiSetFontFaces(nullptr, 0);
}
int CALLBACK CountFace(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM data) {
  *reinterpret_cast<int *>(data) += font->lfFaceName[0] != 0 ? 1 : 0;
  return 1;
}
// The same faces walked with a callback that only counts them.
void BareFontWalk(benchmark::State &state) {
  InstallBenchFaces();
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    int faces = 0;
    EnumFontFamiliesW(dc, nullptr, CountFace, reinterpret_cast<LPARAM>(&faces));
    benchmark::DoNotOptimize(faces);
  }
  CountAllocations(state, before);
  ReleaseDC(desktop, dc);
  KorvGdiSetFontFaces(nullptr, 0);
}

// The eight user quality slots, each a settings file stored under the key its row's resource
// string names (the sample names no slot keys: the first eight strings it has stand in).
constexpr DWORD kQualityRows = 8;
struct QualityRows {
  bool made = false;
  std::u16string file;
  UINT ids[kQualityRows] = {};
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};
QualityRows g_quality;
bool MakeQualityRows(std::string *why) {
  if (g_quality.made) return true;
  const std::u16string store = GetUserStorePath(g_full);
  CreateDirectoryW(store.substr(0, store.rfind(u'\\')).c_str(), nullptr);
  g_quality.file = store.substr(0, store.rfind(u'\\')) + u"\\bench.qst";
  DWORD row = 0;
  for (UINT id = 100; id < 20000 && row < kQualityRows; ++id) {
    WCHAR key[KORV_SCRATCH_CHARS] = {};
    LoadResString(g_full, id, key, KORV_SCRATCH_CHARS, FALSE);
    bool plain = key[0] != 0;
    for (const WCHAR *c = key; *c != 0 && plain; ++c) plain = *c != u'[' && *c != u']' && *c != u'=' && *c != u';';
    if (!plain) continue;
    g_quality.ids[row++] = id;
    WriteIniString(GetStoreSectionName(g_full), key, g_quality.file.c_str(), store.c_str());
  }
  if (row < kQualityRows) {
    *why = "the language library has fewer than eight strings";
    return false;
  }
  if (!SaveSettingsFile(g_full->printer, g_quality.file.c_str(), SETTINGS_FILE_QUALITY, g_full)) {
    *why = "the slots' settings file could not be saved";
    return false;
  }
  g_quality.dc = CreateCompatibleDC(nullptr);
  g_quality.bitmap = CreateCompatibleBitmap(g_quality.dc, 240, 40);
  g_quality.old = SelectObject(g_quality.dc, g_quality.bitmap);
  g_quality.made = true;
  return true;
}
void QualityListRepaint(benchmark::State &state) {
  std::string why;
  if (!MakeQualityRows(&why)) return state.SkipWithError(why.c_str());
  Page *page = FindPageById(g_full, 1006);
  Control *list = page != nullptr ? FindControlByDlgItem(g_full, page, 2134) : nullptr;
  if (list == nullptr) return state.SkipWithError("page 1006 has no user quality list");
  DRAWITEMSTRUCT draw{};
  draw.CtlID = 2134;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.hDC = g_quality.dc;
  const unsigned long long before = Allocations();
  for (auto _ : state) {
    for (DWORD row = 0; row < kQualityRows; ++row) {
      draw.itemID = row;
      draw.itemData = g_quality.ids[row];
      draw.rcItem = RECT{0, 0, 240, 40};
      OnColourProfilesPageCommand(g_full, page, list, WM_DRAWITEM, 2134, reinterpret_cast<LPARAM>(&draw), nullptr);
    }
  }
  CountAllocations(state, before);
}
// The plain counterpart: the same file loaded once.
void PlainSettingsFileLoad(benchmark::State &state) {
  std::string why;
  if (!MakeQualityRows(&why)) return state.SkipWithError(why.c_str());
  const unsigned long long before = Allocations();
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadSettingsFile(g_full->printer, g_quality.file.c_str(), SETTINGS_FILE_QUALITY, g_full));
  CountAllocations(state, before);
}
void FreeQualityRows() {
  if (!g_quality.made) return;
  SelectObject(g_quality.dc, g_quality.old);
  DeleteObject(g_quality.bitmap);
  DeleteDC(g_quality.dc);
  g_quality = QualityRows{};
}

struct Ratio {
  const char *slow, *fast, *what;
};
const Ratio kRatios[] = {
    {"CapsPapersPair", "ListPapersPair", "DC_PAPERS count + data vs ListPapers on a made context"},
    {"CapsCopies", "ListPapersPair", "DC_COPIES vs ListPapers count + data on a made context"},
    {"StartPage", "BareUserCheck", "DrvDocumentEvent STARTPAGE vs a bare EnsureUserSettings"},
    {"SummaryBuild", "PlainConcatenation", "182-line summary vs a copy of its precomputed lines"},
    {"PageRepaint", "PlainBlit", "page 1038 repaint vs a blit of its size"},
    {"SliderDrag", "PlainBlit", "brightness bar drag step vs a blit of the page's size"},
    {"PictureRepaint", "PlainBlit", "sample picture 2249 repaint vs a blit of the page's size"},
    {"SubstitutionListFill", "BareFontWalk", "page 1009's list of 500 faces vs their bare walk"},
    {"QualityListRepaint", "PlainSettingsFileLoad", "eight user quality rows drawn vs one settings-file load"},
};
// The benchmarks whose heap allocations per iteration are printed.
const char *const kCounted[] = {"PageRepaint",          "SliderDrag",   "PictureRepaint",     "PlainBlit",
                                "SubstitutionListFill", "BareFontWalk", "QualityListRepaint", "PlainSettingsFileLoad"};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.error_occurred) continue;
      seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
      if (run.counters.count("allocs") != 0) allocs_[run.run_name.str()] = run.counters.at("allocs").value;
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
    std::printf("  summary allocations per build after the first: %.0f\n", g_summaryAllocs);
    std::printf("Heap allocations per iteration (the stand-in's contexts included):\n");
    for (const char *name : kCounted) {
      const auto found = allocs_.find(name);
      if (found != allocs_.end()) std::printf("  %-60s %8.1f\n", name, found->second);
    }
    BreakDownDrag();
    if (g_drag.steps > 0) {
      const double steps = g_drag.steps;
      std::printf("A drag step's heap blocks by who asked (%d steps, untimed):\n", g_drag.steps);
      std::printf("  %-60s %8.1f\n", "the driver's own code", static_cast<double>(g_drag.driver) / steps);
      std::printf("  %-60s %8.1f\n", "the stand-in system, by the call made into it:",
                  static_cast<double>(g_drag.standIn) / steps);
      for (int i = 0; i < g_drag.entryCount; ++i)
        std::printf("    %-58s %8.1f\n", g_drag.entries[i], static_cast<double>(g_drag.entryBlocks[i]) / steps);
      if (g_drag.other != 0)
        std::printf("  %-60s %8.1f\n", "neither", static_cast<double>(g_drag.other) / steps);
      std::printf("  windows painted by the queue per step: %.1f (control id x paints:", g_painted.total / steps);
      for (int i = 0; i < g_painted.kinds; ++i) std::printf(" %d x %d", g_painted.ids[i], g_painted.paints[i]);
      std::printf(")\n");
    }
    if (g_pb.tried && g_pb.error.empty() && !g_pb.pictureHasFeature)
      std::printf("(no feature of the description stands behind picture %u: its paint composes no option)\n",
                  kSamplePicture);
    ConsoleReporter::Finalize();
  }

 private:
  std::map<std::string, double> seconds_, allocs_;
};

}  // namespace

BENCHMARK(CapsPapersPair);
BENCHMARK(CapsCopies);
BENCHMARK(ListPapersPair);
BENCHMARK(StartPage);
BENCHMARK(BareUserCheck);
BENCHMARK(SummaryBuild);
BENCHMARK(PlainConcatenation);
BENCHMARK(PageRepaint);
BENCHMARK(SliderDrag);
BENCHMARK(PictureRepaint);
BENCHMARK(PlainBlit);
BENCHMARK(SubstitutionListFill);
BENCHMARK(BareFontWalk);
BENCHMARK(QualityListRepaint);
BENCHMARK(PlainSettingsFileLoad);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string root = MakeBenchMachine("ui-bench");
  if (root.empty()) return 1;
  g_pb.root = root;
  int module = 0;
  bool attached = false;
  korvsetup::InstallResult installed;
  std::string error;
  bool ready = korvsetup::InstallSamplePrinter(KORV_SAMPLE_DIR, KORV_LIB_DIR, &installed, &error);
  HMODULE library = nullptr;
  if (ready) {
    attached = UiDllMain(reinterpret_cast<HINSTANCE>(&module), DLL_PROCESS_ATTACH, nullptr) != FALSE;
    ready = OpenPrinterW(installed.printerName.data(), &g_printer, nullptr) != FALSE;
    g_pb.printer = g_printer;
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
  FreeBalancePage();
  FreeQualityRows();
  if (g_ctx != nullptr) ReleaseContextWithMode(g_ctx, CTX_RELEASE_DESTROY);
  if (g_full != nullptr) ReleaseContextEx(g_full, CTX_RELEASE_DESTROY);
  if (g_dc != nullptr) DeleteDC(g_dc);
  if (library != nullptr) FreeLibrary(library);
  FreeIfNotNull(g_info);
  FreeIfNotNull(g_driver);
  PurgeContextCache(TRUE);
  FreeDescriptionCache();
  if (g_printer != nullptr) ClosePrinter(g_printer);
  if (attached) UiDllMain(reinterpret_cast<HINSTANCE>(&module), DLL_PROCESS_DETACH, nullptr);
  benchmark::Shutdown();
  RemoveBenchMachine(root);
  return status;
}
