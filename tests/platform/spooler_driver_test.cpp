// The printer installer and the driver information it leaves behind: files in the
// driver folder, GetPrinterDriverW and the driver folder, plus the forms and jobs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "printer_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks what the printer installer leaves on the machine and how the spooler reports it.
// QueryDriver makes the usual two calls, one for the size and one for the contents, and HostOf
// turns the reported Windows paths into host paths so that the files can be looked up. The tests
// on SpoolerDriverTest start from the installed sample printer; those on InstallerManifestTest
// write a manifest first and run the installer themselves. The structures returned by the spooler
// point into the block they came in, so that block must outlive their use.
std::vector<BYTE> QueryDriver(HANDLE h, LPCWSTR environment, DWORD level) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(h, environment, level, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> block(needed);
  EXPECT_TRUE(GetPrinterDriverW(h, environment, level, block.data(), needed, &needed));
  return block;
}

// Turns backslashes into slashes and narrows each character, so it suits ASCII paths only. Letter
// case is kept and must match the host's files where the file system tells cases apart.
std::string HostOf(const std::u16string &windowsPath) {
  std::string host;
  for (char16_t c : windowsPath) host += c == u'\\' ? '/' : static_cast<char>(c);
  return host;
}

class SpoolerDriverTest : public korvtest::SamplePrinterTest {};

TEST_F(SpoolerDriverTest, InstalledFilesAreWhereTheDriverInformationSays) {
  HANDLE h = Open(printer_);
  // Without an environment the call answers for the machine's own one, which is reported as
  // "Windows x64" below.
  std::vector<BYTE> block = QueryDriver(h, nullptr, 3);
  const DRIVER_INFO_3W *info = reinterpret_cast<const DRIVER_INFO_3W *>(block.data());
  const std::u16string folder = KORV_DRIVER_VERSION_DIRECTORY;
  EXPECT_EQ(info->cVersion, 3u);
  EXPECT_EQ(std::u16string(info->pName), driver_);
  EXPECT_EQ(std::u16string(info->pEnvironment), u"Windows x64");
  EXPECT_EQ(std::u16string(info->pDriverPath), folder + u"QV7LW120.DLL");
  EXPECT_EQ(std::u16string(info->pConfigFile), folder + u"QV7LW130.DLL");
  EXPECT_EQ(std::u16string(info->pDataFile), folder + u"QV7LWM93.QPD");
  EXPECT_EQ(std::u16string(info->pHelpFile), folder + u"QV7LWRus.hlp");

  std::vector<std::u16string> dependents;
  // The names stand one behind the other, each with its NUL, and one more NUL ends the list. Each
  // step is the name's length plus one: after "ok.ini" the next name is 7 units on.
  for (const WCHAR *p = info->pDependentFiles; *p != 0; p += std::u16string(p).size() + 1) dependents.push_back(p);
  ASSERT_EQ(dependents.size(), 5u);
  EXPECT_EQ(dependents.front(), folder + u"QV7LW140.DLL");

  // Every named file is in the machine's driver folder.
  std::vector<std::u16string> all = dependents;
  // With the five dependents this makes nine paths to look for on the host.
  for (LPWSTR p : {info->pDriverPath, info->pConfigFile, info->pDataFile, info->pHelpFile}) all.push_back(p);
  // Windows\x.dll on drive C is looked for as drives/c/Windows/x.dll in the machine's host folder.
  for (const auto &path : all) {
    std::string relative = HostOf(path.substr(3));  // after "C:\"
    EXPECT_TRUE(fs::is_regular_file(machine_.HostPath("drives/c/" + relative))) << relative;
  }
  // The libraries are the built ones, byte for byte in size.
  EXPECT_EQ(fs::file_size(machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LW130.DLL")),
            fs::file_size(korvtest::LibDir() + "/libkorvui.so"));

  // Level 2 is the first part of level 3.
  std::vector<BYTE> two = QueryDriver(h, u"windows X64", 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const DRIVER_INFO_2W *>(two.data())->pConfigFile),
            folder + u"QV7LW130.DLL");
}

TEST_F(SpoolerDriverTest, EnvironmentsAndLevels) {
  HANDLE h = Open(printer_);
  DWORD needed = 0;
  struct Case {
    const char16_t *environment;
    DWORD level;
    DWORD error;
  };
  // Three refusals with three codes: an environment that is known but has no driver installed, a
  // name that is no environment at all, and a level that does not exist.
  for (const Case &c : {Case{u"Windows NT x86", 3, ERROR_UNKNOWN_PRINTER_DRIVER},
                        Case{u"Plan 9", 3, ERROR_INVALID_ENVIRONMENT}, Case{nullptr, 4, ERROR_INVALID_LEVEL}}) {
    EXPECT_FALSE(GetPrinterDriverW(h, c.environment, c.level, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), c.error);
  }
  WCHAR folder[MAX_PATH];
  // The room is given in bytes although the buffer holds WCHARs: MAX_PATH is 260, so sizeof folder
  // is 520.
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed));
  EXPECT_EQ(std::u16string(folder), KORV_DRIVER_DIRECTORY);
  // needed must have been set by the successful call above as well. Two bytes less is one WCHAR
  // less, so the path would fit but its NUL would not. Had needed stayed 0, the subtraction would
  // wrap to a huge size.
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), needed - 2, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(SpoolerDriverTest, ManifestPrinterDataIsInstalled) {
  HANDLE h = Open(printer_);
  WCHAR text[64];
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(h, u"HelpFileName", &type, reinterpret_cast<LPBYTE>(text), sizeof text, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::u16string(text), u"QV7LWRus.hlp");
  // The name has 12 characters, so the size is 26 bytes.
  EXPECT_EQ(needed, (std::u16string(text).size() + 1) * 2) << "REG_SZ with its NUL";
}

// A sample folder of the test's own, to feed the installer bad manifests.
class InstallerManifestTest : public MachineTest {
 protected:
  // Repeated calls in a test use the same folder and replace the manifest of the call before. The
  // streams are temporaries, closed at the end of their statements, so both files are complete on
  // return. No libraries are placed here, as the installer takes those from the library folder it
  // is given.
  std::string MakeSample(const std::string &manifest) {
    std::string dir = machine_.HostPath("sample");
    fs::create_directories(dir + "/driver");
    std::ofstream(dir + "/install.ini") << manifest;
    std::ofstream(dir + "/driver/DATA.QPD") << "data";
    return dir;
  }
};

TEST_F(InstallerManifestTest, RefusesManifestsThatWouldLeaveTheDriverFolder) {
  // A [Driver] section with the fields the installer wants. Most cases append their sections to
  // it; the two about the driver section itself spell out their own.
  const std::string good = "[Driver]\nName=D\nDriverPath=A.DLL\nConfigFile=B.DLL\nDataFile=DATA.QPD\n";
  struct Case {
    const char *what;
    std::string manifest;
  };
  const std::vector<Case> cases = {
      {"path in a library name", good + "[Libraries]\n..\\..\\evil.dll=korvui\n[Printer]\nName=P\n"},
      {"unknown library", good + "[Libraries]\nA.DLL=../../etc/x\n[Printer]\nName=P\n"},
      {"path in a dependent file", "[Driver]\nName=D\nDriverPath=A.DLL\nConfigFile=B.DLL\nDataFile=DATA.QPD\n"
                                   "DependentFiles=ok.ini,sub/x.ini\n[Printer]\nName=P\n"},
      {"no data file", "[Driver]\nName=D\nDriverPath=A.DLL\nConfigFile=B.DLL\n[Printer]\nName=P\n"},
      {"printer name with a backslash", good + "[Printer]\nName=\\\\X\\Y\n"},
      {"bad attributes", good + "[Printer]\nName=P\nAttributes=lots\n"},
      {"row outside a section", "Name=D\n" + good},
  };
  for (const Case &c : cases) {
    std::string dir = MakeSample(c.manifest);
    std::string error;
    // The result pointer may be null when the caller does not want the list of files. The reason
    // for a refusal must come back in error.
    EXPECT_FALSE(korvsetup::InstallSamplePrinter(dir, korvtest::LibDir(), nullptr, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_FALSE(fs::exists(machine_.HostPath("drives/c/Windows/evil.dll"))) << c.what;
  }
  // Checked once after the loop: no refused manifest may have left a printer behind, not even
  // those whose [Printer] section was fine.
  EXPECT_TRUE(korvsetup::ListPrinters().empty());
  std::string error;
  EXPECT_FALSE(korvsetup::InstallSamplePrinter(machine_.HostPath("nowhere"), korvtest::LibDir(), nullptr, &error));
}

TEST_F(InstallerManifestTest, DwordValuesAndDefaults) {
  // The manifest has a comment line, two library rows that map a file name to a built library, and
  // no Attributes row, so the attributes have to come from the default.
  std::string dir = MakeSample(
      "; comment\n[Driver]\nName=D\nDriverPath=A.DLL\nConfigFile=B.DLL\nDataFile=DATA.QPD\n"
      "[Libraries]\nA.DLL=korvgr\nB.DLL=korvui\n[Printer]\nName=P\n[PrinterData]\nCount=dword:0x10\nText=x y\n");
  korvsetup::InstallResult result;
  std::string error;
  ASSERT_TRUE(korvsetup::InstallSamplePrinter(dir, korvtest::LibDir(), &result, &error)) << error;
  // A.DLL and B.DLL from the built libraries and DATA.QPD from the sample folder.
  EXPECT_EQ(result.files.size(), 3u);
  korvsetup::PrinterSpec spec;
  ASSERT_TRUE(korvsetup::GetPrinter(u"P", &spec));
  EXPECT_EQ(spec.attributes, static_cast<DWORD>(PRINTER_ATTRIBUTE_LOCAL)) << "a local printer by default";
  std::vector<korvsetup::PrinterValue> values;
  ASSERT_TRUE(korvsetup::GetPrinterValues(u"P", &values));
  // The manifest's two rows are the printer's only values: the installer adds none of its own.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].type, static_cast<DWORD>(REG_DWORD));
  // dword:0x10 is read as hexadecimal, 16, and stored as four bytes with the lowest first.
  EXPECT_EQ(values[0].data, (std::vector<uint8_t>{0x10, 0, 0, 0}));
  EXPECT_EQ(values[1].type, static_cast<DWORD>(REG_SZ));
  // Three characters and the NUL make 4 units, 8 bytes. The blank inside the value is kept.
  EXPECT_EQ(values[1].data.size(), 8u) << "\"x y\" and its NUL";
}

TEST_F(SpoolerDriverTest, FormsAreInThousandthsOfAMillimetre) {
  HANDLE h = Open(printer_);
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(EnumFormsW(h, 1, block.data(), needed, &needed, &count));
  const FORM_INFO_1W *forms = reinterpret_cast<const FORM_INFO_1W *>(block.data());
  // Both start as false, so a form that is missing from the list fails just like one of the wrong
  // size.
  bool a4 = false, letter = false;
  for (DWORD i = 0; i < count; ++i) {
    std::u16string name = forms[i].pName;
    // A4 is 210 by 297 mm, so 210000 by 297000.
    if (name == u"A4") a4 = forms[i].Size.cx == 210000 && forms[i].Size.cy == 297000;
    // Letter is 8.5 by 11 inches: 8.5 * 25.4 = 215.9 mm and 11 * 25.4 = 279.4 mm. The imageable
    // area reaches down to the full height, so the form itself carries no bottom margin.
    if (name == u"Letter") letter = forms[i].Size.cx == 215900 && forms[i].ImageableArea.bottom == 279400;
  }
  EXPECT_TRUE(a4);
  EXPECT_TRUE(letter);
}

TEST_F(SpoolerDriverTest, JobsByIdAtBothLevels) {
  // The job is put into the queue by the test helper, not by printing. An id of 0 would mean that
  // it was not added.
  DWORD id = korvsetup::AddPrinterJob(printer_, u"ann", u"Report.docx");
  ASSERT_NE(id, 0u);
  HANDLE h = Open(printer_);
  DWORD needed = 0;
  EXPECT_FALSE(GetJobW(h, id, 1, nullptr, 0, &needed));
  std::vector<BYTE> block(needed);
  ASSERT_TRUE(GetJobW(h, id, 1, block.data(), needed, &needed));
  const JOB_INFO_1W *one = reinterpret_cast<const JOB_INFO_1W *>(block.data());
  EXPECT_EQ(std::u16string(one->pUserName), u"ann");
  EXPECT_EQ(std::u16string(one->pDocument), u"Report.docx");
  EXPECT_FALSE(GetJobW(h, id, 2, nullptr, 0, &needed));
  // Level 2 needs a size of its own. Refilling the block ends the life of what one points to, so
  // one must not be used from here on.
  block.assign(needed, 0);
  ASSERT_TRUE(GetJobW(h, id, 2, block.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<const JOB_INFO_2W *>(block.data())->pDocument), u"Report.docx");
  // Only one job was added, so the next id names none. An unknown job is reported as a bad
  // parameter, even on a size query.
  EXPECT_FALSE(GetJobW(h, id + 1, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
