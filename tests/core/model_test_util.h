// Helpers of the model-description tests: parse a text in memory with its diagnostics
// collected, read its keyword lines one by one, and walk the records the parse built.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/description_reader.h"
#include "model/rule_compiler.h"

struct ModelDiagnostic {
  DWORD line;
  std::string reason;
};

// One parse of a text; the state is freed with the object.
class ParsedModel {
 public:
  explicit ParsedModel(const std::string &text) {
    DescriptionDiagnostics sink = {&ParsedModel::Collect, this};
    state_ = DescParseBytes(reinterpret_cast<const BYTE *>(text.data()), text.size(), nullptr, &sink);
  }
  ~ParsedModel() { FreeDescriptionParseState(state_); }
  ParsedModel(const ParsedModel &) = delete;
  ParsedModel &operator=(const ParsedModel &) = delete;

  DescriptionParseState *state() const { return state_; }
  DescriptionHeader *header() const { return state_ != nullptr ? state_->header : nullptr; }
  const std::vector<ModelDiagnostic> &diagnostics() const { return diagnostics_; }
  // Line numbers of every diagnostic, in order.
  std::vector<DWORD> lines() const {
    std::vector<DWORD> numbers;
    for (const ModelDiagnostic &d : diagnostics_) numbers.push_back(d.line);
    return numbers;
  }
  // The n-th node (0 = head) of the node list.
  FeatureNode *node(int n) const {
    FeatureNode *node = header() != nullptr ? header()->firstNode : nullptr;
    while (node != nullptr && n-- > 0) node = node->next;
    return node;
  }
  const JudgeProgram *judge(DWORD number) const { return FindJudgeByNumber(state_, number); }

 private:
  static void Collect(void *user, DWORD line, const char *reason) {
    static_cast<ParsedModel *>(user)->diagnostics_.push_back({line, reason});
  }
  DescriptionParseState *state_ = nullptr;
  std::vector<ModelDiagnostic> diagnostics_;
};

// Judge code as "{k,v}{k,v}...".
inline std::string JudgeText(const JudgeToken *code, DWORD bytes) {
  std::string text;
  for (DWORD i = 0; code != nullptr && i < bytes / sizeof(JudgeToken); ++i)
  {
    char piece[32];
    std::snprintf(piece, sizeof piece, "{%u,%u}", static_cast<unsigned>(code[i].kind), static_cast<unsigned>(code[i].value));
    text += piece;
  }
  return text;
}

inline std::string Bytes(const BYTE *bytes) { return bytes != nullptr ? std::string(reinterpret_cast<const char *>(bytes)) : "<none>"; }

template <typename T>
int ListLength(const T *head) {
  int n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}
