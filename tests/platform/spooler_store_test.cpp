// The spooler's state files: a file cut short or changed is damage (its printer cannot be
// opened and no call writes over it), a stored DEVMODE too short for what it says counts
// as none, a file unchanged on disk is not read again while a change by another process is
// seen by the next call, and a value is found by its name without regard to case.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test/files_controls.h"
#include "platform_test/machine_setup.h"
#include "platform_test_util.h"
#include "printer_fixture.h"

namespace {

using korvtest::SamplePrinterTest;

class SpoolerStoreTest : public SamplePrinterTest {
 protected:
  // The host path of the state file that holds the printer's name.
  std::string PrinterFile(const std::u16string &name) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex = "name ";
    for (char16_t c : name) {
      for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(c >> shift) & 15];
    }
    for (const auto &e : std::filesystem::directory_iterator(machine_.HostPath("spooler/printers"))) {
      if (ReadHost(e.path().string()).find(hex + "\n") != std::string::npos) return e.path().string();
    }
    return std::string();
  }
  std::vector<BYTE> Query(HANDLE h, DWORD level) {
    DWORD needed = 0;
    GetPrinterW(h, level, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    EXPECT_TRUE(GetPrinterW(h, level, block.data(), needed, &needed)) << "level " << level;
    return block;
  }
};

}  // namespace

TEST_F(SpoolerStoreTest, CutOrChangedPrinterFileIsDamageAndNeverWrittenOver) {
  ASSERT_TRUE(korvsetup::SetPrinterText(printer_, u"Note", u"kept"));
  const std::string file = PrinterFile(printer_);
  ASSERT_FALSE(file.empty());
  const std::string whole = ReadHost(file);
  std::vector<std::string> damaged;
  for (size_t cut = 0; cut < whole.size(); cut += (cut < 40 || cut + 40 > whole.size()) ? 1 : 7)
    damaged.push_back(whole.substr(0, cut));
  std::string changed = whole;
  changed[whole.size() / 2] = changed[whole.size() / 2] == '0' ? '1' : '0';
  damaged.push_back(changed);
  int opened = 0;
  for (const std::string &bytes : damaged) {
    WriteHost(file, bytes);
    HANDLE h = nullptr;
    if (OpenPrinterW(printer_.c_str(), &h, nullptr)) {
      ++opened;
      ClosePrinter(h);
    }
    EXPECT_FALSE(korvsetup::SetPrinterText(printer_, u"Note", u"changed")) << bytes.size() << " bytes";
    EXPECT_FALSE(korvsetup::AddPrinter({printer_, u"", u"", u"LPT1:", driver_, u"", u"", 0, 0}));
    EXPECT_FALSE(korvsetup::DeletePrinter(printer_));
    ASSERT_EQ(ReadHost(file), bytes) << "a damaged printer file was written over";
    EXPECT_EQ(korvsetup::DamagedStateFiles(), std::vector<std::string>{file}) << bytes.size() << " bytes";
  }
  EXPECT_EQ(opened, 0) << "printers opened from a damaged file";
  WriteHost(file, whole);
  HANDLE h = Open(printer_);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(korvsetup::DamagedStateFiles().empty());
}

// A stored DEVMODE is handed out only when it is one by SetPrinterW's rule: at least 76 bytes
// (through dmFields), a dmSize of at least 76, and dmSize + dmDriverExtra bytes present.
TEST_F(SpoolerStoreTest, StoredDevmodeTooShortForItsFieldsIsNone) {
  struct Row {
    const char *what;
    size_t bytes;
    WORD dmSize, dmDriverExtra;
    bool handedOut;
  };
  const Row rows[] = {
      {"one byte", 1, 0, 0, false},
      {"two bytes", 2, 0, 0, false},
      {"short of dmFields", 75, 75, 0, false},
      {"dmSize under 76", 80, 40, 0, false},
      {"short of its driver extra", sizeof(DEVMODEW) + 10, sizeof(DEVMODEW), 20, false},
      {"through dmFields", 76, 76, 0, true},
      {"whole with its extra", sizeof(DEVMODEW) + 20, sizeof(DEVMODEW), 20, true},
  };
  HANDLE h = Open(printer_);
  ASSERT_NE(h, nullptr);
  for (const Row &row : rows) {
    std::vector<uint8_t> bytes(row.bytes, 0x41);
    if (row.bytes >= offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) {
      std::memcpy(bytes.data() + offsetof(DEVMODEW, dmSize), &row.dmSize, sizeof(WORD));
      std::memcpy(bytes.data() + offsetof(DEVMODEW, dmDriverExtra), &row.dmDriverExtra, sizeof(WORD));
    }
    ASSERT_TRUE(korvsetup::SetStoredDevmode(printer_, bytes.data(), bytes.size()));
    std::vector<BYTE> two = Query(h, 2);
    const DEVMODEW *dm = reinterpret_cast<const PRINTER_INFO_2W *>(two.data())->pDevMode;
    EXPECT_EQ(dm != nullptr, row.handedOut) << row.what << ", level 2";
    std::vector<BYTE> eight = Query(h, 8);
    EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_8W *>(eight.data())->pDevMode != nullptr, row.handedOut)
        << row.what << ", level 8";
    if (dm != nullptr) {
      EXPECT_EQ(dm->dmSize, row.dmSize) << row.what;
    }
  }
  // The user's own DEVMODE follows the same rule: a stored short one is none.
  std::vector<uint8_t> mine(sizeof(DEVMODEW), 0);
  reinterpret_cast<DEVMODEW *>(mine.data())->dmSize = sizeof(DEVMODEW);
  PRINTER_INFO_9W nine{reinterpret_cast<LPDEVMODEW>(mine.data())};
  ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&nine), 0));
  EXPECT_NE(reinterpret_cast<const PRINTER_INFO_9W *>(Query(h, 9).data())->pDevMode, nullptr);
  const std::string file = PrinterFile(printer_);
  std::string text = ReadHost(file);
  size_t at = text.find("userdevmode ");
  ASSERT_NE(at, std::string::npos);
  size_t hex = text.find(' ', at + 12) + 1;
  size_t end = text.find('\n', hex);
  // Written as a file from before sealing: its records only, the user's DEVMODE cut to two bytes.
  std::string records = text.substr(0, hex) + "4100" + text.substr(end);
  records = records.substr(records.find('\n') + 1);
  records = records.substr(0, records.rfind('\n', records.size() - 2) + 1);
  WriteHost(file, records);
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_9W *>(Query(h, 9).data())->pDevMode, nullptr);
}

TEST_F(SpoolerStoreTest, UnchangedFileIsNotReadAgainAndAnotherProcessesWriteIsSeen) {
  HANDLE h = Open(printer_);
  ASSERT_NE(h, nullptr);
  Query(h, 2);
  DWORD before = KorvTestStateFileReads();
  for (int i = 0; i < 20; ++i) Query(h, 2);
  EXPECT_EQ(KorvTestStateFileReads(), before) << "state files read with nothing changed on disk";
  // A write by another process replaces the file: the next call reads it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(korvsetup::SetPrinterText(printer_, u"Note", u"from the child") ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  WCHAR text[32] = {};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(h, u"Note", &type, reinterpret_cast<LPBYTE>(text), sizeof(text), &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(std::u16string(text), u"from the child");
  EXPECT_EQ(KorvTestStateFileReads(), before + 1);
  // A change in place (same file, other size) is seen too.
  const std::string file = PrinterFile(printer_);
  std::string records = ReadHost(file);
  Query(h, 2);
  before = KorvTestStateFileReads();
  WriteHost(file, records.substr(0, records.size() - 1));
  HANDLE again = nullptr;
  EXPECT_FALSE(OpenPrinterW(printer_.c_str(), &again, nullptr)) << "the cut file is read again";
  EXPECT_EQ(KorvTestStateFileReads(), before + 1);
}

TEST_F(SpoolerStoreTest, ValueIsFoundWithoutRegardToCaseAndTheFirstOfTwoSpellingsWins) {
  HANDLE h = Open(printer_);
  ASSERT_NE(h, nullptr);
  auto set = [&](const char16_t *name, const std::u16string &text) {
    return SetPrinterDataW(h, name, REG_SZ, reinterpret_cast<LPBYTE>(const_cast<char16_t *>(text.c_str())),
                           static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  };
  auto get = [&](const char16_t *name) {
    WCHAR text[32] = {};
    DWORD type = 0, needed = 0;
    const DWORD error = GetPrinterDataW(h, name, &type, reinterpret_cast<LPBYTE>(text), sizeof(text), &needed);
    return error == ERROR_SUCCESS ? std::u16string(text) : std::u16string(u"error ") + char16_t(u'0' + error % 10);
  };
  ASSERT_EQ(set(u"Twin", u"one"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(get(u"tWIN"), u"one");
  // A file written elsewhere may hold a second spelling of the same name after the first.
  const std::string file = PrinterFile(printer_);
  std::string records = ReadHost(file);
  records = records.substr(records.find('\n') + 1);
  records = records.substr(0, records.rfind('\n', records.size() - 2) + 1);
  const size_t line = records.find(" 005400770069006e ");  // "Twin" as the store spells names
  ASSERT_NE(line, std::string::npos);
  const size_t start = records.rfind('\n', line) + 1, end = records.find('\n', line) + 1;
  std::string second = records.substr(start, end - start);
  second.replace(second.find(" 005400770069006e "), 18, " 005400570049004e ");  // "TWIN"
  const size_t data = second.rfind(' ') + 1;
  second.replace(data, second.size() - 1 - data, "740077006f000000");  // "two"
  records.insert(end, second);
  WriteHost(file, records);
  EXPECT_EQ(get(u"TWIN"), u"one");
  EXPECT_EQ(get(u"twin"), u"one");
  // All values at once give the same first spelling, and it alone.
  DWORD needed = 0, count = 0;
  ASSERT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", nullptr, 0, &needed, &count), static_cast<DWORD>(ERROR_MORE_DATA));
  std::vector<BYTE> all(needed);
  ASSERT_EQ(EnumPrinterDataExW(h, u"PrinterDriverData", all.data(), needed, &needed, &count),
            static_cast<DWORD>(ERROR_SUCCESS));
  std::vector<std::u16string> twins;
  for (DWORD i = 0; i < count; ++i) {
    const PRINTER_ENUM_VALUESW &v = reinterpret_cast<const PRINTER_ENUM_VALUESW *>(all.data())[i];
    std::u16string name(v.pValueName);
    if (name == u"Twin" || name == u"TWIN") twins.push_back(name + u"=" + reinterpret_cast<const char16_t *>(v.pData));
  }
  EXPECT_EQ(twins, std::vector<std::u16string>{u"Twin=one"});
  // A write changes the first spelling, and readers see the change.
  ASSERT_EQ(set(u"tWiN", u"three"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(get(u"TWIN"), u"three");
  EXPECT_EQ(get(u"Missing"), u"error 2");
}
