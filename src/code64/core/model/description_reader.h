// The model description reader: maps the driver's data file, splits it into keyword
// lines (keyword, up to two options, value), hands each to its keyword's handler and
// supplies the field readers (words, numbers, quoted bytes) that the handlers use.
#pragma once

#include <driver_context.h>

#include "model/description_records.h"
#include "platform/win_types.h"

// Character classes of the description text (one bit per class).
#define DESC_CHAR_SEPARATOR 0x01u
#define DESC_CHAR_KEYWORD 0x02u
#define DESC_CHAR_OPTION 0x04u
#define DESC_CHAR_PRINTABLE 0x08u
#define DESC_CHAR_BLANK 0x10u
#define DESC_CHAR_LINE_END 0x20u
#define DESC_CHAR_HEX_LETTER 0x40u
#define DESC_CHAR_DIGIT 0x80u

// True when byte `c` is in every class of `classes`.
bool DescCharIs(BYTE c, DWORD classes);

// One growable byte buffer of a line. `length` is the read position of the field
// readers; `used` is the number of bytes held (a zero byte always follows them).
struct DescriptionToken {
  DWORD capacity;  // bytes the text may hold, the terminator not counted
  DWORD length;
  DWORD used;
  BYTE *bytes;
};

struct LineTokens {
  DescriptionToken keyword;
  DescriptionToken option1;
  DescriptionToken option2;
  DescriptionToken value;
};

// The text being read: the view of the file, the position, bytes left, the line number.
struct DescriptionReader {
  const BYTE *data;
  SIZE_T size;
  SIZE_T position;
  DWORD line;            // line number of the next byte, from 1
  DWORD lineStart;       // line number where the last line read began
  BYTE leadBytes[256];   // 1 for a double-byte lead byte of the ANSI code page
  bool unterminated;     // the text ended inside a line (that line was not dispatched)
  const char *fault;     // why the last malformed line is malformed
};

// Results of ReadDescriptionLine.
#define DESC_LINE_READ 0
#define DESC_LINE_END_OF_FILE 1
#define DESC_LINE_MALFORMED 3
#define DESC_LINE_NO_MEMORY 4

// Where the reader reports each malformed, ignored or refused line and each statement
// left out, with the line number and the reason. The libraries give none.
typedef void (*DescriptionDiagnosticFn)(void *user, DWORD line, const char *reason);
struct DescriptionDiagnostics {
  DescriptionDiagnosticFn report;
  void *user;
};

// One name of a rule statement (parse time only).
struct RuleName {
  RuleName *next;
  RuleName *sameBucket;  // the next name of its bucket whose text differs
  char *name;
  DWORD hash;
  WORD number;
};


#define RULE_NAME_JUDGE 0
#define RULE_NAME_ITEM 1
#define RULE_NAME_ACTION 2
#define RULE_NAME_TRANSACT 3
#define RULE_NAME_ALERT_ACTION 4
#define RULE_NAME_ALERT 5
#define RULE_NAME_LISTS 6

// One option id a list feature's node holds already (parse time only).
struct OptionSeen {
  OptionSeen *next;
  const void *node;
  WORD id;
};

// The first node of a feature index, or of an index and variant (parse time only).
struct NodeKey {
  NodeKey *next;
  FeatureNode *node;
  ULONGLONG key;
};

// Every block the parse allocates (freed together with the parse state).
struct ParseAllocation;

struct DescriptionParseState {
  DescriptionHeader *header;        // 15,952 bytes, zero-filled at the start
  FeatureNode *lastNode;            // tail of the node list
  // The open feature: its keyword, the index its option lines use and the node itself.
  char *openKeyword;                // none while no feature is open
  WORD openFeatureIndex;            // for an Identity feature: the referred feature index
  FeatureNode *openNode;
  // While a feature is open: the first node of its index and variant (what its per-node
  // lines address) and the first node of the index its option lines use. Nodes are only
  // added by *OpenUI, which no open feature allows, so both hold until *CloseUI.
  FeatureNode *openSameNode;
  FeatureNode *openFirstNode;
  int keywordHint;                  // row of the keyword table matched last, -1 none
  CommandString *commandStrings;
  CommandString *lastCommandString;
  JudgeProgram *judges;
  JudgeProgram *lastJudge;
  RuleStatement *items, *lastItem;
  RuleStatement *actions, *lastAction;
  RuleStatement *transacts, *lastTransact;
  RuleStatement *alertActions, *lastAlertAction;
  RuleStatement *alerts, *lastAlert;
  ExclusiveRow *exclusiveRows, *lastExclusiveRow;
  // The names of the rule statements, one list per kind; they live with this parse.
  RuleName *ruleNames[RULE_NAME_LISTS];
  RuleName *lastRuleName[RULE_NAME_LISTS];
  // Each list's index by name, made with its first name: the first name of each text only.
  RuleName **ruleNameBuckets[RULE_NAME_LISTS];
  // The option ids each list node holds, and the node an option was last appended to
  // with that option, the end of its list.
  OptionSeen **optionSeen;
  NodeKey **nodeKeys;               // the first node of each index and of each index and variant
  FeatureNode *tailNode;
  FeatureOption *tailOption;
  DWORD indexBuckets;               // buckets of each index, sized from the text's length
  ParseAllocation *allocations;     // the chunks, the newest first
  BYTE *chunkNext;                  // free bytes of the newest shared chunk
  SIZE_T chunkLeft;
  SIZE_T nextChunkBytes;            // size of the next shared chunk
  bool outOfMemory;                 // any allocation failed: the parse fails
  const char *refusal;              // reason a handler gives for refusing its line
  DWORD line;                       // line number of the line being handled
  DriverContext *ctx;               // pages, controls and alerts of this context, or the template's
  const DescriptionDiagnostics *diagnostics;
};

// ---- The parse ----
// Parses the text in memory. None when it is empty, a token cannot grow or any
// allocation fails. `ctx` and `diagnostics` may be none.
DescriptionParseState *DescParseBytes(const BYTE *data, SIZE_T size, DriverContext *ctx,
                                      const DescriptionDiagnostics *diagnostics);
// Maps the file and parses it; none when it cannot be mapped (an empty file) or parsed.
DescriptionParseState *DescParseFile(LPCWSTR path, DriverContext *ctx = nullptr,
                                     const DescriptionDiagnostics *diagnostics = nullptr);
// Frees the state and everything the parse built.
void FreeDescriptionParseState(DescriptionParseState *state);
// Empties the name lists of the rule statements (RULE_NAME_*).
void ClearRuleNameLists(DescriptionParseState *state);

// New zero-filled UTF-16 copy of the data-file path of the printer's driver (the caller
// frees it with FreeIfNotNull), or none.
LPWSTR DescGetDataFilePath(HANDLE printer);
// Read-only view of the whole file (UnmapViewOfFile frees it); FALSE when the file cannot
// be opened, sized or mapped (an empty file cannot be mapped).
BOOL DescMapFileReadOnly(LPCWSTR path, const BYTE **view, SIZE_T *size);
// The value of the first FileVersion line into `text` (15 characters); always TRUE,
// `text` unchanged when there is no such line or the file cannot be read.
BOOL ReadDescriptionFileVersion(LPCWSTR path, LPWSTR text);
BOOL ReadDescriptionFileVersionBytes(const BYTE *data, SIZE_T size, LPWSTR text);

// ---- Lines ----
void InitDescriptionReader(DescriptionReader *reader, const BYTE *data, SIZE_T size);
// Empty tokens; FALSE when their first buffers cannot be had.
bool InitLineTokens(LineTokens *tokens);
void FreeLineTokens(LineTokens *tokens);
int ReadDescriptionLine(LineTokens *tokens, DescriptionReader *reader);

// ---- Field readers (the cursor is the token's length) ----
// Next word, zero-terminated in place, or none at the end of the text.
char *ReadWordField(DescriptionToken *token, BYTE *terminator);
LONG ReadNumberField(DescriptionToken *token, BYTE *next);
// Moves the cursor past the next `c`; false (cursor at the end) when there is none.
bool SkipPastChar(DescriptionToken *token, BYTE c);
// Passes over blanks and line ends; the byte reached, 0 at the end of the text.
BYTE SkipBlanksAndLineEnds(DescriptionToken *token);
// New copy of the next quoted byte string (decoded in place), allocated with the parse,
// or none when there is no string or it decodes to no bytes.
BYTE *ReadQuotedBytes(DescriptionParseState *state, DescriptionToken *token, BYTE *next);
WCHAR *ReadQuotedWide(DescriptionParseState *state, DescriptionToken *token, BYTE *next);
LONG ParseSignedDecimal(const char *text, DWORD *used);
int HexDigitValue(BYTE c);

struct KeywordValue {
  const char *text;  // none closes the table; its value is the answer for a missing word
  DWORD value;
};
DWORD LookupKeywordValue(const KeywordValue *table, const char *word);

// ---- For the handlers ----
// Zero-filled block owned by the parse; none (and the parse marked failed) when memory runs out.
void *ParseAlloc(DescriptionParseState *state, SIZE_T bytes);
char *ParseCopyText(DescriptionParseState *state, const char *text);
// Buckets of each of the parse's name and node indexes (a power of two).
DWORD ParseIndexBuckets(const DescriptionParseState *state);
// Refuses the line being handled with a reason; answers 0.
int RefuseLine(DescriptionParseState *state, const char *reason);
// Reports a statement or entry left out on the current line (the line itself is taken).
void NoteDescription(DescriptionParseState *state, const char *reason);
