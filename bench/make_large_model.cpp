// Writes a large model description from the template tables, for the benchmarks and the
// tests of a description of the full size: one feature per setting that carries a rule
// feature, many rules over them, paper geometry and the five command groups.
#include <cstdio>
#include <string>
#include <vector>

#include "settings_item.h"
#include "template_tables.h"

namespace {

// How much of each kind the description holds.
constexpr int kJudges = 1000;
constexpr int kItems = 600;
// Transact 300 names Cond900 and Cond901, so kJudges must stay at least three times this count
// plus one.
constexpr int kTransacts = 300;  // and as many Actions
// The Cancel answers name Transacts up to twice this count, here Tr100, so kTransacts must not
// fall below that.
constexpr int kAlerts = 50;      // and as many AlertActions
constexpr int kPapers = 20;
constexpr int kGroupFeatures = 24;  // features emitted by the job-start group

const char *const kPaperFeature = "QPD_IDC_PRESET_CHOICE_PAPERSIZE";
// Indexed together with the dpi computed in WriteFeature (300 << r); the two must list the same
// resolutions in the same order.
const char *const kResolutions[] = {"300", "600", "1200"};
const char *const kOrientations[] = {"IDC_PRESET_RADIO_PORTRAIT", "IDC_PRESET_RADIO_LANDSCAPE"};

// Points into the template tables and copies no text. Empty options with boolean false mean a
// Numeric feature.
struct Feature {
  const char *name;
  std::vector<const Symbol *> options;  // the feature's symbol group; empty for Boolean and Numeric
  bool boolean = false;
};

bool IsBitItem(const SettingItem &item) {
  const DWORD type = ITEM_TYPE(&item);
  return type >= ITEM_TYPE_BIT0 && type <= ITEM_TYPE_BIT31;
}

// A symbol an option line can name: its name reads as one word of the rule language and
// finds a symbol of the same value (names shared by groups of equal values are fine).
bool NamesItsOption(const Symbol &s) {
  if (s.name == nullptr || s.name[0] == 0 || (s.name[0] >= '0' && s.name[0] <= '9')) return false;
  for (const char *c = s.name; *c != 0; ++c) {
    const bool alnum = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9');
    if (!alnum && *c != '_' && *c != '@') return false;
  }
  const Symbol *found = FindSymbolByName(s.name);
  // Values are compared in their low 16 bits. A name whose lookup ends at another value is turned
  // down, as the option line would then stand for the wrong value.
  return found != nullptr && static_cast<WORD>(found->symbolValue) == static_cast<WORD>(s.symbolValue);
}

// Keeps the order of the item table. A feature's position in the result becomes its F number and
// is what the rules and command groups pick by, so a change of order changes the whole
// description.
std::vector<Feature> CollectFeatures(int *groups) {
  std::vector<Feature> features;
  const SettingItemTable *items = GetTemplateItemTable();
  const SymbolTable *symbols = GetTemplateValueSymbolTable();
  *groups = 0;
  for (WORD i = 0; i < items->count; ++i) {
    const SettingItem &item = items->items[i];
    if (item.featureIndex == 0) continue;
    const RuleFeature *rule = FindRuleFeatureByIndex(static_cast<DWORD>(item.featureIndex));
    if (rule == nullptr || rule->name == nullptr) continue;
    Feature f;
    f.name = rule->name;
    for (SHORT s = 0; s < symbols->count; ++s) {
      const Symbol &sym = symbols->entries[s];
      if (sym.featureIndex != item.featureIndex || sym.isSettingValue != 1 || !NamesItsOption(sym)) continue;
      bool repeated = false;  // a second symbol of the same value would be the same option
      // The first symbol of a value in table order wins, and the first one kept also becomes the
      // feature's default.
      for (const Symbol *o : f.options) repeated = repeated || static_cast<WORD>(o->symbolValue) == static_cast<WORD>(sym.symbolValue);
      if (!repeated) f.options.push_back(&sym);
    }
    // The item's type matters only when no symbol was kept: a bit item becomes Boolean, another
    // one Numeric, while a bit item with usable symbols stays a list.
    if (!f.options.empty()) ++*groups;
    else f.boolean = IsBitItem(item);
    features.push_back(f);
  }
  return features;
}

// The text is an argument and not the format, so the percent signs of the command strings are
// written exactly as given.
void Line(FILE *out, const std::string &text) { std::fprintf(out, "%s\n", text.c_str()); }

// Writes one of three forms: a list, a Boolean or a Numeric. The position n goes into the PJL
// variable name, F0, F1 and so on, which keeps the commands of different features apart.
void WriteFeature(FILE *out, const Feature &f, int n) {
  const bool paper = std::string(f.name) == kPaperFeature;
  if (!f.options.empty()) {
    Line(out, std::string("*OpenUI *") + f.name + (paper ? ": PickPage" : ": PickOne"));
    Line(out, std::string("*OptionCommand: { \"@PJL SET F") + std::to_string(n) + " = \" \" <0D0A>\" }");
    Line(out, std::string("*Default") + f.name + ": " + f.options.front()->name);
    for (const Symbol *o : f.options) Line(out, std::string("*") + f.name + " " + o->name + ": \"" + o->name + "\"");
    if (paper) {
      for (size_t p = 0; p < f.options.size() && p < static_cast<size_t>(kPapers); ++p) {
        // Sizes are in tenths of a millimetre, 254 to the inch, and grow with p so that no two
        // papers are alike: 1000 by 1400, then 1050 by 1470.
        const int w = 1000 + static_cast<int>(p) * 50, l = 1400 + static_cast<int>(p) * 70;
        const std::string name = f.options[p]->name;
        Line(out, "*PageMMValue Paper " + name + ": \"" + std::to_string(w) + " " + std::to_string(l) + "\"");
        for (int r = 0; r < 3; ++r) {
          const int dpi = 300 << r;
          // Integer division drops the fraction: paper 0 at 300 dpi gives dw 1181 and dl 1653. The
          // margin m is a sixth of an inch, here 50 dots.
          const int dw = w * dpi / 254, dl = l * dpi / 254, m = dpi / 6;
          for (int o = 0; o < 2; ++o) {
            const int width = o == 0 ? dw : dl, length = o == 0 ? dl : dw;
            // Margins, then the area inside them, then the full sheet. Paper 0 at 300 dpi in
            // portrait gives 50 50 1081 1553 1181 1653; landscape swaps width and length.
            Line(out, "*PageValue Paper " + name + ": " + kResolutions[r] + " " + kOrientations[o] + " \"" +
                          std::to_string(m) + " " + std::to_string(m) + " " + std::to_string(width - 2 * m) + " " +
                          std::to_string(length - 2 * m) + " " + std::to_string(width) + " " + std::to_string(length) +
                          "\"");
          }
        }
      }
    }
  } else if (f.boolean) {
    Line(out, std::string("*OpenUI *") + f.name + ": Boolean");
    Line(out, std::string("*Default") + f.name + (n % 2 == 0 ? ": False" : ": True"));
    Line(out, std::string("*") + f.name + " True: \"@PJL SET F" + std::to_string(n) + " = ON <0D0A>\"");
    Line(out, std::string("*") + f.name + " False: \"@PJL SET F" + std::to_string(n) + " = OFF <0D0A>\"");
  } else {
    Line(out, std::string("*OpenUI *") + f.name + ": Numeric");
    Line(out, "*NumericValue: \"1 0 0 9999 0 0 1\"");
  }
  Line(out, "*CloseUI");
}

// The value a rule compares a feature with: an option of its group, or a number.
std::string ValueOf(const Feature &f, int n) {
  // Wraps around the group: with three options, n = 7 picks the one at position 1. n must not be
  // negative.
  if (!f.options.empty()) return f.options[static_cast<size_t>(n) % f.options.size()]->name;
  return f.boolean ? std::to_string(n % 2) : std::to_string(n % 10);
}

// Builds the name alone; the caller keeps n within 1 to kJudges, or the rule would refer to a
// Judge that is never written.
std::string Judge(int n) { return "Cond" + std::to_string(n); }

// Each kind of rule is written after the kinds it names: Judges, Actions, Transacts, Items,
// AlertActions, Alerts, then the Exclusive table. Positions are taken modulo the number of
// features and of list features, so the template must yield at least one list feature.
void WriteRules(FILE *out, const std::vector<Feature> &features) {
  const int count = static_cast<int>(features.size());
  std::vector<int> lists;  // positions of the list features
  for (int i = 0; i < count; ++i)
    if (!features[static_cast<size_t>(i)].options.empty()) lists.push_back(i);
  // Judges: a comparison of one feature, every fifth joined with an earlier Judge.
  for (int j = 1; j <= kJudges; ++j) {
    const Feature &f = features[static_cast<size_t>((j * 7) % count)];
    std::string text = std::string(f.name) + (j % 3 == 0 ? " != " : " == ") + ValueOf(f, j);
    // Cond10 becomes Cond7 && (...). The earlier number j - 3 is never a multiple of five, so a
    // joined Judge refers to a plain one and chains stay one level deep.
    if (j % 5 == 0 && j > 5) text = Judge(j - 3) + " && (" + text + ")";
    Line(out, "*Judge " + std::to_string(j) + "=" + Judge(j) + ": " + text);
  }
  // Actions and the Transacts that run them.
  for (int a = 1; a <= kTransacts; ++a) {
    const Feature &f = features[static_cast<size_t>((a * 11) % count)];
    Line(out, "*Action " + std::to_string(a) + "=Set" + std::to_string(a) + ": { " + f.name + " " + ValueOf(f, a + 1) +
                  " }");
  }
  // Two pairs of condition and Action: Tr1 holds Cond3 Set1 Cond4 Set2. The modulo brings the last
  // one, Tr300, back to Set1.
  for (int t = 1; t <= kTransacts; ++t)
    Line(out, "*Transact " + std::to_string(t) + "=Tr" + std::to_string(t) + ": { " + Judge(t * 3) + " Set" +
                  std::to_string(t) + " " + Judge(t * 3 + 1) + " Set" + std::to_string((t % kTransacts) + 1) + " }");
  // Items: options of the list features, in turn.
  for (int i = 1; i <= kItems; ++i) {
    // Taken from the list features alone, because an Item needs an option name and ValueOf gives a
    // number for the others.
    const Feature &f = features[static_cast<size_t>(lists[static_cast<size_t>(i) % lists.size()])];
    Line(out, "*Item " + std::to_string(i) + "=Itm" + std::to_string(i) + ": { " + ValueOf(f, i) + " " + Judge(i) +
                  " " + (i % 2 == 0 ? Judge(i + 1) : std::string("NULL")) + " NULL }");
  }
  // Alerts with their answers.
  const AlertTable *alerts = GetTemplateAlertTable();
  for (int a = 1; a <= kAlerts; ++a)
    Line(out, "*AlertAction " + std::to_string(a) + "=Ans" + std::to_string(a) + ": { IDOKBUTTON Tr" +
                  std::to_string(a) + " NULL NULL IDCANCELBUTTON Tr" + std::to_string(a + kAlerts) + " NULL NULL }");
  for (int a = 1; a <= kAlerts; ++a)
    Line(out, "*Alert " + std::to_string(a) + "=Warn" + std::to_string(a) + ": { " + Judge(a * 5) + " " +
                  alerts->entries[(a - 1) % alerts->count].name + " MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce Ans" +
                  std::to_string(a) + " }");
  // One Exclusive row per feature; the list features carry the Items.
  Line(out, "*Exclusive: {");
  int item = 0;
  for (int i = 0; i < count; ++i) {
    const Feature &f = features[static_cast<size_t>(i)];
    // The remainder is taken before 1 is added, so the result stays within 1 to kJudges: row 4
    // gets Cond53.
    const std::string disable = i % 4 == 0 ? Judge(1 + (i * 13) % kJudges) : "NULL";
    const std::string hide = i % 9 == 0 ? Judge(1 + (i * 17) % kJudges) : "NULL";
    const std::string itemRef =
        !f.options.empty() && item < kItems ? "Itm" + std::to_string(++item) : std::string("NULL");
    // Rows count from 0 and rule names from 1, so row 0 gets Warn1 and Tr1; rows past the last
    // Alert or Transact get NULL.
    const std::string alert = i < kAlerts ? "Warn" + std::to_string(i + 1) : "NULL";
    const std::string transact = i < kTransacts ? "Tr" + std::to_string(i + 1) : "NULL";
    Line(out, std::string("    ") + f.name + " " + disable + " " + hide + " " + itemRef + " " + alert + " " + transact +
                  " NULL NULL");
  }
  Line(out, "}");
}

// The groups refer to the command strings by number, so renumbering a string means changing its
// StringType lines too.
void WriteCommands(FILE *out, const std::vector<Feature> &features) {
  Line(out, "*CommandString 1: \"<1B>%%-12345X@PJL <0D0A>\"");
  Line(out, "*CommandString 2: \"@PJL ENTER LANGUAGE = KORV <0D0A>\"");
  Line(out, "*CommandString 3: \"@PJL SET KORVPAGE = END <0D0A>\"");
  Line(out, "*CommandString 4: \"<1B>%%-12345X@PJL EOJ <0D0A><1B>%%-12345X\"");
  Line(out, "*CommandString 5: \"<1B>%%-12345X@PJL RESET <0D0A>\"");
  Line(out, "*CommandGroup: JobStart {");
  Line(out, "    Type : StringType 1");
  // Rounded down, so the last position, 23 * step, stays inside the list: 100 features give step 4
  // and positions 0 to 92. With fewer than 24 features the step is 0 and the first one is
  // repeated.
  const int step = static_cast<int>(features.size()) / kGroupFeatures;
  for (int g = 0; g < kGroupFeatures; ++g) {
    const Feature &f = features[static_cast<size_t>(g * step)];
    // True for g = 5, 11, 17 and 23: these features are emitted under Cond6, Cond12, Cond18 and
    // Cond24, with string 2 as the other branch.
    if (g % 6 == 5) {
      Line(out, "    Command : " + Judge(g + 1) + " {");
      Line(out, std::string("        Type : GroupType ") + f.name + " 0");
      Line(out, "    }");
      Line(out, "    Else {");
      Line(out, "        Type : StringType 2");
      Line(out, "    }");
    } else {
      Line(out, std::string("    Type : GroupType ") + f.name + " 0");
    }
  }
  Line(out, "    Type : FontType");
  Line(out, "    Type : StringType 2");
  Line(out, "}");
  Line(out, "*CommandGroup: PageStart {");
  Line(out, std::string("    Type : GroupType ") + kPaperFeature + " 0");
  Line(out, "}");
  Line(out, "*CommandGroup: PageEnd {");
  Line(out, "    Type : StringType 3");
  Line(out, "}");
  Line(out, "*CommandGroup: JobEnd {");
  Line(out, "    Type : StringType 4");
  Line(out, "}");
  Line(out, "*CommandGroup: DocReset {");
  Line(out, "    Type : StringType 5");
  Line(out, "}");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_large_model OUTPUT\n");
    return 2;
  }
  int groups = 0;
  const std::vector<Feature> features = CollectFeatures(&groups);
  // With no features the file is not opened at all, so an existing output is left as it was; both
  // failures share the message below.
  FILE *out = features.empty() ? nullptr : std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "make_large_model: cannot write %s\n", argv[1]);
    return 1;
  }
  size_t options = 0;
  for (const Feature &f : features) options += f.options.size();
  Line(out, "*% Large model description made from the template tables: one feature per setting with a rule feature.");
  Line(out, "*FileVersion: 9.00");
  Line(out, "*UIResDLLName: \"QV7LWRus.dll\"");
  Line(out, "*ExcDepDLLName: \"QV7LW140.DLL\"");
  for (size_t i = 0; i < features.size(); ++i) WriteFeature(out, features[i], static_cast<int>(i));
  Line(out, "*DeviceFonts: IDList { {\"Courier\" 1} {\"CG Times\" 2} {\"Univers\" 3} }");
  WriteRules(out, features);
  WriteCommands(out, features);
  // fclose writes out the text still buffered, so a failure at that point must reach the exit
  // code.
  const bool written = std::fclose(out) == 0;
  std::printf("make_large_model: %zu features (%d lists), %zu options\n", features.size(), groups, options);
  return written ? 0 : 1;
}
