// Capability dispatch and queries from inside the library: the gates and the last error of
// CapQuery over scripted handlers, the all-capabilities block over scripted list answers
// (content, the conditions on a field, every abort), the option ids of the output tray and
// the value-name list.
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "engine_fixture.h"
#include "platform_test/kernel_controls.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/resource_strings.h"

using namespace korv_setting_ids;
using korvtest::EngineTest;
using korvtest::Script;

namespace {

// These tests replace the parts beneath capability dispatch with scripts and check what dispatch
// makes of their answers. A substituted descriptor lookup feeds CapQuery a handler whose result
// and error code are set through globals, while a status-engine hook supplies the answers from
// which CapsAggregate builds its block. Option ids are drawn from a scripted list of allowed
// values. The scripts live in file-wide variables, so each case sets them before calling, and
// tear-down puts the two replaced sources back.
int g_handlerCalls = 0;
int32_t g_handlerResult = 0;
int32_t g_handlerCode = 0;

// The code is written only when it is nonzero, so a case can tell a silent handler from one that
// records its own error.
int32_t ScriptedQuery(DriverContext *ctx, uint32_t, void *) {
  ++g_handlerCalls;
  if (g_handlerCode != 0) *ctx->work->apiLastError = static_cast<DWORD>(g_handlerCode);
  return g_handlerResult;
}

// The real row is copied and only its handler replaced, so the gates still see genuine descriptor
// data. One static row serves all lookups, hence a returned pointer holds its contents only until
// the next call. An unknown id stays null to let the missing-row case through.
const CapabilityDescriptor *ScriptedLookup(uint32_t id) {
  static CapabilityDescriptor row;
  const CapabilityDescriptor *real = CapFindDescriptor(id);
  if (real == nullptr) return nullptr;
  row = *real;
  row.query = ScriptedQuery;
  return &row;
}

// Answers of the block's queries: a count for a list (its elements filled with the id), a
// value otherwise; `fill` overrides the filling answer of a list.
struct BlockScript {
  std::map<int32_t, int32_t> answers;
  std::map<int32_t, int32_t> fill;
  // Counting and filling calls both add to this, so an id that was never queried has no entry at
  // all.
  std::map<int32_t, int> asked;
};
BlockScript g_block;

// An id outside the block layout gives 0, which makes the fill in BlockQuery write nothing.
size_t ElementSize(int32_t id) {
  for (const CapsBlockRow &row : kCapsBlockLayout) {
    if (row.capability == id) return row.elementSize;
  }
  return 0;
}

int32_t BlockQuery(int32_t, int32_t id, void *buffer) {
  // Id 0 is the status bitmap; the real function answers it, so its allocation and contents are
  // not scripted.
  if (id == 0) return ApiGetStatusBitmap(static_cast<BYTE *>(buffer));
  ++g_block.asked[id];
  const int32_t answer = g_block.answers.count(id) ? g_block.answers[id] : 0;
  if (buffer == nullptr) return answer;
  // These two return a pair of extents instead of a list: 13 packs them into 4 bytes, 124 uses two
  // 32-bit values. Writing 8 bytes for 13 would overrun its field.
  if (id == 13 || id == 124) {
    const uint32_t pair[2] = {0x00020001u, 0xFFFFFFFFu};
    std::memcpy(buffer, pair, id == 13 ? 4 : 8);
    return 1;
  }
  // The buffer is filled by the scripted count even when `fill` then reports another result, so
  // the abort cases differ in the answer alone.
  if (answer > 0) std::memset(buffer, id, static_cast<size_t>(answer) * ElementSize(id));
  return g_block.fill.count(id) ? g_block.fill[id] : answer;
}

// Copying the bytes avoids any demand on the alignment or declared type of the field at that
// offset.
template <typename T>
T At(uintptr_t block, size_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const BYTE *>(block) + offset, sizeof(T));
  return v;
}

class CapDispatchTest : public EngineTest {
 protected:
  // Null brings back the built-in sources, even when a failed assertion has ended a test early.
  void TearDown() override {
    SetCapDescriptorLookup(nullptr);
    SetCapAllowedValuesSource(nullptr);
    EngineTest::TearDown();
  }
};

}  // namespace

// Each case starts with the last error at 42. A success or a closed gate must leave 42 in place,
// even if the handler recorded 15 on the way; a failure leaves the handler's code, or 100 when it
// gave none. The call count separates a gate that answered 0 from a handler that did.
TEST_F(CapDispatchTest, CapQueryGatesAndKeepsTheCodeOfASuccessfulHandler) {
  SetCapDescriptorLookup(ScriptedLookup);
  struct Case {
    const char *what;
    uint32_t capability;
    int setup;  // 1 setting 15 not offered, 2 terminal-server byte, 3 the printer does not open
    int32_t handlerResult;
    int32_t handlerCode;
    int32_t result;
    int calls;
    int32_t code;  // after the call; the code before it is 42
  };
  const Case cases[] = {
      {"a success keeps the code before", 1, 0, 7, 0, 7, 1, 42},
      {"even when the handler recorded one", 1, 0, 7, 15, 7, 1, 42},
      {"a failure leaves 100", 1, 0, -1, 0, -1, 1, 100},
      {"or the handler's own code", 1, 0, -1, 15, -1, 1, 15},
      {"8 without dmColor offered", 8, 1, 7, 0, 0, 0, 42},
      {"9 has no setting gate", 9, 1, 7, 0, 7, 1, 42},
      {"50 for a terminal-server client", 50, 2, 7, 0, 0, 0, 42},
      {"an unsupported row", 58, 0, 7, 0, 0, 0, 42},
      {"no row above the level", 283, 0, 7, 0, 0, 0, 42},
      {"the printer does not open", 1, 3, 7, 0, -1, 0, 100},
  };
  // The case for a printer that does not open overwrites the name in the context, so the original
  // is kept and put back after every round.
  WCHAR savedName[KORV_NAME_CHARS];
  std::memcpy(savedName, ctx_->work->printerName, sizeof(savedName));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_handlerCalls = 0;
    g_handlerResult = c.handlerResult;
    g_handlerCode = c.handlerCode;
    Script().notOffered.clear();
    if (c.setup == 1) Script().notOffered[kDmColor] = true;
    // Written in every round, so that the terminal-server case does not leak into the next one.
    ctx_->settings->bytes[1233] = c.setup == 2 ? 1 : 0;
    if (c.setup == 3) std::memcpy(ctx_->work->printerName, u"No Such Printer", sizeof(u"No Such Printer"));
    record_->lastError = 42;
    EXPECT_EQ(CapQuery(handle_, c.capability, nullptr), c.result);
    EXPECT_EQ(g_handlerCalls, c.calls);
    EXPECT_EQ(record_->lastError, c.code);
    std::memcpy(ctx_->work->printerName, savedName, sizeof(savedName));
  }
  ctx_->settings->bytes[1233] = 0;
}

TEST_F(CapDispatchTest, TheBlockHoldsEveryAvailableAnswer) {
  GetStatusEngineHooks()->queryCapability = BlockQuery;
  g_block = BlockScript{};
  // Some answers are there to be ignored: 35 is scripted as 9, but 34 answers 0, so a 9 in the
  // block would mean the condition was skipped. 112 is nonzero and therefore lets the 6 of 113
  // through.
  g_block.answers = {{1, 11}, {2, 3}, {5, 2}, {31, 0}, {32, 4}, {34, 0}, {35, 9}, {112, 1}, {113, 6}, {127, 1}, {60, 5}};
  const LONG blocks = KorvLiveBlockCount();
  for (int32_t level : {16, 5}) {
    SCOPED_TRACE(level);
    ApiSetLevel(level);
    g_block.asked.clear();
    const uintptr_t block = CapsAggregate(handle_);
    ASSERT_NE(block, 0u);
    // Dispatch returns the block through an int32_t, so its address has to fit in 32 bits.
    EXPECT_LT(block, uintptr_t(1) << 32);
    EXPECT_EQ(At<int32_t>(block, 8), 11);
    EXPECT_EQ(At<int32_t>(block, 12), 3);
    const BYTE *list2 = At<const BYTE *>(block, 16);
    ASSERT_NE(list2, nullptr);
    EXPECT_EQ(list2[0], 2);
    // Three elements of 4 bytes make 12, so index 11 is the last byte of the list.
    EXPECT_EQ(list2[11], 2);
    EXPECT_EQ(At<int32_t>(block, 56), 2);
    EXPECT_EQ(At<const BYTE *>(block, 64)[127], 5);  // 2 x 64 bytes
    EXPECT_EQ(At<int32_t>(block, 24), 0);             // a count of 0 leaves the list empty
    EXPECT_EQ(At<const void *>(block, 32), nullptr);
    // The packed extent 0x00020001 is read as two halves, the low word 1 first and the high word 2
    // after it.
    EXPECT_EQ(At<uint16_t>(block, 160), 1);
    EXPECT_EQ(At<uint16_t>(block, 162), 2);
    // 31 answered 0: 32 and 33 are not asked; 34 answered 0: 35 to 38 stay 0.
    EXPECT_EQ(g_block.asked.count(32), 0u);
    EXPECT_EQ(At<int32_t>(block, 276), 0);
    EXPECT_EQ(g_block.asked.count(35), 0u);
    EXPECT_EQ(At<int32_t>(block, 308), 0);
    if (level == 16) {
      EXPECT_EQ(At<int32_t>(block, 496), 5);
      EXPECT_EQ(At<int32_t>(block, 1068), 6);  // 112 nonzero
      EXPECT_EQ(At<uint32_t>(block, 1112), 0x00020001u);
      EXPECT_EQ(At<int32_t>(block, 1116), -1);
      EXPECT_EQ(At<int32_t>(block, 1132), 1);
      EXPECT_EQ(At<const BYTE *>(block, 1136)[259], 127);
    } else {
      // At level 5 the later fields are neither asked for nor filled, yet the block keeps its full
      // size and the rest must read as zero.
      for (size_t i = 468; i < CAPS_BLOCK_BYTES; ++i) ASSERT_EQ(At<BYTE>(block, i), 0) << i;
      EXPECT_EQ(g_block.asked.count(60), 0u);
    }
    EXPECT_EQ(CapFreeAll(block), 1);
    // A second free of the same address is recognised and refused, and the live count below shows
    // that the first one released the lists too.
    EXPECT_EQ(CapFreeAll(block), -1);
    EXPECT_EQ(KorvLiveBlockCount(), blocks);
  }
}

TEST_F(CapDispatchTest, ABlockThatCannotBeBuiltWhollyIsNotReturned) {
  GetStatusEngineHooks()->queryCapability = BlockQuery;
  struct Case {
    const char *what;
    std::map<int32_t, int32_t> answers;
    std::map<int32_t, int32_t> fill;
    // 0 lets every allocation succeed; other values choose which one fails.
    DWORD failAfter;
  };
  const Case cases[] = {
      {"a filling query answers 0", {{2, 3}, {5, 2}}, {{5, 0}}, 0},
      {"a filling query answers -1", {{2, 3}}, {{2, -1}}, 0},
      {"31 nonzero but 32 counts 0", {{2, 3}, {31, 1}, {32, 0}}, {}, 0},
      {"31 nonzero but 33 counts 0", {{31, 1}, {32, 2}}, {}, 0},
      {"the bitmap's allocation fails", {{2, 3}}, {}, 1},
      {"a list's allocation fails", {{2, 3}, {5, 2}}, {}, 3},
  };
  // Both counts are taken before the cases, because an abort halfway must release the lists
  // already built as well as the block itself.
  const LONG blocks = KorvLiveBlockCount();
  const uint32_t live = CapLiveBlockCount();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_block = BlockScript{};
    g_block.answers = c.answers;
    g_block.fill = c.fill;
    record_->lastError = 0;
    KorvFailAllocationAfter(c.failAfter);
    const uintptr_t block = CapsAggregate(handle_);
    // The failure is switched off before the checks, so it cannot strike an allocation made by the
    // test itself.
    KorvFailAllocationAfter(0);
    EXPECT_EQ(block, 0u);
    EXPECT_EQ(record_->lastError, API_ERROR_FAILED);
    EXPECT_EQ(KorvLiveBlockCount(), blocks);
    EXPECT_EQ(CapLiveBlockCount(), live);
  }
  // The reservation itself failing.
  KorvFailAllocationAfter(1);
  EXPECT_EQ(CapDispatch(handle_, static_cast<int32_t>(CAPABILITY_ALL_BLOCK), nullptr), 0);
  KorvFailAllocationAfter(0);
  // Freeing 0 counts as success, unlike freeing an address that has already been released.
  EXPECT_EQ(CapFreeAll(0), 1);
}

// A negative count differs from a failed fill: when counting answers -1, that value is stored with
// a null list and the block is still returned, whereas a -1 from the filling call abandons the
// whole block.
TEST_F(CapDispatchTest, AListTheModelCannotGiveKeepsItsAnswerAndTheBlock) {
  GetStatusEngineHooks()->queryCapability = BlockQuery;
  g_block = BlockScript{};
  g_block.answers = {{2, 3}, {4, -1}};
  const uintptr_t block = CapsAggregate(handle_);
  ASSERT_NE(block, 0u);
  EXPECT_EQ(At<int32_t>(block, 12), 3);
  EXPECT_EQ(At<int32_t>(block, 40), -1);
  EXPECT_EQ(At<void *>(block, 48), nullptr);
  EXPECT_EQ(g_block.asked[4], 1);  // counted, never filled
  EXPECT_EQ(CapFreeAll(block), 1);
}

TEST_F(CapDispatchTest, ValueNamesTakeTheDisplayTextOrTheDisplayValueAsString) {
  constexpr DWORD kSetting = 7;  // its raw 1 and 2 show display values 2026 and 2027
  const int32_t n = CapGetSettingValues(ctx_, 0, nullptr, kSetting);
  ASSERT_EQ(n, 2);
  std::vector<uint32_t> codes(2);
  ASSERT_EQ(CapGetSettingValues(ctx_, 0, codes.data(), kSetting), n);
  constexpr uint32_t kWidth = 64;
  EXPECT_EQ(CapGetSettingValueNames(ctx_, 0, nullptr, kSetting, kWidth, 0), n);
  struct Case {
    int32_t mode;
    std::map<uint32_t, UINT> strings;  // code -> string id
  };
  // Mode 0 looks up the string that the display text names, so code 1 leads to 13479. Mode 1 uses
  // the display value itself as the string id, so the same code leads to 2026.
  const Case cases[] = {{0, {{1, 13479}, {2, 13480}}}, {1, {{1, 2026}, {2, 2027}}}};
  // The language library is found through the printer, open as inside a call.
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenContextPrinter(ctx_, &printer, nullptr));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    // Filling with 'x' exposes a slot that was left unwritten or lacks its terminator. Name i
    // starts at byte i * 64.
    std::vector<char> slots(static_cast<size_t>(n) * kWidth, 'x');
    ASSERT_EQ(CapGetSettingValueNames(ctx_, 0, slots.data(), kSetting, kWidth, c.mode), n);
    for (int32_t i = 0; i < n; ++i) {
      WCHAR wide[kWidth];
      LoadResString(ctx_, c.strings.at(codes[static_cast<size_t>(i)]), wide, kWidth, TRUE);
      char expected[kWidth];
      ConvertWideToAnsi(expected, wide, kWidth);
      EXPECT_STREQ(slots.data() + static_cast<size_t>(i) * kWidth, expected);
      if (c.mode == 1) {
        EXPECT_STRNE(expected, "") << "the display value names its own string";
      }
    }
  }
  CloseContextPrinter(printer);
  // The handle has just been closed, so the context must not go on pointing to it.
  ctx_->printer = nullptr;
  ctx_->owner = nullptr;
  std::vector<char> slots(static_cast<size_t>(n) * kWidth, 'x');
  // A mode other than 0 or 1 and an unknown setting are both refused once there is a buffer to
  // fill.
  EXPECT_EQ(CapGetSettingValueNames(ctx_, 0, slots.data(), kSetting, kWidth, 2), -1);
  EXPECT_EQ(CapGetSettingValueNames(ctx_, 0, slots.data(), 999999, kWidth, 0), -1);
}

namespace {

std::vector<LONGLONG> g_allowed;
int g_allowedResult = 0;  // what a call with an array answers; -1: memory

// Follows the count-then-fill pattern: the count is stored even without an array, and 1 says that
// values exist but the array is missing or too small. An empty list answers 0 at once. The memory
// failure returns before the count is touched.
int ScriptedAllowed(DriverContext *, DWORD, DWORD capacity, LONGLONG *values, DWORD *count) {
  if (g_allowedResult == -1) return -1;
  *count = static_cast<DWORD>(g_allowed.size());
  if (values == nullptr || capacity < g_allowed.size()) return g_allowed.empty() ? 0 : 1;
  for (size_t i = 0; i < g_allowed.size(); ++i) values[i] = g_allowed[i];
  return 0;
}

}  // namespace

TEST_F(CapDispatchTest, OptionIdsOfTheOutputTrayOpenWithZero) {
  SetCapAllowedValuesSource(ScriptedAllowed);
  struct Case {
    uint32_t setting;
    std::vector<LONGLONG> allowed;
    int32_t count;
    std::vector<uint32_t> ids;
  };
  // For setting 53 the list opens with 0, added when absent: {300, 600} becomes {0, 300, 600}. If
  // 600 is the only value besides 0 it is dropped, so {0, 600} and {600} both shrink to {0}. An
  // empty list stays empty, and setting 54 passes its values through unchanged.
  const Case cases[] = {
      {53, {0, 600}, 1, {0}},
      {53, {300, 600}, 3, {0, 300, 600}},
      {53, {0, 300, 600}, 3, {0, 300, 600}},
      {53, {600}, 1, {0}},
      {53, {}, 0, {}},
      {54, {0, 600}, 2, {0, 600}},
      {54, {}, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << " with " << c.allowed.size());
    g_allowed = c.allowed;
    g_allowedResult = 0;
    EXPECT_EQ(CapGetOptionIds(ctx_, 4, nullptr, c.setting), c.count);
    // Two spare elements hold a marker, so a write beyond the reported count shows up instead of
    // damaging memory.
    std::vector<uint32_t> ids(static_cast<size_t>(c.count) + 2, 0xEEEEEEEEu);
    ASSERT_EQ(CapGetOptionIds(ctx_, 4, ids.data(), c.setting), c.count);
    for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(ids[i], c.ids[i]) << i;
    EXPECT_EQ(ids[static_cast<size_t>(c.count)], 0xEEEEEEEEu);  // nothing past the count
  }
  // A memory failure in the source must come out as -1, not as an empty list.
  g_allowedResult = -1;
  EXPECT_EQ(CapGetOptionIds(ctx_, 4, nullptr, 53), -1);
  SetCapAllowedValuesSource(nullptr);
}
