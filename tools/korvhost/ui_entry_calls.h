// korvhost entry's calls beyond docprops: caps, query-print, document-event,
// printer-event, convert and upgrade.
#pragma once

bool IsUiEntryCall(const char *call);
// argv as entry has it: [0] "entry", [1] PRINTER, [2] CALL, then the call's arguments.
int RunUiEntryCall(int argc, char **argv);
