#!/usr/bin/env bash
# The one test command: deps, configure, build, then every suite under a
# virtual X display (GL suites need it; the others run offscreen).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR
bash "$ROOT/scripts/build.sh" "$@"
cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "${VST_JOBS:-$(nproc)}" --timeout 600
