// A machine of its own for each test: a temporary machine root named by
// KORV_MACHINE for the life of the object, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TempMachine {
 public:
  TempMachine();
  ~TempMachine();
  TempMachine(const TempMachine &) = delete;
  TempMachine &operator=(const TempMachine &) = delete;

  // Host path of the machine root.
  const std::string &root() const { return root_; }
  // Host path of a Windows path inside this machine ("C:\Windows" -> root/drives/c/Windows),
  // without resolving case: for checks from the host side.
  std::string HostPath(const std::string &relative) const { return root_ + "/" + relative; }
  // The lines a stand-in maker module ("QVZJC64", "QMBIDISS") logged since the last call,
  // which clears its log.
  std::vector<std::string> TakeStandInLog(const std::string &module) const;

 private:
  std::string root_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Base fixture: every test runs in a fresh machine.
class MachineTest : public ::testing::Test {
 protected:
  TempMachine machine_;
};

// Path of a file in the build tree (lib/libkorvui.so ...).
std::string BuildPath(const std::string &relative);
