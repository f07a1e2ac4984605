// Text through the player and the exported hooks on the sample printer: the font selection
// goes once a page, the page start forgetting it; the scene fonts' angles, faces, outlines
// and placements reach the text paths; every page read back strictly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform_test/kernel_controls.h"

#include "drawing_fixture.h"
#include "render_fixture.h"

namespace {

// Plays text scenes through GdiPlayer while the spool output is captured, decodes the captured
// bytes with pagestream::Decode, and checks the resulting records. The first test counts font
// selections and strings by page; the second turns each record into a line of text through
// ScenePage and looks for expected fragments in order. The capture is shared state: it is
// installed in SetUp, cleared before a scene is played, and read only after the player has gone
// out of scope.
class TextSceneTest : public korvtest::RenderLibraryTest {
 protected:
  void SetUp() override {
    korvtest::RenderLibraryTest::SetUp();
    // An ASSERT that fails in the base SetUp only leaves that function, so without this check the
    // capture would be installed on a machine that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(korvengine::InstallSpoolCapture());
    korvengine::ClearCapture();
  }
};

TEST_F(TextSceneTest, EachPageSendsItsFontSelectionOnce) {
  std::string name;
  // Keeps only the low byte of each UTF-16 unit, so the printer name must be plain ASCII to
  // survive the trip into the scene text.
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
    // The inner block destroys the player before the captured bytes are read.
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
  // The lambda captures nothing; it reaches the list through the user pointer, so `seen` must
  // outlive the Decode call.
  sink.record = [](void *user, const pagestream::Record &r) {
    static_cast<Seen *>(user)->records.push_back({r.page, r.opcode});
    return true;
  };
  pagestream::Error e{};
  pagestream::DecodeStats stats{};
  ASSERT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, &stats, &e)) << e.reason;
  // Three slots let the page number serve as the index: pages 1 and 2 are checked below, and slot
  // 0 is not looked at.
  std::vector<int> selections(3, 0), strings(3, 0);
  for (const auto &[page, opcode] : seen.records) {
    // Guards the three-slot vectors against an index past their end.
    if (page > 2) continue;
    selections[page] += opcode == 0x50 ? 1 : 0;
    strings[page] += opcode == 0x52 ? 1 : 0;
  }
  // Page 1 draws One and Two, giving one selection (0x50) and two strings (0x52). Page 2 draws
  // only Three yet needs a selection of its own; a selection carried over from page 1 would make
  // its count 0.
  EXPECT_EQ(selections[1], 1);
  EXPECT_EQ(strings[1], 2);
  EXPECT_EQ(selections[2], 1);
  EXPECT_EQ(strings[2], 1);
}

// The records of a scene's pages through a DC with those settings, one line a record: the
// opcode in hex and the reader's line; a positions record adds its entries' moves.
std::vector<std::string> ScenePage(const std::u16string &printer, const std::vector<BYTE> &dm, const std::string &scene) {
  std::vector<korvengine::SceneLine> lines;
  std::string error, report;
  // The scene is pasted between the page commands, so its last line must end in a newline or
  // endPage would join it. EXPECT is used because ASSERT cannot return from a function with a
  // result; after a failure the records that were decoded still come back.
  EXPECT_TRUE(korvengine::ParseScene("startDoc d\nstartPage\n" + scene + "endPage\nendDoc\n", &lines, &error)) << error;
  korvengine::ClearCapture();
  {
    korvengine::GdiPlayer player;
    // Load and CreateDC are called directly rather than as scene lines, so that the caller's
    // settings bytes reach the DC. The && chain plays the scene only once both have succeeded.
    EXPECT_TRUE(player.Load(printer) && player.CreateDC(reinterpret_cast<const DEVMODEW *>(dm.data())) &&
                korvengine::PlayScene(lines, &player, "", &report))
        << report << player.Fault();
    // These scenes have no close line, unlike the one in the test above, so the player is closed
    // here before the capture is read.
    player.Close();
  }
  std::vector<uint8_t> bytes = korvengine::CapturedBytes();
  std::vector<std::string> out;
  pagestream::Sink sink{};
  sink.user = &out;
  sink.record = [](void *user, const pagestream::Record &r) {
    // A formatted text of at most 511 characters plus two hex digits and a space fits in 600
    // bytes, so the line is not cut.
    char text[512], line[600];
    pagestream::FormatRecord(r, text, sizeof text);
    std::snprintf(line, sizeof line, "%02X %s", r.opcode, text);
    std::string s = line;
    // The opcode is tested in the loop condition, so the positions member is read only for a 0x55
    // record; other records skip the loop.
    for (uint32_t i = 0; r.opcode == 0x55 && i < r.u.positions.count; ++i) {
      // Entries are 6 bytes apart; the first two pairs are signed 16-bit little-endian moves, and
      // the last two bytes are not printed. Bytes 18 00 00 00 give " 24,0", and FF FF in a pair
      // gives -1.
      const uint8_t *e = r.u.positions.entries + 6 * i;
      s += " " + std::to_string(static_cast<int16_t>(e[0] | (e[1] << 8))) + "," +
           std::to_string(static_cast<int16_t>(e[2] | (e[3] << 8)));
    }
    static_cast<std::vector<std::string> *>(user)->push_back(s);
    return true;
  };
  pagestream::Error e{};
  EXPECT_TRUE(pagestream::Decode(bytes.data(), bytes.size(), nullptr, 0, &sink, nullptr, &e)) << e.reason;
  return out;
}

// Each scene's text records hold these texts in this order; `absent` holds in none.
TEST_F(TextSceneTest, SceneFontsReachEachTextPath) {
  ASSERT_TRUE(KorvSetAnsiCodePage(932));
  // The two settings differ only in entry 375; the `download` flag of a case picks between them.
  const std::vector<BYTE> off = Devmode(), on = Devmode({{375, 1}});
  // The expected records are fragments, not whole lines: "at=68,4" accepts any second coordinate
  // that starts with 4, and "(100,68)-(" leaves the far corner open. The 68 is 100 less an ascent
  // of 32, taken from y on a horizontal line and from x on one turned by 90 degrees. A null
  // `absent` skips that check.
  struct Case {
    const char *name;
    bool download;
    const char *scene;
    std::vector<std::string> records;
    const char *absent;
  } cases[] = {
      {"a horizontal line in characters", false, "font Serif 40\ntext 100 100 ab\n",
       {"50 font flags=0x0008 face=\"Serif\" height=40 width=40", "52 glyph-string flags=0x80 at=100,68 characters=2"}, "51 "},
      {"turned by 90 degrees: a character each, moved left by the ascent", false, "font Serif 40 angle=90\ntext 100 500 ab\n",
       {"escapement=90", "51 character code=0x0061 at=68,500", "51 character code=0x0062 at=68,4"}, "52 "},
      {"a .tmp family: outlines, none for the space", false, "font Tmp.tmp 40\ntext 100 100 a b\n",
       {"50 font flags=0x2200", "51 character code=0x0061", "outline", "51 character code=0x0062", "outline"},
       "code=0x0020"},
      {"an embedding-only face: outlines", false, "font Serif 40 embed=4\ntext 100 100 a\n",
       {"50 font flags=0x2200", "51 character code=0x0061"}, "52 "},
      {"simulated bold and italic", false, "font Serif 40 bold italic\ntext 100 100 a\n",
       {"50 font flags=0x002b face=\"Serif\" height=40 width=40 weight=700"}, nullptr},
      {"an opaque box behind the line", false, "font Serif 40\ntext 100 100 ab opaque=FFE080\n",
       {"30 colour flags=0x49 rgb=ffe080", "10 rect op=1 (100,68)-(", "30 colour flags=0x49 rgb=000000", "52 glyph-string"},
       nullptr},
      {"the resident face with download on: characters", true, "font \u660E\u671D 40\ntext 100 100 ab\n",
       {"50 font flags=0x0008", "52 glyph-string"}, "56 "},
      {"another face: each glyph defined once, then positioned", true, "font Serif 40\ntext 100 100 aba\n",
       {"56 download-font flags=0x2000 face=\"Serif\"", "54 glyph-definition flags=0x08 code=0x0061",
        "54 glyph-definition flags=0x08 code=0x0062", "55 glyph-positions flags=0x08 at=100,68 count=3 0,0 24,0 24,0"},
       "53 "},
      {"fixed pitch: the pitch between places", true, "font Serif 40 fixed=50\ntext 100 100 a.a\n",
       {"55 glyph-positions flags=0x08 at=100,68 count=3 0,0 50,0 50,0"}, nullptr},
      {"glyph-index text", true, "font Serif 40 index\ntext 100 100 a\n",
       {"56 download-font flags=0x2010", "54 glyph-definition flags=0x04 code=0x0042"}, nullptr},
      {"turned by 30 degrees: bitmaps, the second of a glyph a reference", true, "font Serif 40 angle=30\ntext 100 500 aa\n",
       {"escapement=30", "53 glyph-bitmap flags=0x08 code=0x0061", "53 glyph-bitmap flags=0x48 code=0x0061"}, "55 "},
      {"mirrored: uncached bitmaps", true, "font Serif 40 mirror\ntext 1000 500 aa\n",
       {"escapement=180", "57 glyph-bitmap-uncached flags=0x08 code=0x0061", "57 glyph-bitmap-uncached flags=0x08 code=0x0061"}, "53 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // ScenePage clears the capture first, so no case sees the records of the one before.
    const std::vector<std::string> records = ScenePage(printer_, c.download ? on : off, c.scene);
    std::string all;
    for (const std::string &r : records) all += r + "\n";
    size_t at = 0;
    for (const std::string &want : c.records) {
      const size_t found = all.find(want, at);
      EXPECT_NE(found, std::string::npos) << want << "\n" << all;
      // Searching on from the end of the match enforces the order and makes a fragment listed
      // twice need two records, as in the mirrored case. A missing fragment leaves the position
      // alone, so the later ones are still checked.
      if (found != std::string::npos) at = found + want.size();
    }
    if (c.absent != nullptr) {
      EXPECT_EQ(all.find(std::string("\n") + c.absent), std::string::npos) << c.absent << "\n" << all;
    }
  }
}

}  // namespace
