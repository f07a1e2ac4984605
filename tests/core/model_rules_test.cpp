// The rule language: numbers and references, the Judge compiler and its check, and the
// braced statements with their entry records.
#include <string>
#include <vector>

#include "model_test_util.h"

namespace {

// The code of the Judge on the last line of `text`, or "rejected".
std::string CompileLast(const std::string &text, DWORD number) {
  ParsedModel model(text);
  // A rejected Judge is not in the model, so the lookup gives null.
  const JudgeProgram *judge = model.judge(number);
  return judge != nullptr ? JudgeText(judge->code, judge->codeLength) : "rejected";
}

// The line end is needed: a last line without one is not taken, and the Judge would look rejected
// for the wrong reason.
std::string Compile(const std::string &expression) { return CompileLast(std::string("*Judge 1: ") + expression + "\n", 1); }

}  // namespace

TEST(ModelRules, RuleNumbers) {
  struct Row {
    const char *text;
    int number;
  };
  // Digits are gathered across letters, so "x1y2" gives 12, and a minus sign between them still
  // negates: "1-2" gives -12. A blank or an equals sign after the digits stops the reading. Text
  // without digits gives 0, and 4294967297 wraps at 32 bits to 1.
  const Row rows[] = {
      {"Judge12", 12}, {"1-2", -12}, {"12=Paper", 12}, {"abc", 0}, {"", 0}, {"4 5", 4},
      {"x1y2", 12},    {"4294967297", 1},
  };
  for (const Row &row : rows) EXPECT_EQ(ParseRuleNumber(row.text), row.number) << row.text;
}

TEST(ModelRules, RuleReferences) {
  struct Row {
    const char *text;
    DWORD reference;
  };
  // The kind sits in the upper 16 bits and the number in the lower ones, so "Judge7" is 0x10007.
  // "AlertAction3" must not be taken for an Alert, whose word it begins with. Kind 7 marks an
  // unknown word, and the match is case-sensitive. "JudgeA" has the kind but no digits, so its
  // number is 0.
  const Row rows[] = {
      {"Judge7", 0x10007},    {"Item2", 0x20002},     {"Action9", 0x30009}, {"Transact5", 0x40005},
      {"AlertAction3", 0x60003}, {"Alert3", 0x50003}, {"NULL", 0},          {"Foo", 0x70000},
      {"judge7", 0x70000},    {"JudgeA", 0x10000},
  };
  for (const Row &row : rows) EXPECT_EQ(ParseRuleReference(row.text), row.reference) << row.text;
}

TEST(ModelRules, JudgesCompileLeftToRightIntoPostfixCode) {
  struct Row {
    const char *expression;
    const char *code;
  };
  // In each pair 1 reads a setting, 2 is a constant and 3 is an operator; {3,10} ends the code.
  // Operators have no precedence: in "a == x && b == 1" the second == finds && waiting and appends
  // it first, which gives (a == x && b) == 1. Brackets around the second comparison keep it whole.
  // Constants keep 16 bits, so 70000 becomes 70000 - 65536 = 4464.
  const Row rows[] = {
      {"QPD_qdmDorvask != QDMDORVASK_OFF", "{1,704}{2,0}{3,2}{3,10}"},
      {"(QPD_qdmDorvask != QDMDORVASK_OFF)", "{1,704}{2,0}{3,2}{3,10}"},
      {"QPD_RADIOLIST_1 == IDC_PRESET_RADIO_PORTRAIT && (QPD_OptionDuplex == 1)",
       "{1,7}{2,2026}{3,1}{1,10014}{2,1}{3,1}{3,3}{3,10}"},
      {"QPD_RADIOLIST_1 == IDC_PRESET_RADIO_PORTRAIT && QPD_OptionDuplex == 1",
       "{1,7}{2,2026}{3,1}{1,10014}{3,3}{2,1}{3,1}{3,10}"},
      {"(QPD_OptionDuplex == 1) || (QPD_RADIOLIST_1 != 0)", "{1,10014}{2,1}{3,1}{1,7}{2,0}{3,2}{3,4}{3,10}"},
      {"!(QPD_OptionDuplex == 1)", "{1,10014}{2,1}{3,1}{3,5}{3,10}"},
      {"!QPD_OptionDuplex", "{1,10014}{3,5}{3,10}"},
      {"QPD_OptionDuplex >= 2 && QPD_OptionDuplex <= 3", "{1,10014}{2,2}{3,8}{1,10014}{3,3}{2,3}{3,9}{3,10}"},
      {"QPD_OptionDuplex > 2 || QPD_OptionDuplex < 1", "{1,10014}{2,2}{3,6}{1,10014}{3,4}{2,1}{3,7}{3,10}"},
      {"70000", "{2,4464}{3,10}"},
      // An operator that meets a waiting one appends it first.
      {"(QPD_OptionDuplex) (QPD_RADIOLIST_1) && !", "{1,10014}{1,7}{3,3}{3,5}{3,10}"},
      {"((((QPD_OptionDuplex))))", "{1,10014}{3,10}"},
  };
  for (const Row &row : rows) EXPECT_EQ(Compile(row.expression), row.code) << row.expression;
}

TEST(ModelRules, JudgesThatDoNotCompileOrCheckAreRejected) {
  // The row with the extra closing bracket is already malformed for the line splitter, so its
  // expression does not reach the compiler.
  const char *rejected[] = {
      "(QPD_OptionDuplex == 1",   // unclosed group
      "QPD_OptionDuplex ==",      // an operator without its second operand
      "QPD_OptionDuplex QPD_RADIOLIST_1",  // two values left
      "QPD_OptionDuplex == -1",   // a minus sign ends the expression
      "QPD_OptionDuplex => QPD_RADIOLIST_1",  // no such operator: two values left
      "QPD_OptionDuplex &&! QPD_RADIOLIST_1",
      "QPD_NoSuchName == 1",
      "LaterJudge",
      "",
      "== 1",
      "QPD_OptionDuplex == 1)",
  };
  for (const char *expression : rejected) EXPECT_EQ(Compile(expression), "rejected") << expression;
  // Number 0 means no Judge in the entry records, so no Judge may carry it.
  EXPECT_EQ(CompileLast("*Judge 0: 1 == 1\n", 0), "rejected");
  // There are no digits before the equals sign, so the number is 0 and the name does not help.
  EXPECT_EQ(CompileLast("*Judge x=Name: 1 == 1\n", 0), "rejected");
  // A Judge may use only the Judges accepted before it.
  EXPECT_EQ(CompileLast("*Judge 1: Later\n*Judge 2=Later: 1 == 1\n", 1), "rejected");
  // A token longer than 143 characters matches no name.
  EXPECT_EQ(Compile(std::string("QPD_OptionDuplex == ") + std::string(150, 'Q')), "rejected");
}

TEST(ModelRules, JudgesUseEarlierJudgesByName) {
  const std::string text =
      "*Judge 1=Simplex: QPD_OptionDuplex == 0\n"
      "*Judge 2=Bad: QPD_OptionDuplex ==\n"
      "*Judge 3: !Simplex || Simplex\n"
      "*Judge 4: Bad\n"
      "*Judge 8=Eight: 8\n"
      "*Judge 8=Eight: 9\n"
      "*Judge 5: Eight\n";
  ParsedModel model(text);
  // A Judge used by name is copied in place without its {3,10}. Simplex therefore appears twice as
  // {1,10014}{2,0}{3,1}, the first copy followed by {3,5} for the negation.
  EXPECT_EQ(JudgeText(model.judge(3)->code, model.judge(3)->codeLength), "{1,10014}{2,0}{3,1}{3,5}{1,10014}{2,0}{3,1}{3,4}{3,10}");
  // A name whose Judge was rejected cannot be used.
  EXPECT_EQ(model.judge(4), nullptr);
  EXPECT_EQ(JudgeText(model.judge(5)->code, model.judge(5)->codeLength), "{2,8}{3,10}");
  // The second Judge 8 does not replace the first, whether it is looked up by number or by name.
  EXPECT_EQ(JudgeText(model.judge(8)->code, model.judge(8)->codeLength), "{2,8}{3,10}");
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{2, 4}));
}

// Of two statements with the same name, the first one declared answers to it, however
// many names were listed before and after.
TEST(ModelRules, TheFirstOfTwoSameNamesAnswers) {
  std::string text;
  // The numbers start at 100 to stay clear of Judges 6 to 10 below.
  for (int i = 0; i < 3000; ++i) text += "*Judge " + std::to_string(100 + i) + "=N" + std::to_string(i) + ": 1\n";
  // N2999 and N0 are the last and the first of the long run, so both ends of the name list are
  // searched.
  text += "*Judge 6=Twice: 6\n*Judge 7=Twice: 7\n*Judge 9: Twice\n*Judge 10: N2999 && N0\n";
  ParsedModel model(text);
  ASSERT_NE(model.judge(9), nullptr);
  EXPECT_EQ(JudgeText(model.judge(9)->code, model.judge(9)->codeLength), "{2,6}{3,10}");
  ASSERT_NE(model.judge(10), nullptr);
  EXPECT_EQ(JudgeText(model.judge(10)->code, model.judge(10)->codeLength), "{2,1}{2,1}{3,3}{3,10}");
}

TEST(ModelRules, CheckOfJudgeCode) {
  struct Row {
    std::vector<JudgeToken> code;
    bool valid;
  };
  // A setting or constant puts one value on the stack, a two-sided operator turns two into one,
  // and {3,5} needs one and leaves one. The code must finish with {3,10} while exactly one value
  // is left. {4,0} fails because its kind is unknown.
  const Row rows[] = {
      {{{1, 5}, {3, 10}}, true},
      {{{1, 5}, {3, 5}, {3, 10}}, true},
      {{{3, 5}, {3, 10}}, false},
      {{{1, 5}, {3, 1}, {3, 10}}, false},
      {{{1, 5}, {2, 1}, {3, 10}}, false},
      {{{1, 5}, {2, 1}}, false},
      {{{1, 5}, {4, 0}, {3, 10}}, false},
      {{{3, 10}}, false},
  };
  for (const Row &row : rows) EXPECT_EQ(CheckJudgeProgram(row.code.data(), static_cast<DWORD>(row.code.size())), row.valid);
  // 127 values on the stack are allowed, the 128th is not.
  std::vector<JudgeToken> deep(127, JudgeToken{2, 1});
  // 127 values need 126 two-sided operators to come down to one.
  for (int i = 0; i < 126; ++i) deep.push_back({3, 3});
  deep.push_back({3, 10});
  EXPECT_TRUE(CheckJudgeProgram(deep.data(), static_cast<DWORD>(deep.size())));
  // The extra value and its matching operator keep the code balanced, so the depth of 128 is the
  // sole reason for the refusal.
  deep.insert(deep.begin(), JudgeToken{2, 1});
  deep.insert(deep.end() - 1, JudgeToken{3, 3});
  EXPECT_FALSE(CheckJudgeProgram(deep.data(), static_cast<DWORD>(deep.size())));
  // The function gets no count and has to find the end token itself. Here that is 128 values, 127
  // operators and the end token: 256 tokens of 4 bytes, or 1024 bytes.
  EXPECT_EQ(GetJudgeCodeLength(deep.data()), deep.size() * 4);
  EXPECT_EQ(GetJudgeCodeLength(nullptr), 0u);
}

TEST(ModelRules, CopiedJudgesCannotGrowWithoutBound) {
  // Each Judge doubles the one before; the code stops being accepted at its size limit.
  std::string text = "*Judge 1=J1: QPD_OptionDuplex == 1\n";
  // Judge n takes 2^(n+1) tokens with its end token: 4 for the first, then 8, then 16. Judge 10
  // needs 2048 and is accepted, while Judge 20 would need 2097152. Once one is refused its name is
  // unknown, so those after it fail as well.
  for (int i = 2; i <= 20; ++i)
    text += std::string("*Judge ") + std::to_string(i) + std::string("=J") + std::to_string(i) + std::string(": J") + std::to_string(i - 1) + " && J" +
            std::to_string(i - 1) + "\n";
  ParsedModel model(text);
  ASSERT_NE(model.state(), nullptr);
  EXPECT_NE(model.judge(10), nullptr);
  EXPECT_EQ(model.judge(20), nullptr);
  // codeLength is in bytes, so the token limit is multiplied by the token size.
  for (const JudgeProgram *j = model.state()->judges; j != nullptr; j = j->next)
    EXPECT_LE(j->codeLength, JUDGE_MAX_TOKENS * sizeof(JudgeToken));
}

TEST(ModelRules, BracedStatementsBuildTheirEntries) {
  const std::string text =
      "*Judge 1=On: QPD_OptionDuplex == 1\n"
      "*Item 1=Opts: { IDS_PAPERSIZE_A4 On }\n"
      "*Item 2: { NoSymbol Judge9 On Judge3 IDS_PAPERSIZE_A5 NULL NULL Item1 }\n"
      "*Action 1=Set: { QPD_OptionDuplex 1 QPD_IDD_BASIC 7 QPD_RADIOLIST_1 IDC_PRESET_RADIO_PORTRAIT Nothing Else }\n"
      "*Action 2: { QPD_RADIOLIST_1 Default QPD_OptionDuplex Default }\n"
      "*Transact 1=Go: { On Set NULL Action2 Judge1 Transact1 }\n"
      "*AlertAction 1=Answer: { IDOKBUTTON Go QPD_IDD_BASIC QPD_NoSuch IDNOBUTTON Transact4 Nowhere NULL }\n"
      "*Alert 1: { On QPD_DuplexOnMessage MB_ICONWARNING MB_YESNO AlertDialog Answer On NoMessage MB_ICONSTOP Odd AlertAtOnce AlertAction9 }\n"
      "*Exclusive: { QPD_OptionDuplex On NULL Opts Alert1 Go Transact2 Judge1 }\n"
      "*Exclusive: { QPD_RADIOLIST_1 NULL On }\n";
  ParsedModel model(text);
  ASSERT_NE(model.state(), nullptr);
  // Unknown words such as NoSymbol, Nowhere and Odd are not reported; they leave a neutral value
  // in their field.
  EXPECT_TRUE(model.diagnostics().empty());

  const RuleItemEntry *item = static_cast<const RuleItemEntry *>(model.state()->items->firstEntry);
  // An Item takes its elements in fours: option, disable, hide and third Judge. Item 1 has just
  // two, so the other fields are 0.
  EXPECT_EQ(item->option, 41);
  // A name is resolved to the plain number, here 1 for On. A written reference such as Judge9
  // keeps its kind bits and becomes 0x10009, even if no such Judge exists.
  EXPECT_EQ(item->disableJudge, 1u);
  EXPECT_EQ(item->hideJudge, 0u);
  EXPECT_EQ(item->thirdJudge, 0u);
  EXPECT_EQ(item->next, nullptr);
  const RuleItemEntry *second = static_cast<const RuleItemEntry *>(model.state()->items->next->firstEntry);
  EXPECT_EQ(second->option, 0);
  EXPECT_EQ(second->disableJudge, 0x10009u);  // forward by number
  EXPECT_EQ(second->hideJudge, 1u);
  EXPECT_EQ(second->thirdJudge, 0x10003u);
  EXPECT_EQ(second->next->option, 42);
  EXPECT_EQ(second->next->thirdJudge, 0u);  // an Item reference in a Judge field is none

  const RuleActionEntry *a = static_cast<const RuleActionEntry *>(model.state()->actions->firstEntry);
  // Eight elements make four target and value pairs. The pair of unknown words, Nothing Else,
  // still takes an entry, with 0 in both fields.
  ASSERT_EQ(ListLength(a), 4);
  EXPECT_EQ(a->target, 10014);
  EXPECT_EQ(a->targetKind, ACTION_TARGET_SETTING);
  EXPECT_EQ(a->value, 1);
  EXPECT_EQ(a->next->targetKind, ACTION_TARGET_PAGE);
  EXPECT_NE(a->next->target, 0);
  EXPECT_EQ(a->next->value, 7);
  EXPECT_EQ(a->next->next->target, 7);
  EXPECT_EQ(a->next->next->value, 2026);
  EXPECT_EQ(a->next->next->next->target, 0);
  EXPECT_EQ(a->next->next->next->value, 0);

  const RuleTransactEntry *t = static_cast<const RuleTransactEntry *>(model.state()->transacts->firstEntry);
  EXPECT_EQ(t->judge, 1u);
  EXPECT_EQ(t->action, 1u);
  EXPECT_EQ(t->next->judge, 0u);
  EXPECT_EQ(t->next->action, 0x30002u);
  EXPECT_EQ(t->next->next->judge, 0x10001u);
  // Transact1 is the wrong kind for an action field, so it counts as none.
  EXPECT_EQ(t->next->next->action, 0u);

  const RuleAlertActionEntry *aa = static_cast<const RuleAlertActionEntry *>(model.state()->alertActions->firstEntry);
  // The elements go in fours: button, Transact, page and control. A page or control name that is
  // not known gives 0.
  EXPECT_EQ(aa->button, 1);
  EXPECT_EQ(aa->transact, 1u);
  EXPECT_NE(aa->page, 0);
  EXPECT_EQ(aa->control, 0);
  EXPECT_EQ(aa->next->button, 7);
  EXPECT_EQ(aa->next->transact, 0x40004u);
  EXPECT_EQ(aa->next->page, 0);

  const RuleAlertEntry *alert = static_cast<const RuleAlertEntry *>(model.state()->alerts->firstEntry);
  EXPECT_EQ(alert->judge, 1u);
  EXPECT_NE(alert->message, 0);
  // Icon and button words that give no value become 0xFFFF rather than 0, because 0 is a real
  // button value, MB_OK. The same mark appears for Odd in the second entry.
  EXPECT_EQ(alert->icon, 0xFFFF);
  EXPECT_EQ(alert->buttons, 4);
  EXPECT_EQ(alert->when, 3);
  EXPECT_EQ(alert->alertAction, 1u);
  EXPECT_EQ(alert->next->message, 0);
  EXPECT_EQ(alert->next->icon, 16);
  EXPECT_EQ(alert->next->buttons, 0xFFFF);
  EXPECT_EQ(alert->next->when, 0);
  EXPECT_EQ(alert->next->alertAction, 0x60009u);

  // A second Exclusive line appends its rows.
  const ExclusiveRow *row = model.state()->exclusiveRows;
  ASSERT_EQ(ListLength(row), 2);
  // One Exclusive line makes one row, its elements filling the fields in the order checked here.
  // The second line stops after three elements, so the rest of its row is 0.
  EXPECT_EQ(row->featureIndex, 32);
  EXPECT_EQ(row->disableJudge, 1u);
  EXPECT_EQ(row->hideJudge, 0u);
  EXPECT_EQ(row->item, 1u);
  EXPECT_EQ(row->alert, 0x50001u);
  EXPECT_EQ(row->transact, 1u);
  EXPECT_EQ(row->secondTransact, 0x40002u);
  EXPECT_EQ(row->thirdJudge, 0x10001u);
  EXPECT_EQ(row->next->featureIndex, 547);
  EXPECT_EQ(row->next->hideJudge, 1u);
  EXPECT_EQ(row->next->item, 0u);
}

TEST(ModelRules, ActionDefaultIsTheFeatureDefaultReadSoFar) {
  ParsedModel model(
      "*Action 1: { QPD_RADIOLIST_1 Default }\n"
      "*OpenUI *QPD_RADIOLIST_1: PickOne\n"
      "*DefaultQPD_RADIOLIST_1: IDC_PRESET_RADIO_LANDSCAPE\n"
      "*QPD_RADIOLIST_1: IDList { IDC_PRESET_RADIO_PORTRAIT IDC_PRESET_RADIO_LANDSCAPE }\n"
      "*CloseUI\n"
      "*OpenUI *QPD_OptionDuplex: Boolean\n"
      "*DefaultQPD_OptionDuplex: True\n"
      "*CloseUI\n"
      "*Action 2: { QPD_RADIOLIST_1 Default QPD_OptionDuplex Default QPD_IDD_BASIC Default }\n");
  const RuleActionEntry *before = static_cast<const RuleActionEntry *>(model.state()->actions->firstEntry);
  // This Action comes before the feature is opened, so there is no default to take yet. Reading
  // the feature later does not change it.
  EXPECT_EQ(before->value, 0);
  const RuleActionEntry *after = static_cast<const RuleActionEntry *>(model.state()->actions->next->firstEntry);
  EXPECT_EQ(after->value, static_cast<LONG>(GetParseFeatureDefault(7, model.header())));
  // Keeps the comparison above from passing with 0 on both sides.
  EXPECT_NE(after->value, 0);
  EXPECT_EQ(after->next->value, 1);
  // The target is a page, which has no feature default.
  EXPECT_EQ(after->next->next->value, 0);
}

TEST(ModelRules, StatementsThatAreRejected) {
  ParsedModel model(
      "*Item 0=Zero: { IDS_PAPERSIZE_A4 NULL NULL NULL }\n"      // 1 number 0, its name stays
      "*Item 1: { IDS_PAPERSIZE_A4 Zero }\n"                      // 2 taken
      "*Action 2: QPD_OptionDuplex 1\n"                            // 3 no brace
      "*Transact 3: { NULL Action1 { nested } }\n"                 // 4 taken, nested braces are not elements
      "*Exclusive: } QPD_OptionDuplex {\n"                         // 5 malformed line
      "*Alert 4: ( { ) }\n");                                      // 6 malformed line
  ASSERT_NE(model.state(), nullptr);
  EXPECT_EQ(model.lines(), (std::vector<DWORD>{1, 3, 5, 6}));
  EXPECT_EQ(ListLength(model.state()->items), 1);
  EXPECT_EQ(ListLength(model.state()->actions), 0);
  const RuleTransactEntry *t = static_cast<const RuleTransactEntry *>(model.state()->transacts->firstEntry);
  // The inner braces are skipped, which leaves NULL, Action1 and nested: one full pair and a
  // second one without its action.
  ASSERT_EQ(ListLength(t), 2);
  EXPECT_EQ(t->action, 0x30001u);
  EXPECT_EQ(t->next->judge, 0u);  // "nested" names no Judge
}
