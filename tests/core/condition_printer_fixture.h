// A printer whose description has the condition feature of installed presets: options
// Opt_Duplex, Opt_HDD and Opt_Bank, each disabled while its own unit is fitted; a full
// context on it.
#pragma once

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/description_cache.h"
#include "persistence_store_fixture.h"
#include "settings/generated/setting_ids.h"

namespace korvtest {

// The texts joined with append (g++ -O3 warns wrongly on chained "+" of string literals).
inline std::u16string Cat(std::initializer_list<std::u16string> parts) {
  std::u16string out;
  for (const std::u16string &p : parts) out.append(p);
  return out;
}

// The condition feature's three options, each disabled while its own unit is fitted.
inline const char kConditionDescription[] =
    "*FileVersion: 9.00\n"
    "*UIResDLLName: \"QV7LWRus.dll\"\n"
    "*OpenUI *QPD_OptionDuplex: Boolean\n"
    "*DefaultQPD_OptionDuplex: False\n"
    "*CloseUI\n"
    "*OpenUI *QPD_OptionHDD: Boolean\n"
    "*DefaultQPD_OptionHDD: False\n"
    "*CloseUI\n"
    "*OpenUI *QPD_OptionUpperBin: Boolean\n"
    "*DefaultQPD_OptionUpperBin: False\n"
    "*CloseUI\n"
    "*OpenUI *QPD_ConditionOption: PickOne\n"
    "*DefaultQPD_ConditionOption: Opt_Duplex\n"
    "*QPD_ConditionOption Opt_Duplex: \"DUPLEX\"\n"
    "*QPD_ConditionOption Opt_HDD: \"HDD\"\n"
    "*QPD_ConditionOption Opt_Bank: \"BANK\"\n"
    "*CloseUI\n"
    "*Judge 1=DuplexFitted: QPD_OptionDuplex == 1\n"
    "*Judge 2=HddFitted: QPD_OptionHDD == 1\n"
    "*Judge 3=BankFitted: QPD_OptionUpperBin == 1\n"
    "*Item 1=ConditionOptions: { Opt_Duplex DuplexFitted NULL NULL Opt_HDD HddFitted NULL NULL Opt_Bank BankFitted "
    "NULL NULL }\n"
    "*Exclusive: {\n"
    "    QPD_ConditionOption NULL NULL ConditionOptions NULL NULL NULL NULL\n"
    "}\n";

inline const char kDescriptionPath[] = "drives/c/Windows/system32/spool/drivers/x64/3/QV7LWM93.QPD";

class ConditionPrinterTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    std::ofstream(machine_.HostPath(kDescriptionPath), std::ios::binary) << kConditionDescription;
    FreeDescriptionCache();
    ctx_ = CreateContextEx(admin_, admin_, nullptr, 1, CTX_MODE_UI, 0, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    ASSERT_NE(ctx_->model, nullptr);
  }
  void TearDown() override {
    if (ctx_ != nullptr) ReleaseContextEx(ctx_, CTX_RELEASE_DESTROY);
    StoreTest::TearDown();
    FreeDescriptionCache();
  }
  // Which of the three options the rules disable.
  void Disable(bool duplex, bool hdd, bool bank) {
    SetSettingRaw(ctx_, kQdmSourceOptionTypeDuplex, duplex ? 1 : 0);
    SetSettingRaw(ctx_, kQdmOutputOptionTypeHDD, hdd ? 1 : 0);
    SetSettingRaw(ctx_, kQdmOutputOptionTypeUpperBin, bank ? 1 : 0);
  }
  // A preset file in the shared data folder with the given "condition" keys.
  std::u16string ConditionFile(const std::vector<std::pair<std::u16string, std::u16string>> &keys) {
    std::u16string path = u"C:\\_korv\\cond.qsd";
    DeleteFileW(path.c_str());
    for (const auto &k : keys) WritePrivateProfileStringW(u"condition", k.first.c_str(), k.second.c_str(), path.c_str());
    return path;
  }
  DriverContext *ctx_ = nullptr;
};

}  // namespace korvtest
