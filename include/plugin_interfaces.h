// Records exchanged with the maker's separately installed modules: the job-code plug-in (its two
// exports, the operation table of interface version 517, the transform table of version
// 642 and the driver-language record), the bidirectional-communication module, the
// configuration-server link and the toolbox-UI and UI-control plug-ins. Shared by the driver
// core and the stand-in modules the tests build, so every size and offset is pinned.
#pragma once

#include <cstddef>
#include <cstdint>

// Interface versions the plug-in answers with a table.
#define JOBCODE_INTERFACE_VERSION 517u
#define JOBCODE_TRANSFORM_VERSION 642u

// Value types of an item.
#define JOBCODE_TYPE_TEXT 1u   // UTF-16 text with its NUL
#define JOBCODE_TYPE_DWORD 4u  // a 32-bit number
// An item outside the driver's table; from the plug-in's size query: more data.
#define JOBCODE_RESULT_ITEM_ERROR 0x20000001u
// Property 9: the plug-in's feature word; bit 0x100 card authentication.
#define JOBCODE_PROPERTY_FEATURES 9u
#define JOBCODE_FEATURE_CARD_AUTH 0x100u

// The record of setDriverLanguage: size 8, then the Windows primary and sublanguage.
struct JobCodeDriverLanguage {
  uint32_t size;
  uint16_t primary;
  uint16_t sub;
};
static_assert(sizeof(JobCodeDriverLanguage) == 8, "driver-language record is 8 bytes");
static_assert(offsetof(JobCodeDriverLanguage, primary) == 4 && offsetof(JobCodeDriverLanguage, sub) == 6,
              "driver-language record layout");

extern "C" {
// Every operation returns 0 on success.
typedef uint32_t (*JobCodeOpenSessionFn)(const char16_t *printerName, uint64_t *session);
typedef uint32_t (*JobCodeCloseSessionFn)(uint64_t session);
typedef uint32_t (*JobCodeGetItemFn)(uint64_t session, uint32_t item, uint32_t type, void *buffer, uint32_t size,
                                     uint32_t *needed);
typedef uint32_t (*JobCodeSetItemFn)(uint64_t session, uint32_t item, uint32_t type, const void *value,
                                     uint32_t size);
typedef uint32_t (*JobCodeDeleteItemFn)(uint64_t session, uint32_t item);
typedef uint32_t (*JobCodeSetDriverLanguageFn)(uint64_t session, uint32_t kind,
                                               const JobCodeDriverLanguage *language);
typedef uint32_t (*JobCodeEnterLeaveFn)(uint64_t session, uint32_t enter, uint32_t leave);
typedef uint32_t (*JobCodeGetPropertyFn)(uint64_t session, uint32_t id, uint32_t count, uint32_t type,
                                         uint32_t *buffer, uint32_t size, uint32_t *needed);
typedef uint32_t (*JobCodeGetItemAttributesFn)(uint64_t session, uint32_t item, uint32_t *attributes);

typedef uint32_t (*JobCodeOpenTransformFn)(uint32_t kind, uint64_t *handle);
typedef uint32_t (*JobCodeCloseTransformFn)(uint64_t handle);
typedef uint32_t (*JobCodeSetTransformPropertyFn)(uint64_t handle, uint32_t id, const void *data, uint32_t size);
typedef uint32_t (*JobCodeTransformFn)(uint64_t handle, const void *input, uint32_t inputLength, void *output,
                                       uint32_t outputSize, uint32_t *outputLength);

// The exports "JCGetInterface" and "JCDisposeInterface".
typedef uint32_t (*JobCodeGetInterfaceFn)(uint16_t version, void **table);
typedef uint32_t (*JobCodeDisposeInterfaceFn)(void *table);
}

// Version 517: nine operations in this fixed order.
struct JobCodeInterface {
  JobCodeOpenSessionFn openSession;
  JobCodeCloseSessionFn closeSession;
  JobCodeGetItemFn getItem;
  JobCodeSetItemFn setItem;
  JobCodeDeleteItemFn deleteItem;
  JobCodeSetDriverLanguageFn setDriverLanguage;
  JobCodeEnterLeaveFn enterLeave;
  JobCodeGetPropertyFn getProperty;
  JobCodeGetItemAttributesFn getItemAttributes;
};
static_assert(sizeof(JobCodeInterface) == 72, "nine 8-byte slots");
static_assert(offsetof(JobCodeInterface, openSession) == 0 && offsetof(JobCodeInterface, closeSession) == 8 &&
                  offsetof(JobCodeInterface, getItem) == 16 && offsetof(JobCodeInterface, setItem) == 24 &&
                  offsetof(JobCodeInterface, deleteItem) == 32 && offsetof(JobCodeInterface, setDriverLanguage) == 40 &&
                  offsetof(JobCodeInterface, enterLeave) == 48 && offsetof(JobCodeInterface, getProperty) == 56 &&
                  offsetof(JobCodeInterface, getItemAttributes) == 64,
              "job-code slot order");

// Version 642: the password transform, four operations.
struct JobCodeTransformInterface {
  JobCodeOpenTransformFn openTransform;
  JobCodeCloseTransformFn closeTransform;
  JobCodeSetTransformPropertyFn setTransformProperty;
  JobCodeTransformFn transform;
};
static_assert(sizeof(JobCodeTransformInterface) == 32, "four 8-byte slots");
static_assert(offsetof(JobCodeTransformInterface, openTransform) == 0 &&
                  offsetof(JobCodeTransformInterface, closeTransform) == 8 &&
                  offsetof(JobCodeTransformInterface, setTransformProperty) == 16 &&
                  offsetof(JobCodeTransformInterface, transform) == 24,
              "transform slot order");

// ---- The bidirectional-communication module ("qv7man64.dll") ----
// Its entry point fills a 72-byte table: an 8-byte head that belongs to the module (the
// driver neither reads nor writes it), then eight operations. Handles are 8-byte values
// the module chooses. Failures leave the thread's last error set.
#define BIDI_MODULE_FILE u"qv7man64.dll"
#define BIDI_MODULE_FILE_WIN9X u"qvoman32.dll"
#define BIDI_ENTRY_POINT "TarvoInitializeBidiApiV2W"
#define BIDI_JOB_KIND 15u         // the kind of beginQueryEx and queryJob
#define BIDI_BEGIN_OPTIONS 0x2011Cu
#define BIDI_BEGIN_CUSTOM_MEDIA 0x2000000u
#define BIDI_BEGIN_VERSIONS 0x104u
#define BIDI_MODEL_NAME_CHARS 33u

extern "C" {
// Nonzero with *ok nonzero: the device is open.
typedef uint32_t (*BidiOpenFn)(const char16_t *printerName, uint64_t *device, uint32_t *ok);
typedef void (*BidiCloseFn)(uint64_t device);
// Nonzero: begun (zero with last error 102 counts as begun as well). `out` is not read.
typedef uint32_t (*BidiBeginQueryFn)(uint64_t device, uint64_t *job, uint32_t flags, uint64_t *out);
typedef uint32_t (*BidiBeginQueryExFn)(uint64_t device, uint64_t *jobInfo, uint16_t kind, uint32_t one);
// Nonzero: the device's model name (at most `chars` characters with its NUL) is in `buffer`.
typedef uint32_t (*BidiGetModelNameFn)(uint64_t device, uint32_t zero, char16_t *buffer, uint32_t chars);
// NULL and 0: stores the needed size. With a buffer: the number of 32-bit entries of an
// array reply, -1 on failure.
typedef int32_t (*BidiQueryFn)(uint64_t job, uint32_t id, void *buffer, uint32_t size, uint32_t *needed);
// Nonzero: done. A size request that fails with last error 5 still reports the size.
typedef uint32_t (*BidiQueryJobFn)(uint64_t jobInfo, uint16_t kind, uint32_t item, void *buffer, uint32_t size,
                                   uint32_t *needed);
}

struct BidiApiTable {
  uint8_t head[8];
  BidiOpenFn open;
  BidiCloseFn close;
  BidiBeginQueryFn beginQuery;
  BidiBeginQueryExFn beginQueryEx;
  BidiGetModelNameFn getModelName;
  void *unused;
  BidiQueryFn query;
  BidiQueryJobFn queryJob;
};
static_assert(sizeof(BidiApiTable) == 72, "bidirectional-communication table is 72 bytes");
static_assert(offsetof(BidiApiTable, open) == 8 && offsetof(BidiApiTable, close) == 16 &&
                  offsetof(BidiApiTable, beginQuery) == 24 && offsetof(BidiApiTable, beginQueryEx) == 32 &&
                  offsetof(BidiApiTable, getModelName) == 40 && offsetof(BidiApiTable, unused) == 48 &&
                  offsetof(BidiApiTable, query) == 56 && offsetof(BidiApiTable, queryJob) == 64,
              "bidirectional-communication table layout");

extern "C" {
// The entry point: fills the table; nonzero on success.
typedef uint32_t (*BidiInitializeFn)(BidiApiTable *table);
}

// ---- Configuration-server link ----
// The OS record "QMClientOSType" fills, laid out as OSVERSIONINFOW; the driver reads only
// the major version and the platform id.
struct ConfigServerOsVersion {
  uint32_t size;
  uint32_t majorVersion;
  uint32_t minorVersion;
  uint32_t buildNumber;
  uint32_t platformId;
  char16_t servicePack[128];
};
static_assert(sizeof(ConfigServerOsVersion) == 276, "OS record is 276 bytes");
static_assert(offsetof(ConfigServerOsVersion, majorVersion) == 4 && offsetof(ConfigServerOsVersion, platformId) == 16,
              "OS record layout");

#define CONFIG_SERVER_NAME_CHARS 260
#define CONFIG_SERVER_INFO_BYTES 512
#define CONFIG_SERVER_LINK_BLOCK_BYTES 514

extern "C" {
// Every call answers 0 on success, except "QMGetServerType", which answers the server type
// in its low byte. The server type travels as a 32-bit number.
typedef uint32_t (*QmRegFileGetSizeFn)(uint64_t connection, uint32_t type, const char *source, uint32_t kind,
                                       const char *serverPrinter, uint32_t *size);
typedef uint32_t (*QmRegFileGetDataFn)(uint64_t connection, uint32_t type, const char *source, uint32_t kind,
                                       const char *serverPrinter, void *buffer, uint32_t size);
typedef uint32_t (*QmGetPrinterDataFn)(uint64_t connection, uint32_t type, const char *serverPrinter, const char *key,
                                       const char *value, uint32_t size, void *buffer);
typedef uint32_t (*QmGetPrinterDataSizeFn)(uint64_t connection, uint32_t type, const char *serverPrinter,
                                           const char *key, const char *value, uint32_t *size);
typedef uint32_t (*QmDevmodeFn)(uint64_t connection, uint32_t type, const char *serverPrinter, uint32_t size,
                                void *devmode);
typedef uint32_t (*QmDevmodeSizeFn)(uint64_t connection, uint32_t type, const char *serverPrinter, uint32_t *size);
typedef uint32_t (*QmSetDevmodeFn)(uint32_t type, const char16_t *printerName, const char16_t *libraryPath,
                                   const char *entryName, uint32_t reserved1, uint32_t reserved2);
typedef uint32_t (*QmSaveDevmodeClearFn)(uint32_t type, const char16_t *printerName);
typedef uint32_t (*QmGetDataFileFn)(uint64_t connection, uint32_t type, const char *source, const char *target,
                                    void *reserved1, void *reserved2, uint32_t size);
typedef uint32_t (*QmPrintConfigDisConnectFn)(uint64_t connection, uint8_t *linkBlock, uint32_t type);
typedef uint32_t (*QmPrintConfigConnectFn)(uint32_t type, uint64_t *connection, uint8_t *linkBlock);
typedef uint32_t (*QmPrintConfigConnectExFn)(uint32_t type, uint64_t *connection, uint8_t *linkBlock,
                                             uint8_t *serverInfo, uint32_t *out);
typedef uint32_t (*QmSaveInformationClearFn)(const char16_t *printerName, uint32_t type);
typedef uint32_t (*QmClientOsTypeFn)(uint64_t connection, uint32_t type, ConfigServerOsVersion *os);
typedef uint32_t (*QmGetServerTypeFn)(const char16_t *printerName, uint32_t nameBytes, uint32_t infoBytes,
                                      char16_t *serverPrinter, uint8_t *serverInfo);
}

// The binding of one use of the link: the fifteen entry points in export order, the module,
// what the server said and the work buffers of the transfers.
struct ConfigServerLink {
  QmRegFileGetSizeFn regFileGetSize;
  QmRegFileGetDataFn regFileGetData;
  QmGetPrinterDataFn getPrinterData;
  QmGetPrinterDataSizeFn getPrinterDataSize;
  QmDevmodeFn devmode;
  QmDevmodeSizeFn devmodeSize;
  QmSetDevmodeFn setDevmode;
  QmSaveDevmodeClearFn saveDevmodeClear;
  QmGetDataFileFn getDataFile;
  QmPrintConfigDisConnectFn disconnect;
  QmPrintConfigConnectFn connect;
  QmPrintConfigConnectExFn connectEx;
  QmSaveInformationClearFn saveInformationClear;
  QmClientOsTypeFn clientOsType;
  QmGetServerTypeFn getServerType;
  void *module;
  uint8_t serverType;
  char16_t serverPrinter[CONFIG_SERVER_NAME_CHARS];
  char serverPrinterAnsi[CONFIG_SERVER_NAME_CHARS];
  uint8_t serverInfo[CONFIG_SERVER_INFO_BYTES];
  uint8_t linkBlock[CONFIG_SERVER_LINK_BLOCK_BYTES];
  uint64_t connection;
  ConfigServerOsVersion os;
  char sourceAnsi[260];
  char targetAnsi[260];
  char16_t workPath1[260];
  char16_t workPath2[260];
};
static_assert(sizeof(ConfigServerLink) == 3784, "configuration-server link record is 3,784 bytes");
static_assert(offsetof(ConfigServerLink, getServerType) == 112 && offsetof(ConfigServerLink, module) == 120 &&
                  offsetof(ConfigServerLink, serverType) == 128 && offsetof(ConfigServerLink, serverPrinter) == 130 &&
                  offsetof(ConfigServerLink, serverPrinterAnsi) == 650 && offsetof(ConfigServerLink, serverInfo) == 910 &&
                  offsetof(ConfigServerLink, linkBlock) == 1422 && offsetof(ConfigServerLink, connection) == 1936 &&
                  offsetof(ConfigServerLink, os) == 1944 && offsetof(ConfigServerLink, sourceAnsi) == 2220 &&
                  offsetof(ConfigServerLink, workPath1) == 2740,
              "configuration-server link layout");

// ---- Toolbox-UI plug-in ("TBUIGetInterface", "TBUIDisposeInterface") ----
#define TOOLBOX_INTERFACE_VERSION 256u

// The page request of createPage.
struct ToolboxPageParams {
  uint32_t size;  // 40
  uint32_t reserved1;
  const char16_t *printerName;
  uint32_t mayChangeSettings;
  uint32_t colourMachine;
  uint32_t authenticationMode;
  uint16_t model1;
  uint16_t model2;
  uint16_t model3;
  uint16_t constant17;
  uint16_t constant1;
  uint16_t reserved2;
};
static_assert(sizeof(ToolboxPageParams) == 40, "toolbox page request is 40 bytes");
static_assert(offsetof(ToolboxPageParams, printerName) == 8 && offsetof(ToolboxPageParams, mayChangeSettings) == 16 &&
                  offsetof(ToolboxPageParams, colourMachine) == 20 &&
                  offsetof(ToolboxPageParams, authenticationMode) == 24 && offsetof(ToolboxPageParams, model1) == 28 &&
                  offsetof(ToolboxPageParams, model2) == 30 && offsetof(ToolboxPageParams, model3) == 32 &&
                  offsetof(ToolboxPageParams, constant17) == 34 && offsetof(ToolboxPageParams, constant1) == 36,
              "toolbox page request layout");

extern "C" {
typedef uint32_t (*ToolboxCreateFn)(void **instance);
typedef uint32_t (*ToolboxDestroyFn)(void *instance);
// 0: a property-sheet page handle was written.
typedef uint32_t (*ToolboxCreatePageFn)(ToolboxPageParams *params, void **page, void *instance);
}

struct ToolboxUiInterface {
  void *unused;  // never called
  ToolboxCreateFn create;
  ToolboxDestroyFn destroy;
  ToolboxCreatePageFn createPage;
};
static_assert(sizeof(ToolboxUiInterface) == 32, "four 8-byte slots");
static_assert(offsetof(ToolboxUiInterface, create) == 8 && offsetof(ToolboxUiInterface, destroy) == 16 &&
                  offsetof(ToolboxUiInterface, createPage) == 24,
              "toolbox table layout");

extern "C" {
// 0 and a table: success.
typedef uint32_t (*ToolboxGetInterfaceFn)(uint32_t version, ToolboxUiInterface **table);
typedef uint32_t (*ToolboxDisposeInterfaceFn)(ToolboxUiInterface *table);
}

// ---- UI-control plug-ins ("UICTRLGetInterface", "UICTRLDisposeInterface") ----
#define UICONTROL_INTERFACE_VERSION 256u
#define UICONTROL_FUNCTION_COPY_GUARD 1u
#define UICONTROL_FUNCTION_WATERMARK 2u

extern "C" {
// Nonzero and a handle: open.
typedef uint32_t (*UiControlOpenFn)(void *printer, void **handle);
typedef uint32_t (*UiControlCloseFn)(void *handle);
// Nonzero and a nonzero answer: the plug-in provides the function.
typedef uint32_t (*UiControlQueryFn)(void *handle, uint32_t function, uint32_t *answer);
}

struct UiControlInterface {
  void *unused[2];  // never called
  UiControlOpenFn open;
  UiControlCloseFn close;
  UiControlQueryFn query;
};
static_assert(sizeof(UiControlInterface) == 40, "five 8-byte slots");
static_assert(offsetof(UiControlInterface, open) == 16 && offsetof(UiControlInterface, close) == 24 &&
                  offsetof(UiControlInterface, query) == 32,
              "UI-control table layout");

extern "C" {
// Nonzero and a table: success (the opposite of the toolbox's convention).
typedef uint32_t (*UiControlGetInterfaceFn)(uint32_t version, UiControlInterface **table);
typedef uint32_t (*UiControlDisposeInterfaceFn)(UiControlInterface *table);
}
