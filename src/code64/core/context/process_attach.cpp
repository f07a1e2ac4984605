// Process attach and detach of the core: the process-wide state each library
// sets up when it is loaded and tears down when it is unloaded.
#include "context/process_attach.h"

#include "context/context_cache.h"
#include "context/core_links.h"
#include "model/description_cache.h"


void CoreProcessAttach() {
  InstallCoreLinks();
  InitLocks();
}

// The loaded descriptions go first; then every parked context is destroyed while the
// cache locks still exist.
void CoreProcessDetach() {
  FreeDescriptionCache();
  PurgeContextCache(TRUE);
  FreeLocks();
}
