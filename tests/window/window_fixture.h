// Shared fixture of the window-system tests: a fresh machine and window system, the
// user-interface fixture bundle loaded, scripted steps as lambdas, a recorder of the
// messages a window gets, and a failure on any fault a test did not take.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "platform_test/kernel_controls.h"
#include "platform_test/window_driver.h"
#include "temp_machine.h"

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class WindowTest : public MachineTest {
 protected:
  void SetUp() override {
    KorvWinReset();
    KorvSetTickCount(1000);
    namespace fs = std::filesystem;
    fs::path dir = machine_.HostPath("drives/c/ui");
    fs::create_directories(dir);
    for (const char *f : {"ui.res", "small.bmp", "logo.bmp"})
      fs::copy_file(std::string(KORV_FIXTURES_DIR) + "/ui/" + f, dir / f, fs::copy_options::overwrite_existing);
    bundle_ = LoadLibraryW(u"C:\\ui\\ui.res");
    ASSERT_NE(bundle_, nullptr) << GetLastError();
  }

  void TearDown() override {
    for (int i = 0; i < KorvWinFaultCount(); ++i) {
      char text[200];
      KorvWinGetFault(i, text, sizeof text);
      if (i >= taken_) ADD_FAILURE() << "window-system fault: " << text;
    }
    KorvWinReset();
    if (bundle_ != nullptr) FreeLibrary(bundle_);
    KorvUseRealTickCount();
  }

  // The faults so far (a test that expects one takes it, so the fixture does not fail).
  std::vector<std::string> TakeFaults() {
    std::vector<std::string> out;
    for (int i = taken_; i < KorvWinFaultCount(); ++i) {
      char text[200];
      KorvWinGetFault(i, text, sizeof text);
      out.push_back(text);
    }
    taken_ = KorvWinFaultCount();
    return out;
  }

  // Runs `step` when a loop matching `match` is idle.
  void OnModal(const char *match, std::function<void(HWND)> step) {
    steps_.push_back(std::move(step));
    KorvWinOnModal(match, &WindowTest::Trampoline, &steps_.back());
  }

  HMODULE bundle_ = nullptr;

 private:
  static void Trampoline(void *context, HWND window) { (*static_cast<std::function<void(HWND)> *>(context))(window); }
  std::list<std::function<void(HWND)>> steps_;
  int taken_ = 0;
};

// Messages a dialog procedure saw, for order checks; one recorder at a time.
inline std::vector<Seen> &SeenLog() {
  static std::vector<Seen> log;
  return log;
}

inline bool IsLogged(UINT m) {
  return m == WM_INITDIALOG || m == WM_MEASUREITEM || m == WM_COMMAND || m == WM_NOTIFY || m == WM_DRAWITEM ||
         m == WM_HSCROLL || m == WM_VSCROLL || m == WM_CONTEXTMENU || m == WM_HELP || m == WM_LBUTTONDOWN ||
         m == WM_LBUTTONUP || m == WM_CTLCOLORLISTBOX || m == WM_TIMER || m == WM_PAINT || m == WM_SETCURSOR ||
         m == WM_NCHITTEST || m == WM_CANCELMODE || m >= WM_APP;
}

// The owner draws asked for: control, row, action and state.
struct Draw {
  UINT ctlId, itemId, action, state;
};
inline std::vector<Draw> &DrawLog() {
  static std::vector<Draw> log;
  return log;
}

inline INT_PTR CALLBACK LoggingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsLogged(message)) SeenLog().push_back(Seen{hwnd, message, wParam, lParam});
  if (message == WM_DRAWITEM) {
    const DRAWITEMSTRUCT *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
    DrawLog().push_back(Draw{d->CtlID, d->itemID, d->itemAction, d->itemState});
  }
  if (message == WM_MEASUREITEM) {
    MEASUREITEMSTRUCT *m = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
    m->itemHeight = 20;
    m->itemWidth = 50;
    return TRUE;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

inline int CountSeen(UINT message, WPARAM wParam) {
  int n = 0;
  for (const Seen &s : SeenLog())
    if (s.message == message && s.wParam == wParam) ++n;
  return n;
}
