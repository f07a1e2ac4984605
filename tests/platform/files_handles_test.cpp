// File handles of the stand-in Windows: where a path lands, the create dispositions and their
// errors, reading and writing with the file pointer, share rules, link counts, the 16-bit
// style calls and read-only mappings.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/windows.h"
#include "platform_test_util.h"
#include "temp_machine.h"

namespace {

class FileHandles : public MachineTest {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv", nullptr)); }

  HANDLE Create(const char16_t *path, DWORD access, DWORD share, DWORD disposition) {
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // A whole read-only view of `path`, or nullptr; with `keepBytes` less than the file's size,
  // the file is cut to that many bytes between making the mapping and mapping the view.
  const char *MapWhole(const char16_t *path, const std::string &host, size_t keepBytes = SIZE_MAX) {
    HANDLE file = Create(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const void *view = nullptr;
    if (mapping != nullptr) {
      if (keepBytes != SIZE_MAX && truncate(host.c_str(), static_cast<off_t>(keepBytes)) != 0) keepBytes = 0;
      view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);
    }
    CloseHandle(file);
    return static_cast<const char *>(view);
  }
};

// True when the process may write at `at` (the kernel refuses to read a pipe into memory that is not writable).
bool Writable(const void *at) {
  int ends[2];
  if (pipe(ends) != 0) return true;
  bool writable = write(ends[1], "w", 1) == 1 && read(ends[0], const_cast<void *>(at), 1) == 1;
  close(ends[0]);
  close(ends[1]);
  return writable;
}

// How many of `bytes[from, to)` differ from `expected`.
size_t Differing(const char *bytes, size_t from, size_t to, char expected) {
  size_t n = 0;
  for (size_t i = from; i < to; ++i) n += bytes[i] != expected ? 1 : 0;
  return n;
}

TEST_F(FileHandles, PathsResolveWithoutCaseAndStayInsideTheRoot) {
  HANDLE h = Create(u"C:\\windows\\SYSTEM32\\a.ini", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "x=1", 3, &n, nullptr));
  CloseHandle(h);
  // The other spelling opens the same file, which lies below the machine's system folder.
  h = Create(u"C:\\Windows\\system32\\A.INI", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(ReadHost(machine_.HostPath("drives/c/Windows/system32/a.ini")), "x=1");

  // ".." never climbs out of the drive.
  h = Create(u"C:\\..\\..\\..\\escape.txt", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  struct stat st;
  EXPECT_EQ(stat(machine_.HostPath("drives/c/escape.txt").c_str(), &st), 0);
  // ... nor out of a share.
  ASSERT_TRUE(std::filesystem::create_directories(machine_.HostPath("unc/srv01/share")));
  h = Create(u"\\\\SRV01\\share\\..\\..\\up.txt", GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(stat(machine_.HostPath("unc/srv01/share/up.txt").c_str(), &st), 0);

  // A host link that leads out of the root is refused, and what lies outside is untouched.
  std::string outside = machine_.root() + "-outside.txt";
  WriteHost(outside, "keep");
  ASSERT_EQ(symlink(outside.c_str(), machine_.HostPath("drives/c/_korv/out.txt").c_str()), 0);
  ASSERT_EQ(symlink("/tmp", machine_.HostPath("drives/c/_korv/outdir").c_str()), 0);
  h = Create(u"C:\\_korv\\out.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  h = Create(u"C:\\_korv\\outdir\\new.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadHost(outside), "keep");
  unlink(outside.c_str());
}

// A read open of an existing name is decided by the file it opens; links, folders and the
// stored attributes count as they do for any other open.
TEST_F(FileHandles, ReadOpensOfLinksFoldersAndMarkedFiles) {
  WriteHost(machine_.HostPath("drives/c/_korv/plain.txt"), "plain");
  WriteHost(machine_.HostPath("drives/c/_korv/marked.txt"), "marked");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\_korv\\marked.txt",
                                 FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  const std::string outside = machine_.root() + "-outside.txt";
  WriteHost(outside, "outside");
  const std::string korv = machine_.HostPath("drives/c/_korv/");
  ASSERT_EQ(symlink((korv + "plain.txt").c_str(), (korv + "in.txt").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (korv + "out.txt").c_str()), 0);
  ASSERT_EQ(symlink((korv + "none.txt").c_str(), (korv + "gone.txt").c_str()), 0);
  ASSERT_EQ(symlink("/tmp", (korv + "outdir").c_str()), 0);
  struct Case {
    const char16_t *path;
    DWORD flags;
    DWORD error;
    const char *content;  // what a read gives, NULL when nothing is to be read
  };
  const Case cases[] = {
      {u"C:\\_korv\\plain.txt", 0, ERROR_SUCCESS, "plain"},
      {u"C:\\_korv\\marked.txt", 0, ERROR_SUCCESS, "marked"},
      {u"C:\\_korv\\in.txt", 0, ERROR_SUCCESS, "plain"},
      {u"C:\\_korv\\out.txt", 0, ERROR_ACCESS_DENIED, nullptr},
      {u"C:\\_korv\\gone.txt", 0, ERROR_FILE_NOT_FOUND, nullptr},
      {u"C:\\_korv\\missing.txt", 0, ERROR_FILE_NOT_FOUND, nullptr},
      {u"C:\\_korv\\nofolder\\x.txt", 0, ERROR_PATH_NOT_FOUND, nullptr},
      {u"C:\\_korv", 0, ERROR_ACCESS_DENIED, nullptr},
      {u"C:\\_korv", FILE_FLAG_BACKUP_SEMANTICS, ERROR_SUCCESS, nullptr},
      {u"C:\\_korv\\outdir", FILE_FLAG_BACKUP_SEMANTICS, ERROR_ACCESS_DENIED, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    SetLastError(12345);
    HANDLE h = CreateFileW(c.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, c.flags, nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.error == ERROR_SUCCESS);
    if (h == INVALID_HANDLE_VALUE) continue;
    if (c.content != nullptr) {
      char buf[16] = {};
      DWORD n = 0;
      EXPECT_TRUE(ReadFile(h, buf, sizeof(buf) - 1, &n, nullptr));
      EXPECT_STREQ(buf, c.content);
    }
    CloseHandle(h);
  }
  EXPECT_EQ(ReadHost(outside), "outside");
  unlink(outside.c_str());
}

TEST_F(FileHandles, CreateDispositionsAndTheirErrors) {
  WriteHost(machine_.HostPath("drives/c/_korv/old.txt"), "old content");
  struct Case {
    const char16_t *path;
    DWORD disposition;
    bool opens;
    DWORD error;  // GetLastError after the call (183 is reported with success)
    const char *contentAfter;  // host content afterwards, NULL when the file is missing
  };
  const Case cases[] = {
      {u"C:\\_korv\\old.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "old content"},
      {u"C:\\_korv\\old.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "old content"},
      {u"C:\\_korv\\old.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old content"},
      {u"C:\\_korv\\old.txt", TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
      {u"C:\\_korv\\old.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
      {u"C:\\_korv\\missing.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {u"C:\\_korv\\missing.txt", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
      {u"C:\\_korv\\nofolder\\x.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
      {u"C:\\_korv\\nofolder\\x.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, nullptr},
      {u"C:\\_korv\\new.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
      {u"C:\\_korv\\wild*.txt", CREATE_ALWAYS, false, ERROR_INVALID_NAME, nullptr},
      {u"C:\\_korv", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},  // a folder, without backup semantics
  };
  for (const Case &c : cases) {
    if (c.disposition == TRUNCATE_EXISTING || c.disposition == CREATE_ALWAYS)
      WriteHost(machine_.HostPath("drives/c/_korv/old.txt"), "old content");
    SetLastError(12345);
    HANDLE h = Create(c.path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    DWORD error = GetLastError();
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << "disposition " << c.disposition;
    EXPECT_EQ(error, c.error) << "disposition " << c.disposition;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (c.contentAfter != nullptr && c.opens) {
      std::string host = machine_.HostPath(c.path == std::u16string(u"C:\\_korv\\new.txt") ? "drives/c/_korv/new.txt"
                                                                                            : "drives/c/_korv/old.txt");
      EXPECT_EQ(ReadHost(host), c.contentAfter) << "disposition " << c.disposition;
    }
  }
}

TEST_F(FileHandles, ReadWritePointerAndSize) {
  HANDLE h = Create(u"C:\\_korv\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 0u);

  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  char buf[32] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "world");
  ASSERT_TRUE(ReadFile(h, buf, sizeof(buf), &n, nullptr));  // at the end: success with 0 bytes
  EXPECT_EQ(n, 0u);

  EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_END), 5u);
  ASSERT_TRUE(SetEndOfFile(h));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, 5);

  // A move before the start fails and leaves the pointer where it was.
  EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  LARGE_INTEGER zero{}, here{};
  ASSERT_TRUE(SetFilePointerEx(h, zero, &here, FILE_CURRENT));
  EXPECT_EQ(here.QuadPart, 5);
  ASSERT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(ReadHost(machine_.HostPath("drives/c/_korv/data.bin")), "hello");

  // A read-only handle cannot write, a bad handle is reported as such.
  h = Create(u"C:\\_korv\\data.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileHandles, ShareModesAreHonouredWithinTheProcess) {
  HANDLE writer = Create(u"C:\\_korv\\s.txt", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  // A reader that does not share writing conflicts with the open writer.
  EXPECT_EQ(Create(u"C:\\_korv\\s.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  HANDLE reader = Create(u"C:\\_korv\\s.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Create(u"C:\\_korv\\s.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING),
            INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileW(u"C:\\_korv\\s.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  CloseHandle(reader);
  CloseHandle(writer);
  EXPECT_TRUE(DeleteFileW(u"C:\\_korv\\s.txt"));
}

TEST_F(FileHandles, HandleInformationCountsHardLinks) {
  WriteHost(machine_.HostPath("drives/c/_korv/one.txt"), "12345");
  ASSERT_EQ(link(machine_.HostPath("drives/c/_korv/one.txt").c_str(), machine_.HostPath("drives/c/_korv/two.txt").c_str()), 0);
  HANDLE h = Create(u"C:\\_korv\\ONE.txt", 0, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(h, &info));
  EXPECT_EQ(info.nNumberOfLinks, 2u);
  EXPECT_EQ(info.nFileSizeLow, 5u);
  EXPECT_EQ(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  CloseHandle(h);
}

TEST_F(FileHandles, FileTimesRoundTripAndNeedWriteAccessToSet) {
  HANDLE h = Create(u"C:\\_korv\\t.txt", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SYSTEMTIME st = {2019, 7, 0, 14, 9, 30, 15, 250};
  FILETIME when;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &when));
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
  CloseHandle(h);
  // A handle opened without access rights may read the times, not set them.
  h = Create(u"C:\\_korv\\t.txt", 0, FILE_SHARE_READ, OPEN_EXISTING);
  FILETIME written{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  EXPECT_EQ(CompareFileTime(&written, &when), 0);
  EXPECT_FALSE(SetFileTime(h, nullptr, nullptr, &when));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
}

TEST_F(FileHandles, SixteenBitCallsTakeAnAnsiPath) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv\\caf\u00e9", nullptr));
  WriteHost(machine_.HostPath("drives/c/_korv/caf\xc3\xa9/d.txt"), "abcdef");
  HFILE f = _lopen("C:\\_korv\\caf\xe9\\D.TXT", OF_READ);  // code page 1252
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_llseek(f, 2, FILE_BEGIN), 2);
  char buf[8] = {};
  EXPECT_EQ(_lread(f, buf, 3), 3u);
  EXPECT_STREQ(buf, "cde");
  EXPECT_EQ(_llseek(f, 0, FILE_END), 6);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\_korv\\none.txt", OF_READ), HFILE_ERROR);
}

TEST_F(FileHandles, ReadOnlyMappingOfAFile) {
  std::string bytes(70000, 'a');
  bytes[65536] = 'Z';
  WriteHost(machine_.HostPath("drives/c/_korv/m.bin"), bytes);
  WriteHost(machine_.HostPath("drives/c/_korv/empty.bin"), "");
  HANDLE file = Create(u"C:\\_korv\\m.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 100, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  const char *whole = static_cast<const char *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(whole, nullptr);
  // The mapping keeps its file: a view mapped after the file's handle is closed reads it too.
  CloseHandle(file);
  const char *tail = static_cast<const char *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 0));
  ASSERT_NE(tail, nullptr);
  // The views outlive both handles.
  CloseHandle(mapping);
  EXPECT_EQ(whole[0], 'a');
  EXPECT_EQ(whole[69999], 'a');
  EXPECT_EQ(tail[0], 'Z');
  EXPECT_TRUE(UnmapViewOfFile(whole));
  EXPECT_TRUE(UnmapViewOfFile(tail));
  EXPECT_FALSE(UnmapViewOfFile(tail));

  file = Create(u"C:\\_korv\\empty.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  CloseHandle(file);
}

// A reader keeps the bytes it mapped when another writer truncates the file meanwhile.
TEST_F(FileHandles, MappedViewSurvivesItsFileShrinking) {
  const std::string host = machine_.HostPath("drives/c/_korv/shrink.bin");
  WriteHost(host, std::string(20000, 'q'));
  HANDLE file = Create(u"C:\\_korv\\shrink.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  const char *view = static_cast<const char *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(truncate(host.c_str(), 10), 0);
  EXPECT_EQ(view[0], 'q');
  EXPECT_EQ(view[19999], 'q');  // beyond the new end of the file
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(mapping);
  CloseHandle(file);
}

// A view made in memory another view had before holds its own file's bytes alone, zero where
// the file no longer has any, and like every view cannot be written; for a small view and for
// one too large to keep.
TEST_F(FileHandles, ViewsInMemoryUsedBeforeHoldOnlyTheirOwnBytes) {
  for (size_t size : {size_t{10000}, size_t{5} << 20}) {
    SCOPED_TRACE(size);
    const std::string a = machine_.HostPath("drives/c/_korv/a.bin");
    const std::string b = machine_.HostPath("drives/c/_korv/b.bin");
    WriteHost(a, std::string(size, 'a'));
    WriteHost(b, std::string(size, 'b'));
    for (int round = 0; round < 2; ++round) {
      const char *first = MapWhole(u"C:\\_korv\\a.bin", a);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(Differing(first, 0, size, 'a'), 0u);
      EXPECT_FALSE(Writable(first));
      EXPECT_FALSE(Writable(first + size - 1));
      EXPECT_TRUE(UnmapViewOfFile(first));
      const char *second = MapWhole(u"C:\\_korv\\b.bin", b, size / 2);
      ASSERT_NE(second, nullptr);
      EXPECT_EQ(Differing(second, 0, size / 2, 'b'), 0u);
      EXPECT_EQ(Differing(second, size / 2, size, 0), 0u);
      EXPECT_FALSE(Writable(second));
      EXPECT_TRUE(UnmapViewOfFile(second));
      WriteHost(b, std::string(size, 'b'));
    }
  }
}

// A view mapped before a fork keeps its bytes in either process while the other unmaps its
// copy and maps another file of the same size.
TEST_F(FileHandles, ViewsMappedBeforeAForkStayTheirsInBothProcesses) {
  const size_t size = 10000;
  const std::string a = machine_.HostPath("drives/c/_korv/a.bin");
  const std::string b = machine_.HostPath("drives/c/_korv/b.bin");
  WriteHost(a, std::string(size, 'a'));
  WriteHost(b, std::string(size, 'b'));
  for (bool childMapsAgain : {false, true}) {
    SCOPED_TRACE(childMapsAgain ? "the child maps again" : "the parent maps again");
    const char *view = MapWhole(u"C:\\_korv\\a.bin", a);
    ASSERT_NE(view, nullptr);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      char c = 0;
      int rc = 0;
      if (childMapsAgain) {
        UnmapViewOfFile(view);
        const char *other = MapWhole(u"C:\\_korv\\b.bin", b);
        rc = (other == nullptr || other[0] != 'b') ? 2 : 0;
      } else if (read(go[0], &c, 1) != 1 || Differing(view, 0, size, 'a') != 0) {
        rc = 1;
      }
      _exit(rc);
    }
    const char *other = nullptr;
    if (!childMapsAgain) {
      EXPECT_TRUE(UnmapViewOfFile(view));
      other = MapWhole(u"C:\\_korv\\b.bin", b);
      ASSERT_NE(other, nullptr);
      EXPECT_EQ(other[0], 'b');
    }
    EXPECT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (childMapsAgain) {
      EXPECT_EQ(Differing(view, 0, size, 'a'), 0u);
      EXPECT_TRUE(UnmapViewOfFile(view));
    } else {
      EXPECT_TRUE(UnmapViewOfFile(other));
    }
    close(go[0]);
    close(go[1]);
  }
}

}  // namespace
