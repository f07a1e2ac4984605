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
    "services/build_switches.cpp devicelink/config_link.h") return 0 ;;
    "services/spooler_info.cpp devicelink/config_link.h") return 0 ;;
    "settings/resource_strings.cpp context/extension_modules.h") return 0 ;;
    *" settings/generated/setting_ids.h") return 0 ;;  # names only, no code
    "settings/font_lists.cpp persistence/font_store.h") return 0 ;;
    "persistence/device_store.cpp context/extension_modules.h") return 0 ;;
  esac
  return 1
}

# Allowed calls upwards: "from-folder symbol".
allowed_call() {
  case "$1 $2" in
    "settings "FindFeature*|"settings "GetFeature*|"settings "*Judge*|"settings "*Option*|"settings "IsSheetLandscapeAfterLayout*) return 0 ;;
    "settings "IsAddOnInstalled*|"settings "ListAllowedValues*) return 0 ;;
    "services "IsLinkModuleAvailable*|"services "GetConfigLinkPrinterKind*|"services "*ConfigLink*|"services "IsBevlon*) return 0 ;;
    "services "GetSettingRaw*|"services "UsesDecimalComma*) return 0 ;;
    "settings "NotifyModules*) return 0 ;;
    "settings "LoadDefaultFontSubstitutionList*) return 0 ;;
    "persistence "NotifyModules*|"persistence "SendModuleRequest*) return 0 ;;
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
  declare -A owner
  for obj in $(find "$objects" -name '*.o'); do
    rel=${obj#"$objects"/}
    rel=${rel#core/}
    [ -f "$core/${rel%.o}" ] || continue  # an object left from a removed source
    folder=${rel%%/*}
    while read -r sym; do owner[$sym]=$folder; done < <(nm --defined-only -g "$obj" 2>/dev/null | awk '$2 ~ /[TDBR]/ {print $3}')
  done
  for obj in $(find "$objects" -name '*.o'); do
    rel=${obj#"$objects"/}
    rel=${rel#core/}
    [ -f "$core/${rel%.o}" ] || continue
    from=${rel%%/*}
    fr=$(rank "$from")
    [ "$fr" -lt 0 ] && continue
    while read -r sym; do
      to=${owner[$sym]:-}
      [ -z "$to" ] && continue
      tr=$(rank "$to")
      if [ "$tr" -gt "$fr" ]; then
        name=$(echo "$sym" | c++filt | sed 's/(.*//')
        if ! allowed_call "$from" "$name"; then
          echo "call upwards: $rel -> $name ($to)"
          status=1
        fi
      fi
    done < <(nm -u "$obj" 2>/dev/null | awk '{print $2}')
  done
fi
[ $status -eq 0 ] && echo "layering: clean"
exit $status
