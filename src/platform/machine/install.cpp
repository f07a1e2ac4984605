// The printer installer: puts a driver from a sample folder (its manifest install.ini,
// its driver/ files and the built driver libraries) into the machine, adds its printer,
// and adds connections and client-side-rendering queues of an installed driver.
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "machine/machine_root.h"
#include "platform/spooler.h"
#include "platform_test/machine_setup.h"
#include "spooler/state_file.h"

namespace {

// Turns a sample folder's manifest into an installed driver and printer, or records a connection
// from its name alone. ParseManifest yields sections that FindSection and ValueOf look up, a
// missing one reading as empty text. InstallSamplePrinter checks the [Driver] and [Printer] values
// before it touches the machine, then copies the files and records the driver, the printer and
// last the printer data. InstallConnection copies nothing and leans on a driver installed earlier.
// Failures come back as false with a message in *error.
struct IniRow {
  std::string key;
  std::string value;
};
struct IniSection {
  std::string name;
  std::vector<IniRow> rows;
};

std::string Trim(const std::string &s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool EqualAscii(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A plain INI text: [sections], key=value rows, ';' and '#' comments.
bool ParseManifest(const std::string &text, std::vector<IniSection> *sections, std::string *error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string t = Trim(line);
    // Comments are recognized only at the start of a line; a ';' after a value stays part of it.
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      if (t.back() != ']' || t.size() < 3) {
        *error = "install.ini line " + std::to_string(number) + ": malformed section header";
        return false;
      }
      sections->push_back(IniSection{Trim(t.substr(1, t.size() - 2)), {}});
      continue;
    }
    // The first '=' splits, so "Comment = a=b" gives the value "a=b". An empty value is allowed,
    // an empty key is not.
    size_t eq = t.find('=');
    if (eq == std::string::npos || sections->empty() || Trim(t.substr(0, eq)).empty()) {
      *error = "install.ini line " + std::to_string(number) + ": expected key=value inside a section";
      return false;
    }
    sections->back().rows.push_back(IniRow{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))});
  }
  return true;
}

// Returns the first match, so a second section of the same name is not seen. The pointer goes into
// the vector, which must not grow while it is in use.
const IniSection *FindSection(const std::vector<IniSection> &sections, const std::string &name) {
  for (const auto &s : sections) {
    if (EqualAscii(s.name, name)) return &s;
  }
  return nullptr;
}

std::string ValueOf(const IniSection *section, const std::string &key) {
  if (section == nullptr) return std::string();
  std::string value;
  // No early exit: when a key is repeated, the last row wins.
  for (const auto &r : section->rows) {
    if (EqualAscii(r.key, key)) value = r.value;
  }
  return value;
}

// A file name that stays inside the driver folder.
bool PlainFileName(const std::string &name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
  for (char c : name) {
    // Separators would lead out of the driver folder, and ':' marks a drive or a stream, which
    // MapWindowsPath refuses as well.
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

// Writes beside the target and renames over it, so that a program opening the target during the
// copy doesn't find half a file.
bool CopyHostFile(const std::string &from, const std::string &to, std::string *error) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    *error = "cannot read " + from;
    return false;
  }
  std::string temp = to + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!out) {
      *error = "cannot write " + to;
      std::remove(temp.c_str());
      return false;
    }
  }
  // Moves the mapping generation on, so paths this process mapped earlier are looked up afresh
  // whatever the folder's times say.
  korvplat::ForgetMappedPaths();
  if (std::rename(temp.c_str(), to.c_str()) != 0) {
    *error = "cannot write " + to;
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Copies a host file into the driver folder under `name`; its Windows path in *installed.
bool InstallDriverFile(const std::string &from, const std::string &name, std::u16string *installed,
                       std::string *error) {
  // The name is appended without a separator, so the directory constant has to end in one.
  // MapWindowsPath answers with the spelling of an existing entry, so installing A.DLL over a.dll
  // replaces that file instead of adding a second.
  std::u16string windowsPath = std::u16string(KORV_DRIVER_VERSION_DIRECTORY) + korvplat::Utf8ToWide(name);
  std::string host;
  if (!korvplat::MapWindowsPath(windowsPath.c_str(), &host)) {
    *error = "no machine root for the driver folder";
    return false;
  }
  if (!CopyHostFile(from, host, error)) return false;
  *installed = windowsPath;
  return true;
}

std::vector<std::string> SplitList(const std::string &text) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) {
    item = Trim(item);
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

// Backslashes are kept out because a name of the form \\SERVER\Printer is a connection, which
// InstallConnection handles. The length counts UTF-16 units.
bool ValidPrinterName(const std::u16string &name) {
  if (name.empty() || name.size() > 220) return false;
  for (char16_t c : name) {
    if (c == u'\\' || c == u',' || c < 32) return false;
  }
  return true;
}

}  // namespace

namespace korvsetup {

// Both out pointers may be null. On a failure part way, result->files names the files copied so
// far, while the driver and printer names are set only at the end.
bool InstallSamplePrinter(const std::string &sampleDir, const std::string &libDir, InstallResult *result,
                          std::string *error) {
  std::string scratch;
  if (error == nullptr) error = &scratch;
  InstallResult local;
  if (result == nullptr) result = &local;
  *result = InstallResult();
  if (korvplat::MachineRoot().empty()) {
    *error = "KORV_MACHINE is not set";
    return false;
  }
  std::string manifestText;
  if (!korvplat::ReadStateFile(sampleDir + "/install.ini", &manifestText)) {
    *error = "cannot read " + sampleDir + "/install.ini";
    return false;
  }
  std::vector<IniSection> sections;
  if (!ParseManifest(manifestText, &sections, error)) return false;
  const IniSection *driverSection = FindSection(sections, "Driver");
  const IniSection *printerSection = FindSection(sections, "Printer");
  DriverSpec driver;
  driver.name = korvplat::Utf8ToWide(ValueOf(driverSection, "Name"));
  std::string driverFile = ValueOf(driverSection, "DriverPath");
  std::string configFile = ValueOf(driverSection, "ConfigFile");
  std::string dataFile = ValueOf(driverSection, "DataFile");
  std::string helpFile = ValueOf(driverSection, "HelpFile");
  std::vector<std::string> dependents = SplitList(ValueOf(driverSection, "DependentFiles"));
  if (driver.name.empty() || !PlainFileName(driverFile) || !PlainFileName(configFile) || !PlainFileName(dataFile) ||
      (!helpFile.empty() && !PlainFileName(helpFile))) {
    *error = "install.ini: [Driver] needs Name, DriverPath, ConfigFile and DataFile as plain file names";
    return false;
  }
  // These names are only recorded with the driver; the copying below goes by what driver/ and
  // [Libraries] hold.
  for (const auto &d : dependents) {
    if (!PlainFileName(d)) {
      *error = "install.ini: dependent file '" + d + "' is not a plain file name";
      return false;
    }
    driver.dependentFiles.push_back(korvplat::Utf8ToWide(d));
  }
  driver.driverFile = korvplat::Utf8ToWide(driverFile);
  driver.configFile = korvplat::Utf8ToWide(configFile);
  driver.dataFile = korvplat::Utf8ToWide(dataFile);
  driver.helpFile = korvplat::Utf8ToWide(helpFile);

  PrinterSpec printer;
  printer.name = korvplat::Utf8ToWide(ValueOf(printerSection, "Name"));
  printer.portName = korvplat::Utf8ToWide(ValueOf(printerSection, "Port"));
  printer.comment = korvplat::Utf8ToWide(ValueOf(printerSection, "Comment"));
  printer.location = korvplat::Utf8ToWide(ValueOf(printerSection, "Location"));
  printer.driverName = driver.name;
  std::string attributes = ValueOf(printerSection, "Attributes");
  // Stands when the manifest gives no Attributes; a number given there takes its place, with no
  // flag added to it.
  printer.attributes = PRINTER_ATTRIBUTE_LOCAL;
  if (!attributes.empty() && !korvplat::ParseDword(attributes, &printer.attributes)) {
    *error = "install.ini: [Printer] Attributes is not a number";
    return false;
  }
  if (!ValidPrinterName(printer.name)) {
    *error = "install.ini: [Printer] Name is missing or holds '\\' or ','";
    return false;
  }

  // The driver folder, then every file of driver/ and the built libraries.
  std::string folder;
  // Mapping only works out the host name; the folder has to be made here because CopyHostFile
  // opens its target without creating folders.
  if (!korvplat::MapWindowsPath(KORV_DRIVER_VERSION_DIRECTORY, &folder) || !korvplat::MakeHostDirs(folder)) {
    *error = "cannot create the driver folder";
    return false;
  }
  std::string source = sampleDir + "/driver";
  DIR *dir = opendir(source.c_str());
  if (dir == nullptr) {
    *error = "cannot read " + source;
    return false;
  }
  std::vector<std::string> names;
  while (struct dirent *e = readdir(dir)) {
    std::string n = e->d_name;
    struct stat st;
    if (PlainFileName(n) && stat((source + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
  }
  closedir(dir);
  for (const auto &n : names) {
    std::u16string installed;
    if (!InstallDriverFile(source + "/" + n, n, &installed, error)) return false;
    result->files.push_back(installed);
  }
  if (const IniSection *libraries = FindSection(sections, "Libraries")) {
    // The key is the name in the driver folder, the value picks the library: "ui.dll=korvui"
    // copies libkorvui.so in as ui.dll. As this runs after driver/ was copied, a row replaces a
    // file of the same name from there.
    for (const auto &row : libraries->rows) {
      if (!PlainFileName(row.key) || (row.value != "korvui" && row.value != "korvgr" && row.value != "korvexc")) {
        *error = "install.ini: [Libraries] row '" + row.key + "' must name korvui, korvgr or korvexc";
        return false;
      }
      std::u16string installed;
      if (!InstallDriverFile(libDir + "/lib" + row.value + ".so", row.key, &installed, error)) return false;
      result->files.push_back(installed);
    }
  }

  // Comes after the copying, so a failed copy returns before the driver is recorded, and before
  // AddPrinter, whose printer refers to this driver by name.
  if (!AddDriver(driver)) {
    *error = "cannot record the driver";
    return false;
  }
  if (!AddPrinter(printer)) {
    *error = "cannot record the printer";
    return false;
  }
  if (const IniSection *data = FindSection(sections, "PrinterData")) {
    for (const auto &row : data->rows) {
      bool ok;
      // The prefix is matched without regard to case: "DWORD: 12" is stored as the number 12. A
      // bare "dword:" is just 6 characters long and is stored as text.
      if (row.value.size() > 6 && EqualAscii(row.value.substr(0, 6), "dword:")) {
        DWORD n = 0;
        if (!korvplat::ParseDword(Trim(row.value.substr(6)), &n)) {
          *error = "install.ini: [PrinterData] " + row.key + " is not a dword";
          return false;
        }
        ok = SetPrinterDword(printer.name, korvplat::Utf8ToWide(row.key), n);
      } else {
        ok = SetPrinterText(printer.name, korvplat::Utf8ToWide(row.key), korvplat::Utf8ToWide(row.value));
      }
      if (!ok) {
        *error = "cannot write printer data " + row.key;
        return false;
      }
    }
  }
  result->driverName = driver.name;
  result->printerName = printer.name;
  return true;
}

bool InstallConnection(const std::u16string &name, const std::u16string &driverName, std::string *error) {
  std::string scratch;
  if (error == nullptr) error = &scratch;
  // "\\SERVER\Printer" or "\\CSR|SERVER\Printer".
  const std::u16string csr = u"\\\\CSR|";
  // The server name starts at index 6 after the CSR prefix, otherwise at 2. For "\\CSR|SRV\Laser"
  // the next backslash is at 9, giving server "\\SRV" and share "Laser". A start past the end
  // makes find return npos, so short names reach the check below.
  size_t serverStart = korvplat::StartsWithNoCase(name, csr) ? csr.size() : 2;
  size_t slash = name.find(u'\\', serverStart);
  // Five characters is the shortest form, as in "\\a\b". Server and printer must both be
  // non-empty, and a further backslash is refused.
  if (name.size() < 5 || name.compare(0, 2, u"\\\\") != 0 || slash == std::u16string::npos || slash == serverStart ||
      slash + 1 >= name.size() || name.find(u'\\', slash + 1) != std::u16string::npos) {
    *error = "a connection is named \\\\SERVER\\Printer or \\\\CSR|SERVER\\Printer";
    return false;
  }
  PrinterSpec p;
  // The name and the port keep the full text, CSR prefix included; the server name drops it.
  p.name = name;
  p.serverName = u"\\\\" + name.substr(serverStart, slash - serverStart);
  p.shareName = name.substr(slash + 1);
  p.portName = name;
  p.driverName = driverName;
  p.attributes = PRINTER_ATTRIBUTE_NETWORK;
  if (!AddPrinter(p)) {
    *error = "the driver is not installed or the printer cannot be recorded";
    return false;
  }
  return true;
}

}  // namespace korvsetup
