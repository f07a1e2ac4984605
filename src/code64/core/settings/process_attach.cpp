// Process attach and detach of the core: the process-wide state each library
// sets up when it is loaded and tears down when it is unloaded.
#include "settings/process_attach.h"

void CoreProcessAttach() {}

void CoreProcessDetach() {}
