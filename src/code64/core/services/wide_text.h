// Plain UTF-16 text: its length, and bounded copies and joins.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// Number of characters before the terminator.
size_t WideTextLength(LPCWSTR text);
// Copies `text` into `capacity` characters, cut to fit and always terminated; none
// gives an empty text, and a capacity of 0 leaves `out` untouched.
void CopyWideBounded(LPWSTR out, DWORD capacity, LPCWSTR text);
// out := the parts joined (none counts as empty) when the whole fits `capacity`
// characters with its terminator; else FALSE with `out` emptied. Only the first part
// may be `out` itself.
bool JoinWideBounded(LPWSTR out, DWORD capacity, LPCWSTR first, LPCWSTR second = nullptr, LPCWSTR third = nullptr);
// TRUE for a path that names its drive ("C:..."), which is used as it stands.
bool IsFullPath(LPCWSTR name);
