// The generated rows of the template tables and their indexes, as the lookups see them.
#pragma once

#include <template_tables.h>

#define SYMBOL_INDEX_COUNT (TEMPLATE_VALUE_SYMBOL_COUNT + TEMPLATE_STRING_SYMBOL_COUNT)

// Designed control count of a page.
struct PageDesign {
  WORD pageId;
  SHORT controlCount;
};

// One control row as authored: the template's Control without the fields a page writes,
// with the id of the setting it edits (0 for none) in place of the item.
struct ControlRow {
  SHORT controlId;
  WORD dlgItemId;
  WORD typeCode;
  WORD tipId;
  WORD helpId;
  WORD infoId;
  SHORT linkId;
  SHORT builtInFunc;
  WORD settingId;
  DWORD flags;
  const void *extra;  // tagged extra data (a WORD list or a SpinTargetList), or none
  SHORT altLabelId;
  SHORT flagSettingId;
};

// Indexes into the source texts of a row's dialog item id, type, link and extra data.
struct ControlRowSource {
  BYTE dlgItemId;
  BYTE typeCode;
  BYTE linkId;
  BYTE extra;
};

// Byte-wise comparison of two names, as strcmp orders them.
constexpr int CompareNames(const char *a, const char *b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int>(static_cast<unsigned char>(*a)) - static_cast<int>(static_cast<unsigned char>(*b));
}

// Key of the value lookup: item id and value, each as 16-bit.
constexpr DWORD SymbolValueKey(DWORD itemId, DWORD value) {
  return ((itemId & 0xFFFFu) << 16) | (value & 0xFFFFu);
}
constexpr DWORD SymbolValueKey(const Symbol &s) { return SymbolValueKey(s.itemId, s.symbolValue); }

// Rule features in stored order; positions by feature index (0xFFFF for none); positions
// sorted by name.
extern const RuleFeature *const g_ruleFeatureRows;
extern const WORD *const g_ruleFeatureByIndex;
extern const WORD *const g_ruleFeatureNameOrder;

// Symbol positions count the value-symbol table first, then the string-id table. The
// name order sorts by (name, position), the value order by (SymbolValueKey, position).
extern const Symbol *const g_valueSymbolRows;
extern const Symbol *const g_stringSymbolRows;
extern const WORD *const g_symbolNameOrder;
extern const WORD *const g_symbolValueOrder;

extern const Page *const g_pageRows;
// The authored control rows and each page's first row in page order (then the count);
// the template's Control records made from them, which the page rows point at.
extern const ControlRow *const g_controlRows;
extern const WORD *const g_pageControlStart;
extern Control g_templateControls[CONTROL_ROW_COUNT];
extern const ControlRowSource *const g_controlRowSources;
extern const char *const *const g_controlSourceTexts;
extern const PageDesign *const g_pageDesigns;
extern const Alert *const g_alertRows;
