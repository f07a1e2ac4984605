// korvhost judge, rules and conditions: evaluates a rule expression against a printer's full
// context, lists which options of a setting the rules disable or hide now, and prints every
// computed condition after setting the given settings.
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "model/description_reader.h"
#include "model/description_records.h"
#include "model/feature_lookup.h"
#include "model/judge_eval.h"
#include "model/rule_compiler.h"
#include "model/condition_dispatch.h"
#include "model/virtual_conditions.h"
#include "template_tables.h"
#include "platform/windows.h"
#include "settings_item.h"

// Full context kind the commands use (no stored device settings needed).
#define RULES_CONTEXT_KIND 1u

static int RunJudge(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvhost judge PRINTER \"EXPR\"\n");
    return 2;
  }
  const char *expression = argv[2];
  return WithFullPrinterContext("judge", argv[1], RULES_CONTEXT_KIND, [&](DriverContext *ctx) {
    // An empty description (one line end) gives the compiler its name lists and allocations.
    DescriptionParseState *state = DescParseBytes(reinterpret_cast<const BYTE *>("\n"), 1, ctx, nullptr);
    DWORD count = 0;
    const JudgeToken *code = state != nullptr ? CompileJudgeExpression(state, reinterpret_cast<const BYTE *>(expression),
                                                                        static_cast<DWORD>(std::strlen(expression)), &count)
                                              : nullptr;
    int rc = 1;
    if (code == nullptr || !CheckJudgeProgram(code, count)) {
      std::fprintf(stderr, "korvhost judge: the expression does not compile\n");
    } else {
      std::printf("%d\n", EvaluateJudge(code, ctx));
      rc = 0;
    }
    FreeDescriptionParseState(state);
    return rc;
  });
}

// The id of the setting with that key name, 0 when none has it.
static DWORD FindSettingByKey(DriverContext *ctx, const std::u16string &key) {
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    const DWORD id = static_cast<DWORD>(ctx->items->items[i].id);
    const WCHAR *name = GetItemKeyName(ctx, id);
    if (name != nullptr && key == name) return id;
  }
  return 0;
}

static int RunRules(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (argc < 3) {
    std::fprintf(stderr, "usage: korvhost rules PRINTER KEY\n");
    return 2;
  }
  const std::u16string key = HostWide(argv[2]);
  return WithFullPrinterContext("rules", argv[1], RULES_CONTEXT_KIND, [&](DriverContext *ctx) {
    const DWORD id = FindSettingByKey(ctx, key);
    const FeatureNode *node = id != 0 ? FindFeatureForSetting(id, ctx) : nullptr;
    if (node == nullptr) {
      std::fprintf(stderr, "korvhost rules: the model has no feature for \"%s\"\n", argv[2]);
      return 1;
    }
    std::printf("setting %u feature %u:%s%s\n", static_cast<unsigned>(id), static_cast<unsigned>(node->featureIndex),
                IsOptionDisabled(node, 0, ctx) ? " disabled" : "", IsOptionHidden(node, 0, ctx) ? " hidden" : "");
    if ((node->type & FEATURE_TYPE_PICK_ONE) != 0 || (node->type & 0xFFu) == FEATURE_TYPE_PICK_MANY) {
      for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next) {
        const WORD option = static_cast<WORD>(o->optionId);
        const bool disabled = IsOptionDisabled(node, option, ctx) != FALSE;
        const bool hidden = IsOptionHidden(node, option, ctx) != FALSE;
        if (disabled || hidden)
          std::printf("  option %u:%s%s\n", static_cast<unsigned>(option), disabled ? " disabled" : "", hidden ? " hidden" : "");
      }
    }
    return 0;
  });
}

// The rule-feature name of a setting id; "-" when no rule names it.
static const char *RuleFeatureName(DriverContext *ctx, DWORD id) {
  const RuleFeatureTable *table = ctx->ruleFeatures;
  for (SHORT i = 0; table != nullptr && table->entries != nullptr && i < table->count; ++i) {
    const RuleFeature &entry = table->entries[i];
    if (static_cast<WORD>(entry.itemId) == id && entry.name != nullptr) return entry.name;
  }
  return "-";
}

#define CONDITION_FIRST_ID 723u
#define CONDITION_LAST_ID 914u

static int RunConditions(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvhost conditions PRINTER [KEY=VALUE ...]\n");
    return 2;
  }
  return WithFullPrinterContext("conditions", argv[1], RULES_CONTEXT_KIND, [&](DriverContext *ctx) {
    for (int i = 2; i < argc; ++i) {
      const char *equals = std::strchr(argv[i], '=');
      char *end = nullptr;
      const long long value = equals != nullptr ? std::strtoll(equals + 1, &end, 0) : 0;
      const DWORD id = equals != nullptr ? FindSettingByKey(ctx, HostWide(std::string(argv[i], static_cast<size_t>(equals - argv[i])))) : 0;
      if (id == 0 || end == equals + 1 || *end != '\0') {
        std::fprintf(stderr, "korvhost conditions: \"%s\" is not KEY=VALUE with a known key and a number\n", argv[i]);
        return 1;
      }
      SetSettingRaw(ctx, id, static_cast<ULONGLONG>(value));
    }
    for (DWORD id = CONDITION_FIRST_ID; id <= CONDITION_LAST_ID; ++id)
      std::printf("%u\t%s\t%u\n", static_cast<unsigned>(id), RuleFeatureName(ctx, id),
                  static_cast<unsigned>(GetVirtualConditionValue(ctx, id)));
    return 0;
  });
}

KORVHOST_COMMAND(judge, "judge", "PRINTER \"EXPR\"",
                 "compile a rule expression and evaluate it against the printer's full context", RunJudge);
KORVHOST_COMMAND(rules, "rules", "PRINTER KEY",
                 "the options of a setting (by key name) that the rules disable or hide now", RunRules);
KORVHOST_COMMAND(conditions, "conditions", "PRINTER [KEY=VALUE ...]",
                 "set the given settings (raw values), then print every computed condition with its value",
                 RunConditions);
