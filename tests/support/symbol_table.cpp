// Symbol tables of built libraries through nm.
#include "symbol_table.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

// Runs a command through a shell pipe, keeps the name and type of each line that parses, and turns
// mangled names into readable ones.
bool ReadSymbols(const std::string &command, std::vector<NmRow> *rows) {
  FILE *p = popen(command.c_str(), "r");
  if (p == nullptr) return false;
  char line[1024];
  while (std::fgets(line, sizeof line, p) != nullptr) {
    char name[900] = {0};
    char type[8] = {0};
    // A second word longer than one letter marks a line that is no symbol row.
    if (std::sscanf(line, "%899s %7s", name, type) == 2 && type[1] == 0) rows->push_back({name, type[0]});
  }
  return pclose(p) == 0;
}

std::string Demangle(const std::string &name) {
  int status = 0;
  char *readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  std::string result = (status == 0 && readable != nullptr) ? std::string(readable) : name;
  std::free(readable);
  return result;
}
