// korvhost preview over the sample printer: the three page pictures side by side and
// enlarged, each preview's place, colour, box and places printed, and bad input refused.
#include <cstdio>
#include <string>

#include "host_run.h"
#include "png_file.h"
#include "temp_machine.h"

namespace {

class KorvhostPreview : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }
  Png Preview(const std::string &options, HostRun *run) {
    const std::string out = machine_.HostPath("preview.png");
    std::remove(out.c_str());
    *run = RunKorvhost("preview 'KORV Sample Laser' '" + out + "' " + options);
    return ReadPng(out);
  }
  static bool Has(const HostRun &run, const std::string &text) { return run.out.find(text) != std::string::npos; }
};

}  // namespace

TEST_F(KorvhostPreview, ThePicturesSideBySideEnlargedWithWhatEachPreviewDrew) {
  HostRun run;
  // The sample's page picture is 108 x 91: three side by side, four times over.
  Png plain = Preview("qdmFuncSelectWaterMark=1", &run);
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.width, 4u * 3 * 108);
  EXPECT_EQ(plain.height, 4u * 91);

  Png drawn = Preview("qdmFuncSelectWaterMark=1 qdmWmKind=1 wdmWmChar=DRAFT wdmWmFontPoint=144 wdmWmColor=1 "
                      "wdmWmDensity=100 wdmWmEffect=1 qdmFuncSelectCopyProtect=1 qdmCopyProtectColor=2 "
                      "qdmCopyProtectDensity=5 --scale 2",
                      &run);
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_TRUE(drawn.ok);
  EXPECT_EQ(drawn.width, 2u * 3 * 108);
  // Centre (54, 45) of the 108 x 91 picture: the 48 x 67 watermark preview one left, two up.
  EXPECT_TRUE(Has(run, "watermark: rectangle 29, 10, 48 x 67; colour RGB(255, 0, 0)")) << run.out;
  EXPECT_TRUE(Has(run, "copy guard: rectangle 28, 10, 48 x 67; colour RGB(0, 255, 0)")) << run.out;
  EXPECT_TRUE(Has(run, "font height 12, escapement 0; text box")) << run.out;
  EXPECT_TRUE(Has(run, "1 place: (")) << run.out;
  // The printed sheet is filled with green: its middle pixel, enlarged twice.
  EXPECT_EQ(drawn.At(2 * (108 + 54), 2 * 45), 0x00FF00u);
}

TEST_F(KorvhostPreview, BadSettingsAndScalesAreRefused) {
  struct Case {
    const char *options;
    int code;
    const char *says;
  };
  const Case cases[] = {
      {"noSuchKey=1", 1, "no setting has the key name \"noSuchKey\""},
      {"qdmWmKind", 2, "\"qdmWmKind\" is not KEY=VALUE"},
      {"qdmWmKind=999", 1, "qdmWmKind"},
      {"--scale 0", 2, "--scale takes a whole number from 1 to 16"},
      {"--scale", 2, "--scale takes"},
  };
  for (const Case &c : cases) {
    HostRun run;
    Preview(c.options, &run);
    EXPECT_EQ(run.code, c.code) << c.options << "\n" << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.options << "\n" << run.out;
  }
}
