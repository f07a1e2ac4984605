// korvhost: plays Windows around the driver. It makes machines, installs the
// sample printer and runs the driver's jobs; each command is registered by its file.
#include <cstring>
#include <string>
#include <vector>

#include "host_command.h"

static std::vector<HostCommand> &Commands() {
  static std::vector<HostCommand> commands;
  return commands;
}

void RegisterHostCommand(const HostCommand &command) { Commands().push_back(command); }

const HostCommand *FindHostCommand(const char *name) {
  for (const HostCommand &c : Commands())
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

int RunHostCommand(int argc, char **argv) {
  const HostCommand *c = argc > 0 ? FindHostCommand(argv[0]) : nullptr;
  if (c == nullptr) {
    std::fprintf(stderr, "korvhost: unknown command \"%s\" (korvhost --help lists them)\n", argc > 0 ? argv[0] : "");
    return 2;
  }
  return c->run(argc, argv);
}

static void PrintHelp() {
  std::printf("usage: korvhost COMMAND [ARGS]\n\n");
  std::printf("The machine is the folder named by KORV_MACHINE (korvhost machine-new makes one).\n\n");
  std::printf("commands:\n");
  for (const HostCommand &c : Commands()) {
    std::string head = std::string(c.name) + (c.usage[0] ? " " : "") + c.usage;
    std::printf("  %-34s %s\n", head.c_str(), c.summary);
  }
}

int main(int argc, char **argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    PrintHelp();
    return argc < 2 ? 2 : 0;
  }
  return RunHostCommand(argc - 1, argv + 1);
}
