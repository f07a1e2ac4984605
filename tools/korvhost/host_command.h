// The command table of korvhost: each command file registers its commands here.
#pragma once

#include <cstdio>

struct HostCommand {
  const char *name;
  const char *usage;    // arguments, e.g. "PRINTER [KEY]"
  const char *summary;  // one line for --help
  int (*run)(int argc, char **argv);  // argv[0] is the command name
};

// Adds a command; called from a static registrar in each command file.
void RegisterHostCommand(const HostCommand &command);

// The command of that name, or none.
const HostCommand *FindHostCommand(const char *name);

// Runs a registered command with the given arguments (argv[0] is its name); 2 when unknown.
int RunHostCommand(int argc, char **argv);

// True when KORV_MACHINE names the machine; otherwise says so on stderr. Every command
// that reads or changes the machine asks first.
bool HostNeedMachine();

struct HostCommandRegistrar {
  explicit HostCommandRegistrar(const HostCommand &command) { RegisterHostCommand(command); }
};

#define KORVHOST_COMMAND(ident, ...) \
  static HostCommandRegistrar ident##_registrar(HostCommand{__VA_ARGS__})
