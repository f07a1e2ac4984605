// PDEVs made through the exported hook table: what GDIINFO and DEVINFO say for the
// settings of the DEVMODE, the filters and the host process, reset before a document,
// and that creation and release leave nothing behind.
#include "render_fixture.h"

#include "pdev.h"
#include "platform_test/gdi_engine.h"
#include "platform_test/kernel_controls.h"

namespace korvtest {
namespace {

// The tests take PDEVs from the base fixture's helpers and must hand each one back with Disable.
// Results are read from a PdevInfo, which holds the records that creation filled in.
class PdevTest : public RenderLibraryTest {
 protected:
  static void RegisterFilter(const std::u16string &id, const char16_t *path, DWORD forceRaw) {
    RegisterFilterPlugin(id, path, forceRaw);
  }
  // flGraphicsCaps of a PDEV made with `values`.
  FLONG Caps(const SettingValues &values) {
    // The records live in this local and not in the PDEV, which is why the flags can still be read
    // after Disable.
    PdevInfo info;
    DHPDEV pdev = EnablePdev(values, &info);
    EXPECT_NE(pdev, nullptr);
    // A gtest ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // first and 0 returned. The callers expect at least the 0x1F bits, so 0 fails their comparison
    // as well.
    if (pdev == nullptr) return 0;
    Disable(pdev);
    return info.dev().flGraphicsCaps;
  }
  DHPDEV EnablePdev(const SettingValues &values, PdevInfo *info) { return EnableWith(values, info); }
};

TEST_F(PdevTest, ResolutionZeroMeans600Dpi) {
  PdevInfo info;
  // Setting 14 is the resolution; the zero is replaced before the derived fields are worked out.
  DHPDEV pdev = EnableWith({{14, 0}}, &info);
  ASSERT_NE(pdev, nullptr);
  const GDIINFO &g = info.gdi;
  EXPECT_EQ(g.ulVersion, 0x500u);
  EXPECT_EQ(g.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
  EXPECT_EQ(g.ulLogPixelsX, 600u);
  EXPECT_EQ(g.ulLogPixelsY, 600u);
  // The diagonal of 600 by 600 is 848.5, cut to a whole number.
  EXPECT_EQ(g.ulAspectXY, 848u);
  EXPECT_EQ(g.denStyleStep, 24);
  // The same code that HalftonePatternSize gives for 600 x 600 without reduction.
  EXPECT_EQ(g.ulHTPatternSize, 7u);
  EXPECT_EQ(g.flTextCaps, 0x581Fu);
  EXPECT_EQ(g.ulPrimaryOrder, 4u);
  EXPECT_EQ(g.flHTFlags, 2u);
  EXPECT_EQ(g.ciDevice.Red.x, 6380);
  EXPECT_EQ(g.ciDevice.MagentaInYellowDye, 10000);
  EXPECT_GT(g.ulHorzRes, 0u);
  // The sheet must be at least as wide as its printable area; equal widths pass. The cast keeps
  // the comparison signed.
  EXPECT_GT(g.szlPhysSize.cx, static_cast<LONG>(g.ulHorzRes) - 1);
  Disable(pdev);
}

TEST_F(PdevTest, DefaultFontOnlyForVectorLanguageZeroWithDeviceFont) {
  struct Case {
    ULONGLONG banding, language, deviceFont;
    LONG height;
  };
  // The first row meets all three conditions, and each later row breaks just one of them, so a
  // wrong result points at the condition that was ignored.
  const Case cases[] = {{0, 0, 1, 87}, {1, 0, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}};
  for (const Case &c : cases) {
    PdevInfo info;
    DHPDEV pdev = EnableWith({{14, 600}, {174, c.banding}, {169, c.language}, {353, c.deviceFont}}, &info);
    ASSERT_NE(pdev, nullptr);
    const LOGFONTW &f = info.dev().lfDefaultFont;
    EXPECT_EQ(f.lfHeight, c.height) << c.banding << c.language << c.deviceFont;
    if (c.height != 0) {
      EXPECT_EQ(f.lfWidth, 43);
      EXPECT_EQ(f.lfWeight, 400);
      EXPECT_EQ(f.lfPitchAndFamily, 0x11);
      EXPECT_EQ(std::u16string(f.lfFaceName), u"明朝");
      EXPECT_EQ(info.dev().lfAnsiFixFont.lfHeight, 87);
      EXPECT_EQ(info.dev().lfAnsiVarFont.lfCharSet, 0);
    } else {
      // Without a default font the face name must be blank as well as the height zero.
      EXPECT_EQ(f.lfFaceName[0], 0);
    }
    Disable(pdev);
  }
}

TEST_F(PdevTest, PassThroughKeepsVectorMode) {
  // Setting 704 bit 0 wins over banding 174 = 1: vector caps, and GDI halftones in 24 bits.
  PdevInfo info;
  DHPDEV pdev = EnableWith({{704, 1}, {174, 1}, {193, 0}}, &info);
  ASSERT_NE(pdev, nullptr);
  // Journaling is off through setting 193, which adds the don't-journal flag; it is masked out
  // because this test is about the vector bits.
  EXPECT_EQ(info.dev().flGraphicsCaps & ~GCAPS_DONTJOURNAL, 0x1Fu);
  // The handle is the address of the Pdev itself, so the cast gives access to the stored mode.
  EXPECT_EQ(reinterpret_cast<Pdev *>(pdev)->banding, 0);
  EXPECT_EQ(reinterpret_cast<Pdev *>(pdev)->passThrough, 1);
  EXPECT_EQ(info.dev().iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  Disable(pdev);
}

TEST_F(PdevTest, ForceRawFilterKeepsDontJournalOutsideThePrintingHost) {
  RegisterFilter(u"COM.TEST.RAW", u"C:\\Filters\\raw.dll", 1);
  // Setting 704 selects pass-through, hence the 0x1F vector bits in each result below, and 193
  // asks for journaling. Without the filter this pair would clear the don't-journal flag.
  const SettingValues journal = {{704, 1}, {193, 1}};
  EXPECT_EQ(Caps(journal), 0x1Fu | GCAPS_DONTJOURNAL);
  // Inside the 64-bit printing host on 6.2 the journal is allowed whatever the filter says;
  // on 6.1 nothing changes.
  KorvSetProcessImagePath(u"C:\\Windows\\splwow64.exe");
  // The host path is already in place, so moving from 6.1 to 6.2 isolates the effect of the system
  // version.
  ASSERT_TRUE(KorvSetOsVersion(6, 1, 7601, 1, 0));
  EXPECT_EQ(Caps(journal), 0x1Fu | GCAPS_DONTJOURNAL);
  ASSERT_TRUE(KorvSetOsVersion(6, 2, 9200, 1, 0));
  EXPECT_EQ(Caps(journal), 0x1Fu);
  EXPECT_EQ(Caps({{704, 1}, {193, 0}}), 0x1Fu);  // journaling forced on in the host
  // The version stays at 6.2 while the host changes, which shows that the version alone does not
  // lift the filter's rule.
  KorvSetProcessImagePath(u"C:\\Windows\\system32\\spoolsv.exe");
  EXPECT_EQ(Caps(journal), 0x1Fu | GCAPS_DONTJOURNAL);
}

TEST_F(PdevTest, SizesInMicrometresByDefault) {
  PdevInfo info;
  DHPDEV pdev = EnableWith({}, &info);
  ASSERT_NE(pdev, nullptr);
  // Beyond -10000 means more than 10 mm in micrometres. A size in millimetres would be positive
  // and fail here.
  EXPECT_LT(static_cast<LONG>(info.gdi.ulHorzSize), -10000);  // negative: micrometres
  EXPECT_LT(static_cast<LONG>(info.gdi.ulVertSize), -10000);
  EXPECT_EQ(info.gdi.ulHorzRes, static_cast<ULONG>(reinterpret_cast<Pdev *>(pdev)->surfaceWidth));
  Disable(pdev);
}

TEST_F(PdevTest, DevinfoCopiesAtMostItsOwnSize) {
  PdevInfo info;
  std::vector<BYTE> dm = Devmode();
  // The last argument is the DEVINFO size asked for, larger than the structure, so there is a tail
  // for the driver to leave alone.
  DHPDEV pdev = Enable(&dm, &info, 400);
  ASSERT_NE(pdev, nullptr);
  for (size_t i = sizeof(DEVINFO); i < 400; ++i) ASSERT_EQ(info.devinfo[i], 0xA5) << i;
  EXPECT_NE(info.dev().hpalDefault, nullptr);
  EXPECT_EQ(info.dev().cFonts, 0u);
  Disable(pdev);
}

TEST_F(PdevTest, ResetBeforeADocumentChangesNothingAndChecksGuards) {
  PdevInfo a, b;
  std::vector<BYTE> dm = Devmode();
  DHPDEV oldPdev = Enable(&dm, &a);
  DHPDEV newPdev = Enable(&dm, &b);
  ASSERT_NE(oldPdev, nullptr);
  ASSERT_NE(newPdev, nullptr);
  // A byte copy of the whole PDEV, so that a change to any field during the reset shows up in the
  // comparison.
  std::vector<BYTE> before(reinterpret_cast<BYTE *>(newPdev), reinterpret_cast<BYTE *>(newPdev) + sizeof(Pdev));
  EXPECT_TRUE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(oldPdev, newPdev));
  EXPECT_EQ(std::memcmp(before.data(), newPdev, sizeof(Pdev)), 0);
  Pdev *p = reinterpret_cast<Pdev *>(newPdev);
  // Flipping one bit spoils the guard whatever its value is, and the same operation further down
  // restores it.
  p->tailGuard ^= 1;
  // Cleared so that the code read after the call can only have been set since this point.
  SetLastError(0);
  EXPECT_FALSE(Hook<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)(oldPdev, newPdev));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The guard is put back before the PDEV goes to Disable, which then sees it as creation left it.
  p->tailGuard ^= 1;
  Disable(oldPdev);
  Disable(newPdev);
}

TEST_F(PdevTest, DisableLeavesNothingBehind) {
  RegisterFilter(u"COM.TEST.A", u"C:\\Filters\\a.dll", 0);
  std::vector<BYTE> dm = Devmode();
  PdevInfo info;
  DHPDEV warm = Enable(&dm, &info);  // parks the context the later PDEVs take again
  ASSERT_NE(warm, nullptr);
  Disable(warm);
  // Counted after the warm-up, since the parked context stays allocated and would otherwise look
  // like a leak.
  const LONG blocks = KorvLiveBlockCount();
  DHPDEV pdev = Enable(&dm, &info);
  ASSERT_NE(pdev, nullptr);
  // Shows that the counter does see a PDEV's memory; without this the equality after Disable could
  // hold for nothing.
  EXPECT_GT(KorvLiveBlockCount(), blocks);
  // The registered filter was really loaded, so the release below covers the plugin list too.
  EXPECT_NE(reinterpret_cast<Pdev *>(pdev)->plugins, nullptr);
  Disable(pdev);
  EXPECT_EQ(KorvLiveBlockCount(), blocks);
  // Engine objects such as palettes are reported separately from the memory blocks, so both need
  // checking.
  EXPECT_EQ(korvengine::LeakReport(), "");
}

TEST_F(PdevTest, EnableFreesEverythingWhenAnyStepFails) {
  // With a filter registered, loading it is among the steps that can be made to fail.
  RegisterFilter(u"COM.TEST.A", u"C:\\Filters\\a.dll", 0);
  std::vector<BYTE> dm = Devmode();
  PdevInfo info;
  DHPDEV warm = Enable(&dm, &info);
  ASSERT_NE(warm, nullptr);
  Disable(warm);
  const LONG blocks = KorvLiveBlockCount();
  // Each allocation in turn fails: a PDEV that still comes back (a failure it may ride
  // out) is released; either way nothing stays behind.
  int failures = 0;
  for (DWORD n = 1; n < 40; ++n) {
    // The n-th allocation from here fails, so each round stops the creation one step further on.
    KorvFailAllocationAfter(n);
    DHPDEV pdev = Enable(&dm, &info);
    // Switched off at once: a creation that makes fewer than n allocations leaves the failure
    // pending, and it would then strike in Disable or in the next round.
    KorvFailAllocationAfter(0);
    if (pdev != nullptr)
      Disable(pdev);
    else
      ++failures;
    EXPECT_EQ(KorvLiveBlockCount(), blocks) << "allocation " << n;
    EXPECT_EQ(korvengine::LeakReport(), "") << "allocation " << n;
  }
  // Guards against a loop that passes because no failure ever reached the creation.
  EXPECT_GE(failures, 2);
}

}  // namespace
}  // namespace korvtest
