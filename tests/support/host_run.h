// Runs korvhost of the build as a person would from a shell, collecting what it prints.
#pragma once

#include <string>

struct HostRun {
  int code = -1;    // exit status, -1 when it did not exit normally
  std::string out;  // standard output and error together
};

// Runs korvhost with `args` (already quoted for the shell) in the current machine.
HostRun RunKorvhost(const std::string &args);
