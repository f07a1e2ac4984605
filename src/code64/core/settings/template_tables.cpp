// Lookups of the template tables: rule features and symbols through indexes that give
// the same first-match answers as a scan in table order; pages, controls and alerts by scan.
#include <cstring>

#include <driver_context.h>
#include <settings_item.h>
#include "settings/template_tables_data.h"

// The template's Control records, made once from the authored rows; the template's page
// rows point at them.
Control g_templateControls[CONTROL_ROW_COUNT];

// The template item of a setting id: ids 1 to 1558 are dense, the others follow from 10001.
static SettingItem *TemplateItemOf(WORD settingId) {
  // Turns the id into a position instead of scanning: id 1 is at 0, id 1558 at 1557, and id 10001
  // follows at 1558. Id 0 and ids in the gap between the two runs have no position.
  const SettingItemTable *items = GetTemplateItemTable();
  SettingItem *result = nullptr;
  DWORD position = KORV_ITEM_COUNT;
  if (settingId >= 1 && settingId <= KORV_LAST_DENSE_ID)
    position = settingId - 1u;
  else if (settingId > KORV_HIGH_ID_BASE && settingId <= KORV_LAST_HIGH_ID)
    position = KORV_LAST_DENSE_ID + (settingId - KORV_HIGH_ID_BASE - 1u);
  // The id at the computed position is compared as well, so a table whose order no longer fits the
  // formula gives null instead of another setting's item.
  if (items != nullptr && position < items->count && items->items[position].id == settingId)
    result = &items->items[position];
  return result;
}

// Fills one Control for each authored row at the same position, which GetControlRowSources relies
// on. The return value is there so that a static initializer can run the function.
static bool MakeTemplateControls() {
  for (int i = 0; i < CONTROL_ROW_COUNT; ++i) {
    const ControlRow &row = g_controlRows[i];
    Control &control = g_templateControls[i];
    // Starts from a value-initialized record, so members that the row does not supply, window
    // among them, hold their defaults.
    control = Control{};
    control.controlId = row.controlId;
    control.dlgItemId = row.dlgItemId;
    control.typeCode = row.typeCode;
    control.tipId = row.tipId;
    control.helpId = row.helpId;
    control.infoId = row.infoId;
    control.linkId = row.linkId;
    control.builtInFunc = row.builtInFunc;
    // A null item means either that the row names no setting or that its id is not in the template
    // item table.
    control.item = row.settingId != 0 ? TemplateItemOf(row.settingId) : nullptr;
    control.extra = static_cast<const WORD *>(row.extra);
    control.flags = row.flags;
    control.altLabelId = row.altLabelId;
    control.flagSettingId = row.flagSettingId;
  }
  return true;
}

const PageTable *GetTemplatePageTable() {
  // The template's rows are read-only once made; each context copies them before writing.
  static const bool made = MakeTemplateControls();
  // made stands before table, so the controls are filled before the page rows that point at them
  // are handed out. Both are function statics, so this happens once, on the first call, even when
  // threads arrive together. Until then g_templateControls holds no row data.
  static const PageTable table = {static_cast<SHORT>(made ? TEMPLATE_PAGE_COUNT : 0), const_cast<Page *>(g_pageRows)};
  return &table;
}

const RuleFeatureTable *GetTemplateRuleFeatureTable() {
  static const RuleFeatureTable table = {TEMPLATE_RULE_FEATURE_COUNT, g_ruleFeatureRows};
  return &table;
}

const SymbolTable *GetTemplateValueSymbolTable() {
  static const SymbolTable table = {TEMPLATE_VALUE_SYMBOL_COUNT, g_valueSymbolRows};
  return &table;
}

const SymbolTable *GetTemplateStringSymbolTable() {
  static const SymbolTable table = {TEMPLATE_STRING_SYMBOL_COUNT, g_stringSymbolRows};
  return &table;
}

const AlertTable *GetTemplateAlertTable() {
  static const AlertTable table = {TEMPLATE_ALERT_COUNT, g_alertRows};
  return &table;
}

// Works only for a pointer into g_templateControls itself. A control copied into a context lies
// outside that array and gets FALSE, with out left untouched.
BOOL GetControlRowSources(const Control *templateControl, ControlRowSources *out) {
  BOOL result = FALSE;
  if (out != nullptr && templateControl >= g_templateControls &&
      templateControl < g_templateControls + CONTROL_ROW_COUNT) {
    // The distance from the array's start is the row number, shared by the controls and their
    // sources. The source row holds positions in the text table, not the texts.
    const ControlRowSource &row = g_controlRowSources[templateControl - g_templateControls];
    *out = {g_controlSourceTexts[row.dlgItemId], g_controlSourceTexts[row.typeCode], g_controlSourceTexts[row.linkId],
            g_controlSourceTexts[row.extra]};
    result = TRUE;
  }
  return result;
}

// An unknown page gives -1, which keeps it apart from a page designed with 0 controls.
int GetPageDesignedControlCount(WORD pageId) {
  int result = -1;
  for (int i = 0; i < TEMPLATE_PAGE_COUNT; ++i) {
    if (g_pageDesigns[i].pageId == pageId) {
      result = g_pageDesigns[i].controlCount;
      break;
    }
  }
  return result;
}

// ---- Rule features and symbols ----

const RuleFeature *FindRuleFeatureByIndex(DWORD featureIndex) {
  // Only the low 16 bits count, so 0x10005 is looked up as 5. The cut comes before the range test,
  // which therefore guards the value really used as an index.
  const WORD index = static_cast<WORD>(featureIndex);
  const RuleFeature *result = nullptr;
  if (index != 0 && index <= FEATURE_INDEX_LAST) {
    // The index table gives a row position; one at or past the row count means that no feature has
    // this index.
    const WORD pos = g_ruleFeatureByIndex[index];
    if (pos < TEMPLATE_RULE_FEATURE_COUNT) result = &g_ruleFeatureRows[pos];
  }
  return result;
}

// Binary search through g_ruleFeatureNameOrder, which must list the rows in strcmp order; upper
// and lower case differ. The search stops at the first of several equal names, so equal names must
// stand there in table order for the first row to win.
const RuleFeature *FindRuleFeatureByName(const char *name) {
  const RuleFeature *result = nullptr;
  if (name != nullptr) {
    int lo = 0, hi = TEMPLATE_RULE_FEATURE_COUNT;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (std::strcmp(g_ruleFeatureRows[g_ruleFeatureNameOrder[mid]].name, name) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < TEMPLATE_RULE_FEATURE_COUNT) {
      const RuleFeature *candidate = &g_ruleFeatureRows[g_ruleFeatureNameOrder[lo]];
      if (std::strcmp(candidate->name, name) == 0) result = candidate;
    }
  }
  return result;
}

// The symbol indexes number both tables as one run, value symbols first: position
// TEMPLATE_VALUE_SYMBOL_COUNT is row 0 of the string symbols. Changing the number of value symbols
// shifts every string position. The caller keeps pos within SYMBOL_INDEX_COUNT.
static const Symbol *SymbolAtPosition(int pos) {
  return pos < TEMPLATE_VALUE_SYMBOL_COUNT ? &g_valueSymbolRows[pos]
                                           : &g_stringSymbolRows[pos - TEMPLATE_VALUE_SYMBOL_COUNT];
}

// Item and value are merged into one key, and g_symbolValueOrder must ascend by that same key.
// Both the order and the final comparison use SymbolValueKey, so a change to it calls for a new
// index.
const Symbol *FindSymbolByValue(DWORD itemId, DWORD value) {
  const DWORD key = SymbolValueKey(itemId, value);
  int lo = 0, hi = SYMBOL_INDEX_COUNT;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (SymbolValueKey(*SymbolAtPosition(g_symbolValueOrder[mid])) < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  const Symbol *result = nullptr;
  if (lo < SYMBOL_INDEX_COUNT) {
    const Symbol *candidate = SymbolAtPosition(g_symbolValueOrder[lo]);
    if (SymbolValueKey(*candidate) == key) result = candidate;
  }
  return result;
}

// The name order is separate from the value order but covers the same joint positions, so one
// search finds value and string symbols alike. A null name finds nothing.
const Symbol *FindSymbolByName(const char *name) {
  const Symbol *result = nullptr;
  if (name != nullptr) {
    int lo = 0, hi = SYMBOL_INDEX_COUNT;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (std::strcmp(SymbolAtPosition(g_symbolNameOrder[mid])->name, name) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < SYMBOL_INDEX_COUNT) {
      const Symbol *candidate = SymbolAtPosition(g_symbolNameOrder[lo]);
      if (std::strcmp(candidate->name, name) == 0) result = candidate;
    }
  }
  return result;
}

// ---- Pages ----

static int PageCount(const PageTable *table) {
  // A missing table, missing rows or a negative count all become 0, so the loops that use this
  // count never touch a null table.
  return (table == nullptr || table->pages == nullptr || table->count < 0) ? 0 : table->count;
}

// Compares the low 16 bits of the id. Without a context it finds nothing, unlike FindPageByName,
// which then searches the template.
Page *FindPageById(const DriverContext *ctx, DWORD pageId) {
  Page *result = nullptr;
  const PageTable *table = ctx != nullptr ? ctx->pages : nullptr;
  const int count = PageCount(table);
  for (int i = 0; i < count; ++i) {
    if (table->pages[i].pageId == static_cast<WORD>(pageId)) {
      result = &table->pages[i];
      break;
    }
  }
  return result;
}

Page *FindPageByHwnd(const DriverContext *ctx, HWND window) {
  Page *result = nullptr;
  const PageTable *table = ctx != nullptr ? ctx->pages : nullptr;
  // A page not shown has no window: no window finds no page.
  const int count = window != nullptr ? PageCount(table) : 0;
  for (int i = 0; i < count; ++i) {
    if (table->pages[i].window == window) {
      result = &table->pages[i];
      break;
    }
  }
  return result;
}

// The fallback to the template applies only when there is no context; a context without pages
// finds nothing. Pages without a name are skipped, since strcmp needs two strings.
const Page *FindPageByName(const DriverContext *ctx, const char *name) {
  const Page *result = nullptr;
  const PageTable *table = ctx != nullptr ? ctx->pages : GetTemplatePageTable();
  const int count = name != nullptr ? PageCount(table) : 0;
  for (int i = 0; i < count; ++i) {
    if (table->pages[i].name != nullptr && std::strcmp(table->pages[i].name, name) == 0) {
      result = &table->pages[i];
      break;
    }
  }
  return result;
}

// ---- Controls ----

Control *GetControlAt(Page *page, int n) {
  Control *result = nullptr;
  // n is signed, so a negative position has to be refused as well as one past the last control.
  if (page != nullptr && page->controls != nullptr && n >= 0 && n < page->controlCount)
    result = &page->controls[n];
  return result;
}

enum ControlKey { KEY_DLG_ITEM, KEY_WINDOW, KEY_ID };

// The kind decides which of number and window is looked at; callers pass 0 or null for the other.
static bool ControlMatches(const Control &control, ControlKey kind, DWORD number, HWND window) {
  switch (kind) {
    case KEY_DLG_ITEM:
      return control.dlgItemId == static_cast<WORD>(number);
    case KEY_WINDOW:
      return control.window == window;
    case KEY_ID:
      // The cast matches the signed field: 0xFFFF finds a control whose id is -1.
      return control.controlId == static_cast<SHORT>(number);
  }
  return false;
}

// The page must not be null; FindControl sees to that. The first match in page order wins.
static Control *FindInPage(Page *page, ControlKey kind, DWORD number, HWND window) {
  Control *result = nullptr;
  const int count = (page->controls != nullptr && page->controlCount > 0) ? page->controlCount : 0;
  for (int i = 0; i < count; ++i) {
    if (ControlMatches(page->controls[i], kind, number, window)) {
      result = &page->controls[i];
      break;
    }
  }
  return result;
}

// The given page, or with no page every page of the context in order.
static Control *FindControl(const DriverContext *ctx, Page *page, ControlKey kind, DWORD number, HWND window) {
  // A given page confines the search: when it has no match the answer is null, and the other pages
  // are not tried. Without a page, a control id used on two pages gives the one on the earlier
  // page.
  Control *result = nullptr;
  if (page != nullptr) {
    result = FindInPage(page, kind, number, window);
  } else if (ctx != nullptr) {
    const int count = PageCount(ctx->pages);
    for (int i = 0; i < count && result == nullptr; ++i)
      result = FindInPage(&ctx->pages->pages[i], kind, number, window);
  }
  return result;
}

Control *FindControlByDlgItem(const DriverContext *ctx, Page *page, DWORD dlgItemId) {
  return FindControl(ctx, page, KEY_DLG_ITEM, dlgItemId, nullptr);
}

Control *FindControlByHwnd(const DriverContext *ctx, Page *page, HWND window) {
  // A control not shown has no window: no window finds no control.
  return window != nullptr ? FindControl(ctx, page, KEY_WINDOW, 0, window) : nullptr;
}

Control *FindControlById(const DriverContext *ctx, Page *page, DWORD controlId) {
  return FindControl(ctx, page, KEY_ID, controlId, nullptr);
}

// Goes from the name to the feature and then uses the feature's index as the control id. The name
// is looked up in the template's features even when a context is given.
Control *FindControlByRuleName(const DriverContext *ctx, Page *page, const char *name) {
  const RuleFeature *feature = FindRuleFeatureByName(name);
  return feature != nullptr ? FindControlById(ctx, page, feature->featureIndex) : nullptr;
}

// ---- Alerts ----

static const AlertTable *AlertsOf(const DriverContext *ctx) {
  // The template stands in only for a missing context; a context whose alerts are null yields
  // null, which GetAlertCount turns into 0.
  return ctx != nullptr ? ctx->alerts : GetTemplateAlertTable();
}

int GetAlertCount(const DriverContext *ctx) {
  const AlertTable *table = AlertsOf(ctx);
  return (table != nullptr && table->entries != nullptr) ? table->count : 0;
}

const Alert *GetAlertAt(const DriverContext *ctx, int n) {
  const AlertTable *table = AlertsOf(ctx);
  const Alert *result = nullptr;
  // A position below the count also proves that the table and its entries exist, so table needs no
  // null test here.
  if (n >= 0 && n < GetAlertCount(ctx)) result = &table->entries[n];
  return result;
}

// The id is narrowed to the signed 16-bit form of the field, so 0xFFFF finds an alert with id -1.
// Of several equal ids the first counts.
const Alert *FindAlertById(const DriverContext *ctx, DWORD alertId) {
  const AlertTable *table = AlertsOf(ctx);
  const int count = GetAlertCount(ctx);
  const Alert *result = nullptr;
  for (int i = 0; i < count; ++i) {
    if (table->entries[i].alertId == static_cast<SHORT>(alertId)) {
      result = &table->entries[i];
      break;
    }
  }
  return result;
}

// A null name makes the count 0, so the loop is skipped and strcmp never gets it; entries without
// a name are passed over.
const Alert *FindAlertByName(const DriverContext *ctx, const char *name) {
  const AlertTable *table = AlertsOf(ctx);
  const int count = name != nullptr ? GetAlertCount(ctx) : 0;
  const Alert *result = nullptr;
  for (int i = 0; i < count; ++i) {
    if (table->entries[i].name != nullptr && std::strcmp(table->entries[i].name, name) == 0) {
      result = &table->entries[i];
      break;
    }
  }
  return result;
}
