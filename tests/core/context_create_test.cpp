// Making a context from the template: its own copies of the tables and of the
// caller's printer and driver information (a short DEVMODE is never over-read),
// full kinds without a loadable description, and copying under failed allocations.
#include <gtest/gtest.h>

#include <cstring>

#include "context_fixture.h"
#include "driver_description.h"
#include "platform_test/kernel_controls.h"
#include "context/context_create.h"
#include "context/extension_modules.h"
#include "settings/snapshots.h"
#include "context/template_context.h"
#include "settings_block.h"
#include "settings_item.h"
#include "template_tables.h"
#include "settings/generated/setting_ids.h"

namespace {

// The tests create contexts from the template and compare them with it, or with the caller's
// structures, by address for ownership and by content for correctness. Most use this light kind 4,
// which can be created where the full kinds fail for want of a description. Contexts made here
// belong to the test and end with ReleaseContextEx and CTX_RELEASE_DESTROY. That matters because
// two tests compare the live block count with a baseline taken at their start.
const DWORD kLight = 4 | CTX_FLAG_REUSE;

class ContextCreateTest : public ContextTest {
 protected:
  // Both handles are null, so the printer's data comes from office_. A null result is possible,
  // and the caller must destroy what it gets.
  DriverContext *Make(DWORD flags = kLight, const DRIVER_INFO_3W *driver = nullptr) {
    return CreateContextEx(nullptr, nullptr, nullptr, flags, CTX_MODE_UI, 0, office_.get(), driver);
  }
  PrinterInfoFixture office_{u"Korv Office"};
};

TEST_F(ContextCreateTest, LightContextOwnsCopiesOfTheTemplateTables) {
  const DriverContext *tmpl = GetTemplateContext();
  DriverContext *ctx = Make(kLight | CTX_FLAG_NO_LOCK);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->settings, nullptr);
  EXPECT_EQ(ctx->model, nullptr);
  ASSERT_NE(ctx->items, nullptr);
  EXPECT_NE(ctx->items, tmpl->items);
  EXPECT_EQ(ctx->items->count, tmpl->items->count);
  EXPECT_EQ(FindItemById(ctx, kQdmLockDstResolutionBoth)->id, 10434u);
  ASSERT_NE(ctx->items->items[0].extension, nullptr);
  EXPECT_NE(ctx->items->items[0].extension, tmpl->items->items[0].extension);
  ASSERT_NE(ctx->pages, nullptr);
  EXPECT_EQ(ctx->pages->count, tmpl->pages->count);
  EXPECT_NE(ctx->pages->pages, tmpl->pages->pages);
  // Pages without controls are skipped, because both pointers are null there and the inequality
  // would fail.
  for (SHORT i = 0; i < ctx->pages->count; ++i) {
    if (tmpl->pages->pages[i].controls != nullptr) {
      EXPECT_NE(ctx->pages->pages[i].controls, tmpl->pages->pages[i].controls);
    }
  }
  // These two are compared for equality: the context borrows them from the template, so its
  // release must leave them alone.
  EXPECT_EQ(ctx->ruleFeatures, tmpl->ruleFeatures);
  EXPECT_EQ(ctx->alerts, tmpl->alerts);
  ASSERT_NE(ctx->description, nullptr);
  EXPECT_NE(ctx->description, tmpl->description);
  // Another address with identical bytes, so a later change to this description stays out of the
  // template.
  EXPECT_EQ(std::memcmp(ctx->description, tmpl->description, sizeof(DriverDescription)), 0);
  EXPECT_EQ(ctx->work->kind, 4);
  EXPECT_EQ(ctx->work->mutexEnabled, 0u);
  EXPECT_EQ(ctx->work->adminCheck, 1u);
  for (SettingsBlock *snapshot : ctx->work->snapshots) EXPECT_NE(snapshot, nullptr);
  EXPECT_NE(ctx->work->originalSettings, nullptr);
  EXPECT_NE(ctx->work->defaultSettings, nullptr);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(ContextCreateTest, FullKindWithoutDescriptionIsNotCreated) {
  LONG baseline = KorvLiveBlockCount();
  // The last entry adds a flag to kind 1, to show that the flag does not get a full kind past the
  // missing description.
  for (DWORD kind : {0u, 1u, 2u, 3u, 0x400u | 1u}) {
    EXPECT_EQ(Make(kind), nullptr) << kind;
  }
  // The refused creations return nothing to release, so whatever they had allocated must already
  // be freed.
  EXPECT_EQ(KorvLiveBlockCount(), baseline);
}

TEST_F(ContextCreateTest, PrinterAndDriverInformationAreCopiedWithTheirTexts) {
  char16_t path[] = u"C:\\drivers\\korv.dll", help[] = u"C:\\drivers\\korv.hlp", data[] = u"korv.ppd";
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pDriverPath = path;
  driver.pHelpFile = help;
  driver.pDataFile = data;
  DriverContext *ctx = Make(kLight, &driver);
  ASSERT_NE(ctx, nullptr);
  DRIVER_INFO_3W *d = ctx->work->driverInfo;
  ASSERT_NE(d, nullptr);
  // A different pointer with equal text shows that the string was copied and not just the
  // structure holding it.
  EXPECT_NE(d->pDriverPath, path);
  EXPECT_EQ(std::u16string(d->pDriverPath), path);
  EXPECT_EQ(std::u16string(d->pHelpFile), help);
  EXPECT_EQ(d->pDataFile, nullptr);  // not kept: it would point into the caller's memory
  PRINTER_INFO_2W *p = ctx->work->printerInfo;
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->pPrinterName, office_.get()->pPrinterName);
  EXPECT_EQ(std::u16string(p->pPrinterName), u"Korv Office");
  EXPECT_EQ(std::u16string(p->pShareName), u"share");
  EXPECT_EQ(p->pPortName, nullptr);
  EXPECT_EQ(p->pDevMode, nullptr);
  EXPECT_EQ(p->Attributes, office_.get()->Attributes);
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

TEST_F(ContextCreateTest, CallersDevmodeIsCopiedOnlyAsFarAsItGoes) {
  struct Case {
    size_t bytes;
    WORD dmSize, dmDriverExtra;
    size_t copied;
  };
  // The copied length is the smaller of dmSize + dmDriverExtra and our own size: 220 + 80 gives
  // 300, while 220 + 1180 = 1400 is cut to 1236.
  const Case cases[] = {
      {220, 220, 0, 220},      // public part only
      {300, 220, 80, 300},     // another driver's private part
      {156, 156, 0, 156},      // an old, shorter DEVMODE
      {1400, 220, 1180, 1236}, // longer than ours: cut to our size
  };
  for (const Case &c : cases) {
    office_.AttachDevmode(c.bytes, c.dmSize, c.dmDriverExtra, 0xAB);
    DriverContext *ctx = Make();
    ASSERT_NE(ctx, nullptr);
    const BYTE *copy = reinterpret_cast<const BYTE *>(ctx->work->printerInfo->pDevMode);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, office_.get()->pDevMode, c.copied), 0) << c.bytes;
    size_t nonzero = 0;
    // What the caller did not supply must be zero. For the 156-byte DEVMODE the check starts at
    // offset 156; for the 1400-byte one nothing is left over.
    for (size_t i = c.copied; i < GetDevmodeTotalSize(); ++i) nonzero += copy[i] != 0;
    EXPECT_EQ(nonzero, 0u) << c.bytes;
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  }
}

TEST_F(ContextCreateTest, FailedAllocationsLeaveMembersEmptyAndLeakNothing) {
  LONG baseline = KorvLiveBlockCount();
  DriverContext *probe = Make();
  ASSERT_NE(probe, nullptr);
  // Counts the blocks still live after creation; temporary ones already freed are not in it, hence
  // the margin of 40 in the loop below.
  LONG perContext = KorvLiveBlockCount() - baseline;
  ReleaseContextEx(probe, CTX_RELEASE_DESTROY);
  ASSERT_EQ(KorvLiveBlockCount(), baseline);

  int returned = 0;
  // Steps by 1 near both ends and by 23 between. With 500 blocks n runs 1 to 60, then 83, 106 and
  // so on to 451, then singly to 540.
  for (LONG n = 1; n <= perContext + 40; n += (n < 60 || n > perContext - 60) ? 1 : 23) {
    KorvFailAllocationAfter(static_cast<DWORD>(n));
    DriverContext *ctx = Make();
    // Switched off before anything else runs, so that only the creation meets the failure.
    KorvFailAllocationAfter(0);
    if (ctx != nullptr) {
      ++returned;
      // Every later call behaves on whatever members it got.
      EXPECT_EQ(GetSettingRaw(ctx, kDmCopies, nullptr), 0u) << n;
      NotifyModules(ctx, 42, nullptr);
      PushSettingsSnapshot(ctx);
      PopSettingsSnapshot(ctx, TRUE);
      FindItemById(ctx, kDmDeviceName);
      ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    }
    // Checked for null results too, where the creation itself has to clean up.
    ASSERT_EQ(KorvLiveBlockCount(), baseline) << "leak with allocation " << n << " failing";
  }
  // Shows that the branch above ran at least once and the loop did not pass on null results alone.
  EXPECT_GT(returned, 0);
}

TEST_F(ContextCreateTest, ModelEntryAndCapabilityBits) {
  DriverContext *ctx = Make();
  ASSERT_NE(ctx, nullptr);
  const ModelNameList *models = GetDescriptionModelList(ctx->description);
  ASSERT_NE(models, nullptr);
  ASSERT_GT(models->count, 0);
  const WCHAR *name = models->entries[0].name;
  // The result is the entry inside the description's list, not a copy, so it must not be used
  // after the context is destroyed.
  EXPECT_EQ(FindModelEntryByName(ctx, name), &models->entries[0]);
  // One character more than a real name must not match, which rules out a comparison by prefix.
  std::u16string longer = std::u16string(name) + u"X";
  EXPECT_EQ(FindModelEntryByName(ctx, longer.c_str()), nullptr);
  EXPECT_EQ(FindModelEntryByName(ctx, u""), nullptr);
  // 0x6 is 0x4 + 0x2, so a test for 0x2 succeeds and one for 0x1 finds nothing.
  ctx->work->capabilityBits = 0x6;
  EXPECT_TRUE(HasCapabilityBit(ctx, 0x2));
  EXPECT_FALSE(HasCapabilityBit(ctx, 0x1));
  ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
}

}  // namespace
