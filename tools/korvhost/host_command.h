// The command table of korvhost: each command file registers its commands here.
#pragma once

#include <cstdio>

// The headings of --help, in the order it prints them.
#define HOST_GROUP_MACHINE "machine"
#define HOST_GROUP_PRINTER "printer and settings"
#define HOST_GROUP_MODEL "model description"
#define HOST_GROUP_STORES "stores and files"
#define HOST_GROUP_DRAWING "drawing"
#define HOST_GROUP_STREAMS "streams"

// Argument counts of a command that takes any number.
#define HOST_ANY_COUNT (-1)

struct HostCommand {
  const char *name;
  const char *group;    // one of the HOST_GROUP_ headings
  const char *usage;    // arguments and every option, e.g. "PRINTER [KEY]"
  const char *summary;  // one line for --help
  int minArgs;          // arguments after the name
  int maxArgs;          // HOST_ANY_COUNT: no limit
  int (*run)(int argc, char **argv);  // argv[0] is the command name
};

// Adds a command; called from a static registrar in each command file.
void RegisterHostCommand(const HostCommand &command);

// The command of that name, or none.
const HostCommand *FindHostCommand(const char *name);

// Runs a registered command with the given arguments (argv[0] is its name); 2 when unknown
// or when it is given fewer or more arguments than it takes (with a sentence saying so).
int RunHostCommand(int argc, char **argv);

// Prints "korvhost COMMAND: " and the sentence (printf form) on standard error, then the
// command's usage line; answers 2, the status of a usage error.
int HostUsageError(const char *command, const char *format, ...) __attribute__((format(printf, 2, 3)));

// True when KORV_MACHINE names the machine; otherwise says so on stderr. Every command
// that reads or changes the machine asks first.
bool HostNeedMachine();

struct HostCommandRegistrar {
  explicit HostCommandRegistrar(const HostCommand &command) { RegisterHostCommand(command); }
};

#define KORVHOST_COMMAND(ident, ...) \
  static HostCommandRegistrar ident##_registrar(HostCommand{__VA_ARGS__})
