// CreateProcessW without real processes: the programs a test registers "run" when started,
// their handles are waitable, and every start is recorded for the test to read.
#include "kernel/process.h"

#include <mutex>
#include <string>
#include <vector>

#include "files/file_internal.h"
#include "kernel/handles.h"
#include "platform/kernel.h"
#include "platform_test/kernel_controls.h"

namespace {

// One simulated program, shared by its process handle and its thread handle. No clock runs:
// `remaining` shrinks only by the milliseconds callers pass to waits. The fields that change after
// the start, `remaining`, `ended` and `refs`, are guarded by the ProcessState lock.
struct ProcessObject {
  DWORD remaining;  // milliseconds of waiting until the program ends; INFINITE never
  DWORD exitCode;
  bool ended;
  int refs;  // one per open handle (process and thread)
  size_t record;        // its start in the recorded list
  unsigned generation;  // of the list when it started
};

// `foldedPath` holds the FoldName result, so a lookup must fold its own path before comparing.
// KorvRegisterProgram keeps at most one entry per folded path.
struct RegisteredProgram {
  std::u16string foldedPath;
  KorvProgramSpec spec;
};

struct ProcessState {
  std::mutex lock;
  std::vector<RegisteredProgram> programs;
  std::vector<KorvProgramStart> starts;
  unsigned generation = 0;  // moves on at every clear of `starts`
  // Each successful start takes a block of four: the first gets process id 0x400 and thread id
  // 0x402, the next 0x404 and 0x406.
  DWORD nextId = 0x400;
};

ProcessState &TheState() {
  static ProcessState *state = new ProcessState;  // lives to the end of the process
  return *state;
}

// Cuts text that doesn't fit and always terminates it: with capacity 4 and length 6, three units
// are copied and out[3] is 0. `capacity` must be at least 1, or the subtraction wraps.
void CopyText(WCHAR *out, size_t capacity, const char16_t *text, size_t length) {
  size_t n = length < capacity - 1 ? length : capacity - 1;
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
}

size_t TextLength(const char16_t *text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The program a command line names: its first word, or the quoted text at its start.
std::u16string FirstWord(const char16_t *commandLine) {
  const char16_t *p = commandLine;
  while (*p == u' ' || *p == u'\t') ++p;
  std::u16string word;
  if (*p == u'"') {
    // A quoted name may contain blanks and ends at the next quote, or at the end of the text if
    // none follows.
    for (++p; *p != 0 && *p != u'"'; ++p) word.push_back(*p);
  } else {
    for (; *p != 0 && *p != u' ' && *p != u'\t'; ++p) word.push_back(*p);
  }
  return word;
}

// Runs once for each closed handle. The count drops under the lock, so just one of two closing
// threads sees it reach zero and deletes.
void CloseProcessObject(void *object) {
  ProcessObject *obj = static_cast<ProcessObject *>(object);
  bool last = false;
  {
    std::lock_guard<std::mutex> guard(TheState().lock);
    last = --obj->refs == 0;
  }
  if (last) delete obj;
}

// Either kind of handle leads to the same ProcessObject, which is why one cast serves both
// lookups.
ProcessObject *LookupProcess(HANDLE handle) {
  void *obj = korvplat::LookupHandle(handle, korvplat::kHandleProcess);
  if (obj == nullptr) obj = korvplat::LookupHandle(handle, korvplat::kHandleThread);
  return static_cast<ProcessObject *>(obj);
}

}  // namespace

namespace korvplat {

// Returns false for a handle of another kind, and WaitForSingleObject then tries it as a mutex.
// Otherwise the answer is in `*result`, given without sleeping: with 500 ms remaining, a wait of
// 200 times out and leaves 300, and a further wait of 300 ends the program.
bool WaitForProcessHandle(HANDLE handle, DWORD milliseconds, DWORD *result) {
  int kind = HandleKind(handle);
  if (kind != kHandleProcess && kind != kHandleThread) return false;
  ProcessObject *obj = LookupProcess(handle);
  ProcessState &state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  // An index into `starts` means something only within its generation. After a clear, a new start
  // may reuse index 0, and an older handle's wait must not be counted on it.
  if (obj != nullptr && obj->generation == state.generation && obj->record < state.starts.size()) {
    state.starts[obj->record].waits++;
    state.starts[obj->record].lastWaitMilliseconds = milliseconds;
  }
  if (obj == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    *result = WAIT_FAILED;
  } else if (obj->ended) {
    *result = WAIT_OBJECT_0;
  } else if (obj->remaining == INFINITE && milliseconds == INFINITE) {
    // A program that never ends, waited for without limit: the caller would hang.
    SetLastError(ERROR_POSSIBLE_DEADLOCK);
    *result = WAIT_FAILED;
  } else if (obj->remaining != INFINITE && (milliseconds == INFINITE || obj->remaining <= milliseconds)) {
    obj->remaining = 0;
    obj->ended = true;
    *result = WAIT_OBJECT_0;
  } else {
    // The branch above took every wait long enough to end the program, so this can't go below
    // zero. A wait of 0 is a plain poll.
    if (obj->remaining != INFINITE) obj->remaining -= milliseconds;
    *result = WAIT_TIMEOUT;
  }
  return true;
}

}  // namespace korvplat

KORVAPI BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                                   LPSECURITY_ATTRIBUTES, BOOL inheritHandles, DWORD creationFlags, LPVOID,
                                   LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                                   LPPROCESS_INFORMATION processInformation) {
  bool hasApplication = applicationName != nullptr && applicationName[0] != 0;
  bool hasCommandLine = commandLine != nullptr && commandLine[0] != 0;
  // The size check makes sure the caller's structure reaches past `dwFlags` and `wShowWindow`,
  // which are read below.
  if ((!hasApplication && !hasCommandLine) || startupInfo == nullptr || processInformation == nullptr ||
      startupInfo->cb < offsetof(STARTUPINFOW, cbReserved2)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string program = hasApplication ? std::u16string(applicationName) : FirstWord(commandLine);

  KorvProgramStart record{};
  CopyText(record.program, MAX_PATH, program.c_str(), program.size());
  if (commandLine != nullptr) CopyText(record.commandLine, 1024, commandLine, TextLength(commandLine));
  if (currentDirectory != nullptr) {
    CopyText(record.currentDirectory, MAX_PATH, currentDirectory, TextLength(currentDirectory));
  }
  record.inheritHandles = inheritHandles;
  record.creationFlags = creationFlags;
  record.startFlags = startupInfo->dwFlags;
  record.showWindow = startupInfo->wShowWindow;

  ProcessState &state = TheState();
  KorvProgramSpec spec{};
  bool found = false;
  size_t recordIndex = 0;
  unsigned generation = 0;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    std::u16string folded = korvplat::FoldName(program);
    for (const RegisteredProgram &p : state.programs) {
      if (p.foldedPath == folded) {
        spec = p.spec;
        found = true;
        break;
      }
    }
    // A start that finds no program is recorded too, with `started` FALSE, before the call fails.
    record.started = found ? TRUE : FALSE;
    recordIndex = state.starts.size();
    generation = state.generation;
    state.starts.push_back(record);
  }
  if (!found) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }

  // The body runs to completion on the caller's thread, before any handle exists. The lock is free
  // here, so a body may itself start programs or read the records; `spec` is a copy, so
  // unregistering the program meanwhile does no harm. The body's return value takes the place of
  // `spec.exitCode`.
  DWORD exitCode = spec.body != nullptr ? spec.body(&record, spec.param) : spec.exitCode;
  // The count starts at 2 for the two handles registered below. A run time of 0 makes the program
  // ended from the outset.
  ProcessObject *obj =
      new ProcessObject{spec.runMilliseconds, exitCode, spec.runMilliseconds == 0, 2, recordIndex, generation};
  DWORD id = 0;
  {
    std::lock_guard<std::mutex> guard(state.lock);
    id = state.nextId;
    state.nextId += 4;
  }
  processInformation->hProcess = korvplat::RegisterHandle(korvplat::kHandleProcess, obj, CloseProcessObject);
  processInformation->hThread = korvplat::RegisterHandle(korvplat::kHandleThread, obj, CloseProcessObject);
  processInformation->dwProcessId = id;
  processInformation->dwThreadId = id + 2;
  return TRUE;
}

// Takes the process handle only, not the thread handle. Asking doesn't move time on, so a program
// with a run time reports STILL_ACTIVE until a wait has used that time up.
KORVAPI BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  ProcessObject *obj = static_cast<ProcessObject *>(korvplat::LookupHandle(process, korvplat::kHandleProcess));
  if (obj == nullptr || exitCode == nullptr) {
    SetLastError(obj == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(TheState().lock);
  *exitCode = obj->ended ? obj->exitCode : STILL_ACTIVE;
  return TRUE;
}

// Replaces the entry for the path; a null `spec` just removes it, and a null path removes all
// entries. Programs already started keep their own run time and exit code.
KORVAPI void KorvRegisterProgram(LPCWSTR windowsPath, const KorvProgramSpec *spec) {
  ProcessState &state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (windowsPath == nullptr) {
    state.programs.clear();
    return;
  }
  std::u16string folded = korvplat::FoldName(windowsPath);
  for (size_t i = 0; i < state.programs.size(); ++i) {
    if (state.programs[i].foldedPath == folded) {
      state.programs.erase(state.programs.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (spec != nullptr) state.programs.push_back(RegisteredProgram{folded, *spec});
}

KORVAPI DWORD KorvProgramStartCount(void) {
  ProcessState &state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  return static_cast<DWORD>(state.starts.size());
}

KORVAPI BOOL KorvGetProgramStart(DWORD index, KorvProgramStart *start) {
  ProcessState &state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (start == nullptr || index >= state.starts.size()) return FALSE;
  *start = state.starts[index];
  return TRUE;
}

// Open handles still work after this, but their waits are no longer counted. Ids go on from where
// they were.
KORVAPI void KorvClearProgramStarts(void) {
  ProcessState &state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.starts.clear();
  ++state.generation;
}
