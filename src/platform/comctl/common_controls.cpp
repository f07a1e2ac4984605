// The trackbar, tab, tree and list-view classes of the common controls. They exist so
// templates may hold them; their messages are not modelled yet (DefWindowProc answers).
#include "platform/comctl.h"
#include "window/window_internal.h"

namespace korvplat {

void RegisterCommonControlClasses() {
  RegisterControlClass(TRACKBAR_CLASSW, DefWindowProcW, 0);
  RegisterControlClass(WC_TABCONTROLW, DefWindowProcW, 0);
  RegisterControlClass(WC_TREEVIEWW, DefWindowProcW, CS_DBLCLKS);
  RegisterControlClass(WC_LISTVIEWW, DefWindowProcW, CS_DBLCLKS);
  RegisterControlClass(u"msctls_updown32", DefWindowProcW, 0);
}

}  // namespace korvplat
