// Plain UTF-16 text: length, bounded copy and bounded join.
#include "services/wide_text.h"

#include <cstring>

#include "platform/windows.h"

// Basic helpers for terminated UTF-16 text, with capacities counted in characters including the
// terminator.
size_t WideTextLength(LPCWSTR text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

void CopyWideBounded(LPWSTR out, DWORD capacity, LPCWSTR text) {
  if (out == nullptr || capacity == 0) return;
  if (text == nullptr) {
    out[0] = 0;
    return;
  }
  lstrcpynW(out, text, (int)capacity);
}

bool JoinWideBounded(LPWSTR out, DWORD capacity, LPCWSTR first, LPCWSTR second, LPCWSTR third) {
  if (out == nullptr || capacity == 0) return false;
  size_t la = first != nullptr ? WideTextLength(first) : 0;
  size_t lb = second != nullptr ? WideTextLength(second) : 0;
  size_t lc = third != nullptr ? WideTextLength(third) : 0;
  // Parts of 3, 1 and 4 characters need a capacity of 9. All lengths are taken before writing,
  // since appending to `out` itself overwrites its terminator.
  if (la + lb + lc + 1 > capacity) {
    out[0] = 0;
    return false;
  }
  if (la > 0 && out != first) std::memmove(out, first, la * sizeof(WCHAR));
  if (lb > 0) std::memcpy(out + la, second, lb * sizeof(WCHAR));
  if (lc > 0) std::memcpy(out + la + lb, third, lc * sizeof(WCHAR));
  out[la + lb + lc] = 0;
  return true;
}

// Only the colon is tested, so a "\\server\share" name is not a full path here.
bool IsFullPath(LPCWSTR name) { return name != nullptr && name[0] != 0 && name[1] == u':'; }
