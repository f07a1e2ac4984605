// korvhost colour-profiles, free-size-limits and free-size: the registered colour profiles of
// a printer's per-user store (added and deleted through the module's requests, each file
// checked as a printer profile), the custom-size limits per tray and orientation before and
// after their rounding to the display unit, and one user custom size set as the dialog sets it.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_context.h"
#include "host_text.h"
#include "modules/modules.h"
#include "persistence/free_size_slots.h"
#include "services/core_build.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/free_size_limits.h"
#include "settings/generated/setting_ids.h"
#include "settings/length_units.h"
#include "settings/module_dispatch.h"
#include "settings_item.h"
#include "static_tables.h"
#include "template_tables.h"

namespace {

// The whole text must be a number: "" and "12x" fail. *value is written even then, so callers look
// at it only after a true result.
bool ParseLong(const char *text, long *value) {
  char *end = nullptr;
  *value = std::strtol(text, &end, 10);
  return end != text && *end == 0;
}

// The pages the profile requests work on. The sample model binds no settings to the entry
// edits of page 4011 and has no mode list 2256 on page 4010, so the command gives the context
// a page table of its own for its run: the list bound to qdmColorMatchingMode, the name and
// path edits to two text settings (wdmPresetComment and wdmOvlPath), as a model would.
class ProfilePages {
 public:
  // Builds the page table in three steps, controls, then pages, then the table, because each step
  // stores pointers into the one before.
  explicit ProfilePages(DriverContext *ctx) : ctx_(ctx) {
    const struct {
      WORD page, item;
      DWORD setting;
    } rows[] = {{4010, 2256, kQdmColorMatchingMode}, {4011, 2823, kWdmPresetComment}, {4011, 2825, kWdmOvlPath}};
    // Rows are grouped by page number: page 4010 gets one control and page 4011 two, which makes a
    // table of two pages.
    for (const auto &row : rows) {
      Control control{};
      control.dlgItemId = row.item;
      control.item = FindItemById(ctx, row.setting);
      controls_[row.page].push_back(control);
    }
    // Pointers to the controls are taken only now that their vectors have stopped growing; a later
    // push_back could move the controls and leave a page pointing at freed memory.
    for (auto &entry : controls_) {
      Page page{};
      page.pageId = entry.first;
      page.controls = entry.second.data();
      page.controlCount = static_cast<SHORT>(entry.second.size());
      pages_.push_back(page);
    }
    table_.count = static_cast<SHORT>(pages_.size());
    table_.pages = pages_.data();
    // The context uses this table until the destructor puts the old pointer back, so the object
    // has to live through the module requests and end before the context does.
    saved_ = ctx->pages;
    ctx->pages = &table_;
  }
  ~ProfilePages() { ctx_->pages = saved_; }
  // Writes the text through the setting's catalogue item, as the name and path are strings and not
  // raw numbers.
  void Set(DWORD setting, const std::u16string &text) { SetItemString(ctx_, FindItemById(ctx_, setting), text.c_str()); }

 private:
  DriverContext *ctx_;
  std::map<WORD, std::vector<Control>> controls_;
  std::vector<Page> pages_;
  // Points into pages_, whose entries point into controls_, so a copy of the object would still
  // refer to the original's members.
  PageTable table_{};
  PageTable *saved_ = nullptr;
};

void PrintProfiles(DriverContext *ctx) {
  std::printf("CmmCount %u, CmmDefault %d, CmmMax %u\n", GetCmmCount(ctx), static_cast<int>(GetCmmDefault(ctx)),
              GetCmmMax(ctx));
  const std::u16string store = GetUserStorePath(ctx);
  for (UINT n = 0; n < GetCmmCount(ctx); ++n) {
    WCHAR section[64], name[CMM_ENTRY_CHARS] = {}, path[CMM_ENTRY_CHARS] = {};
    FormatColorMatchingSection(ctx, section, 64, static_cast<INT>(n));
    // An absent key reads as the empty default, so an entry with no name or path still prints a
    // row, and its path still goes through the profile check.
    ReadIniString(section, u"qdmColorMatchingMode", u"", name, CMM_ENTRY_CHARS, store.c_str());
    ReadIniString(section, u"wdmColorProfilePath", u"", path, CMM_ENTRY_CHARS, store.c_str());
    std::printf("%u: %s  %s  %s\n", n, HostUtf8(name).c_str(), HostUtf8(path).c_str(),
                IsValidPrinterIccProfile(path) ? "profile ok" : "not a printer profile");
  }
}

int RunColourProfiles(int argc, char **argv) {
  // The argument count is part of each test, so "add" without a path matches no form and ends in
  // the usage error.
  const bool add = argc == 5 && std::strcmp(argv[2], "add") == 0;
  const bool del = argc == 4 && std::strcmp(argv[2], "delete") == 0;
  const bool check = argc == 4 && std::strcmp(argv[2], "check") == 0;
  if (argc != 2 && !add && !del && !check)
    return HostUsageError("colour-profiles", "give nothing, add NAME PATH, delete N or check PATH after the printer");
  // Checking looks at the file alone, so it returns before the machine check and does not open the
  // printer named in argv[1].
  if (check) {
    const std::u16string path = HostWide(argv[3]);
    std::printf("%s: %s\n", argv[3], IsValidPrinterIccProfile(path.c_str()) ? "profile ok" : "not a printer profile");
    return 0;
  }
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("colour-profiles", argv[1], 0, [&](DriverContext *ctx) {
    // Must stand before the settings are filled and the requests sent. It goes out of scope when
    // the callback returns, which gives the context its own pages back.
    ProfilePages pages(ctx);
    if (add) {
      pages.Set(kWdmPresetComment, HostWide(argv[3]));
      pages.Set(kWdmOvlPath, HostWide(argv[4]));
      const UINT before = GetCmmCount(ctx);
      // Taken before the request because a successful add can itself fill the list: with a maximum
      // of 10 and 9 entries, the add makes 10, and a later test would call it refused.
      const bool full = before >= GetCmmMax(ctx);
      SendModuleRequest(ctx, 111);
      if (full) {
        std::printf("refused: 10079\n");
        PrintProfiles(ctx);
        return 1;
      }
      // The request's outcome is read from the count: if there was room and the count did not
      // grow, the entry was not stored.
      if (GetCmmCount(ctx) == before) {
        std::fprintf(stderr, "korvhost colour-profiles: the per-user store could not be written\n");
        return 1;
      }
    } else if (del) {
      long n = 0;
      if (!ParseLong(argv[3], &n) || n < 0 || n >= static_cast<long>(GetCmmCount(ctx)))
        return HostUsageError("colour-profiles", "\"%s\" is no entry of the list", argv[3]);
      // Registered profiles are chosen by the raw value 200 plus their index, so entry 0 is 200
      // and entry 3 is 203. Request 112 is given no index of its own, so this has to come first.
      SetSettingRaw(ctx, kQdmColorMatchingMode, 200u + static_cast<ULONGLONG>(n));
      SendModuleRequest(ctx, 112);
    }
    PrintProfiles(ctx);
    return 0;
  });
}

// The result follows the context's display unit, which must be set beforehand. A length of 12000
// is 10 inches: 1000 in 1/100 inch, 2540 in 1/10 mm.
long Shown(DriverContext *ctx, LONG length) { return static_cast<long>(GetLengthForDisplay(ctx, 0, length)); }

int RunFreeSizeLimits(int argc, char **argv) {
  const bool inch = argc == 3 && std::strcmp(argv[2], "inch") == 0;
  if (argc == 3 && !inch && std::strcmp(argv[2], "mm") != 0)
    return HostUsageError("free-size-limits", "the unit is mm or inch");
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("free-size-limits", argv[1], 0, [&](DriverContext *ctx) {
    // Set before the limits are fetched, since both their rounding and the shown figures depend on
    // it. Without a unit argument it is mm.
    SetSettingRaw(ctx, kQdmDspUnit, inch ? 1 : 0);
    const FreeSizeLimitRow *row = FindModelFreeSizeLimitTable(ctx);
    std::printf("limit table: %s; unit %s; lengths in 1/1200 inch, shown in %s\n",
                row != nullptr ? "the model's" : "built in", inch ? "inch" : "mm",
                inch ? "1/100 inch" : "1/10 mm");
    // The built-in table is put in only after the heading is printed, because the heading tells
    // the two apart by the null pointer.
    if (row == nullptr) row = GetDefaultFreeSizeLimitTable();
    std::printf("tray orient  length min..max -> rounded (shown)      width min..max -> rounded (shown)\n");
    // A row with source 0 ends the table.
    for (; row != nullptr && row->source != 0; ++row) {
      // The table's own figures for the chosen unit, ordered minimum length, maximum length,
      // minimum width, maximum width; the last printf relies on that order.
      const LONG table[4] = {inch ? row->inchMinLength : row->mmMinLength, inch ? row->inchMaxLength : row->mmMaxLength,
                             inch ? row->inchMinWidth : row->mmMinWidth, inch ? row->inchMaxWidth : row->mmMaxWidth};
      LONG lengthMax = 0, lengthMin = 0, widthMax = 0, widthMin = 0;
      // The maximum comes before the minimum in this call, the reverse of the printed order, and
      // swapping them would still compile. The last argument picks length (1) or width (0).
      const BOOL length = GetFreeSizeLimits(ctx, row->source, row->orientation, &lengthMax, &lengthMin, 1);
      const BOOL width = GetFreeSizeLimits(ctx, row->source, row->orientation, &widthMax, &widthMin, 0);
      // A row that lacks either pair of limits is noted and skipped, and the listing goes on with
      // the next one.
      if (!length || !width) {
        std::printf("%4u %6u  (no row for this system)\n", row->source, row->orientation);
        continue;
      }
      std::printf("%4u %6u  %5ld..%-5ld -> %5ld..%-5ld (%ld..%ld)   %5ld..%-5ld -> %5ld..%-5ld (%ld..%ld)\n",
                  row->source, row->orientation, static_cast<long>(table[0]), static_cast<long>(table[1]),
                  static_cast<long>(lengthMin), static_cast<long>(lengthMax), Shown(ctx, lengthMin),
                  Shown(ctx, lengthMax), static_cast<long>(table[2]), static_cast<long>(table[3]),
                  static_cast<long>(widthMin), static_cast<long>(widthMax), Shown(ctx, widthMin), Shown(ctx, widthMax));
    }
    return 0;
  });
}

int RunFreeSize(int argc, char **argv) {
  if (argc != 9 || std::strcmp(argv[1], "set") != 0)
    return HostUsageError("free-size", "give set PRINTER N NAME WIDTH LENGTH TRAY ORIENT");
  long values[5] = {};
  // Positions of the numeric arguments: slot, width, length, tray and orientation. Position 4 is
  // left out because it holds the name.
  const int numbers[5] = {3, 5, 6, 7, 8};
  for (int i = 0; i < 5; ++i)
    if (!ParseLong(argv[numbers[i]], &values[i]) || values[i] < 0)
      return HostUsageError("free-size", "\"%s\" is not a number", argv[numbers[i]]);
  if (values[0] >= static_cast<long>(FREE_SIZE_USER_SLOTS))
    return HostUsageError("free-size", "the slot is 0 to %u", FREE_SIZE_USER_SLOTS - 1);
  if (!HostNeedMachine()) return 1;
  const int rc = WithFullPrinterContext("free-size", argv[2], 0, [&](DriverContext *ctx) {
    const DWORD slot = static_cast<DWORD>(values[0]);
    // The save below covers all slots, so all are loaded first, not just the one being changed.
    LoadAllFreeSizes(ctx);
    LoadFreeSizeSlot(ctx, slot);
    // Names the slot being edited before its settings are filled and request 202 is sent.
    ctx->work->freeSizeCurrentSlot = static_cast<LONG>(slot);
    SetItemString(ctx, FindItemById(ctx, kWdmFreeSizeName), HostWide(argv[4]).c_str());
    SetSettingRaw(ctx, kWdmFreeSizeWidth, static_cast<ULONGLONG>(values[1]));
    SetSettingRaw(ctx, kWdmFreeSizeLength, static_cast<ULONGLONG>(values[2]));
    SetSettingRaw(ctx, kWdmFreeSizeTray, static_cast<ULONGLONG>(values[3]));
    SetSettingRaw(ctx, kWdmFreeSizeOrient, static_cast<ULONGLONG>(values[4]));
    SendModuleRequest(ctx, 202);  // a length below the width is swapped
    // The order is fixed: a width of 6000 with a length of 4800 is swapped to 4800 by 6000 by the
    // request, then captured into the slot, then saved. Capturing earlier would keep the unswapped
    // values.
    CaptureFreeSizeSlot(ctx, slot);
    SaveAllFreeSizes(ctx);
    LPCWSTR store = GetUserStorePath(ctx);
    // Success is judged by the store file being there after the save.
    if (store == nullptr || GetFileAttributesW(store) == INVALID_FILE_ATTRIBUTES) {
      std::fprintf(stderr, "korvhost free-size: the per-user store could not be written\n");
      return 1;
    }
    return 0;
  });
  if (rc != 0) return rc;
  // A writable array, because RunHostCommand takes char pointers and a string literal does not
  // convert to one. The listing runs after the context callback has returned.
  char name[] = "free-sizes";
  char *list[] = {name, argv[2]};
  return RunHostCommand(2, list);
}

}  // namespace

// One to four arguments also lets through incomplete forms, such as add with only a name;
// RunColourProfiles sorts those out.
KORVHOST_COMMAND(colour_profiles, "colour-profiles", HOST_GROUP_STORES, "PRINTER [add NAME PATH | delete N | check PATH]",
                 "the registered colour profiles of the printer's per-user store (the three counts, each entry with "
                 "its file checked as a printer profile); add and delete run the module's requests 111 and 112 "
                 "(a full list prints \"refused: 10079\" and exits 1); check tests one file",
                 1, 4, RunColourProfiles);
KORVHOST_COMMAND(free_size_limits, "free-size-limits", HOST_GROUP_STORES, "PRINTER [mm|inch]",
                 "per tray and orientation of the custom-size limit table: the length and width limits in "
                 "1/1200 inch before and after rounding to the display unit, and as shown",
                 1, 2, RunFreeSizeLimits);
// Eight arguments and the command name make the argc of 9 that RunFreeSize tests for.
KORVHOST_COMMAND(free_size, "free-size", HOST_GROUP_STORES, "set PRINTER N NAME WIDTH LENGTH TRAY ORIENT",
                 "user custom size N set (1/1200 inch) as its dialog sets it: a length below the width swapped "
                 "(request 202), the slot captured and saved; then the slots as free-sizes prints them",
                 8, 8, RunFreeSize);
