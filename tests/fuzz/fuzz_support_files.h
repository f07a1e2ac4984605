// Shared pieces of the targets that feed stored files: the sample printer opened for
// administration, a full context whose settings are put back after each input, and
// reads and writes of the machine's files.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "context/context_create.h"
#include "driver_context.h"
#include "fuzz_support.h"
#include "persistence/persistence_seams.h"
#include "platform/windows.h"
#include "settings/generated/setting_ids.h"
#include "settings_block.h"

namespace korvfuzz {

struct FilesMachine {
  std::u16string printer;  // the sample printer
  std::u16string driver;   // its driver
  HANDLE admin = nullptr;  // the printer opened with full access, open for the process
};

namespace detail {
// Warnings of a settings-file load are answered as if the user pressed OK.
inline int AnswerWarning(DriverContext *, HWND, DWORD, LPCWSTR) { return IDOK; }
inline FilesMachine *MakeFilesMachine() {
  static PersistenceSeamTable seams{};
  auto *m = new FilesMachine();
  m->printer = FuzzPrinterName();
  m->driver = FuzzDriverName();
  CreateDirectoryW(u"C:\\_korv", nullptr);  // the shared data folder the installation makes
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(m->printer.c_str(), &m->admin, &defaults)) FuzzFail("cannot open the sample printer");
  seams.showWarningMessageWithText = AnswerWarning;
  SetPersistenceSeamOverride(&seams);
  return m;
}
}  // namespace detail

// The machine with the sample printer, made on the first call (the shared data folder
// made, warnings answered without a window).
inline const FilesMachine &FilesFixture() {
  static FilesMachine *machine = detail::MakeFilesMachine();
  return *machine;
}

// A full context of `kindFlags` on the admin handle (none when it cannot be made).
inline DriverContext *MakeFullContext(DWORD kindFlags) {
  const FilesMachine &m = FilesFixture();
  return CreateContextEx(m.admin, m.admin, nullptr, kindFlags, CTX_MODE_UI, 0, nullptr, nullptr);
}

// The settings block of a context and its printer-name buffer as they were when taken,
// put back after each input; Check fails the input when the block's section starts or
// its list slots (the context's own lists) or the printer name changed.
class ContextSnapshot {
 public:
  void Take(DriverContext *ctx) {
    block_.assign(ctx->settings->bytes, ctx->settings->bytes + sizeof(SettingsBlock));
    printerName_ = ctx->work->printerName;
  }
  void Restore(DriverContext *ctx) const {
    std::memcpy(ctx->settings->bytes, block_.data(), block_.size());
    std::memset(ctx->work->printerName, 0, sizeof(ctx->work->printerName));
    std::memcpy(ctx->work->printerName, printerName_.data(), printerName_.size() * sizeof(char16_t));
  }
  void Check(DriverContext *ctx, const char *what) const {
    if (!SameLayout(ctx->settings)) FuzzFail(what);
    const BYTE *slots = GetDevmodeListSlot(ctx->settings, kQdmFontTable);
    const size_t at = static_cast<size_t>(slots - ctx->settings->bytes);
    if (std::memcmp(slots, block_.data() + at, KORV_LIST_SLOT_COUNT * 8) != 0) FuzzFail(what);
    if (printerName_ != ctx->work->printerName) FuzzFail(what);
  }
  // The block keeps the driver's section starts 0, 1236 and 6500.
  static bool SameLayout(const SettingsBlock *block) {
    static const DWORD kStarts[][2] = {{KORV_SECTION1_START_AT, KORV_SECTION1_START},
                                       {KORV_SECTION2_START_AT, KORV_SECTION2_START},
                                       {KORV_SECTION3_START_AT, KORV_SECTION3_START}};
    for (const auto &s : kStarts)
      if (static_cast<DWORD>(block->bytes[s[0]] | (block->bytes[s[0] + 1] << 8)) != s[1]) return false;
    return true;
  }

 private:
  std::vector<uint8_t> block_;
  std::u16string printerName_;
};

// Whole host file; false when it cannot be read.
inline bool ReadHostFile(const std::string &path, std::string *bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

// Writes the file anew: a fresh file renamed over the old one, so that readers that keep
// a file's identity see a change; false on failure.
inline bool ReplaceHostFileBytes(const std::string &path, const void *data, size_t size) {
  std::string temp = path + ".fuzz-new";
  FILE *f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// A file of the machine by its Windows path, through the file API.
inline bool WriteMachineFile(LPCWSTR path, const void *data, size_t size) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = size == 0 || WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(f);
  return ok && written == size;
}

inline bool ReadMachineFile(LPCWSTR path, std::string *bytes) {
  bytes->clear();
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD got = 0;
  BOOL ok = TRUE;
  while ((ok = ReadFile(f, buffer, sizeof(buffer), &got, nullptr)) && got > 0) bytes->append(buffer, got);
  CloseHandle(f);
  return ok != FALSE;
}

// A UTF-16 text as four lower-case hex digits per unit, the form the spooler's state
// files keep texts in.
inline std::string HexOfText(const std::u16string &text) {
  static const char kHex[] = "0123456789abcdef";
  if (text.empty()) return "-";
  std::string out;
  for (char16_t c : text) {
    out += kHex[(c >> 12) & 15];
    out += kHex[(c >> 8) & 15];
    out += kHex[(c >> 4) & 15];
    out += kHex[c & 15];
  }
  return out;
}

// A file sealed as the platform writes it: the first line, the records and an end record
// that counts the lines before it and checks them with a 64-bit FNV-1a word. Hives end in
// "E <lines> <check>", the spooler's state files in "end <lines> <check>".
inline std::string SealWithEndRecord(const std::string &firstLine, const std::string &records, const char *endTag) {
  std::string body = firstLine + records;
  if (body.back() != '\n') body += '\n';
  uint64_t h = 0xcbf29ce484222325ull;
  size_t lines = 0;
  for (unsigned char c : body) {
    h ^= c;
    h *= 0x100000001b3ull;
    lines += c == '\n';
  }
  char check[20];
  std::snprintf(check, sizeof(check), "%016llx", static_cast<unsigned long long>(h));
  return body + endTag + " " + std::to_string(lines) + " " + check + "\n";
}
inline std::string SealHive(const std::string &records) { return SealWithEndRecord("KORVREG 2\n", records, "E"); }
inline std::string SealStateFile(const std::string &records) { return SealWithEndRecord("korvstate 1\n", records, "end"); }
// The records of a sealed state file: without its first line and end record.
inline std::string StateFileRecords(const std::string &file) {
  size_t first = file.find('\n');
  size_t last = file.size() >= 2 ? file.rfind('\n', file.size() - 2) : std::string::npos;
  if (first == std::string::npos || last == std::string::npos || last < first) return std::string();
  return file.substr(first + 1, last - first);
}
// Lower-case hex of bytes ("-" for none), the state files' form of binary fields.
inline std::string HexOfBytes(const std::vector<uint8_t> &bytes) {
  static const char kHex[] = "0123456789abcdef";
  if (bytes.empty()) return "-";
  std::string out;
  for (uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// The host path of the printer's state file (empty when none holds its name).
inline std::string PrinterStateFile(const std::u16string &printer) {
  const std::string dir = FuzzHostPath("spooler/printers");
  const std::string record = "name " + HexOfText(printer) + "\n";
  std::string found;
  DIR *d = opendir(dir.c_str());
  if (d == nullptr) return found;
  while (struct dirent *e = readdir(d)) {
    std::string name = e->d_name, text;
    if (name.size() < 6 || name.compare(0, 2, "p-") != 0 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
    if (ReadHostFile(dir + "/" + name, &text) && text.find(record) != std::string::npos) found = dir + "/" + name;
  }
  closedir(d);
  return found;
}

// The files below some folders of the machine when taken; RemoveNew deletes the files
// that came since, so that what one input made does not pile up for the next.
class HostFiles {
 public:
  void Take(const std::vector<std::string> &folders) {
    folders_ = folders;
    files_ = List();
  }
  void RemoveNew() const {
    for (const std::string &f : List())
      if (files_.count(f) == 0) std::remove(f.c_str());
  }

 private:
  std::set<std::string> List() const {
    std::set<std::string> out;
    for (const std::string &folder : folders_) {
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) out.insert(it->path().string());
    }
    return out;
  }
  std::vector<std::string> folders_;
  std::set<std::string> files_;
};

// Reads consecutive pieces of an input: a byte, a 16-bit length, a run of bytes; past
// the end it gives zeros and empty runs.
class InputReader {
 public:
  InputReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() {
    uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | (Byte() << 8));
  }
  std::vector<uint8_t> Bytes(size_t count) {
    size_t n = count < size_ - pos_ ? count : size_ - pos_;
    std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return out;
  }
  std::vector<uint8_t> Rest() { return Bytes(size_ - pos_); }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace korvfuzz
