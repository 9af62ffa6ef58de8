#!/usr/bin/env bash
# Start-up time under Xvfb with fresh settings (graphic options and preview
# notice switched off, message boxes answered, so nothing waits for a click)
# and the generated start-up project beside the program: from process start
# to the first painted title frame with the main window in it, and to the
# 3D view's tick after the start-up steps (project loaded, menu states
# applied). Prints each run and the medians of RUNS (5) runs. Builds first
# unless NO_BUILD=1.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
RUNS="${RUNS:-5}"
if [ "${NO_BUILD:-0}" != 1 ]; then BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/build.sh" >/dev/null; fi
PROGRAM="$BUILD_DIR/src/vestoria"
if [ ! -e "$(dirname "$PROGRAM")/Sartorine.ZPrj" ]; then
  echo "no generated start-up project beside $PROGRAM" >&2
  exit 1
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure() {
  local work painted=() ticked=() i start now pid report
  work="$(mktemp -d)"
  for i in $(seq 1 "$RUNS"); do
    rm -rf "$work/run"
    mkdir -p "$work/run/config/Vestoria 4 Dorozuro" "$work/run/tmp"
    printf '[General]\nshow=false\n' >"$work/run/config/Vestoria 4 Dorozuro/Beta Preview Notice.conf"
    printf '[General]\nturnOffOption=true\n' >"$work/run/config/Vestoria 4 Dorozuro/Graphic Option.conf"
    report="$work/run/report.json"
    start=$(date +%s%N)
    XDG_CONFIG_HOME="$work/run/config" TMPDIR="$work/run/tmp" QT_QPA_PLATFORM=xcb \
      VESTORIA_AUTO_ACCEPT=1 VESTORIA_TEST_REPORT="$report" "$PROGRAM" >/dev/null 2>&1 &
    pid=$!
    local first=""
    while :; do
      if ! kill -0 "$pid" 2>/dev/null; then echo "the program ended before its start-up tick" >&2; exit 1; fi
      if [ -e "$report" ]; then
        now=$(date +%s%N)
        [ -n "$first" ] || first=$now
        if grep -q '"startupTickDone": true' "$report" 2>/dev/null; then break; fi
      fi
      sleep 0.01
    done
    kill "$pid"; wait "$pid" 2>/dev/null || true
    painted+=($(( (first - start) / 1000000 )))
    ticked+=($(( (now - start) / 1000000 )))
    echo "run $i: first painted window ${painted[-1]} ms, start-up tick ${ticked[-1]} ms"
  done
  rm -rf "$work"
  echo "median: first painted window $(printf '%s\n' "${painted[@]}" | median) ms," \
       "start-up tick $(printf '%s\n' "${ticked[@]}" | median) ms"
}

if [ -z "${DISPLAY:-}" ]; then
  NO_BUILD=1 BUILD_DIR="$BUILD_DIR" RUNS="$RUNS" \
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "${BASH_SOURCE[0]}"
fi
measure
