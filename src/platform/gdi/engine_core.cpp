// The stand-in graphics engine's bookkeeping: the call log and its overrides, the
// registry of live objects (the leak check), surfaces and palettes, and the small
// services (code page, text conversion, last error, local time).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "gdi/engine_internal.h"
#include "platform/files.h"
#include "platform/kernel.h"
#include "platform/text.h"

namespace korvplat {
namespace {

// Exported engine services share one shape: BeginCall numbers the call, checks the overrides and
// logs it; the service then does its work and EndCall stores the outcome in the same log entry.
// Objects are handed to drivers as raw addresses used as handles, and a service accepts a handle
// only if the registry holds that address under the expected kind. Objects therefore have to be
// registered after they are built and unregistered before they are deleted. The log, the rules and
// the registry sit in a single state behind one lock, which the test controls at the end read,
// snapshot and reset.
constexpr size_t kMaxArgs = 6;

// The service name is kept as a bare pointer, so callers must pass a string that outlives the log,
// such as a literal. Arguments sit in a fixed array, so logging a call needs no allocation of its
// own beyond the growth of the log vector.
struct RawCall {
  const char *service;
  int64_t args[kMaxArgs];
  uint8_t count;
  int64_t result;
  uint32_t number;
};

struct RuleState {
  korvengine::Override rule;
  uint32_t seen = 0;  // matching calls so far
};

// What the registry knows of an address: its kind, which guards the later cast, and the service
// and call number that the leak report prints. The creator pointer is not copied and must outlive
// the entry.
struct LiveEntry {
  ObjKind kind;
  const char *creator;
  uint32_t call;
};

struct EngineState {
  // Recursive because BeginCall runs an override's predicate with the lock held, and that
  // predicate may itself read the log or ask for the last call number.
  std::recursive_mutex lock;
  std::vector<RawCall> log;
  bool logging = true;
  uint32_t calls = 0;
  std::vector<RuleState> rules;
  std::unordered_map<const void *, LiveEntry> live;
};

// The state is created on first use and never deleted, so objects destroyed late in process
// shutdown can still take the lock and reach the registry.
EngineState &State() {
  static EngineState *state = new EngineState;  // lives to the end of the process
  return *state;
}

korvengine::EngineCall ToPublic(const RawCall &raw) {
  korvengine::EngineCall c;
  c.number = raw.number;
  c.service = raw.service;
  c.args.assign(raw.args, raw.args + raw.count);
  c.result = raw.result;
  return c;
}

}  // namespace

// The number advances even when logging is off, so overrides tied to a call number and the creator
// numbers of objects do not depend on the logging switch. The entry starts with result 0 and keeps
// it until EndCall runs.
CallScope BeginCall(const char *service, std::initializer_list<int64_t> args) {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  CallScope scope;
  scope.number = ++s.calls;
  RawCall raw{};
  raw.service = service;
  raw.number = scope.number;
  for (int64_t a : args) {
    // Arguments past the sixth are dropped from the log and from what an override's predicate
    // sees; the service itself still uses them.
    if (raw.count == kMaxArgs) break;
    raw.args[raw.count++] = a;
  }
  if (!s.rules.empty()) {
    korvengine::EngineCall pub = ToPublic(raw);
    // Rules are tried in the order they were added, and the first one that decides the call ends
    // the search, so later rules do not count it. The predicate runs while this list is being
    // walked and therefore must not add or clear rules.
    for (RuleState &r : s.rules) {
      if (r.rule.service != service) continue;
      if (r.rule.callNumber != 0 && r.rule.callNumber != scope.number) continue;
      if (r.rule.when && !r.rule.when(pub)) continue;
      ++r.seen;
      // With nth 0 a rule forces each matching call. With nth 2 the first match makes seen 1 and
      // passes on to the next rule, the second makes it 2 and is forced, and the third makes it 3
      // and runs normally.
      if (r.rule.nth == 0 || r.seen == r.rule.nth) {
        scope.forced = true;
        scope.result = r.rule.result;
        break;
      }
    }
  }
  if (s.logging) {
    scope.index = s.log.size();
    s.log.push_back(raw);
  }
  return scope;
}

// Returns the result unchanged so that a service can log and return in one expression. It changes
// nothing but the log entry, so a forced call has to pass in the value it wants recorded.
int64_t EndCall(const CallScope &scope, int64_t result) {
  if (scope.index == SIZE_MAX) return result;
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // The log may have been cleared between the two halves of a call; the index is then checked
  // against the new size before it is used.
  if (scope.index < s.log.size()) s.log[scope.index].result = result;
  return result;
}

uint32_t LastCallNumber() {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  return s.calls;
}

// Registering an address again replaces its entry. The death count is left alone, which is enough
// because IsLive remembers positive answers only, and a new object cannot make one of those wrong.
void Register(const void *object, ObjKind kind, const char *creator, uint32_t call) {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.live[object] = LiveEntry{kind, creator, call};
}

// Bumped whenever an object dies: a thread's last positive lookup stays good until then.
static std::atomic<uint64_t> g_deaths{0};

// One remembered positive answer per thread. The starting death count is the largest possible
// value and the object is null, so a fresh thread cannot match it by accident.
struct LastLookup {
  const void *object = nullptr;
  ObjKind kind = ObjKind::kSurface;
  uint64_t deaths = UINT64_MAX;
};
static thread_local LastLookup t_last;

// Has to run before the object is deleted: once the memory is free, another object could take the
// same address, and a late erase would remove that object's entry. The count rises under the same
// lock as the erase, so a lookup that holds the lock sees both or neither.
void Unregister(const void *object) {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.live.erase(object);
  g_deaths.fetch_add(1, std::memory_order_release);
}

// The fast path answers without the lock when this thread last confirmed the same address and kind
// and nothing has died since. If a surface dies and a palette is later built at its address, the
// death count differs, so the registry is asked again and the kind mismatch is found.
bool IsLive(const void *object, ObjKind kind) {
  if (object == nullptr) return false;
  uint64_t deaths = g_deaths.load(std::memory_order_acquire);
  if (t_last.object == object && t_last.kind == kind && t_last.deaths == deaths) return true;
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  auto it = s.live.find(object);
  bool live = it != s.live.end() && it->second.kind == kind;
  if (live) t_last = LastLookup{object, kind, g_deaths.load(std::memory_order_acquire)};
  return live;
}

// Handles are looked up as plain addresses, and a pointer to the public record must equal the
// pointer to the engine object. This holds while the record is the first and only base and the
// object has no virtual functions.
EngSurface *LiveSurface(const void *handle) {
  return IsLive(handle, ObjKind::kSurface) ? static_cast<EngSurface *>(const_cast<void *>(handle)) : nullptr;
}

EngDevice *LiveDevice(HDEV hdev) {
  return IsLive(hdev, ObjKind::kDevice) ? reinterpret_cast<EngDevice *>(hdev) : nullptr;
}

EngDevice *NewDevice() {
  EngDevice *d = new EngDevice;
  Register(d, ObjKind::kDevice, "player", LastCallNumber());
  return d;
}

void FreeDevice(EngDevice *device) {
  if (device == nullptr) return;
  Unregister(device);
  delete device;
}

static std::atomic<uint64_t> g_bitmapBytes{0};
static std::atomic<uint64_t> g_bitmapHigh{0};

// The peak is raised by compare and exchange: a failed attempt reloads the current peak, and the
// loop stops once that is at least this thread's total. If one thread reaches 100 and another 300,
// the peak ends at 300 in either order.
void BitmapBytesMade(size_t bytes) {
  const uint64_t now = g_bitmapBytes.fetch_add(bytes) + bytes;
  uint64_t high = g_bitmapHigh.load();
  while (now > high && !g_bitmapHigh.compare_exchange_weak(high, now)) {
  }
}

// Called by the surface destructor with the size of its own store. Surfaces over caller memory and
// device surfaces have an empty store and subtract 0, which matches their never having been added.
void BitmapBytesGone(size_t bytes) { g_bitmapBytes.fetch_sub(bytes); }

EngSurface *CreateBitmapSurface(LONG cx, LONG cy, ULONG format, bool topDown, const char *creator, uint32_t call) {
  LONG stride = StrideOf(format, cx);
  // The size is computed in 64 bits before anything is allocated, so a large stride times a large
  // height cannot wrap. Stores above 2 GiB are refused with null, and the caller sets the error.
  if (cx <= 0 || cy <= 0 || stride <= 0 || static_cast<uint64_t>(stride) * static_cast<uint64_t>(cy) > (1ull << 31))
    return nullptr;
  std::unique_ptr<EngSurface> s(new EngSurface);
  // Only the public record is cleared, since it has no initialisers of its own. Clearing the whole
  // object would overwrite the vector and the other members that are already constructed.
  std::memset(static_cast<SURFOBJ *>(s.get()), 0, sizeof(SURFOBJ));
  s->store.assign(static_cast<size_t>(stride) * static_cast<size_t>(cy), 0);
  // Counted only after the allocation has succeeded. If it throws, the store is still empty and
  // the destructor subtracts nothing, so the total stays balanced.
  BitmapBytesMade(s->store.size());
  s->sizlBitmap = SIZEL{cx, cy};
  s->cjBits = static_cast<ULONG>(s->store.size());
  s->pvBits = s->store.data();
  s->iBitmapFormat = format;
  s->iType = STYPE_BITMAP;
  s->iUniq = call;
  if (topDown) {
    s->pvScan0 = s->store.data();
    s->lDelta = stride;
    s->fjBitmap = BMF_TOPDOWN;
  } else {
    // A bottom-up bitmap begins at its last stored row and steps backwards. With a stride of 40
    // and 5 rows, row 0 lies at byte 160, the step is -40, and row 4 lands at byte 0.
    s->pvScan0 = s->store.data() + static_cast<size_t>(stride) * static_cast<size_t>(cy - 1);
    s->lDelta = -stride;
  }
  s->hsurf = reinterpret_cast<HSURF>(s.get());
  Register(s.get(), ObjKind::kSurface, creator, call);
  return s.release();
}

}  // namespace korvplat

using namespace korvplat;

namespace korvengine {
KORV_TEST_API uint64_t EngineHighWater() { return korvplat::g_bitmapHigh.load(); }
KORV_TEST_API void ResetEngineHighWater() { korvplat::g_bitmapHigh.store(korvplat::g_bitmapBytes.load()); }
}  // namespace korvengine

// ---- Surfaces ----

KORVAPI HBITMAP WINAPI EngCreateBitmap(SIZEL size, LONG width, ULONG format, FLONG flags, PVOID bits) {
  CallScope c = BeginCall("EngCreateBitmap", {size.cx, size.cy, format, static_cast<int64_t>(flags)});
  // An override on a service that returns a handle or pointer gives null whatever result the rule
  // holds, because a made-up address could not be used. Services returning BOOL pass the rule's
  // value on.
  if (c.forced) return reinterpret_cast<HBITMAP>(EndCall(c, 0));
  bool topDown = (flags & BMF_TOPDOWN) != 0;
  EngSurface *s = nullptr;
  if (format >= BMF_1BPP && format <= BMF_32BPP && size.cx > 0 && size.cy > 0) {
    LONG stride = StrideOf(format, size.cx);
    // A row width of 0 means the format's own stride. A negative width, or one too short for a
    // row, becomes -1, which skips both branches and ends as an invalid parameter. With a stride
    // of 40, a width of 64 is accepted and 32 is refused.
    if (width < 0 || (width != 0 && width < stride)) width = -1;
    if (width >= 0 && bits == nullptr) s = CreateBitmapSurface(size.cx, size.cy, format, topDown, "EngCreateBitmap", c.number);
    if (width >= 0 && bits != nullptr) {
      // Caller's memory, rows of `width` bytes (the format's stride when 0).
      LONG rowBytes = width == 0 ? stride : width;
      s = new EngSurface;
      std::memset(static_cast<SURFOBJ *>(s), 0, sizeof(SURFOBJ));
      s->sizlBitmap = size;
      s->cjBits = static_cast<ULONG>(rowBytes) * static_cast<ULONG>(size.cy);
      // The pixels stay the caller's: the store remains empty, nothing is copied or freed, and the
      // memory has to outlive the surface.
      s->pvBits = bits;
      s->iBitmapFormat = format;
      s->iType = STYPE_BITMAP;
      s->fjBitmap = static_cast<USHORT>((flags & BMF_TOPDOWN) | BMF_USERMEM);
      s->pvScan0 = topDown ? bits : static_cast<uint8_t *>(bits) + static_cast<size_t>(rowBytes) * (size.cy - 1);
      s->lDelta = topDown ? rowBytes : -rowBytes;
      s->hsurf = reinterpret_cast<HSURF>(s);
      Register(s, ObjKind::kSurface, "EngCreateBitmap", c.number);
    }
    if (s != nullptr && (flags & BMF_NOZEROINIT) != 0 && bits == nullptr) {
      // Not cleared by contract: filled with CD so that a driver relying on zeros shows.
      std::memset(s->store.data(), 0xCD, s->store.size());
    }
  }
  if (s == nullptr) EngSetLastError(ERROR_INVALID_PARAMETER);
  // The log records 1 or 0 rather than the address, so logs of two runs can be compared.
  EndCall(c, s != nullptr);
  return reinterpret_cast<HBITMAP>(s);
}

// The surface has a size and a format but no bits: pvScan0 stays null, which makes ReadPixel
// return 0 and WritePixel do nothing. The driver's own handle is kept in dhsurf.
KORVAPI HSURF WINAPI EngCreateDeviceSurface(DHSURF dhsurf, SIZEL size, ULONG formatCompat) {
  CallScope c = BeginCall("EngCreateDeviceSurface", {size.cx, size.cy, formatCompat});
  if (c.forced) return reinterpret_cast<HSURF>(EndCall(c, 0));
  if (size.cx <= 0 || size.cy <= 0 || formatCompat < BMF_1BPP || formatCompat > BMF_32BPP) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    EndCall(c, 0);
    return nullptr;
  }
  EngSurface *s = new EngSurface;
  std::memset(static_cast<SURFOBJ *>(s), 0, sizeof(SURFOBJ));
  s->dhsurf = dhsurf;
  s->sizlBitmap = size;
  s->iBitmapFormat = formatCompat;
  s->iType = STYPE_DEVICE;
  s->iUniq = c.number;
  s->hsurf = reinterpret_cast<HSURF>(s);
  Register(s, ObjKind::kSurface, "EngCreateDeviceSurface", c.number);
  EndCall(c, 1);
  return reinterpret_cast<HSURF>(s);
}

KORVAPI BOOL WINAPI EngAssociateSurface(HSURF surface, HDEV hdev, FLONG hooks) {
  CallScope c = BeginCall("EngAssociateSurface", {static_cast<int64_t>(hooks)});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  EngSurface *s = LiveSurface(surface);
  EngDevice *d = LiveDevice(hdev);
  // Both handles and the hook bits are checked before any field is written, so a failed call
  // leaves the surface as it was. The hdev stored below is how BRUSHOBJ_pvGetRbrush later finds
  // the driver's realize hook.
  if (s == nullptr || d == nullptr || (hooks & ~HOOK_FLAGS) != 0) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<BOOL>(EndCall(c, FALSE));
  }
  s->hdev = hdev;
  s->dhpdev = d->dhpdev;
  s->hooks = hooks;
  return static_cast<BOOL>(EndCall(c, TRUE));
}

KORVAPI BOOL WINAPI EngMarkBandingSurface(HSURF surface) {
  CallScope c = BeginCall("EngMarkBandingSurface", {});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  EngSurface *s = LiveSurface(surface);
  if (s == nullptr || s->iType != STYPE_BITMAP) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<BOOL>(EndCall(c, FALSE));
  }
  s->banding = true;
  return static_cast<BOOL>(EndCall(c, TRUE));
}

KORVAPI SURFOBJ *WINAPI EngLockSurface(HSURF surface) {
  CallScope c = BeginCall("EngLockSurface", {});
  if (c.forced) return reinterpret_cast<SURFOBJ *>(EndCall(c, 0));
  EngSurface *s = LiveSurface(surface);
  if (s == nullptr) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    EndCall(c, 0);
    return nullptr;
  }
  // Only the lock that takes the count from 0 to 1 records its call number. Locks made in calls 5
  // and 9 give a count of 2 and lockCall 5, and the leak report shows one lock line.
  if (s->locks++ == 0) s->lockCall = c.number;
  EndCall(c, 1);
  return s;
}

KORVAPI void WINAPI EngUnlockSurface(SURFOBJ *surface) {
  CallScope c = BeginCall("EngUnlockSurface", {});
  EngSurface *s = LiveSurface(surface);
  // Extra unlocks are ignored, so the count cannot go below zero. This service does not look at
  // overrides, as it has no result to force.
  if (s != nullptr && s->locks > 0) --s->locks;
  EndCall(c, s != nullptr);
}

KORVAPI BOOL WINAPI EngDeleteSurface(HSURF surface) {
  CallScope c = BeginCall("EngDeleteSurface", {});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  EngSurface *s = LiveSurface(surface);
  if (s == nullptr) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return static_cast<BOOL>(EndCall(c, FALSE));
  }
  // Leaves the registry first, so no lookup can succeed on memory that is being freed. The lock
  // count is not consulted: pointers obtained from EngLockSurface end with the surface.
  Unregister(s);
  delete s;
  return static_cast<BOOL>(EndCall(c, TRUE));
}

// ---- Palettes ----

KORVAPI HPALETTE WINAPI EngCreatePalette(ULONG mode, ULONG count, ULONG *colors, FLONG, FLONG, FLONG) {
  CallScope c = BeginCall("EngCreatePalette", {mode, count});
  if (c.forced) return reinterpret_cast<HPALETTE>(EndCall(c, 0));
  bool ok = mode == PAL_BGR || mode == PAL_RGB || mode == PAL_BITFIELDS ||
            (mode == PAL_INDEXED && count > 0 && count <= 65536 && colors != nullptr);
  if (!ok) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    EndCall(c, 0);
    return nullptr;
  }
  EngPalette *p = new EngPalette;
  p->mode = mode;
  // The entries are copied, so the caller's array may go away after the call. The other modes
  // ignore count and colors.
  if (mode == PAL_INDEXED) p->colors.assign(colors, colors + count);
  Register(p, ObjKind::kPalette, "EngCreatePalette", c.number);
  EndCall(c, 1);
  return reinterpret_cast<HPALETTE>(p);
}

KORVAPI BOOL WINAPI EngDeletePalette(HPALETTE palette) {
  CallScope c = BeginCall("EngDeletePalette", {});
  if (c.forced) return static_cast<BOOL>(EndCall(c, c.result));
  if (!IsLive(palette, ObjKind::kPalette)) {
    EngSetLastError(ERROR_INVALID_HANDLE);
    return static_cast<BOOL>(EndCall(c, FALSE));
  }
  Unregister(palette);
  delete reinterpret_cast<EngPalette *>(palette);
  return static_cast<BOOL>(EndCall(c, TRUE));
}

namespace korvplat {

// The device value of an 0x00RRGGBB colour under a palette (none: BGR order).
ULONG PaletteColor(HPALETTE palette, ULONG rgb) {
  EngPalette *p = IsLive(palette, ObjKind::kPalette) ? reinterpret_cast<EngPalette *>(palette) : nullptr;
  if (p == nullptr || p->mode == PAL_BGR || p->mode == PAL_BITFIELDS) return rgb & 0xFFFFFF;
  // Red and blue change places: 0x112233 becomes 0x332211.
  if (p->mode == PAL_RGB) return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  // Indexed palettes give the index of the nearest entry by squared distance over the three
  // channels. For 0x808080 against black and white the distances are 49152 and 48387, so white at
  // index 1 is chosen. The strict comparison keeps the lowest index when entries are equally near.
  ULONG best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < p->colors.size(); ++i) {
    ULONG e = p->colors[i];
    int64_t dr = static_cast<int64_t>((e >> 16) & 0xFF) - ((rgb >> 16) & 0xFF);
    int64_t dg = static_cast<int64_t>((e >> 8) & 0xFF) - ((rgb >> 8) & 0xFF);
    int64_t db = static_cast<int64_t>(e & 0xFF) - (rgb & 0xFF);
    int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<ULONG>(i);
    }
  }
  return best;
}

}  // namespace korvplat

// ---- Small services ----

KORVAPI void WINAPI EngGetCurrentCodePage(PUSHORT oemCodePage, PUSHORT ansiCodePage) {
  if (oemCodePage != nullptr) *oemCodePage = static_cast<USHORT>(GetOEMCP());
  if (ansiCodePage != nullptr) *ansiCodePage = static_cast<USHORT>(GetACP());
}

// The text length is in bytes and the count is passed on explicitly, so the input needs no
// terminator and the output gets none. Bad or empty arguments report 0 bytes written.
KORVAPI void WINAPI EngUnicodeToMultiByteN(LPSTR out, ULONG outSize, PULONG written, PWSTR text, ULONG textBytes) {
  ULONG n = 0;
  if (out != nullptr && text != nullptr && outSize > 0 && textBytes >= sizeof(WCHAR)) {
    int chars = static_cast<int>(std::min<ULONG>(textBytes / sizeof(WCHAR), 0x7FFFFFFF));
    int got = WideCharToMultiByte(CP_ACP, 0, text, chars, out, static_cast<int>(std::min<ULONG>(outSize, 0x7FFFFFFF)),
                                  nullptr, nullptr);
    if (got <= 0) {
      // Too small a buffer: convert in full, keep what fits.
      int need = WideCharToMultiByte(CP_ACP, 0, text, chars, nullptr, 0, nullptr, nullptr);
      if (need > 0) {
        std::vector<char> all(static_cast<size_t>(need));
        WideCharToMultiByte(CP_ACP, 0, text, chars, all.data(), need, nullptr, nullptr);
        // Five single-byte characters into a 3-byte buffer fail at first; the full conversion
        // needs 5, and 3 bytes are copied and reported. The cut is made by bytes, so it may fall
        // inside a multi-byte character.
        got = static_cast<int>(std::min<ULONG>(outSize, static_cast<ULONG>(need)));
        std::memcpy(out, all.data(), static_cast<size_t>(got));
      }
    }
    n = got > 0 ? static_cast<ULONG>(got) : 0;
  }
  if (written != nullptr) *written = n;
}

// The engine's last error is the system's own per-thread value, so a later system call on the same
// thread may overwrite it before it is read.
KORVAPI void WINAPI EngSetLastError(ULONG error) { SetLastError(error); }
KORVAPI ULONG WINAPI EngGetLastError(void) { return GetLastError(); }

KORVAPI void WINAPI EngQueryLocalTime(PENG_TIME_FIELDS time) {
  if (time == nullptr) return;
  SYSTEMTIME st;
  GetLocalTime(&st);
  time->usYear = st.wYear;
  time->usMonth = st.wMonth;
  time->usDay = st.wDay;
  time->usHour = st.wHour;
  time->usMinute = st.wMinute;
  time->usSecond = st.wSecond;
  time->usMilliseconds = st.wMilliseconds;
  time->usWeekday = st.wDayOfWeek;
}

// ---- Test controls: log, overrides, leak check ----

namespace korvengine {

std::vector<EngineCall> CallLog() {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  std::vector<EngineCall> out;
  out.reserve(s.log.size());
  for (const RawCall &r : s.log) out.push_back(ToPublic(r));
  return out;
}

std::vector<std::string> CallNames(const std::string &prefix) {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  std::vector<std::string> out;
  for (const RawCall &r : s.log)
    if (std::strncmp(r.service, prefix.c_str(), prefix.size()) == 0) out.push_back(r.service);
  return out;
}

// Restarts numbering at 1 for the next call. Live objects keep their old creator numbers, and
// rules keep their match counts, so a leak report made afterwards can mix old and new numbers.
void ClearCallLog() {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.log.clear();
  s.calls = 0;
}

void SetCallLogging(bool on) {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.logging = on;
}

// A rule starts with no matches counted, and its place in the list decides which rule wins when
// several match.
void AddOverride(const Override &rule) {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.rules.push_back(RuleState{rule, 0});
}

void ClearOverrides() {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.rules.clear();
}

// Surfaces, palettes and paths are reported, and brushes only when they hold a block from the
// driver; the remaining kinds are left out. A locked surface gives two entries, one for itself and
// one for its lock.
std::vector<LiveObject> LiveObjects() {
  EngineState &s = State();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  std::vector<LiveObject> out;
  for (const auto &e : s.live) {
    const LiveEntry &l = e.second;
    if (l.kind == ObjKind::kSurface) {
      const EngSurface *surf = static_cast<const EngSurface *>(e.first);
      out.push_back(LiveObject{"surface", l.creator, l.call});
      if (surf->locks > 0) out.push_back(LiveObject{"lock", "EngLockSurface", surf->lockCall});
    } else if (l.kind == ObjKind::kPalette) {
      out.push_back(LiveObject{"palette", l.creator, l.call});
    } else if (l.kind == ObjKind::kPath) {
      out.push_back(LiveObject{"path", l.creator, l.call});
    } else if (l.kind == ObjKind::kBrush) {
      const EngBrush *b = static_cast<const EngBrush *>(e.first);
      if (!b->block.empty()) out.push_back(LiveObject{"realized brush", "BRUSHOBJ_pvAllocRbrush", b->blockCall});
    }
  }
  // Sorted by call number because the registry is a hash map with no useful order. Entries with
  // equal numbers may come out in either order.
  std::sort(out.begin(), out.end(), [](const LiveObject &a, const LiveObject &b) { return a.call < b.call; });
  return out;
}

// One line per entry, such as "surface from EngCreateBitmap (call 12)", and an empty string when
// there is nothing to report.
std::string LeakReport() {
  std::string out;
  for (const LiveObject &o : LiveObjects()) {
    out += o.kind;
    out += " from ";
    out += o.creator;
    out += " (call ";
    out += std::to_string(o.call);
    out += ")\n";
  }
  return out;
}

// Handles from before the reset are no longer recognised, since the registry is emptied and the
// death count raised before the first deletion. The bitmap peak is not reset here.
void ResetEngine() {
  EngineState &s = State();
  std::vector<std::pair<const void *, ObjKind>> all;
  {
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    for (const auto &e : s.live) all.emplace_back(e.first, e.second.kind);
    s.live.clear();
    g_deaths.fetch_add(1, std::memory_order_release);
  }
  for (const auto &e : all) {
    void *p = const_cast<void *>(e.first);
    // The registry holds untyped addresses and the objects have no virtual destructors, so each
    // has to be deleted as its real type.
    switch (e.second) {
      case ObjKind::kSurface: delete static_cast<EngSurface *>(p); break;
      case ObjKind::kPalette: delete static_cast<EngPalette *>(p); break;
      case ObjKind::kXlate: delete static_cast<EngXlate *>(p); break;
      case ObjKind::kClip: delete static_cast<EngClip *>(p); break;
      case ObjKind::kPath: delete static_cast<EngPath *>(p); break;
      case ObjKind::kGlyphPath: break;  // the font deletes it
      case ObjKind::kXform:  // a font's is part of its font
        if (static_cast<EngXform *>(p)->owned) delete static_cast<EngXform *>(p);
        break;
      case ObjKind::kBrush: delete static_cast<EngBrush *>(p); break;
      case ObjKind::kFont: delete static_cast<EngFont *>(p); break;
      case ObjKind::kString: delete static_cast<EngString *>(p); break;
      case ObjKind::kDevice: delete static_cast<EngDevice *>(p); break;
    }
  }
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.log.clear();
  s.calls = 0;
  s.rules.clear();
  s.logging = true;
}

}  // namespace korvengine
