// The built-in property-sheet host "compstui.dll": runs a sheet callback through INIT,
// GET_INFO_HEADER, the sheet of the pages it added, and DESTROY, with the host services
// CPSFUNC_ADD_HPROPSHEETPAGE and CPSFUNC_SET_RESULT; and the built-in "comctl32.dll".
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kernel/builtin_modules.h"
#include "platform/compstui.h"
#include "platform/kernel.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"

namespace korvplat {
namespace {

// Runs a property sheet for a caller's callback and lets tests steer and inspect that run.
// CommonPropertySheetUIWImpl keeps a HostRun on its stack and hands its address to the callback as
// hComPropSheet; HostService turns that handle back into the run to collect pages or pass on a
// result. Calls to the callback go through CallRecorded, which logs them. Every run shares the one
// HostSettings from Host(), which no lock here guards. ResetHost restores its defaults and empties
// its logs, but leaves active runs listed.
struct HostRun {
  PFNPROPSHEETUI callback = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<HPROPSHEETPAGE> pages;
};

struct HostSettings {
  // Borrowed pointers to runs on the stack of CommonPropertySheetUIWImpl; each is listed only
  // while its call is active.
  std::set<HostRun *> runs;
  std::vector<KorvSheetHostCall> recorded;  // the calls of the recording host callback
  std::vector<KorvHostReasonRecord> reasons;  // each callback call of the host, in order
  DWORD refuseIn = 0;  // refuse the n-th page from now; 0: none
  DWORD major = 6, minor = 0;
};

// Built on first use and never deleted, so it can be reached during static initialisation and at
// exit.
HostSettings &Host() {
  static HostSettings *h = new HostSettings;
  return *h;
}

// Calls the sheet callback for the info's reason, recording the reason and its answer.
LONG CallRecorded(HostRun *run, LPARAM lParam) {
  HostSettings &h = Host();
  size_t at = h.reasons.size();
  // The entry goes in before the call, because the callback can re-enter through
  // CPSFUNC_SET_RESULT. With an empty log, INIT takes index 0 and the nested SET_RESULT index 1,
  // though the nested answer is filled in first.
  h.reasons.push_back(KorvHostReasonRecord{run->info.Reason, 0});
  LONG answer = run->callback(&run->info, lParam);
  // The callback may have emptied the log through ResetHost, so the index is checked again.
  if (at < h.reasons.size()) h.reasons[at].result = answer;
  return answer;
}

LONG_PTR CALLBACK HostService(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2) {
  HostSettings &h = Host();
  HostRun *run = static_cast<HostRun *>(hComPropSheet);
  // The handle is looked up before it is dereferenced, so one from a finished run is turned away.
  if (h.runs.count(run) == 0) return ERR_CPSUI_GETLASTERROR;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
      HPROPSHEETPAGE page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
      if (page == nullptr) return 0;
      // Counts down over non-null pages of any run: with 2, the first page is kept, the second
      // refused, and the counter rests at 0, which accepts all later pages.
      if (h.refuseIn != 0 && --h.refuseIn == 0) {
        // A refused page is destroyed here, so the caller must not use its handle after getting 0.
        DestroyPropertySheetPage(page);
        return 0;
      }
      run->pages.push_back(page);
      return lParam1;
    }
    case CPSFUNC_SET_RESULT: {
      SETRESULT_INFO result{};
      result.cbSize = sizeof result;
      result.hSetResult = reinterpret_cast<HANDLE>(lParam1);
      result.Result = lParam2;
      // The info block is shared with the callback call that may be in progress, so its reason is
      // put back after the nested call.
      WORD reason = run->info.Reason;
      run->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
      CallRecorded(run, reinterpret_cast<LPARAM>(&result));
      run->info.Reason = reason;
      return 1;  // the callbacks told
    }
    default: return 0;
  }
}

LONG CALLBACK CommonPropertySheetUIWImpl(HWND owner, PFNPROPSHEETUI callback, LPARAM lParam, LPDWORD result) {
  if (callback == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  HostSettings &h = Host();
  HostRun run;
  run.callback = callback;
  run.info.cbSize = sizeof run.info;
  run.info.Version = PROPSHEETUI_INFO_VERSION;
  run.info.hComPropSheet = &run;
  run.info.pfnComPropSheet = HostService;
  run.info.lParamInit = lParam;
  h.runs.insert(&run);
  run.info.Reason = PROPSHEETUI_REASON_INIT;
  LONG init = CallRecorded(&run, lParam);
  LONG answer = CPSUI_CANCEL;
  if (init > 0) {
    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof header;
    header.hWndParent = owner;
    run.info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    LONG got = CallRecorded(&run, reinterpret_cast<LPARAM>(&header));
    INT_PTR sheet = 0;
    if (got > 0 && !run.pages.empty()) {
      // This string must outlive PropertySheetW, which gets a pointer into it. A pTitle of
      // "Printer" with PSUIHDRF_PROPTITLE gives "Printer Properties".
      std::u16string title = header.pTitle != nullptr ? header.pTitle : u"";
      if ((header.Flags & PSUIHDRF_PROPTITLE) != 0) title += u" Properties";
      PROPSHEETHEADERW psh{};
      psh.dwSize = sizeof psh;
      psh.dwFlags = PSH_NOCONTEXTHELP | ((header.Flags & PSUIHDRF_NOAPPLYNOW) != 0 ? PSH_NOAPPLYNOW : 0);
      psh.hwndParent = header.hWndParent != nullptr ? header.hWndParent : owner;
      psh.hInstance = header.hInst;
      psh.pszCaption = title.c_str();
      psh.nPages = static_cast<UINT>(run.pages.size());
      psh.phpage = run.pages.data();
      run.info.Reason = PROPSHEETUI_REASON_INIT;
      sheet = PropertySheetW(&psh);
    }
    answer = CPSUI_OK;
    run.info.Reason = PROPSHEETUI_REASON_DESTROY;
    // lParam is 1 only for a positive sheet result; a zero or negative result, or no sheet at all,
    // gives 0.
    CallRecorded(&run, sheet > 0 ? 1 : 0);
  } else {
    run.info.Reason = PROPSHEETUI_REASON_DESTROY;
    CallRecorded(&run, 0);
  }
  for (HPROPSHEETPAGE page : run.pages) DestroyPropertySheetPage(page);
  // Must happen before returning, since the run is a local and its address would dangle in the
  // set.
  h.runs.erase(&run);
  // Result is whatever the callback left in the info block, cut to 32 bits; it is also stored when
  // INIT was declined.
  if (result != nullptr) *result = static_cast<DWORD>(run.info.Result);
  return answer;
}

HRESULT CALLBACK DllGetVersionImpl(DLLVERSIONINFO *info) {
  if (info == nullptr || info->cbSize < sizeof(DLLVERSIONINFO)) return static_cast<HRESULT>(0x80070057u);  // E_INVALIDARG
  HostSettings &h = Host();
  info->dwMajorVersion = h.major;
  info->dwMinorVersion = h.minor;
  info->dwBuildNumber = 7601;
  info->dwPlatformID = DLLVER_PLATFORM_NT;
  return 0;
}

void *CompstuiLookup(const char *name) {
  if (std::strcmp(name, "CommonPropertySheetUIW") == 0) return reinterpret_cast<void *>(&CommonPropertySheetUIWImpl);
  return nullptr;
}

void *Comctl32Lookup(const char *name) {
  static const struct {
    const char *name;
    void *address;
  } kExports[] = {
      {"DllGetVersion", reinterpret_cast<void *>(&DllGetVersionImpl)},
      {"PropertySheetW", reinterpret_cast<void *>(&PropertySheetW)},
      {"CreatePropertySheetPageW", reinterpret_cast<void *>(&CreatePropertySheetPageW)},
      {"DestroyPropertySheetPage", reinterpret_cast<void *>(&DestroyPropertySheetPage)},
  };
  for (const auto &e : kExports)
    if (std::strcmp(name, e.name) == 0) return e.address;
  return nullptr;
}

// The comma expression registers both modules during static initialisation, then yields true.
const bool kRegistered = (RegisterBuiltinModule("compstui.dll", CompstuiLookup),
                          RegisterBuiltinModule("comctl32.dll", Comctl32Lookup), true);

}  // namespace

void ResetHost() {
  (void)kRegistered;
  HostSettings &h = Host();
  h.refuseIn = 0;
  h.recorded.clear();
  h.reasons.clear();
  h.major = 6;
  h.minor = 0;
  ShowAllBuiltins();
}

}  // namespace korvplat

KORVAPI void KorvHideBuiltinModule(const char *lowerName, BOOL hide) { korvplat::SetBuiltinHidden(lowerName, hide != FALSE); }

KORVAPI void KorvHostRefusePage(DWORD n) { korvplat::Host().refuseIn = n; }

KORVAPI void KorvSetCommonControlsVersion(DWORD major, DWORD minor) {
  korvplat::Host().major = major;
  korvplat::Host().minor = minor;
}

// Only logs the arguments: the handle is never dereferenced, and a page passed in is neither kept
// nor destroyed.
KORVAPI LONG_PTR CALLBACK KorvRecordingSheetHost(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2) {
  korvplat::Host().recorded.push_back(KorvSheetHostCall{sheet, function, lParam1, lParam2});
  return 1;
}

KORVAPI int KorvSheetHostCallCount(void) { return static_cast<int>(korvplat::Host().recorded.size()); }

KORVAPI BOOL KorvGetSheetHostCall(int index, KorvSheetHostCall *call) {
  const auto &recorded = korvplat::Host().recorded;
  if (call == nullptr || index < 0 || static_cast<size_t>(index) >= recorded.size()) return FALSE;
  *call = recorded[static_cast<size_t>(index)];
  return TRUE;
}

KORVAPI void KorvClearSheetHostCalls(void) { korvplat::Host().recorded.clear(); }

KORVAPI int KorvHostReasonCount(void) { return static_cast<int>(korvplat::Host().reasons.size()); }

// A record fetched while its callback is still running shows result 0.
KORVAPI BOOL KorvGetHostReason(int index, KorvHostReasonRecord *record) {
  const auto &reasons = korvplat::Host().reasons;
  if (record == nullptr || index < 0 || static_cast<size_t>(index) >= reasons.size()) return FALSE;
  *record = reasons[static_cast<size_t>(index)];
  return TRUE;
}
