// Printer data: plain values (the key "PrinterDriverData") and keyed values, with the
// spooler's result codes and size rules.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/kernel.h"
#include "platform_test/spooler_controls.h"
#include "spooler/spool_internal.h"
#include "spooler/state_file.h"

using korvplat::PrinterHandleInfo;
using korvplat::PrinterRecord;
using korvplat::PrinterValueRecord;

namespace {

// At most one watcher is held, and a later registration replaces it. SetValue and DeleteValue ask
// it before they change a record; reads do not.
KorvPrinterDataWatcher g_watcher = nullptr;
void *g_watcherContext = nullptr;

// The watcher's answer to a change (ERROR_SUCCESS without one).
DWORD AskWatcher(DWORD operation, const std::u16string &key, LPCWSTR name, DWORD type, const BYTE *data,
                 DWORD size) {
  // Copied once so that the null test and the call use the same pointer.
  KorvPrinterDataWatcher watcher = g_watcher;
  return watcher != nullptr ? watcher(g_watcherContext, operation, key.c_str(), name, type, data, size)
                            : ERROR_SUCCESS;
}

// The printer behind a handle; an error code when there is none.
DWORD PrinterOf(HANDLE handle, PrinterHandleInfo *info, PrinterRecord *printer) {
  // Callers pass a null printer when they need only the name and access rights, which spares
  // loading a copy of the record. A handle whose printer can't be loaded counts as invalid.
  if (!korvplat::GetPrinterHandleInfo(handle, info)) return ERROR_INVALID_HANDLE;
  if (printer != nullptr && !korvplat::LoadPrinterRecord(info->name, printer)) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

// Serves both the plain and the keyed read. It looks the value up in the shared stored printer
// instead of a copy, and a bad handle is reported ahead of bad pointers.
DWORD GetValue(HANDLE handle, const std::u16string &key, LPCWSTR name, LPDWORD type, LPBYTE data, DWORD size,
               LPDWORD needed) {
  PrinterHandleInfo info;
  DWORD error = PrinterOf(handle, &info, nullptr);
  if (error != ERROR_SUCCESS) return error;
  std::shared_ptr<const korvplat::StoredPrinter> p = korvplat::SharedStoredPrinter(info.name);
  if (p == nullptr) return ERROR_INVALID_HANDLE;
  if (name == nullptr || needed == nullptr) return ERROR_INVALID_PARAMETER;
  const PrinterValueRecord *v = korvplat::FindStoredValue(*p, key, name);
  if (v == nullptr) return ERROR_FILE_NOT_FOUND;
  *needed = static_cast<DWORD>(v->data.size());
  if (type != nullptr) *type = v->type;
  // Size and type are already set here, so a call with null data and size 0 works as a size query.
  // An empty value succeeds even with null data and gives a size of 0.
  if (v->data.size() > size || (data == nullptr && !v->data.empty())) return ERROR_MORE_DATA;
  if (!v->data.empty()) std::memcpy(data, v->data.data(), v->data.size());
  return ERROR_SUCCESS;
}

// Carries the new value through the untyped argument of ChangePrinterRecord to ApplySetValue.
struct SetValueArg {
  PrinterValueRecord value;
};

// Overwrites the first value whose key and name match without regard to case, or appends a new
// one. A match keeps its place and its stored spelling: writing "FOO" over "foo" changes type and
// data, but the name stays "foo".
DWORD ApplySetValue(PrinterRecord *p, void *argPtr) {
  SetValueArg *arg = static_cast<SetValueArg *>(argPtr);
  for (auto &v : p->values) {
    if (korvplat::SameNameNoCase(v.key, arg->value.key) && korvplat::SameNameNoCase(v.name, arg->value.name)) {
      v.type = arg->value.type;
      v.data = arg->value.data;
      return ERROR_SUCCESS;
    }
  }
  p->values.push_back(arg->value);
  return ERROR_SUCCESS;
}

// Handle, parameters and access rights are checked before the watcher is asked, so it hears only
// of changes that passed them.
DWORD SetValue(HANDLE handle, const std::u16string &key, LPCWSTR name, DWORD type, const BYTE *data, DWORD size) {
  PrinterHandleInfo info;
  DWORD error = PrinterOf(handle, &info, nullptr);
  if (error != ERROR_SUCCESS) return error;
  if (name == nullptr || (data == nullptr && size > 0)) return ERROR_INVALID_PARAMETER;
  if (!(info.access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  // Asked ahead of the change, so a refusal leaves the record untouched and its code goes straight
  // back to the caller.
  error = AskWatcher(KORV_PRINTER_DATA_SET, key, name, type, data, size);
  if (error != ERROR_SUCCESS) return error;
  SetValueArg arg;
  arg.value.key = key;
  arg.value.name = name;
  arg.value.type = type;
  // With size 0 the value is stored empty, whether or not data is null.
  if (size > 0) arg.value.data.assign(data, data + size);
  error = korvplat::ChangePrinterRecord(info.name, false, ApplySetValue, &arg);
  // The change looks the printer up by name. The caller passed a handle, so an unknown name is
  // reported as an invalid handle.
  return error == ERROR_INVALID_PRINTER_NAME ? ERROR_INVALID_HANDLE : error;
}

struct DeleteValueArg {
  std::u16string key;
  std::u16string name;
};

// Removes only the first match. Returning right after the erase also keeps the loop from using an
// index that has shifted.
DWORD ApplyDeleteValue(PrinterRecord *p, void *argPtr) {
  DeleteValueArg *arg = static_cast<DeleteValueArg *>(argPtr);
  for (size_t i = 0; i < p->values.size(); ++i) {
    if (korvplat::SameNameNoCase(p->values[i].key, arg->key) && korvplat::SameNameNoCase(p->values[i].name, arg->name)) {
      p->values.erase(p->values.begin() + static_cast<long>(i));
      return ERROR_SUCCESS;
    }
  }
  // A missing value is an error here, whereas ApplySetValue adds it.
  return ERROR_FILE_NOT_FOUND;
}

DWORD DeleteValue(HANDLE handle, const std::u16string &key, LPCWSTR name) {
  PrinterHandleInfo info;
  DWORD error = PrinterOf(handle, &info, nullptr);
  if (error != ERROR_SUCCESS) return error;
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  if (!(info.access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
  // Existence is tested only later, in ApplyDeleteValue, so the watcher can be asked about a value
  // that isn't there.
  error = AskWatcher(KORV_PRINTER_DATA_DELETE, key, name, 0, nullptr, 0);
  if (error != ERROR_SUCCESS) return error;
  DeleteValueArg arg{key, name};
  error = korvplat::ChangePrinterRecord(info.name, false, ApplyDeleteValue, &arg);
  return error == ERROR_INVALID_PRINTER_NAME ? ERROR_INVALID_HANDLE : error;
}

// EnumPrinterKeyW does not use this test, because an empty key there means the root.
bool ValidKey(LPCWSTR key) { return key != nullptr && key[0] != 0; }

}  // namespace

// Passing a null watcher turns the asking off, and changes then go ahead unasked.
KORVAPI void WINAPI KorvWatchPrinterData(KorvPrinterDataWatcher watcher, void *context) {
  g_watcherContext = context;
  g_watcher = watcher;
}

KORVAPI DWORD WINAPI GetPrinterDataW(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                                     LPDWORD needed) {
  // Plain values live in the same list as keyed ones, so GetPrinterDataExW with this key reads the
  // same value.
  return GetValue(printer, korvplat::kPrinterDriverDataKey, valueName, type, data, size, needed);
}

KORVAPI DWORD WINAPI SetPrinterDataW(HANDLE printer, LPCWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  return SetValue(printer, korvplat::kPrinterDriverDataKey, valueName, type, data, size);
}

KORVAPI DWORD WINAPI DeletePrinterDataW(HANDLE printer, LPCWSTR valueName) {
  return DeleteValue(printer, korvplat::kPrinterDriverDataKey, valueName);
}

KORVAPI DWORD WINAPI GetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, LPDWORD type,
                                       LPBYTE data, DWORD size, LPDWORD needed) {
  // A bad handle takes precedence over a bad key, which is why the handle is looked up even though
  // the call fails either way.
  if (!ValidKey(keyName)) return korvplat::GetPrinterHandleInfo(printer, nullptr) ? ERROR_INVALID_PARAMETER
                                                                                   : ERROR_INVALID_HANDLE;
  return GetValue(printer, keyName, valueName, type, data, size, needed);
}

KORVAPI DWORD WINAPI SetPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName, DWORD type,
                                       LPBYTE data, DWORD size) {
  // Here the key is tested first: an empty key with a bad handle gives ERROR_INVALID_PARAMETER,
  // unlike in GetPrinterDataExW.
  if (!ValidKey(keyName)) return ERROR_INVALID_PARAMETER;
  return SetValue(printer, keyName, valueName, type, data, size);
}

KORVAPI DWORD WINAPI DeletePrinterDataExW(HANDLE printer, LPCWSTR keyName, LPCWSTR valueName) {
  if (!ValidKey(keyName)) return ERROR_INVALID_PARAMETER;
  return DeleteValue(printer, keyName, valueName);
}

// The index counts only the plain values, in stored order, and the record is loaded afresh on each
// call. Deleting while counting up therefore skips values: with three of them, deleting index 0
// and then asking for index 1 yields the original third.
KORVAPI DWORD WINAPI EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD nameSize,
                                      LPDWORD nameNeeded, LPDWORD type, LPBYTE data, DWORD dataSize,
                                      LPDWORD dataNeeded) {
  PrinterHandleInfo info;
  PrinterRecord p;
  DWORD error = PrinterOf(printer, &info, &p);
  if (error != ERROR_SUCCESS) return error;
  if (nameNeeded == nullptr || dataNeeded == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<const PrinterValueRecord *> plain;
  for (const auto &v : p.values) {
    if (korvplat::SameNameNoCase(v.key, korvplat::kPrinterDriverDataKey)) plain.push_back(&v);
  }
  // Tested before the size query below, so a printer without plain values gives
  // ERROR_NO_MORE_ITEMS even there.
  if (index >= plain.size()) return ERROR_NO_MORE_ITEMS;
  if (nameSize == 0 && dataSize == 0) {
    // The sizes that hold every value.
    size_t maxName = 0, maxData = 0;
    for (const auto *v : plain) {
      // The two maxima are independent and may come from different values. "A" with 20 data bytes
      // and "Long" with 2 give a name size of (4 + 1) * 2 = 10 and a data size of 20.
      maxName = std::max(maxName, (v->name.size() + 1) * sizeof(WCHAR));
      maxData = std::max(maxData, v->data.size());
    }
    *nameNeeded = static_cast<DWORD>(maxName);
    *dataNeeded = static_cast<DWORD>(maxData);
    return ERROR_MORE_DATA;
  }
  const PrinterValueRecord *v = plain[index];
  DWORD nameBytes = static_cast<DWORD>((v->name.size() + 1) * sizeof(WCHAR));
  *nameNeeded = nameBytes;
  *dataNeeded = static_cast<DWORD>(v->data.size());
  if (type != nullptr) *type = v->type;
  // Name and data are copied together or not at all; the sizes and type set above remain valid for
  // a retry.
  if (valueName == nullptr || nameSize < nameBytes || v->data.size() > dataSize || (data == nullptr && !v->data.empty()))
    return ERROR_MORE_DATA;
  std::memcpy(valueName, v->name.c_str(), nameBytes);
  if (!v->data.empty()) std::memcpy(data, v->data.data(), v->data.size());
  return ERROR_SUCCESS;
}

// Works in two passes over the same snapshot: one adds up the size, the other writes with the same
// rounding. A change to the layout must be made in both.
KORVAPI DWORD WINAPI EnumPrinterDataExW(HANDLE printer, LPCWSTR keyName, LPBYTE values, DWORD size, LPDWORD needed,
                                        LPDWORD count) {
  PrinterHandleInfo info;
  DWORD error = PrinterOf(printer, &info, nullptr);
  if (error != ERROR_SUCCESS) return error;
  if (!ValidKey(keyName) || needed == nullptr || count == nullptr) return ERROR_INVALID_PARAMETER;
  *needed = 0;
  *count = 0;
  std::shared_ptr<const korvplat::StoredPrinter> p = korvplat::SharedStoredPrinter(info.name);
  if (p == nullptr) return ERROR_INVALID_HANDLE;
  const std::u16string key(keyName);
  // The backslash keeps a key such as "FooBar" from passing as a subkey of "Foo".
  const std::u16string subkeys = key + u"\\";
  // The values the reads answer: the first of each name in the key, in the stored order.
  std::vector<const PrinterValueRecord *> found;
  bool exists = false;
  const std::vector<PrinterValueRecord> &stored = p->record.values;
  for (size_t i = 0; i < stored.size(); ++i) {
    const PrinterValueRecord &v = stored[i];
    if (!korvplat::SameNameNoCase(v.key, key)) {
      // A key that has only subkeys still exists. It then succeeds with 0 values and 0 bytes, even
      // with a null buffer.
      if (!exists && korvplat::StartsWithNoCase(v.key, subkeys)) exists = true;
      continue;
    }
    exists = true;
    // The flags run parallel to the stored values, index by index, and a later duplicate of a name
    // is left out.
    if (p->firstOfName[i] != 0) found.push_back(&v);
  }
  if (!exists) return ERROR_FILE_NOT_FOUND;
  // The records first, then each name and its data, each on an 8-byte boundary.
  size_t bytes = found.size() * sizeof(PRINTER_ENUM_VALUESW);
  for (const PrinterValueRecord *v : found) {
    // Adding 7 and clearing the low three bits rounds up to a multiple of 8. With a 32-byte
    // record, the name "Ab" and 5 data bytes: 32 + 6 = 38, rounded to 40, plus 5 = 45.
    bytes = (bytes + 7) & ~size_t{7};
    bytes += (v->name.size() + 1) * sizeof(WCHAR);
    bytes = (bytes + 7) & ~size_t{7};
    bytes += v->data.size();
  }
  // Must come before the cast, as a larger sum would be cut off in the DWORD.
  if (bytes > 0xFFFFFFFFu) return ERROR_NOT_ENOUGH_MEMORY;
  *needed = static_cast<DWORD>(bytes);
  if (size < bytes || (values == nullptr && bytes > 0)) return ERROR_MORE_DATA;
  auto *records = reinterpret_cast<PRINTER_ENUM_VALUESW *>(values);
  size_t at = found.size() * sizeof(PRINTER_ENUM_VALUESW);
  for (size_t i = 0; i < found.size(); ++i) {
    const PrinterValueRecord &v = *found[i];
    // Filled locally and copied in with memcpy, so the write doesn't depend on how the caller's
    // buffer is aligned.
    PRINTER_ENUM_VALUESW record{};
    const size_t nameBytes = (v.name.size() + 1) * sizeof(WCHAR);
    at = (at + 7) & ~size_t{7};
    record.pValueName = reinterpret_cast<LPWSTR>(values + at);
    record.cbValueName = static_cast<DWORD>(nameBytes);
    std::memcpy(values + at, v.name.c_str(), nameBytes);
    at = (at + nameBytes + 7) & ~size_t{7};
    record.dwType = v.type;
    record.cbData = static_cast<DWORD>(v.data.size());
    // An empty value gets an address too, so readers must go by cbData and not by a null pointer.
    record.pData = values + at;
    if (!v.data.empty()) std::memcpy(values + at, v.data.data(), v.data.size());
    at += v.data.size();
    std::memcpy(&records[i], &record, sizeof(record));
  }
  *count = static_cast<DWORD>(found.size());
  return ERROR_SUCCESS;
}

// Keys have no records of their own; they are derived from the keys of the stored values. A key
// other than the root exists only while some value lies in it or below it.
KORVAPI DWORD WINAPI EnumPrinterKeyW(HANDLE printer, LPCWSTR keyName, LPWSTR subkeys, DWORD size, LPDWORD needed) {
  PrinterHandleInfo info;
  PrinterRecord p;
  DWORD error = PrinterOf(printer, &info, &p);
  if (error != ERROR_SUCCESS) return error;
  if (keyName == nullptr || needed == nullptr) return ERROR_INVALID_PARAMETER;
  // Trailing backslashes are dropped next, so "Foo\" means "Foo" and a lone "\" means the root.
  std::u16string parent = keyName;
  while (!parent.empty() && parent.back() == u'\\') parent.pop_back();
  // The root exists even when the printer has no values.
  bool exists = parent.empty();
  std::vector<std::u16string> children;
  std::set<std::u16string> seen;
  for (const auto &v : p.values) {
    std::u16string rest;
    if (parent.empty()) {
      rest = v.key;
    } else if (korvplat::SameNameNoCase(v.key, parent)) {
      exists = true;
      // A value directly in the parent proves that the key exists but names no child.
      continue;
    } else if (korvplat::StartsWithNoCase(v.key, parent + u"\\")) {
      exists = true;
      rest = v.key.substr(parent.size() + 1);
    } else {
      continue;
    }
    // Only the next level is kept: for parent "A", the key "A\B\C" leaves "B\C" and gives "B".
    // Without a further backslash, find returns npos and the whole rest is taken.
    std::u16string child = rest.substr(0, rest.find(u'\\'));
    // The set holds folded names, so spellings that differ only in case give one child. The
    // separate vector keeps the first spelling and the stored order, which the sorted set would
    // lose.
    if (!child.empty() && seen.insert(korvplat::FoldName(child)).second) children.push_back(child);
  }
  if (!exists) return ERROR_FILE_NOT_FOUND;
  std::u16string list;
  for (const auto &c : children) {
    list += c;
    list += u'\0';
  }
  list += u'\0';
  // An empty list still ends in two terminators, 4 bytes in all. The children "B" and "CD" take 2
  // + 3 + 1 = 6 characters, or 12 bytes.
  if (children.empty()) list += u'\0';
  DWORD bytes = static_cast<DWORD>(list.size() * sizeof(WCHAR));
  *needed = bytes;
  if (subkeys == nullptr || size < bytes) return ERROR_MORE_DATA;
  // Copied by byte count because the list has terminators inside it, where a string copy would
  // stop.
  std::memcpy(subkeys, list.data(), bytes);
  return ERROR_SUCCESS;
}
