// The print-method and job-options module's page-free parts: the input filters of the
// credential and name fields, the job-merge file's path and the copies' separation cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/description_records.h"
#include "modules/modules.h"
#include "persistence_store_fixture.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "template_tables.h"

using korvtest::StoreTest;

namespace {

// Checks how the path is put together from a stored folder, a name and an extension. A null or
// empty folder falls back to Temp\Qmp under the Windows directory, and a null or empty extension
// becomes qmp. The prefix <OS> stands for the whole Windows directory and <OSDRIVE> only for its
// drive, so C:\WINDOWS gives C:. The prefixes are case-sensitive, which is why <os> stays as it
// is.
TEST(JobMergePath, StoredFolderNameAndExtension) {
  struct Case {
    const char16_t *stored;  // none: the key is absent
    const char16_t *ext;
    const char16_t *expected;
  };
  const Case cases[] = {
      {u"<OSDRIVE>\\Jobs", nullptr, u"C:\\Jobs\\x.qmp"},
      {nullptr, nullptr, u"C:\\WINDOWS\\Temp\\Qmp\\x.qmp"},
      {u"", u"", u"C:\\WINDOWS\\Temp\\Qmp\\x.qmp"},
      {u"<OS>\\J", u"bin", u"C:\\WINDOWS\\J\\x.bin"},
      {u"D:\\<OS>", u"q", u"D:\\<OS>\\x.q"},  // only at the start
      {u"<OSDRIVE>", u"qmp", u"C:\\x.qmp"},
      {u"<os>\\a", u"qmp", u"<os>\\a\\x.qmp"},
  };
  for (const Case &c : cases) {
    WCHAR out[64];
    EXPECT_TRUE(BuildJobMergePath(c.stored, u"C:\\WINDOWS", u"x", c.ext, out, 64));
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  // Too long: nothing half-built.
  WCHAR small[12] = {u'z'};
  // C:\Jobs\x.qmp has 13 characters and needs 14 with its terminator, so 12 is too small and the
  // exact buffer below just fits. The buffer starts with a z to show that a failure leaves an
  // empty string rather than the old contents.
  EXPECT_FALSE(BuildJobMergePath(u"<OSDRIVE>\\Jobs", u"C:\\WINDOWS", u"x", nullptr, small, 12));
  EXPECT_EQ(small[0], 0);
  WCHAR exact[14];
  EXPECT_TRUE(BuildJobMergePath(u"<OSDRIVE>\\Jobs", u"C:\\WINDOWS", u"x", nullptr, exact, 14));
}

// The check goes character by character: one forbidden character anywhere refuses the name. A name
// made only of dots has none of them and therefore passes.
TEST(JobMergePath, NamesWithPathCharactersAreRefused) {
  const std::pair<const char16_t *, BOOL> cases[] = {
      {u"x", TRUE},      {u"report 1", TRUE}, {u"a:b", FALSE}, {u"a\\b", FALSE}, {u"a/b", FALSE},  {u"a;", FALSE},
      {u",", FALSE},     {u"*", FALSE},       {u"?", FALSE},   {u"<", FALSE},    {u">", FALSE},    {u"|", FALSE},
      {u"\"x\"", FALSE}, {u"..", TRUE},
  };
  for (const auto &c : cases) EXPECT_EQ(IsJobMergeNameValid(c.first), c.second) << std::string(c.first, c.first + 1);
}

class JobFieldFilters : public StoreTest {
 protected:
  // The code page outlives a single test, so it is put back here, where it also happens after a
  // test that stopped at a failed ASSERT. Otherwise later tests would read their bytes under code
  // page 932.
  void TearDown() override {
    KorvSetAnsiCodePage(1252);
    StoreTest::TearDown();
  }
  // The length passed is the number of bytes without the terminator, so the filter's limits below
  // count bytes of text.
  static BOOL Paste(WORD field, const std::string &text) {
    return IsPasteAcceptable(field, reinterpret_cast<const BYTE *>(text.c_str()), static_cast<DWORD>(text.size()));
  }
};

// Each filtered field looks only at its leading bytes, and a forbidden character behind them is
// let through. The pairs of cases pin the limit: for 2423 a quote at index 15 is refused and one
// at index 16 accepted, so 16 bytes are checked. In the same way 2241 checks 8 bytes and 2243
// checks 65.
TEST_F(JobFieldFilters, PastesAreCheckedOverTheFieldsBytes) {
  struct Case {
    WORD field;
    std::string text;
    BOOL accepted;
  };
  const std::string quoteAt10 = std::string(10, 'a') + "\"";
  const std::string quoteAt20 = std::string(20, 'a') + "\"";
  const Case cases[] = {
      {2241, "AB-12", FALSE},
      {2241, "ABCDEFGH12", TRUE},  // ten characters: the first 8 bytes only
      {2241, "ABCDEFG-", FALSE},
      {2241, "ABCDEFGH-", TRUE},
      {2423, quoteAt10, FALSE},
      {2423, quoteAt20, TRUE},
      {2423, std::string(15, 'a') + "\"", FALSE},
      {2423, std::string(16, 'a') + "\"", TRUE},
      {2243, std::string(64, 'a') + "\"", FALSE},
      {2243, std::string(65, 'a') + "\"", TRUE},
      {3058, std::string(16, 'a') + "\"", FALSE},
      {3107, std::string(17, 'a') + "\"", TRUE},
      {3003, "name", TRUE},
      {3003, "na:me", FALSE},
      {3003, std::string(128, 'a') + ":", TRUE},
      {2245, "a", FALSE},  // password fields take no paste
      {3006, "a", FALSE},
      {2988, "a", FALSE},
      {3110, "1", FALSE},
      {2999, "\"", TRUE},  // no paste filter
  };
  for (const Case &c : cases) EXPECT_EQ(Paste(c.field, c.text), c.accepted) << c.field << " " << c.text;
  EXPECT_TRUE(IsPasteAcceptable(2241, nullptr, 0));  // no text: let through
}

TEST_F(JobFieldFilters, DoubleByteTextUnderAnEastAsianCodePage) {
  // In code page 932 the bytes 0x82 0xA0 form one double-byte character, which both 2241 and 3003
  // refuse.
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  const std::string lead = std::string("AB") + static_cast<char>(0x82) + static_cast<char>(0xA0);
  EXPECT_FALSE(Paste(2241, lead));
  EXPECT_FALSE(Paste(3003, lead));
  // A quote as the second byte of a double-byte character is not looked at.
  EXPECT_TRUE(Paste(2423, std::string("a") + static_cast<char>(0x81) + "\""));
  // Here 0x81 takes the x as its second byte, so the quote after it is a character of its own and
  // is refused. The filter has to step by whole characters, not by bytes.
  EXPECT_FALSE(Paste(2423, std::string("a") + static_cast<char>(0x81) + "x\""));
  // In 1252 every character is a single byte. The bytes 0x81 and quote that passed under 932 are
  // now two characters, and the quote is refused.
  KorvSetAnsiCodePage(1252);
  EXPECT_TRUE(Paste(2423, std::string("a") + static_cast<char>(0x81) + "x"));
  EXPECT_FALSE(Paste(2423, std::string("a") + static_cast<char>(0x81) + "\""));
}

// Typing is filtered apart from pasting, and the two can differ: 3006 refuses every paste tried
// above but takes a typed colon. For the fields listed, control characters below 0x20 and 0x7F are
// refused while backspace passes, so that text can still be corrected. A field the filter does not
// know, such as 1234, accepts even 0x01.
TEST(JobFieldCharacters, TypedCharactersByField) {
  struct Case {
    WORD field;
    DWORD ch;
    BOOL accepted;
  };
  const Case cases[] = {
      {2999, 0x1F, FALSE}, {2999, '\b', TRUE}, {2999, '~', TRUE},  {2999, 0x7F, FALSE}, {2988, 0x0D, FALSE},
      {2423, '"', FALSE},  {2423, 'a', TRUE},  {2243, '"', FALSE}, {3107, '"', FALSE},  {2241, '"', TRUE},
      {3003, ':', FALSE},  {3003, 'a', TRUE},  {3006, ':', TRUE},  {3006, 0x01, FALSE}, {2996, '\b', TRUE},
      {1234, 0x01, TRUE},
  };
  for (const Case &c : cases) EXPECT_EQ(IsCharAcceptable(c.field, c.ch), c.accepted) << c.field << " " << c.ch;
}

}  // namespace

namespace {

class JobPageEvents : public StoreTest {};

// Each control answers to one of the two switches, not to both. With copyGuard 0 the event changes
// 2089 and 2407 but not 2974; with watermark 0 it changes 2928 but not 2089. The change from
// 0x0006 to 0x0005 sets bit 0, clears bit 1 and keeps bit 2, so the handler must touch only the
// low two bits.
TEST_F(JobPageEvents, SwitchedOffFunctionsHideTheirEditPageControls) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  struct Case {
    WORD pageId;
    WORD control;
    ULONGLONG copyGuard, watermark;
    WORD stateAfter;  // from 0x0006
  };
  const Case cases[] = {
      {1003, 2089, 0, 1, 0x0005}, {1003, 2089, 1, 0, 0x0006}, {1003, 2928, 1, 0, 0x0005}, {1003, 2407, 0, 1, 0x0005},
      {1003, 2974, 0, 1, 0x0006}, {1003, 2083, 1, 1, 0x0006}, {1001, 2089, 1, 1, 0x0006},
  };
  for (const Case &c : cases) {
    // Control and page are built anew for each case, so a state changed by one case cannot carry
    // over into the next.
    Control control{};
    control.dlgItemId = c.control;
    control.state = 0x0006;
    Page page{};
    page.pageId = c.pageId;
    SetSettingRaw(ctx, kQdmFunc2SelectUICtrlCopyGuard, c.copyGuard);
    SetSettingRaw(ctx, kQdmFunc2SelectUICtrlWaterMark, c.watermark);
    ModulePageControl at{&page, &control};
    EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_HIDE_SWITCHED_OFF, &at, nullptr), 1);
    EXPECT_EQ(control.state, c.stateAfter) << c.pageId << " " << c.control;
  }
  Control list{};
  // The handler adds bit 1 and must keep bit 0, giving 0x3. A null list is still answered with 1,
  // so it has to be tested before its flags are touched.
  list.infoFlags = 0x1;
  EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_KEEP_LIST, &list, nullptr), 1);
  EXPECT_EQ(list.infoFlags, 0x3u);
  EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_KEEP_LIST, nullptr, nullptr), 1);
}

}  // namespace

namespace {

// The full module record of the user-interface library: its requests and page events.
class JobOptionsFullTable : public StoreTest {
 protected:
  // The service tables installed by the tests are locals, and the module keeps only the pointer to
  // them. Resetting it here stops the next test from calling through a table that no longer
  // exists.
  void TearDown() override {
    SetModulePageServices(nullptr);
    StoreTest::TearDown();
  }
  // Creates the context in user-interface mode and adds it to the fixture's contexts_. EXPECT is
  // used because ASSERT cannot be used in a function that returns a value; the result may thus be
  // null, and each caller asserts on it before use.
  DriverContext *Full() {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 2, CTX_MODE_UI, 0, nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    return ctx;
  }
  // The callbacks are plain function pointers without an object, so what they record has to be
  // static. The values carry over from test to test, and a test must reset the ones it reads
  // before it triggers the callback.
  static int alerts_;
  static const void *alertFeature_;
  static int dialogs_;
  static WORD dialogId_;
  static DWORD okAfterDialog_;
  static INT CountAlert(DriverContext *, Page *, const void *feature) {
    ++alerts_;
    alertFeature_ = feature;
    return 0;
  }
  // Stands in for the dialog and reports its end in two places that must agree: okPressed in the
  // work data and the return value. okAfterDialog_ stays 0 in these tests, so the dialog counts as
  // cancelled.
  static INT RunDialog(DriverContext *ctx, DWORD, WORD dialog, HWND) {
    ++dialogs_;
    dialogId_ = dialog;
    ctx->work->okPressed = okAfterDialog_;
    return okAfterDialog_ != 0 ? IDOK : IDCANCEL;
  }
};
int JobOptionsFullTable::alerts_ = 0;
const void *JobOptionsFullTable::alertFeature_ = nullptr;
int JobOptionsFullTable::dialogs_ = 0;
WORD JobOptionsFullTable::dialogId_ = 0;
DWORD JobOptionsFullTable::okAfterDialog_ = 0;

TEST_F(JobOptionsFullTable, RequestsOfTheCurrentPage) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // Only showRuleAlert is filled in; the other services stay null.
  ModulePageServices services{};
  services.showRuleAlert = CountAlert;
  SetModulePageServices(&services);
  alerts_ = 0;
  // No current page: both are answered and nothing is asked.
  ctx->activePageId = 0;
  EXPECT_EQ(OnJobOptionsRequest(ctx, JOB_REQUEST_DEVICE_VERSIONS, nullptr), 1);
  EXPECT_EQ(OnJobOptionsRequest(ctx, JOB_REQUEST_CONTROL_ALERT, nullptr), 1);
  EXPECT_EQ(alerts_, 0);
  // The last commanded control of the current page: its feature's Alert.
  Page *page = FindPageById(ctx, 1002);
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->controlCount, 1);
  Control *withFeature = &page->controls[1];
  const FeatureNode feature{};
  // The control borrows the address of this local node, so the old pointer is saved first and put
  // back at the end of the test, before the node goes away while the context lives on. The checks
  // in between are EXPECTs, which carry on after a failure and so always reach that last step.
  const void *bound = withFeature->ruleNode;
  withFeature->ruleNode = &feature;
  ctx->activePageId = 1002;
  // The request carries no control of its own. The handler looks up lastCommandId among the
  // controls of the active page and passes that control's ruleNode to the alert service, so both
  // values must be set first.
  ctx->work->lastCommandId = withFeature->dlgItemId;
  EXPECT_EQ(OnJobOptionsRequest(ctx, JOB_REQUEST_CONTROL_ALERT, nullptr), 1);
  EXPECT_EQ(alerts_, 1);
  EXPECT_EQ(alertFeature_, withFeature->ruleNode);
  ctx->work->lastCommandId = 1;  // no control of the page
  EXPECT_EQ(OnJobOptionsRequest(ctx, JOB_REQUEST_CONTROL_ALERT, nullptr), 1);
  EXPECT_EQ(alerts_, 1);
  // An unknown request returns 0, which tells it apart from a known one that had nothing to do and
  // still returns 1.
  EXPECT_EQ(OnJobOptionsRequest(ctx, 251, nullptr), 0);
  withFeature->ruleNode = bound;
}

// The cycle starts at 2 in every case, so a 2 afterwards means it was left alone, and 5 copies
// turn it into 5. Zero and negative counts must not reach the cycle.
TEST_F(JobOptionsFullTable, SeparationCycleFollowsAPositiveCopyCount) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const std::pair<LONG, ULONGLONG> cases[] = {{0, 2}, {5, 5}, {-3, 2}, {1, 1}};
  for (const auto &c : cases) {
    SetSettingRaw(ctx, kQdmSeparationSheetCycle, 2);
    // The count is stored as a 16-bit value: -3 becomes 0xFFFD, or 65533 when read unsigned. The
    // handler has to read it as signed, or the cycle would become 65533 instead of staying 2.
    SetSettingRaw(ctx, kDmCopies, static_cast<ULONGLONG>(static_cast<WORD>(c.first)));
    EXPECT_EQ(OnJobOptionsRequest(ctx, JOB_REQUEST_SEPARATION_CYCLE, nullptr), 1);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmSeparationSheetCycle, nullptr), c.second) << c.first;
  }
}

// Event 54 is answered by this module and goes no further: a record after it never hears it.
int g_heardAfter = 0;
// Returns 0, so the spy itself never claims an event, and it counts only the one under test.
int HearAfter(DriverContext *, DWORD event, void *, void *) {
  if (event == MODULE_EVENT_FIT_PAPER) ++g_heardAfter;
  return 0;
}

TEST_F(JobOptionsFullTable, FitPaperQueryEndsAtThisModule) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  ModuleTable *own = ctx->work->modules;
  ASSERT_NE(own, nullptr);
  // Works on a copy of the module list so that the context's own table stays unchanged. The spy
  // goes last, where it hears only what the modules before it let pass.
  std::vector<ExtensionModule> modules(own->modules, own->modules + own->count);
  ExtensionModule spy{};
  spy.onEvent = HearAfter;
  modules.push_back(spy);
  // The table points into the vector, so it is built after push_back, which may move the elements
  // to new memory.
  ModuleTable table{modules.data(), static_cast<INT>(modules.size())};
  ctx->work->modules = &table;
  g_heardAfter = 0;
  ULONGLONG answer = 0;
  NotifyModules(ctx, MODULE_EVENT_FIT_PAPER, &answer);
  // The original table is put back before the checks, because the local table and vector end with
  // this test while the context is still in use afterwards.
  ctx->work->modules = own;
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(g_heardAfter, 0);
}

TEST_F(JobOptionsFullTable, FeatureDefaultAsTheItemStoresIt) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // A list with a translation: its default option's raw value (the sample's tray default is
  // Auto Select, stored as DMBIN_AUTO 7); a number: the number.
  struct Case {
    DWORD setting;
    LONG expected;
  };
  const Case cases[] = {
      {kDmDefaultSource, 7},
      {kDmCopies, 1},
  };
  for (const Case &c : cases) {
    // The value starts at 999, which neither case expects, so a handler that returned 1 without
    // filling it in would be caught.
    ModuleDefaultValueQuery query{nullptr, FindItemById(ctx, c.setting), 999};
    ASSERT_NE(query.item, nullptr);
    EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_FEATURE_DEFAULT, &query, nullptr), 1);
    EXPECT_EQ(query.value, c.expected) << c.setting;
  }
  // Without an item there is no default to look up: the event is still answered with 1, and the
  // caller's 7 stays as it was.
  ModuleDefaultValueQuery none{nullptr, nullptr, 7};
  EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_FEATURE_DEFAULT, &none, nullptr), 1);
  EXPECT_EQ(none.value, 7);
}

// Bit i of the marks says that saved byte i belongs back in modes[i]. With marks 0x5, bits 0 and 2
// are set, so 1, 2, 3, 4 becomes 11, 2, 13, 4. The marks are then cleared so that the same values
// are not restored twice. A page without flag 0x0020 changes neither the settings nor the marks.
TEST_F(JobOptionsFullTable, CancelledUserSettingDialogUndoesTheMarkedColourModes) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const DWORD modes[] = {kQdmColorMatchingMode, kWdmColorMatchingText, kWdmColorMatchingLine, kWdmColorMatchingImage};
  struct Case {
    DWORD pageFlags;
    BYTE marks;
    ULONGLONG after[4];
    BYTE marksAfter;
  };
  const Case cases[] = {
      {0x0020, 0x5, {11, 2, 13, 4}, 0},   // bits 0 and 2 saved
      {0x0020, 0x0, {1, 2, 3, 4}, 0},
      {0x0000, 0xF, {1, 2, 3, 4}, 0xF},   // not a user-setting page
  };
  for (const Case &c : cases) {
    // The current values 1 to 4 and the saved 11 to 14 do not overlap, so each result shows
    // whether it was kept or restored.
    for (DWORD i = 0; i < 4; ++i) SetSettingRaw(ctx, modes[i], i + 1);
    const BYTE saved[4] = {11, 12, 13, 14};
    std::memcpy(ctx->work->colorMatchingRestore, saved, 4);
    ctx->work->colorMatchingRestoreMarks = c.marks;
    Page page{};
    page.pageId = 1034;
    page.flags = c.pageFlags;
    ModulePageEnd end{&page};
    EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_UNDO_COLOR_MATCHING, &end, nullptr), 1);
    for (DWORD i = 0; i < 4; ++i) EXPECT_EQ(GetSettingRaw(ctx, modes[i], nullptr), c.after[i]) << c.pageFlags << " " << i;
    EXPECT_EQ(ctx->work->colorMatchingRestoreMarks, c.marksAfter);
  }
  // A user quality slot selected: it is saved again after the undo.
  const std::u16string slotFile = u"C:\\_korv\\q0.qsq";
  WriteIni(u"QualityList0", slotFile);
  WriteIni(u"QualityCount", u"1");
  for (ULONGLONG use : {0u, 1u}) {
    // The file is deleted in each pass, so if it exists afterwards, this pass wrote it. Only the
    // pass with kQdmUseUserMacro at 1 may do so.
    DeleteFileW(slotFile.c_str());
    SetSettingRaw(ctx, kQdmUseUserMacro, use);
    SetSettingValue(ctx, kQdmUserPrintMacro, 135);  // slot 0
    Page page{};
    page.flags = 0x0020;
    ModulePageEnd end{&page};
    EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_UNDO_COLOR_MATCHING, &end, nullptr), 1);
    WCHAR saved[16] = {};
    GetPrivateProfileStringW(printer_.c_str(), u"QstVersion", u"<none>", saved, 16, slotFile.c_str());
    EXPECT_EQ(std::u16string(saved) != u"<none>", use == 1) << use;
  }
  SetSettingRaw(ctx, kQdmUseUserMacro, 0);

  // After OK the marks go, the values stay.
  Page user{};
  user.flags = 0x0020;
  ModulePageEnd end{&user};
  // Marks 0x3 would send two saved values back on an undo. Clearing must drop them without
  // restoring anything, so the mode set to 5 on the next line has to stay 5.
  ctx->work->colorMatchingRestoreMarks = 0x3;
  SetSettingRaw(ctx, kQdmColorMatchingMode, 5);
  EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_CLEAR_COLOR_MATCHING, &end, nullptr), 1);
  EXPECT_EQ(ctx->work->colorMatchingRestoreMarks, 0);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmColorMatchingMode, nullptr), 5u);
  EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_CLEAR_COLOR_MATCHING, nullptr, nullptr), 1);
}

TEST_F(JobOptionsFullTable, ServiceGestureOpensTheHiddenFunctionsForTheUserDefault) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  ModulePageServices services{};
  services.runSubDialog = RunDialog;
  SetModulePageServices(&services);
  Page page{};
  page.pageId = 1010;
  // The control is null, so the handler may rely only on the page for this event.
  ModulePageControl at{&page, nullptr};
  // Only source 1 opens dialog 1065. It comes last, after two sources that must open nothing, and
  // the counters are reset in each pass because they are static.
  for (ULONGLONG source : {0u, 2u, 1u}) {
    dialogs_ = 0;
    dialogId_ = 0;
    SetSettingRaw(ctx, kQdmCallSrc, source);
    EXPECT_EQ(OnJobOptionsEvent(ctx, MODULE_EVENT_SERVICE_GESTURE, &at, nullptr), 1);
    EXPECT_EQ(dialogs_, source == 1 ? 1 : 0) << source;
    EXPECT_EQ(dialogId_, source == 1 ? 1065 : 0);
  }
}

}  // namespace
