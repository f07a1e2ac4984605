// Files korvhost reads for its commands: DEVMODE files, whole and checked; files of the
// machine; the build folder it runs from.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The DEVMODE in a host file: false, with a sentence naming the file in `why`, when it cannot
// be read, its header is cut short, the sizes it declares come to less than `minimum` bytes,
// or the file holds less than they declare. The whole file is kept in `bytes`.
bool HostReadDevmodeFile(const char *path, size_t minimum, std::vector<BYTE> *bytes, std::string *why);
// The whole file at a Windows path of the machine; false when it cannot be opened.
bool HostReadMachineFile(const std::u16string &path, std::string *bytes);
// The build folder korvhost runs from (bin/..); empty when it cannot be told.
std::filesystem::path HostBuildFolder();
