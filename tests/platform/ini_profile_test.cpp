// The INI profile API of the stand-in Windows: lookups without regard to case, trimming and
// quotes, the list and truncation rules, deletes, ANSI text on disk, visibility to another
// process at once, a file changed by other means read anew, and whole-file replacement that
// survives a kill in the middle.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test/files_controls.h"
#include "platform_test/kernel_controls.h"
#include "platform_test_util.h"
#include "temp_machine.h"

namespace {

// A list result (NUL-separated) as text with "|" between the items.
std::u16string ListText(const WCHAR *buf, DWORD count) {
  std::u16string out(buf, count);
  for (char16_t &c : out)
    if (c == 0) c = u'|';
  return out;
}

const char16_t kIni[] = u"C:\\_korv\\t.ini";

class IniProfile : public MachineTest {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateDirectoryW(u"C:\\_korv", nullptr)); }
  std::string HostIni() { return machine_.HostPath("drives/c/_korv/t.ini"); }

  std::u16string Get(const char16_t *section, const char16_t *key, const char16_t *def = u"-",
                     const char16_t *file = kIni) {
    WCHAR buf[256];
    DWORD n = GetPrivateProfileStringW(section, key, def, buf, 256, file);
    return std::u16string(buf, n);
  }
};

TEST_F(IniProfile, LookupTrimsBlanksStripsQuotesAndIgnoresCase) {
  WriteHost(HostIni(),
            "; comment\r\n"
            "[Printer A]\r\n"
            "  Key One  =  value with blanks  \r\n"
            "quoted=\"  inside  \"\r\n"
            "single='x'\r\n"
            "half=\"open\n"
            "empty=\r\n"
            "  [ Second ]  \n"
            "key one=other\n");
  struct Case {
    const char16_t *section;
    const char16_t *key;
    const char16_t *expected;
  };
  const Case cases[] = {
      {u"printer a", u"KEY ONE", u"value with blanks"},
      {u"Printer A", u"quoted", u"  inside  "},
      {u"Printer A", u"single", u"x"},
      {u"Printer A", u"half", u"\"open"},
      {u"Printer A", u"empty", u""},
      {u"SECOND", u"Key One", u"other"},
      {u"Printer A", u"missing", u"-"},
      {u"Nowhere", u"Key One", u"-"},
  };
  for (const Case &c : cases) EXPECT_EQ(Get(c.section, c.key), std::u16string(c.expected));
  // A default loses its trailing blanks; a missing file gives the default and error 2.
  EXPECT_EQ(Get(u"x", u"y", u"  def  ", u"C:\\_korv\\none.ini"), u"  def");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Get(u"x", u"y", nullptr, u"C:\\_korv\\none.ini"), u"");
}

TEST_F(IniProfile, ListsAndTruncationFollowTheReturnRules) {
  WriteHost(HostIni(), "[S1]\r\nalpha=1\r\nbeta=22\r\n[S2]\r\n[S3]\r\ngamma=333\r\n");
  WCHAR buf[64];
  // Section names and key names: each terminated, the list closed by one more terminator.
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", buf, 64, kIni);
  EXPECT_EQ(ListText(buf, n + 1), u"S1|S2|S3||");
  EXPECT_EQ(n, 9u);
  n = GetPrivateProfileSectionNamesW(buf, 64, kIni);
  EXPECT_EQ(ListText(buf, n + 1), u"S1|S2|S3||");
  n = GetPrivateProfileStringW(u"s1", nullptr, u"", buf, 64, kIni);
  EXPECT_EQ(ListText(buf, n + 1), u"alpha|beta||");
  n = GetPrivateProfileStringW(u"S2", nullptr, u"", buf, 64, kIni);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 0);
  n = GetPrivateProfileSectionW(u"S1", buf, 64, kIni);
  EXPECT_EQ(ListText(buf, n + 1), u"alpha=1|beta=22||");

  struct Case {
    const char16_t *section;
    const char16_t *key;
    DWORD size;
    DWORD result;
    std::u16string content;  // buffer contents up to the result plus what terminates it
  };
  const Case cases[] = {
      {u"S3", u"gamma", 4, 3, u"333|"},    // fits exactly
      {u"S3", u"gamma", 3, 2, u"33|"},     // a value is cut to size - 1
      {u"S3", u"gamma", 1, 0, u"|"},
      {u"S1", nullptr, 8, 6, u"alpha||"},  // a list is cut to size - 2 and ends in two terminators
      {u"S1", nullptr, 5, 3, u"alp||"},
      {nullptr, nullptr, 4, 2, u"S1||"},
  };
  for (const Case &c : cases) {
    WCHAR small[16];
    for (WCHAR &w : small) w = u'#';
    DWORD got = GetPrivateProfileStringW(c.section, c.key, u"", small, c.size, kIni);
    EXPECT_EQ(got, c.result) << "size " << c.size;
    EXPECT_EQ(ListText(small, static_cast<DWORD>(c.content.size())), c.content) << "size " << c.size;
    EXPECT_EQ(small[c.size], u'#') << "wrote past the buffer";
  }
  n = GetPrivateProfileSectionW(u"S1", buf, 8, kIni);
  EXPECT_EQ(n, 6u);
}

TEST_F(IniProfile, IntegersParseTheLeadingNumber) {
  WriteHost(HostIni(), "[N]\nplain=42\nsuffix=12abc\nneg=-5\nempty=\nword=abc\nquoted=\"7\"\n");
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"plain", 9, kIni), 42u);
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"suffix", 9, kIni), 12u);
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntW(u"N", u"neg", 9, kIni)), -5);
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"empty", 9, kIni), 9u);
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"word", 9, kIni), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"quoted", 9, kIni), 7u);
  EXPECT_EQ(GetPrivateProfileIntW(u"N", u"missing", -3, kIni), static_cast<UINT>(-3));
}

TEST_F(IniProfile, WritesAddReplaceAndDelete) {
  WriteHost(HostIni(), "; keep me\r\n[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"X", u"10", kIni));       // replaced where it stands
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"z", u"3", kIni));        // added at the end of the section
  ASSERT_TRUE(WritePrivateProfileStringW(u"C", u"w", u"4", kIni));        // a new section at the end
  EXPECT_EQ(ReadHost(HostIni()), "; keep me\r\n[A]\r\nX=10\r\n; note\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");

  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"x", nullptr, kIni));     // NULL value: the key goes
  EXPECT_EQ(Get(u"A", u"x"), u"-");
  EXPECT_EQ(Get(u"A", u"z"), u"3");
  ASSERT_TRUE(WritePrivateProfileStringW(u"b", nullptr, nullptr, kIni));  // NULL key: the section goes
  EXPECT_EQ(Get(u"B", u"y"), u"-");
  EXPECT_EQ(ReadHost(HostIni()), "; keep me\r\n[A]\r\n; note\r\nz=3\r\n\r\n[C]\r\nw=4\r\n");
  // Deleting what is not there succeeds and writes nothing.
  EXPECT_TRUE(WritePrivateProfileStringW(u"Q", u"q", nullptr, kIni));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Q", nullptr, nullptr, u"C:\\_korv\\never.ini"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\_korv\\never.ini"), INVALID_FILE_ATTRIBUTES);
  // All NULL only flushes, which reports FALSE; a key without a section is refused.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni));
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", kIni));
  // A value cannot add lines to the file.
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"inj", u"v\r\n[Evil]\r\nk=1", kIni));
  EXPECT_EQ(Get(u"A", u"inj"), u"v");
  EXPECT_EQ(Get(u"Evil", u"k"), u"-");
}

TEST_F(IniProfile, SectionWriteReplacesTheEntries) {
  WriteHost(HostIni(), "[S]\r\nold1=a\r\n;c\r\nold2=b\r\n[T]\r\nt=1\r\n");
  ASSERT_TRUE(WritePrivateProfileSectionW(u"s", u"n1=x\0n2=y\0", kIni));
  WCHAR buf[64];
  DWORD n = GetPrivateProfileSectionW(u"S", buf, 64, kIni);
  EXPECT_EQ(ListText(buf, n + 1), u"n1=x|n2=y||");
  EXPECT_EQ(Get(u"T", u"t"), u"1");
  ASSERT_TRUE(WritePrivateProfileSectionW(u"New", u"k=v\0", kIni));
  EXPECT_EQ(Get(u"new", u"K"), u"v");
}

TEST_F(IniProfile, NameWithoutFolderLivesInTheWindowsFolder) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"KORV.ini"));
  EXPECT_EQ(ReadHost(machine_.HostPath("drives/c/Windows/KORV.ini")), "[S]\r\nk=v\r\n");
  EXPECT_EQ(Get(u"S", u"k", u"-", u"C:\\WINDOWS\\korv.INI"), u"v");
}

TEST_F(IniProfile, OneFileForEverySpellingAndNothingOutsideTheRoot) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\windows\\SYSTEM32\\a.ini"));
  EXPECT_EQ(Get(u"s", u"K", u"-", u"C:\\Windows\\system32\\A.INI"), u"v");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k2", u"v2", u"c:\\WINDOWS\\System32\\A.ini"));
  EXPECT_EQ(ReadHost(machine_.HostPath("drives/c/Windows/system32/a.ini")), "[S]\r\nk=v\r\nk2=v2\r\n");
  // Only the machine root changed: the one file and the platform's own state.
  std::string listing;
  FILE *p = popen(("cd " + machine_.root() + " && find drives -type f").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[512];
  while (fgets(line, sizeof(line), p) != nullptr) listing += line;
  pclose(p);
  EXPECT_EQ(listing, "drives/c/Windows/system32/a.ini\n");
}

TEST_F(IniProfile, FileOnDiskIsAnsiText) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"Caf\u00e9", u"n\u00e4me", u"r\u00e9sum\u00e9", kIni));
  EXPECT_EQ(ReadHost(HostIni()), "[Caf\xE9]\r\nn\xE4me=r\xE9sum\xE9\r\n");
  EXPECT_EQ(Get(u"CAF\u00c9", u"N\u00c4ME"), u"r\u00e9sum\u00e9");
  // The machine's code page decides the bytes: Shift-JIS on a Japanese machine.
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  ASSERT_TRUE(WritePrivateProfileStringW(u"J", u"k", u"\u65e5\u672c", u"C:\\_korv\\j.ini"));
  EXPECT_EQ(ReadHost(machine_.HostPath("drives/c/_korv/j.ini")), "[J]\r\nk=\x93\xFA\x96\x7B\r\n");
  EXPECT_EQ(Get(u"J", u"K", u"-", u"C:\\_korv\\j.ini"), u"\u65e5\u672c");
  ASSERT_TRUE(KorvSetAnsiCodePage(1252));
  // A file that starts with a UTF-16 byte-order mark is read and written as UTF-16.
  std::string unicode("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x01\x26\r\0\n\0", 22);
  WriteHost(machine_.HostPath("drives/c/_korv/u.ini"), unicode);
  EXPECT_EQ(Get(u"S", u"k", u"-", u"C:\\_korv\\u.ini"), u"\u2601");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"m", u"\u00e9", u"C:\\_korv\\u.ini"));
  EXPECT_EQ(ReadHost(machine_.HostPath("drives/c/_korv/u.ini")), unicode + std::string("m\0=\0\xE9\0\r\0\n\0", 10));
}

// A file of 7-bit text reads the same under every ANSI code page, as the code page
// converts it: the marks Shift-JIS files are known for (backslash, tilde) stay themselves.
TEST_F(IniProfile, SevenBitFilesReadAsTheCodePageConvertsThem) {
  std::string value;
  for (int c = 0x20; c < 0x7F; ++c)
    if (c != ';' && c != '[' && c != ' ') value += static_cast<char>(c);
  WriteHost(machine_.HostPath("drives/c/_korv/seven.ini"), "[S]\r\nk=" + value + "\r\n");
  for (UINT codePage : {1252u, 932u, 936u, 949u, 950u, 1251u, 874u, 20127u}) {
    ASSERT_TRUE(KorvSetAnsiCodePage(codePage)) << codePage;
    WCHAR expect[128] = {};
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, value.c_str(), -1, expect, 128), 0);
    EXPECT_EQ(Get(u"S", u"k", u"-", u"C:\\_korv\\seven.ini"), std::u16string(expect)) << "code page " << codePage;
    // And written back as the same bytes.
    const std::string file = "C:\\_korv\\seven-" + std::to_string(codePage) + ".ini";
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", expect, std::u16string(file.begin(), file.end()).c_str()));
    EXPECT_EQ(ReadHost(machine_.HostPath("drives/c/_korv/seven-" + std::to_string(codePage) + ".ini")),
              "[S]\r\nk=" + value + "\r\n")
        << "code page " << codePage;
  }
}

// Damaged last lines: after a successful write the value always reads back, and a second
// write of the same key changes that line instead of adding another.
TEST_F(IniProfile, WritesAfterADamagedLastLineReadBack) {
  struct Row {
    const char *what;
    std::string bytes;
  };
  const Row rows[] = {
      {"UTF-16 of odd length", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0" "1\0\r\0\n\0\x7F", 23)},
      {"UTF-16 of odd length, no line end", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0" "1\0\x7F", 19)},
      {"UTF-16 ending in a bare CR", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0" "1\0\r\0", 20)},
      {"ANSI ending in a bare CR", "[A]\r\nx=1\r"},
      {"ANSI without a line end", "[A]\r\nx=1"},
  };
  for (const Row &row : rows) {
    WriteHost(HostIni(), row.bytes);
    EXPECT_EQ(Get(u"A", u"x"), u"1") << row.what;
    for (const char16_t *value : {u"one", u"two"}) {
      ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"k", value, kIni)) << row.what;
      EXPECT_EQ(Get(u"B", u"k"), value) << row.what;
      ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"y", value, kIni)) << row.what;
      EXPECT_EQ(Get(u"A", u"y"), value) << row.what;
    }
    EXPECT_EQ(Get(u"A", u"x"), u"1") << row.what;
    WCHAR list[64];
    DWORD n = GetPrivateProfileStringW(u"B", nullptr, u"", list, 64, kIni);
    EXPECT_EQ(ListText(list, n), u"k|") << row.what << ": one line per key";
    n = GetPrivateProfileSectionNamesW(list, 64, kIni);
    EXPECT_EQ(ListText(list, n), u"A|B|") << row.what;
  }
}

// Names a read could never find again are refused, and the file is left as it was.
TEST_F(IniProfile, NamesThatCannotBeReadBackAreRefused) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));
  const std::string before = ReadHost(HostIni());
  struct Row {
    const char16_t *section, *key;
  };
  const Row rows[] = {{u"S", u"[X]"}, {u"S", u" [X]"}, {u"S", u";k"}, {u"S", u"a=b"}, {u"S", u"="},
                      {u"a]b", u"k"}, {u"S]", u"k"}};
  for (const Row &row : rows) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(row.section, row.key, u"1", kIni));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  const char16_t *entries[] = {u"[X]=1\0", u"ok=1\0;c=2\0"};
  for (const char16_t *entry : entries) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileSectionW(u"T", entry, kIni));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(WritePrivateProfileSectionW(u"T]", u"k=1\0", kIni));
  EXPECT_EQ(ReadHost(HostIni()), before);
  // Brackets and semicolons inside a key, and "[" inside a section name, read back.
  ASSERT_TRUE(WritePrivateProfileStringW(u"a[b", u"k[1];x", u"v", kIni));
  EXPECT_EQ(Get(u"a[b", u"k[1];x"), u"v");
}

TEST_F(IniProfile, ReadOnlyFileRefusesWrites) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));
  ASSERT_TRUE(SetFileAttributesW(kIni, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"w", kIni));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Get(u"S", u"k"), u"v");
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\_korv\\nofolder\\x.ini"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(IniProfile, AnotherProcessSeesAWriteAtOnce) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"before", kIni));
  EXPECT_EQ(Get(u"S", u"k"), u"before");  // read once here, so any cache would hold "before"
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char go;
    if (read(toChild[0], &go, 1) != 1) _exit(1);
    bool ok = WritePrivateProfileStringW(u"S", u"k", u"after", kIni);
    if (write(toParent[1], "w", 1) != 1) _exit(1);
    if (read(toChild[0], &go, 1) != 1) _exit(1);  // the parent has read; now read its answer
    WCHAR buf[32];
    GetPrivateProfileStringW(u"S", u"reply", u"", buf, 32, kIni);
    _exit(ok && std::u16string(buf) == u"seen" ? 0 : 2);
  }
  ASSERT_GT(pid, 0);
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  char done;
  ASSERT_EQ(read(toParent[0], &done, 1), 1);
  EXPECT_EQ(Get(u"S", u"k"), u"after");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"reply", u"seen", kIni));
  ASSERT_EQ(write(toChild[1], "r", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(IniProfile, KillInTheMiddleOfAWriteLeavesTheOldFileWhole) {
  std::string old = "[S]\r\nk=old\r\npad=" + std::string(4000, 'p') + "\r\n";
  WriteHost(HostIni(), old);
  for (DWORD stopAt : {0u, 5u, 2000u}) {
    pid_t pid = fork();
    if (pid == 0) {
      KorvTestStopNextReplace(stopAt, TRUE);
      WritePrivateProfileStringW(u"S", u"k", u"new", kIni);
      _exit(0);  // not reached: the write ends the process part-way
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadHost(HostIni()), old) << "stopped after " << stopAt;
    EXPECT_EQ(Get(u"S", u"k"), u"old");
  }
  // Stopped without ending the process: the write fails and the file stays whole.
  KorvTestStopNextReplace(10, FALSE);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"new", kIni));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(ReadHost(HostIni()), old);
  // The next write goes through whole.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"new", kIni));
  EXPECT_EQ(Get(u"S", u"k"), u"new");
  EXPECT_EQ(ReadHost(HostIni()).size(), old.size());
}

}  // namespace

// A process killed in the middle of a write leaves its partial copy behind; the next process
// that opens the machine removes the copies of processes that no longer run and keeps those
// of running ones. The names carry more than the pid, so a later process with the same pid
// never writes into an old copy.
TEST_F(IniProfile, CopiesOfEndedProcessesAreRemovedWhenTheMachineIsOpened) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", kIni));
  pid_t pid = fork();
  if (pid == 0) {
    KorvTestStopNextReplace(4, TRUE);
    WritePrivateProfileStringW(u"S", u"k", u"w", kIni);
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  const std::string tmp = machine_.root() + "/tmp";
  auto entries = [&] {
    std::vector<std::string> names;
    DIR *d = opendir(tmp.c_str());
    if (d == nullptr) return names;
    while (dirent *e = readdir(d)) {
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::string deadPrefix = "replace-" + std::to_string(pid) + "-";
  std::vector<std::string> left = entries();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].compare(0, deadPrefix.size(), deadPrefix), 0) << left[0];
  EXPECT_EQ(std::count(left[0].begin(), left[0].end(), '-'), 3) << left[0] << ": pid, process tag, number";
  const std::string live = "replace-" + std::to_string(getpid()) + "-0123456789abcdef-9";
  WriteHost(tmp + "/" + live, "part");
  WriteHost(tmp + "/" + deadPrefix + "7", "part of an older build");
  WriteHost(tmp + "/notes.txt", "kept");
  {
    TempMachine other;  // the process works in another machine, then comes back
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\Windows\\o.ini"));
  }
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"x", kIni));
  EXPECT_EQ(entries(), (std::vector<std::string>{"notes.txt", live}));
  EXPECT_EQ(Get(u"S", u"k"), u"x");
}

// Everything the reads give for a file: its sections, each with its entries.
std::u16string WholeReading(const char16_t *file) {
  WCHAR names[4096];
  DWORD n = GetPrivateProfileSectionNamesW(names, 4096, file);
  std::u16string out;
  for (const WCHAR *name = names; name < names + n; name += std::char_traits<char16_t>::length(name) + 1) {
    WCHAR entries[4096];
    DWORD m = GetPrivateProfileSectionW(name, entries, 4096, file);
    out += u"[";
    out += name;
    out += u"]";
    out += ListText(entries, m);
    out += u"\n";
  }
  return out;
}

// Writes pass through the copy a process keeps of the file; what the copy answers afterwards
// is what a fresh read of the same bytes answers, also for text the code page cannot hold.
TEST_F(IniProfile, KeptCopyAnswersAsTheFileReadsBack) {
  const char16_t kCopy[] = u"C:\\_korv\\copy.ini";
  WriteHost(HostIni(), "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\ny=2\r");  // ends in a bare CR
  EXPECT_EQ(Get(u"A", u"x"), u"1");
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"cloud", u"\u2601 and \u00e9", kIni));  // no U+2601 in 1252
  ASSERT_TRUE(WritePrivateProfileStringW(u"\u65e5", u"k", u"v", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", u"y", u"  spaced  ", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"C", u"gone", u"1", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"C", u"gone", nullptr, kIni));
  ASSERT_TRUE(WritePrivateProfileSectionW(u"A", u"p=1\0q\0", kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"B", nullptr, nullptr, kIni));
  ASSERT_TRUE(WritePrivateProfileStringW(u"D", u"d", u"4", kIni));
  WriteHost(machine_.HostPath("drives/c/_korv/copy.ini"), ReadHost(HostIni()));
  std::u16string kept = WholeReading(kIni);
  EXPECT_EQ(kept, WholeReading(kCopy));
  EXPECT_EQ(kept, u"[A]p=1|q|\n[?]k=v|\n[C]\n[D]d=4|\n");
  EXPECT_EQ(Get(u"?", u"k"), u"v");
}

// A file changed on disk by other means is read again, however the change was made: in
// place with its size and modification time kept, renamed over, removed, or rewritten within
// the same clock tick as the read before.
TEST_F(IniProfile, FileChangedByOtherMeansIsReadAgain) {
  struct Row {
    const char *what;
    bool settle;  // the copy is old enough to be trusted on the file's times alone
    void (*change)(const std::string &host);
    const char16_t *expected;
  };
  const Row rows[] = {
      {"rewritten in place, times put back", true,
       [](const std::string &host) {
         struct stat st;
         ASSERT_EQ(stat(host.c_str(), &st), 0);
         WriteHost(host, "[S]\r\nk=new\r\n");
         struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
       },
       u"new"},
      {"renamed over, same size and time", true,
       [](const std::string &host) {
         struct stat st;
         ASSERT_EQ(stat(host.c_str(), &st), 0);
         std::string other = host + ".new";
         WriteHost(other, "[S]\r\nk=two\r\n");
         struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
         ASSERT_EQ(std::rename(other.c_str(), host.c_str()), 0);
       },
       u"two"},
      {"removed", true, [](const std::string &host) { ASSERT_EQ(unlink(host.c_str()), 0); }, u"-"},
      {"rewritten at once", false, [](const std::string &host) { WriteHost(host, "[S]\r\nk=now\r\n"); }, u"now"},
  };
  for (const Row &row : rows) {
    WriteHost(HostIni(), "[S]\r\nk=old\r\n");
    if (row.settle) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(Get(u"S", u"k"), u"old") << row.what;
    EXPECT_EQ(Get(u"S", u"k"), u"old") << row.what;
    row.change(HostIni());
    EXPECT_EQ(Get(u"S", u"k"), row.expected) << row.what;
    // A write after the change starts from the file as it now is.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"w", u"1", kIni)) << row.what;
    EXPECT_EQ(Get(u"S", u"k"), row.expected) << row.what;
  }
}

// Reads of an unchanged file parse it once; a process's own writes parse nothing; a change by
// other means is parsed once more, and a file rewritten with the same bytes is not.
TEST_F(IniProfile, UnchangedFileIsParsedOnce) {
  WriteHost(HostIni(), "[S]\r\nk=1\r\n");
  DWORD before = KorvTestIniFileParses();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Get(u"S", u"k"), u"1");
  EXPECT_EQ(KorvTestIniFileParses(), before + 1);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"n", std::u16string(1, u'a' + i).c_str(), kIni));
  EXPECT_EQ(Get(u"S", u"n"), u"e");
  EXPECT_EQ(KorvTestIniFileParses(), before + 1);
  WriteHost(HostIni(), ReadHost(HostIni()));
  EXPECT_EQ(Get(u"S", u"n"), u"e");
  EXPECT_EQ(KorvTestIniFileParses(), before + 1);
  WriteHost(HostIni(), "[S]\r\nk=2\r\n");
  EXPECT_EQ(Get(u"S", u"k"), u"2");
  EXPECT_EQ(KorvTestIniFileParses(), before + 2);
}

// The 8-bit forms read the same file: names, default and result in the ANSI code page,
// the wide form's return rules in bytes.
TEST_F(IniProfile, AnsiFormsReadTheSameFile) {
  WriteHost(HostIni(), "[UIControl]\r\nCount=3\r\nPluginID0=Caf\xe9\r\n[Caf\xe9]\r\nInstallPath=g.dll\r\nForceRAW=5\r\n");
  const char kAnsiIni[] = "C:\\_korv\\T.INI";
  char buf[64];
  DWORD n = GetPrivateProfileStringA("uicontrol", "pluginid0", "", buf, sizeof buf, kAnsiIni);
  EXPECT_EQ(std::string(buf, n), "Caf\xe9");
  n = GetPrivateProfileStringA("Caf\xe9", "InstallPath", "", buf, sizeof buf, kAnsiIni);
  EXPECT_EQ(std::string(buf, n), "g.dll");
  EXPECT_EQ(GetPrivateProfileIntA("Caf\xe9", "ForceRAW", 0, kAnsiIni), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("UIControl", "Count", 0, kAnsiIni), 3u);
  EXPECT_EQ(GetPrivateProfileIntA("UIControl", "Missing", -2, kAnsiIni), static_cast<UINT>(-2));
  n = GetPrivateProfileStringA("UIControl", "PluginID1", "none ", buf, sizeof buf, kAnsiIni);
  EXPECT_EQ(std::string(buf, n), "none");

  struct Case {
    const char *section;
    const char *key;
    DWORD size;
    DWORD result;
    std::string content;  // up to the result and what terminates it
  } cases[] = {
      {"UIControl", "PluginID0", 5, 4, std::string("Caf\xe9\0", 5)},
      {"UIControl", "PluginID0", 4, 3, std::string("Caf\0", 4)},
      {"UIControl", nullptr, 64, 16, std::string("Count\0PluginID0\0\0", 17)},
      {"UIControl", nullptr, 8, 6, std::string("Count\0\0", 7)},
      {nullptr, nullptr, 64, 15, std::string("UIControl\0Caf\xe9\0\0", 16)},
  };
  for (const Case &c : cases) {
    char small[80];
    std::memset(small, '#', sizeof small);
    DWORD got = GetPrivateProfileStringA(c.section, c.key, "", small, c.size, kAnsiIni);
    EXPECT_EQ(got, c.result) << c.size;
    EXPECT_EQ(std::string(small, c.content.size()), c.content) << c.size;
    EXPECT_EQ(small[c.size], '#') << "wrote past the buffer";
  }
}
