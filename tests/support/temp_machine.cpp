// Temporary machine roots for tests.
#include "temp_machine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Points KORV_MACHINE at a new temporary folder for the object's life, then restores the earlier
// value or its absence; of two overlapping objects, the later one must go first.
TempMachine::TempMachine() {
  const char *prev = std::getenv("KORV_MACHINE");
  if (prev != nullptr) {
    previous_ = prev;
    hadPrevious_ = true;
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "korvmachine-XXXXXX").string();
  char *made = mkdtemp(tmpl.data());
  if (made != nullptr) root_ = made;
  setenv("KORV_MACHINE", root_.c_str(), 1);
}

TempMachine::~TempMachine() {
  if (hadPrevious_) {
    setenv("KORV_MACHINE", previous_.c_str(), 1);
  } else {
    unsetenv("KORV_MACHINE");
  }
  // KORV_KEEP_MACHINE keeps the folder whatever its value, even an empty one.
  if (!root_.empty() && std::getenv("KORV_KEEP_MACHINE") == nullptr) {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
}

std::string BuildPath(const std::string &relative) { return std::string(KORV_BINARY_DIR) + "/" + relative; }

std::vector<std::string> TempMachine::TakeStandInLog(const std::string &module) const {
  const std::string path = HostPath("drives/c/KorvStandIn/" + module + ".log");
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();
  // The stream is closed before its file goes; a log that was not there gives an empty list.
  std::filesystem::remove(path);
  return lines;
}
