// The printer's DEVMODE as the spooler stores it, taken into a context: none, this
// model's, another model's of this driver, another driver's, another public size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devmode_private.h"
#include "persistence/spooler_devmode.h"
#include "persistence_store_fixture.h"
#include "settings/generated/setting_ids.h"

namespace korvtest {
namespace {

class SpoolerDevmodeTest : public StoreTest {
 protected:
  // Stores `bytes` as the printer's default DEVMODE (none removes it).
  void StoreDevmode(std::vector<uint8_t> *bytes) {
    PRINTER_INFO_8W info{bytes != nullptr ? reinterpret_cast<LPDEVMODEW>(bytes->data()) : nullptr};
    ASSERT_TRUE(SetPrinterW(admin_, 8, reinterpret_cast<LPBYTE>(&info), 0));
  }
  // A DEVMODE of this driver: 220 + 1016 bytes, the private header of this model, the
  // machine id, and a recognisable pattern in the settings.
  static std::vector<uint8_t> OwnDevmode(WORD publicSize = 220) {
    std::vector<uint8_t> dm(size_t(publicSize) + 1016, 0);
    for (size_t k = 400; k < dm.size(); ++k) dm[k] = uint8_t(k * 3);
    WriteDevmodePrivateHeader(dm.data(), nullptr);
    dm[368] = 93;   // qdmMachineID
    dm[811] = 0;    // qdmDriverType
    WriteLe16(dm.data() + 64, 0x401);
    WriteLe16(dm.data() + 66, 0x400);
    WriteLe16(dm.data() + 68, publicSize);
    WriteLe16(dm.data() + 70, 1016);
    return dm;
  }
  std::vector<uint8_t> ContextDevmode(DriverContext *ctx) {
    return std::vector<uint8_t>(GetContextDevmode(ctx), GetContextDevmode(ctx) + 1236);
  }
};

TEST_F(SpoolerDevmodeTest, OwnDevmodeIsTakenWhole) {
  std::vector<uint8_t> own = OwnDevmode();
  StoreDevmode(&own);
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  EXPECT_TRUE(HasSpoolerDevmode(admin_));
  EXPECT_TRUE(LoadSpoolerDevmode(ctx));
  EXPECT_EQ(ContextDevmode(ctx), own);
}

TEST_F(SpoolerDevmodeTest, AnotherModelIsCopiedButNotCompatible) {
  std::vector<uint8_t> other = OwnDevmode();
  other[368] = 94;  // another machine of the family
  StoreDevmode(&other);
  DriverContext *ctx = MakeContext();
  ASSERT_NE(ctx, nullptr);
  EXPECT_FALSE(LoadSpoolerDevmode(ctx));
  EXPECT_EQ(ContextDevmode(ctx), other) << "the copy stays for the caller to rebuild";
}

TEST_F(SpoolerDevmodeTest, DevmodesOfOtherSizesOrNoneAreNotCopied) {
  std::vector<uint8_t> foreign = MakeForeignDevmode(100);
  std::vector<uint8_t> shorter = OwnDevmode(212);
  struct Case {
    const char *what;
    std::vector<uint8_t> *stored;
    bool present;
  };
  const Case cases[] = {
      {"none", nullptr, false},
      {"another driver's", &foreign, true},
      {"an older public size", &shorter, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StoreDevmode(c.stored);
    DriverContext *ctx = MakeContext();
    ASSERT_NE(ctx, nullptr);
    std::memset(GetContextDevmode(ctx) + 400, 0x5C, 100);
    const std::vector<uint8_t> before = ContextDevmode(ctx);
    EXPECT_EQ(HasSpoolerDevmode(admin_), c.present ? TRUE : FALSE);
    EXPECT_FALSE(CopySpoolerDevmode(ctx));
    EXPECT_FALSE(LoadSpoolerDevmode(ctx));
    EXPECT_EQ(ContextDevmode(ctx), before);
  }
  EXPECT_FALSE(HasSpoolerDevmode(nullptr));
  EXPECT_FALSE(LoadSpoolerDevmode(nullptr));
}

}  // namespace
}  // namespace korvtest
