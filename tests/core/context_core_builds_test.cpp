// Contexts as the settings API and the rendering library make them: no busy bit, no
// batch hand-over, the language code from "HelpFileName" for every kind, the rendering
// library's shared page table and its read-only device-query cache, and the life of a
// context between release and the next create in each library.
#include <gtest/gtest.h>

#include <string>

#include "context/context_cache.h"
#include "context/template_context.h"
#include "core_build_guard.h"
#include "devmode_private.h"
#include "init_fixture.h"
#include "devicelink/device_link.h"
#include "persistence/batch_install.h"
#include "services/printer_names.h"
#include "platform_test/kernel_controls.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "template_tables.h"

namespace korvtest {
namespace {

// Each test switches the build through a CoreBuildGuard, creates contexts under it and compares
// the outcome with what that build should give. The guard receives a callback that runs
// ReleaseContexts, so contexts made under a build are listed in contexts_ for release. A context
// that a test destroys or releases itself must stay off that list. Setup that belongs to another
// build, such as the probe that writes the device cache, runs before the guard is made.
const std::u16string kCache = u"C:\\_korv\\QV0BI171.ini";
const std::u16string kBatchIni = u"C:\\Windows\\system32\\KORV.ini";

class CoreBuildContextTest : public InitTest {
 protected:
  // Only a successful creation is recorded, so contexts_ holds no null pointers and the caller
  // still has to check the result.
  DriverContext *Make(DWORD kind, DWORD mode) {
    DriverContext *ctx = CreateContextEx(admin_, admin_, nullptr, kind, mode, 0, nullptr, nullptr);
    if (ctx != nullptr) contexts_.push_back(ctx);
    return ctx;
  }
  // Call this before destroying a context by hand, or contexts_ keeps a dangling pointer. The loop
  // returns right after erase because the iterator is invalid from then on; an unlisted pointer
  // changes nothing.
  void Forget(DriverContext *ctx) {
    for (auto it = contexts_.begin(); it != contexts_.end(); ++it)
      if (*it == ctx) {
        contexts_.erase(it);
        return;
      }
  }
  // Null removes the value, and that result is not checked, so it may already be absent.
  void HelpFile(const char16_t *name) {
    if (name == nullptr) {
      DeletePrinterDataW(admin_, const_cast<LPWSTR>(u"HelpFileName"));
      return;
    }
    std::u16string text = name;
    // The size is in bytes and includes the terminator: "QV7LWgm.HLP" has 11 characters, so (11 +
    // 1) * 2 = 24.
    ASSERT_EQ(SetPrinterDataW(admin_, u"HelpFileName", REG_SZ, reinterpret_cast<LPBYTE>(text.data()),
                              static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
  }
  DWORD PrinterBidiFlag() {
    DWORD value = 0, type = 0, needed = 0;
    if (GetPrinterDataW(admin_, u"BidiFlag", &type, reinterpret_cast<LPBYTE>(&value), 4, &needed) != ERROR_SUCCESS)
      return 0xFFFFFFFFu;
    return value;
  }
};

TEST_F(CoreBuildContextTest, TheBusyFlagAndTheBatchHandOverBelongToTheUserInterfaceOnly) {
  Put(kBatchIni, u"DrvInstSet", u"1");
  for (const CoreBuildName &b : kCoreBuilds) {
    CoreBuildGuard guard(b.build, [this] { ReleaseContexts(); });
    // Set again for each build, because the user interface build turns "1" into "0" and the next
    // build would start from that.
    Put(kBatchIni, u"DrvInstSet", u"1");
    SetContextBusyFlag(1);
    DriverContext *ctx = Make(0, CTX_MODE_SETTINGS_API);
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the flag set.
    SetContextBusyFlag(0);
    ASSERT_NE(ctx, nullptr) << b.name;
    const bool ui = b.build == CORE_BUILD_UI;
    EXPECT_EQ((ctx->work->mode & CTX_MODE_BUSY) != 0, ui) << b.name;
    EXPECT_EQ(Key(kBatchIni, u"DrvInstSet"), ui ? u"0" : u"1") << b.name;
  }
}

TEST_F(CoreBuildContextTest, TheLanguageCodeFollowsHelpFileNameForEveryKindWithoutTheUserInterface) {
  struct Case {
    const char16_t *help;
    // The two letters before the extension decide: "QV7LWgm.HLP" gives "gm". A missing value and
    // the unknown "zz" both end at "us".
    const char16_t *code;
  } cases[] = {{u"QV7LWgm.HLP", u"gm"}, {nullptr, u"us"}, {u"QV7LWzz.HLP", u"us"}};
  for (DWORD build : {CORE_BUILD_SETTINGS_API, CORE_BUILD_RENDERING}) {
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    for (const Case &c : cases) {
      // Written before the contexts are made, because the code is checked straight after creation.
      HelpFile(c.help);
      for (DWORD kind : {0u, 1u, 2u, 4u}) {
        DriverContext *ctx = Make(kind, CTX_MODE_PJL);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(std::u16string(ctx->work->languageSuffix), c.code) << build << " kind " << kind;
      }
    }
  }
}

TEST_F(CoreBuildContextTest, RenderingContextsShareTheTemplatesPageTable) {
  const PageTable *shared = GetTemplateContext()->pages;
  ASSERT_NE(shared, nullptr);
  // Kept by value, as the table itself is what the destruction below might change.
  const int pages = shared->count;
  {
    CoreBuildGuard guard(CORE_BUILD_RENDERING, [this] { ReleaseContexts(); });
    DriverContext *ctx = Make(0, CTX_MODE_RENDER_REQUEST);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->pages, shared);
    // The request value is not stored as it came: work->mode ends up as exactly CTX_MODE_RENDER.
    EXPECT_EQ(ctx->work->mode, CTX_MODE_RENDER);
    Forget(ctx);
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    // A release that treated the table as the context's own would free memory the template still
    // points to, and later contexts would share the damage.
    EXPECT_EQ(GetTemplateContext()->pages, shared);
    EXPECT_EQ(shared->count, pages) << "the shared table survives the destruction";
    ASSERT_NE(shared->pages, nullptr);
  }
  for (DWORD build : {CORE_BUILD_UI, CORE_BUILD_SETTINGS_API}) {
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    DriverContext *ctx = Make(0, CTX_MODE_SETTINGS_API);
    ASSERT_NE(ctx, nullptr);
    // A different address with the same count: these builds work on a table of their own.
    EXPECT_NE(ctx->pages, shared) << build;
    ASSERT_NE(ctx->pages, nullptr);
    EXPECT_EQ(ctx->pages->count, pages);
  }
}

TEST_F(CoreBuildContextTest, SettingsApiContextsAreDistinctAndAForcedPurgeSparesTheLiveOne) {
  CoreBuildGuard guard(CORE_BUILD_SETTINGS_API, [this] { ReleaseContexts(); });
  DriverContext *first = CreateContext(admin_, admin_, const_cast<char16_t *>(printer_.c_str()), CTX_MODE_SETTINGS_API);
  DriverContext *second = CreateContext(admin_, admin_, const_cast<char16_t *>(printer_.c_str()), CTX_MODE_SETTINGS_API);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Only the second context is listed; the first is released by the test and would otherwise be
  // released twice.
  contexts_.push_back(second);
  ReleaseContext(first);
  EXPECT_EQ(PurgeContextCache(TRUE), 1u) << "only the released context was parked";
  SetSettingRaw(second, kDmCopies, 3);  // the live one is whole
  EXPECT_EQ(GetSettingRaw(second, kDmCopies, nullptr), 3u);
  ASSERT_NE(second->model, nullptr);
}

TEST_F(CoreBuildContextTest, ARenderingContextComesBackWithin500Ms) {
  CoreBuildGuard guard(CORE_BUILD_RENDERING, [this] { ReleaseContexts(); });
  // A fixed start makes the ages exact: released at 50000 and asked for at 50400 is 400 ms,
  // released at 50400 and asked for at 51000 is 600 ms.
  KorvSetTickCount(50000);
  DriverContext *first = CreateContext(admin_, admin_, nullptr, CTX_MODE_RENDER_REQUEST);
  ASSERT_NE(first, nullptr);
  const void *model = first->model;
  ASSERT_NE(model, nullptr);
  // The value 4 marks this context, so a later read tells whether the old settings came back with
  // it.
  SetSettingRaw(first, kDmCopies, 4);
  ReleaseContext(first);
  KorvAdvanceTickCount(400);
  DriverContext *again = CreateContext(admin_, admin_, nullptr, CTX_MODE_RENDER_REQUEST);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->model, model);
  EXPECT_EQ(GetSettingRaw(again, kDmCopies, nullptr), 4u);
  ReleaseContext(again);
  KorvAdvanceTickCount(600);
  DriverContext *fresh = CreateContext(admin_, admin_, nullptr, CTX_MODE_RENDER_REQUEST);
  ASSERT_NE(fresh, nullptr);
  contexts_.push_back(fresh);
  // Told by the setting and not by the address, because a new allocation may land where the old
  // context was.
  EXPECT_NE(GetSettingRaw(fresh, kDmCopies, nullptr), 4u) << "a new context after 500 ms";
}

TEST_F(CoreBuildContextTest, ACachedConfigurationIsReadOnlyToTheRenderingLibrary) {
  // A printer-data "BidiFlag" that can be written back, so the settings API may move the cache.
  const DWORD flag = 0;
  ASSERT_EQ(SetPrinterDataW(admin_, u"BidiFlag", REG_BINARY, reinterpret_cast<LPBYTE>(const_cast<DWORD *>(&flag)), 4),
            ERROR_SUCCESS);
  for (DWORD build : {CORE_BUILD_RENDERING, CORE_BUILD_SETTINGS_API}) {
    std::u16string key, section;
    {
      // The cache as a user who could not write printer data left it: the tray 3.
      DriverContext *probe = Make(0, CTX_MODE_UI);
      ASSERT_NE(probe, nullptr);
      // Key and section are copied while the probe lives, since the checks after its destruction
      // need them.
      key = GetItemKeyName(probe, kQdmCoverDefTray);
      section = GetPrinterName(probe);
      SetSettingRaw(probe, kQdmCoverDefTray, 3);
      ASSERT_TRUE(SaveBidiCacheFile(probe));
      Forget(probe);
      ReleaseContextEx(probe, CTX_RELEASE_DESTROY);
      // Emptying the context cache keeps the next creation from picking up a parked context
      // instead of reading the saved file.
      PurgeContextCache(TRUE);
    }
    ASSERT_EQ(Key(kCache, key, section), u"3");
    CoreBuildGuard guard(build, [this] { ReleaseContexts(); });
    // Starts after the setup and before the creation, so that it records the writes of the
    // creation and not those of the probe.
    PrinterDataWatch watch;
    DriverContext *ctx = Make(0, build == CORE_BUILD_RENDERING ? CTX_MODE_RENDER_REQUEST : CTX_MODE_SETTINGS_API);
    ASSERT_NE(ctx, nullptr);
    // Both builds must take the cached tray; they differ only in what happens to the file
    // afterwards.
    EXPECT_EQ(GetSettingRaw(ctx, kQdmCoverDefTray, nullptr), 3u) << build;
    if (build == CORE_BUILD_RENDERING) {
      EXPECT_EQ(Key(kCache, key, section), u"3") << "the section stays";
      EXPECT_TRUE(watch.sets().empty()) << "no printer data written";
    } else {
      EXPECT_EQ(Key(kCache, key, section), u"<none>") << "the section is deleted";
      EXPECT_GT(watch.sets().size(), 1u) << "the device items went to printer data";
    }
    Forget(ctx);
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
  }
}

}  // namespace
}  // namespace korvtest
