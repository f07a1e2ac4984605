// The rendering library's exports as GDI calls them: the driver query, the engine-version
// and size checks, the hook table, and hooks refusing a PDEV that is not one.
#include "render_fixture.h"

#include "platform_test/kernel_controls.h"

namespace korvtest {
namespace {

using RenderEntryTest = RenderLibraryTest;

// The export is looked up by name instead of through the hook table. Its contract is size first: a
// null buffer of 0 bytes fails but reports the 4 bytes needed, a 3-byte buffer fails with the
// answer still 0, and 4 bytes receive the value 1.
TEST_F(RenderEntryTest, QueryDriverInfoAnswersUserMode) {
  auto query = reinterpret_cast<PFN_DrvQueryDriverInfo>(GetProcAddress(library_, "DrvQueryDriverInfo"));
  ASSERT_NE(query, nullptr);
  DWORD needed = 0;
  // The last error is cleared first so that a code left by an earlier call cannot satisfy the
  // check below.
  SetLastError(0);
  EXPECT_FALSE(query(DRVQUERY_USERMODE, nullptr, 0, &needed));
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  DWORD answer = 0;
  EXPECT_FALSE(query(DRVQUERY_USERMODE, &answer, 3, &needed));
  EXPECT_EQ(answer, 0u);
  EXPECT_TRUE(query(DRVQUERY_USERMODE, &answer, 4, &needed));
  EXPECT_EQ(answer, 1u);
  // The buffer is large enough here, so the failure can only come from the unknown mode 2. The
  // different error code tells it apart from the short-buffer case.
  EXPECT_FALSE(query(2, &answer, 4, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(RenderEntryTest, EnableDriverChecksVersionAndSize) {
  struct Case {
    ULONG version;
    ULONG size;
    BOOL ok;
    DWORD error;
  };
  // The rows sit on both sides of each limit: 0x2FFFF is refused and 0x30000 accepted, 15 bytes
  // are refused and 16 accepted. A newer version or a larger size passes too.
  const Case cases[] = {
      {0x20000, 16, FALSE, ERROR_BAD_DRIVER_LEVEL},
      {0x2FFFF, 16, FALSE, ERROR_BAD_DRIVER_LEVEL},
      {0x30000, 15, FALSE, ERROR_INVALID_PARAMETER},
      {0x30000, 16, TRUE, 0},
      {0x50000, 24, TRUE, 0},
  };
  for (const Case &c : cases) {
    // A zeroed structure for each case lets a count of 0 show that a refused call filled in no
    // table.
    DRVENABLEDATA data{};
    SetLastError(0);
    EXPECT_EQ(enable_(c.version, c.size, &data), c.ok) << std::hex << c.version << " " << c.size;
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), c.error) << std::hex << c.version;
      EXPECT_EQ(data.c, 0u);
      continue;
    }
    EXPECT_EQ(data.iDriverVersion, 0x30101u);
    // This must stop the test on failure, because position 29 is indexed just below.
    ASSERT_EQ(data.c, 30u);
    EXPECT_EQ(data.pdrvfn[0].iFunc, 0u);
    EXPECT_EQ(data.pdrvfn[29].iFunc, 23u);
  }
}

TEST_F(RenderEntryTest, HookTableKeepsItsOrder) {
  // Each entry is the DDI index expected at that table position, so position 2 must hold index 1.
  // Adding, removing or moving a hook means changing this list and the counts of 30 together.
  static const ULONG kOrder[30] = {0,  2,  1,  7,  3,  4,  33, 32, 35, 34, 57, 58, 18, 20, 14,
                                   15, 16, 12, 24, 37, 13, 19, 26, 28, 27, 64, 65, 69, 53, 23};
  DRVENABLEDATA data{};
  ASSERT_TRUE(enable_(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data));
  ASSERT_EQ(data.c, 30u);
  for (ULONG i = 0; i < 30; ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, kOrder[i]) << "position " << i;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << "position " << i;
  }
}

TEST_F(RenderEntryTest, SecondEnableKeepsParkedContexts) {
  // A PDEV parks its context at release; enabling the driver again must not forget it, so
  // the next PDEV takes the parked one (no new context block) instead of building afresh.
  PdevInfo info;
  std::vector<BYTE> dm = Devmode();
  DHPDEV first = Enable(&dm, &info);
  ASSERT_NE(first, nullptr);
  Disable(first);
  // The baseline is taken after the release, so it includes the parked context. Had the second
  // enable lost that context, the next PDEV would need a new one and the last count would be
  // higher.
  const LONG parked = KorvLiveBlockCount();
  DRVENABLEDATA data{};
  ASSERT_TRUE(enable_(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data));
  EXPECT_EQ(KorvLiveBlockCount(), parked);
  DHPDEV second = Enable(&dm, &info);
  ASSERT_NE(second, nullptr);
  Disable(second);
  EXPECT_EQ(KorvLiveBlockCount(), parked);
}

// Every hook that takes a PDEV refuses one whose guard is broken.
TEST_F(RenderEntryTest, HooksRefuseAWrongPdev) {
  // A zeroed block stands in for the PDEV. The hooks get it either directly or through the
  // surface's dhpdev, and both routes must end in the same refusal.
  BYTE junk[64] = {};
  DHPDEV bad = reinterpret_cast<DHPDEV>(junk);
  SURFOBJ surface{};
  surface.dhpdev = bad;
  SetLastError(0);
  EXPECT_FALSE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(bad, bad));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // This hook and the disable hook return nothing, so the last error is the only sign of the
  // refusal.
  Hook<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(bad, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_FALSE(Hook<PFN_DrvStartDoc>(INDEX_DrvStartDoc)(&surface, nullptr, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(Hook<PFN_DrvEscape>(INDEX_DrvEscape)(&surface, 8, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(Hook<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(bad), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace korvtest
