// The user-interface library of a printer loaded as the spooler loads it: the printer
// opened, its configuration file loaded with LoadLibraryW and the exports found by name.
// Shared by korvhost entry and sheet.
#pragma once

#include <cstdio>
#include <string>

#include "platform/windows.h"

struct UiLibrary {
  HANDLE printer = nullptr;
  HMODULE module = nullptr;
  std::u16string name;
  UiLibrary() = default;
  UiLibrary(const UiLibrary &) = delete;
  UiLibrary &operator=(const UiLibrary &) = delete;
  ~UiLibrary();
  // FALSE, with the reason on stderr under "korvhost COMMAND", when the printer cannot be
  // opened, has no driver information or its configuration file does not load.
  bool Open(const char *command, const char *printerName);
  template <typename T>
  T Entry(const char *command, const char *export_) {
    T entry = reinterpret_cast<T>(GetProcAddress(module, export_));
    if (entry == nullptr) std::fprintf(stderr, "korvhost %s: the library has no %s\n", command, export_);
    return entry;
  }
};
