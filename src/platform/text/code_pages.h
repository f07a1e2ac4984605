// Code pages inside the platform: which ones the converter knows, and the double-byte
// rules (lead and trail bytes) the conversions and the character walkers share.
#pragma once

#include "platform/win_types.h"

namespace korvplat {

// A real code page (not CP_ACP and friends) that MultiByteToWideChar can convert.
bool IsSupportedCodePage(UINT codePage);

// CP_ACP, CP_THREAD_ACP and CP_OEMCP resolved for the machine; others unchanged.
UINT ResolveCodePage(UINT codePage);

// True when `b` opens a two-byte character in the (resolved) code page.
bool IsLeadByteOf(UINT codePage, BYTE b);

}  // namespace korvplat
