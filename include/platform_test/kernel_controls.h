// Controls of the stand-in kernel for tests and korvhost: failure injection, the clock,
// live heap blocks, the program's image path and the machine facts (OS version, code
// page, locale) that every process of one machine shares.
#pragma once

#include "platform/win_types.h"

// ---- Heap ----
// Makes the n-th heap allocation from now fail (1 = the next one); GlobalAlloc, LocalAlloc,
// GlobalReAlloc and LocalReAlloc count. 0 disarms. Per process.
KORVAPI void KorvFailAllocationAfter(DWORD n);
// Makes every heap allocation (and reallocation) of more than `bytes` fail until disarmed
// with 0: a heap without large blocks. Per process.
KORVAPI void KorvFailAllocationsAbove(SIZE_T bytes);
// Global and local blocks allocated and not yet freed in this process.
KORVAPI LONG KorvLiveBlockCount(void);
// The most bytes of live global and local blocks at once since the last reset (or the
// process start); the reset starts it again from the bytes live now.
KORVAPI SIZE_T KorvHeapHighWater(void);
KORVAPI void KorvResetHeapHighWater(void);

// ---- Critical sections ----
// Makes the next n calls of InitializeCriticalSectionAndSpinCount fail. 0 disarms.
KORVAPI void KorvFailCriticalSectionInits(DWORD n);

// ---- Clock ----
// Stops the tick count at `value`; from now on it moves only by KorvAdvanceTickCount
// (wrapping at 32 bits, e.g. 0xFFFFFFF0 advanced by 32 reads 0x10).
KORVAPI void KorvSetTickCount(DWORD value);
KORVAPI void KorvAdvanceTickCount(DWORD milliseconds);
// Back to the real monotonic clock.
KORVAPI void KorvUseRealTickCount(void);
// Fixes the local time GetLocalTime and EngQueryLocalTime report (it does not move);
// NULL returns to the real clock. Per process.
KORVAPI void KorvSetLocalTime(const SYSTEMTIME *localTime);

// ---- The program ----
// The Windows path GetModuleFileNameW(NULL) reports (default "C:\Windows\system32\<program>.exe").
// NULL restores the default.
KORVAPI void KorvSetProcessImagePath(LPCWSTR windowsPath);

// ---- Modules ----
// Makes every LoadLibrary of that file name (last component, any case) fail with
// ERROR_MOD_NOT_FOUND, or load again (fail FALSE). NULL clears the list. Per process.
KORVAPI void KorvFailModuleLoad(LPCWSTR fileName, BOOL fail);
// Puts a module of the calling program at a Windows path of the machine: LoadLibraryW of
// that path (any case) then finds it before any file, and GetProcAddress asks `lookup`
// for each export (NULL: none of that name). A NULL lookup takes the module away again.
typedef void *(*KorvModuleLookupFn)(const char *procName);
KORVAPI void KorvRegisterTestModule(LPCWSTR windowsPath, KorvModuleLookupFn lookup);

// ---- Machine facts (kept in the machine root, read by every process of the machine) ----
typedef struct KorvMachineFacts {
  DWORD majorVersion;
  DWORD minorVersion;
  DWORD buildNumber;
  DWORD platformId;        // VER_PLATFORM_WIN32_NT
  WORD servicePackMajor;
  WORD servicePackMinor;
  WORD suiteMask;          // VER_SUITE_*
  BYTE productType;        // VER_NT_WORKSTATION, VER_NT_DOMAIN_CONTROLLER, VER_NT_SERVER
  BYTE reserved;
  UINT ansiCodePage;       // GetACP
  LCID userDefaultLcid;    // GetUserDefaultLCID and GetSystemDefaultLCID
} KorvMachineFacts;

// Windows 6.1 build 7601, service pack 1, workstation, no suite, code page 1252, LCID 0x0409.
KORVAPI void KorvDefaultMachineFacts(KorvMachineFacts *facts);
// The facts of the current machine (the defaults without a machine root). FALSE for NULL.
KORVAPI BOOL KorvGetMachineFacts(KorvMachineFacts *facts);
// Stores all facts for the machine. FALSE without a machine root, for NULL, or for a code
// page the text converter does not know.
KORVAPI BOOL KorvSetMachineFacts(const KorvMachineFacts *facts);
// Convenience setters over KorvSetMachineFacts (the other facts are kept).
KORVAPI BOOL KorvSetOsVersion(DWORD major, DWORD minor, DWORD build, BYTE productType, WORD suiteMask);
KORVAPI BOOL KorvSetServicePack(WORD major, WORD minor);
KORVAPI BOOL KorvSetAnsiCodePage(UINT codePage);
KORVAPI BOOL KorvSetUserDefaultLcid(LCID lcid);

// ---- Programs (CreateProcessW) ----
// What one CreateProcessW call asked for.
typedef struct KorvProgramStart {
  WCHAR program[MAX_PATH];           // the program's Windows path as resolved
  WCHAR commandLine[1024];           // empty for a NULL command line
  WCHAR currentDirectory[MAX_PATH];  // empty for NULL
  BOOL inheritHandles;
  DWORD creationFlags;
  DWORD startFlags;  // STARTUPINFOW dwFlags
  WORD showWindow;   // STARTUPINFOW wShowWindow
  BOOL started;      // FALSE when no program is registered for the path
  DWORD waits;                // waits on the process or thread handle so far
  DWORD lastWaitMilliseconds; // the time-out of the last of them
} KorvProgramStart;

// How a registered program behaves: it runs `body` (when set) at its start, on the
// starting thread, and ends after `runMilliseconds` of waiting (INFINITE: never) with
// `exitCode`, or the body's result when there is a body.
typedef struct KorvProgramSpec {
  DWORD exitCode;
  DWORD runMilliseconds;
  DWORD (*body)(const KorvProgramStart *start, void *param);
  void *param;
} KorvProgramSpec;

// Registers (or replaces) the program of a Windows path (any case); a NULL spec removes
// it, a NULL path removes all. Waits on a program's process do not sleep: each wait
// moves the program's time by its time-out. Per process.
KORVAPI void KorvRegisterProgram(LPCWSTR windowsPath, const KorvProgramSpec *spec);
// The calls recorded since the last clear, oldest first.
KORVAPI DWORD KorvProgramStartCount(void);
KORVAPI BOOL KorvGetProgramStart(DWORD index, KorvProgramStart *start);
KORVAPI void KorvClearProgramStarts(void);
