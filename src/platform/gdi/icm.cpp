// The stand-in colour management: profile and transform handles, checked and logged; no
// colour is transformed.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/icm.h"
#include "platform/kernel.h"
#include "platform_test/icm_controls.h"

namespace korvplat {
namespace {

// Answers the colour profile and transform calls with numbered handles kept in one table, and
// writes a line of text for each such call. Every API call takes the state's lock first; the
// helpers that get an IcmState take none and rely on their caller holding it. A transform can only
// be made while its profiles are open, but it keeps no link to them, so closing a profile first
// leaves the transform's handle valid. The Korv calls read and clear the log, count the handles
// and make opens fail on demand.
struct IcmState {
  std::mutex lock;
  std::string log;
  bool failOpen = false;
  // Starts at 1 so that a null HANDLE is not in the table, and only counts up, so a closed
  // handle's number does not come back for a later object.
  uintptr_t next = 1;
  std::map<uintptr_t, bool> handles;  // true: a transform
};

IcmState &State() {
  static IcmState s;
  return s;
}

void Log(IcmState &s, const char *line) {
  s.log += line;
  s.log += '\n';
}

HANDLE NewHandle(IcmState &s, bool transform) {
  const uintptr_t h = s.next++;
  s.handles[h] = transform;
  return reinterpret_cast<HANDLE>(h);
}

// Erases the handle only if its kind matches too: a transform passed to CloseColorProfile fails
// and stays open, and a second close of the same handle fails.
bool Take(IcmState &s, HANDLE h, bool transform) {
  auto it = s.handles.find(reinterpret_cast<uintptr_t>(h));
  if (it == s.handles.end() || it->second != transform) return false;
  s.handles.erase(it);
  return true;
}

bool IsOpen(IcmState &s, HANDLE h, bool transform) {
  auto it = s.handles.find(reinterpret_cast<uintptr_t>(h));
  return it != s.handles.end() && it->second == transform;
}

}  // namespace
}  // namespace korvplat

using namespace korvplat;

KORVAPI HPROFILE WINAPI OpenColorProfileW(PPROFILE profile, DWORD access, DWORD share, DWORD creation) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  HPROFILE h = nullptr;
  DWORD error = 0;
  // The arguments are judged before failOpen, so a bad call reports ERROR_INVALID_PARAMETER even
  // while opens are set to fail.
  if (profile == nullptr || (profile->dwType != PROFILE_MEMBUFFER && profile->dwType != PROFILE_FILENAME) ||
      profile->pProfileData == nullptr || profile->cbDataSize == 0 ||
      (access != PROFILE_READ && access != PROFILE_READWRITE))
    error = ERROR_INVALID_PARAMETER;
  else if (s.failOpen)
    error = ERROR_FILE_NOT_FOUND;
  else
    h = NewHandle(s, false);
  char line[160];
  // Refused calls are logged as well, ending in "-> 0"; a null profile shows type and size as 0.
  snprintf(line, sizeof line, "OpenColorProfileW type=%lu size=%lu access=%lu share=%lu creation=%lu -> %lu",
           static_cast<unsigned long>(profile != nullptr ? profile->dwType : 0),
           static_cast<unsigned long>(profile != nullptr ? profile->cbDataSize : 0),
           static_cast<unsigned long>(access), static_cast<unsigned long>(share),
           static_cast<unsigned long>(creation), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(h)));
  Log(s, line);
  if (error != 0) SetLastError(error);
  return h;
}

KORVAPI BOOL WINAPI CloseColorProfile(HPROFILE profile) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  const bool ok = Take(s, profile, false);
  char line[96];
  snprintf(line, sizeof line, "CloseColorProfile %lu -> %d",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(profile)), ok ? 1 : 0);
  Log(s, line);
  if (!ok) SetLastError(ERROR_INVALID_HANDLE);
  return ok ? TRUE : FALSE;
}

KORVAPI HTRANSFORM WINAPI CreateColorTransformW(PVOID logColorSpace, HPROFILE dest, HPROFILE target, DWORD flags) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  HTRANSFORM h = nullptr;
  const bool ok = logColorSpace != nullptr && IsOpen(s, dest, false) && (target == nullptr || IsOpen(s, target, false));
  if (ok) h = NewHandle(s, true);
  char line[128];
  snprintf(line, sizeof line, "CreateColorTransformW dest=%lu target=%lu flags=%lu -> %lu",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(dest)),
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(target)), static_cast<unsigned long>(flags),
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(h)));
  Log(s, line);
  // With a null colour space and a bad handle together, the null colour space decides the error.
  if (!ok) SetLastError(logColorSpace == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
  return h;
}

KORVAPI BOOL WINAPI DeleteColorTransform(HTRANSFORM transform) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  const bool ok = Take(s, transform, true);
  char line[96];
  snprintf(line, sizeof line, "DeleteColorTransform %lu -> %d",
           static_cast<unsigned long>(reinterpret_cast<uintptr_t>(transform)), ok ? 1 : 0);
  Log(s, line);
  if (!ok) SetLastError(ERROR_INVALID_HANDLE);
  return ok ? TRUE : FALSE;
}

KORVAPI DWORD KorvIcmGetLog(char *buffer, DWORD size) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (buffer != nullptr && size > 0) {
    // Keeps one byte for the terminator: with size 10 and a log of 25 characters, 9 are copied and
    // buffer[9] ends them.
    const size_t n = s.log.size() < size - 1 ? s.log.size() : size - 1;
    memcpy(buffer, s.log.data(), n);
    buffer[n] = 0;
  }
  // The full log length without the terminator, even when the copy was cut short, so a caller can
  // ask with a null buffer and then allocate one byte more.
  return static_cast<DWORD>(s.log.size());
}

KORVAPI void KorvIcmClearLog(void) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.log.clear();
}

KORVAPI void KorvIcmFailOpen(BOOL fail) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.failOpen = fail != FALSE;
}

KORVAPI DWORD KorvIcmOpenHandles(void) {
  IcmState &s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // Counts open profiles and open transforms together.
  return static_cast<DWORD>(s.handles.size());
}
