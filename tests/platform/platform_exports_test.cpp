// The platform library exports its interface (the Windows calls, the C test controls and
// the machine set-up calls) and none of its internals, so no program or driver library
// can reach past the interface into the platform's own state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbol_table.h"
#include "temp_machine.h"

TEST(PlatformLibrary, ExportsItsInterfaceAndNoInternals) {
  std::string command = "nm -P -D --defined-only --extern-only '";
  command += BuildPath("lib/libkorvplatform.so");
  command += "'";
  std::vector<NmRow> rows;
  ASSERT_TRUE(ReadSymbols(command, &rows)) << command;

  bool windowsCall = false, testControl = false, setupCall = false;
  for (const NmRow &row : rows) {
    const std::string readable = Demangle(row.name);
    EXPECT_EQ(readable.find("korvplat::"), std::string::npos) << "exports " << readable;
    if (readable == "CreateFileW") windowsCall = true;
    if (readable == "KorvSetTickCount") testControl = true;
    if (readable.rfind("korvsetup::AddUser(", 0) == 0) setupCall = true;
  }
  EXPECT_TRUE(windowsCall) << "a Windows call is missing from the exports";
  EXPECT_TRUE(testControl) << "a test control is missing from the exports";
  EXPECT_TRUE(setupCall) << "a machine set-up call is missing from the exports";
}
