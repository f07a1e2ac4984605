// The read-only template context: the shared tables every context copies or
// points at, with empty handles and a zero-filled work area.
#include "context/template_context.h"

#include "context/core_links.h"
#include "driver_description.h"
#include "settings_item.h"
#include "template_tables.h"

static WorkArea g_templateWork;  // zero-filled, never written

static DriverContext BuildTemplate() {
  InstallCoreLinks();  // every context is copied from here, so the links are in place first
  DriverContext tmpl{};
  // The template tables are read-only; the context members are non-const because
  // each context's copies are written. Nothing ever writes through the template.
  tmpl.items = const_cast<SettingItemTable *>(GetTemplateItemTable());
  tmpl.pages = const_cast<PageTable *>(GetTemplatePageTable());
  tmpl.ruleFeatures = GetTemplateRuleFeatureTable();
  tmpl.symbols = GetTemplateValueSymbolTable();
  tmpl.stringSymbols = GetTemplateStringSymbolTable();
  tmpl.alerts = GetTemplateAlertTable();
  tmpl.description = const_cast<DriverDescription *>(GetTemplateDriverDescription());
  tmpl.work = &g_templateWork;
  return tmpl;
}

const DriverContext *GetTemplateContext() {
  static const DriverContext tmpl = BuildTemplate();
  return &tmpl;
}
