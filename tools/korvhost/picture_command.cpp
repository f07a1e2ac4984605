// korvhost picture: draws one of the driver's pictures (a bitmap id of the printer's resource
// libraries, a BMP file of the machine or a bitmap name of the common library) as an option
// picture is drawn, into a page-coloured window, and writes what the window shows as a PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/pictures.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "host_values.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "services/resource_libraries.h"
#include "static_tables.h"

namespace {

constexpr int kWidth = 200, kHeight = 160;  // the window the picture is drawn into

// Carries one drawing from the command line to the window procedure, and drawn carries the answer
// back. bitmap is either an id packed into a pointer or a pointer to text owned by RunPicture,
// which must outlive the drawing.
struct PictureRun {
  DriverContext *ctx = nullptr;
  Page page{};
  Control control{};
  LPCWSTR bitmap = nullptr;
  DWORD flags = 0;
  BOOL noTheme = FALSE;
  bool drawn = false;
};

PictureRun *g_run = nullptr;  // the run the picture window paints

// The picture window paints as a control does: its paint context in the work area while
// the picture is drawn.
LRESULT CALLBACK PictureWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;  // the picture covers the window
  // g_run is set only while the page is being composed. A paint message at another time goes to
  // the default procedure and draws nothing.
  if (message != WM_PAINT || g_run == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc != nullptr) {
    g_run->ctx->work->paintDc = dc;
    DrawPreviewBitmap(g_run->ctx, &g_run->page, &g_run->control, hwnd, nullptr, g_run->bitmap, g_run->flags,
                      g_run->noTheme);
    // Cleared before EndPaint, since the DC is not valid after that and must not stay in the work
    // area.
    g_run->ctx->work->paintDc = nullptr;
    // Says that painting took place, not that the picture came out; the result of the drawing call
    // is not looked at.
    g_run->drawn = true;
  }
  EndPaint(hwnd, &ps);
  return 0;
}

// Reads exactly three numbers of 0 to 255 parted by commas. *colour is written only when all three
// are good.
bool ParseColour(const char *text, COLORREF *colour) {
  unsigned long long c[3] = {};
  std::string s = text;
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t comma = s.find(',', start);
    // A comma must follow the first two parts and must not follow the third. "1,2" fails on the
    // second pass for want of a comma, and "1,2,3,4" fails on the third for having one.
    if ((i < 2) != (comma != std::string::npos)) return false;
    const std::string part = s.substr(start, i < 2 ? comma - start : std::string::npos);
    if (!HostParseNumber(part.c_str(), 255, &c[i])) return false;
    start = comma + 1;
  }
  *colour = RGB(c[0], c[1], c[2]);
  return true;
}

// Six setting values, -50 to 50 (0 changes nothing), each stored plus 50.
bool ParseAdjust(const char *text, DWORD adjust[6]) {
  // "0,-50,50,0,0,0" gives 50, 0, 100, 50, 50, 50. Values are stored as they are read, so after a
  // refusal the array may be partly changed; the caller then gives up.
  std::string s = text;
  size_t start = 0;
  for (int i = 0; i < 6; ++i) {
    const size_t comma = s.find(',', start);
    if ((i < 5) != (comma != std::string::npos)) return false;
    const std::string part = s.substr(start, i < 5 ? comma - start : std::string::npos);
    char *end = nullptr;
    const long v = std::strtol(part.c_str(), &end, 10);
    // An empty part needs its own test, because strtol stops at the terminator there and *end is
    // 0, just as after a good number.
    if (part.empty() || *end != 0 || v < -50 || v > 50) return false;
    adjust[i] = static_cast<DWORD>(v + 50);
    start = comma + 1;
  }
  return true;
}

std::string ColourText(COLORREF c) {
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%u, %u, %u)", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

// The table ends at a row whose bitmap id is 0, so 0 cannot be looked up. The first row with the
// id wins, and null means that the picture has no placement of its own.
const PictureDescriptor *DescriptorOf(WORD id) {
  for (const PictureDescriptor *d = GetControlDescriptorTable(); d != nullptr && d->bitmapId != 0; ++d)
    if (d->bitmapId == id) return d;
  return nullptr;
}

// The picture's facts, then the window drawn and written. 1 without a bitmap.
int DrawPicture(DriverContext *ctx, PictureRun *run, const std::u16string &source, const char *out) {
  run->ctx = ctx;
  // An id and a name share one pointer parameter. Values below 65536 are ids, by the Windows
  // convention for resource names.
  const bool byId = IS_INTRESOURCE(run->bitmap);
  const DWORD id = byId ? static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(run->bitmap)) : 0;
  PictureFacts facts;
  // Asked before a window is made, so a missing bitmap ends the run without writing a PNG.
  if (!DescribePicture(ctx, run->bitmap, &facts)) {
    std::printf("no bitmap\n");
    return 1;
  }
  // A file outranks the rest. "language" is reported only for an id whose library turns out to be
  // the language DLL, and everything else counts as common.
  const char *library = "common";
  if (facts.file) library = "file";
  else if (byId && GetBitmapLibrary(ctx, id) == GetLanguageResourceDll(ctx)) library = "language";
  std::printf("source\t%s\n", byId ? std::to_string(id).c_str() : HostUtf8(source).c_str());
  std::printf("library\t%s\n", library);
  std::printf("size\t%ld x %ld, %u bits\n", static_cast<long>(facts.width), static_cast<long>(facts.height),
              static_cast<unsigned>(facts.bits));
  std::printf("key\t%s\n", facts.keyed ? ColourText(facts.key).c_str() : "none");
  // Descriptor rows are keyed by bitmap id, so a path or name has none.
  const PictureDescriptor *d = byId ? DescriptorOf(static_cast<WORD>(id)) : nullptr;
  if (d != nullptr)
    std::printf("descriptor\t%u: x %d, y %d, flags 0x%X, %u x %u\n", static_cast<unsigned>(d->bitmapId), d->x, d->y,
                static_cast<unsigned>(d->placementFlags), static_cast<unsigned>(d->width),
                static_cast<unsigned>(d->height));
  else
    std::printf("descriptor\tnone\n");

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW pageClass{};
  pageClass.lpfnWndProc = DefWindowProcW;
  pageClass.hInstance = instance;
  // A window class takes a system colour as its index plus one in place of a brush. The page is
  // filled with this colour, while the picture's class has no brush and leaves erasing to its own
  // procedure.
  pageClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
  pageClass.lpszClassName = u"KorvHostPicturePage";
  WNDCLASSW pictureClass{};
  pictureClass.lpfnWndProc = PictureWindowProc;
  pictureClass.hInstance = instance;
  pictureClass.lpszClassName = u"KorvHostPicture";
  RegisterClassW(&pageClass);
  RegisterClassW(&pictureClass);
  // The child fills the whole page, and both are visible from the start so that composing the page
  // includes the picture.
  HWND page = CreateWindowExW(0, pageClass.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                              nullptr, instance, nullptr);
  HWND picture = page != nullptr ? CreateWindowExW(0, pictureClass.lpszClassName, u"", WS_CHILD | WS_VISIBLE, 0, 0,
                                                   kWidth, kHeight, page, nullptr, instance, nullptr)
                                 : nullptr;
  // Stays 1 until the PNG has been written, so each failure below only has to print its message.
  int rc = 1;
  KorvSurface *surface = KorvCreateSurface(kWidth, kHeight, GetSysColor(COLOR_BTNFACE));
  if (picture == nullptr || surface == nullptr) {
    std::fprintf(stderr, "korvhost picture: the window could not be made\n");
  } else {
    run->page.window = page;
    run->control.window = picture;
    // Set just around the composing, during which the picture window gets its WM_PAINT. The
    // pointer is to the caller's object, so it is cleared at once.
    g_run = run;
    const bool composed = KorvComposeWindow(page, surface) != FALSE;
    g_run = nullptr;
    // Both are needed: a page could be composed without the picture's window having painted.
    if (!composed || !run->drawn) {
      std::fprintf(stderr, "korvhost picture: the window did not paint\n");
    } else if (!KorvWritePng(surface, out)) {
      std::fprintf(stderr, "korvhost picture: cannot write \"%s\"\n", out);
    } else {
      std::printf("wrote\t%s (%d x %d)\n", out, kWidth, kHeight);
      rc = 0;
    }
  }
  KorvDestroySurface(surface);
  // Destroying the page destroys the child picture window with it.
  if (page != nullptr) DestroyWindow(page);
  return rc;
}

int RunPicture(int argc, char **argv) {
  PictureRun run;
  COLORREF back = 0;
  bool backGiven = false, adjustGiven = false;
  // 50 is the stored form of 0, so without --adjust the six values change nothing.
  DWORD adjust[6] = {50, 50, 50, 50, 50, 50};
  for (int i = 4; i < argc; ++i) {
    // An option that needs a value but stands last matches none of the branches and ends in the
    // final message, which is why that message mentions a missing value.
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--no-theme") == 0) {
      run.noTheme = TRUE;
    } else if (std::strcmp(argv[i], "--flags") == 0 && hasValue) {
      // i moves on to the value before parsing, so the error message quotes the value and not the
      // option.
      if (!HostParseDword(argv[++i], &run.flags))
        return HostUsageError("picture", "--flags takes a number (decimal or 0x hex), not \"%s\"", argv[i]);
    } else if (std::strcmp(argv[i], "--back") == 0 && hasValue) {
      if (!ParseColour(argv[++i], &back))
        return HostUsageError("picture", "--back takes R,G,B (each 0 to 255), not \"%s\"", argv[i]);
      backGiven = true;
    } else if (std::strcmp(argv[i], "--adjust") == 0 && hasValue) {
      if (!ParseAdjust(argv[++i], adjust))
        return HostUsageError("picture", "--adjust takes six values -50 to 50 (B,C,S,R,G,B), not \"%s\"", argv[i]);
      adjustGiven = true;
    } else {
      return HostUsageError("picture", "\"%s\" is not an option of picture (or lacks its value)", argv[i]);
    }
  }
  // A number is a bitmap id; other text a path (second character ':') or a bitmap name.
  const std::u16string source = HostWide(argv[2]);
  unsigned long long id = 0;
  // Numbers are tried first, so a bitmap whose name is a plain number up to 65535 cannot be
  // reached by name. 0 is refused because as a resource id it would be a null pointer.
  if (HostParseNumber(argv[2], 0xFFFF, &id)) {
    if (id == 0) return HostUsageError("picture", "a bitmap id is 1 to 65535");
    run.bitmap = MAKEINTRESOURCEW(id);
  } else if (source.empty()) {
    return HostUsageError("picture", "give a bitmap id, a BMP file's path or a bitmap name");
  } else {
    // Points into source, which lives until this function returns and so outlasts the drawing.
    run.bitmap = source.c_str();
  }
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("picture", argv[1], 0, [&](DriverContext *ctx) {
    WorkArea *w = ctx->work;
    // Without --back the picture gets the colour that the page behind it has.
    w->pictureBackColor = backGiven ? back : GetSysColor(COLOR_BTNFACE);
    // As a graphic control with colour sources: the six values and the natural-size flag.
    for (int i = 0; i < 6; ++i) w->colorAdjust[i] = adjust[i];
    // The flag is added to those from --flags. The six values are stored either way, but only
    // --adjust asks for natural size.
    if (adjustGiven) run.flags |= PICTURE_NATURAL_SIZE;
    return DrawPicture(ctx, &run, source, argv[3]);
  });
}

}  // namespace

KORVHOST_COMMAND(picture, "picture", HOST_GROUP_DRAWING, "PRINTER ID|PATH OUT.png [OPTION ...]",
                 "draw one picture (a bitmap id, a BMP file or a bitmap name) as an option picture into a 200 x 160 "
                 "page-coloured window and write it to a PNG; prints its library, size, key colour and descriptor "
                 "row (options --flags F, --back R,G,B, --adjust B,C,S,R,G,B each -50 to 50, --no-theme)",
                 3, 11, RunPicture);
