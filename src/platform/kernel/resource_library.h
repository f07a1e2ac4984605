// Resource libraries: the text format a data module is written in, and what a loaded one
// holds. The format is described with LoadLibraryW in platform/kernel.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace korvplat {

struct ResourceLibrary {
  std::unordered_map<uint32_t, std::u16string> strings;  // string id -> text
};

// True when `head` (the first bytes of a file) opens a resource library.
bool LooksLikeResourceLibrary(const char *head, size_t size);

// Parses a whole resource library. False on a malformed record; *badLine then names
// the line (1-based).
bool ParseResourceLibrary(const std::string &text, ResourceLibrary *out, size_t *badLine);

}  // namespace korvplat
