// Bounded little-endian access to the status records a caller hands the settings API: fields
// sit at any offset, so each is copied (never cast); a char[n] text field is read only within
// its n bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint32_t RecordU32(const void *record, size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t *>(record) + offset, sizeof(v));
  return v;
}
inline void PutRecordU32(void *record, size_t offset, uint32_t v) {
  std::memcpy(static_cast<uint8_t *>(record) + offset, &v, sizeof(v));
}
inline uint16_t RecordU16(const void *record, size_t offset) {
  uint16_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t *>(record) + offset, sizeof(v));
  return v;
}
inline void PutRecordU16(void *record, size_t offset, uint16_t v) {
  std::memcpy(static_cast<uint8_t *>(record) + offset, &v, sizeof(v));
}

// The length of the text of a char[n] field, or -1 when its n bytes hold no NUL (an over-long
// text, which a set refuses).
inline int32_t RecordTextLength(const void *record, size_t offset, size_t n) {
  const uint8_t *field = static_cast<const uint8_t *>(record) + offset;
  const void *nul = n != 0 ? std::memchr(field, 0, n) : nullptr;
  return nul == nullptr ? -1 : static_cast<int32_t>(static_cast<const uint8_t *>(nul) - field);
}

// The text into a char[n] field: cut to n - 1 bytes, NUL-terminated, the rest zero-filled.
inline void PutRecordText(void *record, size_t offset, size_t n, const char *text) {
  if (n == 0) return;
  uint8_t *field = static_cast<uint8_t *>(record) + offset;
  std::memset(field, 0, n);
  size_t length = 0;
  while (text != nullptr && length + 1 < n && text[length] != 0) ++length;
  if (length != 0) std::memcpy(field, text, length);
}
