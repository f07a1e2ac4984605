// Platform services: the driver mutex across threads and processes, the OS and
// terminal-server tests, the rename test and the cached printer facts.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "services_fixture.h"
#include "services/memory.h"
#include "services/spooler_info.h"
#include "services/os_tests.h"
#include "services/terminal_server.h"
#include "services/admin_test.h"
#include "services/driver_mutex.h"
#include "context/context_cache.h"

using korvtest::HandContext;
using korvtest::ServicesTest;

namespace {

// Whether another thread could take the named mutex right now (it releases it again).
bool OtherThreadCanTakeMutex() {
  bool taken = false;
  std::thread other([&taken] {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, KORV_DRIVER_MUTEX_NAME);
    if (mutex == nullptr) return;
    DWORD wait = WaitForSingleObject(mutex, 0);
    taken = (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED);
    if (taken) ReleaseMutex(mutex);
    CloseHandle(mutex);
  });
  other.join();
  return taken;
}

class MutexTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    InitLocks();
  }
  void TearDown() override {
    FreeLocks();
    ServicesTest::TearDown();
  }
};

}  // namespace

TEST_F(MutexTest, TakenTwiceReleasedTwiceIsFreeAfterwards) {
  LockDriverMutex(nullptr);
  LockDriverMutex(nullptr);
  EXPECT_FALSE(OtherThreadCanTakeMutex());
  UnlockDriverMutex(nullptr);
  EXPECT_FALSE(OtherThreadCanTakeMutex()) << "one release of two takes keeps it held";
  UnlockDriverMutex(nullptr);
  EXPECT_TRUE(OtherThreadCanTakeMutex());
}

TEST_F(MutexTest, ContextWithoutLockingNeverTakesIt) {
  HandContext hand(nullptr);
  hand.work->mutexEnabled = 0;
  LockDriverMutex(hand.get());
  EXPECT_TRUE(OtherThreadCanTakeMutex());
  hand.work->mutexEnabled = 1;
  LockDriverMutex(hand.get());
  EXPECT_FALSE(OtherThreadCanTakeMutex());
  hand.work->mutexEnabled = 0;
  UnlockDriverMutex(hand.get());  // skipped: still held
  EXPECT_FALSE(OtherThreadCanTakeMutex());
  hand.work->mutexEnabled = 1;
  UnlockDriverMutex(hand.get());
  EXPECT_TRUE(OtherThreadCanTakeMutex());
}

TEST_F(MutexTest, AnotherProcessWaitsWhileItIsHeld) {
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child tries without waiting while the parent holds it, then waits for it.
    char go = 0;
    if (read(toChild[0], &go, 1) != 1) _exit(10);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, KORV_DRIVER_MUTEX_NAME);
    if (mutex == nullptr) _exit(11);
    DWORD early = WaitForSingleObject(mutex, 0);
    char tried = 1;
    if (write(toParent[1], &tried, 1) != 1) _exit(12);
    DWORD late = WaitForSingleObject(mutex, INFINITE);
    bool ok = early == WAIT_TIMEOUT && (late == WAIT_OBJECT_0 || late == WAIT_ABANDONED);
    if (late == WAIT_OBJECT_0 || late == WAIT_ABANDONED) ReleaseMutex(mutex);
    _exit(ok ? 0 : 1);
  }
  LockDriverMutex(nullptr);
  char go = 1;
  ASSERT_EQ(write(toChild[1], &go, 1), 1);
  char tried = 0;
  ASSERT_EQ(read(toParent[0], &tried, 1), 1);
  UnlockDriverMutex(nullptr);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child must fail to take it while held and get it after";
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

// True when another thread cannot get lock `n` while this one holds it: the other
// thread's enter only returns once this thread has left.
static bool LockExcludesASecondThread(int n) {
  std::atomic<int> step{0};
  SysEnterLock(n);
  std::thread other([&] {
    step.store(1);
    SysEnterLock(n);
    step.store(2);
    SysLeaveLock(n);
  });
  while (step.load() == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  bool blocked = step.load() == 1;
  SysLeaveLock(n);
  other.join();
  return blocked && step.load() == 2;
}

TEST_F(MutexTest, CacheLocksExcludeOtherThreads) {
  EXPECT_TRUE(LockExcludesASecondThread(1));
  EXPECT_TRUE(LockExcludesASecondThread(2));
}

// A lock is set up once: one that could not be made at attach stays unmade (no
// later set-up races with users of the table), until the next attach.
TEST_F(MutexTest, CacheLocksIgnoreOtherNumbersAndAreSetUpOnce) {
  EXPECT_FALSE(SysEnterLock(3));
  SysLeaveLock(3);
  EXPECT_FALSE(SysEnterLock(0));
  FreeLocks();
  KorvFailCriticalSectionInits(1);
  InitLocks();  // the first lock could not be made
  EXPECT_FALSE(SysEnterLock(1)) << "a failed lock is not set up again";
  SysLeaveLock(1);
  EXPECT_TRUE(SysEnterLock(2));
  SysLeaveLock(2);
  FreeLocks();
  InitLocks();
  EXPECT_TRUE(SysEnterLock(1)) << "the next attach makes it";
  SysLeaveLock(1);
  // Never set up (no attach): the first user sets it up, once.
  FreeLocks();
  EXPECT_TRUE(SysEnterLock(2));
  SysLeaveLock(2);
  KorvFailCriticalSectionInits(1);
  EXPECT_TRUE(SysEnterLock(2)) << "a made lock is not set up again";
  SysLeaveLock(2);
  KorvFailCriticalSectionInits(0);
}

TEST_F(ServicesTest, ServerOsForHelperByVersionAndProductType) {
  struct Row {
    DWORD major, minor;
    BYTE product;
    BOOL expected;
  };
  const Row rows[] = {
      {5, 0, VER_NT_SERVER, FALSE},      {5, 1, VER_NT_WORKSTATION, FALSE}, {5, 2, VER_NT_WORKSTATION, FALSE},
      {5, 2, VER_NT_SERVER, TRUE},       {5, 2, VER_NT_DOMAIN_CONTROLLER, TRUE}, {6, 0, VER_NT_WORKSTATION, TRUE},
      {4, 0, VER_NT_SERVER, FALSE},
  };
  for (const Row &row : rows) {
    ASSERT_TRUE(KorvSetOsVersion(row.major, row.minor, 1000, row.product, 0));
    EXPECT_EQ(IsServerOsForHelper(), row.expected) << row.major << "." << row.minor << " type " << int(row.product);
  }
}

TEST_F(ServicesTest, VersionTests) {
  ASSERT_TRUE(KorvSetOsVersion(5, 0, 2195, VER_NT_WORKSTATION, 0));
  ASSERT_TRUE(KorvSetServicePack(3, 0));
  EXPECT_TRUE(IsWin2000BeforeSp4());
  EXPECT_FALSE(IsWin2000Sp4());
  EXPECT_TRUE(IsNt5OrLater());
  EXPECT_FALSE(IsVistaOrLater());
  ASSERT_TRUE(KorvSetServicePack(4, 0));
  EXPECT_FALSE(IsWin2000BeforeSp4());
  EXPECT_TRUE(IsWin2000Sp4());
  ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_WORKSTATION, 0));
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_FALSE(IsWin9x());
  // While a context is made its first answer stands; outside and at the next making the
  // version is asked again.
  BeginContextMaking(nullptr);
  EXPECT_TRUE(IsVistaOrLater());
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, 0));
  EXPECT_TRUE(IsVistaOrLater());
  EndContextMaking();
  EXPECT_FALSE(IsVistaOrLater());
  BeginContextMaking(nullptr);
  EXPECT_FALSE(IsVistaOrLater());
  EndContextMaking();
}

TEST_F(ServicesTest, TerminalServerAsksTheHelperOnServersAndTheSuiteElsewhere) {
  HANDLE printer = AddPrinter(u"Laser");
  // A server without the helper library: FALSE, although the terminal suite is set.
  ASSERT_TRUE(KorvSetOsVersion(5, 2, 3790, VER_NT_SERVER, VER_SUITE_TERMINAL));
  EXPECT_FALSE(IsTerminalServer(printer));
  // An older system: the suite decides.
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, VER_SUITE_TERMINAL));
  EXPECT_TRUE(IsTerminalServer(printer));
  ASSERT_TRUE(KorvSetOsVersion(5, 1, 2600, VER_NT_WORKSTATION, 0));
  EXPECT_FALSE(IsTerminalServer(printer));
  // A server with the helper: its answer decides; 1 means yes, anything else no.
  CopyBuiltModule("libts_helper.so", "C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV0TS150.dll");
  ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_SERVER, 0));
  setenv("KORV_TS_HELPER_ANSWER", "1", 1);
  EXPECT_TRUE(IsTerminalServer(printer));
  setenv("KORV_TS_HELPER_ANSWER", "2", 1);
  EXPECT_FALSE(IsTerminalServer(printer));
  // The cached form keeps its first answer for the process.
  setenv("KORV_TS_HELPER_ANSWER", "1", 1);
  EXPECT_TRUE(IsTerminalServerCached(printer));
  setenv("KORV_TS_HELPER_ANSWER", "0", 1);
  EXPECT_TRUE(IsTerminalServerCached(printer));
  unsetenv("KORV_TS_HELPER_ANSWER");
}

TEST_F(ServicesTest, PrinterRenamedTest) {
  HANDLE printer = AddPrinter(u"Laser");
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(IsPrinterRenamed(printer, nullptr));
  EXPECT_TRUE(IsPrinterRenamed(printer, info)) << "no recorded name";
  SetText(u"Laser", u"KORVPrinterName", u"laser");
  EXPECT_FALSE(IsPrinterRenamed(printer, info)) << "names compare without regard to case";
  SetText(u"Laser", u"KORVPrinterName", u"Old Laser");
  EXPECT_TRUE(IsPrinterRenamed(printer, info));
  SetText(u"Laser", u"ClientName", u"CLIENT7");
  EXPECT_FALSE(IsPrinterRenamed(printer, info)) << "a client-side-rendering copy";
  PRINTER_INFO_2W remote = *info;
  remote.pServerName = const_cast<LPWSTR>(u"\\\\SRV01");
  SetText(u"Laser", u"ClientName", u"");
  EXPECT_FALSE(IsPrinterRenamed(printer, &remote));
  FreeIfNotNull(info);
}

TEST_F(ServicesTest, PrinterFactsAreFetchedOnceAndCached) {
  HANDLE printer = AddPrinter(u"Laser", u"", 0x840);
  HandContext hand(printer);
  EXPECT_TRUE(IsBidiEnabledPrinter(hand.get()));
  EXPECT_FALSE(HasPrinterAttribute(0x8, hand.get()));
  EXPECT_FALSE(IsServerPrinter(hand.get()));
  EXPECT_EQ(hand.work->serverPrinterState, 2u);
  EXPECT_EQ(std::u16string(hand.work->printerName), u"Laser");
  EXPECT_EQ(std::u16string(hand.work->modelName), korvtest::kDriverName);
  // Facts already cached are not fetched again.
  korvsetup::PrinterSpec spec;
  ASSERT_TRUE(korvsetup::GetPrinter(u"Laser", &spec));
  spec.attributes = 0;
  ASSERT_TRUE(korvsetup::AddPrinter(spec));
  EXPECT_TRUE(IsBidiEnabledPrinter(hand.get()));

  HANDLE connection = AddConnection(u"\\\\SRV01\\Laser");
  HandContext remote(connection);
  EXPECT_TRUE(IsServerPrinter(remote.get()));
  EXPECT_TRUE(IsRemotePrinter(connection));
  EXPECT_FALSE(IsLocalPrinter(connection));
  EXPECT_TRUE(IsLocalPrinter(printer));
  EXPECT_TRUE(IsLocalPrinterInfo(nullptr));
}

// While a context is made its driver's record is fetched once a level: each caller gets a
// block of its own, texts inside it, and the next making (or another printer) sees a change.
TEST_F(ServicesTest, DriverRecordIsFetchedOnceWhileAContextIsMade) {
  HANDLE printer = AddPrinter(u"Laser");
  HANDLE other = AddPrinter(u"Other");
  auto help = [](void *record) {
    const auto *info = static_cast<const DRIVER_INFO_3W *>(record);
    return info != nullptr && info->pHelpFile != nullptr ? std::u16string(info->pHelpFile) : std::u16string(u"?");
  };
  auto inside = [](void *record, const WCHAR *text) {
    const auto at = reinterpret_cast<const BYTE *>(text), base = static_cast<const BYTE *>(record);
    return at > base && at < base + 4096;
  };
  auto changeHelp = [](const std::u16string &file) {
    korvsetup::DriverSpec driver;
    driver.name = korvtest::kDriverName;
    driver.driverFile = u"QV7LW100.DLL";
    driver.configFile = u"QV7LW1UI.DLL";
    driver.dataFile = u"QV7LW100.DAT";
    driver.helpFile = file;
    ASSERT_TRUE(korvsetup::AddDriver(driver));
  };
  const LONG blocks = KorvLiveBlockCount();
  BeginContextMaking(printer);
  BeginContextMaking(printer);  // a making inside another keeps the record to the outer end
  void *first = GetPrinterDriverInfo(printer, 3);
  changeHelp(u"QV7LWde.HLP");
  void *second = GetPrinterDriverInfo(printer, 3);
  void *plain = GetPrinterDriverInfo(printer, 2);
  void *elsewhere = GetPrinterDriverInfo(other, 3);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(first, second);
  const auto *info = static_cast<const DRIVER_INFO_3W *>(second);
  for (const WCHAR *text : {info->pName, info->pDriverPath, info->pDataFile, info->pHelpFile, info->pDependentFiles})
    if (text != nullptr) {
      EXPECT_TRUE(inside(second, text));
    }
  EXPECT_TRUE(inside(plain, static_cast<DRIVER_INFO_2W *>(plain)->pDataFile));
  FreeIfNotNull(first);  // the copies do not share their texts
  EXPECT_EQ(std::u16string(korvtest::kDriverFolder) + u"QV7LWus.HLP", help(second));
  EXPECT_EQ(std::u16string(korvtest::kDriverFolder) + u"QV7LW100.DAT",
            std::u16string(static_cast<DRIVER_INFO_2W *>(plain)->pDataFile));
  EXPECT_EQ(std::u16string(korvtest::kDriverFolder) + u"QV7LWde.HLP", help(elsewhere));
  EndContextMaking();
  void *inner = GetPrinterDriverInfo(printer, 3);
  EXPECT_EQ(std::u16string(korvtest::kDriverFolder) + u"QV7LWus.HLP", help(inner));
  EndContextMaking();
  changeHelp(u"QV7LWfr.HLP");
  void *after = GetPrinterDriverInfo(printer, 3);
  EXPECT_EQ(std::u16string(korvtest::kDriverFolder) + u"QV7LWfr.HLP", help(after));
  // One fetch serves both levels: level 3, asked after a change, is still the record the
  // first ask of level 2 was given.
  BeginContextMaking(printer);
  void *two = GetPrinterDriverInfo(printer, 2);
  changeHelp(u"QV7LWit.HLP");
  void *three = GetPrinterDriverInfo(printer, 3);
  EndContextMaking();
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(inside(two, static_cast<DRIVER_INFO_2W *>(two)->pDataFile));
  EXPECT_EQ(std::u16string(korvtest::kDriverFolder) + u"QV7LWfr.HLP", help(three));
  for (void *record : {two, three}) FreeIfNotNull(record);
  for (void *record : {second, plain, elsewhere, inner, after}) FreeIfNotNull(record);
  EXPECT_EQ(KorvLiveBlockCount(), blocks);  // the kept records went with the making
}

// While a context is made its printer's record is fetched once too: each caller gets a copy
// of its own, another printer is asked plainly, and the next making sees a change; alike for
// a record that fits the first room asked for and one that needs more.
TEST_F(ServicesTest, PrinterRecordIsFetchedOnceWhileAContextIsMade) {
  const struct {
    const char16_t *name, *other;
    size_t commentChars;  // the record's size follows its comment
  } kCases[] = {{u"Laser", u"Other", 10}, {u"Long Laser", u"Long Other", 6000}};
  auto movePort = [](const std::u16string &name, const std::u16string &port) {
    korvsetup::PrinterSpec entry;
    ASSERT_TRUE(korvsetup::GetPrinter(name, &entry));
    entry.portName = port;
    ASSERT_TRUE(korvsetup::AddPrinter(entry));
  };
  auto port = [](void *record) {
    const auto *info = static_cast<const PRINTER_INFO_2W *>(record);
    return info != nullptr && info->pPortName != nullptr ? std::u16string(info->pPortName) : std::u16string(u"?");
  };
  for (const auto &c : kCases) {
    HANDLE printer = AddPrinter(c.name);
    HANDLE other = AddPrinter(c.other);
    korvsetup::PrinterSpec entry;
    ASSERT_TRUE(korvsetup::GetPrinter(c.name, &entry));
    entry.comment.assign(c.commentChars, u'c');
    ASSERT_TRUE(korvsetup::AddPrinter(entry));
    const size_t room = 4096 + 2 * c.commentChars;  // where a record's texts may lie
    auto inside = [room](void *record, const void *field) {
      const auto at = static_cast<const BYTE *>(field), base = static_cast<const BYTE *>(record);
      return at > base && at < base + room;
    };
    const LONG blocks = KorvLiveBlockCount();
    BeginContextMaking(printer);
    void *first = GetPrinterInfo(printer, 2);
    movePort(c.name, u"COM1:");
    movePort(c.other, u"COM2:");
    void *second = GetPrinterInfo(printer, 2);
    void *elsewhere = GetPrinterInfo(other, 2);
    void *single = GetPrinterInfo(printer, 4);  // other levels are asked plainly
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    FreeIfNotNull(first);  // the copies do not share their texts
    const auto *info = static_cast<const PRINTER_INFO_2W *>(second);
    for (const WCHAR *text : {info->pPrinterName, info->pPortName, info->pDriverName, info->pComment})
      EXPECT_TRUE(inside(second, text));
    EXPECT_EQ(u"LPT1:", port(second));
    EXPECT_EQ(c.name, std::u16string(info->pPrinterName));
    EXPECT_EQ(entry.comment, std::u16string(info->pComment));
    EXPECT_EQ(u"COM2:", port(elsewhere));
    EXPECT_NE(single, nullptr);
    void *owned = nullptr;
    const PRINTER_INFO_2W *read = ReadPrinterInfo(printer, &owned);  // the kept one, lent
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(u"LPT1:", port(const_cast<PRINTER_INFO_2W *>(read)));
    EXPECT_EQ(entry.comment, std::u16string(read->pComment));
    void *otherOwned = nullptr;
    EXPECT_EQ(u"COM2:", port(const_cast<PRINTER_INFO_2W *>(ReadPrinterInfo(other, &otherOwned))));
    EXPECT_NE(otherOwned, nullptr);
    FreeIfNotNull(otherOwned);
    EndContextMaking();
    void *after = GetPrinterInfo(printer, 2);
    EXPECT_EQ(u"COM1:", port(after));
    const PRINTER_INFO_2W *plain = ReadPrinterInfo(printer, &owned);  // no making: a block of its own
    EXPECT_EQ(static_cast<const void *>(plain), owned);
    EXPECT_EQ(u"COM1:", port(owned));
    FreeIfNotNull(owned);
    for (void *record : {second, elsewhere, single, after}) FreeIfNotNull(record);
    EXPECT_EQ(KorvLiveBlockCount(), blocks);  // the kept record went with the making
  }
}

TEST_F(ServicesTest, AdministratorTest) {
  HandContext hand(nullptr);
  hand.work->adminCheck = 0;  // made with the flag that treats the caller as an administrator
  ASSERT_TRUE(korvsetup::AddUser("guest", false));
  ASSERT_TRUE(korvsetup::SwitchUser("guest"));
  EXPECT_TRUE(IsAdministrator(hand.get()));
  hand.work->adminCheck = 1;
  EXPECT_FALSE(IsAdministrator(hand.get()));
  EXPECT_FALSE(CheckAdminAccess());
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));
  EXPECT_TRUE(CheckAdminAccess());
  EXPECT_TRUE(IsAdministrator(nullptr));
}

TEST_F(ServicesTest, AdminChangeValue) {
  HANDLE printer = AddPrinter(u"Laser");
  DWORD value = 7;
  EXPECT_FALSE(IsAdminChangeAllowed(printer, &value));
  ASSERT_TRUE(korvsetup::SetPrinterDword(u"Laser", u"AdminChange", 0));
  EXPECT_FALSE(IsAdminChangeAllowed(printer, &value));
  EXPECT_EQ(value, 0u);
  ASSERT_TRUE(korvsetup::SetPrinterDword(u"Laser", u"AdminChange", 3));
  EXPECT_TRUE(IsAdminChangeAllowed(printer, &value));
  EXPECT_EQ(value, 3u);
}
