#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer, in build-fuzz/ or in CI's build-ci/) and runs them.
#
#   scripts/fuzz.sh TARGET SECONDS   one target for that long (e.g. LineRecordFuzz 600)
#   scripts/fuzz.sh --all --bounded  every target over its seeds and a fixed
#                                    number of mutations, one per core at a
#                                    time: the CI step
#   scripts/fuzz.sh --calibrate      the mutation counts of the bounded run,
#                                    measured here (fuzz/bounded-runs.txt)
#   scripts/fuzz.sh --list           the target names
#
# A run fails on any crash, sanitizer report, leak, out-of-memory or slow
# input, and when libFuzzer turned its leak check off because inputs left
# memory behind; the input that did it is kept in build-fuzz/fuzz/artifacts/. Each
# target starts from the seeds its build wrote (seeds/<Target>/) and from
# what earlier runs found (corpus/<Target>/, kept between runs).
# The bounded run gives every target a count of mutations, not a time: a
# time gave a loaded machine a fifth of the mutations of an idle one, and one
# commit no two results. Each count (fuzz/bounded-runs.txt) is what the
# target fuzzes in about a second of one core, at least 10 (the targets
# differ a thousandfold in speed); a target missing there gets 200. Every seed and
# corpus input is run first. FUZZ_RUNS sets one count for all, FUZZ_SEED
# (default 1) the mutations, FUZZ_JOBS the targets at once (VST_JOBS or the
# core count); FUZZ_CAP (seconds, default 60) stops a target that runs far
# too long (the summary says so). BUILD_DIR picks the build folder. Longer
# hunts are the one-target form's.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-fuzz}"
# The runs change folder; a relative build folder is taken from here.
BUILD_DIR="$(mkdir -p "$BUILD_DIR" && cd "$BUILD_DIR" && pwd)"
FUZZ_DIR="$BUILD_DIR/fuzz"

usage() {
  sed -n '2,29p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
}

targets() {
  for f in "$ROOT"/fuzz/*Fuzz.cpp; do basename "$f" .cpp; done
}

build() {
  bash "$ROOT/scripts/deps.sh" --fuzz
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
  # A folder already configured with the fuzz targets (CI's sanitizer build,
  # tests included) is built as it is.
  if ! grep -q '^VST_FUZZ:BOOL=ON' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DVST_FUZZ=ON -DVST_BUILD_TESTS=OFF \
      -DVST_BUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j "${VST_JOBS:-$(nproc)}" --target "$@"
}

# run TARGET SECONDS [RUNS]: one fuzzing session; its log goes to logs/.
# FUZZ_SEED fixes the mutations (the bounded run sets it, so that one commit
# gives one CI result); without it each session draws its own.
# With it the session also runs at fixed addresses and with Qt's fixed hash
# seed: coverage follows pointer order and hashes, and a count of runs from
# one seed still gave another corpus in each session without them.
run() {
  local name="$1" seconds="$2" runs="${3:--1}"
  local seed=() fixed=()
  if [ -n "${FUZZ_SEED:-}" ]; then
    seed=(-seed="$FUZZ_SEED")
    fixed=(env QT_HASH_SEED=0)
    if setarch "$(uname -m)" -R true 2>/dev/null; then fixed+=(setarch "$(uname -m)" -R); fi
  fi
  mkdir -p "$FUZZ_DIR/corpus/$name" "$FUZZ_DIR/artifacts" "$FUZZ_DIR/logs"
  (cd "$FUZZ_DIR" && QT_QPA_PLATFORM=offscreen "${fixed[@]}" "./$name" \
    -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 "${seed[@]}" \
    -max_len="${FUZZ_MAX_LEN:-65536}" -print_final_stats=1 \
    -artifact_prefix="$FUZZ_DIR/artifacts/$name-" \
    "corpus/$name" "seeds/$name") >"$FUZZ_DIR/logs/$name.log" 2>&1
}

# leak_check_kept TARGET: fails when libFuzzer gave up checking for leaks
# ("disabled leak detection after every mutation"): a target whose inputs
# leave store elements behind must end each input (EndInput in FuzzSupport.h).
leak_check_kept() {
  if grep -q 'disabled leak detection' "$FUZZ_DIR/logs/$1.log"; then
    echo "fuzz: $1 lost its leak check: an input left memory behind (end each input with EndInput)" >&2
    return 1
  fi
}

summary() {
  local name="$1" log="$FUZZ_DIR/logs/$1.log"
  local execs cov
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)"
  printf '%-34s %10s runs  cov %6s\n' "$name" "${execs:-?}" "${cov:-?}"
}

# failure_report TARGET: what a failed run's log says about it, enough to
# follow a failure seen only once (as on a CI machine): the report's first
# lines, the stack of the crash, and the input that did it.
failure_report() {
  local log="$FUZZ_DIR/logs/$1.log"
  grep -E 'ERROR|SUMMARY|fuzz check failed|runtime error' "$log" | head -5 || true
  grep -E '^ +#[0-9]+ 0x' "$log" | head -30 || true
  grep -E 'Test unit written to|^Base64: ' "$log" | cut -c1-4000 | head -2 || true
}

case "${1:-}" in
  --list)
    targets
    ;;
  --all)
    [ "${2:-}" = "--bounded" ] || usage
    mapfile -t all < <(targets)
    build fuzz_all
    declare -A counts
    while read -r name count _; do
      case "$name" in ''|'#'*) continue ;; esac
      counts[$name]="$count"
    done <"$ROOT/fuzz/bounded-runs.txt"
    cap="${FUZZ_CAP:-60}"
    export FUZZ_SEED="${FUZZ_SEED:-1}"
    jobs="${FUZZ_JOBS:-${VST_JOBS:-$(nproc)}}"
    failed=()
    pids=()
    names=()
    finish() { # waits for the oldest running target
      local pid="${pids[0]}" name="${names[0]}"
      pids=("${pids[@]:1}")
      names=("${names[@]:1}")
      if wait "$pid" && leak_check_kept "$name"; then
        summary "$name"
        # Stopped by the time cap before its count: not the same run elsewhere.
        # Only the time tells: with a kept corpus libFuzzer's count of its own
        # inputs can differ from ours by one.
        local done_runs done_seconds
        read -r done_runs done_seconds < <(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 \2/p' \
          "$FUZZ_DIR/logs/$name.log" | tail -1) || true
        if [ -n "${done_seconds:-}" ] && [ "$done_runs" -lt "${runs[$name]}" ] &&
          [ "$done_seconds" -ge "$cap" ]; then
          echo "fuzz: $name reached the ${cap} s cap before its ${runs[$name]} runs" >&2
        fi
      else
        summary "$name"
        echo "fuzz: $name FAILED, see $FUZZ_DIR/logs/$name.log" >&2
        failure_report "$name" >&2
        failed+=("$name")
      fi
    }
    # The slowest targets (the smallest counts) first, so that none of them
    # starts last and runs on alone.
    mapfile -t all < <(for name in "${all[@]}"; do echo "${counts[$name]:-200} $name"; done |
      sort -k1,1n -k2 | cut -d' ' -f2)
    declare -A runs
    for name in "${all[@]}"; do
      [ "${#pids[@]}" -lt "$jobs" ] || finish
      # libFuzzer counts its first empty input and every seed and corpus
      # input among the runs: the mutations come on top of them.
      inputs="$( { find "$FUZZ_DIR/seeds/$name" "$FUZZ_DIR/corpus/$name" -type f 2>/dev/null || true; } | wc -l)"
      mutations="${FUZZ_RUNS:-${counts[$name]:-}}"
      if [ -z "$mutations" ]; then
        echo "fuzz: $name has no count in fuzz/bounded-runs.txt (scripts/fuzz.sh --calibrate): 200 mutations" >&2
        mutations=200
      fi
      runs[$name]=$((1 + inputs + mutations))
      run "$name" "$cap" "${runs[$name]}" &
      pids+=("$!")
      names+=("$name")
    done
    while [ "${#pids[@]}" -gt 0 ]; do finish; done
    if [ "${#failed[@]}" -gt 0 ]; then
      echo "fuzz: ${#failed[@]} of ${#all[@]} targets failed: ${failed[*]}" >&2
      exit 1
    fi
    echo "fuzz: ${#all[@]} targets ran clean"
    ;;
  --calibrate)
    # Each target for FUZZ_BUDGET seconds (default 2) from its seeds alone;
    # its mutations per second of its own CPU time give its count.
    mapfile -t all < <(targets)
    # The table alone goes to the standard output.
    build fuzz_all >&2
    budget="${FUZZ_BUDGET:-2}"
    jobs="${FUZZ_JOBS:-${VST_JOBS:-$(nproc)}}"
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    calibrate() {
      local name="$1" out="$scratch/$1"
      mkdir -p "$out/corpus"
      local TIMEFORMAT='%U %S'
      { time (cd "$FUZZ_DIR" && QT_QPA_PLATFORM=offscreen "./$name" -max_total_time="$budget" \
        -seed=1 -timeout=10 -rss_limit_mb=2048 -max_len="${FUZZ_MAX_LEN:-65536}" \
        -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "seeds/$name" \
        >"$out/log" 2>&1); } 2>"$out/cpu"
      local units inputs
      units="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/log" | grep -o '[0-9]*$')"
      inputs="$(find "$FUZZ_DIR/seeds/$name" -type f | wc -l)"
      awk -v n="$name" -v u="${units:-0}" -v i="$inputs" '{
        m = (u - 1 - i) / ($1 + $2); if (m < 10) m = 10
        d = 10 ^ (int(log(m) / log(10)) - 1); printf "%s %d\n", n, int(m / d + 0.5) * d }' "$out/cpu"
    }
    echo "# Mutations per target in the bounded fuzz run (scripts/fuzz.sh --all"
    echo "# --bounded): about a second of one core's fuzzing after the seeds, at"
    echo "# least 10, measured by scripts/fuzz.sh --calibrate. Name, count."
    for name in "${all[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
      calibrate "$name" >"$scratch/$name.count" &
    done
    wait
    for name in "${all[@]}"; do cat "$scratch/$name.count"; done
    ;;
  ""|-h|--help)
    usage
    ;;
  *)
    name="$1"
    seconds="${2:-60}"
    [ -f "$ROOT/fuzz/$name.cpp" ] || { echo "fuzz: no target $name" >&2; exit 2; }
    build "$name" "${name}_seeds"
    status=0
    run "$name" "$seconds" || status=$?
    [ "$status" -ne 0 ] || leak_check_kept "$name" || status=1
    summary "$name"
    [ "$status" -eq 0 ] || tail -40 "$FUZZ_DIR/logs/$name.log" >&2
    exit "$status"
    ;;
esac
