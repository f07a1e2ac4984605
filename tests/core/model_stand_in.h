// A stand-in model for tests of the settings logic that asks the model: fake feature
// nodes with a type word, a unit and third Judges, Judges with fixed answers, allowed
// values and the sheet orientation, put in front of the model answers while it lives.
#pragma once

#include <map>
#include <vector>

#include "model/model_seams.h"

namespace korvtest {

// A fake Judge: the value its evaluation gives.
struct FakeJudge {
  int value;
};

// A fake feature node.
struct FakeNode {
  WORD typeWord = 0;
  WORD unitId = 0;
  std::map<WORD, const FakeJudge *> optionJudges;  // third Judge per option value
  const FakeJudge *featureJudge = nullptr;         // the feature's own third Judge
};

class ModelStandIn {
 public:
  ModelStandIn() {
    current_ = this;
    table_.findFeatureByIndex = [](DWORD index, DriverContext *) -> const FeatureNode * {
      auto it = current_->nodes.find(index);
      return it == current_->nodes.end() ? nullptr : reinterpret_cast<const FeatureNode *>(&it->second);
    };
    table_.getFeatureNodeTypeWord = [](const FeatureNode *node) -> WORD { return node ? Fake(node)->typeWord : 0; };
    table_.getFeatureNumericUnitId = [](const FeatureNode *node) -> WORD { return node ? Fake(node)->unitId : 0; };
    table_.findOptionThirdJudge = [](const FeatureNode *node, WORD option) -> const JudgeToken * {
      if (node == nullptr) return nullptr;
      auto it = Fake(node)->optionJudges.find(option);
      return it == Fake(node)->optionJudges.end() ? nullptr : reinterpret_cast<const JudgeToken *>(it->second);
    };
    table_.getFeatureThirdJudge = [](const FeatureNode *node) -> const JudgeToken * {
      return node ? reinterpret_cast<const JudgeToken *>(Fake(node)->featureJudge) : nullptr;
    };
    table_.evaluateJudge = [](const JudgeToken *judge, DriverContext *) -> int {
      ++current_->evaluations;
      return judge ? reinterpret_cast<const FakeJudge *>(judge)->value : 0;
    };
    table_.listAllowedValues = [](DriverContext *, DWORD id, DWORD capacity, LONGLONG *values, DWORD *count) -> int {
      if (current_->allowedAnswer != 0) {
        *count = current_->allowedCount;
        return current_->allowedAnswer;
      }
      auto it = current_->allowed.find(id);
      DWORD n = it == current_->allowed.end() ? 0 : (DWORD)it->second.size();
      *count = n;
      if (n == 0) return 0;
      if (values == nullptr || capacity < n) return 1;
      for (DWORD i = 0; i < n; ++i) values[i] = it->second[i];
      return 0;
    };
    table_.isSheetLandscapeAfterLayout = [](DriverContext *) -> DWORD { return current_->sheetLandscape; };
    SetModelSeamOverride(&table_);
  }
  ~ModelStandIn() {
    SetModelSeamOverride(nullptr);
    current_ = nullptr;
  }
  ModelStandIn(const ModelStandIn &) = delete;
  ModelStandIn &operator=(const ModelStandIn &) = delete;

  std::map<DWORD, FakeNode> nodes;                    // by feature index
  std::map<DWORD, std::vector<LONGLONG>> allowed;     // allowed values by setting id
  int allowedAnswer = 0;                              // nonzero: answer this with allowedCount
  DWORD allowedCount = 0;
  DWORD sheetLandscape = 0;
  int evaluations = 0;

 private:
  static const FakeNode *Fake(const FeatureNode *node) { return reinterpret_cast<const FakeNode *>(node); }
  static inline ModelStandIn *current_ = nullptr;
  ModelSeamTable table_{};
};

}  // namespace korvtest
