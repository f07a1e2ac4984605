// The plug-in registry and the UI plug-ins: the registry and "KORVPLUG.ini" merged into one
// list, the toolbox-UI plug-in's test, lookup, load and unload against the stand-in plug-in
// and its page on a sheet host, and the UI-control query against two stand-in copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devicelink/device_link.h"
#include "devicelink/plugin_registry.h"
#include "devmode_private.h"
#include "platform/compstui.h"
#include "plugin_interfaces.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"
#include "standin_fixture.h"

namespace korvtest {
namespace {

using Lines = std::vector<std::string>;
// Relative install paths from the INI are joined to this folder, whereas paths from the registry
// are expected back exactly as stored.
const char kDir[] = "C:\\Windows\\system32\\spool\\drivers\\x64\\3";

// Holds the two sources a plug-in list is built from, registry keys and the INI, plus the separate
// id list kept in the printer's data. The toolbox and UI-control fixtures below derive from it and
// register their plug-ins through the same helpers.
class PluginRegistryTest : public StandInTest {
 protected:
  // A plug-in key of a category with string and number values (a null string: absent).
  static void Register(const std::u16string &category, const std::u16string &id, const char16_t *name,
                       const char16_t *path, DWORD forceRaw = 0, DWORD perPrinter = 0) {
    HKEY key = nullptr;
    const std::u16string at = u"Software\\TARVO\\KorvPlugins\\" + category + u"\\" + id;
    // A failed assertion here leaves only this helper, not the calling test, which then runs on
    // without the registration.
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, at.c_str(), &key), ERROR_SUCCESS);
    for (auto [value, text] : {std::pair{u"Name", name}, std::pair{u"InstallPath", path}}) {
      // RegCreateKeyW opens a key that already exists, so a null string leaves an earlier value in
      // place rather than removing it.
      if (text == nullptr) continue;
      std::u16string t(text);
      // The registry takes the size in bytes and with the terminating NUL, hence one more
      // character and two bytes for each.
      RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE *>(t.c_str()),
                     static_cast<DWORD>((t.size() + 1) * 2));
    }
    // Zero is not written at all, so an expected 0 in a described entry stands for an absent
    // value.
    if (forceRaw != 0) RegSetValueExW(key, u"ForceRAW", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&forceRaw), 4);
    if (perPrinter != 0)
      RegSetValueExW(key, u"PerPrinter", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&perPrinter), 4);
    RegCloseKey(key);
  }
  // Each call replaces the whole INI, and binary mode keeps the CRLF line ends exactly as the test
  // spells them.
  void WriteIni(const std::string &text) {
    std::ofstream(machine_.HostPath(std::string(kDriverFolderHost) + "KORVPLUG.ini"), std::ios::binary) << text;
  }
  // One line per entry: id|name|path|forceRaw|perPrinter ("-" for none).
  static Lines Describe(const PluginList *list) {
    Lines out;
    // A null list and an empty one both come out as no lines, so a test that cares about the
    // difference has to check the pointer itself.
    if (list == nullptr) return out;
    for (DWORD i = 0; i < list->count; ++i) {
      const PluginEntry *e = list->entries[i];
      out.push_back(std::string(e->id) + "|" + (e->name != nullptr ? e->name : "-") + "|" +
                    (e->installPath != nullptr ? e->installPath : "-") + "|" + std::to_string(e->forceRaw) + "|" +
                    std::to_string(e->perPrinter));
    }
    return out;
  }
  // The entries are copied into strings before the list is freed, so nothing returned points into
  // it.
  static Lines Read(const char *category) {
    PluginList *list = ReadPluginList(category, kDir);
    Lines out = Describe(list);
    FreePluginList(list);
    return out;
  }
  // The count is written independently of the ids so that a test can make it too small. PluginID
  // values from an earlier, longer call are not deleted and stay behind the new ones.
  void ListOnPrinter(const std::vector<std::u16string> &ids, DWORD count) {
    SetPrinterDataW(admin_, u"PluginIDCount", REG_DWORD, reinterpret_cast<BYTE *>(&count), 4);
    for (size_t i = 0; i < ids.size(); ++i) {
      const std::string n = "PluginID" + std::to_string(i);
      const std::u16string name(n.begin(), n.end());
      SetPrinterDataW(admin_, name.c_str(), REG_SZ, reinterpret_cast<BYTE *>(const_cast<char16_t *>(ids[i].c_str())),
                      static_cast<DWORD>((ids[i].size() + 1) * 2));
    }
  }
};

// Registry entries come first, then the INI's in index order. ALPHA matches the registered Alpha
// without regard to case and adds nothing, not even its name or path. Count=5 covers indexes 0 to
// 4, so the gap at 2 is skipped and PluginID5 is not read. Gamma is listed twice in the INI and
// appears twice, as INI entries are not matched against each other.
TEST_F(PluginRegistryTest, RegistryAndIniMergeIntoOneList) {
  Register(u"UIControl", u"Alpha", u"Alpha from the registry", u"C:\\plug\\alpha.dll", 1, 0);
  Register(u"UIControl", u"Beta", nullptr, nullptr);
  Register(u"SelvoUI", u"Other", u"x", u"C:\\x.dll");  // another category
  WriteIni(
      "[UIControl]\r\nCount=5\r\nPluginID0=ALPHA\r\nPluginID1=Gamma\r\nPluginID3=Delta\r\nPluginID4=Gamma\r\n"
      "PluginID5=Beyond\r\n[ALPHA]\r\nName=Alpha from the INI\r\nInstallPath=ini_alpha.dll\r\n"
      "[Gamma]\r\nName=Gamma\r\nInstallPath=sub\\gamma.dll\r\nForceRAW=3\r\nPerPrinter=2\r\n");
  const std::string dir = kDir;
  // Delta has no section of its own, so its name is absent and its path is just the folder with a
  // trailing backslash.
  EXPECT_EQ(Read("UIControl"), (Lines{"Alpha|Alpha from the registry|C:\\plug\\alpha.dll|1|0", "Beta|-|-|0|0",
                                      "Gamma|Gamma|" + dir + "\\sub\\gamma.dll|3|2", "Delta|-|" + dir + "\\|0|0",
                                      "Gamma|Gamma|" + dir + "\\sub\\gamma.dll|3|2"}));
  // A category only one side lists, and one neither does.
  EXPECT_EQ(Read("SelvoUI"), (Lines{"Other|x|C:\\x.dll|0|0"}));
  // Checked on the pointer because Read would turn a null list into an empty one.
  EXPECT_EQ(ReadPluginList("iKORVFilter", kDir), nullptr);
  PluginList *same = FindPluginsOfCategory("SelvoUI", kDir);
  EXPECT_EQ(Describe(same), Read("SelvoUI"));
  FreePluginList(same);
  // Both free functions must accept null, since a read that finds nothing returns null.
  FreePluginList(nullptr);
  FreePluginIdList(nullptr);
}

TEST_F(PluginRegistryTest, OverlongIdsAndStringsCountAsAbsent) {
  // The longest accepted string is 250 characters, 251 bytes with its NUL. The pairs here sit on
  // either side of that limit.
  const std::string id250(250, 'i'), id251(251, 'j');
  const std::u16string path251 = u"C:\\" + std::u16string(248, u'p');  // 251 characters: 252 bytes with the NUL
  const std::u16string path250 = u"C:\\" + std::u16string(247, u'q');
  Register(u"UIControl", std::u16string(id251.begin(), id251.end()), u"too long", u"C:\\a.dll");
  // The name is 250 characters and stays; the path is one longer and is dropped, while the entry
  // itself survives without it.
  Register(u"UIControl", u"Short", path250.c_str(), path251.c_str());
  // PluginID0 is too long and PluginID2 is empty, so only PluginID1 makes an entry. Its
  // 251-character name is dropped and its 250-character path is kept.
  WriteIni("[UIControl]\r\nCount=3\r\nPluginID0=" + id251 + "\r\nPluginID1=" + id250 + "\r\nPluginID2=\r\n[" + id250 +
           "]\r\nName=" + std::string(251, 'n') + "\r\nInstallPath=" + std::string(250, 'd') + "\r\n");
  const Lines got = Read("UIControl");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "Short|C:\\" + std::string(247, 'q') + "|-|0|0");
  // The limit applies to the stored text and not to the joined path: the folder's 39 characters, a
  // backslash and 250 more make 290.
  EXPECT_EQ(got[1], id250 + "|-|" + std::string(kDir) + "\\" + std::string(250, 'd') + "|0|0");
}

TEST_F(PluginRegistryTest, HugeCountsReadOnlyTheKeysThere) {
  // Index 1999999999 is the last one that a count of 2000000000 admits. The lower-case key name is
  // accepted, but the zero-padded 07 and the negative index are not indexes.
  WriteIni("[UIControl]\r\nCount=2000000000\r\nPluginID1999999999=Last\r\nPluginID07=Padded\r\nPluginID7=Seven\r\n"
           "pluginid2=two\r\nPluginID-1=Minus\r\n");
  // The order follows the numeric index, 2, 7, 1999999999, and not the order of the lines in the
  // INI.
  EXPECT_EQ(Read("UIControl"),
            (Lines{"two|-|" + std::string(kDir) + "\\|0|0", "Seven|-|" + std::string(kDir) + "\\|0|0",
                   "Last|-|" + std::string(kDir) + "\\|0|0"}));
  // A negative count lists nothing, even though PluginID0 is present.
  WriteIni("[UIControl]\r\nCount=-3\r\nPluginID0=A\r\n");
  EXPECT_EQ(Read("UIControl"), Lines{});
}

TEST_F(PluginRegistryTest, ToolboxTestAndLookup) {
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  char path[260] = {};
  // Nothing registered, nothing listed.
  EXPECT_FALSE(HasToolboxPluginId(ctx));
  EXPECT_FALSE(GetToolboxPluginPath(ctx, path));
  // The toolbox entry second of three; the id in another case still matches.
  Register(u"SelvoUI", u"a.first", nullptr, u"C:\\first.dll");
  Register(u"SelvoUI", u"COM.TARVO.KORV.TOOLBOX", nullptr, u"C:\\toolbox\\tb.dll");
  Register(u"SelvoUI", u"z.last", nullptr, u"C:\\last.dll");
  EXPECT_TRUE(GetToolboxPluginPath(ctx, path));
  EXPECT_STREQ(path, "C:\\toolbox\\tb.dll");
  // The path buffer is optional; with null the call only answers whether a toolbox is registered.
  EXPECT_TRUE(GetToolboxPluginPath(ctx, nullptr));
  // The printer's list is compared case-sensitively, and ends at the first missing value.
  struct Case {
    // The count bounds the search: the id at index 1 is found with count 2 but not with count 1,
    // and with count 0 even index 0 is not looked at.
    std::vector<std::u16string> ids;
    DWORD count;
    BOOL listed;
  } cases[] = {
      {{u"x", u"com.tarvo.korv.toolbox"}, 2, TRUE},
      {{u"x", u"com.tarvo.korv.toolbox"}, 1, FALSE},
      {{u"com.tarvo.korv.toolbox"}, 0, FALSE},
      {{u"COM.TARVO.KORV.TOOLBOX"}, 1, FALSE},
  };
  for (const Case &c : cases) {
    // Values of earlier cases linger. In the last case PluginID1 still holds the lower-case id
    // from before, but count 1 keeps it out of reach.
    ListOnPrinter(c.ids, c.count);
    EXPECT_EQ(HasToolboxPluginId(ctx), c.listed) << c.count;
  }
  // A registered entry without a path is not a registration.
  Register(u"SelvoUI", u"COM.TARVO.KORV.TOOLBOX", nullptr, nullptr);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\KorvPlugins\\SelvoUI\\COM.TARVO.KORV.TOOLBOX", &key),
            ERROR_SUCCESS);
  // Registering again with a null path cannot remove the path stored earlier, so the value is
  // deleted directly.
  RegDeleteValueW(key, u"InstallPath");
  RegCloseKey(key);
  EXPECT_FALSE(GetToolboxPluginPath(ctx, path));
}

// What the property-sheet host was asked.
std::vector<std::pair<UINT, LPARAM>> g_hostCalls;
// A plain function pointer carries no test object, so the calls go to a global that SetUp clears.
// The nonzero return lets the load go on as if the host had taken the page.
LONG_PTR HostCallback(HANDLE, UINT function, LPARAM lParam1, LPARAM) {
  g_hostCalls.push_back({function, lParam1});
  return 1;
}

// Puts the toolbox in place on both sides that loading depends on, the registry entry with its
// path and the id in the printer's list, so a test can take one away and see the load refused.
class ToolboxPluginTest : public PluginRegistryTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first, because the steps below already use its machine and
    // printer.
    PluginRegistryTest::SetUp();
    std::filesystem::create_directories(machine_.HostPath("drives/c/plug"));
    Install("toolbox_plugin", "drives/c/plug/tb.dll");
    std::ofstream(machine_.HostPath("drives/c/plug/tb.res"))
        << "KORVRES 1\nDIALOG 100 0 0 200 120 0x40000000\nCAPTION Toolbox\nEND\n";
    Register(u"SelvoUI", u"com.tarvo.korv.toolbox", u"Toolbox", u"C:\\plug\\tb.dll");
    ListOnPrinter({u"com.tarvo.korv.toolbox"}, 1);
    g_hostCalls.clear();
  }
  DriverContext *SheetContext() {
    DriverContext *ctx = Full();
    if (ctx == nullptr) return nullptr;
    ctx->work->sheetHostCallback = HostCallback;
    // Only a marker value: the recording host ignores its handle argument, so it need not refer to
    // a real sheet.
    ctx->work->sheetHandle = reinterpret_cast<HANDLE>(0x51);
    return ctx;
  }
  static void Put(const char16_t *key, const char16_t *value) { Script(u"TBUI", u"Module", key, value); }
  // Asks by full path, so the answer concerns this installed copy and not another module with the
  // same file name.
  bool Loaded() { return GetModuleHandleW(u"C:\\plug\\tb.dll") != nullptr; }
};

TEST_F(ToolboxPluginTest, ThePageGoesToTheHostAndUnloadingFreesEverything) {
  DriverContext *ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  // Discards whatever was logged while the context was made, so that the comparison below starts
  // at the load.
  TakeLog("TBUI");
  ASSERT_TRUE(LoadToolboxUiPlugin(ctx));
  // The expected colour and authentication fields are computed from the context, so the test
  // follows the model's own values instead of fixing them.
  const std::string colour = (GetMachineTypeBitsInDevmode(GetContextDevmode(ctx)) & 1) != 0 ? "1" : "0";
  const std::string auth = std::to_string(GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr));
  EXPECT_EQ(TakeLog("TBUI"), (Lines{"load", "TBUIGetInterface(256)", "create",
                                    "createPage {40, 0, " + std::string(printer_.begin(), printer_.end()) + ", 1, " +
                                        colour + ", " + auth + ", 3, 5, 1, 17, 1}"}));
  ASSERT_EQ(g_hostCalls.size(), 1u);
  EXPECT_EQ(g_hostCalls[0].first, static_cast<UINT>(CPSFUNC_ADD_HPROPSHEETPAGE));
  ASSERT_NE(g_hostCalls[0].second, 0);
  EXPECT_TRUE(ctx->work->toolbox.idListed && ctx->work->toolbox.registered && Loaded());
  // The recording host never takes ownership of the page, so the test destroys it, and does so
  // while the plug-in is still loaded.
  DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(g_hostCalls[0].second));
  // A merge meanwhile found the plug-in no longer listed: the sheet's end still frees it.
  ctx->work->toolbox.idListed = FALSE;
  UnloadToolboxUiPlugin(ctx);
  EXPECT_EQ(TakeLog("TBUI"), (Lines{"destroy", "TBUIDisposeInterface", "unload"}));
  EXPECT_FALSE(Loaded());
  EXPECT_EQ(ctx->work->toolbox.module, nullptr);
  // A second unload finds no module and must not call the plug-in again.
  UnloadToolboxUiPlugin(ctx);
  EXPECT_EQ(TakeLog("TBUI"), Lines{});
}

TEST_F(ToolboxPluginTest, AToolboxThatFailsAStepIsUnloaded) {
  // The further a load gets, the more has to be undone. A refused interface or a missing table
  // needs only the unload, a missing instance also the dispose call, and a failed page the destroy
  // call before both.
  struct Case {
    const char16_t *key, *value;
    Lines log;
  } cases[] = {
      {u"TBUIGetInterface", u"5", {"load", "TBUIGetInterface(256)", "unload"}},
      {u"NoTable", u"1", {"load", "TBUIGetInterface(256)", "unload"}},
      {u"NoInstance", u"1", {"load", "TBUIGetInterface(256)", "create", "TBUIDisposeInterface", "unload"}},
      {u"createPage", u"4", {"load", "TBUIGetInterface(256)", "create", "createPage", "destroy", "TBUIDisposeInterface",
                             "unload"}},
  };
  DriverContext *ctx = SheetContext();
  ASSERT_NE(ctx, nullptr);
  for (const Case &c : cases) {
    Put(c.key, c.value);
    TakeLog("TBUI");
    EXPECT_FALSE(LoadToolboxUiPlugin(ctx));
    Lines log = TakeLog("TBUI");
    // Cuts each line at its first space, which drops the page arguments; a line without a space
    // stays whole.
    for (std::string &line : log) line = line.substr(0, line.find(' '));
    EXPECT_EQ(log, c.log) << std::string(c.key, c.key + 4);
    EXPECT_FALSE(Loaded());
    // Withdraws the scripted failure so that the next case fails only at its own step.
    Put(c.key, nullptr);
  }
  // None of the failing cases may have handed a page to the host.
  EXPECT_TRUE(g_hostCalls.empty());
  // A printer that lists no plug-in never loads it.
  ListOnPrinter({u"com.tarvo.korv.toolbox"}, 0);
  EXPECT_FALSE(LoadToolboxUiPlugin(ctx));
  EXPECT_EQ(TakeLog("TBUI"), Lines{});
}

class UiControlTest : public PluginRegistryTest {
 protected:
  void SetUp() override {
    PluginRegistryTest::SetUp();
    std::filesystem::create_directories(machine_.HostPath("drives/c/plug"));
    Install("uicontrol_plugin", "drives/c/plug/uica.dll");
    Install("uicontrol_plugin", "drives/c/plug/uicb.dll");
    Register(u"UIControl", u"a.guard", nullptr, u"C:\\plug\\uica.dll");
    Register(u"UIControl", u"b.mark", nullptr, u"C:\\plug\\uicb.dll");
  }
  static void Put(const char16_t *copy, const char16_t *key, const char16_t *value) {
    Script(u"UICTRL", copy, key, value);
  }
  // The first two values are the answers for copy guard and watermark, the last two the driver's
  // own copy-protect and watermark selections, and expected vectors use that order.
  static std::vector<ULONGLONG> Settings(DriverContext *ctx) {
    std::vector<ULONGLONG> out;
    for (DWORD id : {kQdmFunc2SelectUICtrlCopyGuard, kQdmFunc2SelectUICtrlWaterMark, kQdmFuncSelectCopyProtect,
                     kQdmFuncSelectWaterMark})
      out.push_back(GetSettingRaw(ctx, id, nullptr));
    return out;
  }
  // With all four at 1, a setting the query clears can be told from one it leaves alone.
  static void Preset(DriverContext *ctx) {
    for (DWORD id : {kQdmFunc2SelectUICtrlCopyGuard, kQdmFunc2SelectUICtrlWaterMark, kQdmFuncSelectCopyProtect,
                     kQdmFuncSelectWaterMark})
      SetSettingRaw(ctx, id, 1);
  }
};

TEST_F(UiControlTest, EachFunctionIsAskedUntilOnePluginProvidesIt) {
  DriverContext *ctx = Full();
  ASSERT_NE(ctx, nullptr);
  // The first copy provides function 1 only, so it is asked both questions and the second copy is
  // asked just the open one, function 2.
  Put(u"uica.dll", u"answer1", u"1");
  Put(u"uicb.dll", u"answer2", u"1");
  Preset(ctx);
  TakeLog("UICTRL");
  QueryUiControlPlugins(ctx);
  // A function provided by a plug-in turns the driver's own selection off: both answers are 1, so
  // both selections drop from 1 to 0.
  EXPECT_EQ(Settings(ctx), (std::vector<ULONGLONG>{1, 1, 0, 0}));
  EXPECT_EQ(TakeLog("UICTRL"), (Lines{"uica.dll: UICTRLGetInterface(256)", "uica.dll: open", "uica.dll: query(1)",
                                      "uica.dll: query(2)", "uica.dll: close", "uica.dll: UICTRLDisposeInterface",
                                      "uicb.dll: UICTRLGetInterface(256)", "uicb.dll: open", "uicb.dll: query(2)",
                                      "uicb.dll: close", "uicb.dll: UICTRLDisposeInterface"}));
  EXPECT_EQ(GetModuleHandleW(u"C:\\plug\\uica.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleW(u"C:\\plug\\uicb.dll"), nullptr);

  // An open without a handle is still closed and asked nothing; a refused interface is skipped.
  Put(u"uica.dll", u"NoHandle", u"1");
  Put(u"uicb.dll", u"GetInterface", u"0");
  Preset(ctx);
  QueryUiControlPlugins(ctx);
  // With no provider the answers fall to 0 and the driver's own selections keep their preset 1.
  // The answer2 script of the second copy is still set but is never reached, as its interface is
  // refused.
  EXPECT_EQ(Settings(ctx), (std::vector<ULONGLONG>{0, 0, 1, 1}));
  EXPECT_EQ(TakeLog("UICTRL"), (Lines{"uica.dll: UICTRLGetInterface(256)", "uica.dll: open", "uica.dll: close(NULL)",
                                      "uica.dll: UICTRLDisposeInterface", "uicb.dll: UICTRLGetInterface(256)"}));

  // No list at all: both answers 0.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\KorvPlugins\\UIControl\\a.guard");
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\TARVO\\KorvPlugins\\UIControl\\b.mark");
  Preset(ctx);
  QueryUiControlPlugins(ctx);
  EXPECT_EQ(Settings(ctx), (std::vector<ULONGLONG>{0, 0, 1, 1}));
  EXPECT_EQ(TakeLog("UICTRL"), Lines{});
}

}  // namespace
}  // namespace korvtest
