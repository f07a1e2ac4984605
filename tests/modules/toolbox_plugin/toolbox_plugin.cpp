// Stand-in toolbox-UI plug-in. Every call is answered from the script
// "C:\KorvStandIn\TBUI.ini", section [Module] ("TBUIGetInterface" the result, 0 unless told;
// "NoTable", "NoInstance" 1 to give none; "createPage" the result, 0 unless told), and
// logged to "TBUI.log" with the page request it received. Its page is a property-sheet
// page of dialog 100 from the resource bundle beside it (its own path with ".res" in place
// of the extension).
#include <cstring>
#include <string>

#include "platform/comctl.h"
#include "plugin_interfaces.h"
#include "standin_script.h"

namespace {

using standin::Script;

const char16_t kName[] = u"TBUI";
const char16_t kModule[] = u"Module";
HMODULE g_self = nullptr;
int g_instance = 0;

std::string Num(uint64_t value) { return std::to_string(value); }

INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

uint32_t Create(void **instance) {
  Script script(kName);
  script.Log("create");
  *instance = script.Number(kModule, u"NoInstance", 0) != 0 ? nullptr : &g_instance;
  return 0;
}

uint32_t Destroy(void *) {
  Script script(kName);
  script.Log("destroy");
  return 0;
}

uint32_t CreatePage(ToolboxPageParams *p, void **page, void *) {
  Script script(kName);
  script.Log("createPage {" + Num(p->size) + ", " + Num(p->reserved1) + ", " +
             Script::Utf8(p->printerName != nullptr ? p->printerName : u"") + ", " + Num(p->mayChangeSettings) + ", " +
             Num(p->colourMachine) + ", " + Num(p->authenticationMode) + ", " + Num(p->model1) + ", " +
             Num(p->model2) + ", " + Num(p->model3) + ", " + Num(p->constant17) + ", " + Num(p->constant1) + "}");
  const uint32_t result = script.Number(kModule, u"createPage", 0);
  if (result != 0) return result;
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(g_self, path, MAX_PATH);
  std::u16string bundle(path);
  bundle = bundle.substr(0, bundle.rfind(u'.')) + u".res";
  HMODULE resources = LoadLibraryExW(bundle.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (resources == nullptr) return 2;
  PROPSHEETPAGEW sheetPage = {};
  sheetPage.dwSize = sizeof sheetPage;
  sheetPage.hInstance = resources;
  sheetPage.pszTemplate = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(100));
  sheetPage.pfnDlgProc = PageProc;
  *page = CreatePropertySheetPageW(&sheetPage);
  return *page != nullptr ? 0 : 3;
}

ToolboxUiInterface g_table = {nullptr, Create, Destroy, CreatePage};

}  // namespace

STANDIN_EXPORT int DllMain(HINSTANCE module, unsigned reason, void *) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_self = reinterpret_cast<HMODULE>(module);
    Script(kName).Log("load");
  } else if (reason == DLL_PROCESS_DETACH) {
    Script(kName).Log("unload");
  }
  return 1;
}

STANDIN_EXPORT uint32_t TBUIGetInterface(uint32_t version, ToolboxUiInterface **table) {
  Script script(kName);
  script.Log("TBUIGetInterface(" + Num(version) + ")");
  *table = script.Number(kModule, u"NoTable", 0) != 0 ? nullptr : &g_table;
  return script.Number(kModule, u"TBUIGetInterface", 0);
}

STANDIN_EXPORT uint32_t TBUIDisposeInterface(ToolboxUiInterface *) {
  Script(kName).Log("TBUIDisposeInterface");
  return 0;
}
