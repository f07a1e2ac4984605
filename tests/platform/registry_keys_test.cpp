// The registry of the stand-in Windows: the value size rules, names without regard to case,
// every value type, enumeration, deletes and stale handles, access rights, the per-user key,
// visibility to another process, and a store that survives damage and a kill mid-write.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test/files_controls.h"
#include "platform_test_util.h"
#include "temp_machine.h"

namespace {

// Drives the registry calls against a temporary machine whose keys live in a hive file on the
// host. Tests build their keys through the fixture's small helpers, then query, list or delete
// them with the Windows calls and compare exact error codes and sizes. Some go around the calls:
// they fork a second process, or replace the hive's bytes directly, to show that the file is the
// shared truth and that a broken one is refused. Sizes passed to the calls are both input and
// output, so they are set again before a buffer is reused.
const char16_t kKey[] = u"SOFTWARE\\TARVO\\KorvDrv";

class Registry : public MachineTest {
 protected:
  // Returns a key the caller has to close. The root may be a predefined key or one opened earlier.
  // The check is an EXPECT because an ASSERT cannot return from a function with a result; after a
  // failure the caller may get a null key.
  HKEY Create(HKEY root, const char16_t *path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyW(root, path, &key), ERROR_SUCCESS);
    return key;
  }
  // Registry sizes are in bytes and include the terminator: the nine characters of "D:\shared" are
  // stored as (9 + 1) * 2 = 20 bytes.
  LONG SetString(HKEY key, const char16_t *name, const std::u16string &text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  }
  // Returns the call's result instead of checking it, since several tests expect the write to be
  // refused.
  LONG SetDword(HKEY key, const char16_t *name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof(value));
  }
};

TEST_F(Registry, QuerySizeRulesAndMissingValues) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kKey);
  ASSERT_EQ(SetString(key, u"_KORVDirectory", u"D:\\shared"), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // No buffer: the size.
  ASSERT_EQ(RegQueryValueExW(key, u"_KORVDirectory", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 20u);  // nine characters and the terminator
  // A short buffer: ERROR_MORE_DATA with the size needed, the buffer untouched.
  BYTE small[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // The size has to be put back to the buffer's own, because the query before left the value's
  // size in it.
  size = sizeof(small);
  EXPECT_EQ(RegQueryValueExW(key, u"_KORVDirectory", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 20u);  // nine characters and the terminator
  EXPECT_EQ(small[0], 0xAA);
  WCHAR text[32];
  size = sizeof(text);
  ASSERT_EQ(RegQueryValueExW(key, u"_KORVDirectory", nullptr, &type, reinterpret_cast<BYTE *>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 20u);  // nine characters and the terminator
  EXPECT_EQ(std::u16string(text), u"D:\\shared");
  EXPECT_EQ(RegQueryValueExW(key, u"SpoolDirectory", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A buffer without a size pointer is refused, as the call could not know how much fits.
  EXPECT_EQ(RegQueryValueExW(key, u"_KORVDirectory", nullptr, &type, small, nullptr), ERROR_INVALID_PARAMETER);
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\PrintLog", &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A closed handle is remembered as invalid: both closing it again and querying through it fail.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(key, u"_KORVDirectory", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, NamesMatchWithoutCaseAndKeepTheirSpelling) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\KorvDrv");
  ASSERT_EQ(SetDword(key, u"MaxLogFileSize", 64), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"MAXLOGFILESIZE", 128), ERROR_SUCCESS);  // the same value
  RegCloseKey(key);
  HKEY again = nullptr;
  DWORD disposition = 0;
  // The Ex form is used because it also reports whether the key was opened or created, which
  // proves that the third spelling found the same key.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"software\\tarvo\\KORVDRV", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  DWORD value = 0, size = sizeof(value), type = 0;
  ASSERT_EQ(RegQueryValueExW(again, u"maxlogfilesize", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 128u);
  WCHAR name[64];
  DWORD chars = 64;
  // Index 0 is the only value here. Had the second write made a value of its own, the query above
  // could still have found 128, but the stored name shows that the first entry was updated.
  ASSERT_EQ(RegEnumValueW(again, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"MaxLogFileSize");  // the first spelling stays
  chars = 64;
  // The path's first component keeps the spelling of the call that created it, although a later
  // call wrote it in lower case.
  ASSERT_EQ(RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Software");
  RegCloseKey(again);
}

TEST_F(Registry, EveryValueTypeRoundTrips) {
  HKEY key = Create(HKEY_CURRENT_USER, u"SOFTWARE\\TARVO\\DRIVER\\SETTINGS");
  // sizeof counts the two written zeros at the end and the one the compiler adds, so 15 units or
  // 30 bytes are stored and have to come back unchanged.
  const char16_t multi[] = u"first\0second\0\0";
  const ULONGLONG qword = 0x0123456789ABCDEFull;
  const BYTE binary[] = {0, 1, 2, 0xFF, 0};
  const char16_t expand[] = u"%SystemRoot%\\temp";
  const DWORD dword = 0xDEADBEEF;
  struct Case {
    const char16_t *name;
    DWORD type;
    const void *data;
    DWORD size;
  };
  const Case cases[] = {
      {u"Multi", REG_MULTI_SZ, multi, sizeof(multi)},
      {u"Qword", REG_QWORD, &qword, sizeof(qword)},
      {u"Binary", REG_BINARY, binary, sizeof(binary)},
      {u"Expand", REG_EXPAND_SZ, expand, sizeof(expand)},
      {u"Dword", REG_DWORD, &dword, sizeof(dword)},
      {u"Empty", REG_BINARY, nullptr, 0},
      {u"", REG_SZ, u"default", 16},  // the key's default value
      {u"Unterminated", REG_SZ, u"abc", 6},  // kept exactly as written, without a terminator
  };
  for (const Case &c : cases)
    ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, static_cast<const BYTE *>(c.data), c.size), ERROR_SUCCESS);
  RegCloseKey(key);
  // Closing and opening the key again under another spelling makes the reads below go through the
  // name lookup as well.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tarvo\\Driver\\Settings", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (const Case &c : cases) {
    BYTE buf[64];
    DWORD type = 0, size = sizeof(buf);
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    // The exact size matters for "Unterminated": six bytes have to come back as six, with no
    // terminator added.
    ASSERT_EQ(size, c.size);
    // Strings built with an explicit length compare every byte, including embedded zeros. The
    // empty case has a null pointer, which is replaced because a string should not be built from
    // null.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(buf), size),
              std::string(static_cast<const char *>(c.data ? c.data : ""), c.size));
  }
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);  // NULL name: default
  EXPECT_EQ(size, 16u);
  RegCloseKey(key);
}

TEST_F(Registry, EnumerationAndKeyInformation) {
  HKEY root = Create(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\KorvPlugins");
  // Creating "beta\deeper" also makes "beta" on the way, and "Beta" then only opens it. Three
  // subkeys result from four calls.
  for (const char16_t *name : {u"zeta", u"Alpha", u"beta\\deeper", u"Beta"}) RegCloseKey(Create(root, name));
  ASSERT_EQ(SetString(root, u"LongestValueName", u"12345"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(root, u"B", 1), ERROR_SUCCESS);
  std::u16string names;
  WCHAR name[64];
  DWORD index = 0;
  for (;; ++index) {
    // Reset in each round, since the call replaces the buffer's capacity with the length of the
    // name it found.
    DWORD chars = 64;
    LONG rc = RegEnumKeyExW(root, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(chars, std::u16string(name).size());
    names += std::u16string(name) + u";";
  }
  EXPECT_EQ(names, u"Alpha;beta;zeta;");  // alphabetical without regard to case; "Beta" was "beta" already
  // "Alpha" needs five characters and a terminator, so four are too few.
  DWORD chars = 4;
  EXPECT_EQ(RegEnumKeyExW(root, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  chars = 4;
  DWORD size = 2;
  EXPECT_EQ(RegEnumValueW(root, 0, name, &chars, nullptr, nullptr, nullptr, &size), ERROR_MORE_DATA);
  chars = 64;
  BYTE data[4];
  size = sizeof(data);
  // The name fits this time and the data does not: four bytes are offered for a value of twelve.
  EXPECT_EQ(RegEnumValueW(root, 0, name, &chars, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  // Twelve bytes are the five digits and a terminator at two bytes each. It also shows that index
  // 0 is LongestValueName and not "B", whose data takes four bytes, so the values are not sorted
  // by name.
  EXPECT_EQ(size, 12u);
  chars = 64;
  // The key has two values, so index 2 is the first one past the end.
  EXPECT_EQ(RegEnumValueW(root, 2, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                             &maxValue, nullptr, &written),
            ERROR_SUCCESS);
  // Only direct subkeys count; "deeper" lies below "beta".
  EXPECT_EQ(subKeys, 3u);
  // Name lengths are in characters without a terminator: five for "Alpha" here, and sixteen for
  // LongestValueName below.
  EXPECT_EQ(maxSubKey, 5u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxValueName, 16u);
  // The longest data, in contrast, is given in bytes and includes the string's terminator.
  EXPECT_EQ(maxValue, 12u);
  // A FILETIME counts steps of 100 nanoseconds from 1601, and its high half is zero only for about
  // the first seven minutes. A value other than zero therefore means that a real time was stored.
  EXPECT_NE(written.dwHighDateTime, 0u);
  RegCloseKey(root);
}

TEST_F(Registry, DeletesAndStaleHandles) {
  HKEY parent = Create(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\JOBCODE");
  HKEY child = Create(parent, u"Printer");
  ASSERT_EQ(SetDword(child, u"v", 1), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\JOBCODE"), ERROR_ACCESS_DENIED);  // has a subkey
  // The value was written as "v", so this also shows that deleting ignores case.
  EXPECT_EQ(RegDeleteValueW(child, u"V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(child, u"v"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(parent, u"PRINTER"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Printer"), ERROR_FILE_NOT_FOUND);
  // The handle of the deleted key is stale, also after a key of that name is made again.
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(child, u"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(SetDword(child, u"v", 2), ERROR_KEY_DELETED);
  // The new key has the old one's path, yet the old handle must not begin to work on it: a handle
  // belongs to the key it was opened on and not to the name.
  HKEY again = Create(parent, u"Printer");
  EXPECT_EQ(SetDword(child, u"v", 2), ERROR_KEY_DELETED);
  // The new key begins empty and inherits nothing from the deleted one.
  EXPECT_EQ(RegQueryValueExW(again, u"v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  for (HKEY k : {child, again, parent}) RegCloseKey(k);
  // An empty name means the root key itself, which may not be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"\\Software", &again), 161);  // ERROR_BAD_PATHNAME
  // A doubled backslash leaves an empty component in the path and is refused just like a leading
  // one.
  EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"Software\\\\x", &again), 161);
}

TEST_F(Registry, AccessRightsOfAHandleAreKept) {
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, kKey));
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &reader), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(reader, u"x", 1), ERROR_ACCESS_DENIED);
  // There is no value "x" yet, but the answer is access denied and not file not found, so the
  // handle's rights are checked before the name.
  EXPECT_EQ(RegDeleteValueW(reader, u"x"), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);
  HKEY writer = nullptr;
  // KEY_SET_VALUE alone allows writing but no reading, so the query that follows is refused
  // although the value exists.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(writer, u"x", 1), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(writer, u"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  RegCloseKey(writer);
}

TEST_F(Registry, CurrentUserIsTheUsersKeyOfTheSid) {
  HKEY key = Create(HKEY_CURRENT_USER, u"SOFTWARE\\TARVO\\JOBCODE");
  ASSERT_EQ(SetDword(key, u"Flag", 7), ERROR_SUCCESS);
  RegCloseKey(key);
  WCHAR sid[128];
  DWORD chars = 128;
  // Takes the first key under HKEY_USERS and uses it as the user's SID; the prefix check confirms
  // its form before it goes into a path.
  ASSERT_EQ(RegEnumKeyExW(HKEY_USERS, 0, sid, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(sid).rfind(u"S-1-5-21-", 0), 0u);
  HKEY viaUsers = nullptr;
  // Reaching the value by way of HKEY_USERS proves that HKEY_CURRENT_USER is a second path to the
  // same key and not a copy.
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, (std::u16string(sid) + u"\\Software\\TARVO\\JobCode").c_str(), 0, KEY_READ,
                          &viaUsers),
            ERROR_SUCCESS);
  DWORD value = 0, size = sizeof(value);
  EXPECT_EQ(RegQueryValueExW(viaUsers, u"flag", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  RegCloseKey(viaUsers);
  // The machine's keys are apart.
  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TARVO\\JOBCODE", &none), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, AnotherProcessSeesAChangeAtOnce) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kKey);
  ASSERT_EQ(SetDword(key, u"n", 1), ERROR_SUCCESS);
  DWORD value = 0, size = sizeof(value);
  // The parent reads once before the fork, so anything it might keep in memory holds the old
  // value. The later read then shows that the child's change replaces it.
  ASSERT_EQ(RegQueryValueExW(key, u"n", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size), ERROR_SUCCESS);
  pid_t pid = fork();
  if (pid == 0) {
    // The child opens its own handle by path and does not use the one it inherited.
    HKEY k = nullptr;
    bool ok = RegOpenKeyW(HKEY_LOCAL_MACHINE, kKey, &k) == ERROR_SUCCESS;
    DWORD two = 2;
    ok = ok && RegSetValueExW(k, u"n", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&two), 4) == ERROR_SUCCESS;
    // The result travels in the exit status, and _exit keeps the child from running the parent's
    // cleanup.
    _exit(ok ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The same handle is used again without reopening; it has to notice the change made by the other
  // process.
  size = sizeof(value);
  ASSERT_EQ(RegQueryValueExW(key, u"n", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 2u);
  RegCloseKey(key);
}

TEST_F(Registry, StoreSurvivesAKillMidWriteAndReportsDamage) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kKey);
  ASSERT_EQ(SetString(key, u"SpoolDirectory", u"C:\\spool"), ERROR_SUCCESS);
  pid_t pid = fork();
  if (pid == 0) {
    // Arms a stop for the next file replacement, so the process ends in the middle of the write
    // that follows.
    KorvTestStopNextReplace(40, TRUE);
    SetString(key, u"SpoolDirectory", u"C:\\elsewhere");
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Status 3, and not the 0 of the child's own _exit, shows that it was stopped inside the write
  // as intended.
  EXPECT_EQ(WEXITSTATUS(status), 3);
  WCHAR text[64];
  DWORD size = sizeof(text);
  ASSERT_EQ(RegQueryValueExW(key, u"SpoolDirectory", nullptr, nullptr, reinterpret_cast<BYTE *>(text), &size),
            ERROR_SUCCESS);
  // The old string is intact: the unfinished write left no trace in the store that readers use.
  EXPECT_EQ(std::u16string(text), u"C:\\spool");

  // A damaged store is reported, never read past.
  { std::ofstream(machine_.HostPath("registry/machine.hive"), std::ios::binary) << "KORVREG 1\nK 1 0 @\nV 1 @x @ABC\n"; }
  size = sizeof(text);
  // The key was opened while the hive was good. The error shows that an open handle does not hide
  // damage that came later.
  EXPECT_EQ(RegQueryValueExW(key, u"SpoolDirectory", nullptr, nullptr, reinterpret_cast<BYTE *>(text), &size),
            ERROR_BADDB);
  // Writing is refused too, since storing the change would replace the damaged file.
  EXPECT_EQ(SetDword(key, u"x", 1), ERROR_BADDB);
  RegCloseKey(key);
}

// A hive cut short at any length, or with one byte changed, is damaged: every call reports
// ERROR_BADDB and none writes over it. A missing hive is still the empty registry.
TEST_F(Registry, CutOrChangedHiveIsDamagedAndNeverWrittenOver) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, kKey);
  ASSERT_EQ(SetString(key, u"Name", u"A value of some length"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"Count", 0x12345678), ERROR_SUCCESS);
  RegCloseKey(key);
  const std::string hive = machine_.HostPath("registry/machine.hive");
  const std::string whole = ReadHost(hive);
  ASSERT_GT(whole.size(), 40u);
  std::vector<std::string> damaged;
  // Tries each length from zero to one byte short. An empty file counts as damaged, unlike a
  // missing one, which is tested at the end.
  for (size_t cut = 0; cut < whole.size(); ++cut) damaged.push_back(whole.substr(0, cut));
  for (size_t at : {size_t(12), whole.size() / 2, whole.size() - 3}) {
    std::string changed = whole;
    // Writes a '7', or an '8' where a '7' already stands, so the byte is sure to change while the
    // length stays the same.
    changed[at] = static_cast<char>(changed[at] == '7' ? '8' : '7');
    damaged.push_back(changed);
  }
  size_t loaded = 0;
  for (const std::string &bytes : damaged) {
    WriteHost(hive, bytes);
    HKEY open = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &open);
    if (rc == ERROR_SUCCESS) {
      ++loaded;
      RegCloseKey(open);
    }
    EXPECT_EQ(rc, ERROR_BADDB) << bytes.size() << " bytes";
    HKEY made = nullptr;
    // Creating a key needs a write, so this is the call that would overwrite the file if it took
    // damage for an empty registry.
    EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other", &made), ERROR_BADDB);
    if (made != nullptr) RegCloseKey(made);
    // Stops the test at the first overwritten hive, as the rounds after it would say nothing new.
    ASSERT_EQ(ReadHost(hive), bytes) << "a damaged hive was written over";
  }
  EXPECT_EQ(loaded, 0u);
  // With the good bytes back, the same key opens again, so an earlier failure is not remembered.
  WriteHost(hive, whole);
  key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, size = sizeof(value);
  EXPECT_EQ(RegQueryValueExW(key, u"Count", nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 0x12345678u);
  RegCloseKey(key);
  std::remove(hive.c_str());
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

// A key path with an empty component ("A\\" below "A") is damage: refused when the hive
// is read, so no delete of "A" can leave a key without its parent behind.
TEST_F(Registry, KeyPathWithAnEmptyComponentIsDamage) {
  const std::string hive = machine_.HostPath("registry/machine.hive");
  // Creating a key first makes the registry's files on the host, which the test then replaces with
  // its own.
  HKEY made = Create(HKEY_LOCAL_MACHINE, u"Keep");
  RegCloseKey(made);
  // The empty component stands at the end, at the start and in the middle of the path.
  const char *paths[] = {"@A\\", "@\\A", "@A\\\\B"};
  for (const char *path : paths) {
    // Everything but the last path is the same in each round and well formed, so only that path
    // can cause the refusal.
    const std::string bytes = std::string("KORVREG 1\nN 9\nK 1 0 @\nK 2 0 @A\nK 3 0 ") + path + "\n";
    WriteHost(hive, bytes);
    // The delete names the healthy key "A". It still has to fail, because the file is judged as a
    // whole before any change is made.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A"), ERROR_BADDB) << path;
    EXPECT_EQ(ReadHost(hive), bytes) << path;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A", 0, KEY_READ, &key), ERROR_BADDB) << path;
  }
  // The same hive without the bad key reads, and its delete writes a hive that reads back.
  WriteHost(hive, "KORVREG 1\nN 9\nK 1 0 @\nK 2 0 @A\nK 3 0 @A\\B\n");
  // The child goes first, as a key that still has a subkey cannot be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A\\B"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"A"), ERROR_SUCCESS);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // The hive written by the two deletes can still be read and extended.
  EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"B", &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace

namespace {

// The 8-bit forms over the same store: names and strings in the machine's ANSI code page,
// the buffer rules of their wide twins.
TEST_F(Registry, AnsiFormsConvertNamesAndStrings) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\KorvPlugins\\UIControl");
  // The é is one byte, 0xE9, in code page 1252, the default of a new machine. It would come out as
  // two bytes if the names were converted to UTF-8.
  HKEY sub = Create(key, u"Caf\u00e9Guard");
  ASSERT_EQ(SetString(sub, u"InstallPath", u"C:\\Caf\u00e9\\g.dll"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(sub, u"ForceRAW", 7), ERROR_SUCCESS);
  RegCloseKey(sub);
  HKEY second = Create(key, u"B");
  RegCloseKey(second);
  RegCloseKey(key);

  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\tarvo\\korvplugins\\uicontrol", 0, KEY_READ, &opened),
            ERROR_SUCCESS);
  DWORD subKeys = 0;
  ASSERT_EQ(RegQueryInfoKeyA(opened, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 2u);
  // Enumeration: the names in code page 1252, a short buffer, the end.
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[32] = {};
    DWORD chars = sizeof name;
    LONG rc = RegEnumKeyExA(opened, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    // The length returned is in bytes and leaves out the terminator, as in the wide form.
    EXPECT_EQ(chars, std::strlen(name));
    names.push_back(name);
  }
  // Sorted here so that the comparison does not depend on the order of enumeration.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "Caf\xe9Guard"}));
  int tooLong = 0;
  for (DWORD i = 0; i < 2; ++i) {
    // Nine bytes hold "B" easily but are one short for the other name, so exactly one of the two
    // calls has to fail.
    char name[9] = {};
    DWORD chars = sizeof name;  // "CaféGuard" needs ten bytes with its NUL
    LONG rc = RegEnumKeyExA(opened, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) ++tooLong;
    else EXPECT_STREQ(name, "B");
  }
  EXPECT_EQ(tooLong, 1);
  HKEY plugin = nullptr;
  // The converted byte also works as input, so a name obtained from the enumeration can be used to
  // open the key. The escape \xe9 ends at 'G' because that is not a hex digit.
  ASSERT_EQ(RegOpenKeyExA(opened, "Caf\xe9Guard", 0, KEY_READ, &plugin), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(plugin, "InstallPath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 14u);  // 13 bytes and the NUL, not the wide form's 28
  // Room for the text but not for its terminator, which has to count as too small.
  char small[13] = {};
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(plugin, "InstallPath", nullptr, &type, reinterpret_cast<BYTE *>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 14u);
  char text[32] = {};
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExA(plugin, "InstallPath", nullptr, &type, reinterpret_cast<BYTE *>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "C:\\Caf\xe9\\g.dll");
  DWORD number = 0;
  size = sizeof number;
  // Only strings are converted. A DWORD passes through the 8-bit call as its four raw bytes, while
  // its name is still matched without regard to case.
  ASSERT_EQ(RegQueryValueExA(plugin, "forceraw", nullptr, &type, reinterpret_cast<BYTE *>(&number), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(RegQueryValueExA(plugin, "Name", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(plugin);
  RegCloseKey(opened);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\TARVO\\KorvPlugins\\SelvoUI", 0, KEY_READ, &opened),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
