// Every value the user sets in a page: written to the control's setting, checked against the
// control's rule feature (Alert, conflict box, the user's answer or a roll-back), followed by
// the feature's Transact, its built-in function and the preset selection's follow-up.
#pragma once

#include "driver_context.h"
#include "platform/windows.h"
#include "settings/control_events.h"
#include "template_tables.h"

struct RuleAlertEntry;


// The control type whose conflict box waits until the edit has finished.
#define CONTROL_TYPE_NUMERIC_EDIT 63u

// As ApplyControlChange with setFirst = 1: the control types call it with the user's value.
INT ChangeControlValue(DriverContext *ctx, Page *page, Control *control, ULONGLONG value);
// The user's answer to the first Alert of the feature that fires now, 0 when none fires.
INT ShowRuleAlert(DriverContext *ctx, Page *page, const void *feature);
