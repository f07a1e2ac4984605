// korvhost available: the values of a setting that may be offered now on a printer, with
// their names in the availability table, and the value an administrator lock forces.
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_text.h"
#include "model/option_availability.h"
#include "platform/windows.h"
#include "settings_item.h"

// Full context kind 0: the stored device settings (installed options, locks) are loaded.
#define AVAILABLE_CONTEXT_KIND 0u

// The id of the setting with that key name, 0 when none has it.
static DWORD FindSettingByKey(DriverContext *ctx, const std::u16string &key) {
  // A context without an item list falls through to 0, which ShowAvailable treats as an unknown
  // key and does not look up.
  for (WORD i = 0; ctx->items != nullptr && i < ctx->items->count; ++i) {
    const DWORD id = static_cast<DWORD>(ctx->items->items[i].id);
    const WCHAR *name = GetItemKeyName(ctx, id);
    // Items without a key name are passed over, as comparing with a null pointer is undefined. The
    // match is exact, so case counts.
    if (name != nullptr && key == name) return id;
  }
  return 0;
}

// The first record of the row's list with that value.
static const AvailabilityValue *FindRecord(const AvailabilityRow *row, LONGLONG value) {
  for (ULONGLONG n = 0; row->values != nullptr && n < row->values->count; ++n) {
    // The result points into the row's own array, so it can be used only while the table is there.
    if (row->values->values[n].value == value) return &row->values->values[n];
  }
  return nullptr;
}

// Joins two sources: ListAllowedValues says which values may be offered now, and the availability
// row gives their names and flags. A key that is unknown, has no listed row or has a row without
// values ends with 1.
static int ShowAvailable(DriverContext *ctx, const char *key) {
  const DWORD id = FindSettingByKey(ctx, HostWide(key));
  const AvailabilityRow *row = id != 0 ? FindAvailabilityEntry(ctx, id, AVAIL_ROW_LISTED) : nullptr;
  if (row == nullptr || row->values == nullptr) {
    std::fprintf(stderr, "korvhost available: \"%s\" has no list of values that may be offered\n", key);
    return 1;
  }
  LONGLONG values[AVAILABILITY_MAX_VALUES] = {};
  DWORD count = 0;
  // Anything but 0 is a failure. The array has a fixed size, and the same limit is passed along
  // with it.
  if (ListAllowedValues(ctx, id, AVAILABILITY_MAX_VALUES, values, &count) != 0) {
    std::fprintf(stderr, "korvhost available: the values of \"%s\" cannot be listed\n", key);
    return 1;
  }
  // Shows how far the list is narrowed: "3 of 5 values" means the row has five records and three
  // may be offered now.
  std::printf("setting %u %s, row %s: %u of %u values\n", static_cast<unsigned>(id), key, row->name,
              static_cast<unsigned>(count), static_cast<unsigned>(row->values->count));
  for (DWORD i = 0; i < count; ++i) {
    // A value without a record in the row is still printed, with "?" for its name and no "(off)".
    const AvailabilityValue *record = FindRecord(row, values[i]);
    const bool off = record != nullptr && (record->flags & AVAIL_VALUE_OFF) != 0;
    std::printf("  %lld %s%s\n", static_cast<long long>(values[i]), record != nullptr ? record->name : "?",
                off ? " (off)" : "");
  }
  const AvailabilityValue *forced = GetLockForcedValue(ctx, id);
  if (forced != nullptr)
    std::printf("locked: %lld %s\n", static_cast<long long>(forced->value), forced->name);
  else
    std::printf("locked: no\n");
  return 0;
}

// Attaches the core before the context is made and detaches it last. After the attach there is one
// way out, so rc stays 1 unless ShowAvailable sets it.
static int RunAvailable(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  CoreProcessAttach();
  // Not const, because OpenPrinterW takes a pointer to writable characters.
  std::u16string name = HostWide(argv[1]);
  HANDLE printer = nullptr;
  int rc = 1;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    std::fprintf(stderr, "korvhost available: cannot open printer \"%s\" (%s)\n", argv[1], HostLastErrorText().c_str());
  } else {
    DriverContext *ctx =
        CreateContextEx(printer, printer, nullptr, AVAILABLE_CONTEXT_KIND, CTX_MODE_UI, 0, nullptr, nullptr);
    // A context may come back without a model; the settings cannot be listed from it, so this
    // counts as a failure too.
    if (ctx == nullptr || ctx->model == nullptr) {
      std::fprintf(stderr, "korvhost available: the model description of \"%s\" does not load, so no full context is made\n",
                   argv[1]);
    } else {
      rc = ShowAvailable(ctx, argv[2]);
    }
    // The context was made with the printer handle, so it is released before that handle is
    // closed.
    ReleaseContextEx(ctx, CTX_RELEASE_DESTROY);
    ClosePrinter(printer);
  }
  CoreProcessDetach();
  return rc;
}

// The command takes exactly two arguments, which is why RunAvailable reads argv[1] and argv[2]
// without looking at argc.
KORVHOST_COMMAND(available, "available", HOST_GROUP_PRINTER, "PRINTER KEY",
                 "the values of a setting (by key name) that may be offered now, with their table names, and the "
                 "value an administrator lock forces", 2, 2, RunAvailable);
