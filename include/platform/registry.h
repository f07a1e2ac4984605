// Registry services of the stand-in Windows: HKLM and per-user HKCU keys and values.
#pragma once

#include "platform/win_types.h"
