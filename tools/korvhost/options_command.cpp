// korvhost trays and options: the device page's tray list as it is filled (each tray's
// option value, index and per-tray settings) and the installed-option rows, with a toggle
// of one option that prints each setting it changed.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "model/feature_lookup.h"
#include "modules/installed_options.h"
#include "modules/tray_index.h"
#include "settings_item.h"
#include "static_tables.h"

// A context that reads the printer's stored settings.
#define OPTIONS_CONTEXT_KIND 0u
// The tray list's work setting, whose feature lists the trays.
#define TRAY_LIST_SETTING 1547u
// Capacity of the row array in RunTrays. The printing loop stops at this number as well as at the
// returned count, so a count of 70 would print 64 rows and never read past the array.
#define TRAY_ROWS_SHOWN 64u

namespace {

// Snapshot of the raw value of each setting in the context, in item order: values[i] belongs to
// ctx->items->items[i]. RunOptions relies on that order to compare two snapshots. A context
// without an item list gives an empty vector.
std::vector<ULONGLONG> RawValues(DriverContext *ctx) {
  std::vector<ULONGLONG> values;
  if (ctx->items == nullptr || ctx->items->items == nullptr) return values;
  for (WORD i = 0; i < ctx->items->count; ++i)
    values.push_back(GetSettingRaw(ctx, static_cast<DWORD>(ctx->items->items[i].id), nullptr));
  return values;
}

int RunTrays(int argc, char **argv) {
  if (argc != 2) return HostUsageError("trays", "takes the printer alone");
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("trays", argv[1], OPTIONS_CONTEXT_KIND, [&](DriverContext *ctx) {
    const void *feature = FindFeatureNode(TRAY_LIST_SETTING, ctx);
    // A model without the tray feature is a valid answer, so the command reports it and still ends
    // with 0.
    if (feature == nullptr) {
      std::printf("no tray list: the model has no feature for setting %u\n", TRAY_LIST_SETTING);
      return 0;
    }
    TrayListRow rows[TRAY_ROWS_SHOWN];
    const DWORD listed = ListInstalledTrays(ctx, feature, rows, TRAY_ROWS_SHOWN);
    std::printf("%u trays listed\n", static_cast<unsigned>(listed));
    for (DWORD r = 0; r < listed && r < TRAY_ROWS_SHOWN; ++r) {
      // Cleared for each row, so nothing read for one tray carries over to the next.
      TraySettings t{};
      // The settings are looked up by the row's index, not by its option value. A tray without
      // them is still listed, with the shorter line.
      if (!ReadTraySettings(ctx, rows[r].index, &t)) {
        std::printf("tray %u: index %u (no per-tray settings)\n", static_cast<unsigned>(rows[r].optionValue),
                    static_cast<unsigned>(rows[r].index));
        continue;
      }
      std::printf("tray %u: index %u present %ld paper %ld direction %ld media %ld lock %ld\n",
                  static_cast<unsigned>(rows[r].optionValue), static_cast<unsigned>(rows[r].index),
                  static_cast<long>(t.present), static_cast<long>(t.paper), static_cast<long>(t.direction),
                  static_cast<long>(t.media), static_cast<long>(t.lock));
    }
    return 0;
  });
}

int RunOptions(int argc, char **argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "toggle") == 0))
    return HostUsageError("options", "takes the printer and, optionally, toggle ID");
  // 0 means that no toggle was asked for; the check below refuses 0 as an id, so the two cannot be
  // confused.
  long toggle = 0;
  if (argc == 4) {
    char *end = nullptr;
    toggle = std::strtol(argv[3], &end, 10);
    // The whole word must be a number from 1 to 65535: "12x" stops at the x, an empty word leaves
    // end at its start, and 70000 is out of range.
    if (end == argv[3] || *end != 0 || toggle <= 0 || toggle > 0xFFFF)
      return HostUsageError("options", "\"%s\" is no option id", argv[3]);
  }
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("options", argv[1], OPTIONS_CONTEXT_KIND, [&](DriverContext *ctx) {
    if (toggle != 0) {
      // Must be taken before the toggle, which changes the settings in this same context.
      const std::vector<ULONGLONG> before = RawValues(ctx);
      const DWORD flags = ToggleInstalledOption(ctx, static_cast<DWORD>(toggle));
      const std::vector<ULONGLONG> after = RawValues(ctx);
      std::printf("toggle %ld:%s%s%s\n", toggle, (flags & OPTION_FLAG_CHANGED) != 0 ? "" : " nothing changed",
                  (flags & OPTION_FLAG_REDRAW_OPTIONS) != 0 ? " redraw" : "",
                  (flags & OPTION_FLAG_REBUILD_TRAYS) != 0 ? " rebuild trays" : "");
      // Compares by position and stops at the shorter snapshot. Without an item list both are
      // empty, so ctx->items is not touched here.
      for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
          std::printf("  %u: %llu -> %llu\n", static_cast<unsigned>(ctx->items->items[i].id),
                      static_cast<unsigned long long>(before[i]), static_cast<unsigned long long>(after[i]));
    }
    // Printed after any toggle, so the rows show the new state. The table ends at the row whose
    // option id is 0.
    for (const OptionDependencyRow *row = GetOptionDependencyTable(0); row != nullptr && row->optionId != 0; ++row)
      std::printf("option %u: installed %d greyed %d\n", static_cast<unsigned>(row->optionId),
                  IsOptionRowInstalled(ctx, row) ? 1 : 0, IsOptionRowGreyed(ctx, row) ? 1 : 0);
    return 0;
  });
}

}  // namespace

KORVHOST_COMMAND(trays, "trays", HOST_GROUP_PRINTER, "PRINTER",
                 "print the device page's tray list as it is filled: each tray's option value, index and "
                 "per-tray presence, paper, direction, media and lock (an index past 31 has none)",
                 1, 1, RunTrays);
KORVHOST_COMMAND(options, "options", HOST_GROUP_PRINTER, "PRINTER [toggle ID]",
                 "print each installed-option row (id, installed, greyed); with toggle, switch the option "
                 "as a click on the device page does and print each setting changed",
                 1, 3, RunOptions);
