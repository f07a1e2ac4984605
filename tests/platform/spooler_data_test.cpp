// Printer data: result codes and size rules of plain and keyed values, deletion,
// enumeration of values and keys, and one store seen by every process of the machine.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "platform_test_util.h"
#include "printer_fixture.h"

namespace {

// Checks printer data through the result codes, byte counts and buffer contents of the spooler
// calls. SetUp opens the sample printer, and the tests write values through h_ with the plain or
// keyed calls, then read them back one by one, by enumeration, or through
// korvsetup::GetPrinterValues, which lists plain and keyed values together. HelpFileName is on the
// printer before a test writes anything, and several tests count on it. Two tests reach the store
// by another way: one from a forked process, one by rewriting the printer's file on the host.
class SpoolerDataTest : public korvtest::SamplePrinterTest {
 protected:
  void SetUp() override {
    // Open below asks for printer_, so the base fixture's set-up has to run before it.
    SamplePrinterTest::SetUp();
    h_ = Open(printer_);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use h_ without
    // checking it again.
    ASSERT_NE(h_, nullptr);
  }
  // The size is in bytes and counts the closing NUL: u"KORV" gives (4 + 1) * 2 = 10. The cast
  // drops const because the call takes a non-const pointer.
  DWORD SetText(const char16_t *name, const std::u16string &text) {
    return SetPrinterDataW(h_, name, REG_SZ, reinterpret_cast<LPBYTE>(const_cast<char16_t *>(text.c_str())),
                           static_cast<DWORD>((text.size() + 1) * 2));
  }
  // gtest builds a new fixture object for each test, so no handle is carried over from one test to
  // the next.
  HANDLE h_ = nullptr;
};

// One ten-byte value is read with room for 4, 0 and 10 bytes. Too little room must give
// ERROR_MORE_DATA and the full size, and must leave the buffer as it was.
TEST_F(SpoolerDataTest, MissingShortAndExactBuffers) {
  ASSERT_EQ(SetText(u"DriverName", u"KORV"), static_cast<DWORD>(ERROR_SUCCESS));
  DWORD type = 0, needed = 0;
  BYTE buffer[32];
  // The fill tells written bytes from untouched ones: the first stored byte is that of 'K', 0x4B,
  // so even a partial copy would change buffer[0].
  std::memset(buffer, 0xAB, sizeof buffer);

  EXPECT_EQ(GetPrinterDataW(h_, u"NoSuchValue", &type, buffer, sizeof buffer, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrinterDataW(h_, u"DriverName", &type, buffer, 4, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(needed, 10u) << "four characters and the NUL";
  EXPECT_EQ(buffer[0], 0xAB) << "a short buffer receives nothing";
  // No buffer and size 0 is how callers ask for the size. It answers like a short buffer, not with
  // ERROR_SUCCESS, and other tests here use that answer as proof that a value exists.
  EXPECT_EQ(GetPrinterDataW(h_, u"DriverName", &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(needed, 10u);
  EXPECT_EQ(GetPrinterDataW(h_, u"drivername", &type, buffer, 10, &needed), static_cast<DWORD>(ERROR_SUCCESS))
      << "names match without regard to case; an exact buffer is enough";
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The string is read up to its NUL. Had the NUL not been stored, the 0xAB bytes behind the text
  // would run into it and the comparison would fail.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(buffer)), u"KORV");
  // The value fills indexes 0 to 9, so index 10 is the first byte that must keep the fill.
  EXPECT_EQ(buffer[10], 0xAB) << "nothing past the value";
}

// The bad handle comes with otherwise usable arguments, and the bad arguments come with the good
// handle, so each expected code has one cause.
TEST_F(SpoolerDataTest, BadHandlesAndArguments) {
  DWORD type = 0, needed = 0;
  BYTE buffer[8];
  // Not being null, this value takes a check against the open handles to refuse, not just a null
  // test.
  HANDLE bad = reinterpret_cast<HANDLE>(0x1234);
  EXPECT_EQ(GetPrinterDataW(bad, u"X", &type, buffer, 8, &needed), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetPrinterDataExW(bad, u"DsSpooler", u"X", &type, buffer, 8, &needed),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(SetPrinterDataW(bad, u"X", REG_BINARY, buffer, 8), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DeletePrinterDataW(bad, u"X"), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetPrinterDataW(h_, nullptr, &type, buffer, 8, &needed), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A null pointer is wrong here because the size says 8. With size 0 it is accepted, as
  // AllValuesOfAKeyAtOnce shows with NoBytes.
  EXPECT_EQ(SetPrinterDataW(h_, u"X", REG_BINARY, nullptr, 8), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetPrinterDataExW(h_, u"", u"X", &type, buffer, 8, &needed), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The values are written in one loop and read in a second one, so a value that disturbed another
// would show as well.
TEST_F(SpoolerDataTest, TypesAndEmptyValuesKeepTheirBytes) {
  struct Case {
    const char16_t *name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  // Binary starts with a zero byte and Multi has zeros in the middle: "a", NUL, "b", NUL, NUL
  // makes five UTF-16 units, 10 bytes. The store must therefore go by the given size and never
  // stop at a zero.
  const std::vector<Case> cases = {
      {u"Dword", REG_DWORD, {1, 0, 0, 0}},
      {u"Binary", REG_BINARY, {0, 0xFF, 0x10}},
      {u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {u"Empty", REG_BINARY, {}},
  };
  for (const Case &c : cases) {
    // data() of an empty vector may be null, so the Empty case needs the call to accept size 0
    // whatever the pointer is.
    ASSERT_EQ(SetPrinterDataW(h_, c.name, c.type, const_cast<BYTE *>(c.bytes.data()),
                              static_cast<DWORD>(c.bytes.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  for (const Case &c : cases) {
    // Starting needed at 99 shows that the call writes it: for the Empty case the expected size is
    // 0, which a zero start would hide.
    DWORD type = 0, needed = 99;
    BYTE buffer[16] = {};
    ASSERT_EQ(GetPrinterDataW(h_, c.name, &type, buffer, sizeof buffer, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(type, c.type);
    // This has to stop the test on a mismatch, because the next line reads needed bytes from a
    // 16-byte buffer.
    ASSERT_EQ(needed, c.bytes.size());
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + needed), c.bytes);
  }
}

TEST_F(SpoolerDataTest, DeleteAndReplace) {
  ASSERT_EQ(SetText(u"Value", u"one"), static_cast<DWORD>(ERROR_SUCCESS));
  // The second write differs in letter case and in length, 3 characters against 6, and must
  // replace the first value and not stand beside it.
  ASSERT_EQ(SetText(u"VALUE", u"second"), static_cast<DWORD>(ERROR_SUCCESS)) << "the same value again";
  std::vector<korvsetup::PrinterValue> values;
  ASSERT_TRUE(korvsetup::GetPrinterValues(printer_, &values));
  int count = 0;
  // Either spelling counts, so the test leaves open which one the store keeps. Two separate
  // entries would make count 2.
  for (const auto &v : values) count += v.name == u"Value" || v.name == u"VALUE";
  EXPECT_EQ(count, 1);
  EXPECT_EQ(DeletePrinterDataW(h_, u"value"), static_cast<DWORD>(ERROR_SUCCESS));
  // Deleting is not silent about a missing value: the second call reports that there was nothing
  // left to delete.
  EXPECT_EQ(DeletePrinterDataW(h_, u"value"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  DWORD type, needed;
  // If the value were still there, this size query would answer ERROR_MORE_DATA, so no buffer is
  // needed to prove it gone.
  EXPECT_EQ(GetPrinterDataW(h_, u"Value", &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SpoolerDataTest, KeyedValuesAreApartFromPlainOnes) {
  std::u16string name = u"Office Laser";
  LPBYTE bytes = reinterpret_cast<LPBYTE>(name.data());
  // "Office Laser" has 12 characters, so the size is 26 bytes. Reading size() + 1 units is allowed
  // because a std::u16string keeps a NUL behind its text.
  DWORD size = static_cast<DWORD>((name.size() + 1) * 2);
  ASSERT_EQ(SetPrinterDataExW(h_, u"DsSpooler", u"printerName", REG_SZ, bytes, size), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(SetPrinterDataExW(h_, u"DsDriver\\Sub", u"x", REG_SZ, bytes, size), static_cast<DWORD>(ERROR_SUCCESS));
  DWORD type = 0, needed = 0;
  WCHAR buffer[32];
  // Both the key and the value name are spelled in another case than when they were stored, and
  // both must still match.
  EXPECT_EQ(GetPrinterDataExW(h_, u"dsspooler", u"PRINTERNAME", &type, reinterpret_cast<LPBYTE>(buffer),
                              sizeof buffer, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(std::u16string(buffer), name);
  EXPECT_EQ(GetPrinterDataW(h_, u"printerName", &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND))
      << "a keyed value is not a plain one";
  // HelpFileName was stored by the installer, not by this test. ERROR_MORE_DATA to a size query
  // means that the keyed call found it.
  EXPECT_EQ(GetPrinterDataExW(h_, u"PrinterDriverData", u"HelpFileName", &type, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_MORE_DATA))
      << "plain values are the key PrinterDriverData";
  EXPECT_EQ(DeletePrinterDataExW(h_, u"DsSpooler", u"printerName"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataExW(h_, u"DsSpooler", u"printerName", &type, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Keys are listed as names one level down, values by index. The two values stored first give one
// key with a value and one key that has only a subkey.
TEST_F(SpoolerDataTest, EnumeratingKeysAndValues) {
  BYTE one[4] = {1, 0, 0, 0};
  ASSERT_EQ(SetPrinterDataExW(h_, u"DsSpooler", u"a", REG_DWORD, one, 4), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(SetPrinterDataExW(h_, u"DsDriver\\Sub", u"b", REG_DWORD, one, 4), static_cast<DWORD>(ERROR_SUCCESS));
  // Asks for the size, then fetches the names. *result holds the code of the last call made: the
  // first call's if it was anything but ERROR_MORE_DATA, otherwise the second's.
  auto subkeys = [&](const char16_t *key, DWORD *result) {
    DWORD needed = 0;
    std::set<std::u16string> out;
    *result = EnumPrinterKeyW(h_, key, nullptr, 0, &needed);
    if (*result != ERROR_MORE_DATA) return out;
    // needed counts bytes and the vector counts UTF-16 units, so 10 bytes become 5 elements.
    std::vector<WCHAR> list(needed / 2);
    *result = EnumPrinterKeyW(h_, key, list.data(), needed, &needed);
    // The list is a run of NUL-ended names closed by one more NUL. For "Sub", NUL, NUL the step is
    // 3 + 1 = 4, which lands on the closing NUL and ends the loop.
    for (const WCHAR *p = list.data(); *p != 0; p += std::u16string(p).size() + 1) out.insert(p);
    return out;
  };
  DWORD result = 0;
  // DsDriver is listed although no value was stored in it directly: writing to DsDriver\Sub made
  // it. Sub itself is missing here, since only the next level is given. The set makes the order
  // irrelevant.
  EXPECT_EQ(subkeys(u"", &result), (std::set<std::u16string>{u"PrinterDriverData", u"DsSpooler", u"DsDriver"}));
  EXPECT_EQ(subkeys(u"DsDriver", &result), std::set<std::u16string>{u"Sub"});
  EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(subkeys(u"DsSpooler", &result).empty());
  EXPECT_EQ(result, static_cast<DWORD>(ERROR_SUCCESS));
  // The returned set is empty for a missing key just as for a key without subkeys, so only the
  // result code tells the two apart.
  subkeys(u"NoSuchKey", &result);
  EXPECT_EQ(result, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // Every plain value once, by index.
  std::set<std::u16string> names;
  // Indexes run from 0 without gaps. The loop has no bound of its own and ends on
  // ERROR_NO_MORE_ITEMS, or on a failed assertion for any other error.
  for (DWORD i = 0;; ++i) {
    WCHAR name[64];
    BYTE data[256];
    DWORD nameNeeded = 0, type = 0, dataNeeded = 0;
    // Both room sizes are in bytes, so the 64 WCHARs of name are passed as 128.
    DWORD r = EnumPrinterDataW(h_, i, name, sizeof name, &nameNeeded, &type, data, sizeof data, &dataNeeded);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, static_cast<DWORD>(ERROR_SUCCESS));
    names.insert(name);
  }
  std::vector<korvsetup::PrinterValue> values;
  ASSERT_TRUE(korvsetup::GetPrinterValues(printer_, &values));
  // GetPrinterValues also returns a and b, the two keyed values: with 7 values in all, 5 names are
  // expected. A plain value skipped or given twice by the enumeration would make the set smaller.
  EXPECT_EQ(names.size(), values.size() - 2) << "the two keyed values are not enumerated";
  EXPECT_TRUE(names.count(u"HelpFileName"));
}

// All values of a key in one call answer as the reads of each value do.
TEST_F(SpoolerDataTest, AllValuesOfAKeyAtOnce) {
  BYTE one[4] = {1, 0, 0, 0};
  ASSERT_EQ(SetText(u"EmptyText", u""), static_cast<DWORD>(ERROR_SUCCESS));
  // A value without bytes must still be stored and listed, as an entry whose cbData is 0.
  ASSERT_EQ(SetPrinterDataW(h_, u"NoBytes", REG_BINARY, nullptr, 0), static_cast<DWORD>(ERROR_SUCCESS));
  // DSSPOOLER and DsSpooler are the same key. The odd size of 3 bytes matters as well: a name laid
  // directly behind such data would start on an odd address, which the alignment check below would
  // catch.
  ASSERT_EQ(SetPrinterDataExW(h_, u"DSSPOOLER", u"B", REG_BINARY, one, 3), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(SetPrinterDataExW(h_, u"DsSpooler", u"a", REG_DWORD, one, 4), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(SetPrinterDataExW(h_, u"DsSpooler\\Sub", u"c", REG_DWORD, one, 4), static_cast<DWORD>(ERROR_SUCCESS));
  // OnlySub exists only as the parent of Inner. It must answer success with no values, unlike
  // NoSuchKey, which is not found.
  ASSERT_EQ(SetPrinterDataExW(h_, u"OnlySub\\Inner", u"d", REG_DWORD, one, 4), static_cast<DWORD>(ERROR_SUCCESS));
  struct Row {
    const char16_t *key;
    DWORD result;
    size_t count;  // values given; ~0: as many as the plain values enumerated one by one
  };
  // DsSpooler expects 2 and not 3, because c lies in the subkey and values of subkeys are not part
  // of the parent's answer.
  const Row rows[] = {
      {u"PrinterDriverData", ERROR_SUCCESS, ~size_t{0}}, {u"printerdriverdata", ERROR_SUCCESS, ~size_t{0}},
      {u"DsSpooler", ERROR_SUCCESS, 2},                  {u"OnlySub", ERROR_SUCCESS, 0},
      {u"DsSpooler\\Sub", ERROR_SUCCESS, 1},            {u"NoSuchKey", ERROR_FILE_NOT_FOUND, 0},
      {u"", ERROR_INVALID_PARAMETER, 0},                 {nullptr, ERROR_INVALID_PARAMETER, 0},
  };
  size_t plain = 0;
  // plain goes up only after a successful call, since break skips the increment: with three
  // values, indexes 0 to 2 succeed, index 3 ends the loop and plain is 3.
  for (DWORD i = 0;; ++i, ++plain) {
    WCHAR name[64];
    BYTE data[4096];
    DWORD nameNeeded = 0, type = 0, dataNeeded = 0;
    if (EnumPrinterDataW(h_, i, name, sizeof name, &nameNeeded, &type, data, sizeof data, &dataNeeded) != ERROR_SUCCESS)
      break;
  }
  for (const Row &row : rows) {
    // A string cannot be built from a null pointer, so that row gets a label of its own.
    const std::u16string label = row.key != nullptr ? row.key : u"(none)";
    SCOPED_TRACE(std::string(label.begin(), label.end()));
    // count starts at 99 so that the checks for 0 below prove that the call wrote it.
    DWORD needed = 0, count = 99;
    DWORD result = EnumPrinterDataExW(h_, row.key, nullptr, 0, &needed, &count);
    // Rows without values are finished after the size query: there is nothing to fetch, so that
    // call already gives the final code.
    if (row.result != ERROR_SUCCESS || row.count == 0) {
      EXPECT_EQ(result, row.result);
      // For a key refused as an argument nothing is asked about count. It is checked only where
      // there was a key to look up.
      if (row.key != nullptr && row.key[0] != 0) {
        EXPECT_EQ(count, 0u);
      }
      continue;
    }
    ASSERT_EQ(result, static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(count, 0u) << "nothing given while the room is short";
    // The 16 spare bytes give block[needed] a place to be checked, and the fill shows whether it
    // was written.
    std::vector<BYTE> block(needed + 16, 0xEE);
    // One byte short has to fail as a whole. needed must hold the full size afterwards too,
    // because the next call passes it on.
    ASSERT_EQ(EnumPrinterDataExW(h_, row.key, block.data(), needed - 1, &needed, &count),
              static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(block[0], 0xEE) << "nothing copied into a short buffer";
    ASSERT_EQ(EnumPrinterDataExW(h_, row.key, block.data(), needed, &needed, &count), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(count, row.count == ~size_t{0} ? plain : row.count);
    EXPECT_EQ(block[needed], 0xEE) << "nothing written past the bytes asked for";
    // The block begins with an array of count entries. Their names and data lie in the same block,
    // so the entries are valid only while it lives.
    const auto *values = reinterpret_cast<const PRINTER_ENUM_VALUESW *>(block.data());
    for (DWORD i = 0; i < count; ++i) {
      const PRINTER_ENUM_VALUESW &v = values[i];
      ASSERT_EQ(reinterpret_cast<uintptr_t>(v.pValueName) % alignof(WCHAR), 0u) << "name " << i << " on an odd address";
      std::u16string name(v.pValueName);
      EXPECT_EQ(v.cbValueName, (name.size() + 1) * sizeof(WCHAR));
      // The data must lie within the bytes asked for. An entry of 0 bytes may point right at the
      // end, but a null pointer would fail here.
      ASSERT_GE(v.pData, block.data());
      ASSERT_LE(v.pData + v.cbData, block.data() + needed);
      // The extra byte keeps the buffer non-empty for a value of 0 bytes, and lets a single read
      // show a value one byte longer than the enumeration claimed.
      std::vector<BYTE> expect(v.cbData + 1);
      DWORD type = 0, got = 0;
      ASSERT_EQ(GetPrinterDataExW(h_, row.key, v.pValueName, &type, expect.data(), v.cbData + 1, &got),
                static_cast<DWORD>(ERROR_SUCCESS));
      EXPECT_EQ(type, v.dwType);
      ASSERT_EQ(got, v.cbData);
      EXPECT_EQ(std::memcmp(expect.data(), v.pData, got), 0);
    }
  }
  DWORD needed = 0, count = 0;
  // Both out pointers are required even for a size query. These calls would otherwise be valid
  // ones, so the code comes from the missing pointer or handle alone.
  EXPECT_EQ(EnumPrinterDataExW(h_, u"DsSpooler", nullptr, 0, nullptr, &count), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(EnumPrinterDataExW(h_, u"DsSpooler", nullptr, 0, &needed, nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(EnumPrinterDataExW(nullptr, u"DsSpooler", nullptr, 0, &needed, &count), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SpoolerDataTest, AnotherProcessSeesTheSameStore) {
  ASSERT_EQ(SetText(u"FromParent", u"p"), static_cast<DWORD>(ERROR_SUCCESS));
  // The child starts with a copy of the parent's memory, so its finding FromParent proves little
  // alone. The stronger proof is the other direction: what the child writes afterwards can reach
  // the parent only through a shared store.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE h = nullptr;
    DWORD type, needed;
    int code = 0;
    // A gtest failure in the child would not count in the parent, so the first step that fails is
    // reported as the exit code: 1 for opening, 2 for reading, 3 for writing.
    if (!OpenPrinterW(printer_.c_str(), &h, nullptr)) code = 1;
    else if (GetPrinterDataW(h, u"FromParent", &type, nullptr, 0, &needed) != ERROR_MORE_DATA) code = 2;
    else if (SetPrinterDataW(h, u"FromChild", REG_BINARY, reinterpret_cast<LPBYTE>(&type), 4) != ERROR_SUCCESS) code = 3;
    // _exit leaves without running exit handlers or destructors, so the child does not carry out
    // the fixture's clean-up on the machine the parent still uses.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit code has a meaning only after a normal exit. A child ended by a signal is caught
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  DWORD type, needed;
  EXPECT_EQ(GetPrinterDataW(h_, u"FromChild", &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(needed, 4u);
}

}  // namespace

namespace {

// The store is outside input too: damaged lines are dropped, the rest of the printer stays.
TEST_F(SpoolerDataTest, DamagedStoreLinesAreDropped) {
  std::filesystem::path file;
  // The directory gives its entries in no fixed order, so the file is found by its contents.
  for (const auto &e : std::filesystem::directory_iterator(machine_.HostPath("spooler/printers"))) {
    std::string text = ReadHost(e.path().string());
    if (text.find("devmode") == std::string::npos && text.find("port 004c005000540031003a") != std::string::npos)
      file = e.path();
  }
  ASSERT_FALSE(file.empty()) << "the local printer's file";
  {
    // The records as a file written before files were sealed (no first and end lines):
    // such a file is read line by line, each line checked on its own.
    std::string text = ReadHost(file.string());
    // first is the start of the second line and last the start of the final one; searching from
    // size - 2 skips the closing newline. For "korvstate 1\nname x\nend\n", 23 characters, first
    // is 12 and last is 19, which leaves "name x\n".
    size_t first = text.find('\n') + 1, last = text.rfind('\n', text.size() - 2) + 1;
    ASSERT_EQ(text.compare(0, first, "korvstate 1\n"), 0);
    // The stream is closed at the end of this block, which puts the lines on disk before the
    // spooler is asked again.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text.substr(first, last - first);
    out << "value 00 0041 4 0100\n"                 // odd-length key
        << "value 0041 0042 x 00\n"                 // type not a number
        << "value 0041 0043 3 zz\n"                 // data not hex
        << "devmode 0\n"                            // odd hex
        << "job 1\n"                                // too short
        << "\x01\x02 garbage \xff\n"
        << "value 005000720069006e00740065007200440072006900760065007200440061007400610 0044 3 00\n";
  }
  DWORD type, needed;
  EXPECT_EQ(GetPrinterDataW(h_, u"HelpFileName", &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_MORE_DATA))
      << "the good values are still there";
  std::vector<BYTE> block;
  EXPECT_FALSE(GetPrinterW(h_, 2, nullptr, 0, &needed));
  block.resize(needed);
  ASSERT_TRUE(GetPrinterW(h_, 2, block.data(), needed, &needed));
  // The damaged devmode line must count as no DEVMODE at all, not as an empty or partial one.
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W *>(block.data())->pDevMode, nullptr);
  std::vector<korvsetup::PrinterValue> values;
  ASSERT_TRUE(korvsetup::GetPrinterValues(printer_, &values));
  // Two of the damaged lines carry the key 0041, which is A in UTF-16 hex. Had one of them been
  // accepted, it would turn up here.
  for (const auto &v : values) EXPECT_NE(v.key, u"A");

  // The name is the one record a printer cannot do without: when it cannot be read, the loss is
  // the whole printer and not just a line.
  WriteHost(file.string(), "name zz\n");
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterW(printer_.c_str(), &h, nullptr)) << "a printer without a readable name is gone";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

// Writing and deleting need the administer right: a handle opened for use only reads.
TEST_F(SpoolerDataTest, AUseOnlyHandleReadsButCannotWrite) {
  BYTE value[4] = {1, 2, 3, 4};
  // h_ was opened without asking for a certain access and may write here, so the refusals below
  // come from the access asked for in defaults.
  ASSERT_EQ(SetPrinterDataW(h_, u"Kept", REG_BINARY, value, 4), static_cast<DWORD>(ERROR_SUCCESS));
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE use = nullptr;
  ASSERT_TRUE(OpenPrinterW(printer_.c_str(), &use, &defaults));
  // These bytes differ from the stored ones, so a write that went through despite its error code
  // would show in the comparison below.
  BYTE other[4] = {9, 9, 9, 9};
  EXPECT_EQ(SetPrinterDataW(use, u"Kept", REG_BINARY, other, 4), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Naming the plain values by their key must not be a way round the access check.
  EXPECT_EQ(SetPrinterDataExW(use, u"PrinterDriverData", u"New", REG_BINARY, other, 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DeletePrinterDataW(use, u"Kept"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD type = 0, needed = 0;
  BYTE read[4] = {};
  // Reading after the refused calls proves two things: the handle may read, and neither the write
  // nor the delete changed Kept.
  EXPECT_EQ(GetPrinterDataW(use, u"Kept", &type, read, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(std::memcmp(read, value, 4), 0);
  EXPECT_EQ(GetPrinterDataW(use, u"New", &type, read, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(use);
}

}  // namespace
