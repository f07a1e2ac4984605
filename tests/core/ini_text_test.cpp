// In-memory INI text: section search, key lookups from the last position with
// one wrap, the last line without a line end, and appended key=value lines.
#include <cstring>
#include <string>

#include "services_fixture.h"
#include "services/ini_text.h"
#include "services/memory.h"

using korvtest::ServicesTest;

namespace {

// Loads `text` as an INI file of the machine into a buffer of exactly its size
// plus the NUL, so that a read past the end is caught by the address sanitizer.
class IniTextTest : public ServicesTest {
 protected:
  const char *Load(const std::string &text) {
    WriteHostFile("C:\\t\\file.ini", text);
    buffer_ = LoadIniFileBuffer(u"C:\\t\\file.ini", 0);
    return buffer_;
  }
  void TearDown() override {
    if (buffer_ != nullptr) FreeIniFileBuffer(buffer_);
    ServicesTest::TearDown();
  }
  std::u16string Get(LPCWSTR key, const char *body, DWORD *position, DWORD size = 32) {
    WCHAR out[64];
    std::memset(out, 0xAB, sizeof(out));
    GetIniBufferString(key, u"dflt", out, size, body, position);
    return std::u16string(out);
  }
  char *buffer_ = nullptr;
};

}  // namespace

TEST_F(IniTextTest, KeysFoundInAnyOrderWithOneWrap) {
  const char *buffer = Load("[Other]\r\nc=9\r\n[Main]\r\na=1\r\nb=2\r\nc=3\r\n[Next]\r\nd=4\r\n");
  ASSERT_NE(buffer, nullptr);
  const char *body = FindIniBufferSection(u"main", buffer);
  ASSERT_NE(body, nullptr);
  DWORD position = 0;
  EXPECT_EQ(Get(u"c", body, &position), u"3");
  EXPECT_EQ(position, (DWORD)std::strlen("a=1\r\nb=2\r\nc=3\r\n")) << "the line after c";
  EXPECT_EQ(Get(u"a", body, &position), u"1");
  EXPECT_EQ(Get(u"B", body, &position), u"2");
  // A key of another section is not found, even after the wrap.
  EXPECT_EQ(Get(u"d", body, &position), u"dflt");
  EXPECT_EQ(FindIniBufferSection(u"Missing", buffer), nullptr);
}

TEST_F(IniTextTest, LastLineWithoutLineEnd) {
  const char *buffer = Load("[S]\na=1\nb=2\nc=3");
  ASSERT_NE(buffer, nullptr);
  const char *body = FindIniBufferSection(u"S", buffer);
  ASSERT_NE(body, nullptr);
  DWORD position = 0;
  EXPECT_EQ(Get(u"b", body, &position), u"2");
  EXPECT_EQ(position, 8u) << "LF-only lines: the start of the line after b";
  EXPECT_EQ(Get(u"c", body, &position), u"3");
  EXPECT_EQ(position, 11u) << "the terminator, never past it";
  EXPECT_EQ(Get(u"a", body, &position), u"1");
  EXPECT_EQ(Get(u"c", body, &position), u"3");
}

TEST_F(IniTextTest, ValuesAreCutAndKeysMatchExactly) {
  const char *buffer = Load("[S]\r\n a=blank\r\nA=1\r\nlong=abcdefghij\r\nempty=\r\nnum=12abc\r\n");
  ASSERT_NE(buffer, nullptr);
  const char *body = FindIniBufferSection(u"S", buffer);
  DWORD position = 0;
  EXPECT_EQ(Get(u"a", body, &position), u"1") << "a blank before the key does not match";
  EXPECT_EQ(Get(u"long", body, &position, 5), u"abcd");
  EXPECT_EQ(GetIniBufferInt(u"num", -1, body, &position), 12);
  EXPECT_EQ(GetIniBufferInt(u"empty", -1, body, &position), -1);
  EXPECT_EQ(GetIniBufferInt(u"none", -7, body, &position), -7);
  // No section: the default, and the position restarts.
  position = 5;
  EXPECT_EQ(Get(u"a", nullptr, &position), u"dflt");
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(Get(u"a", body, nullptr), u"dflt");
}

TEST_F(IniTextTest, LoadNeedsADriveAndCreatesAMissingFile) {
  EXPECT_EQ(LoadIniFileBuffer(u"relative.ini", 0), nullptr);
  EXPECT_EQ(LoadIniFileBuffer(nullptr, 0), nullptr);
  std::filesystem::create_directories(Host("C:\\t"));
  char *empty = LoadIniFileBuffer(u"C:\\t\\new.ini", 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);
  EXPECT_EQ(FindIniBufferSection(u"S", empty), nullptr);
  FreeIniFileBuffer(empty);
  EXPECT_TRUE(std::filesystem::exists(Host("C:\\t\\new.ini")));
  EXPECT_EQ(LoadIniFileBuffer(u"C:\\t\\new.ini", 1), nullptr) << "a small file with the size flag";
}

TEST(IniTextAppend, LinesAndTheirRoom) {
  char buffer[32];
  std::memset(buffer, 0, sizeof(buffer));
  DWORD length = 0;
  EXPECT_TRUE(AppendIniBufferLine(&length, u"Key", u"Value", buffer, sizeof(buffer)));
  EXPECT_TRUE(AppendIniBufferLine(&length, u"Empty", u"", buffer, sizeof(buffer)));
  EXPECT_TRUE(AppendIniBufferLine(&length, u"", u"ignored", buffer, sizeof(buffer)));
  EXPECT_EQ(std::string(buffer, length), "Key=Value\r\nEmpty=\r\n");
  EXPECT_FALSE(AppendIniBufferLine(&length, u"Another", u"toolong", buffer, sizeof(buffer)));
  EXPECT_EQ(length, 19u) << "a line that does not fit appends nothing";
  EXPECT_FALSE(AppendIniBufferLine(&length, u"k", nullptr, buffer, sizeof(buffer)));
}

// "key=value\r\n" takes 11 bytes and its NUL one more: every buffer from 12 bytes
// up takes the line, a smaller one takes nothing, and no byte past the room is touched.
TEST(IniTextAppend, LineFitsExactlyTheBytesItTakes) {
  for (DWORD capacity = 8; capacity <= 24; ++capacity) {
    char buffer[32];
    std::memset(buffer, '#', sizeof(buffer));
    DWORD length = 0;
    BOOL ok = AppendIniBufferLine(&length, u"key", u"value", buffer, capacity);
    EXPECT_EQ(ok, capacity >= 12 ? TRUE : FALSE) << capacity;
    if (ok) {
      EXPECT_EQ(std::string(buffer, length + 1), std::string("key=value\r\n", 12)) << capacity;
    }
    EXPECT_EQ(length, ok ? 11u : 0u) << capacity;
    for (DWORD i = capacity; i < sizeof(buffer); ++i) ASSERT_EQ(buffer[i], '#') << capacity << " byte " << i;
  }
  // Appending after text already there: the room left is what counts.
  char buffer[24];
  std::memset(buffer, '#', sizeof(buffer));
  DWORD length = 0;
  ASSERT_TRUE(AppendIniBufferLine(&length, u"a", u"b", buffer, 6));
  EXPECT_EQ(length, 5u);
  EXPECT_FALSE(AppendIniBufferLine(&length, u"c", u"", buffer, 9));
  EXPECT_TRUE(AppendIniBufferLine(&length, u"c", u"", buffer, 10));
  EXPECT_EQ(std::string(buffer, length + 1), std::string("a=b\r\nc=\r\n", 10));
}

TEST(IniTextAppend, EscapeSectionName) {
  std::u16string text = u"[x] Printer [A]";
  EXPECT_EQ(std::u16string(EscapeSectionName(text.data())), u",x, Printer ,A,");
  EXPECT_EQ(EscapeSectionName(nullptr), nullptr);
}
