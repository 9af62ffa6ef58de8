#!/usr/bin/env bash
# Prints every include line of src/ that runs from a lower folder to a higher
# one in the layering order below, with a count per folder pair, and fails
# when src/core includes any other folder. Usage: scripts/layering.sh [-q]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUIET=0
[ "${1:-}" = "-q" ] && QUIET=1
ORDER="core scene pattern sewing meshing graphics avatar cloth undo editor files exchange models view tools document app"
cd "$ROOT/src"
grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/' . |
  awk -v order="$ORDER" -v quiet="$QUIET" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
    {
      split($0, at, ":"); file = substr(at[1], 3)
      split(file, parts, "/"); from = parts[1]
      match($0, /"[a-z]+\//); to = substr($0, RSTART + 1, RLENGTH - 2)
      if (!(from in rank) || !(to in rank)) next
      if (from == "core" && to != "core") { core[++cores] = file ": " to; }
      if (rank[from] < rank[to]) {
        ++back; ++pair[from " -> " to]
        if (!quiet) { line = $0; sub(/^\.\//, "", line); print line }
      }
    }
    END {
      for (p in pair) printf "%5d  %s\n", pair[p], p | "sort -rn"
      close("sort -rn")
      printf "%d include lines run upward\n", back
      if (cores) {
        for (i = 1; i <= cores; ++i) print "src/core reaches above itself: " core[i]
        exit 1
      }
    }'
