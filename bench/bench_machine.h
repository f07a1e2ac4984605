// The benchmarks' machine folder: made fresh under /tmp for one run, named by KORV_MACHINE
// for the stand-in layer, and removed with all it holds when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The new folder's path ("" when none could be made), KORV_MACHINE set to it.
inline std::string MakeBenchMachine(const char *bench) {
  std::string pattern = "/tmp/korv-";
  pattern += bench;
  pattern += "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  setenv("KORV_MACHINE", pattern.c_str(), 1);
  return pattern;
}

inline void RemoveBenchMachine(const std::string &root) {
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
