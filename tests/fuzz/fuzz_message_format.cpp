// Fuzz target: a message-box request and the raw message it formats. Three bytes give the
// argument kind (0 to 3, 3 not a kind), flags (1: arguments given, 2: a prefix, 4: a
// suffix) and the integer count; sixteen bytes the eight integers; the rest, one byte a
// character, splits at line ends into the raw message, the text argument, the prefix and
// the suffix. The composed text is refused exactly when the request is, stays inside the
// room its parts take, and starts with the prefix and ends with the suffix, each followed
// by two line breaks; only the integers the request gives are read.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/windows.h"
#include "services/memory.h"
#include "settings/message_boxes.h"

namespace {

const std::u16string kBreaks = u"\r\n\r\n";

// The request's parts split from the text bytes; missing parts are empty.
std::vector<std::u16string> SplitParts(const uint8_t *data, size_t size) {
  std::vector<std::u16string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n' && parts.size() < 4) {
      parts.emplace_back();
      continue;
    }
    if (data[i] != 0) parts.back().push_back(static_cast<char16_t>(data[i]));
  }
  parts.resize(4);
  return parts;
}

bool Refused(const MessageBoxRequest &r) {
  return (r.argumentKind == MESSAGE_ARGS_NONE && r.arguments != nullptr) ||
         (r.argumentKind == MESSAGE_ARGS_INTEGERS && r.argumentCount == 0);
}

bool StartsWith(const std::u16string &text, const std::u16string &start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::u16string &text, const std::u16string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const size_t header = 3 + 2 * MESSAGE_MAX_INTEGERS;
  if (size < header) return 0;
  const SHORT kind = static_cast<SHORT>(data[0] % 4);
  const uint8_t flags = data[1];
  const WORD count = data[2];
  std::vector<std::u16string> parts = SplitParts(data + header, size - header);
  const std::u16string &format = parts[0];
  const std::u16string &text = parts[1];
  const std::u16string prefix = (flags & 2) != 0 ? parts[2] : u"";
  const std::u16string suffix = (flags & 4) != 0 ? parts[3] : u"";

  // Exactly the integers the request gives: its count, or one when past eight.
  const size_t given = count == 0 ? 0 : (count > MESSAGE_MAX_INTEGERS ? 1 : count);
  std::vector<WORD> integers(given);
  for (size_t i = 0; i < given; ++i) integers[i] = static_cast<WORD>(data[3 + 2 * i] | (data[4 + 2 * i] << 8));

  MessageBoxRequest request{};
  request.argumentKind = kind;
  request.argumentCount = count;
  request.prefixText = (flags & 2) != 0 ? prefix.c_str() : nullptr;
  request.suffixText = (flags & 4) != 0 ? suffix.c_str() : nullptr;
  if ((flags & 1) != 0) {
    if (kind == MESSAGE_ARGS_INTEGERS) request.arguments = given != 0 ? integers.data() : nullptr;
    else request.arguments = text.c_str();
  }

  LPWSTR composed = ComposeMessageText(&request, format.c_str());
  if (Refused(request)) {
    if (composed != nullptr) FuzzFail("a refused request was composed");
    return 0;
  }
  if (composed == nullptr) FuzzFail("a request was not composed");
  const std::u16string out(composed);
  FreeIfNotNull(composed);

  size_t room = 1025;
  if (request.prefixText != nullptr) room += prefix.size() + 4;
  if (request.suffixText != nullptr) room += suffix.size() + 8;
  if (kind == MESSAGE_ARGS_TEXT && request.arguments != nullptr) room += text.size();
  if (kind == MESSAGE_ARGS_INTEGERS) room += 16u * count;
  if (out.size() >= room) FuzzFail("the composed text is longer than its room");
  if (request.prefixText != nullptr && !StartsWith(out, prefix + kBreaks)) FuzzFail("the prefix does not lead");
  if (request.suffixText != nullptr && !EndsWith(out, kBreaks + suffix + kBreaks)) FuzzFail("the suffix does not end");

  // Without a conversion the message is the raw text, cut at 1023 characters.
  if (format.find(u'%') == std::u16string::npos) {
    const std::u16string middle = format.substr(0, 1023);
    const size_t start = request.prefixText != nullptr ? prefix.size() + 4 : 0;
    if (out.compare(start, middle.size(), middle) != 0) FuzzFail("a plain message was changed");
  }
  return 0;
}
