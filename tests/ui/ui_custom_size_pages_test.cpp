// The custom paper size module's page half over a fixture page 1017: the slot list filled
// with the ten labels and slot 0 loaded, a selection keeping the slot left and loading the
// one chosen, and an edit keeping the slot edited.
#include <string>
#include <vector>

#include "modules/custom_size_pages.h"
#include "modules/modules.h"
#include "persistence/free_size_slots.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "ui_context_fixture.h"

namespace korvtest {
namespace {

class CustomSizePagesTest : public UiContextTest {
 protected:
  void SetUp() override {
    UiContextTest::SetUp();
    if (HasFatalFailure()) return;
    window_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    list_ = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | LBS_HASSTRINGS, 0, 0, 100, 150, window_,
                            reinterpret_cast<HMENU>(2364), nullptr, nullptr);
    controls_.resize(2);
    controls_[0].dlgItemId = 2364;
    controls_[0].window = list_;
    controls_[1].dlgItemId = 2224;
    controls_[1].item = FindItemById(ctx_, kWdmFreeSizeWidth);
    UseOnlyPage(1017, window_);
    for (DWORD n = 0; n < FREE_SIZE_USER_SLOTS; ++n) ctx_->work->freeSizes[n].width = static_cast<LONG>(1000 + n);
  }
  int Send(Control *control, UINT message, WPARAM wParam) {
    return OnCustomSizePageCommand(ctx_, &page_, control, message, wParam, 0, nullptr);
  }
  ULONGLONG Width() { return GetSettingRaw(ctx_, kWdmFreeSizeWidth, nullptr); }
  HWND window_ = nullptr, list_ = nullptr;
};

TEST_F(CustomSizePagesTest, SlotListLoadsAndKeepsTheSlots) {
  ctx_->work->freeSizeCurrentSlot = 6;
  EXPECT_EQ(Send(&controls_[0], WM_INITDIALOG, 0), 1);
  ASSERT_EQ(SendMessageW(list_, LB_GETCOUNT, 0, 0), 10);
  for (LRESULT i = 0; i < 10; ++i) EXPECT_EQ(SendMessageW(list_, LB_GETITEMDATA, i, 0), 109 + i);
  EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ctx_->work->freeSizeCurrentSlot, 0);
  EXPECT_EQ(Width(), 1000u);
  // A second start keeps the ten rows.
  EXPECT_EQ(Send(&controls_[0], WM_INITDIALOG, 0), 1);
  EXPECT_EQ(SendMessageW(list_, LB_GETCOUNT, 0, 0), 10);

  SetSettingRaw(ctx_, kWdmFreeSizeWidth, 5555);  // slot 0 edited
  SendMessageW(list_, LB_SETCURSEL, 3, 0);
  EXPECT_EQ(Send(&controls_[0], WM_COMMAND, MAKEWPARAM(2364, LBN_SELCHANGE)), 1);
  EXPECT_EQ(ctx_->work->freeSizes[0].width, 5555) << "the slot left keeps its edits";
  EXPECT_EQ(ctx_->work->freeSizeCurrentSlot, 3);
  EXPECT_EQ(Width(), 1003u);

  SetSettingRaw(ctx_, kWdmFreeSizeWidth, 7777);
  EXPECT_EQ(Send(&controls_[1], WM_COMMAND, MAKEWPARAM(2224, EN_CHANGE)), 1);
  EXPECT_EQ(ctx_->work->freeSizes[3].width, 7777) << "an edit keeps the slot edited";
  EXPECT_EQ(Send(&controls_[1], WM_COMMAND, MAKEWPARAM(2224, EN_SETFOCUS)), 0);
  EXPECT_EQ(Send(&controls_[1], WM_COMMAND, MAKEWPARAM(2225, EN_CHANGE)), 0) << "another item's command";

  SendMessageW(list_, LB_SETCURSEL, 5, 0);
  EXPECT_EQ(Send(&controls_[0], WM_COMMAND, MAKEWPARAM(2364, LBN_KILLFOCUS)), 1);
  EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), 3) << "the current slot's row again";
}

}  // namespace
// The tray list keeps the selected row's slot; the default button goes through every slot and
// ends on the first row with its slot loaded.
TEST_F(CustomSizePagesTest, TrayAndDefaultKeepTheSlotsInStep) {
  Control tray{};
  tray.dlgItemId = 2217;
  Control reset{};
  reset.dlgItemId = 2227;
  EXPECT_EQ(Send(&controls_[0], WM_INITDIALOG, 0), 1);
  SendMessageW(list_, LB_SETCURSEL, 4, 0);
  SetSettingRaw(ctx_, kWdmFreeSizeWidth, 3333);
  EXPECT_EQ(Send(&tray, WM_COMMAND, MAKEWPARAM(2217, CBN_SELCHANGE)), 0) << "the tray's own command follows";
  EXPECT_EQ(ctx_->work->freeSizes[4].width, 3333) << "the selected row's slot";
  EXPECT_EQ(ctx_->work->freeSizes[0].width, 1000);

  SendMessageW(list_, LB_SETCURSEL, 6, 0);
  ctx_->work->freeSizeCurrentSlot = 6;
  EXPECT_EQ(Send(&reset, WM_COMMAND, MAKEWPARAM(2227, BN_CLICKED)), 1);
  EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ctx_->work->freeSizeCurrentSlot, 0);
  EXPECT_EQ(Width(), static_cast<ULONGLONG>(ctx_->work->freeSizes[0].width)) << "the first slot loaded";
}

// Dialog 1041: its tray, orientation and default items bring the inch copy in step with the
// stored size, but only while the copy is in force (inches, the fixed custom paper and the size
// typed in inches). The sample's dialog names its edits otherwise, so the page is made here.
class CustomSizeInputPageTest : public UiContextTest {};

TEST_F(CustomSizeInputPageTest, SyncItemsKeepTheInchCopyWhileInForce) {
  controls_.resize(3);
  controls_[0].dlgItemId = 2682;  // the shown length edit
  controls_[1].dlgItemId = 2689;  // the shown width edit
  controls_[2].dlgItemId = 2697;
  UseOnlyPage(1041, nullptr);
  for (bool inForce : {false, true}) {
    SetSettingRaw(ctx_, kQdmDspUnit, 1);
    SetSettingRaw(ctx_, kWdmDspUnit, 1);
    SetSettingRaw(ctx_, kDmPaperSize, 256);
    SetSettingRaw(ctx_, kWdmInputFreeSizeType, inForce ? 1 : 0);
    SetSettingRaw(ctx_, kQdmPaperFreeSizeLength, 13200);  // 11 x 8.5 inches in 1/1200 inch
    SetSettingRaw(ctx_, kQdmPaperFreeSizeWidth, 10200);
    SetSettingRaw(ctx_, kQdmPaperINCHLength, 0);
    SetSettingRaw(ctx_, kQdmPaperINCHWidth, 0);
    const WPARAM click = MAKEWPARAM(2697, BN_CLICKED);
    EXPECT_EQ(OnCustomSizePageCommand(ctx_, &page_, &controls_[2], WM_COMMAND, click, 0, nullptr), inForce ? 1 : 0);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmPaperINCHLength, nullptr), inForce ? 1100u : 0u);
    EXPECT_EQ(GetSettingRaw(ctx_, kQdmPaperINCHWidth, nullptr), inForce ? 850u : 0u);
  }
}

}  // namespace korvtest
