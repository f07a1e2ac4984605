// The one window-system state of the process: classes, windows, the queue, timers and the
// input state, kept by the USER32 files of the stand-in.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "window/window_internal.h"

namespace korvplat {

struct ClassEntry {
  WindowClass cls;
  ATOM atom = 0;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
};

struct WindowSystem {
  bool builtinsRegistered = false;
  std::map<std::u16string, std::unique_ptr<ClassEntry>> classes;  // by folded name
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<Window *> topLevel;  // top of the z-order first
  uintptr_t nextHandle = 0x20020;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPos{0, 0};
  POINT messagePos{0, 0};
  DWORD messageTime = 0;
  bool keyDown[256] = {};
  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  int sendDepth = 0;
  // Where window contexts draw: NULL for the screen, else the surface of the composition
  // in progress, with the screen point (x, y) at (x + paintShift.x, y + paintShift.y).
  KorvSurface *paintTarget = nullptr;
  POINT paintShift{0, 0};
};

WindowSystem &Ws();
void ForgetWindow(HWND hwnd);
void DropWindowMessages(HWND hwnd);
void DestroyAllWindows();

}  // namespace korvplat
