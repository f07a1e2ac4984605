// korvhost colour-profiles, free-size-limits and free-size over the sample printer: profiles
// added, checked, refused when the list is full and deleted; the limits before and after
// rounding; a custom size whose length was typed below its width.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host_run.h"
#include "temp_machine.h"

namespace {

// Provides a store that caps the profile list at two entries and one ICC file on the C: drive for
// the profile commands to check. The store path is kept as a member because the size test later
// removes its directory.
class KorvhostColourSize : public MachineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunKorvhost("install-sample").code, 0);
    store_ = machine_.HostPath("drives/c/_korv/QV7LW170.ini");
    std::filesystem::create_directories(std::filesystem::path(store_).parent_path());
    std::ofstream(store_, std::ios::binary) << "[us]\r\nCmmMax=2\r\n";
    const std::string icc = machine_.HostPath("drives/c/icc/good.icc");
    std::filesystem::create_directories(std::filesystem::path(icc).parent_path());
    // An ICC profile starts with a 128-byte header, and this file is nothing but that header. The
    // fields set include the device class "prtr" (printer), the colour space "RGB " and the "acsp"
    // signature at offset 36; the remaining bytes stay zero.
    std::string header(128, '\0');
    header.replace(4, 4, "QVMS");
    header.replace(12, 4, "prtr");
    header.replace(20, 4, "RGB ");
    header.replace(36, 4, "acsp");
    header.replace(48, 4, "TARV");
    std::ofstream(icc, std::ios::binary) << header;
  }
  std::string store_;
};

// page-dialog draws the profile, quality and custom-size dialogs with the modules' page halves
// (1021, a page of a nested sheet, as its sheet).
TEST_F(KorvhostColourSize, PageDialogDrawsTheProfileAndSizeDialogs) {
  for (const char *id : {"4010", "4011", "1006", "1021", "1017", "1041", "1013"}) {
    const std::string out = machine_.HostPath(std::string("dialog-") + id + ".png");
    const HostRun shown = RunKorvhost(std::string("page-dialog 'KORV Sample Laser' ") + id + " '" + out + "'");
    ASSERT_EQ(shown.code, 0) << id << " " << shown.out;
    std::ifstream png(out, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file begins with byte 0x89 followed by "PNG", hence the offset of one. If the picture
    // was not written, the buffer stays zero and the comparison fails.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << id;
  }
}

}  // namespace

TEST_F(KorvhostColourSize, ProfilesAreAddedCheckedRefusedAndDeleted) {
  const HostRun added = RunKorvhost("colour-profiles 'KORV Sample Laser' add Vivid 'C:\\icc\\good.icc'");
  ASSERT_EQ(added.code, 0) << added.out;
  EXPECT_NE(added.out.find("CmmCount 1, CmmDefault 4, CmmMax 2\n0: Vivid  C:\\icc\\good.icc  profile ok"),
            std::string::npos)
      << added.out;
  const HostRun second = RunKorvhost("colour-profiles 'KORV Sample Laser' add Soft 'C:\\icc\\none.icc'");
  // The fixture never creates none.icc. The profile is added all the same and takes row 1; the
  // listing merely marks it as not a printer profile.
  EXPECT_NE(second.out.find("1: Soft  C:\\icc\\none.icc  not a printer profile"), std::string::npos) << second.out;
  const HostRun full = RunKorvhost("colour-profiles 'KORV Sample Laser' add Third 'C:\\icc\\good.icc'");
  EXPECT_EQ(full.code, 1);
  // The refusal is followed by the list, whose count is still 2, the CmmMax the fixture wrote.
  EXPECT_NE(full.out.find("refused: 10079\nCmmCount 2,"), std::string::npos) << full.out;
  const HostRun deleted = RunKorvhost("colour-profiles 'KORV Sample Laser' delete 0");
  ASSERT_EQ(deleted.code, 0) << deleted.out;
  // Deleting row 0 moves Soft from 1 to 0, which is why deleting index 1 next is a bad argument.
  EXPECT_NE(deleted.out.find("CmmCount 1, CmmDefault 4, CmmMax 2\n0: Soft"), std::string::npos) << deleted.out;
  EXPECT_EQ(RunKorvhost("colour-profiles 'KORV Sample Laser' delete 1").code, 2);
  // The check goes by path, not by list entry: Vivid, the entry that used this file, has already
  // been deleted.
  EXPECT_NE(RunKorvhost("colour-profiles 'KORV Sample Laser' check 'C:\\icc\\good.icc'").out.find("profile ok"),
            std::string::npos);
}

TEST_F(KorvhostColourSize, LimitsAndASwappedCustomSize) {
  const HostRun mm = RunKorvhost("free-size-limits 'KORV Sample Laser' mm");
  ASSERT_EQ(mm.code, 0) << mm.out;
  // The limits are in 1/1200 inch with tenths of a millimetre in brackets: 28062 / 1200 x 25.4 is
  // 594.0 mm, shown as 5940. In millimetres both ranges come out of the rounding unchanged.
  EXPECT_NE(mm.out.find("   4      1   6046..28062 ->  6046..28062 (1280..5940)    4724..20408 ->  4724..20408"),
            std::string::npos)
      << mm.out;
  const HostRun inch = RunKorvhost("free-size-limits 'KORV Sample Laser' inch");
  // In inch mode the brackets hold hundredths of an inch: 4724 / 12 is 393.7, shown as 394, and
  // 20408 / 12 is 1700.7, shown as 1700.
  EXPECT_NE(inch.out.find("(394..1700)"), std::string::npos) << inch.out;
  EXPECT_EQ(RunKorvhost("free-size-limits 'KORV Sample Laser' feet").code, 2);

  const HostRun set = RunKorvhost("free-size set 'KORV Sample Laser' 2 Card 9000 6000 4 1");
  ASSERT_EQ(set.code, 0) << set.out;
  // The sides given as 9000 and 6000 are exchanged so that the shorter comes first. At 1200 to the
  // inch, 6000 is 5 inches or 127.0 mm, printed as 1270, and 9000 is 7.5 inches, printed as 1905.
  EXPECT_NE(set.out.find("   2   386   6000    9000           1270 x 1905           4      1  Card"),
            std::string::npos)
      << set.out;
  EXPECT_EQ(RunKorvhost("free-size set 'KORV Sample Laser' 10 Card 1 2 4 1").code, 2);
  // Without a per-user store nothing is kept: said, not printed as set.
  std::filesystem::remove_all(std::filesystem::path(store_).parent_path());
  // These arguments succeeded above, so the removed directory alone accounts for the failure.
  const HostRun lost = RunKorvhost("free-size set 'KORV Sample Laser' 2 Card 9000 6000 4 1");
  EXPECT_EQ(lost.code, 1) << lost.out;
  EXPECT_EQ(lost.out.find("Card"), std::string::npos) << lost.out;
}
