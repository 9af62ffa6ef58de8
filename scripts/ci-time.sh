#!/usr/bin/env bash
# Runs .ci/run as a new CI machine would and prints its phase times: a fresh
# clone of the committed branch in a folder of its own, an empty build cache,
# pinned to two cores with two jobs.
#
#   scripts/ci-time.sh [--cores LIST] [--cache DIR] [--keep] [REV]
#
# REV is the commit to clone (HEAD by default; uncommitted changes are not
# taken). --cache DIR uses that ccache folder instead of an empty one: the
# folder of an earlier run (printed at its end) gives the warm-cache time.
# The clone then goes where that run's clone was, as a CI machine clones into
# the same workspace each time: clang's precompiled headers record absolute
# paths, so a clone elsewhere would miss the cache.
# --cores takes a taskset core list (default 0,1); VST_JOBS follows its
# size. --keep keeps the clone. The whole log is in the run's folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="0,1"
cache=""
keep=0
rev="HEAD"
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --cache) cache="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2 ;;
    *) rev="$1"; shift ;;
  esac
done
commit="$(git -C "$ROOT" rev-parse --verify "$rev^{commit}")"
ncores="$(taskset -c "$cores" nproc)"
if [ -z "$cache" ]; then
  run_dir="$(mktemp -d "${TMPDIR:-/tmp}/vst-ci-time-XXXXXX")"
  cache="$run_dir/ccache"
  mkdir -p "$cache"
else
  cache="$(cd "$cache" && pwd)"
  run_dir="$(dirname "$cache")"
  rm -rf "$run_dir/clone"
fi

git clone -q --no-hardlinks "$ROOT" "$run_dir/clone"
git -C "$run_dir/clone" checkout -q "$commit"
echo "ci-time: $commit on cores $cores, cache $cache, load $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
start=$(date +%s)
CCACHE_DIR="$cache" VST_JOBS="$ncores" \
  /usr/bin/time -f '%e s wall, %U s user, %S s system' -o "$run_dir/cpu" \
  taskset -c "$cores" bash "$run_dir/clone/.ci/run" >"$run_dir/log" 2>&1 || status=$?
sed -n '/^ci: phase times/,$p' "$run_dir/log"
echo "ci-time: $(cat "$run_dir/cpu" | tail -1), exit $status, load now $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ci-time: log $run_dir/log, cache $cache"
if [ "$keep" = 0 ]; then rm -rf "$run_dir/clone"; fi
exit "$status"
