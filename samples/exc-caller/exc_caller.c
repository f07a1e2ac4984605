/* A sample caller of the settings API: loads libkorvexc.so, negotiates the level, enables a
 * printer, prints the levels and the last error, sets status 7 (the paper size) to A4 and
 * prints the statuses it changed, prints the input trays and the papers with their names, and
 * disables it; then sets a base of PJL commands through the PJL-command calls, updates one
 * line and prints the change text the driver's rules give.
 *
 *   exc_caller [PRINTER [LIBRARY [DEVMODE_FILE]]]
 *
 * PRINTER defaults to "KORV Sample Laser", LIBRARY to ../lib/libkorvexc.so beside this
 * program; with DEVMODE_FILE the current DEVMODE (KORVDrvGetDevmode flag 4) is written
 * there. Exits 0 when the printer was enabled. */
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "korvexc.h"

#define CALLER_LEVEL 16

struct Exports {
  KORVDrvCheckAPIVerFn checkApiVer;
  KORVDrvInitFn init;
  KORVDrvEnableFn enable;
  KORVDrvDisableFn disable;
  KORVDrvGetCapsFn getCaps;
  KORVDrvSetStatusFn setStatus;
  KORVDrvGetStatusFn getStatus;
  KORVDrvGetDevmodeFn getDevmode;
  KORVDrvGetDevmodeExFn getDevmodeEx;
  KORVDrvSaveQualityDataFn saveQualityData;
  KORVDrvRestoreQualityDataFn restoreQualityData;
  KORVDrvGetLastErrorFn getLastError;
};

static int Take(void *library, const char *name, void **fn) {
  *fn = dlsym(library, name);
  if (*fn == NULL) fprintf(stderr, "exc_caller: %s is not exported\n", name);
  return *fn != NULL;
}

static void DefaultLibrary(char *path, size_t size) {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  path[0] = 0;
  if (n <= 0) return;
  self[n] = 0;
  char *slash = strrchr(self, '/');
  if (slash == NULL) return;
  *slash = 0;
  snprintf(path, size, "%s/../lib/libkorvexc.so", self);
}

#define MAX_LIST 64

/* The input trays (capability 2) with their names (capability 3, 24 bytes each): the count
 * first, then a buffer of that many entries. */
static void PrintTrays(const struct Exports *api, KORVDRV_HANDLE handle) {
  uint32_t trays[MAX_LIST];
  char names[MAX_LIST][24];
  const int32_t n = api->getCaps(handle, 2, NULL);
  printf("trays: %d\n", (int)n);
  if (n <= 0 || n > MAX_LIST || api->getCaps(handle, 3, NULL) != n) return;
  if (api->getCaps(handle, 2, trays) != n || api->getCaps(handle, 3, names) != n) return;
  for (int32_t i = 0; i < n; ++i) printf("  %u \"%.23s\"\n", trays[i], names[i]);
}

/* The papers (capability 10) with their names (11, 64 bytes each) and sizes in 0.1 mm (12). */
static void PrintPapers(const struct Exports *api, KORVDRV_HANDLE handle) {
  uint32_t papers[MAX_LIST];
  char names[MAX_LIST][64];
  uint32_t sizes[MAX_LIST][2];
  const int32_t n = api->getCaps(handle, 10, NULL);
  printf("papers: %d\n", (int)n);
  if (n <= 0 || n > MAX_LIST || api->getCaps(handle, 11, NULL) != n || api->getCaps(handle, 12, NULL) != n) return;
  if (api->getCaps(handle, 10, papers) != n || api->getCaps(handle, 11, names) != n ||
      api->getCaps(handle, 12, sizes) != n)
    return;
  for (int32_t i = 0; i < n; ++i) printf("  %u \"%.63s\" %u x %u\n", papers[i], names[i], sizes[i][0], sizes[i][1]);
}

/* Status 7 set to A4 (paper size 9 at offset 4 of the record a get filled first, so its other
 * fields keep their values), then the statuses whose get now answers otherwise: the bits of
 * the changed-status bitmap, id n at bit 0x80 >> ((n - 1) & 7) of byte (n - 1) >> 3. */
static void SetPaperA4(const struct Exports *api, KORVDRV_HANDLE handle) {
  KORVDRV_SMALL_RECORD record;
  uint8_t changed[64] = {0};
  memset(&record, 0, sizeof record);
  if (api->getStatus(handle, 7, &record, 0) != (int32_t)sizeof record) {
    printf("status 7: no record (last error %d)\n", (int)api->getLastError(handle));
    return;
  }
  record.value[0] = 9; /* DMPAPER_A4 */
  const int32_t set = api->setStatus(handle, 7, &record, changed, 0);
  printf("status 7 set to A4: %d (last error %d)\nchanged statuses:", (int)set, (int)api->getLastError(handle));
  int any = 0;
  for (uint32_t id = 1; id <= 512; ++id) {
    if (changed[(id - 1) >> 3] & (0x80u >> ((id - 1) & 7u))) {
      printf(" %u", id);
      any = 1;
    }
  }
  printf("%s\n", any ? "" : " none");
}

/* The PJL commands: a base of the four lines every base needs and a staple line, one update
 * and the change text it leaves, fetched with the size asked first. */
static void PrintPjl(void *library, const char *printer) {
  ExcGetExclusiveFn getExclusive;
  ExcFreeExclusiveFn freeExclusive;
  ExcSetCommandBaseFn setCommandBase;
  ExcUpdateCommandFn updateCommand;
  ExcGetCommandChangeFn getCommandChange;
  if (!Take(library, "ExcGetExclusive", (void **)&getExclusive) ||
      !Take(library, "ExcFreeExclusive", (void **)&freeExclusive) ||
      !Take(library, "ExcSetCommandBase", (void **)&setCommandBase) ||
      !Take(library, "ExcUpdateCommand", (void **)&updateCommand) ||
      !Take(library, "ExcGetCommandChange", (void **)&getCommandChange)) {
    return;
  }
  static const char base[] =
      "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
      "@PJL SET TRAY = ALL \r\n@PJL SET STAPLE = OFF \r\n";
  ExcHandle *h = getExclusive(printer);
  if (h == NULL) {
    printf("PJL handle: none\n");
    return;
  }
  int32_t needed = 0;
  printf("PJL base: %d\n", (int)setCommandBase(h, base, &needed));
  const int32_t updated = updateCommand(h, "@PJL SET STAPLE = LEFTTOP \r\n", &needed);
  printf("PJL update STAPLE = LEFTTOP: %d, change text %d bytes\n", (int)updated, (int)needed);
  char change[256];
  if (updated == 1 && needed <= (int32_t)sizeof change && getCommandChange(h, needed, change, &needed) == 0) {
    /* Each line without its CR LF. */
    for (char *line = change; *line != 0;) {
      char *end = strstr(line, "\r\n");
      if (end == NULL) break;
      printf("  %.*s\n", (int)(end - line), line);
      line = end + 2;
    }
  }
  freeExclusive(h);
}

int main(int argc, char **argv) {
  const char *printer = argc > 1 ? argv[1] : "KORV Sample Laser";
  char library_path[PATH_MAX + 32];
  if (argc > 2) {
    snprintf(library_path, sizeof library_path, "%s", argv[2]);
  } else {
    DefaultLibrary(library_path, sizeof library_path);
  }
  void *library = dlopen(library_path, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "exc_caller: cannot load %s: %s\n", library_path, dlerror());
    return 2;
  }
  struct Exports api;
  int ok = Take(library, "KORVDrvCheckAPIVer", (void **)&api.checkApiVer) &&
           Take(library, "KORVDrvInit", (void **)&api.init) && Take(library, "KORVDrvEnable", (void **)&api.enable) &&
           Take(library, "KORVDrvDisable", (void **)&api.disable) &&
           Take(library, "KORVDrvGetCaps", (void **)&api.getCaps) &&
           Take(library, "KORVDrvSetStatus", (void **)&api.setStatus) &&
           Take(library, "KORVDrvGetStatus", (void **)&api.getStatus) &&
           Take(library, "KORVDrvGetDevmode", (void **)&api.getDevmode) &&
           Take(library, "KORVDrvGetDevmodeEx", (void **)&api.getDevmodeEx) &&
           Take(library, "KORVDrvSaveQualityData", (void **)&api.saveQualityData) &&
           Take(library, "KORVDrvRestoreQualityData", (void **)&api.restoreQualityData) &&
           Take(library, "KORVDrvGetLastError", (void **)&api.getLastError);
  if (!ok) {
    dlclose(library);
    return 2;
  }

  const int32_t driver_level = api.checkApiVer(printer);
  const KORVDRV_INIT_INFO info = {0, CALLER_LEVEL};
  api.init(1, &info);
  const int32_t current_level = driver_level < CALLER_LEVEL ? driver_level : CALLER_LEVEL;
  const KORVDRV_HANDLE handle = api.enable(printer);
  printf("driver level: %d\n", (int)driver_level);
  printf("current level: %d\n", (int)current_level);
  printf("handle: %s\n", handle != KORVDRV_NO_HANDLE ? "open" : "none");
  printf("last error: %d\n", (int)api.getLastError(handle));
  if (handle != KORVDRV_NO_HANDLE) {
    /* The statuses that exist, one bit each (capability 0), then the get of status 9. */
    uint8_t bitmap[64] = {0};
    const int32_t size = api.getCaps(handle, 0, bitmap);
    printf("capability 0: %d bytes:", (int)size);
    for (int32_t i = 0; i < size && i < 64; ++i) printf(" %02X", bitmap[i]);
    printf("\n");
    uint8_t record[64] = {0};
    const int32_t got = api.getStatus(handle, 9, record, 0);
    printf("status 9: %d (last error %d)\n", (int)got, (int)api.getLastError(handle));
    SetPaperA4(&api, handle);
    PrintTrays(&api, handle);
    PrintPapers(&api, handle);
    /* The handle's current DEVMODE: its size first, then the bytes, to a file. */
    static KORVDRV_DEVMODE devmode;
    const int32_t needed = api.getDevmode(handle, KORVDRV_DEVMODE_CURRENT, NULL);
    const int32_t written = api.getDevmode(handle, KORVDRV_DEVMODE_CURRENT, &devmode);
    printf("current DEVMODE: %d bytes (size asked first: %d)\n", (int)written, (int)needed);
    if (argc > 3 && written == KORVDRV_DEVMODE_BYTES) {
      FILE *out = fopen(argv[3], "wb");
      const int saved = out != NULL && fwrite(devmode.bytes, 1, sizeof devmode.bytes, out) == sizeof devmode.bytes;
      if (out != NULL && fclose(out) != 0) ok = 0;
      printf("DEVMODE file %s: %s\n", argv[3], saved && ok ? "written" : "not written");
    }
  }
  api.disable(handle);
  if (handle != KORVDRV_NO_HANDLE) PrintPjl(library, printer);
  dlclose(library);
  return handle != KORVDRV_NO_HANDLE ? 0 : 1;
}
