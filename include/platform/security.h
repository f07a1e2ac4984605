// Security services of the stand-in Windows: users, tokens, SIDs, ACLs, security descriptors and access checks.
#pragma once

#include "platform/win_types.h"
