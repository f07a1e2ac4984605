// korvhost picture over the sample printer: an option picture drawn where its descriptor
// places it, its key colour over the themed pane, the page colour or a given background, the
// colour adjustment at natural size, a BMP file, and what a missing picture or a bad option
// does.
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_run.h"
#include "png_file.h"
#include "temp_machine.h"

namespace {

const char kPrinter[] = "'KORV Sample Laser'";

// Colours of the sample's 108 x 91 option picture (6001): a two-pixel black frame, a ring of
// the key colour, then a checker of these two blues.
const uint32_t kBlack = 0x000000, kBlue = 0x4060A0, kRed = 0xFF0000;

class KorvhostPicture : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
  // Runs the command for `source` with `options` into OUT; the image read back.
  Png Draw(const std::string &source, const std::string &options, HostRun *run) {
    const std::string out = machine_.HostPath("picture.png");
    std::remove(out.c_str());
    std::string args = "picture ";
    args.append(kPrinter).append(" '").append(source).append("' '").append(out).append("' ").append(options);
    *run = RunKorvhost(args);
    return ReadPng(out);
  }
};

TEST_F(KorvhostPicture, AnOptionPictureIsPlacedByItsDescriptorAndItsKeyShowsTheBackground) {
  HostRun run;
  Png themed = Draw("6001", "", &run);
  ASSERT_EQ(run.code, 0) << run.out;
  std::string expected = "source\t6001\nlibrary\tlanguage\nsize\t108 x 91, 8 bits\nkey\tRGB(204, 0, 51)\n";
  expected.append("descriptor\t6001: x 0, y 0, flags 0x50, 108 x 91\nwrote\t");
  EXPECT_EQ(run.out.rfind(expected, 0), 0u) << run.out;
  ASSERT_TRUE(themed.ok);
  EXPECT_EQ(themed.width, 200u);
  EXPECT_EQ(themed.height, 160u);
  // Centred both ways: the picture's (0, 0) at (100 - 54, 80 - 45).
  const struct {
    const char *label;
    const char *options;
    bool pane;       // the key shows the tab pane's vertical gradient
    uint32_t back;   // else this colour (0: the page colour at the corner)
  } cases[] = {
      {"themed", "", true, 0},
      {"no theme", "--no-theme", false, 0},
      {"another background", "--back 255,0,0", false, kRed},
      {"over the page", "--flags 1", false, 0},
  };
  for (const auto &k : cases) {
    Png p = Draw("6001", k.options, &run);
    ASSERT_EQ(run.code, 0) << k.label << run.out;
    ASSERT_TRUE(p.ok) << k.label;
    EXPECT_EQ(p.At(46, 35), kBlack) << k.label;
    EXPECT_EQ(p.At(51, 40), kBlue) << k.label;
    EXPECT_EQ(p.At(153, 125), kBlack) << k.label << ": the bottom-right corner";
    // The key ring (picture (2, 2)) shows what lies beside the picture on its row.
    EXPECT_EQ(p.At(48, 37), p.At(10, 37)) << k.label;
    EXPECT_NE(p.At(48, 37), 0xCC0033u) << k.label;
    if (k.pane) {
      EXPECT_NE(p.At(10, 2), p.At(10, 157)) << k.label << ": a gradient";
    } else {
      EXPECT_EQ(p.At(10, 2), p.At(10, 157)) << k.label << ": one colour";
      EXPECT_EQ(p.At(48, 37), k.back != 0 ? k.back : p.At(0, 0)) << k.label;
    }
  }
}

TEST_F(KorvhostPicture, AdjustedColoursDrawTheWholePictureAtItsNaturalSize) {
  HostRun run;
  Png plain = Draw("6001", "--adjust 0,0,0,0,0,0", &run);
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_TRUE(plain.ok);
  // Natural size: at the window's origin, copied whole (the key ring too).
  EXPECT_EQ(plain.At(5, 5), kBlue);
  EXPECT_EQ(plain.At(90, 80), kBlue);
  EXPECT_EQ(plain.At(2, 2), 0xCC0033u);
  EXPECT_EQ(plain.At(150, 130), plain.At(199, 159)) << "nothing drawn past the picture";
  Png bright = Draw("6001", "--adjust 30,0,0,0,0,0", &run);
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_TRUE(bright.ok);
  EXPECT_NE(bright.At(5, 5), kBlue);
  EXPECT_EQ(bright.At(90, 80), bright.At(5, 5)) << "every part of the picture is adjusted alike";
  EXPECT_EQ(bright.At(0, 0), kBlack);
}

TEST_F(KorvhostPicture, ABmpFileIsDrawnWithoutAKeyAndAMissingPictureIsNamed) {
  HostRun run;
  Png file = Draw("C:\\Windows\\system32\\spool\\drivers\\x64\\3\\pic13x13.bmp", "--flags 4", &run);
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("library\tfile\nsize\t13 x 13"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("key\tnone\ndescriptor\tnone\n"), std::string::npos) << run.out;
  ASSERT_TRUE(file.ok);
  EXPECT_NE(file.At(0, 0), file.At(100, 100)) << "the file's pixels at the corner";

  for (const char *missing : {"10001", "6238", "C:\\no\\such.bmp", "NoSuchName"}) {
    Png none = Draw(missing, "", &run);
    EXPECT_EQ(run.code, 1) << missing;
    EXPECT_EQ(run.out, "no bitmap\n") << missing;
    EXPECT_FALSE(none.ok) << missing;
  }
  for (const char *bad : {"--flags x", "--back 1,2", "--back 1,2,256", "--adjust 0,0,0,0,0", "--adjust 51,0,0,0,0,0",
                          "--flags", "--theme"}) {
    Draw("6001", bad, &run);
    EXPECT_EQ(run.code, 2) << bad << run.out;
    EXPECT_NE(run.out.find("usage: korvhost picture"), std::string::npos) << bad << run.out;
  }
  Draw("0", "", &run);
  EXPECT_EQ(run.code, 2) << run.out;
}

}  // namespace
