// The dynamic and static symbol tables of built libraries, read through nm, for the tests
// that check what a library exports.
#pragma once

#include <string>
#include <vector>

struct NmRow {
  std::string name;  // as stored (mangled)
  char type;         // nm's one-letter type: T, D, B, R, W ...
};

// The rows "name type ..." of an nm run in its portable format (-P); false when nm fails.
bool ReadSymbols(const std::string &command, std::vector<NmRow> *rows);

// The readable form of a mangled C++ name; the name itself when it is not one.
std::string Demangle(const std::string &name);
