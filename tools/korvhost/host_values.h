// Numbers given on korvhost's command line: plain numbers and flag words, and a setting's
// value checked against what the setting can hold.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "settings_item.h"

// A whole number in decimal or 0x hex from 0 to `most`; false when the text is not one.
bool HostParseNumber(const char *text, unsigned long long most, unsigned long long *value);
bool HostParseDword(const char *text, DWORD *value);

// Texts, 8-bit or wide, and byte blocks: the settings given as text rather than a number.
bool HostIsTextSetting(const SettingItem *item);

// The raw value of a number setting from a decimal or 0x hex text that fits it: a bit 0 or
// 1, an N-bit field -2^(N-1) to 2^N - 1 when signed, else 0 to 2^N - 1. False, with a
// sentence naming `key` and the range in `why`, when it does not fit or is not a number.
bool HostSettingNumber(const SettingItem *item, const char *key, const char *text, ULONGLONG *raw, std::string *why);

// Sets each "KEY=VALUE" of `pairs` (a setting's key name, a number that fits it) in the
// context; 1, with the reason on standard error under `command`, at the first that is not
// KEY=VALUE, names no setting or does not fit; else 0.
int HostApplySettings(const char *command, DriverContext *ctx, const std::vector<std::string> &pairs);
