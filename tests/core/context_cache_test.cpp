// The context cache: a released context comes back unchanged to the next create
// that matches it, for at most 500 ms (measured across the wrap of the tick
// count), only to a create of the same kind, lock and administrator flags, mode,
// printer name and handle; full tables evict the oldest; detach destroys all.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "context_fixture.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/machine_setup.h"
#include "context/context_cache.h"
#include "context/context_create.h"
#include "context/process_attach.h"
#include "settings_item.h"

namespace {

const DWORD kLight = 4 | CTX_FLAG_REUSE;
HANDLE Handle(uintptr_t n) { return reinterpret_cast<HANDLE>(n); }

class ContextCacheTest : public ContextTest {
 protected:
  DriverContext *Make(DWORD flags = kLight, DWORD mode = CTX_MODE_UI, HANDLE printer = Handle(0x10),
                      DWORD key = 0) {
    return CreateContextEx(printer, printer, nullptr, flags, mode, key, office_.get(), nullptr);
  }
  PrinterInfoFixture office_{u"Korv Office"};
};

TEST_F(ContextCacheTest, ReleasedContextComesBackUnchangedWithin500Ms) {
  KorvSetTickCount(10000);
  DriverContext *first = Make();
  ASSERT_NE(first, nullptr);
  first->work->okPressed = 7;  // state the next user must see as it was left
  ReleaseContext(first);
  KorvAdvanceTickCount(400);
  DriverContext *second = Make();
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->work->okPressed, 7u);
  ReleaseContext(second);
  KorvAdvanceTickCount(600);
  DriverContext *third = Make();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->work->okPressed, 0u);  // a new one was built
  ReleaseContextEx(third, CTX_RELEASE_DESTROY);
}

TEST_F(ContextCacheTest, AgeIsMeasuredAcrossTheTickWrap) {
  struct Case {
    DWORD later;
    bool comesBack;
  };
  const Case cases[] = {{16, true}, {300, true}, {500, true}, {501, false}, {600, false}};
  for (const Case &c : cases) {
    KorvSetTickCount(0xFFFFFF00u);
    DriverContext *parked = Make();
    ASSERT_NE(parked, nullptr);
    parked->work->okPressed = 1;
    ReleaseContext(parked);
    KorvAdvanceTickCount(c.later);
    DriverContext *next = Make();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->work->okPressed == 1, c.comesBack) << c.later << " ms later";
    ReleaseContextEx(next, CTX_RELEASE_DESTROY);
    PurgeContextCache(TRUE);
  }
}

TEST_F(ContextCacheTest, ParkedContextServesOnlyTheSameKindFlagsModeAndHandle) {
  struct Case {
    const char *what;
    DWORD parkFlags, parkMode;
    DWORD takeFlags, takeMode;
    uintptr_t takeHandle;
    bool taken;
  };
  const DWORD noLock = kLight | CTX_FLAG_NO_LOCK, admin = kLight | CTX_FLAG_AS_ADMIN;
  const Case cases[] = {
      {"same", kLight, CTX_MODE_UI, kLight, CTX_MODE_UI, 0x10, true},
      {"other light kind", kLight, CTX_MODE_UI, 5 | CTX_FLAG_REUSE, CTX_MODE_UI, 0x10, false},
      {"no-lock parked, plain caller", noLock, CTX_MODE_UI, kLight, CTX_MODE_UI, 0x10, false},
      {"admin parked, plain caller", admin, CTX_MODE_UI, kLight, CTX_MODE_UI, 0x10, false},
      {"plain parked, no-lock caller", kLight, CTX_MODE_UI, noLock, CTX_MODE_UI, 0x10, false},
      {"no-lock both", noLock, CTX_MODE_UI, noLock, CTX_MODE_UI, 0x10, true},
      {"other mode", kLight, CTX_MODE_UI, kLight, CTX_MODE_SETTINGS_API, 0x10, false},
      {"other handle", kLight, CTX_MODE_UI, kLight, CTX_MODE_UI, 0x20, false},
      {"any handle", kLight, CTX_MODE_UI, kLight | CTX_FLAG_ANY_HANDLE, CTX_MODE_UI, 0x20, true},
      {"reuse not allowed", kLight, CTX_MODE_UI, 4 | CTX_FLAG_ANY_HANDLE, CTX_MODE_UI, 0x10, false},
      {"no-lock without reuse", kLight, CTX_MODE_UI, 4 | CTX_FLAG_NO_LOCK, CTX_MODE_UI, 0x10, false},
  };
  for (const Case &c : cases) {
    DriverContext *parked = Make(c.parkFlags, c.parkMode);
    ASSERT_NE(parked, nullptr) << c.what;
    ReleaseContext(parked);
    DriverContext *next = Make(c.takeFlags, c.takeMode, Handle(c.takeHandle));
    ASSERT_NE(next, nullptr) << c.what;
    EXPECT_EQ(next == parked, c.taken) << c.what;
    if (next == parked) {
      EXPECT_EQ(next->printer, Handle(c.takeHandle)) << c.what;
      EXPECT_EQ(next->owner, Handle(c.takeHandle)) << c.what;
    }
    ReleaseContextEx(next, CTX_RELEASE_DESTROY);
    PurgeContextCache(TRUE);
  }
}

TEST_F(ContextCacheTest, PrinterNameIsComparedCaseSensitively) {
  DriverContext *parked = Make();
  ReleaseContext(parked);
  PrinterInfoFixture other(u"korv office");
  DriverContext *next = CreateContextEx(Handle(0x10), Handle(0x10), nullptr, kLight, CTX_MODE_UI, 0, other.get(), nullptr);
  EXPECT_NE(next, parked);
  ReleaseContextEx(next, CTX_RELEASE_DESTROY);
}

TEST_F(ContextCacheTest, DocumentPropertiesKeyTwoNeedsTheSameLastMode) {
  for (DWORD lastMode : {2u, 3u}) {
    DriverContext *parked = Make(kLight, CTX_MODE_DOC_PROPS);
    parked->work->lastDocPropsMode = lastMode;
    ReleaseContext(parked);
    DriverContext *next = Make(kLight, CTX_MODE_DOC_PROPS, Handle(0x10), 2);
    EXPECT_EQ(next == parked, lastMode == 2) << lastMode;
    ReleaseContextEx(next, CTX_RELEASE_DESTROY);
    PurgeContextCache(TRUE);
  }
}

TEST_F(ContextCacheTest, DeviceCapabilitiesContextsHaveTheirOwnTable) {
  DriverContext *caps = Make(kLight, CTX_MODE_DEVICE_CAPS);
  ReleaseContextEx(caps, CTX_RELEASE_PARK_DEVCAPS);
  DriverContext *a = Make(kLight, CTX_MODE_UI, Handle(1));
  DriverContext *b = Make(kLight, CTX_MODE_UI, Handle(2));
  DriverContext *c = Make(kLight, CTX_MODE_UI, Handle(3));
  ReleaseContext(a);
  ReleaseContext(b);
  ReleaseContext(c);  // table 2 full: one of a, b evicted; table 1 untouched
  EXPECT_EQ(Make(kLight, CTX_MODE_DEVICE_CAPS), caps);
  ReleaseContextEx(caps, CTX_RELEASE_DESTROY);
}

TEST_F(ContextCacheTest, FullTableEvictsTheOldestStamp) {
  DriverContext *first = Make(kLight, CTX_MODE_UI, Handle(1));
  DriverContext *second = Make(kLight, CTX_MODE_UI, Handle(2));
  DriverContext *third = Make(kLight, CTX_MODE_UI, Handle(3));
  KorvSetTickCount(1000);
  ReleaseContext(first);  // stamp 1000
  KorvSetTickCount(900);
  ReleaseContext(second);  // stamp 900, the older
  KorvAdvanceTickCount(200);
  LONG before = KorvLiveBlockCount();
  ReleaseContext(third);   // evicts and destroys `second`
  EXPECT_LT(KorvLiveBlockCount(), before);
  EXPECT_EQ(Make(kLight, CTX_MODE_UI, Handle(1)), first);
  EXPECT_EQ(Make(kLight, CTX_MODE_UI, Handle(3)), third);
  DriverContext *again = Make(kLight, CTX_MODE_UI, Handle(2));
  EXPECT_NE(again, nullptr);
  for (DriverContext *ctx : {first, third, again}) ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(ContextCacheTest, PassThroughContextIsDestroyedOnPlainRelease) {
  LONG baseline = KorvLiveBlockCount();
  DriverContext *ctx = Make();
  ASSERT_NE(GiveContextSettingsBlock(ctx), nullptr);
  SetSettingRaw(ctx, 704, 1);
  ReleaseContext(ctx);
  EXPECT_EQ(KorvLiveBlockCount(), baseline);
  EXPECT_EQ(PurgeContextCache(TRUE), 0u);
}

TEST_F(ContextCacheTest, BusyFlagAndRenderingModeShapeTheStoredMode) {
  struct Case {
    DWORD busy, mode, stored;
  };
  const Case cases[] = {{0, CTX_MODE_RENDER_REQUEST, CTX_MODE_RENDER},
                        {1, CTX_MODE_UI, CTX_MODE_UI + CTX_MODE_BUSY},
                        {0, CTX_MODE_PJL, CTX_MODE_PJL}};
  for (const Case &c : cases) {
    SetContextBusyFlag(c.busy);
    DriverContext *ctx = Make(kLight, c.mode);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->work->mode, c.stored);
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  }
}

TEST_F(ContextCacheTest, ProcessDetachDestroysParkedContexts) {
  LONG baseline = KorvLiveBlockCount();
  ReleaseContext(Make(kLight, CTX_MODE_UI, Handle(1)));
  ReleaseContextEx(Make(kLight, CTX_MODE_DEVICE_CAPS, Handle(1)), CTX_RELEASE_PARK_DEVCAPS);
  CoreProcessDetach();
  EXPECT_EQ(KorvLiveBlockCount(), baseline);
  CoreProcessAttach();
  EXPECT_EQ(PurgeContextCache(TRUE), 0u);
  // The tables work again after attach.
  DriverContext *ctx = Make();
  ReleaseContext(ctx);
  EXPECT_EQ(Make(), ctx);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

// The purge of detach must still find the cache locks: a purge after FreeLocks
// would set up a lock again (the lazy set-up of SysEnterLock) and leave it behind.
// One armed set-up failure shows it: it must be left untouched by the detach.
TEST_F(ContextCacheTest, ProcessDetachPurgesBeforeItDeletesTheLocks) {
  LONG baseline = KorvLiveBlockCount();
  ReleaseContext(Make(kLight, CTX_MODE_UI, Handle(1)));
  ReleaseContextEx(Make(kLight, CTX_MODE_DEVICE_CAPS, Handle(1)), CTX_RELEASE_PARK_DEVCAPS);
  KorvFailCriticalSectionInits(1);
  CoreProcessDetach();
  CRITICAL_SECTION probe;
  BOOL probeMade = InitializeCriticalSectionAndSpinCount(&probe, 0);
  KorvFailCriticalSectionInits(0);
  if (probeMade) DeleteCriticalSection(&probe);
  EXPECT_FALSE(probeMade) << "a cache lock was set up again during detach";
  EXPECT_EQ(KorvLiveBlockCount(), baseline);
  CoreProcessAttach();
}

// Cache locks that could not be made at attach (every set-up failing, or the first
// of each): the tables are never touched, so two threads creating and releasing on
// one printer each get a context of their own, every create builds a fresh one and
// every release destroys it, and nothing is destroyed twice or left behind.
TEST_F(ContextCacheTest, TablesWithoutTheirLocksAreLeftAlone) {
  // Every create here is a cold one; the sanitizer builds run fewer of them.
  // (g++ names its sanitizers by macros, clang by __has_feature.)
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORV_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORV_TEST_SANITIZED 1
#endif
#endif
#ifdef KORV_TEST_SANITIZED
  const int kRounds = 1000;
#else
  const int kRounds = 2500;
#endif
  const DWORD failures[] = {1000000, 2};
  for (DWORD failing : failures) {
    LONG baseline = KorvLiveBlockCount();
    CoreProcessDetach();
    KorvFailCriticalSectionInits(failing);
    CoreProcessAttach();
    DriverContext *parked = Make();
    ASSERT_NE(parked, nullptr);
    parked->work->okPressed = 9;
    ReleaseContext(parked);
    DriverContext *next = Make();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->work->okPressed, 0u) << failing << ": a context was parked in a table without its lock";
    ReleaseContextEx(next, CTX_RELEASE_DESTROY);

    std::atomic<int> shared{0};
    auto run = [&](DWORD mark) {
      for (int i = 0; i < kRounds; ++i) {
        DriverContext *ctx = Make();
        if (ctx == nullptr) continue;
        if (ctx->work->okPressed != 0) shared.fetch_add(1);
        ctx->work->okPressed = mark;
        if (ctx->work->okPressed != mark) shared.fetch_add(1);
        ReleaseContext(ctx);
      }
    };
    std::thread first(run, 1u), second(run, 2u);
    first.join();
    second.join();
    EXPECT_EQ(shared.load(), 0) << failing << ": a context was handed out twice";
    EXPECT_EQ(PurgeContextCache(TRUE), 0u) << failing;
    EXPECT_EQ(KorvLiveBlockCount(), baseline) << failing;
    KorvFailCriticalSectionInits(0);
    CoreProcessDetach();
    CoreProcessAttach();
  }
}

// Through the spooler: the information is fetched for the handle (and not kept),
// and a create that accepts any handle takes the context parked for another handle.
TEST_F(ContextCacheTest, AnyHandleTakesTheContextOfAnotherHandleOfThatPrinter) {
  ASSERT_TRUE(korvsetup::AddDriver({u"KORV Model 93", u"korvgr.dll", u"korvui.dll", u"korv.ppd", u"korv.hlp", {}}));
  korvsetup::PrinterSpec laser;
  laser.name = u"Laser";
  laser.portName = u"LPT1:";
  laser.driverName = u"KORV Model 93";
  ASSERT_TRUE(korvsetup::AddPrinter(laser));
  HANDLE first = nullptr, second = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Laser", &first, nullptr));
  ASSERT_TRUE(OpenPrinterW(u"Laser", &second, nullptr));
  LONG baseline = KorvLiveBlockCount();

  DriverContext *ctx = CreateContextEx(first, first, nullptr, kLight, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->work->printerInfo, nullptr);  // fetched for the call only
  EXPECT_EQ(std::u16string(ctx->work->printerName), u"Laser");
  EXPECT_EQ(std::u16string(ctx->work->modelName), u"KORV Model 93");
  ReleaseContext(ctx);
  DriverContext *sameHandleOnly = CreateContextEx(second, second, nullptr, kLight, CTX_MODE_UI, 0, nullptr, nullptr);
  EXPECT_NE(sameHandleOnly, ctx);
  ReleaseContextEx(sameHandleOnly, CTX_RELEASE_DESTROY);
  DriverContext *taken =
      CreateContextEx(second, second, nullptr, kLight | CTX_FLAG_ANY_HANDLE, CTX_MODE_UI, 0, nullptr, nullptr);
  EXPECT_EQ(taken, ctx);
  EXPECT_EQ(taken->printer, second);
  EXPECT_EQ(taken->owner, second);
  ReleaseContextEx(taken, CTX_RELEASE_DESTROY);
  EXPECT_EQ(KorvLiveBlockCount(), baseline);
  ClosePrinter(first);
  ClosePrinter(second);
}

// The name a parked context is matched by: a connection's server form on newer systems and
// the spooler's name on older ones (so a connection parked on one is not taken on the
// other), a local name the same on both, and a name without room for its terminator left
// out (nothing taken) on newer systems only.
TEST_F(ContextCacheTest, MatchNameFollowsTheSystemForConnectionsAndOverlongNames) {
  ASSERT_TRUE(korvsetup::AddDriver({u"KORV Model 93", u"korvgr.dll", u"korvui.dll", u"korv.ppd", u"korv.hlp", {}}));
  std::string error;
  ASSERT_TRUE(korvsetup::InstallConnection(u"\\\\SRV01\\Laser", u"KORV Model 93", &error)) << error;
  for (const char16_t *name : {u"shortServerName", u"printerName"}) {
    korvsetup::PrinterValue value;
    value.key = u"DsSpooler";
    value.name = name;
    value.type = REG_SZ;
    const std::u16string text = name[0] == u's' ? u"SRV01" : u"Office Laser";
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(text.c_str());
    value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(char16_t));
    ASSERT_TRUE(korvsetup::SetPrinterValue(u"\\\\SRV01\\Laser", value));
  }
  HANDLE connection = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"\\\\SRV01\\Laser", &connection, nullptr));
  auto SetSystem = [](bool newer) {
    return newer ? KorvSetOsVersion(6, 1, 7601, VER_NT_WORKSTATION, 0) : KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, 0);
  };
  const std::u16string overlong(KORV_NAME_CHARS, u'n');
  PrinterInfoFixture longName(overlong.c_str());

  struct Case {
    const char *what;
    HANDLE printer;
    PRINTER_INFO_2W *info;  // none: fetched for the handle
    bool parkOnNewer, takeOnNewer;
    const char16_t *storedName;  // the context's printerName
    bool taken;
  } cases[] = {
      {"local, newer system", Handle(0x10), office_.get(), true, true, u"Korv Office", true},
      {"local, older system", Handle(0x10), office_.get(), false, false, u"Korv Office", true},
      {"local, parked on the newer, taken on the older", Handle(0x10), office_.get(), true, false, u"Korv Office", true},
      {"connection, newer system", connection, nullptr, true, true, u"\\\\SRV01\\Office Laser", true},
      {"connection, older system", connection, nullptr, false, false, u"\\\\SRV01\\Laser", true},
      {"connection, parked on the newer, taken on the older", connection, nullptr, true, false,
       u"\\\\SRV01\\Office Laser", false},
      {"connection, parked on the older, taken on the newer", connection, nullptr, false, true, u"\\\\SRV01\\Laser",
       false},
      {"overlong, newer system", Handle(0x10), longName.get(), true, true, nullptr, false},
      {"overlong, older system (cut to its room)", Handle(0x10), longName.get(), false, false, nullptr, true},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(SetSystem(c.parkOnNewer));
    DriverContext *parked = CreateContextEx(c.printer, c.printer, nullptr, kLight, CTX_MODE_UI, 0, c.info, nullptr);
    ASSERT_NE(parked, nullptr) << c.what;
    if (c.storedName != nullptr) {
      EXPECT_EQ(std::u16string(parked->work->printerName), c.storedName) << c.what;
    }
    ReleaseContext(parked);
    ASSERT_TRUE(SetSystem(c.takeOnNewer));
    DriverContext *next = CreateContextEx(c.printer, c.printer, nullptr, kLight, CTX_MODE_UI, 0, c.info, nullptr);
    EXPECT_EQ(next == parked, c.taken) << c.what;
    ReleaseContextEx(next, CTX_RELEASE_DESTROY);
    PurgeContextCache(TRUE);
  }
  ClosePrinter(connection);
}

}  // namespace
