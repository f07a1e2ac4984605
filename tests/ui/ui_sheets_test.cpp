// The two sheet callbacks reason by reason, called as the host calls them with a recording
// host callback: the device sheet's header, results and publication updates; the document
// sheet's cancel that still counts as OK, its INIT by system, a model that cannot be
// loaded; the job-code masks of both commits; the first-run file.
#include "context/context_create.h"
#include "devmode_private.h"
#include "model/description_cache.h"
#include "persistence/batch_install.h"
#include "services/data_folders.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

// Every job-code call of a sheet commit, in order ("write 0x9e", "delete 9", ...).
std::vector<std::string> g_jobCode;
// What the recording links answer to the card question. It is a global because a lambda without
// captures has no other place to read it from.
BOOL g_card = FALSE;

// Plain lower-case hex without padding, so 9 reads "0x9". Expected strings have to be written the
// same way.
std::string Hex(const char *what, DWORD value) {
  char text[32];
  std::snprintf(text, sizeof text, "%s 0x%x", what, static_cast<unsigned>(value));
  return text;
}

const SheetLinks kRecordingLinks = {
    [](DriverContext *) -> DWORD {
      g_jobCode.push_back("open");
      return 0;
    },
    [](DriverContext *) -> DWORD {
      g_jobCode.push_back("close");
      return 0;
    },
    [](DriverContext *, DWORD mask) { g_jobCode.push_back(Hex("read", mask)); },
    [](DriverContext *, DWORD mask) { g_jobCode.push_back(Hex("write", mask)); },
    [](DriverContext *, DWORD mask) -> DWORD {
      g_jobCode.push_back(Hex("load", mask));
      return 0;
    },
    [](DriverContext *, DWORD item) -> DWORD {
      // Gets an item number where the read, write and load calls get a mask, though both are
      // printed alike.
      g_jobCode.push_back(Hex("delete", item));
      return 0;
    },
    [](DriverContext *) -> BOOL { return g_card; },
    nullptr,
};

class SheetTest : public UiTest {
 protected:
  // The globals outlive a test, so the recording and the card answer go back to their start values
  // here.
  void SetUp() override {
    UiTest::SetUp();
    g_jobCode.clear();
    g_card = FALSE;
    SetSheetLinksOverride(&kRecordingLinks);
  }
  // The host calls of one function (CPSFUNC_SET_RESULT: 9) as {sheet, lParam1, lParam2}.
  std::vector<KorvSheetHostCall> HostCalls(UINT function) {
    // Keeps the order in which the calls were made. Records pile up over several openings of a
    // sheet, so a test that counts a later one clears them first.
    std::vector<KorvSheetHostCall> found;
    for (int i = 0; i < KorvSheetHostCallCount(); ++i) {
      KorvSheetHostCall call{};
      KorvGetSheetHostCall(i, &call);
      if (call.function == function) found.push_back(call);
    }
    return found;
  }
  void SetBidiFlag(DWORD value) {
    // Stored as binary data of four bytes. A failed ASSERT ends only this helper, while the
    // calling test runs on.
    ASSERT_EQ(SetPrinterDataW(handle_, const_cast<LPWSTR>(u"BidiFlag"), REG_BINARY, reinterpret_cast<LPBYTE>(&value),
                              sizeof value),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
};

// Goes through a whole life of the device sheet twice, first closed without OK and then with it.
// On the way it counts the printer updates, one for each call that has a context.
TEST_F(SheetTest, DeviceSheetAnswersEveryReasonAndUpdatesThePublicationOnEachWithAContext) {
  Sheet sheet;
  StartDeviceSheet(&sheet, handle_);
  ASSERT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
  DriverContext *ctx = ContextOf(sheet);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->work->sheetFlags & KORV_SHEET_DEVICE, KORV_SHEET_DEVICE);
  EXPECT_EQ(ctx->work->mayChangeDeviceSettings, 1u);
  EXPECT_EQ(ctx->work->sheetHandle, kSheetHandle);
  EXPECT_EQ(GetDmStatusByte(ctx, DM_STATUS_DEVICE_SHEET), 1);
  // Opening the sheet loads the network key and does nothing else with the job code.
  EXPECT_EQ(g_jobCode, std::vector<std::string>{"load 0x2000"});

  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(header.Flags, 6);
  // Two pointers are compared here, so the title has to be the caller's own string and not a copy.
  EXPECT_EQ(header.pTitle, sheet.device.pszPrinterName);
  EXPECT_EQ(header.hInst, GetUiModuleHandle());
  EXPECT_EQ(header.IconID, 64082u);
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_GET_ICON), -1);
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, 9), 1) << "an unknown reason";
  // The 5 is passed on into the sheet's result, where DESTROY then replaces it with 0 because OK
  // was not pressed.
  SETRESULT_INFO result{sizeof result, 0, nullptr, 5};
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result)), 1);
  EXPECT_EQ(sheet.info.Result, 5u);
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY), 1);
  EXPECT_EQ(sheet.info.Result, 0u) << "without OK";
  // DESTROY takes the context out of the sheet, which is why the later GET_ICON finds none.
  EXPECT_EQ(sheet.info.UserData, 0u);
  EXPECT_TRUE(HostCalls(CPSFUNC_SET_RESULT).empty());
  // Six reasons with a context, each a level-7 update without a GUID, action DSPRINT_UPDATE.
  ASSERT_EQ(KorvSetPrinterCallCount(), 6);
  for (int i = 0; i < 6; ++i) {
    KorvSetPrinterRecord record{};
    ASSERT_TRUE(KorvGetSetPrinterCall(i, &record));
    EXPECT_EQ(record.level, 7u);
    EXPECT_FALSE(record.guidGiven);
    EXPECT_EQ(record.action, 2u);
  }
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_GET_ICON), -1) << "no context after DESTROY";
  EXPECT_EQ(KorvSetPrinterCallCount(), 6);

  // After OK: Result 1 and the host told, the network key handed over.
  KorvClearSheetHostCalls();
  g_jobCode.clear();
  StartDeviceSheet(&sheet, handle_, DPS_NOPERMISSION);
  ASSERT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
  ctx = ContextOf(sheet);
  // DPS_NOPERMISSION shows in two places, the work area and the private DEVMODE part.
  EXPECT_EQ(ctx->work->mayChangeDeviceSettings, 0u);
  EXPECT_EQ(GetDmNoPermissionFlag(ctx), 1);
  // Stands in for the user's OK; DESTROY reads it to choose the result.
  ctx->work->okPressed = 1;
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY), 1);
  EXPECT_EQ(sheet.info.Result, 1u);
  std::vector<KorvSheetHostCall> told = HostCalls(CPSFUNC_SET_RESULT);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].sheet, kSheetHandle);
  EXPECT_EQ(told[0].lParam1, 0);
  EXPECT_EQ(told[0].lParam2, 1);
  // The load comes from INIT and the other three from DESTROY, with the write held between open
  // and close.
  EXPECT_EQ(g_jobCode, (std::vector<std::string>{"load 0x2000", "open", "write 0x2000", "close"}));
}

// One set of credentials and the job-code calls that the commit must make for it, in exact order.
struct MaskCase {
  const char *label;
  DWORD authenticationMode;
  const char16_t *userName;
  const char16_t *password;
  std::vector<std::string> calls;
};

// Each row begins with open and write 0x9e and ends with read 0x1 and close. The step between
// depends on the credentials: a wider write without authentication, nothing with both present, one
// more write without a password, a delete without a user name.
TEST_F(SheetTest, DocumentCommitHandsTheJobCodeItemsOverByTheCredentialsPresent) {
  const MaskCase cases[] = {
      {"no authentication: every item", 0, u"", u"", {"open", "write 0x9e", "write 0x389e", "read 0x1", "close"}},
      {"both present", 1, u"ann", u"pw", {"open", "write 0x9e", "read 0x1", "close"}},
      {"password absent", 1, u"ann", u"", {"open", "write 0x9e", "write 0x1000", "read 0x1", "close"}},
      {"user name absent", 1, u"", u"pw", {"open", "write 0x9e", "delete 0x9", "read 0x1", "close"}},
  };
  for (const MaskCase &c : cases) {
    SCOPED_TRACE(c.label);
    // Room for the DEVMODE that DM_COPY returns. The vector is zeroed, so a size found in it later
    // was put there by the sheet.
    std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
    Sheet sheet;
    StartDocumentSheet(&sheet, handle_, DM_PROMPT | DM_COPY, reinterpret_cast<PDEVMODEW>(out.data()));
    ASSERT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
    DriverContext *ctx = ContextOf(sheet);
    ASSERT_NE(ctx, nullptr);
    // Set after INIT, because the context these settings live in does not exist before it.
    SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, c.authenticationMode);
    SetItemString(ctx, FindItemById(ctx, kWdmAuthenticationUserName), c.userName);
    SetItemString(ctx, FindItemById(ctx, kWdmAuthenticationPassword), c.password);
    ctx->work->okPressed = 1;
    // Drops what INIT recorded, so the list holds the calls of the commit alone.
    g_jobCode.clear();
    EXPECT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(g_jobCode, c.calls);
    EXPECT_EQ(sheet.info.Result, 1u);
    // The public part and the driver's own part together make up the whole block of 1236 bytes.
    EXPECT_EQ(reinterpret_cast<PDEVMODEW>(out.data())->dmSize + reinterpret_cast<PDEVMODEW>(out.data())->dmDriverExtra,
              1236u)
        << "DM_COPY: the DEVMODE written";
  }
}

// The setting is put opposite to the plugin's answer before each call, so a right value afterwards
// was written by that call. With a card present, 0 must become 1; with authentication off, the
// same 0 must stay 0.
TEST_F(SheetTest, CardAuthenticationFollowsThePluginOnEveryPromptedReason) {
  for (BOOL card : {TRUE, FALSE}) {
    g_card = card;
    Sheet sheet;
    std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
    StartDocumentSheet(&sheet, handle_, DM_PROMPT | DM_COPY, reinterpret_cast<PDEVMODEW>(out.data()));
    ASSERT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
    DriverContext *ctx = ContextOf(sheet);
    SetSettingRaw(ctx, kQdmFuncSelectCardAuthentication, card ? 0 : 1);
    SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, 1);
    // The return value is -1 because the sheet has no icon to give, yet the setting is brought up
    // to date all the same.
    EXPECT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_GET_ICON), -1);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmFuncSelectCardAuthentication, nullptr), card ? 1u : 0u);
    // Without authentication the setting is left as it is.
    SetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, 0);
    SetSettingRaw(ctx, kQdmFuncSelectCardAuthentication, card ? 0 : 1);
    Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_GET_ICON);
    EXPECT_EQ(GetSettingRaw(ctx, kQdmFuncSelectCardAuthentication, nullptr), card ? 0u : 1u);
    // Closes the sheet, so the next round opens one with a context of its own.
    Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY);
  }
}

// Three closings without OK: a plain one, one with the device link on, and one after an apply.
// Only the first, and the last on a system before NT 5, end as a real cancel.
TEST_F(SheetTest, ACancelStillCountsAsOkWhileTheDeviceTraysAreAppliedOrAfterAnApply) {
  // One buffer serves the whole test. It is still zero after the plain cancel, and that is how
  // "nothing written" is seen.
  std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
  PDEVMODEW dm = reinterpret_cast<PDEVMODEW>(out.data());
  // No device link: a cancel is a cancel and nothing is written.
  Sheet sheet;
  StartDocumentSheet(&sheet, handle_, DM_PROMPT | DM_COPY, dm);
  ASSERT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
  EXPECT_EQ(ContextOf(sheet)->work->deviceTraysSnapshot, nullptr);
  EXPECT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY), 1);
  EXPECT_EQ(sheet.info.Result, 0u);
  EXPECT_EQ(dm->dmSize, 0) << "nothing written";
  EXPECT_TRUE(HostCalls(CPSFUNC_SET_RESULT).empty());

  // The device link on and the trays not yet applied: the block as the pages opened.
  SetBidiFlag(1);
  StartDocumentSheet(&sheet, handle_, DM_PROMPT | DM_COPY, dm);
  ASSERT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
  DriverContext *ctx = ContextOf(sheet);
  // The snapshot is taken in INIT, so the link flag has to be set before the sheet is started.
  ASSERT_NE(ctx->work->deviceTraysSnapshot, nullptr);
  const SHORT opened = static_cast<SHORT>(GetSettingRaw(ctx, kDmCopies, nullptr));
  // A change made after opening. It must not reach the caller, who gets the number of copies from
  // the snapshot.
  SetSettingRaw(ctx, kDmCopies, opened + 5);
  EXPECT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY), 1);
  EXPECT_EQ(sheet.info.Result, 1u);
  // The plain cancel before told the host nothing, so this one call belongs to the second sheet.
  EXPECT_EQ(HostCalls(CPSFUNC_SET_RESULT).size(), 1u);
  EXPECT_EQ(dm->dmSize + dm->dmDriverExtra, 1236u);
  EXPECT_EQ(dm->dmCopies, opened) << "the settings in place when the pages opened";

  // After an apply commit: OK on NT 5 or later, cancel before.
  SetBidiFlag(0);
  for (DWORD major : {5u, 4u}) {
    SCOPED_TRACE(major);
    SetOs(major, 1, 0);
    // Without this the host call of the previous opening would be counted as well.
    KorvClearSheetHostCalls();
    StartDocumentSheet(&sheet, handle_, DM_PROMPT | DM_COPY, dm);
    ASSERT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
    ContextOf(sheet)->work->applied = 1;
    EXPECT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY), 1);
    // Version 5 gives result 1 and one host call, version 4 gives 0 and none.
    EXPECT_EQ(sheet.info.Result, major >= 5 ? 1u : 0u);
    EXPECT_EQ(HostCalls(CPSFUNC_SET_RESULT).size(), major >= 5 ? 1u : 0u);
  }
}

// One system, service pack, mode and executable, with the two bytes of the private DEVMODE part
// that INIT must leave.
struct InitCase {
  const char *label;
  DWORD major, minor;
  WORD servicePack;
  DWORD mode;
  const char16_t *image;  // the process's executable
  BYTE userDefault, osClass;
};

TEST_F(SheetTest, DocumentInitSetsTheUserDefaultByte_BySystemModeAndShell) {
  // The two SP4 rows differ only in the executable, so the shell alone decides between 0 and 1
  // there. From 5.1 on, the byte follows DM_USER_DEFAULT.
  const InitCase cases[] = {
      {"Windows 2000 before SP4: always, whatever the mode", 5, 0, 3, DM_PROMPT, nullptr, 1, 2},
      {"Windows 2000 SP4 outside the shell: cleared", 5, 0, 4, DM_PROMPT | DM_USER_DEFAULT, nullptr, 0, 2},
      {"Windows 2000 SP4 in the shell: kept", 5, 0, 4, DM_PROMPT | DM_USER_DEFAULT, u"C:\\Windows\\explorer.exe", 1, 2},
      {"NT 5.1 with DM_USER_DEFAULT", 5, 1, 2, DM_PROMPT | DM_USER_DEFAULT, nullptr, 1, 2},
      {"Vista without it", 6, 0, 0, DM_PROMPT, nullptr, 0, 2},
  };
  for (const InitCase &c : cases) {
    SCOPED_TRACE(c.label);
    // System and executable are set before the sheet starts, because INIT works out the byte from
    // them.
    SetOs(c.major, c.minor, c.servicePack);
    KorvSetProcessImagePath(c.image);
    std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
    Sheet sheet;
    StartDocumentSheet(&sheet, handle_, c.mode, reinterpret_cast<PDEVMODEW>(out.data()));
    // The first use of a printer asks for its options on page 1011; the user cancels it.
    KorvWinOnModal("dialog 1011", [](void *, HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }, nullptr);
    ASSERT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), 1);
    KorvWinReset();
    DriverContext *ctx = ContextOf(sheet);
    EXPECT_EQ(GetDmUserDefaultFlag(ctx), c.userDefault);
    EXPECT_EQ(GetDmOsClass(ctx), c.osClass);
    EXPECT_EQ(GetDmStatusByte(ctx, DM_STATUS_DEVICE_SHEET), 0);
    EXPECT_EQ(ctx->work->sheetFlags & KORV_SHEET_DEVICE, 0u);
    // The context keeps the caller's pointer itself, so the buffer has to live until the sheet is
    // destroyed.
    EXPECT_EQ(ctx->work->callerOutDevmode, out.data());
    Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_DESTROY);
    // Empties the context cache, so the next row builds its context under its own system version.
    PurgeContextCache(TRUE);
  }
}

TEST_F(SheetTest, AModelThatCannotBeLoadedFailsInitAndEveryLaterReason) {
  // The first call only asks for the size; the second fills a buffer of that size.
  DWORD needed = 0;
  GetPrinterDriverW(handle_, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterDriverW(handle_, nullptr, 3, info.data(), needed, &needed));
  // Copied into a string, since the pointer leads into the info buffer.
  std::u16string data = reinterpret_cast<DRIVER_INFO_3W *>(info.data())->pDataFile;
  HANDLE file = CreateFileW(data.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);  // emptied: no description
  // The cache file lies beside the data file under the same name with the extension .BCS. If it
  // stayed, the model could still be loaded from it.
  std::u16string cache = data.substr(0, data.rfind(u'.')) + u".BCS";
  DeleteFileW(cache.c_str());
  // The caches in memory have to go too, or INIT could find the model that an earlier test loaded.
  PurgeContextCache(TRUE);
  FreeDescriptionCache();
  for (PFNPROPSHEETUI callback : {DrvDocumentPropertySheetsBody, DrvDevicePropertySheetsBody}) {
    std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
    Sheet sheet;
    if (callback == DrvDocumentPropertySheetsBody) StartDocumentSheet(&sheet, handle_, DM_PROMPT | DM_COPY, reinterpret_cast<PDEVMODEW>(out.data()));
    else StartDeviceSheet(&sheet, handle_);
    EXPECT_EQ(Call(callback, &sheet, PROPSHEETUI_REASON_INIT), -1);
    // A failed INIT leaves no context behind, so the later reasons have nothing to work with and
    // return -1 as well.
    EXPECT_EQ(sheet.info.UserData, 0u);
    PROPSHEETUI_INFO_HEADER header{};
    EXPECT_EQ(Call(callback, &sheet, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)), -1);
    EXPECT_EQ(Call(callback, &sheet, PROPSHEETUI_REASON_DESTROY), -1);
  }
}

// Refusing the pages makes INIT fail late, when the context and the snapshot already exist, so it
// has to release both. The number of live blocks shows whether it did.
TEST_F(SheetTest, ThePagesRefusedFailInitAndReleaseTheContext) {
  // A copy of the recording links in which only the adding of pages is changed to fail.
  SheetLinks links = kRecordingLinks;
  links.addPropertyPages = [](DriverContext *, DWORD) -> LONG { return -1; };
  SetSheetLinksOverride(&links);
  // The device link makes INIT take the tray snapshot, which then must be released along with the
  // context.
  SetBidiFlag(1);
  std::vector<BYTE> out(KORV_DEVMODE_TOTAL_SIZE);
  Sheet sheet;
  StartDocumentSheet(&sheet, handle_, DM_PROMPT | DM_COPY, reinterpret_cast<PDEVMODEW>(out.data()));
  LONG live = 0;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Call(DrvDocumentPropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), -1);
    EXPECT_EQ(sheet.info.UserData, 0u);
    PurgeContextCache(TRUE);
    // The first round loads the model once for the process; the second leaves nothing more.
    if (round == 0) live = KorvLiveBlockCount();
  }
  EXPECT_EQ(KorvLiveBlockCount(), live) << "the snapshot and the context are gone";
  // The device sheet fails in the same way and is left without a context too.
  StartDeviceSheet(&sheet, handle_);
  EXPECT_EQ(Call(DrvDevicePropertySheetsBody, &sheet, PROPSHEETUI_REASON_INIT), -1);
  EXPECT_EQ(sheet.info.UserData, 0u);
}

// Marks a row in which the language is not checked, because the first-run defaults decide it.
const WORD kAnyLanguage = 0xFFFF;

struct FirstRunCase {
  const char *label;
  const char *section;  // the printer's section of the first-run file
  WORD language;        // qdmLanguageID afterwards
  DWORD logCodeUse;     // qdmLogCodeUse afterwards (the first-run defaults take "UserCode")
};

// The file is rewritten for each row and read into a fresh context, so neither the settings nor
// the done mark of one row can reach the next.
TEST_F(SheetTest, TheFirstRunFileTakesTheLanguageOrRunsTheDefaultsByItsDoneKey) {
  // This context is used only to find the file's path and the language a context starts with, then
  // released before the rows begin.
  DriverContext *probe = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
  ASSERT_NE(probe, nullptr);
  WCHAR path[MAX_PATH];
  ASSERT_NE(BuildPathInDataDir(path, MAX_PATH, u"QV0UC170.ini", probe), nullptr);
  // The expected value for the rows in which the file must change nothing.
  const WORD language = static_cast<WORD>(GetSettingRaw(probe, kQdmLanguageID, nullptr));
  ReleaseContextWithMode(probe, CTX_RELEASE_DESTROY);
  const std::string file(path, path + std::char_traits<char16_t>::length(path));
  const std::string name(printer_.begin(), printer_.end());
  // 773 is 3 * 256 + 5, so its low byte is the 5 expected in the first row.
  const FirstRunCase cases[] = {
      {"done: the display language's low byte", "KorvInstDone=1\r\nDispLang=773\r\nUserCode=1\r\n", 5, 0},
      {"not done: the first-run defaults (which mark it done)", "KorvInstDone=0\r\nDispLang=773\r\nUserCode=1\r\n",
       kAnyLanguage, 1},
      {"absent: nothing", "UserCode=1\r\nDispLang=773\r\n", language, 0},
      {"another value: nothing", "KorvInstDone=2\r\nDispLang=773\r\nUserCode=1\r\n", language, 0},
  };
  for (const FirstRunCase &c : cases) {
    SCOPED_TRACE(c.label);
    WriteHostFile(file, "[" + name + "]\r\n" + c.section);
    // Shows that the file can be read under the printer's own section, so a 0 in the setting later
    // cannot come from a file that was not found.
    ASSERT_EQ(GetPrivateProfileIntW(printer_.c_str(), u"UserCode", 0, path), 1u) << file;
    DriverContext *ctx = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
    ASSERT_NE(ctx, nullptr);
    ApplyFirstRunIni(ctx);
    if (c.language != kAnyLanguage) {
      EXPECT_EQ(GetSettingRaw(ctx, kQdmLanguageID, nullptr), c.language);
    }
    // Only KorvInstDone=0 runs the defaults and takes UserCode over. The other rows carry
    // UserCode=1 as well and must still end with 0.
    EXPECT_EQ(GetSettingRaw(ctx, kQdmLogCodeUse, nullptr), c.logCodeUse);
    ReleaseContextWithMode(ctx, CTX_RELEASE_DESTROY);
  }
}

}  // namespace
}  // namespace korvtest
