# shellcheck shell=bash
# Sourced by the benchmarks that drive the real window: a virtual X display of their own.
#
#   start_virtual_display [XVFB ARGUMENTS...]     e.g. -br (a black root window)
#
# Starts Xvfb (1280 x 1024, 24 bits, no TCP) on the first display from :40 to :99 without a lock
# file, waits until it is up and exports DISPLAY; its process id is left in $xvfb, for the caller's
# exit trap to stop (set the trap first: kill "$xvfb" with an empty xvfb does nothing). Another
# benchmark starting at the same moment may take the same display: this Xvfb then quits, and the
# next free display is tried.
#
#   start_bench_display [XVFB ARGUMENTS...]
#
# The window benchmarks' start: Xvfb and xdotool at hand, a work folder of their own in $work,
# the display and the folder both gone at exit, then start_virtual_display.
xvfb=""
start_virtual_display() {
  local n display
  for n in $(seq 40 99); do
    [ -e "/tmp/.X$n-lock" ] && continue
    display=":$n"
    Xvfb "$display" -screen 0 1280x1024x24 "$@" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X$n-lock" ] || ! kill -0 "$xvfb" 2>/dev/null && break
      sleep 0.1
    done
    sleep 0.5
    if kill -0 "$xvfb" 2>/dev/null; then
      export DISPLAY="$display"
      return 0
    fi
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
  done
  echo "no free display in :40 to :99" >&2
  exit 2
}

start_bench_display() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 2; }
  work="$(mktemp -d)"
  trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
  start_virtual_display "$@"
}
