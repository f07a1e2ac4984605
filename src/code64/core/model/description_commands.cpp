// The command lines of a model description: the five command groups with their guarded
// blocks, the numbered command strings, the device-font and cartridge lists and the
// TrueType-to-device font pairs of a font-table option.
#include <cstring>

#include "model/description_handlers.h"
#include "model/description_reader.h"
#include "model/rule_compiler.h"
#include "template_tables.h"

// Deepest nesting of Command blocks that is read; deeper statements are left out.
#define COMMAND_MAX_DEPTH 32

// Turns the command and font lines of a model description into linked records and arrays hung on
// the header, the parse state or an open font-table option. The On handlers take one line each;
// for a command group, block, statement list and statement parsers call one another recursively.
// They share a cursor in the value token, where length is the read position and used the end. A
// faulty statement is noted and left out, a faulty line is refused, and the outOfMemory flag ends
// the work at once.
static const KeywordValue kGroupWords[] = {
    {"JobStart", COMMAND_GROUP_JOB_START}, {"JobEnd", COMMAND_GROUP_JOB_END},
    {"PageStart", COMMAND_GROUP_PAGE_START}, {"PageEnd", COMMAND_GROUP_PAGE_END},
    {"DocReset", COMMAND_GROUP_DOC_RESET}, {nullptr, 0},
};

// The codes start at 1 because ReadStatementKeyword returns 0 for the end of a list.
#define STATEMENT_WORD_COMMAND 1
#define STATEMENT_WORD_TYPE 2
static const KeywordValue kStatementWords[] = {{"Command", STATEMENT_WORD_COMMAND}, {"Type", STATEMENT_WORD_TYPE}, {nullptr, 0}};

static const KeywordValue kTypeWords[] = {
    {"GroupType", STATEMENT_GROUP_TYPE}, {"StringType", STATEMENT_STRING_TYPE}, {"FontType", STATEMENT_FONT_TYPE}, {nullptr, 0},
};

// Declared ahead because blocks and Command statements parse each other.
static CommandBlock *ParseCommandBlock(DescriptionParseState *state, DescriptionToken *value, bool elseAllowed, int depth);

// Looks at the text from the cursor without moving it. It matches a prefix, not a whole word, so
// "Else" also matches "ElseIf".
static bool TextBeginsWith(const DescriptionToken *value, const char *prefix) {
  const SIZE_T n = std::strlen(prefix);
  return value->used - value->length >= n && std::memcmp(value->bytes + value->length, prefix, n) == 0;
}

// The statement word and the colon after it; 0 ends the list.
static DWORD ReadStatementKeyword(DescriptionParseState *state, DescriptionToken *value) {
  BYTE ended = 0;
  const char *word = ReadWordField(value, &ended);
  if (word == nullptr || word[0] == 0) return 0;
  const DWORD kind = LookupKeywordValue(kStatementWords, word);
  if (kind == 0) {
    NoteDescription(state, "command block: unknown statement word ends the list");
  } else if (!SkipPastChar(value, ':')) {
    NoteDescription(state, "command block: no colon after the statement word");
    return 0;
  }
  return kind;
}

// "Command : judge { block }": a statement holding a nested, guarded block.
static CommandStatement *ParseCommandStatement(DescriptionParseState *state, DescriptionToken *value, int depth) {
  BYTE ended = 0;
  const char *word = ReadWordField(value, &ended);
  // Stays 0 when there is no word or the reference is of another kind; a block with judge 0 is not
  // offered an Else part.
  DWORD judge = 0;
  if (word != nullptr) {
    const DWORD reference = ParseRuleReference(word);
    // A reference holds its kind in the high 16 bits and its number in the low 16; a plain name
    // has to be looked up instead.
    if (reference == RULE_REFERENCE_NAME) judge = FindRuleNameNumber(state, word, RULE_NAME_JUDGE);
    else if ((reference >> 16) == RULE_KIND_JUDGE) judge = reference & 0xFFFFu;
  }
  // The brace has already been passed if it ended the word, so it is searched for only otherwise.
  if (ended != '{' && !SkipPastChar(value, '{')) {
    NoteDescription(state, "command block: Command without {");
    return nullptr;
  }
  // This bounds the recursion. A group's own statements have depth 0, so depths 0 to 31 are read.
  // Each ElseIf also goes one deeper: after a Command at depth 0 the 31st ElseIf of the chain is
  // at depth 31 and is read, while the 32nd is left out.
  if (depth >= COMMAND_MAX_DEPTH) {
    NoteDescription(state, "command block: nested too deeply, statement left out");
    // Pass over the nested text so the enclosing block goes on after it.
    DWORD open = 1;
    while (open > 0 && value->length < value->used) {
      const BYTE c = value->bytes[value->length++];
      if (c == '{') ++open;
      else if (c == '}') --open;
    }
    return nullptr;
  }
  CommandBlock *block = ParseCommandBlock(state, value, judge != 0, depth + 1);
  // A block without statements comes back as null, so a Command with nothing to do leaves no
  // record.
  if (block == nullptr) return nullptr;
  block->judge = judge;
  CommandTypeStatement *statement = static_cast<CommandTypeStatement *>(ParseAlloc(state, sizeof(CommandTypeStatement)));
  if (statement == nullptr) return nullptr;
  statement->head.kind = STATEMENT_COMMAND;
  statement->block = block;
  return &statement->head;
}

// Passes over the rest of the current text line.
static void PassTextLine(DescriptionToken *value) {
  while (value->length < value->used && !DescCharIs(value->bytes[value->length], DESC_CHAR_LINE_END)) ++value->length;
}

// "Type : GroupType name [number]", "Type : StringType id", "Type : FontType".
static CommandStatement *ParseTypeStatement(DescriptionParseState *state, DescriptionToken *value) {
  BYTE ended = 0;
  const char *word = ReadWordField(value, &ended);
  const DWORD type = LookupKeywordValue(kTypeWords, word);
  CommandStatement *made = nullptr;
  if (type == STATEMENT_GROUP_TYPE) {
    const char *name = ReadWordField(value, &ended);
    const RuleFeature *feature = name != nullptr ? FindRuleFeatureByName(name) : nullptr;
    if (feature == nullptr) {
      NoteDescription(state, "GroupType names no rule feature, statement left out");
      // Without this an optional number after the name would be read as the next statement word
      // and end the list.
      PassTextLine(value);
    } else {
      // The number is optional and stays 0 when the line ends after the name.
      LONG number = 0;
      while (value->length < value->used && DescCharIs(value->bytes[value->length], DESC_CHAR_BLANK)) ++value->length;
      if (value->length < value->used && !DescCharIs(value->bytes[value->length], DESC_CHAR_LINE_END)) {
        DWORD used = 0;
        number = ParseSignedDecimal(reinterpret_cast<const char *>(value->bytes + value->length), &used);
        value->length += used;
      }
      GroupTypeStatement *statement = static_cast<GroupTypeStatement *>(ParseAlloc(state, sizeof(GroupTypeStatement)));
      if (statement != nullptr) {
        statement->head.kind = STATEMENT_GROUP_TYPE;
        statement->featureIndex = feature->featureIndex;
        // Only the low 16 bits are kept, so -1 is stored as 65535.
        statement->number = static_cast<WORD>(number);
        made = &statement->head;
      }
    }
  } else if (type == STATEMENT_STRING_TYPE) {
    const char *id = ReadWordField(value, &ended);
    const int number = id != nullptr ? ParseRuleNumber(id) : 0;
    // 0 serves as "no id", so a string numbered 0 cannot be referred to here.
    if (number == 0) {
      NoteDescription(state, "StringType without a string id, statement left out");
    } else {
      StringTypeStatement *statement = static_cast<StringTypeStatement *>(ParseAlloc(state, sizeof(StringTypeStatement)));
      if (statement != nullptr) {
        statement->head.kind = STATEMENT_STRING_TYPE;
        statement->stringIdOrLength = static_cast<DWORD>(number);
        made = &statement->head;
      }
    }
  } else if (type == STATEMENT_FONT_TYPE) {
    // FontType carries no data, so the bare statement head is enough.
    made = static_cast<CommandStatement *>(ParseAlloc(state, sizeof(CommandStatement)));
    if (made != nullptr) made->kind = STATEMENT_FONT_TYPE;
  } else {
    NoteDescription(state, "unknown Type word, statement left out");
  }
  return made;
}

// Statements up to the closing brace (or the end of the text) into *list.
static void ParseStatementList(DescriptionParseState *state, DescriptionToken *value, CommandStatement **list, int depth) {
  // Points at the link to fill next, first the list head and then the last statement's next, so
  // text order is kept without a special case for the first one.
  CommandStatement **tail = list;
  for (;;) {
    const DWORD word = ReadStatementKeyword(state, value);
    if (word == 0) break;
    CommandStatement *statement = word == STATEMENT_WORD_COMMAND ? ParseCommandStatement(state, value, depth)
                                                                 : ParseTypeStatement(state, value);
    // A null statement alone only means it was left out and reading goes on; a null with
    // outOfMemory set ends the list.
    if (statement != nullptr) {
      *tail = statement;
      tail = &statement->next;
    } else if (state->outOfMemory) {
      break;
    }
    // The character is only looked at, not passed; 0 means the text has ended.
    const BYTE c = SkipBlanksAndLineEnds(value);
    if (c == '}') {
      // The closing brace is passed here so that the enclosing list does not take it for its own.
      ++value->length;
      break;
    }
    if (c == 0) break;
  }
}

static CommandBlock *ParseCommandBlock(DescriptionParseState *state, DescriptionToken *value, bool elseAllowed, int depth) {
  CommandBlock *block = static_cast<CommandBlock *>(ParseAlloc(state, sizeof(CommandBlock)));
  if (block == nullptr) return nullptr;
  ParseStatementList(state, value, &block->thenStatements, depth);
  // False for a group's outer block and for a Command without a judge, since neither has a
  // condition to fail.
  if (elseAllowed && !state->outOfMemory) {
    SkipBlanksAndLineEnds(value);
    // ElseIf has to be tested before Else, which is a prefix of it.
    if (TextBeginsWith(value, "ElseIf")) {
      // The chained condition becomes a single Command statement in the else list, as if written
      // Else { Command : ... }.
      if (SkipPastChar(value, ':')) block->elseStatements = ParseCommandStatement(state, value, depth);
    } else if (TextBeginsWith(value, "Else")) {
      if (SkipPastChar(value, '{')) ParseStatementList(state, value, &block->elseStatements, depth);
    }
  }
  // Null tells the caller that both branches are empty.
  return block->thenStatements != nullptr || block->elseStatements != nullptr ? block : nullptr;
}

int OnCommandGroup(DescriptionParseState *state, LineTokens *tokens) {
  DescriptionToken *value = &tokens->value;
  BYTE ended = 0;
  const char *word = ReadWordField(value, &ended);
  const DWORD group = LookupKeywordValue(kGroupWords, word);
  if (group == 0) return RefuseLine(state, "*CommandGroup: unknown group word");
  if (ended != '{' && !SkipPastChar(value, '{')) return RefuseLine(state, "*CommandGroup: { expected");
  CommandBlock *block = ParseCommandBlock(state, value, false, 0);
  // Tested before the header is touched, so a partly read block is not stored.
  if (state->outOfMemory) return RefuseLine(state, "out of memory");
  DescriptionHeader *h = state->header;
  // Indexed by group code, so the order must follow the COMMAND_GROUP values, with 0 unused. A
  // repeated group replaces the earlier block, and an empty one stores null.
  CommandBlock **slots[] = {nullptr, &h->jobStart, &h->jobEnd, &h->pageStart, &h->pageEnd, &h->docReset};
  *slots[group] = block;
  return 1;
}

int OnCommandString(DescriptionParseState *state, LineTokens *tokens) {
  const int id = ParseRuleNumber(reinterpret_cast<const char *>(tokens->option1.bytes));
  BYTE next = 0;
  BYTE *bytes = ReadQuotedBytes(state, &tokens->value, &next);
  if (bytes == nullptr) return RefuseLine(state, "*CommandString without a quoted string");
  CommandString *record = static_cast<CommandString *>(ParseAlloc(state, sizeof(CommandString)));
  if (record == nullptr) return RefuseLine(state, "out of memory");
  record->id = static_cast<DWORD>(id);
  // The length includes the terminating zero: "ABC" gives 4.
  record->length = static_cast<DWORD>(std::strlen(reinterpret_cast<const char *>(bytes)) + 1);
  record->bytes = bytes;
  // Strings are appended in file order, and a repeated id is kept as a further record.
  if (state->lastCommandString == nullptr) state->commandStrings = record;
  else state->lastCommandString->next = record;
  state->lastCommandString = record;
  return 1;
}

// ---- Font lists ----

// "IDList {": true with the cursor after the brace.
static bool OpenIdList(DescriptionToken *value) {
  BYTE ended = 0;
  const char *word = ReadWordField(value, &ended);
  return word != nullptr && std::strcmp(word, "IDList") == 0 && (ended == '{' || SkipPastChar(value, '{'));
}

// Entries of the list from the cursor: each "{" and the next "}" make one; a "}" standing
// after an entry closes the list. The cursor is left unchanged.
static DWORD CountIdListEntries(const DescriptionToken *value) {
  // In the text {"A" 1} {"B" 2} } the count is 2. An entry whose closing brace is missing is not
  // counted.
  DWORD count = 0;
  DWORD i = value->length;
  while (i < value->used) {
    const BYTE c = value->bytes[i];
    if (c == '}') break;
    if (c == '{') {
      while (i < value->used && value->bytes[i] != '}') ++i;
      if (i >= value->used) break;
      ++count;
    }
    ++i;
  }
  return count;
}

// True when a quoted string begins before the entry's closing brace.
static bool QuoteInEntry(const DescriptionToken *value) {
  // Callers ask this before ReadQuotedBytes, so that an entry without a name does not take the
  // next entry's quoted string.
  for (DWORD i = value->length; i < value->used; ++i) {
    if (value->bytes[i] == '"') return true;
    if (value->bytes[i] == '}') return false;
  }
  return false;
}

static int ParseFontIdList(DescriptionParseState *state, DescriptionToken *value, DescriptionFontEntry ***array,
                           DWORD *count) {
  if (value->used == 0) return RefuseLine(state, "font list without a value");
  if (!OpenIdList(value)) return RefuseLine(state, "font list: IDList { expected");
  const DWORD entries = CountIdListEntries(value);
  // One slot more than needed keeps the size above zero for an empty list.
  DescriptionFontEntry **list = static_cast<DescriptionFontEntry **>(ParseAlloc(state, (entries + 1) * sizeof(void *)));
  if (list == nullptr) return RefuseLine(state, "out of memory");
  DWORD read = 0;
  // The count limits the loop, so the array cannot be overrun.
  while (read < entries && SkipPastChar(value, '{')) {
    if (!QuoteInEntry(value)) {
      NoteDescription(state, "font list stops at an entry without a quoted name");
      break;
    }
    DescriptionFontEntry *entry = static_cast<DescriptionFontEntry *>(ParseAlloc(state, sizeof(DescriptionFontEntry)));
    if (entry == nullptr) break;
    BYTE next = 0;
    entry->name = ReadQuotedBytes(state, value, &next);
    if (entry->name == nullptr) {
      NoteDescription(state, "font list stops at an entry with an empty name");
      break;
    }
    // The font id is optional: it is read only when something other than the closing brace or the
    // end follows the name.
    if (next != 0 && next != '}') entry->fontId = ReadNumberField(value, &next);
    SkipPastChar(value, '}');
    list[read++] = entry;
  }
  // Running out of memory refuses the whole line, while a bad entry only shortens the list: the
  // entries before it are kept and the count is what was read.
  if (state->outOfMemory) return RefuseLine(state, "out of memory");
  *array = list;
  *count = read;
  return 1;
}

int OnDeviceFonts(DescriptionParseState *state, LineTokens *tokens) {
  return ParseFontIdList(state, &tokens->value, &state->header->deviceFonts, &state->header->deviceFontCount);
}

int OnFontCartridge(DescriptionParseState *state, LineTokens *tokens) {
  return ParseFontIdList(state, &tokens->value, &state->header->fontCartridges, &state->header->fontCartridgeCount);
}

int OnTTFS(DescriptionParseState *state, LineTokens *tokens) {
  // The line adds to the feature being read, so it has a target only while a keyword is open.
  FeatureNode *node = state->openKeyword != nullptr ? state->openFirstNode : nullptr;
  if (node == nullptr) return RefuseLine(state, "*TTFS outside a feature");
  if ((node->type & FEATURE_TYPE_FLAGS_OFF) != FEATURE_TYPE_FONT_TABLE) return RefuseLine(state, "*TTFS in a feature that is not FontTbl");
  const Symbol *symbol = tokens->option2.used > 0 ? FindSymbolByName(reinterpret_cast<const char *>(tokens->option2.bytes)) : nullptr;
  if (symbol == nullptr) return RefuseLine(state, "*TTFS: option name is no symbol");
  // The cast to FontTableOption rests on the node type tested above. The option is found by the
  // low 16 bits of the symbol's value.
  FontTableOption *option = reinterpret_cast<FontTableOption *>(
      FindOptionById(static_cast<FeatureOption *>(node->payload), static_cast<WORD>(symbol->symbolValue)));
  if (option == nullptr) return RefuseLine(state, "*TTFS: the feature has no such option");
  DescriptionToken *value = &tokens->value;
  if (!OpenIdList(value)) return RefuseLine(state, "*TTFS: IDList { expected");
  const DWORD entries = CountIdListEntries(value);
  // The two arrays run in parallel: trueType[i] is replaced by or matched with device[i], so both
  // are filled at the same index.
  BYTE **trueType = static_cast<BYTE **>(ParseAlloc(state, (entries + 1) * sizeof(BYTE *)));
  BYTE **device = static_cast<BYTE **>(ParseAlloc(state, (entries + 1) * sizeof(BYTE *)));
  if (trueType == nullptr || device == nullptr) return RefuseLine(state, "out of memory");
  DWORD pairs = 0;
  while (pairs < entries && SkipPastChar(value, '{')) {
    BYTE next = 0;
    BYTE *first = QuoteInEntry(value) ? ReadQuotedBytes(state, value, &next) : nullptr;
    // The second name is looked for only if the first was read and another quote comes before the
    // closing brace.
    BYTE *second = first != nullptr && next != 0 && QuoteInEntry(value) ? ReadQuotedBytes(state, value, &next) : nullptr;
    if (second == nullptr) {
      NoteDescription(state, "*TTFS stops at an entry without both names");
      break;
    }
    trueType[pairs] = first;
    device[pairs] = second;
    ++pairs;
    SkipPastChar(value, '}');
  }
  if (state->outOfMemory) return RefuseLine(state, "out of memory");
  // The option is changed only after the last failure test, so its two arrays and the count always
  // change together.
  option->trueTypeNames = trueType;
  option->deviceNames = device;
  option->pairCount = static_cast<LONG>(pairs);
  return 1;
}
