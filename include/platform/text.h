// Text services of the stand-in Windows: code-page conversion, character sets, locale, and the wide-string and formatting helpers.
#pragma once

#include "platform/win_types.h"
