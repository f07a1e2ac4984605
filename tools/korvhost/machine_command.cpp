// korvhost commands for the machine: make one with the sample printer, install the
// sample into the current machine, and show its printers, printer data and users.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host_command.h"
#include "host_text.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"

// The built libraries beside this program: <build>/bin/korvhost -> <build>/lib.
static std::string LibDir() {
  // The buffer is read one byte short of its size, and readlink writes no terminating zero, so the
  // string below is built from the returned length.
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // Without a readable link the folder falls back to "lib", relative to the current directory.
  if (n <= 0) return "lib";
  std::string path(self, static_cast<size_t>(n));
  // Two cuts at the last slash: /b/bin/korvhost becomes /b/bin here and /b on the next line, which
  // gives /b/lib.
  path = path.substr(0, path.rfind('/'));
  return path.substr(0, path.rfind('/')) + "/lib";
}

// KORV_SOURCE_DIR is put in at compile time, so the sample is looked for in the source tree and
// not beside the program as the libraries are.
static std::string SampleDir() { return std::string(KORV_SOURCE_DIR) + "/samples/sample-printer"; }

// Works on the machine that KORV_MACHINE names, so callers check or set that variable first.
// Returns an exit status, 0 or 1, and has already printed the reason on a failure.
static int InstallSample() {
  korvsetup::InstallResult result;
  std::string error;
  if (!korvsetup::InstallSamplePrinter(SampleDir(), LibDir(), &result, &error)) {
    std::fprintf(stderr, "korvhost: installing the sample printer failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("installed driver \"%s\" (%zu files) and printer \"%s\"\n", HostUtf8(result.driverName).c_str(),
              result.files.size(), HostUtf8(result.printerName).c_str());
  return 0;
}

// What machine-new may fill: an empty folder, or a machine made before (its drives folder
// is there and its top holds folders only). Anything else is someone's files, left alone.
static bool MayHoldMachine(const std::string &dir) {
  namespace fs = std::filesystem;
  // The error_code forms are used so that a folder that cannot be read ends the loop and makes the
  // result false, instead of throwing.
  std::error_code ec;
  bool empty = true;
  bool drives = false;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    empty = false;
    // is_directory follows links, so a link to a folder needs the second test to be refused as
    // well.
    if (!it->is_directory(ec) || it->is_symlink(ec)) return false;
    if (it->path().filename() == "drives") drives = true;
  }
  // An empty folder passes, and so does one holding "drives" and "x" when both are folders. A
  // folder with only "x", or with "drives" and a plain file, does not.
  return !ec && (empty || drives);
}

static int RunMachineNew(int argc, char **argv) {
  std::string dir = argc > 1 ? argv[1] : "./korv-machine";
  // EEXIST is let through because the folder may be an earlier machine. If the name belongs to a
  // plain file, MayHoldMachine fails to list it and refuses. mkdir makes the last folder of the
  // path only, so its parents must exist.
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "korvhost machine-new: cannot create \"%s\": %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  if (!MayHoldMachine(dir)) {
    std::fprintf(stderr, "korvhost machine-new: %s is not empty and is not a machine; name a new or empty folder\n",
                 dir.c_str());
    return 1;
  }
  // realpath needs an existing path, so it comes after mkdir. The absolute form keeps the printed
  // export line valid from any current directory.
  char absolute[PATH_MAX];
  if (realpath(dir.c_str(), absolute) == nullptr) {
    std::fprintf(stderr, "korvhost machine-new: cannot resolve \"%s\": %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  // Must be set before InstallSample, which installs into the machine this variable names. It
  // lasts for this process only, hence the export line for the user's shell.
  setenv("KORV_MACHINE", absolute, 1);
  if (InstallSample() != 0) return 1;
  std::printf("export KORV_MACHINE=%s\n", HostShellQuote(absolute).c_str());
  return 0;
}

static int RunInstallSample(int, char **) {
  if (!HostNeedMachine()) return 1;
  return InstallSample();
}

static int RunPrinters(int, char **) {
  if (!HostNeedMachine()) return 1;
  for (const korvsetup::PrinterSpec &p : korvsetup::ListPrinters()) {
    std::vector<uint8_t> devmode;
    // The result is not looked at: the vector starts empty for each printer, and an empty one is
    // shown as "no stored DEVMODE".
    korvsetup::GetStoredDevmode(p.name, &devmode);
    // The joined strings are temporaries, but they live until the end of this printf statement, so
    // their c_str pointers hold while it prints.
    std::printf("%s\n  driver %s, port %s, attributes 0x%08X%s%s\n", HostUtf8(p.name).c_str(),
                HostUtf8(p.driverName).c_str(), HostUtf8(p.portName).c_str(), p.attributes,
                p.serverName.empty() ? "" : (", server " + HostUtf8(p.serverName)).c_str(),
                devmode.empty() ? ", no stored DEVMODE" : (", stored DEVMODE " + std::to_string(devmode.size()) + " bytes").c_str());
  }
  // A printer whose file is cut short or damaged is not listed above: name its file.
  int rc = 0;
  for (const std::string &file : korvsetup::DamagedStateFiles()) {
    // Damaged files of other kinds are passed over, as they do not explain a printer missing from
    // this list.
    if (file.find("/spooler/") == std::string::npos) continue;
    std::fprintf(stderr, "korvhost printers: the spooler file %s is damaged (cut short or changed); left as it is\n",
                 file.c_str());
    // The listing above is still printed in full; only the exit status tells a script that it may
    // be incomplete.
    rc = 1;
  }
  return rc;
}

// The text in double quotes.
static std::string Quoted(const std::string &text) {
  // The text goes in as it stands; a double quote inside it is not escaped.
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

// Turns a value's raw bytes into readable text by its type. Data that does not fit its type, such
// as a REG_DWORD that is not 4 bytes long, drops out of the switch to the hex form at the end.
static std::string Describe(const korvsetup::PrinterValue &v) {
  // Reads UTF-16 from a byte offset, low byte first, so 41 00 is "A". It stops at a zero character
  // or at the end of the data, so an unterminated string is fine and an odd last byte is ignored.
  auto text = [&](size_t from) {
    std::u16string t;
    for (size_t i = from; i + 1 < v.data.size(); i += 2) {
      char16_t c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
      if (c == 0) break;
      t += c;
    }
    return t;
  };
  // Large enough for the longest text put in it, "4294967295 (0xFFFFFFFF)", which takes 24 bytes
  // with its zero.
  char number[32];
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return Quoted(HostUtf8(text(0)));
    case REG_DWORD:
      if (v.data.size() == 4) {
        // Low byte first: 01 02 00 00 gives 513 (0x201). The top byte is widened to unsigned
        // before the shift because a byte of 0x80 or more would reach the sign bit of an int.
        uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<uint32_t>(v.data[3]) << 24);
        std::snprintf(number, sizeof number, "%u (0x%X)", n, n);
        return number;
      }
      break;
    case REG_MULTI_SZ: {
      std::string out;
      for (size_t at = 0; at + 1 < v.data.size();) {
        std::u16string item = text(at);
        // An empty string marks the end of the list, so whatever follows it is not shown.
        if (item.empty()) break;
        if (!out.empty()) out += ", ";
        out += Quoted(HostUtf8(item));
        // Steps over the characters and their zero, two bytes each: "ab" at offset 0 puts the next
        // string at 6.
        at += (item.size() + 1) * 2;
      }
      // The brackets go on last, since the loop uses an empty out to know that no comma is due. An
      // empty list prints as [].
      out.insert(0, 1, '[');
      out += ']';
      return out;
    }
    default:
      break;
  }
  std::string hex;
  // Shows at most 32 bytes; 40 bytes give 64 hex digits, "..." and then "(40 bytes)", so the true
  // size is always stated.
  for (size_t i = 0; i < v.data.size() && i < 32; ++i) {
    std::snprintf(number, sizeof number, "%02x", v.data[i]);
    hex += number;
  }
  if (v.data.size() > 32) hex += "...";
  return hex + " (" + std::to_string(v.data.size()) + " bytes)";
}

static const char *TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return "REG_?";
  }
}

static int RunPrinterData(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  std::vector<korvsetup::PrinterValue> values;
  // argv[1] is used unchecked because the registration below demands exactly one argument.
  if (!korvsetup::GetPrinterValues(HostWide(argv[1]), &values)) {
    std::fprintf(stderr, "korvhost printer-data: no printer \"%s\" (korvhost printers lists them)\n", argv[1]);
    return 1;
  }
  for (const auto &v : values) {
    std::printf("%s\\%s %s %s\n", HostUtf8(v.key).c_str(), HostUtf8(v.name).c_str(), TypeName(v.type),
                Describe(v).c_str());
  }
  return 0;
}

static int RunConnect(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  std::u16string driver = argc > 2 ? HostWide(argv[2]) : std::u16string();
  // An empty DRIVER argument is treated like a missing one.
  if (driver.empty()) {
    for (const korvsetup::PrinterSpec &p : korvsetup::ListPrinters()) {
      // There is no break, so with several local printers the last one listed gives the driver.
      // With none, the name stays empty and is passed on that way to InstallConnection.
      if (p.serverName.empty()) driver = p.driverName;
    }
  }
  std::string error;
  if (!korvsetup::InstallConnection(HostWide(argv[1]), driver, &error)) {
    std::fprintf(stderr, "korvhost connect: %s\n", error.c_str());
    return 1;
  }
  std::printf("connected \"%s\" with driver \"%s\"\n", argv[1], HostUtf8(driver).c_str());
  return 0;
}

static int RunUsers(int, char **) {
  if (!HostNeedMachine()) return 1;
  WCHAR current[128];
  DWORD size = 128;
  // If the current user cannot be read, the name stays empty and the list is printed without its
  // star.
  std::string me = GetUserNameW(current, &size) ? HostUtf8(current) : "";
  for (const korvsetup::UserInfo &u : korvsetup::ListUsers()) {
    std::printf("%s %s %s%s%s\n", u.name == me ? "*" : " ", u.name.c_str(), u.sid.c_str(),
                u.admin ? " administrator" : "", (" " + u.profileDir).c_str());
  }
  return 0;
}

KORVHOST_COMMAND(machine_new, "machine-new", HOST_GROUP_MACHINE, "[DIR]",
                 "make a machine (default ./korv-machine) with the sample printer; prints its export line", 0, 1, RunMachineNew);
KORVHOST_COMMAND(install_sample, "install-sample", HOST_GROUP_MACHINE, "", "install the sample driver and printer into the machine", 0, 0, RunInstallSample);
KORVHOST_COMMAND(printers, "printers", HOST_GROUP_MACHINE, "", "list the machine's printers", 0, 0, RunPrinters);
KORVHOST_COMMAND(printer_data, "printer-data", HOST_GROUP_MACHINE, "PRINTER", "show a printer's printer data", 1, 1, RunPrinterData);
// One or two arguments: RunConnect relies on the minimum for argv[1] and tests argc itself for the
// driver.
KORVHOST_COMMAND(connect, "connect", HOST_GROUP_MACHINE, "NAME [DRIVER]",
                 "add a print-server connection or client-side-rendering queue (default: the local printer's driver)", 1, 2, RunConnect);
KORVHOST_COMMAND(users, "users", HOST_GROUP_MACHINE, "", "list the machine's users (* the current one)", 0, 0, RunUsers);
