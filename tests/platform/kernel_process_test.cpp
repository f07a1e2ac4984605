// Programs started through CreateProcessW: only registered programs run, each start is
// recorded as asked, and the process handle waits, reports its exit code and closes.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "temp_machine.h"

namespace {

// Fixture for started programs. The registered programs and the recorded starts are shared by the
// process, so they are cleared before and after each test. Start indexes and counts in a test
// therefore begin at 0.
class ProcessTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    KorvRegisterProgram(nullptr, nullptr);
    KorvClearProgramStarts();
  }
  void TearDown() override {
    KorvRegisterProgram(nullptr, nullptr);
    KorvClearProgramStarts();
    MachineTest::TearDown();
  }
  // The two null members mean that no body runs: the program just lasts runMs and ends with
  // exitCode.
  static void Register(const char16_t *path, DWORD exitCode, DWORD runMs) {
    KorvProgramSpec spec{exitCode, runMs, nullptr, nullptr};
    KorvRegisterProgram(path, &spec);
  }
  // Passes the path as the application name and no command line. The show value counts only
  // because STARTF_USESHOWWINDOW is set with it.
  static BOOL Start(const char16_t *path, LPCWSTR folder, PROCESS_INFORMATION *pi, WORD show = SW_HIDE) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = show;
    return CreateProcessW(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, folder, &si, pi);
  }
};

TEST_F(ProcessTest, RecordsTheStartAndEndsAfterItsRunTime) {
  Register(u"C:\\Drv\\expand.exe", 7, 1000);
  PROCESS_INFORMATION pi{};
  // The case differs from the registered path, and the record below must keep the spelling of the
  // caller.
  ASSERT_TRUE(Start(u"c:\\drv\\EXPAND.exe", u"C:\\Windows\\system32", &pi));

  ASSERT_EQ(KorvProgramStartCount(), 1u);
  KorvProgramStart rec{};
  ASSERT_TRUE(KorvGetProgramStart(0, &rec));
  EXPECT_EQ(std::u16string(rec.program), u"c:\\drv\\EXPAND.exe");
  EXPECT_EQ(std::u16string(rec.commandLine), u"");
  EXPECT_EQ(std::u16string(rec.currentDirectory), u"C:\\Windows\\system32");
  EXPECT_EQ(rec.startFlags, STARTF_USESHOWWINDOW);
  EXPECT_EQ(rec.showWindow, SW_HIDE);
  EXPECT_FALSE(rec.inheritHandles);
  EXPECT_TRUE(rec.started);

  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // Waits add up against the run time of 1000 ms: 600 pass here without an end, and the next 400
  // reach it exactly.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 600), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 400), WAIT_OBJECT_0) << "1000 ms waited in all";
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(KorvGetProgramStart(0, &rec));
  // The wait on the thread handle counts for the same start: 600, 400 and 0 ms make three waits,
  // and the last one was 0.
  EXPECT_EQ(rec.waits, 3u);
  EXPECT_EQ(rec.lastWaitMilliseconds, 0u);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // The handle is already closed, so closing or waiting again has to fail.
  EXPECT_FALSE(CloseHandle(pi.hProcess));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_FAILED);
}

TEST_F(ProcessTest, AnUnregisteredProgramFailsAndIsRecordedAsNotStarted) {
  PROCESS_INFORMATION pi{};
  EXPECT_FALSE(Start(u"C:\\Drv\\missing.exe", nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  KorvProgramStart rec{};
  // A failed start is recorded too, at index 0. Index 1 does not exist, since there was one
  // attempt so far.
  ASSERT_TRUE(KorvGetProgramStart(0, &rec));
  EXPECT_FALSE(rec.started);
  EXPECT_FALSE(KorvGetProgramStart(1, &rec));

  STARTUPINFOW si{};
  si.cb = sizeof si;
  // With neither an application name nor a command line there is nothing to start, which is a
  // parameter error and not a missing file.
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ProcessTest, AProgramThatNeverEndsTimesOutAndCannotBeWaitedForWithoutLimit) {
  Register(u"C:\\Drv\\hang.exe", 0, INFINITE);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(Start(u"C:\\Drv\\hang.exe", nullptr, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 600000), WAIT_TIMEOUT);
  // No end will ever come, so an unlimited wait is answered with a deadlock error instead of
  // hanging the test.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_POSSIBLE_DEADLOCK));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// Runs as the body of a program. param must point to a string that outlives the start, and the
// return value becomes the exit code.
DWORD WriteMarker(const KorvProgramStart *start, void *param) {
  *static_cast<std::u16string *>(param) = start->currentDirectory;
  return 3;
}

TEST_F(ProcessTest, TheBodyRunsAtTheStartAndGivesTheExitCode) {
  std::u16string seen;
  // The spec says exit code 0 while the body returns 3, so the 3 read below can come only from the
  // body.
  KorvProgramSpec spec{0, 0, WriteMarker, &seen};
  KorvRegisterProgram(u"C:\\Drv\\body.exe", &spec);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW takes a writable command line, hence an array and not a literal. With no
  // application name, the quoted first part names the program.
  char16_t line[] = u"\"C:\\Drv\\body.exe\" /q";
  ASSERT_TRUE(CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, u"C:\\Drv", &si, &pi));
  // Checked before any wait: the body has already run when CreateProcessW returns.
  EXPECT_EQ(seen, u"C:\\Drv");
  // The run time is 0, so even an unlimited wait ends.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
