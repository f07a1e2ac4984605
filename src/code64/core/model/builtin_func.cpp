// The built-in function runner of rule actions and controls.
#include "model/builtin_func.h"

#include "context/extension_modules.h"
#include "settings_item.h"

void ReactToSettingChange(DriverContext *ctx, DWORD number) {
  // Not built yet: the per-user store and output-paper subsystem (settings persistence)
  // supplies the reactions to a changed setting; until then nothing follows the change.
  (void)ctx;
  (void)number;
}

void RunBuiltInFunc(DriverContext *ctx, DWORD number) {
  if (ctx == nullptr) return;
  const WORD function = static_cast<WORD>(number);
  switch (function) {
    case 1:
    case 3:
    case 4: ReactToSettingChange(ctx, function); break;
    case 2: AddChangeClass(ctx, BUILTIN_CHANGE_CLASS); break;
    default: SendModuleRequest(ctx, function); break;
  }
}
