// Capture of a driver's output: a built-in spool module and a built-in filter plug-in
// that record the bytes written and every call with the byte offset it came at, with
// knobs for short writes, failing calls, missing exports and refused interfaces.
#include <cstring>
#include <mutex>

#include "gdi/engine_internal.h"
#include "kernel/builtin_modules.h"
#include "output_channel.h"
#include "platform/kernel.h"

namespace korvengine {
namespace {

// Poses as a spool module and a filter plug-in and records what a driver sends to them. The
// Install functions register a lookup under a module path; the lookup hands out functions from an
// export table, and each of those ends in Record or Write. Both kinds share one state, so their
// calls land in one list and the same knobs bend their results. The Captured functions return
// copies taken under the lock. ClearCapture resets the knobs too, so they must be set after it.
struct CaptureState {
  std::mutex lock;
  CaptureKnobs knobs;
  std::vector<uint8_t> bytes;
  // Bytes accepted so far, and the offset stored with each call. It can exceed bytes.size(),
  // because it also grows in countOnly mode and for null data.
  uint64_t count = 0;
  std::vector<CaptureCall> calls;
};

CaptureState &State() {
  static CaptureState *s = new CaptureState;
  return *s;
}

// One fixed non-null value serves for every opened channel; the functions here ignore the channel
// handle passed to them.
const HANDLE kChannel = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0xC4A7));

// Records a call; false when the knobs make it fail.
bool Record(const char *name, std::initializer_list<int64_t> args) {
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.calls.push_back(CaptureCall{name, std::vector<int64_t>(args), s.count});
  return s.knobs.failCall != name;
}

BOOL Write(const void *bytes, DWORD count, DWORD *written) {
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  uint64_t take = count;
  // shortWriteAt is a limit on the total, not on one write: with a limit of 100 and 80 bytes
  // taken, a write of 50 takes 20 and the next takes 0. UINT64_MAX turns it off.
  if (s.knobs.shortWriteAt != UINT64_MAX && s.count + count > s.knobs.shortWriteAt)
    take = s.knobs.shortWriteAt > s.count ? s.knobs.shortWriteAt - s.count : 0;
  bool fail = s.knobs.failCall == "Write";
  if (fail) take = 0;
  if (!s.knobs.countOnly && bytes != nullptr && take > 0) {
    const uint8_t *p = static_cast<const uint8_t *>(bytes);
    s.bytes.insert(s.bytes.end(), p, p + take);
  }
  // Counting only (long jobs, benchmarks): the writes are not listed either.
  if (!s.knobs.countOnly) s.calls.push_back(CaptureCall{"Write", {count, static_cast<int64_t>(take)}, s.count});
  // Advanced after the call is listed, so the entry carries the offset at which the write began.
  s.count += take;
  if (written != nullptr) *written = static_cast<DWORD>(take);
  // A short write still returns TRUE and shows only in the written count; FALSE comes only from
  // failCall, with 0 written.
  return fail ? FALSE : TRUE;
}

// ---- Spool module exports ----
HANDLE WINAPI SplStartDocEx(HANDLE printer, DWORD job) {
  // The printer handle is recorded as a number beside the job, and a null channel tells the driver
  // that the start failed.
  return Record("StartDocEx", {static_cast<int64_t>(reinterpret_cast<uintptr_t>(printer)), job}) ? kChannel : nullptr;
}
HANDLE WINAPI SplStartDoc(HANDLE printer, DWORD job) {
  return Record("StartDoc", {static_cast<int64_t>(reinterpret_cast<uintptr_t>(printer)), job}) ? kChannel : nullptr;
}
BOOL WINAPI SplStartPage(HANDLE) { return Record("StartPage", {}); }
BOOL WINAPI SplWrite(HANDLE, LPVOID bytes, DWORD count, LPDWORD written) { return Write(bytes, count, written); }
BOOL WINAPI SplEndPage(HANDLE) { return Record("EndPage", {}); }
BOOL WINAPI SplEndDoc(HANDLE) { return Record("EndDoc", {}); }
BOOL WINAPI SplClose(HANDLE) { return Record("Close", {}); }

// ---- Filter methods ----
BOOL WINAPI FilterOpen(HANDLE *channel, char **names) {
  // Counts the names up to the closing null pointer but stops at 64, which bounds the walk over a
  // list that lacks one.
  int64_t n = 0;
  while (names != nullptr && names[n] != nullptr && n < 64) ++n;
  bool ok = Record("Open", {n});
  if (ok && channel != nullptr) *channel = kChannel;
  return ok;
}
// With no result to return, failCall has no effect on the void methods; the call is just listed.
void WINAPI FilterClose(HANDLE) { Record("Close", {}); }
void WINAPI FilterStartDoc(HANDLE, HANDLE printer, DWORD job) {
  Record("StartDoc", {static_cast<int64_t>(reinterpret_cast<uintptr_t>(printer)), job});
}
void WINAPI FilterEndDoc(HANDLE) { Record("EndDoc", {}); }
void WINAPI FilterStartPage(HANDLE) { Record("StartPage", {}); }
BOOL WINAPI FilterEndPage(HANDLE) {
  bool ok = Record("EndPage", {});
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Two knobs can fail this call: failCall, which also hits the spool module's EndPage, and
  // endPageFalse, which affects the filter alone.
  return ok && !s.knobs.endPageFalse;
}
BOOL WINAPI FilterWrite(HANDLE, const void *bytes, DWORD count, DWORD *written) { return Write(bytes, count, written); }

FilterInterface g_table = {0, FilterOpen, FilterClose, FilterStartDoc, FilterEndDoc, FilterStartPage, FilterEndPage, FilterWrite};

BOOL WINAPI GetInterface(DWORD version, FilterInterface **table) {
  bool ok = Record("GetInterface", {version});
  CaptureState &s = State();
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // The request is already listed with its version, even if refused here. A refusal leaves
    // *table untouched.
    ok = ok && !s.knobs.getInterfaceFails && version == FILTER_INTERFACE_VERSION && table != nullptr;
  }
  if (ok) *table = &g_table;
  return ok ? TRUE : FALSE;
}
// The table is static, so there is nothing to free.
void WINAPI DisposeInterface(FilterInterface *) { Record("DisposeInterface", {}); }

struct Export {
  const char *name;
  void *address;
};

// The missingExport knob is compared with these full names, while failCall uses the short ones
// given to Record.
const Export kSpoolExports[] = {
    {"DrvSplStartDocEx", reinterpret_cast<void *>(SplStartDocEx)}, {"DrvSplStartDoc", reinterpret_cast<void *>(SplStartDoc)},
    {"DrvSplStartPage", reinterpret_cast<void *>(SplStartPage)},   {"DrvSplWritePrinter", reinterpret_cast<void *>(SplWrite)},
    {"DrvSplEndPage", reinterpret_cast<void *>(SplEndPage)},       {"DrvSplEndDoc", reinterpret_cast<void *>(SplEndDoc)},
    {"DrvSplClose", reinterpret_cast<void *>(SplClose)},
};
const Export kFilterExports[] = {
    {"IKORVGetInterface", reinterpret_cast<void *>(GetInterface)},
    {"IKORVDisposeInterface", reinterpret_cast<void *>(DisposeInterface)},
};

// The array size is deduced, so one search serves both tables. The knob is read at each lookup and
// must be set before the driver fetches the export.
template <size_t N>
void *Find(const Export (&table)[N], const char *name) {
  {
    CaptureState &s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.knobs.missingExport == name) return nullptr;
  }
  for (const Export &e : table)
    if (std::strcmp(e.name, name) == 0) return e.address;
  return nullptr;
}

void *SpoolLookup(const char *name) { return Find(kSpoolExports, name); }
void *FilterLookup(const char *name) { return Find(kFilterExports, name); }

// Registers the path in lower case with backslashes: C:/Drv/A.DLL becomes c:\drv\a.dll. A
// character outside ASCII makes it fail.
bool RegisterAt(const std::u16string &path, korvplat::BuiltinLookupFn lookup) {
  std::string lower;
  for (char16_t c : path) {
    if (c >= 0x80) return false;
    char ch = static_cast<char>(c == u'/' ? u'\\' : c);
    lower += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
  }
  return korvplat::RegisterBuiltinModule(lower.c_str(), lookup);
}

}  // namespace

bool InstallSpoolCapture(const std::u16string &windowsPath) {
  // An empty path picks a default in the driver version directory; InstallFilterCapture has no
  // default and returns false instead.
  std::u16string path = windowsPath.empty() ? std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + u"QV7RS124.DLL" : windowsPath;
  return RegisterAt(path, SpoolLookup);
}

bool InstallFilterCapture(const std::u16string &windowsPath) {
  return !windowsPath.empty() && RegisterAt(windowsPath, FilterLookup);
}

// Replaces the whole set, so a knob left at its default in the argument is switched back.
void SetCaptureKnobs(const CaptureKnobs &knobs) {
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.knobs = knobs;
}

void ClearCapture() {
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.knobs = CaptureKnobs();
  s.bytes.clear();
  s.count = 0;
  s.calls.clear();
}

std::vector<uint8_t> CapturedBytes() {
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.bytes;
}

uint64_t CapturedCount() {
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.count;
}

std::vector<CaptureCall> CapturedCalls() {
  CaptureState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.calls;
}

}  // namespace korvengine
