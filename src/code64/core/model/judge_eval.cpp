// The Judge-evaluation seam of the settings core.
// Not built yet: the stack-machine evaluator comes with the model and rule subsystem.
// Until then no model is loaded, so no Judge exists and every evaluation answers 0 (false).
#include "model/judge_eval.h"

#include "model/model_seams.h"

int EvaluateJudge(const JudgeToken *judge, DriverContext *ctx) {
  const ModelSeamTable *seams = GetModelSeamOverride();
  if (seams != nullptr && seams->evaluateJudge != nullptr) return seams->evaluateJudge(judge, ctx);
  return 0;
}
