// Fuzz target: bytes split at the first line end into a Judge expression and a braced
// statement body. The expression is compiled alone and as a *Judge line, the body as
// every rule statement and an Exclusive row, after the rules of the fixture description.
// Accepted Judges must pass their check, and every Judge, row query, Alert and Transact is
// evaluated on a fixed settings context without leaving the rule stack's bounds.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "devmode_private.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "model/description_image.h"
#include "model/description_reader.h"
#include "model/description_records.h"
#include "model/judge_eval.h"
#include "model/rule_compiler.h"
#include "services/memory.h"
#include "settings_block.h"
#include "settings_item.h"

namespace {

// A settings context of the template items with a rule stack; what an input changes in
// it is put back afterwards.
struct RuleContext {
  std::vector<SettingItem> items;
  std::vector<ItemExtension> extensions;
  SettingItemTable table{};
  std::unique_ptr<SettingsBlock> settings, original, defaults, pristine;
  std::unique_ptr<WorkArea> work;
  WorkArea pristineWork{};
  DriverContext ctx{};
};

RuleContext *g_rules = nullptr;
std::string g_prefix;

RuleContext *MakeRuleContext() {
  RuleContext *r = new RuleContext;
  const SettingItemTable *tmpl = GetTemplateItemTable();
  r->items.resize(tmpl->count);
  r->extensions.resize(tmpl->count);
  for (WORD i = 0; i < tmpl->count; ++i) CopyTemplateItem(&r->items[i], &r->extensions[i], &tmpl->items[i]);
  r->table.count = tmpl->count;
  r->table.items = r->items.data();
  for (auto *block : {&r->settings, &r->original, &r->defaults, &r->pristine}) {
    block->reset(new SettingsBlock());
    DmWritePrivateSizes((*block)->bytes);
  }
  r->work.reset(new WorkArea());
  r->work->originalSettings = r->original.get();
  r->work->defaultSettings = r->defaults.get();
  r->ctx.items = &r->table;
  r->ctx.settings = r->settings.get();
  r->ctx.work = r->work.get();
  if (AllocRuleStack(&r->ctx) != 0) FuzzFail("no rule stack");
  r->pristineWork = *r->work;
  return r;
}

// Evaluates checked code at an empty and at a nearly full stack; the depth must come back.
void Evaluate(const JudgeToken *code, DriverContext *ctx) {
  for (SHORT depth : {SHORT(0), SHORT(RULE_STACK_SIZE - 2)}) {
    ctx->work->ruleStackDepth = depth;
    EvaluateJudge(code, ctx);
    if (ctx->work->ruleStackDepth != depth) FuzzFail("a Judge left the rule stack at another depth");
  }
  ctx->work->ruleStackDepth = 0;
}

void CheckCompiled(const JudgeToken *code, DWORD tokens) {
  if (code == nullptr) return;
  if (tokens == 0 || tokens > JUDGE_MAX_TOKENS) FuzzFail("accepted Judge code of no or too many tokens");
  if (!CheckJudgeProgram(code, tokens)) FuzzFail("accepted Judge code fails its check");
  if (GetJudgeCodeLength(code) != tokens * sizeof(JudgeToken)) FuzzFail("accepted Judge code ends elsewhere");
}

// Every query the rules of a loaded description answer, on the context.
void RunRules(const ModelDescription *model, DriverContext *ctx) {
  for (const ExclusiveRow *row = model->header.firstExclusiveRow; row != nullptr; row = row->next) {
    IsOptionDisabledInRow(row, 0, ctx);
    IsOptionHiddenInRow(row, 0, ctx);
    EvaluateThirdJudgeInRow(row, 0, ctx);
    for (const RuleItemEntry *item = reinterpret_cast<const RuleItemEntry *>(row->item); item != nullptr; item = item->next) {
      IsOptionDisabledInRow(row, item->option, ctx);
      IsOptionHiddenInRow(row, item->option, ctx);
      EvaluateThirdJudgeInRow(row, item->option, ctx);
    }
    const RuleAlertEntry *alerts = reinterpret_cast<const RuleAlertEntry *>(row->alert);
    FindFirstTrueAlertMessage(alerts, ctx);
    for (const RuleAlertEntry *alert = alerts; alert != nullptr; alert = alert->next)
      for (int button : {1, 2, 6, 7}) RunAlertActionEntry(alert, button, ctx);
    RunTransactList(reinterpret_cast<const RuleTransactEntry *>(row->transact), ctx);
    RunTransactList(reinterpret_cast<const RuleTransactEntry *>(row->secondTransact), ctx);
    if (ctx->work->ruleStackDepth != 0) FuzzFail("the rules left values on the rule stack");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  std::ifstream in(FuzzSourcePath("tests/fixtures/model_fixture.qpd"), std::ios::binary);
  g_prefix.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (g_prefix.empty()) FuzzFail("cannot read the fixture description");
  g_rules = MakeRuleContext();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t *split = static_cast<const uint8_t *>(std::memchr(data, '\n', size));
  const size_t exprBytes = split != nullptr ? static_cast<size_t>(split - data) : size;
  const std::string expr(reinterpret_cast<const char *>(data), exprBytes);
  const std::string body = split != nullptr ? std::string(reinterpret_cast<const char *>(split + 1), size - exprBytes - 1) : "";

  std::string text = g_prefix;
  text.append("\n*Judge 90=FuzzJudge: ").append(expr).append("\n");
  for (const char *kind : {"Item", "Action", "Transact", "AlertAction", "Alert"})
    text.append("*").append(kind).append(" 90=Fuzz").append(kind).append(": { ").append(body).append(" }\n");
  text.append("*Exclusive: { ").append(body).append(" }\n");

  DriverContext *ctx = &g_rules->ctx;
  DescriptionParseState *state = DescParseBytes(reinterpret_cast<const BYTE *>(text.data()), text.size(), nullptr, nullptr);
  if (state == nullptr) FuzzFail("the fixture with rules appended does not parse");
  // The expression as bytes, without the line reader in between. Code its check would
  // refuse still evaluates without leaving the stack (it may leave values on it).
  DWORD tokens = 0;
  const JudgeToken *code = CompileJudgeExpression(state, data, static_cast<DWORD>(exprBytes), &tokens);
  if (code != nullptr && GetJudgeCodeLength(code) != tokens * sizeof(JudgeToken)) FuzzFail("compiled code ends elsewhere");
  if (code != nullptr && CheckJudgeProgram(code, tokens)) {
    Evaluate(code, ctx);
  } else {
    EvaluateJudge(code, ctx);
    ctx->work->ruleStackDepth = 0;
  }
  for (const JudgeProgram *judge = state->judges; judge != nullptr; judge = judge->next) {
    if (judge->codeLength % sizeof(JudgeToken) != 0) FuzzFail("a Judge's length is no whole number of tokens");
    CheckCompiled(judge->code, judge->codeLength / sizeof(JudgeToken));
    Evaluate(judge->code, ctx);
  }

  const DWORD bytes = SizeDescription(state);
  ModelDescription *model = bytes != 0 ? static_cast<ModelDescription *>(AllocZero(bytes)) : nullptr;
  if (model == nullptr) FuzzFail("the parse has no size");
  model->header.totalSize = bytes;
  if (!FlattenDescription(model, state)) FuzzFail("a parse does not flatten into the size it was given");
  FreeDescriptionParseState(state);
  if (!RelocateDescription(model)) FuzzFail("a flattened parse fails relocation");
  FuzzWalkDescription(model, bytes);

  ctx->model = model;
  RunRules(model, ctx);
  ctx->model = nullptr;
  FreeIfNotNull(model);
  // Put back what the Actions wrote.
  std::memcpy(ctx->settings, g_rules->pristine.get(), sizeof(SettingsBlock));
  *ctx->work = g_rules->pristineWork;
  return 0;
}
