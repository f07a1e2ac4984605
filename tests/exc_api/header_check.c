/* The public header compiles as C11 on its own, with its size and offset checks. */
#include "korvexc.h"

int korvexc_header_check(void) { return (int)sizeof(KORVDRV_INIT_INFO); }
