// The file area's hooks into the recorded security of files: a file's security belongs to
// the file, so it ends when the file ends and moves when the file moves.
#pragma once

#include <string>

namespace korvplat {

// Drops what is recorded for a host path (a file or folder that was removed, or one just made,
// which starts with the default security and never with a former file's).
void ForgetFileSecurity(const std::string &host);
// Carries what is recorded for `from`, and for everything below it, over to `to`; what `to`
// had goes.
void MoveFileSecurity(const std::string &from, const std::string &to);

}  // namespace korvplat
