// korvhost screenshot: shows a dialog of a resource bundle of the machine (as a modal
// dialog, or as the one page of a property sheet), lets the queue go idle, writes what the
// window system draws of it to a PNG and ends the dialog.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_command.h"
#include "host_errors.h"
#include "platform/comctl.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"

namespace {

// Opens a dialog modally and captures it from inside its own message loop. RunScreenshot checks
// the arguments, loads the bundle and hands TakeShot to KorvWinOnModal before it starts the dialog
// or sheet, because the starting call returns only once the window is closed. TakeShot draws the
// window, stores the outcome in the Shot and closes the window, which lets that call return.
// RunScreenshot then reads taken and written to pick its message and exit status. The Shot lives
// on its stack, so the registered step is dropped before it returns.
struct Shot {
  const char *out = nullptr;
  bool page = false;
  bool written = false;
  bool taken = false;
  int width = 0, height = 0;
  DWORD error = 0;
};

// Runs when the dialog's (or the sheet's) loop finds nothing more to do.
void TakeShot(void *context, HWND window) {
  Shot *shot = static_cast<Shot *>(context);
  shot->taken = true;
  RECT r{};
  GetWindowRect(window, &r);
  shot->width = r.right - r.left;
  shot->height = r.bottom - r.top;
  KorvSurface *surface = KorvCreateSurface(shot->width, shot->height, RGB(255, 255, 255));
  if (surface == nullptr) {
    shot->error = ERROR_INVALID_PARAMETER;
  } else if (KorvComposeWindow(window, surface) && KorvWritePng(surface, shot->out)) {
    shot->written = true;
  } else {
    // Read before KorvDestroySurface, since later calls may replace the last error.
    shot->error = GetLastError();
  }
  KorvDestroySurface(surface);
  // Reached after a failed drawing too; without it the modal call in RunScreenshot would not
  // return.
  if (shot->page) KorvWinPressSheetButton(window, PSBTN_CANCEL);
  else EndDialog(window, IDCANCEL);
}

int RunScreenshot(int argc, char **argv) {
  bool page = argc == 5 && std::strcmp(argv[4], "--page") == 0;
  if (argc == 5 && !page) return HostUsageError("screenshot", "\"%s\" is not an option of screenshot", argv[4]);
  errno = 0;
  char *end = nullptr;
  unsigned long id = std::strtoul(argv[2], &end, 10);
  // Resource ids are 16-bit, hence the 0xFFFF limit. The end tests refuse an empty argument and
  // trailing text such as 12x; errno catches overflow.
  if (errno != 0 || end == argv[2] || *end != 0 || id == 0 || id > 0xFFFF)
    return HostUsageError("screenshot", "DIALOG-ID \"%s\" is not a dialog id: a number from 1 to 65535", argv[2]);
  if (!HostNeedMachine()) return 1;
  std::u16string path;
  // Through unsigned char, so byte 0xE9 becomes 0x00E9 instead of a sign-extended 0xFFE9.
  for (const char *p = argv[1]; *p != 0; ++p) path += static_cast<char16_t>(static_cast<unsigned char>(*p));
  HMODULE bundle = LoadLibraryW(path.c_str());
  if (bundle == nullptr) {
    std::fprintf(stderr, "korvhost screenshot: cannot load %s (%s)\n", argv[1], HostLastErrorText().c_str());
    return 1;
  }
  Shot shot;
  shot.out = argv[3];
  shot.page = page;
  std::string match = page ? "sheet 0" : "dialog " + std::to_string(id);
  KorvWinOnModal(match.c_str(), TakeShot, &shot);
  INT_PTR result = 0;
  if (page) {
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.hInstance = bundle;
    psp.pszTemplate = MAKEINTRESOURCEW(id);
    PROPSHEETHEADERW psh{};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    psh.hInstance = bundle;
    psh.pszCaption = u"Screenshot";
    psh.nPages = 1;
    psh.ppsp = &psp;
    result = PropertySheetW(&psh);
  } else {
    result = DialogBoxParamW(bundle, MAKEINTRESOURCEW(id), nullptr, nullptr, 0);
  }
  // Taken before other calls can change it; it is used just when the modal call returned -1.
  DWORD error = GetLastError();
  int status = 0;
  if (!shot.taken) {
    std::fprintf(stderr, "korvhost screenshot: no dialog %lu in %s (%s)\n", id, argv[1],
                 HostErrorText(result == -1 ? error : 0).c_str());
    status = 1;
  } else if (!shot.written) {
    std::fprintf(stderr, "korvhost screenshot: cannot write \"%s\" (%s)\n", argv[3], HostErrorText(shot.error).c_str());
    status = 1;
  } else {
    std::printf("wrote %s (%d x %d)\n", argv[3], shot.width, shot.height);
  }
  KorvWinReset();  // drops a step no loop took
  FreeLibrary(bundle);
  return status;
}

}  // namespace

KORVHOST_COMMAND(screenshot, "screenshot", HOST_GROUP_DRAWING, "BUNDLE DIALOG-ID OUT.png [--page]",
                 "shows a dialog of a resource bundle (--page: as the page of a property sheet) and writes its "
                 "picture to a PNG", 3, 4, RunScreenshot);
