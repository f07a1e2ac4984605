// The fields of the settings API's status records by name, as korvhost api shows and sets
// them: one row per field {name, offset, kind, size}, one field list per status id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum ApiFieldKind : uint8_t {
  API_FIELD_U32 = 0,
  API_FIELD_I32 = 1,
  API_FIELD_U16 = 2,
  API_FIELD_I16 = 3,
  API_FIELD_TEXT = 4,  // char[size], NUL-ended within the array
};

struct ApiField {
  const char *name;
  uint16_t offset;
  uint8_t kind;   // ApiFieldKind
  uint16_t size;  // bytes
};

struct ApiRecordFields {
  uint32_t statusId;
  uint32_t recordBytes;  // the largest version's size
  const ApiField *fields;
  uint32_t count;
};

// The fields of a status's record; nullptr for a status without a record (36, 37, 44, 258-261).
const ApiRecordFields *FindApiRecordFields(uint32_t statusId);

// The field of `record` called `name`: case and underscores are not significant, so the
// header's "marginOdd" and "margin_odd" name the same field. nullptr when it has none.
const ApiField *FindApiField(const ApiRecordFields &record, const char *name);

// Writes the text `value` into the field of `bytes` (a buffer at least offset + size long).
// False with `error` saying why when the value does not fit the field's kind.
bool PutApiField(const ApiField &field, const char *value, uint8_t *bytes, std::string *error);

// The field's value in `bytes` as korvhost prints it: a number, or a quoted text with
// \xNN for bytes outside printable ASCII (a text without its NUL ends at the field's end).
std::string FormatApiField(const ApiField &field, const uint8_t *bytes);
