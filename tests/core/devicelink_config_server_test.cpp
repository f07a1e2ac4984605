// The terminal-server configuration link against the stand-in configuration-server module:
// the switch and the link state, the connection sequence with its files and printer data,
// the server types and failures, the server DEVMODE, the fetched store's file lists, and
// the per-user synchronisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devicelink/config_link.h"
#include "devicelink/device_link.h"
#include "devicelink/server_printer_data.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"
#include "settings_item.h"
#include "persistence/user_store.h"
#include "platform_test/machine_setup.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

using Lines = std::vector<std::string>;

// Every test starts with the link switched on and a server drive under drives/c/KorvServer. The
// tests script answers through Server(), place files through ServerFile(), run a connection and
// then compare the module's call log with the marks left in printer data and in the fetched store
// copy.
class ConfigServerTest : public StandInTest {
 protected:
  // The base set-up runs first because the paths come from machine_. Both server folders are made
  // here because the link reads from _korv or from Windows, depending on the server's OS, and
  // ServerFile() creates no folders itself.
  void SetUp() override {
    StandInTest::SetUp();
    SwitchOnConfigServer(machine_.HostPath(kConfigServerHost));
    std::filesystem::create_directories(machine_.HostPath("drives/c/KorvServer/_korv"));
    std::filesystem::create_directories(machine_.HostPath("drives/c/KorvServer/Windows"));
    ServerFile("_korv/QV0BI171.ini", "[Server Laser]\r\nBidiFlag=7\r\n");
  }
  // The OS version is put back to a plain workstation and the caches dropped, so the
  // terminal-server answers of one test do not reach the next.
  void TearDown() override {
    StandInTest::TearDown();
    KorvSetOsVersion(6, 1, 7601, VER_NT_WORKSTATION, 0);
    ForgetPlatformServiceCaches();
  }
  // Binary mode keeps the \r\n as given, so a file's length equals the text's length, which the
  // logged transfer sizes rely on. An existing file is replaced, and the folder must already
  // exist.
  void ServerFile(const std::string &relative, const std::string &text) {
    std::ofstream(machine_.HostPath("drives/c/KorvServer/" + relative), std::ios::binary) << text;
  }
  // Scripts one answer of the module. The tests pass a null value to take an answer away again.
  static void Server(const char16_t *key, const char16_t *value) { StandInScript(u"QMBIDISS", u"Server", key, value); }
  // The store file name of the user, as the link fetches it.
  static std::u16string StoreName(DriverContext *ctx) {
    // With no backslash in the path, rfind gives npos, npos + 1 wraps to 0, and the whole path is
    // returned.
    std::u16string path = GetUserStorePath(ctx);
    return path.substr(path.rfind(u'\\') + 1);
  }
  // Copies unit by unit without any conversion, so it suits only ASCII names such as those used
  // here.
  static std::string Narrow(const std::u16string &text) { return std::string(text.begin(), text.end()); }
  // The log without the printer-data reads (one pair per configuration setting).
  Lines Calls() {
    // Taking the log also empties it, so each call sees only what happened since the previous one.
    // The prefix test drops the QMGetPrinterDataSize lines too, since they begin with the same
    // text.
    Lines out;
    for (const std::string &line : TakeLog("QMBIDISS"))
      if (line.rfind("QMGetPrinterData", 0) != 0) out.push_back(line);
    return out;
  }
  // Counts only the size requests, so a setting that is asked for its size and then read counts
  // once. It needs the unfiltered log, because Calls() has already dropped these lines.
  size_t DataReads(const Lines &all) {
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const std::string &l) {
      return l.rfind("QMGetPrinterDataSize", 0) == 0;
    }));
  }
  // A failed read, such as a missing value, gives 99, a number no test stores. A check for "not 1"
  // therefore also passes when the value was never written.
  DWORD Dword(const char16_t *name) {
    DWORD value = 0, type = 0, needed = 0;
    if (GetPrinterDataW(admin_, name, &type, reinterpret_cast<BYTE *>(&value), 4, &needed) != ERROR_SUCCESS) return 99;
    return value;
  }
  void SetDword(const char16_t *name, DWORD value) {
    SetPrinterDataW(admin_, name, REG_BINARY, reinterpret_cast<BYTE *>(&value), 4);
  }
  // Reads the flag from the fetched copy, <shared folder>\<printer>\<store name>, not from the
  // user's own store. The answer is "-" when the file or the key is missing.
  std::u16string CopyFlag(DriverContext *ctx) {
    WCHAR shared[MAX_PATH] = {};
    GetSharedDataDir(ctx, shared, MAX_PATH);
    std::u16string dir(shared);
    // The shared folder may end in a backslash. It is cut here because the join below adds its
    // own.
    if (!dir.empty() && dir.back() == u'\\') dir.pop_back();
    const std::u16string copy = dir + u"\\" + printer_ + u"\\" + StoreName(ctx);
    WCHAR text[16] = {};
    GetPrivateProfileStringW(u"bevlon", u"BevlonFlg", u"-", text, 16, copy.c_str());
    return text;
  }
};

// The state depends on three things: the switch must be 1, the module file must exist and the OS
// must be a terminal server. Only then does the printer's BevlonConnection value decide between
// available and connected.
TEST_F(ConfigServerTest, TheStateFollowsTheSwitchTheModuleAndTheConnection) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(GetConfigServerLinkState(ctx), CONFIG_LINK_STATE_AVAILABLE);
  EXPECT_TRUE(IsConfigServerActive(ctx));
  EXPECT_TRUE(IsConfigServerActiveForPrinter(admin_));
  // Only the stored value changes here, yet the state goes from available to connected. The empty
  // log below shows that neither the state checks nor the repeated connect called the module.
  SetDword(u"BevlonConnection", 1);
  EXPECT_EQ(GetConfigServerLinkState(ctx), CONFIG_LINK_STATE_CONNECTED);
  EXPECT_TRUE(ConnectConfigServerEx(ctx));  // connected already: nothing asked
  EXPECT_EQ(Calls(), Lines{});
  // The switch value other than 1, then the module missing: no link.
  SwitchOnConfigServer("", 2);
  EXPECT_EQ(GetConfigServerLinkState(ctx), CONFIG_LINK_STATE_OFF);
  // The printer still holds BevlonConnection = 1, so turning the switch back on gives connected at
  // once, not available.
  SwitchOnConfigServer("", 1);
  EXPECT_EQ(GetConfigServerLinkState(ctx), CONFIG_LINK_STATE_CONNECTED);
  // The connected mark is still set, but a missing module file outweighs it: the state is off and
  // connecting fails.
  std::filesystem::remove(machine_.HostPath(kConfigServerHost));
  EXPECT_EQ(GetConfigServerLinkState(ctx), CONFIG_LINK_STATE_OFF);
  EXPECT_FALSE(ConnectConfigServerEx(ctx));
  // Not a terminal server.
  InstallStandIn("config_server", machine_.HostPath(kConfigServerHost));
  ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, VER_NT_WORKSTATION, 0));
  // The new OS version takes effect for the checks below once the cached platform answers are
  // dropped. The module is back in place by now, so only the version can turn the link off.
  ForgetPlatformServiceCaches();
  EXPECT_EQ(GetConfigServerLinkState(ctx), CONFIG_LINK_STATE_OFF);
  EXPECT_FALSE(IsConfigServerActive(ctx));
}

// Follows one complete connection: first the exact order of the calls, then the marks it leaves in
// printer data, in the store copy and on the local drive.
TEST_F(ConfigServerTest, ConnectingFetchesTheFilesAndPrinterDataAndMarksTheLink) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const std::string store = Narrow(StoreName(ctx));
  // This text is 25 bytes long, 16 for the section line and 9 for the count line, which is the
  // size expected in the store's transfer below. Count=0 lists no further files, so only the cache
  // and the store are fetched.
  ServerFile("_korv/" + store, "[Server Laser]\r\nCount=0\r\n");
  const std::u16string logging = FindItemById(ctx, kQdmLogging)->storeKey;
  // The text stands for the four bytes 01 00 00 00, which read as a little-endian DWORD give the 1
  // checked at the end.
  StandInScript(u"QMBIDISS", u"PrinterDriverData", logging, u"01000000");
  const std::string printer = Narrow(printer_);
  ASSERT_TRUE(ConnectConfigServerEx(ctx));
  // The whole log is taken once and split by hand, because Calls() would throw away the
  // printer-data reads that are counted next.
  const Lines all = TakeLog("QMBIDISS");
  EXPECT_GT(DataReads(all), 10u);
  Lines calls;
  for (const std::string &line : all)
    if (line.rfind("QMGetPrinterData", 0) != 0) calls.push_back(line);
  const std::string driverDir = Narrow(GetDriverDir(ctx));
  // The order matters: saved information is cleared before the connection opens, each file's size
  // is asked before its transfer, and the DEVMODE is set only after the disconnect. The cache's
  // target path keeps its environment variable, while the store's target is already expanded.
  EXPECT_EQ(calls, (Lines{"QMGetServerType(" + printer + ", 520, 512)", "QMSaveInformationClear(" + printer + ", 17)",
                          "QMPrintConfigConnectEx(17, info 0x5A)", "QMClientOSType(0xC0FFEE, 17)",
                          "QMRegFileGetSize(17, %SystemDrive%\\_korv\\QV0BI171.ini, 1, NULL)",
                          "QMGetDataFile(17, %SystemDrive%\\_korv\\QV0BI171.ini, %SystemDrive%\\_korv\\" + printer +
                              "\\QV0BI171.ini, " + std::to_string(std::string("[Server Laser]\r\nBidiFlag=7\r\n").size()) + ")",
                          "QMRegFileGetSize(17, %SystemDrive%\\_korv\\" + store + ", 1, NULL)",
                          "QMGetDataFile(17, %SystemDrive%\\_korv\\" + store + ", C:\\_korv\\" + printer + "\\" + store +
                              ", 25)",
                          "QMPrintConfigDisConnect(17)",
                          "QMSetDevmode(17, " + printer + ", " + driverDir + "QV7LW130.DLL, DrvConvertDevMode, 0, 0)"}));
  EXPECT_EQ(Dword(u"BevlonConnection"), 1u);
  EXPECT_EQ(Dword(u"BevlonIni"), 1u);
  EXPECT_EQ(Dword(u"PresetRefresh"), 1u);
  // A flag of 1 marks a fetched copy that no user has taken over yet. The synchronisation raises
  // it to 2.
  EXPECT_EQ(CopyFlag(ctx), u"1");
  EXPECT_TRUE(std::filesystem::exists(machine_.HostPath("drives/c/_korv/" + printer + "/QV0BI171.ini")));
  // The server's value came with its type.
  DWORD type = 0, value = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(admin_, logging.c_str(), &type, reinterpret_cast<BYTE *>(&value), 4, &needed), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 1u);
  // The module must be unloaded once the connection attempt has returned.
  EXPECT_EQ(GetModuleHandleW(u"C:\\Windows\\system32\\QMBIDISS.dll"), nullptr);
}

// The printer name holds a character that a folder name cannot have. Folder paths therefore use
// "Lab1", while the ini sections keep "Lab?1".
TEST_F(ConfigServerTest, TheCacheSourceFollowsTheServersOsAndAnEmptyCacheMakesAnEmptyFile) {
  ServerFile("Windows/QV0BI171.ini", "[Server Laser]\r\nBidiFlag=1\r\n");
  korvsetup::PrinterSpec spec;
  spec.name = u"Lab?1";
  spec.driverName = driver_;
  spec.portName = u"LPT1:";
  ASSERT_TRUE(korvsetup::AddPrinter(spec));
  HANDLE lab = OpenForAdmin(spec.name);
  ASSERT_NE(lab, nullptr);
  DriverContext *ctx = CreateContextEx(lab, lab, nullptr, 2, CTX_MODE_UI, 0, nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  // Handed to the fixture's list so that this context is released along with the others.
  contexts_.push_back(ctx);
  const std::string store = Narrow(StoreName(ctx));
  {
    const std::u16string own = GetUserStorePath(ctx);  // the user's store folder, as the user's check makes it
    // The search starts at index 3, behind the "C:\" of the drive, and makes each parent folder
    // from the outermost inwards. For C:\a\b\s.ini it creates C:\a and then C:\a\b.
    for (size_t at = own.find(u'\\', 3); at != std::u16string::npos; at = own.find(u'\\', at + 1))
      CreateDirectoryW(own.substr(0, at).c_str(), nullptr);
  }
  // The store is placed in both server folders, so either source can complete the connection and
  // only the logged paths tell them apart.
  ServerFile("_korv/" + store, "[Server Laser]\r\n");
  ServerFile("Windows/" + store, "[Server Laser]\r\n");
  // Major version 5 makes the link read from _korv on the system drive, and version 4 from the
  // Windows folder.
  struct Case {
    const char16_t *major;
    std::string source;
  } cases[] = {{u"5", "%SystemDrive%\\_korv\\"}, {u"4", "%SystemRoot%\\"}};
  for (const Case &c : cases) {
    Server(u"OsMajor", c.major);
    TakeLog("QMBIDISS");
    // Four zero bytes clear the connected mark. Without this the second round would count as
    // connected already, return TRUE and log nothing.
    SetPrinterDataW(lab, u"BevlonConnection", REG_BINARY, reinterpret_cast<BYTE *>(const_cast<char16_t *>(u"\0\0")), 4);
    ASSERT_TRUE(ConnectConfigServerEx(ctx)) << Narrow(c.major);
    const Lines calls = Calls();
    ASSERT_GE(calls.size(), 6u);
    // Entries 0 to 3 are the server type, the clearing, the connect and the client OS type, so the
    // cache's size request is entry 4.
    EXPECT_EQ(calls[4], "QMRegFileGetSize(17, " + c.source + "QV0BI171.ini, 1, NULL)");
    // The size behind the last comma is cut off, because only the source and the target matter
    // here. The target folder stays the same for both server versions.
    EXPECT_EQ(calls[5].substr(0, calls[5].rfind(',')),
              "QMGetDataFile(17, " + c.source + "QV0BI171.ini, %SystemDrive%\\_korv\\Lab1\\QV0BI171.ini");
    EXPECT_EQ(calls[6], "QMRegFileGetSize(17, " + c.source + store + ", 1, NULL)");
  }
  // The section of the store keeps the full name.
  WCHAR text[8] = {};
  GetPrivateProfileStringW(u"Lab?1", u"PresetRefresh", u"", text, 8, GetUserStorePath(ctx));
  EXPECT_EQ(std::u16string(text), u"1");
  // Size 0 for the cache: an empty local file in its place, no transfer.
  std::ofstream(machine_.HostPath("drives/c/_korv/Lab1/QV0BI171.ini")) << "old";
  // OsMajor is still 4 from the last case, so the size has to be scripted for the path under
  // %SystemRoot%.
  StandInScript(u"QMBIDISS", u"Sizes", u"%SystemRoot%\\QV0BI171.ini", u"0");
  SetPrinterDataW(lab, u"BevlonConnection", REG_BINARY, reinterpret_cast<BYTE *>(const_cast<char16_t *>(u"\0\0")), 4);
  ASSERT_TRUE(ConnectConfigServerEx(ctx));
  const Lines calls = Calls();
  ASSERT_GE(calls.size(), 6u);
  // With a reported size of 0 there is no transfer of the cache, so the store's size request moves
  // up from entry 6 to entry 5.
  EXPECT_EQ(calls[5], "QMRegFileGetSize(17, %SystemRoot%\\" + store + ", 1, NULL)");
  const std::string local = machine_.HostPath("drives/c/_korv/Lab1/QV0BI171.ini");
  ASSERT_TRUE(std::filesystem::exists(local));
  // The file held "old" before the connection. Length 0 shows that it was emptied, not merely left
  // alone.
  EXPECT_EQ(std::filesystem::file_size(local), 0u);
  // Applied later, the empty file deletes the printer's cache section.
  WCHAR cache[MAX_PATH] = {};
  ASSERT_TRUE(CreateSharedDataDir(ctx));
  BuildPathInDataDir(cache, MAX_PATH, BIDI_CACHE_FILE, ctx);
  // Gives the printer a cache section first, so there is something for the empty file to delete.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Lab?1", u"BidiFlag", u"1", cache));
  ConfigServerLink link{};
  // 26 bytes are the 12 characters of the name and its terminator, at two bytes each.
  std::memcpy(link.serverPrinter, u"Server Laser", 26);
  EXPECT_TRUE(ApplyFetchedBidiCache(u"C:\\_korv\\Lab1\\QV0BI171.ini", &link, ctx));
  EXPECT_EQ(GetPrivateProfileStringW(u"Lab?1", u"BidiFlag", u"", text, 8, cache), 0u);
}

// The store file is in place from the start, so the sequence could run to its end and each failure
// below comes from the one scripted answer.
TEST_F(ConfigServerTest, ServerTypesAndFailingCallsEndTheSequence) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const std::string printer = Narrow(printer_);
  ServerFile("_korv/" + Narrow(StoreName(ctx)), "[Server Laser]\r\n");
  // Type 19: stored as 17, no connection.
  Server(u"Type", u"19");
  EXPECT_FALSE(ConnectConfigServerEx(ctx));
  EXPECT_EQ(Calls(), (Lines{"QMGetServerType(" + printer + ", 520, 512)", "QMSaveInformationClear(" + printer + ", 17)"}));
  // Clearing on its own makes the same two calls as the refused connection and also returns FALSE
  // for type 19.
  EXPECT_FALSE(ClearServerSavedInformation(ctx));
  EXPECT_EQ(Calls(), (Lines{"QMGetServerType(" + printer + ", 520, 512)", "QMSaveInformationClear(" + printer + ", 17)"}));
  BYTE devmode[KORV_DEVMODE_TOTAL_SIZE] = {};
  DWORD type = 0;
  // The DEVMODE is refused for this server, but the type is still reported to the caller, as 19
  // and not as the 17 used in the calls.
  EXPECT_FALSE(FetchServerDevmode(ctx, devmode, &type));
  EXPECT_EQ(type, 19u);
  BYTE kind = 0;
  EXPECT_TRUE(GetConfigServerType(admin_, printer_.c_str(), &kind));
  EXPECT_EQ(kind, 19);
  Server(u"Type", u"17");
  EXPECT_TRUE(ClearServerSavedInformation(ctx));

  // Any nonzero answer: FALSE, the link not marked, the module freed, a connection closed.
  struct Case {
    // The last field tells whether a disconnect must appear in the log. It is false for failures
    // up to the connect call itself and true for everything after it, including a disconnect that
    // fails and the DEVMODE step that follows it.
    const char16_t *key, *value;
    bool connected;
  } cases[] = {
      {u"Type", u"20", false},
      {u"QMSaveInformationClear", u"5", false},
      {u"QMPrintConfigConnectEx", u"5", false},
      {u"QMClientOSType", u"5", true},
      {u"QMRegFileGetSize", u"5", true},
      {u"QMGetDataFile", u"5", true},
      {u"QMPrintConfigDisConnect", u"5", true},
      {u"QMSetDevmode", u"5", true},
  };
  // Drops the calls logged by the successful clearing above, which would otherwise be counted in
  // the first case.
  TakeLog("QMBIDISS");
  for (const Case &c : cases) {
    Server(c.key, c.value);
    EXPECT_FALSE(ConnectConfigServerEx(ctx)) << Narrow(c.key);
    const Lines calls = Calls();
    const bool closed = std::find(calls.begin(), calls.end(), "QMPrintConfigDisConnect(17)") != calls.end();
    EXPECT_EQ(closed, c.connected) << Narrow(c.key);
    // Compared with "not 1" because the value may never have been written, and Dword() then gives
    // 99.
    EXPECT_NE(Dword(u"BevlonConnection"), 1u) << Narrow(c.key);
    EXPECT_EQ(GetModuleHandleW(u"C:\\Windows\\system32\\QMBIDISS.dll"), nullptr) << Narrow(c.key);
    // The answer is taken away again, so the next case fails at its own call and not at this one.
    Server(c.key, nullptr);
  }
  // Some cases fail only after the store has been transferred. Even then the copy carries no flag,
  // so the flag is written only by a sequence that succeeds.
  EXPECT_EQ(CopyFlag(ctx), u"-");

  // The DEVMODE: a type-18 server only, and only at the driver's full size.
  Server(u"Type", u"18");
  std::string bytes(KORV_DEVMODE_TOTAL_SIZE, '\x42');
  ServerFile("devmode.bin", bytes);
  // One byte below and one byte above the full size of 1236: both must be refused, and the buffer
  // must stay as it was.
  for (const char16_t *size : {u"1235", u"1237"}) {
    Server(u"DevmodeSize", size);
    EXPECT_FALSE(FetchServerDevmode(ctx, devmode, &type)) << Narrow(size);
  }
  EXPECT_EQ(devmode[0], 0);
  Server(u"DevmodeSize", nullptr);
  TakeLog("QMBIDISS");
  // The type pointer may be null when the caller does not need the server's type.
  ASSERT_TRUE(FetchServerDevmode(ctx, devmode, nullptr));
  EXPECT_EQ(devmode[0], 0x42);
  // The last byte is checked as well as the first, so a partial copy would be noticed.
  EXPECT_EQ(devmode[KORV_DEVMODE_TOTAL_SIZE - 1], 0x42);
  // A DEVMODE fetch neither clears saved information nor sends the client OS type. It asks the
  // size inside the connection, reads once and disconnects.
  EXPECT_EQ(Calls(), (Lines{"QMGetServerType(" + printer + ", 520, 512)", "QMPrintConfigConnectEx(18, info 0x5A)",
                            "QMDevmodeSize(18, Server Laser)", "QMDevmode(18, 1236)", "QMPrintConfigDisConnect(18)"}));
}

// A linked server's printer data, answered by the test.
uint32_t g_reportedSize = 4;
// Succeeds with 0 only for the PrinterDriverData key and fails with 1 for any other, so the test
// also checks which key the link asks for.
uint32_t DataSize(uint64_t, uint32_t, const char *, const char *key, const char *, uint32_t *size) {
  if (std::string(key) != "PrinterDriverData") return 1;
  *size = g_reportedSize;
  return 0;
}
int g_dataReads = 0;
// Fills as many bytes as it is asked for and counts the call, so a read with a wrong size can be
// detected from the counter.
uint32_t Data(uint64_t, uint32_t, const char *, const char *, const char *, uint32_t size, void *buffer) {
  ++g_dataReads;
  std::memset(buffer, 0x11, size);
  return 0;
}

TEST_F(ConfigServerTest, ServerPrinterDataIsTakenOnlyAtTheExpectedSize) {
  // Only the two printer-data functions are set and all else stays zero, so no module is loaded
  // here.
  ConfigServerLink link{};
  link.getPrinterDataSize = DataSize;
  link.getPrinterData = Data;
  BYTE buffer[8] = {};
  DWORD type = 0, size = 0;
  struct Case {
    uint32_t reported;
    DWORD expected, registryType;
    // Only an exact match is taken. A reported 8 is refused although the buffer has 8 bytes,
    // because 4 were expected, and so are 3 and a value close to the 32-bit limit.
    BOOL taken;
  } cases[] = {{4, 4, REG_DWORD, TRUE}, {4, 4, REG_BINARY, TRUE}, {3, 4, REG_BINARY, FALSE}, {8, 4, REG_BINARY, FALSE},
               {0xFFFFFFF0u, 4, REG_BINARY, FALSE}};
  for (const Case &c : cases) {
    g_reportedSize = c.reported;
    g_dataReads = 0;
    std::memset(buffer, 0, sizeof buffer);
    // Removes what an earlier accepted case stored. Otherwise a refused case would find that value
    // and look as if it had been kept.
    DeletePrinterDataW(admin_, u"ServerValue");
    EXPECT_EQ(FetchServerPrinterData(admin_, u"ServerValue", &type, buffer, c.expected, &size, c.registryType, &link),
              c.taken);
    EXPECT_EQ(g_dataReads, c.taken ? 1 : 0) << "a size other than the expected one is refused before the read";
    DWORD storedType = 0, needed = 0;
    BYTE stored[8] = {};
    const bool kept = GetPrinterDataW(admin_, u"ServerValue", &storedType, stored, 8, &needed) == ERROR_SUCCESS;
    EXPECT_EQ(kept, c.taken != FALSE);
    EXPECT_EQ(buffer[0], c.taken ? 0x11 : 0);
    if (c.taken) {
      EXPECT_EQ(storedType, c.registryType);
      EXPECT_EQ(type, c.registryType);
      EXPECT_EQ(size, 4u);
    }
  }
  // A null link gives FALSE without a read.
  EXPECT_FALSE(FetchServerPrinterData(admin_, u"ServerValue", &type, buffer, 4, &size, REG_BINARY, nullptr));
}

// The printer name is joined into folder paths: what is left must name one folder of its own.
TEST(PrinterFolderName, DropsPathCharactersAndRefusesDotsOrNothing) {
  // The characters are dropped first and the rest is judged afterwards: "C:.." becomes "C.." and
  // is taken, while ":.." becomes ".." and is refused. Dots within a name, as in "v1.2", stay.
  const struct {
    const char16_t *name, *folder;
    BOOL taken;
  } cases[] = {
      {u"Laser 5", u"Laser 5", TRUE},      {u"a:b", u"ab", TRUE},     {u"\\\\srv\\Laser", u"srvLaser", TRUE},
      {u"C:..", u"C..", TRUE},  {u":..", u"", FALSE},               {u"..", u"", FALSE},       {u".", u"", FALSE},
      {u"...", u"", FALSE},                {u"./.", u"", FALSE},      {u"<>|?*", u"", FALSE},
      {u"", u"", FALSE},                   {u"v1.2", u"v1.2", TRUE},
  };
  int row = 0;
  for (const auto &c : cases) {
    // The buffer starts with a character in it, so the refused rows prove that the output is
    // emptied and not just left untouched.
    WCHAR out[MAX_PATH] = {u'x'};
    EXPECT_EQ(StripPrinterName(c.name, out, MAX_PATH), c.taken) << "row " << row;
    EXPECT_EQ(std::u16string(out), c.folder) << "row " << row;
    ++row;
  }
}

TEST_F(ConfigServerTest, OnlyPlainListedFileNamesAreFetched) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const std::string store = Narrow(StoreName(ctx));
  std::filesystem::create_directories(machine_.HostPath("drives/c/KorvServer/_korv/p"));
  ServerFile("_korv/p/a.qst", "[x]\r\n");
  ServerFile("_korv/p/q.qst", "[x]\r\n");
  // The rows cover a path with a parent step, the names ".." and ".", a slash or a colon inside
  // the name, and the cache file's own name in other letter case, which would land on the cache
  // just fetched.
  const char *rejected[] = {"\\\\srv\\x\\..\\QV0UC170.ini", "%SystemDrive%\\_korv\\p\\..",
                            "%SystemDrive%\\_korv\\p\\.", "%SystemDrive%\\_korv\\p\\sub/a.qst",
                            "%SystemDrive%\\_korv\\p\\c:a.qst", "%SystemDrive%\\_korv\\p\\qv0bi171.INI"};
  // Count=8 covers indexes 0 to 7: one good file, the six rejected values as 1 to 6, and the
  // store's own name as 7. The quality list has its own count and one good file.
  std::string list = "[Server Laser]\r\nCount=8\r\nPresetList0=%SystemDrive%\\_korv\\p\\a.qst\r\n";
  int n = 1;
  for (const char *value : rejected) list += "PresetList" + std::to_string(n++) + "=" + value + "\r\n";
  list += "PresetList7=%SystemDrive%\\_korv\\p\\" + store + "\r\nQualityCount=1\r\nQualityList0=%SystemDrive%\\_korv\\p\\q.qst\r\n";
  ServerFile("_korv/" + store, list);
  ASSERT_TRUE(ConnectConfigServerEx(ctx));
  Lines sizes;
  // Only the size requests are compared, since a rejected name must not even be asked for. The
  // connection as a whole still succeeds.
  for (const std::string &line : Calls())
    if (line.rfind("QMRegFileGetSize", 0) == 0) sizes.push_back(line);
  EXPECT_EQ(sizes, (Lines{"QMRegFileGetSize(17, %SystemDrive%\\_korv\\QV0BI171.ini, 1, NULL)",
                          "QMRegFileGetSize(17, %SystemDrive%\\_korv\\" + store + ", 1, NULL)",
                          "QMRegFileGetSize(17, %SystemDrive%\\_korv\\p\\a.qst, 1, NULL)",
                          "QMRegFileGetSize(17, %SystemDrive%\\_korv\\p\\q.qst, 1, NULL)"}));
  const std::string folder = "drives/c/_korv/" + Narrow(printer_) + "/";
  EXPECT_TRUE(std::filesystem::exists(machine_.HostPath(folder + "a.qst")));
  EXPECT_TRUE(std::filesystem::exists(machine_.HostPath(folder + "q.qst")));
  // The printer's folder lies directly below _korv, so a file here would mean that a listed name
  // had climbed out of it.
  EXPECT_FALSE(std::filesystem::exists(machine_.HostPath("drives/c/_korv/QV0UC170.ini")));
}

// The fetched copy is passed on to the first user who synchronises. The flag in the copy and the
// BevlonIni value both go from 1 to 2, and from then on nothing is copied.
TEST_F(ConfigServerTest, TheFirstUserIsSynchronisedOnce) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  const std::string store = Narrow(StoreName(ctx));
  ServerFile("_korv/" + store, "[Server Laser]\r\nCount=1\r\nPresetList0=%SystemDrive%\\_korv\\a.qst\r\nPresetList0Name=Mine\r\n");
  ServerFile("_korv/a.qst", "[x]\r\n");
  ASSERT_TRUE(ConnectConfigServerEx(ctx));
  ASSERT_EQ(CopyFlag(ctx), u"1");
  // The two paths must differ. If they were the same file, finding the name there would not prove
  // that anything was copied.
  ASSERT_NE(Narrow(GetUserStorePath(ctx)), "C:\\_korv\\" + store);  // the user's own store
  ASSERT_TRUE(SyncFromConfigServer(ctx, nullptr, nullptr));
  EXPECT_EQ(CopyFlag(ctx), u"2");
  EXPECT_EQ(Dword(u"BevlonIni"), 2u);
  WCHAR text[MAX_PATH] = {};
  // The entry was fetched under the server printer's section and is read here under the local
  // printer's, so the synchronisation also moves it to the right section.
  GetPrivateProfileStringW(GetStoreSectionName(ctx), u"PresetList0Name", u"", text, MAX_PATH, GetUserStorePath(ctx));
  EXPECT_EQ(std::u16string(text), u"Mine");
  // A second user after the flag went to 2: nothing copied.
  WritePrivateProfileStringW(GetStoreSectionName(ctx), u"PresetList0Name", nullptr, GetUserStorePath(ctx));
  // The name was just deleted from the user's store. A second copy would bring it back, so the
  // empty answer below proves that none took place.
  EXPECT_FALSE(SyncFromConfigServer(ctx, nullptr, nullptr));
  EXPECT_EQ(GetPrivateProfileStringW(GetStoreSectionName(ctx), u"PresetList0Name", u"", text, MAX_PATH,
                                     GetUserStorePath(ctx)),
            0u);
}

}  // namespace
}  // namespace korvtest
