// Stand-in filter plug-in: its two exports and a packed method table. Each call is logged to
// "C:\KorvStandIn\KORVFilter.log"; the data goes on to the last module of the name list it
// was opened with (the spool module), which it loads and drives as the driver would; close
// logs the names again, read through the pointers open received.
//
// Script "C:\KorvStandIn\KORVFilter.ini", section [Module]: "IKORVGetInterface", "open" and
// "endPage" give those calls' results (1 unless told).
#include <cstring>
#include <string>

#include "output_channel.h"
#include "standin_script.h"

namespace {

using standin::Script;

const char16_t kName[] = u"KORVFilter";
const char16_t kModule[] = u"Module";

// One open channel: the module the data goes to, its handle and the names open received
// (the driver keeps them until the channel ends: close reads them again).
struct Channel {
  HMODULE next;
  HANDLE handle;
  char **names;
};

template <typename T>
T Export(const Channel *c, const char *name) {
  return c->next != nullptr ? reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(c->next, name))) : nullptr;
}

std::string NameList(char **names) {
  std::string line;
  for (char **n = names; n != nullptr && *n != nullptr; ++n) line += (n == names ? "" : ", ") + std::string(*n);
  return line;
}

BOOL WINAPI Open(HANDLE *channel, char **names) {
  Script script(kName);
  script.Log("open(" + NameList(names) + ")");
  if (script.Number(kModule, u"open", 1) == 0 || channel == nullptr || names == nullptr || names[0] == nullptr)
    return FALSE;
  char **last = names;
  while (last[1] != nullptr) ++last;
  Channel *c = new Channel{LoadLibraryA(*last), nullptr, names};
  if (c->next == nullptr) {
    script.Log("next module not loaded");
    delete c;
    return FALSE;
  }
  *channel = c;
  return TRUE;
}

void WINAPI Close(HANDLE channel) {
  Channel *c = static_cast<Channel *>(channel);
  Script script(kName);
  if (c == nullptr) {
    script.Log("close");
    return;
  }
  script.Log("close(" + NameList(c->names) + ")");
  if (auto close = Export<PFN_DrvSplClose>(c, "DrvSplClose")) close(c->handle);
  FreeLibrary(c->next);
  delete c;
}

void WINAPI StartDoc(HANDLE channel, HANDLE printer, DWORD jobId) {
  Channel *c = static_cast<Channel *>(channel);
  Script(kName).Log("startDoc(" + std::to_string(jobId) + ")");
  if (c == nullptr) return;
  if (auto start = Export<PFN_DrvSplStartDocEx>(c, "DrvSplStartDocEx"))
    c->handle = start(printer, jobId);
  else if (auto plain = Export<PFN_DrvSplStartDoc>(c, "DrvSplStartDoc"))
    c->handle = plain(printer, jobId);
}

void WINAPI EndDoc(HANDLE channel) {
  Channel *c = static_cast<Channel *>(channel);
  Script(kName).Log("endDoc");
  if (c == nullptr) return;
  if (auto end = Export<PFN_DrvSplEndDoc>(c, "DrvSplEndDoc")) end(c->handle);
}

void WINAPI StartPage(HANDLE channel) {
  Channel *c = static_cast<Channel *>(channel);
  Script(kName).Log("startPage");
  if (c == nullptr) return;
  if (auto start = Export<PFN_DrvSplStartPage>(c, "DrvSplStartPage")) start(c->handle);
}

BOOL WINAPI EndPage(HANDLE channel) {
  Channel *c = static_cast<Channel *>(channel);
  Script script(kName);
  script.Log("endPage");
  if (c == nullptr) return FALSE;
  if (auto end = Export<PFN_DrvSplEndPage>(c, "DrvSplEndPage")) end(c->handle);
  return script.Number(kModule, u"endPage", 1) != 0;
}

BOOL WINAPI Write(HANDLE channel, const void *bytes, DWORD count, DWORD *written) {
  Channel *c = static_cast<Channel *>(channel);
  Script(kName).Log("write(" + std::to_string(count) + ")");
  if (written != nullptr) *written = 0;
  auto write = c != nullptr ? Export<PFN_DrvSplWritePrinter>(c, "DrvSplWritePrinter") : nullptr;
  if (write == nullptr) return FALSE;
  return write(c->handle, const_cast<void *>(bytes), count, written);
}

FilterInterface g_table = {0, Open, Close, StartDoc, EndDoc, StartPage, EndPage, Write};

}  // namespace

STANDIN_EXPORT BOOL IKORVGetInterface(DWORD version, FilterInterface **table) {
  Script script(kName);
  script.Log("IKORVGetInterface(" + Script::Hex(version) + ")");
  if (script.Number(kModule, u"IKORVGetInterface", 1) == 0 || table == nullptr) return FALSE;
  *table = &g_table;
  return TRUE;
}

STANDIN_EXPORT void IKORVDisposeInterface(FilterInterface *table) {
  Script(kName).Log(table == &g_table ? "IKORVDisposeInterface" : "IKORVDisposeInterface(unknown table)");
}
