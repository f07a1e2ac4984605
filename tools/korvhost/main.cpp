// korvhost: plays Windows around the driver. It makes machines, installs the
// sample printer and runs the driver's jobs; each command is registered by its file.
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_command.h"
#include "services/core_build.h"

// The list is a static inside a function so that it is built on first use. Registrations can run
// before main, from other files and in no fixed order, when a plain global vector might not exist
// yet.
static std::vector<HostCommand> &Commands() {
  static std::vector<HostCommand> commands;
  return commands;
}

// Stores a copy. Growing the vector can move its elements, so a pointer from FindHostCommand is
// good only while no more commands are registered.
void RegisterHostCommand(const HostCommand &command) { Commands().push_back(command); }

// The match is exact, letter case included. If two commands had the same name, the one registered
// first would be found; null means there is none.
const HostCommand *FindHostCommand(const char *name) {
  for (const HostCommand &c : Commands())
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

// The commands that make a context take --build: which library's behaviour the core has.
static const char *const kBuildCommands[] = {"context", "defaults", "devmode", "merge",
                                             "geometry", "caps", "conditions", "settings-file",
                                             "preset"};
// Begins with a space because it is appended straight after a command's own usage text.
static const char kBuildOption[] = " [--build ui|exc|gr]";

// A command takes --build only if its name is in the table above. The usage line, the help and
// RunHostCommand all ask here, so the table is the one place to change.
static bool TakesBuild(const char *name) {
  for (const char *c : kBuildCommands)
    if (std::strcmp(c, name) == 0) return true;
  return false;
}

static void PrintUsageLine(const HostCommand &c) {
  std::fprintf(stderr, "usage: korvhost %s%s%s%s\n", c.name, c.usage[0] != 0 ? " " : "", c.usage,
               TakesBuild(c.name) ? kBuildOption : "");
}

// Takes "--build NAME" out of the arguments, selects that build (the user interface's without
// the option) and prints it first; -1 after a usage error.
static int TakeBuildOption(const HostCommand &c, std::vector<char *> *args) {
  static const struct {
    const char *name;
    DWORD build;
  } kBuilds[] = {{"ui", CORE_BUILD_UI}, {"exc", CORE_BUILD_SETTINGS_API}, {"gr", CORE_BUILD_RENDERING}};
  const char *chosen = nullptr;
  // The default is selected before the search, so a command run without the option still gets a
  // defined build.
  SelectCoreBuild(CORE_BUILD_UI);
  for (size_t i = 1; i < args->size(); ++i) {
    if (std::strcmp((*args)[i], "--build") != 0) continue;
    // The comma drops the 2 from HostUsageError and returns -1; RunHostCommand turns any result
    // but 0 into its own 2.
    if (i + 1 >= args->size()) return HostUsageError(c.name, "--build needs ui, exc or gr"), -1;
    const char *name = (*args)[i + 1];
    bool known = false;
    for (const auto &b : kBuilds) {
      if (std::strcmp(b.name, name) != 0) continue;
      SelectCoreBuild(b.build);
      chosen = b.name;
      known = true;
    }
    if (!known) return HostUsageError(c.name, "--build \"%s\" is none of ui, exc and gr", name), -1;
    // Removes the option and its value so that the command and the argument count never see them:
    // {"caps", "--build", "gr", "X"} becomes {"caps", "X"}.
    args->erase(args->begin() + static_cast<long>(i), args->begin() + static_cast<long>(i) + 2);
    // Only the first --build is taken; a second one stays among the command's ordinary arguments.
    break;
  }
  // Without the option the output stays as it always was.
  if (chosen != nullptr) std::printf("build: %s\n", chosen);
  return 0;
}

// Returns 2 in every case, so a command can report and leave in one return statement. The usage
// line follows only when the name is that of a registered command.
int HostUsageError(const char *command, const char *format, ...) {
  std::fprintf(stderr, "korvhost %s: ", command);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  const HostCommand *c = FindHostCommand(command);
  if (c != nullptr) PrintUsageLine(*c);
  return 2;
}

// The usage's words that stand for arguments always given: those outside brackets.
static std::vector<std::string> RequiredWords(const char *usage) {
  std::vector<std::string> words;
  // Inside brackets depth is above 0 and nothing is collected: "NAME [DRIVER]" gives just "NAME".
  int depth = 0;
  std::string word;
  // The loop has no end condition of its own because the terminating zero must pass through the
  // body, where it closes the last word.
  for (const char *p = usage;; ++p) {
    if (*p == '[') ++depth;
    if (*p == ' ' || *p == 0) {
      if (!word.empty() && depth == 0 && word != "|") words.push_back(word);
      word.clear();
    } else if (depth == 0) {
      word += *p;
    }
    // The depth drops only after the character was handled, so the closing bracket itself does not
    // land in a word.
    if (*p == ']' && depth > 0) --depth;
    if (*p == 0) break;
  }
  return words;
}

// argv[0] is the command's name here, not the program's. The build option is taken out before the
// arguments are counted, so the registered limits need not allow for it.
int RunHostCommand(int argc, char **argv) {
  const HostCommand *c = argc > 0 ? FindHostCommand(argv[0]) : nullptr;
  if (c == nullptr) {
    std::fprintf(stderr, "korvhost: unknown command \"%s\" (korvhost --help lists them)\n", argc > 0 ? argv[0] : "");
    return 2;
  }
  std::vector<char *> args(argv, argv + argc);
  if (TakesBuild(c->name)) {
    if (TakeBuildOption(*c, &args) != 0) return 2;
    // Keeps argv[argc] null as main's own array has it; the argc below leaves this extra entry
    // out. The vector belongs to this function and so outlives the command's run.
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
  }
  const int given = argc - 1;
  if (given < c->minArgs) {
    // Names the first word not given: with "PRINTER" and no arguments, given is 0 and words[0] is
    // reported. If the usage has fewer such words than minArgs, the plain count is reported
    // instead.
    std::vector<std::string> words = RequiredWords(c->usage);
    if (static_cast<size_t>(given) < words.size())
      return HostUsageError(c->name, "%s is missing", words[static_cast<size_t>(given)].c_str());
    return HostUsageError(c->name, "it takes at least %d arguments", c->minArgs);
  }
  // argv[maxArgs + 1] is the first surplus argument, as argv[0] is the name: with a limit of 2,
  // three arguments make it argv[3]. HOST_ANY_COUNT switches the test off.
  if (c->maxArgs != HOST_ANY_COUNT && given > c->maxArgs)
    return HostUsageError(c->name, "\"%s\" is more than it takes", argv[c->maxArgs + 1]);
  return c->run(argc, argv);
}

// Prints its own message, so callers just return 1. It looks only at whether the variable has a
// value, not at whether the folder exists.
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
  // The summary starts after 2 + 34 + 1 = 37 columns: the margin, the head and one space.
  const std::string indent(2 + kHeadWidth + 1, ' ');
  std::string line = "  ";
  line += c.name;
  if (c.usage[0] != 0) {
    line += ' ';
    line += c.usage;
  }
  if (TakesBuild(c.name)) line += kBuildOption;
  // A head of up to 36 characters, margin included, is padded to 37 and shares its line with the
  // summary; a longer one is printed alone first.
  if (line.size() > 2 + kHeadWidth) {
    std::printf("%s\n", line.c_str());
    line = indent;
  } else {
    line.resize(indent.size(), ' ');
  }
  const char *word = c.summary;
  while (*word != 0) {
    size_t length = std::strcspn(word, " ");
    // The 1 is for the space before the word: a line of 70 takes a word of 9 to reach 80, but one
    // of 10 wraps. A line that is still empty takes any word, however long, so the loop cannot
    // stall.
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
  // Sets the order of the help's sections. A command whose group is not in this list can still be
  // run but would be left out of the help.
  static const char *const kGroups[] = {HOST_GROUP_MACHINE, HOST_GROUP_PRINTER, HOST_GROUP_MODEL,
                                        HOST_GROUP_STORES,  HOST_GROUP_DRAWING, HOST_GROUP_STREAMS};
  std::printf("usage: korvhost COMMAND [ARGS]\n\n");
  std::printf("The machine is the folder named by KORV_MACHINE (korvhost machine-new makes one).\n");
  std::printf("A bad argument is named with the usage line and exit status 2; a failure exits with 1.\n\n");
  std::printf("commands:\n");
  for (const char *group : kGroups) {
    std::vector<const HostCommand *> rows;
    for (const HostCommand &c : Commands())
      if (std::strcmp(c.group, group) == 0) rows.push_back(&c);
    // Sorted by name because the registration order depends on how the program was linked. The
    // rows are pointers, so the registered list keeps its order.
    std::sort(rows.begin(), rows.end(),
              [](const HostCommand *a, const HostCommand *b) { return std::strcmp(a->name, b->name) < 0; });
    std::printf("\n%s:\n", group);
    for (const HostCommand *c : rows) PrintHelpRow(*c);
  }
}

int main(int argc, char **argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    PrintHelp();
    // Asking for help succeeds; giving no command at all prints the same text but counts as a
    // usage error.
    return argc < 2 ? 2 : 0;
  }
  // Drops the program's name so that the command's name becomes argv[0].
  return RunHostCommand(argc - 1, argv + 1);
}
