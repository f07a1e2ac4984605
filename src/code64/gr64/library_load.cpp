// Load and unload hooks of korvgr: process attach and detach of its copy of the core.
#include "context/process_attach.h"
#include "services/core_build.h"

__attribute__((constructor)) static void LibraryLoad() {
  SelectCoreBuild(CORE_BUILD_RENDERING);
  CoreProcessAttach();
}

__attribute__((destructor)) static void LibraryUnload() { CoreProcessDetach(); }
