// korvhost's view of the pages' control rows: the row listing of lookup page --controls.
#include <cstdio>
#include <string>

#include "host_text.h"
#include "page_listing.h"
#include "settings_item.h"

static const char *TypeName(WORD typeCode) {
  switch (typeCode) {
    case 0: return "plain";
    case 1: return "label";
    case 2: return "picture";
    case 21: return "button";
    case 22: return "check box";
    case 41: return "radio button";
    case 42: return "list";
    case 43: return "drop-down list";
    case 47: return "owner-drawn list";
    case 48: return "owner-drawn drop-down";
    case 49: return "check list";
    case 50: return "icon list";
    case 61: return "text edit";
    case 63: return "numeric edit";
    case 81: return "spin";
    case 82: return "scroll bar";
    case 84: return "colour bar";
    default: return "other";
  }
}

int ShowPageControls(const Page *page) {
  for (int i = 0; page != nullptr && page->controls != nullptr && i < page->controlCount; ++i) {
    const Control &c = page->controls[i];
    const RuleFeature *feature = FindRuleFeatureByIndex(static_cast<DWORD>(c.controlId));
    std::string key = "-";
    if (c.item != nullptr && c.item->extension != nullptr && c.item->extension->keyName != nullptr)
      key = HostUtf8(c.item->extension->keyName);
    ControlRowSources sources{"", "", "", ""};
    GetControlRowSources(&c, &sources);
    std::printf("control\t%d\t%s\tdlg\t%u\ttype\t%u %s\tsetting\t%u\t%s\tlink\t%d\textra\t", c.controlId,
                feature != nullptr ? feature->name : "?", static_cast<unsigned>(c.dlgItemId),
                static_cast<unsigned>(c.typeCode), TypeName(c.typeCode),
                c.item != nullptr ? static_cast<unsigned>(c.item->id) : 0u, key.c_str(), c.linkId);
    if (c.extra == nullptr) std::printf("-");
    else if (c.typeCode == 49) std::printf("setting list");
    else std::printf("tag %u", static_cast<unsigned>(c.extra[0]));
    std::printf("\tflags\t0x%X\tsources\tid: %s; type: %s", static_cast<unsigned>(c.flags), sources.dlgItemId,
                sources.typeCode);
    if (sources.linkId[0] != 0) std::printf("; link: %s", sources.linkId);
    if (sources.extra[0] != 0) std::printf("; extra: %s", sources.extra);
    if (c.flags & 0x80000000u) std::printf("; flags: length setting");
    std::printf("\n");
  }
  return 0;
}

