// korvhost page-dialog: runs one of the pages' modal dialogs as a page opens it (the page
// framework, the control types and the feature modules' page halves of korvhost's own copy of
// the user-interface code), opens each further dialog from the one before, and writes the
// innermost as a PNG, so a person sees a dialog with what the driver put into it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "entry_frame.h"
#include "host_command.h"
#include "host_text.h"
#include "modules/modules.h"
#include "pages/page_setup.h"
#include "pages/sub_dialogs.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "template_tables.h"

namespace {

struct DialogRun {
  DriverContext *ctx = nullptr;
  std::vector<WORD> ids;
  std::string out;
  std::vector<bool> sheets;  // a page of a nested sheet: its loop is the sheet's
  bool written = false;
  size_t opened = 0;  // dialogs shown so far
};

// A page's dialog ends by Cancel: a sheet by its button, a dialog by EndDialog.
void Cancel(HWND window, bool sheet) {
  if (sheet) KorvWinPressSheetButton(window, PSBTN_CANCEL);
  else EndDialog(window, IDCANCEL);
}

std::string LoopOf(const DialogRun &run, size_t i) {
  return run.sheets[i] ? std::string("sheet 0") : "dialog " + std::to_string(run.ids[i]);
}

// At dialog ids[i]'s first idle turn: the next dialog opened from it.
struct OpenStep {
  DialogRun *run;
  size_t next;
};

void OpenNext(void *context, HWND window) {
  OpenStep *step = static_cast<OpenStep *>(context);
  ++step->run->opened;
  RunSubDialog(step->run->ctx, SUB_DIALOG_MODAL, step->run->ids[step->next], window);
}

void ShootAndClose(void *context, HWND window) {
  DialogRun *run = static_cast<DialogRun *>(context);
  ++run->opened;
  RECT r{};
  GetWindowRect(window, &r);
  KorvSurface *surface = KorvCreateSurface(r.right - r.left > 0 ? r.right - r.left : 1,
                                           r.bottom - r.top > 0 ? r.bottom - r.top : 1, RGB(255, 255, 255));
  run->written = surface != nullptr && KorvComposeWindow(window, surface) && KorvWritePng(surface, run->out.c_str());
  if (surface != nullptr) KorvDestroySurface(surface);
  Cancel(window, run->sheets.back());
}

void Close(void *, HWND window) { Cancel(window, false); }
void CloseSheet(void *, HWND window) { Cancel(window, true); }

int RunPageDialog(int argc, char **argv) {
  DialogRun run;
  for (int i = 2; i < argc - 1; ++i) {
    char *end = nullptr;
    const long id = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != 0 || id <= 0 || id > 0xFFFF)
      return HostUsageError("page-dialog", "\"%s\" is not a page id", argv[i]);
    run.ids.push_back(static_cast<WORD>(id));
  }
  run.out = argv[argc - 1];
  if (!HostNeedMachine()) return 1;
  UiDllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost page-dialog: cannot open printer \"%s\"\n", argv[1]);
  } else {
    run.ctx = CreateContextEx(printer, printer, nullptr, 0, CTX_MODE_UI, 0, nullptr, nullptr);
    if (run.ctx == nullptr || run.ctx->settings == nullptr) {
      std::fprintf(stderr, "korvhost page-dialog: no full context for \"%s\"\n", argv[1]);
    } else {
      SetupPageTable(run.ctx, nullptr);
      for (WORD id : run.ids) {
        const Page *page = FindPageById(run.ctx, id);
        run.sheets.push_back(page != nullptr && (page->flags & PAGE_FLAG_USER_SHEET) != 0);
      }
      std::vector<OpenStep> opens(run.ids.size());
      for (size_t i = 0; i + 1 < run.ids.size(); ++i) {
        opens[i] = OpenStep{&run, i + 1};
        KorvWinOnModal(LoopOf(run, i).c_str(), OpenNext, &opens[i]);
      }
      KorvWinOnModal(LoopOf(run, run.ids.size() - 1).c_str(), ShootAndClose, &run);
      for (size_t i = run.ids.size() - 1; i-- > 0;)
        KorvWinOnModal(LoopOf(run, i).c_str(), run.sheets[i] ? CloseSheet : Close, nullptr);
      RunSubDialog(run.ctx, SUB_DIALOG_MODAL, run.ids[0], nullptr);
      if (run.written) {
        std::printf("picture: %s\n", run.out.c_str());
        rc = 0;
      } else if (run.opened < run.ids.size()) {
        std::fprintf(stderr, "korvhost page-dialog: dialog %u did not open\n", static_cast<unsigned>(run.ids[run.opened]));
      } else {
        std::fprintf(stderr, "korvhost page-dialog: %s not written\n", run.out.c_str());
      }
      KorvWinReset();
    }
    if (run.ctx != nullptr) ReleaseContextEx(run.ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  UiDllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
  return rc;
}

}  // namespace

KORVHOST_COMMAND(page_dialog, "page-dialog", HOST_GROUP_DRAWING, "PRINTER ID [ID ...] OUT.png",
                 "runs the page dialog ID as a page opens it, each further ID opened from the one before, and "
                 "writes the last as it shows, with what the driver's modules put into it",
                 3, HOST_ANY_COUNT, RunPageDialog);
