// korvhost check-model: reads a model description file as the driver does and prints each
// line it refuses, a summary of what it built and, on request, one Judge's compiled code.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host_command.h"
#include "model/description_reader.h"
#include "model/rule_compiler.h"

namespace {

struct Diagnostics {
  std::vector<std::string> lines;
};

void Collect(void *user, DWORD line, const char *reason) {
  static_cast<Diagnostics *>(user)->lines.push_back(std::string("line ") + std::to_string(line) + std::string(": ") + reason);
}

template <typename T>
DWORD CountList(const T *head) {
  DWORD n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

void PrintSummary(const DescriptionParseState *state) {
  const DescriptionHeader *h = state->header;
  DWORD features = 0, variants = 0, options = 0;
  for (const FeatureNode *node = h->firstNode; node != nullptr; node = node->next) {
    if (node->variant != 0) {
      ++variants;
      continue;
    }
    ++features;
    if ((node->type & 0x0003u) != 0) options += CountList(static_cast<const FeatureOption *>(node->payload));
  }
  const DWORD statements = CountList(state->items) + CountList(state->actions) + CountList(state->transacts) +
                           CountList(state->alerts) + CountList(state->alertActions);
  const CommandBlock *groups[] = {h->jobStart, h->jobEnd, h->pageStart, h->pageEnd, h->docReset};
  DWORD groupCount = 0;
  for (const CommandBlock *g : groups) groupCount += g != nullptr ? 1 : 0;
  std::printf("features %u (and %u variant or Identity nodes), options %u\n", features, variants, options);
  std::printf("judges %u, statements %u, exclusive rows %u\n", CountList(state->judges), statements,
              CountList(state->exclusiveRows));
  std::printf("command groups %u, command strings %u\n", groupCount, CountList(state->commandStrings));
  std::printf("device fonts %u, font cartridges %u\n", h->deviceFontCount, h->fontCartridgeCount);
}

int PrintJudge(const DescriptionParseState *state, const char *name) {
  DWORD number = FindRuleNameNumber(state, name, RULE_NAME_JUDGE);
  if (number == 0) number = static_cast<DWORD>(ParseRuleNumber(name));
  const JudgeProgram *judge = number != 0 ? FindJudgeByNumber(state, number) : nullptr;
  if (judge == nullptr) {
    std::fprintf(stderr, "korvhost: no accepted Judge \"%s\"\n", name);
    return 1;
  }
  static const char *kOperators[] = {"?", "==", "!=", "&&", "||", "!", ">", "<", ">=", "<=", "end"};
  std::printf("Judge %u:", judge->number);
  const DWORD count = judge->codeLength / sizeof(JudgeToken);
  for (DWORD i = 0; i < count; ++i) std::printf(" {%u,%u}", judge->code[i].kind, judge->code[i].value);
  std::printf("\n ");
  for (DWORD i = 0; i < count; ++i) {
    const JudgeToken &t = judge->code[i];
    if (t.kind == JUDGE_TOKEN_SETTING) std::printf(" setting %u", t.value);
    else if (t.kind == JUDGE_TOKEN_CONSTANT) std::printf(" %u", t.value);
    else std::printf(" %s", t.value <= JUDGE_OP_END ? kOperators[t.value] : "?");
  }
  std::printf("\n");
  return 0;
}

int RunCheckModel(int argc, char **argv) {
  const char *file = nullptr;
  const char *judge = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--judge") == 0 && i + 1 < argc) judge = argv[++i];
    else if (file == nullptr) file = argv[i];
    else {
      std::fprintf(stderr, "usage: korvhost check-model FILE [--judge NAME]\n");
      return 2;
    }
  }
  if (file == nullptr) {
    std::fprintf(stderr, "usage: korvhost check-model FILE [--judge NAME]\n");
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korvhost: cannot read %s\n", file);
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Diagnostics collected;
  DescriptionDiagnostics sink = {Collect, &collected};
  DescriptionParseState *state =
      DescParseBytes(reinterpret_cast<const BYTE *>(text.data()), text.size(), nullptr, &sink);
  for (const std::string &line : collected.lines) std::printf("%s\n", line.c_str());
  int status = collected.lines.empty() ? 0 : 1;
  if (state == nullptr) {
    std::printf("the description cannot be read (empty file or out of memory)\n");
    status = 1;
  } else {
    PrintSummary(state);
    if (judge != nullptr && PrintJudge(state, judge) != 0) status = 1;
  }
  FreeDescriptionParseState(state);
  return status;
}

}  // namespace

KORVHOST_COMMAND(checkModel, "check-model", "FILE [--judge NAME]",
                 "read a model description: refused lines, a summary, a Judge's code", RunCheckModel);
