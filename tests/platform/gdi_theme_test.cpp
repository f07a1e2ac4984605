// The built-in theme library and its switches, the system colours, and PNG pictures of
// surfaces read back through libpng.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/uxtheme.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "temp_machine.h"

namespace {

// Both switches outlast a single test, so they are turned on again after each one, even when an
// ASSERT ended it early.
class GdiThemeTest : public MachineTest {
 protected:
  void TearDown() override {
    KorvSetThemeActive(TRUE);
    KorvSetThemeModulePresent(TRUE);
  }
};

TEST_F(GdiThemeTest, TabPaneIsAVerticalGradientContinuousUnderClipping) {
  COLORREF top = 0, bottom = 0;
  KorvGetTabPaneColours(&top, &bottom);
  // With equal ends the checks on the gradient below could not tell a blend from a plain fill.
  ASSERT_NE(top, bottom);
  KorvSurface *s = KorvCreateSurface(10, 100, 0);
  HDC dc = KorvCreateSurfaceDC(s, 0, 0, nullptr);
  HTHEME theme = OpenThemeData(nullptr, u"Tab");
  ASSERT_NE(theme, nullptr);
  RECT r{0, 0, 10, 100};
  // The rectangle is exactly as high as the surface, so the first and last rows must be the pure
  // end colours.
  EXPECT_EQ(DrawThemeBackground(theme, dc, TABP_PANE, 0, &r, nullptr), S_OK);
  EXPECT_EQ(KorvGetSurfacePixel(s, 0, 0), top);
  EXPECT_EQ(KorvGetSurfacePixel(s, 9, 99), bottom);
  const COLORREF middle = KorvGetSurfacePixel(s, 5, 50);
  EXPECT_NE(middle, top);
  EXPECT_NE(middle, bottom);
  // A control's part of the pane: the page's rectangle mapped into the control's place
  // and clipped to the control gives the rows the whole page has there.
  KorvSurface *part = KorvCreateSurface(10, 20, 0);
  HDC partDc = KorvCreateSurfaceDC(part, 0, 0, nullptr);
  // The page is 100 rows high, like the whole pane above, but starts 40 rows above the part. Row y
  // of the part is therefore row y + 40 of the page: rows 40 to 59.
  RECT page{0, -40, 10, 60};
  RECT control{0, 0, 10, 20};
  EXPECT_EQ(DrawThemeBackground(theme, partDc, TABP_PANE, 0, &page, &control), S_OK);
  int different = 0;
  // A gradient stretched over the clip instead of the page would run from top to bottom within 20
  // rows and differ here.
  for (int y = 0; y < 20; ++y) different += KorvGetSurfacePixel(part, 3, y) == KorvGetSurfacePixel(s, 3, y + 40) ? 0 : 1;
  EXPECT_EQ(different, 0);
  EXPECT_EQ(DrawThemeBackground(theme, dc, 1, 0, &r, nullptr), E_NOTIMPL) << "only the pane is drawn";
  EXPECT_EQ(OpenThemeData(nullptr, u"Button"), nullptr);
  // The class name may be a list separated by semicolons; a later entry is found too, whatever its
  // case.
  EXPECT_NE(OpenThemeData(nullptr, u"Window; TAB"), nullptr);
  EXPECT_EQ(CloseThemeData(theme), S_OK);
  DeleteDC(partDc);
  DeleteDC(dc);
  KorvDestroySurface(part);
  KorvDestroySurface(s);
}

TEST_F(GdiThemeTest, SwitchesTurnTheThemeOffAndHideTheModule) {
  HMODULE ux = LoadLibraryW(u"UxTheme.DLL");
  ASSERT_NE(ux, nullptr);
  const char *exports[] = {"OpenThemeData", "CloseThemeData", "DrawThemeBackground", "IsThemeActive",
                           "SetWindowTheme"};
  for (const char *name : exports) EXPECT_NE(GetProcAddress(ux, name), nullptr) << name;
  // The function is called through the address the module hands out, as a program that loads the
  // library at run time would do.
  auto isActive = reinterpret_cast<BOOL(WINAPI *)(void)>(GetProcAddress(ux, "IsThemeActive"));
  EXPECT_EQ(isActive(), TRUE);
  KorvSetThemeActive(FALSE);
  EXPECT_EQ(isActive(), FALSE);
  // With the theme off no data can be opened, though the module is still loaded and its functions
  // still answer.
  EXPECT_EQ(OpenThemeData(nullptr, u"Tab"), nullptr);
  FreeLibrary(ux);

  KorvSetThemeModulePresent(FALSE);
  EXPECT_EQ(LoadLibraryW(u"UxTheme.DLL"), nullptr);
  // Read straight after the failed load, before another call can change the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  KorvSetThemeModulePresent(TRUE);
  // The name is in another case than above, and both spellings must find the module.
  HMODULE again = LoadLibraryW(u"uxtheme.dll");
  EXPECT_NE(again, nullptr);
  FreeLibrary(again);
}

TEST_F(GdiThemeTest, SetWindowThemeIsRecorded) {
  // No such window exists; the value only serves as the key under which the names are kept.
  HWND window = reinterpret_cast<HWND>(0x4242);
  WCHAR app[8] = {}, ids[8] = {};
  EXPECT_FALSE(KorvGetWindowTheme(window, app, 8, ids, 8));
  // A single space is neither null nor empty, and must come back exactly as given.
  EXPECT_EQ(SetWindowTheme(window, u" ", u" "), S_OK);
  ASSERT_TRUE(KorvGetWindowTheme(window, app, 8, ids, 8));
  EXPECT_EQ(std::u16string(app), u" ");
  EXPECT_EQ(std::u16string(ids), u" ");
}

TEST_F(GdiThemeTest, PngPicturesReadBackAtTheirSize) {
  // Width and height differ, so a reader that swapped them would be caught.
  KorvSurface *s = KorvCreateSurface(37, 21, GetSysColor(COLOR_BTNFACE));
  const std::string path = machine_.root() + "/picture.png";
  ASSERT_TRUE(KorvWritePng(s, path.c_str()));
  int w = 0, h = 0;
  ASSERT_TRUE(KorvReadPngSize(path.c_str(), &w, &h));
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 21);
  // Writing does not create folders, so a path through missing ones must report failure.
  EXPECT_FALSE(KorvWritePng(s, (machine_.root() + "/no/such/folder/picture.png").c_str()));
  // A file that is not a PNG is refused, not read.
  std::FILE *junk = std::fopen((machine_.root() + "/junk.png").c_str(), "wb");
  std::fputs("not a picture", junk);
  std::fclose(junk);
  EXPECT_FALSE(KorvReadPngSize((machine_.root() + "/junk.png").c_str(), &w, &h));
  KorvDestroySurface(s);
}

}  // namespace
