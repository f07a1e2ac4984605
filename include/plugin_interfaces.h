// Records exchanged with the maker's separately installed job-code plug-in: its two
// exports, the operation table of interface version 517, the transform table of version
// 642 and the driver-language record. Shared by the driver core and the stand-in modules
// the tests build, so every size and offset is pinned.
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
