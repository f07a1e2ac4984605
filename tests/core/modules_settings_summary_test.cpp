// The settings summary: the four definitions as composed and resolved, the lines each
// condition keeps or drops on the sample printer's full context, the closing of a summary
// (last line, empty text lines, the "etc" line) and the edit that is set only when it changed.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modules/modules.h"
#include "persistence_store_fixture.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "template_tables.h"

namespace {

// Index 0 stands for no feature here, and an index that finds nothing gives the same empty text,
// so a table row can write "" for an unused switch or value.
const char *FeatureName(WORD index) {
  const RuleFeature *f = index != 0 ? FindRuleFeatureByIndex(index) : nullptr;
  return f != nullptr ? f->name : "";
}

TEST(SummaryDefinitions, ComposedAsListedAndEveryNameResolves) {
  // The streamed call runs only when the expectation fails, so the message then prints the name
  // that did not resolve.
  EXPECT_EQ(FindUnresolvedSummaryName(), nullptr) << FindUnresolvedSummaryName();
  const std::pair<DWORD, WORD> counts[] = {
      {SUMMARY_STATUS, 28}, {SUMMARY_MAINTENANCE, 98}, {SUMMARY_LOCKED, 182}, {SUMMARY_VERSION, 10}};
  for (const auto &c : counts) {
    const SummaryDefinition *d = GetSummaryDefinition(c.first);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tag, SUMMARY_DEFINITION_TAG);
    EXPECT_EQ(d->count, c.second) << c.first;
  }
  // The definitions are indexed from 0, so the count itself is the first index past them and must
  // give null.
  EXPECT_EQ(GetSummaryDefinition(SUMMARY_DEFINITION_COUNT), nullptr);
  const SummaryDefinition *locked = GetSummaryDefinition(SUMMARY_LOCKED);
  struct Line {
    WORD number;  // from 1
    WORD label;
    const char *switchName;
    const char *valueName;
  };
  const Line lines[] = {
      {1, 1001, "", "QPD_IDC_PRESET_CHOICE_SOURCETRAY"},
      {29, 13403, "", "QPD_IDC_BASIC_EDIT_SCALE"},
      {43, 254, "QPD_IDC_EDIT_CHOICE_NUP", ""},
      {44, 1201, "", "QPD_IDC_EDIT_CHOICE_NUP_KIND"},
      {16, 13386, "", "QPD_IDC_PRINTTYPE_EDIT_USERID"},
      {17, 13387, "", "QPD_IDC_PRINTTYPE_EDIT_USERID"},
      {63, 13406, "", "QPD_IDC_STAMP_IMAGE_EDIT_FILE"},
      {155, 240, "", "QPD_IDC_USER_QUALITY_CHOICE_RESOLUTION"},
      {182, 1115, "", "QPD_ContrastImage"},
  };
  for (const Line &line : lines) {
    const SummaryEntry &e = locked->entries[line.number - 1];
    EXPECT_EQ(e.label, line.label) << line.number;
    EXPECT_STREQ(FeatureName(e.switchFeature), line.switchName) << line.number;
    EXPECT_STREQ(FeatureName(e.valueFeature), line.valueName) << line.number;
  }
  for (WORD i = 0; i < locked->count; ++i) EXPECT_NE(locked->entries[i].label, 1026) << "M line 33 is left out";
}

// The sample printer's full context with a language library whose labels read "L<id>:" and
// whose option names read "O<id>", so each line of a summary names its entry.
class SettingsSummaryTest : public korvtest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Three repeats give a line such as "L256:L256:L256:", which Labels still reads as one label
    // because it looks only at the start of a line.
    UseLabelLibrary(3);
  }
  // Rewrites the library: every label of the definitions `repeat` times "L<id>:".
  void UseLabelLibrary(int repeat) {
    // The test library is a text file with lines of the form "STRING <id> <text>". The rewrite
    // keeps every other line, drops those of the collected ids and appends new ones, so running it
    // again with another repeat count replaces the earlier labels.
    const std::string path = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QV7LWRus.dll");
    std::ifstream in(path, std::ios::binary);
    std::stringstream kept;
    // A set, because the same label occurs in several entries and must be written to the library
    // once.
    std::set<unsigned> ids;
    for (DWORD which = 0; which < SUMMARY_DEFINITION_COUNT; ++which) {
      const SummaryDefinition *d = GetSummaryDefinition(which);
      for (WORD i = 0; i < d->count; ++i) ids.insert(d->entries[i].label);
    }
    // 855 is an option name, not a label. Its text starts with "O", so Labels does not count it as
    // a line of its own.
    ids.insert(855);
    std::string line;
    const std::regex stringLine("^STRING ([0-9]+) .*");
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_match(line, m, stringLine) && ids.count(static_cast<unsigned>(std::stoul(m[1]))) != 0) continue;
      kept << line << "\n";
    }
    for (unsigned id : ids) {
      if (id == 855) {
        kept << "STRING 855 O855\n";
        continue;
      }
      std::string text;
      for (int r = 0; r < repeat; ++r) text += "L" + std::to_string(id) + ":";
      // The last colon is cut off and put back, so for id 256 and a repeat of 2 the text is
      // "L256:L256:".
      kept << "STRING " << id << " " << text.substr(0, text.size() - 1) << ":\n";
    }
    // The same path is opened for writing next, so the reader is closed first.
    in.close();
    // The temporary stream is destroyed at the end of this statement, which writes the file out
    // before the cache is purged.
    std::ofstream(path, std::ios::binary) << kept.str();
    // Contexts cached before the rewrite are dropped, so a test that changes the library must do
    // it before it calls FullContext.
    PurgeContextCache(TRUE);
  }
  DriverContext *FullContext() {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
    if (ctx == nullptr) return nullptr;
    // The context is recorded before its settings and model are checked, so it is in the list even
    // when the test gets null.
    contexts_.push_back(ctx);
    if (ctx->settings == nullptr || ctx->model == nullptr) return nullptr;
    SetSettingRaw(ctx, kQdmLanguageID, 1);
    return ctx;
  }
  static std::u16string Build(DriverContext *ctx, DWORD which) {
    // The buffer is filled with "#", so a NUL found at the returned length was written by the call
    // and is not left over from the initialisation.
    std::u16string text(SUMMARY_TEXT_CHARS, u'#');
    const DWORD length = BuildSummaryText(ctx, GetSummaryDefinition(which), &text[0], SUMMARY_TEXT_CHARS);
    EXPECT_EQ(text[length], u'\0');
    text.resize(length);
    return text;
  }
  // The labels of the lines, in order ("L<id>:" starts a line).
  static std::vector<unsigned> Labels(const std::u16string &text) {
    std::vector<unsigned> out;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find(u"\r\n", at);
      if (end == std::u16string::npos) end = text.size();
      // At most five characters after the "L" are read. "L13386:" gives "13386", and "L256:L256:"
      // gives "256:L", where stoul stops at the colon and returns 256. A label of six digits would
      // be cut.
      if (text[at] == u'L') out.push_back(static_cast<unsigned>(std::stoul(std::string(text.begin() + at + 1, text.begin() + end).substr(0, 5))));
      at = end + 2;
    }
    return out;
  }
  static size_t Count(const std::vector<unsigned> &labels, unsigned label) {
    size_t n = 0;
    for (unsigned l : labels) n += l == label ? 1 : 0;
    return n;
  }
};

TEST_F(SettingsSummaryTest, WatermarkLinesFollowTheKindAndTheOccurrence) {
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  struct Case {
    DWORD on;
    DWORD kind;
    std::vector<unsigned> once;     // shown exactly once
    std::vector<unsigned> absent;
  };
  // Setting 60 switches the group and 117 picks the kind. Labels such as 1021, 1030 and 1033 have
  // entries for more than one kind, so a count of exactly 1 proves that the entries of the other
  // kinds were dropped.
  const Case cases[] = {
      {0, 1, {256}, {1021, 1022, 1025, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1203}},
      {1, 1, {256, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033, 1203}, {1034, 1035, 1036}},
      {1, 2, {1021, 1030, 1031, 1032, 1033, 1034}, {1022, 1029, 1035, 1036, 1203}},
      {1, 3, {1033, 1035, 1036}, {1021, 1030, 1031, 1032, 1034, 1022, 1203}},
  };
  for (const Case &c : cases) {
    // Both settings are written in each case, so the order of the cases does not matter although
    // they share one context.
    SetSettingRaw(ctx, 60, c.on);
    SetSettingRaw(ctx, 117, c.kind);
    const std::vector<unsigned> labels = Labels(Build(ctx, SUMMARY_MAINTENANCE));
    for (unsigned l : c.once) EXPECT_EQ(Count(labels, l), 1u) << "60=" << c.on << " 117=" << c.kind << " label " << l;
    for (unsigned l : c.absent) EXPECT_EQ(Count(labels, l), 0u) << "60=" << c.on << " 117=" << c.kind << " label " << l;
  }
  // Which occurrence is shown: the image group's 1030 comes after its stamp-type line 1021.
  SetSettingRaw(ctx, 60, 1);
  SetSettingRaw(ctx, 117, 2);
  std::vector<unsigned> labels = Labels(Build(ctx, SUMMARY_MAINTENANCE));
  // The lambda holds labels by reference, so after the list is assigned again below it searches
  // the new one.
  auto at = [&](unsigned l) { return std::find(labels.begin(), labels.end(), l) - labels.begin(); };
  EXPECT_EQ(at(1030), at(1021) + 1) << "the image position follows the second stamp-type line";
  EXPECT_EQ(at(1034), at(1030) + 1);
  // The overlay's page line is the third 1033 (row 50), after the overlay's own lines.
  SetSettingRaw(ctx, 117, 3);
  labels = Labels(Build(ctx, SUMMARY_MAINTENANCE));
  EXPECT_EQ(at(1033), at(1036) + 1);
}

TEST_F(SettingsSummaryTest, EqualityEitherOrAndOsClassRows) {
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  struct Case {
    std::vector<std::pair<DWORD, DWORD>> set;
    DWORD which;
    std::vector<unsigned> shown;
    std::vector<unsigned> absent;
  };
  // Setting 707 acts differently in two summaries: the value 2 drops 1057 from the maintenance
  // list but keeps 13182 in the status list, where 3 drops it. For 95, the values 1 and 4 choose
  // between two pairs of labels, and 67 at 0 hides the pair even though 95 is 1.
  const Case cases[] = {
      {{{87, 3}}, SUMMARY_MAINTENANCE, {1006, 1007}, {1008}},
      {{{87, 1}}, SUMMARY_MAINTENANCE, {1008}, {1006, 1007}},
      {{{67, 1}, {95, 1}}, SUMMARY_MAINTENANCE, {1037, 1047, 1049}, {1048, 1050}},
      {{{67, 1}, {95, 4}}, SUMMARY_MAINTENANCE, {1048, 1050}, {1047, 1049}},
      {{{67, 0}, {95, 1}}, SUMMARY_MAINTENANCE, {}, {1037, 1047, 1049}},
      {{{209, 2}}, SUMMARY_LOCKED, {13386}, {13387, 13400}},
      {{{209, 1}}, SUMMARY_LOCKED, {13387}, {13386, 13400}},
      {{{707, 1}}, SUMMARY_MAINTENANCE, {1057}, {}},
      {{{707, 2}}, SUMMARY_MAINTENANCE, {}, {1057}},
      {{{707, 3}}, SUMMARY_STATUS, {}, {13182}},
      {{{707, 2}}, SUMMARY_STATUS, {13182}, {}},
  };
  for (const Case &c : cases) {
    // Settings are not put back between cases, so a case must set whatever its own labels depend
    // on. The message below reads set[0], so a case needs at least one setting.
    for (const auto &[id, value] : c.set) SetSettingRaw(ctx, id, value);
    const std::vector<unsigned> labels = Labels(Build(ctx, c.which));
    // At least once, since a shown label may belong to more than one entry.
    for (unsigned l : c.shown) EXPECT_GE(Count(labels, l), 1u) << "label " << l << " after setting " << c.set[0].first;
    for (unsigned l : c.absent) EXPECT_EQ(Count(labels, l), 0u) << "label " << l << " after setting " << c.set[0].first;
  }
}

TEST_F(SettingsSummaryTest, OptionListNamesTheOptionsOfTheSettings) {
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  // On comes before off, so the second pass proves that the option name goes away again in the
  // same context.
  for (DWORD on : {1u, 0u}) {
    SetSettingRaw(ctx, 10058, on);
    const std::u16string text = Build(ctx, SUMMARY_LOCKED);
    const size_t label = text.find(u"L13442:");
    ASSERT_NE(label, std::u16string::npos);
    // The option names follow the label's line up to the next label.
    const size_t end = text.find(u"\r\nL", label);
    // The two extra characters keep the closing "\r\n", so the search for a whole "O855" line also
    // matches when it is the last option.
    const std::u16string options = text.substr(label, end - label + 2);
    const bool listed = options.find(u"\r\nO855\r\n") != std::u16string::npos;
    EXPECT_EQ(listed, on == 1) << "10058 = " << on;
  }
}

TEST_F(SettingsSummaryTest, LastLineAndEmptyTextLines) {
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  // The first two texts get fixed values, so the user code is the only one of the three that is
  // empty in the first build.
  SetItemString(ctx, FindItemById(ctx, 10271), u"1.0");
  SetItemString(ctx, FindItemById(ctx, 10272), u"2.0");
  SetItemString(ctx, FindItemById(ctx, kQdmUserCode), u"");
  std::u16string text = Build(ctx, SUMMARY_VERSION);
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), u"\r\n\r\n") << "an empty user code gives an empty last line";
  // The empty text takes its label along: the line stays, but 13335 is not on it.
  EXPECT_EQ(Count(Labels(text), 13335), 0u);
  SetItemString(ctx, FindItemById(ctx, kQdmUserCode), u"U1");
  text = Build(ctx, SUMMARY_VERSION);
  EXPECT_NE(text.substr(text.size() - 2), u"\r\n");
  EXPECT_EQ(Labels(text).back(), 13335u);
  const std::u16string status = Build(ctx, SUMMARY_STATUS);
  EXPECT_NE(status.substr(status.size() - 2), u"\r\n") << "no line break after the last line";
  // 28 is the entry count of the status definition, so each entry has given a labelled line. This
  // needs 707 at a value other than 3, which would drop 13182.
  EXPECT_EQ(Labels(status).size(), 28u) << "the status list has no conditions on this printer";
}

TEST_F(SettingsSummaryTest, AnOverlongSummaryEndsWithEtcWithinItsBuffer) {
  // The library is rewritten before the context exists. Forty repeats of "L13386:" make 40 * 7 =
  // 280 characters.
  UseLabelLibrary(40);  // about 280 characters a line
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  const std::u16string text = Build(ctx, SUMMARY_LOCKED);
  EXPECT_LT(text.size(), SUMMARY_TEXT_CHARS);
  // The closing is ten characters long: a line break, five middle dots and "etc".
  const std::u16string etc = u"\r\n\u30FB\u30FB\u30FB\u30FB\u30FBetc";
  ASSERT_GE(text.size(), etc.size());
  EXPECT_EQ(text.substr(text.size() - etc.size()), etc);
  // A small buffer is never overrun, and still ends in a terminated text.
  std::u16string small(300, u'#');
  const DWORD length = BuildSummaryText(ctx, GetSummaryDefinition(SUMMARY_LOCKED), &small[0], 300);
  // The length leaves out the terminator, so it can be 299 at most in a buffer of 300.
  EXPECT_LT(length, 300u);
  EXPECT_EQ(small[length], u'\0');
}

// Counts WM_SETTEXT reaching an edit.
int g_setTexts = 0;
WNDPROC g_editProc = nullptr;
// The message is passed on after counting, so the edit still takes the text and GetWindowTextW can
// read it back.
LRESULT CALLBACK CountingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) ++g_setTexts;
  return CallWindowProcW(g_editProc, w, message, wParam, lParam);
}

TEST_F(SettingsSummaryTest, TheEditIsSetOnlyWhenItsTextChanged) {
  DriverContext *ctx = FullContext();
  ASSERT_NE(ctx, nullptr);
  Page *page = FindPageById(ctx, 1020);
  ASSERT_NE(page, nullptr);
  Control control{};
  control.dlgItemId = 2248;
  // For this control the extra pointer carries the summary definition, which is why it is cast to
  // the field's WORD pointer type.
  control.extra = reinterpret_cast<const WORD *>(GetSummaryDefinition(SUMMARY_STATUS));
  HWND edit = CreateWindowExW(0, u"Edit", u"", ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // The call returns the procedure it replaces. It must be stored before the next message reaches
  // the edit, because CountingProc forwards to it.
  g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  control.window = edit;
  // 707 starts at 3, which keeps 13182 out, so the later change to 2 is sure to alter the status
  // text.
  SetSettingRaw(ctx, 707, 3);
  g_setTexts = 0;
  OnSettingsSummaryCommand(ctx, page, &control, WM_PAINT, 0, 0, nullptr);
  EXPECT_EQ(g_setTexts, 1);
  WCHAR shown[SUMMARY_TEXT_CHARS];
  GetWindowTextW(edit, shown, SUMMARY_TEXT_CHARS);
  EXPECT_EQ(std::u16string(shown), Build(ctx, SUMMARY_STATUS));
  OnSettingsSummaryCommand(ctx, page, &control, WM_PAINT, 0, 0, nullptr);
  EXPECT_EQ(g_setTexts, 1) << "the same text is not set again";
  OnSettingsSummaryCommand(ctx, page, &control, WM_TIMER, 0, 0, nullptr);
  SetSettingRaw(ctx, 707, 2);  // brings line 13182 in
  OnSettingsSummaryCommand(ctx, page, &control, WM_TIMER, 0, 0, nullptr);
  EXPECT_EQ(g_setTexts, 1) << "only WM_PAINT builds";
  OnSettingsSummaryCommand(ctx, page, &control, WM_PAINT, 0, 0, nullptr);
  EXPECT_EQ(g_setTexts, 2);
  // Without a definition: the window's own text, "\n" made a line break in a multi-line edit.
  control.extra = nullptr;
  // The source text holds a backslash and an "n" as two characters, not a newline.
  SetWindowTextW(edit, u"one\\ntwo");
  // SetWindowTextW itself goes through CountingProc, so the count is cleared after it.
  g_setTexts = 0;
  BuildSettingsSummaryText(ctx, page, &control);
  GetWindowTextW(edit, shown, SUMMARY_TEXT_CHARS);
  EXPECT_EQ(std::u16string(shown), u"one\r\ntwo");
  // The converted text has no "\n" pair left to replace, so the second call sets nothing and the
  // count stays at 1.
  BuildSettingsSummaryText(ctx, page, &control);
  EXPECT_EQ(g_setTexts, 1);
  BuildSettingsSummaryText(ctx, page, nullptr);
  DestroyWindow(edit);
}

}  // namespace
