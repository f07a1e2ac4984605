// korvhost judge, rules and conditions: evaluates a rule expression against a printer's full
// context, lists which options of a setting the rules disable or hide now, and prints every
// computed condition after setting the given settings.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "model/description_reader.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/rule_compiler.h"
#include "model/condition_dispatch.h"
#include "model/virtual_conditions.h"
#include "template_tables.h"
#include "platform/windows.h"
#include "settings_item.h"

// Full context kind the commands use (no stored device settings needed).
#define RULES_CONTEXT_KIND 1u

// ---- judge: where an expression stops compiling ----

namespace {

// One token of a rule expression, split as the rule compiler splits it.
struct ExpressionToken {
  size_t start, length;
  char kind;  // 'n' name or number, 'o' operator, '(' or ')', 'x' anything else (ends it)
};

// Digits count as name characters, so a number and a name come out as the same kind. The last
// range covers the six characters from [ to `, the underscore among them.
bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '@' ||
         (c >= '[' && c <= '`');
}

// Walks the text once, left to right, taking the longest run of name characters or operator
// characters as one token and each parenthesis on its own. Text of white space alone gives an
// empty list.
std::vector<ExpressionToken> SplitExpression(const std::string &text) {
  std::vector<ExpressionToken> tokens;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    ExpressionToken t{i, 1, 'x'};
    if (IsNameChar(c)) {
      t.kind = 'n';
      while (i + t.length < text.size() && IsNameChar(static_cast<unsigned char>(text[i + t.length]))) ++t.length;
    } else if (c != 0 && std::strchr("=!&|><", c) != nullptr) {
      // Adjacent operator characters join, so && is one token, not two. The tests against 0 matter
      // because strchr also finds the terminating NUL, which would make a NUL byte pass as an
      // operator.
      t.kind = 'o';
      while (i + t.length < text.size() && text[i + t.length] != 0 && std::strchr("=!&|><", text[i + t.length]) != nullptr)
        ++t.length;
    } else if (c == '(' || c == ')') {
      t.kind = static_cast<char>(c);
    }
    tokens.push_back(t);
    i += t.length;
    if (t.kind == 'x') break;  // the compiler ends the expression there
  }
  return tokens;
}

// True when the text compiles into a whole program.
bool Compiles(DescriptionParseState *state, const std::string &text) {
  DWORD count = 0;
  const JudgeToken *code =
      CompileJudgeExpression(state, reinterpret_cast<const BYTE *>(text.data()), static_cast<DWORD>(text.size()), &count);
  return code != nullptr && CheckJudgeProgram(code, count);
}

// Why and where an expression that does not compile stops: the first token after which no
// ending makes it whole (each prefix is closed with an operand and the open parentheses),
// or its end.
std::string WhereItStops(DescriptionParseState *state, const std::string &text) {
  // Retries the compiler on growing prefixes, one token longer each time. Because the shorter
  // prefixes compiled, the first one that fails points at its last token. Each try goes through
  // the same parse state, which the caller keeps alive.
  const std::vector<ExpressionToken> tokens = SplitExpression(text);
  if (tokens.empty()) return "it is empty";
  int depth = 0;
  for (const ExpressionToken &t : tokens) {
    const std::string word = text.substr(t.start, t.length);
    // Positions are shown counting from 1, so a token at offset 3 is character 4.
    const std::string at = "it stops at character " + std::to_string(t.start + 1) + ", \"" + word + "\"";
    if (t.kind == 'x') break;
    if (t.kind == '(') ++depth;
    // The decrement runs for a closing parenthesis alone, so depth stays the number of open ones;
    // in "1)" it falls to -1 at the second token.
    if (t.kind == ')' && --depth < 0) return at + ": no parenthesis is open";
    std::string prefix = text.substr(0, t.start + t.length);
    // Completes the prefix so that its last token is what gets judged: for "(1 &" depth is 1, so
    // it becomes "(1 & 0)". A prefix ending in a name or a closing parenthesis needs no operand.
    if (t.kind == 'o' || t.kind == '(') prefix += " 0";
    prefix.append(static_cast<size_t>(depth), ')');
    if (Compiles(state, prefix)) continue;
    // A word starting with a digit is a number and is not looked up. For the rest, both lookups
    // must fail before the name is called unknown; a known name in a wrong place gets the plain
    // position.
    if (t.kind == 'n' && (word[0] < '0' || word[0] > '9') && FindRuleFeatureByName(word.c_str()) == nullptr &&
        FindSymbolByName(word.c_str()) == nullptr)
      return at + ": no rule feature or value symbol has that name";
    return at;
  }
  const std::string end = "it stops at character " + std::to_string(text.size() + 1) + ", its end";
  const ExpressionToken &last = tokens.back();
  if (depth > 0) return end + ", with " + std::to_string(depth) + (depth == 1 ? " parenthesis" : " parentheses") + " left open";
  if (last.kind == 'o') return end + ": \"" + text.substr(last.start, last.length) + "\" lacks what follows it";
  return end;
}

}  // namespace

static int RunJudge(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  const char *expression = argv[2];
  return WithFullPrinterContext("judge", argv[1], RULES_CONTEXT_KIND, [&](DriverContext *ctx) {
    // An empty description (one line end) gives the compiler its name lists and allocations.
    DescriptionParseState *state = DescParseBytes(reinterpret_cast<const BYTE *>("\n"), 1, ctx, nullptr);
    DWORD count = 0;
    const JudgeToken *code = state != nullptr ? CompileJudgeExpression(state, reinterpret_cast<const BYTE *>(expression),
                                                                        static_cast<DWORD>(std::strlen(expression)), &count)
                                              : nullptr;
    // Stays 1 unless the expression is evaluated; a result of 0 from the expression is printed and
    // still ends with exit code 0.
    int rc = 1;
    if (state == nullptr) {
      std::fprintf(stderr, "korvhost judge: no memory for the rule compiler\n");
    } else if (code == nullptr || !CheckJudgeProgram(code, count)) {
      // WhereItStops compiles again with this state, so it has to run before the state is freed
      // below.
      std::fprintf(stderr, "korvhost judge: the expression does not compile: %s\n", WhereItStops(state, expression).c_str());
    } else {
      std::printf("%d\n", EvaluateJudge(code, ctx));
      rc = 0;
    }
    FreeDescriptionParseState(state);
    return rc;
  });
}

// The id of the setting with that key name, 0 when none has it.
static DWORD FindSettingByKey(DriverContext *ctx, const std::u16string &key) {
  // Compares key names exactly, case included, and returns the first match. Items without a key
  // name are passed over. Callers treat 0 as no setting and skip the later lookups.
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    const DWORD id = static_cast<DWORD>(ctx->items->items[i].id);
    const WCHAR *name = GetItemKeyName(ctx, id);
    if (name != nullptr && key == name) return id;
  }
  return 0;
}

static int RunRules(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  const std::u16string key = HostWide(argv[2]);
  return WithFullPrinterContext("rules", argv[1], RULES_CONTEXT_KIND, [&](DriverContext *ctx) {
    const DWORD id = FindSettingByKey(ctx, key);
    const FeatureNode *node = id != 0 ? FindFeatureForSetting(id, ctx) : nullptr;
    if (node == nullptr) {
      std::fprintf(stderr, "korvhost rules: the model has no feature for \"%s\"\n", argv[2]);
      return 1;
    }
    // Option 0 stands for the feature as a whole here; the options themselves are asked about one
    // by one further down.
    const bool featureDisabled = IsOptionDisabled(node, 0, ctx) != FALSE, featureHidden = IsOptionHidden(node, 0, ctx) != FALSE;
    std::printf("setting %u feature %u%s%s%s\n", static_cast<unsigned>(id), static_cast<unsigned>(node->featureIndex),
                featureDisabled || featureHidden ? ":" : "", featureDisabled ? " disabled" : "", featureHidden ? " hidden" : "");
    std::string options;
    // payload is read as an option list for pick-one and pick-many features alone. For other types
    // the text stays empty and the output says none. Pick-one is tested as a bit, pick-many
    // against the whole low byte.
    if ((node->type & FEATURE_TYPE_PICK_ONE) != 0 || (node->type & 0xFFu) == FEATURE_TYPE_PICK_MANY) {
      for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
        const WORD option = static_cast<WORD>(o->optionId);
        const bool disabled = IsOptionDisabled(node, option, ctx) != FALSE;
        const bool hidden = IsOptionHidden(node, option, ctx) != FALSE;
        if (disabled || hidden)
          options += "  option " + std::to_string(option) + ":" + (disabled ? " disabled" : "") + (hidden ? " hidden" : "") + "\n";
      }
    }
    std::printf("options the rules disable or hide now:%s\n%s", options.empty() ? " none" : "", options.c_str());
    return 0;
  });
}

// The rule-feature name of a setting id; "-" when no rule names it.
static const char *RuleFeatureName(DriverContext *ctx, DWORD id) {
  const RuleFeatureTable *table = ctx->ruleFeatures;
  // The loop test covers a missing table, missing entries and an empty table. An entry with a
  // matching id but no name does not end the search.
  for (SHORT i = 0; table != nullptr && table->entries != nullptr && i < table->count; ++i) {
    const RuleFeature &entry = table->entries[i];
    if (static_cast<WORD>(entry.itemId) == id && entry.name != nullptr) return entry.name;
  }
  return "-";
}

// Both ends are included, so 914 - 723 + 1 = 192 lines are printed.
#define CONDITION_FIRST_ID 723u
#define CONDITION_LAST_ID 914u

// Applies the settings in argument order and prints the conditions after the last one, so they
// reflect the changes together. The first bad argument ends the command before a condition is
// printed.
static int RunConditions(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("conditions", argv[1], RULES_CONTEXT_KIND, [&](DriverContext *ctx) {
    for (int i = 2; i < argc; ++i) {
      const char *equals = std::strchr(argv[i], '=');
      if (equals == nullptr) {
        std::fprintf(stderr, "korvhost conditions: \"%s\" is not KEY=VALUE\n", argv[i]);
        return 1;
      }
      // Splits at the first equals sign, so in A=B=C the key is A and the value B=C.
      const std::string key(argv[i], static_cast<size_t>(equals - argv[i]));
      const DWORD id = FindSettingByKey(ctx, HostWide(key));
      SettingItem *item = id != 0 ? FindItemById(ctx, id) : nullptr;
      if (item == nullptr) {
        std::fprintf(stderr, "korvhost conditions: no setting has the key name \"%s\"\n", key.c_str());
        return 1;
      }
      ULONGLONG raw = 0;
      std::string why;
      if (!HostSettingNumber(item, key.c_str(), equals + 1, &raw, &why)) {
        std::fprintf(stderr, "korvhost conditions: %s\n", why.c_str());
        return 1;
      }
      SetSettingRaw(ctx, id, raw);
    }
    for (DWORD id = CONDITION_FIRST_ID; id <= CONDITION_LAST_ID; ++id)
      std::printf("%u\t%s\t%u\n", static_cast<unsigned>(id), RuleFeatureName(ctx, id),
                  static_cast<unsigned>(GetVirtualConditionValue(ctx, id)));
    return 0;
  });
}

KORVHOST_COMMAND(judge, "judge", HOST_GROUP_MODEL, "PRINTER \"EXPR\"",
                 "compile a rule expression and evaluate it against the printer's full context", 2, 2, RunJudge);
KORVHOST_COMMAND(rules, "rules", HOST_GROUP_MODEL, "PRINTER KEY",
                 "the options of a setting (by key name) that the rules disable or hide now", 2, 2, RunRules);
KORVHOST_COMMAND(conditions, "conditions", HOST_GROUP_MODEL, "PRINTER [KEY=VALUE ...]",
                 "set the given settings (raw values), then print every computed condition with its value", 1, HOST_ANY_COUNT, RunConditions);
