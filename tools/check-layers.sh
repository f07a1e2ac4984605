#!/usr/bin/env bash
# Checks the core's layering: a folder includes and calls only folders below it
# (services < settings < model, persistence, devicelink, modules < context), apart
# from the seams and the two documented crossings listed here.
# Usage: tools/check-layers.sh [OBJECT_DIR]  (the core's object folder of a build, for calls)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
core=$here/src/code64/core
objects=${1:+$(cd "$1" && pwd)}

rank() {
  case $1 in
    services) echo 0 ;; settings) echo 1 ;;
    model|persistence|devicelink|modules) echo 2 ;;
    context) echo 3 ;; *) echo -1 ;;
  esac
}

# Allowed crossings upwards: "from-file to-header" for includes.
allowed_include() {
  case "$1 $2" in
    "settings/setting_values.cpp model/"*|"settings/setting_display_text.cpp model/"*) return 0 ;;
    "settings/devmode_layout.cpp persistence/named_values.h") return 0 ;;
    "settings/devmode_convert.cpp model/judge_eval.h") return 0 ;;
    "settings/devmode_"*" model/resolution_conditions.h") return 0 ;;  # the DEVMODE checks force the resolution
    "services/build_switches.cpp devicelink/config_link.h") return 0 ;;
    "services/spooler_info.cpp devicelink/config_link.h") return 0 ;;
    "settings/resource_strings.cpp context/extension_modules.h") return 0 ;;
    "settings/length_units.cpp context/extension_modules.h") return 0 ;;
    *" settings/generated/setting_ids.h") return 0 ;;  # names only, no code
    "settings/font_lists.cpp persistence/font_store.h") return 0 ;;
    "persistence/device_store.cpp context/extension_modules.h"|"persistence/lock_defaults.cpp context/extension_modules.h") return 0 ;;
    "model/judge_eval.cpp context/extension_modules.h"|"model/builtin_func.cpp context/extension_modules.h") return 0 ;;
    "model/devmode_defaults.cpp context/extension_modules.h"|"model/devmode_merge.cpp context/extension_modules.h") return 0 ;;
    "model/page_option_queries.cpp context/extension_modules.h"|"model/capability_lists.cpp context/extension_modules.h") return 0 ;;
    "model/paper_geometry.cpp context/extension_modules.h") return 0 ;;
    "services/file_locations.cpp model/feature_lookup.h") return 0 ;;
    "persistence/settings_files.cpp context/extension_modules.h") return 0 ;;
    "persistence/user_presets.cpp context/"*|"persistence/stamp_store.cpp context/snapshots.h") return 0 ;;
    "model/devmode_merge.cpp context/snapshots.h") return 0 ;;  # a quality entry tried on a snapshot
    "persistence/preset_install.cpp context/snapshots.h") return 0 ;;  # an installed copy made on a snapshot
    "persistence/store_migration.cpp context/"*) return 0 ;;
    "persistence/preset_refresh.cpp context/"*) return 0 ;;
    "persistence/scenario_bundle.cpp context/extension_modules.h") return 0 ;;  # the lock module writes its keys
  esac
  return 1
}

# Allowed calls upwards: "from-folder symbol".
allowed_call() {
  case "$1 $2" in
    "settings "FindFeature*|"settings "GetFeature*|"settings "*Judge*|"settings "*Option*|"settings "IsSheetLandscapeAfterLayout*) return 0 ;;
    "settings "IsAddOnInstalled*|"settings "ListAllowedValues*) return 0 ;;
    "settings "FindExclusiveRow*|"settings "RunExclusiveTransact*) return 0 ;;
    "settings "GetRequiredResolutionChange*) return 0 ;;
    "services "IsLinkModuleAvailable*|"services "GetConfigLinkPrinterKind*|"services "*ConfigLink*|"services "IsBevlon*) return 0 ;;
    "services "GetSettingRaw*|"services "UsesDecimalComma*) return 0 ;;
    "settings "NotifyModules*) return 0 ;;
    "settings "LoadDefaultFontSubstitutionList*) return 0 ;;
    "persistence "NotifyModules*|"persistence "SendModuleRequest*) return 0 ;;
    "persistence "PushSettingsSnapshot*|"persistence "PopSettingsSnapshot*) return 0 ;;
    "model "PushSettingsSnapshot*|"model "PopSettingsSnapshot*) return 0 ;;
    "model "SendModuleRequest*|"model "GetModuleVirtualSetting*|"model "NotifyModules*) return 0 ;;
    "services "GetUiResDllName*) return 0 ;;
  esac
  return 1
}

status=0
cd "$core" || exit 2
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort); do
  from=${file%%/*}
  fr=$(rank "$from")
  [ "$fr" -lt 0 ] && continue
  while read -r inc; do
    to=${inc%%/*}
    tr=$(rank "$to")
    [ "$tr" -lt 0 ] && continue
    if [ "$tr" -gt "$fr" ] && ! allowed_include "$file" "$inc"; then
      echo "include upwards: $file -> $inc"
      status=1
    fi
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done

if [ -n "$objects" ]; then
  # The objects of the sources that still exist, as "folder/file.cpp.o" below core/.
  objs=()
  while read -r obj; do
    rel=${obj#"$objects"/}
    rel=${rel#core/}
    [ -f "$core/${rel%.o}" ] && objs+=("$obj")
  done < <(find "$objects" -name '*.o' | sort)
  if [ ${#objs[@]} -gt 0 ]; then
    # One nm over every object for the defined symbols and one for the undefined ones; awk
    # keeps the uses of a symbol defined in a higher folder.
    while read -r rel sym to; do
      name=$(printf '%s\n' "$sym" | c++filt | sed 's/(.*//')
      if ! allowed_call "${rel%%/*}" "$name"; then
        echo "call upwards: $rel -> $name ($to)"
        status=1
      fi
    done < <(
      {
        nm -A --defined-only -g "${objs[@]}" 2>/dev/null | awk '$2 ~ /^[TDBRVW]$/ {print "D", $1, $3}'
        nm -A -u "${objs[@]}" 2>/dev/null | awk '{print "U", $1, $NF}'
      } | awk -v base="$objects/" '
        function rank(f) {
          if (f == "services") return 0; if (f == "settings") return 1;
          if (f == "model" || f == "persistence" || f == "devicelink" || f == "modules") return 2;
          if (f == "context") return 3; return -1
        }
        {
          file = $2; sub(/:$/, "", file); sub(/:.*/, "", file); sub(base, "", file); sub(/^core\//, "", file)
          folder = file; sub(/\/.*/, "", folder)
          if ($1 == "D") { owner[$3] = folder } else { uses[++n] = file " " $3; usef[n] = folder; uses_sym[n] = $3 }
        }
        END {
          for (i = 1; i <= n; i++) {
            to = owner[uses_sym[i]]
            if (to != "" && rank(to) > rank(usef[i]) && rank(usef[i]) >= 0) print uses[i], to
          }
        }')
  fi
fi
[ $status -eq 0 ] && echo "layering: clean"
exit $status
