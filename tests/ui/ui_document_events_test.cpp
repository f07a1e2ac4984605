// STARTDOC's job-code prompt: asked of the stand-in plug-in only when the printer's
// authentication mode is set and the driver store's print method and API flag allow it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document_events.h"
#include "services/store_paths.h"
#include "ui_fixture.h"

namespace korvtest {
namespace {

class DocumentEventTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const std::string to = machine_.HostPath("drives/c/Windows/system32/spool/drivers/x64/3/QVZJC64.DLL");
    std::filesystem::remove(to);
    std::filesystem::copy_file(BuildPath("lib/libjobcode_plugin.so"), to);
    ASSERT_TRUE(BuildStorePathForPrinter(store_, 0, 0, handle_));
    std::string path;
    for (const WCHAR *c = store_; *c != 0; ++c) path.push_back(static_cast<char>(*c));
    std::filesystem::create_directories(std::filesystem::path(Host(path)).parent_path());
  }
  // Whether the plug-in was bound since the last call (its log is cleared).
  bool Prompted() {
    const std::string path = machine_.HostPath("drives/c/KorvStandIn/QVZJC64.log");
    std::ifstream in(path);
    bool bound = false;
    for (std::string line; std::getline(in, line);) bound = bound || line.rfind("JCGetInterface", 0) == 0;
    in.close();
    std::filesystem::remove(path);
    return bound;
  }
  WCHAR store_[MAX_PATH] = {};
};

TEST_F(DocumentEventTest, ThePromptIsAskedOnlyWhenEveryGateAllowsIt) {
  struct Case {
    const char *what;
    const char16_t *method;  // "PrnMethod", none: absent
    const char16_t *apiFlag; // "APIUseFlag", none: absent
    bool authentication;     // "AuthenticationMode" 1 in printer data, else absent
    bool prompted;
  };
  const Case cases[] = {
      {"every gate open", u"1", u"0", true, true},
      {"print method 5", u"5x", nullptr, true, false},
      {"print method 7", u"7", nullptr, true, false},
      {"API flag set", u"1", u"1", true, false},
      {"no authentication mode", nullptr, nullptr, false, false},
  };
  HDC dc = CreateDCW(nullptr, printer_.c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  for (const Case &c : cases) {
    EXPECT_TRUE(WritePrivateProfileStringW(printer_.c_str(), u"PrnMethod", c.method, store_)) << c.what;
    EXPECT_TRUE(WritePrivateProfileStringW(printer_.c_str(), u"APIUseFlag", c.apiFlag, store_)) << c.what;
    if (c.authentication) {
      DWORD one = 1;
      ASSERT_EQ(SetPrinterDataW(handle_, u"AuthenticationMode", REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4), 0u);
    } else {
      DeletePrinterDataW(handle_, u"AuthenticationMode");
    }
    Prompted();
    EXPECT_EQ(DrvDocumentEventBody(handle_, dc, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr), 1) << c.what;
    EXPECT_EQ(Prompted(), c.prompted) << c.what;
  }
  DeleteDC(dc);
}

}  // namespace
}  // namespace korvtest
