// Load and unload hooks of korvui: process attach and detach of its copy of the core.
#include "context/process_attach.h"

__attribute__((constructor)) static void LibraryLoad() { CoreProcessAttach(); }

__attribute__((destructor)) static void LibraryUnload() { CoreProcessDetach(); }
