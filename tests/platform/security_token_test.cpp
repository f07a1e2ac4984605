// Users and tokens: the default user, switching users, thread impersonation and the
// spooler's revert and restore, token information, and the profile and known folders
// reached by name through the system libraries.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/windows.h"
#include "platform_test/machine_setup.h"
#include "temp_machine.h"

namespace {

// Follows who the code runs as: the current user that korvsetup switches, the process token that
// reflects that user, and the thread token that takes precedence while impersonating. Helpers turn
// tokens and user names into SID text so the two can be compared. Later tests load system
// libraries, look functions up by name, and check the folders they report for a user. A token
// opened earlier keeps its own user after the thread reverts or the current user changes.
class SecurityTokenTest : public MachineTest {};

// The thread's user as the system reports it.
std::string UserName() {
  WCHAR name[64];
  DWORD size = 64;
  if (!GetUserNameW(name, &size)) return "";
  // Narrows character by character, which is right only for ASCII names such as those used here.
  return std::string(name, name + std::u16string(name).size());
}

std::string SidOf(const std::string &name) {
  korvsetup::UserInfo info;
  return korvsetup::GetUser(name, &info) ? info.sid : "";
}

// Asks twice: the call without a buffer has to fail and report the size, and the second fills a
// buffer of that size. The SID lies in that same buffer, so it is converted to text before the
// buffer goes.
std::string TokenUserSid(HANDLE token) {
  DWORD needed = 0;
  EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(needed);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed)) return "";
  LPWSTR text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text);
  std::string out(text, text + std::u16string(text).size());
  LocalFree(text);
  return out;
}

TEST_F(SecurityTokenTest, DefaultUserAndSwitching) {
  std::vector<korvsetup::UserInfo> users = korvsetup::ListUsers();
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, "korv");
  EXPECT_EQ(users[0].profileDir, "C:\\Users\\korv");
  EXPECT_TRUE(users[0].admin);
  // rfind from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(users[0].sid.rfind("S-1-5-21-", 0), 0u);
  EXPECT_EQ(UserName(), "korv");
  EXPECT_TRUE(std::filesystem::is_directory(machine_.HostPath("drives/c/Users/korv"))) << "the profile exists";

  ASSERT_TRUE(korvsetup::AddUser("ann", false));
  EXPECT_FALSE(korvsetup::AddUser("ANN", true)) << "names match without regard to case";
  // User names become folders under C:\Users, and this one would lead out of it.
  EXPECT_FALSE(korvsetup::AddUser("..\\x", true));
  EXPECT_FALSE(korvsetup::SwitchUser("nobody"));
  ASSERT_TRUE(korvsetup::SwitchUser("ann"));
  EXPECT_EQ(UserName(), "ann");
  EXPECT_NE(SidOf("korv"), SidOf("ann"));
  HANDLE process = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &process));
  EXPECT_EQ(TokenUserSid(process), SidOf("ann"));
  CloseHandle(process);
  WCHAR name[8];
  // "ann" needs 4 characters with its NUL. The failing call replaces 3 with 4, and the next call
  // uses that size.
  DWORD size = 3;
  EXPECT_FALSE(GetUserNameW(name, &size));
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(GetUserNameW(name, &size));
  EXPECT_EQ(std::u16string(name), u"ann");
}

TEST_F(SecurityTokenTest, ThreadTokenOnlyWhileImpersonating) {
  // Starts non-null, so the check below proves that the failing call cleared it.
  HANDLE token = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
  EXPECT_EQ(token, nullptr);
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  EXPECT_EQ(TokenUserSid(token), SidOf("korv"));
  // Starts as the other type, so the call has to write it for the test to pass.
  TOKEN_TYPE type = TokenPrimary;
  DWORD needed = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenType, &type, sizeof type, &needed));
  EXPECT_EQ(type, TokenImpersonation);
  EXPECT_TRUE(CloseHandle(token));
  // The first close ended the handle, so a second one is refused.
  EXPECT_FALSE(CloseHandle(token));

  // Impersonation belongs to the thread.
  bool otherHasToken = true;
  // Joined at once, so the captured flag is still alive and is read only after the thread has
  // ended. It starts true and must be set to false by the new thread.
  std::thread([&] {
    HANDLE t = nullptr;
    otherHasToken = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &t) != FALSE;
  }).join();
  EXPECT_FALSE(otherHasToken);
  ASSERT_TRUE(RevertToSelf());
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));

  HANDLE process = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &process));
  ASSERT_TRUE(GetTokenInformation(process, TokenType, &type, sizeof type, &needed));
  EXPECT_EQ(type, TokenPrimary);
  CloseHandle(process);
}

TEST_F(SecurityTokenTest, GroupsFollowTheAdministratorFlag) {
  auto groups = [](HANDLE token) {
    DWORD needed = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    std::vector<std::u16string> out;
    if (!GetTokenInformation(token, TokenGroups, buffer.data(), needed, &needed)) return out;
    const TOKEN_GROUPS *g = reinterpret_cast<const TOKEN_GROUPS *>(buffer.data());
    // The SIDs point into buffer, so their texts are copied out before the lambda returns.
    for (DWORD i = 0; i < g->GroupCount; ++i) {
      LPWSTR text = nullptr;
      ConvertSidToStringSidW(g->Groups[i].Sid, &text);
      out.push_back(text);
      LocalFree(text);
    }
    return out;
  };
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // The comparison includes the order: Everyone, Users, Authenticated Users, then Administrators.
  EXPECT_EQ(groups(token), (std::vector<std::u16string>{u"S-1-1-0", u"S-1-5-32-545", u"S-1-5-11", u"S-1-5-32-544"}));
  CloseHandle(token);
  ASSERT_TRUE(korvsetup::SetUserAdmin("korv", false));
  // Opened again after the change; without Administrators three of the four groups remain.
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_EQ(groups(token).size(), 3u);
  CloseHandle(token);
}

TEST_F(SecurityTokenTest, SpoolerRevertsAndRestoresTheClient) {
  ASSERT_TRUE(korvsetup::AddUser("ann", false));
  ASSERT_TRUE(korvsetup::SwitchUser("ann"));
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));  // the spooler's thread, as ann
  // Changes only the process user: the thread still holds ann's token, so the two now differ and a
  // revert becomes visible.
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));
  EXPECT_EQ(UserName(), "ann") << "the impersonated user";
  // Ends the impersonation but hands its token back, so that it can be restored later.
  HANDLE client = RevertToPrinterSelf();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(UserName(), "korv");
  EXPECT_EQ(RevertToPrinterSelf(), nullptr) << "nothing left to revert";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
  ASSERT_TRUE(ImpersonatePrinterClient(client));
  EXPECT_EQ(UserName(), "ann");
  EXPECT_FALSE(CloseHandle(client)) << "restoring closed the token";
  EXPECT_FALSE(ImpersonatePrinterClient(nullptr));
  RevertToSelf();
}

// The name lookup carries no type, so Fn must match the function's real signature and calling
// convention. A missing export comes back as null, which callers check before calling.
template <typename Fn>
Fn Proc(HMODULE module, const char *name) {
  return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

TEST_F(SecurityTokenTest, KnownFoldersThroughShell32) {
  HMODULE shell = LoadLibraryW(u"shell32.dll");
  HMODULE ole = LoadLibraryW(u"OLE32.DLL");
  ASSERT_NE(shell, nullptr);
  ASSERT_NE(ole, nullptr);
  auto getPath = Proc<HRESULT(WINAPI *)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR *)>(shell, "SHGetKnownFolderPath");
  auto freeText = Proc<void(WINAPI *)(LPVOID)>(ole, "CoTaskMemFree");
  ASSERT_NE(getPath, nullptr);
  ASSERT_NE(freeText, nullptr);
  struct Case {
    const KNOWNFOLDERID *id;
    const char16_t *path;
  };
  for (const Case &c : {Case{&FOLDERID_Profile, u"C:\\Users\\korv"},
                        Case{&FOLDERID_LocalAppData, u"C:\\Users\\korv\\AppData\\Local"},
                        Case{&FOLDERID_LocalAppDataLow, u"C:\\Users\\korv\\AppData\\LocalLow"},
                        Case{&FOLDERID_RoamingAppData, u"C:\\Users\\korv\\AppData\\Roaming"},
                        Case{&FOLDERID_Windows, u"C:\\Windows"}, Case{&FOLDERID_System, u"C:\\Windows\\system32"}}) {
    PWSTR path = nullptr;
    ASSERT_EQ(getPath(*c.id, 0, nullptr, &path), S_OK);
    EXPECT_EQ(std::u16string(path), c.path);
    // The path is allocated by the shell for the caller, who must release it with CoTaskMemFree.
    freeText(path);
  }
  GUID unknown = FOLDERID_Profile;
  // One flipped bit makes an id that names no known folder.
  unknown.Data1 ^= 1;
  // Non-null at first, to show that a failure clears the output.
  PWSTR path = reinterpret_cast<PWSTR>(1);
  EXPECT_EQ(getPath(unknown, 0, nullptr, &path), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(path, nullptr);
  // Unlike the lookups with flags 0 above, this one asks for the folder to be created, which the
  // host-side check below confirms.
  EXPECT_EQ(getPath(FOLDERID_LocalAppDataLow, KF_FLAG_CREATE, nullptr, &path), S_OK);
  freeText(path);
  EXPECT_TRUE(std::filesystem::is_directory(machine_.HostPath("drives/c/Users/korv/AppData/LocalLow")));
  EXPECT_EQ(GetProcAddress(shell, "NoSuchExport"), nullptr);
  FreeLibrary(shell);
  FreeLibrary(ole);
}

TEST_F(SecurityTokenTest, ProfileFolderOfTheTokensUser) {
  HMODULE userenv = LoadLibraryW(u"UserEnv.dll");
  ASSERT_NE(userenv, nullptr);
  auto getProfile = Proc<BOOL(WINAPI *)(HANDLE, LPWSTR, LPDWORD)>(userenv, "GetUserProfileDirectoryW");
  ASSERT_NE(getProfile, nullptr);
  ASSERT_TRUE(korvsetup::AddUser("ann", false));
  ASSERT_TRUE(korvsetup::SwitchUser("ann"));
  ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  // The open handle outlives the impersonation, so the token can still be used for ann while korv
  // is the current user.
  RevertToSelf();
  ASSERT_TRUE(korvsetup::SwitchUser("korv"));
  WCHAR folder[MAX_PATH];
  // Too small on purpose: the failing call writes back 13, 12 characters and the NUL, and the next
  // call passes that on.
  DWORD size = 5;
  EXPECT_FALSE(getProfile(token, folder, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 13u) << "C:\\Users\\ann and the NUL";
  ASSERT_TRUE(getProfile(token, folder, &size));
  EXPECT_EQ(std::u16string(folder), u"C:\\Users\\ann") << "the token's user, not the current one";
  EXPECT_FALSE(getProfile(nullptr, folder, &size));
  CloseHandle(token);
  FreeLibrary(userenv);
}

}  // namespace
