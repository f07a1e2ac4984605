// Setting writes shared by the device-link services.
#include "devicelink/link_settings.h"

#include <settings_item.h>

// Resets one setting according to its item type: the four text types that IsTextItem knows get an
// empty string through SetItemString, and other types get 0 through WriteItemValue.
static bool IsTextItem(const SettingItem *item) {
  const DWORD type = ITEM_TYPE(item);
  return type == ITEM_TYPE_ANSI || type == ITEM_TYPE_WIDE || type == ITEM_TYPE_ANSI_TEXT ||
         type == ITEM_TYPE_WIDE_TEXT;
}

void ClearLinkSetting(DriverContext *ctx, DWORD settingId) {
  SettingItem *item = (ctx != nullptr && ctx->settings != nullptr) ? FindItemById(ctx, settingId) : nullptr;
  if (item != nullptr) {
    if (IsTextItem(item))
      SetItemString(ctx, item, u"");
    else
      WriteItemValue(ctx, item, 0);
  }
}
