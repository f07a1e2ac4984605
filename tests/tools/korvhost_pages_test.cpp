// korvhost pages over the sample printer: every page's template drawn and checked against its
// control rows, and the faults it names in a damaged copy of the language library; and the
// row listing of lookup page --controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "temp_machine.h"

namespace {

const char kPrinter[] = "'KORV Sample Laser'";

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// PNG width and height from the IHDR chunk.
bool PngSize(const std::string &path, int *width, int *height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24] = {};
  if (!in.read(reinterpret_cast<char *>(b), sizeof b)) return false;
  *width = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
  *height = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
  return true;
}

class KorvhostPages : public MachineTest {
 protected:
  void SetUp() override { ASSERT_EQ(RunKorvhost("install-sample").code, 0); }

  // The installed language library of the sample driver.
  std::string LanguageLibrary() {
    for (const auto &entry : std::filesystem::recursive_directory_iterator(machine_.root()))
      if (entry.path().filename() == "QV7LWRus.dll") return entry.path().string();
    return std::string();
  }

  // The text of the library with the lines of one DIALOG block passed through `edit`
  // (given the block's CONTROL lines in order).
  template <typename Edit>
  void EditDialog(int id, Edit edit) {
    const std::string path = LanguageLibrary();
    ASSERT_FALSE(path.empty());
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    std::vector<std::string *> controls;
    bool inside = false;
    for (std::string &line : lines) {
      if (line.rfind("DIALOG " + std::to_string(id) + " ", 0) == 0) inside = true;
      else if (inside && line == "END") inside = false;
      else if (inside && line.rfind("CONTROL ", 0) == 0) controls.push_back(&line);
    }
    ASSERT_FALSE(controls.empty()) << id;
    edit(controls);
    std::ofstream out(path, std::ios::trunc);
    for (const std::string &line : lines) out << line << "\n";
  }
};

// CONTROL id class style exstyle x y w h [text] as fields.
std::vector<std::string> Fields(const std::string &line) {
  std::vector<std::string> f;
  std::istringstream in(line);
  for (std::string w; in >> w;) f.push_back(w);
  return f;
}

std::string Join(const std::vector<std::string> &f) {
  std::string s;
  for (const std::string &w : f) s += (s.empty() ? "" : " ") + w;
  return s;
}

}  // namespace

TEST_F(KorvhostPages, EveryPageOfTheSampleIsDrawnAndSound) {
  const std::string out = machine_.HostPath("pages");
  const HostRun run = RunKorvhost(std::string("pages ") + kPrinter + " '" + out + "'");
  ASSERT_EQ(run.code, 0) << run.out.substr(0, 3000);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 79u) << run.out.substr(0, 3000);
  int rows = 0;
  for (const std::string &line : lines) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) f.push_back(field);
    ASSERT_EQ(f.size(), 4u) << line;
    EXPECT_EQ(f[2], f[3]) << line;  // one template item per row
    rows += std::stoi(f[2]);
    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(out + "/page-" + f[0] + ".png", &width, &height)) << f[0];
    EXPECT_GT(width, 0);
  }
  EXPECT_EQ(rows, 1397);
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize(out + "/page-1002.png", &width, &height));
  EXPECT_EQ(width, 420);  // a sheet page
  EXPECT_EQ(height, 400);
  const HostRun one = RunKorvhost(std::string("pages ") + kPrinter + " '" + out + "' --page 4006");
  EXPECT_EQ(one.code, 0);
  EXPECT_EQ(one.out, "4006\tQPD_IDD_DLG_STATUS\t1\t1\n");
  EXPECT_EQ(RunKorvhost(std::string("pages ") + kPrinter + " '" + out + "' --page 999").code, 1);
  EXPECT_EQ(RunKorvhost(std::string("pages ") + kPrinter + " '" + out + "' --page x").code, 2);
}

// Each damage is named by page, item ids and fault, and makes the status 1.
TEST_F(KorvhostPages, FaultsOfADamagedLibraryAreNamed) {
  struct Case {
    const char *what;
    int page;
    void (*edit)(std::vector<std::string *> &controls);
    const char *expected;
  };
  // Page 1036 holds a button and OK, Cancel and Help; page 1041 two edits first.
  const Case cases[] = {
      {"overlap", 1041,
       [](std::vector<std::string *> &c) {
         // The second edit moved onto the first.
         std::vector<std::string *> edits;
         for (std::string *line : c)
           if (Fields(*line)[2] == "Edit") edits.push_back(line);
         std::vector<std::string> a = Fields(*edits[0]), b = Fields(*edits[1]);
         b[5] = a[5];
         b[6] = a[6];
         *edits[1] = Join(b);
       },
       ": overlap"},
      {"past the edge", 1041,
       [](std::vector<std::string *> &c) {
         for (std::string *line : c) {
           std::vector<std::string> f = Fields(*line);
           if (f[2] != "Edit") continue;
           f[5] = "2000";
           *line = Join(f);
           break;
         }
       },
       "outside the client area"},
      {"missing picture", 1014,
       [](std::vector<std::string *> &c) {
         for (std::string *line : c) {
           std::vector<std::string> f = Fields(*line);
           if (f.size() < 10 || f[9][0] != '#') continue;
           f[9] = "#6238";  // a common-library id no library holds
           *line = Join(f);
           break;
         }
       },
       "bitmap 6238 is in no library"},
      {"row without item", 1036,
       [](std::vector<std::string *> &c) {
         std::vector<std::string> f = Fields(*c[0]);
         f[1] = "3999";
         *c[0] = Join(f);
       },
       "no template item"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(RunKorvhost("install-sample").code, 0);  // a fresh library each time
    EditDialog(c.page, c.edit);
    const HostRun run =
        RunKorvhost(std::string("pages ") + kPrinter + " '" + machine_.HostPath("out") + "' --page " + std::to_string(c.page));
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_EQ(run.out.rfind(std::to_string(c.page) + "\t", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
  }
}

TEST_F(KorvhostPages, LookupListsEachControlRow) {
  const HostRun basic = RunKorvhost("lookup page QPD_IDD_BASIC");
  ASSERT_EQ(basic.code, 0);
  EXPECT_NE(basic.out.find("controls\t54 of 54\n"), std::string::npos) << basic.out;
  const HostRun rows = RunKorvhost("lookup page 1001 --controls");
  ASSERT_EQ(rows.code, 0) << rows.out;
  const std::vector<std::string> lines = Lines(rows.out);
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[1].rfind("control\t528\tQPD_IDC_PRESET_ICONLIST\tdlg\t2001\ttype\t50 icon list\tsetting\t37\t", 0), 0u)
      << lines[1];
  EXPECT_NE(lines[1].find("\tlink\t2039\t"), std::string::npos) << lines[1];
  EXPECT_NE(rows.out.find("dlg\t2026\ttype\t41 radio button\tsetting\t7\tdmOrientation"), std::string::npos);
  EXPECT_EQ(RunKorvhost("lookup page 1001 --rows").code, 2);
}
