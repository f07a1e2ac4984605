// The one table of the stand-in's error numbers korvhost prints, each with its name and a
// short text, so that no number reaches a person without its meaning.
#include "host_errors.h"

#include "platform/windows.h"

namespace {

// Turns an error number into a sentence a person can read. The texts live in one constant table
// that nothing changes at run time, so the lookup keeps no state and needs no set-up call.
// HostErrorText starts the sentence with the number, walks the table for a row with that code and
// adds its name and meaning, or a fixed remark when there is no such row. HostLastErrorText feeds
// the thread's last error into the same path, so it has to be called before anything else can
// replace that error.
struct ErrorName {
  // Search key, held as DWORD so that it compares with the caller's code without a signed and
  // unsigned mix.
  DWORD code;
  // The constant's own spelling, made by the macro below; it points at a string literal, so
  // nothing has to free it.
  const char *name;
  // Follows the name after a comma in the middle of a printed line, so it is a short phrase with
  // no full stop.
  const char *text;
};

// One argument gives both the number and its spelling. The # operator takes the argument as
// written, before macro expansion, so #name yields "ERROR_INVALID_PRINTER_NAME" even where the
// constant is itself a macro for 1801. For the same reason the constant must be passed to this
// macro directly: going through another macro would expand it first and print digits in place of
// the name. The cast lets constants of another integer type initialise a DWORD within braces,
// where narrowing is refused.
#define KORV_ERROR(name, text) {static_cast<DWORD>(name), #name, text}

// The rows follow the Windows numbers upwards, which helps a reader find a place for a new one,
// but the search does not depend on that order. Each code should have one row, since a second row
// with the same number would never be reached. A new row needs only the constant and its phrase.
const ErrorName kErrors[] = {
    KORV_ERROR(ERROR_SUCCESS, "no error"),
    KORV_ERROR(ERROR_INVALID_FUNCTION, "invalid function"),
    KORV_ERROR(ERROR_FILE_NOT_FOUND, "file not found"),
    KORV_ERROR(ERROR_PATH_NOT_FOUND, "path not found"),
    KORV_ERROR(ERROR_TOO_MANY_OPEN_FILES, "too many open files"),
    KORV_ERROR(ERROR_ACCESS_DENIED, "access denied"),
    KORV_ERROR(ERROR_INVALID_HANDLE, "invalid handle"),
    KORV_ERROR(ERROR_NOT_ENOUGH_MEMORY, "not enough memory"),
    KORV_ERROR(ERROR_BAD_FORMAT, "bad format"),
    KORV_ERROR(ERROR_INVALID_DATA, "invalid data"),
    KORV_ERROR(ERROR_OUTOFMEMORY, "out of memory"),
    KORV_ERROR(ERROR_NO_MORE_FILES, "no more files"),
    KORV_ERROR(ERROR_WRITE_FAULT, "write fault"),
    KORV_ERROR(ERROR_READ_FAULT, "read fault"),
    KORV_ERROR(ERROR_SHARING_VIOLATION, "the file is open elsewhere without sharing"),
    KORV_ERROR(ERROR_LOCK_VIOLATION, "a locked region of the file"),
    KORV_ERROR(ERROR_HANDLE_EOF, "end of file"),
    KORV_ERROR(ERROR_NOT_SUPPORTED, "not supported"),
    KORV_ERROR(ERROR_FILE_EXISTS, "the file exists"),
    KORV_ERROR(ERROR_INVALID_PARAMETER, "invalid parameter"),
    KORV_ERROR(ERROR_DISK_FULL, "disk full"),
    KORV_ERROR(ERROR_CALL_NOT_IMPLEMENTED, "not implemented by the stand-in"),
    KORV_ERROR(ERROR_INSUFFICIENT_BUFFER, "the buffer is too small"),
    KORV_ERROR(ERROR_INVALID_NAME, "invalid name"),
    KORV_ERROR(ERROR_INVALID_LEVEL, "invalid information level"),
    KORV_ERROR(ERROR_MOD_NOT_FOUND, "module not found"),
    KORV_ERROR(ERROR_PROC_NOT_FOUND, "procedure not found"),
    KORV_ERROR(ERROR_NEGATIVE_SEEK, "seek before the start of the file"),
    KORV_ERROR(ERROR_DIR_NOT_EMPTY, "the folder is not empty"),
    KORV_ERROR(ERROR_BAD_ARGUMENTS, "bad arguments"),
    KORV_ERROR(ERROR_BAD_PATHNAME, "bad path name"),
    KORV_ERROR(ERROR_ALREADY_EXISTS, "it exists already"),
    KORV_ERROR(ERROR_BAD_EXE_FORMAT, "not a module that can be loaded"),
    KORV_ERROR(ERROR_ENVVAR_NOT_FOUND, "environment variable not found"),
    KORV_ERROR(ERROR_FILENAME_EXCED_RANGE, "the name is too long"),
    KORV_ERROR(ERROR_MORE_DATA, "more data is available"),
    KORV_ERROR(ERROR_NO_MORE_ITEMS, "no more items"),
    KORV_ERROR(ERROR_DIRECTORY, "not a folder"),
    KORV_ERROR(ERROR_NOT_OWNER, "not the owner of the lock"),
    KORV_ERROR(ERROR_MR_MID_NOT_FOUND, "message text not found"),
    KORV_ERROR(ERROR_INVALID_FLAGS, "invalid flags"),
    KORV_ERROR(ERROR_FILE_INVALID, "the file is no longer valid"),
    KORV_ERROR(ERROR_NO_TOKEN, "no token"),
    KORV_ERROR(ERROR_BADDB, "the registry file is damaged"),
    KORV_ERROR(ERROR_BADKEY, "bad registry key"),
    KORV_ERROR(ERROR_CANTOPEN, "the registry key cannot be opened"),
    KORV_ERROR(ERROR_CANTREAD, "the registry key cannot be read"),
    KORV_ERROR(ERROR_CANTWRITE, "the registry key cannot be written"),
    KORV_ERROR(ERROR_KEY_DELETED, "the registry key is deleted"),
    KORV_ERROR(ERROR_NO_UNICODE_TRANSLATION, "no Unicode form of the text"),
    KORV_ERROR(ERROR_POSSIBLE_DEADLOCK, "a possible deadlock"),
    KORV_ERROR(ERROR_MAPPED_ALIGNMENT, "a mapping offset out of alignment"),
    KORV_ERROR(ERROR_OLD_WIN_VERSION, "needs a newer system version"),
    KORV_ERROR(ERROR_UNKNOWN_REVISION, "unknown revision"),
    KORV_ERROR(ERROR_REVISION_MISMATCH, "revision mismatch"),
    KORV_ERROR(ERROR_INVALID_OWNER, "invalid owner"),
    KORV_ERROR(ERROR_NO_IMPERSONATION_TOKEN, "no impersonation token"),
    KORV_ERROR(ERROR_NO_SUCH_PRIVILEGE, "no such privilege"),
    KORV_ERROR(ERROR_NONE_MAPPED, "no account of that name or id"),
    KORV_ERROR(ERROR_INVALID_ACL, "invalid access-control list"),
    KORV_ERROR(ERROR_INVALID_SID, "invalid security id"),
    KORV_ERROR(ERROR_INVALID_SECURITY_DESCR, "invalid security descriptor"),
    KORV_ERROR(ERROR_ALLOTTED_SPACE_EXCEEDED, "the allotted space is exceeded"),
    KORV_ERROR(ERROR_BAD_IMPERSONATION_LEVEL, "bad impersonation level"),
    KORV_ERROR(ERROR_GENERIC_NOT_MAPPED, "generic access rights not mapped"),
    KORV_ERROR(ERROR_INVALID_WINDOW_HANDLE, "invalid window handle"),
    KORV_ERROR(ERROR_INVALID_MENU_HANDLE, "invalid menu handle"),
    KORV_ERROR(ERROR_INVALID_CURSOR_HANDLE, "invalid cursor handle"),
    KORV_ERROR(ERROR_INVALID_DWP_HANDLE, "invalid window-position handle"),
    KORV_ERROR(ERROR_TLW_WITH_WSCHILD, "a top-level window cannot be a child"),
    KORV_ERROR(ERROR_CANNOT_FIND_WND_CLASS, "window class not found"),
    KORV_ERROR(ERROR_CLASS_ALREADY_EXISTS, "the window class exists already"),
    KORV_ERROR(ERROR_CLASS_DOES_NOT_EXIST, "the window class does not exist"),
    KORV_ERROR(ERROR_CLASS_HAS_WINDOWS, "the window class still has windows"),
    KORV_ERROR(ERROR_INVALID_INDEX, "invalid index"),
    KORV_ERROR(ERROR_CLIPBOARD_NOT_OPEN, "the clipboard is not open"),
    KORV_ERROR(ERROR_CONTROL_ID_NOT_FOUND, "control id not found"),
    KORV_ERROR(ERROR_UNKNOWN_PRINTER_DRIVER, "unknown printer driver"),
    KORV_ERROR(ERROR_INVALID_PRINTER_NAME, "invalid printer name"),
    KORV_ERROR(ERROR_INVALID_PRINTER_COMMAND, "invalid printer command"),
    KORV_ERROR(ERROR_INVALID_DATATYPE, "invalid data type"),
    KORV_ERROR(ERROR_INVALID_ENVIRONMENT, "invalid environment"),
    KORV_ERROR(ERROR_RESOURCE_DATA_NOT_FOUND, "no resource data in the module"),
    KORV_ERROR(ERROR_RESOURCE_TYPE_NOT_FOUND, "no resource of that type in the module"),
    KORV_ERROR(ERROR_RESOURCE_NAME_NOT_FOUND, "no resource of that name in the module"),
    KORV_ERROR(ERROR_PRINTER_NOT_FOUND, "printer not found"),
};

#undef KORV_ERROR

}  // namespace

// Searches from the first row and returns at the first match. With 1801 the text grows from "error
// 1801" to "error 1801 ERROR_INVALID_PRINTER_NAME, invalid printer name". Zero is an ordinary row,
// so it reads "error 0 ERROR_SUCCESS, no error" and is not treated as a missing error.
std::string HostErrorText(DWORD code) {
  std::string text = "error " + std::to_string(code);
  for (const ErrorName &e : kErrors) {
    if (e.code != code) continue;
    text += ' ';
    text += e.name;
    text += ", ";
    text += e.text;
    return text;
  }
  // Reached only when no row matched, so text still holds just the word and the number.
  return text + " (a number with no name here)";
}

// GetLastError is read as the argument, before HostErrorText builds any string, so the work of
// composing the text cannot disturb the value it reports.
std::string HostLastErrorText() { return HostErrorText(GetLastError()); }
