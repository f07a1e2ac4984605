// Built-in system modules: libraries of the stand-in Windows that LoadLibraryW finds by
// name (e.g. "userenv.dll") without a file, their exports answered by a lookup function.
#pragma once

namespace korvplat {

// Returns the address of an export, or NULL when the module has none of that name.
typedef void *(*BuiltinLookupFn)(const char *procName);

// Registers a module under its file name in lower case ("shell32.dll"). LoadLibraryW of
// that name in any case, bare or in "C:\Windows\system32", then gives a module whose
// GetProcAddress goes through `lookup`. Safe to call from static initialisers; a second
// registration of a name replaces the lookup. False for an empty name or NULL lookup.
// A name with a folder ("c:\\windows\\...\\x.dll") is a module at that full path:
// LoadLibraryW of that path in any case finds it before any file.
bool RegisterBuiltinModule(const char *lowerName, BuiltinLookupFn lookup);

// Hides a registered module from LoadLibrary (as if it were not there) or shows it again.
void SetBuiltinHidden(const char *lowerName, bool hide);
void ShowAllBuiltins();

}  // namespace korvplat
