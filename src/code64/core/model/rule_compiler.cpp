// The rule language of the model description: the token scanner, numbers, references
// and statement names, the Judge compiler and its check, and the braced statements
// (Item, Action, Transact, Alert, AlertAction, Exclusive) with their entry records.
#include "model/rule_compiler.h"

#include <cstring>

#include "model/description_handlers.h"
#include "model/description_reader.h"
#include "services/memory.h"
#include "template_tables.h"

// Turns the rule statements of a model description into linked records held by the parse state. A
// handler takes one split line, reads its number and optional name (Exclusive has neither), and
// ScanRuleToken cuts the value into tokens. A Judge becomes postfix code in CompileGroup and joins
// the state's list once CheckJudgeProgram accepts it, while the braced statements share one reader
// that fills fixed-size entries through a function per kind. Names resolve against what is already
// listed, so a statement must follow the ones it names. A refused statement stays out of its list,
// but its name may remain listed.
#define RULE_TOKEN_CHARS 143

// TOKEN_OTHER has two meanings: with length 0 the text has run out, with length 1 it is a single
// character of no other class.
enum RuleTokenType { TOKEN_NUMBER, TOKEN_NAME, TOKEN_BRACKET, TOKEN_OPERATOR, TOKEN_OTHER };

struct RuleToken {
  RuleTokenType type;
  bool tooLong;  // longer than 143 characters: consumed whole, matches no name
  DWORD length;
  // One byte more than the limit, so the terminator still fits after 143 characters.
  char text[RULE_TOKEN_CHARS + 1];
};

// A cursor over text that is bounded by length, not by a terminator. Nested CompileGroup calls
// share one scanner, so an inner group leaves the position just after its closing parenthesis.
struct RuleScanner {
  const BYTE *text;
  DWORD length;
  DWORD position;
};

static bool IsDigit(BYTE c) { return c >= '0' && c <= '9'; }
// Besides letters, digits and '/', this takes '@' and the six characters from '[' to the
// backquote, underscore among them. '-' is not included, so it ends a name.
static bool IsNameChar(BYTE c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '/' || c == 0x40 || (c >= 0x5B && c <= 0x60);
}
// strchr also finds the terminator of its string, so without the test for 0 a zero byte would
// count as an operator.
static bool IsOperatorChar(BYTE c) { return c != 0 && std::strchr("=!&|><", c) != nullptr; }
static bool IsBracket(BYTE c) { return c == '(' || c == ')' || c == '{' || c == '}'; }

// Drops what exceeds the buffer but lets the caller go on consuming, so the rest of an overlong
// token is not read as a second one.
static void TokenAppend(RuleToken *token, BYTE c) {
  if (token->length < RULE_TOKEN_CHARS) token->text[token->length++] = static_cast<char>(c);
  else token->tooLong = true;
  token->text[token->length] = 0;
}

// Reads the next token and moves past it. Names and operators are taken as the longest run of
// their class, brackets one at a time.
static void ScanRuleToken(RuleScanner *s, RuleToken *token) {
  token->length = 0;
  token->tooLong = false;
  token->text[0] = 0;
  while (s->position < s->length && (DescCharIs(s->text[s->position], DESC_CHAR_BLANK) || DescCharIs(s->text[s->position], DESC_CHAR_LINE_END)))
    ++s->position;
  if (s->position >= s->length) {
    token->type = TOKEN_OTHER;
    return;
  }
  const BYTE c = s->text[s->position];
  if (IsNameChar(c)) {
    // Digits make a number only when no other name character follows: "12" is a number, "2in1" a
    // name.
    DWORD end = s->position;
    while (end < s->length && IsDigit(s->text[end])) ++end;
    const bool number = end > s->position && (end >= s->length || !IsNameChar(s->text[end]));
    token->type = number ? TOKEN_NUMBER : TOKEN_NAME;
    while (s->position < s->length && IsNameChar(s->text[s->position])) TokenAppend(token, s->text[s->position++]);
  } else if (IsBracket(c)) {
    token->type = TOKEN_BRACKET;
    TokenAppend(token, s->text[s->position++]);
  } else if (IsOperatorChar(c)) {
    // Adjacent operator characters form one token, so "!=" is read whole. "&&!" is also one token
    // and equals no known operator; a blank or a parenthesis has to separate the two.
    token->type = TOKEN_OPERATOR;
    while (s->position < s->length && IsOperatorChar(s->text[s->position])) TokenAppend(token, s->text[s->position++]);
  } else {
    token->type = TOKEN_OTHER;
    TokenAppend(token, s->text[s->position++]);
  }
}

// ---- Numbers, references, names ----

int ParseRuleNumber(const char *text) {
  // Unsigned, so that too many digits wrap around instead of overflowing a signed value.
  DWORD value = 0;
  bool negative = false;
  for (const char *p = text; p != nullptr && *p != 0 && *p != ' ' && *p != '\t' && *p != '='; ++p) {
    if (*p >= '0' && *p <= '9') value = value * 10u + static_cast<DWORD>(*p - '0');
    else if (*p == '-') negative = true;
  }
  return static_cast<int>(negative ? 0u - value : value);
}

// Packs a prefixed reference into one value: the kind in the high 16 bits, the low 16 bits of the
// number below. Whether that statement exists is not checked here. Text without a known prefix
// gives RULE_REFERENCE_NAME, which tells the caller to look it up as a name.
DWORD ParseRuleReference(const char *text) {
  struct Prefix {
    const char *text;
    DWORD kind;
  };
  // The first matching prefix wins, so AlertAction has to stand before Alert; otherwise
  // "AlertAction5" would be taken for an Alert.
  static const Prefix kPrefixes[] = {
      {"Judge", RULE_KIND_JUDGE},         {"Item", RULE_KIND_ITEM},   {"Action", RULE_KIND_ACTION},
      {"Transact", RULE_KIND_TRANSACT},   {"AlertAction", RULE_KIND_ALERT_ACTION},
      {"Alert", RULE_KIND_ALERT},         {"NULL", 0},
  };
  if (text == nullptr) return 0;
  for (const Prefix &prefix : kPrefixes) {
    if (std::strncmp(text, prefix.text, std::strlen(prefix.text)) == 0)
      return (static_cast<DWORD>(ParseRuleNumber(text)) & 0xFFFFu) | (prefix.kind << 16);
  }
  return RULE_REFERENCE_NAME;
}

static int NameListOfKind(DWORD kind) {
  switch (kind) {
    case RULE_KIND_JUDGE: return RULE_NAME_JUDGE;
    case RULE_KIND_ITEM: return RULE_NAME_ITEM;
    case RULE_KIND_ACTION: return RULE_NAME_ACTION;
    case RULE_KIND_TRANSACT: return RULE_NAME_TRANSACT;
    case RULE_KIND_ALERT_ACTION: return RULE_NAME_ALERT_ACTION;
    case RULE_KIND_ALERT: return RULE_NAME_ALERT;
    default: return -1;
  }
}

// Resolves text where one kind is expected. A prefixed reference of another kind gives 0, so
// "Item3" in a judge's place refers to nothing; a name that is not yet listed gives 0 too.
DWORD ResolveRuleReference(DescriptionParseState *state, const char *text, DWORD kind) {
  const DWORD reference = ParseRuleReference(text);
  if (reference == RULE_REFERENCE_NAME) {
    const int list = NameListOfKind(kind);
    return list >= 0 ? FindRuleNameNumber(state, text, list) : 0;
  }
  return (reference >> 16) == kind && kind != 0 ? reference : 0;
}

// FNV-1a in 32 bits. Reading the text as BYTE keeps the result independent of whether char is
// signed.
static DWORD RuleNameHash(const char *name) {
  DWORD hash = 2166136261u;
  for (const BYTE *c = reinterpret_cast<const BYTE *>(name); *c != 0; ++c) hash = (hash ^ *c) * 16777619u;
  return hash;
}

// The first name listed with this text, or none.
static const RuleName *FindRuleName(const DescriptionParseState *state, const char *name, DWORD hash, int list) {
  const RuleName *const *buckets = state->ruleNameBuckets[list];
  // The mask picks a bucket correctly only if ParseIndexBuckets gives a power of two, and it must
  // give the same count here as when AddRuleName allocated the array.
  const RuleName *n = buckets != nullptr ? buckets[hash & (ParseIndexBuckets(state) - 1u)] : nullptr;
  while (n != nullptr && (n->hash != hash || std::strcmp(n->name, name) != 0)) n = n->sameBucket;
  return n;
}

// Answers 0 both for bad arguments and for an unknown name, which works because the handlers
// refuse statement number 0.
WORD FindRuleNameNumber(const DescriptionParseState *state, const char *name, int list) {
  if (state == nullptr || name == nullptr || list < 0 || list >= RULE_NAME_LISTS) return 0;
  const RuleName *n = FindRuleName(state, name, RuleNameHash(name), list);
  return n != nullptr ? n->number : 0;
}

// Puts a name on two chains: the bucket chain through sameBucket, for lookup, and the list through
// next, in the order of the description. False means a bad argument or a failed allocation.
bool AddRuleName(DescriptionParseState *state, const char *name, WORD number, int list) {
  if (state == nullptr || name == nullptr || list < 0 || list >= RULE_NAME_LISTS) return false;
  // The bucket array of a list is made with its first name. Neither the array nor an entry's next
  // is cleared here, so the code depends on ParseAlloc returning zeroed memory.
  if (state->ruleNameBuckets[list] == nullptr) {
    state->ruleNameBuckets[list] = static_cast<RuleName **>(ParseAlloc(state, ParseIndexBuckets(state) * sizeof(RuleName *)));
    if (state->ruleNameBuckets[list] == nullptr) return false;
  }
  RuleName *entry = static_cast<RuleName *>(ParseAlloc(state, sizeof(RuleName)));
  char *copy = entry != nullptr ? ParseCopyText(state, name) : nullptr;
  // One test covers both allocations, since copy stays null when the entry could not be allocated.
  if (copy == nullptr) return false;
  entry->name = copy;
  entry->number = number;
  entry->hash = RuleNameHash(copy);
  // A later name with the same text is listed but never found: the first one answers.
  if (FindRuleName(state, copy, entry->hash, list) == nullptr) {
    RuleName **bucket = &state->ruleNameBuckets[list][entry->hash & (ParseIndexBuckets(state) - 1u)];
    entry->sameBucket = *bucket;
    *bucket = entry;
  }
  // The tail pointer makes appending constant in time; ruleNames and lastRuleName of a list are
  // either both null or both set.
  if (state->lastRuleName[list] == nullptr) state->ruleNames[list] = entry;
  else state->lastRuleName[list]->next = entry;
  state->lastRuleName[list] = entry;
  return true;
}

// Judges are appended in the order they are read, so of two with the same number the earlier one
// answers.
const JudgeProgram *FindJudgeByNumber(const DescriptionParseState *state, DWORD number) {
  const JudgeProgram *judge = state != nullptr ? state->judges : nullptr;
  while (judge != nullptr && judge->number != number) judge = judge->next;
  return judge;
}

// Statement number and name of option 1 ("12" or "12=Name"); the name is listed at once.
static int StatementNumber(DescriptionParseState *state, const LineTokens *tokens, int list, bool *named) {
  // Relies on option 1 being terminated. ParseRuleNumber stops at '=', so digits inside the name
  // do not run into the number.
  const char *option = reinterpret_cast<const char *>(tokens->option1.bytes);
  const int number = ParseRuleNumber(option);
  const char *equals = std::strchr(option, '=');
  *named = equals == nullptr || equals[1] == 0 || AddRuleName(state, equals + 1, static_cast<WORD>(number), list);
  return number;
}

// ---- Judges ----

#define JUDGE_INLINE_TOKENS 64u

// The code being compiled: in its own buffer until it outgrows it, then on the heap.
struct JudgeCode {
  // Points into this same struct until the first growth, so a JudgeCode must not be copied by
  // value.
  JudgeToken *tokens;
  DWORD count;
  DWORD capacity;
  bool failed;
  bool outOfMemory;
  JudgeToken inlineTokens[JUDGE_INLINE_TOKENS];
};

// Appends one token. Once failed is set, further calls do nothing, so callers may emit several
// tokens and test the flag once afterwards.
static void Emit(JudgeCode *code, WORD kind, WORD value) {
  if (code->failed) return;
  if (code->count >= JUDGE_MAX_TOKENS) {
    code->failed = true;
    return;
  }
  if (code->count == code->capacity) {
    // Starting from the 64 inline tokens, the first growth goes to 128 on the heap and then
    // doubles again.
    const DWORD grown = code->capacity == 0 ? 32 : code->capacity * 2;
    JudgeToken *bigger = static_cast<JudgeToken *>(AllocZero(grown * sizeof(JudgeToken)));
    if (bigger == nullptr) {
      code->failed = true;
      code->outOfMemory = true;
      return;
    }
    if (code->count > 0) std::memcpy(bigger, code->tokens, code->count * sizeof(JudgeToken));
    // The inline buffer is part of the struct and must not be freed; only an earlier heap buffer
    // is.
    if (code->tokens != code->inlineTokens) FreeIfNotNull(code->tokens);
    code->tokens = bigger;
    code->capacity = grown;
  }
  code->tokens[code->count].kind = kind;
  code->tokens[code->count].value = value;
  ++code->count;
}

static WORD OperatorCode(const char *text) {
  static const KeywordValue kOperators[] = {
      {"==", JUDGE_OP_EQUAL}, {"!=", JUDGE_OP_NOT_EQUAL}, {"&&", JUDGE_OP_AND}, {"||", JUDGE_OP_OR},
      {"!", JUDGE_OP_NOT}, {">=", JUDGE_OP_GREATER_EQUAL}, {"<=", JUDGE_OP_LESS_EQUAL}, {">", JUDGE_OP_GREATER},
      {"<", JUDGE_OP_LESS}, {nullptr, 0},
  };
  return static_cast<WORD>(LookupKeywordValue(kOperators, text));
}

enum GroupEnd { GROUP_FAILED, GROUP_CLOSED, GROUP_END };

// Compiles up to the closing parenthesis (depth > 0) or the end of the expression.
static GroupEnd CompileGroup(DescriptionParseState *state, RuleScanner *s, JudgeCode *code, int depth) {
  // Holds one infix operator until its right operand has been emitted; each nested group has its
  // own.
  WORD waiting = 0;
  RuleToken token;
  for (;;) {
    ScanRuleToken(s, &token);
    if (code->failed) return GROUP_FAILED;
    if (token.type == TOKEN_NAME) {
      // A name is tried as a feature, then as a symbol, then as an earlier Judge, so a feature or
      // symbol hides a Judge of the same name.
      const RuleFeature *feature = token.tooLong ? nullptr : FindRuleFeatureByName(token.text);
      const Symbol *symbol = feature == nullptr && !token.tooLong ? FindSymbolByName(token.text) : nullptr;
      if (feature != nullptr) {
        Emit(code, JUDGE_TOKEN_SETTING, static_cast<WORD>(feature->itemId));
      } else if (symbol != nullptr) {
        Emit(code, JUDGE_TOKEN_CONSTANT, static_cast<WORD>(symbol->symbolValue));
      } else {
        const WORD number = token.tooLong ? 0 : FindRuleNameNumber(state, token.text, RULE_NAME_JUDGE);
        const JudgeProgram *judge = number != 0 ? FindJudgeByNumber(state, number) : nullptr;
        // Also the outcome for a Judge that uses its own name: the name is already listed, but its
        // program is not in the list yet.
        if (judge == nullptr) return GROUP_FAILED;
        const DWORD tokens = judge->codeLength / sizeof(JudgeToken);
        // Copies the named Judge's code in place of the name, without its last token. That token
        // is the end operator and would stop the outer program early.
        for (DWORD i = 0; i + 1 < tokens; ++i) Emit(code, judge->code[i].kind, judge->code[i].value);
      }
      if (waiting != 0) Emit(code, JUDGE_TOKEN_OPERATOR, waiting);
      waiting = 0;
    } else if (token.type == TOKEN_NUMBER) {
      // Constants keep 16 bits, so 65536 becomes 0.
      Emit(code, JUDGE_TOKEN_CONSTANT, static_cast<WORD>(ParseRuleNumber(token.text)));
      if (waiting != 0) Emit(code, JUDGE_TOKEN_OPERATOR, waiting);
      waiting = 0;
    } else if (token.type == TOKEN_OPERATOR) {
      // A second operator flushes the first, which completes an expression whose right side was a
      // group. It also means a "!" directly after "&&" emits && before its right operand; "x &&
      // (!a)" gives x a ! && as intended.
      if (waiting != 0) Emit(code, JUDGE_TOKEN_OPERATOR, waiting);
      waiting = token.tooLong ? 0 : OperatorCode(token.text);
    } else if (token.type == TOKEN_BRACKET && token.text[0] == '(') {
      // Bounds the recursion, since each level keeps its own RuleToken on the stack.
      if (depth >= JUDGE_MAX_GROUP_DEPTH) return GROUP_FAILED;
      // The operator before the group stays in waiting; it is emitted at the next operand,
      // operator, closing parenthesis or end, after the whole group's code.
      if (CompileGroup(state, s, code, depth + 1) != GROUP_CLOSED) return GROUP_FAILED;
    } else if (token.type == TOKEN_BRACKET && token.text[0] == ')') {
      if (waiting != 0) Emit(code, JUDGE_TOKEN_OPERATOR, waiting);
      // A closing parenthesis at depth 0 has no opening one and fails the expression.
      return depth > 0 && !code->failed ? GROUP_CLOSED : GROUP_FAILED;
    } else {
      // Reached at the end of the text, at a brace or at a character of no other class. Each of
      // these ends the expression, and inside an open group that is a failure.
      if (waiting != 0) Emit(code, JUDGE_TOKEN_OPERATOR, waiting);
      if (depth > 0) return GROUP_FAILED;
      Emit(code, JUDGE_TOKEN_OPERATOR, JUDGE_OP_END);
      return code->failed ? GROUP_FAILED : GROUP_END;
    }
  }
}

// Compiles into a working buffer and returns a copy of exactly the size used, or null with a count
// of 0. Operand and operator counts are not checked here; empty text yields just the end token,
// which CheckJudgeProgram then rejects.
JudgeToken *CompileJudgeExpression(DescriptionParseState *state, const BYTE *text, DWORD length, DWORD *tokenCount) {
  JudgeToken *result = nullptr;
  JudgeCode code;
  code.tokens = code.inlineTokens;
  code.count = 0;
  code.capacity = JUDGE_INLINE_TOKENS;
  code.failed = false;
  code.outOfMemory = false;
  RuleScanner scanner = {text, text != nullptr ? length : 0, 0};
  if (CompileGroup(state, &scanner, &code, 0) == GROUP_END) {
    result = static_cast<JudgeToken *>(ParseAlloc(state, code.count * sizeof(JudgeToken)));
    if (result != nullptr) std::memcpy(result, code.tokens, code.count * sizeof(JudgeToken));
  }
  // Lets OnJudge tell a failed buffer growth from a faulty expression when it chooses its message.
  if (code.outOfMemory && state != nullptr) state->outOfMemory = true;
  if (tokenCount != nullptr) *tokenCount = result != nullptr ? code.count : 0;
  if (code.tokens != code.inlineTokens) FreeIfNotNull(code.tokens);
  return result;
}

// Follows the stack depth an evaluation would have, without computing values. For a 1 == b 2 == &&
// the depth runs 1, 2, 1, 2, 3, 2, 1, and the end operator accepts it because exactly one result
// is left. Code without an end operator is rejected.
bool CheckJudgeProgram(const JudgeToken *code, DWORD tokenCount) {
  DWORD n = 0;
  for (DWORD i = 0; code != nullptr && i < tokenCount; ++i) {
    const JudgeToken &t = code[i];
    if (t.kind == JUDGE_TOKEN_SETTING || t.kind == JUDGE_TOKEN_CONSTANT) {
      // At most 127 values may be on the stack at once.
      if (++n >= 128) return false;
    } else if (t.kind == JUDGE_TOKEN_OPERATOR) {
      if (t.value == JUDGE_OP_END) return n == 1;
      if (t.value == JUDGE_OP_NOT) {
        if (n < 1) return false;
      } else {
        // A binary operator takes two values and leaves one, hence a net loss of one; NOT replaces
        // its single operand and leaves the depth alone.
        if (n < 2) return false;
        --n;
      }
    } else {
      return false;
    }
  }
  return false;
}

// Length in bytes, counting the end token. It is 0 for null or when no end operator occurs within
// JUDGE_MAX_TOKENS, so the code must be readable up to one of those two points.
DWORD GetJudgeCodeLength(const JudgeToken *code) {
  for (DWORD i = 0; code != nullptr && i < JUDGE_MAX_TOKENS; ++i) {
    if (code[i].kind == JUDGE_TOKEN_OPERATOR && code[i].value == JUDGE_OP_END) return (i + 1) * sizeof(JudgeToken);
  }
  return 0;
}

int OnJudge(DescriptionParseState *state, LineTokens *tokens) {
  bool named = false;
  const int number = StatementNumber(state, tokens, RULE_NAME_JUDGE, &named);
  if (!named) return RefuseLine(state, "out of memory");
  if (number == 0) return RefuseLine(state, "Judge number 0 or missing");
  DWORD count = 0;
  JudgeToken *code = CompileJudgeExpression(state, tokens->value.bytes, tokens->value.used, &count);
  if (code == nullptr) {
    return RefuseLine(state, state->outOfMemory ? "out of memory"
                                                : "Judge rejected: unknown name, unclosed group or too long");
  }
  if (!CheckJudgeProgram(code, count)) return RefuseLine(state, "Judge rejected: operators and operands do not match");
  JudgeProgram *judge = static_cast<JudgeProgram *>(ParseAlloc(state, sizeof(JudgeProgram)));
  if (judge == nullptr) return RefuseLine(state, "out of memory");
  judge->number = static_cast<DWORD>(number);
  judge->codeLength = count * static_cast<DWORD>(sizeof(JudgeToken));
  judge->code = code;
  // Linked only after the check has passed, so the code that a later Judge copies in by name is
  // complete and balanced.
  if (state->lastJudge == nullptr) state->judges = judge;
  else state->lastJudge->next = judge;
  state->lastJudge = judge;
  return 1;
}

// ---- Braced statements ----

struct BracedKind {
  int nameList;        // RULE_NAME_*, -1 for Exclusive
  DWORD elements;      // per entry
  SIZE_T entryBytes;
  void (*element)(DescriptionParseState *state, void *entry, DWORD index, const RuleToken &token);
};

// Keeps the shortened text of an overlong token out of the lookups, where its first 143 characters
// could match a different name.
static const char *ElementText(const RuleToken &token) { return token.tooLong ? "" : token.text; }

// An unknown name and a symbol whose value is 0 give the same result. Values are cut to 16 bits.
static WORD SymbolOrZero(const RuleToken &token) {
  const Symbol *symbol = token.tooLong ? nullptr : FindSymbolByName(token.text);
  return symbol != nullptr ? static_cast<WORD>(symbol->symbolValue) : 0;
}

static bool AllDigits(const RuleToken &token) {
  if (token.length == 0) return false;
  for (DWORD i = 0; i < token.length; ++i)
    if (!IsDigit(static_cast<BYTE>(token.text[i]))) return false;
  return true;
}

static void ItemElement(DescriptionParseState *state, void *record, DWORD index, const RuleToken &token) {
  RuleItemEntry *entry = static_cast<RuleItemEntry *>(record);
  const char *text = ElementText(token);
  switch (index) {
    case 0: entry->option = SymbolOrZero(token); break;
    case 1: entry->disableJudge = ResolveRuleReference(state, text, RULE_KIND_JUDGE); break;
    case 2: entry->hideJudge = ResolveRuleReference(state, text, RULE_KIND_JUDGE); break;
    default: entry->thirdJudge = ResolveRuleReference(state, text, RULE_KIND_JUDGE); break;
  }
}

static void ActionElement(DescriptionParseState *state, void *record, DWORD index, const RuleToken &token) {
  RuleActionEntry *entry = static_cast<RuleActionEntry *>(record);
  const char *text = ElementText(token);
  if (index == 0) {
    // A page name takes precedence over a feature name. When neither matches, target and
    // targetKind stay as allocated.
    const Page *page = FindPageByName(state->ctx, text);
    const RuleFeature *feature = page == nullptr ? FindRuleFeatureByName(text) : nullptr;
    if (page != nullptr) {
      entry->target = page->pageId;
      entry->targetKind = ACTION_TARGET_PAGE;
    } else if (feature != nullptr) {
      entry->target = static_cast<WORD>(feature->itemId);
      entry->targetKind = ACTION_TARGET_SETTING;
    }
  } else if (AllDigits(token)) {
    entry->value = ParseRuleNumber(token.text);
  } else if (std::strcmp(text, "Default") == 0) {
    // Depends on element 0 having been stored already, because the default belongs to that
    // setting. For a page or an unknown target, "Default" means 0.
    entry->value = entry->targetKind == ACTION_TARGET_SETTING && entry->target != 0
                       ? static_cast<LONG>(GetParseFeatureDefault(entry->target, state->header))
                       : 0;
  } else {
    entry->value = SymbolOrZero(token);
  }
}

static void TransactElement(DescriptionParseState *state, void *record, DWORD index, const RuleToken &token) {
  RuleTransactEntry *entry = static_cast<RuleTransactEntry *>(record);
  if (index == 0) entry->judge = ResolveRuleReference(state, ElementText(token), RULE_KIND_JUDGE);
  else entry->action = ResolveRuleReference(state, ElementText(token), RULE_KIND_ACTION);
}

// Values of the Windows MessageBox flags. Icons and buttons occupy different bits. In the button
// table 0 is already MB_OK, so the end rows carry 0xFFFF instead.
static const KeywordValue kIconWords[] = {
    {"MB_ICONEXCLAMATION", 48}, {"MB_ICONINFORMATION", 64}, {"MB_ICONQUESTION", 32}, {"MB_ICONSTOP", 16}, {nullptr, 0xFFFF},
};
static const KeywordValue kButtonWords[] = {
    {"MB_ABORTRETRYIGNORE", 2}, {"MB_OK", 0}, {"MB_OKCANCEL", 1}, {"MB_RETRYCANCEL", 5},
    {"MB_YESNO", 4}, {"MB_YESNOCANCEL", 3}, {nullptr, 0xFFFF},
};
static const KeywordValue kWhenWords[] = {
    {"AlertAtOnce", 0}, {"AlertProperty", 1}, {"AlertOkApply", 2}, {"AlertDialog", 3}, {nullptr, 0xFFFF},
};

static void AlertElement(DescriptionParseState *state, void *record, DWORD index, const RuleToken &token) {
  RuleAlertEntry *entry = static_cast<RuleAlertEntry *>(record);
  const char *text = ElementText(token);
  switch (index) {
    case 0: entry->judge = ResolveRuleReference(state, text, RULE_KIND_JUDGE); break;
    case 1: {
      const Alert *alert = FindAlertByName(state->ctx, text);
      entry->message = alert != nullptr ? static_cast<WORD>(alert->alertId) : 0;
      break;
    }
    case 2: entry->icon = static_cast<WORD>(LookupKeywordValue(kIconWords, text)); break;
    case 3: entry->buttons = static_cast<WORD>(LookupKeywordValue(kButtonWords, text)); break;
    case 4: entry->when = static_cast<WORD>(LookupKeywordValue(kWhenWords, text)); break;
    default: entry->alertAction = ResolveRuleReference(state, text, RULE_KIND_ALERT_ACTION); break;
  }
}

// The dialog item id of the control with that control id: of the context's pages, else of
// the template's; 0 when no control has it.
static WORD ControlDialogItem(const DescriptionParseState *state, DWORD controlId) {
  const Control *control = nullptr;
  if (state->ctx != nullptr) {
    // With a context, no single page is passed; without one, the template's pages are tried in
    // turn until a control turns up.
    control = FindControlById(state->ctx, nullptr, controlId);
  } else {
    const PageTable *pages = GetTemplatePageTable();
    for (int i = 0; pages != nullptr && i < pages->count && control == nullptr; ++i)
      control = FindControlById(nullptr, &pages->pages[i], controlId);
  }
  return control != nullptr ? control->dlgItemId : 0;
}

static void AlertActionElement(DescriptionParseState *state, void *record, DWORD index, const RuleToken &token) {
  RuleAlertActionEntry *entry = static_cast<RuleAlertActionEntry *>(record);
  const char *text = ElementText(token);
  // Elements 0 and 3 name features; 1 and 2 are a transact and a page and skip this lookup.
  const RuleFeature *feature = index == 0 || index == 3 ? FindRuleFeatureByName(text) : nullptr;
  switch (index) {
    case 0: entry->button = feature != nullptr ? feature->featureIndex : 0; break;
    case 1: entry->transact = ResolveRuleReference(state, text, RULE_KIND_TRANSACT); break;
    case 2: {
      const Page *page = FindPageByName(state->ctx, text);
      entry->page = page != nullptr ? page->pageId : 0;
      break;
    }
    default: {
      // The feature's index serves as the control id here.
      entry->control = feature != nullptr ? ControlDialogItem(state, feature->featureIndex) : 0;
      break;
    }
  }
}

static void ExclusiveElement(DescriptionParseState *state, void *record, DWORD index, const RuleToken &token) {
  ExclusiveRow *row = static_cast<ExclusiveRow *>(record);
  const char *text = ElementText(token);
  switch (index) {
    case 0: {
      const RuleFeature *feature = FindRuleFeatureByName(text);
      row->featureIndex = feature != nullptr ? feature->featureIndex : 0;
      break;
    }
    case 1: row->disableJudge = ResolveRuleReference(state, text, RULE_KIND_JUDGE); break;
    case 2: row->hideJudge = ResolveRuleReference(state, text, RULE_KIND_JUDGE); break;
    case 3: row->item = ResolveRuleReference(state, text, RULE_KIND_ITEM); break;
    case 4: row->alert = ResolveRuleReference(state, text, RULE_KIND_ALERT); break;
    case 5: row->transact = ResolveRuleReference(state, text, RULE_KIND_TRANSACT); break;
    case 6: row->secondTransact = ResolveRuleReference(state, text, RULE_KIND_TRANSACT); break;
    default: row->thirdJudge = ResolveRuleReference(state, text, RULE_KIND_JUDGE); break;
  }
}

static const BracedKind kItemKind = {RULE_NAME_ITEM, 4, sizeof(RuleItemEntry), ItemElement};
static const BracedKind kActionKind = {RULE_NAME_ACTION, 2, sizeof(RuleActionEntry), ActionElement};
static const BracedKind kTransactKind = {RULE_NAME_TRANSACT, 2, sizeof(RuleTransactEntry), TransactElement};
static const BracedKind kAlertKind = {RULE_NAME_ALERT, 6, sizeof(RuleAlertEntry), AlertElement};
static const BracedKind kAlertActionKind = {RULE_NAME_ALERT_ACTION, 4, sizeof(RuleAlertActionEntry), AlertActionElement};
static const BracedKind kExclusiveKind = {-1, 8, sizeof(ExclusiveRow), ExclusiveElement};

// Every entry record begins with its next link.
struct EntryLink {
  // ReadBracedEntries links every kind of record through this view, so next has to stay the first
  // member of each entry type, ExclusiveRow included.
  EntryLink *next;
};

// Reads the braced body into a chain of entries; false when the statement is rejected.
static bool ReadBracedEntries(DescriptionParseState *state, const LineTokens *tokens, const BracedKind &kind,
                              EntryLink **first, EntryLink **last) {
  RuleScanner scanner = {tokens->value.bytes, tokens->value.used, 0};
  RuleToken token;
  DWORD depth = 0;
  DWORD index = 0;
  EntryLink *entry = nullptr;
  *first = nullptr;
  *last = nullptr;
  for (;;) {
    ScanRuleToken(&scanner, &token);
    // Length 0 marks the end of the text. A lone character of no other class has length 1 and is
    // handled as an element.
    if (token.type == TOKEN_OTHER && token.length == 0) {
      RefuseLine(state, "statement ends before its closing brace");
      return false;
    }
    if (token.type == TOKEN_BRACKET && token.text[0] == '{') {
      ++depth;
      continue;
    }
    if (token.type == TOKEN_BRACKET && token.text[0] == '}') {
      if (depth == 0) {
        RefuseLine(state, "} before the statement's opening brace");
        return false;
      }
      // The brace that matches the first one ends the statement, and text after it is ignored.
      // Empty braces are accepted and leave the chain null.
      if (--depth == 0) return true;
      continue;
    }
    // Tokens ahead of the opening brace are skipped.
    if (depth == 0) continue;
    if (index == 0) {
      // The record is linked before it is filled. If the body ends partway through an entry, the
      // remaining fields keep their allocated contents.
      entry = static_cast<EntryLink *>(ParseAlloc(state, kind.entryBytes));
      if (entry == nullptr) {
        RefuseLine(state, "out of memory");
        return false;
      }
      if (*last == nullptr) *first = entry;
      else (*last)->next = entry;
      *last = entry;
    }
    kind.element(state, entry, index, token);
    // Entries are separated by counting, not by the inner braces. With 4 elements per Item, tokens
    // 0 to 3 fill the first record and token 4 starts the second; a missing element shifts all
    // that follow.
    index = (index + 1) % kind.elements;
  }
}

static int OnBracedStatement(DescriptionParseState *state, LineTokens *tokens, const BracedKind &kind,
                             RuleStatement **head, RuleStatement **tail) {
  bool named = false;
  const int number = StatementNumber(state, tokens, kind.nameList, &named);
  if (!named) return RefuseLine(state, "out of memory");
  if (number == 0) return RefuseLine(state, "statement number 0 or missing");
  EntryLink *first = nullptr;
  EntryLink *last = nullptr;
  // ReadBracedEntries has already reported the reason through RefuseLine, so the line is not
  // refused a second time.
  if (!ReadBracedEntries(state, tokens, kind, &first, &last)) return 0;
  RuleStatement *statement = static_cast<RuleStatement *>(ParseAlloc(state, sizeof(RuleStatement)));
  if (statement == nullptr) return RefuseLine(state, "out of memory");
  statement->number = static_cast<DWORD>(number);
  statement->firstEntry = first;
  // Appended last, so the list holds only statements whose body was read completely.
  if (*tail == nullptr) *head = statement;
  else (*tail)->next = statement;
  *tail = statement;
  return 1;
}

int OnItem(DescriptionParseState *state, LineTokens *tokens) {
  return OnBracedStatement(state, tokens, kItemKind, &state->items, &state->lastItem);
}

int OnAction(DescriptionParseState *state, LineTokens *tokens) {
  return OnBracedStatement(state, tokens, kActionKind, &state->actions, &state->lastAction);
}

int OnTransact(DescriptionParseState *state, LineTokens *tokens) {
  return OnBracedStatement(state, tokens, kTransactKind, &state->transacts, &state->lastTransact);
}

int OnAlertAction(DescriptionParseState *state, LineTokens *tokens) {
  return OnBracedStatement(state, tokens, kAlertActionKind, &state->alertActions, &state->lastAlertAction);
}

int OnAlert(DescriptionParseState *state, LineTokens *tokens) {
  return OnBracedStatement(state, tokens, kAlertKind, &state->alerts, &state->lastAlert);
}

int OnExclusive(DescriptionParseState *state, LineTokens *tokens) {
  EntryLink *first = nullptr;
  EntryLink *last = nullptr;
  if (!ReadBracedEntries(state, tokens, kExclusiveKind, &first, &last)) {
    // After a failed allocation the rows of earlier lines are dropped as well; after a syntax
    // error they stay.
    if (state->outOfMemory) {
      state->exclusiveRows = nullptr;
      state->lastExclusiveRow = nullptr;
    }
    return 0;
  }
  if (first != nullptr) {
    // A second *Exclusive line appends its rows.
    if (state->lastExclusiveRow == nullptr) state->exclusiveRows = reinterpret_cast<ExclusiveRow *>(first);
    else state->lastExclusiveRow->next = reinterpret_cast<ExclusiveRow *>(first);
    // The tail becomes the last row of this chain, not the first, because one line can add several
    // rows.
    state->lastExclusiveRow = reinterpret_cast<ExclusiveRow *>(last);
  }
  return 1;
}
