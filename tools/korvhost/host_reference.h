// The engine's reference rendering of each page written as files: PNG when the name ends in
// ".png", BMP otherwise; page k > 1 goes to NAME-k.EXT (korvhost view names its pages so too).
#pragma once

#include <string>
#include <vector>

#include "platform/ddi.h"

// The file page `page` (1 for the first) of `name` goes to.
std::string HostPageFileName(const std::string &name, size_t page);
// Writes every page and prints "page K reference: FILE"; false (named on stderr for
// `command`) when one could not be written.
bool HostWriteReferences(const char *command, const std::vector<SURFOBJ *> &pages, const std::string &name);
