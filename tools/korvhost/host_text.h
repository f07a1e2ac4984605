// Text conversion for korvhost: the driver's UTF-16 strings to the terminal's UTF-8,
// command-line arguments (UTF-8) to UTF-16, and words quoted for a shell line.
#pragma once

#include <string>

// UTF-16 to UTF-8; a NULL text gives "", a lone surrogate U+FFFD.
std::string HostUtf8(const char16_t *text);
std::string HostUtf8(const std::u16string &text);

// UTF-8 to UTF-16; a NULL text gives "", a malformed sequence U+FFFD.
std::u16string HostWide(const char *text);
std::u16string HostWide(const std::string &text);

// The word as a shell reads it back: unchanged when it holds only letters, digits and
// _ - . / : , = + @ %; else in single quotes (a quote inside as '\'').
std::string HostShellQuote(const std::string &word);
