// GDI services of the stand-in Windows: device contexts and escapes.
#pragma once

#include "platform/win_types.h"
