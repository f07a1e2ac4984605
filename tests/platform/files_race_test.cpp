// Two spellings of one new name made at the same time, by two threads or two processes:
// exactly one entry is made and the later call sees it (a CREATE_NEW fails with 80, a new
// folder with 183, and INI writes end in one file holding both keys).
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows.h"
#include "platform_test_util.h"
#include "temp_machine.h"

namespace {

// Both contenders use C:\race under different spellings, and the result is then counted on the
// host. A lost race would leave two host entries differing only in case.
class NameRace : public MachineTest {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectoryW(u"C:\\race", nullptr)); }
  // Skips names that start with a dot, which covers "." and "..". If the folder can't be opened
  // the count is 0, so a comparison with a positive number fails.
  size_t EntriesOnHost() {
    size_t count = 0;
    DIR *d = opendir(machine_.HostPath("drives/c/race").c_str());
    if (d == nullptr) return 0;
    while (struct dirent *e = readdir(d)) count += e->d_name[0] != '.';
    closedir(d);
    return count;
  }
};

// Builds names such as new7.txt from "new", 7 and ".txt". The digits are widened one by one
// because std::to_string yields narrow characters.
std::u16string Numbered(const char16_t *stem, int n, const char16_t *tail) {
  std::u16string out = stem;
  for (char c : std::to_string(n)) out += static_cast<char16_t>(c);
  return out + tail;
}

// Runs `call(spelling, i)` for i < rounds on two threads at once, one per spelling, each
// round started together; returns how many rounds had exactly one success.
template <typename Call>
int RaceRounds(int rounds, Call call) {
  // Counts arrivals over all rounds and is never reset, which saves a second meeting point between
  // rounds.
  std::atomic<int> ready{0};
  // Each thread writes only to its own vector, so the results need no lock.
  std::vector<int> won[2] = {std::vector<int>(static_cast<size_t>(rounds)), std::vector<int>(static_cast<size_t>(rounds))};
  auto run = [&](int side) {
    for (int i = 0; i < rounds; ++i) {
      ready.fetch_add(1);
      // Round i starts once 2 * (i + 1) arrivals are in: 2 for round 0, 4 for round 1. The test is
      // "less than" because the other thread may finish early and add its next arrival before this
      // one looks. Spinning keeps the two starts close together.
      while (ready.load() < 2 * (i + 1)) {
      }
      won[side][static_cast<size_t>(i)] = call(side, i) ? 1 : 0;
    }
  };
  std::thread a(run, 0), b(run, 1);
  // Both joins must come before the results are read below.
  a.join();
  b.join();
  int single = 0;
  // A round counts only if one side won; two successes and two failures are both left out.
  for (int i = 0; i < rounds; ++i) single += won[0][static_cast<size_t>(i)] + won[1][static_cast<size_t>(i)] == 1;
  return single;
}

}  // namespace

TEST_F(NameRace, CreateNewOfTwoSpellingsMakesOneFile) {
  const int kRounds = 300;
  std::atomic<int> wrongError{0};
  int single = RaceRounds(kRounds, [&](int side, int i) {
    std::u16string name = side == 0 ? Numbered(u"C:\\race\\new", i, u".txt") : Numbered(u"C:\\RACE\\NEW", i, u".TXT");
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // The loser must learn that the name is taken. The code is read on the thread that made the
      // call, as the last error is kept per thread.
      if (GetLastError() != ERROR_FILE_EXISTS) wrongError.fetch_add(1);
      return false;
    }
    CloseHandle(h);
    return true;
  });
  EXPECT_EQ(single, kRounds) << "rounds where both spellings made a file";
  EXPECT_EQ(wrongError.load(), 0);
  EXPECT_EQ(EntriesOnHost(), static_cast<size_t>(kRounds));
}

TEST_F(NameRace, NewFolderCopyAndMoveOfTwoSpellingsMakeOneEntry) {
  const int kRounds = 100;
  ASSERT_TRUE(CreateDirectoryW(u"C:\\src", nullptr));
  // Two sources per round are needed by the moves; they lie outside C:\race and so don't enter the
  // final count.
  for (int i = 0; i < 2 * kRounds; ++i) {
    HANDLE h = CreateFileW(Numbered(u"C:\\src\\f", i, u".bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  std::atomic<int> wrongError{0};
  int folders = RaceRounds(kRounds, [&](int side, int i) {
    std::u16string name = side == 0 ? Numbered(u"C:\\race\\dir", i, u"") : Numbered(u"C:\\RACE\\DIR", i, u"");
    if (CreateDirectoryW(name.c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) wrongError.fetch_add(1);
    return false;
  });
  EXPECT_EQ(folders, kRounds);
  // Both sides copy the same source f0 to f99. This has to run before the moves, which take
  // sources away.
  int copies = RaceRounds(kRounds, [&](int side, int i) {
    std::u16string to = side == 0 ? Numbered(u"C:\\race\\copy", i, u".bin") : Numbered(u"C:\\RACE\\COPY", i, u".BIN");
    return CopyFileW(Numbered(u"C:\\src\\f", i, u".bin").c_str(), to.c_str(), TRUE) != FALSE;
  });
  EXPECT_EQ(copies, kRounds);
  int moves = RaceRounds(kRounds, [&](int side, int i) {
    std::u16string to = side == 0 ? Numbered(u"C:\\race\\moved", i, u".bin") : Numbered(u"C:\\RACE\\MOVED", i, u".BIN");
    // Each side has its own source, f6 and f7 in round 3, so a failure comes from the contested
    // target and not from a source already gone.
    return MoveFileW(Numbered(u"C:\\src\\f", 2 * i + side, u".bin").c_str(), to.c_str()) != FALSE;
  });
  EXPECT_EQ(moves, kRounds);
  EXPECT_EQ(wrongError.load(), 0);
  // One folder, one copy and one moved file per round: 3 * 100 entries.
  EXPECT_EQ(EntriesOnHost(), static_cast<size_t>(3 * kRounds));
}

TEST_F(NameRace, FirstIniWritesOfTwoProcessesMakeOneFile) {
  const int kFiles = 200;
  // The pipe holds the child back until the parent is ready, so that both start writing at about
  // the same time.
  int toChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char go;
    if (read(toChild[0], &go, 1) != 1) _exit(1);
    bool ok = true;
    // The call stands before `&& ok`, so later files are still written after a failure.
    for (int i = 0; i < kFiles; ++i)
      ok = WritePrivateProfileStringW(u"S", u"b", u"2", Numbered(u"C:\\RACE\\R", i, u".INI").c_str()) && ok;
    // _exit leaves without running the test program's cleanup a second time in the child. Code 1
    // means the start signal never came, 2 that a write failed.
    _exit(ok ? 0 : 2);
  }
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  bool ok = true;
  for (int i = 0; i < kFiles; ++i)
    ok = WritePrivateProfileStringW(u"S", u"a", u"1", Numbered(u"C:\\race\\r", i, u".ini").c_str()) && ok;
  EXPECT_TRUE(ok);
  int status = 0;
  // The child must have finished before files and keys are counted.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(toChild[0]);
  close(toChild[1]);
  EXPECT_EQ(EntriesOnHost(), static_cast<size_t>(kFiles));
  int both = 0;
  for (int i = 0; i < kFiles; ++i) {
    WCHAR a[8], b[8];
    std::u16string file = Numbered(u"C:\\race\\r", i, u".ini");
    GetPrivateProfileStringW(u"S", u"a", u"", a, 8, file.c_str());
    GetPrivateProfileStringW(u"S", u"b", u"", b, 8, file.c_str());
    // The empty default makes a missing key compare unequal, so a file where one process overwrote
    // the other's key isn't counted.
    both += std::u16string(a) == u"1" && std::u16string(b) == u"2";
  }
  EXPECT_EQ(both, kFiles);
}
