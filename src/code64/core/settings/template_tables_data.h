// The generated rows of the template tables and their indexes, as the lookups see them.
#pragma once

#include <template_tables.h>

#define SYMBOL_INDEX_COUNT (TEMPLATE_VALUE_SYMBOL_COUNT + TEMPLATE_STRING_SYMBOL_COUNT)

// Designed control count of a page.
struct PageDesign {
  WORD pageId;
  SHORT controlCount;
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
extern const PageDesign *const g_pageDesigns;
extern const Alert *const g_alertRows;
