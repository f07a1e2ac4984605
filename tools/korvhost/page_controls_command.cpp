// korvhost's view of the pages' control rows: the row listing of lookup page --controls, and
// korvhost pages, which shows each page's template, checks it against the rows and draws it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "page_listing.h"
#include "platform/windows.h"
#include "platform_test/gdi_controls.h"
#include "platform_test/window_driver.h"
#include "services/resource_libraries.h"
#include "settings_item.h"
#include "static_tables.h"

// Words for the listing only. A code without a name here becomes "other"; ShowPageControls prints
// the number beside it, so the row can still be told apart.
static const char *TypeName(WORD typeCode) {
  switch (typeCode) {
    case 0: return "plain";
    case 1: return "label";
    case 2: return "picture";
    case 21: return "button";
    case 22: return "check box";
    case 41: return "radio button";
    case 42: return "list";
    case 43: return "drop-down list";
    case 47: return "owner-drawn list";
    case 48: return "owner-drawn drop-down";
    case 49: return "check list";
    case 50: return "icon list";
    case 61: return "text edit";
    case 63: return "numeric edit";
    case 81: return "spin";
    case 82: return "scroll bar";
    case 84: return "colour bar";
    default: return "other";
  }
}

// A null page or a page without control rows prints nothing and still answers 0.
int ShowPageControls(const Page *page) {
  for (int i = 0; page != nullptr && page->controls != nullptr && i < page->controlCount; ++i) {
    const Control &c = page->controls[i];
    const RuleFeature *feature = FindRuleFeatureByIndex(static_cast<DWORD>(c.controlId));
    // Stays "-" unless the item, its extension and the key name are all present, so the column is
    // never empty.
    std::string key = "-";
    if (c.item != nullptr && c.item->extension != nullptr && c.item->extension->keyName != nullptr)
      key = HostUtf8(c.item->extension->keyName);
    // Starts with empty strings because the link and extra sources are tested by their first
    // character below and left out when empty.
    ControlRowSources sources{"", "", "", ""};
    GetControlRowSources(&c, &sources);
    std::printf("control\t%d\t%s\tdlg\t%u\ttype\t%u %s\tsetting\t%u\t%s\tlink\t%d\textra\t", c.controlId,
                feature != nullptr ? feature->name : "?", static_cast<unsigned>(c.dlgItemId),
                static_cast<unsigned>(c.typeCode), TypeName(c.typeCode),
                c.item != nullptr ? static_cast<unsigned>(c.item->id) : 0u, key.c_str(), c.linkId);
    // For type 49 extra is shown as a setting list, so its first element is not printed as a tag;
    // for other types extra[0] is the tag.
    if (c.extra == nullptr) std::printf("-");
    else if (c.typeCode == 49) std::printf("setting list");
    else std::printf("tag %u", static_cast<unsigned>(c.extra[0]));
    std::printf("\tflags\t0x%X\tsources\tid: %s; type: %s", static_cast<unsigned>(c.flags), sources.dlgItemId,
                sources.typeCode);
    if (sources.linkId[0] != 0) std::printf("; link: %s", sources.linkId);
    if (sources.extra[0] != 0) std::printf("; extra: %s", sources.extra);
    if (c.flags & 0x80000000u) std::printf("; flags: length setting");
    std::printf("\n");
  }
  return 0;
}

// ---- korvhost pages: each page's template as the window system draws it ----

namespace {

// Carries one page's inputs from ShootPage to the window callback and its results back. It lives
// on ShootPage's stack, which works because DialogBoxParamW returns only after the dialog has
// ended.
struct PageShot {
  const Page *page = nullptr;
  HMODULE language = nullptr;
  HMODULE common = nullptr;
  std::string out;
  bool taken = false;
  bool written = false;
  int width = 0, height = 0;
  int items = 0;
  // One text for each fault found; an empty list is what makes a page sound.
  std::vector<std::string> faults;
};

struct ItemBox {
  int id;
  RECT rect;  // in the dialog's client coordinates
  bool groupBox;
};

// Strict comparisons, since right and bottom lie outside a RECT: an item ending at x 50 and one
// starting at x 50 touch but do not overlap.
bool Overlap(const RECT &a, const RECT &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Edges may coincide, so a rectangle also holds one equal to itself.
bool Holds(const RECT &outer, const RECT &inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

// The module the bitmap range table names for the id, or none.
HMODULE LibraryOf(const PageShot &shot, DWORD id) {
  const BitmapRangeRow *row = FindBitmapRange(id);
  if (row == nullptr) return nullptr;
  return row->inCommonLibrary != 0 ? shot.common : shot.language;
}

// An id outside the range table, a library that is not loaded and a library without that bitmap
// all end in the same fault text.
void CheckBitmap(PageShot *shot, int item, DWORD id) {
  HMODULE module = LibraryOf(*shot, id);
  if (module == nullptr ||
      FindResourceW(module, MAKEINTRESOURCEW(static_cast<WORD>(id)), RT_BITMAP) == nullptr)
    shot->faults.push_back("item " + std::to_string(item) + ": bitmap " + std::to_string(id) + " is in no library");
}

// Compares the live dialog with the page's rows in three passes: each child window against the
// rows, each row against the windows, then each pair of windows for overlap. It needs the child
// windows, so it runs before the dialog is ended.
void CheckPage(PageShot *shot, HWND dialog) {
  std::vector<ItemBox> boxes;
  RECT client{};
  GetClientRect(dialog, &client);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    ItemBox box{GetDlgCtrlID(child), {}, false};
    GetWindowRect(child, &box.rect);
    // GetWindowRect answers in screen coordinates. Both corners are converted as two points, so
    // the box can be compared with the client rectangle, which starts at 0,0.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&box.rect), 2);
    WCHAR cls[32] = {};
    GetClassNameW(child, cls, 32);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    // The button type is a number in the low style bits, not a single flag, so it is masked out
    // and compared whole; testing the group box bits alone would also match check boxes.
    box.groupBox = std::u16string(cls) == u"Button" && (style & BS_TYPEMASK) == BS_GROUPBOX;
    if (std::u16string(cls) == u"Static" && (style & SS_TYPEMASK) == SS_BITMAP) {
      WCHAR text[16] = {};
      GetWindowTextW(child, text, 16);
      // A bitmap item names its picture in its text: "#120" checks bitmap 120. Text without the #
      // is not checked.
      if (text[0] == u'#') CheckBitmap(shot, box.id, static_cast<DWORD>(std::strtoul(HostUtf8(text + 1).c_str(), nullptr, 10)));
    }
    if (!Holds(client, box.rect)) shot->faults.push_back("item " + std::to_string(box.id) + ": outside the client area");
    bool known = false;
    for (int i = 0; i < shot->page->controlCount && !known; ++i) known = shot->page->controls[i].dlgItemId == box.id;
    if (!known) shot->faults.push_back("item " + std::to_string(box.id) + ": no control row");
    boxes.push_back(box);
  }
  shot->items = static_cast<int>(boxes.size());
  // The opposite direction: rows for which the template made no window.
  for (int i = 0; i < shot->page->controlCount; ++i) {
    const Control &c = shot->page->controls[i];
    if (GetDlgItem(dialog, c.dlgItemId) == nullptr)
      shot->faults.push_back("row " + std::to_string(c.dlgItemId) + ": no template item");
    // Type and tag are tested before extra[3] is read, because only this form of extra is known
    // here to keep a bitmap id there; 0 means no bitmap.
    if (c.extra != nullptr && (c.typeCode == 82 || c.typeCode == 84) && c.extra[0] == CONTROL_EXTRA_SCROLL_STEPS &&
        c.extra[3] != 0)
      CheckBitmap(shot, c.dlgItemId, c.extra[3]);
  }
  for (size_t a = 0; a < boxes.size(); ++a) {
    for (size_t b = a + 1; b < boxes.size(); ++b) {
      if (!Overlap(boxes[a].rect, boxes[b].rect)) continue;
      // An overlap is accepted when one of the two is a group box that holds the other completely.
      bool held = (boxes[a].groupBox && Holds(boxes[a].rect, boxes[b].rect)) ||
                  (boxes[b].groupBox && Holds(boxes[b].rect, boxes[a].rect));
      // It is also accepted when a third item, a group box, holds both: items spanning x 0 to 60
      // and 50 to 90 inside a box from 0 to 100 give no fault, if they fit vertically too.
      for (size_t g = 0; g < boxes.size() && !held; ++g)
        held = g != a && g != b && boxes[g].groupBox && Holds(boxes[g].rect, boxes[a].rect) &&
               Holds(boxes[g].rect, boxes[b].rect);
      if (!held)
        shot->faults.push_back("items " + std::to_string(boxes[a].id) + " and " + std::to_string(boxes[b].id) +
                               ": overlap");
    }
  }
}

// Runs inside the dialog's modal loop. Checking and drawing come first because they need the open
// window; EndDialog comes last and lets DialogBoxParamW in ShootPage return.
void TakePageShot(void *context, HWND window) {
  PageShot *shot = static_cast<PageShot *>(context);
  shot->taken = true;
  CheckPage(shot, window);
  RECT r{};
  GetWindowRect(window, &r);
  shot->width = r.right - r.left;
  shot->height = r.bottom - r.top;
  KorvSurface *surface = KorvCreateSurface(shot->width, shot->height, RGB(255, 255, 255));
  shot->written = surface != nullptr && KorvComposeWindow(window, surface) && KorvWritePng(surface, shot->out.c_str());
  KorvDestroySurface(surface);
  EndDialog(window, IDCANCEL);
}

// One page: shown, checked, drawn; its line printed. Answers whether it is sound.
bool ShootPage(const Page *page, HMODULE language, HMODULE common, const std::string &folder) {
  PageShot shot;
  shot.page = page;
  shot.language = language;
  shot.common = common;
  shot.out = folder + "/page-" + std::to_string(page->pageId) + ".png";
  const std::string match = "dialog " + std::to_string(page->pageId);
  // Registered before the dialog is opened, since the next call blocks until the dialog has ended.
  // The text selects the dialog by its page id, such as "dialog 120".
  KorvWinOnModal(match.c_str(), TakePageShot, &shot);
  DialogBoxParamW(language, MAKEINTRESOURCEW(page->pageId), nullptr, nullptr, 0);
  KorvWinReset();
  // If the callback never ran there was no dialog to draw, so only the missing template is
  // reported and not the missing picture as well.
  if (!shot.taken) shot.faults.push_back("no template");
  else if (!shot.written) shot.faults.push_back("cannot write " + shot.out);
  std::printf("%u\t%s\t%d\t%d", static_cast<unsigned>(page->pageId), page->name, page->controlCount, shot.items);
  for (const std::string &fault : shot.faults) std::printf("\t%s", fault.c_str());
  std::printf("\n");
  return shot.faults.empty();
}

int RunPages(int argc, char **argv) {
  // -1 stands for all pages; --page replaces it with an id from 1 to 65535.
  long only = -1;
  if (argc == 5) {
    char *end = nullptr;
    only = std::strcmp(argv[3], "--page") == 0 ? std::strtol(argv[4], &end, 10) : -1;
    // end is still null when the word was not --page, so that test must come before the ones that
    // read through it.
    if (end == nullptr || end == argv[4] || *end != 0 || only <= 0 || only > 0xFFFF)
      return HostUsageError("pages", "give --page and a page id, not \"%s %s\"", argv[3], argv[4]);
  } else if (argc != 3) {
    return HostUsageError("pages", "takes PRINTER OUTDIR and at most --page ID");
  }
  if (!HostNeedMachine()) return 1;
  const std::string folder = argv[2];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The result of creating the folder is not used; what counts is whether a folder is there now,
  // so an existing one is accepted and a plain file of that name is refused.
  if (!std::filesystem::is_directory(folder, error)) {
    std::fprintf(stderr, "korvhost pages: cannot make the folder \"%s\"\n", argv[2]);
    return 1;
  }
  return WithFullPrinterContext("pages", argv[1], 0, [&](DriverContext *ctx) {
    HMODULE language = GetLanguageResourceDll(ctx);
    HMODULE common = GetCommonResourceDll(ctx);
    // The dialog templates are loaded from this library, so nothing can be shown without it. A
    // missing common library does not stop the run; its bitmaps are then reported as faults.
    if (language == nullptr) {
      std::fprintf(stderr, "korvhost pages: the language resource library of \"%s\" does not load\n", argv[1]);
      return 1;
    }
    const PageTable *table = GetTemplatePageTable();
    bool sound = true, found = false;
    for (int i = 0; i < table->count; ++i) {
      const Page *page = &table->pages[i];
      if (only > 0 && page->pageId != only) continue;
      found = true;
      // ShootPage stands on the left of && so that it still runs after an earlier page had a
      // fault; one bad page makes the command answer 1 but does not stop the others.
      sound = ShootPage(page, language, common, folder) && sound;
    }
    if (!found) {
      std::fprintf(stderr, "korvhost pages: no page %ld\n", only);
      return 1;
    }
    return sound ? 0 : 1;
  });
}

}  // namespace

KORVHOST_COMMAND(pages, "pages", HOST_GROUP_DRAWING, "PRINTER OUTDIR [--page ID]",
                 "shows each page's dialog template (--page: one page), checks it against the page's control rows "
                 "and writes OUTDIR/page-<id>.png; lists id, name, rows, template items and any fault",
                 2, 4, RunPages);
