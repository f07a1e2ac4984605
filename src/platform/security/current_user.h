// The machine's current user as the platform layer sees it: SID, profile
// folder and whether the user is an administrator (state kept in the machine root).
#pragma once

#include <string>

namespace korvplat {

// The current user's SID as text ("S-1-5-21-...").
std::string CurrentUserSid();
// The current user's profile folder as a Windows path ("C:\Users\korv").
std::string CurrentUserProfileDir();
// True when the current user is a member of Administrators.
bool CurrentUserIsAdmin();

}  // namespace korvplat
