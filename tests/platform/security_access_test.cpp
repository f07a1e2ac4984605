// SIDs, access lists and descriptors, and the access check as the driver's administrator
// test runs it; the recorded security of files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "temp_machine.h"

namespace {

// Exercises SIDs, access lists, descriptors and AccessCheck through their Windows calls, then the
// security that files carry from creation to removal. One helper runs a whole
// impersonate-and-check sequence and reports verdict and error apart; another builds a descriptor
// together with the buffers it points into. The file tests set security with SetFileSecurityW or
// CreateFileW and read it back through korvsetup or GetNamedSecurityInfoW, on paths under the
// fixture's machine_ root. AccessCheck needs an impersonation token, so a test has to impersonate
// before it opens the thread's token.
class SecurityAccessTest : public MachineTest {};

// The driver's administrator test: impersonate self, thread token, a DACL granting
// mask 3 to Administrators (owner and group Administrators too), AccessCheck for 1.
BOOL RunAdminCheck(DWORD *error) {
  BOOL status = FALSE;
  *error = 0;
  // A failure here returns at once because nothing has been acquired yet; later failures fall
  // through to the cleanup at the end.
  if (!ImpersonateSelf(SecurityImpersonation)) {
    *error = GetLastError();
    return FALSE;
  }
  HANDLE token = nullptr;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  // Far more than is used: an 8-byte list header plus one entry of 8 bytes and a 16-byte SID comes
  // to 32.
  std::vector<BYTE> acl(1024);
  SECURITY_DESCRIPTOR sd;
  // Generic read maps to 1, write to 2, execute to nothing and all to 3, so the entry's mask 3 is
  // the full set of rights here and the requested 1 is part of it.
  GENERIC_MAPPING mapping{1, 2, 0, 3};
  PRIVILEGE_SET privileges;
  DWORD privilegesSize = sizeof privileges, granted = 0;
  // The chain stops at the first failure, so GetLastError still belongs to the call that failed.
  // The order matters: the list is initialised before an entry is added, and the descriptor before
  // its parts are set. The descriptor only points at acl and admins, so both must stay alive until
  // AccessCheck returns.
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) ||
      !AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins) ||
      !InitializeAcl(reinterpret_cast<PACL>(acl.data()), static_cast<DWORD>(acl.size()), ACL_REVISION) ||
      !AddAccessAllowedAce(reinterpret_cast<PACL>(acl.data()), ACL_REVISION, 3, admins) ||
      !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<PACL>(acl.data()), FALSE) ||
      !SetSecurityDescriptorOwner(&sd, admins, FALSE) || !SetSecurityDescriptorGroup(&sd, admins, FALSE) ||
      !AccessCheck(&sd, token, 1, &mapping, &privileges, &privilegesSize, &granted, &status)) {
    *error = GetLastError();
    // A failed call gives no verdict: the caller sees FALSE with a non-zero error, while a plain
    // refusal is FALSE with error 0.
    status = FALSE;
  }
  // Reached on success and failure alike; the error was saved above because these calls may
  // overwrite it.
  if (token != nullptr) CloseHandle(token);
  FreeSid(admins);
  // Drops the thread's impersonation token, so the caller goes on as the process user.
  RevertToSelf();
  return status;
}

TEST_F(SecurityAccessTest, AdministratorsDaclGrantsAnAdministratorOnly) {
  DWORD error = 0;
  EXPECT_TRUE(RunAdminCheck(&error)) << "korv is an administrator; error " << error;
  ASSERT_TRUE(korvsetup::AddUser("bob", false));
  ASSERT_TRUE(korvsetup::SwitchUser("bob"));
  EXPECT_FALSE(RunAdminCheck(&error));
  // FALSE alone is ambiguous, since a failed call returns it too; error 0 shows that the check
  // reached a verdict.
  EXPECT_EQ(error, 0u) << "the check ran and refused";
  // No new SwitchUser is needed: RunAdminCheck impersonates afresh on each call, so its next token
  // already carries the new group.
  ASSERT_TRUE(korvsetup::SetUserAdmin("bob", true));
  EXPECT_TRUE(RunAdminCheck(&error)) << "made an administrator";
}

// A descriptor with a list of (SID text, mask, flags) entries; owner and group SYSTEM.
struct Descriptor {
  // The descriptor holds raw pointers into acl and sids. Moving a Descriptor, as the vector of
  // cases does, hands over the heap buffers and keeps those pointers good; a copy's sd would still
  // point into the original's buffers.
  std::vector<BYTE> acl = std::vector<BYTE>(512);
  std::vector<std::vector<BYTE>> sids;
  SECURITY_DESCRIPTOR sd;
  // The list is built in both cases; nullDacl only decides whether the descriptor points at it.
  explicit Descriptor(const std::vector<std::pair<const char16_t *, DWORD>> &entries, bool nullDacl = false) {
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    InitializeAcl(reinterpret_cast<PACL>(acl.data()), 512, ACL_REVISION);
    for (const auto &[text, mask] : entries) {
      PSID sid = nullptr;
      EXPECT_TRUE(ConvertStringSidToSidW(text, &sid));
      EXPECT_TRUE(AddAccessAllowedAce(reinterpret_cast<PACL>(acl.data()), ACL_REVISION, mask, sid));
      // The entry holds its own copy of the SID, so the converted one can go at once.
      LocalFree(sid);
    }
    PSID system = nullptr;
    ConvertStringSidToSidW(u"SY", &system);
    // Unlike a list entry, the owner and group are stored as pointers. The bytes are therefore
    // kept in sids, which lives as long as the descriptor, and the converted SID can be freed.
    sids.emplace_back(static_cast<BYTE *>(system), static_cast<BYTE *>(system) + GetLengthSid(system));
    LocalFree(system);
    SetSecurityDescriptorOwner(&sd, sids[0].data(), FALSE);
    SetSecurityDescriptorGroup(&sd, sids[0].data(), FALSE);
    // The DACL is marked present even when the pointer is null. That makes a NULL DACL, which
    // grants everything, as opposed to an empty list, which grants nothing.
    SetSecurityDescriptorDacl(&sd, TRUE, nullDacl ? nullptr : reinterpret_cast<PACL>(acl.data()), FALSE);
  }
};

TEST_F(SecurityAccessTest, AccessCheckCases) {
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  // Read is 1, write 2, execute 4 and all 7, so each right is one bit and the expected masks below
  // can be added up by hand.
  GENERIC_MAPPING mapping{0x1, 0x2, 0x4, 0x7};
  struct Case {
    const char *what;
    Descriptor d;
    DWORD desired;
    BOOL status;
    DWORD granted;
  };
  // The checks run as the default user korv, whose token holds Everyone, Users, Authenticated
  // Users and Administrators; the list entries are chosen around those groups.
  std::vector<Case> cases;
  cases.push_back({"everyone read", Descriptor({{u"S-1-1-0", 1}}), 1, TRUE, 1});
  // Everyone gives 1 and Authenticated Users gives 2; neither is enough alone, but 1 | 2 = 3
  // covers the request.
  cases.push_back({"rights add up over entries", Descriptor({{u"WD", 1}, {u"AU", 2}}), 3, TRUE, 3});
  // Only 1 of the requested 3 is available. There is no partial grant: the check refuses and
  // reports 0, not 1.
  cases.push_back({"a right nobody grants", Descriptor({{u"BU", 1}}), 3, FALSE, 0});
  cases.push_back({"someone else's entry", Descriptor({{u"SY", 7}}), 1, FALSE, 0});
  // GENERIC_ALL in the entry becomes 7 through the mapping before it is compared with the request.
  cases.push_back({"generic rights in entries are mapped", Descriptor({{u"BA", GENERIC_ALL}}), 7, TRUE, 7});
  // Nothing specific is asked for, so the answer is whatever the list adds up to: 2 | 4 = 6.
  cases.push_back({"maximum allowed", Descriptor({{u"BU", 2}, {u"WD", 4}}), MAXIMUM_ALLOWED, TRUE, 6});
  cases.push_back({"empty DACL refuses", Descriptor({}), 1, FALSE, 0});
  // With no list to consult, the granted mask is exactly the requested 5, not the full 7.
  cases.push_back({"NULL DACL grants", Descriptor({}, true), 5, TRUE, 5});
  for (Case &c : cases) {
    PRIVILEGE_SET privileges;
    // 0xDEAD and the status 2 below match no expected result, so a call that succeeded without
    // writing its outputs would be noticed. The size is set anew on each round because the call
    // may rewrite it.
    DWORD size = sizeof privileges, granted = 0xDEAD;
    BOOL status = 2;
    // The call itself must succeed even where access is refused; the verdict is in status, not in
    // the return value.
    ASSERT_TRUE(AccessCheck(&c.d.sd, token, c.desired, &mapping, &privileges, &size, &granted, &status)) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(granted, c.granted) << c.what;
  }
  // Errors of the call itself.
  Descriptor d({{u"WD", 1}});
  PRIVILEGE_SET privileges;
  DWORD size = sizeof privileges, granted = 0;
  BOOL status = FALSE;
  // Generic rights are mapped in the list's entries but not in the request: the caller has to map
  // those first, so a raw GENERIC_READ fails the call instead of being refused by the list.
  EXPECT_FALSE(AccessCheck(&d.sd, token, GENERIC_READ, &mapping, &privileges, &size, &granted, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GENERIC_NOT_MAPPED));
  // Too small for a PRIVILEGE_SET; the call fails and writes the needed size back, which is
  // checked below.
  size = 4;
  EXPECT_FALSE(AccessCheck(&d.sd, token, 1, &mapping, &privileges, &size, &granted, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, sizeof(PRIVILEGE_SET));
  // Restores a good size, so that the missing group is the only thing wrong with the next call.
  size = sizeof privileges;
  SetSecurityDescriptorGroup(&d.sd, nullptr, FALSE);
  EXPECT_FALSE(AccessCheck(&d.sd, token, 1, &mapping, &privileges, &size, &granted, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR)) << "no group";
  CloseHandle(token);
  RevertToSelf();

  // A process token is a primary token, and AccessCheck accepts only impersonation tokens. The
  // list would grant the request to Everyone, so the token's type is the one cause of the failure.
  HANDLE primary = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &primary));
  Descriptor e({{u"WD", 1}});
  EXPECT_FALSE(AccessCheck(&e.sd, primary, 1, &mapping, &privileges, &size, &granted, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_IMPERSONATION_TOKEN));
  CloseHandle(primary);
}

TEST_F(SecurityAccessTest, SidTextForms) {
  struct Case {
    const char16_t *in;
    // Not always equal to in: a two-letter alias comes back in its numeric form.
    const char16_t *out;  // NULL: refused
  };
  // An authority that does not fit in 32 bits is written in hex both ways. The refusals include a
  // SID with no sub-authority, revision 2, a sub-authority of 4294967296, one more than a DWORD
  // holds, and a list of 16 sub-authorities where 15 is the limit.
  const Case cases[] = {
      {u"S-1-5-32-544", u"S-1-5-32-544"}, {u"BA", u"S-1-5-32-544"},   {u"WD", u"S-1-1-0"},
      {u"SY", u"S-1-5-18"},               {u"AU", u"S-1-5-11"},       {u"CO", u"S-1-3-0"},
      {u"S-1-0x123456789ABC-7", u"S-1-0x123456789ABC-7"},             {u"S-1-5", nullptr},
      {u"S-2-5-18", nullptr},             {u"S-1-5-4294967296", nullptr}, {u"S-1-5-x", nullptr},
      {u"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16", nullptr},     {u"", nullptr},
  };
  for (const Case &c : cases) {
    PSID sid = nullptr;
    BOOL ok = ConvertStringSidToSidW(c.in, &sid);
    ASSERT_EQ(ok != FALSE, c.out != nullptr) << std::string(c.in, c.in + std::u16string(c.in).size());
    if (!ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
      // A refused text yields no SID, so there is nothing to convert back or free.
      continue;
    }
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(sid, &text));
    EXPECT_EQ(std::u16string(text), c.out);
    LocalFree(text);
    LocalFree(sid);
  }
  BYTE buffer[SECURITY_MAX_SID_SIZE];
  // The first call fails but replaces 4 with the needed 16, an 8-byte SID head plus two
  // sub-authorities of 4 bytes, and the second call then succeeds with that size.
  DWORD size = 4;
  EXPECT_FALSE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, buffer, &size));
  EXPECT_EQ(size, 16u);
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, buffer, &size));
  PSID users = nullptr;
  ConvertStringSidToSidW(u"BU", &users);
  EXPECT_TRUE(EqualSid(buffer, users));
  EXPECT_EQ(GetLengthSid(users), 16u);
  LocalFree(users);
}

TEST_F(SecurityAccessTest, AclBoundsAndEntries) {
  PSID everyone = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidW(u"WD", &everyone));  // 12 bytes, an entry of 20
  // The 8-byte list header, one entry of 20 (8 bytes plus the 12-byte SID), and 19 spare bytes,
  // one too few for a second entry.
  std::vector<BYTE> buffer(8 + 20 + 19);
  PACL acl = reinterpret_cast<PACL>(buffer.data());
  // One byte less than the list header itself.
  EXPECT_FALSE(InitializeAcl(acl, 7, ACL_REVISION));
  ASSERT_TRUE(InitializeAcl(acl, static_cast<DWORD>(buffer.size()), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, 0x1F01FF, everyone));
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, 1, everyone)) << "19 bytes left for 20";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
  // 0x40 is no inheritance flag. The 19 spare bytes are too few for this entry as well, so the
  // expected error also fixes that flags are checked before space.
  EXPECT_FALSE(AddAccessAllowedAceEx(acl, ACL_REVISION, 0x40, 1, everyone));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  // Neither refused call left a trace in the list.
  EXPECT_EQ(acl->AceCount, 1);
  LPVOID ace = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, &ace));
  const ACCESS_ALLOWED_ACE *allowed = static_cast<const ACCESS_ALLOWED_ACE *>(ace);
  EXPECT_EQ(allowed->Header.AceSize, 20);
  EXPECT_EQ(allowed->Header.AceFlags, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  EXPECT_EQ(allowed->Mask, 0x1F01FFu);
  // The SID lies inside the entry and SidStart is its first DWORD, so the address of that field is
  // the SID.
  EXPECT_TRUE(EqualSid(const_cast<DWORD *>(&allowed->SidStart), everyone));
  // Indexes start at 0, so 1 is already past the single entry.
  EXPECT_FALSE(GetAce(acl, 1, &ace));
  acl->AceCount = 3;  // a list that claims more than it holds
  EXPECT_FALSE(IsValidAcl(acl));
  // Index 2 is below the claimed count of 3 but beyond the real entries: the walk has to be
  // bounded by the list's size, not by AceCount alone.
  EXPECT_FALSE(GetAce(acl, 2, &ace));
  LocalFree(everyone);
}

TEST_F(SecurityAccessTest, FileSecurityIsRecordedAndReadBack) {
  std::filesystem::create_directories(machine_.HostPath("drives/c/_korv"));
  // Written straight to the host folder, so the file exists without any security call having
  // touched it.
  std::ofstream(machine_.HostPath("drives/c/_korv/a.ini")) << "x";
  korvsetup::FileSecurity before;
  // The file was made in lower case; finding it under this spelling shows that lookups ignore
  // case.
  ASSERT_TRUE(korvsetup::GetFileSecurity(u"C:\\_KORV\\A.INI", &before));
  EXPECT_FALSE(before.recorded);
  // A file without a record still reports an owner, Administrators.
  EXPECT_EQ(before.ownerSid, "S-1-5-32-544");

  Descriptor d({{u"SY", GENERIC_ALL}, {u"AU", 0x1301BF}});
  PSID admins = nullptr;
  ConvertStringSidToSidW(u"BA", &admins);
  // Replaces the SYSTEM owner set by Descriptor. The descriptor keeps the pointer, so admins is
  // freed only at the end of the test.
  SetSecurityDescriptorOwner(&d.sd, admins, FALSE);
  // The descriptor carries owner and list both times, and the flag picks which part is taken. The
  // second call must add the list to the same record, despite the other spelling, and leave the
  // owner alone.
  ASSERT_TRUE(SetFileSecurityW(u"C:\\_korv\\a.ini", OWNER_SECURITY_INFORMATION, &d.sd));
  ASSERT_TRUE(SetFileSecurityW(u"c:\\_korv\\A.ini", DACL_SECURITY_INFORMATION, &d.sd));
  korvsetup::FileSecurity after;
  ASSERT_TRUE(korvsetup::GetFileSecurity(u"C:\\_korv\\a.ini", &after));
  EXPECT_TRUE(after.recorded);
  EXPECT_EQ(after.ownerSid, "S-1-5-32-544");
  ASSERT_EQ(after.dacl.size(), 2u);
  // Entries keep their order, so index 1 is the AU one.
  EXPECT_EQ(after.dacl[1].sid, "S-1-5-11");
  EXPECT_EQ(after.dacl[1].mask, 0x1301BFu);

  // Read back through the system call: a self-relative descriptor that the parts point into.
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(u"C:\\_korv\\a.ini", SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                                  nullptr, &sd),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(EqualSid(owner, admins));
  ASSERT_NE(dacl, nullptr);
  EXPECT_EQ(dacl->AceCount, 2);
  BOOL present = FALSE, defaulted = FALSE;
  PACL again = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(sd, &present, &again, &defaulted));
  EXPECT_TRUE(present);
  // The same address, not merely equal contents: dacl is no separate allocation but a place inside
  // sd. Freeing sd ends owner and dacl too, so both are looked at before that.
  EXPECT_EQ(again, dacl);
  LocalFree(sd);

  EXPECT_FALSE(SetFileSecurityW(u"C:\\_korv\\missing.ini", DACL_SECURITY_INFORMATION, &d.sd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // A user who is no administrator cannot give the file to Administrators nor change its list.
  ASSERT_TRUE(korvsetup::AddUser("bob", false));
  ASSERT_TRUE(korvsetup::SwitchUser("bob"));
  // The descriptor still names Administrators as owner, a group bob does not belong to, which
  // gives a different error from the refused list change below.
  EXPECT_FALSE(SetFileSecurityW(u"C:\\_korv\\a.ini", OWNER_SECURITY_INFORMATION, &d.sd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_OWNER));
  EXPECT_FALSE(SetFileSecurityW(u"C:\\_korv\\a.ini", DACL_SECURITY_INFORMATION, &d.sd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  LocalFree(admins);
}

}  // namespace

namespace {

TEST_F(SecurityAccessTest, DamagedSecurityRecordsAreIgnored) {
  std::filesystem::create_directories(machine_.HostPath("drives/c/x"));
  std::ofstream(machine_.HostPath("drives/c/x/f.ini")) << "x";
  // Records are keyed by the path below the machine root, in lower case and written as hex digits.
  std::string key = "/drives/c/x/f.ini";
  std::string hexKey;
  // The unsigned type matters: a negative char would widen to eight hex digits and be cut off in
  // the three-byte buffer.
  for (unsigned char c : key) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hexKey += two;
  }
  // An ofstream does not create missing folders, so this has to come first.
  std::filesystem::create_directories(machine_.HostPath("security"));
  // An ACL header that claims 0xFFFF bytes in a record of 8, then one that is fine.
  std::ofstream(machine_.HostPath("security/files.txt"))
      << "file " << hexKey << " S-1-5-18 S-1-5-18 1 0200ffff01000000\n"
      << "file zz S-1-5-18 - 1 -\n";
  // The temporary stream above closed at the end of its statement, so the records are on disk
  // before this first lookup.
  korvsetup::FileSecurity security;
  ASSERT_TRUE(korvsetup::GetFileSecurity(u"C:\\x\\f.ini", &security));
  // The file's record is dropped as a whole, owner included, and the lookup itself still succeeds.
  EXPECT_FALSE(security.recorded);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(u"C:\\x\\f.ini", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                  nullptr, &sd),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(dacl, nullptr) << "never set: a NULL DACL";
  LocalFree(sd);
}

}  // namespace

// A file made with a descriptor takes its access list; an existing file opened with one,
// or a file made without one, keeps what it had.
TEST_F(SecurityAccessTest, ANewFileTakesTheDescriptorItIsCreatedWith) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID users = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 1, SECURITY_AUTHENTICATED_USER_RID, 0, 0, 0, 0, 0, 0, 0, &users));
  std::vector<BYTE> acl(256);
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeAcl(reinterpret_cast<PACL>(acl.data()), static_cast<DWORD>(acl.size()), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(reinterpret_cast<PACL>(acl.data()), ACL_REVISION, FILE_GENERIC_READ, users));
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<PACL>(acl.data()), FALSE));
  // sizeof looks only at the type, so naming the variable in its own initialiser is fine. The
  // struct points at sd, which in turn points at acl; all three must outlive the CreateFileW
  // calls.
  SECURITY_ATTRIBUTES attributes = {static_cast<DWORD>(sizeof attributes), &sd, FALSE};
  struct Case {
    const char16_t *path;
    // The file is made beforehand without a descriptor.
    bool existing;
    bool withDescriptor;
    // The expected result: true only where the file is new and a descriptor is given.
    bool secured;
  } cases[] = {
      {u"C:\\made.txt", false, true, true},
      {u"C:\\plain.txt", false, false, false},
      {u"C:\\there.txt", true, true, false},
  };
  for (const Case &c : cases) {
    if (c.existing) {
      HANDLE first = CreateFileW(c.path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(first, INVALID_HANDLE_VALUE);
      CloseHandle(first);
    }
    // OPEN_ALWAYS creates a missing file and opens an existing one, so the same call serves every
    // row and only the file's prior existence differs.
    HANDLE file = CreateFileW(c.path, GENERIC_WRITE, 0, c.withDescriptor ? &attributes : nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR read = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(c.path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, &read),
              static_cast<DWORD>(ERROR_SUCCESS));
    void *ace = nullptr;
    // The order of the tests matters: an unsecured file has a null list, and ace is set only once
    // GetAce has succeeded.
    const bool secured = dacl != nullptr && dacl->AceCount == 1 && GetAce(dacl, 0, &ace) &&
                         static_cast<ACCESS_ALLOWED_ACE *>(ace)->Mask == FILE_GENERIC_READ;
    // Index 3 is the first letter after "C:\", printed as a number: 109 for made, 112 for plain,
    // 116 for there.
    EXPECT_EQ(secured, c.secured) << static_cast<int>(c.path[3]);
    // dacl and ace point into this block, so it is freed only after they were compared.
    if (read != nullptr) LocalFree(read);
  }
  FreeSid(users);
}

namespace {

// CREATE_NEW fails if the path exists, so making a file again at the same path also proves that
// the old one is gone.
bool MakeFile(const char16_t *path) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// True only for the one-entry FILE_GENERIC_READ list that the test below applies, not for just any
// record.
bool Recorded(const char16_t *path) {
  korvsetup::FileSecurity security;
  return korvsetup::GetFileSecurity(path, &security) && security.recorded && security.dacl.size() == 1 &&
         security.dacl[0].mask == FILE_GENERIC_READ;
}

}  // namespace

// A file's security belongs to the file: a file made where another was removed starts with the
// default security, whatever removed the old one; a moved file takes its security along.
TEST_F(SecurityAccessTest, SecurityEndsWithItsFileAndMovesWithIt) {
  Descriptor d({{u"AU", FILE_GENERIC_READ}});
  ASSERT_TRUE(CreateDirectoryW(u"C:\\sec", nullptr));
  struct Case {
    const char *label;
    // A plain function pointer: the lambdas capture nothing, so each repeats its path and must
    // agree with the path field.
    void (*remove)();  // removes the file or folder at `path`
    const char16_t *path;
    bool folder;
  } cases[] = {
      {"deleted", [] { EXPECT_TRUE(DeleteFileW(u"C:\\sec\\f.txt")); }, u"C:\\sec\\f.txt", false},
      {"deleted on close",
       [] {
         // The file goes when the handle is closed, without a DeleteFileW call; opening for that
         // needs DELETE access.
         HANDLE h = CreateFileW(u"C:\\sec\\f.txt", DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE, nullptr);
         EXPECT_NE(h, INVALID_HANDLE_VALUE);
         CloseHandle(h);
       },
       u"C:\\sec\\f.txt", false},
      {"moved away", [] { EXPECT_TRUE(MoveFileW(u"C:\\sec\\f.txt", u"C:\\sec\\g.txt")); }, u"C:\\sec\\f.txt", false},
      {"folder removed", [] { EXPECT_TRUE(RemoveDirectoryW(u"C:\\sec\\dir")); }, u"C:\\sec\\dir", true},
  };
  for (const Case &c : cases) {
    const bool folder = c.folder;
    ASSERT_TRUE(folder ? CreateDirectoryW(c.path, nullptr) : MakeFile(c.path)) << c.label;
    ASSERT_TRUE(SetFileSecurityW(c.path, DACL_SECURITY_INFORMATION, &d.sd)) << c.label;
    // Without this check the later EXPECT_FALSE could pass simply because nothing was ever
    // recorded.
    ASSERT_TRUE(Recorded(c.path)) << c.label;
    c.remove();
    ASSERT_TRUE(folder ? CreateDirectoryW(c.path, nullptr) : MakeFile(c.path)) << c.label;
    EXPECT_FALSE(Recorded(c.path)) << c.label << ": the new one has the default security";
    // Frees the path for the next case, as three of them use f.txt and MakeFile refuses an
    // existing file.
    folder ? RemoveDirectoryW(c.path) : DeleteFileW(c.path);
  }
  // g.txt comes from the "moved away" case, so this relies on the loop having run.
  EXPECT_TRUE(Recorded(u"C:\\sec\\g.txt")) << "the moved file keeps its security under its new name";

  // A copy is a new file with the default security; replacing a file by a move takes the moved
  // file's security, and a file made without any record loses the replaced one's.
  ASSERT_TRUE(CopyFileW(u"C:\\sec\\g.txt", u"C:\\sec\\copy.txt", TRUE));
  EXPECT_FALSE(Recorded(u"C:\\sec\\copy.txt"));
  // g.txt has a record and the incoming copy has none, so the old record must be removed, not just
  // overwritten.
  ASSERT_TRUE(MoveFileExW(u"C:\\sec\\copy.txt", u"C:\\sec\\g.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Recorded(u"C:\\sec\\g.txt")) << "replaced by a file with the default security";

  // A folder moved with a secured file inside: the file's security follows it.
  ASSERT_TRUE(CreateDirectoryW(u"C:\\sec\\a", nullptr));
  ASSERT_TRUE(MakeFile(u"C:\\sec\\a\\in.txt"));
  ASSERT_TRUE(SetFileSecurityW(u"C:\\sec\\a\\in.txt", DACL_SECURITY_INFORMATION, &d.sd));
  // Only the inner file has a record, and its path changes although the move names just the
  // folder.
  ASSERT_TRUE(MoveFileW(u"C:\\sec\\a", u"C:\\sec\\b"));
  EXPECT_TRUE(Recorded(u"C:\\sec\\b\\in.txt"));
  ASSERT_TRUE(CreateDirectoryW(u"C:\\sec\\a", nullptr));
  ASSERT_TRUE(MakeFile(u"C:\\sec\\a\\in.txt"));
  // The old path is in use again by a new file, so a record left behind by the folder move would
  // show here.
  EXPECT_FALSE(Recorded(u"C:\\sec\\a\\in.txt"));
}
