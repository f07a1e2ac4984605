// The feature type words of the model description, shared by its records and its lookups.
#pragma once

// Feature type words (the low 8 bits name the kind; PickPage, PickSlot and FontTbl
// are PickOne forms, Identity and TypeUnknown are flags above them).
#define FEATURE_TYPE_PICK_ONE 0x0001u
#define FEATURE_TYPE_PICK_MANY 0x0002u
#define FEATURE_TYPE_BOOLEAN 0x0004u
#define FEATURE_TYPE_NUMERIC 0x0008u
#define FEATURE_TYPE_STRING 0x0010u
