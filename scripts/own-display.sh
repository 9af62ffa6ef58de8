#!/usr/bin/env bash
# own-display.sh COMMAND...: runs COMMAND on a virtual X display of its own,
# which ends with it. The GL suites run side by side; on one shared display
# one suite's pointer moves and clicks (QTest's widget mouse moves warp the
# real pointer, the road tests click with xdotool) land in another suite's
# windows, which all open at the screen's corner. The server picks a free
# display number itself (-displayfd), so starts side by side never collide.
set -euo pipefail
dir="$(mktemp -d)"
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
finish() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
}
trap finish EXIT
# The server writes its number once it accepts clients; at its end the read
# meets the end of the pipe instead.
number=""
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
  echo "own-display.sh: the X server did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY
status=0
"$@" || status=$?
exit "$status"
