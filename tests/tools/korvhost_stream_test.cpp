// korvhost decode and view as a person runs them on stream files: listings, where a fault
// is, the pages drawn.
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "stream_writer.h"
#include "host_run.h"
#include "png_file.h"
#include "temp_machine.h"

namespace {

// Joins the parts of a command line by appending (no literal + string).
std::string Args(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string &p : parts) out.append(p);
  return out;
}

// Feeds korvhost streams built in memory: Write puts the bytes under the machine's root and
// returns the path for the command line. The results are read back from the printed text or from
// the PNG files.
class KorvhostStreamTest : public MachineTest {
 protected:
  void SetUp() override {
    // Opening the program for reading is only a test that it exists. GTEST_SKIP returns from SetUp
    // and keeps the test body from running, so a tree without korvhost reports skips, not
    // failures.
    FILE *probe = std::fopen(BuildPath("bin/korvhost").c_str(), "rb");
    if (probe == nullptr) GTEST_SKIP() << "korvhost is not built in this tree";
    std::fclose(probe);
  }
  std::string Write(const std::string &name, const Bytes &bytes) {
    std::string path = machine_.root() + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    // The ASSERT macros need a function that returns void, so this one records the failure with
    // EXPECT and guards the writing itself. The path is returned even when the file could not be
    // opened.
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  }
  // Both pages are 40 by 30 pixels: page 1 has its left half red (x from 0 to 20), page 2 its
  // right half blue (x from 20 to 40), so a single pixel can tell them apart. A page holds four
  // records: begin, colour, rectangle and end.
  static Bytes TwoPageJob() {
    return JobOf({PageOf(Cat({PageBegin(40, 30), Solid(0xFF0000), RectRec(1, 0, 0, 20, 30), PageEnd()})),
                  PageOf(Cat({PageBegin(40, 30), Solid(0x0000FF), RectRec(1, 20, 0, 40, 30), PageEnd()}))});
  }
};

TEST_F(KorvhostStreamTest, HelpListsTheCommands) {
  HostRun help = RunKorvhost("--help");
  EXPECT_NE(help.out.find("decode FILE"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("view FILE OUT.png"), std::string::npos) << help.out;
}

TEST_F(KorvhostStreamTest, DecodeListsAJobAndNamesTheOffsetOfAFault) {
  Bytes job = TwoPageJob();
  HostRun listed = RunKorvhost(Args({"decode '", Write("job.bin", job), "'"}));
  ASSERT_EQ(listed.code, 0) << listed.out;
  // Two pages of four records each make the 8.
  EXPECT_NE(listed.out.find("2 pages, 8 records, no errors"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("record page 2 offset"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("rect op=1 (20,0)-(40,30)"), std::string::npos) << listed.out;

  // Page 2's colour record (block at 80 + 8 + 8 + 8, record after its 16-byte 0x60) gets flags 0x03.
  Bytes bad = job;
  // The sum is 148: 8 bytes of job header, 100 for page 1, then 24 and the 16-byte begin record of
  // page 2. Page 1's 100 are 24 bytes ahead of its records, 16 + 8 + 40 + 4 for the four records,
  // and 8 behind them.
  size_t colour = 8 + (8 + 8 + 8 + 16 + 8 + 40 + 4 + 8) + 8 + 8 + 8 + 16;
  // If a record or header ever changes size, the test stops here and does not go on to damage some
  // other byte.
  ASSERT_EQ(bad[colour], 0x30);
  bad[colour + 2] = 0x03;
  HostRun failed = RunKorvhost(Args({"decode '", Write("bad.bin", bad), "'"}));
  EXPECT_EQ(failed.code, 1) << failed.out;
  // The offset reported is where the faulty record starts, 148, not the changed flags byte at 150.
  EXPECT_NE(failed.out.find(Args({"error page 2 offset ", std::to_string(colour)})), std::string::npos) << failed.out;

  // Exit code 1 means the stream was read and found faulty; 2 means there was nothing to read,
  // because the file name was left out or no such file exists.
  HostRun usage = RunKorvhost("decode");
  EXPECT_EQ(usage.code, 2);
  HostRun missing = RunKorvhost(Args({"decode '", machine_.root(), "/none.bin'"}));
  EXPECT_EQ(missing.code, 2);
}

TEST_F(KorvhostStreamTest, DecodeSaysWhereAFaultOutsideAPageIs) {
  // This page takes 52 bytes, so a block put after it starts at 8 + 52 = 60, the 0x3c of the
  // expected line. Put before the page, the block starts at 8, right behind the job header.
  const Bytes page = PageOf(Cat({PageBegin(10, 10), PageEnd()}));
  struct Case {
    const char *name;
    Bytes stream;
    std::string line;
  } cases[] = {
      {"after", Cat({JobHeader(), page, Block(0x42, {}), page}),
       Args({"error after page 1 offset ", std::to_string(8 + page.size()), " (0x3c): unknown block type 0x42\n"})},
      {"before", Cat({JobHeader(), Block(0x42, {}), page}),
       "error before the first page offset 8 (0x8): unknown block type 0x42\n"},
  };
  for (const Case &c : cases) {
    HostRun run = RunKorvhost(Args({"decode '", Write(Args({c.name, ".bin"}), c.stream), "'"}));
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.line << run.out;
  }
  // The records block claims 4 bytes of the trailer after it.
  Bytes tooLong = Cat({JobHeader(), page});
  // Byte 28 is the low byte of the length in the block header at offset 24. It goes from 20 to 24,
  // so the block would end at 24 + 8 + 24 = 56, 4 bytes past the next header at 52. The error
  // names the block that claims too much, not the one it runs into.
  tooLong[8 + 16 + 4] += 4;
  HostRun run = RunKorvhost(Args({"decode '", Write("long.bin", tooLong), "'"}));
  EXPECT_EQ(run.code, 1) << run.out;
  EXPECT_NE(run.out.find("error page 1 offset 24 (0x18): block length 24 does not fit the next block, whose header "
                         "starts 4 bytes earlier, at offset 52\n"),
            std::string::npos)
      << run.out;
}

// The sample scene through the probe driver's bands: the stream it writes checks clean and
// draws what the scene drew (the red fill, the blue checkers of the blit, white elsewhere).
TEST_F(KorvhostStreamTest, TheSampleScenesStreamDecodesAndDraws) {
  // SetUp only looks for the program, so this test has to set up the machine itself before it
  // plays the scene.
  ASSERT_EQ(RunKorvhost(Args({"machine-new '", machine_.root(), "'"})).code, 0);
  const std::string stream = machine_.root() + "/two-pages.prn", out = machine_.root() + "/two-pages.png";
  // The stream written here is the input of both decode and view below, so each step is asserted
  // before the next one uses its file.
  HostRun played = RunKorvhost(Args({"play '", KORV_SOURCE_DIR, "/samples/scenes/two-pages.scene' --bytes '", stream, "'"}));
  ASSERT_EQ(played.code, 0) << played.out;
  EXPECT_NE(played.out.find("  DrvNextBand 0 0 -> 1\n  DrvStartPage"), std::string::npos) << "one band a page: " << played.out;
  HostRun decoded = RunKorvhost(Args({"decode '", stream, "'"}));
  ASSERT_EQ(decoded.code, 0) << decoded.out;
  EXPECT_NE(decoded.out.find("9 blocks, 2 pages, 6 records, no errors"), std::string::npos) << decoded.out;
  HostRun viewed = RunKorvhost(Args({"view '", stream, "' '", out, "'"}));
  ASSERT_EQ(viewed.code, 0) << viewed.out;
  Png page = ReadPng(out);
  ASSERT_TRUE(page.ok);
  // The size is asserted, not just expected, because pixel() indexes the buffer without a bounds
  // check.
  ASSERT_EQ(page.width, 1240u);
  ASSERT_EQ(page.height, 1754u);
  // Packs the three bytes of a pixel into 0xRRGGBB. Rows lie one after another without padding, so
  // pixel (x, y) starts at byte (y * width + x) * 3.
  auto pixel = [&](uint32_t x, uint32_t y) {
    const uint8_t *p = &page.rgb[(static_cast<size_t>(y) * page.width + x) * 3];
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
  };
  EXPECT_EQ(pixel(300, 200), 0xFF0000u) << "the fill";
  // This point and the next one are 8 pixels apart on the same row and fall on neighbouring
  // squares, one blue and one white.
  EXPECT_EQ(pixel(101, 401), 0x0000FFu) << "a checker square of the blit";
  EXPECT_EQ(pixel(109, 401), 0xFFFFFFu) << "the next square";
  EXPECT_EQ(pixel(1000, 1500), 0xFFFFFFu);
  // The first page takes the given name; later ones get "-" and the page number before the
  // extension.
  Png second = ReadPng(machine_.root() + "/two-pages-2.png");
  ASSERT_TRUE(second.ok);
  EXPECT_TRUE(std::all_of(second.rgb.begin(), second.rgb.end(), [](uint8_t v) { return v == 0xFF; })) << "a blank page";
}

TEST_F(KorvhostStreamTest, ViewWritesEachPageAndOnePageOnRequest) {
  std::string job = Write("job.bin", TwoPageJob());
  std::string out = machine_.root() + "/page.png";
  HostRun view = RunKorvhost(Args({"view '", job, "' '", out, "'"}));
  ASSERT_EQ(view.code, 0) << view.out;
  Png first = ReadPng(out), second = ReadPng(machine_.root() + "/page-2.png");
  ASSERT_TRUE(first.ok);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(first.width, 40u);
  EXPECT_EQ(first.rgb[0], 0xFF);                 // page 1: red left half
  EXPECT_EQ(first.rgb[(39) * 3], 0xFF);          // white right edge
  EXPECT_EQ(second.rgb[0], 0xFF);                // page 2: white left
  // Byte 39 * 3 = 117 starts the last pixel of the top row, which lies in the blue rectangle: no
  // red, full blue.
  EXPECT_EQ(second.rgb[39 * 3 + 0], 0x00);       // blue right half
  EXPECT_EQ(second.rgb[39 * 3 + 2], 0xFF);

  std::string only = machine_.root() + "/only.png";
  HostRun page2 = RunKorvhost(Args({"view '", job, "' '", only, "' --page 2"}));
  ASSERT_EQ(page2.code, 0) << page2.out;
  Png got = ReadPng(only);
  ASSERT_TRUE(got.ok);
  // The red byte at x = 39 is 0 on page 2 but 0xFF on the white edge of page 1, so this proves
  // which page was drawn. A single requested page keeps the plain name, hence no only-2.png.
  EXPECT_EQ(got.rgb[39 * 3 + 0], 0x00);
  EXPECT_FALSE(ReadPng(machine_.root() + "/only-2.png").ok);
  // Not every scale is accepted: 3 is refused as a bad argument, while the next test uses 4.
  EXPECT_EQ(RunKorvhost(Args({"view '", job, "' '", only, "' --scale 3"})).code, 2);
}

TEST_F(KorvhostStreamTest, ViewScalesAnA4PageByFour) {
  // At scale 4 the page shrinks from 4960 by 7016 to 1240 by 1754, and the 400-pixel square to
  // 100, covering x and y from 0 to 99.
  Bytes page = JobOf({PageOf(Cat({PageBegin(4960, 7016), Solid(0x00FF00), RectRec(1, 0, 0, 400, 400), PageEnd()}))});
  std::string out = machine_.root() + "/a4.png";
  HostRun view = RunKorvhost(Args({"view '", Write("a4.bin", page), "' '", out, "' --scale 4"}));
  ASSERT_EQ(view.code, 0) << view.out;
  Png png = ReadPng(out);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 1240u);
  EXPECT_EQ(png.height, 1754u);
  EXPECT_EQ(png.rgb[1], 0xFF);                     // green corner
  EXPECT_EQ(png.rgb[0], 0x00);
  // Pixel (100, 100) is the first on the diagonal outside the square. Its red byte is 0xFF on
  // white and would be 0 on green.
  EXPECT_EQ(png.rgb[(100 * 1240 + 100) * 3], 0xFF);  // white past the square
}

}  // namespace
