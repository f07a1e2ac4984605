// Kernel services of the stand-in Windows: memory, thread errors, the tick count, critical sections, named mutexes, version tests, modules and resource strings.
#pragma once

#include "platform/win_types.h"
