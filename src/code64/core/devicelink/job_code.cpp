// The job-code (credentials and accounting) plug-in binding: the plug-in is loaded from
// the driver folder for one request or one open/close pair, its items are copied to and
// from the settings they are bound to, and the same settings move to and from printer data.
#include <cstring>

#include <devmode_private.h>
#include <extension_module.h>
#include <plugin_interfaces.h>
#include <settings_item.h>

#include "devicelink/device_link.h"
#include "devicelink/link_settings.h"
#include "driver_description.h"
#include "model/feature_lookup.h"
#include "persistence/device_store.h"
#include "platform/windows.h"
#include "services/file_locations.h"
#include "services/memory.h"
#include "services/printer_names.h"
#include "services/spooler_info.h"
#include "services/text_conversion.h"
#include "settings/generated/setting_ids.h"
#include "settings/module_dispatch.h"

// The three bits add up to 0x3800. They belong to items 9 to 11, the ones that drop out of a
// request when feature kind 0 is off.
#define JOB_CODE_AUTH_MASK (JOB_CODE_AUTH_USER | JOB_CODE_AUTH_PASSWORD | JOB_CODE_AUTH_NETWORK_KEY)
#define JOB_CODE_AUTH_FEATURE_KIND 0u
// Bit 1 of the build's option word: the authentication user name and password are kept
// from a plug-in that authenticates by card.
#define JOB_CODE_BUILD_OPTION_WORD 2u
#define JOB_CODE_BUILD_CARD_AUTH 0x2u
// The event that lets a feature module rewrite the driver-version text of item 257.
#define MODULE_EVENT_JOB_CODE_VERSION_TEXT 57u
// Must match the 32-byte buffer that kItemRows gives item 257: 16 characters of two bytes, the
// ending zero among them. Raising one without the other would tell a feature module that there is
// more room than was allocated.
#define JOB_CODE_VERSION_TEXT_CHARS 16u
#define JOB_CODE_LANGUAGE_TEXT_VALUE u"KORV"
#define JOB_CODE_PROMPT_NAME_CHARS 261u
#define JOB_CODE_ENTER_PROPERTY 2u
#define JOB_CODE_ENTER_PROMPT 3u
// The largest size a plug-in may claim for one item, 1 MiB. The size comes from the plug-in, so
// ReadJobCodeItem checks it against this before allocating.
#define JOB_CODE_MAX_ITEM_BYTES (1u << 20)

// A plug-in item and the setting it is bound to (0: none), with its value type and the
// bytes of its text buffer (twice the setting's characters).
struct JobCodeItemRow {
  DWORD item;
  DWORD settingId;
  DWORD type;
  // Counts the ending zero, so 18 bytes hold 8 characters and the zero. It is both the size
  // allocated for an item and the size passed to setItem, and is 0 for the DWORD item, which goes
  // out from a local number instead.
  DWORD bufferBytes;
};

static const JobCodeItemRow kItemRows[] = {
    {1, kQdmUserCode, JOBCODE_TYPE_TEXT, 18},
    {2, kQdmOwnerName, JOBCODE_TYPE_TEXT, 34},
    {3, kQdmJOBPassword, JOBCODE_TYPE_TEXT, 18},
    {4, kQdmUserID, JOBCODE_TYPE_TEXT, 18},
    {5, kQdmDocumentName, JOBCODE_TYPE_TEXT, 34},
    {6, kQdmTelNo, JOBCODE_TYPE_TEXT, 130},
    {7, kQdmTelLine, JOBCODE_TYPE_TEXT, 32},  // the number as decimal text
    {8, kQdmStoredPassword, JOBCODE_TYPE_TEXT, 18},
    {9, kWdmAuthenticationUserName, JOBCODE_TYPE_TEXT, 258},
    {10, kWdmAuthenticationPassword, JOBCODE_TYPE_TEXT, 386},
    {11, kWdmAuthenticationNetworkKey, JOBCODE_TYPE_TEXT, 66},
    {256, 0, JOBCODE_TYPE_TEXT, 32},                  // the printer-language name, write only
    {257, kWdmDriverVersion, JOBCODE_TYPE_TEXT, 32},  // write only
    {258, 0, JOBCODE_TYPE_DWORD, 0},                  // the Windows language id, write only
};
static_assert(sizeof kItemRows / sizeof *kItemRows == 14, "fourteen job-code items");

// The order in which every multi-item request walks its mask.
struct JobCodeMaskRow {
  DWORD item;
  DWORD mask;
};

// The rows follow the mask bits upwards, not the item numbers, which is why 256 to 258 come before
// 9 to 11. Each item here also needs a row in kItemRows; without one FindRow returns null and the
// item is passed over, as the walks drop the per-item result.
static const JobCodeMaskRow kItemMask[] = {
    {1, JOB_CODE_USER_CODE},        {2, JOB_CODE_OWNER_NAME},      {3, JOB_CODE_JOB_PASSWORD},
    {4, JOB_CODE_USER_ID},          {5, JOB_CODE_DOCUMENT_NAME},   {6, JOB_CODE_TEL_NO},
    {7, JOB_CODE_TEL_LINE},         {8, JOB_CODE_STORED_PASSWORD}, {256, JOB_CODE_LANGUAGE_TEXT},
    {257, JOB_CODE_DRIVER_VERSION}, {258, JOB_CODE_LANGUAGE_ID},   {9, JOB_CODE_AUTH_USER},
    {10, JOB_CODE_AUTH_PASSWORD},   {11, JOB_CODE_AUTH_NETWORK_KEY},
};
static_assert(sizeof kItemMask / sizeof *kItemMask == 14, "fourteen mask rows");

// The versions asked of "JCGetInterface", in order, ended by 0.
static const WORD kInterfaceVersions[] = {JOBCODE_INTERFACE_VERSION, 0};

static const JobCodeItemRow *FindRow(DWORD item) {
  for (const JobCodeItemRow &row : kItemRows)
    if (row.item == item) return &row;
  return nullptr;
}

// The binding lives inside the context's work block, so callers get a pointer into it and must not
// free it. Null stands for no context or no work block, and the callers test for that.
static JobCodeBinding *BindingOf(DriverContext *ctx) {
  return (ctx != nullptr && ctx->work != nullptr) ? &ctx->work->jobCode : nullptr;
}

// Clears a block that may have held a credential, then frees it.
static void WipeAndFree(void *block, DWORD bytes) {
  if (block == nullptr) return;
  // Writing through a volatile pointer keeps the compiler from dropping the loop as dead stores
  // ahead of the free. A plain memset here could be optimised away and leave the credential in the
  // heap.
  volatile BYTE *p = static_cast<volatile BYTE *>(block);
  for (DWORD i = 0; i < bytes; ++i) p[i] = 0;
  FreeIfNotNull(block);
}

static DWORD LastErrorOr(DWORD fallback) {
  DWORD error = GetLastError();
  return error != 0 ? error : fallback;
}

// Every slot of the table is there (a plug-in's table is outside input).
static bool IsCompleteTable(const JobCodeInterface *table) {
  return table != nullptr && table->openSession != nullptr && table->closeSession != nullptr &&
         table->getItem != nullptr && table->setItem != nullptr && table->deleteItem != nullptr &&
         table->setDriverLanguage != nullptr && table->enterLeave != nullptr && table->getProperty != nullptr &&
         table->getItemAttributes != nullptr;
}

// Looks up both exports and asks for the first version the plug-in gives a table of;
// 0 with `*table` set, else the loader's error or the plug-in's result.
static DWORD NegotiateInterface(HMODULE module, JobCodeGetInterfaceFn *getInterface,
                                JobCodeDisposeInterfaceFn *disposeInterface, const JobCodeInterface **table,
                                WORD *version) {
  *getInterface = reinterpret_cast<JobCodeGetInterfaceFn>(GetProcAddress(module, "JCGetInterface"));
  *disposeInterface = reinterpret_cast<JobCodeDisposeInterfaceFn>(GetProcAddress(module, "JCDisposeInterface"));
  // Both exports are required up front: a table obtained without the dispose export could not be
  // given back.
  if (*getInterface == nullptr || *disposeInterface == nullptr) return LastErrorOr(ERROR_PROC_NOT_FOUND);
  DWORD result = ERROR_PROC_NOT_FOUND;
  // The first version answered with 0 wins, so the list has to run from the most wanted version to
  // the least. `*version` keeps the version of the last attempt, which on success is the accepted
  // one.
  for (const WORD *v = kInterfaceVersions; *v != 0; ++v) {
    *version = *v;
    void *answer = nullptr;
    result = (*getInterface)(*v, &answer);
    if (result == 0) {
      *table = static_cast<const JobCodeInterface *>(answer);
      break;
    }
  }
  if (result == 0 && !IsCompleteTable(*table)) {
    // A table with an empty slot cannot be used; give it back.
    if (*table != nullptr) (*disposeInterface)(const_cast<JobCodeInterface *>(*table));
    *table = nullptr;
    // The plug-in itself reported success here, so the result has to be replaced; otherwise the
    // caller would take 0 to mean that the table is usable.
    result = ERROR_PROC_NOT_FOUND;
  }
  return result;
}

// Works on a partly filled binding too, which is how BindJobCodePlugin uses it after a failed
// negotiation. It does not touch the session: CloseBoundJobCodeSession has to run first, while the
// table still exists.
static void UnbindJobCodePlugin(JobCodeBinding *binding) {
  if (binding->getInterface != nullptr && binding->disposeInterface != nullptr && binding->table != nullptr)
    binding->disposeInterface(const_cast<JobCodeInterface *>(binding->table));
  binding->getInterface = nullptr;
  binding->disposeInterface = nullptr;
  binding->table = nullptr;
  // Comes after the dispose call and the clearing of the pointers, because the table and both
  // exports belong to this module and are invalid once it is unloaded.
  if (binding->module != nullptr) FreeLibrary(binding->module);
  binding->module = nullptr;
}

// Leaves either a module with a complete table and 0, or an empty binding and an error. Calling it
// again on a bound plug-in changes nothing, so a request may bind without knowing whether an
// earlier one already did.
static DWORD BindJobCodePlugin(JobCodeBinding *binding, DriverContext *ctx) {
  if (binding->module != nullptr && binding->table != nullptr) return 0;  // bound already
  if (binding->module == nullptr) {
    std::memset(binding, 0, sizeof *binding);
    LPCWSTR path = BuildDriverDirPath(ctx, JOB_CODE_PLUGIN_FILE);
    // Clears any older error, so that LastErrorOr reports only what LoadLibraryW set. When there
    // is no path, no load is tried, the error stays 0 and the fallback 126 is returned.
    SetLastError(0);
    // The full path in the driver folder is given, so the library search order does not decide
    // which file is loaded.
    binding->module = (path != nullptr && path[0] != 0) ? LoadLibraryW(path) : nullptr;
    if (binding->module == nullptr) return LastErrorOr(ERROR_MOD_NOT_FOUND);
  }
  DWORD result = NegotiateInterface(binding->module, &binding->getInterface, &binding->disposeInterface,
                                    &binding->table, &binding->version);
  if (result != 0) UnbindJobCodePlugin(binding);
  return result;
}

// Needs a bound plug-in, else it returns ERROR_INVALID_HANDLE. A session that is already open is
// kept and counts as success. The handle is stored only when the plug-in reports 0, so a nonzero
// `session` is what the other functions take as proof of an open session.
static DWORD OpenBoundJobCodeSession(DriverContext *ctx, JobCodeBinding *binding) {
  if (binding->session != 0) return 0;
  if (binding->table == nullptr) return ERROR_INVALID_HANDLE;
  LPCWSTR name = GetClientPrinterName(ctx);
  uint64_t session = 0;
  DWORD result = binding->table->openSession(name != nullptr ? name : u"", &session);
  if (result == 0) binding->session = session;
  return result;
}

static DWORD CloseBoundJobCodeSession(JobCodeBinding *binding) {
  if (binding->session == 0) return 0;
  DWORD result = binding->table != nullptr ? binding->table->closeSession(binding->session) : 0;
  // The handle is forgotten even when the plug-in reports an error on closing, so it is never used
  // or closed a second time.
  binding->session = 0;
  return result;
}

// The Windows language id of setting 169's language: (sublanguage << 10) | primary.
static void DriverLanguage(DriverContext *ctx, WORD *primary, WORD *sub) {
  // Only the low byte of the setting is used as the language index.
  DWORD index = static_cast<DWORD>(GetSettingValue(ctx, kQdmLanguageID, nullptr));
  *sub = 0;
  *primary = FindLanguageByIndex(index & 0xFFu, sub);
}

// Takes a bare table and session rather than a context, so that RunJobCodePrompt, which has no
// binding, can use it as well. A failed read gives 0, which callers see as a plug-in with no
// features.
DWORD GetJobCodeFeatureWord(const JobCodeInterface *table, uint64_t session) {
  if (table == nullptr) return 0;
  uint32_t value = 0;
  uint32_t needed = 0;
  table->enterLeave(session, JOB_CODE_ENTER_PROPERTY, 0);
  uint32_t result = table->getProperty(session, JOBCODE_PROPERTY_FEATURES, 1, JOBCODE_TYPE_DWORD, &value,
                                       sizeof value, &needed);
  // Leaves the property state whether or not the read worked, so the enter call above is always
  // matched.
  table->enterLeave(session, 0, JOB_CODE_ENTER_PROPERTY);
  return result == 0 ? value : 0;
}

// The session is open on a binding that knows the property calls.
static bool HasPropertyCalls(const JobCodeBinding *binding) {
  return binding != nullptr && binding->session != 0 && binding->table != nullptr &&
         binding->version >= JOBCODE_INTERFACE_VERSION;
}

DWORD JobCodeEnterLeave(DriverContext *ctx, DWORD enter, DWORD leave) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (!HasPropertyCalls(binding)) return 0;
  return binding->table->enterLeave(binding->session, enter, leave);
}

// `*out` is written only when a session is open and the plug-in answers 0. As 0 is also returned
// when there is no session, the caller should set `*out` beforehand, as QueryCardAuthentication
// does.
DWORD GetJobCodeProperty(DriverContext *ctx, DWORD id, DWORD *out) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (!HasPropertyCalls(binding) || out == nullptr) return 0;
  uint32_t value = 0;
  uint32_t needed = 0;
  DWORD result = binding->table->getProperty(binding->session, id, 1, JOBCODE_TYPE_DWORD, &value, sizeof value, &needed);
  if (result == 0) *out = value;
  return result;
}

// Copies one plug-in item into its setting.
static DWORD ReadJobCodeItem(DriverContext *ctx, DWORD item) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (binding == nullptr || binding->session == 0 || binding->table == nullptr) return 0;
  const JobCodeItemRow *row = FindRow(item);
  // Items 256 to 258 have rows but are write only, so they are refused here. A load whose mask
  // includes their bits just skips them.
  if (row == nullptr || item < 1 || item > 11) return JOBCODE_RESULT_ITEM_ERROR;
  const JobCodeInterface *table = binding->table;
  const DWORD bufferBytes = row->bufferBytes;
  WCHAR *buffer = static_cast<WCHAR *>(AllocZero(bufferBytes));
  if (buffer == nullptr) return 0;
  BYTE *block = nullptr;
  DWORD blockBytes = 0;
  uint32_t attributes = 0;
  uint32_t needed = 0;
  DWORD result = table->getItemAttributes(binding->session, item, &attributes);
  // Without attribute bit 0 the item is not fetched, and its setting keeps the value it had.
  if (result == 0 && (attributes & 1u) != 0) {
    // The first call passes no buffer and only asks for the size. JOBCODE_RESULT_ITEM_ERROR is
    // accepted beside 0 as long as a size came back.
    result = table->getItem(binding->session, item, row->type, nullptr, 0, &needed);
    if ((result == 0 || result == JOBCODE_RESULT_ITEM_ERROR) && needed > 0) {
      BYTE *target = reinterpret_cast<BYTE *>(buffer);
      // A value longer than the row's buffer is fetched whole into a block of its own and then
      // cut. For item 1, with 18 bytes, a claim of 40 bytes takes this path and 8 characters of it
      // are kept.
      if (needed > bufferBytes) {
        // No text item comes near this; a larger claim is treated as a block that cannot be had.
        block = needed <= JOB_CODE_MAX_ITEM_BYTES ? static_cast<BYTE *>(AllocZero(needed)) : nullptr;
        blockBytes = needed;
        target = block;
      }
      if (target != nullptr) {
        // The size goes in by a separate copy, because the plug-in may write `needed` again during
        // the call.
        uint32_t size = needed;
        result = table->getItem(binding->session, item, row->type, target, size, &needed);
        if (block != nullptr) std::memcpy(buffer, block, bufferBytes);
        // Cut to the buffer and ended there, whether or not the plug-in filled it to the end.
        buffer[bufferBytes / sizeof(WCHAR) - 1] = 0;
        SettingItem *setting = FindItemById(ctx, row->settingId);
        // An empty value does not overwrite the setting, so loading cannot blank what is already
        // there; emptying is left to the clear functions.
        if (buffer[0] != 0 && setting != nullptr) {
          // The telephone line is a number setting, so its text is converted first. It is widened
          // with its sign: "-1" is stored as a 64-bit value with all bits set.
          if (item == 7)
            WriteItemValue(ctx, setting, static_cast<ULONGLONG>(static_cast<LONGLONG>(_wtoi(buffer))));
          else
            SetItemString(ctx, setting, buffer);
        }
      } else {
        result = 0;  // no block for the value: the item is skipped
      }
    }
  }
  // Every path after the allocation ends here, so both copies of a possible password are wiped on
  // failure as well.
  WipeAndFree(block, blockBytes);
  WipeAndFree(buffer, bufferBytes);
  return result;
}

// Sends one item's value to the plug-in (mode 0x400 first clears the setting).
static DWORD SendJobCodeItem(DriverContext *ctx, DWORD item, DWORD mode) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (binding == nullptr || binding->session == 0 || binding->table == nullptr) return 0;
  const JobCodeItemRow *row = FindRow(item);
  if (row == nullptr) return JOBCODE_RESULT_ITEM_ERROR;
  const DWORD bufferBytes = row->bufferBytes;
  WCHAR *buffer = nullptr;
  if (row->type == JOBCODE_TYPE_TEXT) {
    buffer = static_cast<WCHAR *>(AllocZero(bufferBytes));
    // Running out of memory is reported as 0, the same as success: the item is left out and the
    // walk goes on.
    if (buffer == nullptr) return 0;
  }
  SettingItem *setting = row->settingId != 0 ? FindItemById(ctx, row->settingId) : nullptr;
  // Only a plain clear request (0x400) empties the setting. A save passes its own code 0x30080 as
  // the mode and so sends the value as it stands. The clearing comes before the value is read
  // below, so the plug-in receives the emptied value.
  if (mode == JOB_CODE_REQUEST_CLEAR && item <= 11 && setting != nullptr) {
    if (item == 7)
      WriteItemValue(ctx, setting, GetFeatureDefault(kQdmTelLine, ctx));
    else
      SetItemString(ctx, setting, u"");
  }
  DWORD result = 0;
  bool send = true;
  // The feature word is asked for only for items 9 and 10, so other items cost no extra plug-in
  // calls. In clear mode the setting has already been emptied at this point; only the call to the
  // plug-in is left out.
  if ((JOB_CODE_BUILD_OPTION_WORD & JOB_CODE_BUILD_CARD_AUTH) != 0 &&
      IsFeatureKindEnabled(ctx, JOB_CODE_AUTH_FEATURE_KIND, 0) && binding->version >= JOBCODE_INTERFACE_VERSION &&
      (item == 9 || item == 10) &&
      (GetJobCodeFeatureWord(binding->table, binding->session) & JOBCODE_FEATURE_CARD_AUTH) != 0)
    send = false;  // the device authenticates by card: the name and password stay here
  if (send) {
    // The copy loops below stop one character short of this count. The buffer was allocated as
    // zeros, so its last character stays 0 and the text is always ended, even when it is cut.
    const DWORD chars = bufferBytes / sizeof(WCHAR);
    uint32_t number = 0;
    if (item == 7) {
      // Sixteen characters are enough for any int: the longest, -2147483648, takes 11 and the
      // ending zero.
      WCHAR digits[16] = {};
      wsprintfW(digits, u"%d", static_cast<int>(setting != nullptr ? ReadItemValue(ctx, setting) : 0));
      for (DWORD i = 0; i + 1 < chars && digits[i] != 0; ++i) buffer[i] = digits[i];
    } else if (item == 256) {
      const WCHAR *text = JOB_CODE_LANGUAGE_TEXT_VALUE;
      for (DWORD i = 0; i + 1 < chars && text[i] != 0; ++i) buffer[i] = text[i];
    } else if (item == 257) {
      // The driver version is read into a scratch buffer first and then cut to the 16 characters
      // of the item.
      WCHAR *version = static_cast<WCHAR *>(AllocZero(KORV_SCRATCH_CHARS * sizeof(WCHAR)));
      if (version != nullptr && setting != nullptr) GetItemString(ctx, setting, version);
      for (DWORD i = 0; version != nullptr && i + 1 < chars && version[i] != 0; ++i) buffer[i] = version[i];
      FreeIfNotNull(version);
      // The notice points at the send buffer itself, so a module that handles the event edits in
      // place the text that is sent afterwards. The fields are passed as an untyped pointer, so
      // their order and types must stay as the modules expect them.
      struct {
        WCHAR *text;
        DWORD chars;
      } notice = {buffer, JOB_CODE_VERSION_TEXT_CHARS};
      NotifyModules(ctx, MODULE_EVENT_JOB_CODE_VERSION_TEXT, &notice);
    } else if (item == 258) {
      WORD primary = 0, sub = 0;
      DriverLanguage(ctx, &primary, &sub);
      // With primary 0x09 and sublanguage 0x01 this gives 0x0409, or 1033, the id of US English.
      number = (static_cast<uint32_t>(sub) << 10) | primary;
    } else if (setting != nullptr && ITEM_SIZE(setting) <= chars) {
      GetItemString(ctx, setting, buffer);
    } else if (setting != nullptr) {
      WCHAR *text = static_cast<WCHAR *>(AllocZero((ITEM_SIZE(setting) + 1) * sizeof(WCHAR)));
      if (text != nullptr) {
        GetItemString(ctx, setting, text);
        for (DWORD i = 0; i + 1 < chars && text[i] != 0; ++i) buffer[i] = text[i];
      }
      // Wiped like the buffer itself, since the text may be a password.
      WipeAndFree(text, (ITEM_SIZE(setting) + 1) * sizeof(WCHAR));
    }
    // The whole buffer is sent with its full size, not the length of the text, so the plug-in also
    // gets the zeros that follow. Item 258 goes out as a four-byte number instead.
    if (row->type == JOBCODE_TYPE_TEXT)
      result = binding->table->setItem(binding->session, item, JOBCODE_TYPE_TEXT, buffer, bufferBytes);
    else
      result = binding->table->setItem(binding->session, item, JOBCODE_TYPE_DWORD, &number, sizeof number);
  }
  WipeAndFree(buffer, bufferBytes);
  return result;
}

// The mask a request walks: without feature kind 0 the authentication items drop out.
static DWORD RequestMask(DriverContext *ctx, DWORD mask) {
  // With the kind off, a mask of 0x3801 becomes 0x0001 and only the user code is left.
  return IsFeatureKindEnabled(ctx, JOB_CODE_AUTH_FEATURE_KIND, 0) ? mask : (mask & ~JOB_CODE_AUTH_MASK);
}

static void ReadMaskedItems(DriverContext *ctx, DWORD mask) {
  for (const JobCodeMaskRow &row : kItemMask)
    if ((mask & row.mask) != 0) ReadJobCodeItem(ctx, row.item);
}

// The results of single items are dropped, so one refused item does not stop those after it.
// Callers learn of binding and session errors, not of item errors.
static void SendMaskedItems(DriverContext *ctx, DWORD mask, DWORD mode) {
  for (const JobCodeMaskRow &row : kItemMask)
    if ((mask & row.mask) != 0) SendJobCodeItem(ctx, row.item, mode);
}

// All plug-in requests that work on a mask pass through here. Read, write and clear expect the
// session of an earlier open request and do nothing without it; load and save carry out the whole
// sequence themselves.
DWORD DispatchJobCodeRequest(DriverContext *ctx, DWORD request, DWORD mask) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (binding == nullptr) return ERROR_INVALID_PARAMETER;
  mask = RequestMask(ctx, mask);
  DWORD result = 0;
  switch (request) {
    case JOB_CODE_REQUEST_READ:
      ReadMaskedItems(ctx, mask);
      break;
    case JOB_CODE_REQUEST_WRITE:
    case JOB_CODE_REQUEST_CLEAR:
      SendMaskedItems(ctx, mask, request);
      break;
    case JOB_CODE_REQUEST_OPEN:
      // When binding works but the session does not open, the module stays bound until a close
      // request. An open should therefore be paired with a close even if it failed.
      result = BindJobCodePlugin(binding, ctx);
      if (result == 0) result = OpenBoundJobCodeSession(ctx, binding);
      break;
    case JOB_CODE_REQUEST_CLOSE:
      // The session is closed while the table is still bound; unbinding first would leave no
      // function to close it with. The plug-in's result is not passed on, so a close request
      // returns 0.
      CloseBoundJobCodeSession(binding);
      UnbindJobCodePlugin(binding);
      break;
    case JOB_CODE_REQUEST_CLEAR_FLAGS:
      if (ctx->settings != nullptr) {
        SetDmStatusByte(ctx, kWdmWorkFunc11, 0);
        SetDmStatusByte(ctx, kWdmWorkFunc14, 0);
      }
      break;
    case JOB_CODE_REQUEST_LOAD:
    case JOB_CODE_REQUEST_SAVE:
      result = BindJobCodePlugin(binding, ctx);
      if (result != 0) break;
      result = OpenBoundJobCodeSession(ctx, binding);
      // Tests the session rather than `result`, since the item functions themselves depend on the
      // handle. When opening failed, the walk is skipped and the error is still returned after the
      // clean-up.
      if (binding->session != 0) {
        if (request == JOB_CODE_REQUEST_LOAD)
          ReadMaskedItems(ctx, mask);
        else
          SendMaskedItems(ctx, mask, request);
      }
      // Runs whether the session was opened here or by an earlier open request. A load or save
      // made inside an open/close pair therefore ends that pair's session, and later reads and
      // writes do nothing until a new open.
      CloseBoundJobCodeSession(binding);
      UnbindJobCodePlugin(binding);
      // The two status bytes are reset after a load even if its session did not open, but not when
      // binding failed, as that leaves the switch earlier.
      if (request == JOB_CODE_REQUEST_LOAD && ctx->settings != nullptr) {
        SetDmStatusByte(ctx, kWdmWorkFunc11, 0);
        SetDmStatusByte(ctx, kWdmWorkFunc14, 0);
      }
      break;
    default:
      result = ERROR_INVALID_PARAMETER;
      break;
  }
  return result;
}

DWORD OpenJobCodeSession(DriverContext *ctx) { return DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_OPEN, 0); }

DWORD CloseJobCodeSession(DriverContext *ctx) { return DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_CLOSE, 0); }

void ReadJobCodeItems(DriverContext *ctx, DWORD mask) { DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_READ, mask); }

void WriteJobCodeItems(DriverContext *ctx, DWORD mask) { DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_WRITE, mask); }

void ClearJobCodeItems(DriverContext *ctx, DWORD mask) { DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_CLEAR, mask); }

DWORD LoadJobCodeItems(DriverContext *ctx, DWORD mask) { return DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_LOAD, mask); }

DWORD SaveJobCodeItems(DriverContext *ctx, DWORD mask) { return DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_SAVE, mask); }

void ClearJobCodeProviderFlags(DriverContext *ctx) { DispatchJobCodeRequest(ctx, JOB_CODE_REQUEST_CLEAR_FLAGS, 0); }

// Deletes the item only in the plug-in; the setting bound to it keeps its value. The item number
// is passed on unchecked, so the plug-in's result is the only answer on an unknown one.
DWORD DeleteJobCodeItem(DriverContext *ctx, DWORD item) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (binding == nullptr || binding->session == 0 || binding->table == nullptr) return 0;
  return binding->table->deleteItem(binding->session, item);
}

DWORD SendJobCodeDriverLanguage(DriverContext *ctx) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (binding == nullptr || binding->session == 0 || binding->table == nullptr) return 0;
  // The first field gives the structure's own size; the two language fields are filled in by
  // DriverLanguage below.
  JobCodeDriverLanguage language = {sizeof(JobCodeDriverLanguage), 0, 0};
  DriverLanguage(ctx, &language.primary, &language.sub);
  return binding->table->setDriverLanguage(binding->session, 1, &language);
}

// Opens and closes a session of its own, and the close also ends one that the caller had open.
// Call it outside an open/close pair.
BOOL QueryCardAuthentication(DriverContext *ctx) {
  if (ctx == nullptr || !IsFeatureKindEnabled(ctx, JOB_CODE_AUTH_FEATURE_KIND, 0)) return FALSE;
  BOOL card = FALSE;
  // The result is not needed: if binding or opening fails there is no session, HasPropertyCalls is
  // false and the answer stays FALSE.
  OpenJobCodeSession(ctx);
  JobCodeBinding *binding = BindingOf(ctx);
  if (HasPropertyCalls(binding)) {
    DWORD word = 0;
    JobCodeEnterLeave(ctx, JOB_CODE_ENTER_PROPERTY, 0);
    if (GetJobCodeProperty(ctx, JOBCODE_PROPERTY_FEATURES, &word) != 0) word = 0;
    JobCodeEnterLeave(ctx, 0, JOB_CODE_ENTER_PROPERTY);
    card = (word & JOBCODE_FEATURE_CARD_AUTH) != 0 ? TRUE : FALSE;
  }
  CloseJobCodeSession(ctx);
  return card;
}

BOOL TestJobCodeSession(DriverContext *ctx) {
  JobCodeBinding *binding = BindingOf(ctx);
  if (binding == nullptr) return FALSE;
  // Returning here also protects the caller's session, which the close and unbind below would
  // otherwise end.
  if (binding->session != 0) return TRUE;  // an open session counts as openable
  if (BindJobCodePlugin(binding, ctx) != 0) return FALSE;
  BOOL opened = FALSE;
  if (OpenBoundJobCodeSession(ctx, binding) == 0 && binding->session != 0) {
    opened = TRUE;
    CloseBoundJobCodeSession(binding);
  }
  UnbindJobCodePlugin(binding);
  return opened;
}

// Works without a context, so it keeps the module, table and session in local variables and does
// not share the binding the other functions use. Every failure ends in silence, as there is no
// result to return.
void RunJobCodePrompt(HANDLE printer) {
  if (!IsFeatureKindEnabled(nullptr, JOB_CODE_AUTH_FEATURE_KIND, 0)) return;
  WCHAR *name = static_cast<WCHAR *>(AllocZero(JOB_CODE_PROMPT_NAME_CHARS * sizeof(WCHAR)));
  PRINTER_INFO_2W *info = static_cast<PRINTER_INFO_2W *>(GetPrinterInfo(printer, 2));
  HMODULE module = nullptr;
  JobCodeGetInterfaceFn getInterface = nullptr;
  JobCodeDisposeInterfaceFn disposeInterface = nullptr;
  const JobCodeInterface *table = nullptr;
  WORD version = 0;
  if (name != nullptr && info != nullptr) {
    WCHAR path[MAX_PATH] = {};
    BuildDriverDirPathForHandle(printer, path, JOB_CODE_PLUGIN_FILE);
    module = path[0] != 0 ? LoadLibraryW(path) : nullptr;
  }
  // On failure NegotiateInterface leaves `table` null, having already given back an incomplete
  // one, so the clean-up below does not dispose of it twice.
  if (module != nullptr && NegotiateInterface(module, &getInterface, &disposeInterface, &table, &version) == 0 &&
      version >= JOBCODE_INTERFACE_VERSION) {
    uint64_t session = 0;
    LPCWSTR server = GetServerFormPrinterName(printer, name, JOB_CODE_PROMPT_NAME_CHARS, info);
    if (table->openSession(server != nullptr ? server : u"", &session) == 0) {
      if ((GetJobCodeFeatureWord(table, session) & JOBCODE_FEATURE_CARD_AUTH) != 0) {
        uint32_t needed = 0;
        table->enterLeave(session, JOB_CODE_ENTER_PROMPT, 0);
        // Asks for item 9 with no buffer inside the prompt state. The size and the result are both
        // ignored: the call is made for what the plug-in does during it, not for a value.
        table->getItem(session, 9, JOBCODE_TYPE_TEXT, nullptr, 0, &needed);
        table->enterLeave(session, 0, JOB_CODE_ENTER_PROMPT);
      }
      table->closeSession(session);
    }
  }
  // Same order as in UnbindJobCodePlugin: the session is closed by now, then the table is given
  // back, and only then is the module unloaded.
  if (table != nullptr && disposeInterface != nullptr) disposeInterface(const_cast<JobCodeInterface *>(table));
  if (module != nullptr) FreeLibrary(module);
  FreeIfNotNull(name);
  FreeIfNotNull(info);
}

// ---- The bound settings in printer data ----

// The rows of items 1 to 11 a printer-data operation walks.
static bool IsStoredItem(DriverContext *ctx, const JobCodeMaskRow &row, DWORD mask) {
  // Items 256 to 258 have no value kept in printer data, so their mask bits are ignored here. The
  // feature kind is then checked only for items 9 to 11, which has the same effect as RequestMask.
  if ((mask & row.mask) == 0 || row.item < 1 || row.item > 11) return false;
  return row.item < 9 || IsFeatureKindEnabled(ctx, JOB_CODE_AUTH_FEATURE_KIND, 0);
}

static SettingItem *BoundSetting(DriverContext *ctx, DWORD item) {
  const JobCodeItemRow *row = FindRow(item);
  return (row != nullptr && row->settingId != 0) ? FindItemById(ctx, row->settingId) : nullptr;
}

// Reads each setting under its own ini key from the context's printer. It needs neither the
// plug-in nor a session, and returns 0 in every case, so the result says nothing about what was
// found.
int LoadJobCodeItemSettings(DriverContext *ctx, DWORD mask) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  for (const JobCodeMaskRow &row : kItemMask)
    if (IsStoredItem(ctx, row, mask)) {
      SettingItem *setting = BoundSetting(ctx, row.item);
      if (setting != nullptr) ReadItemFromPrinterDataByIniKey(ctx->printer, ctx, setting);
    }
  return 0;
}

void SaveJobCodeItemSettings(DriverContext *ctx, DWORD mask) {
  if (ctx == nullptr || ctx->settings == nullptr) return;
  for (const JobCodeMaskRow &row : kItemMask)
    if (IsStoredItem(ctx, row, mask)) {
      SettingItem *setting = BoundSetting(ctx, row.item);
      if (setting != nullptr) WriteItemToPrinterDataByIniKey(ctx->printer, ctx, setting);
    }
}

// Unlike the mask version below, this does not look at feature kind 0, so it clears items 9 to 11
// even when authentication is off.
DWORD ClearJobCodeItemSetting(DriverContext *ctx, DWORD item) {
  if (item < 1 || item > 11) return JOBCODE_RESULT_ITEM_ERROR;
  const JobCodeItemRow *row = FindRow(item);
  if (row != nullptr) ClearLinkSetting(ctx, row->settingId);
  return 0;
}

DWORD JobCodeRequest(DriverContext *ctx, DWORD request, DWORD mask) {
  // Lets through only the two requests that open and close for themselves. A caller of the
  // settings API therefore cannot leave a session open or a module loaded.
  if (request != JOB_CODE_REQUEST_LOAD && request != JOB_CODE_REQUEST_SAVE) return ERROR_INVALID_PARAMETER;
  return DispatchJobCodeRequest(ctx, request, mask);
}

// Empties only the settings held in the context. Printer data changes once SaveJobCodeItemSettings
// is called, and the plug-in once the items are sent to it.
int ClearJobCodeItemSettings(DriverContext *ctx, DWORD mask) {
  if (ctx == nullptr || ctx->settings == nullptr) return 0;
  for (const JobCodeMaskRow &row : kItemMask)
    if (IsStoredItem(ctx, row, mask)) {
      const JobCodeItemRow *item = FindRow(row.item);
      if (item != nullptr) ClearLinkSetting(ctx, item->settingId);
    }
  return 0;
}
