// File services of the stand-in Windows: files, folders, find, file mapping, system folders, local time and the INI profile API.
#pragma once

#include "platform/win_types.h"
