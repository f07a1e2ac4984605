// The five settings of a custom-size slot and the context check, shared by the slot table and its sections.
#pragma once

#include <driver_context.h>

#include "platform/win_types.h"
#include "settings/generated/setting_ids.h"

#define SECTION_CHARS 64u

// The five settings of a slot: name, width, length, paper source, orientation.
struct SlotSettings {
  DWORD name, width, length, source, orientation;
};
static const SlotSettings kEditSettings = {kWdmFreeSizeName, kWdmFreeSizeWidth, kWdmFreeSizeLength, kWdmFreeSizeTray,
                                           kWdmFreeSizeOrient};
static const SlotSettings kSourceSettings = {kWdmSrcFreeSizeName, kWdmSrcFreeSizeWidth, kWdmSrcFreeSizeLength,
                                             kWdmSrcFreeSizeTray, kWdmSrcFreeSizeOrient};

static inline bool Usable(DriverContext *ctx) { return ctx != nullptr && ctx->work != nullptr && ctx->settings != nullptr; }
