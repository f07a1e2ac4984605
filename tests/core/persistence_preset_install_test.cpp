// Installed preset files: the option expressions of their "condition" section judged
// against the rules, the condition groups, the path macros of the installation data, the
// model's "disable" switch, registration in the preset and quality lists and the copy
// into the user's file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/description_cache.h"
#include "persistence/preset_install.h"
#include "persistence/settings_files.h"
#include "persistence/user_store.h"
#include "condition_printer_fixture.h"
#include "persistence_store_fixture.h"
#include "platform_test/kernel_controls.h"
#include "services/file_locations.h"
#include "services/os_tests.h"
#include "services/printer_names.h"
#include "services/store_paths.h"
#include "services/terminal_server.h"
#include "settings/generated/setting_ids.h"

namespace korvtest {
namespace {

using PresetInstallTest = ConditionPrinterTest;

}  // namespace

// An option is true when its flag in the row is true. A false value before "&" ends the expression
// as FALSE: with duplex false, "Opt_Duplex & Opt_HDD | Opt_Bank" stays FALSE although the bank is
// true. A true value before "|" does not end it: "Opt_Duplex | Opt_HDD & Opt_Bank" with only the
// bank false still comes out FALSE. An unknown symbol is false, and "!" does not turn it true.
TEST_F(PresetInstallTest, ExpressionsRunLeftToRightWithTheirSkipRules) {
  struct Case {
    const char *expression;
    bool duplex, hdd, bank;  // disabled
    BOOL expected;
  } cases[] = {
      {"!Opt_Duplex | Opt_HDD", true, false, false, FALSE},
      {"!Opt_Duplex | Opt_HDD", false, false, false, TRUE},
      {"!Opt_Duplex | Opt_HDD", true, true, false, TRUE},
      {"Opt_Duplex & Opt_HDD | Opt_Bank", false, true, true, FALSE},
      {"Opt_Duplex & Opt_HDD | Opt_Bank", false, true, false, FALSE},
      {"Opt_Duplex & Opt_HDD | Opt_Bank", true, false, true, TRUE},
      {"Opt_Duplex | Opt_HDD & Opt_Bank", true, false, true, TRUE},
      {"Opt_Duplex | Opt_HDD & Opt_Bank", true, true, false, FALSE},
      {"Opt_Duplex | Opt_HDD & Opt_Bank", false, true, true, TRUE},
      {"Opt_Duplex | Opt_HDD & Opt_Bank", false, false, true, FALSE},
      {"  Opt_HDD\t&\tOpt_Bank  ", false, true, true, TRUE},
      {"Opt_Duplex Opt_HDD", false, true, false, TRUE},   // side by side: joined by "|"
      {"A", true, true, true, FALSE},                     // not a value symbol
      {"!A", false, false, false, FALSE},
      {"A | Opt_HDD", false, true, false, TRUE},
      {"!Opt_Bank", false, false, true, FALSE},
      {"IDS_PAPERSIZE_A4", true, true, true, FALSE},      // a symbol, but no option of the feature
  };
  for (const Case &c : cases) {
    // Sets all three flags anew, so no row inherits a state from the one before.
    Disable(c.duplex, c.hdd, c.bank);
    // The running value passed in is TRUE for each row, yet the first row gives FALSE: a first
    // operand that can be read replaces it.
    EXPECT_EQ(EvaluateOptionExpression(c.expression, TRUE, ctx_), c.expected)
        << c.expression << " duplex " << c.duplex << " hdd " << c.hdd << " bank " << c.bank;
  }
}

TEST_F(PresetInstallTest, AnEmptyOperandKeepsTheRunningValue) {
  Disable(false, false, false);
  // An empty text hands the running value back. In "! Opt_Duplex" the space parts the "!" from the
  // name, so the option is not negated: starting from FALSE the result stays FALSE, where
  // "!Opt_Duplex" would be TRUE here. The last row shows a plain false option overriding a running
  // TRUE.
  struct Case {
    const char *expression;
    BOOL running, expected;
  } cases[] = {{"", TRUE, TRUE}, {"", FALSE, FALSE}, {"! Opt_Duplex", FALSE, FALSE}, {"! Opt_Duplex", TRUE, TRUE},
               {"Opt_Duplex", TRUE, FALSE}};
  for (const Case &c : cases)
    EXPECT_EQ(EvaluateOptionExpression(c.expression, c.running, ctx_), c.expected) << "\"" << c.expression << "\"";
}

TEST_F(PresetInstallTest, EveryConditionGroupMustHaveATrueMember) {
  Disable(false, true, false);  // Opt_HDD true, the others false
  // Keys are ConditionOption<group>_<member>. Members of a group are alternatives, while the
  // groups must all hold. Members are read from 0 up to the first missing one, so a lone member 1
  // makes no group and a member 2 after a gap is not seen. Missing groups do not end the search:
  // group 2 is still judged when group 1 is absent.
  struct Case {
    const char *what;
    std::vector<std::pair<std::u16string, std::u16string>> keys;
    BOOL expected;
  } cases[] = {
      {"no conditions", {}, TRUE},
      {"member 0 false, member 1 true", {{u"ConditionOption0_0", u"Opt_Duplex"}, {u"ConditionOption0_1", u"Opt_HDD"}}, TRUE},
      {"both members false", {{u"ConditionOption0_0", u"Opt_Duplex"}, {u"ConditionOption0_1", u"Opt_Bank"}}, FALSE},
      {"member 1 without member 0", {{u"ConditionOption0_1", u"Opt_Duplex"}}, TRUE},
      {"a gap ends the group", {{u"ConditionOption0_0", u"Opt_Duplex"}, {u"ConditionOption0_2", u"Opt_HDD"}}, FALSE},
      {"only group 1, true", {{u"ConditionOption1_0", u"Opt_HDD"}}, TRUE},
      {"only group 1, false", {{u"ConditionOption1_0", u"Opt_Bank"}}, FALSE},
      {"group 0 met, group 2 not", {{u"ConditionOption0_0", u"Opt_HDD"}, {u"ConditionOption2_0", u"!Opt_HDD"}}, FALSE},
  };
  // A file with no conditions at all passes, so a preset without that section is not held back.
  for (const Case &c : cases) EXPECT_EQ(EvaluatePresetCondition(ConditionFile(c.keys).c_str(), ctx_), c.expected) << c.what;
}

TEST_F(PresetInstallTest, PathMacrosOfTheInstallationData) {
  const std::u16string driver = u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\";
  struct Case {
    bool presetMode;
    std::u16string form;
    BOOL ok;
    std::u16string result;
  } cases[] = {
      {true, u"..\\..\\x.qsd", TRUE, u"C:\\x.qsd"},
      {false, u"..\\x.qsd", TRUE, u"C:\\Windows\\x.qsd"},
      {true, u"..\\..\\..\\x.qsd", FALSE, u""},
      {true, u".\\x.qsd", TRUE, Cat({driver, u"x.qsd"})},
      {true, u"x.qsd", TRUE, Cat({driver, u"x.qsd"})},
      {true, u"%SysDir%p.qsd", TRUE, u"C:\\_korv\\p.qsd"},
      {true, u"%windir%w.qsd", TRUE, Cat({driver, u"w.qsd"})},
      {true, u"D:\\keep\\k.qsd", TRUE, u"D:\\keep\\k.qsd"},
      {true, u"x.toolong", FALSE, Cat({driver, u"x.toolong"})},  // a preset names a file with a short extension
      {false, u"x.qsd", TRUE, u"C:\\Windows\\system32\\x.qsd"},
      {false, u".\\x.qsd", TRUE, u"C:\\Windows\\system32\\x.qsd"},
      {false, u"%WINDIR%w.qsd", TRUE, u"C:\\Windows\\w.qsd"},
      {false, u"%sysdir%p.qsd", TRUE, u"C:\\Windows\\system32\\p.qsd"},
      {false, std::u16string(260, u'a'), FALSE, u""},
  };
  for (const Case &c : cases) {
    WCHAR path[MAX_PATH] = {};
    // Cut to 259 characters to leave room for the NUL in the MAX_PATH buffer. The 260-character
    // name thus fits as input, but no longer once the system folder is put before it.
    std::u16string form = c.form.substr(0, MAX_PATH - 1);
    std::copy(form.begin(), form.end(), path);
    BOOL ok = c.presetMode ? ExpandPresetPath(path, MAX_PATH, ctx_) : ExpandInstallPath(path, MAX_PATH, ctx_);
    EXPECT_EQ(ok, c.ok) << (c.presetMode ? "preset " : "install ") << std::string(c.form.begin(), c.form.end());
    // The path is checked on failure as well: a climb that goes too far or a result that is too
    // long empties it, while an extension that is too long leaves the expanded path in place.
    EXPECT_EQ(std::u16string(path), c.result) << std::string(c.form.begin(), c.form.end());
  }
  // A result that does not fit the buffer is refused.
  WCHAR small[12] = u"x.qsd";
  // The input fits in 12 characters, but C:\Windows\system32\x.qsd needs 25 and a NUL.
  EXPECT_FALSE(ExpandInstallPath(small, 12, ctx_));
  EXPECT_EQ(small[0], 0);
}

TEST_F(PresetInstallTest, BeforeWindows2000ThePresetModeUsesTheSystemFolder) {
  ASSERT_TRUE(KorvSetOsVersion(4, 0, 1381, VER_NT_WORKSTATION, 0));
  // The version change shows only after the remembered answers are dropped; a cached one would
  // still point to the driver folder.
  ForgetPlatformServiceCaches();
  ForgetOsVersionCache();
  WCHAR path[MAX_PATH] = u"x.qsd";
  EXPECT_TRUE(ExpandPresetPath(path, MAX_PATH, ctx_));
  EXPECT_EQ(std::u16string(path), u"C:\\Windows\\system32\\x.qsd");
}

TEST_F(PresetInstallTest, ModelSwitchAndWatermarkSwitchKeepAPresetOut) {
  const std::u16string path = u"C:\\_korv\\m.qsd";
  const std::u16string model = GetModelName(ctx_);
  // The model name serves as the key in the "disable" section, and an empty name would make the
  // checks below meaningless.
  ASSERT_FALSE(model.empty());
  // No "disable" entry has been written yet: a missing key leaves the preset enabled, just as a
  // value of 0 does.
  EXPECT_TRUE(IsPresetEnabledForModel(path.c_str(), ctx_));
  WritePrivateProfileStringW(u"disable", model.c_str(), u"0", path.c_str());
  EXPECT_TRUE(IsPresetEnabledForModel(path.c_str(), ctx_));
  WritePrivateProfileStringW(u"disable", model.c_str(), u"1", path.c_str());
  EXPECT_FALSE(IsPresetEnabledForModel(path.c_str(), ctx_));

  const std::u16string key = GetItemKeyName(ctx_, kQdmFuncSelectWaterMark);
  const std::u16string qsr = u"C:\\_korv\\w.qsr";
  // The file asks for a watermark. That alone does not keep it out; it is refused only once the
  // tint block setting in the context is 1 as well.
  WritePrivateProfileStringW(GetStoreSectionName(ctx_), key.c_str(), u"1", qsr.c_str());
  SetSettingRaw(ctx_, kQdmFunc2SelectTintBlockUI, 0);
  EXPECT_TRUE(IsPresetFileWithoutWatermark(qsr.c_str(), ctx_));
  SetSettingRaw(ctx_, kQdmFunc2SelectTintBlockUI, 1);
  EXPECT_FALSE(IsPresetFileWithoutWatermark(qsr.c_str(), ctx_));
  // A missing file with a preset extension passes, since it holds no watermark setting, whereas
  // the .txt name is refused for its extension.
  EXPECT_TRUE(IsPresetFileWithoutWatermark(u"C:\\_korv\\none.qsd", ctx_));
  EXPECT_FALSE(IsPresetFileWithoutWatermark(u"C:\\_korv\\none.txt", ctx_));
}

TEST_F(PresetInstallTest, RegisteringAppendsToTheLists) {
  const std::u16string store = GetUserStorePath(ctx_);
  const std::u16string section = GetStoreSectionName(ctx_);
  auto value = [&](const std::u16string &key) {
    WCHAR buffer[512] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", buffer, 512, store.c_str());
    return std::u16string(buffer);
  };
  WritePrivateProfileStringW(section.c_str(), u"Count", u"0", store.c_str());
  const std::u16string model = GetModelName(ctx_);
  const std::u16string off = u"C:\\_korv\\off.qsr";
  WritePrivateProfileStringW(u"disable", model.c_str(), u"1", off.c_str());
  // The flag makes the model's "disable" switch count: off.qsr is skipped with it and registered
  // without it. The skipped call uses up no number, so "Anyway" gets index 1 and the count ends at
  // 2.
  RegisterInstalledPreset(store.c_str(), u"C:\\_korv\\a.qsr", u"", u"first", INSTALL_FLAG_CONDITIONS, ctx_);
  RegisterInstalledPreset(store.c_str(), off.c_str(), u"Off", u"", INSTALL_FLAG_CONDITIONS, ctx_);
  RegisterInstalledPreset(store.c_str(), off.c_str(), u"Anyway", u"", 0, ctx_);
  EXPECT_EQ(value(u"Count"), u"2");
  EXPECT_EQ(value(u"PresetList0"), u"C:\\_korv\\a.qsr");
  // An empty name becomes "NoName" in the preset list. The quality list differs: there an empty
  // name is stored as it is, and only a null one is replaced.
  EXPECT_EQ(value(u"PresetList0Name"), u"NoName");
  EXPECT_EQ(value(u"PresetList1Name"), u"Anyway");

  ResetQualityCount(ctx_);
  EXPECT_EQ(value(u"QualityCount"), u"0");
  // The same path is appended 17 times and each call adds an entry, so duplicates are not merged.
  // Numbering runs from 0, which makes QualityList16 the last.
  for (int i = 0; i < 17; ++i) AppendQualityEntry(ctx_, u"C:\\_korv\\q.qsq", i == 0 ? u"" : nullptr);
  EXPECT_EQ(value(u"QualityCount"), u"17");  // no bound of 16 on the quality list
  EXPECT_EQ(value(u"QualityList0Name"), u"");
  EXPECT_EQ(value(u"QualityList16Name"), u"NoName");
  EXPECT_EQ(value(u"QualityList16"), u"C:\\_korv\\q.qsq");
}

TEST_F(PresetInstallTest, CopyPresetFileReplacesConditionsAndKeepsTheSettings) {
  const std::u16string source = u"C:\\_korv\\src.qsd";
  const std::u16string target = u"C:\\_korv\\src.qsr";
  LPCWSTR language = GetStoreLanguageCode(ctx_);
  const std::u16string marginKey = GetItemKeyName(ctx_, kQdmShiftMarginX);
  // The source keeps its settings under the language code, while the copy is read back below from
  // the store section; copying moves them from one section name to the other.
  WritePrivateProfileStringW(language, marginKey.c_str(), u"7", source.c_str());
  WritePrivateProfileStringW(language, u"Readonly", u"1", source.c_str());
  WritePrivateProfileStringW(u"condition", u"ConditionOption0_0", u"Opt_HDD", source.c_str());
  // Left in the target before the copy and absent from the source, so its disappearance shows that
  // the section is replaced and not merged.
  WritePrivateProfileStringW(u"disable", u"Stale", u"1", target.c_str());
  // Differs from the 7 in the source file, so the two cannot be confused when the context is
  // checked after the copy.
  SetSettingRaw(ctx_, kQdmShiftMarginX, 2);

  EXPECT_FALSE(CopyPresetFile(target.c_str(), u"C:\\_korv\\missing.qsd", SETTINGS_FILE_PRESET, ctx_));
  EXPECT_TRUE(CopyPresetFile(target.c_str(), source.c_str(), SETTINGS_FILE_PRESET, ctx_));
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmShiftMarginX, nullptr), 2u);  // the context's settings come back
  LPCWSTR section = GetStoreSectionName(ctx_);
  WCHAR buffer[64] = {};
  GetPrivateProfileStringW(section, marginKey.c_str(), u"", buffer, 64, target.c_str());
  EXPECT_EQ(std::u16string(buffer), u"7");
  GetPrivateProfileStringW(section, u"Readonly", u"", buffer, 64, target.c_str());
  EXPECT_EQ(std::u16string(buffer), u"1");
  GetPrivateProfileStringW(u"condition", u"ConditionOption0_0", u"", buffer, 64, target.c_str());
  EXPECT_EQ(std::u16string(buffer), u"Opt_HDD");
  // The "<gone>" default is returned only when the key is missing, so an emptied value would not
  // pass.
  GetPrivateProfileStringW(u"disable", u"Stale", u"<gone>", buffer, 64, target.c_str());
  EXPECT_EQ(std::u16string(buffer), u"<gone>");
  // The stamp marks the written copy only; the source must stay without it.
  EXPECT_TRUE(HasPrinterSectionStamp(target.c_str(), ctx_));
  EXPECT_FALSE(HasPrinterSectionStamp(source.c_str(), ctx_));
}

TEST_F(PresetInstallTest, CopyPathsAndSwitches) {
  WCHAR out[MAX_PATH];
  // The folder of the input is dropped and only the file name is kept. The extension follows the
  // kind of copy: .qsr for the user's preset and .qsq for a quality file.
  ASSERT_TRUE(BuildUserPresetCopyPath(out, u"C:\\drv\\Set1.qsd", MAX_PATH, ctx_));
  EXPECT_EQ(std::u16string(out), u"C:\\_korv\\Set1.qsr");
  ASSERT_TRUE(BuildUserQualityPath(out, u"C:\\drv\\Fine.qsd", MAX_PATH, ctx_));
  EXPECT_EQ(std::u16string(out), u"C:\\_korv\\Fine.qsq");
  ASSERT_TRUE(BuildSharedDataPathWithExtension(out, u"C:\\drv\\Fine.qsq", MAX_PATH, SETTINGS_FILE_PRESET, ctx_));
  EXPECT_EQ(std::u16string(out), u"C:\\_korv\\Fine.qsd");
  // A kind of 0 leaves the extension as it was.
  ASSERT_TRUE(BuildSharedDataPathWithExtension(out, u"C:\\drv\\Fine.abc", MAX_PATH, 0, ctx_));
  EXPECT_EQ(std::u16string(out), u"C:\\_korv\\Fine.abc");
  // The result needs 17 characters and a NUL, so a limit of 8 is refused. The buffer still held
  // the path from the call before, which must be cleared.
  EXPECT_FALSE(BuildUserPresetCopyPath(out, u"C:\\drv\\Set1.qsd", 8, ctx_));
  EXPECT_EQ(out[0], 0);

  WCHAR relative[MAX_PATH] = u"bundle.qsb";
  MakeAbsoluteInDriverDir(relative, MAX_PATH, ctx_);
  EXPECT_EQ(std::u16string(relative), u"C:\\Windows\\system32\\spool\\drivers\\x64\\3\\bundle.qsb");
  WCHAR tight[12] = u"bundle.qsb";
  // The relative name fits in 12 characters but the absolute path does not. Here the text is left
  // as it was, unlike in the copy-path functions, which empty their buffer.
  MakeAbsoluteInDriverDir(tight, 12, ctx_);
  EXPECT_EQ(std::u16string(tight), u"bundle.qsb");

  const std::u16string ini = u"C:\\_korv\\switch.ini";
  WritePrivateProfileStringW(u"s", u"zero", u"0", ini.c_str());
  // 32767 is treated like a missing key, so a switch holding it is off. Another nonzero number,
  // such as the 2 below, turns the switch on.
  WritePrivateProfileStringW(u"s", u"unset", u"32767", ini.c_str());
  WritePrivateProfileStringW(u"s", u"on", u"2", ini.c_str());
  EXPECT_FALSE(IsIniSwitchOn(ini.c_str(), u"s", u"zero"));
  EXPECT_FALSE(IsIniSwitchOn(ini.c_str(), u"s", u"unset"));
  EXPECT_FALSE(IsIniSwitchOn(ini.c_str(), u"s", u"missing"));
  EXPECT_TRUE(IsIniSwitchOn(ini.c_str(), u"s", u"on"));
}

}  // namespace korvtest

namespace korvtest {

TEST_F(PresetInstallTest, AStaleQualityFileIsRebuiltFromItsInstalledCopy) {
  const std::u16string stale = u"C:\\_korv\\fine.qsr";
  // Same folder and base name as the stale file, with only the extension different; that is how
  // the installed copy is found.
  const std::u16string installed = u"C:\\_korv\\fine.qsq";
  const std::u16string brightnessKey = GetItemKeyName(ctx_, kQdmBrightness);
  LPCWSTR section = GetStoreSectionName(ctx_);
  // The old version number is what makes the file stale. Its brightness of 3 must give way to the
  // 12 of the installed copy.
  WritePrivateProfileStringW(section, u"QstVersion", u"299", stale.c_str());
  WritePrivateProfileStringW(section, brightnessKey.c_str(), u"3", stale.c_str());
  // The installed copy holds its value under the language code, not under the store section used
  // in the stale file.
  WritePrivateProfileStringW(GetStoreLanguageCode(ctx_), brightnessKey.c_str(), u"12", installed.c_str());
  // Loading is what sets off the rebuild. Its result is not checked; the proof is in the file on
  // disk, which must hold the new brightness and version 322.
  LoadSettingsFile(admin_, stale.c_str(), SETTINGS_FILE_QUALITY, ctx_);
  WCHAR buffer[64] = {};
  GetPrivateProfileStringW(section, brightnessKey.c_str(), u"", buffer, 64, stale.c_str());
  EXPECT_EQ(std::u16string(buffer), u"12");
  GetPrivateProfileStringW(section, u"QstVersion", u"", buffer, 64, stale.c_str());
  EXPECT_EQ(std::u16string(buffer), u"322");
}

}  // namespace korvtest
