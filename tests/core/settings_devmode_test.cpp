// The DEVMODE private part: header and extension writers, status bytes, the fixed
// fields of a bare DEVMODE and the validity tests.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devmode_private.h"
#include "driver_description.h"
#include "settings_block.h"
#include "settings_fixture.h"
#include "settings_item.h"
#include "temp_machine.h"
#include "settings/generated/setting_ids.h"

namespace {

// Checks the private DEVMODE part at fixed byte offsets, so a wrong offset, width or stray write
// shows up as a wrong byte. Several tests fill a buffer with a nonzero pattern, run one writer and
// then compare both the bytes it owns and those it must leave alone. Code that needs a driver
// context gets one from SettingsContext and looks at the same block through bytes(), while the
// bare forms work on a plain vector. The validity cases start from OwnDevmode, which relies on the
// header writer tested first, and change one field at a time.
std::vector<BYTE> Snapshot(const BYTE *p, size_t n) { return std::vector<BYTE>(p, p + n); }

TEST(DevmodePrivateHeader, WritesItsFieldsAndNothingElse) {
  // The fill must be nonzero: run mode and the first section offset are written as 0, so on a
  // zeroed buffer a missing write would pass.
  std::vector<BYTE> devmode(KORV_DEVMODE_TOTAL_SIZE, 0xAB);
  std::vector<BYTE> before = devmode;
  WriteDevmodePrivateHeader(devmode.data(), nullptr);
  EXPECT_EQ(memcmp(devmode.data() + 220, "KORV", 4), 0);
  EXPECT_EQ(ReadLe32(devmode.data() + 224), 0u) << "run mode 0: no pass-through";
  EXPECT_EQ(memcmp(devmode.data() + 349, "priv", 4), 0) << "model tag bytes in storage order";
  EXPECT_EQ(ReadLe32(devmode.data() + 353), 1016u);
  EXPECT_EQ(ReadLe32(devmode.data() + 357), 322u);
  EXPECT_EQ(ReadLe16(devmode.data() + 361), 0u);
  EXPECT_EQ(ReadLe16(devmode.data() + 363), 1236u);
  EXPECT_EQ(ReadLe16(devmode.data() + 365), 6500u);
  for (size_t k = 0; k < devmode.size(); ++k) {
    // The first range is signature and run mode, 4 + 4 bytes. The second is model tag, size and
    // version at 4 bytes each plus three 16-bit offsets: 12 + 6 = 18 bytes, 349 to 366.
    bool written = (k >= 220 && k < 228) || (k >= 349 && k < 367);
    if (!written) {
      EXPECT_EQ(devmode[k], before[k]) << "byte " << k << " touched";
    }
  }
  // The section offsets alone.
  std::vector<BYTE> other(KORV_DEVMODE_TOTAL_SIZE, 0xCD);
  DmWritePrivateSizes(other.data());
  for (size_t k = 0; k < other.size(); ++k) {
    // Bytes 361 to 366 hold the three 16-bit section offsets, the whole range this call may write.
    if (k < 361 || k >= 367) {
      EXPECT_EQ(other[k], 0xCD) << k;
    }
  }
  EXPECT_EQ(ReadLe16(other.data() + 365), 6500u);
}

TEST(DevmodePrivateHeader, ExtensionCarriesItsMarkAndClearsBothBlocks) {
  SettingsContext sc;
  BYTE *dm = sc.bytes();
  // The private part is located through dmSize, so this has to be set before InitDevmodeExtension
  // runs.
  WriteLe16(dm + 68, KORV_DEVMODE_PUBLIC_SIZE);  // dmSize
  // Covers the whole extension, 228 to 348, so the zeros checked below can only come from the
  // call. The 0x5A bytes start right behind it and reveal a clear that runs too far.
  memset(dm + 228, 0xEE, 349 - 228);
  memset(dm + 349, 0x5A, 4);
  InitDevmodeExtension(sc.ctx());
  EXPECT_EQ(memcmp(dm + 276, "YCOMMON", 8), 0) << "mark with its terminator";
  EXPECT_EQ(dm[284], 5);
  for (int k = 285; k < 349; ++k) EXPECT_EQ(dm[k], 0) << k;
  EXPECT_EQ(dm[349], 0x5A) << "the model tag after the blocks is untouched";
  // The three texts are zero-filled 16-byte fields.
  for (DWORD field : {228u, 244u, 260u}) EXPECT_EQ(dm[field + 15], 0) << field;
}

TEST(DevmodePrivateHeader, ExtensionTextsComeFromTheDescription) {
  SettingsContext sc;
  BYTE *dm = sc.bytes();
  WriteLe16(dm + 68, KORV_DEVMODE_PUBLIC_SIZE);
  InitDevmodeExtension(sc.ctx());
  EXPECT_STREQ(reinterpret_cast<const char *>(dm + 228), "QV7LW170.ini");
  EXPECT_STREQ(reinterpret_cast<const char *>(dm + 244), "01.00");
  EXPECT_STREQ(reinterpret_cast<const char *>(dm + 260), "01.00");
  // Read back through the items as well.
  WCHAR text[17] = {};
  // The item holds single-byte text in a 16-byte field, and the getter widens it. The buffer has
  // 17 places for 16 characters and a terminator.
  GetItemString(sc.ctx(), sc.item(697), text);
  EXPECT_EQ(std::u16string(text), u"QV7LW170.ini");
}

TEST(DevmodePrivateHeader, ExtensionNeedsAPlaceForThePrivatePart) {
  SettingsContext sc;
  WriteLe16(sc.bytes() + 68, 0xFFFF);  // a dmSize that puts the private part beyond the block
  // Taken after dmSize was spoiled, so the comparison demands that the call writes nothing at all,
  // not even a repaired dmSize.
  std::vector<BYTE> before = Snapshot(sc.bytes(), sizeof(SettingsBlock));
  InitDevmodeExtension(sc.ctx());
  EXPECT_EQ(Snapshot(sc.bytes(), sizeof(SettingsBlock)), before);
  EXPECT_EQ(GetDevmodePrivatePart(sc.ctx()), nullptr);
}

TEST(DevmodeStatusBytes, ContextAndBareDevmodeFormsReachTheSameBytes) {
  SettingsContext sc;
  // Setters and getters are crossed on purpose: a value goes in through the context and is read
  // from the bare bytes, or the other way round, so the two forms cannot drift to different
  // offsets.
  SetDmOsClassNt5(sc.ctx());
  EXPECT_EQ(sc.bytes()[1220], 2);
  EXPECT_EQ(GetDmOsClass(sc.ctx()), 2);
  EXPECT_EQ(GetDmOsClassInDevmode(sc.bytes()), 2);
  SetDmOsClassLegacy(sc.ctx());
  EXPECT_EQ(GetSettingRaw(sc.ctx(), 707, nullptr), 1u) << "byte 1220 is setting 707";
  MarkDmDeviceSheetFlag(sc.ctx());
  EXPECT_EQ(GetDmDeviceSheetFlagInDevmode(sc.bytes()), 1);
  ClearDmDeviceSheetFlag(sc.ctx());
  EXPECT_EQ(sc.bytes()[1231], 0);
  SetDmBidiFuncFlags(sc.ctx(), 0x1A5);  // the low byte is stored
  EXPECT_EQ(sc.bytes()[1235], 0xA5);
  EXPECT_EQ(GetSettingRaw(sc.ctx(), 722, nullptr), 0xA5u);
  SetDmUserDefaultFlagInDevmode(sc.bytes(), 1);
  EXPECT_EQ(GetDmUserDefaultFlag(sc.ctx()), 1);
  // Only the status bytes are reachable through the generic access.
  SetDmStatusByte(sc.ctx(), 1217, 9);
  // 1217 and 1236 are the direct neighbours of the status range 1218 to 1235. Writes there are
  // dropped silently and the bytes stay 0.
  SetDmStatusByte(sc.ctx(), 1236, 9);
  EXPECT_EQ(sc.bytes()[1217], 0);
  EXPECT_EQ(sc.bytes()[1236], 0);
}

class DevmodeStatusSetUp : public MachineTest {};

TEST_F(DevmodeStatusSetUp, StatusBytesGetTheirSetUpValues) {
  SettingsContext sc;
  // 0x77 is none of the values expected from set-up, so a status byte that was skipped fails its
  // check. The 18 bytes are 1218 to 1235.
  memset(sc.bytes() + 1218, 0x77, 18);
  // Stored from the value 3 but expected as 1 in byte 1225: the status byte is an on/off flag, not
  // the number passed in.
  SetSettingRaw(sc.ctx(), kQdmUIModeChange, 3);     // qdmUIModeChange on
  SetSettingRaw(sc.ctx(), kQdmLogCodeUse, 0);  // qdmLogCodeUse off
  InitDevmodeStatusBytes(sc.ctx());
  const BYTE *dm = sc.bytes();
  EXPECT_EQ(dm[1219], 1) << "user default";
  EXPECT_TRUE(dm[1220] == 1 || dm[1220] == 2) << "OS class";
  EXPECT_EQ(dm[1221], 1) << "batch preset";
  for (DWORD ofs : {1222u, 1223u, 1224u, 1229u, 1231u, 1232u}) EXPECT_EQ(dm[ofs], 0) << ofs;
  EXPECT_EQ(dm[1225], 1) << "copy of qdmUIModeChange";
  EXPECT_EQ(dm[1228], 0) << "copy of qdmLogCodeUse";
  // For these bytes either flag value is accepted. The check still proves they were written, since
  // 0x77 is above 1.
  for (DWORD ofs : {1218u, 1226u, 1227u, 1230u, 1233u, 1234u}) EXPECT_LE(dm[ofs], 1) << ofs;
  EXPECT_EQ(dm[1235], 0x77) << "the bidirectional-function flags are not set up";
  SetSettingRaw(sc.ctx(), kQdmLogCodeUse, 1);
  SetSettingRaw(sc.ctx(), kQdmUIModeChange, 0);
  // A second run with both settings flipped shows that the copies follow the settings in both
  // directions and are not kept from the first run.
  InitDevmodeStatusBytes(sc.ctx());
  EXPECT_EQ(dm[1228], 1);
  EXPECT_EQ(dm[1225], 0);
}

TEST(DevmodeFields, BareDevmodeFieldAccessors) {
  std::vector<BYTE> dm(KORV_DEVMODE_TOTAL_SIZE, 0);
  // Each setter takes a flag word but stores just its own bit: 1 sets bit 0 here, 2 sets bit 1 in
  // the next call, which together read 3.
  SetJobCompleteNoticeBit(dm.data(), 1);
  SetJobErrorNoticeBit(dm.data(), 2);
  EXPECT_EQ(GetSupportFunc2BitsInDevmode(dm.data()), 3u);
  SetJobCompleteNoticeBit(dm.data(), 2);  // bit 0 := bit 0 of flags, bit 1 kept
  EXPECT_EQ(GetSupportFunc2BitsInDevmode(dm.data()), 2u);
  // Offset 92 is dmColor, a signed 16-bit field, so 0xFFFF has to come back as -1 and not as
  // 65535.
  WriteLe16(dm.data() + 92, 0xFFFF);
  EXPECT_EQ(GetDmColorInDevmode(dm.data()), -1);
  SetHidden2FuncInDevmode(dm.data(), 0x80000001u);
  EXPECT_EQ(ReadLe32(dm.data() + 896), 0x80000001u);
  // Only the low 16 bits, 0x2345, are kept. A 32-bit write would put the leftover 0x01 into byte
  // 578.
  SetQualityFuncBitsInDevmode(dm.data(), 0x12345);
  EXPECT_EQ(GetQualityFuncBitsInDevmode(dm.data()), 0x2345u);
  EXPECT_EQ(dm[578], 0) << "the 16-bit field does not spill";
  SetFrontFuncInDevmode(dm.data(), 7);
  EXPECT_EQ(GetFrontFuncInDevmode(dm.data()), 7u);
  SetLockPrnMethodInDevmode(dm.data(), 4);
  EXPECT_EQ(dm[1178], 4);
}

// A DEVMODE as this driver writes it: header, machine id 93, driver type 0.
std::vector<BYTE> OwnDevmode() {
  std::vector<BYTE> dm(KORV_DEVMODE_TOTAL_SIZE, 0);
  WriteDevmodePrivateHeader(dm.data(), nullptr);
  // The header writer does not reach bytes 368 and 811, so the machine id and driver type must be
  // set by hand for the buffer to count as this driver's own.
  dm[368] = 93;
  dm[811] = 0;
  return dm;
}

TEST(DevmodeValidity, WhichTestsAPrivatePartPasses) {
  // The three results run from strictest to loosest: in each case below, current implies
  // compatible, and compatible implies same model.
  struct Case {
    const char *what;
    void (*change)(std::vector<BYTE> &);
    bool current, compatible, sameModel;
  };
  // An older version fails only the first test, and another size fails the first two. A foreign
  // tag, machine or driver type fails all three. Signature and section offsets influence none of
  // them.
  const Case cases[] = {
      {"own", [](std::vector<BYTE> &) {}, true, true, true},
      {"older version", [](std::vector<BYTE> &d) { WriteLe32(d.data() + 357, 321); }, false, true, true},
      {"other size", [](std::vector<BYTE> &d) { WriteLe32(d.data() + 353, 900); }, false, false, true},
      {"other model tag", [](std::vector<BYTE> &d) { WriteLe32(d.data() + 349, 0x12345678); }, false, false, false},
      {"other machine", [](std::vector<BYTE> &d) { d[368] = 94; }, false, false, false},
      {"other driver type", [](std::vector<BYTE> &d) { d[811] = 1; }, false, false, false},
      {"wrong signature", [](std::vector<BYTE> &d) { memcpy(d.data() + 220, "XXXX", 4); }, true, true, true},
      {"wrong section offsets", [](std::vector<BYTE> &d) { WriteLe16(d.data() + 363, 7); }, true, true, true},
  };
  for (const Case &c : cases) {
    // Built anew for each case, so the changes do not add up.
    std::vector<BYTE> dm = OwnDevmode();
    c.change(dm);
    EXPECT_EQ(IsPrivateAreaCurrent(dm.data()) != FALSE, c.current) << c.what;
    EXPECT_EQ(IsPrivateAreaCompatible(dm.data()) != FALSE, c.compatible) << c.what;
    EXPECT_EQ(IsPrivateAreaSameModel(dm.data()) != FALSE, c.sameModel) << c.what;
  }
  EXPECT_FALSE(IsPrivateAreaCurrent(nullptr));
  EXPECT_FALSE(IsPrivateAreaCompatible(nullptr));
  EXPECT_FALSE(IsPrivateAreaSameModel(nullptr));
}

}  // namespace
