// The printer's plain values read in one spooler call for a reader of many, answering each
// name as the spooler's own read of it would.
#include "persistence/printer_values.h"

#include <cstring>

#include "platform/windows.h"
#include "services/memory.h"
#include "services/wide_text.h"

#define FIRST_GUESS_BYTES 32768u

static WCHAR FoldAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; }

// The hash of a name folded as above; false for a name with a character outside 7 bits,
// which is looked up by the spooler itself.
static bool AsciiNameHash(const WCHAR *name, DWORD chars, DWORD *hash) {
  DWORD h = 2166136261u;
  for (DWORD i = 0; i < chars; ++i) {
    if (name[i] >= 0x80) return false;
    h = (h ^ FoldAscii(name[i])) * 16777619u;
  }
  *hash = h;
  return true;
}

static DWORD NameChars(const PRINTER_ENUM_VALUESW &v) {
  DWORD chars = v.cbValueName / sizeof(WCHAR);
  while (chars > 0 && v.pValueName[chars - 1] == 0) --chars;
  return chars;
}

// Frees what was read; the next plain read of the pass reads the values again.
void DropPrinterValues(PrinterValues *stored) {
  FreeIfNotNull(stored->block);
  FreeIfNotNull(stored->slots);
  *stored = PrinterValues{};
}

// Reads every plain value once; the pass then reads from memory. Any failure leaves the
// values unusable, and each read goes to the spooler as before.
static void TakeValuesOnce(HANDLE printer, PrinterValues *stored) {
  // Tried first in a room most printers' values fit, then in the room the spooler asked for;
  // a value written between two calls makes the next one short: measured again.
  DWORD needed = FIRST_GUESS_BYTES, count = 0;
  DWORD error = ERROR_MORE_DATA;
  for (int attempt = 0; attempt < 4 && error == ERROR_MORE_DATA; ++attempt) {
    FreeIfNotNull(stored->block);
    stored->block = static_cast<BYTE *>(AllocForCopy(needed > 0 ? needed : 1));
    if (stored->block == nullptr) return;
    const DWORD size = needed;
    error = EnumPrinterDataExW(printer, u"PrinterDriverData", stored->block, size, &needed, &count);
  }
  if (error == ERROR_FILE_NOT_FOUND) {
    count = 0;  // no plain value at all: every read finds none
  } else if (error != ERROR_SUCCESS) {
    return;
  }
  DWORD slots = 16;
  while (slots < count * 2) slots *= 2;
  stored->slots = static_cast<DWORD *>(AllocZero(static_cast<SIZE_T>(slots) * sizeof(DWORD)));
  if (stored->slots == nullptr) return;
  stored->values = count > 0 ? reinterpret_cast<const PRINTER_ENUM_VALUESW *>(stored->block) : nullptr;
  stored->count = count;
  stored->slotMask = slots - 1;
  for (DWORD i = 0; i < count; ++i) {
    DWORD hash = 0;
    if (!AsciiNameHash(stored->values[i].pValueName, NameChars(stored->values[i]), &hash)) continue;
    DWORD at = hash & stored->slotMask;
    while (stored->slots[at] != 0) at = (at + 1) & stored->slotMask;
    stored->slots[at] = i + 1;
  }
  stored->usable = true;
}

void TakePrinterValues(HANDLE printer, PrinterValues *stored) {
  DropPrinterValues(stored);
  TakeValuesOnce(printer, stored);
  if (!stored->usable) DropPrinterValues(stored);
  stored->taken = true;  // tried once for the row, whatever came of it
}


// GetPrinterDataW's answer from the values read: false when they cannot tell (a name with a
// character outside 7 bits), else *rc and what the call would have set.
bool ReadStoredPrinterValue(const PrinterValues *stored, const WCHAR *name, BYTE *buffer, DWORD size, DWORD *needed,
                            DWORD *rc) {
  if (stored == nullptr || !stored->usable) return false;
  DWORD chars = static_cast<DWORD>(WideTextLength(name));
  DWORD hash = 0;
  if (!AsciiNameHash(name, chars, &hash)) return false;
  for (DWORD at = hash & stored->slotMask; stored->slots[at] != 0; at = (at + 1) & stored->slotMask) {
    const PRINTER_ENUM_VALUESW &v = stored->values[stored->slots[at] - 1];
    if (NameChars(v) != chars) continue;
    DWORD i = 0;
    while (i < chars && FoldAscii(v.pValueName[i]) == FoldAscii(name[i])) ++i;
    if (i != chars) continue;
    *needed = v.cbData;
    if (v.cbData > size || (buffer == nullptr && v.cbData > 0)) {
      *rc = ERROR_MORE_DATA;
    } else {
      if (v.cbData > 0) std::memcpy(buffer, v.pData, v.cbData);
      *rc = ERROR_SUCCESS;
    }
    return true;
  }
  *rc = ERROR_FILE_NOT_FOUND;
  return true;
}

DWORD ReadPrinterValue(HANDLE printer, const PrinterValues *values, LPCWSTR name, BYTE *buffer, DWORD size,
                       DWORD *needed) {
  DWORD rc = ERROR_INVALID_PARAMETER, got = 0;
  if (!ReadStoredPrinterValue(values, name, buffer, size, &got, &rc)) {
    DWORD type = 0;
    rc = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, buffer, size, &got);
  }
  if (needed != nullptr) *needed = got;
  return rc;
}
