// The DEVMODE layout: the size constants, the places of the private part, the
// private header and extension writers, the status bytes, the fixed fields read on
// bare DEVMODEs and the validity tests of a private part.
#include <cstring>

#include "devmode_private.h"
#include "driver_context.h"
#include "driver_description.h"
#include "services/core_build.h"
#include "services/printer_data.h"
#include "services/spooler_info.h"
#include "services/os_tests.h"
#include "services/terminal_server.h"
#include "services/admin_test.h"
#include "services/text_conversion.h"
#include "settings_block.h"
#include "settings_item.h"
#include "settings/generated/setting_ids.h"

DWORD GetDevmodePublicSize(void) { return KORV_DEVMODE_PUBLIC_SIZE; }
DWORD GetDevmodePrivateSize(void) { return KORV_DEVMODE_PRIVATE_SIZE; }
DWORD GetDevmodeTotalSize(void) { return KORV_DEVMODE_TOTAL_SIZE; }
DWORD GetPrinterConfigSize(void) { return KORV_PRINTER_CONFIG_SIZE; }
DWORD GetSettingsBlockSize(void) { return KORV_SETTINGS_BLOCK_SIZE; }

// Offset of dmSize in the public part.
#define DM_OFS_DM_SIZE 68u

// ---- Places ----

BYTE *GetContextDevmode(DriverContext *ctx) {
  // The DEVMODE starts at the first byte of the settings block, so the result points into the
  // context's own memory and is valid only as long as that block. The context functions below
  // build on this null result to do nothing or return 0 when there is no block.
  return ctx != nullptr && ctx->settings != nullptr ? ctx->settings->bytes : nullptr;
}

// Follows the stored dmSize, so it finds the private part behind a public part of another size
// too. The dmSize field must be set before anything is written through the result.
BYTE *GetDevmodePrivatePart(DriverContext *ctx) {
  BYTE *devmode = GetContextDevmode(ctx);
  if (devmode == nullptr) return nullptr;
  // The field has 16 bits, so the sum in the following test cannot wrap around.
  DWORD dmSize = ReadLe16(devmode + DM_OFS_DM_SIZE);
  // A private part that would not fit in the block has no place.
  if (dmSize + KORV_DEVMODE_PRIVATE_SIZE > KORV_SETTINGS_BLOCK_SIZE) return nullptr;
  return devmode + dmSize;
}

BYTE *GetContextDevmodePrivatePart(DriverContext *ctx) { return GetDevmodePrivatePart(ctx); }

// Unlike GetDevmodePrivatePart, this adds the driver's own public size and does not look at
// dmSize. It therefore suits only DEVMODEs already in the driver's layout.
BYTE *GetPrivatePartOfDevmode(BYTE *devmode) {
  return devmode != nullptr ? devmode + KORV_DEVMODE_PUBLIC_SIZE : nullptr;
}

// The place comes from the second section offset in the private header, counted from the start of
// the DEVMODE and not of the private part. DmWritePrivateSizes must have filled in that header
// before.
BYTE *GetPrinterConfigBlock(DriverContext *ctx) {
  BYTE *devmode = GetContextDevmode(ctx);
  if (devmode == nullptr) return nullptr;
  DWORD start = ReadLe16(devmode + DM_OFS_SECTION2);
  if (start + KORV_PRINTER_CONFIG_SIZE > KORV_SETTINGS_BLOCK_SIZE) return nullptr;
  return devmode + start;
}

// These readers use fixed offsets from the start of the DEVMODE, so they expect the driver's own
// public size and a private part long enough for the field. A null DEVMODE gives 0, which looks
// the same as a stored 0.
DWORD GetDmModelTag(const BYTE *devmode) { return devmode != nullptr ? ReadLe32(devmode + DM_OFS_MODEL_TAG) : 0; }
DWORD GetDmPrivateSizeField(const BYTE *devmode) {
  return devmode != nullptr ? ReadLe32(devmode + DM_OFS_PRIVATE_SIZE) : 0;
}
DWORD GetDmPrivateVersion(const BYTE *devmode) { return devmode != nullptr ? ReadLe32(devmode + DM_OFS_VERSION) : 0; }
BYTE GetMachineIdInDevmode(const BYTE *devmode) { return devmode != nullptr ? devmode[DM_OFS_MACHINE_ID] : 0; }
BYTE GetDriverTypeInDevmode(const BYTE *devmode) { return devmode != nullptr ? devmode[DM_OFS_DRIVER_TYPE] : 0; }

// ---- Header and extension ----

void DmWritePrivateSizes(BYTE *devmode) {
  if (devmode == nullptr) return;
  WriteLe16(devmode + DM_OFS_SECTION1, (WORD)KORV_SECTION1_START);
  WriteLe16(devmode + DM_OFS_SECTION2, (WORD)KORV_SECTION2_START);
  WriteLe16(devmode + DM_OFS_SECTION3, (WORD)KORV_SECTION3_START);
}

// Fills the model tag, private size and version that CheckPrivateArea compares later, here from
// the context's description. The machine id and driver type, which that check also reads, are not
// written here.
void WriteDevmodePrivateHeader(BYTE *devmode, DriverContext *ctx) {
  if (devmode == nullptr) return;
  const DriverDescription *description = GetContextDescription(ctx);
  memcpy(devmode + DM_OFS_SIGNATURE, KORV_DEVMODE_SIGNATURE, 5);  // with its NUL, which the next store overwrites
  WriteLe32(devmode + DM_OFS_RUN_MODE, 0);
  WriteLe32(devmode + DM_OFS_MODEL_TAG, (DWORD)GetDescriptionValue(description, DD_MODEL_TAG));
  WriteLe32(devmode + DM_OFS_PRIVATE_SIZE, KORV_DEVMODE_PRIVATE_SIZE);
  WriteLe32(devmode + DM_OFS_VERSION, (DWORD)GetDescriptionValue(description, DD_DEVMODE_VERSION));
  DmWritePrivateSizes(devmode);
}

// Private-part offsets of the extension fields.
#define PRIV_OFS_INI_FILE_NAME 8u
#define PRIV_OFS_CDC_VERSION 24u
#define PRIV_OFS_PJL_VERSION 40u
#define PRIV_OFS_YCOM_MARK 56u
#define PRIV_OFS_YCOM_VERSION 64u
#define PRIV_OFS_YCOM_MEMBER 65u
#define PRIV_OFS_YCOM_CAPS 97u
// The three text fields lie back to back at 8, 24 and 40, each 16 bytes long, and the mark follows
// at 56. A larger value here would make one field overwrite the next.
#define EXTENSION_TEXT_BYTES 16

// Clearing the whole field first makes a null text an empty field and leaves no old bytes behind a
// shorter one.
static void WriteAnsiField(BYTE *field, LPCWSTR text) {
  memset(field, 0, EXTENSION_TEXT_BYTES);
  if (text != nullptr) ConvertWideToAnsi((LPSTR)field, text, EXTENSION_TEXT_BYTES);
}

// Finds the private part through dmSize, so the public header must be filled in before; without a
// settings block, or with a private part that does not fit in it, nothing is written.
void InitDevmodeExtension(DriverContext *ctx) {
  BYTE *priv = GetDevmodePrivatePart(ctx);
  if (priv == nullptr) return;
  const DriverDescription *description = GetContextDescription(ctx);
  WriteAnsiField(priv + PRIV_OFS_INI_FILE_NAME, GetDescriptionText(description, DD_STORE_FILE));
  WriteAnsiField(priv + PRIV_OFS_CDC_VERSION, GetDescriptionText(description, DD_EXTENSION_VERSION_1));
  WriteAnsiField(priv + PRIV_OFS_PJL_VERSION, GetDescriptionText(description, DD_EXTENSION_VERSION_2));
  // The libraries without a user interface write an empty mark and version 0.
  if (GetCoreBuild() == CORE_BUILD_UI) {
    // The mark is copied with its whole array size and must fit in the 8 bytes from 56 to 63,
    // since the version byte follows at 64.
    memcpy(priv + PRIV_OFS_YCOM_MARK, KORV_EXTENSION_MARK, sizeof(KORV_EXTENSION_MARK));
    priv[PRIV_OFS_YCOM_VERSION] = (BYTE)KORV_EXTENSION_VERSION;
  } else {
    // Only the first byte is cleared, which is enough to make the mark an empty string; the other
    // bytes of the field stay as they were.
    priv[PRIV_OFS_YCOM_MARK] = 0;
    priv[PRIV_OFS_YCOM_VERSION] = 0;
  }
  // Both blocks are cleared in every build. They start at 65 and 97, so the first has room for 32
  // bytes before it would reach the second.
  memset(priv + PRIV_OFS_YCOM_MEMBER, 0, KORV_QUICK_BLOCK_SIZE);
  memset(priv + PRIV_OFS_YCOM_CAPS, 0, KORV_QUICK_BLOCK_SIZE);
}

// ---- Status bytes ----

static bool IsStatusOffset(DWORD offset) {
  // Offsets count from the start of the DEVMODE. This range test keeps the generic setters and
  // getters below from reaching other fields: outside the range a write is dropped without notice
  // and a read gives 0.
  return offset >= DM_OFS_STATUS_BYTES && offset < DM_OFS_STATUS_BYTES + sizeof(DevmodeStatusBytes);
}

// Only the low byte is kept, so a value of 256 would be stored as 0. Callers pass small numbers or
// reduce a condition to 0 or 1 first.
void SetDmStatusByteInDevmode(BYTE *devmode, DWORD offset, DWORD value) {
  if (devmode != nullptr && IsStatusOffset(offset)) devmode[offset] = (BYTE)value;
}

BYTE GetDmStatusByteInDevmode(const BYTE *devmode, DWORD offset) {
  return devmode != nullptr && IsStatusOffset(offset) ? devmode[offset] : 0;
}

// A context without a settings block gives a null DEVMODE, and the write is then skipped.
void SetDmStatusByte(DriverContext *ctx, DWORD offset, DWORD value) {
  SetDmStatusByteInDevmode(GetContextDevmode(ctx), offset, value);
}

BYTE GetDmStatusByte(DriverContext *ctx, DWORD offset) { return GetDmStatusByteInDevmode(GetContextDevmode(ctx), offset); }

// These macros define the public functions by joining names, so a text search for a whole name
// such as SetDmUserDefaultFlag finds no definition in this place; search for the part after Set,
// Get, Mark or Clear.
#define STATUS_SET(Name, ofs) \
  void Set##Name(DriverContext *ctx, DWORD value) { SetDmStatusByte(ctx, ofs, value); }
#define STATUS_GET(Name, ofs) \
  BYTE Get##Name(DriverContext *ctx) { return GetDmStatusByte(ctx, ofs); }
// Defines the pair that works on a bare DEVMODE without a context. It has the same range and null
// rules as the context functions, since both end in the same two helpers.
#define STATUS_IN_DEVMODE(Name, ofs)                                                              \
  void Set##Name##InDevmode(BYTE *devmode, DWORD value) { SetDmStatusByteInDevmode(devmode, ofs, value); } \
  BYTE Get##Name##InDevmode(const BYTE *devmode) { return GetDmStatusByteInDevmode(devmode, ofs); }
// Mark stores 1 and Clear stores 0, with no value to pass.
#define STATUS_MARK_CLEAR(Name, ofs)                                   \
  void Mark##Name(DriverContext *ctx) { SetDmStatusByte(ctx, ofs, 1); } \
  void Clear##Name(DriverContext *ctx) { SetDmStatusByte(ctx, ofs, 0); }

// Each group lists just the accessors its flag has. This one gets SetDmPreviewAddOnFlag,
// MarkDmPreviewAddOnFlag and ClearDmPreviewAddOnFlag, but no getter; adding one takes a STATUS_GET
// line with the same offset.
STATUS_SET(DmPreviewAddOnFlag, DM_STATUS_PREVIEW_ADDON)
STATUS_MARK_CLEAR(DmPreviewAddOnFlag, DM_STATUS_PREVIEW_ADDON)

STATUS_SET(DmUserDefaultFlag, DM_STATUS_USER_DEFAULT)
STATUS_GET(DmUserDefaultFlag, DM_STATUS_USER_DEFAULT)
STATUS_IN_DEVMODE(DmUserDefaultFlag, DM_STATUS_USER_DEFAULT)
STATUS_MARK_CLEAR(DmUserDefaultFlag, DM_STATUS_USER_DEFAULT)

STATUS_SET(DmOsClass, DM_STATUS_OS_CLASS)
STATUS_GET(DmOsClass, DM_STATUS_OS_CLASS)
STATUS_IN_DEVMODE(DmOsClass, DM_STATUS_OS_CLASS)
void SetDmOsClassLegacy(DriverContext *ctx) { SetDmStatusByte(ctx, DM_STATUS_OS_CLASS, 1); }
// The classes 1 and 2 are the same numbers InitDevmodeStatusBytes stores after its system test, so
// the places must change together.
void SetDmOsClassNt5(DriverContext *ctx) { SetDmStatusByte(ctx, DM_STATUS_OS_CLASS, 2); }

// No context getter is defined for this flag; it is read through GetDmBatchPresetFlagInDevmode.
STATUS_SET(DmBatchPresetFlag, DM_STATUS_BATCH_PRESET)
STATUS_IN_DEVMODE(DmBatchPresetFlag, DM_STATUS_BATCH_PRESET)
STATUS_MARK_CLEAR(DmBatchPresetFlag, DM_STATUS_BATCH_PRESET)

STATUS_SET(DmBatchUserCodeFlag, DM_STATUS_BATCH_USER_CODE)
STATUS_GET(DmBatchUserCodeFlag, DM_STATUS_BATCH_USER_CODE)
STATUS_IN_DEVMODE(DmBatchUserCodeFlag, DM_STATUS_BATCH_USER_CODE)
STATUS_MARK_CLEAR(DmBatchUserCodeFlag, DM_STATUS_BATCH_USER_CODE)

STATUS_SET(DmBidiRetrievedFlag, DM_STATUS_BIDI_RETRIEVED)
STATUS_GET(DmBidiRetrievedFlag, DM_STATUS_BIDI_RETRIEVED)
STATUS_IN_DEVMODE(DmBidiRetrievedFlag, DM_STATUS_BIDI_RETRIEVED)
STATUS_MARK_CLEAR(DmBidiRetrievedFlag, DM_STATUS_BIDI_RETRIEVED)

STATUS_SET(DmNoPermissionFlag, DM_STATUS_NO_PERMISSION)
STATUS_GET(DmNoPermissionFlag, DM_STATUS_NO_PERMISSION)
STATUS_IN_DEVMODE(DmNoPermissionFlag, DM_STATUS_NO_PERMISSION)
STATUS_MARK_CLEAR(DmNoPermissionFlag, DM_STATUS_NO_PERMISSION)

STATUS_SET(DmUiModeChangeFlag, DM_STATUS_UI_MODE_CHANGE)
STATUS_GET(DmUiModeChangeFlag, DM_STATUS_UI_MODE_CHANGE)
STATUS_MARK_CLEAR(DmUiModeChangeFlag, DM_STATUS_UI_MODE_CHANGE)

STATUS_SET(DmBidiEnabledFlag, DM_STATUS_BIDI_ENABLED)
STATUS_MARK_CLEAR(DmBidiEnabledFlag, DM_STATUS_BIDI_ENABLED)

STATUS_SET(DmServerPrinterFlag, DM_STATUS_SERVER_PRINTER)
STATUS_GET(DmServerPrinterFlag, DM_STATUS_SERVER_PRINTER)
STATUS_IN_DEVMODE(DmServerPrinterFlag, DM_STATUS_SERVER_PRINTER)
STATUS_MARK_CLEAR(DmServerPrinterFlag, DM_STATUS_SERVER_PRINTER)

STATUS_SET(DmLogCodeUseFlag, DM_STATUS_LOG_CODE_USE)
STATUS_MARK_CLEAR(DmLogCodeUseFlag, DM_STATUS_LOG_CODE_USE)

STATUS_SET(DmDllUserCodeUseFlag, DM_STATUS_DLL_USER_CODE_USE)
STATUS_GET(DmDllUserCodeUseFlag, DM_STATUS_DLL_USER_CODE_USE)
STATUS_MARK_CLEAR(DmDllUserCodeUseFlag, DM_STATUS_DLL_USER_CODE_USE)

STATUS_SET(DmDorvaskAddOnFlag, DM_STATUS_DORVASK_ADDON)
STATUS_MARK_CLEAR(DmDorvaskAddOnFlag, DM_STATUS_DORVASK_ADDON)

STATUS_SET(DmDeviceSheetFlag, DM_STATUS_DEVICE_SHEET)
STATUS_IN_DEVMODE(DmDeviceSheetFlag, DM_STATUS_DEVICE_SHEET)
STATUS_MARK_CLEAR(DmDeviceSheetFlag, DM_STATUS_DEVICE_SHEET)

STATUS_SET(DmUserCodeProviderFlag, DM_STATUS_USER_CODE_PROVIDER)
STATUS_MARK_CLEAR(DmUserCodeProviderFlag, DM_STATUS_USER_CODE_PROVIDER)

STATUS_SET(DmTerminalServerFlag, DM_STATUS_TERMINAL_SERVER)
STATUS_GET(DmTerminalServerFlag, DM_STATUS_TERMINAL_SERVER)
STATUS_IN_DEVMODE(DmTerminalServerFlag, DM_STATUS_TERMINAL_SERVER)

STATUS_SET(DmAdminUserFlag, DM_STATUS_ADMIN_USER)
STATUS_GET(DmAdminUserFlag, DM_STATUS_ADMIN_USER)
STATUS_IN_DEVMODE(DmAdminUserFlag, DM_STATUS_ADMIN_USER)

STATUS_SET(DmBidiFuncFlags, DM_STATUS_BIDI_FUNC)
STATUS_GET(DmBidiFuncFlags, DM_STATUS_BIDI_FUNC)
STATUS_IN_DEVMODE(DmBidiFuncFlags, DM_STATUS_BIDI_FUNC)

static DWORD AddOnFlag(DWORD kind, DriverContext *ctx) {
  // Turns any nonzero answer into 1 before the value is cut to a byte.
  return IsAddOnInstalled(kind, ctx) ? 1u : 0u;
}

// Gives the status bytes their starting values from the system, the printer, the user and two
// settings. The settings must hold their values before this runs, because the bytes for UI mode
// change and log code use are copied from them once and do not follow later changes by themselves.
void InitDevmodeStatusBytes(DriverContext *ctx) {
  // This test also covers a null context, which is why ctx->printer can be read further down.
  if (GetContextDevmode(ctx) == nullptr) return;
  SetDmUserDefaultFlag(ctx, 1);
  SetDmOsClass(ctx, IsNt5OrLater() ? 2u : 1u);
  SetDmTerminalServerFlag(ctx, IsTerminalServer(ctx->printer) ? 1u : 0u);
  SetDmAdminUserFlag(ctx, IsAdministrator(ctx) ? 1u : 0u);
  // Starts at 1, as the user default flag does, while the other fixed flags here start at 0.
  SetDmBatchPresetFlag(ctx, 1);
  SetDmBatchUserCodeFlag(ctx, 0);
  SetDmBidiRetrievedFlag(ctx, 0);
  SetDmNoPermissionFlag(ctx, 0);
  SetDmUiModeChangeFlag(ctx, GetSettingRaw(ctx, kQdmUIModeChange, nullptr) != 0 ? 1u : 0u);
  SetDmBidiEnabledFlag(ctx, IsBidiEnabledPrinter(ctx) ? 1u : 0u);
  SetDmServerPrinterFlag(ctx, IsServerPrinter(ctx) ? 1u : 0u);
  SetDmLogCodeUseFlag(ctx, GetSettingRaw(ctx, kQdmLogCodeUse, nullptr) != 0 ? 1u : 0u);
  SetDmDllUserCodeUseFlag(ctx, 0);
  // The add-on bytes start at 0 in the libraries without a user interface.
  const bool addOns = GetCoreBuild() == CORE_BUILD_UI;
  // The condition comes first, so in builds without a user interface IsAddOnInstalled is not
  // called at all. The job binder kind is the one stored in the Dorvask byte.
  SetDmDorvaskAddOnFlag(ctx, addOns ? AddOnFlag(ADDON_KIND_JOB_BINDER, ctx) : 0u);
  SetDmPreviewAddOnFlag(ctx, addOns ? AddOnFlag(ADDON_KIND_PREVIEW, ctx) : 0u);
  SetDmDeviceSheetFlag(ctx, 0);
  SetDmUserCodeProviderFlag(ctx, 0);
  // Byte 1235 (the bidirectional-function flags) is left as it is.
}

// ---- Fixed fields of a bare DEVMODE ----

void SetFrontFuncInDevmode(BYTE *devmode, DWORD value) {
  // The setters from here on write straight into the DEVMODE at fixed offsets and not through the
  // settings items. A null DEVMODE is ignored, and the matching getters return 0 for it.
  if (devmode != nullptr) WriteLe32(devmode + DM_OFS_FRONT_FUNC, value);
}
DWORD GetFrontFuncInDevmode(const BYTE *devmode) {
  return devmode != nullptr ? ReadLe32(devmode + DM_OFS_FRONT_FUNC) : 0;
}
void SetQualityFuncBitsInDevmode(BYTE *devmode, DWORD value) {
  // The field has 16 bits, so the upper half of the value is dropped: 0x12345 is stored as 0x2345.
  if (devmode != nullptr) WriteLe16(devmode + DM_OFS_QUALITY_FUNC, (WORD)value);
}
WORD GetQualityFuncBitsInDevmode(const BYTE *devmode) {
  return devmode != nullptr ? ReadLe16(devmode + DM_OFS_QUALITY_FUNC) : 0;
}
void SetHidden2FuncInDevmode(BYTE *devmode, DWORD value) {
  if (devmode != nullptr) WriteLe32(devmode + DM_OFS_HIDDEN2_FUNC, value);
}
DWORD GetHidden2FuncInDevmode(const BYTE *devmode) {
  return devmode != nullptr ? ReadLe32(devmode + DM_OFS_HIDDEN2_FUNC) : 0;
}

// Replaces only the bits in the mask and keeps the rest of the word, which other features share.
// With the word 0x5, mask 0x2 and flags 0x3, the bit is taken from the flags and the result is
// 0x7.
static void SetSupportFunc2Bit(BYTE *devmode, DWORD mask, DWORD flags) {
  if (devmode == nullptr) return;
  DWORD word = ReadLe32(devmode + DM_OFS_SUPPORT_FUNC2);
  word = (word & ~mask) | (flags & mask);
  WriteLe32(devmode + DM_OFS_SUPPORT_FUNC2, word);
}
void SetJobCompleteNoticeBit(BYTE *devmode, DWORD flags) { SetSupportFunc2Bit(devmode, 0x1u, flags); }
// The flag must sit at its own bit position: passing 2 sets the bit, while passing 1 clears it,
// because 1 & 2 is 0.
void SetJobErrorNoticeBit(BYTE *devmode, DWORD flags) { SetSupportFunc2Bit(devmode, 0x2u, flags); }
DWORD GetSupportFunc2BitsInDevmode(const BYTE *devmode) {
  return devmode != nullptr ? ReadLe32(devmode + DM_OFS_SUPPORT_FUNC2) : 0;
}
void SetLockPrnMethodInDevmode(BYTE *devmode, DWORD value) {
  if (devmode != nullptr) devmode[DM_OFS_LOCK_PRN_METHOD] = (BYTE)value;
}
BYTE GetLockPrnMethodInDevmode(const BYTE *devmode) { return devmode != nullptr ? devmode[DM_OFS_LOCK_PRN_METHOD] : 0; }
BYTE GetMachineTypeBitsInDevmode(const BYTE *devmode) { return devmode != nullptr ? devmode[DM_OFS_MACHINE_TYPE] : 0; }
BYTE GetNupPostKindInDevmode(const BYTE *devmode) { return devmode != nullptr ? devmode[DM_OFS_NUP_POST_KIND] : 0; }
LONG GetDmColorInDevmode(const BYTE *devmode) {
  // The step through int16_t keeps the sign: a stored 0xFFFF comes back as -1, where a direct cast
  // to LONG would give 65535.
  return devmode != nullptr ? (LONG)(int16_t)ReadLe16(devmode + DM_OFS_DM_COLOR) : 0;
}

// ---- Validity of a private part (against the template's description) ----

static bool DriverTypeMatches(const BYTE *devmode, ULONGLONG descriptionType) {
  // Only the description types 0 and 1 demand an equal byte. With any other description type, each
  // value in the DEVMODE is accepted.
  BYTE type = devmode[DM_OFS_DRIVER_TYPE];
  if (descriptionType == 0) return type == 0;
  if (descriptionType == 1) return type == 1;
  return true;
}

// Compares with the template's description and not a context's, so a DEVMODE can be judged before
// a context exists for it. The fields are read at fixed offsets without looking at dmSize or
// dmDriverExtra; the caller must know that the buffer reaches that far.
static BOOL CheckPrivateArea(const BYTE *devmode, bool checkSize, bool checkVersion) {
  if (devmode == nullptr) return FALSE;
  const DriverDescription *description = GetTemplateDriverDescription();
  if (GetDmModelTag(devmode) != (DWORD)GetDescriptionValue(description, DD_MODEL_TAG)) return FALSE;
  if (checkSize && GetDmPrivateSizeField(devmode) != KORV_DEVMODE_PRIVATE_SIZE) return FALSE;
  // The versions must be equal here; a newer one fails just as an older one does.
  // CompareDriverVersions is the function that ranks them.
  if (checkVersion && GetDmPrivateVersion(devmode) != (DWORD)GetDescriptionValue(description, DD_DEVMODE_VERSION)) {
    return FALSE;
  }
  // The DEVMODE holds one byte of the machine id, so the description's value is cut to its low
  // byte for the comparison.
  if (GetMachineIdInDevmode(devmode) != (BYTE)GetDescriptionValue(description, DD_MACHINE_ID)) return FALSE;
  return DriverTypeMatches(devmode, GetDescriptionValue(description, DD_DRIVER_TYPE)) ? TRUE : FALSE;
}

// The three tests go from strict to loose, and passing one means passing those after it. A private
// part that differs only in its version fails the first and passes the second; one that also
// differs in its size field passes only the third.
BOOL IsPrivateAreaCurrent(const BYTE *devmode) { return CheckPrivateArea(devmode, true, true); }
BOOL IsPrivateAreaCompatible(const BYTE *devmode) { return CheckPrivateArea(devmode, true, false); }
BOOL IsPrivateAreaSameModel(const BYTE *devmode) { return CheckPrivateArea(devmode, false, false); }
