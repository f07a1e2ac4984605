// korvhost model and context over the sample printer: the first load writes the cache
// file, the next one uses it, a parse rewrites it or leaves it, and full kinds make a context
// with the description.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"
#include "platform/windows.h"
#include "temp_machine.h"

namespace {

class KorvhostModel : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

}  // namespace

TEST_F(KorvhostModel, ModelWritesTheCacheThenUsesIt) {
  const HostRun first = RunKorvhost("model 'KORV Sample Laser'");
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.out.find("QV7LWM93.BCS"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("cache:      written (parsed)"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("setting 7  key dmOrientation  feature QPD_RADIOLIST_1  type 0x0001  default "
                           "IDC_PRESET_RADIO_PORTRAIT\n   options: IDC_PRESET_RADIO_PORTRAIT IDC_PRESET_RADIO_LANDSCAPE"),
            std::string::npos)
      << first.out;
  const HostRun second = RunKorvhost("model 'KORV Sample Laser'");
  EXPECT_NE(second.out.find("cache:      used"), std::string::npos) << second.out;
  EXPECT_EQ(RunKorvhost("model 'No Such Printer'").code, 1);
}

TEST_F(KorvhostModel, ContextTakesTheFullKinds) {
  for (const char *kind : {"0", "3"}) {
    const HostRun run = RunKorvhost(std::string("context 'KORV Sample Laser' ") + kind);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("description:    9.00"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("settings block: yes"), std::string::npos) << run.out;
  }
}

// Outside the user interface the context says whose page table it uses; the language code
// comes from "HelpFileName" ("us" for the sample, which has none).
TEST_F(KorvhostModel, ContextShowsThePageTableOfEachLibrary) {
  struct Case {
    const char *build;
    const char *pages;
  } cases[] = {{"gr", "page table:     the template's (shared)\n"}, {"exc", "page table:     its own copy\n"}};
  for (const Case &c : cases) {
    const HostRun run = RunKorvhost(std::string("context 'KORV Sample Laser' 0 --build ") + c.build);
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find(c.pages), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("language:       us\n"), std::string::npos) << run.out;
  }
  EXPECT_EQ(RunKorvhost("context 'KORV Sample Laser' 0").out.find("page table:"), std::string::npos);
}

// The printer's device-query cache items as each library's context leaves them: the rendering
// library's only reads them, the settings API's moves them into printer data for an
// administrator (after which the cache is empty).
TEST_F(KorvhostModel, ContextListsTheDeviceCacheItemsEachLibraryLeaves) {
  ASSERT_EQ(RunKorvhost("init-printer 'KORV Sample Laser' 0").code, 0);
  const std::filesystem::path folder = machine_.HostPath("drives/c/_korv");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "QV0BI171.ini", std::ios::binary) << "[KORV Sample Laser]\r\nBidiFlag=1\r\nqdmPrinterMemory=262144\r\n";
  const char kItems[] = "device cache:   C:\\_korv\\QV0BI171.ini [KORV Sample Laser]\n  BidiFlag=1\n  qdmPrinterMemory=262144\n";
  for (int i = 0; i < 2; ++i) {
    const HostRun gr = RunKorvhost("context 'KORV Sample Laser' 0 --build gr");
    ASSERT_EQ(gr.code, 0) << gr.out;
    EXPECT_NE(gr.out.find(kItems), std::string::npos) << "the cache stays under gr\n" << gr.out;
  }
  const HostRun exc = RunKorvhost("context 'KORV Sample Laser' 0 --build exc");
  ASSERT_EQ(exc.code, 0) << exc.out;
  EXPECT_NE(exc.out.find("device cache:   C:\\_korv\\QV0BI171.ini [KORV Sample Laser] none\n"), std::string::npos) << exc.out;
  EXPECT_NE(RunKorvhost("device show 'KORV Sample Laser'").out.find("printer data: BidiFlag 1,"), std::string::npos);
}

// The rule commands over the sample's rules: a fresh block takes the model defaults, with
// the duplex unit fitted and no finisher, so the Judges that test them answer so and the
// finisher's output bin is disabled.
TEST_F(KorvhostModel, JudgeAndRulesEvaluateTheSampleRules) {
  struct Case {
    const char *expression;
    const char *out;
  } cases[] = {
      {"QPD_OptionDuplex == 0", "0\n"},
      {"QPD_OptionDuplex != 0", "1\n"},
      {"QPD_OptionFin2000 == 0", "1\n"},
      {"(QPD_OptionDuplex != 0) && (QPD_IDC_EDIT_CHOICE_DUPLEX == 0)", "1\n"},
  };
  for (const Case &c : cases) {
    const HostRun run = RunKorvhost(std::string("judge 'KORV Sample Laser' '") + c.expression + "'");
    EXPECT_EQ(run.code, 0) << c.expression << run.out;
    EXPECT_EQ(run.out, c.out) << c.expression;
  }
  const HostRun bad = RunKorvhost("judge 'KORV Sample Laser' '((('");
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("does not compile"), std::string::npos) << bad.out;

  const HostRun media = RunKorvhost("rules 'KORV Sample Laser' qdmMediaType");
  ASSERT_EQ(media.code, 0) << media.out;
  EXPECT_EQ(media.out.find("disabled"), std::string::npos) << "the manual tray is fitted: " << media.out;
  const HostRun output = RunKorvhost("rules 'KORV Sample Laser' qdmOutputTrayID");
  ASSERT_EQ(output.code, 0) << output.out;
  EXPECT_NE(output.out.find("disabled"), std::string::npos) << output.out;
  EXPECT_EQ(RunKorvhost("rules 'KORV Sample Laser' noSuchKey").code, 1);
}

TEST_F(KorvhostModel, ConditionsFollowTheGivenSettings) {
  const HostRun plain = RunKorvhost("conditions 'KORV Sample Laser'");
  ASSERT_EQ(plain.code, 0) << plain.out;
  EXPECT_NE(plain.out.find("723\tQPD_Fin2250PortSet\t0\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("914\t"), std::string::npos) << "every id to 914";
  // A4 loaded portrait in tray 1 with a Fin2250 unit: the portrait set holds.
  const HostRun set = RunKorvhost(
      "conditions 'KORV Sample Laser' qdmOutPaperSize=9 dmDefaultSource=1 qdmTray1Paper=9 qdmTrayOrient0=0 "
      "qdmOutputOptionTypeFin2000=1");
  ASSERT_EQ(set.code, 0) << set.out;
  EXPECT_NE(set.out.find("723\tQPD_Fin2250PortSet\t1\n"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("821\tQPD_SameSizeTray1\t1\n"), std::string::npos) << set.out;
  EXPECT_EQ(RunKorvhost("conditions 'KORV Sample Laser' noSuchKey=1").code, 1);
  EXPECT_EQ(RunKorvhost("conditions 'KORV Sample Laser' qdmTray1Paper=x").code, 1);
}

// The cache file's fate after a parse: written again with the same bytes, or, when it cannot
// be written, left as it was (and not called rewritten).
TEST_F(KorvhostModel, ModelTellsARewrittenCacheFromOneLeftAsItWas) {
  ASSERT_EQ(RunKorvhost("model 'KORV Sample Laser'").code, 0);
  const std::string folder = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/");
  const char16_t *cache = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QV7LWM93.BCS";
  // A data file newer than its cache file is parsed again.
  auto touchData = [&] {
    const auto when = std::filesystem::last_write_time(folder + "QV7LWM93.BCS") + std::chrono::seconds(2);
    std::filesystem::last_write_time(folder + "QV7LWM93.QPD", when);
  };
  touchData();
  const HostRun again = RunKorvhost("model 'KORV Sample Laser'");
  EXPECT_NE(again.out.find("cache:      rewritten unchanged (parsed)\n"), std::string::npos) << again.out;
  touchData();
  ASSERT_TRUE(SetFileAttributesW(cache, FILE_ATTRIBUTE_READONLY));
  const HostRun kept = RunKorvhost("model 'KORV Sample Laser'");
  EXPECT_NE(kept.out.find("cache:      not used and left as it was (parsed)\n"), std::string::npos) << kept.out;
  // Its two parts are headed.
  EXPECT_EQ(kept.out.rfind("the description and its cache file:\ndata file:  ", 0), 0u) << kept.out;
  EXPECT_NE(kept.out.find("\nits features (40), each with its setting:\nsetting "), std::string::npos) << kept.out;
  SetFileAttributesW(cache, FILE_ATTRIBUTE_NORMAL);
}
