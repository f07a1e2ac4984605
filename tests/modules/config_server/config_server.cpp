// Stand-in configuration-server module, installed in the system folder as "QMBIDISS.dll"
// (script and log "QMBIDISS") or, built without "QMSetDevmode", "QMSaveDevmodeClear" and
// "QMPrintConfigConnectEx", as "BEVLONSV.dll" (script and log "BEVLONSV"). Its print server
// is a folder of the machine standing for the server's system drive, with the server's
// Windows folder below it; nothing goes over a wire.
//
// Script section [Server]: "Type" (the server type "QMGetServerType" answers, 17 unless
// told), "PrinterName" (the server printer's name, "Server Laser" unless told), "Folder"
// (the server's system drive, "C:\KorvServer" unless told), "OsMajor" and "OsPlatform" (the
// OS record, 6 and 2 unless told), "DevmodeSize" (the size "QMDevmodeSize" reports, the
// server DEVMODE file's size unless told; the DEVMODE is the file "devmode.bin" of the
// folder), and per call its result (the export's name as key, 0 unless told). Section
// [PrinterDriverData]: the server printer's values as hex bytes. Section [Sizes]: a source
// path as the driver passes it, with the size "QMRegFileGetSize" reports in place of the
// file's.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "plugin_interfaces.h"
#include "standin_script.h"

namespace {

using standin::Script;

#ifdef CONFIG_SERVER_BASIC
// Answers a set of server calls from a script and a folder on the local disk. This name picks the
// script and the log: an export builds a Script from it, logs its arguments, and takes its result
// from section [Server] under its own name. File calls map the path they are given into the server
// folder, printer values come from hex text, and the DEVMODE from a file. No connection state is
// kept between calls; the handle given out is a constant.
const char16_t kName[] = u"BEVLONSV";
#else
const char16_t kName[] = u"QMBIDISS";
#endif
const char16_t kServer[] = u"Server";

std::string Num(uint64_t value) { return std::to_string(value); }
// Makes null printable. The same text is used for look-ups, so a null source or key is searched
// for as "NULL" and not dereferenced.
std::string Text(const char *s) { return s != nullptr ? std::string(s) : std::string("NULL"); }
// Maps one byte to one UTF-16 unit, without decoding UTF-8. The step through uint8_t keeps bytes
// from 0x80 up from being sign-extended: 0xE9 becomes 0x00E9.
std::u16string Wide(const std::string &s) {
  std::u16string out;
  for (char c : s) out += static_cast<char16_t>(static_cast<uint8_t>(c));
  return out;
}

// Zero stands for success, so an export the script does not mention succeeds.
uint32_t Result(const Script &script, const char16_t *call) { return script.Number(kServer, call, 0); }

bool StartsNoCase(const std::string &text, const std::string &prefix) {
  // Checked first so that the loop cannot read past a text shorter than the prefix.
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<uint8_t>(text[i])) != std::tolower(static_cast<uint8_t>(prefix[i]))) return false;
  return true;
}

// A server path with its environment names resolved into the server folder.
std::u16string ServerPath(const Script &script, const std::string &source) {
  const std::u16string folder = script.Text(kServer, u"Folder", u"C:\\KorvServer");
  // 13 and 12 are the lengths of the two names with their percent signs. With the default folder,
  // "%SystemRoot%\inf\a.inf" becomes "C:\KorvServer\Windows\inf\a.inf".
  if (StartsNoCase(source, "%SystemDrive%")) return folder + Wide(source.substr(13));
  if (StartsNoCase(source, "%SystemRoot%")) return folder + u"\\Windows" + Wide(source.substr(12));
  // A path without either name is used as it stands and so refers to the machine's own disk.
  return Wide(source);
}

// A local path with %SystemDrive% resolved to the machine's drive.
std::u16string LocalPath(const std::string &target) {
  if (!StartsNoCase(target, "%SystemDrive%")) return Wide(target);
  WCHAR windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  // The first two characters of the Windows directory are the drive, such as "C:", so
  // "%SystemDrive%\a.txt" becomes "C:\a.txt".
  return std::u16string(windows, 2) + Wide(target.substr(13));
}

// A missing file and an empty one both return an empty string; found is what tells them apart.
std::string ReadFileBytes(const std::u16string &path, bool *found) {
  std::string out;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  *found = file != INVALID_HANDLE_VALUE;
  if (!*found) return out;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(file);
  return out;
}

std::string Hex(const Script &script, const char *section, const char *key, bool *found) {
  // The default is a character that hex text does not contain, so a missing value can be told from
  // one that is present but empty.
  const std::u16string text = script.Text(Wide(section), Wide(key), u"\x01");
  *found = text != u"\x01";
  std::string out;
  // Takes digits in pairs and ignores an odd last one: "4F4B5" gives two bytes. The text must be
  // plain hex digits without separators, as the conversion does not filter others.
  for (size_t i = 0; *found && i + 1 < text.size(); i += 2) {
    // Setting bit 0x20 turns a capital letter into a small one, so both "F" and "f" give 15.
    auto nibble = [](char16_t c) { return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10; };
    out += static_cast<char>(nibble(text[i]) * 16 + nibble(text[i + 1]));
  }
  return out;
}

// Both DEVMODE exports read through here, so the size and the data come from the same file unless
// the script overrides the size.
std::string Devmode(const Script &script, bool *found) {
  return ReadFileBytes(script.Text(kServer, u"Folder", u"C:\\KorvServer") + u"\\devmode.bin", found);
}

}  // namespace

STANDIN_EXPORT uint32_t QMGetServerType(const char16_t *printerName, uint32_t nameBytes, uint32_t infoBytes,
                                        char16_t *serverPrinter, uint8_t *serverInfo) {
  Script script(kName);
  script.Log("QMGetServerType(" + Script::Utf8(printerName != nullptr ? printerName : u"") + ", " + Num(nameBytes) +
             ", " + Num(infoBytes) + ")");
  const std::u16string name = script.Text(kServer, u"PrinterName", u"Server Laser");
  // The limit is given in bytes while the name is in two-byte characters, and one place is kept
  // for the terminator. With 20 bytes, 9 characters fit and "Server Laser" is cut to "Server La".
  const size_t chars = std::min<size_t>(name.size(), nameBytes / 2 - 1);
  std::memcpy(serverPrinter, name.data(), chars * 2);
  serverPrinter[chars] = 0;
  // A recognisable fill. QMPrintConfigConnectEx logs the first byte of the block it receives,
  // which shows whether the caller handed this one on.
  std::memset(serverInfo, 0x5A, infoBytes);
  return script.Number(kServer, u"Type", 17);
}

STANDIN_EXPORT uint32_t QMSaveInformationClear(const char16_t *printerName, uint32_t type) {
  Script script(kName);
  script.Log("QMSaveInformationClear(" + Script::Utf8(printerName != nullptr ? printerName : u"") + ", " + Num(type) +
             ")");
  return Result(script, u"QMSaveInformationClear");
}

STANDIN_EXPORT uint32_t QMPrintConfigConnect(uint32_t type, uint64_t *connection, uint8_t *) {
  Script script(kName);
  script.Log("QMPrintConfigConnect(" + Num(type) + ")");
  const uint32_t result = Result(script, u"QMPrintConfigConnect");
  // The handle is written only on success. The value carries no state: QMClientOSType logs it, and
  // the other calls taking a connection ignore it.
  if (result == 0) *connection = 0xC0FFEE;
  return result;
}

#ifndef CONFIG_SERVER_BASIC
STANDIN_EXPORT uint32_t QMPrintConfigConnectEx(uint32_t type, uint64_t *connection, uint8_t *, uint8_t *serverInfo,
                                               uint32_t *out) {
  Script script(kName);
  // Reads the first byte of serverInfo, so the caller must pass a real block, normally the one
  // QMGetServerType filled.
  script.Log("QMPrintConfigConnectEx(" + Num(type) + ", info " + Script::Hex(serverInfo[0]) + ")");
  const uint32_t result = Result(script, u"QMPrintConfigConnectEx");
  if (result == 0) *connection = 0xC0FFEE;
  *out = 1;
  return result;
}

STANDIN_EXPORT uint32_t QMSetDevmode(uint32_t type, const char16_t *printerName, const char16_t *libraryPath,
                                     const char *entryName, uint32_t a, uint32_t b) {
  Script script(kName);
  script.Log("QMSetDevmode(" + Num(type) + ", " + Script::Utf8(printerName) + ", " + Script::Utf8(libraryPath) + ", " +
             Text(entryName) + ", " + Num(a) + ", " + Num(b) + ")");
  return Result(script, u"QMSetDevmode");
}

// Answers 0 without asking the script, so its result cannot be changed there.
STANDIN_EXPORT uint32_t QMSaveDevmodeClear(uint32_t, const char16_t *) {
  Script script(kName);
  script.Log("QMSaveDevmodeClear");
  return 0;
}
#endif

STANDIN_EXPORT uint32_t QMClientOSType(uint64_t connection, uint32_t type, ConfigServerOsVersion *os) {
  Script script(kName);
  script.Log("QMClientOSType(" + Script::Hex(static_cast<uint32_t>(connection)) + ", " + Num(type) + ")");
  // Both fields are filled before the result is looked up, so they are set even when the script
  // makes the call fail.
  os->majorVersion = script.Number(kServer, u"OsMajor", 6);
  os->platformId = script.Number(kServer, u"OsPlatform", 2);
  return Result(script, u"QMClientOSType");
}

STANDIN_EXPORT uint32_t QMPrintConfigDisConnect(uint64_t, uint8_t *, uint32_t type) {
  Script script(kName);
  script.Log("QMPrintConfigDisConnect(" + Num(type) + ")");
  return Result(script, u"QMPrintConfigDisConnect");
}

STANDIN_EXPORT uint32_t QMRegFileGetSize(uint64_t, uint32_t type, const char *source, uint32_t kind,
                                         const char *serverPrinter, uint32_t *size) {
  Script script(kName);
  script.Log("QMRegFileGetSize(" + Num(type) + ", " + Text(source) + ", " + Num(kind) + ", " + Text(serverPrinter) + ")");
  const uint32_t result = Result(script, u"QMRegFileGetSize");
  // A scripted failure comes before any look-up and leaves size untouched.
  if (result != 0) return result;
  const std::u16string key = Wide(Text(source));
  // An entry in [Sizes] wins over the real file, which need not exist then. QMGetDataFile does not
  // read that section, so the announced size and the delivered bytes can be made to differ.
  if (script.Has(u"Sizes", key)) {
    *size = script.Number(u"Sizes", key, 0);
    return 0;
  }
  bool found = false;
  const std::string bytes = ReadFileBytes(ServerPath(script, Text(source)), &found);
  if (!found) return 2;  // no such file on the server
  *size = static_cast<uint32_t>(bytes.size());
  return 0;
}

// Fails every time with 1 and leaves the buffer alone; file contents are delivered by
// QMGetDataFile.
STANDIN_EXPORT uint32_t QMRegFileGetData(uint64_t, uint32_t, const char *, uint32_t, const char *, void *, uint32_t) {
  Script script(kName);
  script.Log("QMRegFileGetData");
  return 1;
}

STANDIN_EXPORT uint32_t QMGetDataFile(uint64_t, uint32_t type, const char *source, const char *target, void *, void *,
                                      uint32_t size) {
  Script script(kName);
  script.Log("QMGetDataFile(" + Num(type) + ", " + Text(source) + ", " + Text(target) + ", " + Num(size) + ")");
  const uint32_t result = Result(script, u"QMGetDataFile");
  if (result != 0) return result;
  bool found = false;
  std::string bytes = ReadFileBytes(ServerPath(script, Text(source)), &found);
  if (!found) return 2;
  // size is an upper limit: a file of 100 bytes asked for with size 40 is written as its first 40
  // bytes, and a shorter file is written whole.
  if (bytes.size() > size) bytes.resize(size);
  // Replaces an existing target but does not create folders. A target that cannot be opened gives
  // 3, which keeps it apart from 2 for a missing source.
  HANDLE file = CreateFileW(LocalPath(Text(target)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}

STANDIN_EXPORT uint32_t QMGetPrinterDataSize(uint64_t, uint32_t, const char *serverPrinter, const char *key,
                                             const char *value, uint32_t *size) {
  Script script(kName);
  script.Log("QMGetPrinterDataSize(" + Text(serverPrinter) + ", " + Text(key) + ", " + Text(value) + ")");
  bool found = false;
  // The key the caller passes serves as the script's section name and the value as the entry in
  // it.
  const std::string bytes = Hex(script, Text(key).c_str(), Text(value).c_str(), &found);
  if (!found) return 2;
  *size = static_cast<uint32_t>(bytes.size());
  // Looked up after the value, so a missing value gives 2 whatever the script says, and a scripted
  // failure still leaves size filled.
  return Result(script, u"QMGetPrinterDataSize");
}

STANDIN_EXPORT uint32_t QMGetPrinterData(uint64_t, uint32_t, const char *serverPrinter, const char *key,
                                         const char *value, uint32_t size, void *buffer) {
  Script script(kName);
  script.Log("QMGetPrinterData(" + Text(serverPrinter) + ", " + Text(value) + ", " + Num(size) + ")");
  bool found = false;
  const std::string bytes = Hex(script, Text(key).c_str(), Text(value).c_str(), &found);
  // A buffer that is too small gives the same 2 as a missing value, and nothing is copied:
  // "0A0B0C" is three bytes and fails with size 2.
  if (!found || bytes.size() > size) return 2;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return Result(script, u"QMGetPrinterData");
}

STANDIN_EXPORT uint32_t QMDevmodeSize(uint64_t, uint32_t type, const char *serverPrinter, uint32_t *size) {
  Script script(kName);
  script.Log("QMDevmodeSize(" + Num(type) + ", " + Text(serverPrinter) + ")");
  bool found = false;
  const std::string bytes = Devmode(script, &found);
  *size = script.Number(kServer, u"DevmodeSize", static_cast<uint32_t>(bytes.size()));
  // size has been written by now even when the file is missing; it is then 0 unless the script
  // sets "DevmodeSize".
  return found ? Result(script, u"QMDevmodeSize") : 2;
}

STANDIN_EXPORT uint32_t QMDevmode(uint64_t, uint32_t type, const char *, uint32_t size, void *devmode) {
  Script script(kName);
  script.Log("QMDevmode(" + Num(type) + ", " + Num(size) + ")");
  bool found = false;
  const std::string bytes = Devmode(script, &found);
  if (!found) return 2;
  // Copies no more than either side holds. If the script announces 300 bytes for a file of 220,
  // the last 80 of the caller's buffer keep their old contents, and the result does not tell.
  std::memcpy(devmode, bytes.data(), std::min<size_t>(bytes.size(), size));
  return Result(script, u"QMDevmode");
}
