// Behaviour flags of a context's items, set once per context by the page set-up:
// the change classes that writes report and the lengths shown as decimal numbers;
// the controls of the context's pages are bound to the context's own items.
#include "driver_context.h"
#include "settings_item.h"
#include "template_tables.h"

// Id ranges (inclusive) and the uiFlags bits each adds.
struct BehaviourRange {
  WORD first;
  WORD last;
  DWORD flags;
};

static const BehaviourRange kBehaviourRanges[] = {
    // Change class 0x1030000: settings whose change the pages and modules follow.
    {7, 8, 0x1030000u},
    {13, 13, 0x1030000u},
    {46, 46, 0x1030000u},
    {54, 56, 0x1030000u},
    {58, 58, 0x1030000u},
    {78, 78, 0x1030000u},
    {91, 91, 0x1030000u},
    {94, 94, 0x1030000u},
    {209, 209, 0x1030000u},
    {511, 511, 0x1030000u},
    {10013, 10014, 0x1030000u},
    {10018, 10018, 0x1030000u},
    {10020, 10021, 0x1030000u},
    {10023, 10023, 0x1030000u},
    {10047, 10049, 0x1030000u},
    {10056, 10059, 0x1030000u},
    {10062, 10062, 0x1030000u},
    {10066, 10070, 0x1030000u},
    {10143, 10206, 0x1030000u},
    {10290, 10290, 0x1030000u},
    // Lengths in 1/1200 inch shown as fixed-point numbers.
    {96, 99, 0x80000000u},
    {691, 692, 0x80000000u},
    // Change class 0x100000 in addition.
    {10062, 10062, 0x100000u},
    {10070, 10070, 0x100000u},
};

static DWORD BehaviourFlagsOf(ULONGLONG id) {
  DWORD flags = 0;
  for (const BehaviourRange &range : kBehaviourRanges) {
    if (id >= range.first && id <= range.last) flags |= range.flags;
  }
  return flags;
}

// A control copied from the template still points at the template's item: it is
// given the context's item of the same id.
static void BindControlItems(DriverContext *ctx) {
  if (ctx->pages == nullptr || ctx->pages->pages == nullptr) return;
  for (SHORT p = 0; p < ctx->pages->count; ++p) {
    Page *page = &ctx->pages->pages[p];
    if (page->controls == nullptr) continue;
    for (SHORT c = 0; c < page->controlCount; ++c) {
      Control *control = &page->controls[c];
      if (control->item != nullptr) control->item = FindItemById(ctx, (DWORD)control->item->id);
    }
  }
}

void AssignItemBehaviourFlags(DriverContext *ctx) {
  if (ctx == nullptr || ctx->items == nullptr || ctx->items->items == nullptr) return;
  for (WORD i = 0; i < ctx->items->count; ++i) {
    SettingItem *item = &ctx->items->items[i];
    item->uiFlags = BehaviourFlagsOf(item->id);
  }
  BindControlItems(ctx);
}
