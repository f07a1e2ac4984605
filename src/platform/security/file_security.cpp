// Owner, group and DACL of the machine's files and folders, recorded in the machine root
// (the host file system has no such thing) so that every process and the tests see them.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/security.h"
#include "platform_test/machine_setup.h"
#include "security/file_security.h"
#include "security/security_internal.h"
#include "spooler/state_file.h"

namespace {

#ifndef ERROR_INVALID_PRIMARY_GROUP
#define ERROR_INVALID_PRIMARY_GROUP 1308L
#endif

// Owner and group reported for a file without a record. The administrators' SID is also the one
// owner, besides themselves, that administrators may assign.
const char kAdministratorsSid[] = "S-1-5-32-544";
const char kLocalSystemSid[] = "S-1-5-18";

struct FileRecord {
  // Starts with a slash and has no trailing one, except that the root itself is "/". Records are
  // matched by comparing this text exactly.
  std::string key;  // host path below the machine root
  // SIDs are held as text here and turned into bytes only when a descriptor is built.
  std::string owner;
  std::string group;
  // True with an empty `dacl` means a NULL DACL; false means that there is none.
  bool daclPresent = false;
  std::vector<uint8_t> dacl;  // the ACL's bytes when present and not NULL
};

std::string FilesPath(const std::string &dir) { return dir + "/files.txt"; }

// The record key of an existing Windows path; error code otherwise.
DWORD KeyOfPath(LPCWSTR path, std::string *key) {
  if (path == nullptr || path[0] == 0) return ERROR_INVALID_PARAMETER;
  std::string host;
  if (!korvplat::MapWindowsPath(path, &host)) return ERROR_PATH_NOT_FOUND;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return ERROR_FILE_NOT_FOUND;
  // With the root "/m", the host path "/m/a/b/" gives the key "/a/b". Dropping the trailing slash
  // makes both spellings of a folder share one record.
  const std::string &root = korvplat::MachineRoot();
  *key = host.size() > root.size() ? host.substr(root.size()) : std::string("/");
  while (key->size() > 1 && key->back() == '/') key->pop_back();
  return ERROR_SUCCESS;
}

std::vector<FileRecord> ParseFiles(const std::string &text) {
  std::vector<FileRecord> out;
  for (const auto &rec : korvplat::SplitRecords(text)) {
    // A malformed record is skipped without giving up the others. As writers save the parsed list,
    // it is gone after the next change.
    if (rec.size() != 6 || rec[0] != "file") continue;
    FileRecord r;
    std::vector<uint8_t> key;
    // The path is stored in hex, so spaces or line breaks in a file name can't split a record.
    if (!korvplat::BytesOfHex(rec[1], &key)) continue;
    r.key.assign(key.begin(), key.end());
    r.owner = rec[2] == "-" ? "" : rec[2];
    r.group = rec[3] == "-" ? "" : rec[3];
    r.daclPresent = rec[4] == "1";
    if (!korvplat::BytesOfHex(rec[5], &r.dacl)) continue;
    if (!r.dacl.empty()) {
      // The list must lie wholly within the recorded bytes before it is walked.
      WORD aclSize = 0;
      if (r.dacl.size() >= sizeof(ACL)) std::memcpy(&aclSize, r.dacl.data() + offsetof(ACL, AclSize), sizeof aclSize);
      // The size check must precede IsValidAcl, which reads as far as AclSize says. Records that
      // pass can be walked later without further checks.
      if (r.dacl.size() < sizeof(ACL) || aclSize > r.dacl.size() || !IsValidAcl(reinterpret_cast<PACL>(r.dacl.data())))
        continue;
    }
    out.push_back(r);
  }
  return out;
}

// Writes what ParseFiles reads, so the two must change together. The "-" keeps an empty SID from
// vanishing as a field.
std::string FormatFiles(const std::vector<FileRecord> &records) {
  std::string text;
  for (const FileRecord &r : records) {
    text += "file " + korvplat::HexOfBytes(r.key.data(), r.key.size()) + " " + (r.owner.empty() ? "-" : r.owner) +
            " " + (r.group.empty() ? "-" : r.group) + " " + (r.daclPresent ? "1" : "0") + " " +
            korvplat::HexOfBytes(r.dacl.data(), r.dacl.size()) + "\n";
  }
  return text;
}

// The record of a key, or the defaults of a file whose security was never set.
FileRecord FindRecord(const std::vector<FileRecord> &records, const std::string &key, bool *found) {
  // Returns a copy, so a caller can alter it and still give up without touching the list.
  for (const FileRecord &r : records) {
    if (r.key == key) {
      *found = true;
      return r;
    }
  }
  *found = false;
  // The defaults are only handed back, not stored. `found` tells the caller whether to replace a
  // record or append one.
  FileRecord d;
  d.key = key;
  d.owner = kAdministratorsSid;
  d.group = kLocalSystemSid;
  d.daclPresent = true;  // a NULL DACL
  return d;
}

std::vector<FileRecord> LoadFiles(const std::string &dir) {
  std::string text;
  // A file that can't be read counts as no records, so every path then shows the defaults. No lock
  // is taken here; callers that write back must hold it.
  if (!korvplat::ReadStateFile(FilesPath(dir), &text)) return {};
  return ParseFiles(text);
}

// Whether the user may change the DACL: the owner may, and so may anyone the DACL grants WRITE_DAC.
bool MayWriteDac(const FileRecord &r, const korvplat::UserRecord &user) {
  // The user's own SID joins the group SIDs, so ownership or a grant through a group counts as
  // much as a personal one.
  std::vector<std::string> sids = korvplat::TokenGroupSids(user);
  sids.push_back(user.sid);
  for (const std::string &s : sids) {
    if (s == r.owner) return true;
  }
  if (r.dacl.empty()) return true;  // no DACL or a NULL one grants everything
  const ACL *acl = reinterpret_cast<const ACL *>(r.dacl.data());
  const BYTE *base = r.dacl.data();
  size_t offset = sizeof(ACL);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    ACE_HEADER header;
    std::memcpy(&header, base + offset, sizeof header);
    if (header.AceType == ACCESS_ALLOWED_ACE_TYPE && !(header.AceFlags & INHERIT_ONLY_ACE)) {
      ACCESS_MASK mask;
      std::memcpy(&mask, base + offset + 4, 4);
      std::string sid = korvplat::SidTextOf(base + offset + 8);
      bool member = false;
      for (const std::string &s : sids) member = member || s == sid;
      // Masks are stored as they were given, without generic mapping, so GENERIC_ALL has to be
      // tested beside WRITE_DAC.
      if (member && (mask & (WRITE_DAC | GENERIC_ALL))) return true;
    }
    offset += header.AceSize;
  }
  return false;
}

// Applies the parts of `info` from the descriptor parts to the file; an error code.
DWORD ApplySecurity(LPCWSTR path, SECURITY_INFORMATION info, PSID owner, PSID group, BOOL daclPresent, PACL dacl) {
  std::string dir = korvplat::MachineStateDir("security");
  if (dir.empty()) return ERROR_PATH_NOT_FOUND;
  std::string key;
  DWORD error = KeyOfPath(path, &key);
  if (error != ERROR_SUCCESS) return error;
  // Only the parts named in `info` are checked and used; the other arguments may be anything.
  // These checks come before the lock, so bad arguments fail without waiting for it.
  if ((info & OWNER_SECURITY_INFORMATION) && !korvplat::SidIsValidWithin(owner, SECURITY_MAX_SID_SIZE))
    return ERROR_INVALID_OWNER;
  if ((info & GROUP_SECURITY_INFORMATION) && !korvplat::SidIsValidWithin(group, SECURITY_MAX_SID_SIZE))
    return ERROR_INVALID_PRIMARY_GROUP;
  if ((info & DACL_SECURITY_INFORMATION) && daclPresent && dacl != nullptr && !IsValidAcl(dacl))
    return ERROR_INVALID_ACL;

  korvplat::UserRecord user = korvplat::EffectiveUser();
  // Held from the load to the replacement. The whole file is rewritten, so a change saved by
  // another process in between would be lost.
  korvplat::MachineLock lock(dir);
  std::vector<FileRecord> records = LoadFiles(dir);
  bool found = false;
  // Works on a copy: if a later part is refused, the function returns before writing and the
  // earlier parts are dropped with it.
  FileRecord r = FindRecord(records, key, &found);
  if (info & OWNER_SECURITY_INFORMATION) {
    // An owner may be the user, or Administrators when the user is one.
    std::string text = korvplat::SidTextOf(owner);
    if (text != user.sid && !(user.admin && text == kAdministratorsSid)) return ERROR_INVALID_OWNER;
    r.owner = text;
  }
  if (info & GROUP_SECURITY_INFORMATION) r.group = korvplat::SidTextOf(group);
  if (info & DACL_SECURITY_INFORMATION) {
    if (!MayWriteDac(r, user)) return ERROR_ACCESS_DENIED;
    r.daclPresent = daclPresent != FALSE;
    r.dacl.clear();
    if (daclPresent && dacl != nullptr) {
      const BYTE *p = reinterpret_cast<const BYTE *>(dacl);
      // Copies the whole AclSize, unused tail included, so the record does not depend on the
      // caller's memory.
      r.dacl.assign(p, p + dacl->AclSize);
    }
  }
  if (found) {
    for (FileRecord &x : records) {
      if (x.key == key) x = r;
    }
  } else {
    // First explicit setting for this path: the defaults, with the requested parts replaced,
    // become a stored record.
    records.push_back(r);
  }
  return korvplat::ReplaceHostFile(FilesPath(dir), FormatFiles(records)) == ERROR_SUCCESS ? ERROR_SUCCESS
                                                                                         : ERROR_WRITE_FAULT;
}

}  // namespace

KORVAPI BOOL WINAPI SetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR sd) {
  DWORD error = ERROR_SUCCESS;
  PSID owner = nullptr, group = nullptr;
  PACL dacl = nullptr;
  BOOL present = FALSE, defaulted = FALSE;
  // Once this has passed, the getters below can't fail, so their results need no check.
  if (!IsValidSecurityDescriptor(sd)) {
    error = ERROR_INVALID_SECURITY_DESCR;
  } else {
    // The pointers lead into `sd`, which is enough because ApplySecurity copies what it keeps.
    // `defaulted` is a throwaway that all three calls share.
    GetSecurityDescriptorOwner(sd, &owner, &defaulted);
    GetSecurityDescriptorGroup(sd, &group, &defaulted);
    GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
    error = ApplySecurity(fileName, info, owner, group, present, dacl);
  }
  // Set on success too, which leaves ERROR_SUCCESS as the thread's error.
  SetLastError(error);
  return error == ERROR_SUCCESS ? TRUE : FALSE;
}

KORVAPI DWORD WINAPI SetNamedSecurityInfoW(LPWSTR objectName, SE_OBJECT_TYPE type, SECURITY_INFORMATION info,
                                           PSID owner, PSID group, PACL dacl, PACL) {
  if (type != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
  // Passing TRUE means that a null `dacl` together with DACL_SECURITY_INFORMATION stores a NULL
  // DACL. The error is returned directly, and the system list is ignored.
  return ApplySecurity(objectName, info, owner, group, TRUE, dacl);
}

// Builds one block that holds everything. The owner, group and DACL pointers lead into it, so the
// caller frees only the descriptor.
KORVAPI DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR objectName, SE_OBJECT_TYPE type, SECURITY_INFORMATION info,
                                           PSID *owner, PSID *group, PACL *dacl, PACL *sacl,
                                           PSECURITY_DESCRIPTOR *sd) {
  // Cleared before any check, so a failure leaves no stale pointers behind.
  if (owner != nullptr) *owner = nullptr;
  if (group != nullptr) *group = nullptr;
  if (dacl != nullptr) *dacl = nullptr;
  if (sacl != nullptr) *sacl = nullptr;
  if (sd != nullptr) *sd = nullptr;
  // The descriptor is required even if only a part is wanted, since it is the caller's handle for
  // freeing the block.
  if (type != SE_FILE_OBJECT || sd == nullptr) return ERROR_INVALID_PARAMETER;
  std::string dir = korvplat::MachineStateDir("security");
  if (dir.empty()) return ERROR_PATH_NOT_FOUND;
  std::string key;
  DWORD error = KeyOfPath(objectName, &key);
  if (error != ERROR_SUCCESS) return error;
  bool found = false;
  FileRecord r = FindRecord(LoadFiles(dir), key, &found);

  // A self-relative descriptor: the record, then owner, group and DACL.
  std::vector<uint8_t> ownerSid, groupSid;
  if (info & OWNER_SECURITY_INFORMATION) korvplat::SidBytesOfText(r.owner, &ownerSid);
  if (info & GROUP_SECURITY_INFORMATION) korvplat::SidBytesOfText(r.group, &groupSid);
  bool wantDacl = (info & DACL_SECURITY_INFORMATION) != 0;
  // For a file with the defaults and all three parts requested this is 20 + 16 + 12 + 0 = 48
  // bytes, with the owner at offset 20 and the group at 36.
  size_t total = sizeof(SECURITY_DESCRIPTOR_RELATIVE) + ownerSid.size() + groupSid.size() +
                 (wantDacl ? r.dacl.size() : 0);
  BYTE *block = static_cast<BYTE *>(LocalAlloc(LPTR, total));
  if (block == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  SECURITY_DESCRIPTOR_RELATIVE rel{};
  rel.Revision = SECURITY_DESCRIPTOR_REVISION;
  rel.Control = SE_SELF_RELATIVE;
  size_t at = sizeof rel;
  // Empty when the part was not requested; the offset then stays 0, which readers take as missing.
  if (!ownerSid.empty()) {
    rel.Owner = static_cast<DWORD>(at);
    std::memcpy(block + at, ownerSid.data(), ownerSid.size());
    at += ownerSid.size();
  }
  if (!groupSid.empty()) {
    rel.Group = static_cast<DWORD>(at);
    std::memcpy(block + at, groupSid.data(), groupSid.size());
    at += groupSid.size();
  }
  if (wantDacl && r.daclPresent) {
    // The bit is set even without a list, because present with offset 0 is how a NULL DACL looks
    // in this form.
    rel.Control |= SE_DACL_PRESENT;
    if (!r.dacl.empty()) {
      rel.Dacl = static_cast<DWORD>(at);
      std::memcpy(block + at, r.dacl.data(), r.dacl.size());
    }
  }
  // The header goes in last, since its offsets and control bits are known only now. The block was
  // sized to leave room for it at the front.
  std::memcpy(block, &rel, sizeof rel);
  if (owner != nullptr && rel.Owner) *owner = block + rel.Owner;
  if (group != nullptr && rel.Group) *group = block + rel.Group;
  if (dacl != nullptr && rel.Dacl) *dacl = reinterpret_cast<PACL>(block + rel.Dacl);
  *sd = block;
  return ERROR_SUCCESS;
}

namespace korvplat {

namespace {

// The record key of a host path below the machine root; empty for anything else.
std::string KeyOfHost(const std::string &host) {
  const std::string &root = korvplat::MachineRoot();
  // The root itself gives an empty key here, unlike in KeyOfPath, and so do paths outside it.
  // Callers then leave the records alone.
  if (root.empty() || host.size() <= root.size() || host.compare(0, root.size(), root) != 0) return std::string();
  std::string key = host.substr(root.size());
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

bool IsAtOrBelow(const std::string &key, const std::string &top) {
  // The slash test keeps siblings apart: "/a/bc" begins with "/a/b" but has 'c' where a child
  // would have '/', so it is not below it.
  return key == top || (key.size() > top.size() && key.compare(0, top.size(), top) == 0 && key[top.size()] == '/');
}

// Rewrites the records with `change`, which says whether it changed anything. The list is read
// first without the lock, so that the common case (nothing recorded for the path) costs no lock.
template <typename Change>
void ChangeFileRecords(const std::string &key, bool below, Change change) {
  std::string dir = korvplat::MachineStateDir("security");
  if (dir.empty() || key.empty()) return;
  bool any = false;
  // `below` also counts records beneath the key, as moving a folder needs. Without it only the
  // exact path matters.
  for (const FileRecord &r : LoadFiles(dir)) any = any || (below ? IsAtOrBelow(r.key, key) : r.key == key);
  if (!any) return;
  korvplat::MachineLock lock(dir);
  // Read again under the lock, because the list may have changed since the first look and writing
  // back the older one would undo that change.
  std::vector<FileRecord> records = LoadFiles(dir);
  if (change(&records)) korvplat::ReplaceHostFile(FilesPath(dir), FormatFiles(records));
}

}  // namespace

// Used so that a later file at the same path starts from the defaults. Records of paths below this
// one stay.
void ForgetFileSecurity(const std::string &host) {
  const std::string key = KeyOfHost(host);
  ChangeFileRecords(key, false, [&key](std::vector<FileRecord> *records) {
    size_t before = records->size();
    records->erase(std::remove_if(records->begin(), records->end(),
                                  [&key](const FileRecord &r) { return r.key == key; }),
                   records->end());
    // False when another process removed the record first, which saves rewriting the file.
    return records->size() != before;
  });
}

void MoveFileSecurity(const std::string &from, const std::string &to) {
  const std::string fromKey = KeyOfHost(from), toKey = KeyOfHost(to);
  // Without this test a move onto itself would drop the record in the next step.
  if (fromKey.empty() || toKey.empty() || fromKey == toKey) return;
  // What the destination had goes even when the source has nothing recorded.
  ForgetFileSecurity(to);
  ChangeFileRecords(fromKey, true, [&fromKey, &toKey](std::vector<FileRecord> *records) {
    std::vector<FileRecord> kept;
    for (FileRecord &r : *records) {
      // Source records are exempt because the destination may contain the source. Moving "/a/b" to
      // "/a" drops "/a/c" but keeps "/a/b/x" for the next line.
      if (IsAtOrBelow(r.key, toKey) && !IsAtOrBelow(r.key, fromKey)) continue;  // replaced
      // Swaps the leading part of the key, so moving "/a" to "/b" turns "/a/x" into "/b/x" and
      // "/a" itself into "/b".
      if (IsAtOrBelow(r.key, fromKey)) r.key = toKey + r.key.substr(fromKey.size());
      kept.push_back(r);
    }
    *records = kept;
    return true;
  });
}

}  // namespace korvplat

namespace korvsetup {

bool GetFileSecurity(const std::u16string &path, FileSecurity *security) {
  std::string dir = korvplat::MachineStateDir("security");
  std::string key;
  if (security == nullptr || dir.empty() || KeyOfPath(path.c_str(), &key) != ERROR_SUCCESS) return false;
  bool found = false;
  FileRecord r = FindRecord(LoadFiles(dir), key, &found);
  *security = FileSecurity();
  // False means that the owner and group below are the defaults, not something that was set.
  security->recorded = found;
  security->ownerSid = r.owner;
  security->groupSid = r.group;
  // Narrower than the flag in the record: a NULL DACL is reported as not present, and only a real
  // list counts.
  security->daclPresent = r.daclPresent && !r.dacl.empty();
  if (!r.dacl.empty()) {
    const ACL *acl = reinterpret_cast<const ACL *>(r.dacl.data());
    size_t offset = sizeof(ACL);
    // The walk needs no bounds checks, as ParseFiles has already dropped records with invalid
    // lists.
    for (WORD i = 0; i < acl->AceCount; ++i) {
      ACE_HEADER header;
      std::memcpy(&header, r.dacl.data() + offset, sizeof header);
      RecordedAce ace;
      ace.type = header.AceType;
      ace.flags = header.AceFlags;
      // An entry may legally be just its 4-byte header, in which case no mask can be read from it.
      if (header.AceSize >= 8) std::memcpy(&ace.mask, r.dacl.data() + offset + 4, 4);
      // Only these two types had their SID checked when the record was parsed, so other entries
      // are listed without one.
      if (header.AceType == ACCESS_ALLOWED_ACE_TYPE || header.AceType == ACCESS_DENIED_ACE_TYPE)
        ace.sid = korvplat::SidTextOf(r.dacl.data() + offset + 8);
      security->dacl.push_back(ace);
      offset += header.AceSize;
    }
  }
  return true;
}

}  // namespace korvsetup
