// Fills the tables through which the lower parts of the core reach the ones above them
// (the platform services' links, the settings core's rule links, the rule evaluator's
// conditions and built-in functions). Run once per process,
// at process attach and before the first context is made.
#pragma once

void InstallCoreLinks();
