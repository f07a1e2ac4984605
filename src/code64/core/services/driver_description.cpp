// The compiled-in driver description: identity, file names, versions, defaults of the
// public DEVMODE fields, custom-size limits and the model-name list.
#include <driver_description.h>
#include <driver_context.h>

static constexpr ModelNameEntry kModelEntries[] = {
    {KORV_MODEL_NAME, {3, 5, 1}, 0, 0},
};

static constexpr ModelNameList kModelList = {1, kModelEntries};

static constexpr DescriptionSlot Num(ULONGLONG value) { return DescriptionSlot{.value = value}; }
static constexpr DescriptionSlot Text(const WCHAR *text) { return DescriptionSlot{.text = text}; }

// Slots left at 0 are not read.
static constexpr DriverDescription kDescription = {{
    Num(0x401),              // 0 dmSpecVersion
    Num(0x400),              // 1 dmDriverVersion
    Text(u"QV7LW170.ini"),   // 2 per-user settings store
    Text(u"QV7RS124.DLL"),   // 3 spool module
    Num(0x7F03),             // 4 dmFields
    Num(999),                // 5 largest copy count
    Num(0), Num(0),          // 6, 7
    Num(90),                 // 8 landscape rotation
    Num(600),                // 9 resolution without a list
    Num(0),                  // 10
    Num(1), Num(9), Num(0), Num(0), Num(100), Num(1), Num(7),  // 11-17
    Num(600), Num(1), Num(1), Num(600), Num(3), Num(0),        // 18-23
    Text(u"A4"),             // 24 default paper name
    Num(1), Num(1), Num(1), Num(1),  // 25-28 ICM method, ICM intent, media type, dither type
    Num(0), Num(0), Num(0), Num(0),  // 29-32
    Num(0x76697270),         // 33 model tag "priv"
    Num(0),                  // 34
    Num(322),                // 35 DEVMODE version
    Num(93),                 // 36 machine id
    Num(0),                  // 37 driver type
    Num(600), Num(600),      // 38, 39 repair resolutions
    Num(0), Num(0), Num(0),  // 40-42 repair language, display language, display unit
    Num(0),                  // 43
    Num(0),                  // 44 repair printable-area extension
    Num(16),                 // 45 repair KORV version
    Num(0),                  // 46
    Text(u"01.00"), Text(u"01.00"),  // 47, 48 extension versions
    Text(u"JP"),             // 49 fallback model name
    Num(0),                  // 50
    Text(u"QV7LW172.ini"),   // 51 driver INI
    Num(0),                  // 52
    Text(u"QV7LW140.DLL"),   // 53 settings-API library
    Num(0),                  // 54
    Text(u"ZT620d64.dll"),   // 55 resource library for the model registry
    Num(0),                  // 56
    Text(u"9.00"),           // 57 driver version text
    Num(322),                // 58 DEVMODE version of the per-user check
    Num(4724), Num(20408), Num(6046), Num(28062),  // 59-62 custom paper limits, 1/1200 inch
    Text(u"QVINST.INI"),     // 63 installation INI
    DescriptionSlot{.models = &kModelList},        // 64 model-name list
}};

static_assert(kDescription.slot[DD_MODEL_LIST].models == &kModelList, "the model list is slot 64");
static_assert(kDescription.slot[DD_VERSION_TEXT].text[0] == u'9', "the version text is slot 57");
static_assert(kDescription.slot[DD_MACHINE_ID].value == 93, "the machine id is slot 36");
static_assert(kDescription.slot[DD_FREE_MIN_WIDTH].value == 4724, "custom limits start at slot 59");

// Which slots hold text (the model list is slot 64 alone).
static bool IsTextSlot(int slot) {
  switch (slot) {
    case DD_STORE_FILE: case DD_SPOOL_MODULE: case DD_PAPER_NAME: case DD_EXTENSION_VERSION_1:
    case DD_EXTENSION_VERSION_2: case DD_FALLBACK_MODEL: case DD_DRIVER_INI: case DD_SETTINGS_API_LIBRARY:
    case DD_RESOURCE_LIBRARY: case DD_VERSION_TEXT: case DD_INSTALL_INI:
      return true;
    default:
      return false;
  }
}

const DriverDescription *GetTemplateDriverDescription() { return &kDescription; }

const DriverDescription *GetContextDescription(const DriverContext *ctx) {
  return ctx != nullptr && ctx->description != nullptr ? ctx->description : &kDescription;
}

ULONGLONG GetDescriptionValue(const DriverDescription *description, int slot) {
  ULONGLONG value = 0;
  if (description != nullptr && slot >= 0 && slot < DD_MODEL_LIST && !IsTextSlot(slot))
    value = description->slot[slot].value;
  return value;
}

LPCWSTR GetDescriptionText(const DriverDescription *description, int slot) {
  LPCWSTR text = nullptr;
  if (description != nullptr && slot >= 0 && slot < DRIVER_DESCRIPTION_SLOTS && IsTextSlot(slot))
    text = description->slot[slot].text;
  return text;
}

const ModelNameList *GetDescriptionModelList(const DriverDescription *description) {
  return description != nullptr ? description->slot[DD_MODEL_LIST].models : nullptr;
}
