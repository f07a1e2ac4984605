// The read-only template tables that name what rules and pages refer to: pages with
// their controls, rule features, the two symbol tables and the alerts, with their lookups.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

struct DriverContext;
struct SettingItem;

// Page kinds (Page::flags).
#define PAGE_KIND_DOCUMENT 0x0001u
#define PAGE_KIND_DEVICE 0x0002u
#define PAGE_KIND_DIALOG 0x0004u
#define PAGE_KIND_SHEET_8 0x0008u
#define PAGE_KIND_SHEET_10 0x0010u
#define PAGE_KIND_QUALITY 0x0020u
#define PAGE_KIND_FILE_OPEN 0x0100u
#define PAGE_KIND_PRESET_OPEN_SAVE 0x0200u
#define PAGE_KIND_REFER 0x0400u
#define PAGE_KIND_OVERLAY_SAVE 0x0800u
#define PAGE_KIND_OVERLAY_REFER 0x1000u
#define PAGE_KIND_FILE_SAVE 0x2000u
#define PAGE_KIND_MIDFILES 0x8000u

// Counts of the template tables.
#define TEMPLATE_PAGE_COUNT 79
#define TEMPLATE_RULE_FEATURE_COUNT 1864
#define TEMPLATE_VALUE_SYMBOL_COUNT 2992
#define TEMPLATE_STRING_SYMBOL_COUNT 1726
#define TEMPLATE_ALERT_COUNT 64

// Feature-index ranges.
#define FEATURE_INDEX_FIRST_BUTTON 1
#define FEATURE_INDEX_LAST_BUTTON 9
#define FEATURE_INDEX_FIRST_ALERT 385
#define FEATURE_INDEX_LAST_ALERT 448
#define FEATURE_INDEX_FIRST_PAGE 449
#define FEATURE_INDEX_LAST_PAGE 527
#define FEATURE_INDEX_LAST 1864

// Control rows of the template's pages, all pages together.
#define CONTROL_ROW_COUNT 1397

// Extra-data tags (the first word a control's extra data holds; the check list's extra
// data is an untagged list of setting ids ended by 0).
#define CONTROL_EXTRA_COLOR_SOURCES 1   // picture: two words not read, six setting ids
#define CONTROL_EXTRA_SCROLL_STEPS 3    // bar: line step, page step, scale image id
#define CONTROL_EXTRA_HIDDEN_OPTION 4   // list: not read, show-information flag, not read, image id
#define CONTROL_EXTRA_SPIN_TARGETS 5    // button: a SpinTargetList
#define CONTROL_EXTRA_PREVIEW 8         // watermark preview: fourteen rule-feature indexes

// One control a spin button steps, by its dialog item id, and the step.
struct SpinTarget {
  WORD dlgItemId;
  WORD reserved;
  SHORT delta;
  WORD reserved2;
};
static_assert(sizeof(SpinTarget) == 8, "SpinTarget size");

// Extra data of tag 5: the controls a button steps.
struct SpinTargetList {
  WORD tag;      // CONTROL_EXTRA_SPIN_TARGETS
  WORD count;
  DWORD reserved;
  const SpinTarget *targets;
};
static_assert(sizeof(SpinTargetList) == 16, "SpinTargetList size");
static_assert(offsetof(SpinTargetList, targets) == 8, "SpinTargetList: targets offset");

// One control of a page. The template's rows are copied into each context, whose page
// set-up binds `ruleNode` and `item` and writes the window fields.
struct Control {
  SHORT controlId;     // the control's rule-feature index (shared by a radio group)
  WORD dlgItemId;      // dialog item id in the page's template (2001 and up)
  WORD typeCode;       // control type of the table-driven control types
  WORD tipId;          // hover-tip string id
  WORD helpId;         // help context id
  WORD infoId;         // string id of the information box for hidden options
  SHORT linkId;        // linked control: a dialog item id, else a group's controlId
  SHORT builtInFunc;   // built-in function run after the control's rule
  const void *ruleNode;      // model-description feature node, bound by the page set-up
  SettingItem *item;         // the item the control edits, or none
  void *oldWndProc;          // previous window procedure once subclassed, else none
  const WORD *extra;         // value list or tagged extra data of some control types
  DWORD flags;               // behaviour flags; bit 31 a length in 1/1200 inch
  WORD state;                // rule results last shown: bits 0-1 and bits 2-3
  HWND window;               // the control's window while the page exists
  DWORD infoFlags;           // bit 0 information icon for altLabelId, bit 1 attach again
  SHORT altLabelId;          // string id of an alternate label, 0 for none
  SHORT flagSettingId;       // setting whose nonzero raw value selects the alternate label
};
static_assert(sizeof(Control) == 72, "Control record size");
static_assert(offsetof(Control, ruleNode) == 16, "Control: ruleNode after the parameter words");
static_assert(offsetof(Control, flags) == 48, "Control: flags offset");
static_assert(offsetof(Control, window) == 56, "Control: window offset");
static_assert(offsetof(Control, altLabelId) == 68, "Control: altLabelId offset");

struct Page {
  WORD pageId;         // also the resource id of the page's dialog template
  WORD featureIndex;   // rule-feature index (449 to 527)
  DWORD flags;         // PAGE_KIND_*
  const char *name;    // "QPD_IDD_..." or a file-dialog name
  Control *controls;   // the page's controls; none while the page has no control rows
  SHORT controlCount;
  WORD helpId;         // help context id of the page
  HWND window;         // the page's window while it exists
  DWORD shownAsDialog; // 1 while the page runs as a modal dialog
};
static_assert(sizeof(Page) == 48, "Page record size");
static_assert(offsetof(Page, controls) == 16, "Page: controls offset");
static_assert(offsetof(Page, window) == 32, "Page: window offset");

struct PageTable {
  SHORT count;
  Page *pages;
};
static_assert(sizeof(PageTable) == 16, "PageTable size");

struct RuleFeature {
  SHORT itemId;        // the setting the feature names, 0 for a page, control, alert or button
  WORD featureIndex;   // 1 to 1864
  DWORD reserved;      // zero
  const char *name;    // "QPD_..." or a button name
};
static_assert(sizeof(RuleFeature) == 16, "RuleFeature entry size");

struct RuleFeatureTable {
  SHORT count;
  const RuleFeature *entries;
};

struct Symbol {
  WORD itemId;          // setting id, 0 for options of features without a setting
  WORD featureIndex;    // rule-feature index of the group
  DWORD symbolValue;    // logical value, or option, bitmap or control id
  DWORD isSettingValue; // 1 when the entry names one option of one setting
  DWORD reserved;       // zero
  const char *name;
  ULONGLONG rawValue;   // raw value of the option
};
static_assert(sizeof(Symbol) == 32, "Symbol entry size");
static_assert(offsetof(Symbol, name) == 16, "Symbol: name offset");

struct SymbolTable {
  SHORT count;
  const Symbol *entries;
};

struct Alert {
  SHORT alertId;       // 385 to 448, the alert's rule-feature index
  WORD messageId;      // resource string id of the text
  WORD captionId;      // resource string id of the caption, 0 for the printer name
  WORD reserved;       // zero
  const char *name;    // "QPD_...Message"
  ULONGLONG reserved2; // zero
};
static_assert(sizeof(Alert) == 24, "Alert entry size");

struct AlertTable {
  WORD count;
  const Alert *entries;
};

// The template's tables. The page table is the pattern each context copies (with its
// controls); the others are shared by every context.
const PageTable *GetTemplatePageTable();
const RuleFeatureTable *GetTemplateRuleFeatureTable();
const SymbolTable *GetTemplateValueSymbolTable();
const SymbolTable *GetTemplateStringSymbolTable();
const AlertTable *GetTemplateAlertTable();

// Where a template control row's values come from, for listings: its dialog item id, type,
// link and extra data (empty texts where nothing is said).
struct ControlRowSources {
  const char *dlgItemId;
  const char *typeCode;
  const char *linkId;
  const char *extra;
};
// FALSE for a control that is not one of the template's rows.
BOOL GetControlRowSources(const Control *templateControl, ControlRowSources *out);

// Number of controls the page's dialog is designed with; -1 for an unknown page id.
int GetPageDesignedControlCount(WORD pageId);

// Rule features and symbols: always the template's tables; first match in table order,
// names compared case-sensitively byte by byte.
const RuleFeature *FindRuleFeatureByIndex(DWORD featureIndex);  // compared as 16-bit
const RuleFeature *FindRuleFeatureByName(const char *name);
// Value-symbol table first, then the string-id table; ids and values compared as 16-bit.
const Symbol *FindSymbolByValue(DWORD itemId, DWORD value);
const Symbol *FindSymbolByName(const char *name);

// Pages of the context (FindPageByName with no context: the template's pages).
Page *FindPageById(const DriverContext *ctx, DWORD pageId);
Page *FindPageByHwnd(const DriverContext *ctx, HWND window);
const Page *FindPageByName(const DriverContext *ctx, const char *name);

// Controls: of the given page, or with no page of every page of the context in order.
Control *GetControlAt(Page *page, int n);
Control *FindControlByDlgItem(const DriverContext *ctx, Page *page, DWORD dlgItemId);
Control *FindControlByHwnd(const DriverContext *ctx, Page *page, HWND window);
Control *FindControlById(const DriverContext *ctx, Page *page, DWORD controlId);
Control *FindControlByRuleName(const DriverContext *ctx, Page *page, const char *name);

// Alerts of the context, or of the template with no context.
int GetAlertCount(const DriverContext *ctx);
const Alert *GetAlertAt(const DriverContext *ctx, int n);
const Alert *FindAlertById(const DriverContext *ctx, DWORD alertId);
const Alert *FindAlertByName(const DriverContext *ctx, const char *name);
