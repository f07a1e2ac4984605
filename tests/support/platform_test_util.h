// Host-side file helpers for the platform tests: read or write a file of the machine root
// directly, to check what the stand-in put on disk or to plant what it must read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The whole content of a host file (empty when it cannot be read).
inline std::string ReadHost(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces a host file with `bytes`.
inline void WriteHost(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}
