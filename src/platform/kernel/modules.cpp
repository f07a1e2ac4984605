// Modules: host shared libraries loaded from the machine (their DllMain told of process
// attach and detach), resource libraries loaded as data, built-in system modules answered by
// lookup functions, with reference counts, export lookup, module file names and resource
// strings.
#include "kernel/modules.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/file_internal.h"
#include "kernel/builtin_modules.h"
#include "machine/machine_root.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "platform_test/kernel_controls.h"

namespace korvplat {
namespace {

// Loads modules, counts their references and answers questions about them. A load splits the name,
// tries the built-in registry, and otherwise maps the Windows path to a host file, which becomes a
// dlopen'ed library, a data image or a parsed resource library. The resulting Module's address
// serves as its HMODULE, and Live checks it against the set of live modules before use. One
// recursive lock guards the module table and stays held while library code runs; a second lock
// guards the registry and the armed load failures. Where both are needed, the table's is taken
// first.
constexpr size_t kMaxResourceFile = 16u << 20;
const char16_t kSystemDir[] = u"C:\\Windows\\system32";

// The kind decides what a module can answer: exports come only from kHostLibrary and kBuiltin,
// strings only from kResources. A kDataImage holds no content, just its names and count.
enum ModuleKind { kProgram, kHostLibrary, kDataImage, kResources, kBuiltin };

struct Module {
  ModuleKind kind = kProgram;
  std::string key;             // host path (and "|data"), or "builtin:<name>"
  std::u16string windowsPath;  // what GetModuleFileNameW reports
  std::u16string fileName;     // last component, for GetModuleHandleW
  // Set only for kHostLibrary, and closed in Unload.
  void *dl = nullptr;
  BuiltinLookupFn lookup = nullptr;
  ResourceLibrary resources;
  // Loads not yet matched by a free; all changes happen under the table's lock.
  int refs = 0;
  // The library's "DllMain", and whether it was told of the attach and not yet of the detach.
  BOOL(WINAPI *dllMain)(HINSTANCE, DWORD, LPVOID) = nullptr;
  bool attached = false;
};

struct BuiltinRegistry {
  std::mutex lock;
  std::map<std::string, BuiltinLookupFn> modules;
  std::set<std::string> hidden;  // names a test hides from LoadLibrary
};

BuiltinRegistry &Builtins() {
  static BuiltinRegistry *r = new BuiltinRegistry;
  return *r;
}

struct ModuleTable {
  std::recursive_mutex lock;  // a library's constructor may load libraries itself
  // Finds a file that is already loaded, so that loading it again only raises its count.
  std::map<std::string, Module *> byKey;
  // The handles in force, which also lets a stale or foreign handle be refused without reading
  // through it. The program's own module is not in it.
  std::unordered_set<Module *> live;
  Module program;
  // Path set by a test; empty means the default one is worked out.
  std::u16string imagePath;
};

ModuleTable &Table() {
  // Never destroyed, because the exit handler still walks the table while the process ends.
  static ModuleTable *t = [] {
    ModuleTable *n = new ModuleTable;
    n->program.kind = kProgram;
    return n;
  }();
  return *t;
}

std::u16string DefaultImagePath() {
  char exe[PATH_MAX];
  // readlink writes no terminator, so one byte is kept free for it. A program at /opt/app/tool is
  // reported as C:\Windows\system32\tool.exe.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string base = "program";
  if (n > 0) {
    exe[n] = 0;
    const char *slash = std::strrchr(exe, '/');
    base = slash != nullptr ? slash + 1 : exe;
  }
  return std::u16string(kSystemDir) + u"\\" + Utf8ToWide(base) + u".exe";
}

// Splits a module name into folder and file, with "/" turned into "\", a missing
// extension made ".dll" and a final dot dropped.
void SplitName(LPCWSTR name, std::u16string *folder, std::u16string *file) {
  std::u16string path(name);
  for (char16_t &c : path)
    if (c == u'/') c = u'\\';
  size_t slash = path.find_last_of(u'\\');
  *folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
  *file = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // "userenv" becomes "userenv.dll", while "userenv." becomes "userenv": the final dot asks for a
  // name without extension.
  if (!file->empty() && file->back() == u'.') file->pop_back();
  else if (file->find(u'.') == std::u16string::npos && !file->empty()) *file += u".dll";
}

// A colon counts as a path too, so "C:x.dll" is not searched for in the system folder.
bool IsBare(LPCWSTR name) {
  for (LPCWSTR p = name; *p != 0; ++p)
    if (*p == u'\\' || *p == u'/' || *p == u':') return false;
  return true;
}

BuiltinLookupFn FindBuiltin(const std::u16string &file) {
  std::string lower;
  for (char16_t c : file) {
    // Names with characters outside ASCII match no built-in; cutting them down to char could make
    // them equal to another name.
    if (c >= 0x80) return nullptr;
    lower += static_cast<char>(FoldCase(c));
  }
  BuiltinRegistry &r = Builtins();
  std::lock_guard<std::mutex> guard(r.lock);
  // A hidden name is treated as not registered, so the load goes on to look for a file.
  if (r.hidden.count(lower) != 0) return nullptr;
  auto it = r.modules.find(lower);
  return it == r.modules.end() ? nullptr : it->second;
}

// File names (folded) whose loads fail, for tests.
std::unordered_set<std::string> &FailingLoads() {
  static std::unordered_set<std::string> *names = new std::unordered_set<std::string>;
  return *names;
}

std::string Folded(const std::u16string &name) {
  std::string out;
  // Each character outside ASCII becomes "?", so names that differ only in such characters fold
  // alike.
  for (char16_t c : name) out += c < 0x80 ? static_cast<char>(FoldCase(c)) : '?';
  return out;
}

bool FailsToLoad(const std::u16string &file) {
  // The registry's lock also guards the set of failing names.
  BuiltinRegistry &r = Builtins();
  std::lock_guard<std::mutex> guard(r.lock);
  return !FailingLoads().empty() && FailingLoads().count(Folded(file)) != 0;
}

bool ReadWholeFile(const std::string &host, std::string *text) {
  std::FILE *f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) return false;
  char buf[8192];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text->append(buf, n);
    // Checked after each chunk, so an oversized file is given up early; exactly 16 MiB still
    // passes.
    if (text->size() > kMaxResourceFile) {
      ok = false;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

// Counts one more load and enters the module in both indexes. Doing so again for a known module
// changes only the count.
Module *AddRef(ModuleTable &t, Module *m) {
  ++m->refs;
  t.live.insert(m);
  if (!m->key.empty()) t.byKey[m->key] = m;
  return m;
}

std::string HostFolderOf(const std::string &host) {
  size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : host.substr(0, slash);
}

// The one module of a built-in library, keyed by the name it was found under (folded):
// the loaded one again, or a new one.
Module *BuiltinModule(ModuleTable &t, BuiltinLookupFn lookup, const std::u16string &keyName,
                      const std::u16string &file, const std::u16string &windowsPath) {
  std::string key = "builtin:";
  for (char16_t c : keyName) key += static_cast<char>(FoldCase(c));
  auto it = t.byKey.find(key);
  // A loaded module keeps the lookup it was created with, even if the name has been registered
  // anew since; the new one takes effect after the last free.
  if (it != t.byKey.end()) return AddRef(t, it->second);
  Module *m = new Module;
  m->kind = kBuiltin;
  m->key = key;
  m->lookup = lookup;
  m->fileName = file;
  m->windowsPath = windowsPath;
  return AddRef(t, m);
}

// Needs the table's lock. The entries go first, so destructors run by dlclose cannot find a module
// that is about to be deleted.
void Unload(ModuleTable &t, Module *m) {
  t.live.erase(m);
  t.byKey.erase(m->key);
  if (m->dl != nullptr) dlclose(m->dl);
  delete m;
}

// Tells a library still attached of its detach (at most once).
void Detach(Module *m) {
  if (!m->attached) return;
  // Cleared before the call, so that a nested request from inside DllMain does not send the detach
  // twice.
  m->attached = false;
  m->dllMain(reinterpret_cast<HINSTANCE>(m), DLL_PROCESS_DETACH, nullptr);
}

// At process exit: every library still attached is told of the detach (the libraries stay
// mapped; the process ends after).
void DetachAllAtExit() {
  ModuleTable &t = Table();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  // Works on a copy, since a DllMain may load or free libraries and change the set during the
  // walk; each module is checked to be live again before its turn.
  std::vector<Module *> attached;
  for (Module *m : t.live)
    if (m->kind == kHostLibrary && m->attached) attached.push_back(m);
  for (Module *m : attached)
    if (t.live.count(m) != 0) Detach(m);
}

// Tells a newly loaded library of the attach; FALSE from it unloads the library again
// (ERROR_DLL_INIT_FAILED).
bool Attach(ModuleTable &t, Module *m) {
  // Set before DllMain runs, so an exit from inside it already counts the library as attached.
  m->attached = true;
  // Registered after the library's own static objects, so it runs before they go.
  std::atexit(DetachAllAtExit);
  if (m->dllMain(reinterpret_cast<HINSTANCE>(m), DLL_PROCESS_ATTACH, nullptr)) return true;
  // A refused attach gets no detach call.
  m->attached = false;
  // DllMain may have loaded its own library again; the module is then kept for that reference.
  if (--m->refs <= 0) Unload(t, m);
  SetLastError(ERROR_DLL_INIT_FAILED);
  return false;
}

// Loads (or counts once more) the file of a Windows path; sets the error on failure.
Module *LoadFromPath(ModuleTable &t, const std::u16string &windowsPath, const std::u16string &file, bool asData) {
  std::string host;
  struct stat st;
  if (!MapWindowsPath(windowsPath.c_str(), &host) || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Tested before the file is opened, so nothing is read from a path outside the machine's root.
  if (!HostPathInsideRoot(host)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  char head[64] = {};
  std::FILE *f = std::fopen(host.c_str(), "rb");
  size_t got = 0;
  if (f != nullptr) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  // The type comes from the first bytes, not from the file's extension.
  bool elf = got >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0;
  bool resources = !elf && LooksLikeResourceLibrary(head, got);
  if (!elf && !resources) {
    SetLastError(f == nullptr ? ERROR_ACCESS_DENIED : ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  bool data = resources || asData;
  // The suffix keeps one file loaded both as code and as data in two separate modules. A resource
  // library gets it either way, so its loads share one module whatever the flags.
  std::string key = host + (data ? "|data" : "");
  auto it = t.byKey.find(key);
  if (it != t.byKey.end()) return AddRef(t, it->second);

  std::unique_ptr<Module> m(new Module);
  m->key = key;
  m->windowsPath = windowsPath;
  m->fileName = file;
  if (resources) {
    std::string text;
    size_t badLine = 0;
    if (!ReadWholeFile(host, &text) || !ParseResourceLibrary(text, &m->resources, &badLine, HostFolderOf(host))) {
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return nullptr;
    }
    m->kind = kResources;
  } else if (data) {
    m->kind = kDataImage;
  } else {
    m->dl = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m->dl == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);  // as for a missing dependency
      return nullptr;
    }
    m->kind = kHostLibrary;
    // Its constructors may have loaded this very file already (through a Windows path).
    auto again = t.byKey.find(key);
    if (again != t.byKey.end()) {
      dlclose(m->dl);
      return AddRef(t, again->second);
    }
    m->dllMain = reinterpret_cast<BOOL(WINAPI *)(HINSTANCE, DWORD, LPVOID)>(dlsym(m->dl, "DllMain"));
  }
  // Entered in the table before DllMain runs, so calls made from there with its own handle work.
  Module *added = AddRef(t, m.release());
  if (added->dllMain != nullptr && !Attach(t, added)) return nullptr;
  return added;
}

Module *LoadModule(LPCWSTR name, DWORD flags) {
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string folder;
  std::u16string file;
  SplitName(name, &folder, &file);
  bool asData = (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE |
                          LOAD_LIBRARY_AS_IMAGE_RESOURCE)) != 0;
  bool bare = IsBare(name);
  // Comes before the built-ins and before a module already loaded, so an armed failure hits those
  // as well.
  if (FailsToLoad(file)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ModuleTable &t = Table();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  if (bare || SameNameNoCase(folder, kSystemDir)) {
    if (BuiltinLookupFn lookup = FindBuiltin(file)) {
      return BuiltinModule(t, lookup, file, file, std::u16string(kSystemDir) + u"\\" + file);
    }
  }
  std::u16string path;
  if (bare) {
    path = std::u16string(kSystemDir) + u"\\" + file;
  } else {
    path = folder.empty() ? file : folder + u"\\" + file;
    bool drive = path.size() >= 2 && path[1] == u':';
    bool unc = path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\';
    // Paths without a drive are taken from the root of C: as "dir/x" gives "C:\dir\x.dll" and
    // "\dir\x.dll" gives "C:\dir\x.dll".
    if (!drive && !unc) path = (path[0] == u'\\' ? u"C:" : u"C:\\") + path;
  }
  // A built-in module registered at a full path comes before any file there.
  if (!bare) {
    if (BuiltinLookupFn lookup = FindBuiltin(path)) return BuiltinModule(t, lookup, path, file, path);
  }
  return LoadFromPath(t, path, file, asData);
}

// NULL means the program itself. Other handles are only compared as pointers until they are found
// in the live set. The caller holds the table's lock.
Module *Live(ModuleTable &t, HMODULE handle) {
  Module *m = reinterpret_cast<Module *>(handle);
  if (m == nullptr || m == &t.program) return &t.program;
  return t.live.count(m) != 0 ? m : nullptr;
}

}  // namespace

const ResourceLibrary *ResourcesOf(HMODULE module) {
  ModuleTable &t = Table();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  Module *m = Live(t, module);
  // Points into the module, so it holds only until the module is unloaded.
  return (m != nullptr && m->kind == kResources) ? &m->resources : nullptr;
}

// A registry name in lower case (ASCII).
static std::string LowerAscii(const char *name) {
  std::string lower;
  for (const char *p = name; *p != 0; ++p) lower += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
  return lower;
}

bool RegisterBuiltinModule(const char *lowerName, BuiltinLookupFn lookup) {
  if (lowerName == nullptr || lowerName[0] == 0 || lookup == nullptr) return false;
  std::string name = LowerAscii(lowerName);
  BuiltinRegistry &r = Builtins();
  std::lock_guard<std::mutex> guard(r.lock);
  r.modules[name] = lookup;
  return true;
}

void SetBuiltinHidden(const char *lowerName, bool hide) {
  if (lowerName == nullptr) return;
  std::string name = LowerAscii(lowerName);
  BuiltinRegistry &r = Builtins();
  std::lock_guard<std::mutex> guard(r.lock);
  if (hide) r.hidden.insert(name);
  else r.hidden.erase(name);
}

void ShowAllBuiltins() {
  BuiltinRegistry &r = Builtins();
  std::lock_guard<std::mutex> guard(r.lock);
  r.hidden.clear();
}

}  // namespace korvplat

using korvplat::Module;

KORVAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags) {
  if (reserved != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(korvplat::LoadModule(fileName, flags));
}

KORVAPI HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

KORVAPI HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  if (fileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  WCHAR wide[MAX_PATH + 1];
  // The length -1 converts the terminator too, so the buffer takes MAX_PATH characters and the
  // final zero.
  if (MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide, MAX_PATH + 1) == 0) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  return LoadLibraryW(wide);
}

KORVAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  korvplat::ModuleTable &t = korvplat::Table();
  void *address = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    Module *m = korvplat::Live(t, module);
    if (m == nullptr) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    // Values up to 0xFFFF are ordinals, not string pointers, and must not be read as names. They
    // are not resolved, so they end in ERROR_PROC_NOT_FOUND, as does NULL.
    bool byOrdinal = reinterpret_cast<uintptr_t>(procName) <= 0xFFFF;
    if (!byOrdinal && m->kind == korvplat::kHostLibrary) address = dlsym(m->dl, procName);
    if (!byOrdinal && m->kind == korvplat::kBuiltin) address = m->lookup(procName);
  }
  if (address == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

KORVAPI BOOL WINAPI FreeLibrary(HMODULE module) {
  korvplat::ModuleTable &t = korvplat::Table();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  Module *m = korvplat::Live(t, module);
  // Live turns NULL into the program, so NULL has to be refused separately here.
  if (m == nullptr || module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (m == &t.program) return TRUE;
  if (--m->refs > 0) return TRUE;
  // The module is still in the table during the detach, which is how a load made from DllMain
  // finds it and raises its count.
  if (m->dllMain != nullptr) Detach(m);
  // A detach that loaded the module again keeps it.
  if (m->refs > 0) return TRUE;
  Unload(t, m);
  return TRUE;
}

// Does not raise the count, so the handle is good only while some load keeps the module.
KORVAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
  korvplat::ModuleTable &t = korvplat::Table();
  if (moduleName == nullptr) return reinterpret_cast<HMODULE>(&t.program);
  std::u16string folder;
  std::u16string file;
  korvplat::SplitName(moduleName, &folder, &file);
  bool bare = korvplat::IsBare(moduleName);
  std::u16string full = folder + u"\\" + file;
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  for (Module *m : t.live) {
    // A bare name is compared with file names alone, so it can also find a module loaded from
    // another folder.
    if (bare ? korvplat::SameNameNoCase(m->fileName, file) : korvplat::SameNameNoCase(m->windowsPath, full))
      return reinterpret_cast<HMODULE>(m);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

KORVAPI DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  if (fileName == nullptr && size != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string path;
  {
    korvplat::ModuleTable &t = korvplat::Table();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    Module *m = korvplat::Live(t, module);
    if (m == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (m == &t.program) path = t.imagePath.empty() ? korvplat::DefaultImagePath() : t.imagePath;
    else path = m->windowsPath;
  }
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Equal length is already too long because of the terminator: a path of 10 characters with size
  // 10 gives 9 characters, a zero and the return value 10, while size 11 holds it all.
  if (path.size() >= size) {
    std::memcpy(fileName, path.data(), (size - 1) * sizeof(WCHAR));
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(fileName, path.data(), path.size() * sizeof(WCHAR));
  fileName[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}

KORVAPI void KorvRegisterTestModule(LPCWSTR windowsPath, KorvModuleLookupFn lookup) {
  if (windowsPath == nullptr || windowsPath[0] == 0) return;
  std::string name = korvplat::Folded(windowsPath);
  if (lookup != nullptr) {
    korvplat::RegisterBuiltinModule(name.c_str(), lookup);
    korvplat::SetBuiltinHidden(name.c_str(), false);
  } else {
    // Without a lookup the name is hidden, not removed; a later registration shows it again.
    // Handles already given out keep working.
    korvplat::SetBuiltinHidden(name.c_str(), true);
  }
}

KORVAPI void KorvFailModuleLoad(LPCWSTR fileName, BOOL fail) {
  korvplat::BuiltinRegistry &r = korvplat::Builtins();
  std::lock_guard<std::mutex> guard(r.lock);
  if (fileName == nullptr) {
    korvplat::FailingLoads().clear();
    return;
  }
  // Compared with the file part after SplitName, so the name must carry its extension and no
  // folder.
  std::string name = korvplat::Folded(fileName);
  if (fail) korvplat::FailingLoads().insert(name);
  else korvplat::FailingLoads().erase(name);
}

KORVAPI void KorvSetProcessImagePath(LPCWSTR windowsPath) {
  korvplat::ModuleTable &t = korvplat::Table();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  t.imagePath = windowsPath == nullptr ? std::u16string() : std::u16string(windowsPath);
}

KORVAPI int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (buffer == nullptr || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (size > 0) buffer[0] = 0;
  korvplat::ModuleTable &t = korvplat::Table();
  // Held to the end, so the module cannot be unloaded while its text is copied; ResourcesOf takes
  // it a second time.
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  const korvplat::ResourceLibrary *res = korvplat::ResourcesOf(instance);
  if (res == nullptr) {
    // With size 0 the buffer is really a place for a pointer, so it is cleared as a pointer, not
    // as a character.
    if (size == 0) *reinterpret_cast<LPCWSTR *>(buffer) = nullptr;
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  auto it = res->strings.find(id);
  // An empty string counts as missing, as a return value of 0 means failure.
  if (it == res->strings.end() || it->second.empty()) {
    if (size == 0) *reinterpret_cast<LPCWSTR *>(buffer) = nullptr;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::u16string &text = it->second;
  if (size == 0) {
    *reinterpret_cast<LPCWSTR *>(buffer) = text.c_str();
    // Gives the length of the module's own text, which stays readable until the module is
    // unloaded.
    return static_cast<int>(text.size());
  }
  // Leaves room for the terminator: 5 characters with size 5 are cut to 4, and with size 6 all 5
  // fit.
  size_t n = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  std::memcpy(buffer, text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n);
}
