#!/usr/bin/env bash
# The one test command: deps, configure, build, then every test executable as
# one process, each GL one under a virtual X display of its own (the others
# run offscreen). Extra arguments go to CMake. BUILD_DIR picks the build folder,
# VST_JOBS the number of parallel jobs (the core count by default; the
# suites run one more at once), VST_TEST_JOBS the suites' own number;
# VST_SKIP_BUILD=1 only runs the tests of an existing build. GoogleTest's own
# variables pass through (GTEST_SHUFFLE=1 runs every executable shuffled).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR
if [ "${VST_SKIP_BUILD:-0}" != 1 ]; then
  # The suites check the automation commands too. No benchmarks (the
  # arguments can turn them on again: -DVST_BUILD_BENCH=ON).
  bash "$ROOT/scripts/build.sh" -DVST_AUTOMATION=ON -DVST_BUILD_BENCH=OFF "$@"
fi
cd "$BUILD_DIR"
# Suites run side by side, each with its own OpenMP team: threads that spin
# while they wait would starve the other suites of the cores.
export OMP_WAIT_POLICY="${OMP_WAIT_POLICY:-PASSIVE}"
# No GL driver threads: the leak checker's stop of every thread at the end
# of a GL suite crashed now and then ("Tracer caught signal 11") with Mesa's
# rasterizer threads about: 5 runs in 90 of a small GL suite with two
# rasterizer threads, none in 150 with none (the rasterizer then draws on
# the calling thread, as fast for these small pictures). The crash's cause,
# the sanitizer runtime's dynamic-TLS hook misreading a heap block, is off
# in the executables' own defaults and in the started programs; fewer
# threads still make fewer blocks for it to misread.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
# Mesa's shader cache: without it every GL context compiles the driver's
# shaders afresh, half the CPU time of a GL suite. It lives beside the
# compiler cache, which a CI machine keeps from run to run (a fresh clone's
# build folder would start it empty every time); without one, in the build
# folder.
if [ -z "${MESA_SHADER_CACHE_DIR:-}" ]; then
  compiler_cache="$(ccache --get-config cache_dir 2>/dev/null || true)"
  if [ -n "$compiler_cache" ]; then
    MESA_SHADER_CACHE_DIR="$(dirname "$compiler_cache")/vestoria-mesa-shader-cache"
  else
    MESA_SHADER_CACHE_DIR="$BUILD_DIR/mesa-shader-cache"
  fi
fi
export MESA_SHADER_CACHE_DIR
# Each GL executable starts an X display of its own (scripts/own-display.sh,
# set in cmake/VstHelpers.cmake); the others run offscreen.
# One suite more than the jobs: the window suites spend much of their time
# waiting on the program they start, and the cores stood partly idle then.
# VST_TEST_JOBS sets the number outright.
jobs="${VST_JOBS:-$(nproc)}"
# A file-local name (anonymous namespace, static) that two files of one test
# executable define is a compile error the day the batched build puts the two
# in one batch: listed here from any build folder's compile commands, in
# about two seconds. The suites still run; the command fails at the end.
clashes=0
python3 "$ROOT/scripts/unity_clashes.py" "$BUILD_DIR" || clashes=$?
ctest --output-on-failure -j "${VST_TEST_JOBS:-$((jobs + 1))}" --timeout 600
exit "$clashes"
