// Features of a model description: nodes, variants and Identity features, options and
// defaults, numeric, string, paper and slot values, and the lines refused by type.
#include <cstring>
#include <string>
#include <vector>

#include "model_test_util.h"

namespace {

// QPD_OptionDuplex (index 32, setting 10014), QPD_RADIOLIST_1 (547, setting 7),
// QPD_RADIOLIST_2 (600, setting 7), QPD_IDC_PRESET_CHOICE_PAPERSIZE (541, setting 8).
const char kOrientation[] =
    "*OpenUI *QPD_RADIOLIST_1: PickOne\n"
    "*DefaultQPD_RADIOLIST_1: IDC_PRESET_RADIO_LANDSCAPE\n"
    "*QPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"P\"\n"
    "*QPD_RADIOLIST_1 IDC_PRESET_RADIO_LANDSCAPE: \"L\"\n"
    "*QPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"again\"\n"
    "*CloseUI\n";

// The payload is an untyped pointer whose real record depends on the feature type, so this cast
// holds just for list features such as PickOne. Boolean, String and Numeric nodes keep other
// records there, and the tests below cast those themselves. The node is dereferenced unchecked, so
// test it for null first.
FeatureOption *Options(const FeatureNode *node) { return static_cast<FeatureOption *>(node->payload); }

}  // namespace

// The description names its default before it lists any option, so the symbol can't become a
// position until the options are known. It also declares the portrait option twice, with commands
// "P" and "again", to show which one survives.
TEST(ModelFeatures, OptionsDefaultsAndTheSettingSlot) {
  ParsedModel model(kOrientation);
  ASSERT_NE(model.state(), nullptr);
  EXPECT_TRUE(model.diagnostics().empty());
  FeatureNode *node = model.node(0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->featureIndex, 547);
  EXPECT_EQ(node->settingId, 7);
  EXPECT_EQ(node->type, 1);
  // The slot table starts at setting 1, so setting n sits at index n - 1: setting 7 is found at
  // index 6. The slot must hold the very node, not a copy.
  EXPECT_EQ(model.header()->lowIds[7 - 1], node);
  // A repeated option keeps its first declaration; the default became a position.
  ASSERT_EQ(ListLength(Options(node)), 2);
  // The cast compares just the low 16 bits of the option id.
  EXPECT_EQ(static_cast<WORD>(Options(node)->optionId), 2026);
  EXPECT_EQ(Bytes(Options(node)->command), "P");
  // Positions count from 0 over the distinct options: portrait is 0 and landscape 1. The repeated
  // portrait line adds no position, otherwise later options would shift.
  EXPECT_EQ(node->defaultIndex, 1);
  // The lookup takes a setting id and turns the stored position back into an option id, so callers
  // get the id of the second option and not the 1 kept in the node.
  EXPECT_EQ(GetParseFeatureDefault(7, model.header()), Options(node)->next->optionId);
  // No feature with setting 8 is open in this description, so its lookup gives 0 rather than
  // failing.
  EXPECT_EQ(GetParseFeatureDefault(8, model.header()), 0u);
  // Setting 0 has no slot: 0 - 1 would point before the table, so the lookup has to handle it
  // before indexing.
  EXPECT_EQ(GetParseFeatureDefault(0, model.header()), 0u);
}

// The type word is a set of bits. An unrecognised word counts as PickOne, and TypeUnknown adds
// 0x2000 to the type before it, so "FontTbl | TypeUnknown" gives 0x0401 + 0x2000 = 0x2401.
// Standing alone it gives 0x2000 without the PickOne bit. The bar works here with or without
// spaces around it, unlike in a StringValue line.
TEST(ModelFeatures, TypeWords) {
  struct Row {
    const char *value;
    WORD type;
  };
  const Row rows[] = {
      {"PickOne", 0x0001},          {"Whatever", 0x0001},        {"PickMany", 0x0002}, {"Boolean", 0x0004},
      {"Numeric", 0x0008},          {"String", 0x0010},          {"PickPage", 0x0101}, {"PickSlot", 0x0201},
      {"FontTbl", 0x0401},          {"FontTbl | TypeUnknown", 0x2401},
      {"PickOne|TypeUnknown", 0x2001}, {"TypeUnknown", 0x2000},
  };
  for (const Row &row : rows) {
    // The feature has no option lines, yet its node must still exist after the close, since the
    // type is read from it.
    ParsedModel model(std::string("*OpenUI *QPD_RADIOLIST_1: ") + row.value + "\n*CloseUI\n");
    ASSERT_NE(model.node(0), nullptr) << row.value;
    EXPECT_EQ(model.node(0)->type, row.type) << row.value;
  }
}

// The default is a known symbol, but not one of this feature's options. The position then falls
// back to 0, which is the same value a default naming the first option would give, so the node
// can't tell the two cases apart.
TEST(ModelFeatures, DefaultNamingAMissingOptionGivesTheFirstPosition) {
  ParsedModel model(
      "*OpenUI *QPD_RADIOLIST_1: PickOne\n"
      "*DefaultQPD_RADIOLIST_1: IDS_PAPERSIZE_A4\n"
      "*QPD_RADIOLIST_1: IDList { IDC_PRESET_RADIO_PORTRAIT {IDC_PRESET_RADIO_LANDSCAPE \"L\"} }\n"
      "*CloseUI\n");
  FeatureNode *node = model.node(0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->defaultIndex, 0);
  ASSERT_EQ(ListLength(Options(node)), 2);
  // An IDList entry may be a bare symbol or a braced pair. The bare one leaves its command null,
  // so code that sends commands must allow for that; the braced one carries "L".
  EXPECT_EQ(Options(node)->command, nullptr);
  EXPECT_EQ(Bytes(Options(node)->next->command), "L");
}

TEST(ModelFeatures, OpenUiInsideAnOpenFeatureIsRefusedAndTheLinesStayWithTheFirst) {
  ParsedModel model(
      "*OpenUI *QPD_RADIOLIST_1: PickOne\n"
      "*OpenUI *QPD_OptionDuplex: Boolean\n"
      "*QPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT: \"P\"\n"
      "*DefaultQPD_OptionDuplex: True\n"
      "*CloseUI\n"
      "*OpenUI *QPD_Unknown_Feature: PickOne\n"
      "*OpenUI QPD_RADIOLIST_1: PickOne\n");
  ASSERT_NE(model.state(), nullptr);
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{2, 4, 6, 7}));
  // None of the three refused open lines left a node behind.
  EXPECT_EQ(ListLength(model.header()->firstNode), 1);
  EXPECT_EQ(ListLength(Options(model.node(0))), 1);
}

// Nodes stand in the order in which they were opened, so the indexes 0 to 3 below follow the text.
// The joined text has 15 lines: 2 for the paper feature, 6 from the shared description, 4 for the
// variant and 3 for the Identity lines.
TEST(ModelFeatures, VariantsAndIdentityFeatures) {
  ParsedModel model(std::string(
      "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE 3: PickPage\n"  // no main node yet: a main node
      "*CloseUI\n") + kOrientation +
      "*OpenUI *QPD_RADIOLIST_1 2: Boolean\n"
      "*OptionCommand: { \"own\" }\n"
      "*DefaultQPD_RADIOLIST_1: IDC_PRESET_RADIO_PORTRAIT\n"
      "*CloseUI\n"
      "*OpenUI *QPD_RADIOLIST_2: Identity *QPD_RADIOLIST_1\n"
      "*CloseUI\n"
      "*OpenUI *QPD_OptionDuplex: Identity QPD_RADIOLIST_1\n");
  ASSERT_NE(model.state(), nullptr);
  FeatureNode *paper = model.node(0);
  FeatureNode *main = model.node(1);
  FeatureNode *variant = model.node(2);
  FeatureNode *identity = model.node(3);
  ASSERT_NE(identity, nullptr);
  // The line asked for variant 3, but with no main node to copy the number is dropped to 0 and the
  // node takes the slot of setting 8 like an ordinary feature.
  EXPECT_EQ(paper->variant, 0);
  EXPECT_EQ(paper->type, 0x0101);
  EXPECT_EQ(model.header()->lowIds[8 - 1], paper);
  // The variant copies its main node (type word of its own line unread) but not its slot.
  EXPECT_EQ(variant->variant, 2);
  // Boolean on the variant's own line would have given 0x0004.
  EXPECT_EQ(variant->type, 0x0001);
  // Both nodes point at one option list, so a change made through either shows in the other.
  // Default and commands are held per node: the variant moves to position 0 and gains "own", while
  // the main node keeps position 1 and no command.
  EXPECT_EQ(variant->payload, main->payload);
  EXPECT_EQ(variant->defaultIndex, 0);
  EXPECT_EQ(Bytes(variant->optionCommands->first), "own");
  EXPECT_EQ(main->optionCommands, nullptr);
  EXPECT_EQ(main->defaultIndex, 1);
  // The Identity feature shares the options and takes the slot of its own setting.
  EXPECT_EQ(identity->featureIndex, 600);
  // In an Identity node this field holds the feature index of its source, 547, and not a variant
  // number. Code that reads it must look at the 0x1000 bit of the type first.
  EXPECT_EQ(identity->variant, 547);
  // The source's type with the Identity bit added: 0x0001 + 0x1000.
  EXPECT_EQ(identity->type, 0x1001);
  EXPECT_EQ(identity->payload, main->payload);
  EXPECT_EQ(identity->defaultIndex, 1);
  // Both radio lists have setting 7, so the later Identity node replaces the main node in slot 6,
  // and a lookup by setting now reaches the Identity node.
  EXPECT_EQ(model.header()->lowIds[7 - 1], identity);
  // An Identity value without "*name" is refused.
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{15}));
}

// Each of these three types keeps its own record in the payload, so the casts must follow the type
// on the open line. The default lookup must also read a different field for each type.
TEST(ModelFeatures, BooleanStringAndNumericValues) {
  ParsedModel model(
      "*OpenUI *QPD_OptionDuplex: Boolean\n"
      "*DefaultQPD_OptionDuplex: True\n"
      "*QPD_OptionDuplex True: \"ON\"\n"
      "*QPD_OptionDuplex False: \"OFF\"\n"
      "*CloseUI\n"
      "*OpenUI *QPD_DeviceName: String\n"
      "*StringValue: 8 Numeric | Password\n"
      "*DefaultQPD_DeviceName: IDS_PAPERSIZE_A5\n"
      "*CloseUI\n"
      "*OpenUI *QPD_IDC_PRESET_EDIT_COPIES: Numeric\n"
      "*NumericValue: 12 \"1 2 3 4 5 6 7\"\n"
      "*CloseUI\n");
  ASSERT_NE(model.state(), nullptr);
  EXPECT_TRUE(model.diagnostics().empty());
  const BooleanRecord *b = static_cast<const BooleanRecord *>(model.node(0)->payload);
  // The default line comes before the True and False lines, so adding the commands must not reset
  // it.
  EXPECT_EQ(b->defaultValue, 1u);
  EXPECT_EQ(Bytes(b->trueCommand), "ON");
  EXPECT_EQ(Bytes(b->falseCommand), "OFF");
  // A Boolean's default is the value itself, with no step from position to option id as in a list.
  EXPECT_EQ(GetParseFeatureDefault(10014, model.header()), 1u);
  const StringRecord *s = static_cast<const StringRecord *>(model.node(1)->payload);
  EXPECT_EQ(s->number, 8);
  EXPECT_EQ(s->charClass, 4);
  EXPECT_EQ(s->displayFlags, 0x100);
  // The default of a String feature is a symbol stored as its number: IDS_PAPERSIZE_A5 is 42.
  EXPECT_EQ(s->defaultValue, 42);
  EXPECT_EQ(GetParseFeatureDefault(1, model.header()), 42u);
  const NumericRecord *n = static_cast<const NumericRecord *>(model.node(2)->payload);
  // The fields don't follow the order of the line. The number before the quotes goes first, then
  // quoted number 1, then 5, 6 and 7, then the place of an eighth, which is absent and stays 0,
  // and last 2, 3 and 4.
  const NumericRecord expected = {12, 1, 5, 6, 7, 0, 2, 3, 4};
  // Comparing the whole record also checks the field that no number filled, so it must be zeroed
  // and not left as it was.
  EXPECT_EQ(std::memcmp(n, &expected, sizeof(expected)), 0);
  // The default is the second quoted number, not the first.
  EXPECT_EQ(GetParseFeatureDefault(12, model.header()), 2u);
}

// The flag is found only when the bar has spaces around it: "Numeric|Password" still gives class
// 4, but flags 0. An unknown class word gives 1, the same as MultiByte, while a missing one gives
// 0. An unknown flag word gives 0 and leaves the number and class intact.
TEST(ModelFeatures, StringValueClassAndFlagWords) {
  struct Row {
    const char *value;
    WORD number, charClass, flags;
  };
  const Row rows[] = {
      {"8 Numeric | Password", 8, 4, 0x100}, {"8 Numeric|Password", 8, 4, 0},
      {"31 MultiByte", 31, 1, 0},            {"5 Odd | Strange", 5, 1, 0},
      {"7", 7, 0, 0},                        {"9 Small ShowCapital | ShowSmall", 9, 0x10, 0x400},
  };
  for (const Row &row : rows) {
    ParsedModel model(std::string("*OpenUI *QPD_DeviceName: String\n*StringValue: ") + row.value + "\n*CloseUI\n");
    const StringRecord *s = static_cast<const StringRecord *>(model.node(0)->payload);
    ASSERT_NE(s, nullptr) << row.value;
    EXPECT_EQ(s->number, row.number) << row.value;
    EXPECT_EQ(s->charClass, row.charClass) << row.value;
    EXPECT_EQ(s->displayFlags, row.flags) << row.value;
  }
}

// A second line replaces the record as a whole. It has just two numbers, 0 and 600, and 600 lands
// in the seventh field; were the old values merged, 3 to 8 would remain in the others.
TEST(ModelFeatures, RepeatedNumericValueClearsAndRefills) {
  ParsedModel model(
      "*OpenUI *QPD_IDC_PRESET_EDIT_COPIES: Numeric\n"
      "*NumericValue: \"1 2 3 4 5 6 7 8 9\"\n"
      "*NumericValue: \"0 600\"\n"
      "*CloseUI\n");
  const NumericRecord *n = static_cast<const NumericRecord *>(model.node(0)->payload);
  const NumericRecord expected = {0, 0, 0, 0, 0, 0, 600, 0, 0};
  EXPECT_EQ(std::memcmp(n, &expected, sizeof(expected)), 0);
}

// Lines count from 1 and the first SlotPaper value spans two of them, so the last refused line is
// 17. The refused page values fail one rule each: neither numbers nor condition (7), resolution 0
// (8), unknown orientation (9), unknown condition feature (10) and a paper that is not an option
// here (11).
TEST(ModelFeatures, PaperValuesAndSlotPapers) {
  ParsedModel model(
      "*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE: PickPage\n"
      "*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
      "*PageMMValue Paper IDS_PAPERSIZE_A4: \"2100 2970\"\n"
      "*PageValue Paper IDS_PAPERSIZE_A4: 300 IDC_PRESET_RADIO_PORTRAIT \"1 2 3 4 5 6\"\n"
      "*PageValue Paper IDS_PAPERSIZE_A4: IDS_PAPERSIZE_A5 IDC_PRESET_RADIO_LANDSCAPE QPD_OptionDuplex True \"7 -8\"\n"
      "*PageValue Paper IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT QPD_OptionDuplex False\n"
      "*PageValue Paper IDS_PAPERSIZE_A4: 600 IDC_PRESET_RADIO_PORTRAIT\n"
      "*PageValue Paper IDS_PAPERSIZE_A4: 0 IDC_PRESET_RADIO_PORTRAIT \"1\"\n"
      "*PageValue Paper IDS_PAPERSIZE_A4: 300 NotASymbol \"1\"\n"
      "*PageValue Paper IDS_PAPERSIZE_A4: 300 IDC_PRESET_RADIO_PORTRAIT QPD_NoSuchFeature 1 \"1\"\n"
      "*PageValue Paper IDS_PAPERSIZE_A5: 300 IDC_PRESET_RADIO_PORTRAIT \"1\"\n"
      "*CloseUI\n"
      "*OpenUI *QPD_IDC_PRESET_CHOICE_SOURCETRAY: PickSlot\n"
      "*QPD_IDC_PRESET_CHOICE_SOURCETRAY: IDList { IDS_SOURCE_AUTO IDS_SOURCE_TRAY1 }\n"
      "*SlotPaper Slot IDS_SOURCE_AUTO: { IDS_PAPERSIZE_A4\n IDS_PAPERSIZE_A5 }\n"
      "*SlotPaper Slot IDS_SOURCE_TRAY1: { IDS_PAPERSIZE_A4 NotAPaper }\n"
      "*CloseUI\n");
  ASSERT_NE(model.state(), nullptr);
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{7, 8, 9, 10, 11, 17}));
  // A paper option begins with the common option record, so the list head can be read as the
  // larger type. This holds for PickPage lists; the same cast on a plain list would read past its
  // options.
  const PageOption *a4 = reinterpret_cast<const PageOption *>(model.node(0)->payload);
  EXPECT_EQ(a4->mmWidth, 2100);
  EXPECT_EQ(a4->mmLength, 2970);
  ASSERT_EQ(ListLength(a4->pageValues), 3);
  const PageValueEntry *first = a4->pageValues;
  EXPECT_EQ(first->resolution, 300);
  EXPECT_EQ(first->orientation, 2026);
  EXPECT_EQ(first->conditionFeature, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(first->numbers[i], i + 1);
  const PageValueEntry *second = first->next;
  // A resolution may be written as a symbol, which is stored as its number, here 42.
  EXPECT_EQ(second->resolution, 42);
  // The condition is stored as a feature index, 32, although that feature is not opened in this
  // description.
  EXPECT_EQ(second->conditionFeature, 32);
  EXPECT_EQ(second->conditionValue, 1);
  EXPECT_EQ(second->numbers[1], -8);
  EXPECT_EQ(second->numbers[2], 0);
  EXPECT_EQ(second->next->conditionFeature, 32);
  // False is stored as 0, so a zero value doesn't mean "no condition"; a zero conditionFeature
  // does. This entry has no numbers and is kept because it has a condition.
  EXPECT_EQ(second->next->conditionValue, 0);
  EXPECT_EQ(second->next->numbers[0], 0);
  const SlotOption *autoSlot = reinterpret_cast<const SlotOption *>(model.node(1)->payload);
  ASSERT_EQ(autoSlot->paperCount, 2);
  EXPECT_EQ(autoSlot->papers[0], 41);
  EXPECT_EQ(autoSlot->papers[1], 42);
  const SlotOption *tray = reinterpret_cast<const SlotOption *>(autoSlot->base.next);
  // One unknown paper refuses the whole line, so the valid A4 before it is not kept either.
  EXPECT_EQ(tray->paperCount, 0);
  EXPECT_EQ(tray->papers, nullptr);
}

// Two groups are checked: list features that already hold an option, which must come through
// unchanged, and features with single values, which must not gain a record.
TEST(ModelFeatures, LinesThatDoNotFitTheFeatureTypeAreRefused) {
  // Each line would write a record of another type: past a 24-byte option, over a list's
  // first option or past an 8-byte String record.
  struct Row {
    const char *type;
    const char *line;
  };
  const Row listRows[] = {
      {"PickOne", "*PageValue P IDS_PAPERSIZE_A4: 300 IDC_PRESET_RADIO_PORTRAIT \"1 2 3 4 5 6\""},
      {"PickOne", "*PageMMValue P IDS_PAPERSIZE_A4: \"2100 2970\""},
      {"PickOne", "*SlotPaper S IDS_PAPERSIZE_A4: { IDS_PAPERSIZE_A4 }"},
      {"PickOne", "*TTFS F IDS_PAPERSIZE_A4: IDList { {\"Arial\" \"Helvetica\"} }"},
      {"PickSlot", "*PageValue P IDS_PAPERSIZE_A4: 300 IDC_PRESET_RADIO_PORTRAIT \"1 2 3 4 5 6\""},
      {"FontTbl", "*SlotPaper S IDS_PAPERSIZE_A4: { IDS_PAPERSIZE_A4 }"},
      {"PickPage", "*TTFS F IDS_PAPERSIZE_A4: IDList { {\"Arial\" \"Helvetica\"} }"},
      {"PickOne", "*NumericValue: \"1 2 3 4 5 6 7 8\""},
      {"PickMany", "*NumericValue: \"1 2 3 4 5 6 7 8\""},
      {"PickOne", "*StringValue: 8 Numeric | Password"},
  };
  for (const Row &row : listRows) {
    const std::string text = std::string("*OpenUI *QPD_IDC_PRESET_CHOICE_PAPERSIZE: ") + row.type +
                             std::string("\n*QPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n") + row.line + "\n*CloseUI\n";
    ParsedModel model(text);
    ASSERT_NE(model.state(), nullptr);
    EXPECT_EQ(model.lines(), (std::vector<DWORD>{3})) << row.type << " " << row.line;
    const FeatureOption *option = Options(model.node(0));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(static_cast<WORD>(option->optionId), 41) << row.line;
    EXPECT_EQ(Bytes(option->command), "A4") << row.line;
    EXPECT_EQ(option->next, nullptr) << row.line;
  }
  const Row valueRows[] = {
      {"String", "*NumericValue: \"1 2 3 4 5 6 7 8\""},
      {"Boolean", "*NumericValue: \"1 2 3 4 5 6 7 8\""},
      {"Numeric", "*StringValue: 8 Numeric | Password"},
      {"Boolean", "*StringValue: 8 Numeric | Password"},
  };
  for (const Row &row : valueRows) {
    ParsedModel model(std::string("*OpenUI *QPD_DeviceName: ") + row.type + std::string("\n") + row.line + "\n*CloseUI\n");
    EXPECT_EQ(model.lines(), (std::vector<DWORD>{2})) << row.type << " " << row.line;
    // The payload stays null, so the type is checked before a record is made.
    EXPECT_EQ(model.node(0)->payload, nullptr) << row.type << " " << row.line;
  }
  // Option lines belong to list and Boolean features only.
  for (const char *type : {"Numeric", "String"}) {
    ParsedModel model(std::string("*OpenUI *QPD_DeviceName: ") + type +
                      "\n*QPD_DeviceName True: \"x\"\n*QPD_DeviceName: IDList { IDS_PAPERSIZE_A4 }\n*CloseUI\n");
    // Both ways of declaring options, the single line and the IDList, are refused.
    EXPECT_EQ(model.lines(), (std::vector<DWORD>{2, 3})) << type;
    EXPECT_EQ(model.node(0)->payload, nullptr) << type;
  }
}

// Names are kept as UTF-16 text. The third line has no quotes, so it is refused and the name from
// the first line stays.
TEST(ModelFeatures, LibraryNames) {
  ParsedModel model("*UIResDLLName: \"QV7LWRus.dll\"\n*ExcDepDLLName: \"X.DLL\"\n*UIResDLLName: none\n");
  ASSERT_NE(model.header()->uiResDllName, nullptr);
  EXPECT_EQ(std::u16string(model.header()->uiResDllName), u"QV7LWRus.dll");
  EXPECT_EQ(std::u16string(model.header()->excDepDllName), u"X.DLL");
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{3}));
}
