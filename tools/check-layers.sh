#!/usr/bin/env bash
# Checks the core's layering: a folder includes and calls only folders below it or of its own
# rank (services < settings < model, persistence, devicelink, modules < context), the one
# allowance being the generated setting-ids header (names only, no code); and no two modules
# (a header with its source) include each other.
# Usage: tools/check-layers.sh [OBJECT_DIR]  (the core's object folder of a build, for calls)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
core=$here/src/code64/core
objects=${1:+$(cd "$1" && pwd)}

# The rank table; the README's Layout names the same order.
rank() {
  case $1 in
    services) echo 0 ;; settings) echo 1 ;;
    model|persistence|devicelink|modules) echo 2 ;;
    context) echo 3 ;; *) echo -1 ;;
  esac
}
ids_header=settings/generated/setting_ids.h

status=0
cd "$core" || exit 2
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort); do
  from=${file%%/*}
  fr=$(rank "$from")
  [ "$fr" -lt 0 ] && continue
  while read -r inc; do
    [ "$inc" = "$ids_header" ] && continue
    to=${inc%%/*}
    tr=$(rank "$to")
    [ "$tr" -lt 0 ] && continue
    if [ "$tr" -gt "$fr" ]; then
      echo "include upwards: $file -> $inc"
      status=1
    fi
    [ -f "$inc" ] && echo "${file%.*} ${inc%.*}" >>"$edges"
  done < <(sed -n 's/^#include "\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
done

# Modules that include each other: A includes B's header and B includes A's.
cycles=$(awk '$1 != $2 && (($2 " " $1) in seen) { print $2 " <-> " $1 } $1 != $2 { seen[$1 " " $2] = 1 }' "$edges" | sort -u)
if [ -n "$cycles" ]; then
  echo "modules that include each other:"
  sed 's/^/  /' <<<"$cycles"
  status=1
fi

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
      echo "call upwards: $rel -> $name ($to)"
      status=1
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
