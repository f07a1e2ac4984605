// korvhost standin and jobcode over the sample printer: the stand-in plug-in installed and
// scripted, a load that prints the plug-in's calls and the settings read (a secret by its
// length only), and a module name that is not a stand-in refused; the plug-in lists; the
// toolbox page among the device sheet's pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

class KorvhostStandIn : public MachineTest {
 protected:
  // An ASSERT that fails in SetUp makes gtest skip the test body, so no test goes on without the
  // sample printer.
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
};

TEST_F(KorvhostStandIn, CredentialsRunTheRenderingLibrarysFetchAndShowSecretsByLength) {
  ASSERT_EQ(RunKorvhost("standin install 'KORV Sample Laser' jobcode").code, 0);
  // Item1 comes back below as setting 203 and is printed in full; Item10 comes back as 1113, where
  // the six letters of its value appear only as "6 characters".
  ASSERT_EQ(RunKorvhost("standin script jobcode 'KORV Sample Laser' Item1=42 Item10=secret").code, 0);
  const HostRun run = RunKorvhost("credentials 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  // A text that spans several lines also checks that those lines follow one another directly; the
  // order between separate texts is not checked.
  for (const char *line : {"build: gr\n", "job 0, mask 0x389F\n", "answer: 1\n",
                           "  JCGetInterface(517)\n  JCGetInterface(642)\n", "  openTransform(4)\n",
                           "  JCDisposeInterface\n  JCDisposeInterface(transform)\n",
                           "  203 qdmUserCode: \"\" -> \"42\"\n", "  1113 wdmAuthenticationPassword: 0 characters -> 6 characters\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_EQ(run.out.find("secret"), std::string::npos) << "a secret is shown by its length only";
  EXPECT_EQ(RunKorvhost("credentials 'KORV Sample Laser' x").code, 2);
}

}  // namespace

TEST_F(KorvhostStandIn, JobCodeLoadShowsTheCallsAndTheSettingsRead) {
  ASSERT_EQ(RunKorvhost("standin install 'KORV Sample Laser' jobcode").code, 0);
  // Item2 returns as the owner name in clear, Item3 as a password whose five characters are only
  // counted.
  ASSERT_EQ(RunKorvhost("standin script jobcode 'KORV Sample Laser' Item2=Owner Item3=pw123").code, 0);
  const HostRun run = RunKorvhost("jobcode 'KORV Sample Laser' load 0x389F");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char *line : {"result: 0\n", "  JCGetInterface(517)\n  openSession(KORV Sample Laser)\n",
                           "  getItem(2, 1, buffer, 12)\n", "  closeSession\n  JCDisposeInterface\n",
                           "  204 qdmOwnerName: \"\" -> \"Owner\"\n", "  207 qdmJOBPassword: 0 characters -> 5 characters\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_EQ(run.out.find("pw123"), std::string::npos) << "a secret is shown by its length only";
  // The whole output is compared, so one call left in the log after the load would fail this.
  EXPECT_EQ(RunKorvhost("standin log jobcode").out, "jobcode calls: none\n");
  EXPECT_EQ(RunKorvhost("standin install 'KORV Sample Laser' scanner").code, 2);
}

TEST_F(KorvhostStandIn, PluginsShowsBothCategoriesAndTheAnswers) {
  ASSERT_EQ(RunKorvhost("standin install 'KORV Sample Laser' toolbox uicontrol").code, 0);
  // Only answer 2 is scripted. It shows below as 542 going from 0 to 1, while 541 stays at 0.
  ASSERT_EQ(RunKorvhost("standin script uicontrol QVZUC64.DLL answer2=1").code, 0);
  const HostRun run = RunKorvhost("plugins 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char *line : {"SelvoUI:\n  com.tarvo.korv.toolbox (registry): name Stand-in toolbox, path ",
                           "UIControl:\n  com.tarvo.korv.uicontrol (registry): name Stand-in UI control, path ",
                           "iKORVFilter: none\n", "PluginIDCount: 1\n  PluginID0: com.tarvo.korv.toolbox\n",
                           "HasToolboxPluginId: TRUE\nGetToolboxPluginPath: TRUE C:\\Windows\\system32\\spool\\drivers\\x64\\3\\QVZTB64.DLL\n",
                           "  541: 0 -> 0\n  542: 0 -> 1\n", "  QVZUC64.DLL: query(2)\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

TEST_F(KorvhostStandIn, TheDeviceSheetsPicturesTakeInTheToolboxPage) {
  // Without the plug-in the sheet holds only the driver's pages; with it, its page too.
  for (bool toolbox : {false, true}) {
    // The pass without the plug-in has to come first, as nothing here takes it out again once
    // installed.
    if (toolbox) {
      ASSERT_EQ(RunKorvhost("standin install 'KORV Sample Laser' toolbox").code, 0);
    }
    // Each pass gets its own directory, so a picture left by the first cannot satisfy the checks
    // of the second.
    const std::string out = machine_.root() + (toolbox ? "/with" : "/without");
    std::filesystem::create_directories(out);
    const HostRun run = RunKorvhost("sheet device 'KORV Sample Laser' --png '" + out + "'");
    ASSERT_EQ(run.code, 0) << run.out;
    for (int id : {1011, 1015, 1008, 4019})
      EXPECT_TRUE(std::filesystem::exists(out + "/page-" + std::to_string(id) + ".png")) << id << "\n" << run.out;
    EXPECT_EQ(std::filesystem::exists(out + "/page-plugin-1.png"), toolbox) << run.out;
    // The plug-in's page is numbered on its own, from page-plugin-1; no picture may appear under
    // id 0 or under a second plug-in number.
    EXPECT_FALSE(std::filesystem::exists(out + "/page-0.png")) << run.out;
    EXPECT_FALSE(std::filesystem::exists(out + "/page-plugin-2.png")) << run.out;
  }
  // The log is read by a separate command after the sheet has closed, so the call must have been
  // kept beyond the run that made it.
  const HostRun log = RunKorvhost("standin log toolbox");
  EXPECT_NE(log.out.find("createPage"), std::string::npos) << log.out;
}
