// Well-formedness of the sample printer's installation files in samples/sample-printer:
// the manifest, the resource libraries and the model description as the driver reads it.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/description_reader.h"
#include "model/rule_compiler.h"
#include "platform_test_util.h"

namespace {

namespace fs = std::filesystem;

using IniFile = std::map<std::string, std::map<std::string, std::string>>;

const fs::path kSampleDir = fs::path(KORV_SOURCE_DIR) / "samples" / "sample-printer";
// Built from kSampleDir, so it must stay below it: objects at namespace scope in one file are
// initialised from top to bottom.
const fs::path kDriverDir = kSampleDir / "driver";

// Strips spaces, tabs and carriage returns from both ends. The carriage return matters because
// std::getline splits at '\n' only, so a line of a CRLF file still ends in '\r'.
std::string Trim(const std::string &text) {
  size_t first = text.find_first_not_of(" \t\r");
  // A blank text has no first character to keep, and passing npos to substr as the start would
  // throw.
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold for bytes above
  // 0x7F, hence the cast to unsigned char.
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Splits at commas, trims each item and drops blank ones: "a.dll, ,b.dll," gives "a.dll" and
// "b.dll". Order and duplicates are kept.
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
    // A semicolon starts a comment only as the first character of the trimmed line; further along
    // it stays part of the value.
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      if (ini.count(section)) faults->push_back(std::string("repeated section ") + section);
      // Indexing creates the section even when no key follows, so a test can ask whether it exists
      // and a second header of the same name is noticed. The keys of a repeated section are merged
      // into the first.
      ini[section];
      continue;
    }
    size_t eq = line.find('=');
    // A pair above the first section header has nowhere to go, so it counts as stray too.
    if (eq == std::string::npos || section.empty()) {
      faults->push_back(std::string("stray line: ") + line);
      continue;
    }
    // The split is at the first equals sign, so "a=b=c" stores "b=c" under "a". When a key is
    // repeated, the last value wins.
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
  // An empty file fails the getline and gets the same fault as a wrong first line. Either way the
  // caller receives an empty map.
  if (!std::getline(stream, line) || Trim(line) != "KORVRES 1") {
    faults->push_back(path.filename().string() + ": first line is not KORVRES 1");
    return strings;
  }
  int depth = 0;  // the lines of a DIALOG or MENU record (a menu's POPUPs nest) up to its END
  while (std::getline(stream, line)) {
    // Only the carriage return is dropped here, not the surrounding blanks, because trailing
    // spaces may belong to a string's text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Trim(line).empty() || line[0] == '#') continue;
    if (depth == 0 && (line.rfind("DIALOG ", 0) == 0 || line.rfind("MENU ", 0) == 0)) {
      depth = 1;
      continue;
    }
    if (depth > 0) {
      // Each POPUP needs its own END, so MENU, POPUP, END, END takes the depth through 1, 2, 1 and
      // 0, and STRING rows are read again only after the last one.
      if (Trim(line).rfind("POPUP ", 0) == 0) ++depth;
      if (Trim(line) == "END") --depth;
      continue;
    }
    if (line.rfind("BITMAP ", 0) == 0 || line.rfind("ICON ", 0) == 0 || line.rfind("CURSOR ", 0) == 0) continue;
    char *end = nullptr;
    // The number starts after the seven characters of "STRING ". Any other row gets -1, and the
    // range test below then short-circuits before it would read through the null end pointer.
    long id = line.rfind("STRING ", 0) == 0 ? std::strtol(line.c_str() + 7, &end, 10) : -1;
    // strtol returns 0 when it finds no digits, so an unmoved end pointer is what tells a missing
    // id from id 0. The id must also be followed by a space or the end of the line: "STRING 12x"
    // is a bad row.
    if (id < 0 || id > 65535 || end == line.c_str() + 7 || (*end != ' ' && *end != '\0')) {
      faults->push_back(path.filename().string() + std::string(": bad row: ") + line);
      continue;
    }
    if (strings.count(id)) faults->push_back(std::string("repeated string id ") + std::to_string(id));
    // Exactly one separating space is removed, so "STRING 7  Tray" keeps one leading space in its
    // text. A row with no text still enters its id with an empty string.
    strings[id] = *end == ' ' ? std::string(end + 1) : std::string();
  }
  return strings;
}

// Each keyword line of the description as the driver's reader splits it: keyword, options
// and value, with the reader's result for the line (0 read, 3 malformed).
struct DescLine {
  int result;
  std::string keyword;
  std::string options;
  std::string value;
};

std::vector<DescLine> ReadDescriptionLines(const std::string &text) {
  std::vector<DescLine> lines;
  LineTokens tokens;
  if (!InitLineTokens(&tokens)) return lines;
  DescriptionReader reader;
  InitDescriptionReader(&reader, reinterpret_cast<const BYTE *>(text.data()), text.size());
  // A token is bytes plus a used length, so the copy goes by that length and needs no terminator.
  // Copying also matters because the same tokens are filled again for the next line.
  auto text_of = [](const DescriptionToken &t) { return std::string(reinterpret_cast<char *>(t.bytes), t.used); };
  for (;;) {
    const int result = ReadDescriptionLine(&tokens, &reader);
    // Only the end of the file or a lack of memory stops the loop. Malformed lines are kept with
    // their result so that the caller can report them.
    if (result == DESC_LINE_END_OF_FILE || result == DESC_LINE_NO_MEMORY) break;
    std::string options = text_of(tokens.option1);
    if (tokens.option2.used > 0) options += std::string(" ") + text_of(tokens.option2);
    lines.push_back({result, text_of(tokens.keyword), options, text_of(tokens.value)});
  }
  FreeLineTokens(&tokens);
  return lines;
}

// The whole parse, with every line the reader refuses or ignores recorded as a fault.
struct ParsedDescription {
  explicit ParsedDescription(const std::string &text) {
    // The members below are initialised before this body runs, so Collect can already append to
    // faults while the parse is going on.
    DescriptionDiagnostics sink = {&ParsedDescription::Collect, this};
    state = DescParseBytes(reinterpret_cast<const BYTE *>(text.data()), text.size(), nullptr, &sink);
  }
  // The object owns the parse state, so headers, blocks and statements reached through it may be
  // used only while the object lives.
  ~ParsedDescription() { FreeDescriptionParseState(state); }
  // Static because the sink takes a plain function pointer; the object travels in the user
  // argument.
  static void Collect(void *user, DWORD line, const char *reason) {
    static_cast<ParsedDescription *>(user)->faults.push_back(std::string("line ") + std::to_string(line) + std::string(": ") + reason);
  }
  DescriptionParseState *state = nullptr;
  std::vector<std::string> faults;
};

// Keeps the low byte of each character, which is enough for comparing with ASCII text. A null
// pointer gives an empty string.
std::string Narrow(const WCHAR *text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// Every statement of a block and of the blocks nested in it.
void CollectStatements(const CommandBlock *block, std::vector<const CommandStatement *> *out) {
  if (block == nullptr) return;
  for (const CommandStatement *list : {block->thenStatements, block->elseStatements}) {
    for (const CommandStatement *s = list; s != nullptr; s = s->next) {
      out->push_back(s);
      // The kind must be checked before the cast, since it tells which structure the statement
      // really is. A nested command is listed before its own contents, and a null block ends the
      // recursion.
      if (s->kind == STATEMENT_COMMAND) CollectStatements(reinterpret_cast<const CommandTypeStatement *>(s)->block, out);
    }
  }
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
  // Runs before every test, so each one has its own manifest and entries added by Get do not carry
  // over.
  void SetUp() override {
    std::vector<std::string> faults;
    manifest_ = ParseIni(ReadHost((kSampleDir / "install.ini").string()), &faults);
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
  }
  const std::string &Get(const std::string &section, const std::string &key) {
    // Indexing a map adds what is missing, so an absent key reads as an empty string, and asking
    // for it also creates its section.
    return manifest_[section][key];
  }
  std::string DescriptionText() { return ReadHost((kDriverDir / Get("Driver", "DataFile")).string()); }
  IniFile manifest_;
};

TEST_F(SamplePrinterTest, ManifestNamesFilesThatTheInstallationProvides) {
  for (const char *section : {"Driver", "Libraries", "Printer", "PrinterData"}) {
    // These checks come before any call to Get, which would create a missing section and make the
    // count succeed.
    EXPECT_TRUE(manifest_.count(section)) << section;
  }
  std::string raw = ReadHost((kSampleDir / "install.ini").string());
  // Tabs and bytes outside printable ASCII fail here; the cast prints the offending byte as a
  // number.
  for (char c : raw) ASSERT_TRUE(c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F)) << int(c);

  // Every library row is one of the three built libraries, each mapped once.
  std::set<std::string> libraries;
  std::set<std::string> provided = DriverFiles();
  for (const auto &[file, library] : manifest_["Libraries"]) {
    EXPECT_TRUE(library == "korvui" || library == "korvgr" || library == "korvexc") << library;
    EXPECT_TRUE(libraries.insert(library).second) << library;
    // The name is tested before it is added to the set. Afterwards the set holds both driver files
    // and library names, so the manifest may refer to either kind.
    EXPECT_FALSE(provided.count(Lower(file))) << file << " is both a library and a driver file";
    provided.insert(Lower(file));
  }
  // The file named under Driver is looked up as a key under Libraries, so the two spellings must
  // agree in case as well, unlike the lower-cased lookups further down.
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
  ParsedDescription description(DescriptionText());
  ASSERT_NE(description.state, nullptr);
  std::string resName = Narrow(description.state->header->uiResDllName);
  ASSERT_GE(resName.size(), 2u);
  std::string help = Get("Driver", "HelpFile");
  // The dot itself is kept, so "abc.hlp" becomes "abc.dll".
  std::string helpLibrary = help.substr(0, help.rfind('.') + 1) + "dll";

  size_t dot = resName.rfind('.');
  ASSERT_GE(dot, 2u);
  // The common library's name is derived from the language library's by position before the dot:
  // the fourth character back becomes 'C' and the last two become 'X', while the third back is
  // kept. "abcdeus.dll" turns into "abcCeXX.dll".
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
    // The derived names may differ in case from the files on disk, so the folder is scanned and
    // compared in lower case instead of opening the name directly.
    if (Lower(entry.path().filename().string()) == Lower(helpLibrary)) {
      helpStrings = ReadResourceStrings(entry.path(), &faults);
    }
    if (Lower(entry.path().filename().string()) == Lower(common)) {
      // The strings are not needed here; the call is made for the faults it records.
      ReadResourceStrings(entry.path(), &faults);
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.front();

  for (long id : {15000L, 15001L, 15002L}) {
    // These ids need actual text in both libraries. Indexing adds a missing id as an empty entry,
    // which cannot mislead the count checks below because none of their ranges includes these ids.
    EXPECT_FALSE(language[id].empty()) << id;
    EXPECT_FALSE(helpStrings[id].empty()) << id;
  }
  // Both ends are inclusive: {29, 37} covers nine ids and {13379, 13379} just one. For these,
  // presence is enough and an empty text passes.
  struct Range { long first, last; };
  const Range decorated[] = {{29, 37},       {109, 118},     {153, 154},     {752, 753},
                             {813, 821},     {13273, 13276}, {13379, 13379}, {13383, 13383},
                             {13708, 13723}, {50017, 50025}};
  for (const Range &range : decorated) {
    for (long id = range.first; id <= range.last; ++id) EXPECT_TRUE(language.count(id)) << id;
  }
}

TEST_F(SamplePrinterTest, DescriptionReadsCleanAndItsCommandGroupsResolve) {
  std::string raw = DescriptionText();
  ASSERT_FALSE(raw.empty());
  EXPECT_EQ(raw.back(), '\n') << "the last line is only read when a line end follows it";
  ParsedDescription description(raw);
  ASSERT_NE(description.state, nullptr);
  for (const std::string &fault : description.faults) ADD_FAILURE() << fault;
  const DescriptionParseState *state = description.state;
  EXPECT_EQ(state->openKeyword, nullptr) << "feature left open";
  // The compiled cache is written only for a description of the driver's own version.
  EXPECT_EQ(Narrow(state->header->fileVersion), "9.00");

  std::map<std::string, int> groups;
  // A second pass over the same text, line by line, because the check on how the words are spaced
  // needs the raw values rather than the parsed blocks.
  for (const DescLine &line : ReadDescriptionLines(raw)) {
    EXPECT_EQ(line.result, 0) << line.keyword;
    if (line.keyword != "CommandGroup") continue;
    std::vector<std::string> words = Words(line.value);
    ASSERT_GE(words.size(), 2u);
    ++groups[words[0]];
    // A statement word written against its colon is misread without a report.
    for (const std::string &word : words) {
      // Words are split at white space, so "Type : x" yields a separate colon and passes, while
      // "Type: x" yields "Type:" and fails.
      EXPECT_TRUE(word != "Type:" && word != "Command:" && word != "ElseIf:") << "the colon must stand apart: " << word;
    }
  }
  for (const char *group : {"JobStart", "JobEnd", "PageStart", "PageEnd", "DocReset"}) {
    // A group that never appeared is created with a count of 0, so this catches missing groups as
    // well as repeated ones.
    EXPECT_EQ(groups[group], 1) << group;
  }
  const DescriptionHeader *h = state->header;
  for (const CommandBlock *block : {h->jobStart, h->jobEnd, h->pageStart, h->pageEnd, h->docReset}) {
    EXPECT_NE(block, nullptr);
  }

  // A statement that names a feature the description lacks, or a string it does not carry,
  // makes the rendering library fail the page; check every reference in the groups.
  std::vector<const CommandStatement *> statements;
  for (const CommandBlock *block : {h->jobStart, h->jobEnd, h->pageStart, h->pageEnd, h->docReset})
    CollectStatements(block, &statements);
  // Keeps the loop below from passing merely because few or no statements were collected.
  EXPECT_GT(statements.size(), 20u);
  for (const CommandStatement *s : statements) {
    if (s->kind == STATEMENT_GROUP_TYPE) {
      const GroupTypeStatement *g = reinterpret_cast<const GroupTypeStatement *>(s);
      bool found = false;
      for (const FeatureNode *n = h->firstNode; n != nullptr && !found; n = n->next)
        found = n->featureIndex == g->featureIndex && n->variant == g->number;
      EXPECT_TRUE(found) << "feature " << g->featureIndex << " variant " << g->number;
    } else if (s->kind == STATEMENT_STRING_TYPE) {
      // The field can hold an id or a length; here it is taken as an id and looked up in the
      // description's command strings.
      const DWORD id = static_cast<DWORD>(reinterpret_cast<const StringTypeStatement *>(s)->stringIdOrLength);
      bool found = false;
      for (const CommandString *c = state->commandStrings; c != nullptr && !found; c = c->next) found = c->id == id;
      EXPECT_TRUE(found) << "command string " << id;
    } else if (s->kind == STATEMENT_COMMAND) {
      const CommandBlock *block = reinterpret_cast<const CommandTypeStatement *>(s)->block;
      // A nested command's block carries the number of its judge, which must lead to an entry in
      // the parsed state.
      EXPECT_NE(FindJudgeByNumber(state, static_cast<DWORD>(block->judge)), nullptr) << "Judge " << block->judge;
    }
  }
}

}  // namespace
