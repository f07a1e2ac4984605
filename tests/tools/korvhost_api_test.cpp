// korvhost api over the sample printer: the negotiated levels, a handle and its last error,
// the available ids; gets of statuses and a refused set that leaves every status as before; a
// printer that does not exist gets no handle and a failing status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host_run.h"
#include "printer_fixture.h"
#include "temp_machine.h"

namespace {

class KorvhostApi : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

TEST_F(KorvhostApi, LevelsShowTheNegotiationAndTheHandle) {
  struct Case {
    const char *args;
    int code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"api levels 'KORV Sample Laser' --init 16", 0,
       {"driver level: 16\n", "current level: 16\n", "last error: 0\n"}},
      {"api levels 'KORV Sample Laser' --init 9", 0, {"driver level: 16\n", "current level: 9\n", "last error: 0\n"}},
      {"api levels 'KORV Sample Laser'", 0, {"driver level: 16\n", "current level: 3\n", "last error: -1"}},
      {"api levels 'No Such Printer' --init 16", 1, {"driver level: 3\n", "current level: 3\n", "handle: 0\n"}},
      {"api levels 'KORV Sample Laser' --init x", 2, {}},
      {"api other 'KORV Sample Laser'", 2, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << run.out;
    for (const std::string &line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    if (c.code == 0) {
      EXPECT_EQ(run.out.find("handle: 0\n"), std::string::npos) << run.out;
    }
  }
}

TEST_F(KorvhostApi, StatusAndSetShowTheEnginesAnswers) {
  struct Case {
    const char *args;
    int code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"api levels 'KORV Sample Laser' --init 16", 0,
       {"statuses: 1-36 38-43 45-79 257-262 264-269\n", "capabilities: 1-57 60-67 69-127 257-272 274-282 0x30000\n",
        "capability 0: 64 bytes: FF FF FF FF F7 EF"}},
      {"api levels 'KORV Sample Laser' --init 5", 0, {"capability 0: 32 bytes: FF FF FF FF F0 00"}},
      {"api set 'KORV Sample Laser' 36 --level 16", 0,
       {"KORVDrvSetStatus(36): -1\n", "last error: 100\n", "changed statuses: none\n",
        "rolled back: every status reads as before\n"}},
      {"api set 'KORV Sample Laser' 37 version=1 @28=1 --mode 2", 0, {"KORVDrvSetStatus(37): -1\n", "last error: 2\n"}},
      {"api status 'KORV Sample Laser' 9 36 --level 16", 0, {"status 9: 32, version 1:\n  copies=1\n", "status 36: -1"}},
      {"api set 'KORV Sample Laser' 2 colour=1", 2, {}},
      {"api set 'KORV Sample Laser' 2 @x=1", 2, {}},
      {"api status 'KORV Sample Laser' nine", 2, {}},
      {"api status 'KORV Sample Laser' 50 --sub 248", 0, {"status 50: 300", "  punch name \""}},
      {"api status 'KORV Sample Laser' 50 --sub 0", 0, {"  driverVersion=\"9.00\"\n", "  text=\"6.654\"\n"}},
      {"api status 'KORV Sample Laser' 50 --sub x", 2, {}},
      {"api set 'No Such Printer' 2", 1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << run.out;
    for (const std::string &line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
}

// api set by field name on the sample whose duplex has a right-edge binding and margins: the
// example of the help sets and reads back by name; a field not named keeps what the get gave
// it; the header's names and the snake-case ones both name a field, in any case; an unknown field or a value that does not fit its
// field exits 2 before anything is set, naming the record's fields or the field's limit.
TEST_F(KorvhostApi, SetTakesTheRecordsFieldsByName) {
  const std::string model = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD");
  std::string text;
  {
    std::ifstream in(model, std::ios::binary);
    ASSERT_TRUE(in.good());
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  const std::string longEdge = "*QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_L_P: \"LONGEDGE\"";
  ASSERT_NE(text.find(longEdge), std::string::npos);
  text.insert(text.find(longEdge) + longEdge.size(), "\n*QPD_IDC_EDIT_CHOICE_DUPLEX_TYPE IDB_E_DUP_R_P: \"RIGHT\"");
  text += "\n*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN_FACE: Numeric\n*NumericValue: \"1 0 0 2400 0 0 1 1\"\n*CloseUI\n"
          "*OpenUI *QPD_IDC_EDIT_EDIT_MARGIN_BACK: Numeric\n*NumericValue: \"1 0 0 2400 0 0 1 1\"\n*CloseUI\n";
  korvtest::WriteModelFile(model, text);

  struct Case {
    const char *args;
    int code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"api set 'KORV Sample Laser' 15 type=2 margin_odd=50 margin_even=80 switch=1", 0,
       {"KORVDrvSetStatus(15): 0\n", "status 15: 32, version 1:\n  type=2\n  margin_odd=50\n  margin_even=80\n  switch=1\n"}},
      // Each run starts from the printer's stored settings: the get fills type 3 and switch 0,
      // and only the fields named change.
      {"api set 'KORV Sample Laser' 15 marginOdd=20 Margin_Even=30 SWITCH=1", 0,
       {"KORVDrvSetStatus(15): 0\n", "  type=3\n  margin_odd=20\n  margin_even=30\n  switch=1\n"}},
      // The paper size alone: the width and length of A5 come back from the get.
      {"api set 'KORV Sample Laser' 7 paper_size=11", 0,
       {"KORVDrvSetStatus(7): 0\n", "  paper_size=11\n  width=1480\n  length=2100\n"}},
      {"api set 'KORV Sample Laser' 9 copies=0x7", 0, {"KORVDrvSetStatus(9): 0\n", "  copies=7\n"}},
      // The chapter record's switch and first page by their short names; without chapter
      // pages the switch stays off.
      {"api set 'KORV Sample Laser' 67 switch=1 operation=0 page=5", 0,
       {"KORVDrvSetStatus(67): 0\n", "  switch=0\n  operation=0\n  count=0\n  entry=0\n  page=0\n"}},
      // Names for any status: the version, and a u32 at an offset.
      {"api set 'KORV Sample Laser' 37 version=1 @28=1", 0, {"KORVDrvSetStatus(37): -1\n"}},
      // A refused value is the API's answer, not a usage error.
      {"api set 'KORV Sample Laser' 9 copies=0", 0, {"KORVDrvSetStatus(9): -1\n", "rolled back: every status reads as before\n"}},
      {"api set 'KORV Sample Laser' 15 colour=1", 2, {"status 15 has no field \"colour\" (its fields: version type margin_odd margin_even switch)"}},
      {"api set 'KORV Sample Laser' 15 type=-1", 2, {"type of status 15: \"-1\" is not a number from 0 to 4294967295"}},
      {"api set 'KORV Sample Laser' 15 switch=4294967296", 2, {"is not a number from 0 to 4294967295"}},
      {"api set 'KORV Sample Laser' 15 type=", 2, {"is not a number"}},
      {"api set 'KORV Sample Laser' 40 value=40000", 2, {"value of status 40: \"40000\" is not a number from -32768 to 32767"}},
      {"api set 'KORV Sample Laser' 10 userId=123456789", 2, {"userId of status 10: \"123456789\" is longer than the field's 8 characters"}},
      {"api set 'KORV Sample Laser' 36 value=1", 2, {"status 36 has no record fields"}},
      {"api set 'KORV Sample Laser' 9 @1021=1", 2, {"is not version=N or @OFFSET=N"}},
      {"api set 'KORV Sample Laser' 9 @-4=1", 2, {"is not version=N or @OFFSET=N"}},
      {"api set 'KORV Sample Laser' 9 @0xFFFFFFFFFFFFFFFE=1", 2, {"is not version=N or @OFFSET=N"}},
      {"api set 'KORV Sample Laser' 9 version=x", 2, {"is not version=N or @OFFSET=N"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << run.out;
    for (const std::string &line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    if (c.code == 2) {
      EXPECT_EQ(run.out.find("KORVDrvSetStatus"), std::string::npos) << run.out;
    }
  }
  // A get prints by the same names, texts quoted.
  const HostRun status = RunKorvhost("api status 'KORV Sample Laser' 7 10");
  EXPECT_EQ(status.code, 0) << status.out;
  for (const char *line : {"status 7: 32, version 2:\n  paper_size=9\n  width=2100\n  length=2970\n  orientation=0\n"
                           "status 10: 484, version 3:\n",
                           "  userId=\"\"\n", "  password10=\"\"\n  sharedPrintData=0\n"}) {
    EXPECT_NE(status.out.find(line), std::string::npos) << line << status.out;
  }
}

// api devmode writes the handed-out DEVMODE; with IN it merges that file first, and a file
// shorter than the DEVMODE it declares is refused before anything runs.
TEST_F(KorvhostApi, DevmodeWritesTheHandedOutBytesAndMergesAFileFirst) {
  const std::string current = machine_.root() + "/current.dm";
  HostRun run = RunKorvhost("api devmode 'KORV Sample Laser' 4 '" + current + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("KORVDrvGetDevmode(0x4): 1236, last error 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dmCopies 1,"), std::string::npos) << run.out;
  std::string bytes;
  {
    std::ifstream in(current, std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(bytes.size(), 1236u);
  // dmCopies (offset 86) to 3, with DM_COPIES named in dmFields (offset 72).
  bytes[86] = 3;
  bytes[87] = 0;
  bytes[73] = static_cast<char>(bytes[73] | 0x01);
  const std::string changed = machine_.root() + "/changed.dm";
  std::ofstream(changed, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  run = RunKorvhost("api devmode 'KORV Sample Laser' 4 '" + machine_.root() + "/merged.dm' '" + changed + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("KORVDrvGetDevmodeEx(0x8, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dmCopies 3,"), std::string::npos) << run.out;

  const std::string cut = machine_.root() + "/cut.dm";
  std::ofstream(cut, std::ios::binary).write(bytes.data(), 500);
  struct Case {
    std::string args;
    int code;
    const char *line;
  };
  const Case cases[] = {
      {"api devmode 'KORV Sample Laser' 0 '" + current + "'", 1, "KORVDrvGetDevmode(0x0): -1, last error 1\n"},
      {"api devmode 'KORV Sample Laser' 0x10 '" + current + "'", 1, "last error 1\n"},
      {"api devmode 'KORV Sample Laser' four '" + current + "'", 2, ""},
      {"api devmode 'KORV Sample Laser' 4", 2, ""},
      {"api devmode 'KORV Sample Laser' 4 '" + current + "' '" + cut + "'", 1, ""},
      {"api devmode 'No Such Printer' 4 '" + current + "'", 1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
}

}  // namespace

namespace {

TEST_F(KorvhostApi, CapsShowAnswersListsNamesAndTheBlock) {
  struct Case {
    const char *args;
    int code;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"api caps 'KORV Sample Laser' 3", 0,
       {"capability 3: 7\n", "  [0] \"Auto Select\"\n", "  [1] \"Tray 1\"\n", "  [6] \"Bypass Tray\"\n"}},
      {"api caps 'KORV Sample Laser' 12 13 0x30000", 0,
       {"capability 12: 6\n", "  [0] 2100 2970\n", "capability 13: ", "  buffer: ", "capability 0x30000: 0\n"}},
      // Every available capability, and none above the level's limits.
      {"api caps 'KORV Sample Laser' --level 5", 0, {"capability 1: 1\n", "capability 57: "}},
      {"api caps 'KORV Sample Laser' --block", 0, {"block: 0x", "@12 cap 2: 7 entries\n", "  [0] 7\n"}},
      {"api caps 'KORV Sample Laser' x", 2, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << run.out;
    for (const std::string &line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
  const HostRun low = RunKorvhost("api caps 'KORV Sample Laser' --level 5");
  EXPECT_EQ(low.out.find("capability 60:"), std::string::npos) << low.out;
}

}  // namespace

// api pjl: the sample base set, the commands for the current settings, an update the rules
// refuse with its change text, the lists asked for, the store path and the ANSI DEVMODE.
TEST_F(KorvhostApi, PjlShowsTheBaseUpdatesAndLists) {
  const std::string out = (std::filesystem::temp_directory_path() / "korvhost-pjl-ansi.devmode").string();
  const HostRun run = RunKorvhost("api pjl 'KORV Sample Laser' --update STAPLE=LEFTTOP --values APLPAGELAYOUT "
                                  "--printer-option STAPLE --printer-value TRAYPAPER1 --watermarks 0 --ini --devmode '" +
                                  out + "'");
  EXPECT_EQ(run.code, 0) << run.out;
  for (const char *line : {"ExcSetCommandBase(", "commands for the current settings:\n  @PJL SET APLPAGESIZE = A4 \n",
                           "  @PJL SET FORCEFEED = ALL \n", "ExcUpdateCommand(@PJL SET STAPLE = LEFTTOP ): 1, needed 25\n"
                           "change:\n  @PJL SET STAPLE = OFF \n",
                           "ExcGetCommandValue(APLPAGELAYOUT, filter 0):\n  PORTRAIT\n  LANDSCAPE\n",
                           "ExcGetPrinterOption(STAPLE): 0\n  items:\n  OFF\n", "ExcGetWaterMarkList(0): 0\n  (none)\n",
                           "\\QV7LW170.ini\n", "ExcGetDriverDevmode: 0, needed 1172\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  EXPECT_EQ(std::filesystem::file_size(out), 1172u);
  std::filesystem::remove(out);
  EXPECT_EQ(RunKorvhost("api pjl 'KORV Sample Laser' --watermarks 2").code, 2);
  EXPECT_EQ(RunKorvhost("api pjl 'KORV Sample Laser' /no/such/base.pjl").code, 1);
  EXPECT_EQ(RunKorvhost("api pjl 'No Such Printer'").code, 1);
}
