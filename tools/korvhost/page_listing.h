// The control rows of a template page as korvhost lists them (lookup page ID --controls).
#pragma once

#include "template_tables.h"

// One tab-separated line per control row of the page; answers 0.
int ShowPageControls(const Page *page);
