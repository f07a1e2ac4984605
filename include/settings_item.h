// The settings item table: one record per numbered setting (where its value lives,
// its width and type, how it is stored, its key name and value translation), the
// lookups by id and rule feature, and the typed value access built on them.
#pragma once

#include "platform/win_types.h"

struct DriverContext;
struct SettingsBlock;
struct Control;

// One row of a value translation: raw value against logical value. A row whose
// logicalValue is 0 ends a half; 0xFFFF marks a raw value that may not be chosen.
struct ValueTranslation {
  DWORD rawValue;
  WORD logicalValue;
  WORD zero;
};
static_assert(sizeof(ValueTranslation) == 8, "ValueTranslation row is 8 bytes");
#define KORV_LOGICAL_NOT_CHOOSABLE 0xFFFFu

// Per-item data owned by a context (the pointed-at table and name are the template's).
struct ItemExtension {
  const ValueTranslation *translation;  // none when the item has no table
  const WCHAR *keyName;                 // none for nameless items
};
static_assert(sizeof(ItemExtension) == 16, "ItemExtension is two pointers");

// Layout word: bits 0-15 size, 16-23 zero, 24-29 type, 30-31 section.
#define ITEM_LAYOUT(size, type, section) \
  ((ULONGLONG)(size) | ((ULONGLONG)(type) << 24) | ((ULONGLONG)(section) << 30))
#define ITEM_SIZE(item) ((DWORD)((item)->layout & 0xFFFFu))
#define ITEM_TYPE(item) ((DWORD)(((item)->layout >> 24) & 0x3Fu))
#define ITEM_SECTION(item) ((DWORD)(((item)->layout >> 30) & 0x3u))

// Type codes.
#define ITEM_TYPE_INT8 1u
#define ITEM_TYPE_INT16 2u
#define ITEM_TYPE_UINT32_COUNTER 3u
#define ITEM_TYPE_UINT8 4u
#define ITEM_TYPE_UINT16 5u
#define ITEM_TYPE_UINT32 6u
#define ITEM_TYPE_ANSI 7u
#define ITEM_TYPE_WIDE 8u
#define ITEM_TYPE_BLOCK 9u
#define ITEM_TYPE_ANSI_TEXT 10u
#define ITEM_TYPE_WIDE_TEXT 11u
#define ITEM_TYPE_BLOCK2 12u
// Text types 13 to 15: read as text, though no item of this driver has them.
#define ITEM_TYPE_TEXT13 13u
#define ITEM_TYPE_TEXT14 14u
#define ITEM_TYPE_TEXT15 15u
#define ITEM_TYPE_BIT0 16u
#define ITEM_TYPE_BIT31 47u

// Marks: five 2-bit fields.
#define ITEM_MARK_CHANGED 0x001u
#define ITEM_MARK_CHANGED_MASK 0x003u
#define ITEM_MARK_PRESET 0x004u
#define ITEM_MARK_QUALITY 0x010u
#define ITEM_MARK_WATERMARK 0x040u
#define ITEM_MARK_TEMPLATE_MASK 0x3FFu  // the bits a context copy keeps

// uiFlags.
#define ITEM_UI_LENGTH_1200 0x80000000u   // a length in 1/1200 inch shown as a decimal
#define ITEM_UI_CHANGE_CLASS_MASK 0x011F0000u

// Store kinds.
#define ITEM_STORE_NEVER 0u
#define ITEM_STORE_WITH_SECTION 1u
#define ITEM_STORE_INI_KEY 2u

// One setting. All fields are unsigned 64-bit words or pointers, in this order.
struct SettingItem {
  ULONGLONG id;
  ULONGLONG featureIndex;  // rule-feature index naming the item, or 0
  ULONGLONG layout;
  ULONGLONG offset;        // byte offset inside the section
  ULONGLONG storeKind;
  const WCHAR *storeSection;
  const WCHAR *storeKey;
  ULONGLONG commandKind;
  ULONGLONG marks;
  ItemExtension *extension;
  ULONGLONG uiFlags;
};
static_assert(sizeof(SettingItem) == 88, "SettingItem is eleven 64-bit words");

struct SettingItemTable {
  WORD count;
  SettingItem *items;
};

// Number of items of the template table and its id ranges.
#define KORV_ITEM_COUNT 1992u
#define KORV_LAST_DENSE_ID 1558u
#define KORV_HIGH_ID_BASE 10000u
#define KORV_LAST_HIGH_ID 10434u

// ---- The template (read-only, shared by every context) ----

// The read-only template table (1,992 items, each with its template extension).
const SettingItemTable *GetTemplateItemTable(void);
// Fills a context item from a template item: every field copied, `extension`
// set to `ext` (which receives the template's translation and key name), marks
// kept to their low 10 bits, uiFlags 0.
void CopyTemplateItem(SettingItem *dst, ItemExtension *ext, const SettingItem *src);

// ---- Lookups ----

// The item with that id, or none. Dense ids by index.
SettingItem *FindItemById(DriverContext *ctx, DWORD id);
// The item a rule feature names: the item carrying that featureIndex, else the
// item of the rule-feature entry with that index; none for buttons and controls.
SettingItem *FindItemByFeature(DriverContext *ctx, DWORD featureIndex);
// The item's key name, or none when the id is not in the table.
const WCHAR *GetItemKeyName(DriverContext *ctx, DWORD id);

// ---- Addresses ----
BYTE *GetItemAddress(DriverContext *ctx, const SettingItem *item);
BYTE *GetOriginalItemAddress(DriverContext *ctx, const SettingItem *item);
BYTE *GetDefaultItemAddress(DriverContext *ctx, const SettingItem *item);
// Address of an item in any settings block (none when the item lies in no
// section or would not fit inside the block).
BYTE *GetItemAddressInBlock(SettingsBlock *block, const SettingItem *item);

// ---- Translation ----
ULONGLONG ToLogicalValue(DriverContext *ctx, const SettingItem *item, ULONGLONG raw);
ULONGLONG ToRawValue(DriverContext *ctx, const SettingItem *item, ULONGLONG logical);
// Whether ToRawValue's answer for the item depends on the value alone (not on other
// settings), so that it may be worked out once for every context.
BOOL IsRawValueFixed(const SettingItem *item);
BOOL HasLogicalValue(DriverContext *ctx, const SettingItem *item, ULONGLONG raw);
BOOL HasValueSubstitution(DWORD id);

// ---- Reads (raw) ----
ULONGLONG ReadItemValue(DriverContext *ctx, const SettingItem *item);
ULONGLONG ReadOriginalItemValue(DriverContext *ctx, const SettingItem *item);
ULONGLONG ReadDefaultItemValue(DriverContext *ctx, const SettingItem *item);
// Raw read of an item in any settings block (0 when it has no address there).
ULONGLONG ReadItemValueInBlock(SettingsBlock *block, const SettingItem *item);
ULONGLONG GetSettingRaw(DriverContext *ctx, DWORD id, SettingItem **outItem);
ULONGLONG GetOriginalSettingRaw(DriverContext *ctx, DWORD id, SettingItem **outItem);
ULONGLONG GetDefaultSettingRaw(DriverContext *ctx, DWORD id, SettingItem **outItem);

// ---- Reads (logical) ----
ULONGLONG GetItemValue(DriverContext *ctx, const SettingItem *item);
ULONGLONG GetSettingValue(DriverContext *ctx, DWORD id, SettingItem **outItem);
ULONGLONG GetSettingValueByFeature(DriverContext *ctx, DWORD featureIndex, SettingItem **outItem);
// The logical value of the item bound to a dialog control (0 without one).
ULONGLONG GetControlValue(DriverContext *ctx, const Control *control);

// ---- Writes ----
// Typed write into the current block with the bookkeeping (changed mark, dirty,
// scale follow-up, change class). Returns the change-class word when the item has
// change-class bits, else 0.
DWORD WriteItemValue(DriverContext *ctx, SettingItem *item, ULONGLONG raw);
void WriteOriginalItemValue(DriverContext *ctx, const SettingItem *item, ULONGLONG raw);
// Typed write into any settings block, no bookkeeping (nothing for no address).
void WriteItemValueInBlock(SettingsBlock *block, const SettingItem *item, ULONGLONG raw);
DWORD SetSettingRaw(DriverContext *ctx, DWORD id, ULONGLONG raw);
void SetOriginalSettingRaw(DriverContext *ctx, DWORD id, ULONGLONG raw);
DWORD SetItemValue(DriverContext *ctx, SettingItem *item, ULONGLONG logical);
DWORD SetSettingValue(DriverContext *ctx, DWORD id, ULONGLONG logical);
void SetSettingUnlessLocked(DWORD mode, DWORD id, ULONGLONG value, DriverContext *ctx);
DWORD SetControlValue(DriverContext *ctx, const Control *control, ULONGLONG logical);
// For a text item the value is a resource string id whose decorated text is stored;
// any other item gets the value as a logical value. An unknown id does nothing.
void SetSettingValueOrResourceText(DriverContext *ctx, DWORD id, ULONGLONG value);

// ---- Strings ----
// The item's text into `buffer` (at least `size` characters of the item): ANSI
// converted, UTF-16 copied, "wrong" for other types (cut to `size` characters).
// Returns the field's address.
BYTE *GetItemString(DriverContext *ctx, const SettingItem *item, WCHAR *buffer);
// Clears the field (with bookkeeping) and stores the text, cut to fit and
// terminated. Returns the field's address or none.
BYTE *SetItemString(DriverContext *ctx, SettingItem *item, const WCHAR *text);
// The same for the item of the control with that dialog item id (searched over all pages).
BYTE *GetControlString(DriverContext *ctx, DWORD dlgItemId, WCHAR *buffer);
BYTE *SetControlString(DriverContext *ctx, DWORD dlgItemId, const WCHAR *text);

// ---- Display text ----
// The settings summary's text for a rule feature's current value, in `size` characters
// (cut to fit, always terminated): by the model feature's kind an option's string, the
// on/off string, a number with its unit, the text; for a feature without a node the
// watermark kind or name, else the number.
void FormatSettingText(DriverContext *ctx, DWORD featureIndex, WCHAR *buffer, DWORD size);

// ---- Change classes and the store error code ----
DWORD AddChangeClass(DriverContext *ctx, DWORD bits);
DWORD GetChangeClass(DriverContext *ctx);
void ClearChangeClass(DriverContext *ctx, DWORD bits);
void SetContextLastError(DriverContext *ctx, DWORD code);
DWORD GetContextLastError(DriverContext *ctx);

// ---- Lock tests and small predicates ----
BOOL IsDefaultLocked(DriverContext *ctx);
BOOL IsTrayLocked(DriverContext *ctx);
BOOL IsMediaLocked(DriverContext *ctx);
BOOL IsNupLocked(DriverContext *ctx);
BOOL IsNupAllLocked(DriverContext *ctx);
BOOL IsDuplexLocked(DriverContext *ctx);
BOOL IsPrintTypeLocked(DriverContext *ctx);
BOOL IsResolutionLocked(DriverContext *ctx);
BOOL IsColorLocked(DriverContext *ctx);
BOOL HasAnyLockBit(DriverContext *ctx);
ULONGLONG GetLockInfo(DriverContext *ctx);
ULONGLONG GetCustomFuncSetting(DriverContext *ctx, DWORD id);
// Bits 0-2 for the user name, password and network key that are set (and asked
// for by `which`); 0 while authentication is off.
DWORD GetAuthStringsPresent(DriverContext *ctx, DWORD which);
// The driver's code of the process's ANSI character set (1-13), 0 when unknown.
DWORD GetAnsiCharsetCode(void);
void SetCharsetSetting(DriverContext *ctx, DWORD id);
// Bit 0: setting 613, bit 1: setting 614 := GetAnsiCharsetCode.
void SetAuthCharsets(DriverContext *ctx, DWORD which);
// qdmDriverID (684) := "DriverID" of the model's section of the driver INI, else 0.
void LoadDriverIdSetting(DriverContext *ctx);
// Kind 1: a name character (no quotation mark, no colon); kind 2: any printable
// character; backspace passes both. Characters 32-126 (32-255 in wide mode).
BOOL IsValidInputChar(DWORD ch, DWORD kind);

// ---- Behaviour flags ----
// Fills every context item's uiFlags (the page set-up of the user interface) and
// binds the controls of the context's pages to the context's items.
void AssignItemBehaviourFlags(DriverContext *ctx);
