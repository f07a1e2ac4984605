// Stand-ins for the control families' operations until each family is built: each does
// nothing and answers 0.
#include "controls/control_families.h"

