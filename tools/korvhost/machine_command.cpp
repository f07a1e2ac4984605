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
#include <string>
#include <vector>

#include "host_command.h"
#include "platform/windows.h"
#include "platform_test/machine_setup.h"

static std::string Narrow(const std::u16string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

static std::u16string Widen(const std::string &text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    uint32_t c = b;
    size_t n = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    if (n > 0) c = b & (0x3F >> n);
    for (size_t k = 1; k <= n && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    i += n + 1;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// The built libraries beside this program: <build>/bin/korvhost -> <build>/lib.
static std::string LibDir() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "lib";
  std::string path(self, static_cast<size_t>(n));
  path = path.substr(0, path.rfind('/'));
  return path.substr(0, path.rfind('/')) + "/lib";
}

static std::string SampleDir() { return std::string(KORV_SOURCE_DIR) + "/samples/sample-printer"; }

static bool NeedMachine() {
  const char *root = std::getenv("KORV_MACHINE");
  if (root == nullptr || root[0] == 0) {
    std::fprintf(stderr, "korvhost: KORV_MACHINE is not set (korvhost machine-new makes a machine)\n");
    return false;
  }
  return true;
}

static int InstallSample() {
  korvsetup::InstallResult result;
  std::string error;
  if (!korvsetup::InstallSamplePrinter(SampleDir(), LibDir(), &result, &error)) {
    std::fprintf(stderr, "korvhost: installing the sample printer failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("installed driver \"%s\" (%zu files) and printer \"%s\"\n", Narrow(result.driverName).c_str(),
              result.files.size(), Narrow(result.printerName).c_str());
  return 0;
}

static int RunMachineNew(int argc, char **argv) {
  std::string dir = argc > 1 ? argv[1] : "./korv-machine";
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "korvhost: cannot create %s\n", dir.c_str());
    return 1;
  }
  char absolute[PATH_MAX];
  if (realpath(dir.c_str(), absolute) == nullptr) {
    std::fprintf(stderr, "korvhost: cannot resolve %s\n", dir.c_str());
    return 1;
  }
  setenv("KORV_MACHINE", absolute, 1);
  if (InstallSample() != 0) return 1;
  std::printf("export KORV_MACHINE=%s\n", absolute);
  return 0;
}

static int RunInstallSample(int, char **) {
  if (!NeedMachine()) return 1;
  return InstallSample();
}

static int RunPrinters(int, char **) {
  if (!NeedMachine()) return 1;
  for (const korvsetup::PrinterSpec &p : korvsetup::ListPrinters()) {
    std::vector<uint8_t> devmode;
    korvsetup::GetStoredDevmode(p.name, &devmode);
    std::printf("%s\n  driver %s, port %s, attributes 0x%08X%s%s\n", Narrow(p.name).c_str(),
                Narrow(p.driverName).c_str(), Narrow(p.portName).c_str(), p.attributes,
                p.serverName.empty() ? "" : (", server " + Narrow(p.serverName)).c_str(),
                devmode.empty() ? ", no stored DEVMODE" : (", stored DEVMODE " + std::to_string(devmode.size()) + " bytes").c_str());
  }
  return 0;
}

static std::string Describe(const korvsetup::PrinterValue &v) {
  auto text = [&](size_t from) {
    std::u16string t;
    for (size_t i = from; i + 1 < v.data.size(); i += 2) {
      char16_t c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
      if (c == 0) break;
      t += c;
    }
    return t;
  };
  char number[32];
  switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return "\"" + Narrow(text(0)) + "\"";
    case REG_DWORD:
      if (v.data.size() == 4) {
        uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<uint32_t>(v.data[3]) << 24);
        std::snprintf(number, sizeof number, "%u (0x%X)", n, n);
        return number;
      }
      break;
    case REG_MULTI_SZ: {
      std::string out;
      for (size_t at = 0; at + 1 < v.data.size();) {
        std::u16string item = text(at);
        if (item.empty()) break;
        out += (out.empty() ? "" : ", ") + ("\"" + Narrow(item) + "\"");
        at += (item.size() + 1) * 2;
      }
      return "[" + out + "]";
    }
    default:
      break;
  }
  std::string hex;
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

static int RunPrinterData(int argc, char **argv) {
  if (!NeedMachine()) return 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvhost printer-data PRINTER\n");
    return 2;
  }
  std::vector<korvsetup::PrinterValue> values;
  if (!korvsetup::GetPrinterValues(Widen(argv[1]), &values)) {
    std::fprintf(stderr, "korvhost: no printer \"%s\"\n", argv[1]);
    return 1;
  }
  for (const auto &v : values) {
    std::printf("%s\\%s %s %s\n", Narrow(v.key).c_str(), Narrow(v.name).c_str(), TypeName(v.type),
                Describe(v).c_str());
  }
  return 0;
}

static int RunConnect(int argc, char **argv) {
  if (!NeedMachine()) return 1;
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvhost connect \\\\SERVER\\PRINTER|\\\\CSR|SERVER\\PRINTER [DRIVER]\n");
    return 2;
  }
  std::u16string driver = argc > 2 ? Widen(argv[2]) : std::u16string();
  if (driver.empty()) {
    for (const korvsetup::PrinterSpec &p : korvsetup::ListPrinters()) {
      if (p.serverName.empty()) driver = p.driverName;
    }
  }
  std::string error;
  if (!korvsetup::InstallConnection(Widen(argv[1]), driver, &error)) {
    std::fprintf(stderr, "korvhost: %s\n", error.c_str());
    return 1;
  }
  std::printf("connected \"%s\" with driver \"%s\"\n", argv[1], Narrow(driver).c_str());
  return 0;
}

static int RunUsers(int, char **) {
  if (!NeedMachine()) return 1;
  WCHAR current[128];
  DWORD size = 128;
  std::string me = GetUserNameW(current, &size) ? Narrow(current) : "";
  for (const korvsetup::UserInfo &u : korvsetup::ListUsers()) {
    std::printf("%s %s %s%s%s\n", u.name == me ? "*" : " ", u.name.c_str(), u.sid.c_str(),
                u.admin ? " administrator" : "", (" " + u.profileDir).c_str());
  }
  return 0;
}

KORVHOST_COMMAND(machine_new, "machine-new", "[DIR]",
                 "make a machine (default ./korv-machine) with the sample printer; prints its export line",
                 RunMachineNew);
KORVHOST_COMMAND(install_sample, "install-sample", "", "install the sample driver and printer into the machine",
                 RunInstallSample);
KORVHOST_COMMAND(printers, "printers", "", "list the machine's printers", RunPrinters);
KORVHOST_COMMAND(printer_data, "printer-data", "PRINTER", "show a printer's printer data", RunPrinterData);
KORVHOST_COMMAND(connect, "connect", "NAME [DRIVER]",
                 "add a print-server connection or client-side-rendering queue (default: the local printer's driver)",
                 RunConnect);
KORVHOST_COMMAND(users, "users", "", "list the machine's users (* the current one)", RunUsers);
