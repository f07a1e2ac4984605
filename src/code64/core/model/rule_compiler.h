// The rule language of the model description: its numbers and references, the name
// lists of one parse, the Judge compiler and the check of compiled Judge code.
#pragma once

#include "platform/win_types.h"

struct DescriptionParseState;
struct DescriptionHeader;
struct JudgeToken;
struct JudgeProgram;

// Longest Judge code kept, in tokens (end token included); longer code is refused.
#define JUDGE_MAX_TOKENS 16384
// Deepest parenthesis nesting a Judge may use.
#define JUDGE_MAX_GROUP_DEPTH 64

// Decimal digits of the text (other characters passed over), negative when a '-' is in
// it; a blank, '=' or the end stops it. Wrapping 32-bit arithmetic.
int ParseRuleNumber(const char *text);
// kind << 16 | number for a prefixed reference, 0 for "NULL", RULE_REFERENCE_NAME otherwise.
DWORD ParseRuleReference(const char *text);
// The reference a field expecting `kind` stores for the element text (0 for none).
DWORD ResolveRuleReference(DescriptionParseState *state, const char *text, DWORD kind);

// Name lists (RULE_NAME_*). AddRuleName answers false when memory runs out.
WORD FindRuleNameNumber(const DescriptionParseState *state, const char *name, int list);
bool AddRuleName(DescriptionParseState *state, const char *name, WORD number, int list);

// Compiles a Judge expression of `length` bytes into new code (allocated with the parse);
// none when it does not compile. *tokenCount gets the number of tokens, end included.
JudgeToken *CompileJudgeExpression(DescriptionParseState *state, const BYTE *text, DWORD length,
                                   DWORD *tokenCount);
// True when the code ends with the end token, every operator finds its operands and
// one value is left; at most 127 values are ever pushed.
bool CheckJudgeProgram(const JudgeToken *code, DWORD tokenCount);
// Bytes of the code up to and including its end token; 0 for none or code without one.
DWORD GetJudgeCodeLength(const JudgeToken *code);
// The first accepted Judge with that number, or none.
const JudgeProgram *FindJudgeByNumber(const DescriptionParseState *state, DWORD number);

// The default of the setting's feature in a description still being parsed.
DWORD GetParseFeatureDefault(DWORD settingId, DescriptionHeader *header);
