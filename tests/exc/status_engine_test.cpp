// The get and set engines over a scripted table: version negotiation, the gates and their
// codes, APPLY and VERIFY refusals with the roll-back, the changed-status bitmap, the preset
// reset, and a set that cannot take its snapshots.
#include <array>
#include <cstring>
#include <vector>

#include "engine_fixture.h"
#include "platform_test/kernel_controls.h"
#include "settings/generated/setting_ids.h"

using namespace korv_setting_ids;
using korvtest::EngineTest;
using korvtest::Script;
using korvtest::ScriptedRow;

namespace {

// Copies the bytes out instead of casting the pointer, so any offset works whatever its alignment,
// and the value is read in the machine's own byte order. There is no bounds check: at + 4 must not
// pass the end of the record.
uint32_t U32(const std::vector<uint8_t> &record, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, record.data() + at, 4);
  return v;
}
void PutU32(std::vector<uint8_t> &record, size_t at, uint32_t v) { std::memcpy(record.data() + at, &v, 4); }

// The five rows most tests use: a plain status, two with switches and versions 2, and the
// two that keep the preset number.
std::vector<StatusDescriptor> FiveRows() {
  // The order matters as well as the contents, because tests switch rows off by position: index 0
  // is status 2, 1 is 15, 2 is 19, 3 is 50 and 4 is 56. Statuses 19 and 56 carry record version 2,
  // the others 1.
  return {ScriptedRow(2, 1, kDmDefaultSource), ScriptedRow(15, 1, kQdmFuncSelectDuplex), ScriptedRow(19, 2, kQdmFuncSelectSort),
          ScriptedRow(50, 1, 0), ScriptedRow(56, 2, kQdmPresetNo)};
}

// Touches one byte in each of two places of the settings block and one entry of the chapter array,
// so a roll-back that forgets one of them shows. XOR with a non-zero value changes the byte
// whatever it held before. The chapter array must already exist, as it is written without a null
// check.
void WriteEverything(DriverContext *ctx) {
  ctx->settings->bytes[700] ^= 0x5A;
  ctx->settings->bytes[KORV_SECTION3_START + 1000] ^= 0x5A;
  static_cast<ChapterEntry *>(ctx->work->chapterArray)[0].page = 77;
}

}  // namespace

TEST_F(EngineTest, GetNegotiatesTheRecordVersion) {
  const std::vector<StatusDescriptor> table = FiveRows();
  struct Case {
    int32_t requested;
    int32_t result;
    uint32_t version;  // record[0] after the call
    int32_t code;
  };
  // Status 19 has record version 2. A request of 0 takes that version, 1 and 2 are taken as asked,
  // and 3 or -1 is refused with code 6. The refused cases expect 0xEEEEEEEE because the fill must
  // still be there, and the accepted ones expect 42 because a good get leaves the last error
  // alone.
  const Case cases[] = {
      {0, 40, 2, 42}, {1, 40, 1, 42}, {2, 40, 2, 42}, {3, -1, 0xEEEEEEEE, 6}, {-1, -1, 0xEEEEEEEE, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.requested);
    std::vector<uint8_t> record(64, 0xEE);
    record_->lastError = 42;
    Script().getCalls = 0;
    EXPECT_EQ(Get(table, 19, record.data(), c.requested), c.result);
    EXPECT_EQ(U32(record, 0), c.version);
    EXPECT_EQ(record_->lastError, c.code);
    // The counter is cleared for each case, so 0 here proves that a bad version is turned down
    // before the GET handler runs, and 1 that it ran just once.
    EXPECT_EQ(Script().getCalls, c.result == -1 ? 0 : 1);
  }
  // A failing GET leaves 100; a row without GET answers -1 and records nothing.
  std::vector<uint8_t> record(64, 0);
  Script().getResult = -1;
  EXPECT_EQ(Get(table, 2, record.data(), 0), -1);
  EXPECT_EQ(record_->lastError, API_ERROR_FAILED);
  std::vector<StatusDescriptor> noGet = table;
  // Only the copy loses its handler, so the size query further down still finds GET on row 2 of
  // the first table.
  noGet[0].get = nullptr;
  record_->lastError = 42;
  EXPECT_EQ(Get(noGet, 2, record.data(), 0), -1);
  EXPECT_EQ(record_->lastError, 42);
  // A size query writes no version.
  Script().getResult = 40;
  // With a null record there is nowhere to put the version, so the engine has to pass on the
  // handler's size of 40 without writing to the record.
  EXPECT_EQ(Get(table, 2, nullptr, 0), 40);
}

TEST_F(EngineTest, ANewerRecordIsTakenAsTheRowsVersionOrLeftAloneInMode2) {
  const std::vector<StatusDescriptor> table = FiveRows();
  struct Case {
    uint32_t recordVersion;
    int32_t mode;
    int32_t result;
    int applyCalls;
  };
  // The row's version is 2. Version 3 in mode 2 returns 2 without reaching APPLY, while modes 0
  // and 1 apply it and still return 2 to tell the caller. Versions 2 and 1 return a plain 0.
  // 0xFFFFFFFF must compare as unsigned: read as -1 it would count as older than 2 and be applied.
  const Case cases[] = {{3, 2, 2, 0}, {3, 1, 2, 1}, {3, 0, 2, 1}, {2, 2, 0, 1}, {1, 2, 0, 1}, {0xFFFFFFFF, 2, 2, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.recordVersion << " mode " << c.mode);
    std::vector<uint8_t> record(64, 0);
    PutU32(record, 0, c.recordVersion);
    Script().applyCalls = 0;
    std::vector<BYTE> before(ctx_->settings->bytes, ctx_->settings->bytes + KORV_SETTINGS_BLOCK_SIZE);
    EXPECT_EQ(Set(table, 19, record.data(), nullptr, c.mode), c.result);
    EXPECT_EQ(Script().applyCalls, c.applyCalls);
    // The block is compared only when APPLY was not called, since a set that succeeds may itself
    // change settings, the preset number for one.
    if (c.applyCalls == 0) {
      EXPECT_EQ(std::memcmp(before.data(), ctx_->settings->bytes, KORV_SETTINGS_BLOCK_SIZE), 0);
    }
  }
}

TEST_F(EngineTest, ARefusedSetLeavesEverythingAndAZeroBitmap) {
  const std::vector<StatusDescriptor> table = FiveRows();
  struct Case {
    const char *what;
    int32_t level;
    int32_t applyResult;
    int32_t applyCode;
    int32_t verifyResult;
    int32_t code;
  };
  // An APPLY result of 0 gives code 7, but -1 keeps the code the handler set, here 15. VERIFY must
  // answer 1: both -1 and 2 undo the set with code 7. The last two rows are about the bitmap size
  // at levels 5 and 6, and their code of -1 means the last error is not compared.
  const Case cases[] = {
      {"APPLY refuses", 16, 0, 0, 1, 7},
      {"APPLY answers -1 with its own code", 16, -1, 15, 1, 15},
      {"VERIFY answers -1", 16, 1, 0, -1, 7},
      {"VERIFY answers 2", 16, 1, 0, 2, 7},
      {"below level 6 the bitmap is 32 bytes", 5, 0, 0, 1, -1},
      {"from level 6 it is 64", 6, 1, 0, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ApiSetLevel(c.level);
    Script().applyResult = c.applyResult;
    Script().applyCode = c.applyCode;
    Script().verifyResult = c.verifyResult;
    Script().applyWrites = WriteEverything;
    // Has propagation mark the whole bitmap, so the zeros expected below cannot be there merely
    // because nothing was marked.
    Script().propagationMarksAll = true;
    std::vector<uint8_t> record(64, 0);
    std::array<uint8_t, 64> bitmap;
    bitmap.fill(0xAA);
    const Saved before = Save();
    record_->lastError = 0;
    EXPECT_EQ(Set(table, 2, record.data(), bitmap.data(), 0), -1);
    EXPECT_TRUE(Same(before, Save()));
    if (c.code != -1) {
      EXPECT_EQ(record_->lastError, c.code);
    }
    // At level 5 bytes 32 to 63 must still hold 0xAA: a caller of that level may own only 32
    // bytes, and clearing 64 would run past its buffer.
    const size_t zeroed = c.level < 6 ? 32 : 64;
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(bitmap[i], i < zeroed ? 0 : 0xAA) << i;
  }
}

// A set refused before its snapshots (no row, a row not supported, no APPLY) reports no
// changed status either: the caller's bitmap comes back zeroed.
TEST_F(EngineTest, ASetRefusedAtOnceZeroesTheBitmap) {
  struct Case {
    const char *what;
    uint32_t status;
    int32_t code;
  };
  // Positions 1 and 2 are statuses 15 and 19, and status 3 is in no row. The check over 64 bytes
  // needs a level of 6 or above, because below it only 32 are cleared.
  std::vector<StatusDescriptor> table = FiveRows();
  table[1].supported = 0;
  table[2].apply = nullptr;
  const Case cases[] = {{"no row", 3, 100}, {"not supported", 15, 2}, {"no APPLY", 19, 100}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> record(64, 0);
    std::array<uint8_t, 64> bitmap;
    bitmap.fill(0xAA);
    record_->lastError = 0;
    EXPECT_EQ(Set(table, c.status, record.data(), bitmap.data(), 0), -1);
    EXPECT_EQ(record_->lastError, c.code);
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(bitmap[i], 0) << i;
  }
}

TEST_F(EngineTest, GatesRefuseWithTheirCodesOrLetTheSetThrough) {
  std::vector<StatusDescriptor> table = {
      ScriptedRow(2, 1, kDmDefaultSource), ScriptedRow(5, 1, kDmColor),        ScriptedRow(15, 1, kQdmFuncSelectDuplex),
      ScriptedRow(19, 2, kQdmFuncSelectSort), ScriptedRow(28, 3, 194),         ScriptedRow(29, 1, 215),
      ScriptedRow(34, 1, 38),                ScriptedRow(70, 1, 81),           ScriptedRow(265, 1, 130)};
  // A rule state counts only together with the found bit, which is why both constants include it.
  // One case below passes the disabled bit alone and expects the set to go through.
  constexpr uint32_t kDis = RULE_STATE_FOUND | RULE_STATE_DISABLED;
  constexpr uint32_t kHid = RULE_STATE_FOUND | RULE_STATE_HIDDEN;
  struct Case {
    const char *what;
    uint32_t status;
    int32_t level;
    std::map<uint32_t, uint32_t> rules;
    std::map<int32_t, int32_t> caps;
    uint32_t offset28;
    int setup;  // 1 terminal-server byte, 2 colour not offered, 3 macro mode on, 4 duplex lock
    int32_t code;  // 0: reaches APPLY and succeeds
  };
  // Most rows close one gate and leave the others open, so the code names the gate. Hidden and
  // disabled differ by status: 28 passes when hidden but not when disabled, and 265 passes even
  // when disabled. Status 19 passes while hidden only if offset 28 of the record is non-zero and
  // the sort type is neither hidden nor disabled. Capability 270 closes the macro gate at 1 and 5,
  // but not when the query fails with -1.
  const Case cases[] = {
      {"terminal-server client", 29, 16, {}, {}, 0, 1, 1002},
      {"terminal server does not gate 2", 2, 16, {}, {}, 0, 1, 0},
      {"70 below level 15", 70, 14, {}, {}, 0, 0, 2},
      {"70 at level 15", 70, 15, {}, {}, 0, 0, 0},
      {"dmColor not offered", 5, 16, {}, {}, 0, 2, 2},
      {"macro printer, macro mode off", 34, 16, {}, {{270, 1}}, 0, 0, 1000},
      {"macro printer, macro mode on", 34, 16, {}, {{270, 1}}, 0, 3, 0},
      {"capability 270 failing", 34, 16, {}, {{270, -1}}, 0, 0, 0},
      {"macro gate on 265", 265, 16, {}, {{270, 5}}, 0, 0, 1000},
      {"main feature disabled", 2, 16, {{kDmDefaultSource, kDis}}, {}, 0, 0, 7},
      {"main feature hidden", 2, 16, {{kDmDefaultSource, kHid}}, {}, 0, 0, 7},
      {"a rule state without a feature counts nothing", 2, 16, {{kDmDefaultSource, RULE_STATE_DISABLED}}, {}, 0, 0, 0},
      {"15 disabled", 15, 16, {{kQdmFuncSelectDuplex, kDis}}, {}, 0, 0, 7},
      {"15 disabled under the duplex lock", 15, 16, {{kQdmFuncSelectDuplex, kDis}}, {}, 0, 4, 0},
      {"19 hidden with offset 28 set", 19, 16, {{kQdmFuncSelectSort, kHid}}, {}, 1, 0, 0},
      {"19 hidden with offset 28 zero", 19, 16, {{kQdmFuncSelectSort, kHid}}, {}, 0, 0, 7},
      {"19 hidden, sort type disabled", 19, 16, {{kQdmFuncSelectSort, kHid}, {kQdmSortType, kDis}}, {}, 1, 0, 7},
      {"19 hidden, sort type hidden", 19, 16, {{kQdmFuncSelectSort, kHid}, {kQdmSortType, kHid}}, {}, 1, 0, 7},
      {"19 disabled", 19, 16, {{kQdmFuncSelectSort, kDis}}, {}, 1, 0, 7},
      {"28 hidden", 28, 16, {{194, kHid}}, {}, 0, 0, 0},
      {"28 disabled", 28, 16, {{194, kDis}}, {}, 0, 0, 7},
      {"265 disabled", 265, 16, {{130, kDis}}, {}, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ApiSetLevel(c.level);
    Script().ruleStates = c.rules;
    Script().capabilities = c.caps;
    Script().notOffered.clear();
    Script().applyCalls = 0;
    Script().applyWrites = nullptr;
    if (c.setup == 2) Script().notOffered[kDmColor] = true;
    ctx_->settings->bytes[1233] = c.setup == 1 ? 1 : 0;
    // Macro mode is switched on through two settings together, so both are written for each case
    // and both go back to 0 for the next one.
    SetSettingRaw(ctx_, kQdmUseUserMacro, c.setup == 3 ? 1 : 0);
    SetSettingRaw(ctx_, kQdmUserPrintMacro, c.setup == 3 ? 160 : 0);
    SetSettingRaw(ctx_, kQdmLock000InfoBitDuplex, c.setup == 4 ? 1 : 0);
    // Confirms that the raw setting really produced the lock state. Without this the duplex cases
    // could pass or fail for a reason unrelated to the gate.
    ASSERT_EQ(IsDuplexLocked(ctx_), c.setup == 4 ? TRUE : FALSE);
    std::vector<uint8_t> record(64, 0);
    PutU32(record, 28, c.offset28);
    record_->lastError = 0;
    const int32_t result = Set(table, c.status, record.data(), nullptr, 0);
    EXPECT_EQ(result, c.code == 0 ? 0 : -1);
    EXPECT_EQ(Script().applyCalls, c.code == 0 ? 1 : 0);
    EXPECT_EQ(record_->lastError, c.code);
  }
  ctx_->settings->bytes[1233] = 0;
  SetSettingRaw(ctx_, kQdmLock000InfoBitDuplex, 0);
}

TEST_F(EngineTest, ASuccessfulSetResetsThePresetAndClearsTheShiftBitWithoutShift) {
  const std::vector<StatusDescriptor> table = FiveRows();
  struct Case {
    uint32_t status;
    int32_t shiftMargin;  // capability 34
    uint32_t preset;      // qdmPresetNo after the set
    uint8_t byte2;
  };
  // 0xBF is 0xFF without bit 6, so with capability 34 at 0 one bit of byte 2 is cleared, and with
  // 1 the byte stays 0xFF. Statuses 2 and 15 turn preset 3 into 255, which is -1 in a signed byte,
  // while 50 and 56 leave it at 3.
  const Case cases[] = {{2, 0, 255, 0xBF}, {2, 1, 255, 0xFF}, {15, 0, 255, 0xBF}, {56, 1, 3, 0xFF}, {50, 0, 3, 0xBF}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    Script().capabilities = {{34, c.shiftMargin}};
    Script().propagationMarksAll = true;
    SetSettingRaw(ctx_, kQdmPresetNo, 3);
    std::vector<uint8_t> record(64, 0);
    std::array<uint8_t, 64> bitmap{};
    record_->lastError = 9;
    EXPECT_EQ(Set(table, c.status, record.data(), bitmap.data(), 0), 0);
    EXPECT_EQ(record_->lastError, 9);  // a successful APPLY restores the code before it
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmPresetNo, nullptr) & 0xFFu, c.preset);  // a signed byte
    EXPECT_EQ(bitmap[2], c.byte2);
    // The neighbouring byte stays full, so the clearing did not spread beyond byte 2.
    EXPECT_EQ(bitmap[1], 0xFF);
  }
}

TEST_F(EngineTest, ASetThatCannotTakeItsSnapshotsChangesNothing) {
  const std::vector<StatusDescriptor> table = FiveRows();
  Script().applyWrites = WriteEverything;
  // The DEVMODE copy, the work copy and the chapter copy are the set's first three blocks.
  for (DWORD n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    Script().applyCalls = 0;
    std::vector<uint8_t> record(64, 0);
    std::array<uint8_t, 64> bitmap;
    bitmap.fill(0xAA);
    const Saved before = Save();
    const LONG blocks = KorvLiveBlockCount();
    record_->lastError = 0;
    // Armed only after Save and the block count, and switched off right after the call, so the
    // failure hits the set's own n-th allocation and not one made by the test. With n at 3 the
    // first two copies already exist and must be freed, which the block count below checks.
    KorvFailAllocationAfter(n);
    const int32_t result = Set(table, 2, record.data(), bitmap.data(), 0);
    KorvFailAllocationAfter(0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(record_->lastError, API_ERROR_FAILED);
    EXPECT_EQ(Script().applyCalls, 0);
    EXPECT_TRUE(Same(before, Save()));
    EXPECT_EQ(KorvLiveBlockCount(), blocks);
    for (uint8_t b : bitmap) EXPECT_EQ(b, 0);
  }
}

TEST_F(EngineTest, EarlyRefusalsRecordTheirCodes) {
  std::vector<StatusDescriptor> table = FiveRows();
  table[3].apply = nullptr;  // 50
  table[4].supported = 0;    // 56
  std::vector<uint8_t> record(64, 0);
  struct Case {
    uint32_t status;
    bool withRecord;
    int32_t code;
  };
  // Status 2 has a working row, so its code 5 comes from the null record alone. Statuses 3 and 0
  // have no row and give 100, the same code as 50 without APPLY, while the unsupported 56 gives 2.
  const Case cases[] = {{50, true, 100}, {56, true, 2}, {2, false, 5}, {3, true, 100}, {0, true, 100}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    record_->lastError = 0;
    EXPECT_EQ(Set(table, c.status, c.withRecord ? record.data() : nullptr, nullptr, 0), -1);
    EXPECT_EQ(record_->lastError, c.code);
  }
  // A printer that does not open: 100 for both engines.
  WCHAR saved[KORV_NAME_CHARS];
  std::memcpy(saved, ctx_->work->printerName, sizeof(saved));
  // The size of the literal includes its terminating zero, so the tail of a longer old name cannot
  // remain attached.
  std::memcpy(ctx_->work->printerName, u"No Such Printer", sizeof(u"No Such Printer"));
  record_->lastError = 0;
  EXPECT_EQ(Set(table, 2, record.data(), nullptr, 0), -1);
  EXPECT_EQ(record_->lastError, API_ERROR_FAILED);
  record_->lastError = 0;
  EXPECT_EQ(Get(table, 2, record.data(), 0), -1);
  EXPECT_EQ(record_->lastError, API_ERROR_FAILED);
  // The context outlives these calls, so the old name goes back. The checks above are EXPECT and
  // not ASSERT, so this line is reached even when one of them fails.
  std::memcpy(ctx_->work->printerName, saved, sizeof(saved));
}
