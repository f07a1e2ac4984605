// Shared inside the security area: the machine's users, the tokens and thread
// impersonation, and the SID helpers used by the descriptors and file security.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/security.h"

namespace korvplat {

struct UserRecord {
  std::string name;
  std::string sid;      // text form
  std::string profile;  // Windows path, UTF-8
  bool admin = false;
};

// The users of the machine and the name of the current (process) user; the default
// machine has "korv" only. False when there is no machine root (defaults returned).
bool LoadUsers(std::vector<UserRecord> *users, std::string *current);
// Rewrites the users file under the security lock; `change` edits the list and may
// set the current name. Returns change's result (nothing written when it is false).
bool ChangeUsers(bool (*change)(std::vector<UserRecord> *users, std::string *current, void *arg), void *arg);
// The process's user (the machine's current user).
UserRecord ProcessUser();
// The thread's user: the impersonated one when the thread impersonates, else the process's.
UserRecord EffectiveUser();

// Tokens: a user, its kind and its impersonation level.
struct TokenObject {
  UserRecord user;
  bool impersonation = false;
  SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
};
// A new token handle (closed with CloseHandle).
HANDLE NewTokenHandle(const TokenObject &token);
// A copy of the token behind a handle; false for anything that is not a live token.
bool GetTokenObject(HANDLE handle, TokenObject *token);
// The thread's impersonation: set, drop, read.
void SetThreadImpersonation(const TokenObject &token);
void ClearThreadImpersonation();
bool GetThreadImpersonation(TokenObject *token);

// The group SIDs (text) of a user's token: Everyone, Users, Authenticated Users and,
// for an administrator, Administrators.
std::vector<std::string> TokenGroupSids(const UserRecord &user);

// SIDs in binary and text form. SidBytesOf checks the SID within `limit` bytes.
bool SidBytesOfText(const std::string &text, std::vector<uint8_t> *bytes);
std::string SidTextOf(const void *sid);  // sid must be valid
bool SidIsValidWithin(const void *sid, size_t limit);
size_t SidLength(const void *sid);  // sid must be valid

}  // namespace korvplat
