#!/usr/bin/env bash
# Start-up time: from process start to the first painted title frame with the
# main window in it, under
# Xvfb, with fresh settings (graphic options and preview notice switched off,
# so nothing waits for a click) and no start-up project. Prints each run and
# the median of RUNS (5) runs. Builds first unless NO_BUILD=1.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
RUNS="${RUNS:-5}"
if [ "${NO_BUILD:-0}" != 1 ]; then BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/build.sh" >/dev/null; fi
PROGRAM="$BUILD_DIR/src/vestoria"

measure() {
  local work times=() i start end pid
  work="$(mktemp -d)"
  for i in $(seq 1 "$RUNS"); do
    rm -rf "$work/run"
    mkdir -p "$work/run/config/Vestoria 4 Dorozuro" "$work/run/tmp"
    printf '[General]\nshow=false\n' >"$work/run/config/Vestoria 4 Dorozuro/Beta Preview Notice.conf"
    printf '[General]\nturnOffOption=true\n' >"$work/run/config/Vestoria 4 Dorozuro/Graphic Option.conf"
    start=$(date +%s%N)
    XDG_CONFIG_HOME="$work/run/config" TMPDIR="$work/run/tmp" QT_QPA_PLATFORM=xcb \
      VESTORIA_TEST_REPORT="$work/run/report.json" "$PROGRAM" >/dev/null 2>&1 &
    pid=$!
    while [ ! -e "$work/run/report.json" ]; do
      if ! kill -0 "$pid" 2>/dev/null; then echo "the program ended before its first frame" >&2; exit 1; fi
      sleep 0.01
    done
    end=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    times+=($(( (end - start) / 1000000 )))
    echo "run $i: ${times[-1]} ms"
  done
  rm -rf "$work"
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median: " a[int((NR+1)/2)] " ms"}'
}

if [ -z "${DISPLAY:-}" ]; then
  NO_BUILD=1 BUILD_DIR="$BUILD_DIR" RUNS="$RUNS" \
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "${BASH_SOURCE[0]}"
fi
measure
