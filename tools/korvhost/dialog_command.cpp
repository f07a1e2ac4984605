// korvhost dialog: makes a dialog of a resource bundle of the machine (without a dialog
// procedure) and prints its window tree, so a person can see what a template holds.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_errors.h"
#include "platform/windows.h"
#include "platform_test/window_driver.h"

// Loads a resource bundle, creates one of its dialogs with no parent and no dialog procedure,
// prints the window tree and releases both again. The id is checked before the machine is needed,
// and a dialog that cannot be made still passes through FreeLibrary.
static int RunDialog(int, char **argv) {
  errno = 0;
  char *end = nullptr;
  unsigned long id = std::strtoul(argv[2], &end, 10);
  // errno catches overflow; the upper bound is the 16 bits MAKEINTRESOURCEW can carry.
  if (errno != 0 || end == argv[2] || *end != 0 || id == 0 || id > 0xFFFF)
    return HostUsageError("dialog", "ID \"%s\" is not a dialog id: a number from 1 to 65535", argv[2]);
  if (!HostNeedMachine()) return 1;
  std::u16string path;
  // Widens byte by byte; without the unsigned cast, 0xE9 could become U+FFE9 instead of U+00E9.
  for (const char *p = argv[1]; *p != 0; ++p) path += static_cast<char16_t>(static_cast<unsigned char>(*p));
  HMODULE bundle = LoadLibraryW(path.c_str());
  if (bundle == nullptr) {
    std::fprintf(stderr, "korvhost dialog: cannot load %s (%s)\n", argv[1], HostLastErrorText().c_str());
    return 1;
  }
  int status = 0;
  HWND dialog = CreateDialogParamW(bundle, MAKEINTRESOURCEW(id), nullptr, nullptr, 0);
  if (dialog == nullptr) {
    std::fprintf(stderr, "korvhost dialog: no dialog %lu in %s (%s)\n", id, argv[1], HostLastErrorText().c_str());
    status = 1;
  } else {
    // The first call only measures; one more byte holds the terminator.
    DWORD size = KorvWinDescribeTree(dialog, nullptr, 0) + 1;
    std::vector<char> text(size);
    KorvWinDescribeTree(dialog, text.data(), size);
    std::fputs(text.data(), stdout);
    // The window goes before the module its template came from.
    DestroyWindow(dialog);
  }
  FreeLibrary(bundle);
  return status;
}

KORVHOST_COMMAND(dialog, "dialog", HOST_GROUP_DRAWING, "BUNDLE ID", "makes dialog ID of a resource bundle and prints its window tree", 2, 2, RunDialog);
