// The DEVMODE private part: header, extension header and environment status bytes,
// their fixed offsets, the little-endian byte accessors and the validity tests.
#pragma once

#include "platform/win_types.h"
#include "settings_block.h"

struct DriverContext;

// ---- Little-endian accessors for unaligned fields (never cast to wider types) ----
inline WORD ReadLe16(const BYTE *p) { return (WORD)(p[0] | (p[1] << 8)); }
inline DWORD ReadLe32(const BYTE *p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
inline ULONGLONG ReadLe64(const BYTE *p) { return (ULONGLONG)ReadLe32(p) | ((ULONGLONG)ReadLe32(p + 4) << 32); }
inline void WriteLe16(BYTE *p, WORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
inline void WriteLe32(BYTE *p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}
inline void WriteLe64(BYTE *p, ULONGLONG v) {
  WriteLe32(p, (DWORD)v);
  WriteLe32(p + 4, (DWORD)(v >> 32));
}

// ---- DEVMODE offsets of the private header and extension (from the DEVMODE start) ----
#define DM_OFS_SIGNATURE 220u        // char[4] "KORV"
#define DM_OFS_RUN_MODE 224u         // u32, setting 704 (bit 0 pass-through)
#define DM_OFS_INI_FILE_NAME 228u    // char[16], setting 697
#define DM_OFS_CDC_VERSION 244u      // char[16], setting 698
#define DM_OFS_PJL_VERSION 260u      // char[16], setting 699
#define DM_OFS_YCOM_MARK 276u        // char[8] "YCOMMON", setting 700
#define DM_OFS_YCOM_VERSION 284u     // u8 5, setting 701
#define DM_OFS_YCOM_MEMBER 285u      // 32 bytes quick-settings block, setting 702
#define DM_OFS_YCOM_CAPS 317u        // 32 bytes availability block, setting 703
#define DM_OFS_MODEL_TAG 349u        // u32
#define DM_OFS_PRIVATE_SIZE 353u     // u32 1016
#define DM_OFS_VERSION 357u          // u32 322
#define DM_OFS_SECTION1 361u         // u16 0
#define DM_OFS_SECTION2 363u         // u16 1236
#define DM_OFS_SECTION3 365u         // u16 6500
#define DM_OFS_MACHINE_ID 368u       // u8 qdmMachineID
#define DM_OFS_DM_COLOR 92u          // i16 dmColor
#define DM_OFS_NUP_POST_KIND 446u    // u8 qdmNUPPOSTKind
#define DM_OFS_QUALITY_FUNC 576u     // u16 bits qdmQualityFunc...
#define DM_OFS_MACHINE_TYPE 810u     // u8 bits qdmMachineType...
#define DM_OFS_DRIVER_TYPE 811u      // u8 qdmDriverType
#define DM_OFS_FRONT_FUNC 852u       // u32 qdmFrontFunc
#define DM_OFS_HIDDEN2_FUNC 896u     // u32 bits qdmHidden2Func...
#define DM_OFS_SUPPORT_FUNC2 1020u   // u32 bits qdmSupportFunc2Select...
#define DM_OFS_LOCK_PRN_METHOD 1178u // u8 qdmLockPrnMethod
#define DM_OFS_STATUS_BYTES 1218u    // 18 status bytes, settings 705-722

#define KORV_DEVMODE_SIGNATURE "KORV"
#define KORV_EXTENSION_MARK "YCOMMON"
#define KORV_EXTENSION_VERSION 5u
#define KORV_DEVMODE_VERSION 322u
#define KORV_QUICK_BLOCK_SIZE 32u

// Views of the fixed-size records (byte arrays only, so no alignment or padding).
struct DevmodePrivateHeader {  // DEVMODE offsets 220-227 and 349-367
  BYTE signature[4];
  BYTE runMode[4];
};
struct DevmodeExtension {  // DEVMODE offsets 228-348
  BYTE iniFileName[16];
  BYTE cdcVersion[16];
  BYTE pjlVersion[16];
  BYTE mark[8];
  BYTE version;
  BYTE member[KORV_QUICK_BLOCK_SIZE];
  BYTE caps[KORV_QUICK_BLOCK_SIZE];
};
static_assert(sizeof(DevmodeExtension) == 349 - 228, "DevmodeExtension spans 228-348");
struct DevmodeStatusBytes {  // DEVMODE offsets 1218-1235
  BYTE bytes[18];
};
static_assert(sizeof(DevmodeStatusBytes) == 18, "18 status bytes");
static_assert(DM_OFS_STATUS_BYTES + sizeof(DevmodeStatusBytes) == KORV_DEVMODE_TOTAL_SIZE, "status bytes end the DEVMODE");

// Status bytes by DEVMODE offset.
#define DM_STATUS_PREVIEW_ADDON 1218u
#define DM_STATUS_USER_DEFAULT 1219u
#define DM_STATUS_OS_CLASS 1220u
#define DM_STATUS_BATCH_PRESET 1221u
#define DM_STATUS_BATCH_USER_CODE 1222u
#define DM_STATUS_BIDI_RETRIEVED 1223u
#define DM_STATUS_NO_PERMISSION 1224u
#define DM_STATUS_UI_MODE_CHANGE 1225u
#define DM_STATUS_BIDI_ENABLED 1226u
#define DM_STATUS_SERVER_PRINTER 1227u
#define DM_STATUS_LOG_CODE_USE 1228u
#define DM_STATUS_DLL_USER_CODE_USE 1229u
#define DM_STATUS_DORVASK_ADDON 1230u
#define DM_STATUS_DEVICE_SHEET 1231u
#define DM_STATUS_USER_CODE_PROVIDER 1232u
#define DM_STATUS_TERMINAL_SERVER 1233u
#define DM_STATUS_ADMIN_USER 1234u
#define DM_STATUS_BIDI_FUNC 1235u

// ---- Places ----
BYTE *GetContextDevmode(DriverContext *ctx);
BYTE *GetDevmodePrivatePart(DriverContext *ctx);
BYTE *GetContextDevmodePrivatePart(DriverContext *ctx);
BYTE *GetPrivatePartOfDevmode(BYTE *devmode);
BYTE *GetPrinterConfigBlock(DriverContext *ctx);
DWORD GetDmModelTag(const BYTE *devmode);
DWORD GetDmPrivateSizeField(const BYTE *devmode);
DWORD GetDmPrivateVersion(const BYTE *devmode);
BYTE GetMachineIdInDevmode(const BYTE *devmode);
BYTE GetDriverTypeInDevmode(const BYTE *devmode);

// ---- Header and extension writers ----
// Signature, run-mode word 0, model tag, private size, version and section offsets;
// nothing else. `ctx` supplies the driver description (its template's when none).
void WriteDevmodePrivateHeader(BYTE *devmode, DriverContext *ctx);
// The three section offsets alone.
void DmWritePrivateSizes(BYTE *devmode);
// File name and version strings, "YCOMMON" and version 5, both 32-byte blocks zeroed.
void InitDevmodeExtension(DriverContext *ctx);
// Every status byte but 1235 to its set-up value (environment tests of the context).
void InitDevmodeStatusBytes(DriverContext *ctx);

// ---- Validity of a DEVMODE's private part (against the template's description;
// the private part is taken to begin at 220). FALSE for none. ----
BOOL IsPrivateAreaCurrent(const BYTE *devmode);     // tag, size, version, machine id, driver type
BOOL IsPrivateAreaCompatible(const BYTE *devmode);  // the same without the version
BOOL IsPrivateAreaSameModel(const BYTE *devmode);   // tag, machine id and driver type

// ---- Status bytes: generic access by DEVMODE offset (1218-1235) ----
void SetDmStatusByte(DriverContext *ctx, DWORD offset, DWORD value);
BYTE GetDmStatusByte(DriverContext *ctx, DWORD offset);
void SetDmStatusByteInDevmode(BYTE *devmode, DWORD offset, DWORD value);
BYTE GetDmStatusByteInDevmode(const BYTE *devmode, DWORD offset);

// Named members (each a thin form of the generic access above).
void SetDmPreviewAddOnFlag(DriverContext *ctx, DWORD value);
void MarkDmPreviewAddOnFlag(DriverContext *ctx);
void ClearDmPreviewAddOnFlag(DriverContext *ctx);
void SetDmUserDefaultFlag(DriverContext *ctx, DWORD value);
BYTE GetDmUserDefaultFlag(DriverContext *ctx);
void SetDmUserDefaultFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmUserDefaultFlagInDevmode(const BYTE *devmode);
void MarkDmUserDefaultFlag(DriverContext *ctx);
void ClearDmUserDefaultFlag(DriverContext *ctx);
void SetDmOsClass(DriverContext *ctx, DWORD value);
BYTE GetDmOsClass(DriverContext *ctx);
void SetDmOsClassInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmOsClassInDevmode(const BYTE *devmode);
void SetDmOsClassLegacy(DriverContext *ctx);
void SetDmOsClassNt5(DriverContext *ctx);
void SetDmBatchPresetFlag(DriverContext *ctx, DWORD value);
void SetDmBatchPresetFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmBatchPresetFlagInDevmode(const BYTE *devmode);
void MarkDmBatchPresetFlag(DriverContext *ctx);
void ClearDmBatchPresetFlag(DriverContext *ctx);
void SetDmBatchUserCodeFlag(DriverContext *ctx, DWORD value);
BYTE GetDmBatchUserCodeFlag(DriverContext *ctx);
void SetDmBatchUserCodeFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmBatchUserCodeFlagInDevmode(const BYTE *devmode);
void MarkDmBatchUserCodeFlag(DriverContext *ctx);
void ClearDmBatchUserCodeFlag(DriverContext *ctx);
void SetDmBidiRetrievedFlag(DriverContext *ctx, DWORD value);
BYTE GetDmBidiRetrievedFlag(DriverContext *ctx);
void SetDmBidiRetrievedFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmBidiRetrievedFlagInDevmode(const BYTE *devmode);
void MarkDmBidiRetrievedFlag(DriverContext *ctx);
void ClearDmBidiRetrievedFlag(DriverContext *ctx);
void SetDmNoPermissionFlag(DriverContext *ctx, DWORD value);
BYTE GetDmNoPermissionFlag(DriverContext *ctx);
void SetDmNoPermissionFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmNoPermissionFlagInDevmode(const BYTE *devmode);
void MarkDmNoPermissionFlag(DriverContext *ctx);
void ClearDmNoPermissionFlag(DriverContext *ctx);
void SetDmUiModeChangeFlag(DriverContext *ctx, DWORD value);
BYTE GetDmUiModeChangeFlag(DriverContext *ctx);
void MarkDmUiModeChangeFlag(DriverContext *ctx);
void ClearDmUiModeChangeFlag(DriverContext *ctx);
void SetDmBidiEnabledFlag(DriverContext *ctx, DWORD value);
void MarkDmBidiEnabledFlag(DriverContext *ctx);
void ClearDmBidiEnabledFlag(DriverContext *ctx);
void SetDmServerPrinterFlag(DriverContext *ctx, DWORD value);
BYTE GetDmServerPrinterFlag(DriverContext *ctx);
void SetDmServerPrinterFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmServerPrinterFlagInDevmode(const BYTE *devmode);
void MarkDmServerPrinterFlag(DriverContext *ctx);
void ClearDmServerPrinterFlag(DriverContext *ctx);
void SetDmLogCodeUseFlag(DriverContext *ctx, DWORD value);
void MarkDmLogCodeUseFlag(DriverContext *ctx);
void ClearDmLogCodeUseFlag(DriverContext *ctx);
void SetDmDllUserCodeUseFlag(DriverContext *ctx, DWORD value);
BYTE GetDmDllUserCodeUseFlag(DriverContext *ctx);
void MarkDmDllUserCodeUseFlag(DriverContext *ctx);
void ClearDmDllUserCodeUseFlag(DriverContext *ctx);
void SetDmDorvaskAddOnFlag(DriverContext *ctx, DWORD value);
void MarkDmDorvaskAddOnFlag(DriverContext *ctx);
void ClearDmDorvaskAddOnFlag(DriverContext *ctx);
void SetDmDeviceSheetFlag(DriverContext *ctx, DWORD value);
void SetDmDeviceSheetFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmDeviceSheetFlagInDevmode(const BYTE *devmode);
void MarkDmDeviceSheetFlag(DriverContext *ctx);
void ClearDmDeviceSheetFlag(DriverContext *ctx);
void SetDmUserCodeProviderFlag(DriverContext *ctx, DWORD value);
void MarkDmUserCodeProviderFlag(DriverContext *ctx);
void ClearDmUserCodeProviderFlag(DriverContext *ctx);
void SetDmTerminalServerFlag(DriverContext *ctx, DWORD value);
BYTE GetDmTerminalServerFlag(DriverContext *ctx);
void SetDmTerminalServerFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmTerminalServerFlagInDevmode(const BYTE *devmode);
void SetDmAdminUserFlag(DriverContext *ctx, DWORD value);
BYTE GetDmAdminUserFlag(DriverContext *ctx);
void SetDmAdminUserFlagInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmAdminUserFlagInDevmode(const BYTE *devmode);
void SetDmBidiFuncFlags(DriverContext *ctx, DWORD value);
BYTE GetDmBidiFuncFlags(DriverContext *ctx);
void SetDmBidiFuncFlagsInDevmode(BYTE *devmode, DWORD value);
BYTE GetDmBidiFuncFlagsInDevmode(const BYTE *devmode);

// ---- Field accessors on a bare DEVMODE ----
void SetFrontFuncInDevmode(BYTE *devmode, DWORD value);
DWORD GetFrontFuncInDevmode(const BYTE *devmode);
void SetQualityFuncBitsInDevmode(BYTE *devmode, DWORD value);
WORD GetQualityFuncBitsInDevmode(const BYTE *devmode);
void SetHidden2FuncInDevmode(BYTE *devmode, DWORD value);
DWORD GetHidden2FuncInDevmode(const BYTE *devmode);
void SetJobCompleteNoticeBit(BYTE *devmode, DWORD flags);
void SetJobErrorNoticeBit(BYTE *devmode, DWORD flags);
DWORD GetSupportFunc2BitsInDevmode(const BYTE *devmode);
void SetLockPrnMethodInDevmode(BYTE *devmode, DWORD value);
BYTE GetLockPrnMethodInDevmode(const BYTE *devmode);
BYTE GetMachineTypeBitsInDevmode(const BYTE *devmode);
BYTE GetNupPostKindInDevmode(const BYTE *devmode);
LONG GetDmColorInDevmode(const BYTE *devmode);
