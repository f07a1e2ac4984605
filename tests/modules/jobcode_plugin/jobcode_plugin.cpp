// Stand-in job-code plug-in, installed as "QVZJC64.DLL" in the driver folder. Every call is
// answered from the script "C:\KorvStandIn\QVZJC64.ini" and logged to "QVZJC64.log".
//
// Script: section [Module] holds "JCGetInterface<version>" (the result for that version;
// 517 and 642 answer 0 unless told, any other version 1), "JCDisposeInterface" and
// "TransformExtra" (bytes the transform adds to its output); disposing the transform table
// logs "JCDisposeInterface(transform)". The printer's section (the
// name openSession received) holds per call kind its result ("openSession",
// "closeSession", "sizeQuery", "read", "getItemAttributes", "getProperty", "setItem",
// "deleteItem", "enterLeave", "setDriverLanguage"; 0 unless told) and per item N:
// "ItemN" its text (sent as UTF-16 with its NUL), "ItemNAttributes" its attribute word
// (1 when ItemN is there, else 0), "ItemNNeeded" the size reported in place of the
// text's, "ItemNNoNul" 1 to send the text without its NUL; "Property<id>" a property's
// value. setItem stores into ItemN, deleteItem removes it.
#include <cstring>
#include <map>
#include <string>

#include "plugin_interfaces.h"
#include "standin_script.h"

namespace {

using standin::Script;

// Answers job-code calls from a script file: most functions build a fresh Script, log the call and
// take their result from the section of the session's printer or from [Module]. JCGetInterface
// hands out one of two constant tables, and the functions in them find their state through handles
// kept in the Sessions and Transforms maps. OpenSession has to come first for a printer's own
// answers, because SectionOf turns the handle back into the section name. SetItem and DeleteItem
// write to the script itself, so a later GetItem or GetItemAttributes sees the change.
const char16_t kName[] = u"QVZJC64";
const char16_t kModule[] = u"Module";

// Open sessions by handle: the printer name each was opened for.
std::map<uint64_t, std::u16string> &Sessions() {
  static std::map<uint64_t, std::u16string> sessions;
  return sessions;
}
// Handles count up and are not handed out again, so a closed handle cannot reach a newer session.
uint64_t g_nextSession = 0x5E5510;

// An unknown or closed handle maps to the section "<no session>", so a call on it is still logged
// and answered, with the defaults unless the script has that section.
std::u16string SectionOf(uint64_t session) {
  auto it = Sessions().find(session);
  return it != Sessions().end() ? it->second : std::u16string(u"<no session>");
}

// Item 12 with the suffix "Needed" gives "Item12Needed". Digits are ASCII, so widening them char
// by char is exact.
std::u16string ItemKey(uint32_t item, const char16_t *suffix = u"") {
  std::string number = std::to_string(item);
  return u"Item" + std::u16string(number.begin(), number.end()) + suffix;
}

std::string Num(uint32_t value) { return std::to_string(value); }

// The item's bytes as sent: its text as UTF-16, with a NUL unless told otherwise.
std::string ItemBytes(const Script &script, const std::u16string &section, uint32_t item) {
  // A missing item reads as empty text and so still sends the two NUL bytes. "AB" makes 4 bytes,
  // or 6 with its NUL.
  std::u16string text = script.Text(section, ItemKey(item));
  std::string bytes(reinterpret_cast<const char *>(text.data()), text.size() * 2);
  if (script.Number(section, ItemKey(item, u"NoNul"), 0) == 0) bytes.append(2, '\0');
  return bytes;
}

uint32_t OpenSession(const char16_t *printerName, uint64_t *session) {
  Script script(kName);
  std::u16string name = printerName != nullptr ? printerName : u"";
  script.Log("openSession(" + Script::Utf8(name) + ")");
  uint32_t result = script.Number(name, u"openSession", 0);
  // Only a result of 0 creates a session. Otherwise *session keeps what the caller had in it.
  if (result == 0 && session != nullptr) {
    *session = g_nextSession++;
    Sessions()[*session] = name;
  }
  return result;
}

uint32_t CloseSession(uint64_t session) {
  Script script(kName);
  script.Log("closeSession");
  // The result is read before the erase, since SectionOf needs the entry to find the printer. The
  // session goes even when the scripted result is a failure.
  uint32_t result = script.Number(SectionOf(session), u"closeSession", 0);
  Sessions().erase(session);
  return result;
}

uint32_t GetItem(uint64_t session, uint32_t item, uint32_t type, void *buffer, uint32_t size, uint32_t *needed) {
  Script script(kName);
  const std::u16string section = SectionOf(session);
  script.Log("getItem(" + Num(item) + ", " + Num(type) + ", " + (buffer != nullptr ? "buffer" : "NULL") + ", " +
             Num(size) + ")");
  std::string bytes = ItemBytes(script, section, item);
  // The override changes only the size reported, not the bytes copied: "AB" with "ItemNNeeded" 100
  // reports 100 but copies at most 6 bytes.
  uint32_t reported = script.Number(section, ItemKey(item, u"Needed"), static_cast<uint32_t>(bytes.size()));
  if (needed != nullptr) *needed = reported;
  if (buffer == nullptr) return script.Number(section, u"sizeQuery", 0);
  // A short buffer gets the leading bytes and no error of its own: a 6-byte item read into 4 bytes
  // gives "AB" without its NUL, and the result is still the one under "read".
  size_t copied = bytes.size() < size ? bytes.size() : size;
  std::memcpy(buffer, bytes.data(), copied);
  return script.Number(section, u"read", 0);
}

uint32_t SetItem(uint64_t session, uint32_t item, uint32_t type, const void *value, uint32_t size) {
  Script script(kName);
  const std::u16string section = SectionOf(session);
  std::string line = "setItem(" + Num(item) + ", " + Num(type) + ", ";
  std::u16string stored;
  // A DWORD is logged in hex but stored as decimal text, so 255 shows as 0xFF and GetItem later
  // sends the string "255". A DWORD of a size other than 4 is taken as text below.
  if (type == JOBCODE_TYPE_DWORD && value != nullptr && size == 4) {
    uint32_t number = 0;
    std::memcpy(&number, value, 4);
    line += Script::Hex(number);
    std::string digits = std::to_string(number);
    stored.assign(digits.begin(), digits.end());
  } else if (value != nullptr) {
    const char16_t *text = static_cast<const char16_t *>(value);
    // Stops at the first NUL or after size / 2 units, whichever comes first, so text without a NUL
    // is not overrun and an odd last byte is dropped.
    for (uint32_t i = 0; i < size / 2 && text[i] != 0; ++i) stored += text[i];
    line += '"';
    line += Script::Utf8(stored);
    line += '"';
  } else {
    line += "NULL";
  }
  // The size is logged as received, but with a null value no bytes are dumped, so HexBytes does
  // not read through null.
  line += ", " + Num(size) + ", " + Script::HexBytes(value, value != nullptr ? size : 0) + ")";
  script.Log(line);
  uint32_t result = script.Number(section, u"setItem", 0);
  // The pointer is non-null even for empty text, so a null value leaves the item present but
  // empty. A failing result leaves the item as it was.
  if (result == 0) script.Put(section, ItemKey(item), stored.c_str());
  return result;
}

uint32_t DeleteItem(uint64_t session, uint32_t item) {
  Script script(kName);
  const std::u16string section = SectionOf(session);
  script.Log("deleteItem(" + Num(item) + ")");
  uint32_t result = script.Number(section, u"deleteItem", 0);
  // A null value makes Put remove the key, after which the item's attribute word defaults to 0.
  if (result == 0) script.Put(section, ItemKey(item), nullptr);
  return result;
}

uint32_t SetDriverLanguage(uint64_t session, uint32_t kind, const JobCodeDriverLanguage *language) {
  Script script(kName);
  std::string line = "setDriverLanguage(" + Num(kind) + ", ";
  if (language != nullptr)
    line += Num(language->size) + ", " + Script::Hex(language->primary) + ", " + Script::Hex(language->sub) + ")";
  else
    line += "NULL)";
  script.Log(line);
  // The language is not kept; it shows only in the log line.
  return script.Number(SectionOf(session), u"setDriverLanguage", 0);
}

uint32_t EnterLeave(uint64_t session, uint32_t enter, uint32_t leave) {
  Script script(kName);
  script.Log("enterLeave(" + Num(enter) + ", " + Num(leave) + ")");
  return script.Number(SectionOf(session), u"enterLeave", 0);
}

uint32_t GetProperty(uint64_t session, uint32_t id, uint32_t count, uint32_t type, uint32_t *buffer, uint32_t size,
                     uint32_t *needed) {
  Script script(kName);
  const std::u16string section = SectionOf(session);
  script.Log("getProperty(" + Num(id) + ", " + Num(count) + ", " + Num(type) + ", " +
             (buffer != nullptr ? "buffer" : "NULL") + ", " + Num(size) + ")");
  std::string digits = std::to_string(id);
  uint32_t value = script.Number(section, u"Property" + std::u16string(digits.begin(), digits.end()), 0);
  // The size is reported whatever the result. The value itself is written only on success and into
  // a buffer of at least 4 bytes; count and type are just logged.
  if (needed != nullptr) *needed = 4;
  uint32_t result = script.Number(section, u"getProperty", 0);
  if (result == 0 && buffer != nullptr && size >= 4) *buffer = value;
  return result;
}

uint32_t GetItemAttributes(uint64_t session, uint32_t item, uint32_t *attributes) {
  Script script(kName);
  const std::u16string section = SectionOf(session);
  script.Log("getItemAttributes(" + Num(item) + ")");
  uint32_t present = script.Has(section, ItemKey(item)) ? 1u : 0u;
  // Presence is only the default, so the script can give attributes to an item that has no text.
  // The word is stored before the result is known, even for a failing one.
  if (attributes != nullptr) *attributes = script.Number(section, ItemKey(item, u"Attributes"), present);
  return script.Number(section, u"getItemAttributes", 0);
}

// The entries are matched by position, so their order must follow the members of JobCodeInterface.
const JobCodeInterface kInterface = {OpenSession, CloseSession, GetItem,     SetItem,          DeleteItem,
                                     SetDriverLanguage, EnterLeave, GetProperty, GetItemAttributes};

// The transform of version 642: a byte-wise toy of kinds 1, 2 and 4, each its own inverse
// (exclusive or with the kind), followed by the script's extra bytes.
std::map<uint64_t, uint32_t> &Transforms() {
  // Maps an open handle to its kind, which is also the byte Transform applies.
  static std::map<uint64_t, uint32_t> transforms;
  return transforms;
}
uint64_t g_nextTransform = 0x7F0;

uint32_t OpenTransform(uint32_t kind, uint64_t *handle) {
  Script script(kName);
  script.Log("openTransform(" + Num(kind) + ")");
  // A refused kind or a null handle pointer answers 87 before anything is stored and without
  // asking the script.
  if ((kind != 1 && kind != 2 && kind != 4) || handle == nullptr) return 87;
  *handle = g_nextTransform++;
  Transforms()[*handle] = kind;
  return script.Number(kModule, u"openTransform", 0);
}

uint32_t CloseTransform(uint64_t handle) {
  Script script(kName);
  script.Log("closeTransform");
  // Erasing an unknown handle does nothing, so closing twice also answers 0.
  Transforms().erase(handle);
  return 0;
}

// The handle and the data are ignored: a property cannot change what Transform does.
uint32_t SetTransformProperty(uint64_t, uint32_t id, const void *, uint32_t size) {
  Script script(kName);
  script.Log("setTransformProperty(" + Num(id) + ", " + Num(size) + ")");
  return script.Number(kModule, u"setTransformProperty", 0);
}

uint32_t Transform(uint64_t handle, const void *input, uint32_t inputLength, void *output, uint32_t outputSize,
                   uint32_t *outputLength) {
  Script script(kName);
  script.Log("transform(" + Num(inputLength) + ", " + (output != nullptr ? "buffer" : "NULL") + ", " +
             Num(outputSize) + ")");
  auto it = Transforms().find(handle);
  // Refused before *outputLength is touched. A null input is accepted when its length is 0.
  if (it == Transforms().end() || (input == nullptr && inputLength > 0)) return 6;
  uint32_t extra = script.Number(kModule, u"TransformExtra", 0);
  uint32_t length = inputLength + extra;
  // The length is set before the buffer is judged, so a caller can ask first: 10 bytes in with 6
  // extra report 16, both for a null output and for a 12-byte one, which answers 122 and stays
  // unwritten.
  if (outputLength != nullptr) *outputLength = length;
  if (output == nullptr) return 0;
  if (outputSize < length) return 122;
  const uint8_t *in = static_cast<const uint8_t *>(input);
  uint8_t *out = static_cast<uint8_t *>(output);
  // With kind 1, 0x41 becomes 0x40 and a second pass restores it. Each byte depends only on its
  // own input byte, so input and output may be the same buffer.
  for (uint32_t i = 0; i < inputLength; ++i) out[i] = static_cast<uint8_t>(in[i] ^ it->second);
  std::memset(out + inputLength, 'x', extra);
  return script.Number(kModule, u"transform", 0);
}

const JobCodeTransformInterface kTransform = {OpenTransform, CloseTransform, SetTransformProperty, Transform};

}  // namespace

STANDIN_EXPORT uint32_t JCGetInterface(uint16_t version, void **table) {
  Script script(kName);
  script.Log("JCGetInterface(" + Num(version) + ")");
  std::string digits = std::to_string(version);
  bool known = version == JOBCODE_INTERFACE_VERSION || version == JOBCODE_TRANSFORM_VERSION;
  uint32_t result =
      script.Number(kModule, u"JCGetInterface" + std::u16string(digits.begin(), digits.end()), known ? 0u : 1u);
  // Only the transform version selects kTransform. A script that grants some other version hands
  // out kInterface.
  if (result == 0 && table != nullptr)
    *table = version == JOBCODE_TRANSFORM_VERSION ? const_cast<JobCodeTransformInterface *>(&kTransform)
                                                  : static_cast<void *>(const_cast<JobCodeInterface *>(&kInterface));
  return result;
}

#ifndef JOBCODE_WITHOUT_DISPOSE
STANDIN_EXPORT uint32_t JCDisposeInterface(void *table) {
  Script script(kName);
  // The tables are static, so nothing is freed. The pointer is only compared, never followed, and
  // any value but kTransform logs the plain line.
  script.Log(static_cast<const void *>(table) == &kTransform ? "JCDisposeInterface(transform)" : "JCDisposeInterface");
  return script.Number(kModule, u"JCDisposeInterface", 0);
}
#endif
