// korvhost facts and facts-set: the machine's OS version, product type, suite, ANSI code
// page and user locale, as every process of the machine sees them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host_command.h"
#include "platform/windows.h"
#include "platform_test/kernel_controls.h"

namespace {

// Shows and changes the facts the machine reports about itself. A change reads the current facts
// into a local structure, edits the fields the arguments name, stores the structure in one call
// and prints the facts again, so fields not named keep their values. The name tables work both
// ways, turning words into values when parsing and values into words when printing. Wrong
// arguments answer 2 before anything is stored; a missing machine or a refused store answers 1.
struct Named {
  const char *name;
  unsigned value;
};

const Named kProductTypes[] = {
    {"workstation", VER_NT_WORKSTATION}, {"dc", VER_NT_DOMAIN_CONTROLLER}, {"server", VER_NT_SERVER}};

const Named kSuites[] = {
    {"smallbusiness", VER_SUITE_SMALLBUSINESS}, {"enterprise", VER_SUITE_ENTERPRISE},
    {"backoffice", VER_SUITE_BACKOFFICE},       {"communications", VER_SUITE_COMMUNICATIONS},
    {"terminal", VER_SUITE_TERMINAL},           {"embedded", VER_SUITE_EMBEDDEDNT},
    {"datacenter", VER_SUITE_DATACENTER},       {"singleuserts", VER_SUITE_SINGLEUSERTS},
    {"personal", VER_SUITE_PERSONAL},           {"blade", VER_SUITE_BLADE}};

const char *ProductName(unsigned type) {
  for (const Named &n : kProductTypes)
    if (n.value == type) return n.name;
  return "unknown";
}

// Takes decimal, hex or octal, and the whole text must be a number. A leading minus is refused
// because strtoul would turn "-1" into its largest value. `value` is written even when the answer
// is false: "12abc" leaves 12 there.
bool ParseNumber(const char *text, unsigned long *value) {
  char *end = nullptr;
  *value = std::strtoul(text, &end, 0);
  return text[0] != 0 && text[0] != '-' && *end == 0;
}

// "terminal,enterprise", "none" or a number.
bool ParseSuite(const char *text, WORD *mask) {
  unsigned long number = 0;
  if (ParseNumber(text, &number)) {
    *mask = static_cast<WORD>(number);
    // The mask has already been cut to 16 bits here, so 0x10010 stores 0x0010 and then answers
    // false; the caller must drop the mask on failure.
    return number <= 0xFFFF;
  }
  *mask = 0;
  if (std::strcmp(text, "none") == 0) return true;
  // strtok writes terminators into its input, so it works on a copy and leaves the argument whole
  // for the error message. "terminal,enterprise" gives 0x0010 | 0x0002 = 0x0012, and empty parts
  // between commas are skipped.
  char copy[256];
  std::snprintf(copy, sizeof copy, "%s", text);
  for (char *part = std::strtok(copy, ","); part != nullptr; part = std::strtok(nullptr, ",")) {
    bool found = false;
    for (const Named &n : kSuites) {
      if (std::strcmp(part, n.name) == 0) {
        *mask = static_cast<WORD>(*mask | n.value);
        found = true;
      }
    }
    // One unknown name fails the whole list, though the names before it are already in the mask.
    if (!found) return false;
  }
  return true;
}

void PrintFacts() {
  KorvMachineFacts f;
  // Fetches the facts itself, so after facts-set the output shows what the machine now holds and
  // not what was asked for.
  KorvGetMachineFacts(&f);
  std::printf("os          %lu.%lu build %lu (platform %lu)\n", static_cast<unsigned long>(f.majorVersion),
              static_cast<unsigned long>(f.minorVersion), static_cast<unsigned long>(f.buildNumber),
              static_cast<unsigned long>(f.platformId));
  std::printf("servicepack %u.%u\n", f.servicePackMajor, f.servicePackMinor);
  std::printf("product     %s (%u)\n", ProductName(f.productType), f.productType);
  // The raw mask comes first because a bit with no entry in kSuites has no name to print.
  std::printf("suite       0x%04X", f.suiteMask);
  for (const Named &n : kSuites)
    if (f.suiteMask & n.value) std::printf(" %s", n.name);
  std::printf("\ncodepage    %u\n", f.ansiCodePage);
  std::printf("lcid        0x%04lX\n", static_cast<unsigned long>(f.userDefaultLcid));
}

int RunFacts(int, char **) {
  if (!HostNeedMachine()) return 1;
  PrintFacts();
  return 0;
}

// What is wrong with the facts-set arguments, then the forms it takes; answers 2.
int Usage(const char *format, const char *word) {
  std::fprintf(stderr, "korvhost facts-set: ");
  // `format` is used as a printf format with `word` as its one argument, so each caller's text
  // needs a single %s, if need be filled with an empty string.
  std::fprintf(stderr, format, word);
  std::fprintf(stderr,
               "\nusage: korvhost facts-set os MAJOR.MINOR [workstation|server|dc] [build N]\n"
               "       korvhost facts-set sp MAJOR[.MINOR] | suite NAMES|none|MASK | codepage N | lcid N | defaults\n");
  return 2;
}

int RunFactsSet(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  KorvMachineFacts f;
  KorvGetMachineFacts(&f);
  const char *what = argv[1];
  unsigned long n = 0;
  bool known = std::strcmp(what, "defaults") == 0 || std::strcmp(what, "os") == 0 || std::strcmp(what, "sp") == 0 ||
               std::strcmp(what, "suite") == 0 || std::strcmp(what, "codepage") == 0 || std::strcmp(what, "lcid") == 0;
  // Tested before the value count, so an unknown word is reported as such even when no value
  // follows it.
  if (!known) return Usage("\"%s\" is not a fact: os, sp, suite, codepage, lcid or defaults", what);
  if (std::strcmp(what, "defaults") == 0) {
    if (argc > 2) return Usage("defaults takes no value, not \"%s\"", argv[2]);
    KorvDefaultMachineFacts(&f);
  } else if (argc < 3) {
    return Usage("%s needs a value", what);
  } else if (std::strcmp(what, "os") == 0) {
    unsigned long major = 0;
    unsigned long minor = 0;
    if (std::sscanf(argv[2], "%lu.%lu", &major, &minor) != 2) return Usage("\"%s\" is not a version MAJOR.MINOR", argv[2]);
    f.majorVersion = static_cast<DWORD>(major);
    f.minorVersion = static_cast<DWORD>(minor);
    // The words after the version may come in any order, and a repeated one overrides the earlier.
    // In "os 5.2 server build 3790", "server" is argument 3, "build" argument 4, and the extra
    // step of `i` keeps 3790 from being read as a word of its own.
    for (int i = 3; i < argc; ++i) {
      bool word = false;
      for (const Named &p : kProductTypes) {
        if (std::strcmp(argv[i], p.name) == 0) {
          f.productType = static_cast<BYTE>(p.value);
          word = true;
        }
      }
      if (!word && std::strcmp(argv[i], "build") == 0) {
        if (i + 1 >= argc || !ParseNumber(argv[i + 1], &n)) return Usage("build needs a number%s", "");
        f.buildNumber = static_cast<DWORD>(n);
        word = true;
        ++i;
      }
      if (!word) return Usage("\"%s\" is neither a product type (workstation, server, dc) nor build N", argv[i]);
    }
  } else if (argc > 3) {
    return Usage("%s takes one value", what);
  } else if (std::strcmp(what, "sp") == 0) {
    unsigned long major = 0;
    unsigned long minor = 0;
    // One number is enough: "2" leaves the minor part at 0. Both are held to 16 bits because the
    // fields are WORDs.
    if (std::sscanf(argv[2], "%lu.%lu", &major, &minor) < 1 || major > 0xFFFF || minor > 0xFFFF)
      return Usage("\"%s\" is not a service pack MAJOR[.MINOR]", argv[2]);
    f.servicePackMajor = static_cast<WORD>(major);
    f.servicePackMinor = static_cast<WORD>(minor);
  } else if (std::strcmp(what, "suite") == 0) {
    // Parses straight into the local facts; a partial mask is lost with them, since a failure
    // returns before the store.
    if (!ParseSuite(argv[2], &f.suiteMask))
      return Usage("\"%s\" is not a suite: names joined by commas (terminal,enterprise, ...), none or a mask", argv[2]);
  } else if (std::strcmp(what, "codepage") == 0) {
    if (!ParseNumber(argv[2], &n)) return Usage("\"%s\" is not a code page number", argv[2]);
    f.ansiCodePage = static_cast<UINT>(n);
  } else {
    if (!ParseNumber(argv[2], &n)) return Usage("\"%s\" is not a locale id", argv[2]);
    f.userDefaultLcid = static_cast<LCID>(n);
  }
  // The only store of the command, reached once the arguments have passed.
  if (!KorvSetMachineFacts(&f)) {
    std::fprintf(stderr, "korvhost facts-set: the facts cannot be stored (is the code page one the machine knows?)\n");
    return 1;
  }
  PrintFacts();
  return 0;
}

}  // namespace

KORVHOST_COMMAND(facts, "facts", HOST_GROUP_MACHINE, "", "show the machine's OS version, product type, suite, code page and locale", 0, 0, RunFacts);
// One argument is the minimum because defaults takes no value; the handler checks the value count
// of the other facts.
KORVHOST_COMMAND(factsSet, "facts-set", HOST_GROUP_MACHINE, "os|sp|suite|codepage|lcid|defaults VALUE...",
                 "change the machine facts: os MAJOR.MINOR [workstation|server|dc] [build N], sp MAJOR[.MINOR], "
                 "suite NAMES|none|MASK, codepage N, lcid N, or defaults (e.g. os 5.2 server, codepage 932)",
                 1, HOST_ANY_COUNT, RunFactsSet);
