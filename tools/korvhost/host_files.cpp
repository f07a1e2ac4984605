// Files read whole for korvhost (DEVMODE files with what is wrong with one named, files of
// the machine) and the build folder it runs from.
#include "host_files.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

#include "devmode_private.h"
#include "platform/windows.h"

// Loads files whole for the commands and finds the folder the program was started from.
// HostReadDevmodeFile checks a host file in steps, each making the next one's reads possible: it
// opens, its header is there, its declared size is enough, and its bytes cover that size.
// HostReadMachineFile goes through the Windows file calls instead and gives no reason on failure.
// The functions share no state, and results go into buffers the caller owns.
bool HostReadDevmodeFile(const char *path, size_t minimum, std::vector<BYTE> *bytes, std::string *why) {
  const std::string name = std::string("\"") + path + "\"";
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    *why = "cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // dmFields is the first member after the size fields, so a file this long can have dmSize and
  // dmDriverExtra read from it.
  const size_t header = offsetof(DEVMODEW, dmFields);
  if (bytes->size() < header) {
    *why = name + " is not a whole DEVMODE: it holds " + std::to_string(bytes->size()) +
           " bytes, fewer than a DEVMODE's header (" + std::to_string(header) + ")";
    return false;
  }
  // The public part plus the driver's part: dmSize 220 and dmDriverExtra 1000 declare 1220 bytes.
  // A file of 1300 bytes then passes the last check, and its 80 further bytes stay in the buffer.
  const size_t declared = size_t(ReadLe16(&(*bytes)[offsetof(DEVMODEW, dmSize)])) +
                          ReadLe16(&(*bytes)[offsetof(DEVMODEW, dmDriverExtra)]);
  if (declared < minimum) {
    *why = name + " is not a whole DEVMODE: its sizes come to " + std::to_string(declared) + " bytes, fewer than " +
           std::to_string(minimum);
    return false;
  }
  if (bytes->size() < declared) {
    *why = name + " is not a whole DEVMODE: it holds " + std::to_string(bytes->size()) + " bytes of the " +
           std::to_string(declared) + " it declares";
    return false;
  }
  return true;
}

// Appends to the caller's string, so anything it held already stays in front of the file's bytes.
bool HostReadMachineFile(const std::u16string &path, std::string *bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes->append(chunk, read);
  CloseHandle(file);
  return true;
}

std::filesystem::path HostBuildFolder() {
  char exe[PATH_MAX];
  // readlink writes no terminating zero; the byte held back here leaves room for the one added
  // below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return std::filesystem::path();
  exe[n] = 0;
  // The first parent_path drops the program's name and the second its folder: /b/bin/korvhost
  // gives /b.
  return std::filesystem::path(exe).parent_path().parent_path();
}
