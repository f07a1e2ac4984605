// Critical sections and mutexes: recursion, ownership errors, time-outs, names shared
// across processes of one machine, and the abandoned mutex of a process that ended.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "temp_machine.h"

namespace {

// The tests below share this name. It is also reached without its prefix and with the Local one,
// and all three must lead to one object.
const WCHAR kDriverMutex[] = u"Global\\KorvMutexTse";

TEST(CriticalSectionTest, RecursiveForItsOwnerAndExclusiveForOthers) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner enters again
  LeaveCriticalSection(&cs);
  BOOL otherGotIt = TRUE;
  // The try runs in another thread because the owner would be let in again. After two enters and
  // one leave the section is still held, and the join makes the result readable here.
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGotIt) << "still held once";
  LeaveCriticalSection(&cs);
  std::thread([&] {
    otherGotIt = TryEnterCriticalSection(&cs);
    // Ownership belongs to the thread, so the one that got in has to leave before it ends.
    // Otherwise the section would be deleted while held.
    if (otherGotIt) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(otherGotIt);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, ArmedInitialisationsFailThenSucceed) {
  // Arms the next two initialisations to fail. The third must succeed on the same variable, which
  // is what a caller that retries depends on.
  KorvFailCriticalSectionInits(2);
  CRITICAL_SECTION cs;
  SetLastError(0);
  EXPECT_FALSE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_FALSE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

class MutexTest : public MachineTest {};

TEST_F(MutexTest, OwnerTakesItTwiceAndMustReleaseTwice) {
  HANDLE m = CreateMutexW(nullptr, FALSE, kDriverMutex);
  ASSERT_NE(m, nullptr);
  // CreateMutexW also returns a handle when the name exists. Only the last error tells a new
  // object from an old one, so it is checked before other calls can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  // Tries from a fresh thread with no waiting. A successful try is released in that same thread,
  // since a thread ending as owner would leave the mutex abandoned and spoil later waits.
  auto otherTry = [&] {
    DWORD r = 0;
    std::thread([&] {
      r = WaitForSingleObject(m, 0);
      if (r == WAIT_OBJECT_0) ReleaseMutex(m);
    }).join();
    return r;
  };
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(otherTry(), WAIT_TIMEOUT) << "one take is still outstanding";
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(otherTry(), WAIT_OBJECT_0);
  SetLastError(0);
  // Two takes were matched by two releases, so a third release comes from a thread that owns
  // nothing.
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED) << "closed handle";
}

TEST_F(MutexTest, OneNameIsOneObjectAcrossHandlesAndPrefixes) {
  HANDLE a = CreateMutexW(nullptr, TRUE, kDriverMutex);
  ASSERT_NE(a, nullptr);
  HANDLE b = CreateMutexW(nullptr, TRUE, u"KorvMutexTse");  // exists: initial owner ignored
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE c = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, u"Local\\KorvMutexTse");
  ASSERT_NE(c, nullptr);
  DWORD other = 0;
  BOOL foreignRelease = TRUE;
  std::thread([&] {
    // The mutex is held by the main thread, so the wait runs out after 50 ms. The release then
    // fails although the handle is valid, because this thread is not the owner.
    other = WaitForSingleObject(c, 50);
    foreignRelease = ReleaseMutex(b);
  }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);
  EXPECT_FALSE(foreignRelease);
  EXPECT_TRUE(ReleaseMutex(b));  // the creating thread owns it, through any handle
  // The mutex was taken once, by the first create. The release through b has already freed it, so
  // nothing is left to release through a.
  EXPECT_FALSE(ReleaseMutex(a));
  // The name lives as long as some handle is open. All three have to be closed before the open
  // below can fail.
  for (HANDLE h : {a, b, c}) EXPECT_TRUE(CloseHandle(h));
  SetLastError(0);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kDriverMutex), nullptr) << "no handle is open any more";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(MutexTest, AnyNameUpToTheLimitNamesOneObject) {
  // Characters no file name may hold, and a name far longer once made a file name.
  std::u16string odd = u"Global\\a/b:c*?\"<>|.. \u00E9";
  // The prefix has 7 characters, so the name has 257 and is still accepted, while the 300
  // characters further down are too many. Slashes are the hard case, as a file name cannot hold
  // them as they are.
  std::u16string longName = u"Global\\" + std::u16string(250, u'/');
  for (const std::u16string &name : {odd, longName}) {
    HANDLE a = CreateMutexW(nullptr, TRUE, name.c_str());
    ASSERT_NE(a, nullptr) << GetLastError();
    HANDLE b = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    ASSERT_NE(b, nullptr);
    DWORD other = 0;
    // A time-out in another thread proves that b refers to the object held through a, and not to a
    // second, free one.
    std::thread([&] { other = WaitForSingleObject(b, 0); }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    ReleaseMutex(a);
    CloseHandle(a);
    CloseHandle(b);
  }
  struct Bad {
    std::u16string name;
    // A prefix with nothing after it and a name that is too long are told apart by their errors.
    DWORD error;
  } bad[] = {{u"Global\\", ERROR_INVALID_NAME}, {std::u16string(300, u'x'), ERROR_FILENAME_EXCED_RANGE}};
  for (const Bad &b : bad) {
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, b.name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), b.error);
  }
}

TEST_F(MutexTest, FiniteWaitTimesOutAfterAboutItsTime) {
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  DWORD r = 0;
  auto start = std::chrono::steady_clock::now();
  // The main thread owns the unnamed mutex, so the wait has to run elsewhere to be blocked at all.
  std::thread([&] { r = WaitForSingleObject(m, 120); }).join();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r, WAIT_TIMEOUT);
  // The lower bound leaves 10 ms for rounding of timers. The upper one is wide so that a busy host
  // does not fail the test.
  EXPECT_GE(ms, 110);
  EXPECT_LT(ms, 3000);
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST_F(MutexTest, AThreadThatEndsHoldingItLeavesItAbandoned) {
  HANDLE m = CreateMutexW(nullptr, FALSE, kDriverMutex);
  ASSERT_NE(m, nullptr);
  // The thread takes the mutex and ends without a release.
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  // An abandoned wait still makes the caller the owner, which is why the release below succeeds.
  EXPECT_EQ(WaitForSingleObject(m, 2000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

// ---- Across processes ----

// True when a byte arrives on `fd` within `ms` milliseconds.
bool ByteArrives(int fd, int ms, char *byte) {
  struct pollfd p = {fd, POLLIN, 0};
  // A time-out gives 0 and an error gives -1, and both count as no byte.
  if (poll(&p, 1, ms) != 1) return false;
  // At the end of the stream poll also reports the descriptor, but read then returns 0, so a
  // closed pipe is no arrival either.
  return read(fd, byte, 1) == 1;
}

// Fixture for tests that fork. A positive child_ means a child still to be waited for, so a test
// that stops early leaves no zombie behind. A test that has waited itself sets it back to -1. The
// children leave through _exit and so never reach TearDown.
class MutexProcessTest : public MachineTest {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      int status = 0;
      waitpid(child_, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
  }
  pid_t child_ = -1;
};

TEST_F(MutexProcessTest, SecondProcessWaitsUntilTheFirstHasReleasedEveryTake) {
  HANDLE m = CreateMutexW(nullptr, FALSE, kDriverMutex);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  // One pipe is enough, since only the child reports. Its two bytes mark the open and the take.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ == 0) {
    // The child opens the mutex by name instead of using the handle it inherited, as an unrelated
    // process would.
    HANDLE c = CreateMutexW(nullptr, FALSE, kDriverMutex);
    char ready = (c != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) ? 'r' : 'e';
    // Each failing step has its own exit code, which shows in the status. _exit keeps the child
    // from running the exit handlers and flushing the buffers copied from the parent.
    if (write(pipeFds[1], &ready, 1) != 1) _exit(3);
    DWORD w = WaitForSingleObject(c, INFINITE);
    char got = w == WAIT_OBJECT_0 ? 'g' : 'x';
    if (write(pipeFds[1], &got, 1) != 1) _exit(4);
    _exit(ReleaseMutex(c) && CloseHandle(c) ? 0 : 5);
  }
  char byte = 0;
  ASSERT_TRUE(ByteArrives(pipeFds[0], 5000, &byte));
  EXPECT_EQ(byte, 'r') << "the child sees the existing mutex";
  // Silence for 300 ms is taken as the child still waiting. The check is repeated after the first
  // release, when one take is left.
  EXPECT_FALSE(ByteArrives(pipeFds[0], 300, &byte)) << "the child got it while held twice";
  ASSERT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ByteArrives(pipeFds[0], 300, &byte)) << "the child got it while still held once";
  ASSERT_TRUE(ReleaseMutex(m));
  ASSERT_TRUE(ByteArrives(pipeFds[0], 5000, &byte));
  EXPECT_EQ(byte, 'g');
  close(pipeFds[0]);
  close(pipeFds[1]);
  int status = 0;
  waitpid(child_, &status, 0);
  // The child has been waited for, so TearDown must not do it again.
  child_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child released it: this process takes it plainly.
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_OBJECT_0);
  ReleaseMutex(m);
  CloseHandle(m);
}

// This process opens no handle before the child ends. The object therefore goes away with the
// child, and no abandoned state is left to report. The next test keeps a handle open and expects
// the opposite.
TEST_F(MutexProcessTest, AMutexNoProcessHasOpenStartsAfreshAfterItsHolderDied) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ == 0) {
    HANDLE c = CreateMutexW(nullptr, FALSE, kDriverMutex);
    char owned = WaitForSingleObject(c, INFINITE) == WAIT_OBJECT_0 ? 'o' : 'x';
    if (write(pipeFds[1], &owned, 1) != 1) _exit(3);
    // Ends without a release or a close, so the system has to clean up after the process.
    _exit(0);  // ends holding it
  }
  char byte = 0;
  ASSERT_TRUE(ByteArrives(pipeFds[0], 5000, &byte));
  ASSERT_EQ(byte, 'o');
  int status = 0;
  // The child must be gone before the open below, or its handle would still keep the name alive.
  waitpid(child_, &status, 0);
  child_ = -1;
  HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, kDriverMutex);
  EXPECT_EQ(m, nullptr) << "no process has it open any more";
  m = CreateMutexW(nullptr, FALSE, kDriverMutex);
  ASSERT_NE(m, nullptr);
  // A fresh object after every handle was closed: the record of the dead owner is gone.
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_OBJECT_0);
  ReleaseMutex(m);
  CloseHandle(m);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST_F(MutexProcessTest, AHolderThatDiesWhileOthersHoldHandlesLeavesItAbandoned) {
  // This handle keeps the object alive past the death of the child, so the lost owner can be
  // reported.
  HANDLE m = CreateMutexW(nullptr, FALSE, kDriverMutex);
  ASSERT_NE(m, nullptr);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ == 0) {
    HANDLE c = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, kDriverMutex);
    char owned = (c != nullptr && WaitForSingleObject(c, INFINITE) == WAIT_OBJECT_0) ? 'o' : 'x';
    if (write(pipeFds[1], &owned, 1) != 1) _exit(3);
    _exit(0);  // ends holding it
  }
  char byte = 0;
  ASSERT_TRUE(ByteArrives(pipeFds[0], 5000, &byte));
  ASSERT_EQ(byte, 'o');
  // The byte is sent before the child exits, so the wait may begin while the mutex is still held.
  // It ends because the death of the holder is noticed.
  EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_OBJECT_0) << "abandonment is reported once";
  ReleaseMutex(m);
  CloseHandle(m);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// A thread that ends holding the mutex, in a process that goes on running: a wait in
// another process gets it abandoned instead of timing out, and so does the next one of an
// unnamed mutex in the same process.
TEST_F(MutexProcessTest, AThreadThatEndsHoldingItLetsAnotherProcessHaveIt) {
  HANDLE m = CreateMutexW(nullptr, FALSE, u"Global\\KorvMutexTse");
  ASSERT_NE(m, nullptr);
  // Two directions are needed: the child reports that its thread has ended, and the parent tells
  // it when it may exit.
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ == 0) {
    HANDLE c = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, u"Global\\KorvMutexTse");
    DWORD got = WAIT_FAILED;
    // After the join the owning thread is gone while its process lives on, so the end of the
    // process cannot be what frees the mutex.
    std::thread([&] { got = WaitForSingleObject(c, INFINITE); }).join();  // ends holding it
    char owned = got == WAIT_OBJECT_0 ? 'o' : 'x';
    if (write(toParent[1], &owned, 1) != 1) _exit(3);
    char done = 0;
    // The child stays for up to 10 seconds, longer than the 3 seconds the parent waits for the
    // mutex. An early exit would test the death of a process instead.
    if (!ByteArrives(toChild[0], 10000, &done)) _exit(4);  // still running while the parent waits
    CloseHandle(c);
    _exit(0);
  }
  char byte = 0;
  ASSERT_TRUE(ByteArrives(toParent[0], 5000, &byte));
  ASSERT_EQ(byte, 'o');
  EXPECT_EQ(WaitForSingleObject(m, 3000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  // Lets the child leave. TearDown waits for it and checks that it exits with 0.
  EXPECT_EQ(write(toChild[1], "d", 1), 1);
  CloseHandle(m);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);

  // The same rule without a name, where both threads use one handle in one process.
  HANDLE local = CreateMutexW(nullptr, FALSE, nullptr);
  ASSERT_NE(local, nullptr);
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(local, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(local, 1000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(local));
  EXPECT_EQ(WaitForSingleObject(local, 0), WAIT_OBJECT_0) << "abandonment is reported once";
  EXPECT_TRUE(ReleaseMutex(local));
  CloseHandle(local);
}

}  // namespace
