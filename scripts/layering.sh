#!/usr/bin/env bash
# Prints every include line of src/ that runs from a lower layer to a higher
# one in the layering order below, with a count per layer pair; fails when
# src/core includes any other folder, or when the count of upward lines
# passes the number in scripts/layering-limit. Usage: scripts/layering.sh [-q]
#
# A layer is a folder or a subfolder of src/; a file belongs to the longest
# folder of the order that holds it. Folders joined by "=" share one layer.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUIET=0
[ "${1:-}" = "-q" ] && QUIET=1
ORDER="core < models < meshing < cloth/solver < graphics < scene < avatar < pattern = sewing
       < editor < cloth < undo < exchange < files < view < tools < document < app"
# The limit is the first number on a line of its own; other lines say why.
LIMIT="$(grep -m1 -E '^[[:space:]]*[0-9]+[[:space:]]*$' "$ROOT/scripts/layering-limit" | tr -d '[:space:]')"
[ -n "$LIMIT" ] || { echo "scripts/layering-limit holds no number" >&2; exit 2; }
cd "$ROOT/src"
grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' . |
  awk -v order="$ORDER" -v quiet="$QUIET" -v limit="$LIMIT" '
    # The layer of a path: its longest leading folder that the order names.
    function layer(path,    best, f) {
      best = ""
      for (f in rank)
        if (index(path, f "/") == 1 && length(f) > length(best)) best = f
      return best
    }
    BEGIN {
      gsub(/[[:space:]]+/, " ", order)
      n = split(order, layers, " < ")
      for (i = 1; i <= n; ++i) {
        m = split(layers[i], joined, " = ")
        for (j = 1; j <= m; ++j) rank[joined[j]] = i
      }
    }
    {
      split($0, at, ":"); file = substr(at[1], 3)
      match($0, /"[a-z][a-zA-Z0-9_\/.]*"/); target = substr($0, RSTART + 1, RLENGTH - 2)
      from = layer(file); to = layer(target)
      if (from == "" || to == "") next
      if (from == "core" && to != "core") { core[++cores] = file ": " target; }
      if (rank[from] < rank[to]) {
        ++back; ++pair[from " -> " to]
        if (!quiet) { line = $0; sub(/^\.\//, "", line); print line }
      }
    }
    END {
      for (p in pair) printf "%5d  %s\n", pair[p], p | "sort -rn"
      close("sort -rn")
      printf "%d include lines run upward\n", back
      status = 0
      if (cores) {
        for (i = 1; i <= cores; ++i) print "src/core reaches above itself: " core[i]
        status = 1
      }
      if (back > limit) {
        printf "%d upward include lines pass the limit of %d in scripts/layering-limit\n", back, limit
        status = 1
      }
      exit status
    }'
