// Machine facts in "<root>/facts/facts.txt", one "key value" line each; read again
// whenever the file changes, written whole through a temporary file and a rename.
#include "machine/facts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "text/code_pages.h"

namespace korvplat {
namespace {

// Answers questions about the OS version, code page and locale from a small text file, and
// rewrites that file when one of them is set. One table ties each key to an offset and a size in
// KorvMachineFacts, and both parsing and writing loop over it. A read starts from the defaults,
// lays accepted file values over them and keeps the result in a mutex-guarded cache keyed by the
// file's stat. The narrower setters read the whole record, change their own fields and pass it to
// KorvSetMachineFacts, which checks the code page before writing.
struct FactField {
  const char *key;
  size_t offset;
  size_t size;
};

// Tables are data: each key and where its value lives in the record.
const FactField kFields[] = {
    {"major", offsetof(KorvMachineFacts, majorVersion), sizeof(DWORD)},
    {"minor", offsetof(KorvMachineFacts, minorVersion), sizeof(DWORD)},
    {"build", offsetof(KorvMachineFacts, buildNumber), sizeof(DWORD)},
    {"platform", offsetof(KorvMachineFacts, platformId), sizeof(DWORD)},
    {"servicepackmajor", offsetof(KorvMachineFacts, servicePackMajor), sizeof(WORD)},
    {"servicepackminor", offsetof(KorvMachineFacts, servicePackMinor), sizeof(WORD)},
    {"suitemask", offsetof(KorvMachineFacts, suiteMask), sizeof(WORD)},
    {"producttype", offsetof(KorvMachineFacts, productType), sizeof(BYTE)},
    {"codepage", offsetof(KorvMachineFacts, ansiCodePage), sizeof(UINT)},
    {"lcid", offsetof(KorvMachineFacts, userDefaultLcid), sizeof(LCID)},
};

// The caller has to range-check first: the casts keep only the low bits, so 300 for a one-byte
// field would land as 44. Copying the exact width leaves neighbouring fields alone.
void StoreField(KorvMachineFacts *facts, const FactField &f, unsigned long value) {
  char *at = reinterpret_cast<char *>(facts) + f.offset;
  if (f.size == 1) {
    BYTE v = static_cast<BYTE>(value);
    std::memcpy(at, &v, 1);
  } else if (f.size == 2) {
    WORD v = static_cast<WORD>(value);
    std::memcpy(at, &v, 2);
  } else {
    DWORD v = static_cast<DWORD>(value);
    std::memcpy(at, &v, 4);
  }
}

unsigned long LoadField(const KorvMachineFacts &facts, const FactField &f) {
  const char *at = reinterpret_cast<const char *>(&facts) + f.offset;
  if (f.size == 1) return *reinterpret_cast<const BYTE *>(at);
  if (f.size == 2) {
    WORD v;
    std::memcpy(&v, at, 2);
    return v;
  }
  DWORD v;
  std::memcpy(&v, at, 4);
  return v;
}

// Where unsigned long has 64 bits, strtoul can return 4294967296 without an error; the four-byte
// limit stops StoreField from cutting that to 0.
unsigned long FieldLimit(const FactField &f) { return f.size == 1 ? 0xFFul : f.size == 2 ? 0xFFFFul : 0xFFFFFFFFul; }

// The ANSI code pages the setter accepts (UTF-8 is no ANSI code page of the machine).
bool IsAnsiCodePage(unsigned long value) {
  // The range test precedes the cast because 4294968548 would otherwise turn into 1252 and pass.
  return value <= 0xFFFFFFFFul && IsSupportedCodePage(static_cast<UINT>(value)) && value != 65001ul;
}

// A stored value the setter would refuse is malformed: its field keeps the default.
bool AcceptedValue(const FactField &f, unsigned long value) {
  if (value > FieldLimit(f)) return false;
  if (f.offset == offsetof(KorvMachineFacts, ansiCodePage)) return IsAnsiCodePage(value);
  return true;
}

// Lays the file's values over what *facts already holds. Unknown keys are skipped, and when a key
// comes twice the last accepted value stays. For "lcid 0x409" the key ends at index 4 and base 0
// reads the hex number as 1033.
void ParseFacts(const std::string &text, KorvMachineFacts *facts) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t sp = line.find(' ');
    if (sp == std::string::npos) continue;
    std::string key = line.substr(0, sp);
    const char *num = line.c_str() + sp + 1;
    char *stop = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(num, &stop, 0);
    // The number must run to the line's end, a carriage return aside, so "build 7601x" is dropped
    // whole. The '-' test is there because strtoul accepts a sign and returns the negated value as
    // a large unsigned one.
    if (errno != 0 || stop == num || (*stop != 0 && *stop != '\r') || num[0] == '-') continue;
    for (const FactField &f : kFields) {
      if (key == f.key && AcceptedValue(f, value)) StoreField(facts, f, value);
    }
  }
}

// One entry for the process: the last file parsed, with the stat values that identify it. The
// initial empty path can't match, since ReadMachineFacts returns earlier when its path is empty.
struct Cache {
  std::mutex lock;
  std::string path;
  struct timespec mtime = {};
  off_t size = -1;
  ino_t inode = 0;
  KorvMachineFacts facts = {};
};

Cache &TheCache() {
  static Cache *c = new Cache;
  return *c;
}

// Where a writer puts the facts, its folder made when missing.
std::string FactsPathForWrite() {
  if (MachineRoot().empty()) return std::string();
  std::string dir = MachineStateDir("facts");
  return dir.empty() ? std::string() : dir + "/facts.txt";
}

// The same for a reader, made of names alone: this thread's text, made again when the
// machine root changes, and holding until the next call.
const std::string &ReadFactsPath() {
  thread_local std::string root, path;
  const std::string &now = MachineRoot();
  if (now != root) {
    root = now;
    path = now.empty() ? std::string() : now + "/facts/facts.txt";
  }
  return path;
}

}  // namespace

void ReadMachineFacts(KorvMachineFacts *facts) {
  // Defaults go in first, so the early returns below still leave a complete record.
  KorvDefaultMachineFacts(facts);
  const std::string &path = ReadFactsPath();
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 4096) return;
  Cache &c = TheCache();
  std::lock_guard<std::mutex> guard(c.lock);
  if (c.path == path && c.size == st.st_size && c.inode == st.st_ino && c.mtime.tv_sec == st.st_mtim.tv_sec &&
      c.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    *facts = c.facts;
    return;
  }
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return;
  std::string text;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 4096) text.append(buf, n);
  std::fclose(f);
  ParseFacts(text, facts);
  // The key is the stat taken before the file was opened. If a writer renames a new file into
  // place in between, its contents are kept under the old inode, so the next call finds a mismatch
  // and reads again.
  c.path = path;
  c.size = st.st_size;
  c.inode = st.st_ino;
  c.mtime = st.st_mtim;
  c.facts = *facts;
}

bool WriteMachineFacts(const KorvMachineFacts &facts) {
  std::string path = FactsPathForWrite();
  if (path.empty()) return false;
  std::string text;
  for (const FactField &f : kFields) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %lu\n", f.key, LoadField(facts, f));
    text += line;
  }
  // The temporary file sits in the target's folder because rename can't cross file systems; the
  // process id keeps two processes from sharing one.
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  std::FILE *out = std::fopen(tmp.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose stands first so that it runs even after a short write; it also reports errors met while
  // flushing buffered data.
  ok = (std::fclose(out) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace korvplat

KORVAPI void KorvDefaultMachineFacts(KorvMachineFacts *facts) {
  if (facts == nullptr) return;
  *facts = KorvMachineFacts{};
  facts->majorVersion = 6;
  facts->minorVersion = 1;
  facts->buildNumber = 7601;
  facts->platformId = VER_PLATFORM_WIN32_NT;
  facts->servicePackMajor = 1;
  facts->servicePackMinor = 0;
  facts->suiteMask = 0;
  facts->productType = VER_NT_WORKSTATION;
  facts->ansiCodePage = 1252;
  facts->userDefaultLcid = 0x0409;
}

KORVAPI BOOL KorvGetMachineFacts(KorvMachineFacts *facts) {
  if (facts == nullptr) return FALSE;
  korvplat::ReadMachineFacts(facts);
  return TRUE;
}

// The code page is the one field checked here; the others are stored as given. On FALSE the stored
// file is as it was.
KORVAPI BOOL KorvSetMachineFacts(const KorvMachineFacts *facts) {
  if (facts == nullptr || !korvplat::IsAnsiCodePage(facts->ansiCodePage)) return FALSE;
  return korvplat::WriteMachineFacts(*facts) ? TRUE : FALSE;
}

// The read fills the fields not set here from the file or the defaults, so writing the whole
// record back keeps them. Where there was no file, this creates one with the full set of keys.
KORVAPI BOOL KorvSetOsVersion(DWORD major, DWORD minor, DWORD build, BYTE productType, WORD suiteMask) {
  KorvMachineFacts f;
  korvplat::ReadMachineFacts(&f);
  f.majorVersion = major;
  f.minorVersion = minor;
  f.buildNumber = build;
  f.productType = productType;
  f.suiteMask = suiteMask;
  return KorvSetMachineFacts(&f);
}

KORVAPI BOOL KorvSetServicePack(WORD major, WORD minor) {
  KorvMachineFacts f;
  korvplat::ReadMachineFacts(&f);
  f.servicePackMajor = major;
  f.servicePackMinor = minor;
  return KorvSetMachineFacts(&f);
}

KORVAPI BOOL KorvSetAnsiCodePage(UINT codePage) {
  KorvMachineFacts f;
  korvplat::ReadMachineFacts(&f);
  f.ansiCodePage = codePage;
  return KorvSetMachineFacts(&f);
}

KORVAPI BOOL KorvSetUserDefaultLcid(LCID lcid) {
  KorvMachineFacts f;
  korvplat::ReadMachineFacts(&f);
  f.userDefaultLcid = lcid;
  return KorvSetMachineFacts(&f);
}
