// The work-settings section of the settings block, the settings API's OS classes and the
// accessors of the PJL option engine's fixed tables.
#include "settings/work_settings.h"

#include <devmode_private.h>
#include <settings_block.h>

// Finds a section inside the context's settings block, sets the DEVMODE's OS class, and serves
// small constant tables. The pointers it returns lead into the context's own block or into static
// data, so callers must not free them.
#define OS_CLASS_WIN95 0u
#define OS_CLASS_WIN98 3u

DWORD GetWorkSettingsSize(void) { return KORV_WORK_SETTINGS_SIZE; }

BYTE *GetWorkSettingsBlock(DriverContext *ctx) {
  if (ctx == nullptr || ctx->settings == nullptr) return nullptr;
  BYTE *block = ctx->settings->bytes;
  // The offset is stored low byte first: bytes 0x34, 0x12 give 0x1234. At most 65535, it cannot
  // overflow the sum tested below.
  const DWORD offset = static_cast<DWORD>(block[DM_OFS_SECTION3]) | (static_cast<DWORD>(block[DM_OFS_SECTION3 + 1]) << 8);
  // A header whose offset would leave the section outside the block gives none.
  if (offset + KORV_WORK_SETTINGS_SIZE > KORV_SETTINGS_BLOCK_SIZE) return nullptr;
  return block + offset;
}

void SetDmOsClassWin95(DriverContext *ctx) {
  if (ctx != nullptr && ctx->settings != nullptr) SetDmOsClass(ctx, OS_CLASS_WIN95);
}

void SetDmOsClassWin98(DriverContext *ctx) {
  if (ctx != nullptr && ctx->settings != nullptr) SetDmOsClass(ctx, OS_CLASS_WIN98);
}

static const uint32_t kRequiredOptions[] = {8, 7, 46, 13};
// The count is written by hand. A new row must also change the assert below and
// PjlRequiredOptionCount, which returns its own literal.
static const PjlTable kRequiredOptionTable = {4, kRequiredOptions};
static_assert(sizeof kRequiredOptions / sizeof *kRequiredOptions == 4, "four required options");

static const PjlAliasRow kAliases[] = {{61, 119}};
static const PjlTable kAliasTable = {1, kAliases};
static_assert(sizeof kAliases / sizeof *kAliases == 1, "one alias");

static const char *const kWatermarkNames[] = {"WMKORDER", "PAPER"};

const PjlTable *PjlRequiredOptionList(void) { return &kRequiredOptionTable; }
int32_t PjlRequiredOptionCount(void) { return 4; }
const PjlTable *PjlAliasTable(void) { return &kAliasTable; }
int32_t PjlAliasCount(void) { return 1; }
int32_t PjlWatermarkFieldCount(void) { return 18; }

const char *GetPjlWatermarkName(DWORD index) {
  // The index is unsigned, so this one test covers every bad value; 2 already gives nullptr.
  return index < sizeof kWatermarkNames / sizeof *kWatermarkNames ? kWatermarkNames[index] : nullptr;
}
