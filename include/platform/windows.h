// The whole stand-in Windows interface, as the driver core includes it.
#pragma once

#include "platform/win_types.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/security.h"
#include "platform/gdi.h"
#include "platform/window.h"
