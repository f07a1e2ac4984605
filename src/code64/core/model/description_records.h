// The records of a model description: features with their options and value records,
// command groups and strings, font lists and the compiled rules. While a description is
// parsed every 8-byte reference slot holds a pointer (rule references hold a reference
// word); the flattened description keeps the same layouts with offsets in those slots.
#pragma once

#include <cstddef>

#include <driver_context.h>

#include "model/feature_types.h"
#include "platform/win_types.h"

// ---- Feature types ----
#define FEATURE_TYPE_PICK_PAGE 0x0101u
#define FEATURE_TYPE_PICK_SLOT 0x0201u
#define FEATURE_TYPE_FONT_TABLE 0x0401u
#define FEATURE_TYPE_IDENTITY 0x1000u
#define FEATURE_TYPE_UNKNOWN 0x2000u
#define FEATURE_TYPE_FLAGS_OFF 0xCFFFu  // type AND this removes Identity and TypeUnknown

struct PageValueEntry;
struct ExclusiveRow;

// Both command strings of *OptionCommand; either may be none.
struct OptionCommandPair {
  BYTE *first;
  BYTE *second;
};
static_assert(sizeof(OptionCommandPair) == 16, "OptionCommandPair is 16 bytes");

// One *OpenUI: a feature's main node, a variant, or an Identity feature.
struct FeatureNode {
  FeatureNode *next;
  OptionCommandPair *optionCommands;
  ExclusiveRow *ruleRow;
  void *payload;        // list types: the first FeatureOption; others: the value record
  WORD featureIndex;
  WORD variant;         // 0 main node; variant number; Identity: the referred feature index
  WORD settingId;
  WORD type;
  WORD defaultIndex;    // list types: option position (an option id until *CloseUI)
  BYTE reserved[6];
};
static_assert(sizeof(FeatureNode) == 48, "FeatureNode is 48 bytes");
static_assert(offsetof(FeatureNode, featureIndex) == 32, "FeatureNode: featureIndex at 32");
static_assert(offsetof(FeatureNode, defaultIndex) == 40, "FeatureNode: defaultIndex at 40");

// An option of a list feature (24 bytes; the paper, slot and font-table forms extend it).
struct FeatureOption {
  FeatureOption *next;
  ULONGLONG optionId;  // the option's symbol value in the low 16 bits
  BYTE *command;
};
static_assert(sizeof(FeatureOption) == 24, "FeatureOption is 24 bytes");

struct PageOption {
  FeatureOption base;
  LONG mmWidth;
  LONG mmLength;
  PageValueEntry *pageValues;
};
static_assert(sizeof(PageOption) == 40, "PageOption is 40 bytes");

struct SlotOption {
  FeatureOption base;
  LONG paperCount;
  DWORD reserved;
  WORD *papers;
};
static_assert(sizeof(SlotOption) == 40, "SlotOption is 40 bytes");

struct FontTableOption {
  FeatureOption base;
  LONG pairCount;
  DWORD reserved;
  BYTE **trueTypeNames;
  BYTE **deviceNames;
};
static_assert(sizeof(FontTableOption) == 48, "FontTableOption is 48 bytes");

struct PageValueEntry {
  PageValueEntry *next;
  WORD resolution;
  WORD orientation;
  WORD conditionFeature;  // 0 = no condition
  WORD conditionValue;
  LONG numbers[6];
};
static_assert(sizeof(PageValueEntry) == 40, "PageValueEntry is 40 bytes");

struct BooleanRecord {
  ULONGLONG defaultValue;
  BYTE *trueCommand;
  BYTE *falseCommand;
};
static_assert(sizeof(BooleanRecord) == 24, "BooleanRecord is 24 bytes");

// Storage order is the format: lead, numbers 1 and 5 to 8, then default, minimum, maximum.
struct NumericRecord {
  WORD lead;
  WORD first;
  WORD fifth;
  WORD sixth;
  WORD seventh;
  WORD eighth;
  LONG defaultValue;  // the second number
  LONG minimum;       // the third
  LONG maximum;       // the fourth
};
static_assert(sizeof(NumericRecord) == 24, "NumericRecord is 24 bytes");

struct StringRecord {
  WORD defaultValue;
  WORD number;
  WORD charClass;
  WORD displayFlags;
};
static_assert(sizeof(StringRecord) == 8, "StringRecord is 8 bytes");

// ---- Command groups ----
#define COMMAND_GROUP_JOB_START 1
#define COMMAND_GROUP_JOB_END 2
#define COMMAND_GROUP_PAGE_START 3
#define COMMAND_GROUP_PAGE_END 4
#define COMMAND_GROUP_DOC_RESET 5

#define STATEMENT_GROUP_TYPE 1
#define STATEMENT_STRING_TYPE 2
#define STATEMENT_COMMAND 3
#define STATEMENT_FONT_TYPE 4

struct CommandStatement;

struct CommandBlock {
  ULONGLONG judge;  // while parsing: the guarding Judge's number, 0 unguarded
  CommandStatement *thenStatements;
  CommandStatement *elseStatements;
};
static_assert(sizeof(CommandBlock) == 24, "CommandBlock is 24 bytes");

// Every statement begins with these two fields; `kind` picks the form below.
struct CommandStatement {
  CommandStatement *next;
  ULONGLONG kind;
};
static_assert(sizeof(CommandStatement) == 16, "CommandStatement (FontType) is 16 bytes");

struct GroupTypeStatement {
  CommandStatement head;
  WORD featureIndex;
  WORD number;
  DWORD reserved;
};
static_assert(sizeof(GroupTypeStatement) == 24, "GroupType statement is 24 bytes");

struct StringTypeStatement {
  CommandStatement head;
  ULONGLONG stringIdOrLength;  // while parsing: the CommandString id
  BYTE *bytes;                 // none while parsing
};
static_assert(sizeof(StringTypeStatement) == 32, "StringType statement is 32 bytes");

struct CommandTypeStatement {
  CommandStatement head;
  CommandBlock *block;
};
static_assert(sizeof(CommandTypeStatement) == 24, "Command statement is 24 bytes");

// One *CommandString (parse time only).
struct CommandString {
  CommandString *next;
  DWORD id;
  DWORD length;  // bytes before the first zero byte, plus one
  BYTE *bytes;
};
static_assert(sizeof(CommandString) == 24, "CommandString is 24 bytes");

struct DescriptionFontEntry {
  LONG fontId;
  DWORD reserved;
  BYTE *name;
};
static_assert(sizeof(DescriptionFontEntry) == 16, "DescriptionFontEntry is 16 bytes");

// ---- Rules ----
#define JUDGE_TOKEN_SETTING 1
#define JUDGE_TOKEN_CONSTANT 2
#define JUDGE_TOKEN_OPERATOR 3
#define JUDGE_OP_EQUAL 1
#define JUDGE_OP_NOT_EQUAL 2
#define JUDGE_OP_AND 3
#define JUDGE_OP_OR 4
#define JUDGE_OP_NOT 5
#define JUDGE_OP_GREATER 6
#define JUDGE_OP_LESS 7
#define JUDGE_OP_GREATER_EQUAL 8
#define JUDGE_OP_LESS_EQUAL 9
#define JUDGE_OP_END 10

struct JudgeToken {
  WORD kind;
  WORD value;
};
static_assert(sizeof(JudgeToken) == 4, "JudgeToken is 4 bytes");

struct JudgeProgram {
  JudgeProgram *next;
  DWORD number;
  DWORD codeLength;  // bytes, end token included
  JudgeToken *code;
};
static_assert(sizeof(JudgeProgram) == 24, "JudgeProgram is 24 bytes");

// Reference kinds (kind << 16 | statement number).
#define RULE_KIND_JUDGE 1
#define RULE_KIND_ITEM 2
#define RULE_KIND_ACTION 3
#define RULE_KIND_TRANSACT 4
#define RULE_KIND_ALERT 5
#define RULE_KIND_ALERT_ACTION 6
#define RULE_REFERENCE_NAME 0x70000u

// Header of an Item, Action, Transact, Alert or AlertAction statement.
struct RuleStatement {
  RuleStatement *next;
  DWORD number;
  DWORD reserved;
  void *firstEntry;
};
static_assert(sizeof(RuleStatement) == 24, "RuleStatement is 24 bytes");

// Reference fields hold a reference word while parsing (0 = none).
struct RuleItemEntry {
  RuleItemEntry *next;
  ULONGLONG disableJudge;
  ULONGLONG hideJudge;
  ULONGLONG thirdJudge;
  WORD option;
  BYTE reserved[6];
};
static_assert(sizeof(RuleItemEntry) == 40, "RuleItemEntry is 40 bytes");

#define ACTION_TARGET_SETTING 0
#define ACTION_TARGET_PAGE 1

struct RuleActionEntry {
  RuleActionEntry *next;
  WORD target;
  WORD targetKind;
  DWORD reserved;
  LONG value;
  DWORD reserved2;
};
static_assert(sizeof(RuleActionEntry) == 24, "RuleActionEntry is 24 bytes");
static_assert(offsetof(RuleActionEntry, value) == 16, "RuleActionEntry: value at 16");

struct RuleTransactEntry {
  RuleTransactEntry *next;
  ULONGLONG judge;  // none: always
  ULONGLONG action;
};
static_assert(sizeof(RuleTransactEntry) == 24, "RuleTransactEntry is 24 bytes");

struct RuleAlertEntry {
  RuleAlertEntry *next;
  ULONGLONG judge;
  WORD message;
  WORD icon;
  WORD buttons;
  WORD when;
  ULONGLONG alertAction;
};
static_assert(sizeof(RuleAlertEntry) == 32, "RuleAlertEntry is 32 bytes");

struct RuleAlertActionEntry {
  RuleAlertActionEntry *next;
  WORD button;
  BYTE reserved[6];
  ULONGLONG transact;
  WORD page;
  WORD control;
  DWORD reserved2;
};
static_assert(sizeof(RuleAlertActionEntry) == 32, "RuleAlertActionEntry is 32 bytes");
static_assert(offsetof(RuleAlertActionEntry, page) == 24, "RuleAlertActionEntry: page at 24");

struct ExclusiveRow {
  ExclusiveRow *next;
  ULONGLONG disableJudge;
  ULONGLONG hideJudge;
  ULONGLONG item;
  ULONGLONG alert;
  ULONGLONG transact;
  ULONGLONG secondTransact;
  ULONGLONG thirdJudge;
  WORD featureIndex;
  BYTE reserved[6];
};
static_assert(sizeof(ExclusiveRow) == 72, "ExclusiveRow is 72 bytes");

// ---- The header ----
#define DESC_LOW_ID_FIRST 1
#define DESC_LOW_ID_LAST 696
#define DESC_HIGH_ID_FIRST 10001
#define DESC_HIGH_ID_LAST 10434
#define DESC_MID_ID_FIRST 697
#define DESC_MID_ID_LAST 1543
#define DESC_VERSION_CHARS 16

struct DescriptionHeader {
  WCHAR fileVersion[DESC_VERSION_CHARS];  // at most 14 characters
  DWORD totalSize;
  DWORD reserved;
  FeatureNode *firstNode;
  FeatureNode *lowIds[DESC_LOW_ID_LAST - DESC_LOW_ID_FIRST + 1];
  FeatureNode *highIds[DESC_HIGH_ID_LAST - DESC_HIGH_ID_FIRST + 1];
  FeatureNode *midIds[DESC_MID_ID_LAST - DESC_MID_ID_FIRST + 1];
  WCHAR *uiResDllName;
  WCHAR *excDepDllName;
  CommandBlock *jobStart;
  CommandBlock *jobEnd;
  CommandBlock *docReset;
  CommandBlock *pageStart;
  CommandBlock *pageEnd;
  DescriptionFontEntry **deviceFonts;
  DescriptionFontEntry **fontCartridges;
  ExclusiveRow *firstExclusiveRow;
  DWORD deviceFontCount;
  DWORD fontCartridgeCount;
};
static_assert(sizeof(DescriptionHeader) == 15952, "DescriptionHeader is 15,952 bytes");
static_assert(offsetof(DescriptionHeader, totalSize) == 32, "header: size at 32");
static_assert(offsetof(DescriptionHeader, lowIds) == 48, "header: ids 1.. at 48");
static_assert(offsetof(DescriptionHeader, highIds) == 5616, "header: ids 10001.. at 5,616");
static_assert(offsetof(DescriptionHeader, midIds) == 9088, "header: ids 697.. at 9,088");
static_assert(offsetof(DescriptionHeader, uiResDllName) == 15864, "header: names at 15,864");
static_assert(offsetof(DescriptionHeader, jobStart) == 15880, "header: groups at 15,880");
static_assert(offsetof(DescriptionHeader, deviceFonts) == 15920, "header: fonts at 15,920");
static_assert(offsetof(DescriptionHeader, firstExclusiveRow) == 15936, "header: rows at 15,936");
static_assert(offsetof(DescriptionHeader, deviceFontCount) == 15944, "header: counts at 15,944");

// The loaded description: the header followed by every record.
struct ModelDescription {
  DescriptionHeader header;
};

// The header's slot for a setting id, or none outside the three ranges.
FeatureNode **DescriptionSlotForSetting(DescriptionHeader *header, DWORD settingId);
