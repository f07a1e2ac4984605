// The machine and printer of a fuzz process, property failures and the bounded walk
// of a relocated model description.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "driver_context.h"
#include "model/description_records.h"
#include "model/rule_compiler.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "services/memory.h"
#include "settings/font_lists.h"
#include "settings_block.h"

// Gives a fuzz process one temporary machine with the sample printer in it, opens and restores
// contexts on that printer, and checks that a relocated model description stays inside its block.
// The machine root and the install result are file-level variables filled on first use, so asking
// for a printer name sets up the root first. A fixture is opened, may be given font lists of its
// own, is restored between inputs and is released last. The walk starts in FuzzWalkDescription,
// which hands one Walk to helpers that check a reference before reading through it. A broken
// property ends in FuzzFail, which aborts the process.
void FuzzFail(const char *what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

static std::string g_root;

// Runs through atexit, so a process that ends in abort leaves its folder behind. KORV_KEEP_MACHINE
// keeps the folder when set to any value, even an empty one. Removal errors land in ec and are
// dropped, since nothing can act on them at exit.
static void RemoveMachineRoot() {
  if (g_root.empty() || std::getenv("KORV_KEEP_MACHINE") != nullptr) return;
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
}

const std::string &FuzzMachineRoot() {
  if (g_root.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvfuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
    // g_root is set only once the folder exists.
    if (mkdtemp(pattern.data()) == nullptr) FuzzFail("cannot make the machine root");
    g_root = pattern;
    // The last argument, 1, replaces a KORV_MACHINE inherited from the environment, so the
    // variable names this new folder.
    setenv("KORV_MACHINE", g_root.c_str(), 1);
    std::atexit(RemoveMachineRoot);
  }
  return g_root;
}

// A non-empty printerName doubles as the mark that the installation is done.
static korvsetup::InstallResult g_installed;

static void InstallPrinterOnce() {
  if (!g_installed.printerName.empty()) return;
  // Called for its side effect: KORV_MACHINE must name the temporary root before the installation
  // runs.
  FuzzMachineRoot();
  std::string error;
  std::string libDir(KORV_BINARY_DIR);
  libDir.append("/lib");
  if (!korvsetup::InstallSamplePrinter(FuzzSourcePath("samples/sample-printer"), libDir, &g_installed, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    FuzzFail("cannot install the sample printer");
  }
}

const std::u16string &FuzzPrinterName() {
  InstallPrinterOnce();
  return g_installed.printerName;
}

const std::u16string &FuzzDriverName() {
  InstallPrinterOnce();
  return g_installed.driverName;
}

// Asking for the printer name comes first because it creates the root and installs the printer,
// both needed before the core attaches. Each successful open must be matched by one
// FuzzReleaseFixtureContext, which undoes the attach.
FuzzFixtureContext FuzzOpenFixtureContext(DWORD kindFlags) {
  const std::u16string &name = FuzzPrinterName();
  FuzzFixtureContext fixture;
  CoreProcessAttach();
  if (!OpenPrinterW(name.c_str(), &fixture.printer, nullptr)) FuzzFail("cannot open the fixture printer");
  fixture.ctx = CreateContextEx(fixture.printer, fixture.printer, nullptr, kindFlags, CTX_MODE_UI, 0, nullptr, nullptr);
  if (fixture.ctx == nullptr || fixture.ctx->settings == nullptr || fixture.ctx->work == nullptr)
    FuzzFail("no full context of the fixture printer");
  fixture.pristine = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (fixture.pristine == nullptr) FuzzFail("out of memory");
  // This is a plain byte copy, so pointers inside the block are shared with the context's settings
  // until FuzzOwnFixtureFontLists gives the copy its own lists.
  std::memcpy(fixture.pristine, fixture.ctx->settings, sizeof(SettingsBlock));
  return fixture;
}

// Call this after opening and before the first input. The flag set here makes restore and release
// free and duplicate lists; without it they treat the block as plain bytes.
void FuzzOwnFixtureFontLists(FuzzFixtureContext *fixture) {
  DuplicateBlockFontLists(fixture->ctx, fixture->pristine);
  fixture->ownFontLists = true;
}

// The order matters when lists are owned. The input's lists are freed while the block still points
// to them, then the bytes are overwritten, then the lists are duplicated again. Without the last
// step the context would share the copy's lists, and the next restore would free them under the
// copy.
void FuzzRestoreFixtureSettings(FuzzFixtureContext *fixture) {
  if (fixture->ownFontLists) FreeBlockFontLists(fixture->ctx, fixture->ctx->settings);
  std::memcpy(fixture->ctx->settings, fixture->pristine, sizeof(SettingsBlock));
  if (fixture->ownFontLists) DuplicateBlockFontLists(fixture->ctx, fixture->ctx->settings);
}

// The copy's font lists go first because freeing them needs a live context, and the context goes
// before the printer handle it was made with.
void FuzzReleaseFixtureContext(FuzzFixtureContext *fixture) {
  if (fixture->ctx != nullptr && fixture->ownFontLists) FreeBlockFontLists(fixture->ctx, fixture->pristine);
  if (fixture->ctx != nullptr) ReleaseContextEx(fixture->ctx, CTX_RELEASE_DESTROY);
  if (fixture->printer != nullptr) ClosePrinter(fixture->printer);
  FreeIfNotNull(fixture->pristine);
  *fixture = FuzzFixtureContext{};
  // Balances the CoreProcessAttach made when the fixture was opened.
  CoreProcessDetach();
}

std::string FuzzHostPath(const std::string &relative) {
  std::string path = FuzzMachineRoot();
  return path.append("/").append(relative);
}

std::string FuzzSourcePath(const std::string &relative) {
  std::string path(KORV_SOURCE_DIR);
  return path.append("/").append(relative);
}

void FuzzWriteHostFile(const std::string &hostPath, const uint8_t *data, size_t size) {
  // An error in making the folders is not tested here; it shows up as a failed open of the file
  // below.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ec);
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  // Closing before the test flushes the buffer, so a write that fails late, such as on a full
  // disk, is caught too.
  out.close();
  if (!out) FuzzFail("cannot write a host file");
}

// ---- The walk ----

namespace {

// The bounds of the block and the count of successful Record checks. A record checked twice, for
// example as a general statement and then as its specific kind, counts twice.
struct Walk {
  uintptr_t base;
  size_t size;
  size_t records;
};

// The record a reference names, checked to lie whole inside the block and be 8-aligned.
template <typename T>
const T *Record(Walk *w, const void *p, const char *what) {
  // Null is a valid end of list or absent record, so callers must test the result.
  if (p == nullptr) return nullptr;
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  // The tests run in this order so that neither subtraction can wrap below zero. In a block of 100
  // bytes, a 16-byte record at offset 96 passes the first two tests and fails the third, as only 4
  // bytes remain.
  if (a < w->base || a - w->base > w->size || w->size - (a - w->base) < sizeof(T)) FuzzFail(what);
  if ((a & 7u) != 0) FuzzFail(what);
  ++w->records;
  return static_cast<const T *>(p);
}

template <typename T>
const T *Ref(Walk *w, ULONGLONG reference, const char *what) {
  return Record<T>(w, reinterpret_cast<const void *>(static_cast<uintptr_t>(reference)), what);
}

// One more record of a list: a list longer than the block holds records does not end.
void Step(Walk *w, size_t *steps, const char *what) {
  // Records are 8-aligned, so a block has at most size / 8 different starting places, and a longer
  // list must have come back on itself. A block of 4096 bytes allows 512 steps; the 513th fails.
  if (++*steps > w->size / 8) FuzzFail(what);
}

// A zero-terminated text that ends inside the block.
template <typename C>
void Text(Walk *w, const C *text, const char *what) {
  if (text == nullptr) return;
  const uintptr_t a = reinterpret_cast<uintptr_t>(text);
  // An offset equal to the size fails here, since even an empty text needs room for its
  // terminator.
  if (a < w->base || a - w->base >= w->size) FuzzFail(what);
  // Counts whole characters only: with 3 bytes left and 2-byte characters, room is 1 and the odd
  // byte is never read.
  const size_t room = (w->size - (a - w->base)) / sizeof(C);
  for (size_t i = 0; i < room; ++i)
    if (text[i] == 0) return;
  FuzzFail(what);
}

// An array of `count` elements inside the block.
template <typename T>
const T *Array(Walk *w, const T *first, LONGLONG count, const char *what) {
  // A negative count must fail before the cast to unsigned below, which would turn it into a huge
  // number.
  if (count < 0) FuzzFail(what);
  // A null array is accepted even with a positive count, so callers must test the pointer before
  // indexing.
  if (first == nullptr || count == 0) return first;
  const uintptr_t a = reinterpret_cast<uintptr_t>(first);
  if (a < w->base || a - w->base > w->size) FuzzFail(what);
  // Dividing the room instead of multiplying the count avoids overflow. With 24 bytes left and
  // 8-byte elements, 3 pass and 4 fail.
  if (static_cast<ULONGLONG>(count) > (w->size - (a - w->base)) / sizeof(T)) FuzzFail(what);
  return first;
}

// Zero means no condition. Otherwise the code is scanned for its end token within the block before
// CheckJudgeProgram sees it, so the checker gets a length known to fit. Only 4-byte alignment is
// asked here, unlike the 8 of Record.
void Judge(Walk *w, ULONGLONG reference) {
  if (reference == 0) return;
  const uintptr_t a = static_cast<uintptr_t>(reference);
  if (a < w->base || a - w->base >= w->size || (a & 3u) != 0) FuzzFail("a Judge lies outside the block");
  const JudgeToken *code = reinterpret_cast<const JudgeToken *>(a);
  const size_t room = (w->size - (a - w->base)) / sizeof(JudgeToken);
  for (size_t i = 0; i < room; ++i) {
    // Both fields are compared, because a token of another kind may carry the same value as the
    // end operator.
    if (code[i].kind == JUDGE_TOKEN_OPERATOR && code[i].value == JUDGE_OP_END) {
      // The length includes the end token: an end found at index 4 gives 5 tokens.
      if (!CheckJudgeProgram(code, static_cast<DWORD>(i + 1))) FuzzFail("a relocated Judge fails its check");
      return;
    }
  }
  FuzzFail("a Judge does not end inside the block");
}

// The head of the list is a 64-bit number, hence Ref, while the following links go straight to
// Record.
void Actions(Walk *w, ULONGLONG first) {
  size_t steps = 0;
  for (const RuleActionEntry *a = Ref<RuleActionEntry>(w, first, "an Action leaves the block"); a != nullptr;
       a = Record<RuleActionEntry>(w, a->next, "an Action leaves the block"))
    Step(w, &steps, "an Action list does not end");
}

void Transacts(Walk *w, ULONGLONG first) {
  size_t steps = 0;
  for (const RuleTransactEntry *t = Ref<RuleTransactEntry>(w, first, "a Transact leaves the block"); t != nullptr;
       t = Record<RuleTransactEntry>(w, t->next, "a Transact leaves the block")) {
    Step(w, &steps, "a Transact list does not end");
    Judge(w, t->judge);
    Actions(w, t->action);
  }
}

// Declared ahead because Statements and Block call each other.
void Block(Walk *w, const CommandBlock *block, int depth);

// Each statement is first checked at the size of the common CommandStatement, which makes kind and
// next readable. It is then checked again at the size of its own kind before any further field is
// read.
void Statements(Walk *w, const CommandStatement *s, int depth) {
  size_t steps = 0;
  for (s = Record<CommandStatement>(w, s, "a statement leaves the block"); s != nullptr;
       s = Record<CommandStatement>(w, s->next, "a statement leaves the block")) {
    Step(w, &steps, "a statement list does not end");
    if (s->kind == STATEMENT_GROUP_TYPE) {
      Record<GroupTypeStatement>(w, s, "a GroupType statement leaves the block");
    } else if (s->kind == STATEMENT_STRING_TYPE) {
      const StringTypeStatement *t = Record<StringTypeStatement>(w, s, "a StringType statement leaves the block");
      // With bytes present, stringIdOrLength is taken as their length; without them it is not used
      // as a count.
      if (t->bytes != nullptr) Array(w, t->bytes, static_cast<LONGLONG>(t->stringIdOrLength), "a command string leaves the block");
    } else if (s->kind == STATEMENT_COMMAND) {
      const CommandTypeStatement *c = Record<CommandTypeStatement>(w, s, "a Command statement leaves the block");
      Block(w, c->block, depth + 1);
    }
  }
}

void Block(Walk *w, const CommandBlock *block, int depth) {
  // Bounds the recursion when a block contains itself through a Command statement. The step
  // counters cannot catch that, as each call to Statements starts a new one. Depth 1000 is still
  // accepted and 1001 fails.
  if (depth > 1000) FuzzFail("command blocks nest without end");
  block = Record<CommandBlock>(w, block, "a command block leaves the block");
  if (block == nullptr) return;
  Judge(w, block->judge);
  Statements(w, block->thenStatements, depth);
  Statements(w, block->elseStatements, depth);
}

// The node's type, with its flag bits masked off, decides how the payload is read. Types with
// either of the two lowest bits set hold an option list; the others handled here hold a single
// record.
void Options(Walk *w, const FeatureNode *n) {
  const WORD type = n->type & FEATURE_TYPE_FLAGS_OFF;
  if (n->payload == nullptr) return;
  if ((type & 0x3u) != 0) {
    size_t steps = 0;
    for (const FeatureOption *o = Record<FeatureOption>(w, n->payload, "an option leaves the block"); o != nullptr;
         o = Record<FeatureOption>(w, o->next, "an option leaves the block")) {
      Step(w, &steps, "an option list does not end");
      Text(w, o->command, "an option's command leaves the block");
      if (type == FEATURE_TYPE_PICK_PAGE) {
        // The option was checked only at its common size, so it is checked again as the larger
        // type before its extra fields are read.
        const PageOption *p = Record<PageOption>(w, o, "a paper option leaves the block");
        size_t valueSteps = 0;
        for (const PageValueEntry *v = Record<PageValueEntry>(w, p->pageValues, "a page value leaves the block");
             v != nullptr; v = Record<PageValueEntry>(w, v->next, "a page value leaves the block"))
          Step(w, &valueSteps, "a page value list does not end");
      } else if (type == FEATURE_TYPE_PICK_SLOT) {
        const SlotOption *p = Record<SlotOption>(w, o, "a slot option leaves the block");
        Array(w, p->papers, p->paperCount, "a slot's papers leave the block");
      } else if (type == FEATURE_TYPE_FONT_TABLE) {
        const FontTableOption *p = Record<FontTableOption>(w, o, "a font-table option leaves the block");
        const BYTE *const *tt = Array(w, p->trueTypeNames, p->pairCount, "a font table leaves the block");
        const BYTE *const *dev = Array(w, p->deviceNames, p->pairCount, "a font table leaves the block");
        // A negative pairCount has already failed in Array. Either table may be null, hence the
        // tests inside the loop.
        for (LONG i = 0; i < p->pairCount; ++i) {
          if (tt != nullptr) Text(w, tt[i], "a font name leaves the block");
          if (dev != nullptr) Text(w, dev[i], "a font name leaves the block");
        }
      }
    }
  } else if (type == FEATURE_TYPE_BOOLEAN) {
    const BooleanRecord *b = Record<BooleanRecord>(w, n->payload, "a Boolean record leaves the block");
    Text(w, b->trueCommand, "a Boolean command leaves the block");
    Text(w, b->falseCommand, "a Boolean command leaves the block");
  } else if (type == FEATURE_TYPE_NUMERIC) {
    Record<NumericRecord>(w, n->payload, "a Numeric record leaves the block");
  } else if (type == FEATURE_TYPE_STRING) {
    Record<StringRecord>(w, n->payload, "a String record leaves the block");
  }
}

// Checks one row with its items, alerts and transacts, but does not follow the row's own next
// link; the caller does that for the header's row list.
void Row(Walk *w, const ExclusiveRow *r) {
  Judge(w, r->disableJudge);
  Judge(w, r->hideJudge);
  Judge(w, r->thirdJudge);
  size_t steps = 0;
  for (const RuleItemEntry *i = Ref<RuleItemEntry>(w, r->item, "an Item leaves the block"); i != nullptr;
       i = Record<RuleItemEntry>(w, i->next, "an Item leaves the block")) {
    Step(w, &steps, "an Item list does not end");
    Judge(w, i->disableJudge);
    Judge(w, i->hideJudge);
    Judge(w, i->thirdJudge);
  }
  size_t alertSteps = 0;
  for (const RuleAlertEntry *a = Ref<RuleAlertEntry>(w, r->alert, "an Alert leaves the block"); a != nullptr;
       a = Record<RuleAlertEntry>(w, a->next, "an Alert leaves the block")) {
    Step(w, &alertSteps, "an Alert list does not end");
    Judge(w, a->judge);
    // Counted afresh for each alert, so many short answer lists do not add up to a false failure.
    size_t answerSteps = 0;
    for (const RuleAlertActionEntry *aa = Ref<RuleAlertActionEntry>(w, a->alertAction, "an AlertAction leaves the block");
         aa != nullptr; aa = Record<RuleAlertActionEntry>(w, aa->next, "an AlertAction leaves the block")) {
      Step(w, &answerSteps, "an AlertAction list does not end");
      Transacts(w, aa->transact);
    }
  }
  Transacts(w, r->transact);
  Transacts(w, r->secondTransact);
}

}  // namespace

// A null block counts as zero records. Otherwise the size is compared with the header before any
// header field is read, and totalSize must equal it exactly.
size_t FuzzWalkDescription(const ModelDescription *block, size_t size) {
  if (block == nullptr) return 0;
  if (size < sizeof(DescriptionHeader)) FuzzFail("a block smaller than its header");
  Walk w{reinterpret_cast<uintptr_t>(block), size, 0};
  const DescriptionHeader &h = block->header;
  if (h.totalSize != size) FuzzFail("the header's size is not the block's");
  Text(&w, h.uiResDllName, "a library name leaves the block");
  Text(&w, h.excDepDllName, "a library name leaves the block");
  size_t steps = 0;
  for (const FeatureNode *n = Record<FeatureNode>(&w, h.firstNode, "a node leaves the block"); n != nullptr;
       n = Record<FeatureNode>(&w, n->next, "a node leaves the block")) {
    Step(&w, &steps, "the node list does not end");
    const OptionCommandPair *pair = Record<OptionCommandPair>(&w, n->optionCommands, "a command pair leaves the block");
    if (pair != nullptr) {
      Text(&w, pair->first, "an option command leaves the block");
      Text(&w, pair->second, "an option command leaves the block");
    }
    const ExclusiveRow *row = Record<ExclusiveRow>(&w, n->ruleRow, "a node's row leaves the block");
    if (row != nullptr) Row(&w, row);
    Options(&w, n);
  }
  // An id without a slot gives null and is skipped. The node a slot points to is checked for
  // bounds and alignment only; its contents are walked through the node list.
  for (DWORD id = 1; id <= DESC_HIGH_ID_LAST; ++id) {
    FeatureNode **slot = DescriptionSlotForSetting(const_cast<DescriptionHeader *>(&h), id);
    if (slot != nullptr) Record<FeatureNode>(&w, *slot, "a setting's slot leaves the block");
  }
  size_t rowSteps = 0;
  for (const ExclusiveRow *r = Record<ExclusiveRow>(&w, h.firstExclusiveRow, "a row leaves the block"); r != nullptr;
       r = Record<ExclusiveRow>(&w, r->next, "a row leaves the block")) {
    Step(&w, &rowSteps, "the row list does not end");
    Row(&w, r);
  }
  // The five command groups start at depth 0, and a null group is accepted.
  for (const CommandBlock *g : {h.jobStart, h.jobEnd, h.docReset, h.pageStart, h.pageEnd}) Block(&w, g, 0);
  const struct {
    DescriptionFontEntry *const *list;
    DWORD count;
  } fonts[] = {{h.deviceFonts, h.deviceFontCount}, {h.fontCartridges, h.fontCartridgeCount}};
  for (const auto &f : fonts) {
    DescriptionFontEntry *const *list = Array(&w, f.list, f.count, "a font list leaves the block");
    // The list is tested in the loop because Array lets a null list through even when its count is
    // positive.
    for (DWORD i = 0; list != nullptr && i < f.count; ++i) {
      const DescriptionFontEntry *e = Record<DescriptionFontEntry>(&w, list[i], "a font leaves the block");
      if (e != nullptr) Text(&w, e->name, "a font name leaves the block");
    }
  }
  return w.records;
}
