// The bounded record accessors: fields at odd offsets, little-endian; a text field read only
// within its bytes (a field without a NUL is over-long) and written cut and terminated.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "record_access.h"

TEST(RecordAccess, NumbersAtOddOffsetsAreLittleEndian) {
  uint8_t record[16] = {};
  PutRecordU32(record, 3, 0x11223344u);
  PutRecordU16(record, 9, 0xA1B2u);
  const uint8_t expected[16] = {0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0xB2, 0xA1, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(record, expected, sizeof record), 0);
  EXPECT_EQ(RecordU32(record, 3), 0x11223344u);
  EXPECT_EQ(RecordU16(record, 9), 0xA1B2u);
  EXPECT_EQ(RecordU32(record, 4), 0x00112233u);
}

TEST(RecordAccess, TextFieldsStayWithinTheirBytes) {
  struct Case {
    std::string bytes;  // the field's bytes exactly
    int32_t length;
  };
  const Case cases[] = {
      {std::string("abc\0xyz!", 8), 3}, {std::string("\0\0\0\0", 4), 0}, {"abcdefgh", -1}, {"a", -1}, {"", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    // A heap field of exactly its size: a read past it is seen by the address sanitizer.
    std::unique_ptr<uint8_t[]> field(new uint8_t[c.bytes.size() + 1]);
    std::memcpy(field.get() + 1, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(RecordTextLength(field.get(), 1, c.bytes.size()), c.length);
  }
  struct Put {
    const char *text;
    size_t n;
    std::string bytes;
  };
  const Put puts[] = {{"abc", 6, std::string("abc\0\0\0", 6)},
                      {"abcdef", 4, std::string("abc\0", 4)},
                      {"", 3, std::string("\0\0\0", 3)},
                      {nullptr, 2, std::string("\0\0", 2)}};
  for (const Put &p : puts) {
    SCOPED_TRACE(p.n);
    std::string record(p.n + 2, 'x');
    PutRecordText(record.data(), 1, p.n, p.text);
    EXPECT_EQ(record, "x" + p.bytes + "x");
  }
}
