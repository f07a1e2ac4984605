// The job-code plug-in binding against the stand-in plug-in: the calls each request makes
// and their order, the values read into and written from the bound settings, the loader's
// and the plug-in's failures, the start-of-document prompt and the bound settings in
// printer data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devicelink/device_link.h"
#include "devmode_private.h"
#include "extension_module.h"
#include "context/settings_commit.h"
#include "model/devmode_merge.h"
#include "model/feature_lookup.h"
#include "persistence/batch_install.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

using Lines = std::vector<std::string>;

// The tests fill a context's settings or script the plug-in's items, make a request through the
// binding, and check the settings, the result and the logged calls. Load and save requests bind
// the plug-in, open a session and undo both themselves. Read, write and clear calls work in a
// session that the test opens with OpenJobCodeSession and ends with CloseJobCodeSession.
class JobCodeTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    InstallJobCode();
  }
  std::string Opened() { return "openSession(" + Utf8(printer_) + ")"; }
  static std::string Utf8(const std::u16string &text) {
    std::string out;
    for (char16_t c : text) out += static_cast<char>(c);  // the names here are ASCII
    return out;
  }
};

TEST_F(JobCodeTest, LoadCutsALongValueToItsBufferAndMakesItsCallsInOrder) {
  JobCode(u"Item2", u"Owner name that runs far past its thirty-four byte buffer");
  // The size query answers 100 although the text and its terminator take 116 bytes. The read is
  // made with the reported 100, and the setting then keeps what fits 34 bytes: 17 units, the last
  // of them the NUL.
  JobCode(u"Item2Needed", u"100");
  DriverContext *ctx = Full();
  // Both status bytes are set beforehand so that the zeros checked below are the work of the load.
  SetDmStatusByte(ctx, 1229, 1);
  SetDmStatusByte(ctx, 1232, 1);
  EXPECT_EQ(LoadJobCodeItems(ctx, JOB_CODE_OWNER_NAME), 0u);
  EXPECT_EQ(Text(ctx, kQdmOwnerName), u"Owner name that ");  // 16 characters
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), "getItemAttributes(2)", "getItem(2, 1, NULL, 0)",
                              "getItem(2, 1, buffer, 100)", "closeSession", "JCDisposeInterface"}));
  EXPECT_EQ(GetDmStatusByte(ctx, 1229), 0);
  EXPECT_EQ(GetDmStatusByte(ctx, 1232), 0);
  EXPECT_EQ(ctx->work->jobCode.module, nullptr) << "unbound after the request";
  EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr);

  // Mask 0 makes the same binding and session calls without an item.
  SetDmStatusByte(ctx, 1229, 1);
  EXPECT_EQ(LoadJobCodeItems(ctx, 0), 0u);
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), "closeSession", "JCDisposeInterface"}));
  EXPECT_EQ(GetDmStatusByte(ctx, 1229), 0);
}

// What a read leaves in the bound setting, by the plug-in's answer.
TEST_F(JobCodeTest, ReadValuesReachTheirSettingsOnlyWhenThePluginHoldsThem) {
  // The setting changes only if the plug-in says it holds the item, answers the size query and
  // gives a text that is not empty. Sixteen digits without a NUL fill the 32 bytes, so the final
  // "2" is lost and the number read is 1, not 12. Nine letters in 18 bytes lose the "I" in the
  // same way.
  struct Case {
    const char *label;
    DWORD mask;
    std::vector<std::pair<std::u16string, const char16_t *>> script;
    DWORD id;
    ULONGLONG number;          // for 232
    std::u16string text;       // for the text settings
  } cases[] = {
      {"item 7 as 3", JOB_CODE_TEL_LINE, {{u"Item7", u"3"}}, kQdmTelLine, 3, u""},
      {"item 7 empty", JOB_CODE_TEL_LINE, {{u"Item7", u""}}, kQdmTelLine, 5, u""},
      {"item 7 without a value", JOB_CODE_TEL_LINE, {{u"Item7", u"9"}, {u"Item7Attributes", u"0"}}, kQdmTelLine, 5, u""},
      {"item 7 size query fails", JOB_CODE_TEL_LINE, {{u"Item7", u"9"}, {u"sizeQuery", u"13"}}, kQdmTelLine, 5, u""},
      // 32 bytes without a NUL: cut to the buffer, the last character dropped.
      {"item 7 fills its buffer", JOB_CODE_TEL_LINE, {{u"Item7", u"0000000000000012"}, {u"Item7NoNul", u"1"}},
       kQdmTelLine, 1, u""},
      {"item 1 of exactly 18 bytes", JOB_CODE_USER_CODE, {{u"Item1", u"ABCDEFGHI"}, {u"Item1NoNul", u"1"}},
       kQdmUserCode, 0, u"ABCDEFGH"},
      {"item 1 refused", JOB_CODE_USER_CODE, {{u"Item1", u"ABC"}, {u"getItemAttributes", u"5"}}, kQdmUserCode, 0,
       u"kept"},
  };
  for (const Case &c : cases) {
    DriverContext *ctx = Full();
    // The 5 and the "kept" are what a case expects to find again when its item must not be taken
    // over.
    SetSettingRaw(ctx, kQdmTelLine, 5);
    SetText(ctx, kQdmUserCode, u"kept");
    for (const auto &kv : c.script) JobCode(kv.first, kv.second);
    // An item that cannot be read does not fail the request: the result is 0 in every case, and
    // the untouched setting is the only sign.
    EXPECT_EQ(LoadJobCodeItems(ctx, c.mask), 0u) << c.label;
    if (c.id == kQdmTelLine)
      EXPECT_EQ(GetSettingRaw(ctx, kQdmTelLine, nullptr), c.number) << c.label;
    else
      EXPECT_EQ(Text(ctx, c.id), c.text) << c.label;
    // Removed again because the cases share one script; an Item7Attributes of 0 left behind would
    // hide item 7 from the cases after it.
    for (const auto &kv : c.script) JobCode(kv.first, nullptr);
  }
}

TEST_F(JobCodeTest, CardAuthenticationKeepsTheNameAndPasswordFromThePlugin) {
  JobCode(u"Property9", u"0x100");
  DriverContext *ctx = Full();
  SetText(ctx, kQdmUserCode, u"1234");
  SetText(ctx, kWdmAuthenticationUserName, u"alice");
  SetText(ctx, kWdmAuthenticationPassword, u"secret");
  EXPECT_EQ(OpenJobCodeSession(ctx), 0u);
  // Drops the lines of the opening, so that the next comparison sees the writes alone.
  TakeLog();
  WriteJobCodeItems(ctx, JOB_CODE_USER_CODE | JOB_CODE_AUTH_USER | JOB_CODE_AUTH_PASSWORD);
  const std::string feature[] = {"enterLeave(2, 0)", "getProperty(9, 1, 4, buffer, 4)", "enterLeave(0, 2)"};
  // The user code is sent as its full 18-byte buffer, whatever the length of the text. The name
  // and the password are held back, and the property is read afresh for each of them, which gives
  // the three feature lines twice.
  EXPECT_EQ(TakeLog(), (Lines{"setItem(1, 1, \"1234\", 18, " + WideHex(u"1234", 18) + ")", feature[0], feature[1],
                              feature[2], feature[0], feature[1], feature[2]}));
  EXPECT_TRUE(QueryCardAuthentication(ctx)) << "an open session is used as it is";
  CloseJobCodeSession(ctx);

  // Without card authentication both are sent, and what was written reads back.
  JobCode(u"Property9", u"0");
  EXPECT_FALSE(QueryCardAuthentication(ctx));
  // The query above found no open session and made its own, so its lines have to go before the
  // indices below can count from the new session.
  TakeLog();
  OpenJobCodeSession(ctx);
  WriteJobCodeItems(ctx, JOB_CODE_AUTH_USER | JOB_CODE_AUTH_PASSWORD);
  // Emptied so that the texts checked below can only have come from the plug-in. The user code
  // "1234" was written in the first session and is still there in this one.
  SetText(ctx, kWdmAuthenticationUserName, u"");
  SetText(ctx, kQdmUserCode, u"");
  ReadJobCodeItems(ctx, JOB_CODE_USER_CODE | JOB_CODE_AUTH_USER);
  CloseJobCodeSession(ctx);
  EXPECT_EQ(Text(ctx, kWdmAuthenticationUserName), u"alice");
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"1234");
  Lines log = TakeLog();
  ASSERT_GE(log.size(), 9u);
  EXPECT_EQ(log[5], "setItem(9, 1, \"alice\", 258, " + WideHex(u"alice", 258) + ")");
}

TEST_F(JobCodeTest, QueryCardAuthenticationOpensReadsAndCloses) {
  // With 0x101 the answer is still TRUE, so the lowest bit being set as well does not disturb the
  // test for 0x100.
  JobCode(u"Property9", u"0x101");
  DriverContext *ctx = Full();
  EXPECT_TRUE(QueryCardAuthentication(ctx));
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), "enterLeave(2, 0)", "getProperty(9, 1, 4, buffer, 4)",
                              "enterLeave(0, 2)", "closeSession", "JCDisposeInterface"}));
  // The property still holds 0x101; the FALSE comes from the failed call alone.
  JobCode(u"getProperty", u"7");  // a failed read counts as 0
  EXPECT_FALSE(QueryCardAuthentication(ctx));
  EXPECT_EQ(ctx->work->jobCode.module, nullptr);
}

// A recorder of event 57 and the text it carries.
std::vector<std::u16string> g_versionTexts;
// The parameter is read through a local struct of a text pointer and a count. The count is the
// size of the text's buffer, not its length: "9.00" has 4 characters but must come with 16. A
// wrong count is recorded as a text of its own, so the final comparison fails visibly.
int RecordVersionText(DriverContext *, DWORD event, void *parameter, void *) {
  if (event == 57) {
    struct Notice {
      WCHAR *text;
      DWORD chars;
    };
    const Notice *notice = static_cast<const Notice *>(parameter);
    g_versionTexts.push_back(notice->chars == 16 ? std::u16string(notice->text) : u"<wrong size>");
  }
  return 0;
}
// A table of one module in which only the event callback is filled in.
const ExtensionModule kVersionRecorder[] = {{0, nullptr, nullptr, nullptr, RecordVersionText}};

TEST_F(JobCodeTest, ClearAndDriverItemsSendWhatTheDriverHolds) {
  g_versionTexts.clear();
  // The override stands only while the context is created. The event raised by the later save
  // still reaches the recorder, so the context goes on using the module table it was created with.
  SetModuleTableOverride(kVersionRecorder, 1);
  DriverContext *ctx = Full();
  SetModuleTableOverride(nullptr, 0);
  const DWORD telDefault = GetFeatureDefault(kQdmTelLine, ctx);
  // Moved away from the default so that the clearing is visible.
  SetSettingRaw(ctx, kQdmTelLine, telDefault + 7);
  OpenJobCodeSession(ctx);
  TakeLog();
  // Clearing goes both ways: the setting returns to its default, and that default is written to
  // the plug-in as wide digits in a 32-byte buffer.
  ClearJobCodeItems(ctx, JOB_CODE_TEL_LINE);
  EXPECT_EQ(GetSettingRaw(ctx, kQdmTelLine, nullptr), telDefault);
  const std::u16string digits = [&] {
    std::string d = std::to_string(telDefault);
    return std::u16string(d.begin(), d.end());
  }();
  EXPECT_EQ(TakeLog(), (Lines{"setItem(7, 1, \"" + std::to_string(telDefault) + "\", 32, " + WideHex(digits, 32) + ")"}));
  CloseJobCodeSession(ctx);
  TakeLog();

  SetText(ctx, kWdmDriverVersion, u"9.00");
  const DWORD index = static_cast<DWORD>(GetSettingValue(ctx, kQdmLanguageID, nullptr));
  WORD sub = 0;
  const WORD primary = FindLanguageByIndex(index & 0xFF, &sub);
  // A Windows language identifier has the sublanguage above bit 10 and the primary language below
  // it: primary 9 with sublanguage 1 gives 0x409.
  const DWORD id = (static_cast<DWORD>(sub) << 10) | primary;
  char idText[16];
  std::snprintf(idText, sizeof idText, "0x%X", id);
  char idBytes[9];
  // The log shows the bytes as they lie in memory, lowest first, so 0x409 reads 09040000.
  std::snprintf(idBytes, sizeof idBytes, "%02X%02X%02X%02X", id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF, id >> 24);
  // The mask 0x700 has three bits, one each for items 256, 257 and 258. The first two go as text
  // in 32 bytes, the last as a 4-byte number of type 4.
  EXPECT_EQ(SaveJobCodeItems(ctx, 0x700), 0u);
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), "setItem(256, 1, \"KORV\", 32, " + WideHex(u"KORV", 32) + ")",
                              "setItem(257, 1, \"9.00\", 32, " + WideHex(u"9.00", 32) + ")",
                              std::string("setItem(258, 4, ") + idText + ", 4, " + idBytes + ")", "closeSession",
                              "JCDisposeInterface"}));
  EXPECT_EQ(g_versionTexts, (std::vector<std::u16string>{u"9.00"}));

  // The driver language goes as its own record.
  OpenJobCodeSession(ctx);
  TakeLog();
  EXPECT_EQ(SendJobCodeDriverLanguage(ctx), 0u);
  CloseJobCodeSession(ctx);
  char language[64];
  std::snprintf(language, sizeof language, "setDriverLanguage(1, 8, 0x%X, 0x%X)", primary, sub);
  // Only the first line is of interest; closing the session has added its own lines behind it.
  EXPECT_EQ(TakeLog().front(), language);
}

TEST_F(JobCodeTest, FailuresLeaveTheSettingsAndUnloadThePlugin) {
  // The loader's errors come back as they are: 126 is the Windows code for a module not found, 127
  // for a missing export. The missing export is noticed before the plug-in is called at all, hence
  // the empty log. A refusal by the plug-in returns the plug-in's own code, here 5.
  struct Case {
    const char *label;
    const char *target;  // none: no plug-in installed
    const char16_t *refuse;
    DWORD result;
    Lines log;
  } cases[] = {
      {"no plug-in", nullptr, nullptr, 126, {}},
      {"no JCDisposeInterface", "jobcode_plugin_nodispose", nullptr, 127, {}},
      {"517 refused", "jobcode_plugin", u"5", 5, {"JCGetInterface(517)"}},
  };
  for (const Case &c : cases) {
    // The plug-in installed by SetUp or by the previous case has to go first, or the case without
    // one would still find it.
    std::filesystem::remove(machine_.HostPath(std::string(kDriverFolderHost) + "QVZJC64.DLL"));
    if (c.target != nullptr) InstallJobCode(c.target);
    Script(u"QVZJC64", u"Module", u"JCGetInterface517", c.refuse);
    JobCode(u"Item2", u"From the plug-in");
    DriverContext *ctx = Full();
    // Differs from the text the plug-in holds, so a load that changed the setting in spite of its
    // failure would show.
    SetText(ctx, kQdmOwnerName, u"mine");
    EXPECT_EQ(LoadJobCodeItems(ctx, JOB_CODE_OWNER_NAME), c.result) << c.label;
    EXPECT_EQ(SaveJobCodeItems(ctx, JOB_CODE_OWNER_NAME), c.result) << c.label;
    EXPECT_EQ(OpenJobCodeSession(ctx), c.result) << c.label;
    EXPECT_EQ(Text(ctx, kQdmOwnerName), u"mine") << c.label;
    EXPECT_EQ(ctx->work->jobCode.module, nullptr) << c.label;
    EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr) << c.label;
    Lines expected;
    // Load, save and open are three separate attempts, and none remembers that an earlier one
    // failed, so the log of one attempt is expected three times.
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), c.log.begin(), c.log.end());
    EXPECT_EQ(TakeLog(), expected) << c.label;
    // This call reports only yes or no, and it repeats the attempt; its lines are dropped below so
    // that they do not reach the next case.
    EXPECT_FALSE(TestJobCodeSession(ctx)) << c.label;
    TakeLog();
  }
  Script(u"QVZJC64", u"Module", u"JCGetInterface517", nullptr);
  InstallJobCode();

  // Nothing is asked without a session, and a failed open writes nothing.
  DriverContext *ctx = Full();
  // With no session open these calls do nothing and the first two return 0, so a caller cannot
  // tell from the result that nothing was sent.
  EXPECT_EQ(DeleteJobCodeItem(ctx, 9), 0u);
  EXPECT_EQ(SendJobCodeDriverLanguage(ctx), 0u);
  WriteJobCodeItems(ctx, JOB_CODE_OWNER_NAME);
  EXPECT_EQ(TakeLog(), Lines{});
  JobCode(u"openSession", u"31");
  EXPECT_EQ(SaveJobCodeItems(ctx, JOB_CODE_OWNER_NAME), 31u);
  // The session was never opened, so there is no closeSession, but the interface had been granted
  // and is disposed.
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), "JCDisposeInterface"}));
  EXPECT_FALSE(TestJobCodeSession(ctx));
  TakeLog();
  JobCode(u"openSession", nullptr);
  EXPECT_TRUE(TestJobCodeSession(ctx));
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", Opened(), "closeSession", "JCDisposeInterface"}));
}

TEST_F(JobCodeTest, PromptAsksTheItemOnlyUnderCardAuthentication) {
  WCHAR name[261] = {};
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(admin_, 2));
  ASSERT_NE(info, nullptr);
  // The prompt opens its session under this form of the name, so the script's section and the
  // expected log line must use it too. The printer information is freed only after the name has
  // been copied into the string.
  const std::u16string server = GetServerFormPrinterName(admin_, name, 261, info);
  FreeIfNotNull(info);
  Script(u"QVZJC64", server, u"Property9", u"0");
  RunJobCodePrompt(admin_);
  const std::string opened = "openSession(" + Utf8(server) + ")";
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", opened, "enterLeave(2, 0)", "getProperty(9, 1, 4, buffer, 4)",
                              "enterLeave(0, 2)", "closeSession", "JCDisposeInterface"}));
  Script(u"QVZJC64", server, u"Property9", u"0x100");
  RunJobCodePrompt(admin_);
  // With 0x100 set the prompt goes on to item 9, inside an enterLeave pair of its own. It makes
  // the size query alone; no read with a buffer follows.
  EXPECT_EQ(TakeLog(), (Lines{"JCGetInterface(517)", opened, "enterLeave(2, 0)", "getProperty(9, 1, 4, buffer, 4)",
                              "enterLeave(0, 2)", "enterLeave(3, 0)", "getItem(9, 1, NULL, 0)", "enterLeave(0, 3)",
                              "closeSession", "JCDisposeInterface"}));
  EXPECT_EQ(GetModuleHandleW(kJobCodePluginPath), nullptr);
  RunJobCodePrompt(nullptr);  // no printer: nothing
  EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(JobCodeTest, SecretSettingsAreStoredProtectedInPrinterData) {
  DriverContext *ctx = Full();
  SetText(ctx, kQdmJOBPassword, u"pw1234");
  SetText(ctx, kQdmOwnerName, u"Owner");
  SaveJobCodeItemSettings(ctx, JOB_CODE_JOB_PASSWORD | JOB_CODE_OWNER_NAME);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(Stored(u"qdmJOBPassword", &stored));
  // The password must not appear in clear among the stored bytes, while the owner name below is
  // found as plain text.
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("pw1234"), std::string::npos);
  ASSERT_TRUE(Stored(u"qdmOwnerName", &stored));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(stored.data())), "Owner");
  // Clearing empties the settings of the context but leaves the printer data alone, which is why
  // the load that follows can bring both texts back.
  EXPECT_EQ(ClearJobCodeItemSettings(ctx, JOB_CODE_JOB_PASSWORD | JOB_CODE_OWNER_NAME), 0);
  EXPECT_EQ(Text(ctx, kQdmJOBPassword), u"");
  EXPECT_EQ(LoadJobCodeItemSettings(ctx, JOB_CODE_JOB_PASSWORD | JOB_CODE_OWNER_NAME), 0);
  EXPECT_EQ(Text(ctx, kQdmJOBPassword), u"pw1234");
  EXPECT_EQ(Text(ctx, kQdmOwnerName), u"Owner");
  // A value stored plain before (it does not unprotect) loads as it is.
  Store(u"qdmJOBPassword", {'o', 'l', 'd', 0});
  EXPECT_EQ(LoadJobCodeItemSettings(ctx, JOB_CODE_JOB_PASSWORD), 0);
  EXPECT_EQ(Text(ctx, kQdmJOBPassword), u"old");
  EXPECT_EQ(TakeLog(), Lines{}) << "printer data only";
}

// The core's own callers now reach the plug-in: a merge with DM_PROMPT loads the
// credentials, the document sheet's commit writes them and reads the user code back, and
// the first kind-0 context after a batch installation hands the cleared credentials over.
TEST_F(JobCodeTest, CoreCallersReachThePlugin) {
  JobCode(u"Item2", u"From the plug-in");
  JobCode(u"Item1", u"777");
  DriverContext *ctx = Full();
  // A copy of the context's own settings, taken before the plug-in is asked, so the owner name and
  // user code found after the merge cannot have come from it.
  std::vector<BYTE> devmode(GetContextDevmode(ctx), GetContextDevmode(ctx) + KORV_DEVMODE_TOTAL_SIZE);
  ASSERT_TRUE(MergeDevmode(ctx, devmode.data(), DM_MODIFY | DM_PROMPT));
  EXPECT_EQ(Text(ctx, kQdmOwnerName), u"From the plug-in");
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"777");
  TakeLog();

  SetText(ctx, kQdmOwnerName, u"Typed owner");
  // Changed from 777, so that a user code merely left over from the merge would be noticed.
  JobCode(u"Item1", u"888");
  CommitSheetSettings(ctx);
  EXPECT_EQ(Text(ctx, kQdmUserCode), u"888") << "the user code is read back after the writes";
  Lines log = TakeLog();
  bool wroteOwner = false;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test; the size and the bytes at the end of the line do not matter here.
  for (const std::string &line : log) wroteOwner |= line.rfind("setItem(2, 1, \"Typed owner\"", 0) == 0;
  EXPECT_TRUE(wroteOwner);

  LPCWSTR batch = GetSystemBatchIniPath(ctx);
  ASSERT_TRUE(batch != nullptr && batch[0] != 0);
  // Marks the printer as set up by a batch installation. Creating the context below uses the mark
  // up, as the later IsDrvInstSet check shows.
  ASSERT_TRUE(SetDrvInstSet(batch, printer_.c_str(), 1));
  DriverContext *created = CreateContextEx(admin_, admin_, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(created, nullptr);
  contexts_.push_back(created);
  log = TakeLog();
  // An emptied name is still written with its full 34-byte buffer.
  const std::string owner = "setItem(2, 1, \"\", 34, " + WideHex(u"", 34) + ")";
  EXPECT_NE(std::find(log.begin(), log.end(), owner), log.end()) << "the cleared owner name goes to the plug-in";
  EXPECT_FALSE(IsDrvInstSet(batch, printer_.c_str()));
  EXPECT_EQ(created->work->jobCode.module, nullptr);
}

// The stand-in's transform table (version 642), which the rendering library's credentials
// client asks for: each kind undoes itself, and the script can make an output longer than
// any buffer the caller offers.
TEST_F(JobCodeTest, StandInTransformUndoesItselfAndCanOutgrowItsBuffer) {
  HMODULE module = LoadLibraryW(kJobCodePluginPath);
  ASSERT_NE(module, nullptr);
  auto get = reinterpret_cast<JobCodeGetInterfaceFn>(GetProcAddress(module, "JCGetInterface"));
  ASSERT_NE(get, nullptr);
  void *answer = nullptr;
  ASSERT_EQ(get(JOBCODE_TRANSFORM_VERSION, &answer), 0u);
  const auto *table = static_cast<const JobCodeTransformInterface *>(answer);
  const char input[] = "pass word";
  for (uint32_t kind : {1u, 2u, 4u}) {
    uint64_t handle = 0;
    ASSERT_EQ(table->openTransform(kind, &handle), 0u) << kind;
    uint32_t length = 0;
    // Without an output buffer the call succeeds and reports only the length, which equals the
    // input's 9 bytes as long as the script adds nothing.
    ASSERT_EQ(table->transform(handle, input, 9, nullptr, 0, &length), 0u);
    ASSERT_EQ(length, 9u);
    char once[16] = {}, twice[16] = {};
    ASSERT_EQ(table->transform(handle, input, 9, once, sizeof once, &length), 0u);
    EXPECT_NE(std::string(once, 9), std::string(input, 9)) << kind;
    // The same handle runs over its own output, and the second pass restores the input.
    ASSERT_EQ(table->transform(handle, once, 9, twice, sizeof twice, &length), 0u);
    EXPECT_EQ(std::string(twice, 9), std::string(input, 9)) << kind;
    table->closeTransform(handle);
  }
  uint64_t handle = 0;
  // 3 is refused although it is 1 and 2 together, so kinds are not flags to be combined.
  EXPECT_NE(table->openTransform(3, &handle), 0u) << "kinds 1, 2 and 4 only";
  Script(u"QVZJC64", u"Module", u"TransformExtra", u"600");
  ASSERT_EQ(table->openTransform(4, &handle), 0u);
  uint32_t length = 0;
  char out[512] = {};
  EXPECT_EQ(table->transform(handle, input, 9, nullptr, 0, &length), 0u);
  // 9 bytes of input and 600 of extra. The length query succeeds at any size; only the call
  // offering 512 bytes fails.
  EXPECT_EQ(length, 609u);
  EXPECT_NE(table->transform(handle, input, 9, out, sizeof out, &length), 0u) << "the output does not fit";
  table->closeTransform(handle);
  FreeLibrary(module);
}

}  // namespace
}  // namespace korvtest
