// Test helpers around driver contexts: a settings block for a light context,
// printer information records, font lists, and a clean context cache per test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "driver_context.h"
#include "platform/windows.h"
#include "temp_machine.h"

// A zero settings block with the driver's section offsets, owned by the context
// from now on (destruction frees it). Replaces none: the context must have none.
SettingsBlock *GiveContextSettingsBlock(DriverContext *ctx);

// A PRINTER_INFO_2 whose texts live in the object.
class PrinterInfoFixture {
 public:
  explicit PrinterInfoFixture(const char16_t *printerName, const char16_t *driverName = u"KORV Model 93");
  PRINTER_INFO_2W *get() { return &info_; }
  // Attaches a DEVMODE of exactly `bytes` bytes with the given dmSize and dmDriverExtra,
  // its bytes after the header filled with `fill`.
  void AttachDevmode(size_t bytes, WORD dmSize, WORD dmDriverExtra, BYTE fill);

 private:
  std::u16string printer_, driver_, server_, share_, port_;
  std::vector<BYTE> devmode_;
  PRINTER_INFO_2W info_{};
};

// A heap list of `count` font-substitution records (AllocZero), names "TT<i>" -> "Dev<i>".
struct FontSubstitutionRecord;
FontSubstitutionRecord *MakeSubstitutionList(DWORD count, char16_t tag);

// Every test starts and ends with an empty context cache and the real clock.
class ContextTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};
