// DevQueryPrintEx as the spooler calls it before a job prints: the job's DEVMODE merged and
// its paper matched to one of the spooler's forms, written back into the job's DEVMODE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_library_fixture.h"

namespace korvtest {
namespace {

// These tests call the library's DevQueryPrintEx on a DEVMODE that the driver itself wrote, after
// altering its paper fields. Set-up resolves the export and takes A4's position and size from the
// live form list, so expectations follow the spooler's own forms rather than constants. Query
// wraps the DEVMODE bytes in a record without copying them, which lets a test read the merged
// result from the same vector it passed in.
class UiQueryPrintTest : public UiLibraryTest {
 protected:
  void SetUp() override {
    UiLibraryTest::SetUp();
    query_ = Export<PFN_DevQueryPrintEx>("DevQueryPrintEx");
    ASSERT_NE(query_, nullptr);
    // The form list as the spooler gives it: A4's position and size.
    DWORD needed = 0, count = 0;
    // The result goes unchecked because a null buffer is expected to fail; this call only fetches
    // the byte count for the second one.
    EnumFormsW(printer_handle_, 1, nullptr, 0, &needed, &count);
    forms_.resize(needed);
    ASSERT_TRUE(EnumFormsW(printer_handle_, 1, forms_.data(), needed, &needed, &count));
    const FORM_INFO_1W *forms = reinterpret_cast<const FORM_INFO_1W *>(forms_.data());
    form_count_ = count;
    for (DWORD i = 0; i < count; ++i)
      if (std::u16string(forms[i].pName) == u"A4") {
        // Form positions count from 1, so the first form gets 1 and 0 stays free to mean that A4
        // was not found.
        a4_position_ = static_cast<SHORT>(i + 1);
        // This copies the record but not its name, whose pointer still leads into forms_; that
        // buffer must not be resized afterwards.
        a4_ = forms[i];
      }
    ASSERT_NE(a4_position_, 0);
  }
  BOOL Query(std::vector<BYTE> &dm, WCHAR *error = nullptr, DWORD errorChars = 0) {
    DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, printer_handle_, reinterpret_cast<DEVMODEW *>(dm.data()),
                            error, errorChars, 0};
    return query_(&info);
  }
  PFN_DevQueryPrintEx query_ = nullptr;
  std::vector<BYTE> forms_;
  DWORD form_count_ = 0;
  SHORT a4_position_ = 0;
  FORM_INFO_1W a4_{};
};

TEST_F(UiQueryPrintTest, ACustomSizeNearAFormTakesItsNamePositionAndExactSize) {
  std::vector<BYTE> bytes = DriverDevmode();
  DEVMODEW *dm = reinterpret_cast<DEVMODEW *>(bytes.data());
  // With the form name flag cleared and the name wiped below, the size is what points to A4.
  dm->dmFields = (dm->dmFields & ~DM_FORMNAME) | DM_PAPERWIDTH | DM_PAPERLENGTH;
  // Lengths here are tenths of a millimetre: 2101 x 2971 is 210.1 x 297.1 mm, one tenth over A4
  // each way.
  dm->dmPaperWidth = 2101;
  dm->dmPaperLength = 2971;
  std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
  WCHAR error[16];
  for (WCHAR &c : error) c = u'#';
  EXPECT_TRUE(Query(bytes, error, 16));
  EXPECT_EQ(std::u16string(dm->dmFormName), u"A4");
  EXPECT_EQ(dm->dmPaperSize, a4_position_);
  // Form sizes are thousandths of a millimetre, so 210000 / 100 gives the 2100 that a DEVMODE
  // holds.
  EXPECT_EQ(dm->dmPaperWidth, a4_.Size.cx / 100);
  EXPECT_EQ(dm->dmPaperLength, a4_.Size.cy / 100);
  EXPECT_NE(dm->dmFields & DM_FORMNAME, 0u);
  for (WCHAR c : error) EXPECT_EQ(c, u'#');  // the error text is never written
}

TEST_F(UiQueryPrintTest, AFormNamedByIndexOrNameIsMatchedOnlyWhenItExists) {
  struct Case {
    const char *what;
    DWORD fields;
    SHORT paperSize;
    const char16_t *formName;
    bool matched;
  };
  const Case cases[] = {
      {"index of A4", DM_PAPERSIZE, 0, u"", true},
      {"index beyond the forms, no name", DM_PAPERSIZE, 0x7000, u"", false},
      {"name of A4", DM_FORMNAME, 0, u"A4", true},
      {"name in another case", DM_FORMNAME, 0, u"a4", false},
  };
  for (const Case &c : cases) {
    std::vector<BYTE> bytes = DriverDevmode();
    DEVMODEW *dm = reinterpret_cast<DEVMODEW *>(bytes.data());
    dm->dmFields = (dm->dmFields & ~(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME)) | c.fields;
    // A paperSize of 0 in the table stands for A4's position, which is known only at run time.
    dm->dmPaperSize = c.paperSize != 0 ? c.paperSize : a4_position_;
    dm->dmPaperWidth = 0;
    dm->dmPaperLength = 0;
    std::memset(dm->dmFormName, 0, sizeof dm->dmFormName);
    std::u16string(c.formName).copy(dm->dmFormName, CCHFORMNAME - 1);
    const std::vector<BYTE> before = bytes;
    EXPECT_TRUE(Query(bytes)) << c.what;
    if (c.matched) {
      EXPECT_EQ(std::u16string(dm->dmFormName), u"A4") << c.what;
      EXPECT_EQ(dm->dmPaperSize, a4_position_) << c.what;
      EXPECT_EQ(dm->dmPaperWidth, a4_.Size.cx / 100) << c.what;
      EXPECT_NE(dm->dmFields & DM_FORMNAME, 0u) << c.what;
    } else {
      // A form that is not found is no failure: the call still answers TRUE and must leave every
      // byte alone.
      EXPECT_EQ(bytes, before) << c.what;
    }
  }
}

TEST_F(UiQueryPrintTest, MissingRecordsAndForeignDevmodes) {
  EXPECT_FALSE(query_(nullptr));
  // A record without a DEVMODE is accepted, whereas a null record is refused.
  DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, printer_handle_, nullptr, nullptr, 0, 0};
  EXPECT_TRUE(query_(&info));
  // Another driver's DEVMODE merges (its private part is ignored) and is accepted.
  std::vector<BYTE> foreign = MakeForeignDevmode();
  EXPECT_TRUE(Query(foreign));
}

}  // namespace
}  // namespace korvtest
