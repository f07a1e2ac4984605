// Fuzz target: one line of the font-substitution list as the parser reads it (two bytes a
// character, any characters, at most 1,024). The line sits at the end of its own block, so a
// read past it is caught; the face fits 31 characters and the device font 31, each with its
// terminator; and the parsed pair formatted again parses back to the same pair.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "modules/modules.h"

namespace {

size_t Length(const WCHAR *text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  size_t chars = size / 2;
  if (chars > 1024) chars = 1024;
  std::unique_ptr<WCHAR[]> line(new WCHAR[chars > 0 ? chars : 1]);
  for (size_t i = 0; i < chars; ++i) line[i] = static_cast<WCHAR>(data[2 * i] | (data[2 * i + 1] << 8));
  WCHAR face[32], device[32];
  std::memset(face, 0xAB, sizeof(face));
  std::memset(device, 0xAB, sizeof(device));
  ParseSubstitutionLine(line.get(), static_cast<DWORD>(chars), face, device);
  const size_t faceChars = Length(face, 32);
  const size_t deviceChars = Length(device, 32);
  if (faceChars > 31) FuzzFail("the face has no terminator within 32 characters");
  if (deviceChars > 31) FuzzFail("the device font has no terminator within 32 characters");
  if (faceChars > 0 && face[faceChars - 1] == u' ') FuzzFail("the face keeps a trailing blank");

  WCHAR again[SUBSTITUTION_LINE_CHARS];
  const DWORD written = FormatSubstitutionLine(face, device, again, SUBSTITUTION_LINE_CHARS);
  if (written >= SUBSTITUTION_LINE_CHARS || again[written] != 0) FuzzFail("the formatted line overran its buffer");
  WCHAR face2[32], device2[32];
  ParseSubstitutionLine(again, written, face2, device2);
  if (std::u16string(face) != std::u16string(face2)) FuzzFail("the face did not parse back");
  if (std::u16string(device) != std::u16string(device2)) FuzzFail("the device font did not parse back");
  return 0;
}
