// The Judge-evaluation seam of the settings core. The stack-machine evaluator arrives with
// the model and rule subsystem; until then no model is loaded, so no Judge exists and every
// evaluation answers 0 (false).
#include "model/judge_eval.h"

int EvaluateJudge(const JudgeToken *judge, DriverContext *ctx) {
  (void)judge;
  (void)ctx;
  return 0;
}
