// Kernel services of the stand-in Windows: memory, thread errors, the tick count, critical sections, named mutexes, version tests, modules and resource strings.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/win_types.h"

#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif
#ifndef ERROR_BAD_ARGUMENTS
#define ERROR_BAD_ARGUMENTS 160L
#endif
#ifndef ERROR_POSSIBLE_DEADLOCK
#define ERROR_POSSIBLE_DEADLOCK 1131L
#endif
#ifndef ERROR_OLD_WIN_VERSION
#define ERROR_OLD_WIN_VERSION 1150L
#endif

// ---- Global and local heap ----
// Blocks are fixed (the handle is the address), 16-aligned. GlobalFree and LocalFree
// return NULL on success and the block itself on failure (ERROR_INVALID_HANDLE).
// GlobalReAlloc moves a block only with GMEM_MOVEABLE; without it a block can shrink
// in place but not grow (NULL, ERROR_NOT_ENOUGH_MEMORY). GMEM_ZEROINIT zero-fills
// the new bytes. GMEM_MODIFY changes nothing here (every block is fixed).
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_ZEROINIT 0x0040u
#define LMEM_MODIFY 0x0080u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

KORVAPI HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
KORVAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
KORVAPI HGLOBAL WINAPI GlobalFree(HGLOBAL mem);
KORVAPI SIZE_T WINAPI GlobalSize(HGLOBAL mem);
// The block's address (blocks are fixed, so it is the handle); NULL for no block. GlobalUnlock
// answers FALSE (no lock is counted) with the last error 0, or ERROR_INVALID_HANDLE.
KORVAPI LPVOID WINAPI GlobalLock(HGLOBAL mem);
KORVAPI BOOL WINAPI GlobalUnlock(HGLOBAL mem);
KORVAPI HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
KORVAPI HLOCAL WINAPI LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags);
KORVAPI HLOCAL WINAPI LocalFree(HLOCAL mem);
KORVAPI SIZE_T WINAPI LocalSize(HLOCAL mem);

// ---- Virtual memory ----
// Regions of whole pages, zero-filled. Only MEM_RESERVE | MEM_COMMIT with PAGE_READWRITE
// is taken (else NULL, ERROR_INVALID_PARAMETER). A nonzero address is honoured exactly: it
// must be a multiple of 64 KB and free, else NULL with ERROR_INVALID_ADDRESS. VirtualFree
// takes MEM_RELEASE, size 0 and the address VirtualAlloc answered (else FALSE,
// ERROR_INVALID_PARAMETER). The injected allocation failure applies.
#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_RELEASE 0x00008000u
#define PAGE_READWRITE 0x04u
#define VIRTUAL_ALLOC_GRANULARITY 0x10000u
#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif
KORVAPI LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect);
KORVAPI BOOL WINAPI VirtualFree(LPVOID address, SIZE_T bytes, DWORD type);
// What VirtualQuery reports of the pages from an address (rounded down to its page): inside
// a VirtualAlloc region, that region's base, the bytes from the page to the region's end,
// MEM_COMMIT, PAGE_READWRITE and MEM_PRIVATE; elsewhere MEM_FREE with the bytes up to the next
// region (or the top of the address space), no protection and no allocation base. The
// answer is the bytes filled (sizeof the record), 0 with ERROR_INVALID_PARAMETER for no
// record, a length shorter than it or an address above the top of the address space.
#define MEM_FREE 0x00010000u
#define MEM_PRIVATE 0x00020000u
#define PAGE_NOACCESS 0x01u
#define VIRTUAL_ADDRESS_TOP 0x00007FFFFFFF0000ull
struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};
typedef MEMORY_BASIC_INFORMATION *PMEMORY_BASIC_INFORMATION;
KORVAPI SIZE_T WINAPI VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);

// ---- Arithmetic ----
// number * numerator / denominator through a 64-bit product, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit 32 bits.
KORVAPI int WINAPI MulDiv(int number, int numerator, int denominator);

// ---- Thread error, time, process and thread ----
KORVAPI DWORD WINAPI GetLastError(void);
KORVAPI void WINAPI SetLastError(DWORD error);
// Milliseconds since an arbitrary start, 32 bits, wrapping after about 49.7 days.
KORVAPI DWORD WINAPI GetTickCount(void);
KORVAPI DWORD WINAPI GetCurrentProcessId(void);
KORVAPI DWORD WINAPI GetCurrentThreadId(void);
// Pseudo-handles (-1 and -2): need no CloseHandle; valid only in the calling process/thread.
KORVAPI HANDLE WINAPI GetCurrentProcess(void);
KORVAPI HANDLE WINAPI GetCurrentThread(void);
KORVAPI void WINAPI Sleep(DWORD milliseconds);

// ---- Critical sections ----
// An opaque 40-byte record; recursive for the owning thread (every enter needs a leave).
typedef struct _RTL_CRITICAL_SECTION {
  ULONG_PTR opaque[5];
} RTL_CRITICAL_SECTION, CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;
static_assert(sizeof(CRITICAL_SECTION) == 40, "CRITICAL_SECTION is 40 bytes");

KORVAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section);
// FALSE (ERROR_NOT_ENOUGH_MEMORY) when the section cannot be set up; it must then not be used.
KORVAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
KORVAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section);
KORVAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section);
KORVAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section);
KORVAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section);

// ---- Handles, mutexes and waits ----
#define DELETE 0x00010000u
#define READ_CONTROL 0x00020000u
#define WRITE_DAC 0x00040000u
#define WRITE_OWNER 0x00080000u
#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTEX_MODIFY_STATE)

// CloseHandle closes a handle of any kind the platform hands out (mutex, file, find,
// mapping, token ...); FALSE with ERROR_INVALID_HANDLE for anything else.
KORVAPI BOOL WINAPI CloseHandle(HANDLE object);
// A named mutex ("Global\Name", "Local\Name" or "Name"; all three are machine-wide and
// name the same object: "Global\X" and "X" are one mutex) is shared by every process of
// the machine. The security descriptor of the attributes is accepted and not enforced.
// A name that exists already gives a handle to it and ERROR_ALREADY_EXISTS (the initial
// owner flag is then ignored). Names are case-sensitive; a NULL name makes a mutex of
// this process only.
KORVAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// NULL with ERROR_FILE_NOT_FOUND when no process of the machine has the mutex open.
KORVAPI HANDLE WINAPI OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
// Mutexes are re-entrant: the owning thread may wait again and must release as often.
// A process handle is signalled once the process ended (WAIT_TIMEOUT before); waiting
// without limit for a program that never ends fails with ERROR_POSSIBLE_DEADLOCK.
// WAIT_ABANDONED: the wait succeeded, but the previous owner process ended holding it.
KORVAPI DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
KORVAPI BOOL WINAPI ReleaseMutex(HANDLE mutex);

// ---- Processes ----
// No real process is started: a program runs only when a test registered its path
// (KorvRegisterProgram); any other path fails with ERROR_FILE_NOT_FOUND. Every call is
// recorded. The process handle is waitable (WaitForSingleObject with a time-out) and
// closed with CloseHandle, as is the thread handle.
#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESIZE 0x00000002u
#define STARTF_USEPOSITION 0x00000004u
#define STARTF_USESTDHANDLES 0x00000100u
#define CREATE_NEW_CONSOLE 0x00000010u
#define CREATE_NO_WINDOW 0x08000000u
#define STILL_ACTIVE 259u

typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE *lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
static_assert(sizeof(STARTUPINFOW) == 104, "STARTUPINFOW is 104 bytes");
static_assert(offsetof(STARTUPINFOW, dwFlags) == 60, "dwFlags follows the eight placement words");
static_assert(offsetof(STARTUPINFOW, wShowWindow) == 64, "wShowWindow follows dwFlags");

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;
static_assert(sizeof(PROCESS_INFORMATION) == 24, "PROCESS_INFORMATION is 24 bytes");

// The program is the application name, or else the first (possibly quoted) word of the
// command line. FALSE with ERROR_INVALID_PARAMETER without either or without the two
// records (startupInfo->cb must be at least 68).
KORVAPI BOOL WINAPI CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                                   LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                                   LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE until the process ended, then its exit code.
KORVAPI BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// ---- Version tests ----
#define VER_MINORVERSION 0x0000001u
#define VER_MAJORVERSION 0x0000002u
#define VER_BUILDNUMBER 0x0000004u
#define VER_PLATFORMID 0x0000008u
#define VER_SERVICEPACKMINOR 0x0000010u
#define VER_SERVICEPACKMAJOR 0x0000020u
#define VER_SUITENAME 0x0000040u
#define VER_PRODUCT_TYPE 0x0000080u

#define VER_EQUAL 1
#define VER_GREATER 2
#define VER_GREATER_EQUAL 3
#define VER_LESS 4
#define VER_LESS_EQUAL 5
#define VER_AND 6
#define VER_OR 7
#define VER_CONDITION_MASK 7
#define VER_NUM_BITS_PER_CONDITION_MASK 3

#ifndef VER_SUITE_SMALLBUSINESS
#define VER_SUITE_SMALLBUSINESS 0x00000001
#define VER_SUITE_ENTERPRISE 0x00000002
#define VER_SUITE_BACKOFFICE 0x00000004
#define VER_SUITE_COMMUNICATIONS 0x00000008
#define VER_SUITE_SMALLBUSINESS_RESTRICTED 0x00000020
#define VER_SUITE_EMBEDDEDNT 0x00000040
#define VER_SUITE_DATACENTER 0x00000080
#define VER_SUITE_PERSONAL 0x00000200
#define VER_SUITE_BLADE 0x00000400
#endif

// Size by dwOSVersionInfoSize: 276 (OSVERSIONINFOW) or 284 (OSVERSIONINFOEXW); any other
// size fails with ERROR_INSUFFICIENT_BUFFER.
KORVAPI BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info);
// TRUE when the machine meets every condition of the mask; FALSE with ERROR_OLD_WIN_VERSION
// when it does not, ERROR_BAD_ARGUMENTS for an empty type mask or a type without condition.
// Major, minor and service-pack versions given together are compared as one version number.
KORVAPI BOOL WINAPI VerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, ULONGLONG conditionMask);
// Stores `condition` in the three bits of each type of `typeMask` (type bit n -> bits 3n..3n+2).
KORVAPI ULONGLONG WINAPI VerSetConditionMask(ULONGLONG conditionMask, DWORD typeMask, BYTE condition);

// ---- Modules ----
// LoadLibraryW takes a Windows path of the machine, or a bare name looked for in
// "C:\Windows\system32" (a name without extension gets ".dll"). The file is either a
// shared library of the host (loaded with its code), or a resource library (below),
// loaded as data. Built-in system modules answer to their bare name, with or without
// the system32 folder. A missing file: NULL, ERROR_MOD_NOT_FOUND; a file of neither
// kind or a malformed resource library: NULL, ERROR_BAD_EXE_FORMAT. Loading one file
// twice gives the same handle; FreeLibrary undoes one load.
//
// Resource library: a UTF-8 text file whose first line is "KORVRES 1":
//     KORVRES 1
//     # comment
//     STRING <decimal id> <text to end of line>
// Blank lines and lines starting with "#" are ignored. The id is 0 to 65535 and appears
// once. The text starts after the blanks that follow the id and runs to the end of the
// line (a final carriage return is dropped); escapes: \n \t \\ and \xHHHH (four hex
// digits, one UTF-16 unit; \x0020 gives a leading blank). DIALOG, BITMAP, ICON, CURSOR and
// MENU records are described in platform/window.h. Other record keywords are ignored, so
// later kinds of resource can be added.
#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010u
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020u
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040u

// A host shared library that exports "DllMain" (BOOL DllMain(HINSTANCE, DWORD, LPVOID)) has
// it called with DLL_PROCESS_ATTACH once, when a load first brings it in (a FALSE answer
// unloads it again and the load fails with ERROR_DLL_INIT_FAILED), and with
// DLL_PROCESS_DETACH when the last FreeLibrary unloads it, before FreeLibrary returns, or at
// process exit for a library still loaded. Thread notifications are not sent. A library
// without it loads as any other.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Callers cast it to the export's own type; void (*)(void) lets them do so without warnings.
typedef void(WINAPI *FARPROC)(void);

KORVAPI HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
// The name is in the ANSI code page of the machine.
KORVAPI HMODULE WINAPI LoadLibraryA(LPCSTR fileName);
// With LOAD_LIBRARY_AS_DATAFILE or LOAD_LIBRARY_AS_IMAGE_RESOURCE (or _EXCLUSIVE) a host
// shared library is not run: the handle serves resources only and has no exports.
KORVAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
// NULL with ERROR_PROC_NOT_FOUND for a missing export (and for data modules and ordinals).
KORVAPI FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
KORVAPI BOOL WINAPI FreeLibrary(HMODULE module);
// NULL gives the program's own module; otherwise a loaded module by its full path or its
// file name, without regard to case (no reference taken).
KORVAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
// The Windows path the module was loaded from (NULL: the program's image path). A buffer
// too small gets size-1 characters and a NUL; the result is then size with
// ERROR_INSUFFICIENT_BUFFER. Otherwise the length without the NUL.
KORVAPI DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// ---- Resource strings ----
// Copies at most size-1 characters and a NUL and returns the number copied. A missing
// string or module gives 0 and an empty buffer. With size 0 the buffer receives a
// read-only pointer to the string (valid while the module is loaded; it is NUL-terminated
// here) and the result is its length.
KORVAPI int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);

// ---- Message texts ----
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#ifndef ERROR_MR_MID_NOT_FOUND
#define ERROR_MR_MID_NOT_FOUND 317L
#endif
// The text of a system error code from the system's table (FORMAT_MESSAGE_FROM_SYSTEM) or
// of a given string (FROM_STRING); inserts are left as they stand. With ALLOCATE_BUFFER
// `buffer` receives a LocalAlloc block (free it with LocalFree). The length without the NUL;
// 0 with ERROR_MR_MID_NOT_FOUND for a code without text.
KORVAPI DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                                    DWORD size, va_list *arguments);
