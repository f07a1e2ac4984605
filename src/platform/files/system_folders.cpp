// The machine's fixed folders, temporary file names, full path names, the environment
// variables the driver uses, and the clock with its FILETIME and SYSTEMTIME conversions.
#include <atomic>
#include <time.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "files/file_internal.h"
#include "platform_test/kernel_controls.h"

namespace korvplat {
namespace {

// Implements Windows folder, path, environment and time calls over fixed strings, an in-memory
// variable list and the POSIX clock. The folder calls and the variable read all end in CopyFolder,
// which settles the buffer size and the return value. Variable lookups try a fixed table for
// built-in names and a locked, changeable list for the rest. Times travel as 64-bit counts of 100
// ns ticks since 1601-01-01 and are split into calendar fields, or built from them, through day
// numbers relative to 1970.
constexpr char16_t kWindowsFolder[] = u"C:\\Windows";
constexpr char16_t kSystemFolder[] = u"C:\\Windows\\system32";
constexpr char16_t kTempFolder[] = u"C:\\Windows\\Temp\\";
constexpr uint64_t kTicksPerSecond = 10000000ull;
constexpr uint64_t kTicksPerDay = 86400ull * kTicksPerSecond;
// 369 years of 365 days plus 89 leap days (92 multiples of four, less 1700, 1800 and 1900) make
// 134774.
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr DWORD kBufferOverflow = 111;  // ERROR_BUFFER_OVERFLOW

// The usual contract of the folder calls: the length without the terminator when it fits,
// else the size needed with the terminator.
UINT CopyFolder(const std::u16string &text, LPWSTR buffer, UINT size) {
  UINT needed = static_cast<UINT>(text.size() + 1);
  // A buffer that is too small is left untouched. For the 10 characters of C:\Windows, size 10
  // returns 11 and writes nothing, while size 11 copies the text and returns 10.
  if (buffer == nullptr || size < needed) return needed;
  for (size_t i = 0; i < text.size(); ++i) buffer[i] = text[i];
  buffer[text.size()] = 0;
  return needed - 1;
}

// The process's own variables (PATH and any the process sets); a deleted one is absent.
struct OwnVariable {
  std::u16string name;
  std::u16string value;
};
// Guards the list behind OwnVariables, so hold it for as long as the reference is used. It is not
// recursive: LookupOwnVariable must not be called while it is held.
std::mutex g_environmentLock;
std::vector<OwnVariable> &OwnVariables() {
  static std::vector<OwnVariable> variables = {{u"PATH", u"C:\\Windows\\system32;C:\\Windows"}};
  return variables;
}

// Copies the value out while the lock is held, so the caller's string stays valid if another
// thread changes or erases the variable afterwards.
bool LookupOwnVariable(const std::u16string &name, std::u16string *value) {
  std::lock_guard<std::mutex> hold(g_environmentLock);
  for (const OwnVariable &v : OwnVariables()) {
    if (!SameNameNoCase(name, v.name)) continue;
    *value = v.value;
    return true;
  }
  return false;
}

bool IsKnownVariable(const std::u16string &name);

// Built-in names are answered from the table below and never reach the process's own list. The
// table must hold the same names as IsKnownVariable: a name added only there would be neither
// found here nor settable.
bool LookupVariable(const std::u16string &name, std::u16string *value) {
  if (!IsKnownVariable(name)) return LookupOwnVariable(name, value);
  struct Entry {
    const char16_t *name;
    const char16_t *value;  // NULL: the current user's profile folder
  };
  static const Entry kVariables[] = {
      {u"SystemRoot", kWindowsFolder}, {u"windir", kWindowsFolder}, {u"SystemDrive", u"C:"},
      {u"TEMP", u"C:\\Windows\\Temp"}, {u"TMP", u"C:\\Windows\\Temp"}, {u"USERPROFILE", nullptr},
  };
  for (const Entry &e : kVariables) {
    if (!SameNameNoCase(name, e.name)) continue;
    *value = (e.value != nullptr) ? std::u16string(e.value) : CurrentUserProfileWide();
    return true;
  }
  return false;
}

bool IsKnownVariable(const std::u16string &name) {
  static const char16_t *const kKnown[] = {u"SystemRoot", u"windir", u"SystemDrive", u"TEMP", u"TMP", u"USERPROFILE"};
  for (const char16_t *known : kKnown)
    if (SameNameNoCase(name, known)) return true;
  return false;
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly; SystemTimeToFileTime checks it
// before calling.
int DaysInMonth(int64_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, so a year starts in March and the
  // leap day falls at its end. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates toward zero, so the 399 is taken off negative years to round the 400-year
  // era down and keep yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t *y, unsigned *m, unsigned *d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap cycle does not spill
  // into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Here mp counts months from March as 0, so 10 and 11 are January and February. The month has to
  // be stored before the year, because those two months add one to it.
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

uint64_t NowTicks() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return FileTimeToU64(FileTimeFromTimespec(ts));
}

// The offset is the one in force now, daylight saving included, whatever date the caller converts.
// It is positive east of UTC: one hour ahead gives 3600 * 10000000 ticks.
int64_t LocalOffsetTicks() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return static_cast<int64_t>(local.tm_gmtoff) * static_cast<int64_t>(kTicksPerSecond);
}

// Whole days give the date and the remainder gives the time of day; anything below a millisecond
// (10000 ticks) is dropped. Callers keep the tick count below 2^63, which ends in the year 30828,
// so the year fits a WORD.
void TicksToSystemTime(uint64_t ticks, SYSTEMTIME *st) {
  int64_t days = static_cast<int64_t>(ticks / kTicksPerDay);
  uint64_t rest = ticks % kTicksPerDay;
  int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days - kDaysFrom1601To1970, &year, &month, &day);
  st->wYear = static_cast<WORD>(year);
  st->wMonth = static_cast<WORD>(month);
  st->wDay = static_cast<WORD>(day);
  // Sunday is 0, so day 0 yields 1, Monday.
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
  st->wMinute = static_cast<WORD>((rest / (60 * kTicksPerSecond)) % 60);
  st->wSecond = static_cast<WORD>((rest / kTicksPerSecond) % 60);
  st->wMilliseconds = static_cast<WORD>((rest / 10000) % 1000);
}

}  // namespace
}  // namespace korvplat

using namespace korvplat;

KORVAPI UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size) { return CopyFolder(kSystemFolder, buffer, size); }

KORVAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyFolder(kWindowsFolder, buffer, size); }

KORVAPI UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return CopyFolder(kWindowsFolder, buffer, size);
}

// Runs EnsureMachineFolders first, even when the caller only asks for the size. The path ends in a
// backslash, so a file name can be appended directly; its 16 characters need a buffer of 17.
KORVAPI DWORD WINAPI GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  EnsureMachineFolders();
  return CopyFolder(kTempFolder, buffer, bufferLength);
}

// A nonzero number only builds a name, with no look at the disk. Zero searches for a free number
// and leaves an empty file under that name, which the caller then owns. The output has no size
// argument, so it must have room for MAX_PATH characters.
KORVAPI UINT WINAPI GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName) {
  if (pathName == nullptr || tempFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string base(pathName, WideLen(pathName));
  // Leaves room for what is added later: a folder of 246 characters plus a backslash, 3 prefix
  // characters, 4 hex digits and ".TMP" comes to 258, which fits MAX_PATH (260) with the
  // terminator.
  if (base.size() > MAX_PATH - 14) {
    SetLastError(kBufferOverflow);
    return 0;
  }
  if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
  if (prefixString != nullptr)
    for (size_t i = 0; i < 3 && prefixString[i] != 0; ++i) base += prefixString[i];
  auto build = [&](UINT number) {
    char hex[8];
    // Only the low 16 bits are used, so at most four digits are written: 0x12345 with prefix "abc"
    // in C:\t gives C:\t\abc2345.TMP.
    std::snprintf(hex, sizeof(hex), "%X", number & 0xFFFFu);
    std::u16string name = base;
    for (const char *p = hex; *p; ++p) name += static_cast<char16_t>(*p);
    name += u".TMP";
    return name;
  };
  std::u16string name;
  UINT result = 0;
  if (unique != 0) {
    name = build(unique);
    result = unique & 0xFFFFu;
  } else {
    DWORD attrs = GetFileAttributesW(pathName);
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
      SetLastError(ERROR_DIRECTORY);
      return 0;
    }
    // Starts from the clock in milliseconds, so calls at different moments tend to start at
    // different numbers. Zero is skipped because a return of 0 means failure.
    UINT start = static_cast<UINT>((NowTicks() / 10000) & 0xFFFFu);
    if (start == 0) start = 1;
    UINT number = start;
    for (int tries = 0; tries < 0xFFFF && result == 0; ++tries) {
      name = build(number);
      // CREATE_NEW tests for the name and creates the file in one step, so two callers cannot both
      // claim the same number. Only a name already taken moves the search on; other errors end it,
      // with the last error left for the caller.
      HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        result = number;
      } else if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
        return 0;
      }
      // Steps through 1 to 0xFFFF and wraps from 0xFFFF back to 1, so the 0xFFFF tries cover each
      // number once and never reach 0.
      number = (number % 0xFFFFu) + 1;
    }
    if (result == 0) {
      SetLastError(ERROR_FILE_EXISTS);
      return 0;
    }
  }
  size_t count = name.size() < MAX_PATH ? name.size() : MAX_PATH - 1;
  for (size_t i = 0; i < count; ++i) tempFileName[i] = name[i];
  tempFileName[count] = 0;
  return result;
}

// Works on the text alone and does not check that the path exists. The path is split into a root
// and components, "." and ".." are resolved, and the pieces are joined again: "a/./b/../c" becomes
// C:\a\c.
KORVAPI DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR *filePart) {
  if (fileName == nullptr || fileName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string text(fileName, WideLen(fileName));
  for (char16_t &c : text)
    if (c == u'/') c = u'\\';
  std::u16string root;
  size_t rest = 0;
  if (text.size() >= 2 && text[0] == u'\\' && text[1] == u'\\') {
    // \\server\share stays the root of a UNC path.
    size_t server = text.find(u'\\', 2);
    // With no backslash after the share, or no share at all, the whole text becomes the root and
    // no components remain.
    size_t share = (server == std::u16string::npos) ? std::u16string::npos : text.find(u'\\', server + 1);
    root = text.substr(0, share);
    rest = (share == std::u16string::npos) ? text.size() : share;
  } else if (text.size() >= 2 && text[1] == u':') {
    root = text.substr(0, 2);
    // No per-drive current folder is kept, so "D:x" is taken from the drive's root and gives D:\x.
    rest = 2;
  } else {
    root = u"C:";  // the current folder of every process is the root of drive C
    rest = 0;
  }
  std::vector<std::u16string> parts;
  size_t pos = rest;
  // The bound includes text.size(), where substr still returns an empty component; pos then moves
  // past the end and the loop stops. Empty components are skipped, so doubled backslashes
  // collapse.
  while (pos <= text.size()) {
    size_t next = text.find(u'\\', pos);
    if (next == std::u16string::npos) next = text.size();
    std::u16string comp = text.substr(pos, next - pos);
    if (comp == u"..") {
      // A ".." with nothing left to remove is ignored, so the path cannot climb above its root:
      // C:\a\..\..\b gives C:\b.
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != u".") {
      parts.push_back(comp);
    }
    pos = next + 1;
  }
  std::u16string full = root;
  for (const std::u16string &p : parts) full += u"\\" + p;
  bool trailing = !text.empty() && text.back() == u'\\';
  // A bare root needs its backslash, as in C:\, and a trailing one in the input is kept.
  if (parts.empty() || trailing) full += u'\\';
  // When the text does not fit, neither the buffer nor filePart is written. On success filePart
  // points into the caller's buffer, or is null when the path ends in a backslash.
  if (buffer == nullptr || bufferLength < full.size() + 1) return static_cast<DWORD>(full.size() + 1);
  for (size_t i = 0; i < full.size(); ++i) buffer[i] = full[i];
  buffer[full.size()] = 0;
  if (filePart != nullptr) {
    *filePart = (full.back() == u'\\') ? nullptr : buffer + full.find_last_of(u'\\') + 1;
  }
  return static_cast<DWORD>(full.size());
}

// Makes one pass over the source, so percent signs inside an inserted value are not expanded
// again. Unlike CopyFolder, the result counts the terminator on success too.
KORVAPI DWORD WINAPI ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (source == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string in(source, WideLen(source));
  std::u16string out;
  size_t i = 0;
  while (i < in.size()) {
    size_t close = (in[i] == u'%') ? in.find(u'%', i + 1) : std::u16string::npos;
    std::u16string value;
    // A name needs at least one character, so "%%" is copied as it stands. If NOPE is not set,
    // "%NOPE%windir%" gives "%NOPEC:\Windows": the second "%" is left in place and opens %windir%.
    if (close != std::u16string::npos && close > i + 1 && LookupVariable(in.substr(i + 1, close - i - 1), &value)) {
      out += value;
      i = close + 1;
    } else if (close != std::u16string::npos && close > i + 1) {
      // An unknown variable stays as written; its closing "%" may open the next one.
      out += in.substr(i, close - i);
      i = close;
    } else {
      out += in[i++];
    }
  }
  DWORD needed = static_cast<DWORD>(out.size() + 1);
  if (destination == nullptr || size < needed) {
    // A destination that is too small receives an empty string rather than part of the text.
    if (destination != nullptr && size > 0) destination[0] = 0;
    return needed;
  }
  for (size_t k = 0; k < out.size(); ++k) destination[k] = out[k];
  destination[out.size()] = 0;
  return needed;
}

KORVAPI DWORD WINAPI GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  std::u16string value;
  if (name == nullptr || !LookupVariable(std::u16string(name, WideLen(name)), &value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // A variable set to an empty string also returns 0 when the buffer has room, but without setting
  // the last error.
  return CopyFolder(value, buffer, size);
}

KORVAPI BOOL WINAPI SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string key(name, WideLen(name));
  if (key.find(u'=') != std::u16string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Built-in names are refused because LookupVariable answers them from its fixed table, so a
  // stored value would never be read.
  if (IsKnownVariable(key)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Held across both the search and the insertion, so two threads setting the same new name cannot
  // add it twice.
  std::lock_guard<std::mutex> hold(g_environmentLock);
  std::vector<OwnVariable> &variables = OwnVariables();
  for (size_t i = 0; i < variables.size(); ++i) {
    if (!SameNameNoCase(key, variables[i].name)) continue;
    if (value == nullptr)
      variables.erase(variables.begin() + static_cast<std::ptrdiff_t>(i));
    else
      variables[i].value.assign(value, WideLen(value));
    return TRUE;
  }
  // A null value deletes, and deleting an absent variable still succeeds. An empty string is
  // stored as a value, so the variable exists.
  if (value != nullptr) variables.push_back(OwnVariable{key, std::u16string(value, WideLen(value))});
  return TRUE;
}

// ---- Time ----

KORVAPI void WINAPI GetSystemTimeAsFileTime(LPFILETIME fileTime) {
  if (fileTime != nullptr) *fileTime = FileTimeFromU64(NowTicks());
}

KORVAPI void WINAPI GetSystemTime(LPSYSTEMTIME systemTime) {
  if (systemTime != nullptr) TicksToSystemTime(NowTicks(), systemTime);
}

static std::atomic<bool> g_fixedLocal{false};
static SYSTEMTIME g_fixedLocalTime{};

KORVAPI void KorvSetLocalTime(const SYSTEMTIME *localTime) {
  // The time is stored before the flag is raised, so a reader that sees the flag set here also
  // sees this time. Null returns GetLocalTime to the clock.
  if (localTime != nullptr) g_fixedLocalTime = *localTime;
  g_fixedLocal = localTime != nullptr;
}

KORVAPI void WINAPI GetLocalTime(LPSYSTEMTIME systemTime) {
  // A fixed time is handed back exactly as it was given: it does not advance, and its fields are
  // not checked or recomputed. GetSystemTime keeps following the clock.
  if (systemTime != nullptr && g_fixedLocal) {
    *systemTime = g_fixedLocalTime;
    return;
  }
  if (systemTime != nullptr) TicksToSystemTime(static_cast<uint64_t>(static_cast<int64_t>(NowTicks()) + LocalOffsetTicks()), systemTime);
}

KORVAPI BOOL WINAPI FileTimeToSystemTime(const FILETIME *fileTime, LPSYSTEMTIME systemTime) {
  // Rejecting the top bit keeps the count below 2^63, the range TicksToSystemTime relies on.
  if (fileTime == nullptr || systemTime == nullptr || (fileTime->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TicksToSystemTime(FileTimeToU64(*fileTime), systemTime);
  return TRUE;
}

KORVAPI BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME *st, LPFILETIME fileTime) {
  // The month is tested before DaysInMonth uses it as an index. The year limits keep the day count
  // from going negative and the ticks below 2^63. The weekday field is not read, so a wrong one
  // does no harm.
  if (st == nullptr || fileTime == nullptr || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 ||
      st->wMonth > 12 || st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // 1601-01-01 is day -134774 from 1970 and becomes 0; 1970-01-01 becomes 134774, or
  // 116444736000000000 ticks.
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysFrom1601To1970;
  uint64_t ticks = static_cast<uint64_t>(days) * kTicksPerDay +
                   (static_cast<uint64_t>(st->wHour) * 3600 + st->wMinute * 60u + st->wSecond) * kTicksPerSecond +
                   static_cast<uint64_t>(st->wMilliseconds) * 10000u;
  *fileTime = FileTimeFromU64(ticks);
  return TRUE;
}

// Reads the input before storing the result, so both pointers may name the same FILETIME.
// LocalFileTimeToFileTime undoes it exactly as long as the local offset has not changed between
// the two calls.
KORVAPI BOOL WINAPI FileTimeToLocalFileTime(const FILETIME *fileTime, LPFILETIME localFileTime) {
  if (fileTime == nullptr || localFileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *localFileTime = FileTimeFromU64(static_cast<uint64_t>(static_cast<int64_t>(FileTimeToU64(*fileTime)) + LocalOffsetTicks()));
  return TRUE;
}

KORVAPI BOOL WINAPI LocalFileTimeToFileTime(const FILETIME *localFileTime, LPFILETIME fileTime) {
  if (fileTime == nullptr || localFileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *fileTime = FileTimeFromU64(static_cast<uint64_t>(static_cast<int64_t>(FileTimeToU64(*localFileTime)) - LocalOffsetTicks()));
  return TRUE;
}

// Both pointers must be valid, as they are read without a test. Joining the halves into 64 bits
// first lets the high part decide before the low part.
KORVAPI LONG WINAPI CompareFileTime(const FILETIME *fileTime1, const FILETIME *fileTime2) {
  uint64_t a = FileTimeToU64(*fileTime1), b = FileTimeToU64(*fileTime2);
  return a < b ? -1 : (a > b ? 1 : 0);
}
