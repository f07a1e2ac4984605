// Stand-in UI-control plug-in. Each installed copy answers from the script
// "C:\KorvStandIn\UICTRL.ini", in the section named by its own file name: "GetInterface"
// (the result, 1 unless told), "open" (the result, 1 unless told), "NoHandle" (1: open
// gives no handle), "query<N>" and "answer<N>" per function (results 1 and answers 0
// unless told). Every call is logged to "UICTRL.log" with the copy's file name.
#include <cstring>
#include <string>

#include "plugin_interfaces.h"
#include "standin_script.h"

namespace {

using standin::Script;

const char16_t kName[] = u"UICTRL";
HMODULE g_self = nullptr;
int g_handle = 0;

std::u16string Section() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(g_self, path, MAX_PATH);
  std::u16string text(path);
  return text.substr(text.rfind(u'\\') + 1);
}

std::string Num(uint64_t value) { return std::to_string(value); }

void Log(const Script &script, const std::string &line) { script.Log(Script::Utf8(Section()) + ": " + line); }

uint32_t Open(void *, void **handle) {
  Script script(kName);
  Log(script, "open");
  *handle = script.Number(Section(), u"NoHandle", 0) != 0 ? nullptr : &g_handle;
  return script.Number(Section(), u"open", 1);
}

uint32_t Close(void *handle) {
  Script script(kName);
  Log(script, handle != nullptr ? "close" : "close(NULL)");
  return 0;
}

uint32_t Query(void *, uint32_t function, uint32_t *answer) {
  Script script(kName);
  Log(script, "query(" + Num(function) + ")");
  const std::string n = Num(function);
  *answer = script.Number(Section(), u"answer" + std::u16string(n.begin(), n.end()), 0);
  return script.Number(Section(), u"query" + std::u16string(n.begin(), n.end()), 1);
}

UiControlInterface g_table = {{nullptr, nullptr}, Open, Close, Query};

}  // namespace

STANDIN_EXPORT int DllMain(HINSTANCE module, unsigned reason, void *) {
  if (reason == DLL_PROCESS_ATTACH) g_self = reinterpret_cast<HMODULE>(module);
  return 1;
}

STANDIN_EXPORT uint32_t UICTRLGetInterface(uint32_t version, UiControlInterface **table) {
  Script script(kName);
  Log(script, "UICTRLGetInterface(" + Num(version) + ")");
  *table = &g_table;
  return script.Number(Section(), u"GetInterface", 1);
}

STANDIN_EXPORT uint32_t UICTRLDisposeInterface(UiControlInterface *) {
  Script script(kName);
  Log(script, "UICTRLDisposeInterface");
  return 0;
}
