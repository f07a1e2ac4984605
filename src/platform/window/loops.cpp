// Modal loops that never hang: the test script run on idle turns, the idle caps, the
// faults they record, and the quiet pump used outside loops.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/kernel.h"
#include "platform_test/window_driver.h"
#include "window/window_internal.h"
#include "window/window_state.h"

namespace korvplat {
namespace {

// One scripted action, used at most once. `match` is compared as a whole string in Matches, and
// `context` is handed back to `fn` untouched.
struct Step {
  std::string match;
  KorvStepFn fn = nullptr;
  void *context = nullptr;
};

struct LoopState {
  std::deque<Step> steps;
  std::vector<std::string> faults;
  DWORD firstCap = 1000;
  DWORD exitCap = 3000;
  DWORD idleInRow = 0;  // idle turns anywhere since the last progress
  DWORD peekIdle = 0;   // empty PeekMessageW calls in a row
  bool peekFaulted = false;
  int depth = 0;        // modal loops running
  int inStep = 0;
  std::string stepKind;  // the loop whose idle turn runs the current step
  int stepId = 0;
};

// Allocated on first use and not deleted, so references to it stay valid while static objects are
// destroyed at exit.
LoopState &Loops() {
  static LoopState *s = new LoopState;
  return *s;
}

// For kind "wait" and id 0 the matching texts are "*", "wait", "wait *" and "wait 0". The
// comparison is exact, so "wait 00" does not match.
bool Matches(const std::string &match, const char *kind, int id) {
  if (match == "*") return true;
  std::string k = kind;
  if (match == k || match == k + " *") return true;
  std::string named = k;
  named += ' ';
  named += std::to_string(id);
  return match == named;
}

// Runs the earliest queued step that fits this loop and leaves the others in place, so steps for
// different loops may be queued in a mixed order. One call runs one step at most.
bool RunStep(const char *kind, int id, HWND window) {
  LoopState &s = Loops();
  for (auto it = s.steps.begin(); it != s.steps.end(); ++it) {
    if (!Matches(it->match, kind, id)) continue;
    // The step is copied and erased before it is called, because it may queue more steps or run a
    // loop that takes some, and either would make `it` invalid.
    Step step = *it;
    s.steps.erase(it);
    ++s.inStep;
    // A step may itself start a loop whose idle turn runs another step. The outer values are put
    // back afterwards, so KorvWinStepLoop again names the loop of the outer step.
    const std::string outerKind = s.stepKind;
    const int outerId = s.stepId;
    s.stepKind = kind;
    s.stepId = id;
    step.fn(step.context, window);
    s.stepKind = outerKind;
    s.stepId = outerId;
    --s.inStep;
    s.idleInRow = 0;
    s.peekIdle = 0;
    return true;
  }
  return false;
}

// The count spans loops, so it catches a program that leaves one stuck loop only to enter the
// next. With caps of 1000 and 3000 and no progress between, two loops end with a fault and the
// third ends the process on its 1000th idle turn.
void CountIdle() {
  LoopState &s = Loops();
  if (++s.idleInRow >= s.exitCap) {
    std::fprintf(stderr, "window system: %u idle turns without a script step; exiting\n", s.idleInRow);
    // _exit skips the usual cleanup of the C library, so the text is flushed by hand.
    std::fflush(stderr);
    _exit(4);
  }
}

void CancelCapture() {
  HWND holder = GetCapture();
  if (holder != nullptr) SendMessageW(holder, WM_CANCELMODE, 0, 0);
}

}  // namespace

void RecordFault(const std::string &text) { Loops().faults.push_back(text); }

bool IdleTurn(const char *kind, int id, HWND window) {
  if (RunStep(kind, id, window)) return true;
  CountIdle();
  return false;
}

void NoteProgress() {
  LoopState &s = Loops();
  s.idleInRow = 0;
  s.peekIdle = 0;
}

// PeekMessageW returns at once, so the loop belongs to the caller and cannot be ended from here.
// Instead the fault is recorded once, until ResetLoops, and the capture is cancelled so that a
// loop watching it can stop.
void PeekIdleTurn(HWND filter) {
  LoopState &s = Loops();
  if (RunStep("peek", 0, filter)) return;
  if (++s.peekIdle == s.firstCap && !s.peekFaulted) {
    s.peekFaulted = true;
    RecordFault("modal peek 0 waiting");
    CancelCapture();
  }
  CountIdle();
}

// Returns false only when the idle cap ended the loop. A busy turn goes straight back to `work`
// without counting; `idle` returns to zero only when a step runs.
bool RunModalLoopRaw(const char *kind, int id, HWND window, const std::function<Turn()> &work) {
  LoopState &s = Loops();
  ++s.depth;
  DWORD idle = 0;
  bool ended = true;
  for (;;) {
    Turn t = work();
    if (t == Turn::kDone) break;
    if (t == Turn::kBusy) continue;
    if (RunStep(kind, id, window)) {
      idle = 0;
      continue;
    }
    CountIdle();
    if (++idle >= s.firstCap) {
      std::string fault = "modal ";
      fault += kind;
      fault += ' ';
      fault += std::to_string(id);
      fault += " waiting";
      RecordFault(fault);
      CancelCapture();
      ended = false;
      break;
    }
  }
  --s.depth;
  return ended;
}

// Looks without removing, so the message is still there for the caller's next fetch. A step that
// ran also ends the wait, since it may have changed what the caller waits for.
bool WaitForMessageOrStep() {
  LoopState &s = Loops();
  for (DWORD idle = 0;;) {
    MSG m;
    if (FetchMessage(&m, nullptr, 0, 0, false)) return true;
    if (RunStep("wait", 0, nullptr)) return true;
    CountIdle();
    if (++idle >= s.firstCap) {
      RecordFault("wait message waiting");
      CancelCapture();
      return false;
    }
  }
}

// `work` has no way to report a busy turn: each false answer costs an idle turn, which runs a step
// or is counted.
bool RunWaitLoop(const char *kind, int id, HWND window, const std::function<bool()> &work) {
  return RunModalLoopRaw(kind, id, window, [&]() { return work() ? Turn::kDone : Turn::kIdle; });
}

void DispatchOne(const MSG &msg) {
  MSG m = msg;
  // Keys reach the dialog manager of the top-level dialog holding the window.
  if (m.hwnd != nullptr && (m.message == WM_KEYDOWN || m.message == WM_CHAR)) {
    Window *w = FindWindowRecord(m.hwnd);
    Window *top = nullptr;
    // The walk goes on to the root, so the outermost dialog that is not a child wins over dialogs
    // nested inside it.
    for (Window *at = w; at != nullptr; at = at->parent)
      if (at->dialog && (at->style & WS_CHILD) == 0) top = at;
    if (top != nullptr && IsDialogMessageW(top->handle, &m)) return;
  }
  TranslateMessage(&m);
  DispatchMessageW(&m);
}

bool RunModalLoop(const char *kind, int id, HWND window, const std::function<bool()> &done) {
  return RunModalLoopRaw(kind, id, window, [&]() {
    // Asked before each fetch, so once a handler has finished the loop, no further message is
    // taken from the queue.
    if (done()) return Turn::kDone;
    MSG m;
    if (!FetchMessage(&m, nullptr, 0, 0, true)) return Turn::kIdle;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // for the loop outside this one
      return Turn::kDone;
    }
    DispatchOne(m);
    return Turn::kBusy;
  });
}

// Runs no steps and counts no idle turns. The limit ends the pump even when handlers keep posting
// new messages.
void PumpQuiet() {
  MSG m;
  for (int n = 0; n < 100000 && FetchMessage(&m, nullptr, 0, 0, true); ++n) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    DispatchOne(m);
  }
}

int ModalDepth() { return Loops().depth; }

// `depth`, `inStep` and the current step's names are kept: loops and steps still on the stack
// count them down later, and zeroing them there would make the counts negative.
void ResetLoops() {
  LoopState &s = Loops();
  s.steps.clear();
  s.faults.clear();
  s.firstCap = 1000;
  s.exitCap = 3000;
  s.idleInRow = 0;
  s.peekIdle = 0;
  s.peekFaulted = false;
}

}  // namespace korvplat

// The text is copied into the step, but `context` is kept as a bare pointer and must stay valid
// until the step has run.
KORVAPI void KorvWinOnModal(const char *match, KorvStepFn step, void *context) {
  if (match == nullptr || step == nullptr) return;
  korvplat::Loops().steps.push_back(korvplat::Step{match, step, context});
}

KORVAPI BOOL KorvWinStepLoop(char *kind, DWORD size, int *id) {
  const korvplat::LoopState &s = korvplat::Loops();
  if (s.inStep == 0) return FALSE;
  if (kind != nullptr && size > 0) std::snprintf(kind, size, "%s", s.stepKind.c_str());
  if (id != nullptr) *id = s.stepId;
  return TRUE;
}

KORVAPI int KorvWinPendingSteps(void) { return static_cast<int>(korvplat::Loops().steps.size()); }

KORVAPI void KorvWinSetIdleCaps(DWORD firstCap, DWORD exitCap) {
  korvplat::LoopState &s = korvplat::Loops();
  // The exit cap is kept above the first cap, so a single loop can record its fault before the
  // process ends. Caps of 0 and 0 become 1 and 2; 1000 and 500 become 1000 and 1001.
  s.firstCap = firstCap == 0 ? 1 : firstCap;
  s.exitCap = exitCap <= s.firstCap ? s.firstCap + 1 : exitCap;
}

KORVAPI int KorvWinFaultCount(void) { return static_cast<int>(korvplat::Loops().faults.size()); }

KORVAPI BOOL KorvWinGetFault(int index, char *text, DWORD size) {
  const auto &faults = korvplat::Loops().faults;
  if (index < 0 || static_cast<size_t>(index) >= faults.size() || text == nullptr || size == 0) return FALSE;
  std::snprintf(text, size, "%s", faults[static_cast<size_t>(index)].c_str());
  return TRUE;
}
