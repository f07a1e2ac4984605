// The feature lines of a model description: *OpenUI and *CloseUI, option and default
// lines, numeric, string, paper and slot values, option commands, the file version and
// the resource-library names; and the default of a feature while the text is parsed.
#include <cstdint>
#include <cstring>

#include "model/description_handlers.h"
#include "model/description_reader.h"
#include "model/rule_compiler.h"
#include "services/text_conversion.h"
#include "template_tables.h"

// Builds a linked list of feature nodes from tokenized description lines and hangs options, values
// and commands on them. An opening line sets the parse state's open-feature fields, and the lines
// after it find their node through those fields until the closing line clears them. Options and
// values go to the feature's first node, while defaults and option commands go to the node of the
// same variant. While a pick-one feature is open its default is a symbol value; closing turns it
// into a position in the option list. Hash indexes in the parse state serve node lookups and the
// duplicate check for options.
static const KeywordValue kFeatureTypes[] = {
    {"PickOne", 0x0001},  {"PickMany", 0x0002}, {"Boolean", 0x0004},     {"Numeric", 0x0008},
    {"String", 0x0010},   {"PickPage", 0x0101}, {"PickSlot", 0x0201},    {"FontTbl", 0x0401},
    {"Identity", 0x1000}, {"TypeUnknown", 0x2000}, {nullptr, 0x0001},
};

// The closing null entry carries 0x01, the same value as MultiByte, whereas the one in
// kStringFlags carries 0, which is no flag at all.
static const KeywordValue kStringClasses[] = {
    {"MultiByte", 0x01}, {"ASCII", 0x02}, {"Numeric", 0x04}, {"Capital", 0x08}, {"Small", 0x10}, {nullptr, 0x01},
};

static const KeywordValue kStringFlags[] = {
    {"Password", 0x100}, {"ShowCapital", 0x200}, {"ShowSmall", 0x400}, {nullptr, 0},
};

static const KeywordValue kTruthWords[] = {{"True", 1}, {"False", 0}, {nullptr, 0}};

// Handlers compare this value, not the raw type, with the FEATURE_TYPE constants, so extra bits
// joined to the type do not hide what kind of feature it is.
static DWORD BaseType(const FeatureNode *node) { return node->type & FEATURE_TYPE_FLAGS_OFF; }
// Tests the PickOne and PickMany bits. PickPage (0x0101), PickSlot (0x0201) and FontTbl (0x0401)
// contain the PickOne bit and so count as lists too; Boolean, Numeric and String do not.
static bool IsListType(const FeatureNode *node) { return (node->type & 0x0003u) != 0; }

// Keys of the node index: a feature index alone, or an index with a variant.
static ULONGLONG IndexKey(WORD featureIndex) { return featureIndex; }
// Bit 32 keeps these keys apart from plain index keys, which stay below 0x10000. Feature 5 with
// variant 2 gives 0x100050002, and with variant 0 it gives 0x100050000, while the index key of
// feature 5 is just 5.
static ULONGLONG VariantKey(WORD featureIndex, WORD variant) {
  return 0x100000000ull | (static_cast<ULONGLONG>(featureIndex) << 16) | variant;
}

// The table must exist before this is called, since the pointer is not checked here.
static NodeKey **NodeKeyBucket(DescriptionParseState *state, ULONGLONG key) {
  // The multiplication spreads neighbouring keys and the shift keeps the top 24 bits of the
  // product. Masking with the bucket count minus one reaches every bucket only if that count is a
  // power of two.
  return &state->nodeKeys[(key * 0x9E3779B97F4A7C15ull >> 40) & (ParseIndexBuckets(state) - 1u)];
}

static FeatureNode *FindNodeKey(DescriptionParseState *state, ULONGLONG key) {
  // Before the first node is appended there is no table, and every lookup then answers null.
  const NodeKey *entry = state->nodeKeys != nullptr ? *NodeKeyBucket(state, key) : nullptr;
  while (entry != nullptr && entry->key != key) entry = entry->next;
  return entry != nullptr ? entry->node : nullptr;
}

// Lists the node under the key unless an earlier node holds it; false when memory runs out.
static bool AddNodeKey(DescriptionParseState *state, ULONGLONG key, FeatureNode *node) {
  // An existing key counts as success, so reopening a feature does not redirect lookups to the
  // newer node.
  if (FindNodeKey(state, key) != nullptr) return true;
  NodeKey *entry = static_cast<NodeKey *>(ParseAlloc(state, sizeof(NodeKey)));
  if (entry == nullptr) return false;
  NodeKey **bucket = NodeKeyBucket(state, key);
  entry->key = key;
  entry->node = node;
  entry->next = *bucket;
  *bucket = entry;
  return true;
}

// Finds the earliest node of the feature, whatever its variant, or null if none was appended yet.
FeatureNode *FindParseFeature(DescriptionParseState *state, WORD featureIndex) {
  return FindNodeKey(state, IndexKey(featureIndex));
}

// Finds the earliest node with this exact pair. For an Identity node the variant is the index of
// the feature it refers to.
FeatureNode *FindParseFeatureVariant(DescriptionParseState *state, WORD featureIndex, WORD variant) {
  return FindNodeKey(state, VariantKey(featureIndex, variant));
}

// Compares only the low 16 bits of optionId, the width in which symbol values are handled here.
// Answers null for an empty list or an absent id.
FeatureOption *FindOptionById(FeatureOption *list, WORD id) {
  while (list != nullptr && static_cast<WORD>(list->optionId) != id) list = list->next;
  return list;
}

// Appends unless an option with the same id is there (the first declaration stays). The
// ids a node holds are found through the parse's index and its list's end is kept, so a
// long list is never walked; false when memory runs out.
static bool AppendUniqueOption(DescriptionParseState *state, FeatureNode *node, FeatureOption *option) {
  // The table is made when the first option arrives. Its buckets are read without being cleared
  // here, so ParseAlloc has to hand out zeroed memory.
  if (state->optionSeen == nullptr) {
    state->optionSeen = static_cast<OptionSeen **>(ParseAlloc(state, ParseIndexBuckets(state) * sizeof(OptionSeen *)));
    if (state->optionSeen == nullptr) return false;
  }
  const WORD id = static_cast<WORD>(option->optionId);
  // Dividing by the pointer size drops address bits that alignment keeps at zero. With 8-byte
  // pointers, a node at 0x1000 gives 512; with id 7 the sum is 512 * 31 + 7 = 15879, which lands
  // in bucket 7 of 256.
  const uintptr_t key = reinterpret_cast<uintptr_t>(node) / sizeof(void *);
  OptionSeen **bucket = &state->optionSeen[(key * 31u + id) & (ParseIndexBuckets(state) - 1u)];
  for (const OptionSeen *seen = *bucket; seen != nullptr; seen = seen->next) {
    // A duplicate is reported as success although the new record is not linked, so its command is
    // dropped along with it.
    if (seen->node == node && seen->id == id) return true;
  }
  // This allocation comes before any linking, so a failure leaves the option list as it was.
  OptionSeen *entry = static_cast<OptionSeen *>(ParseAlloc(state, sizeof(OptionSeen)));
  if (entry == nullptr) return false;
  entry->node = node;
  entry->id = id;
  entry->next = *bucket;
  *bucket = entry;
  // A list feature's payload is the head pointer of its options, so an empty list and a filled one
  // are extended through the same kind of link. Only nodes of a list type may come here, as other
  // types keep a single record in payload.
  FeatureOption **link = reinterpret_cast<FeatureOption **>(&node->payload);
  // The kept tail is good only for the node that took the last append. After a switch to another
  // node, the end is found once from the head and then kept again.
  if (state->tailNode == node && state->tailOption != nullptr && state->tailOption->next == nullptr) {
    link = &state->tailOption->next;
  } else {
    while (*link != nullptr) link = &(*link)->next;
  }
  *link = option;
  state->tailNode = node;
  state->tailOption = option;
  return true;
}

// Page, slot and font-table options are reached through FeatureOption pointers, so their records
// must begin with that layout. Slot options are given the size of PageOption, so SlotOption must
// not grow beyond it.
static SIZE_T OptionRecordSize(const FeatureNode *node) {
  const DWORD type = BaseType(node);
  if (type == FEATURE_TYPE_PICK_PAGE || type == FEATURE_TYPE_PICK_SLOT) return sizeof(PageOption);
  if (type == FEATURE_TYPE_FONT_TABLE) return sizeof(FontTableOption);
  return sizeof(FeatureOption);
}

static const char *TokenText(const DescriptionToken &token) { return reinterpret_cast<const char *>(token.bytes); }

// Leaves *value untouched when the name is null, empty or unknown, which lets callers keep a
// preset or try another reading of the word.
static bool SymbolValue(const char *name, WORD *value) {
  const Symbol *symbol = name != nullptr && name[0] != 0 ? FindSymbolByName(name) : nullptr;
  if (symbol != nullptr) *value = static_cast<WORD>(symbol->symbolValue);
  return symbol != nullptr;
}

// The node that the open feature's per-node lines (defaults, *CloseUI, *OptionCommand) address.
static FeatureNode *OpenNode(DescriptionParseState *state) {
  // This can be an earlier node than openNode: when the same feature and variant are opened again,
  // the index still leads to the first such node.
  return state->openNode != nullptr ? state->openSameNode : nullptr;
}

// The open feature's first node, for the lines that add options and values.
static FeatureNode *OpenFirstNode(DescriptionParseState *state) {
  // For an Identity feature this is the first node of the feature it refers to, and null if that
  // one has not been opened yet.
  return state->openKeyword != nullptr ? state->openFirstNode : nullptr;
}

static BooleanRecord *BooleanOf(DescriptionParseState *state, FeatureNode *node) {
  // The record is made on first need, so default lines and option lines may come in either order.
  // The caller must have checked that the node is Boolean, because payload is cast without a test.
  if (node->payload == nullptr) node->payload = ParseAlloc(state, sizeof(BooleanRecord));
  return static_cast<BooleanRecord *>(node->payload);
}

// ---- File version and library names ----

int OnFileVersion(DescriptionParseState *state, LineTokens *tokens) {
  ConvertAnsiToWide(state->header->fileVersion, TokenText(tokens->value), DESC_VERSION_CHARS - 1);
  return 1;
}

// Writes the slot only after a name was read, so a malformed line keeps the earlier name and a
// later good line replaces it.
static int LibraryName(DescriptionParseState *state, LineTokens *tokens, WCHAR **slot) {
  BYTE next = 0;
  WCHAR *name = ReadQuotedWide(state, &tokens->value, &next);
  if (name == nullptr) return RefuseLine(state, "no quoted library name");
  *slot = name;
  return 1;
}

int OnUiResDllName(DescriptionParseState *state, LineTokens *tokens) {
  return LibraryName(state, tokens, &state->header->uiResDllName);
}

int OnExcDepDllName(DescriptionParseState *state, LineTokens *tokens) {
  return LibraryName(state, tokens, &state->header->excDepDllName);
}

// ---- *OpenUI and *CloseUI ----

// The type word of an *OpenUI value; for Identity, *referred gets the named feature's index
// (false when the value does not name one).
static bool ParseFeatureType(DescriptionToken *value, WORD *type, WORD *referred) {
  bool ok = true;
  BYTE ended = 0;
  const char *word = ReadWordField(value, &ended);
  *type = static_cast<WORD>(LookupKeywordValue(kFeatureTypes, word));
  *referred = 0;
  // Identity needs a * and the name of a known rule feature after it. If either is missing the
  // result is false and *referred stays 0.
  if (word != nullptr && std::strcmp(word, "Identity") == 0) {
    const bool star = SkipBlanksAndLineEnds(value) == '*';
    const char *name = star ? ReadWordField(value, &ended) : nullptr;
    const RuleFeature *feature = name != nullptr ? FindRuleFeatureByName(name) : nullptr;
    ok = feature != nullptr;
    if (ok) *referred = feature->featureIndex;
  } else if (word != nullptr && (ended == '|' || SkipPastChar(value, '|'))) {
    // A second word after | is joined to the first: Boolean with TypeUnknown gives 0x0004 | 0x2000
    // = 0x2004. No third word is read.
    const char *second = ReadWordField(value, &ended);
    *type = static_cast<WORD>(*type | LookupKeywordValue(kFeatureTypes, second));
  }
  return ok;
}

// Appends the node and lists it in the node index; false when memory runs out.
static bool AppendNode(DescriptionParseState *state, FeatureNode *node) {
  if (state->nodeKeys == nullptr) {
    state->nodeKeys = static_cast<NodeKey **>(ParseAlloc(state, ParseIndexBuckets(state) * sizeof(NodeKey *)));
    if (state->nodeKeys == nullptr) return false;
  }
  // Two keys are listed per node: the first leads to the feature's earliest node, the second to
  // the earliest node of that variant.
  if (!AddNodeKey(state, IndexKey(node->featureIndex), node) ||
      !AddNodeKey(state, VariantKey(node->featureIndex, node->variant), node))
    return false;
  // Nodes keep the order of their *OpenUI lines; the kept last node makes the append independent
  // of the list's length.
  if (state->lastNode == nullptr) state->header->firstNode = node;
  else state->lastNode->next = node;
  state->lastNode = node;
  return true;
}

int OnOpenUI(DescriptionParseState *state, LineTokens *tokens) {
  // Features do not nest. A refused line here leaves the feature that is already open as it was.
  if (state->openKeyword != nullptr) return RefuseLine(state, "*OpenUI inside an open feature");
  const char *option1 = TokenText(tokens->option1);
  if (option1[0] != '*') return RefuseLine(state, "*OpenUI: the feature name must begin with *");
  const RuleFeature *feature = FindRuleFeatureByName(option1 + 1);
  if (feature == nullptr) return RefuseLine(state, "*OpenUI: unknown rule-feature name");
  FeatureNode *first = FindParseFeature(state, feature->featureIndex);
  FeatureNode *node = nullptr;
  WORD openIndex = feature->featureIndex;
  // A variant is made only if the feature already has a node. Otherwise the line is handled as a
  // first declaration and option 2 is not used.
  if (tokens->option2.used > 0 && first != nullptr) {
    node = static_cast<FeatureNode *>(ParseAlloc(state, sizeof(FeatureNode)));
    if (node == nullptr) return RefuseLine(state, "out of memory");
    // The payload pointer is copied, not the records behind it, so both nodes refer to the same
    // options or value record. The default and the option commands start out equal but can then be
    // set for the variant alone.
    node->payload = first->payload;
    node->type = first->type;
    node->defaultIndex = first->defaultIndex;
    node->settingId = first->settingId;
    node->featureIndex = first->featureIndex;
    node->optionCommands = first->optionCommands;
    node->variant = static_cast<WORD>(ParseSignedDecimal(TokenText(tokens->option2), nullptr));
  } else {
    WORD type = 0;
    WORD referred = 0;
    if (!ParseFeatureType(&tokens->value, &type, &referred))
      return RefuseLine(state, "*OpenUI: Identity must name a rule feature as *name");
    node = static_cast<FeatureNode *>(ParseAlloc(state, sizeof(FeatureNode)));
    if (node == nullptr) return RefuseLine(state, "out of memory");
    node->featureIndex = feature->featureIndex;
    node->settingId = static_cast<WORD>(feature->itemId);
    node->type = type;
    if (type == FEATURE_TYPE_IDENTITY) {
      node->variant = referred;
      // Option and value lines inside an Identity feature are meant for the referred feature, so
      // that index is the one remembered as open.
      openIndex = referred;
      // If the referred feature is already there, its type, default and payload are taken over; if
      // not, the node stays a bare Identity without a payload.
      const FeatureNode *target = FindParseFeature(state, referred);
      if (target != nullptr) {
        node->type = static_cast<WORD>(FEATURE_TYPE_IDENTITY | target->type);
        node->defaultIndex = target->defaultIndex;
        node->payload = target->payload;
      }
    }
    // Settings that have a slot in the header point straight at their node. A later full
    // declaration for the same setting replaces the pointer, while variants made above leave it
    // alone.
    FeatureNode **slot = DescriptionSlotForSetting(state->header, node->settingId);
    if (slot != nullptr) *slot = node;
  }
  // A non-null openKeyword is the mark of an open feature that *OpenUI and *CloseUI test.
  state->openKeyword = ParseCopyText(state, option1 + 1);
  if (state->openKeyword == nullptr) return RefuseLine(state, "out of memory");
  if (!AppendNode(state, node)) {
    // Without this reset the next *OpenUI would be refused as nested, though no node was opened.
    state->openKeyword = nullptr;
    return RefuseLine(state, "out of memory");
  }
  state->openNode = node;
  state->openFeatureIndex = openIndex;
  // These lookups must follow AppendNode, because a feature's first node is found only once it is
  // in the index.
  state->openSameNode = FindParseFeatureVariant(state, node->featureIndex, node->variant);
  state->openFirstNode = FindParseFeature(state, openIndex);
  return 1;
}

int OnCloseUI(DescriptionParseState *state, LineTokens *tokens) {
  (void)tokens;
  if (state->openKeyword == nullptr) return RefuseLine(state, "*CloseUI without an open feature");
  FeatureNode *node = OpenNode(state);
  // Only types with the PickOne bit have a single default to turn into a position; PickMany
  // (0x0002) is passed over.
  if (node != nullptr && (node->type & 0x0001u) != 0) {
    DWORD position = 0;
    DWORD count = 0;
    bool found = false;
    for (FeatureOption *o = static_cast<FeatureOption *>(node->payload); o != nullptr; o = o->next, ++count) {
      // Until now the default was a symbol value. With option ids 40, 41, 42 and default 42 it
      // becomes position 2. This has to wait for *CloseUI because the default line may come before
      // the options.
      if (!found && static_cast<WORD>(o->optionId) == node->defaultIndex) {
        found = true;
        position = count;
      }
    }
    // An unmatched default becomes 0 in a node with variant 0. In other nodes it may be a position
    // copied from a node closed earlier, so it is kept while it lies inside the list: 2 stays 2
    // among five options but becomes 0 among two.
    if (found) node->defaultIndex = static_cast<WORD>(position);
    else if (node->variant == 0 || node->defaultIndex >= count) node->defaultIndex = 0;
  }
  // OpenNode tests openNode and OpenFirstNode tests openKeyword, so both must be cleared or later
  // lines would still reach the closed feature.
  state->openKeyword = nullptr;
  state->openNode = nullptr;
  state->openSameNode = nullptr;
  state->openFirstNode = nullptr;
  state->openFeatureIndex = 0;
  return 1;
}

// ---- Default and option lines ----

int OnFeatureDefault(DescriptionParseState *state, LineTokens *tokens) {
  DescriptionToken *value = &tokens->value;
  SkipBlanksAndLineEnds(value);
  // The word starts at the read position, after leading blanks, and is cut in place by a zero
  // written over the first blank or line end. The rest of the value is therefore lost to C string
  // functions.
  char *word = reinterpret_cast<char *>(value->bytes + value->length);
  for (DWORD i = value->length; i < value->used; ++i) {
    if (DescCharIs(value->bytes[i], DESC_CHAR_BLANK) || DescCharIs(value->bytes[i], DESC_CHAR_LINE_END)) {
      value->bytes[i] = 0;
      break;
    }
  }
  FeatureNode *node = OpenNode(state);
  WORD symbol = 0;
  // A default line outside an open feature is taken without effect, unlike option and value lines,
  // which are refused there.
  if (node == nullptr) return 1;
  if ((node->type & 0x0001u) != 0) {
    // Stores the symbol value, which *CloseUI later turns into a position. An unknown name keeps
    // the previous default, and the line still counts as taken.
    if (SymbolValue(word, &symbol)) node->defaultIndex = symbol;
  } else if (BaseType(node) == FEATURE_TYPE_BOOLEAN) {
    BooleanRecord *record = BooleanOf(state, node);
    if (record == nullptr) return RefuseLine(state, "out of memory");
    record->defaultValue = LookupKeywordValue(kTruthWords, word);
  } else if (BaseType(node) == FEATURE_TYPE_STRING) {
    // A String default is itself a symbol value. The record may be created here before
    // *StringValue arrives; an unknown name creates nothing.
    if (SymbolValue(word, &symbol)) {
      if (node->payload == nullptr) node->payload = ParseAlloc(state, sizeof(StringRecord));
      if (node->payload == nullptr) return RefuseLine(state, "out of memory");
      static_cast<StringRecord *>(node->payload)->defaultValue = symbol;
    }
  }
  return 1;
}

// The record's size follows from the node's type, so the node passed in must be the one whose list
// will hold the option.
static FeatureOption *NewOption(DescriptionParseState *state, const FeatureNode *node, WORD id) {
  FeatureOption *option = static_cast<FeatureOption *>(ParseAlloc(state, OptionRecordSize(node)));
  if (option != nullptr) option->optionId = id;
  return option;
}

// "IDList { name {name "command"} ... }": the options of a list feature.
static int OptionList(DescriptionParseState *state, FeatureNode *node, DescriptionToken *value) {
  // For IDList { A {B "cmd"} C } the loop adds A without a command, B with cmd, and C without one,
  // then stops at the last brace.
  BYTE ended = 0;
  const char *word = ReadWordField(value, &ended);
  if (word == nullptr || std::strcmp(word, "IDList") != 0) return RefuseLine(state, "option list: IDList expected");
  if (ended != '{' && !SkipPastChar(value, '{')) return RefuseLine(state, "option list: { expected");
  for (;;) {
    const BYTE c = SkipBlanksAndLineEnds(value);
    // The end of the text closes the list just as } does.
    if (c == 0 || c == '}') break;
    const bool braced = c == '{';
    // SkipBlanksAndLineEnds only looks at the character, so the brace has to be stepped over
    // before the name can be read.
    if (braced) ++value->length;
    const char *name = ReadWordField(value, &ended);
    WORD id = 0;
    // Options added before the unknown name stay in the feature, and the line is still answered
    // with 1.
    if (!SymbolValue(name, &id)) {
      NoteDescription(state, "option list stops at a name that is no symbol");
      break;
    }
    FeatureOption *option = NewOption(state, node, id);
    if (option == nullptr) break;
    if (braced) {
      // For {name} the closing brace was already used up as the end of the name, so looking for a
      // command here would run into the next option.
      if (ended != '}') {
        BYTE next = 0;
        option->command = ReadQuotedBytes(state, value, &next);
        SkipPastChar(value, '}');
      }
    }
    if (!AppendUniqueOption(state, node, option)) break;
    // In a list ending in C} the name's end used up the list's closing brace. For a braced option
    // that same character closes only the option, hence the test.
    if (!braced && ended == '}') break;
  }
  return 1;
}

int OnOptionLine(DescriptionParseState *state, LineTokens *tokens) {
  FeatureNode *node = OpenFirstNode(state);
  if (node == nullptr) return RefuseLine(state, "option line without a feature node");
  const DWORD type = BaseType(node);
  // Without option 1 the value holds a whole IDList; with it, the line declares one option, or one
  // of the two commands of a Boolean feature.
  if (tokens->option1.used == 0) {
    if (!IsListType(node)) return RefuseLine(state, "option list in a feature that is not a list");
    return OptionList(state, node, &tokens->value);
  }
  BYTE next = 0;
  if (IsListType(node)) {
    WORD id = 0;
    if (!SymbolValue(TokenText(tokens->option1), &id)) return RefuseLine(state, "option name is no symbol");
    FeatureOption *option = NewOption(state, node, id);
    if (option == nullptr) return RefuseLine(state, "out of memory");
    if (tokens->value.used > 0) option->command = ReadQuotedBytes(state, &tokens->value, &next);
    if (!AppendUniqueOption(state, node, option)) return RefuseLine(state, "out of memory");
    return 1;
  }
  if (type != FEATURE_TYPE_BOOLEAN) return RefuseLine(state, "option line in a Numeric or String feature");
  BooleanRecord *record = BooleanOf(state, node);
  if (record == nullptr) return RefuseLine(state, "out of memory");
  if (tokens->value.used > 0) {
    // A line without a value never gets here, so a command set by an earlier line is kept.
    BYTE *command = ReadQuotedBytes(state, &tokens->value, &next);
    if (std::strcmp(TokenText(tokens->option1), "True") == 0) record->trueCommand = command;
    else record->falseCommand = command;
  }
  return 1;
}

// ---- Values ----

// Up to `count` numbers after the next double quote; stops after the number that the end
// of the text or a double quote follows. Answers how many were read.
static DWORD QuotedNumbers(DescriptionToken *value, LONG *numbers, DWORD count) {
  DWORD n = 0;
  SkipPastChar(value, '"');
  while (n < count) {
    BYTE next = 0;
    // Entries beyond the last number read keep what the caller put there, so the array must be
    // filled beforehand.
    numbers[n++] = ReadNumberField(value, &next);
    if (next == 0 || next == '"') break;
  }
  return n;
}

int OnNumericValue(DescriptionParseState *state, LineTokens *tokens) {
  FeatureNode *node = OpenFirstNode(state);
  if (node == nullptr) return RefuseLine(state, "*NumericValue outside a feature");
  if (BaseType(node) != FEATURE_TYPE_NUMERIC) return RefuseLine(state, "*NumericValue in a feature that is not Numeric");
  if (node->payload == nullptr) node->payload = ParseAlloc(state, sizeof(NumericRecord));
  NumericRecord *record = static_cast<NumericRecord *>(node->payload);
  if (record == nullptr) return RefuseLine(state, "out of memory");
  // A repeated line replaces the record completely; nothing from an earlier line is mixed in.
  std::memset(record, 0, sizeof(*record));
  DescriptionToken *value = &tokens->value;
  // A word before the quote is optional. The value 2 followed by the quoted numbers 1, 50, 0, 100
  // gives lead 2, first 1, default 50, minimum 0 and maximum 100, with the remaining four fields
  // at 0.
  if (SkipBlanksAndLineEnds(value) != '"' && value->length < value->used) {
    BYTE ended = 0;
    const char *lead = ReadWordField(value, &ended);
    record->lead = static_cast<WORD>(ParseSignedDecimal(lead, nullptr));
  }
  LONG numbers[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  QuotedNumbers(value, numbers, 8);
  record->first = static_cast<WORD>(numbers[0]);
  record->defaultValue = numbers[1];
  record->minimum = numbers[2];
  record->maximum = numbers[3];
  record->fifth = static_cast<WORD>(numbers[4]);
  record->sixth = static_cast<WORD>(numbers[5]);
  record->seventh = static_cast<WORD>(numbers[6]);
  record->eighth = static_cast<WORD>(numbers[7]);
  return 1;
}

int OnStringValue(DescriptionParseState *state, LineTokens *tokens) {
  FeatureNode *node = OpenFirstNode(state);
  if (node == nullptr) return RefuseLine(state, "*StringValue outside a feature");
  if (BaseType(node) != FEATURE_TYPE_STRING) return RefuseLine(state, "*StringValue in a feature that is not String");
  if (node->payload == nullptr) node->payload = ParseAlloc(state, sizeof(StringRecord));
  StringRecord *record = static_cast<StringRecord *>(node->payload);
  if (record == nullptr) return RefuseLine(state, "out of memory");
  // Fields are cleared one by one, not with memset, because a default line may already have stored
  // defaultValue in this record.
  record->number = 0;
  record->charClass = 0;
  record->displayFlags = 0;
  DescriptionToken *value = &tokens->value;
  BYTE next = 0;
  record->number = static_cast<WORD>(ReadNumberField(value, &next));
  // A zero means the text ended after the number; class and flags then stay 0.
  if (next != 0) {
    BYTE ended = 0;
    const char *word = ReadWordField(value, &ended);
    if (word != nullptr) {
      record->charClass = static_cast<WORD>(LookupKeywordValue(kStringClasses, word));
      if (ended != '|' && SkipPastChar(value, '|')) {
        const char *flag = ReadWordField(value, &ended);
        record->displayFlags = static_cast<WORD>(LookupKeywordValue(kStringFlags, flag));
      }
    }
  }
  return 1;
}

// The option named by option 2 in the open feature's first node, which must be of `type`.
static FeatureOption *PerOptionTarget(DescriptionParseState *state, LineTokens *tokens, DWORD type, const char **why) {
  // Sets *why only when it answers null. The type test must precede the list search, since the
  // payload of another type is not an option list, and it also justifies the callers' casts to the
  // larger option records.
  FeatureNode *node = OpenFirstNode(state);
  FeatureOption *option = nullptr;
  WORD id = 0;
  if (node == nullptr) *why = "per-option line outside a feature";
  else if (BaseType(node) != type) *why = "per-option line in a feature of another type";
  else if (tokens->option2.used == 0) *why = "per-option line without an option name";
  else if (!SymbolValue(TokenText(tokens->option2), &id)) *why = "per-option line: option name is no symbol";
  else if ((option = FindOptionById(static_cast<FeatureOption *>(node->payload), id)) == nullptr)
    *why = "per-option line: the feature has no such option";
  return option;
}

int OnPageValue(DescriptionParseState *state, LineTokens *tokens) {
  const char *why = nullptr;
  PageOption *option = reinterpret_cast<PageOption *>(PerOptionTarget(state, tokens, FEATURE_TYPE_PICK_PAGE, &why));
  if (option == nullptr) return RefuseLine(state, why);
  DescriptionToken *value = &tokens->value;
  if (value->used == 0) return RefuseLine(state, "*PageValue without a value");
  BYTE ended = 0;
  WORD resolution = 0;
  const char *word = ReadWordField(value, &ended);
  // The resolution may be a symbol or a plain number: 600 that is no symbol name is read as
  // decimal 600. Zero is refused below.
  if (!SymbolValue(word, &resolution)) resolution = static_cast<WORD>(ParseSignedDecimal(word, nullptr));
  if (resolution == 0) return RefuseLine(state, "*PageValue: no resolution");
  WORD orientation = 0;
  word = ReadWordField(value, &ended);
  if (!SymbolValue(word, &orientation)) return RefuseLine(state, "*PageValue: orientation is no symbol");
  WORD conditionFeature = 0;
  WORD conditionValue = 0;
  // Anything but a quote here starts a condition, made of a rule feature's name and a value.
  if (SkipBlanksAndLineEnds(value) != '"') {
    word = ReadWordField(value, &ended);
    const RuleFeature *feature = word != nullptr ? FindRuleFeatureByName(word) : nullptr;
    if (feature == nullptr) return RefuseLine(state, "*PageValue: condition names no rule feature");
    conditionFeature = feature->featureIndex;
    word = ReadWordField(value, &ended);
    // Condition values that are no symbols are looked up as True or False, giving 1 or 0.
    if (!SymbolValue(word, &conditionValue)) conditionValue = static_cast<WORD>(LookupKeywordValue(kTruthWords, word));
  }
  // Allocated only after the checks above, so a refused line adds nothing to the option.
  PageValueEntry *entry = static_cast<PageValueEntry *>(ParseAlloc(state, sizeof(PageValueEntry)));
  if (entry == nullptr) return RefuseLine(state, "out of memory");
  entry->resolution = resolution;
  entry->orientation = orientation;
  entry->conditionFeature = conditionFeature;
  entry->conditionValue = conditionValue;
  if (SkipBlanksAndLineEnds(value) == '"') QuotedNumbers(value, entry->numbers, 6);
  // Several lines for one option add up, and their entries stay in file order.
  PageValueEntry **link = &option->pageValues;
  while (*link != nullptr) link = &(*link)->next;
  *link = entry;
  return 1;
}

int OnPageMMValue(DescriptionParseState *state, LineTokens *tokens) {
  const char *why = nullptr;
  PageOption *option = reinterpret_cast<PageOption *>(PerOptionTarget(state, tokens, FEATURE_TYPE_PICK_PAGE, &why));
  if (option == nullptr) return RefuseLine(state, why);
  DescriptionToken *value = &tokens->value;
  if (!SkipPastChar(value, '"')) return RefuseLine(state, "*PageMMValue: no quoted size");
  BYTE next = 0;
  option->mmWidth = ReadNumberField(value, &next);
  // With only one number in the quotes, mmLength keeps its earlier value.
  if (next != 0 && next != '"') option->mmLength = ReadNumberField(value, &next);
  return 1;
}

int OnSlotPaper(DescriptionParseState *state, LineTokens *tokens) {
  const char *why = nullptr;
  SlotOption *option = reinterpret_cast<SlotOption *>(PerOptionTarget(state, tokens, FEATURE_TYPE_PICK_SLOT, &why));
  if (option == nullptr) return RefuseLine(state, why);
  DescriptionToken *value = &tokens->value;
  if (!SkipPastChar(value, '{')) return RefuseLine(state, "*SlotPaper: { expected");
  // At most one paper per two bytes of text is possible.
  const DWORD bound = (value->used - value->length) / 2 + 1;
  WORD *papers = static_cast<WORD *>(ParseAlloc(state, bound * sizeof(WORD)));
  if (papers == nullptr) return RefuseLine(state, "out of memory");
  DWORD count = 0;
  for (;;) {
    const BYTE c = SkipBlanksAndLineEnds(value);
    if (c == 0) break;
    if (c == '}') break;
    BYTE ended = 0;
    const char *word = ReadWordField(value, &ended);
    WORD id = 0;
    // Nothing has been stored in the option yet, so an unknown name leaves its earlier paper list
    // in force.
    if (!SymbolValue(word, &id)) return RefuseLine(state, "*SlotPaper: a paper name is no symbol; list discarded");
    if (count < bound) papers[count++] = id;
    if (ended == '}') break;
  }
  // A later line for the same option replaces the list; papers are not added to the old one.
  option->papers = papers;
  option->paperCount = static_cast<LONG>(count);
  return 1;
}

int OnOptionCommand(DescriptionParseState *state, LineTokens *tokens) {
  // Uses the variant's own node, so a variant can have commands that differ from those it copied
  // when it was opened.
  FeatureNode *node = OpenNode(state);
  if (node == nullptr) return RefuseLine(state, "*OptionCommand outside a feature");
  DescriptionToken *value = &tokens->value;
  if (!SkipPastChar(value, '{')) return RefuseLine(state, "*OptionCommand: { expected");
  OptionCommandPair *pair = static_cast<OptionCommandPair *>(ParseAlloc(state, sizeof(OptionCommandPair)));
  if (pair == nullptr) return RefuseLine(state, "out of memory");
  BYTE next = 0;
  pair->first = ReadQuotedBytes(state, value, &next);
  // The second command is optional and is read only if text follows the first.
  if (next != 0) pair->second = ReadQuotedBytes(state, value, &next);
  node->optionCommands = pair;
  return 1;
}
