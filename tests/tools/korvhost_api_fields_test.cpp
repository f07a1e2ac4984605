// korvhost's table of the status records' fields: every field lies inside its record with the
// width of its kind, no two names of a record match once case and underscores are dropped,
// and the values a field takes are those of its kind.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "api_fields.h"

namespace {

// Checks the field table and the three calls that use it: lookup by name, storing a value given as
// text, and printing a stored one. Folded reduces a name to lower case without underscores, so the
// table test can find two names of a record that a lookup could not tell apart. The value tests
// build fields of their own and place them in small buffers with known bytes around them, which
// shows a write or a read past the field.
std::string Folded(const char *name) {
  std::string folded;
  for (const char *c = name; *c != 0; ++c) {
    if (*c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  return folded;
}

TEST(KorvhostApiFields, EveryFieldLiesInItsRecordUnderANameOfItsOwn) {
  // Indexed by field.kind, so the two 32-bit kinds must be numbered 0 and 1 and the two 16-bit
  // kinds 2 and 3; text has no fixed width and is kept out of the lookup.
  const size_t kWidth[] = {4, 4, 2, 2};
  int records = 0;
  for (uint32_t id = 1; id <= 512; ++id) {
    const ApiRecordFields *record = FindApiRecordFields(id);
    if (record == nullptr) continue;
    SCOPED_TRACE(id);
    ++records;
    ASSERT_GE(record->count, 2u);
    EXPECT_STREQ(record->fields[0].name, "version");
    std::vector<std::string> names;
    for (uint32_t i = 0; i < record->count; ++i) {
      const ApiField &field = record->fields[i];
      SCOPED_TRACE(field.name);
      // A field may end exactly at the record's end but not beyond it.
      EXPECT_LE(field.offset + field.size, record->recordBytes);
      if (field.kind != API_FIELD_TEXT) {
        EXPECT_EQ(field.size, kWidth[field.kind]);
        // Numbers are aligned to their own width: a 4-byte field may start at 8 but not at 10.
        EXPECT_EQ(field.offset % field.size, 0u);
      } else {
        // Room for one character and its NUL, the least in which a text that is not empty can be
        // stored.
        EXPECT_GE(field.size, 2u);
      }
      // The name joins the list only after this loop, so it is compared with the earlier ones and
      // not with itself.
      for (const std::string &seen : names) EXPECT_NE(seen, Folded(field.name));
      names.push_back(Folded(field.name));
      // The address is compared, not the name: the lookup must lead back to this very entry, not
      // to an earlier one that matches too.
      EXPECT_EQ(FindApiField(*record, field.name), &field);
    }
  }
  // An exact count: adding or dropping a record among the ids 1 to 512 means changing it.
  EXPECT_EQ(records, 85);
  for (uint32_t id : {36u, 37u, 44u, 258u, 261u, 270u, 0u}) EXPECT_EQ(FindApiRecordFields(id), nullptr) << id;
}

TEST(KorvhostApiFields, NamesMatchWithoutCaseOrUnderscores) {
  const ApiRecordFields *duplex = FindApiRecordFields(15);
  ASSERT_NE(duplex, nullptr);
  struct Case {
    const char *name;
    int offset;  // -1: no field
  };
  // The first four names all fold to "marginodd". "margin" and "margin_odds" show that the whole
  // name must match, not just a beginning.
  const Case cases[] = {{"margin_odd", 8}, {"marginOdd", 8}, {"MARGIN_ODD", 8}, {"_margin__odd_", 8},
                        {"switch", 28},    {"margin", -1},   {"margin_odds", -1}, {"", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ApiField *field = FindApiField(*duplex, c.name);
    EXPECT_EQ(field == nullptr ? -1 : static_cast<int>(field->offset), c.offset);
  }
  const ApiRecordFields *job = FindApiRecordFields(10);
  ASSERT_NE(job, nullptr);
  const ApiField *user = FindApiField(*job, "user_id");
  ASSERT_NE(user, nullptr);
  EXPECT_STREQ(user->name, "userId");
}

// Each kind takes its range only; a refused value leaves the bytes alone.
TEST(KorvhostApiFields, ValuesFitTheirKindOrAreRefused) {
  struct Case {
    ApiFieldKind kind;
    uint16_t size;
    const char *value;
    bool ok;
    std::vector<uint8_t> bytes;  // the field's bytes after a good value
  };
  // The limits are tried from both sides: 65535 fits the unsigned 16-bit kind, 65536 does not.
  // Numbers are stored low byte first, so 0x102 gives 02 01 00 00. A text needs a byte for its
  // NUL: a field of 5 takes "abcd" and refuses "abcde", and a shorter text is filled up with
  // zeros.
  const Case cases[] = {
      {API_FIELD_U32, 4, "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF}},
      {API_FIELD_U32, 4, "0x102", true, {0x02, 0x01, 0, 0}},
      {API_FIELD_U32, 4, "4294967296", false, {}},
      {API_FIELD_U32, 4, "-1", false, {}},
      {API_FIELD_U32, 4, "12a", false, {}},
      {API_FIELD_U32, 4, "", false, {}},
      {API_FIELD_U32, 4, " 5", false, {}},
      {API_FIELD_I32, 4, "-2", true, {0xFE, 0xFF, 0xFF, 0xFF}},
      {API_FIELD_I32, 4, "2147483648", false, {}},
      {API_FIELD_I16, 2, "-32768", true, {0x00, 0x80}},
      {API_FIELD_I16, 2, "32768", false, {}},
      {API_FIELD_U16, 2, "65535", true, {0xFF, 0xFF}},
      {API_FIELD_U16, 2, "65536", false, {}},
      {API_FIELD_TEXT, 5, "abcd", true, {'a', 'b', 'c', 'd', 0}},
      {API_FIELD_TEXT, 5, "ab", true, {'a', 'b', 0, 0, 0}},
      {API_FIELD_TEXT, 5, "", true, {0, 0, 0, 0, 0}},
      {API_FIELD_TEXT, 5, "abcde", false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    // The field starts at offset 4 of the 16 bytes, so there are 0xEE bytes on both sides: with
    // size 5 it covers bytes 4 to 8, and bytes 3 and 9 must stay as they were.
    const ApiField field = {"f", 4, static_cast<uint8_t>(c.kind), c.size};
    std::vector<uint8_t> bytes(16, 0xEE);
    std::string error;
    EXPECT_EQ(PutApiField(field, c.value, bytes.data(), &error), c.ok);
    if (c.ok) {
      EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 4 + c.size), c.bytes);
      EXPECT_EQ(bytes[4 + c.size], 0xEE);
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(std::vector<uint8_t>(16, 0xEE), bytes);
    }
    EXPECT_EQ(bytes[3], 0xEE);
  }
}

TEST(KorvhostApiFields, TextsPrintQuotedWithinTheirField) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char *printed;
  };
  const Case cases[] = {{{'a', 'b', 0, 'x'}, "\"ab\""},
                        {{'a', 'b', 'c', 'd'}, "\"abcd\""},  // no NUL: ends at the field's end
                        {{'"', '\\', 0x0A, 0xE9}, "\"\\x22\\x5c\\x0a\\xe9\""},
                        {{0, 'a', 'b', 'c'}, "\"\""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.printed);
    std::vector<uint8_t> bytes = c.bytes;
    // A byte just behind the 4-byte field: "abcd" has no NUL, so reading too far would print the
    // Z.
    bytes.push_back('Z');
    const ApiField field = {"t", 0, API_FIELD_TEXT, 4};
    EXPECT_EQ(FormatApiField(field, bytes.data()), c.printed);
  }
  // Read low byte first, all four bytes are 4294967294 or -2; the 16-bit kinds take only FE FF,
  // which is 65534 or -2.
  const uint8_t number[] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(FormatApiField({"n", 0, API_FIELD_U32, 4}, number), "4294967294");
  EXPECT_EQ(FormatApiField({"n", 0, API_FIELD_I32, 4}, number), "-2");
  EXPECT_EQ(FormatApiField({"n", 0, API_FIELD_I16, 2}, number), "-2");
  EXPECT_EQ(FormatApiField({"n", 0, API_FIELD_U16, 2}, number), "65534");
}

}  // namespace
