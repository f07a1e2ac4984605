// Process attach and detach of the core, run by each driver library's load and
// unload hooks (the libraries' DllMain on Windows).
#pragma once

void CoreProcessAttach();
void CoreProcessDetach();
