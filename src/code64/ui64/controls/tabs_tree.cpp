// The tab control that shows one group of the page's controls at a time, and the tree that
// lists every page of the context with each control and its current value.
#include "controls/control_families.h"
#include "controls/control_types.h"
#include "platform/comctl.h"
#include "settings/resource_strings.h"
#include "settings_item.h"

namespace {

// Shows one group of dialog items at a time under a tab control, and fills a tree view with the
// context's pages and their controls. Filling the tabs ends by showing group 0; later a selection
// notification from the same tab window leads to the same show routine, so both paths share one
// rule for visibility. The tree is a snapshot, emptied and built again at each fill. Both fills
// write their captions into the scratch text of the context's work area, so a caption lasts there
// until the next one is written.
constexpr WORD kTagTabGroups = 6;

// Extra data of tag 6: the groups of a tab control, each a caption and its dialog items.
struct TabGroup {
  WORD captionId;
  WORD itemCount;
  const WORD *items;
};
static_assert(sizeof(TabGroup) == 16, "TabGroup size");
struct TabGroupList {
  WORD tag;
  WORD groupCount;
  const TabGroup *groups;
};
static_assert(sizeof(TabGroupList) == 16, "TabGroupList size");
static_assert(offsetof(TabGroupList, groups) == 8, "TabGroupList: groups offset");

const TabGroupList *TabGroupsOf(const Control *control) {
  return reinterpret_cast<const TabGroupList *>(GetControlExtraData(control, kTagTabGroups));
}

void ShowGroup(const Page *page, const TabGroup &group, int show) {
  for (WORD i = 0; group.items != nullptr && i < group.itemCount; ++i) {
    HWND item = GetDlgItem(page->window, group.items[i]);
    if (item != nullptr) ShowWindow(item, show);
  }
}

// The ANSI text converted into the buffer (at most capacity - 1 characters); its length.
int Widen(const char *ansi, WCHAR *buffer, int capacity) {
  buffer[0] = 0;
  if (ansi == nullptr) return 0;
  // The length -1 makes the call convert and count the terminator too, so "Tray" gives n = 5 and
  // the result is 4.
  int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, buffer, capacity);
  // A text that does not fit makes the call return 0 and can leave the buffer unterminated; the
  // zero in the last slot keeps lstrlenW inside it.
  if (n <= 0) {
    buffer[capacity - 1] = 0;
    return lstrlenW(buffer);
  }
  return n - 1;
}

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, DriverContext *ctx, WCHAR *text) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.lParam = reinterpret_cast<LPARAM>(ctx);
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

}  // namespace

void ShowTabGroup(Page *page, Control *control, LRESULT index) {
  const TabGroupList *list = TabGroupsOf(control);
  if (page == nullptr || page->window == nullptr || list == nullptr || list->groups == nullptr) return;
  // Hiding comes first, so an item listed in two groups is still visible at the end.
  for (WORD g = 0; g < list->groupCount; ++g)
    if (static_cast<LRESULT>(g) != index) ShowGroup(page, list->groups[g], SW_HIDE);
  // An index outside the list, such as the -1 TCM_GETCURSEL gives without a selection, leaves
  // every group hidden.
  if (index >= 0 && index < static_cast<LRESULT>(list->groupCount)) ShowGroup(page, list->groups[index], SW_SHOW);
}

LONG_PTR FillTabControl(DriverContext *ctx, Page *page, Control *control) {
  const TabGroupList *list = TabGroupsOf(control);
  if (ctx == nullptr || ctx->work == nullptr || list == nullptr || list->groups == nullptr ||
      control->window == nullptr)
    return 0;
  WCHAR *caption = ctx->work->scratchText;
  for (WORD g = 0; g < list->groupCount; ++g) {
    caption[0] = 0;
    LoadResString(ctx, list->groups[g].captionId, caption, KORV_SCRATCH_CHARS, TRUE);
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = caption;
    item.lParam = reinterpret_cast<LPARAM>(ctx);
    // The group number is also the tab position, which is why the selected tab's index can pick
    // the group directly.
    SendMessageW(control->window, TCM_INSERTITEMW, g, reinterpret_cast<LPARAM>(&item));
  }
  ShowTabGroup(page, control, 0);
  return 0;
}

INT OnTabSelChange(DriverContext *, Page *page, Control *control, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || lParam == 0 || control == nullptr || control->window == nullptr) return 0;
  const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
  if (header->code != static_cast<UINT>(TCN_SELCHANGE) || header->hwndFrom != control->window) return 0;
  // TCN_SELCHANGE arrives after the change, so the index read here is that of the new tab.
  ShowTabGroup(page, control, SendMessageW(control->window, TCM_GETCURSEL, 0, 0));
  return 0;
}

LONG_PTR FillPagesTree(DriverContext *ctx, Page *, Control *control) {
  if (ctx == nullptr || ctx->work == nullptr || ctx->pages == nullptr || control == nullptr ||
      control->window == nullptr)
    return 0;
  HWND tree = control->window;
  SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  WCHAR *text = ctx->work->scratchText;
  // Room kept after a name for the separator and the value.
  constexpr int kValueRoom = 16;
  for (SHORT p = 0; ctx->pages->pages != nullptr && p < ctx->pages->count; ++p) {
    const Page &shown = ctx->pages->pages[p];
    Widen(shown.name, text, KORV_SCRATCH_CHARS);
    HTREEITEM root = InsertTreeItem(tree, TVI_ROOT, ctx, text);
    if (root == nullptr) continue;
    for (SHORT c = 0; shown.controls != nullptr && c < shown.controlCount; ++c) {
      const Control &child = shown.controls[c];
      // The sign is tested first because a negative id would turn into a large index in the cast.
      const RuleFeature *feature =
          child.controlId > 0 ? FindRuleFeatureByIndex(static_cast<DWORD>(child.controlId)) : nullptr;
      if (feature == nullptr || feature->name == nullptr) {
        lstrcpynW(text, u"none", KORV_SCRATCH_CHARS);
      } else {
        // The 16 characters held back take the separator (1), the longest int, "-2147483648" (11),
        // and the terminator (1), 13 in all, so wsprintfW stays inside the buffer even after a
        // long name.
        const int length = Widen(feature->name, text, KORV_SCRATCH_CHARS - kValueRoom);
        wsprintfW(text + length, u"\xFF1A%d", static_cast<int>(GetControlValue(ctx, &child)));
      }
      InsertTreeItem(tree, root, ctx, text);
    }
  }
  return 0;
}

INT OnPagesTreeMessage(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) { return 0; }
