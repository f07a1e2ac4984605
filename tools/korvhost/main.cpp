// korvhost: plays Windows around the driver. It makes machines, installs the
// sample printer and runs the driver's jobs; each command is registered by its file.
#include <cstdlib>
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

bool HostNeedMachine() {
  const char *root = std::getenv("KORV_MACHINE");
  if (root == nullptr || root[0] == 0) {
    std::fprintf(stderr, "korvhost: KORV_MACHINE is not set (korvhost machine-new makes a machine)\n");
    return false;
  }
  return true;
}

// One command of the help: its name and arguments in the first column, the summary in
// the second, wrapped to the line; a head too wide for its column stands on its own line.
static void PrintHelpRow(const HostCommand &c) {
  const size_t kHeadWidth = 34;
  const size_t kLineWidth = 80;
  const std::string indent(2 + kHeadWidth + 1, ' ');
  std::string line = "  ";
  line += c.name;
  if (c.usage[0] != 0) {
    line += ' ';
    line += c.usage;
  }
  if (line.size() > 2 + kHeadWidth) {
    std::printf("%s\n", line.c_str());
    line = indent;
  } else {
    line.resize(indent.size(), ' ');
  }
  const char *word = c.summary;
  while (*word != 0) {
    size_t length = std::strcspn(word, " ");
    if (line.size() > indent.size() && line.size() + 1 + length > kLineWidth) {
      std::printf("%s\n", line.c_str());
      line = indent;
    }
    if (line.size() > indent.size()) line += ' ';
    line.append(word, length);
    word += length;
    while (*word == ' ') ++word;
  }
  std::printf("%s\n", line.c_str());
}

static void PrintHelp() {
  std::printf("usage: korvhost COMMAND [ARGS]\n\n");
  std::printf("The machine is the folder named by KORV_MACHINE (korvhost machine-new makes one).\n\n");
  std::printf("commands:\n");
  for (const HostCommand &c : Commands()) PrintHelpRow(c);
}

int main(int argc, char **argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    PrintHelp();
    return argc < 2 ? 2 : 0;
  }
  return RunHostCommand(argc - 1, argv + 1);
}
