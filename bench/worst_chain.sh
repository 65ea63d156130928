#!/usr/bin/env bash
# The heaviest chain a board can play, in the real windowed loop under a virtual display: a 12 x 12
# board of nothing but boosters (bench/windowed/worst_chain/Levels/5.json), one tap on it, at
# 540 x 960. Prints the frames of the window's run (the tap, the chain and the refill, with a second
# of the board at rest before), how many took longer than a 60 Hz frame, the median, the 99th
# percentile and the worst, and the CPU time the process spent meanwhile. The window's first frame
# makes the renderer's kept pictures of the board (20-40 ms): it is the one slow frame without a tap.
#
#   bench/worst_chain.sh [BINARY] [ROUNDS]     (default build/release/maskfall, 3 rounds)
#
# Needs Xvfb and xdotool (apt-get install xvfb xdotool). SDL_RENDER_DRIVER=opengl|software picks a
# renderer by hand (without a GPU the game chooses SDL's software renderer itself).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/release/maskfall}"
rounds="${2:-3}"

# shellcheck source=bench/virtual_display.sh
source "$here/virtual_display.sh"
start_bench_display

tick="$(getconf CLK_TCK)"
cpu_ms() { awk -v t="$tick" '{ sub(/^.*\) /, ""); printf "%d", ($12 + $13) * 1000 / t }' /proc/"$1"/stat; }

for r in $(seq "$rounds"); do
  log="$work/round-$r.log"
  "$bin" --windowed 540x960 --mute --frame-stats --seed 7 --save-dir "$work/save" --fresh-save \
    --overlay "$here/windowed/worst_chain" --setup "$here/windowed/worst_chain.setup" 2>"$log" >/dev/null &
  pid=$!
  sleep 2
  wid="$(xdotool search --name '^Maskfall$' 2>/dev/null | head -1 || true)"
  c0="$(cpu_ms "$pid")"
  # The dynamite in column 6, row 6 of the 12 x 12 board (window pixels).
  [ -n "$wid" ] && xdotool mousemove --window "$wid" 288 505 click 1
  sleep 2.5
  c1="$(cpu_ms "$pid")"
  kill -TERM "$pid"
  wait "$pid" || true
  stats="$(grep -m1 '^frames:' "$log" | sed 's/; scene changes.*//' || echo 'frames: (none)')"
  printf 'round %d  cpu %5d ms over the tap and 2.5 s after  %s\n' "$r" "$((c1 - c0))" "$stats"
done
