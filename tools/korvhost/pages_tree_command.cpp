// korvhost pages-tree: the tree of every page of a printer's context with each control's rule
// feature and current value, as the pages tree control lists it.
#include <cstdio>
#include <string>

#include "controls/control_families.h"
#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "pages/page_setup.h"
#include "platform/comctl.h"
#include "platform/windows.h"
#include "platform_test/window_driver.h"

namespace {

// The tree copies the item's text into the local buffer, cut to its size. The buffer starts
// zeroed, so a failed request gives an empty string.
std::string ItemText(HWND tree, HTREEITEM item) {
  WCHAR text[KORV_SCRATCH_CHARS] = {};
  TVITEMW it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = text;
  it.cchTextMax = KORV_SCRATCH_CHARS;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it));
  return HostUtf8(text);
}

// One step through the tree: how selects root, child or next sibling, and null means there is
// none, which ends both loops in RunPagesTree.
HTREEITEM Next(HWND tree, WPARAM how, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

int RunPagesTree(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("pages-tree", argv[1], 0, [&](DriverContext *ctx) {
    // Done before FillPagesTree, which lists the pages of this context.
    SetupPageTable(ctx, nullptr);
    // Built by hand instead of taken from a page: all fields are zero except the type and the
    // window.
    Control control{};
    control.typeCode = 105;
    // A top-level tree view without a parent; its contents are read back by messages, so no dialog
    // is needed around it.
    control.window = CreateWindowExW(0, WC_TREEVIEWW, u"", WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr, nullptr,
                                     nullptr);
    if (control.window == nullptr) {
      std::fprintf(stderr, "korvhost pages-tree: no tree view window\n");
      return 1;
    }
    FillPagesTree(ctx, nullptr, &control);
    int pages = 0, controls = 0;
    // Walks two levels: the roots are the pages and their children the controls. Each counter goes
    // up after its item has been printed, so the totals match the lines above them.
    for (HTREEITEM root = Next(control.window, TVGN_ROOT, nullptr); root != nullptr;
         root = Next(control.window, TVGN_NEXT, root), ++pages) {
      std::printf("%s\n", ItemText(control.window, root).c_str());
      for (HTREEITEM child = Next(control.window, TVGN_CHILD, root); child != nullptr;
           child = Next(control.window, TVGN_NEXT, child), ++controls)
        std::printf("  %s\n", ItemText(control.window, child).c_str());
    }
    std::printf("%d pages, %d controls\n", pages, controls);
    // The item handles belong to this window, so it is destroyed only after the walk is complete.
    DestroyWindow(control.window);
    KorvWinReset();
    return 0;
  });
}

}  // namespace

KORVHOST_COMMAND(pages_tree, "pages-tree", HOST_GROUP_PRINTER, "PRINTER",
                 "lists every page of the printer's context and under it each control as the pages tree shows it: "
                 "its rule feature and value (\"name\xEF\xBC\x9A" "value\") or \"none\"",
                 1, 1, RunPagesTree);
