// The page tests' fixture: the sample printer's full user-interface context with its page
// table, the test's own extension module heard first, and a fixture page standing in for the
// context's pages; all handed back before the context is released.
#pragma once

#include <vector>

#include "context/context_create.h"
#include "extension_module.h"
#include "pages/page_seams.h"
#include "pages/page_setup.h"
#include "platform/windows.h"
#include "services/resource_libraries.h"
#include "template_tables.h"
#include "ui_fixture.h"

namespace korvtest {

class UiContextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    ctx_ = CreateContextFromDriverInfo(handle_, handle_, nullptr, CTX_MODE_UI, nullptr, nullptr);
    ASSERT_NE(ctx_, nullptr);
    SetupPageTable(ctx_, nullptr);
  }
  void TearDown() override {
    SetPageSeamsOverride(nullptr);
    KorvWinReset();  // the pages' windows go before the context they point to
    if (ctx_ != nullptr) {
      GiveBack();
      ReleaseContextWithMode(ctx_, CTX_RELEASE_DESTROY);
    }
    UiTest::TearDown();
  }
  // The context's own pages and modules put back.
  void GiveBack() {
    if (ownPages_ != nullptr) ctx_->pages = ownPages_;
    if (modulesSwapped_) ctx_->work->modules = ownModules_;
  }
  // The test's module heard first; the context's own modules after it, or none of them.
  void HearFirst(const ExtensionModule &module, bool keepOwn) {
    if (!modulesSwapped_) ownModules_ = ctx_->work->modules;
    modulesSwapped_ = true;
    modules_.assign(1, module);
    for (INT i = 0; keepOwn && ownModules_ != nullptr && i < ownModules_->count; ++i)
      modules_.push_back(ownModules_->modules[i]);
    table_ = ModuleTable{modules_.data(), static_cast<INT>(modules_.size())};
    ctx_->work->modules = &table_;
  }
  // The fixture page over controls_ made the context's only page.
  void UseOnlyPage(WORD pageId, HWND window) {
    page_ = Page{};
    page_.pageId = pageId;
    page_.controls = controls_.data();
    page_.controlCount = static_cast<SHORT>(controls_.size());
    page_.window = window;
    pages_ = PageTable{1, &page_};
    if (ownPages_ == nullptr) ownPages_ = ctx_->pages;
    ctx_->pages = &pages_;
  }

  DriverContext *ctx_ = nullptr;
  std::vector<Control> controls_;
  Page page_{};

  // The page made from its template under `parent` with the plain dialog `proc`, its
  // controls given their windows, kept in opened_ and made the active page; none when the
  // page or its window cannot be had.
  Page *OpenPlainPage(WORD pageId, HWND parent, DLGPROC proc) {
    Page *page = FindPageById(ctx_, pageId);
    if (page == nullptr) return nullptr;
    HWND window = CreateDialogParamW(GetLanguageResourceDll(ctx_), MAKEINTRESOURCEW(pageId), parent, proc, 0);
    if (window == nullptr) return nullptr;
    page->window = window;
    for (SHORT i = 0; i < page->controlCount; ++i) page->controls[i].window = GetDlgItem(window, page->controls[i].dlgItemId);
    opened_.push_back(page);
    ctx_->activePageId = pageId;
    return page;
  }
  // The opened pages let go of their windows, before the windows are destroyed.
  void ForgetPageWindows() {
    for (Page *page : opened_) {
      page->window = nullptr;
      for (SHORT i = 0; i < page->controlCount; ++i) page->controls[i].window = nullptr;
    }
  }

  std::vector<Page *> opened_;
 private:
  PageTable *ownPages_ = nullptr;
  ModuleTable *ownModules_ = nullptr;
  bool modulesSwapped_ = false;
  std::vector<ExtensionModule> modules_;
  ModuleTable table_{};
  PageTable pages_{};
};

}  // namespace korvtest
