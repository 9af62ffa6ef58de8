#!/usr/bin/env bash
# Builds the program and starts it. Arguments go to the program.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR
bash "$ROOT/scripts/build.sh" >/dev/null
exec "$BUILD_DIR/src/vestoria" "$@"
