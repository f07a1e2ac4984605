// korvhost device over the sample printer: the query asks nothing until the printer is
// attached to a device, then prints what the device reported, what the driver concluded
// and what was kept (a user's answer in the cache, moved by an administrator's context); the
// stored configuration is shown without asking; a printer never initialised is not attached;
// bad addresses and scripts are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host_run.h"
#include "platform_test/machine_setup.h"
#include "standin_device.h"
#include "temp_machine.h"

namespace {

const char kScript[] =
    "model KORV SL93\n"
    "query 1 u32 3 4\n"
    "query 20 u32 22 23\n"
    "query 21 u32 1 1\n"
    "query 23 u32 4 0\n"
    "query 11 u32 268435456\n";

class KorvhostDevice : public MachineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunKorvhost("install-sample").code, 0);
    ASSERT_EQ(RunKorvhost("init-printer 'KORV Sample Laser' 0").code, 0);
  }
  void TearDown() override { device_.Stop(); }
  standin_device::Device device_;
};

bool Has(const std::string &out, const char *part) { return out.find(part) != std::string::npos; }

}  // namespace

TEST_F(KorvhostDevice, TheQueryPrintsWhatTheDeviceReportedConcludedAndKept) {
  HostRun run = RunKorvhost("device query 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "option query: TRUE\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "  nothing was asked\n")) << "the store's switch is 0 as installed\n" << run.out;
  EXPECT_TRUE(Has(run.out, "  1223 retrieved: 0\n")) << run.out;

  standin_device::DeviceScript script;
  std::string error;
  ASSERT_TRUE(standin_device::ParseScript(kScript, &script, &error)) << error;
  ASSERT_TRUE(device_.Start(script));
  const std::string address = "127.0.0.1:" + std::to_string(device_.Port());
  run = RunKorvhost("device attach 'KORV Sample Laser' " + address);
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(Has(run.out, ("port: KORVDEV:" + address + ", attribute 0x800 set\n").c_str())) << run.out;
  EXPECT_TRUE(Has(run.out, "[us] bIsBIDISupportForKORV=1\n")) << run.out;

  run = RunKorvhost("device query 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char *line : {"what the device reported (the module's calls):\n", "  beginQuery(0x2011C) -> 1\n",
                           "  query(1, buffer, 8) -> 2 needed 8 bytes 8 3 4\n", "what the driver concluded:\n",
                           "  qdmPrinterMemory: 0 -> 262144\n", "  qdmTrayField1: 0 -> 1\n", "  1223 retrieved: 1\n",
                           "  1235 tray functions: 0x01 (cover)\n", "what was kept:\n",
                           "  printer data: BidiFlag 1, BidiFunc 1,"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;

  run = RunKorvhost("device show 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_TRUE(Has(run.out, "  qdmPrinterMemory: 262144\n")) << run.out;
  EXPECT_FALSE(Has(run.out, "beginQuery")) << "show asks nothing";

  // As another user: the query runs under that user's name, and the user is switched back.
  // A user who is no administrator may not write printer data: the configuration waits in
  // the cache file, and the next context an administrator makes moves it into printer data.
  // The device now reports twice the memory, so that the cached answer differs from printer data.
  const uint16_t port = device_.Port();
  device_.Stop();
  std::string doubled = kScript;
  doubled.replace(doubled.find("268435456"), 9, "536870912");
  ASSERT_TRUE(standin_device::ParseScript(doubled, &script, &error)) << error;
  ASSERT_TRUE(device_.Start(script, port));
  ASSERT_TRUE(korvsetup::AddUser("bob", false));
  run = RunKorvhost("device query 'KORV Sample Laser' --as-user bob");
  EXPECT_EQ(run.code, 0) << run.out;
  for (const char *line : {"  beginQuery(0x2011C) -> 1\n", "  qdmPrinterMemory: 262144 -> 524288\n",
                           "  cache C:\\_korv\\QV0BI171.ini [KORV Sample Laser]:\n", "    qdmPrinterMemory=524288\n",
                           "    BidiFlag=1\n", "    BidiFunc=1\n", "    BidiExFlag=1\n"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  EXPECT_TRUE(Has(RunKorvhost("users").out, "* korv ")) << "switched back";
  const char kStoredMemory[] = "PrinterDriverData\\RAM REG_BINARY 00000400 (4 bytes)";  // 262144
  EXPECT_TRUE(Has(RunKorvhost("printer-data 'KORV Sample Laser'").out, kStoredMemory)) << "printer data untouched";
  run = RunKorvhost("device show 'KORV Sample Laser'");
  EXPECT_EQ(run.code, 0) << run.out;
  for (const char *line : {"  qdmPrinterMemory: 524288\n", "  printer data: BidiFlag 1, BidiFunc 1, BidiExFlag 1\n",
                           "  cache C:\\_korv\\QV0BI171.ini [KORV Sample Laser]: none\n"})
    EXPECT_TRUE(Has(run.out, line)) << "an administrator's context moves the cache: " << line << "\n" << run.out;
  EXPECT_TRUE(Has(RunKorvhost("printer-data 'KORV Sample Laser'").out, "RAM REG_BINARY 00000800 (4 bytes)"));
  run = RunKorvhost("device query 'KORV Sample Laser' --as-user nobody");
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Has(run.out, "no user \"nobody\"")) << run.out;

  // The device gone: the query fails and says why.
  device_.Stop();
  run = RunKorvhost("device query 'KORV Sample Laser'");
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Has(run.out, "-> 0 error 1225")) << run.out;
}

// A printer installed but never initialised has no per-user store, so its switches read as on
// and the query fails on the missing attribute; attaching it is refused, since the
// initialisation would later reset the switches it writes.
class KorvhostDeviceUninitialised : public MachineTest {};

TEST_F(KorvhostDeviceUninitialised, TheQueryFailsAndAttachingIsRefused) {
  ASSERT_EQ(RunKorvhost("install-sample").code, 0);
  HostRun run = RunKorvhost("device query 'KORV Sample Laser'");
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_TRUE(Has(run.out, "note: the per-user store holds no bIsBIDISupportForKORV")) << run.out;
  EXPECT_TRUE(Has(run.out, "option query: FALSE\n")) << run.out;
  run = RunKorvhost("device attach 'KORV Sample Laser' 127.0.0.1:9");
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_TRUE(Has(run.out, "is not initialised")) << run.out;
  EXPECT_FALSE(Has(RunKorvhost("printers").out, "KORVDEV:")) << "nothing attached";
}

TEST_F(KorvhostDevice, BadArgumentsAreRefused) {
  const std::string script = machine_.HostPath("bad-script.txt");
  std::ofstream(script) << "model X\nquery 1 u32 one\n";
  struct Case {
    std::string args;
    int code;
    const char *says;
  } cases[] = {
      {"device attach 'KORV Sample Laser' localhost", 2, "is not HOST:PORT"},
      {"device attach 'KORV Sample Laser' 127.0.0.1:70000", 2, "is not HOST:PORT"},
      {"device attach 'KORV Sample Laser' 127.0.0.1:9 --timeout 0", 2, "--timeout MS"},
      {"device serve '" + script + "'", 1, "line 2: not a number: one"},
      {"device probe 'KORV Sample Laser'", 2, "is not serve, attach, query, show or refresh"},
      {"device refresh 'KORV Sample Laser' --now", 2, "\"--now\" is not --query"},
  };
  for (const Case &c : cases) {
    const HostRun run = RunKorvhost(c.args);
    EXPECT_EQ(run.code, c.code) << c.args;
    EXPECT_TRUE(Has(run.out, c.says)) << c.args << "\n" << run.out;
  }
}

// The settings API's refresh: with nothing retrieved it clears the mark unless asked to query;
// a query the device refuses leaves the mapped code in the handle and fails; one it answers
// sets 1223, and the next refresh takes that state without asking.
TEST_F(KorvhostDevice, TheRefreshPrintsItsStepTheMarkAndTheRecordedCode) {
  HostRun run = RunKorvhost("device refresh 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char *line : {"build: exc\n", "step: the retrieved mark cleared", "answer: 0\n", "  1223 retrieved: 0\n",
                           "recorded code: none\n"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;

  standin_device::DeviceScript script;
  std::string error;
  ASSERT_TRUE(standin_device::ParseScript(std::string(kScript) + "begin fail 14\n", &script, &error)) << error;
  ASSERT_TRUE(device_.Start(script));
  const uint16_t port = device_.Port();
  ASSERT_EQ(RunKorvhost("device attach 'KORV Sample Laser' 127.0.0.1:" + std::to_string(port)).code, 0);
  run = RunKorvhost("device refresh 'KORV Sample Laser' --query");
  EXPECT_EQ(run.code, 1) << run.out;
  for (const char *line : {"step: a query of the device, without a window\n", "answer: 0\n", "  1223 retrieved: 0\n",
                           "recorded code: 201\n"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;

  device_.Stop();
  ASSERT_TRUE(standin_device::ParseScript(kScript, &script, &error)) << error;
  ASSERT_TRUE(device_.Start(script, port));
  run = RunKorvhost("device refresh 'KORV Sample Laser' --query");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char *line : {"step: a query of the device, without a window\n", "answer: 1\n", "  1223 retrieved: 1\n",
                           "recorded code: none\n"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  run = RunKorvhost("device refresh 'KORV Sample Laser'");
  ASSERT_EQ(run.code, 0) << run.out;
  for (const char *line : {"step: the cached state", "answer: 1\n", "  1223 retrieved: 1\n"})
    EXPECT_TRUE(Has(run.out, line)) << line << "\n" << run.out;
  EXPECT_FALSE(Has(run.out, "beginQuery")) << "the cached state asks nothing\n" << run.out;
}
