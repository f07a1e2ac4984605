// DEVMODE copies between public-part layouts and private sizes, the version
// comparisons, and the upgrade through the conversion rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devmode_private.h"
#include "model/model_seams.h"
#include "platform/kernel.h"
#include "model/devmode_upgrade.h"
#include "settings/devmode_convert.h"
#include "settings_block.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

namespace {

// Offsets of the public header fields.
constexpr size_t kSpec = 64, kDriverVersion = 66, kSize = 68, kExtra = 70;

// A DEVMODE of the given sizes, every byte a function of its place and `seed`, with its
// header fields set.
std::vector<BYTE> MakeDevmode(WORD size, WORD extra, WORD spec, WORD driverVersion = 0x400, BYTE seed = 1) {
  std::vector<BYTE> dm(size_t(size) + extra);
  // Two seeds give different bytes at every equal place, so a check can tell a copied byte from
  // one the target already had. Values wrap at 256: place 40 with seed 1 gives 281, stored as 25.
  for (size_t k = 0; k < dm.size(); ++k) dm[k] = BYTE(k * 7 + seed);
  // The header fields go in after the fill, which would otherwise overwrite them.
  WriteLe16(dm.data() + kSpec, spec);
  WriteLe16(dm.data() + kDriverVersion, driverVersion);
  WriteLe16(dm.data() + kSize, size);
  WriteLe16(dm.data() + kExtra, extra);
  return dm;
}

// Bytes 64 to 71 hold the four header words. A target does not simply take these from the source,
// so the byte-by-byte comparisons skip them and the tests read the words themselves.
bool IsHeaderByte(size_t k) { return k >= kSpec && k < kExtra + 2; }

// The expected count follows the source, not the target: a 188-byte public part with 1016 private
// bytes gives 1204, although the target holds 1236.
struct SourceCase {
  WORD size;
  WORD spec;
  int expected;  // bytes copied, or -1
};

TEST(DevmodeConvert, SourcesOfTheKnownLayoutsOrVersion320AreTaken) {
  const SourceCase cases[] = {
      {188, 0x0320, 188 + 1016},
      {212, 0x0400, 212 + 1016},
      {220, 0x0401, 220 + 1016},
      {200, 0x0320, 200 + 1016},  // an unknown size taken by its own version
      {200, 0x0400, -1},
      {200, 0x0000, -1},
  };
  for (const SourceCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "source of " << c.size << " bytes, version " << std::hex << c.spec);
    std::vector<BYTE> source = MakeDevmode(c.size, 1016, c.spec, 0x400, 3);
    std::vector<BYTE> target = MakeDevmode(220, 1016, 0x0401, 0x0400, 200);
    // Kept to show two things: a refused source changes nothing, and a short source leaves the
    // rest of the public part as it was.
    const std::vector<BYTE> before = target;
    ASSERT_EQ(ConvertDevmodeParts(source.data(), target.data()), c.expected);
    if (c.expected < 0) {
      EXPECT_EQ(target, before) << "a refused source leaves the target alone";
      continue;
    }
    EXPECT_EQ(ReadLe16(target.data() + kSize), 220u);
    EXPECT_EQ(ReadLe16(target.data() + kSpec), 0x401u);
    EXPECT_EQ(ReadLe16(target.data() + kExtra), 1016u);
    for (size_t k = 0; k < 220; ++k) {
      if (IsHeaderByte(k)) continue;
      // With a 188-byte source, places 0 to 187 come from the source and 188 to 219 keep the
      // target's old bytes.
      EXPECT_EQ(target[k], k < c.size ? source[k] : before[k]) << "public byte " << k;
    }
    for (size_t k = 0; k < 1016; ++k) {
      // Private bytes 141 to 146 are the three section offsets, which the conversion writes itself
      // instead of copying. In a 220-byte layout they lie at 361, 363 and 365, checked below.
      if (k >= 141 && k < 147) continue;
      ASSERT_EQ(target[220 + k], source[c.size + k]) << "private byte " << k;
    }
    EXPECT_EQ(ReadLe16(target.data() + 361), 0u);
    EXPECT_EQ(ReadLe16(target.data() + 363), 1236u);
    EXPECT_EQ(ReadLe16(target.data() + 365), 6500u);
  }
  std::vector<BYTE> dm = MakeDevmode(220, 1016, 0x401);
  EXPECT_EQ(ConvertDevmodeParts(nullptr, dm.data()), -1);
  EXPECT_EQ(ConvertDevmodeParts(dm.data(), nullptr), -1);
}

TEST(DevmodeConvert, ShortTargetGetsSectionOffsetsInItsOwnPrivateHeader) {
  // The 3.51 layout: 188 public bytes, so the private part starts at 188.
  std::vector<BYTE> source = MakeDevmode(220, 1016, 0x401, 0x400, 9);
  std::vector<BYTE> target = MakeDevmode(188, 1016, 0x320, 0x350, 77);
  ASSERT_EQ(ConvertDevmodeParts(source.data(), target.data()), 188 + 1016);
  EXPECT_EQ(ReadLe16(target.data() + kSize), 188u);
  // The source carries 0x400, so 0x350 shows that the target keeps its own driver version.
  EXPECT_EQ(ReadLe16(target.data() + kDriverVersion), 0x350u);
  // The offsets move with the public size: 188 + 141 = 329. Writing them at the fixed place 361
  // would overwrite private bytes 173 to 178, which are settings.
  EXPECT_EQ(ReadLe16(target.data() + 329), 0u);
  // Still 1236, although this target is only 188 + 1016 = 1204 bytes long: the stored offsets do
  // not depend on the target's layout.
  EXPECT_EQ(ReadLe16(target.data() + 331), 1236u);
  EXPECT_EQ(ReadLe16(target.data() + 333), 6500u);
  // Every private setting arrives intact, among them the source offsets that lie at
  // 361-366 of this layout.
  for (size_t k = 147; k < 1016; ++k) ASSERT_EQ(target[188 + k], source[220 + k]) << "private byte " << k;
}

TEST(DevmodeConvert, PartialPrivatePartKeepsItsBytesAsCopied) {
  // Another driver's 512 bytes fill only part of ours: no section offsets are written.
  std::vector<BYTE> source = MakeDevmode(220, 512, 0x401, 0x100, 5);
  std::vector<BYTE> target = MakeDevmode(220, 1016, 0x401, 0x400, 60);
  const std::vector<BYTE> before = target;
  ASSERT_EQ(ConvertDevmodeParts(source.data(), target.data()), 220 + 512);
  // The compared range includes private bytes 141 to 146, so it also proves that no section
  // offsets were written there.
  EXPECT_EQ(std::memcmp(target.data() + 220, source.data() + 220, 512), 0);
  // The copy ends at 220 + 512 = 732; the remaining 504 private bytes must still be the target's
  // own.
  EXPECT_EQ(std::memcmp(target.data() + 732, before.data() + 732, 1016 - 512), 0);
  EXPECT_EQ(ReadLe16(target.data() + kDriverVersion), 0x400u);
}

// Unlike ConvertDevmodeParts, a result of -1 here does not mean an untouched target: the public
// part is copied in every row, and only the private part is held back. That is why the loop checks
// the public bytes without leaving early for refused rows.
TEST(DevmodeConvert, SameVersionCopyTakesOnlyAWholePrivatePartOfTheDriversVersion) {
  struct Case {
    WORD size, extra, spec, driverVersion;
    int expected;
    bool privateCopied;
  };
  const Case cases[] = {
      {212, 1016, 0x400, 0x400, 212 + 1016, true},
      {220, 1016, 0x401, 0x400, 220 + 1016, true},
      {188, 1016, 0x320, 0x350, 188 + 1016, true},  // converted: the driver version is not asked
      {220, 512, 0x401, 0x400, -1, false},          // another driver's private part
      {220, 1016, 0x401, 0x300, -1, false},         // another driver version
      {200, 1016, 0x400, 0x400, 200 + 1016, true},  // no layout check on this path
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << "+" << c.extra << " driver version " << std::hex << c.driverVersion);
    std::vector<BYTE> source = MakeDevmode(c.size, c.extra, c.spec, c.driverVersion, 11);
    std::vector<BYTE> target = MakeDevmode(220, 1016, 0x401, 0x400, 90);
    const std::vector<BYTE> before = target;
    ASSERT_EQ(CopyDevmodeSameVersion(source.data(), target.data()), c.expected);
    EXPECT_EQ(ReadLe16(target.data() + kSize), 220u);
    EXPECT_EQ(ReadLe16(target.data() + kSpec), 0x401u);
    EXPECT_EQ(ReadLe16(target.data() + kDriverVersion), 0x400u);
    for (size_t k = 0; k < 220; ++k) {
      if (IsHeaderByte(k)) continue;
      EXPECT_EQ(target[k], k < c.size ? source[k] : before[k]) << "public byte " << k;
    }
    // The seeds 11 and 90 differ at equal places, so an unchanged private part can only mean that
    // nothing was copied into it.
    bool same = std::memcmp(target.data() + 220, before.data() + 220, 1016) == 0;
    EXPECT_EQ(same, !c.privateCopied) << "private part";
  }
  std::vector<BYTE> dm = MakeDevmode(220, 1016, 0x401);
  EXPECT_EQ(CopyDevmodeSameVersion(nullptr, dm.data()), -1);
  EXPECT_EQ(CopyDevmodeSameVersion(dm.data(), nullptr), -1);
}

TEST(DevmodeConvert, OutputTakesTheCallersLayout) {
  SettingsContext sc;
  std::vector<BYTE> source = MakeDevmode(220, 1016, 0x401, 0x400, 21);
  // No caller's DEVMODE: the whole source.
  std::vector<BYTE> whole(1236, 0);
  EXPECT_EQ(BuildOutputDevmode(source.data(), nullptr, whole.data(), sc.ctx()), 1);
  // Equality over all 1236 bytes also shows that this path writes no section offsets, since the
  // source holds plain fill bytes at 361 to 366.
  EXPECT_EQ(whole, source);
  EXPECT_EQ(BuildOutputDevmode(source.data(), nullptr, nullptr, sc.ctx()), -1);

  // An older, shorter caller without private part: only its public size comes back.
  std::vector<BYTE> caller = MakeDevmode(188, 0, 0x320, 0x300, 40);
  std::vector<BYTE> target(1236, 0xEE);
  EXPECT_EQ(BuildOutputDevmode(source.data(), caller.data(), target.data(), sc.ctx()), 1);
  EXPECT_EQ(ReadLe16(target.data() + kSize), 188u);
  EXPECT_EQ(ReadLe16(target.data() + kExtra), 0u);
  EXPECT_EQ(ReadLe16(target.data() + kDriverVersion), 0x300u);
  EXPECT_EQ(target[188], 0xEE) << "no private part asked for";

  // The same caller while qdmHidden3Func0 is set gets the whole private part.
  SetSettingRaw(sc.ctx(), kQdmHidden3Func0, 1);
  // Refilled so that bytes left by the call before cannot satisfy the checks below.
  std::fill(target.begin(), target.end(), 0xEE);
  EXPECT_EQ(BuildOutputDevmode(source.data(), caller.data(), target.data(), sc.ctx()), 1);
  EXPECT_EQ(ReadLe16(target.data() + kExtra), 1016u);
  // The call before gave back the caller's 0x300; once the private part is included, the version
  // is 0x400.
  EXPECT_EQ(ReadLe16(target.data() + kDriverVersion), 0x400u);
  // Starts at private byte 147, just past the section offsets, and compares the other 869 bytes.
  // The target's private part begins at 188, the source's at 220.
  EXPECT_EQ(std::memcmp(target.data() + 188 + 147, source.data() + 220 + 147, 1016 - 147), 0);
  EXPECT_EQ(ReadLe16(target.data() + 188 + 143), 1236u);

  // A caller with a longer public part gets the source's layout.
  std::vector<BYTE> longer = MakeDevmode(220, 1016, 0x401, 0x400, 50);
  std::vector<BYTE> full(1236, 0);
  EXPECT_EQ(BuildOutputDevmode(source.data(), longer.data(), full.data(), sc.ctx()), 1);
  EXPECT_EQ(std::memcmp(full.data() + 220 + 147, source.data() + 220 + 147, 1016 - 147), 0);
}

// A 220-byte source whose private header holds this driver's section offsets.
std::vector<BYTE> MakeOwnDevmode(BYTE seed) {
  std::vector<BYTE> dm = MakeDevmode(220, 1016, 0x401, 0x400, seed);
  // With the offsets already in place, a conversion that writes them again changes nothing, so the
  // tests can compare the whole private part without skipping bytes.
  WriteLe16(dm.data() + 361, 0);
  WriteLe16(dm.data() + 363, 1236);
  WriteLe16(dm.data() + 365, 6500);
  return dm;
}

TEST(DevmodeConvertCore, The351LayoutIsAskedForItsSizeThenWrittenWithThePrivatePartIntact) {
  const std::vector<BYTE> source = MakeOwnDevmode(13);
  std::vector<BYTE> target(1204, 0xEE);
  for (BYTE *to : {target.data(), static_cast<BYTE *>(nullptr)}) {
    // Both ways of asking for the size: a buffer that is too short, and no buffer at all even
    // though the stated size would be ample. Each must answer 188 + 1016 = 1204.
    LONG size = to != nullptr ? 1000 : 5000;
    SetLastError(0);
    EXPECT_EQ(ConvertDevModeCore(u"P", source.data(), to, &size, CDM_CONVERT351), 0);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, 1204);
  }
  EXPECT_EQ(target, std::vector<BYTE>(1204, 0xEE)) << "a short buffer is not written";

  // Exactly the needed size, the smallest that is accepted.
  LONG size = 1204;
  ASSERT_EQ(ConvertDevModeCore(u"P", source.data(), target.data(), &size, CDM_CONVERT351), 1);
  EXPECT_EQ(size, 1204);
  EXPECT_EQ(ReadLe16(target.data() + kSpec), 0x320u);
  EXPECT_EQ(ReadLe16(target.data() + kDriverVersion), 0x350u);
  EXPECT_EQ(ReadLe16(target.data() + kSize), 188u);
  EXPECT_EQ(ReadLe16(target.data() + kExtra), 1016u);
  EXPECT_EQ(std::memcmp(target.data(), source.data(), kSpec), 0);
  EXPECT_EQ(std::vector<BYTE>(target.begin() + 188, target.end()), std::vector<BYTE>(source.begin() + 220, source.end()));

  // A source that cannot be converted fails as a wrong parameter.
  std::vector<BYTE> foreign = MakeDevmode(200, 1016, 0x400);
  SetLastError(0);
  // The size is still 1204 and the buffer fits, so the source is the only reason left for this
  // failure.
  EXPECT_EQ(ConvertDevModeCore(u"P", foreign.data(), target.data(), &size, CDM_CONVERT351), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// The modes fail differently. CDM_CONVERT reports a short or absent target as a wrong parameter
// and leaves the size alone, while CDM_DRIVER_DEFAULT reports an insufficient buffer and stores
// the needed 1236. Result 2 comes with an unwritten target, and modes 3 and 8 do not even touch
// the size.
TEST(DevmodeConvertCore, ModesAnswerTheSizeProtocol) {
  struct Case {
    const char *what;
    DWORD mode;
    bool withSize;
    LONG size;
    bool withTarget;
    int result;
    DWORD error;  // 0: the thread's error is left alone
    LONG sizeAfter;
    bool targetChanged;
  } cases[] = {
      {"no size", CDM_CONVERT, false, 0, true, 0, ERROR_INVALID_PARAMETER, 0, false},
      {"convert into a short buffer", CDM_CONVERT, true, 1235, true, 0, ERROR_INVALID_PARAMETER, 1235, false},
      {"convert without a target", CDM_CONVERT, true, 1236, false, 0, ERROR_INVALID_PARAMETER, 1236, false},
      {"convert", CDM_CONVERT, true, 4000, true, 1, 0, 1236, true},
      {"default into a short buffer", CDM_DRIVER_DEFAULT, true, 1235, true, 0, ERROR_INSUFFICIENT_BUFFER, 1236, false},
      {"default without a target", CDM_DRIVER_DEFAULT, true, 4000, false, 0, ERROR_INSUFFICIENT_BUFFER, 1236, false},
      {"default", CDM_DRIVER_DEFAULT, true, 4000, true, 2, 0, 1236, false},
      {"mode 3", 3, true, 4000, true, 2, 0, 4000, false},
      {"mode 8", 8, true, 10, true, 2, 0, 10, false},
  };
  const std::vector<BYTE> source = MakeOwnDevmode(31);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> target = MakeDevmode(220, 1016, 0x401, 0x400, 90);
    const std::vector<BYTE> before = target;
    LONG size = c.size;
    // A marker value: finding it again after the call proves that the call set no error of its
    // own.
    SetLastError(1234);
    EXPECT_EQ(ConvertDevModeCore(nullptr, source.data(), c.withTarget ? target.data() : nullptr,
                                 c.withSize ? &size : nullptr, c.mode),
              c.result);
    EXPECT_EQ(GetLastError(), c.error != 0 ? c.error : 1234u);
    EXPECT_EQ(size, c.withSize ? c.sizeAfter : c.size);
    EXPECT_EQ(target != before, c.targetChanged);
  }
}

// Result 1 means the stored version needs the upgrade steps, as 320 does against 322. Result 0
// covers an equal or newer version. Result 2 is given for 250, even against 260, and
// UpgradeDevmode runs nothing for it.
TEST(DevmodeVersions, DriverVersionsCompareByMajorAndMinor) {
  struct Case {
    DWORD stored, current;
    int expected;
  };
  const Case cases[] = {
      {320, 322, 1}, {322, 322, 0}, {330, 322, 0}, {410, 322, 0}, {250, 322, 2}, {250, 260, 2}, {300, 322, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(CompareDriverVersions(c.stored, c.current), c.expected) << c.stored << " " << c.current;
}

TEST(DevmodeVersions, DevmodeVersionIsReadBehindItsOwnPublicPart) {
  std::vector<BYTE> dm = MakeDevmode(212, 1016, 0x400);
  // The version lies at private offset 137, so its place follows the public size: 349 here, 357 in
  // the 220-byte layout used by the upgrade tests.
  WriteLe32(dm.data() + 212 + 137, 320);
  EXPECT_EQ(CompareDevmodeVersion(dm.data()), 1);
  WriteLe32(dm.data() + 212 + 137, 322);
  EXPECT_EQ(CompareDevmodeVersion(dm.data()), 0);
  EXPECT_EQ(CompareDevmodeVersion(nullptr), -1);
  // A private part too short to hold a version has none.
  std::vector<BYTE> foreign = MakeDevmode(220, 100, 0x401);
  // The version needs private bytes 137 to 140, and this DEVMODE has only 100, so reading it would
  // run past the end.
  EXPECT_EQ(CompareDevmodeVersion(foreign.data()), -1);
}

// A stand-in conversion rule: a row exists when `hasRow`; each run records the version
// it was asked for and may jump to `jumpTo`.
struct ConversionRule {
  bool hasRow = true;
  DWORD jumpTo = 0;
  DWORD featureIndex = 0;
  std::vector<DWORD> asked;
  // The seam functions below capture nothing, so they reach the running test's rule through this
  // pointer. SetUp sets it and TearDown clears it.
  static inline ConversionRule *current = nullptr;
};

// Replaces the model's row lookup and rule run with functions that answer from rule_, so the
// upgrade steps can be watched without a real model. The override points at a member of the
// fixture, so it has to be removed in TearDown, before the fixture goes away.
class DevmodeUpgrade : public testing::Test {
 protected:
  void SetUp() override {
    ConversionRule::current = &rule_;
    seams_.findExclusiveRow = [](DWORD index, DriverContext *) -> const ExclusiveRow * {
      // Only the address is used, as a sign that a row exists. It points at an int, so nothing may
      // read it as an ExclusiveRow.
      static const int row = 0;
      return ConversionRule::current->hasRow && index == 29 ? reinterpret_cast<const ExclusiveRow *>(&row) : nullptr;
    };
    seams_.runExclusiveTransact = [](DWORD index, DWORD, DriverContext *ctx) -> WORD {
      ConversionRule &r = *ConversionRule::current;
      r.featureIndex = index;
      r.asked.push_back((DWORD)GetSettingRaw(ctx, kWdmConvertVersion, nullptr));
      // Acts like a rule that converts several versions at once; with jumpTo at 0 the version
      // asked for is left as it is.
      if (r.jumpTo != 0) SetSettingRaw(ctx, kWdmConvertVersion, r.jumpTo);
      return 0;
    };
    SetModelSeamOverride(&seams_);
    // The context needs its public size before its private part can be found: the version at 220 +
    // 137 = 357 depends on it.
    WriteLe16(sc_.bytes() + kSize, 220);
    WriteLe16(sc_.bytes() + kExtra, 1016);
  }
  void TearDown() override {
    SetModelSeamOverride(nullptr);
    ConversionRule::current = nullptr;
  }
  DWORD ContextVersion() { return ReadLe32(sc_.bytes() + 357); }

  SettingsContext sc_;
  ConversionRule rule_;
  ModelSeamTable seams_{};
};

TEST_F(DevmodeUpgrade, EachVersionStepRunsTheRuleUntilTheCurrentVersion) {
  std::vector<BYTE> old = MakeDevmode(220, 1016, 0x401);
  WriteLe32(old.data() + 357, 320);
  EXPECT_EQ(UpgradeDevmode(old.data(), sc_.ctx()), 1);
  // The stored version itself is not run: starting from 320, the rule is asked for 321 and then
  // 322.
  EXPECT_EQ(rule_.asked, (std::vector<DWORD>{321, 322}));
  EXPECT_EQ(rule_.featureIndex, 29u) << "the conversion rule's feature";
  EXPECT_EQ(ContextVersion(), 322u);

  // A rule that reaches the current version itself ends the steps.
  rule_.asked.clear();
  rule_.jumpTo = 322;
  EXPECT_EQ(UpgradeDevmode(old.data(), sc_.ctx()), 1);
  // The rule was asked for 321 and set 322 itself, so no second step follows.
  EXPECT_EQ(rule_.asked, (std::vector<DWORD>{321}));
}

TEST_F(DevmodeUpgrade, NothingRunsWithoutARuleOrANeed) {
  std::vector<BYTE> dm = MakeDevmode(220, 1016, 0x401);
  // One equal, one too old and one newer version; the comparison gives 0, 2 and 0, and only 1
  // starts an upgrade.
  for (DWORD version : {322u, 250u, 410u}) {
    WriteLe32(dm.data() + 357, version);
    EXPECT_EQ(UpgradeDevmode(dm.data(), sc_.ctx()), 0) << version;
  }
  EXPECT_TRUE(rule_.asked.empty());
  EXPECT_EQ(ContextVersion(), 0u) << "the context's version is stamped only by an upgrade";

  // Without the rule's row the upgrade still stamps the version but reports 0.
  rule_.hasRow = false;
  WriteLe32(dm.data() + 357, 320);
  EXPECT_EQ(UpgradeDevmode(dm.data(), sc_.ctx()), 0);
  EXPECT_TRUE(rule_.asked.empty());
  // Without a row the steps do not even store the version to convert to, while the context's own
  // version below is still stamped.
  EXPECT_EQ(GetSettingRaw(sc_.ctx(), kWdmConvertVersion, nullptr), 0u);
  EXPECT_EQ(ContextVersion(), 322u);
  EXPECT_EQ(RunDevmodeConversionSteps(320, 322, sc_.ctx()), 0);
  EXPECT_EQ(UpgradeDevmode(dm.data(), nullptr), 0);
}

TEST_F(DevmodeUpgrade, StepsEndAtTheTopOfTheVersionRange) {
  rule_.jumpTo = 0;
  // One step leads from 0xFFFFFFFE to 0xFFFFFFFF. Counting on from there would wrap to 0, so the
  // loop has to stop on reaching the top value instead of waiting to pass it.
  EXPECT_EQ(RunDevmodeConversionSteps(0xFFFFFFFEu, 0xFFFFFFFFu, sc_.ctx()), 1);
  EXPECT_EQ(rule_.asked.size(), 1u);
  rule_.asked.clear();
  // Equal versions leave no step to run, yet the result is 1 because the rule's row exists;
  // without the row it is 0.
  EXPECT_EQ(RunDevmodeConversionSteps(322, 322, sc_.ctx()), 1);
  EXPECT_TRUE(rule_.asked.empty());
}

}  // namespace
