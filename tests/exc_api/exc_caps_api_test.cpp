// The capability lists as a caller sees them: every capability asked without a buffer, then
// with one sized from that answer and followed by guard bytes, at several API levels; flags
// and values leave the buffer alone, lists stay inside their count and name slots end
// within their width.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "exc_api_fixture.h"

namespace {

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA5;

// How a capability answers with a buffer: entries of a list, the fixed buffer a value
// fills, or nothing written (flags and plain values).
struct Form {
  enum Kind { kUntouched, kList, kNames, kFixed } kind;
  size_t bytes;  // one entry, one name slot, or the fixed buffer
};

Form FormOf(int32_t id) {
  static const std::map<int32_t, Form> forms = {
      {2, {Form::kList, 4}},    {3, {Form::kNames, 24}},  {4, {Form::kList, 4}},    {5, {Form::kNames, 64}},
      {6, {Form::kList, 4}},    {7, {Form::kNames, 64}},  {10, {Form::kList, 4}},   {11, {Form::kNames, 64}},
      {12, {Form::kList, 8}},   {13, {Form::kFixed, 4}},  {14, {Form::kFixed, 4}},  {15, {Form::kList, 4}},
      {16, {Form::kNames, 64}}, {18, {Form::kList, 4}},   {20, {Form::kFixed, 4}},  {21, {Form::kFixed, 4}},
      {30, {Form::kList, 4}},   {32, {Form::kList, 4}},   {33, {Form::kNames, 64}}, {39, {Form::kList, 4}},
      {40, {Form::kList, 4}},   {41, {Form::kList, 4}},   {45, {Form::kList, 4}},   {47, {Form::kList, 4}},
      {54, {Form::kList, 4}},   {56, {Form::kList, 4}},   {61, {Form::kList, 4}},   {66, {Form::kList, 4}},
      {67, {Form::kList, 4}},   {75, {Form::kList, 4}},   {77, {Form::kList, 4}},   {85, {Form::kList, 4}},
      {86, {Form::kNames, 64}}, {92, {Form::kList, 4}},   {93, {Form::kList, 4}},   {103, {Form::kList, 4}},
      {104, {Form::kList, 4}},  {105, {Form::kList, 4}},  {106, {Form::kList, 4}},  {107, {Form::kList, 4}},
      {109, {Form::kList, 4}},  {124, {Form::kFixed, 8}}, {125, {Form::kFixed, 8}}, {127, {Form::kNames, 260}},
      {266, {Form::kList, 4}},  {267, {Form::kNames, 64}}, {268, {Form::kList, 4}}, {269, {Form::kNames, 64}},
      {271, {Form::kList, 4}},  {272, {Form::kNames, 64}}, {275, {Form::kList, 4}}, {277, {Form::kList, 4}},
      {278, {Form::kList, 4}},  {279, {Form::kNames, 64}}, {281, {Form::kList, 4}}, {282, {Form::kNames, 64}},
  };
  auto it = forms.find(id);
  return it == forms.end() ? Form{Form::kUntouched, 0} : it->second;
}

std::vector<int32_t> EveryCapabilityId() {
  std::vector<int32_t> ids;
  for (int32_t id = 1; id <= 127; ++id) ids.push_back(id);
  for (int32_t id = 257; id <= 282; ++id) ids.push_back(id);
  ids.push_back(0x30000);
  return ids;
}

class ExcCapsApiTest : public ExcApiTest {
 protected:
  void SetUp() override {
    ExcApiTest::SetUp();
    SetDriverLevelKey(u"16");
  }
  KORVDRV_HANDLE EnableAt(int32_t level) {
    const KORVDRV_HANDLE h = api_.enable(kPrinter);
    const KORVDRV_INIT_INFO info = {0, level};
    EXPECT_EQ(api_.init(1, &info), 1);
    return h;
  }
};

}  // namespace

TEST_F(ExcCapsApiTest, EveryCapabilityStaysInsideTheBufferItsCountSized) {
  for (int32_t level : {3, 6, 10, 16}) {
    SCOPED_TRACE(level);
    const KORVDRV_HANDLE h = EnableAt(level);
    ASSERT_NE(h, 0);
    int answered = 0;
    for (int32_t id : EveryCapabilityId()) {
      SCOPED_TRACE(id);
      const int32_t count = api_.getCaps(h, id, nullptr);
      if (count != 0) ++answered;
      const Form form = FormOf(id);
      size_t payload = 0;
      if (form.kind == Form::kFixed) payload = form.bytes;
      if ((form.kind == Form::kList || form.kind == Form::kNames) && count > 0)
        payload = static_cast<size_t>(count) * form.bytes;
      std::vector<uint8_t> buffer(payload + kGuardBytes, kGuard);
      const int32_t filled = api_.getCaps(h, id, buffer.data());
      EXPECT_EQ(filled, count);
      for (size_t i = payload; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kGuard) << "guard byte " << i - payload;
      if (form.kind == Form::kNames && filled > 0) {
        for (int32_t n = 0; n < filled; ++n) {
          const uint8_t *slot = buffer.data() + static_cast<size_t>(n) * form.bytes;
          EXPECT_NE(std::memchr(slot, 0, form.bytes), nullptr) << "name slot " << n << " has no NUL";
        }
      }
    }
    EXPECT_GT(answered, 0);
    EXPECT_EQ(api_.disable(h), 1);
  }
}

TEST_F(ExcCapsApiTest, TheSamplePrintersTraysPapersAndFixedFacts) {
  const KORVDRV_HANDLE h = EnableAt(16);
  ASSERT_NE(h, 0);
  // Trays and their names come in the same order, one name per tray.
  const int32_t trays = api_.getCaps(h, 2, nullptr);
  ASSERT_GT(trays, 0);
  EXPECT_EQ(api_.getCaps(h, 3, nullptr), trays);
  std::vector<char> names(static_cast<size_t>(trays) * 24);
  ASSERT_EQ(api_.getCaps(h, 3, names.data()), trays);
  std::vector<uint32_t> ids(static_cast<size_t>(trays));
  ASSERT_EQ(api_.getCaps(h, 2, ids.data()), trays);
  // The model's own trays are named by their options: the automatic tray and tray 1.
  int named = 0;
  for (int32_t i = 0; i < trays; ++i) {
    if (ids[static_cast<size_t>(i)] == 7 || ids[static_cast<size_t>(i)] == 1) {
      EXPECT_NE(names[static_cast<size_t>(i) * 24], 0) << "tray " << ids[static_cast<size_t>(i)];
      ++named;
    }
  }
  EXPECT_EQ(named, 2);
  // Papers: values, names and dimensions line up.
  const int32_t papers = api_.getCaps(h, 10, nullptr);
  ASSERT_GT(papers, 0);
  EXPECT_EQ(api_.getCaps(h, 11, nullptr), papers);
  EXPECT_EQ(api_.getCaps(h, 12, nullptr), papers);
  std::vector<uint32_t> sizes(static_cast<size_t>(papers) * 2);
  ASSERT_EQ(api_.getCaps(h, 12, sizes.data()), papers);
  for (int32_t i = 0; i < papers; ++i) EXPECT_GT(sizes[static_cast<size_t>(i) * 2], 0u);
  EXPECT_EQ(api_.getCaps(h, 1, nullptr), 1);
  EXPECT_EQ(api_.getCaps(h, 24, nullptr), 1);
  EXPECT_EQ(api_.getCaps(h, 17, nullptr), 999);  // the sample's copies range
  EXPECT_EQ(api_.disable(h), 1);
}
