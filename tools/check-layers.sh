#!/usr/bin/env bash
# Checks the core's layering: a folder includes and calls only folders below it or of its own
# rank (services < settings < model, persistence, devicelink, modules < context), the one
# allowance being the generated setting-ids header (names only, no code); and no module (a
# header with its source) includes its way back to itself, directly or through a chain.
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

# Include cycles between modules: an include A -> B lies on a cycle when B reaches A again.
# Modules that include nothing left or that nothing left includes are stripped first, until
# none goes; every include on a cycle is printed.
cycles=$(awk '
  $1 != $2 && !(($1 " " $2) in seen) { seen[$1 " " $2] = 1; from[++n] = $1; to[n] = $2; node[$1] = 1; node[$2] = 1 }
  function reaches(a, b,    queue, head, tail, seenv, v, i) {
    head = 1; tail = 1; queue[1] = a; seenv[a] = 1
    while (head <= tail) {
      v = queue[head++]
      if (v == b) return 1
      for (i = 1; i <= n; i++)
        if (from[i] == v && (to[i] in node) && !(to[i] in seenv)) { seenv[to[i]] = 1; queue[++tail] = to[i] }
    }
    return 0
  }
  END {
    do {
      changed = 0
      for (v in node) { out[v] = 0; in_[v] = 0 }
      for (i = 1; i <= n; i++) if (from[i] in node && to[i] in node) { out[from[i]]++; in_[to[i]]++ }
      for (v in node) if (out[v] == 0 || in_[v] == 0) { delete node[v]; changed = 1 }
    } while (changed)
    for (i = 1; i <= n; i++) if (from[i] in node && to[i] in node && reaches(to[i], from[i])) print from[i] " -> " to[i]
  }' "$edges" | sort)
if [ -n "$cycles" ]; then
  echo "include cycles between these modules:"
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
