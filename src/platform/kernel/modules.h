// Loaded modules inside the platform: what other kernel parts (resources) may ask of a
// module handle.
#pragma once

#include "kernel/resource_library.h"
#include "platform/win_types.h"

namespace korvplat {

// The resources of a loaded resource library, or NULL for any other module or handle.
// Valid while the module stays loaded.
const ResourceLibrary *ResourcesOf(HMODULE module);

}  // namespace korvplat
