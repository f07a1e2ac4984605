// korvhost check-model: reads a model description file as the driver does and prints each
// line it refuses, a summary of what it built and, on request, one Judge's compiled code;
// korvhost model: loads a printer's description as a full context does and shows it.
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "model/description_cache.h"
#include "model/description_image.h"
#include "model/description_load.h"
#include "model/description_reader.h"
#include "model/rule_compiler.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "settings_item.h"
#include "template_tables.h"

namespace {

// Gathers the parser's complaints so that they can be printed together after the parse and can
// decide the exit status.
struct Diagnostics {
  std::vector<std::string> lines;
};

// The parser's callback: user is the Diagnostics that RunCheckModel put in the sink. The reason is
// copied into a string, so it need not outlive the call.
void Collect(void *user, DWORD line, const char *reason) {
  static_cast<Diagnostics *>(user)->lines.push_back(std::string("line ") + std::to_string(line) + std::string(": ") + reason);
}

// Works for any node type with a next pointer; a null head counts as 0, and the last node must
// point to null.
template <typename T>
DWORD CountList(const T *head) {
  DWORD n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

// Counts by walking the parser's lists and needs a state that is not null. Refused lines are not
// part of these numbers.
void PrintSummary(const DescriptionParseState *state) {
  const DescriptionHeader *h = state->header;
  DWORD features = 0, variants = 0, options = 0;
  for (const FeatureNode *node = h->firstNode; node != nullptr; node = node->next) {
    // A node with a variant number is counted apart, and its options are left out of the option
    // total.
    if (node->variant != 0) {
      ++variants;
      continue;
    }
    ++features;
    // The payload is a list of options only when one of the two lowest type bits is set. Other
    // types keep a different record there, and walking it as a list would follow a pointer that is
    // not one.
    if ((node->type & 0x0003u) != 0) options += CountList(static_cast<const FeatureOption *>(node->payload));
  }
  const DWORD statements = CountList(state->items) + CountList(state->actions) + CountList(state->transacts) +
                           CountList(state->alerts) + CountList(state->alertActions);
  const CommandBlock *groups[] = {h->jobStart, h->jobEnd, h->pageStart, h->pageEnd, h->docReset};
  DWORD groupCount = 0;
  // A group may be missing, so this counts the pointers that are set, from 0 to 5.
  for (const CommandBlock *g : groups) groupCount += g != nullptr ? 1 : 0;
  std::printf("features %u (and %u variant or Identity nodes), options %u\n", features, variants, options);
  std::printf("judges %u, statements %u, exclusive rows %u\n", CountList(state->judges), statements,
              CountList(state->exclusiveRows));
  std::printf("command groups %u, command strings %u\n", groupCount, CountList(state->commandStrings));
  std::printf("device fonts %u, font cartridges %u\n", h->deviceFontCount, h->fontCartridgeCount);
}

int PrintJudge(const DescriptionParseState *state, const char *name) {
  // The text is tried as a name first and as a number only if no Judge has that name, so a name
  // wins over an equal number. 0 stands for nothing found in both steps.
  DWORD number = FindRuleNameNumber(state, name, RULE_NAME_JUDGE);
  if (number == 0) number = static_cast<DWORD>(ParseRuleNumber(name));
  const JudgeProgram *judge = number != 0 ? FindJudgeByNumber(state, number) : nullptr;
  if (judge == nullptr) {
    std::fprintf(stderr, "korvhost check-model: no accepted Judge \"%s\"\n", name);
    return 1;
  }
  // Indexed by the operator's value, so the order must follow the numbering of the JUDGE_OP
  // constants, with "end" at JUDGE_OP_END. An operator added there needs its text here at the same
  // place.
  static const char *kOperators[] = {"?", "==", "!=", "&&", "||", "!", ">", "<", ">=", "<=", "end"};
  std::printf("Judge %u:", judge->number);
  // codeLength is in bytes, so it is divided to give the number of tokens.
  const DWORD count = judge->codeLength / sizeof(JudgeToken);
  // The tokens are printed twice: here as raw pairs of kind and value, then in readable form. Both
  // keep the stored order, and the operators are not moved between their operands.
  for (DWORD i = 0; i < count; ++i) std::printf(" {%u,%u}", judge->code[i].kind, judge->code[i].value);
  std::printf("\n ");
  for (DWORD i = 0; i < count; ++i) {
    const JudgeToken &t = judge->code[i];
    // A token that is neither a setting nor a constant is shown as an operator; a value past the
    // end of the table becomes "?" instead of reading beyond it.
    if (t.kind == JUDGE_TOKEN_SETTING) std::printf(" setting %u", t.value);
    else if (t.kind == JUDGE_TOKEN_CONSTANT) std::printf(" %u", t.value);
    else std::printf(" %s", t.value <= JUDGE_OP_END ? kOperators[t.value] : "?");
  }
  std::printf("\n");
  return 0;
}

// Exit status 0 means that every line was accepted, 1 that lines were refused, the description
// could not be built or the Judge was not found, and 2 a usage error or a file that cannot be
// opened.
int RunCheckModel(int argc, char **argv) {
  const char *file = nullptr;
  const char *judge = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--judge") == 0) {
      if (i + 1 >= argc) return HostUsageError("check-model", "--judge needs the name or number of a Judge");
      // The word after --judge is consumed whatever it looks like, so a leading dash in it is not
      // taken for an option. If the option is repeated, the last one counts.
      judge = argv[++i];
    } else if (argv[i][0] == '-') {
      return HostUsageError("check-model", "\"%s\" is not an option of check-model", argv[i]);
    } else if (file == nullptr) {
      file = argv[i];
    } else {
      return HostUsageError("check-model", "\"%s\" is a second FILE", argv[i]);
    }
  }
  // The registered minimum of one argument does not ensure a FILE: "--judge NAME" alone passes the
  // count and is caught here.
  if (file == nullptr) return HostUsageError("check-model", "FILE is missing");
  // Binary mode hands the parser the file's bytes unchanged, with no conversion of line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "korvhost check-model: cannot read \"%s\": %s\n", file, std::strerror(errno));
    return 2;
  }
  // The extra parentheses around the first argument are needed; without them the line would
  // declare a function named text.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Diagnostics collected;
  // The sink holds the address of collected, so collected must stay alive for the whole parse.
  DescriptionDiagnostics sink = {Collect, &collected};
  DescriptionParseState *state =
      DescParseBytes(reinterpret_cast<const BYTE *>(text.data()), text.size(), nullptr, &sink);
  // Refused lines are printed even when no state came back, as they may tell why.
  for (const std::string &line : collected.lines) std::printf("%s\n", line.c_str());
  int status = collected.lines.empty() ? 0 : 1;
  if (state == nullptr) {
    std::printf("the description cannot be read (empty file or out of memory)\n");
    status = 1;
  } else {
    PrintSummary(state);
    // A Judge that is not found makes the status 1 even if the whole file was accepted.
    if (judge != nullptr && PrintJudge(state, judge) != 0) status = 1;
  }
  // Comes last because the summary and the Judge's code are read out of the state.
  FreeDescriptionParseState(state);
  return status;
}

}  // namespace

// At most three arguments: the file, --judge and its value.
KORVHOST_COMMAND(checkModel, "check-model", HOST_GROUP_MODEL, "FILE [--judge NAME]",
                 "read a model description: refused lines, a summary, a Judge's code", 1, 3, RunCheckModel);

// ---- korvhost model PRINTER: the printer's loaded description ----

namespace {

// The cache file as it stands: its bytes and when it was last written.
struct CacheState {
  // The defaults describe a missing file, and RunModel also uses them when the cache has no usable
  // name.
  bool exists = false;
  std::string bytes;
  FILETIME written{};
};

CacheState ReadCacheState(LPCWSTR cacheName) {
  CacheState state;
  // OPEN_EXISTING never creates the file, so looking at the cache does not change what the load
  // will find. A file that cannot be opened is reported as not existing.
  HANDLE file = CreateFileW(cacheName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    state.exists = true;
    GetFileTime(file, nullptr, nullptr, &state.written);
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) state.bytes.append(buffer, got);
    // The handle is closed before returning, so the first look does not hold the file while the
    // description is loaded.
    CloseHandle(file);
  }
  return state;
}

// What the load did to the cache file, from the file before and after it.
const char *CacheFate(bool parsed, const CacheState &before, const CacheState &after) {
  // Without a parse the description came from the cache, so the two states need no comparing.
  if (!parsed) return "used";
  // The order of the tests matters: once both files are known to exist, the contents are compared,
  // and the times only when the contents are equal.
  if (!after.exists) return before.exists ? "deleted (parsed)" : "parsed, no cache file written";
  if (!before.exists) return "written (parsed)";
  if (before.bytes != after.bytes) return "rewritten (parsed)";
  // Equal bytes may mean that the same content was written again or that nothing was written; the
  // last write time tells these apart. Both halves of the time are compared, as either may be the
  // one that changed.
  const bool touched = before.written.dwLowDateTime != after.written.dwLowDateTime ||
                       before.written.dwHighDateTime != after.written.dwHighDateTime;
  return touched ? "rewritten unchanged (parsed)" : "not used and left as it was (parsed)";
}

// Searches the template table from the start and gives "?" when the index is not there or the
// table is null, so the result can always be printed.
const char *FeatureName(WORD featureIndex) {
  const RuleFeatureTable *table = GetTemplateRuleFeatureTable();
  for (SHORT i = 0; table != nullptr && i < table->count; ++i)
    if (table->entries[i].featureIndex == featureIndex) return table->entries[i].name;
  return "?";
}

// Falls back to the plain number when the value has no symbol or the symbol has no name, so an
// unknown value stays visible in the output.
std::string SymbolName(WORD settingId, DWORD value) {
  const Symbol *symbol = FindSymbolByValue(settingId, value);
  return symbol != nullptr && symbol->name != nullptr ? symbol->name : std::to_string(value);
}

// Gives the default as text, read in the way the node's type demands. "-" means that there is no
// payload, that the default index lies past the options or that the type is none of those handled.
std::string DefaultText(const FeatureNode *node) {
  // The mask takes the flag bits off so that the comparisons with whole type values below can
  // match.
  const WORD type = node->type & FEATURE_TYPE_FLAGS_OFF;
  if (node->payload == nullptr) return "-";
  if ((type & 0x3u) != 0) {
    const FeatureOption *option = static_cast<const FeatureOption *>(node->payload);
    // Counts along the list from 0: a defaultIndex of 2 takes two steps to the third option. A
    // list that is too short ends in null.
    for (WORD i = 0; option != nullptr && i < node->defaultIndex; ++i) option = option->next;
    return option != nullptr ? SymbolName(node->settingId, static_cast<WORD>(option->optionId)) : "-";
  }
  if (type == FEATURE_TYPE_BOOLEAN) return static_cast<const BooleanRecord *>(node->payload)->defaultValue != 0 ? "True" : "False";
  if (type == FEATURE_TYPE_NUMERIC) return std::to_string(static_cast<const NumericRecord *>(node->payload)->defaultValue);
  // A string default is stored as a number too, so it is shown through the symbol for that value.
  if (type == FEATURE_TYPE_STRING) return SymbolName(node->settingId, static_cast<const StringRecord *>(node->payload)->defaultValue);
  return "-";
}

void PrintFeature(DriverContext *ctx, const FeatureNode *node) {
  // Setting 0 is not looked up; the key then prints as "-", as it does for an item without an
  // extension or a key name.
  const SettingItem *item = node->settingId != 0 ? FindItemById(ctx, node->settingId) : nullptr;
  const WCHAR *key = item != nullptr && item->extension != nullptr ? item->extension->keyName : nullptr;
  std::printf("setting %u  key %s  feature %s", static_cast<unsigned>(node->settingId),
              key != nullptr ? HostUtf8(key).c_str() : "-", FeatureName(node->featureIndex));
  if (node->variant != 0) std::printf(" (%s %u)", (node->type & FEATURE_TYPE_IDENTITY) != 0 ? "identity of" : "variant",
                                      static_cast<unsigned>(node->variant));
  std::printf("  type 0x%04X  default %s\n", static_cast<unsigned>(node->type), DefaultText(node).c_str());
  // Options are listed only for nodes without a variant number, and only when the low type bits
  // say that the payload is an option list.
  if (node->variant == 0 && node->payload != nullptr && (node->type & 0x3u) != 0) {
    std::printf("   options:");
    for (const FeatureOption *o = static_cast<const FeatureOption *>(node->payload); o != nullptr; o = o->next)
      std::printf(" %s", SymbolName(node->settingId, static_cast<WORD>(o->optionId)).c_str());
    std::printf("\n");
  }
}

// Loads the description through a real context and finds out what happened to the cache file by
// looking at it before and after. The early return comes before CoreProcessAttach, so every later
// path must reach the detach at the end.
int RunModel(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  CoreProcessAttach();
  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  // Stays 1 on every failing path and becomes 0 only after the features were printed.
  int rc = 1;
  // name is a writable string because OpenPrinterW takes a pointer to non-const text.
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost model: cannot open printer \"%s\" (%s)\n", argv[1], HostLastErrorText().c_str());
  } else {
    DriverContext *ctx = CreateContextEx(printer, printer, nullptr, 4, CTX_MODE_UI, 0, nullptr, nullptr);
    // A failed context also leaves dataFile null, so both failures share the message below.
    LPWSTR dataFile = ctx != nullptr ? DescGetDataFilePath(printer) : nullptr;
    WCHAR cacheName[DESC_CACHE_NAME_CHARS] = {0};
    if (dataFile == nullptr) {
      std::fprintf(stderr, "korvhost model: \"%s\" has no driver data file\n", argv[1]);
    } else {
      // When no cache name can be made, both states stay at their defaults and the comparison sees
      // no file before or after.
      const bool named = MakeCacheFileName(cacheName, dataFile) != FALSE;
      // This and the parse count must be taken before LoadModelDescription, or there would be
      // nothing to compare with.
      const CacheState before = named ? ReadCacheState(cacheName) : CacheState();
      const DWORD parses = GetDescriptionParseCount();
      const ModelDescription *model = LoadModelDescription(ctx);
      // A counter that moved during the load means that the description was parsed; an unchanged
      // one means that the cache file served.
      const bool parsed = GetDescriptionParseCount() != parses;
      const CacheState after = named ? ReadCacheState(cacheName) : CacheState();
      std::printf("the description and its cache file:\n");
      std::printf("data file:  %s\n", HostUtf8(dataFile).c_str());
      std::printf("cache file: %s\n", named ? HostUtf8(cacheName).c_str() : "(name too long: no cache file)");
      std::printf("cache:      %s\n", CacheFate(parsed, before, after));
      if (model == nullptr) {
        std::printf("the description cannot be loaded\n");
      } else {
        std::printf("version:    %s, %u bytes\n", HostUtf8(model->header.fileVersion).c_str(),
                    static_cast<unsigned>(model->header.totalSize));
        unsigned features = 0;
        // Counted in a separate pass because the number is printed ahead of the list. Nodes with a
        // variant number are included, unlike in the feature count of check-model.
        for (const FeatureNode *node = model->header.firstNode; node != nullptr; node = node->next) ++features;
        std::printf("its features (%u), each with its setting:\n", features);
        for (const FeatureNode *node = model->header.firstNode; node != nullptr; node = node->next) PrintFeature(ctx, node);
        rc = 0;
      }
    }
    FreeIfNotNull(dataFile);
    // The context was created with the printer handle, so it is released before the handle is
    // closed.
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

}  // namespace

// Exactly one argument, which is why RunModel reads argv[1] without a check.
KORVHOST_COMMAND(model, "model", HOST_GROUP_MODEL, "PRINTER",
                 "load a printer's model description: the cache file's fate and every feature", 1, 1, RunModel);
