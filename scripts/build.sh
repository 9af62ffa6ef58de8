#!/usr/bin/env bash
# Installs what is missing, configures and builds. Extra arguments go to
# CMake (for example -DVST_SANITIZE=ON). BUILD_DIR picks the build folder,
# VST_JOBS the number of parallel jobs (the core count by default);
# VST_CONFIGURE_ONLY=1 stops after configuring; VST_TARGETS (targets apart
# by spaces) builds only those instead of everything.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/deps.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
JOBS="${VST_JOBS:-$(nproc)}"
# Paths below the source root are hashed relative to it and the working
# folder is left out, so a clone in another folder hits the same cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
if command -v ccache >/dev/null; then ccache -z >/dev/null; fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
if [ "${VST_CONFIGURE_ONLY:-0}" = 1 ]; then exit 0; fi
targets=()
for t in ${VST_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
if command -v ccache >/dev/null; then
  ccache -s | grep -Ei '^ *(hits|misses|cache hit)|hit rate' || true
fi
