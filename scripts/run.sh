#!/usr/bin/env bash
# Builds the program and the data it reads (not the tests or benchmarks) and
# starts it. Arguments go to the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR
VST_TARGETS="vestoria makedata_files" bash "$ROOT/scripts/build.sh" >/dev/null
exec "$BUILD_DIR/src/vestoria" "$@"
