// Test helpers around driver contexts: settings block, printer information,
// font lists and the per-test reset of the context cache.
#include "context_fixture.h"

#include <cstring>

#include "devmode_private.h"
#include "platform_test/kernel_controls.h"
#include "context/context_cache.h"
#include "context/extension_modules.h"
#include "settings/font_lists.h"
#include "services/memory.h"
#include "settings_block.h"

// Builds inputs for context tests and puts the state that contexts share back to a known start.
// The settings block passes to the context; a null result means the context was null, already had
// settings or the allocation failed, and nothing was changed. ContextTest runs the same resets
// before and after a test.
SettingsBlock *GiveContextSettingsBlock(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings != nullptr) return nullptr;
  SettingsBlock *block = static_cast<SettingsBlock *>(AllocZero(sizeof(SettingsBlock)));
  if (block == nullptr) return nullptr;
  DmWritePrivateSizes(block->bytes);
  ctx->settings = block;
  return block;
}

// The record holds raw pointers into the member strings, so it is valid only while this object
// lives.
PrinterInfoFixture::PrinterInfoFixture(const char16_t *printerName, const char16_t *driverName)
    : printer_(printerName), driver_(driverName), share_(u"share"), port_(u"LPT1:") {
  info_.pPrinterName = printer_.data();
  info_.pDriverName = driver_.data();
  info_.pShareName = share_.data();
  info_.pPortName = port_.data();
  info_.Attributes = 0x40;
}

// The two sizes are written as given, even if they disagree with `bytes`. A block too short to
// reach the end of dmDriverExtra holds nothing but `fill`.
void PrinterInfoFixture::AttachDevmode(size_t bytes, WORD dmSize, WORD dmDriverExtra, BYTE fill) {
  devmode_.assign(bytes, fill);
  if (bytes >= offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) {
    std::memcpy(devmode_.data() + offsetof(DEVMODEW, dmSize), &dmSize, sizeof(WORD));
    std::memcpy(devmode_.data() + offsetof(DEVMODEW, dmDriverExtra), &dmDriverExtra, sizeof(WORD));
  }
  info_.pDevMode = reinterpret_cast<DEVMODEW *>(devmode_.data());
}

// Tag 'a' and index 2 give "Ta2" and "Da2", ended by the zeroed memory. The index is a single
// digit, so `count` should not exceed 10. Returns null when the allocation fails.
FontSubstitutionRecord *MakeSubstitutionList(DWORD count, char16_t tag) {
  auto *records = static_cast<FontSubstitutionRecord *>(AllocZero(sizeof(FontSubstitutionRecord) * count));
  for (DWORD i = 0; records != nullptr && i < count; ++i) {
    records[i].trueTypeName[0] = u'T';
    records[i].trueTypeName[1] = tag;
    records[i].trueTypeName[2] = static_cast<char16_t>(u'0' + i);
    records[i].deviceFontName[0] = u'D';
    records[i].deviceFontName[1] = tag;
    records[i].deviceFontName[2] = static_cast<char16_t>(u'0' + i);
  }
  return records;
}

void ContextTest::SetUp() {
  KorvUseRealTickCount();
  KorvFailAllocationAfter(0);
  PurgeContextCache(TRUE);
  SetContextBusyFlag(0);
  SetModuleTableOverride(nullptr, 0);
}

void ContextTest::TearDown() {
  // Purged before the module table override is dropped, while the test's own table is still in
  // place.
  PurgeContextCache(TRUE);
  KorvFailAllocationAfter(0);
  KorvUseRealTickCount();
  SetContextBusyFlag(0);
  SetModuleTableOverride(nullptr, 0);
}
