// The print-notification probe against the stand-in notification module: which answers
// reach the four notification settings, which calls are made, and the printer name as
// the module receives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicelink/device_link.h"
#include "settings/generated/setting_ids.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

using Lines = std::vector<std::string>;

class NotificationTest : public StandInTest {
 protected:
  static void Put(const char16_t *key, const char16_t *value) { Script(u"QMPNInf", u"Module", key, value); }
  // The order of these ids is the order of the flags column in the cases (562, 563, 530, 531), so
  // a reordering here changes the meaning of each expected vector.
  static std::vector<ULONGLONG> Flags(DriverContext *ctx) {
    std::vector<ULONGLONG> out;
    for (DWORD id : {kQdmSupportFunc2SelectJobComplete, kQdmSupportFunc2SelectJobErr, kQdmFunc2SelectJobComplete,
                     kQdmFunc2SelectJobErr})
      out.push_back(GetSettingRaw(ctx, id, nullptr));
    return out;
  }
};

TEST_F(NotificationTest, AnswersReachTheSettingsAsTheModuleGivesThem) {
  const std::string capability = "QMGetPrintNotificationCapability(" + std::string(printer_.begin(), printer_.end()) + ")";
  // Capability bit 1 goes to 562 and bit 2 to 563: word 2 gives 0, 1. The value word is asked for
  // only in mode 0 and splits the same way over 530 and 531, so value 2 gives 0, 1. A nonzero
  // result word refuses the answer: a refused capability leaves 0, 0, a refused value leaves 530
  // and 531 alone.
  struct Case {
    const char *label;
    const char *target;  // none: no module
    const char16_t *capabilityWord, *capabilityResult, *valueWord, *valueResult;
    DWORD mode;
    std::vector<ULONGLONG> flags;  // 562, 563, 530, 531 (530 and 531 start at 1, 0)
    Lines log;
  } cases[] = {
      {"no module", nullptr, u"3", u"0", u"2", u"0", 0, {0, 0, 1, 0}, {}},
      {"no value export", "notification_module_novalue", u"3", u"0", u"2", u"0", 0, {0, 0, 1, 0}, {}},
      {"capability 2", "notification_module", u"2", u"0", u"0", u"0", 1, {0, 1, 1, 0}, {capability}},
      {"capability refused", "notification_module", u"3", u"9", u"0", u"0", 0, {0, 0, 1, 0}, {capability}},
      {"mode 1 asks no value", "notification_module", u"1", u"0", u"2", u"0", 1, {1, 0, 1, 0}, {capability}},
      {"mode 0 value 3", "notification_module", u"3", u"0", u"3", u"0", 0, {1, 1, 1, 1},
       {capability, "QMGetPrintNotificationValue"}},
      {"mode 0 value 2", "notification_module", u"3", u"0", u"2", u"0", 0, {1, 1, 0, 1},
       {capability, "QMGetPrintNotificationValue"}},
      {"value refused", "notification_module", u"3", u"0", u"0", u"4", 0, {1, 1, 1, 0},
       {capability, "QMGetPrintNotificationValue"}},
  };
  for (const Case &c : cases) {
    // The module of the previous case would otherwise still be there for a case that installs
    // none.
    std::filesystem::remove(machine_.HostPath("drives/c/Windows/system32/QMPNInf.dll"));
    if (c.target != nullptr) InstallNotification(c.target);
    Put(u"Capability", c.capabilityWord);
    Put(u"CapabilityResult", c.capabilityResult);
    Put(u"Value", c.valueWord);
    Put(u"ValueResult", c.valueResult);
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    // Starting the support flags at 1 shows that a failed probe really clears them, while 530 at 1
    // and 531 at 0 show whether that pair was left untouched.
    for (DWORD id : {kQdmSupportFunc2SelectJobComplete, kQdmSupportFunc2SelectJobErr, kQdmFunc2SelectJobComplete})
      SetSettingRaw(ctx, id, 1);
    SetSettingRaw(ctx, kQdmFunc2SelectJobErr, 0);
    ProbePrintNotification(ctx, c.mode);
    EXPECT_EQ(Flags(ctx), c.flags) << c.label;
    EXPECT_EQ(TakeLog("QMPNInf"), c.log) << c.label;
    // The probe must not leave the module loaded, whichever way the case ended.
    EXPECT_EQ(GetModuleHandleW(kNotificationPath), nullptr) << c.label;
  }
}

TEST_F(NotificationTest, ThePrinterNameGoesInTheAnsiCodePage) {
  InstallNotification();
  korvsetup::PrinterSpec spec;
  spec.name = u"Caf\u00e9 Laser";
  spec.driverName = driver_;
  spec.portName = u"LPT1:";
  ASSERT_TRUE(korvsetup::AddPrinter(spec));
  HANDLE printer = OpenForAdmin(spec.name);
  ASSERT_NE(printer, nullptr);
  DriverContext *ctx = MakeContext(printer);
  ASSERT_NE(ctx, nullptr);
  // Mode 1 keeps the log to the capability call. The accented letter must arrive as the single
  // byte E9; UTF-8 would have logged two bytes, C3 and A9.
  ProbePrintNotification(ctx, 1);
  EXPECT_EQ(TakeLog("QMPNInf"), (Lines{"QMGetPrintNotificationCapability(Caf\\xE9 Laser)"}));
}

}  // namespace
}  // namespace korvtest
