// Text conversion for korvhost: the driver's UTF-16 strings to the terminal's UTF-8 and
// command-line arguments (UTF-8) to UTF-16, one pair of helpers for every command.
#pragma once

#include <string>

// UTF-16 to UTF-8; a NULL text gives "", a lone surrogate U+FFFD.
std::string HostUtf8(const char16_t *text);
std::string HostUtf8(const std::u16string &text);

// UTF-8 to UTF-16; a NULL text gives "", a malformed sequence U+FFFD.
std::u16string HostWide(const char *text);
std::u16string HostWide(const std::string &text);
