// The job-code plug-in without the user interface's binding: each pass loads the plug-in
// from the printer's driver folder, asks for its interfaces, opens a session for the
// printer's server-form name, reads what it needs and releases everything again. Every
// buffer that may have held a credential is cleared before it is freed.
#include "devicelink/job_code_client.h"

#include <cstdlib>
#include <cstring>

#include <settings_item.h>

#include "devicelink/device_link.h"
#include "services/file_locations.h"
#include "services/memory.h"
#include "services/printer_data.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"

// ReadJobCodeItemOnce and CredentialsFetch each run a whole pass of their own; the other readers
// work on a table and session their caller already holds. A pass has a fixed order: LoadPlugin,
// GetMainInterface, openSession, the reads, closeSession, ReleasePlugin, with a PluginPass
// carrying the module and tables between the steps. A value is read in two calls, one for its size
// and one for its data, and ends in the caller's buffer or, through StoreText, in the context's
// settings. Item 10 goes through TransformPassword instead, which needs the plug-in's second
// interface.
#define NAME_CHARS 261u
#define USER_NAME_CHARS 256u
// The one answer to a size query that ends a read by itself in ReadJobCodeItemOnce and
// ReadJobCodeItemAnsi; after another answer they go on as long as a size other than 0 came back.
#define JOB_CODE_SIZE_REFUSED 13u
// No item text comes near this; a larger claim counts as a buffer that cannot be had.
#define MAX_ITEM_BYTES (1u << 20)
// One size serves both buffers of TransformPassword. The two limits below leave room for the NUL
// that RunTransform adds: 511 + 1 fills this buffer, and 256 + 1 fills the caller's 257 bytes.
#define TRANSFORM_BUFFER_BYTES 512u
#define TRANSFORM_FIRST_LIMIT 511u
#define TRANSFORM_SECOND_LIMIT 256u
#define TRANSFORM_KIND_SECURE 2u
#define TRANSFORM_KIND_PLAIN 4u
#define TRANSFORM_KIND_SECOND 1u
#define TRANSFORM_PROPERTY_NAMES 256u
// Room for 128 UTF-16 characters and their NUL: 129 * 2 = 258.
#define ITEM_NAME_BYTES 258u
#define CHECKED_CREDENTIAL_CHARS 128u
#define ENTER_CHECK 2u
#define CREDENTIAL_CHECK_BIT 0x100u

// Clears a block that may have held a credential, then frees it.
static void Wipe(void *block, SIZE_T bytes) {
  if (block == nullptr) return;
  // The writes go through a volatile pointer so that the compiler cannot drop them as stores to
  // memory that is never read again.
  volatile BYTE *p = static_cast<volatile BYTE *>(block);
  for (SIZE_T i = 0; i < bytes; ++i) p[i] = 0;
}
// `bytes` has to be the size the block was allocated with: a smaller one leaves text behind, a
// larger one writes past the end.
static void WipeAndFree(void *block, SIZE_T bytes) {
  Wipe(block, bytes);
  FreeIfNotNull(block);
}

namespace {

// One loading of the plug-in and the interfaces asked of it, released in reverse order.
struct PluginPass {
  HMODULE module = nullptr;
  JobCodeGetInterfaceFn getInterface = nullptr;
  JobCodeDisposeInterfaceFn disposeInterface = nullptr;
  const JobCodeInterface *table = nullptr;
  // Stays null in the one-shot read, which asks for the main interface alone; CredentialsFetch
  // fills it in.
  const JobCodeTransformInterface *transform = nullptr;
};

}  // namespace

// Loads the plug-in of the printer's driver folder with both exports; FALSE (unloaded) otherwise.
static BOOL LoadPlugin(HANDLE printer, PluginPass *pass) {
  WCHAR path[MAX_PATH] = {};
  BuildDriverDirPathForHandle(printer, path, JOB_CODE_PLUGIN_FILE);
  // The path starts out empty, so one that is still empty afterwards means there is no folder to
  // load from and LoadLibraryW is not called.
  pass->module = path[0] != 0 ? LoadLibraryW(path) : nullptr;
  if (pass->module == nullptr) return FALSE;
  pass->getInterface = reinterpret_cast<JobCodeGetInterfaceFn>(GetProcAddress(pass->module, "JCGetInterface"));
  pass->disposeInterface =
      reinterpret_cast<JobCodeDisposeInterfaceFn>(GetProcAddress(pass->module, "JCDisposeInterface"));
  // Both exports are required up front, because an interface obtained without the dispose function
  // could not be given back. The module is set to null after the unload so that ReleasePlugin does
  // not free it a second time.
  if (pass->getInterface == nullptr || pass->disposeInterface == nullptr) {
    FreeLibrary(pass->module);
    pass->module = nullptr;
    return FALSE;
  }
  return TRUE;
}

// The main interface from the zero-ended version list (517 alone).
static BOOL GetMainInterface(PluginPass *pass) {
  static const WORD kVersions[] = {JOBCODE_INTERFACE_VERSION, 0};
  // Versions are tried in list order and the first one answered wins, so a preferred version
  // belongs further to the front and the closing 0 has to stay last.
  for (const WORD *v = kVersions; *v != 0; ++v) {
    void *answer = nullptr;
    if (pass->getInterface(*v, &answer) == 0 && answer != nullptr) {
      pass->table = static_cast<const JobCodeInterface *>(answer);
      return TRUE;
    }
  }
  return FALSE;
}

// Works on a pass that stopped at any stage, since each pointer is tested first. The tables go
// back before FreeLibrary because disposeInterface is code inside that module. The pointers are
// reset, so a second call does nothing.
static void ReleasePlugin(PluginPass *pass) {
  if (pass->table != nullptr) pass->disposeInterface(const_cast<JobCodeInterface *>(pass->table));
  if (pass->transform != nullptr) pass->disposeInterface(const_cast<JobCodeTransformInterface *>(pass->transform));
  pass->table = nullptr;
  pass->transform = nullptr;
  if (pass->module != nullptr) FreeLibrary(pass->module);
  pass->module = nullptr;
}

// ---- The settings API's one-shot read ----

// The largest capacity of a one-shot read (item 6).
#define ONCE_MAX_CAPACITY 130u

// The capacities include the terminator: 18 bytes are 8 characters and a NUL, 34 are 16 and 130
// are 64. The default of 2 holds the NUL alone, so a successful read of an unlisted item gives an
// empty string. No capacity here may exceed ONCE_MAX_CAPACITY, the size of the local buffer below.
DWORD JobCodeOnceCapacity(DWORD item) {
  switch (item) {
    case 1: case 3: case 4: case 7: case 8: return 18;
    case 2: case 5: return 34;
    case 6: return 130;
    default: return 2;
  }
}

BOOL ReadJobCodeItemOnce(HANDLE printer, DWORD item, DWORD flags, WCHAR *buffer) {
  BOOL result = FALSE;
  PluginPass pass;
  uint64_t session = 0;
  bool opened = false;
  WCHAR *name = static_cast<WCHAR *>(AllocZero(NAME_CHARS * sizeof(WCHAR)));
  // A null buffer is refused here: `info` stays null, and that skips the whole pass.
  PRINTER_INFO_2W *info = buffer != nullptr ? static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2)) : nullptr;
  if (name != nullptr && info != nullptr && LoadPlugin(printer, &pass) && GetMainInterface(&pass)) {
    LPCWSTR server = GetServerFormPrinterName(printer, name, NAME_CHARS, info);
    // Without a server-form name the session is still tried with an empty one, whereas
    // CredentialsFetch opens none in that case.
    opened = pass.table->openSession(server != nullptr ? server : u"", &session) == 0;
  }
  if (opened) {
    const DWORD capacity = JobCodeOnceCapacity(item);
    uint32_t needed = 0;
    const uint32_t sized = pass.table->getItem(session, item, flags, nullptr, 0, &needed);
    if (sized != JOB_CODE_SIZE_REFUSED && needed != 0) {
      // The plug-in gets a buffer of the full size it asked for, and the cut is made here. For
      // item 1 with a 40-byte value, 40 bytes are read, the first 18 are copied and buffer[8]
      // becomes the NUL, which keeps 8 characters.
      if (needed > capacity) {
        BYTE *scratch = needed <= MAX_ITEM_BYTES ? static_cast<BYTE *>(AllocZero(needed)) : nullptr;
        // A read the plug-in failed leaves the caller's buffer untouched.
        const SIZE_T held = needed;
        // This call may change `needed`, which is why `held` keeps the allocated size for the
        // wipe.
        if (scratch != nullptr && pass.table->getItem(session, item, flags, scratch, needed, &needed) == 0) {
          std::memcpy(buffer, scratch, capacity);
          buffer[capacity / sizeof(WCHAR) - 1] = 0;
          result = TRUE;
        }
        // The value cannot be read without its buffer: a failure, the caller's buffer untouched.
        WipeAndFree(scratch, scratch != nullptr ? held : 0);
      } else {
        // Read into a room of the item's capacity and taken only when the plug-in reports
        // success, so a failed read leaves the caller's buffer as it was, as above.
        BYTE local[ONCE_MAX_CAPACITY] = {};
        const uint32_t size = needed;
        if (pass.table->getItem(session, item, flags, local, size, &needed) == 0) {
          // The whole capacity is copied, not just the value, so the caller's buffer must really
          // be that large; behind a short value it receives the zeros `local` started with.
          std::memcpy(buffer, local, capacity);
          // A value that fills the buffer to its last character may come without its NUL:
          // the last character is always the terminator.
          buffer[capacity / sizeof(WCHAR) - 1] = 0;
          result = TRUE;
        }
        // Cleared after a failed read too, since the plug-in may have written part of the value
        // before it failed.
        Wipe(local, sizeof(local));
      }
    }
    // The session is closed while the table is still valid; ReleasePlugin then disposes of the
    // table and unloads its code.
    pass.table->closeSession(session);
  }
  ReleasePlugin(&pass);
  FreeIfNotNull(name);
  FreeIfNotNull(info);
  return result;
}

// ---- The rendering library's credentials client ----

// An item of the client's table, the mask bit that asks for it, the setting it fills and
// the bytes of its read buffer (items 256 to 258 are never read).
struct CredentialRow {
  WORD item;
  DWORD mask;
  // 0 marks a row without a setting, which FetchItems passes over even when the mask asks for it.
  DWORD settingId;
  // Counted in UTF-16 bytes with the NUL; the 8-bit text gets half as many, so 258 here means 129
  // bytes of text.
  DWORD bufferBytes;
};
// The order of the rows matters: item 9 has to come before item 10, because FetchItems in check
// mode reads the password only after the user name has been stored.
static const CredentialRow kCredentialRows[] = {
    {1, JOB_CODE_USER_CODE, kQdmUserCode, 18},
    {2, JOB_CODE_OWNER_NAME, kQdmOwnerName, 34},
    {3, JOB_CODE_JOB_PASSWORD, kQdmJOBPassword, 18},
    {4, JOB_CODE_USER_ID, kQdmUserID, 18},
    {5, JOB_CODE_DOCUMENT_NAME, kQdmDocumentName, 34},
    {6, JOB_CODE_TEL_NO, kQdmTelNo, 130},
    {7, JOB_CODE_TEL_LINE, kQdmTelLine, 18},
    {8, JOB_CODE_STORED_PASSWORD, kQdmStoredPassword, 18},
    {256, JOB_CODE_LANGUAGE_TEXT, 0, 0},
    {257, JOB_CODE_DRIVER_VERSION, 0, 0},
    {258, JOB_CODE_LANGUAGE_ID, 0, 0},
    {9, JOB_CODE_AUTH_USER, kWdmAuthenticationUserName, 258},
    {10, JOB_CODE_AUTH_PASSWORD, kWdmAuthenticationPassword, 386},
    {11, JOB_CODE_AUTH_NETWORK_KEY, kWdmAuthenticationNetworkKey, 66},
};
static_assert(sizeof kCredentialRows / sizeof *kCredentialRows == 14, "fourteen credential rows");

// `*needed` receives the full size of the value in UTF-16 bytes even when the text is cut or the
// second read fails. FetchItems relies on this to notice values that are too long.
BOOL ReadJobCodeItemAnsi(const JobCodeInterface *table, uint64_t session, DWORD item, DWORD type, DWORD bufferBytes,
                         char *output, DWORD *needed) {
  if (needed != nullptr) *needed = 0;
  // A buffer smaller than one character is refused, as the index of the terminator further down
  // would wrap below 0.
  if (table == nullptr || output == nullptr || bufferBytes < sizeof(WCHAR)) return FALSE;
  uint32_t size = 0;
  if (table->getItem(session, item, type, nullptr, 0, &size) == JOB_CODE_SIZE_REFUSED || size == 0) return FALSE;
  if (needed != nullptr) *needed = size;
  WCHAR *fixed = static_cast<WCHAR *>(AllocZero(bufferBytes));
  BYTE *scratch = nullptr;
  BOOL read = FALSE;
  if (fixed != nullptr) {
    BYTE *target = reinterpret_cast<BYTE *>(fixed);
    // A value above MAX_ITEM_BYTES leaves `target` null, which makes the read fail without a
    // second call.
    if (size > bufferBytes) {
      scratch = size <= MAX_ITEM_BYTES ? static_cast<BYTE *>(AllocZero(size)) : nullptr;
      target = scratch;
    }
    uint32_t again = size;
    if (target != nullptr && table->getItem(session, item, type, target, size, &again) == 0) {
      if (scratch != nullptr) std::memcpy(fixed, scratch, bufferBytes);
      fixed[bufferBytes / sizeof(WCHAR) - 1] = 0;
      // `output` must hold bufferBytes / 2 bytes. With 18 that is 9: up to 8 bytes of text and the
      // NUL, which the next line sets whatever the conversion left there.
      ConvertWideToAnsi(output, fixed, static_cast<int>(bufferBytes / 2));
      output[bufferBytes / 2 - 1] = 0;
      read = TRUE;
    }
  }
  WipeAndFree(scratch, scratch != nullptr ? size : 0);
  WipeAndFree(fixed, fixed != nullptr ? bufferBytes : 0);
  return read;
}

int GetJobCodeItemWide(const JobCodeInterface *table, DWORD item, DWORD bufferBytes, WCHAR *output, uint64_t session) {
  if (table == nullptr || output == nullptr || bufferBytes < sizeof(WCHAR)) return -1;
  uint32_t attributes = 0;
  const uint32_t asked = table->getItemAttributes(session, item, &attributes);
  if (asked != 0) return static_cast<int>(asked);
  // Bit 0 of the attributes must be set before the value is asked for.
  if ((attributes & 1u) == 0) return -1;
  uint32_t size = 0;
  const uint32_t sized = table->getItem(session, item, JOBCODE_TYPE_TEXT, nullptr, 0, &size);
  // Stricter than the other readers: besides 0, only JOBCODE_RESULT_ITEM_ERROR is accepted from
  // the size query, and only together with a size.
  if ((sized != 0 && sized != JOBCODE_RESULT_ITEM_ERROR) || size == 0) return -1;
  int result = -1;
  if (size <= bufferBytes) {
    uint32_t again = size;
    // The plug-in writes straight into the caller's buffer here, so the contents count only when
    // the result is 0.
    result = static_cast<int>(table->getItem(session, item, JOBCODE_TYPE_TEXT, output, size, &again));
    output[bufferBytes / sizeof(WCHAR) - 1] = 0;
  } else {
    BYTE *scratch = size <= MAX_ITEM_BYTES ? static_cast<BYTE *>(AllocZero(size)) : nullptr;
    if (scratch != nullptr) {
      uint32_t again = size;
      result = static_cast<int>(table->getItem(session, item, JOBCODE_TYPE_TEXT, scratch, size, &again));
      std::memcpy(output, scratch, bufferBytes);
      output[bufferBytes / sizeof(WCHAR) - 1] = 0;
    }
    WipeAndFree(scratch, scratch != nullptr ? size : 0);
  }
  return result;
}

BOOL CheckCredentialCharacters(const char *text, DWORD item) {
  // Null and empty text both pass, as they hold no byte to refuse.
  if (text == nullptr) return TRUE;
  const DWORD kind = item == 9 ? 1u : 2u;
  for (const char *p = text; *p != 0; ++p) {
    const BYTE byte = static_cast<BYTE>(*p);
    if (IsDBCSLeadByte(byte) || !IsValidInputChar(byte, kind)) return FALSE;
  }
  return TRUE;
}

BOOL IsAuthenticationSecureMode(HANDLE printer) {
  DWORD mode = 0;
  // A missing printer or an unreadable value counts as not secure, and TransformPassword then
  // takes the plain kind.
  return (printer != nullptr && GetPrinterDataValue(printer, &mode, sizeof mode, u"AuthenticationSecureMode") &&
          (mode & 1u) != 0)
             ? TRUE
             : FALSE;
}

// One transform of `input` into `output` (at most `limit` bytes and a NUL): the size, then
// the output through a buffer of that size and one. The output length, or -1.
static int RunTransform(const JobCodeTransformInterface *transform, uint64_t handle, const BYTE *input,
                        DWORD inputLength, BYTE *output, DWORD limit) {
  uint32_t needed = 0;
  // The answer of this sizing call is not looked at; the size it reports decides alone.
  transform->transform(handle, input, inputLength, nullptr, 0, &needed);
  if (needed == 0 || needed > MAX_ITEM_BYTES) return -1;
  // The plug-in is offered one byte more than it asked for, so an output longer than announced
  // shows up as a length above `needed` and fails. `output` itself needs `limit` + 1 bytes for the
  // NUL.
  const DWORD bytes = needed + 1;
  BYTE *block = static_cast<BYTE *>(AllocZero(bytes));
  if (block == nullptr) return -1;
  uint32_t length = 0;
  int result = -1;
  // An output longer than the caller can keep counts as a failed transform.
  if (transform->transform(handle, input, inputLength, block, bytes, &length) == 0 && length <= needed &&
      length <= limit) {
    std::memcpy(output, block, length);
    output[length] = 0;
    result = static_cast<int>(length);
  }
  WipeAndFree(block, bytes);
  return result;
}

int TransformPassword(HANDLE printer, char *output, const JobCodeTransformInterface *transform,
                      const JobCodeInterface *table, uint64_t session) {
  if (output == nullptr || transform == nullptr || table == nullptr) return -1;
  // Emptied before the first step that can fail, so every later failure leaves an empty string.
  output[0] = 0;
  char *narrow = static_cast<char *>(AllocZero(TRANSFORM_BUFFER_BYTES));
  WCHAR *wide = static_cast<WCHAR *>(AllocZero(TRANSFORM_BUFFER_BYTES));
  WCHAR *user = nullptr;
  WCHAR *key = nullptr;
  int result = 0;
  uint64_t handle = 0;
  bool open = false;
  if (narrow == nullptr || wide == nullptr) {
    result = -1;
  } else {
    const uint32_t kind = IsAuthenticationSecureMode(printer) ? TRANSFORM_KIND_SECURE : TRANSFORM_KIND_PLAIN;
    result = static_cast<int>(transform->openTransform(kind, &handle));
    // `open` follows whether `handle` still has to be closed, so each transform that was opened is
    // closed exactly once on every path.
    open = result == 0;
    if (open && kind == TRANSFORM_KIND_SECURE) {
      user = static_cast<WCHAR *>(AllocZero(ITEM_NAME_BYTES));
      key = static_cast<WCHAR *>(AllocZero(ITEM_NAME_BYTES));
      if (user == nullptr || key == nullptr) result = -1;
      if (result == 0) result = GetJobCodeItemWide(table, 9, ITEM_NAME_BYTES, user, session);
      if (result == 0) result = GetJobCodeItemWide(table, 11, ITEM_NAME_BYTES, key, session);
      if (result == 0) {
        // The order is fixed, user name first and key second. The property receives the two
        // pointers themselves, 16 bytes in a 64-bit build, and both strings are kept until the
        // transform has been closed.
        const WCHAR *names[2] = {user, key};
        static_assert(sizeof names == 16, "two references");
        result = static_cast<int>(transform->setTransformProperty(handle, TRANSFORM_PROPERTY_NAMES, names, sizeof names));
      }
    }
    if (open && result == 0) result = GetJobCodeItemWide(table, 10, TRANSFORM_BUFFER_BYTES, wide, session);
    if (open && result == 0) {
      ConvertWideToAnsi(narrow, wide, static_cast<int>(TRANSFORM_BUFFER_BYTES));
      narrow[TRANSFORM_BUFFER_BYTES - 1] = 0;
      // The password now sits in `narrow`, so its UTF-16 buffer is reused for the output of the
      // first stage.
      BYTE *first = reinterpret_cast<BYTE *>(wide);  // the UTF-16 buffer as a byte buffer
      const int length = RunTransform(transform, handle, reinterpret_cast<const BYTE *>(narrow),
                                      static_cast<DWORD>(std::strlen(narrow)), first, TRANSFORM_FIRST_LIMIT);
      transform->closeTransform(handle);
      open = false;
      // The second stage runs only on output from the first. Without any, the result stays 0 and
      // `output` stays empty, so a caller who needs a value has to look at the text as well.
      if (length > 0) {
        result = static_cast<int>(transform->openTransform(TRANSFORM_KIND_SECOND, &handle));
        if (result == 0) {
          // RunTransform writes only its output and a NUL, so the end of a longer password would
          // otherwise remain behind them.
          Wipe(narrow, TRANSFORM_BUFFER_BYTES);
          const int second = RunTransform(transform, handle, first, static_cast<DWORD>(length),
                                          reinterpret_cast<BYTE *>(narrow), TRANSFORM_SECOND_LIMIT);
          transform->closeTransform(handle);
          if (second < 0) {
            result = -1;
          } else {
            std::memcpy(output, narrow, static_cast<SIZE_T>(second));
            output[second] = 0;
          }
        }
      }
    }
    // Still open only when reading an item or setting the property failed after the first
    // transform was opened.
    if (open) transform->closeTransform(handle);
  }
  WipeAndFree(key, key != nullptr ? ITEM_NAME_BYTES : 0);
  WipeAndFree(user, user != nullptr ? ITEM_NAME_BYTES : 0);
  WipeAndFree(wide, wide != nullptr ? TRANSFORM_BUFFER_BYTES : 0);
  WipeAndFree(narrow, narrow != nullptr ? TRANSFORM_BUFFER_BYTES : 0);
  return result;
}

// The job's user: its owner unless "UNKNOWN", else the calling thread's; none when neither.
static WCHAR *FindJobUser(HANDLE printer, DWORD jobId) {
  WCHAR *user = nullptr;
  DWORD needed = 0;
  GetJobW(printer, jobId, 1, nullptr, 0, &needed);
  if (needed >= sizeof(JOB_INFO_1W)) {
    BYTE *job = static_cast<BYTE *>(AllocZero(needed));
    if (job != nullptr && GetJobW(printer, jobId, 1, job, needed, &needed)) {
      // Points into the `job` block, so the name is copied out before that block is freed.
      LPCWSTR owner = reinterpret_cast<JOB_INFO_1W *>(job)->pUserName;
      static const WCHAR kUnknown[] = u"UNKNOWN";
      bool unknown = owner != nullptr;
      // The comparison includes the NUL, so "UNKNOWN" matches but "UNKNOWN1" counts as a real
      // name. It stops at the first difference and therefore does not read past the end of a
      // shorter owner.
      for (DWORD i = 0; unknown && i < sizeof kUnknown / sizeof *kUnknown; ++i) unknown = owner[i] == kUnknown[i];
      if (owner != nullptr && owner[0] != 0 && !unknown) {
        DWORD length = 0;
        while (owner[length] != 0) ++length;
        user = static_cast<WCHAR *>(AllocZero((length + 1) * sizeof(WCHAR)));
        if (user != nullptr) std::memcpy(user, owner, length * sizeof(WCHAR));
      }
    }
    FreeIfNotNull(job);
  }
  if (user == nullptr) {
    user = static_cast<WCHAR *>(AllocZero((USER_NAME_CHARS + 1) * sizeof(WCHAR)));
    DWORD chars = USER_NAME_CHARS;
    if (user != nullptr && (!GetUserNameW(user, &chars) || user[0] == 0)) user = static_cast<WCHAR *>(FreeIfNotNull(user));
  }
  return user;
}

// 8-bit text into a text setting.
static void StoreText(DriverContext *ctx, DWORD id, const char *text, DWORD bytes) {
  SettingItem *setting = FindItemById(ctx, id);
  if (setting == nullptr) return;
  // Room for the text and a NUL: the 256 bytes of a transformed password need 257 characters.
  WCHAR *wide = static_cast<WCHAR *>(AllocZero((bytes + 1) * sizeof(WCHAR)));
  if (wide == nullptr) return;
  ConvertAnsiToWide(wide, text, static_cast<int>(bytes + 1));
  SetItemString(ctx, setting, wide);
  // Wiped as well as freed, because the text may be the password.
  WipeAndFree(wide, (bytes + 1) * sizeof(WCHAR));
}

// The masked items of one open session into the settings.
static void FetchItems(DriverContext *ctx, HANDLE printer, const PluginPass &pass, uint64_t session, DWORD mask,
                       bool check) {
  // Set once item 9 has passed the check and been stored. In check mode item 10 is skipped without
  // it, so no password is stored without its user.
  bool userStored = false;
  char *password = static_cast<char *>(AllocZero(TRANSFORM_SECOND_LIMIT + 1));
  for (const CredentialRow &row : kCredentialRows) {
    if ((mask & row.mask) == 0 || row.settingId == 0) continue;
    // In check mode the old value is cleared before the read, so an item that fails does not leave
    // the previous user name in place.
    if (check && row.item == 9) ClearJobCodeItemSetting(ctx, 9);
    if (check && row.item == 10) {
      ClearJobCodeItemSetting(ctx, 10);
      if (!userStored) continue;
    }
    const DWORD textBytes = row.bufferBytes / 2;
    char *text = static_cast<char *>(AllocZero(textBytes));
    DWORD needed = 0;
    BOOL read = text != nullptr && ReadJobCodeItemAnsi(pass.table, session, row.item, JOBCODE_TYPE_TEXT,
                                                       row.bufferBytes, text, &needed);
    // `text` has already been cut to its buffer, so the length is taken from `needed`: 258 bytes
    // give 258 / 2 - 1 = 128 characters and pass, 260 give 129 and are refused.
    if (read && check && (row.item == 9 || row.item == 10) &&
        (!CheckCredentialCharacters(text, row.item) || needed / 2 - 1 > CHECKED_CREDENTIAL_CHARS)) {
      read = FALSE;
      // A refused password also takes back the user name stored a row earlier, so the two are kept
      // or dropped together.
      if (row.item == 10) ClearJobCodeItemSetting(ctx, 9);
    }
    if (read) {
      if (row.item == 7) {
        // This setting is a number. Text that does not start with one gives 0 from atoi, and the
        // step through LONGLONG keeps the sign of a negative value.
        SetSettingRaw(ctx, kQdmTelLine, static_cast<ULONGLONG>(static_cast<LONGLONG>(atoi(text))));
      } else if (row.item == 10) {
        if (password != nullptr) {
          Wipe(password, TRANSFORM_SECOND_LIMIT + 1);
          // `text` served only for the check; TransformPassword reads item 10 again from the
          // session. When it fails, an empty password is stored in place of the old one.
          if (TransformPassword(printer, password, pass.transform, pass.table, session) != 0) password[0] = 0;
          StoreText(ctx, row.settingId, password, TRANSFORM_SECOND_LIMIT);
        }
      } else {
        StoreText(ctx, row.settingId, text, textBytes);
        if (row.item == 9 && check) userStored = true;
      }
    }
    WipeAndFree(text, text != nullptr ? textBytes : 0);
  }
  WipeAndFree(password, password != nullptr ? TRANSFORM_SECOND_LIMIT + 1 : 0);
}

// An answer of 1 says that the session was opened and FetchItems ran, not that each item was
// found, as FetchItems reports nothing back.
int CredentialsFetch(DriverContext *ctx, HANDLE printer, DWORD jobId, DWORD mask) {
  int answer = 0;
  PluginPass pass;
  WCHAR *user = nullptr;
  WCHAR *name = static_cast<WCHAR *>(AllocZero(NAME_CHARS * sizeof(WCHAR)));
  PRINTER_INFO_2W *info = (ctx != nullptr && ctx->settings != nullptr)
                              ? static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2))
                              : nullptr;
  if (name != nullptr && info != nullptr && LoadPlugin(printer, &pass) && GetMainInterface(&pass)) {
    void *answerTable = nullptr;
    if (pass.getInterface(JOBCODE_TRANSFORM_VERSION, &answerTable) == 0 && answerTable != nullptr)
      pass.transform = static_cast<const JobCodeTransformInterface *>(answerTable);
    // The transform interface and a job user are conditions for the whole pass: without either,
    // `server` stays null and no session is opened, even when the mask leaves out item 10.
    if (pass.transform != nullptr) user = FindJobUser(printer, jobId);
    uint64_t session = 0;
    LPCWSTR server = user != nullptr ? GetServerFormPrinterName(printer, name, NAME_CHARS, info) : nullptr;
    if (server != nullptr && pass.table->openSession(server, &session) == 0) {
      bool check = false;
      // The plug-in's feature word is asked for only when the authentication mode setting is not
      // 0; otherwise the items are read without checks.
      if (GetSettingRaw(ctx, kQdmPrnFuncAuthenticationMode, nullptr) != 0)
        check = (GetJobCodeFeatureWord(pass.table, session) & CREDENTIAL_CHECK_BIT) != 0;
      // Check mode encloses the reads: ENTER_CHECK is entered before FetchItems and left after it,
      // with the two arguments swapped, while the session is still open.
      if (check) pass.table->enterLeave(session, ENTER_CHECK, 0);
      FetchItems(ctx, printer, pass, session, mask, check);
      if (check) pass.table->enterLeave(session, 0, ENTER_CHECK);
      pass.table->closeSession(session);
      answer = 1;
    }
  }
  ReleasePlugin(&pass);
  FreeIfNotNull(user);
  FreeIfNotNull(name);
  FreeIfNotNull(info);
  return answer;
}
