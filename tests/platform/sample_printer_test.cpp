// Well-formedness of the sample printer's installation files in samples/sample-printer:
// the manifest, the resource libraries and the structure of the model description.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform_test_util.h"

namespace {

namespace fs = std::filesystem;

using IniFile = std::map<std::string, std::map<std::string, std::string>>;

const fs::path kSampleDir = fs::path(KORV_SOURCE_DIR) / "samples" / "sample-printer";
const fs::path kDriverDir = kSampleDir / "driver";

std::string Trim(const std::string &text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> SplitList(const std::string &text) {
  std::vector<std::string> items;
  std::stringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ',')) {
    if (!Trim(item).empty()) items.push_back(Trim(item));
  }
  return items;
}

// Sections and keys of a plain INI file; a line that is neither a section, a comment nor a
// key=value pair is recorded as a fault.
IniFile ParseIni(const std::string &text, std::vector<std::string> *faults) {
  IniFile ini;
  std::string section;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      if (ini.count(section)) faults->push_back("repeated section " + section);
      ini[section];
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || section.empty()) {
      faults->push_back("stray line: " + line);
      continue;
    }
    ini[section][Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
  return ini;
}

// The driver folder's files by lower-case name (the machine's paths ignore case).
std::set<std::string> DriverFiles() {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(kDriverDir)) {
    names.insert(Lower(entry.path().filename().string()));
  }
  return names;
}

// STRING rows of a resource library; faults for a bad first line, bad rows or repeated ids.
std::map<long, std::string> ReadResourceStrings(const fs::path &path,
                                                std::vector<std::string> *faults) {
  std::map<long, std::string> strings;
  std::stringstream stream(ReadHost(path.string()));
  std::string line;
  if (!std::getline(stream, line) || Trim(line) != "KORVRES 1") {
    faults->push_back(path.filename().string() + ": first line is not KORVRES 1");
    return strings;
  }
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty() || line[0] == '#') continue;
    char *end = nullptr;
    long id = line.rfind("STRING ", 0) == 0 ? std::strtol(line.c_str() + 7, &end, 10) : -1;
    if (id < 0 || id > 65535 || end == line.c_str() + 7 || (*end != ' ' && *end != '\0')) {
      faults->push_back(path.filename().string() + ": bad row: " + line);
      continue;
    }
    if (strings.count(id)) faults->push_back("repeated string id " + std::to_string(id));
    strings[id] = *end == ' ' ? std::string(end + 1) : std::string();
  }
  return strings;
}

// One keyword line of the description: keyword, the text before the colon and the value.
struct DescLine {
  std::string keyword;
  std::string options;
  std::string value;
};

// Splits the description into its keyword lines as the reader does: "*%" lines and lines that
// do not begin with "*" are passed over; a value runs to the first line end outside quotes,
// parentheses and braces. Grouping faults are recorded.
std::vector<DescLine> SplitDescription(const std::string &text, std::vector<std::string> *faults) {
  std::vector<DescLine> lines;
  size_t i = 0;
  const size_t n = text.size();
  auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
  while (i < n) {
    if (isLineEnd(text[i])) { ++i; continue; }
    if (text[i] != '*' || (i + 1 < n && text[i + 1] == '%')) {
      while (i < n && !isLineEnd(text[i])) ++i;
      continue;
    }
    size_t start = ++i;
    while (i < n && !isLineEnd(text[i])) {
      if (text[i] == ':') break;
      ++i;
    }
    DescLine line;
    std::string head = text.substr(start, i - start);
    size_t blank = head.find_first_of(" \t");
    line.keyword = head.substr(0, blank);
    line.options = blank == std::string::npos ? "" : Trim(head.substr(blank));
    if (i >= n || isLineEnd(text[i])) {
      if (!line.options.empty()) faults->push_back("line without colon: *" + head);
      lines.push_back(line);
      continue;
    }
    size_t valueStart = ++i;
    bool quoted = false;
    int parens = 0;
    int braces = 0;
    for (; i < n; ++i) {
      char c = text[i];
      if (quoted) {
        if (c == '%') {
          ++i;
          if (i >= n || isLineEnd(text[i])) faults->push_back("% before line end in *" + head);
        } else if (c == '"') {
          quoted = false;
        } else if (c == '(' || c == ')' || c == '{' || c == '}') {
          faults->push_back("bracket inside quotes in *" + head);
        }
        continue;
      }
      if (c == '"') quoted = true;
      else if (c == '(') ++parens;
      else if (c == ')' && --parens < 0) faults->push_back("unopened ) in *" + head);
      else if (c == '{' && parens > 0) faults->push_back("{ inside ( in *" + head);
      else if (c == '{') ++braces;
      else if (c == '}' && --braces < 0) faults->push_back("unopened } in *" + head);
      else if (isLineEnd(c) && parens <= 0 && braces <= 0) break;
    }
    if (i >= n) faults->push_back("value of *" + head + " not ended by a line end");
    line.value = Trim(text.substr(valueStart, i - valueStart));
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string &text) {
  std::vector<std::string> words;
  std::stringstream stream(text);
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

class SamplePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> faults;
    manifest_ = ParseIni(ReadHost((kSampleDir / "install.ini").string()), &faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
  const std::string &Get(const std::string &section, const std::string &key) {
    return manifest_[section][key];
  }
  std::vector<DescLine> Description(std::vector<std::string> *faults) {
    return SplitDescription(ReadHost((kDriverDir / Get("Driver", "DataFile")).string()), faults);
  }
  IniFile manifest_;
};

TEST_F(SamplePrinterTest, ManifestNamesFilesThatTheInstallationProvides) {
  for (const char *section : {"Driver", "Libraries", "Printer", "PrinterData"}) {
    EXPECT_TRUE(manifest_.count(section)) << section;
  }
  std::string raw = ReadHost((kSampleDir / "install.ini").string());
  for (char c : raw) ASSERT_TRUE(c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F)) << int(c);

  // Every library row is one of the three built libraries, each mapped once.
  std::set<std::string> libraries;
  std::set<std::string> provided = DriverFiles();
  for (const auto &[file, library] : manifest_["Libraries"]) {
    EXPECT_TRUE(library == "korvui" || library == "korvgr" || library == "korvexc") << library;
    EXPECT_TRUE(libraries.insert(library).second) << library;
    EXPECT_FALSE(provided.count(Lower(file))) << file << " is both a library and a driver file";
    provided.insert(Lower(file));
  }
  EXPECT_EQ(manifest_["Libraries"][Get("Driver", "DriverPath")], "korvgr");
  EXPECT_EQ(manifest_["Libraries"][Get("Driver", "ConfigFile")], "korvui");
  EXPECT_EQ(manifest_["Libraries"]["QV7LW140.DLL"], "korvexc");

  std::vector<std::string> named = SplitList(Get("Driver", "DependentFiles"));
  for (const char *key : {"DriverPath", "ConfigFile", "DataFile", "HelpFile"}) {
    ASSERT_FALSE(Get("Driver", key).empty()) << key;
    named.push_back(Get("Driver", key));
  }
  for (const std::string &file : named) EXPECT_TRUE(provided.count(Lower(file))) << file;

  EXPECT_FALSE(Get("Driver", "Name").empty());
  EXPECT_EQ(Get("Printer", "Name"), "KORV Sample Laser");
  EXPECT_FALSE(Get("Printer", "Port").empty());
  EXPECT_EQ(Get("PrinterData", "HelpFileName"), Get("Driver", "HelpFile"));
}

TEST_F(SamplePrinterTest, ResourceLibrariesCarryTheStringsTheDriverLoads) {
  // The language library is the description's UIResDLLName; the escape-row texts come from the
  // library named after the help file with the extension "dll".
  std::vector<std::string> faults;
  std::string resName;
  for (const DescLine &line : Description(&faults)) {
    if (line.keyword == "UIResDLLName") resName = line.value;
  }
  ASSERT_GE(resName.size(), 2u);
  resName = resName.substr(1, resName.size() - 2);
  std::string help = Get("Driver", "HelpFile");
  std::string helpLibrary = help.substr(0, help.rfind('.') + 1) + "dll";

  size_t dot = resName.rfind('.');
  ASSERT_GE(dot, 2u);
  std::string common = resName;
  common[dot - 4] = 'C';
  common[dot - 2] = 'X';
  common[dot - 1] = 'X';
  EXPECT_EQ(resName.substr(dot - 2, 2), "us") << "language letters before the extension";

  std::set<std::string> files = DriverFiles();
  for (const std::string &name : {resName, helpLibrary, common}) {
    ASSERT_TRUE(files.count(Lower(name))) << name;
  }
  std::map<long, std::string> language = ReadResourceStrings(kDriverDir / resName, &faults);
  std::map<long, std::string> helpStrings;
  for (const auto &entry : fs::directory_iterator(kDriverDir)) {
    if (Lower(entry.path().filename().string()) == Lower(helpLibrary)) {
      helpStrings = ReadResourceStrings(entry.path(), &faults);
    }
    if (Lower(entry.path().filename().string()) == Lower(common)) {
      ReadResourceStrings(entry.path(), &faults);
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.front();

  for (long id : {15000L, 15001L, 15002L}) {
    EXPECT_FALSE(language[id].empty()) << id;
    EXPECT_FALSE(helpStrings[id].empty()) << id;
  }
  struct Range { long first, last; };
  const Range decorated[] = {{29, 37},       {109, 118},     {153, 154},     {752, 753},
                             {813, 821},     {13273, 13276}, {13379, 13379}, {13383, 13383},
                             {13708, 13723}, {50017, 50025}};
  for (const Range &range : decorated) {
    for (long id = range.first; id <= range.last; ++id) EXPECT_TRUE(language.count(id)) << id;
  }
}

TEST_F(SamplePrinterTest, DescriptionFeaturesAndCommandGroupsAreBalanced) {
  std::vector<std::string> faults;
  std::string raw = ReadHost((kDriverDir / Get("Driver", "DataFile")).string());
  ASSERT_FALSE(raw.empty());
  EXPECT_EQ(raw.back(), '\n') << "the last line is only read when a line end follows it";
  std::vector<DescLine> lines = SplitDescription(raw, &faults);
  for (const std::string &fault : faults) ADD_FAILURE() << fault;

  std::set<std::pair<std::string, int>> features;
  std::set<long> strings;
  std::map<std::string, int> groups;
  std::string open;
  std::string version;
  for (const DescLine &line : lines) {
    if (line.keyword == "FileVersion" && version.empty()) version = line.value;
    if (line.keyword == "OpenUI") {
      EXPECT_TRUE(open.empty()) << "OpenUI " << line.options << " inside " << open;
      std::vector<std::string> opts = Words(line.options);
      ASSERT_FALSE(opts.empty());
      ASSERT_EQ(opts[0][0], '*') << opts[0];
      EXPECT_LE(opts.size(), 2u) << line.options;
      open = opts[0].substr(1);
      features.insert({open, opts.size() > 1 ? std::atoi(opts[1].c_str()) : 0});
    } else if (line.keyword == "CloseUI") {
      EXPECT_FALSE(open.empty()) << "CloseUI without OpenUI";
      open.clear();
    } else if (line.keyword == "CommandString") {
      EXPECT_TRUE(strings.insert(std::atol(line.options.c_str())).second) << line.options;
    } else if (line.keyword == "CommandGroup") {
      std::vector<std::string> words = Words(line.value);
      ASSERT_GE(words.size(), 2u);
      ++groups[words[0]];
    }
  }
  EXPECT_TRUE(open.empty()) << "feature left open: " << open;
  // The compiled cache is written only for a description of the driver's own version.
  EXPECT_EQ(version, "9.00");
  for (const char *group : {"JobStart", "JobEnd", "PageStart", "PageEnd", "DocReset"}) {
    EXPECT_EQ(groups[group], 1) << group;
  }

  // A statement that names a feature the description lacks, or a string it does not carry,
  // makes the rendering library fail the page; check every reference in the groups.
  for (const DescLine &line : lines) {
    if (line.keyword != "CommandGroup") continue;
    std::vector<std::string> words = Words(line.value);
    for (size_t w = 0; w + 1 < words.size(); ++w) {
      if (words[w] == "GroupType") {
        ASSERT_LT(w + 2, words.size());
        std::pair<std::string, int> ref{words[w + 1], std::atoi(words[w + 2].c_str())};
        EXPECT_TRUE(features.count(ref)) << ref.first << " variant " << ref.second;
      } else if (words[w] == "StringType") {
        EXPECT_TRUE(strings.count(std::atol(words[w + 1].c_str()))) << words[w + 1];
      } else if (words[w] == "Type" || words[w] == "Command" || words[w] == "ElseIf") {
        EXPECT_EQ(words[w + 1], ":") << "the colon must stand apart from " << words[w];
      } else if (words[w] == "Type:" || words[w] == "Command:" || words[w] == "ElseIf:") {
        ADD_FAILURE() << "the colon must stand apart from the word: " << words[w];
      }
    }
  }
}

}  // namespace
