// The rule evaluator's answer that the settings core asks for: the value of a compiled
// Judge (the condition code of a rule).
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"

// A compiled Judge: a token sequence owned by the loaded model description.
struct JudgeToken;

// The value the Judge's code leaves; 0 for no Judge (a missing Judge counts as false).
int EvaluateJudge(const JudgeToken *judge, DriverContext *ctx);
