// A settings-API handle on the sample printer and a scripted status table whose APPLY, VERIFY
// and GET do what a test asks: write settings of the DEVMODE and work classes and chapter
// entries, record a code, answer a result.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "api_frame.h"
#include "api_handles.h"
#include "api_state.h"
#include "cap_dispatch.h"
#include "core_build_guard.h"
#include "korvexc.h"
#include "modules/modules.h"
#include "printer_fixture.h"
#include "settings_block.h"
#include "settings_item.h"
#include "status_engine.h"

namespace korvtest {

// Shared script that the callbacks below read and count into. With the defaults, apply and verify
// both answer 1, which the rollback test uses for a set that succeeds; a test changes only the
// answers it wants different.
struct EngineScript {
  int32_t applyResult = 1;
  int32_t applyCode = 0;  // recorded by APPLY when nonzero
  int32_t verifyResult = 1;
  int32_t getResult = 40;
  int applyCalls = 0;
  int verifyCalls = 0;
  int getCalls = 0;
  void (*applyWrites)(DriverContext *ctx) = nullptr;
  std::map<uint32_t, uint32_t> ruleStates;  // setting -> RULE_STATE_*
  std::map<uint32_t, bool> notOffered;
  std::map<int32_t, int32_t> capabilities;  // scripted answers (others 0)
  bool propagationMarksAll = false;
};

// The callbacks are plain functions that capture nothing, so they reach the test's script through
// this one static object. It outlives each test, which is why SetUp assigns a fresh EngineScript.
inline EngineScript &Script() {
  static EngineScript script;
  return script;
}

// The writes come before the result is answered, so a scripted refusal leaves settings already
// changed and the engine has something to roll back.
inline int32_t ScriptedApply(DriverContext *ctx, uint32_t, void *, uint8_t *, int32_t) {
  EngineScript &s = Script();
  ++s.applyCalls;
  if (s.applyWrites != nullptr) s.applyWrites(ctx);
  // The code goes through the context's pointer, and nothing is recorded while that pointer is
  // null.
  if (s.applyCode != 0 && ctx->work->apiLastError != nullptr) *ctx->work->apiLastError = static_cast<DWORD>(s.applyCode);
  return s.applyResult;
}
inline int32_t ScriptedVerify(DriverContext *, uint32_t, void *, uint8_t *, int32_t) {
  ++Script().verifyCalls;
  return Script().verifyResult;
}
inline int32_t ScriptedGet(DriverContext *, uint32_t, void *, int32_t) {
  ++Script().getCalls;
  return Script().getResult;
}
inline uint32_t ScriptedRuleState(DriverContext *, uint32_t setting) {
  auto it = Script().ruleStates.find(setting);
  return it == Script().ruleStates.end() ? 0 : it->second;
}
// The key's presence decides, not the bool stored with it: an entry {36, false} still answers
// FALSE for 36.
inline BOOL ScriptedOffered(DriverContext *, uint32_t setting) { return Script().notOffered.count(setting) ? FALSE : TRUE; }
inline int32_t ScriptedCapability(int32_t, int32_t id, void *) {
  auto it = Script().capabilities.find(id);
  return it == Script().capabilities.end() ? 0 : it->second;
}
// Fills the whole bitmap with one value, so with propagationMarksAll a test can tell whether a
// refused set cleared the marks again.
inline BOOL ScriptedPropagation(StatusTableSpan, int32_t, const StatusDescriptor *, const void *, uint8_t *bitmap,
                                uint32_t bytes) {
  if (bitmap != nullptr) std::memset(bitmap, Script().propagationMarksAll ? 0xFF : 0, bytes);
  return TRUE;
}

// Fields not set here stay zero from the value initialisation. A mainSetting of 0 leaves the
// related list empty, and verify = false leaves the row without a VERIFY callback.
inline StatusDescriptor ScriptedRow(uint32_t id, uint32_t version, uint32_t mainSetting, bool verify = true) {
  StatusDescriptor row{};
  row.statusId = id;
  row.supported = 1;
  row.recordVersion = version;
  row.mainSetting = mainSetting;
  row.apply = ScriptedApply;
  row.verify = verify ? ScriptedVerify : nullptr;
  row.get = ScriptedGet;
  if (mainSetting != 0) row.relatedSettings[0] = static_cast<uint16_t>(mainSetting);
  return row;
}

class EngineTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    // Drops the answers, counters and write callback left by the previous test, before a hook can
    // read them.
    Script() = EngineScript{};
    StatusEngineHooks *hooks = GetStatusEngineHooks();
    hooks->settingRuleState = ScriptedRuleState;
    hooks->isSettingOffered = ScriptedOffered;
    hooks->queryCapability = ScriptedCapability;
    hooks->propagateChange = ScriptedPropagation;
    // The lambda captures this, so it disables whatever handle_ holds when it runs, not the 0 it
    // holds here.
    guard_ = std::make_unique<CoreBuildGuard>(CORE_BUILD_SETTINGS_API, [this] { KORVDrvDisable(handle_); });
    ApiSetDriverLevel(API_LEVEL_MAX);
    handle_ = KORVDrvEnable("KORV Sample Laser");
    ASSERT_NE(handle_, 0);
    ApiSetLevel(API_LEVEL_MAX);
    // The lock is local to SetUp, while ctx_ and record_ keep the raw pointers for the test body.
    ApiHandleLock lock(handle_);
    ctx_ = lock.context();
    record_ = lock.record();
    ASSERT_NE(ctx_, nullptr);
    // Save() and the tests' write callbacks use chapterArray directly, so the entries must exist
    // before a test starts.
    ASSERT_TRUE(EnsureChapterEntries(ctx_));
  }
  void TearDown() override {
    // The guard goes first, while the scripted hooks are still installed.
    guard_.reset();
    ResetStatusEngineHooks();
    ApiSetLevel(API_LEVEL_LOAD_CURRENT);
    SamplePrinterTest::TearDown();
  }

  // What a refused set must leave as it was.
  struct Saved {
    std::vector<BYTE> devmode, work, chapters;
  };
  // Copies the bytes out, so later writes to the context cannot change the snapshot.
  Saved Save() const {
    Saved s;
    const BYTE *b = ctx_->settings->bytes;
    s.devmode.assign(b, b + KORV_DEVMODE_TOTAL_SIZE);
    s.work.assign(b + KORV_SECTION3_START, b + KORV_SECTION3_START + KORV_WORK_SETTINGS_SIZE);
    const BYTE *c = static_cast<const BYTE *>(ctx_->work->chapterArray);
    s.chapters.assign(c, c + ctx_->work->chapterCount * sizeof(ChapterEntry));
    return s;
  }
  // Compares raw bytes; a changed chapterCount also shows, because the chapter vectors then differ
  // in length.
  static bool Same(const Saved &a, const Saved &b) {
    return a.devmode == b.devmode && a.work == b.work && a.chapters == b.chapters;
  }

  // The engine gets a pointer and a row count, not a copy, so the table must live through the
  // call.
  int32_t Set(const std::vector<StatusDescriptor> &table, uint32_t id, void *record, uint8_t *bitmap, int32_t mode) {
    return StatusSetEngine({table.data(), table.size()}, handle_, id, record, bitmap, mode);
  }
  int32_t Get(const std::vector<StatusDescriptor> &table, uint32_t id, void *record, int32_t version) {
    return StatusGetEngine({table.data(), table.size()}, handle_, id, record, version);
  }

  std::unique_ptr<CoreBuildGuard> guard_;
  KORVDRV_HANDLE handle_ = 0;
  DriverContext *ctx_ = nullptr;
  ApiHandleRecord *record_ = nullptr;
};

}  // namespace korvtest
