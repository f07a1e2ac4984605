// A test module whose DllMain appends "attach" or "detach" (with the module handle it was
// given) to the file named by KORV_DLLMAIN_LOG, and refuses the attach when its own file
// name holds "refuse".
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define DLLMAIN_EXPORT extern "C" __attribute__((visibility("default")))

// The loader calls DllMain as BOOL (HINSTANCE, DWORD, LPVOID): the same types here, so the
// call's function type matches exactly.
struct HINSTANCE__;

static void Log(const char *what, void *module) {
  const char *path = std::getenv("KORV_DLLMAIN_LOG");
  if (path == nullptr) return;
  std::FILE *f = std::fopen(path, "a");
  if (f == nullptr) return;
  std::fprintf(f, "%s %p\n", what, module);
  std::fclose(f);
}

static bool Refuses() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&Refuses), &info) == 0 || info.dli_fname == nullptr) return false;
  const char *slash = std::strrchr(info.dli_fname, '/');
  return std::strstr(slash != nullptr ? slash : info.dli_fname, "refuse") != nullptr;
}

DLLMAIN_EXPORT int DllMain(HINSTANCE__ *module, unsigned reason, void *) {
  if (reason == 1) {
    Log("attach", module);
    return Refuses() ? 0 : 1;
  }
  if (reason == 0) Log("detach", module);
  return 1;
}

DLLMAIN_EXPORT int DllMainModuleAnswer() { return 7; }
