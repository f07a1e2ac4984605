// Text through the player and the exported hooks on the sample printer: the font selection
// goes once a page, the page start forgetting it; the page read back strictly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "render_fixture.h"

namespace {

class TextSceneTest : public korvtest::RenderLibraryTest {
 protected:
  void SetUp() override {
    korvtest::RenderLibraryTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
  }
};

TEST_F(TextSceneTest, EachPageSendsItsFontSelectionOnce) {
  std::string name;
  for (char16_t c : printer_) name += static_cast<char>(c);
  std::vector<korvengine::SceneLine> lines;
  std::string error;
  ASSERT_TRUE(korvengine::ParseScene("printer " + name +
                                         "\nload\ncreateDC\nstartDoc d\nstartPage\ntext 100 100 One\ntext 100 200 Two\n"
                                         "endPage\nstartPage\ntext 100 100 Three\nendPage\nendDoc\nclose\n",
                                     &lines, &error))
      << error;
  korvengine::ClearCapture();
  std::string report;
  {
    korvengine::GdiPlayer player;
    EXPECT_TRUE(korvengine::PlayScene(lines, &player, "", &report)) << report;
  }
  // Every page of the job, its records by page.
  std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  struct Seen {
    std::vector<std::pair<uint32_t, uint8_t>> records;
  } seen;
  pagestream::Sink sink{};
  sink.user = &seen;
  sink.record = [](void *user, const pagestream::Record &r) {
    static_cast<Seen *>(user)->records.push_back({r.page, r.opcode});
    return true;
  };
  pagestream::Error e{};
  pagestream::DecodeStats stats{};
  ASSERT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &e)) << e.reason;
  std::vector<int> selections(3, 0), strings(3, 0);
  for (const auto &[page, opcode] : seen.records) {
    if (page > 2) continue;
    selections[page] += opcode == 0x50 ? 1 : 0;
    strings[page] += opcode == 0x52 ? 1 : 0;
  }
  EXPECT_EQ(selections[1], 1);
  EXPECT_EQ(strings[1], 2);
  EXPECT_EQ(selections[2], 1);
  EXPECT_EQ(strings[2], 1);
}

}  // namespace
