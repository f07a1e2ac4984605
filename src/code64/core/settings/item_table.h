// Internal view of the settings item table (the public declarations are in
// settings_item.h and settings_block.h).
#pragma once

#include "settings_block.h"
#include "settings_item.h"

// The four pseudo-ids whose value is the 64-bit list pointer in the block's list slot.
inline bool IsListPseudoId(ULONGLONG id) { return id == 10005 || id == 10007 || id == 10009 || id == 10011; }
