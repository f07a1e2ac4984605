// korvhost first-run, install-presets, condition and refresh: a printer's first-run
// section and what it would apply, the default bundle's installation into the printer's
// lists, the condition groups of an installed preset and the store refresh.
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/context_create.h"
#include "context/process_attach.h"
#include "host_command.h"
#include "host_errors.h"
#include "host_context.h"
#include "host_text.h"
#include "model/feature_lookup.h"
#include "persistence/first_run.h"
#include "persistence/preset_install.h"
#include "persistence/preset_refresh.h"
#include "persistence/store_migration.h"
#include "persistence/user_presets.h"
#include "persistence/user_store.h"
#include "platform/windows.h"
#include "services/data_folders.h"
#include "services/file_locations.h"
#include "services/ini_access.h"
#include "services/store_paths.h"
#include "settings/generated/setting_ids.h"
#include "settings_item.h"
#include "template_tables.h"

// All four commands here open their printer context with this one kind.
#define INSTALL_CONTEXT_KIND 1u
// The condition command falls back on this name when it gets no PRINTER argument.
#define SAMPLE_PRINTER "KORV Sample Laser"

namespace {

// Tells a missing key from an empty one. The default handed to the read is the single character
// U+0001, so getting exactly that back means the key is not there. "Key=" with nothing after it
// prints as a pair of quotes, an absent key as (missing). The quotes also make leading and
// trailing blanks visible.
std::string IniText(LPCWSTR file, LPCWSTR section, LPCWSTR key) {
  WCHAR value[PRESET_PATH_CHARS] = {};
  ReadIniString(section, key, u"\x01", value, PRESET_PATH_CHARS, file);
  if (value[0] == 1 && value[1] == 0) return "(missing)";
  std::string text = "\"";
  text.append(HostUtf8(value));
  text.push_back('"');
  return text;
}

// The counts come from the driver's own functions, but names and paths are read straight from the
// store. An entry that is counted but has no key therefore shows up as (missing) instead of being
// left out.
void PrintLists(DriverContext *ctx) {
  LPCWSTR store = GetUserStorePath(ctx);
  LPCWSTR section = GetStoreSectionName(ctx);
  DWORD count = GetPresetCount(ctx);
  std::printf("presets (%u):\n", static_cast<unsigned>(count));
  for (DWORD n = 0; n < count; ++n) {
    WCHAR path[PRESET_KEY_CHARS], name[PRESET_KEY_CHARS];
    // Both keys are built from the same index n, so the name and the file on one output line
    // belong to one entry.
    FormatPresetKey(path, PRESET_KEY_CHARS, n, PRESET_KEY_PATH);
    FormatPresetKey(name, PRESET_KEY_CHARS, n, PRESET_KEY_NAME);
    std::printf("  %2u %s file %s\n", static_cast<unsigned>(n), IniText(store, section, name).c_str(),
                IniText(store, section, path).c_str());
  }
  DWORD qualities = GetQualityCount(ctx);
  std::printf("quality entries (%u):\n", static_cast<unsigned>(qualities));
  for (DWORD n = 0; n < qualities; ++n) {
    WCHAR path[PRESET_KEY_CHARS], name[PRESET_KEY_CHARS];
    // The last argument picks the key: 0 gives the one printed as the file, 1 the one printed as
    // the name. No buffer length is passed, unlike FormatPresetKey, so the arrays must be large
    // enough for what is written.
    FormatQualityNameKey(path, n, 0);
    FormatQualityNameKey(name, n, 1);
    std::printf("  %2u %s file %s\n", static_cast<unsigned>(n), IniText(store, section, name).c_str(),
                IniText(store, section, path).c_str());
  }
}

// Prints the stored keys as they are, then repeats the decision between a pending section and
// derived defaults. It only reads the first-run file itself; the derived values land in the work
// area of this context.
int RunFirstRun(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("first-run", argv[1], INSTALL_CONTEXT_KIND, [](DriverContext *ctx) {
    WCHAR path[MAX_PATH];
    GetFirstRunIniPath(ctx, path, MAX_PATH);
    LPCWSTR section = GetStoreSectionName(ctx);
    std::printf("first-run file: %s\nsection: [%s]\n", HostUtf8(path).c_str(), HostUtf8(section).c_str());
    static const char16_t *const kKeys[] = {FIRST_RUN_KEY_LANGUAGE,      FIRST_RUN_KEY_PAPER,
                                            FIRST_RUN_KEY_UNIT,          FIRST_RUN_KEY_USER_CODE,
                                            FIRST_RUN_KEY_USER_CODE_FIXED, FIRST_RUN_KEY_USER_CODE_STRING,
                                            FIRST_RUN_KEY_DONE};
    for (const char16_t *key : kKeys)
      std::printf("  %s = %s\n", HostUtf8(key).c_str(), IniText(path, section, key).c_str());
    // 0x7FFF is the default for both reads and stands for a missing key. A missing done key is
    // thus not 0 and does not count as pending.
    UINT done = ReadIniInt(section, FIRST_RUN_KEY_DONE, 0x7FFF, path);
    UINT language = ReadIniInt(section, FIRST_RUN_KEY_LANGUAGE, 0x7FFF, path);
    WorkArea *work = ctx->work;
    // Pending needs a done value of 0 and a language that is present. Done 0 with language 1 takes
    // this branch; done 1, or done 0 without a language, goes to the derived defaults.
    if (done == 0 && language != 0x7FFF) {
      // Paper, unit and user code fall back to 0 when their keys are missing, so a 0 here may be
      // either stored or assumed. The raw listing above tells which.
      std::printf("pending: the next context takes language %u, paper %u, unit %u, user code %u\n",
                  static_cast<unsigned>(language), ReadIniInt(section, FIRST_RUN_KEY_PAPER, 0, path),
                  ReadIniInt(section, FIRST_RUN_KEY_UNIT, 0, path), ReadIniInt(section, FIRST_RUN_KEY_USER_CODE, 0, path));
    } else {
      // Has to run before the print below, which reads the firstRun fields from the work area. The
      // pending branch does not call it and prints from the file instead.
      DeriveFirstRunDefaults(section, ctx);
      std::printf("nothing pending: derived language %u, paper %u, unit %u\n", work->firstRunLanguage,
                  work->firstRunPaper, work->firstRunUnit);
    }
    // Only the country code is looked up. Paper 9 is fixed text in the message and does not change
    // with the printer or the locale.
    std::printf("locale country code %u; this driver type ends with paper 9 (A4)\n",
                static_cast<unsigned>(GetLocaleCountryCode(ctx)));
    return 0;
  });
}

// Checks FLAGS and the bundle path before any context is opened, so a bad argument ends the
// command with nothing installed.
int RunInstallPresets(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  DWORD flags = INSTALL_REGISTER;
  if (argc > 3) {
    char *end = nullptr;
    // Base 0 lets the prefix choose the number system: "0x41" is 65, "65" is 65 and "010" is 8.
    unsigned long value = std::strtoul(argv[3], &end, 0);
    // An unmoved end pointer means no digits were found, and a character left at end means
    // trailing text, as in "12x". The upper limit keeps the cast to DWORD from dropping bits where
    // unsigned long is wider than 32 bits.
    if (end == argv[3] || *end != 0 || value > 0xFFFFFFFFul)
      return HostUsageError("install-presets", "FLAGS \"%s\" is not a number (e.g. 0x41)", argv[3]);
    flags = static_cast<DWORD>(value);
  }
  std::u16string bundle = HostWide(argv[2]);
  if (GetFileAttributesW(bundle.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "korvhost install-presets: no bundle \"%s\" on the machine (%s)\n", argv[2],
                 HostLastErrorText().c_str());
    return 1;
  }
  return WithFullPrinterContext("install-presets", argv[1], INSTALL_CONTEXT_KIND, [&](DriverContext *ctx) {
    LPCWSTR language = GetStoreLanguageCode(ctx);
    // Both results are stored before either is tested, so the quality files are still installed
    // when the presets fail.
    BOOL presets = InstallDefaultPresets(bundle.c_str(), language, flags, ctx, 0, nullptr);
    BOOL qualities = InstallDefaultQualityFiles(bundle.c_str(), language, flags, ctx);
    std::printf("bundle %s, language [%s], flags 0x%X: presets %s, quality files %s\n", argv[2],
                HostUtf8(language).c_str(), static_cast<unsigned>(flags), presets ? "TRUE" : "FALSE",
                qualities ? "TRUE" : "FALSE");
    // The lists are printed after a failure too, which shows how far the installation got.
    PrintLists(ctx);
    // The exit code is 0 only if both installations returned TRUE.
    return presets && qualities ? 0 : 1;
  });
}

// Shows how each group comes to its value, then the driver's own verdict on the whole file. The
// exit code does not carry that verdict: 0 is returned whether the conditions hold or not.
int RunCondition(int argc, char **argv) {
  if (!HostNeedMachine()) return 1;
  std::u16string file = HostWide(argv[1]);
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::fprintf(stderr, "korvhost condition: no preset file \"%s\" on the machine (%s)\n", argv[1],
                 HostLastErrorText().c_str());
    return 1;
  }
  return WithFullPrinterContext("condition", argc > 2 ? argv[2] : SAMPLE_PRINTER, INSTALL_CONTEXT_KIND, [&](DriverContext *ctx) {
    const RuleFeature *feature = FindRuleFeatureByName(CONDITION_RULE_FEATURE);
    // Expressions are judged only if the rule feature is known by name and this printer's
    // description also has the feature at its index.
    const bool judged = feature != nullptr && FindFeatureByIndex(feature->featureIndex, ctx) != nullptr;
    if (!judged) std::printf("the printer's description has no %s feature: every condition holds\n", CONDITION_RULE_FEATURE);
    int shown = 0;
    // Groups and members both run from 0 to 9, because the key has room for one digit each. An
    // absent group does not end the search; the next one is still tried.
    for (int g = 0; g <= 9; ++g) {
      BOOL value = TRUE;
      int members = 0;
      for (int m = 0; m <= 9; ++m) {
        // The prefix is 15 characters long, so the group digit goes to index 15, the underscore to
        // 16 and the member digit to 17. Group 2, member 1 gives "ConditionOption2_1". The rest of
        // the array is zero and ends the string.
        char16_t key[24] = u"ConditionOption";
        key[15] = static_cast<char16_t>(u'0' + g);
        key[16] = u'_';
        key[17] = static_cast<char16_t>(u'0' + m);
        WCHAR wide[PRESET_EXPRESSION_CHARS] = {};
        ReadIniString(PRESET_SECTION_CONDITION, key, u"", wide, PRESET_EXPRESSION_CHARS, file.c_str());
        // The first missing or empty member ends its group, so members numbered after a gap are
        // not read.
        if (wide[0] == 0) break;
        std::string text = HostUtf8(wide);
        value = EvaluateOptionExpression(text.c_str(), TRUE, ctx);
        std::printf("  group %d member %d: \"%s\" = %s\n", g, m, text.c_str(),
                    !judged ? "(not judged)" : value ? "true" : "false");
        ++members;
        // Members are alternatives: one true member meets the group and the rest are not
        // evaluated. With false, true, true, two lines are printed and the group is met. After an
        // all-false run, value still holds the last false.
        if (value) break;
      }
      // A group without members prints nothing, so the initial TRUE in value is never reported for
      // it.
      if (members > 0) {
        std::printf("group %d %s\n", g, value ? "met" : "not met");
        ++shown;
      }
    }
    if (shown == 0) std::printf("no condition groups\n");
    // This verdict is worked out afresh from the file by the driver's function, not combined from
    // the groups above, so the two can be compared.
    std::printf("the preset's conditions %s\n", EvaluatePresetCondition(file.c_str(), ctx) ? "hold" : "do not hold");
    std::printf("enabled for the model: %s\n", IsPresetEnabledForModel(file.c_str(), ctx) ? "yes" : "no");
    return 0;
  });
}

int RunRefresh(int, char **argv) {
  if (!HostNeedMachine()) return 1;
  return WithFullPrinterContext("refresh", argv[1], INSTALL_CONTEXT_KIND, [](DriverContext *ctx) {
    // The installation makes the shared data folder the store lives in; so does this command.
    CreateSharedDataDir(ctx);
    // The three steps run one after another whatever each returns. Their results are only
    // reported, and the command returns 0 even if one is FALSE.
    BOOL slots = EnsureStoreSlots(ctx);
    BOOL stores = RefreshUserStores(nullptr, ctx);
    BOOL defaults = RefreshDefaultSettingsStore(ctx);
    LPCWSTR store = GetUserStorePath(ctx);
    LPCWSTR section = GetStoreSectionName(ctx);
    std::printf("store: %s\nslots checked %s, stores refreshed %s, default settings refreshed %s\n",
                HostUtf8(store).c_str(), slots ? "TRUE" : "FALSE", stores ? "TRUE" : "FALSE",
                defaults ? "TRUE" : "FALSE");
    // Read from the store after the refresh, so these are the values it left behind.
    std::printf("  PresetRefresh = %s\n  DrvDefPreviewPath = %s\n  DrvDefJobMergePath = %s\n",
                IniText(store, section, STORE_KEY_PRESET_REFRESH).c_str(),
                IniText(store, section, u"DrvDefPreviewPath").c_str(),
                IniText(store, section, u"DrvDefJobMergePath").c_str());
    // The section name is copied into a string of its own so that the suffix can be appended
    // without touching the driver's text.
    std::u16string defaultSection(section);
    defaultSection.append(STORE_DEFAULT_SECTION_SUFFIX);
    std::printf("  [%s] %s\n", HostUtf8(defaultSection.c_str()).c_str(),
                IniText(store, defaultSection.c_str(), u"QstVersion").c_str());
    return 0;
  });
}

}  // namespace

// The two numbers before the handler are the least and most arguments after the command name. The
// handlers rely on them: this one reads argv[1] without testing argc.
KORVHOST_COMMAND(first_run, "first-run", HOST_GROUP_STORES, "PRINTER",
                 "the printer's section of the first-run file and what the next context would take from it", 1, 1, RunFirstRun);
KORVHOST_COMMAND(install_presets, "install-presets", HOST_GROUP_STORES, "PRINTER BUNDLE [FLAGS]",
                 "install a default bundle's preset and quality lists (flags default 0x1) and print both lists", 2, 3, RunInstallPresets);
KORVHOST_COMMAND(condition, "condition", HOST_GROUP_STORES, "FILE [PRINTER]",
                 "each condition group of an installed preset and its value (for the sample printer by default)", 1, 2, RunCondition);
KORVHOST_COMMAND(refresh, "refresh", HOST_GROUP_STORES, "PRINTER",
                 "check and rebuild the store's slots, refresh the stores and the printer's default section", 1, 1, RunRefresh);
