// Checks of one page record on its own; the page walk adds the checks across records.
#pragma once

#include "pagestream/pagestream.h"

namespace pagestream {

// The record's length from its own fields, checked against the opcode's minimum, a
// multiple of 4 and the avail bytes left in the page.
bool RecordLength(const uint8_t *p, size_t avail, uint32_t *length, char *why, size_t whyN);

// Fills the typed view and checks the record's fields; false with why on a fault.
bool CheckRecord(const uint8_t *p, uint32_t length, Record *record, char *why, size_t whyN);

}  // namespace pagestream
