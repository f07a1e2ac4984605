// Stand-ins for the control families' operations until each family is built: each does
// nothing and answers 0.
#include "controls/control_families.h"

// Not built yet: the issue that builds the graphic values and option pictures supplies it.
INT StepToNextAllowedValue(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the graphic values and option pictures supplies it.
void InvalidateGraphic(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the graphic values and option pictures supplies it.
void RefreshOptionPicture(DriverContext *, Page *, Control *) {
}

// Not built yet: the issue that builds the tab control and the tree of pages supplies it.
LONG_PTR FillTabControl(DriverContext *, Page *, Control *) {
  return 0;
}

// Not built yet: the issue that builds the tab control and the tree of pages supplies it.
INT OnTabSelChange(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the tab control and the tree of pages supplies it.
LONG_PTR FillPagesTree(DriverContext *, Page *, Control *) {
  return 0;
}

// Not built yet: the issue that builds the tab control and the tree of pages supplies it.
INT OnPagesTreeMessage(DriverContext *, Page *, Control *, UINT, WPARAM, LPARAM) {
  return 0;
}

// Not built yet: the issue that builds the graphic values and option pictures supplies it.
void PaintGraphicValue(DriverContext *, Page *, Control *) {}
