// Printer initialisation: the caller's DEVMODE buffer by type, no stamps, the default data
// folder kept while it is the printer's; the rename under the mutex with the store path
// given back; the store version test and the driver INI's done marker.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "context/printer_init.h"
#include "context/user_check.h"
#include "devicelink/config_link.h"
#include "init_fixture.h"
#include "standin_fixture.h"
#include "printer_fixture.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/printer_data.h"
#include "services/store_paths.h"
#include "settings_block.h"

namespace korvtest {
namespace {

// The tests prepare registry values, INI files and folders on the test machine, run an
// initialisation, rename or store function, and read the same places back. Most loop over a table
// of cases on one machine, so what a case leaves behind reaches the next unless the loop resets
// it, and the order of some tables matters. Contexts go into contexts_ for release by the fixture.
// A PrinterDataWatch is made after the setup, so that it records only what the tested call writes.
std::string HostUtf8Of(const char16_t *text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

class PrinterInitTest : public InitTest {
 protected:
  // The base fixture finishes first; then the service and description caches are dropped, so that
  // the next test does not see this machine's answers.
  void TearDown() override {
    InitTest::TearDown();
    ForgetPlatformServiceCaches();
    FreeDescriptionCache();
  }
  // The sample description, with the hidden function that asks for the old default
  // folder to go turned on or not.
  void Description(bool hiddenFunction) {
    std::ifstream in(SampleDir() + "/driver/QV7LWM93.QPD", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (hiddenFunction) text << "\n*OpenUI *QPD_HiddenFunc39: Boolean\n*DefaultQPD_HiddenFunc39: True\n*CloseUI\n";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // cache is freed and the next load reads the new text.
    std::ofstream(machine_.HostPath(kDescriptionPath), std::ios::binary) << text.str();
    FreeDescriptionCache();
  }
  std::u16string DirectoryValue() {
    WCHAR value[MAX_PATH] = {};
    // The size passed is in bytes, not characters.
    if (!ReadDriverRegValue(KORV_DIRECTORY_VALUE, value, sizeof value)) return u"<none>";
    return value;
  }
  // Kind 1 is a full context and needs a description that can be loaded. Null is not recorded, so
  // callers assert the result.
  DriverContext *FullContext() {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    return ctx;
  }
};

TEST_F(PrinterInitTest, TheCallersBufferGetsTheDevmodeOnlyAtInstallation) {
  MakeTerminalServer();
  struct Case {
    DWORD type;
    bool filled;
  };
  // Installation and batch conversion fill the buffer; the event type must leave it as it was.
  for (const Case &c : {Case{INIT_TYPE_INSTALL, true}, Case{INIT_TYPE_EVENT, false}, Case{INIT_TYPE_BATCH_CONVERT, true}}) {
    // The pattern fill and the 64 spare bytes make a write past the end of the DEVMODE visible.
    std::vector<uint8_t> buffer(KORV_DEVMODE_TOTAL_SIZE + 64, 0xA5);
    ASSERT_TRUE(InitializePrinter(admin_, reinterpret_cast<DEVMODEW *>(buffer.data()), c.type, nullptr, nullptr))
        << c.type;
    // Ends as the index of the last changed byte plus one. A write one byte too far would give
    // KORV_DEVMODE_TOTAL_SIZE + 1, and an untouched buffer gives 0.
    size_t touched = 0;
    for (size_t i = 0; i < buffer.size(); ++i)
      if (buffer[i] != 0xA5) touched = i + 1;
    if (c.filled) {
      EXPECT_EQ(touched, KORV_DEVMODE_TOTAL_SIZE) << c.type;  // the last status byte is set, nothing after it
      const DEVMODEW *devmode = reinterpret_cast<const DEVMODEW *>(buffer.data());
      // The two size fields must add up to the whole, since a reader of the DEVMODE finds its end
      // through them.
      EXPECT_EQ(devmode->dmSize + devmode->dmDriverExtra, KORV_DEVMODE_TOTAL_SIZE) << c.type;
    } else {
      EXPECT_EQ(touched, 0u) << c.type;
    }
    // Stamps are the callers' business.
    EXPECT_EQ(Key(kSharedStore, STAMP_KEY_INST_TIME), u"<none>") << c.type;
    EXPECT_EQ(Key(kUserStore, STAMP_KEY_INST_TIME), u"<none>") << c.type;
  }
  // What the initialisation writes for the other libraries.
  WCHAR name[KORV_NAME_CHARS] = {};
  ASSERT_TRUE(ReadPrinterNameValueByHandle(admin_, name));
  EXPECT_EQ(std::u16string(name), printer_);
  EXPECT_EQ(Key(kSharedStore, u"TARVOINFO", u"PrinterInformation"), u"KORV SL93 Color Laser");
}

TEST_F(PrinterInitTest, TheDefaultFolderIsRemovedOnlyWhenThePrinterLeftIt) {
  const std::u16string batchIni = u"C:\\Windows\\system32\\KORV.ini";
  CreateDirectoryW(u"C:\\other", nullptr);
  // A connected configuration link saves only the font lists, which keeps each run short.
  SwitchOnConfigServer(machine_.HostPath(kConfigServerHost));
  const DWORD connected = 1;
  ASSERT_EQ(SetPrinterDataW(admin_, u"BevlonConnection", REG_BINARY, reinterpret_cast<BYTE *>(const_cast<DWORD *>(&connected)), 4),
            ERROR_SUCCESS);
  struct Case {
    const char *name;
    bool hiddenFunction;
    const char16_t *batchFolder;  // KORVDirectory of the system batch INI
    const char16_t *value;        // else "_KORVDirectory" as stored before
    const char16_t *valueAfter;
    // Whether the file keep.qsd, and with it the old default folder, is still there afterwards.
    bool kept;
  };
  const Case cases[] = {
      {"no folder value", true, nullptr, nullptr, u"<none>", true},
      {"the folder itself", true, nullptr, u"C:\\_korv", u"C:\\_korv", true},
      {"the same folder in other case", true, nullptr, u"c:\\_KORV\\", u"c:\\_KORV\\", true},
      {"a folder inside it", true, nullptr, u"C:\\_korv\\sub", u"C:\\_korv\\sub", true},
      {"switch off", false, nullptr, u"C:\\other\\_korv", u"C:\\other\\_korv", true},
      {"another folder", true, nullptr, u"C:\\other\\_korv", u"C:\\other\\_korv", false},
      {"batch names another folder", true, u"C:\\other", u"C:\\_korv", u"C:\\other\\_korv", false},
      {"batch names the drive root", true, u"C:\\", nullptr, u"C:\\_korv", true},
  };
  for (const Case &c : cases) {
    Description(c.hiddenFunction);
    // Made again for each case, since an earlier one may have removed it; if it exists the call
    // just fails.
    CreateDirectoryW(u"C:\\_korv", nullptr);
    Touch(u"C:\\_korv\\keep.qsd");
    if (c.batchFolder != nullptr) Put(batchIni, u"KORVDirectory", c.batchFolder);
    if (c.value != nullptr) {
      std::u16string v = c.value;
      // Bytes with the terminator: C:\_korv has 8 characters, so (8 + 1) * 2 = 18.
      ASSERT_TRUE(WriteDriverRegValue(KORV_DIRECTORY_VALUE, v.c_str(), static_cast<DWORD>((v.size() + 1) * 2)));
    }
    ASSERT_TRUE(InitializePrinter(admin_, nullptr, INIT_TYPE_INSTALL, nullptr, nullptr)) << c.name;
    EXPECT_EQ(DirectoryValue(), c.valueAfter) << c.name;
    EXPECT_EQ(Exists(u"C:\\_korv\\keep.qsd"), c.kept) << c.name;
    if (c.batchFolder != nullptr) {
      // The batch entry is used once: it must be gone after the run, or it would override the
      // folder again at the next one.
      EXPECT_EQ(Key(batchIni, u"KORVDirectory"), u"<none>") << c.name;
    }
  }
}

TEST_F(PrinterInitTest, ARenameRestampsUnderTheMutexAndGivesTheUsersStoreBack) {
  MakeTerminalServer();
  CreateDirectoryW(u"C:\\Users\\korv\\_korv", nullptr);
  // A recorded name that differs from the printer's present one is what makes this a rename.
  ASSERT_TRUE(korvsetup::SetPrinterText(printer_, PRINTER_NAME_VALUE, u"Old Laser"));
  const std::u16string cache = u"C:\\_korv\\QV0BI171.ini";
  // The tray is stored under the old name, so finding it later without naming that section shows
  // that the section moved with the printer.
  Put(cache, u"BidiTray", u"3", u"Old Laser");
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  // Mode and store path are noted before the call, because the rename must hand the context back
  // with both unchanged.
  const DWORD mode = ctx->work->mode;
  ASSERT_EQ(std::u16string(GetUserStorePath(ctx)), kUserStore);

  PrinterDataWatch watch;
  // From here each recorded write also notes whether the driver mutex was held at that moment.
  watch.ProbeMutex(true);
  ASSERT_TRUE(HandlePrinterRename(ctx));
  // The mutex must be free again when the call returns, or other users of it would wait.
  EXPECT_FALSE(DriverMutexHeldElsewhere());
  EXPECT_EQ(Key(kSharedStore, STAMP_KEY_FIRST_INST_TIME), u"20240102030405");
  EXPECT_EQ(Key(kSharedStore, STAMP_KEY_INST_TIME), u"20240102030405");
  EXPECT_EQ(Key(cache, u"BidiTray"), u"3");
  bool nameWritten = false;
  for (const RecordedWrite &w : watch.sets()) {
    if (w.name != PRINTER_NAME_VALUE) continue;
    nameWritten = true;
    EXPECT_TRUE(w.mutexHeld);
  }
  // Without this the loop above would also pass if the name had never been written.
  EXPECT_TRUE(nameWritten);
  WCHAR name[KORV_NAME_CHARS] = {};
  ASSERT_TRUE(ReadPrinterNameValueByHandle(admin_, name));
  EXPECT_EQ(std::u16string(name), printer_);
  // The context works on the user's store again.
  EXPECT_EQ(ctx->work->mode, mode);
  EXPECT_EQ(std::u16string(GetUserStorePath(ctx)), kUserStore);
  WCHAR folder[MAX_PATH] = {};
  ASSERT_GT(GetUserDataDirForContext(ctx, folder, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(folder), u"C:\\Users\\korv\\_korv");
}

TEST_F(PrinterInitTest, ARenameIsLeftAloneWhenNothingWasRenamedOrTheNameIsNotOurs) {
  MakeTerminalServer();
  std::u16string upper;
  // Lower case letters move down by 32, so 'a' (97) becomes 'A' (65). The result differs from the
  // printer's name in case only, which must not count as a rename.
  for (char16_t ch : printer_) upper.push_back(ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - 32) : ch);
  struct Case {
    const char *name;
    const char16_t *recorded;
    const char16_t *clientName;
    bool configClient;
  };
  // In the last two cases the recorded name does differ, so only the client name or the
  // configuration server can be the reason for the refusal.
  const Case cases[] = {{"case only", upper.c_str(), nullptr, false},
                        {"client name", u"Old Laser", u"PC07", false},
                        {"configuration server client", u"Old Laser", nullptr, true}};
  for (const Case &c : cases) {
    // Nothing in the loop switches the server off again, so this case has to come last.
    if (c.configClient) SwitchOnConfigServer(machine_.HostPath(kConfigServerHost));  // a server of type 17
    ASSERT_TRUE(korvsetup::SetPrinterText(printer_, PRINTER_NAME_VALUE, c.recorded));
    // Written even when the case has no client name: the empty text replaces "PC07", which would
    // otherwise still be there in the third case.
    ASSERT_TRUE(korvsetup::SetPrinterText(printer_, u"ClientName", c.clientName != nullptr ? c.clientName : u""));
    DriverContext *ctx = FullContext();
    ASSERT_NE(ctx, nullptr);
    PrinterDataWatch watch;
    EXPECT_FALSE(HandlePrinterRename(ctx)) << c.name;
    // A refusal must come before any write: no printer data value may be touched, not even with
    // the text it already had.
    EXPECT_TRUE(watch.setNames().empty()) << c.name;
    EXPECT_FALSE(DriverMutexHeldElsewhere()) << c.name;
    EXPECT_EQ(Key(kSharedStore, STAMP_KEY_INST_TIME), u"<none>") << c.name;
  }
  // The last refusal is for a context opened through a connection to a printer on a server.
  HANDLE connection = OpenForAdmin(kServerConnection);
  DriverContext *remote = CreateContextEx(connection, connection, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(remote, nullptr);
  contexts_.push_back(remote);
  EXPECT_FALSE(HandlePrinterRename(remote));
}

TEST_F(PrinterInitTest, TheNextKindZeroContextTakesOverPendingBatchCredentials) {
  const std::u16string batchIni = u"C:\\Windows\\system32\\KORV.ini";
  struct Case {
    DWORD kind;
    const char16_t *before, *after;
  };
  // Only kind 0 with "1" changes the entry, to "0". Kind 1 leaves the same "1" alone, and "32767"
  // and "0" stay as they are under kind 0.
  const Case cases[] = {{1, u"1", u"1"}, {0, u"1", u"0"}, {0, u"32767", u"32767"}, {0, u"0", u"0"}};
  for (const Case &c : cases) {
    Put(batchIni, u"DrvInstSet", c.before);
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, c.kind, CTX_MODE_UI, 0, nullptr, nullptr);
    ASSERT_NE(ctx, nullptr);
    contexts_.push_back(ctx);
    EXPECT_EQ(Key(batchIni, u"DrvInstSet"), c.after) << c.kind << " " << HostUtf8Of(c.before);
  }
}

TEST_F(PrinterInitTest, StoreVersionsAndTheDriverIniMarker) {
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  const std::u16string store = u"C:\\_korv\\version.ini";
  struct Case {
    const char16_t *version;
    BOOL stale;
    DWORD missing;
  };
  // In these cases the hundreds decide: 300, 322 and 399 are accepted, while 299 and 422 are
  // stale. A store without a version is stale too, and it alone sets the missing flag.
  const Case cases[] = {{nullptr, TRUE, 1}, {u"322", FALSE, 0}, {u"399", FALSE, 0}, {u"300", FALSE, 0},
                        {u"422", TRUE, 0},  {u"299", TRUE, 0}};
  for (const Case &c : cases) {
    DeleteFileW(store.c_str());
    // Gives the store its "us" section even when no version is written, so the first case tests a
    // missing version and not a missing file.
    Put(store, u"CmmCount", u"0", u"us");
    if (c.version != nullptr) Put(store, u"QstVersion", c.version, u"us");
    // Starts at 7, which is neither expected answer, so the function has to write the flag in both
    // directions.
    DWORD missing = 7;
    EXPECT_EQ(IsStoreVersionStale(store.c_str(), GetDriverIniPath(ctx), &missing, ctx), c.stale)
        << (c.version ? "set" : "missing");
    EXPECT_EQ(missing, c.missing);
  }

  // Without a context, an upgrade fill stops at the driver INI's done marker.
  const std::u16string driverIni = GetDriverIniPath(ctx);
  // The shared store is deleted so that its presence afterwards tells whether the fill wrote
  // anything.
  DeleteFileW(kSharedStore);
  Put(driverIni, u"BatchInstallDone", u"1", u"BatchInstallDone");
  // Stopping at the marker still counts as success, so the return value alone does not show that a
  // store was filled.
  EXPECT_TRUE(FillStoreFromDriverIni(admin_, 1, nullptr, 0, nullptr, nullptr));
  EXPECT_FALSE(Exists(kSharedStore));
  // A null value removes the marker; the same call then fills the store and writes version 322,
  // which the check above accepts.
  Put(driverIni, u"BatchInstallDone", nullptr, u"BatchInstallDone");
  EXPECT_TRUE(FillStoreFromDriverIni(admin_, 1, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(Key(kSharedStore, u"QstVersion", u"us"), u"322");
  EXPECT_EQ(Key(kSharedStore, u"TARVOINFO", u"PrinterInformation"), u"KORV SL93 Color Laser");
}

}  // namespace
}  // namespace korvtest
