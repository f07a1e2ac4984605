// The keyword handlers of the description reader: features and values, command groups
// and font lists, and the rule statements. Each answers 1 when it took the line.
#pragma once

#include "platform/win_types.h"

struct DescriptionParseState;
struct LineTokens;
struct FeatureNode;
struct FeatureOption;

typedef int (*DescriptionHandler)(DescriptionParseState *state, LineTokens *tokens);

// Features, options and values.
int OnFileVersion(DescriptionParseState *state, LineTokens *tokens);
int OnUiResDllName(DescriptionParseState *state, LineTokens *tokens);
int OnExcDepDllName(DescriptionParseState *state, LineTokens *tokens);
int OnOpenUI(DescriptionParseState *state, LineTokens *tokens);
int OnCloseUI(DescriptionParseState *state, LineTokens *tokens);
int OnOptionLine(DescriptionParseState *state, LineTokens *tokens);
int OnFeatureDefault(DescriptionParseState *state, LineTokens *tokens);
int OnNumericValue(DescriptionParseState *state, LineTokens *tokens);
int OnStringValue(DescriptionParseState *state, LineTokens *tokens);
int OnPageValue(DescriptionParseState *state, LineTokens *tokens);
int OnPageMMValue(DescriptionParseState *state, LineTokens *tokens);
int OnSlotPaper(DescriptionParseState *state, LineTokens *tokens);
int OnOptionCommand(DescriptionParseState *state, LineTokens *tokens);

// Command groups, command strings and font lists.
int OnCommandGroup(DescriptionParseState *state, LineTokens *tokens);
int OnCommandString(DescriptionParseState *state, LineTokens *tokens);
int OnDeviceFonts(DescriptionParseState *state, LineTokens *tokens);
int OnFontCartridge(DescriptionParseState *state, LineTokens *tokens);
int OnTTFS(DescriptionParseState *state, LineTokens *tokens);

// Rule statements.
int OnJudge(DescriptionParseState *state, LineTokens *tokens);
int OnItem(DescriptionParseState *state, LineTokens *tokens);
int OnAction(DescriptionParseState *state, LineTokens *tokens);
int OnTransact(DescriptionParseState *state, LineTokens *tokens);
int OnAlertAction(DescriptionParseState *state, LineTokens *tokens);
int OnAlert(DescriptionParseState *state, LineTokens *tokens);
int OnExclusive(DescriptionParseState *state, LineTokens *tokens);

// Lookups over the nodes built so far.
FeatureNode *FindParseFeature(DescriptionParseState *state, WORD featureIndex);
FeatureNode *FindParseFeatureVariant(DescriptionParseState *state, WORD featureIndex, WORD variant);
FeatureOption *FindOptionById(FeatureOption *list, WORD id);
