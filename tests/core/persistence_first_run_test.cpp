// The first-run file: the locale's paper and unit rule, pending values taken once and
// marked, the driver type's A4, the writer's read-back and the user-code keys.
#include <gtest/gtest.h>

#include <string>

#include "persistence/first_run.h"
#include "persistence/settings_files.h"
#include "persistence_store_fixture.h"
#include "platform_test/kernel_controls.h"
#include "services/printer_names.h"
#include "settings/generated/setting_ids.h"

namespace korvtest {
namespace {

// Seeds keys in the printer's section of an ini file, runs the reader, the writer or the defaults
// step on one context, and compares three places afterwards: the firstRun fields in ctx_->work,
// the settings, and the keys left in the file. Values wait as pending while KorvInstDone is "0"; a
// read that takes them copies them into the work fields and turns the mark to "1". SetUp must have
// filled ctx_ and path_ before Value, Put or SetLogCode is called, since these helpers work on
// that context or file.
class FirstRunTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ctx_ = MakeContext();
    ASSERT_NE(ctx_, nullptr);
    WCHAR path[MAX_PATH];
    GetFirstRunIniPath(ctx_, path, MAX_PATH);
    path_ = path;
    ASSERT_EQ(path_, u"C:\\_korv\\QV0UC170.ini");
  }
  std::u16string Value(const std::u16string &key) {
    WCHAR buffer[64] = {};
    GetPrivateProfileStringW(printer_.c_str(), key.c_str(), u"<none>", buffer, 64, path_.c_str());
    return buffer;
  }
  // A failed ASSERT in a void helper returns from the helper alone; the calling test goes on.
  void Put(const std::u16string &key, const std::u16string &value) {
    ASSERT_TRUE(WritePrivateProfileStringW(printer_.c_str(), key.c_str(), value.c_str(), path_.c_str()));
  }
  void SetLogCode(const std::u16string &code) {
    SettingItem *item = FindItemById(ctx_, kQdmLogCode);
    ASSERT_NE(item, nullptr);
    SetItemString(ctx_, item, code.c_str());
  }
  DriverContext *ctx_ = nullptr;
  std::u16string path_;
};

}  // namespace

TEST_F(FirstRunTest, TheLocaleCountryDecidesPaperAndUnit) {
  struct Case {
    LCID lcid;  // its LOCALE_ICOUNTRY in the comment
    // Country text "55" gives 5 and "1" gives 1; the other three rows give 0, and with it paper 9
    // and unit 0.
    WORD country, paper, unit;
  } cases[] = {
      {0x0409, 1, 1, 1},  // "1"
      {0x0416, 5, 1, 1},  // "55"
      {0x040C, 0, 9, 0},  // "33"
      {0x0809, 0, 9, 0},  // "44"
      {0x0411, 0, 9, 0},  // "81"
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(KorvSetUserDefaultLcid(c.lcid));
    // The 77 matches no row, so the last check of the pass proves that the call wrote the setting
    // and did not find it left over from the row before.
    SetSettingRaw(ctx_, kQdmLocaleID, 77);
    ApplyLocaleCountryDefaults(ctx_);
    EXPECT_EQ(GetLocaleCountryCode(ctx_), c.country) << std::hex << c.lcid;
    EXPECT_EQ(ctx_->work->localeCountry, c.country) << std::hex << c.lcid;
    EXPECT_EQ(ctx_->work->firstRunPaper, c.paper) << std::hex << c.lcid;
    EXPECT_EQ(ctx_->work->firstRunUnit, c.unit) << std::hex << c.lcid;
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmLocaleID, nullptr), c.country) << std::hex << c.lcid;
  }
}

TEST_F(FirstRunTest, ALoadedSettingsFileTakesTheLocaleCountry) {
  ASSERT_TRUE(KorvSetUserDefaultLcid(0x0416));
  // The file is saved with 0, so the 5 after the load can come only from the locale set above.
  SetSettingRaw(ctx_, kQdmLocaleID, 0);
  const char16_t *file = u"C:\\_korv\\locale.qst";
  ASSERT_TRUE(SaveSettingsFile(admin_, file, 0, ctx_));
  LoadSettingsFile(admin_, file, 0, ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmLocaleID, nullptr), 5u);
}

TEST_F(FirstRunTest, ThisDriverTypeAlwaysEndsWithA4) {
  ASSERT_TRUE(KorvSetUserDefaultLcid(0x0409));  // a Letter locale
  SetSettingRaw(ctx_, kDmPaperSize, 1);
  // The locale alone would leave paper 1 and unit 1. The paper ends as 9 in the setting and in
  // DefPaper, while the unit keeps the locale's 1.
  ApplyFirstRunDefaults(nullptr, ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kDmPaperSize, nullptr), 9u);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmDspUnit, nullptr), 1u);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmLocaleID, nullptr), 1u);
  // The derived values were written without the pending mark.
  EXPECT_EQ(Value(u"DefPaper"), u"9");
  EXPECT_EQ(Value(u"DefUnit"), u"1");
  EXPECT_EQ(Value(u"KorvInstDone"), u"<none>");
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmLanguageID, nullptr), GetSettingRaw(ctx_, kQdmDspLanguageID, nullptr));
}

TEST_F(FirstRunTest, OnlyPendingValuesAreTaken) {
  struct Case {
    const char16_t *done;  // none: the key is missing
    BOOL taken;
  } cases[] = {{u"1", FALSE}, {nullptr, FALSE}, {u"0", TRUE}};
  for (const Case &c : cases) {
    // A null key name deletes the whole section, so the "1" that a taken case leaves in
    // KorvInstDone cannot reach the next case.
    WritePrivateProfileStringW(printer_.c_str(), nullptr, nullptr, path_.c_str());
    Put(u"DispLang", u"3");
    Put(u"DefPaper", u"1");
    Put(u"DefUnit", u"1");
    Put(u"UserCode", u"1");
    Put(u"UserCodeFIX", u"1");
    Put(u"UserCodeString", u"4711");
    if (c.done != nullptr) Put(u"KorvInstDone", c.done);
    // The context is shared by the cases; with 0 here, a language of 3 afterwards shows that this
    // read took the values.
    ctx_->work->firstRunLanguage = 0;
    EXPECT_EQ(ReadFirstRunIni(nullptr, ctx_), c.taken) << (c.done != nullptr ? "done " : "no mark");
    EXPECT_EQ(ctx_->work->firstRunLanguage, c.taken ? 3 : 0);
    if (c.taken) {
      EXPECT_EQ(Value(u"KorvInstDone"), u"1");
      EXPECT_EQ(std::u16string(ctx_->work->firstRunUserCodeString), u"4711");
      EXPECT_EQ(ctx_->work->firstRunUserCodeFixed, 1);
      EXPECT_EQ(ctx_->work->firstRunPaper, 1);
      // The first read has changed the mark from "0" to "1", so the same values are refused now.
      EXPECT_FALSE(ReadFirstRunIni(nullptr, ctx_)) << "taken once";
    }
  }
  WritePrivateProfileStringW(printer_.c_str(), nullptr, nullptr, path_.c_str());
  // The mark alone is not enough: without DispLang the read returns FALSE even though KorvInstDone
  // is "0".
  Put(u"KorvInstDone", u"0");
  EXPECT_FALSE(ReadFirstRunIni(nullptr, ctx_)) << "no language: nothing pending";
}

TEST_F(FirstRunTest, PendingValuesBringTheUserCode) {
  // Language 0 still counts as present. The reader looks for the key, not for a value above zero.
  Put(u"DispLang", u"0");
  Put(u"UserCode", u"1");
  Put(u"UserCodeFIX", u"1");
  Put(u"UserCodeString", u"1234");
  Put(u"KorvInstDone", u"0");
  SetSettingRaw(ctx_, kQdmLogCodeUse, 0);
  ApplyFirstRunDefaults(nullptr, ctx_);
  EXPECT_EQ(GetSettingRaw(ctx_, kQdmLogCodeUse, nullptr), 1u);
  WCHAR code[1025] = {};
  GetItemString(ctx_, FindItemById(ctx_, kQdmLogCode), code);
  EXPECT_EQ(std::u16string(code), u"1234");
  EXPECT_EQ(Value(u"KorvInstDone"), u"1");
}

TEST_F(FirstRunTest, TheWriterReadsItsValuesBack) {
  SetSettingRaw(ctx_, kQdmLanguageID, 2);
  // Locale 5 leads to DefPaper "1"; the second write below, with locale 0, leads to "9".
  SetSettingRaw(ctx_, kQdmLocaleID, 5);
  SetSettingRaw(ctx_, kQdmDspUnit, 1);
  SetSettingRaw(ctx_, kQdmLogCodeUse, 1);
  // Ten characters go in and eight come out, "ABCDEFGH", both in the file and in the work field.
  SetLogCode(u"ABCDEFGHIJ");
  ASSERT_TRUE(WriteFirstRunIni(nullptr, ctx_));
  EXPECT_EQ(Value(u"KorvInstDone"), u"1");
  EXPECT_EQ(Value(u"DispLang"), u"2");
  EXPECT_EQ(Value(u"DefPaper"), u"1");
  EXPECT_EQ(Value(u"UserCodeString"), u"ABCDEFGH");
  // No read is called between the write and these checks, so the writer itself has filled the work
  // fields.
  EXPECT_EQ(ctx_->work->firstRunLanguage, 2);
  EXPECT_EQ(ctx_->work->firstRunPaper, 1);
  EXPECT_EQ(ctx_->work->firstRunUnit, 1);
  EXPECT_EQ(ctx_->work->firstRunUserCode, 1);
  EXPECT_EQ(std::u16string(ctx_->work->firstRunUserCodeString), u"ABCDEFGH");
  SetSettingRaw(ctx_, kQdmLocaleID, 0);
  ASSERT_TRUE(WriteFirstRunIni(nullptr, ctx_));
  EXPECT_EQ(Value(u"DefPaper"), u"9");
}

TEST_F(FirstRunTest, UserCodeModes) {
  // Mode 0 writes the code when its use is 1 and the text is not empty; otherwise it stores "0",
  // "0" and an empty string and returns FALSE. Mode 2 returns TRUE, sets both numbers to "0" and
  // leaves the string as it was.
  struct Case {
    DWORD mode;
    ULONGLONG use;
    std::u16string code;
    BOOL result;
    std::u16string userCode, fixed, text;
  } cases[] = {
      {0, 1, u"", FALSE, u"0", u"0", u""},
      {0, 0, u"99", FALSE, u"0", u"0", u""},
      {0, 1, u"99", TRUE, u"1", u"1", u"99"},
      {2, 1, u"99", TRUE, u"0", u"0", u"keep"},
  };
  for (const Case &c : cases) {
    // No row expects "7", so a number key that the writer skips fails the check. "keep" is
    // expected in the mode 2 row alone.
    Put(u"UserCode", u"7");
    Put(u"UserCodeFIX", u"7");
    Put(u"UserCodeString", u"keep");
    SetSettingRaw(ctx_, kQdmLogCodeUse, c.use);
    SetLogCode(c.code);
    EXPECT_EQ(WriteFirstRunUserCode(nullptr, c.mode, ctx_), c.result) << c.mode;
    EXPECT_EQ(Value(u"UserCode"), c.userCode) << c.mode;
    EXPECT_EQ(Value(u"UserCodeFIX"), c.fixed) << c.mode;
    EXPECT_EQ(Value(u"UserCodeString"), c.text) << c.mode;
  }
}

}  // namespace korvtest
