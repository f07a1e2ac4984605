// Small loaded-form model descriptions built in memory for the lookup, rule and condition
// tests: a header, feature nodes with options or value records, Exclusive rows with their
// entries and Judge code, every reference a plain pointer as in a relocated description.
#pragma once

#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include "model/description_records.h"
#include "model/judge_eval.h"

namespace korvtest {

// Judge tokens: a setting, a constant, an operator, the end.
inline JudgeToken S(DWORD id) { return JudgeToken{JUDGE_TOKEN_SETTING, static_cast<WORD>(id)}; }
inline JudgeToken C(DWORD value) { return JudgeToken{JUDGE_TOKEN_CONSTANT, static_cast<WORD>(value)}; }
inline JudgeToken Op(WORD op) { return JudgeToken{JUDGE_TOKEN_OPERATOR, op}; }
inline JudgeToken End() { return Op(JUDGE_OP_END); }

template <typename T>
inline ULONGLONG Ref(const T *p) {
  return static_cast<ULONGLONG>(reinterpret_cast<UINT_PTR>(p));
}

class ModelBuilder {
 public:
  ModelBuilder() : model_(New<ModelDescription>()) {}
  ModelBuilder(const ModelBuilder &) = delete;
  ModelBuilder &operator=(const ModelBuilder &) = delete;

  ModelDescription *model() { return model_; }
  DescriptionHeader *header() { return &model_->header; }

  // A zero-filled record kept as long as the builder.
  template <typename T>
  T *New(size_t count = 1) {
    blocks_.emplace_back(new BYTE[sizeof(T) * count]());
    return reinterpret_cast<T *>(blocks_.back().get());
  }

  // A node appended to the node list; a main node (variant 0) also takes its setting's
  // header slot when the slot is still empty.
  FeatureNode *Node(WORD featureIndex, WORD settingId, WORD type, WORD variant = 0) {
    FeatureNode *node = New<FeatureNode>();
    node->featureIndex = featureIndex;
    node->settingId = settingId;
    node->type = type;
    node->variant = variant;
    FeatureNode **tail = &header()->firstNode;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = node;
    FeatureNode **slot = DescriptionSlotForSetting(header(), settingId);
    if (variant == 0 && slot != nullptr && *slot == nullptr) *slot = node;
    return node;
  }
  // Options of a list feature with these ids, in order (records of `bytes` each).
  void Options(FeatureNode *node, std::initializer_list<WORD> ids, size_t bytes = sizeof(FeatureOption)) {
    FeatureOption **tail = reinterpret_cast<FeatureOption **>(&node->payload);
    while (*tail != nullptr) tail = &(*tail)->next;
    for (WORD id : ids) {
      FeatureOption *option = reinterpret_cast<FeatureOption *>(New<BYTE>(bytes));
      option->optionId = id;
      *tail = option;
      tail = &option->next;
    }
  }
  const JudgeToken *Judge(std::initializer_list<JudgeToken> tokens) {
    JudgeToken *code = New<JudgeToken>(tokens.size());
    std::copy(tokens.begin(), tokens.end(), code);
    return code;
  }
  const JudgeToken *Judge(const std::vector<JudgeToken> &tokens) {
    JudgeToken *code = New<JudgeToken>(tokens.size());
    std::copy(tokens.begin(), tokens.end(), code);
    return code;
  }
  // A row for the node (appended to the header's row list).
  ExclusiveRow *Row(FeatureNode *node, const JudgeToken *disable = nullptr, const JudgeToken *hide = nullptr,
                    const JudgeToken *third = nullptr) {
    ExclusiveRow *row = New<ExclusiveRow>();
    row->featureIndex = node != nullptr ? node->featureIndex : 0;
    row->disableJudge = Ref(disable);
    row->hideJudge = Ref(hide);
    row->thirdJudge = Ref(third);
    ExclusiveRow **tail = &header()->firstExclusiveRow;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = row;
    if (node != nullptr) node->ruleRow = row;
    return row;
  }
  RuleItemEntry *Item(ExclusiveRow *row, WORD option, const JudgeToken *disable, const JudgeToken *hide = nullptr,
                      const JudgeToken *third = nullptr) {
    RuleItemEntry *entry = New<RuleItemEntry>();
    entry->option = option;
    entry->disableJudge = Ref(disable);
    entry->hideJudge = Ref(hide);
    entry->thirdJudge = Ref(third);
    Append(&row->item, entry);
    return entry;
  }
  // A Transact entry appended to the list whose head slot is given.
  RuleTransactEntry *Transact(ULONGLONG *head, const JudgeToken *judge) {
    RuleTransactEntry *entry = New<RuleTransactEntry>();
    entry->judge = Ref(judge);
    Append(head, entry);
    return entry;
  }
  RuleActionEntry *Action(RuleTransactEntry *transact, WORD target, LONG value, WORD kind = ACTION_TARGET_SETTING) {
    RuleActionEntry *action = New<RuleActionEntry>();
    action->target = target;
    action->targetKind = kind;
    action->value = value;
    Append(&transact->action, action);
    return action;
  }
  RuleAlertEntry *Alert(ExclusiveRow *row, const JudgeToken *judge, WORD message) {
    RuleAlertEntry *entry = New<RuleAlertEntry>();
    entry->judge = Ref(judge);
    entry->message = message;
    Append(&row->alert, entry);
    return entry;
  }
  RuleAlertActionEntry *AlertAction(RuleAlertEntry *alert, WORD button, WORD page = 0, WORD control = 0) {
    RuleAlertActionEntry *entry = New<RuleAlertActionEntry>();
    entry->button = button;
    entry->page = page;
    entry->control = control;
    Append(&alert->alertAction, entry);
    return entry;
  }

 private:
  // Appends to a list whose head is a reference slot and whose records begin with `next`.
  template <typename T>
  static void Append(ULONGLONG *head, T *record) {
    if (*head == 0) {
      *head = Ref(record);
      return;
    }
    T *last = reinterpret_cast<T *>(static_cast<UINT_PTR>(*head));
    while (last->next != nullptr) last = last->next;
    last->next = record;
  }

  std::deque<std::unique_ptr<BYTE[]>> blocks_;
  ModelDescription *model_;
};

}  // namespace korvtest
