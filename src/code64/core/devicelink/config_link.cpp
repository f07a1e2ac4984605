// The terminal-server configuration link.
// Not built yet: the device link binds its two link modules. Until then no link is
// configured, so every test answers "no link" unless a test put its answers in front.
#include "devicelink/config_link.h"

static ConfigLinkAnswers g_answers;
static bool g_answersSet = false;

void SetConfigLinkAnswers(const ConfigLinkAnswers *answers) {
  if (answers == nullptr) {
    g_answersSet = false;
    return;
  }
  g_answers = *answers;
  g_answersSet = true;
}

BOOL IsBevlonLinkAvailable(DriverContext *) { return FALSE; }

BOOL IsBevlonBidiLinkAvailable(DriverContext *) { return FALSE; }

DWORD GetConfigLinkState(DriverContext *) { return g_answersSet ? g_answers.linkState : 0; }

BOOL ConnectConfigLink(DriverContext *) { return FALSE; }

BOOL RegisterPrinterWithConfigLink(DriverContext *) { return FALSE; }

BOOL QueryConfigServerType(HANDLE, LPCWSTR, BYTE *serverType) {
  if (serverType == nullptr || !g_answersSet || !g_answers.serverTypeKnown) return FALSE;
  *serverType = g_answers.serverType;
  return TRUE;
}

BOOL GetConfigLinkPrinterKind(HANDLE, LPCWSTR, BYTE *) { return FALSE; }

BOOL FetchServerPrinterData(HANDLE, LPCWSTR, DWORD *, BYTE *, DWORD, DWORD *, DWORD, DWORD) { return FALSE; }
