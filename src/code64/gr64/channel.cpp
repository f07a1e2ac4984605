// The output channel: the driver directory and the spool module's path, the process PATH
// entry for the directory, and the Windows-folder paths.
#include "channel.h"

#include <cstring>

#include "devicelink/plugin_registry.h"
#include "services/memory.h"

// Opens, drives and closes the route by which a print job leaves: a filter plug-in, or the spool
// module in the driver's directory. ChannelBind comes first for each document; it builds the spool
// path, picks and loads the module and leaves handle, module and filter pointer in
// pdev->stream.channel. The page functions and ChannelEnd read that state: they call the filter
// when filtersPresent and the filter pointer are both set, else the spool module's exports. A
// filter that cannot be loaded or bound costs the PDEV both filter lists and the flag, which
// leaves the spool module as the choice.
static const WCHAR kPath[] = u"PATH";
#define PATH_BUFFER_CHARS 4096u

// Appends ";" and `dir` to the process PATH unless it is there already (plain, case-sensitive).
static void EnsureOnPath(Pdev *pdev, const WCHAR *dir) {
  DWORD dirLength = WideLength(dir);
  WCHAR *heap = nullptr;
  WCHAR fixed[PATH_BUFFER_CHARS];
  WCHAR *path = fixed;
  DWORD length = GetEnvironmentVariableW(kPath, fixed, PATH_BUFFER_CHARS);
  // A result that reaches the buffer size means the value did not fit, so the content of `fixed`
  // cannot be used. The call without a buffer returns the size needed, terminator included.
  if (length >= PATH_BUFFER_CHARS) {
    length = GetEnvironmentVariableW(kPath, nullptr, 0);
  } else {
    if (length == 0) fixed[0] = 0;
  }
  // The fixed buffer has to take the old value, the ";", the directory and the terminator. With a
  // directory of 40 units a PATH of 4054 still fits (4054 + 40 + 1 = 4095); one of 4055 goes to
  // the pool.
  if (length + dirLength + 1 >= PATH_BUFFER_CHARS) {
    SIZE_T chars = static_cast<SIZE_T>(length) + dirLength + 2;
    heap = static_cast<WCHAR *>(PoolAlloc(pdev->pool, chars * sizeof(WCHAR)));
    // Without memory PATH stays as it was; SpoolDllPath is not told and goes on.
    if (heap == nullptr) return;
    DWORD got = GetEnvironmentVariableW(kPath, heap, static_cast<DWORD>(chars));
    if (got >= chars) got = 0;
    heap[got] = 0;
    length = got;
    path = heap;
  }
  BOOL found = FALSE;
  for (DWORD i = 0; dirLength > 0 && i + dirLength <= length && !found; ++i)
    found = memcmp(path + i, dir, dirLength * sizeof(WCHAR)) == 0;
  if (!found) {
    path[length] = u';';
    memcpy(path + length + 1, dir, dirLength * sizeof(WCHAR));
    path[length + 1 + dirLength] = 0;
    SetEnvironmentVariableW(kPath, path);
  }
  if (heap != nullptr) PoolFree(pdev->pool, heap);
}

// Go by the result, not the buffer: after FALSE it may still hold the directory or the uncut
// driver path.
BOOL SpoolDllPath(Pdev *pdev, HANDLE printer, WCHAR *buffer, BOOL withFile) {
  if (pdev == nullptr || buffer == nullptr) return FALSE;
  BOOL ok = FALSE;
  DWORD needed = 0;
  BYTE *info = nullptr;
  // Called without a buffer only to learn the byte count. If `needed` stays below the structure's
  // size, no block is taken and the function ends with FALSE.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed >= sizeof(DRIVER_INFO_2W)) info = static_cast<BYTE *>(PoolAlloc(pdev->pool, needed));
  if (info != nullptr && GetPrinterDriverW(printer, nullptr, 2, info, needed, &needed)) {
    const WCHAR *driverPath = reinterpret_cast<DRIVER_INFO_2W *>(info)->pDriverPath;
    DWORD length = driverPath != nullptr ? WideLength(driverPath) : 0;
    if (length > 0 && length <= DRIVER_PATH_MAX_CHARS) {
      // pDriverPath points into `info`, so the text is copied out before that block is freed.
      memcpy(buffer, driverPath, length * sizeof(WCHAR));
      buffer[length] = 0;
      WCHAR *slash = nullptr;
      for (WCHAR *c = buffer; *c != 0; ++c)
        if (*c == u'\\') slash = c;
      if (slash != nullptr) {
        *slash = 0;
        EnsureOnPath(pdev, buffer);
        ok = TRUE;
        if (withFile) {
          DWORD dir = WideLength(buffer);
          DWORD name = WideLength(pdev->spoolModuleName);
          // Backslash, name and terminator must fit in 260 units: after a directory of 239 a name
          // of 19 fits (239 + 1 + 19 = 259) and one of 20 is refused.
          if (name == 0 || dir + 1 + name >= SPOOL_PATH_CHARS) {
            ok = FALSE;
          } else {
            buffer[dir] = u'\\';
            memcpy(buffer + dir + 1, pdev->spoolModuleName, (name + 1) * sizeof(WCHAR));
          }
        }
      }
    }
  }
  if (info != nullptr) PoolFree(pdev->pool, info);
  return ok;
}

BOOL GetWindowsPath(WCHAR *buffer, DWORD size, const WCHAR *fileName) {
  if (buffer == nullptr || size == 0 || fileName == nullptr) return FALSE;
  buffer[0] = 0;
  WCHAR dir[MAX_PATH];
  UINT dirLength = GetWindowsDirectoryW(dir, MAX_PATH);
  DWORD nameLength = WideLength(fileName);
  // GetWindowsDirectoryW answers 0 on failure and the size needed when `dir` is too small, hence
  // both tests. The 2 covers the backslash and the terminator: "C:\Windows" with "a.ini" needs 10
  // + 5 + 2 = 17.
  if (dirLength == 0 || dirLength >= MAX_PATH || size < dirLength + nameLength + 2) return FALSE;
  memcpy(buffer, dir, dirLength * sizeof(WCHAR));
  buffer[dirLength] = u'\\';
  memcpy(buffer + dirLength + 1, fileName, nameLength * sizeof(WCHAR));
  buffer[dirLength + 1 + nameLength] = 0;
  return TRUE;
}

// The block is zero-filled and one byte longer than the text, so copying n bytes leaves it
// terminated. `text` must not be null.
static char *CopyText(const char *text) {
  size_t n = strlen(text);
  char *copy = static_cast<char *>(AllocZero(n + 1));
  if (copy != nullptr) memcpy(copy, text, n);
  return copy;
}

FilterNameList *BuildFilterNameList(const PluginList *plugins, const char *spoolPath) {
  if (spoolPath == nullptr) return nullptr;
  DWORD filters = plugins != nullptr ? plugins->count : 0;
  FilterNameList *list = static_cast<FilterNameList *>(AllocZero(sizeof(FilterNameList)));
  if (list == nullptr) return nullptr;
  // Room for each filter, the spool path and the closing null. Three plug-ins of which one has no
  // install path give two filter paths, the spool path and the null: count 4. Without filters the
  // count is 2, which is what ChannelBind tests for.
  list->names = static_cast<char **>(AllocZero(sizeof(char *) * (static_cast<SIZE_T>(filters) + 2)));
  BOOL ok = list->names != nullptr;
  DWORD n = 0;
  for (DWORD i = 0; ok && i < filters; ++i) {
    const PluginEntry *entry = plugins->entries[i];
    if (entry == nullptr || entry->installPath == nullptr) continue;
    list->names[n] = CopyText(entry->installPath);
    ok = list->names[n++] != nullptr;
  }
  if (ok) {
    list->names[n] = CopyText(spoolPath);
    ok = list->names[n++] != nullptr;
  }
  // Also set on failure, because FreeFilterNameList walks `count` slots; a failed copy left a null
  // in its slot, and the slots after it are still zero.
  list->count = n + 1;  // the null entry
  if (!ok) {
    FreeFilterNameList(list);
    return nullptr;
  }
  return list;
}

void FreeFilterNameList(FilterNameList *list) {
  if (list == nullptr) return;
  if (list->names != nullptr)
    for (DWORD i = 0; i < list->count; ++i) FreeIfNotNull(list->names[i]);
  FreeIfNotNull(list->names);
  FreeIfNotNull(list);
}

// Drops the filters: both lists freed, the flag cleared.
static void DropFilters(Pdev *pdev) {
  // The pointers are cleared with the lists, so that the next ChannelBind does not free or read
  // them again.
  FreePluginList(pdev->plugins);
  pdev->plugins = nullptr;
  FreeFilterNameList(pdev->filterNames);
  pdev->filterNames = nullptr;
  pdev->filtersPresent = 0;
}

BOOL BindFilterInterface(Pdev *pdev) {
  HMODULE module = pdev->stream.channel.module;
  pdev->interfaceEntry = reinterpret_cast<PFN_IKORVGetInterface>(
      reinterpret_cast<void *>(GetProcAddress(module, "IKORVGetInterface")));
  // This export may be missing without failing the bind; ChannelEnd tests the pointer before it
  // calls it.
  pdev->disposeEntry = reinterpret_cast<PFN_IKORVDisposeInterface>(
      reinterpret_cast<void *>(GetProcAddress(module, "IKORVDisposeInterface")));
  pdev->filterInterface = nullptr;
  if (pdev->interfaceEntry == nullptr || !pdev->interfaceEntry(FILTER_INTERFACE_VERSION, &pdev->filterInterface) ||
      pdev->filterInterface == nullptr) {
    pdev->filterInterface = nullptr;
    return FALSE;
  }
  return TRUE;
}

// The spool module's export of that name, looked up at each call.
template <typename T>
static T SpoolExport(const Pdev *pdev, const char *name) {
  HMODULE module = pdev->stream.channel.module;
  return module != nullptr ? reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(module, name))) : nullptr;
}

BOOL ChannelBind(Pdev *pdev, DWORD jobId) {
  if (pdev == nullptr) return FALSE;
  PageStreamChannel *channel = &pdev->stream.channel;
  WCHAR path[SPOOL_PATH_CHARS];
  // Pointers from the previous document lead into a module that may be unloaded by now, so they go
  // before anything here can fail.
  channel->module = nullptr;
  channel->splWrite = nullptr;
  channel->filter = nullptr;
  BOOL havePath = SpoolDllPath(pdev, pdev->printer, path, TRUE);
  if (havePath && pdev->filtersPresent != 0) {
    char path8[SPOOL_PATH_CHARS * 2 + 1];
    // The byte count passed is at most 2 x 259 = 518, below the array's 521, which leaves room for
    // the terminator.
    DWORD bytes = TextToMultiByte(path8, path, WideLength(path) * 2);
    path8[bytes] = 0;
    // The name list outlives ChannelEnd, so the one from the previous document is released before
    // a new one is built.
    FreeFilterNameList(pdev->filterNames);
    pdev->filterNames = BuildFilterNameList(pdev->plugins, path8);
    if (pdev->filterNames == nullptr) DropFilters(pdev);
  }
  if (havePath) {
    // A list whose first entry is the spool module holds no filter path: no filter is
    // loaded as one (the spool module has no filter interface).
    if (pdev->filtersPresent != 0 && pdev->filterNames->count > 2)
      channel->module = LoadLibraryA(pdev->filterNames->names[0]);
    // A filter that does not load is no failure: once the filters are dropped, the next line loads
    // the spool module for this same document.
    if (pdev->filtersPresent != 0 && channel->module == nullptr) DropFilters(pdev);
    if (pdev->filtersPresent == 0) channel->module = LoadLibraryW(path);
  }
  BOOL ok = channel->module != nullptr;
  if (ok && pdev->filtersPresent != 0) {
    ok = BindFilterInterface(pdev);
    if (ok) {
      channel->filter = pdev->filterInterface;
      ok = pdev->filterInterface->open(&channel->handle, pdev->filterNames->names);
      if (ok) pdev->filterInterface->startDoc(channel->handle, pdev->printer, jobId);
    } else {
      // Here there is no second try: this document fails, but with the flag cleared the next bind
      // goes to the spool module.
      DropFilters(pdev);
    }
  } else if (ok) {
    channel->splWrite = SpoolExport<PFN_DrvSplWritePrinter>(pdev, "DrvSplWritePrinter");
    PFN_DrvSplStartDocEx startEx = SpoolExport<PFN_DrvSplStartDocEx>(pdev, "DrvSplStartDocEx");
    PFN_DrvSplStartDoc start = SpoolExport<PFN_DrvSplStartDoc>(pdev, "DrvSplStartDoc");
    if (startEx != nullptr)
      channel->handle = startEx(pdev->printer, jobId);
    else if (start != nullptr)
      channel->handle = start(pdev->printer, jobId);
  }
  // A module that cannot be written to is not kept loaded: the document fails and ends here.
  if (!ok && channel->module != nullptr) {
    // `filter` is cleared along with the module because its functions lie in the code being
    // unloaded; the page functions would otherwise still call them.
    FreeLibrary(channel->module);
    channel->module = nullptr;
    channel->filter = nullptr;
  }
  return ok;
}

// With no module, or a spool module that lacks the export, this does nothing.
void ChannelStartPage(Pdev *pdev) {
  PageStreamChannel *channel = &pdev->stream.channel;
  if (pdev->filtersPresent != 0 && channel->filter != nullptr) {
    channel->filter->startPage(channel->handle);
  } else if (PFN_DrvSplStartPage start = SpoolExport<PFN_DrvSplStartPage>(pdev, "DrvSplStartPage")) {
    start(channel->handle);
  }
}

// Only a filter can report failure; the spool module's answer is not looked at.
BOOL ChannelEndPage(Pdev *pdev) {
  PageStreamChannel *channel = &pdev->stream.channel;
  if (pdev->filtersPresent != 0 && channel->filter != nullptr) return channel->filter->endPage(channel->handle);
  if (PFN_DrvSplEndPage end = SpoolExport<PFN_DrvSplEndPage>(pdev, "DrvSplEndPage")) end(channel->handle);
  return TRUE;
}

void ChannelEnd(Pdev *pdev) {
  PageStreamChannel *channel = &pdev->stream.channel;
  if (pdev->filtersPresent != 0 && channel->filter != nullptr) {
    // The document is ended before its handle is closed, and the interface is disposed of last.
    // All three calls run code inside the module, so they must come before FreeLibrary.
    channel->filter->endDoc(channel->handle);
    channel->filter->close(channel->handle);
    if (pdev->disposeEntry != nullptr) pdev->disposeEntry(pdev->filterInterface);
  } else if (channel->module != nullptr) {
    if (PFN_DrvSplEndDoc end = SpoolExport<PFN_DrvSplEndDoc>(pdev, "DrvSplEndDoc")) end(channel->handle);
    if (PFN_DrvSplClose close = SpoolExport<PFN_DrvSplClose>(pdev, "DrvSplClose")) close(channel->handle);
  }
  if (channel->module != nullptr && FreeLibrary(channel->module)) channel->module = nullptr;
}
