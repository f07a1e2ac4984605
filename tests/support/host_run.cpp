// Runs korvhost of the build as a person would from a shell, collecting what it prints.
#include "host_run.h"

#include <sys/wait.h>

#include <cstdio>

#include "temp_machine.h"

HostRun RunKorvhost(const std::string &args) {
  HostRun run;
  std::string command = "'";
  command += BuildPath("bin/korvhost");
  command += "' ";
  command += args;
  command += " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
