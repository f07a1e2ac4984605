// Spooler services of the stand-in Windows: printers, drivers, printer data and forms.
#pragma once

#include "platform/win_types.h"
