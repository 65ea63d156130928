#!/usr/bin/env bash
# The real windowed loop under a virtual display: for the home screen, the level map and a board,
# idle (the ambient looks running, then held still as after a minute without input) and with 50
# scripted taps, 10 s each after 3 s to settle. Prints the CPU time the process
# spent (every thread), the frames drawn and skipped, the resident memory and the threads.
#
#   bench/windowed.sh [BINARY] [ROUNDS]     (default build/release/maskfall, 1 round)
#
# Needs Xvfb and xdotool (apt-get install xvfb xdotool). SDL_RENDER_DRIVER=opengl|software picks a
# renderer by hand, to compare them. The game runs muted (its mixer rests); MASKFALL_SOUND=1 lets the
# music play into SDL's dummy audio device, to show what playing music costs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/release/maskfall}"
rounds="${2:-1}"
seconds="${BENCH_SECONDS:-10}"
sound=(--mute)
if [ "${MASKFALL_SOUND:-0}" = 1 ]; then
  sound=()
  export SDL_AUDIODRIVER=dummy
fi

# shellcheck source=bench/virtual_display.sh
source "$here/virtual_display.sh"
start_bench_display

# Milliseconds on the CPU (user and system, every thread, those that ended too) of a process; of
# its main thread alone with a second argument (the rest is the audio mixer's and the system's).
tick="$(getconf CLK_TCK)"
cpu_ms() {
  local stat=/proc/"$1"/stat
  [ -n "${2:-}" ] && stat=/proc/"$1"/task/"$1"/stat
  awk -v t="$tick" '{ sub(/^.*\) /, ""); printf "%d", ($12 + $13) * 1000 / t }' "$stat"
}

# Board cells of level 5 at 540 x 960 (window pixels): a sweep over the middle rows.
tap_points=()
for row in 0 1 2 3 4; do
  for col in 0 1 2 3 4 5 6; do tap_points+=("$((62 + col * 69)) $((285 + row * 69))"); done
done

run() { # scene mode (idle: ambient looks running; rest: held still, as after a minute without input)
  # One seed: every run deals the same board and plays the same taps on it, so runs compare.
  local scene="$1" mode="$2" log="$work/$1-$2.log" extra=()
  [ "$mode" = rest ] && extra=(--rest-after 1)
  "$bin" --windowed 540x960 "${sound[@]}" --frame-stats --seed 7 --save-dir "$work/save" --fresh-save \
    --setup "$here/windowed/$scene.setup" "${extra[@]}" 2>"$log" >/dev/null &
  local pid=$!
  sleep 3
  local wid
  wid="$(xdotool search --name '^Maskfall$' 2>/dev/null | head -1 || true)"
  local c0 m0 t0
  c0="$(cpu_ms "$pid")"
  m0="$(cpu_ms "$pid" main)"
  t0="$(date +%s%N)"
  if [ "$mode" = taps ] && [ -n "$wid" ]; then
    local i now due
    for i in $(seq 0 49); do
      # shellcheck disable=SC2086
      xdotool mousemove --window "$wid" ${tap_points[$((i % ${#tap_points[@]}))]} click 1
      # Taps keep to a schedule of 50 over the whole span, whatever xdotool takes.
      now="$(date +%s%N)"
      due=$((t0 + (i + 1) * seconds * 1000000000 / 50))
      [ "$now" -lt "$due" ] && sleep "$(awk -v d=$((due - now)) 'BEGIN { printf "%.3f", d / 1e9 }')"
    done
  else
    sleep "$seconds"
  fi
  local c1 m1 t1
  c1="$(cpu_ms "$pid")"
  m1="$(cpu_ms "$pid" main)"
  t1="$(date +%s%N)"
  local rss threads
  rss="$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$pid"/status)"
  threads="$(ls /proc/"$pid"/task | wc -l)"
  kill -TERM "$pid"
  wait "$pid" || true
  local stats
  stats="$(grep -m1 '^frames:' "$log" || echo 'frames: (none)')"
  printf '%-6s %-5s cpu %6d ms (main thread %6d ms) over %5.2f s  rss %7s MiB  threads %3s  %s\n' \
    "$scene" "$mode" "$((c1 - c0))" "$((m1 - m0))" \
    "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) / 1e9 }')" "$rss" "$threads" "$stats"
}

# The first frame of a plain start (no setup script), at low load.
first_frame() {
  local log="$work/start.log"
  "$bin" --windowed 540x960 "${sound[@]}" --frame-stats --save-dir "$work/save" --fresh-save 2>"$log" >/dev/null &
  local pid=$!
  sleep 3
  local rss
  rss="$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$pid"/status)"
  kill -TERM "$pid"
  wait "$pid" || true
  printf 'start  first  rss %7s MiB 3 s after start  %s\n' "$rss" "$(grep -m1 -o 'first frame.*' "$log" || echo none)"
}

has_rest="$("$bin" --help 2>/dev/null | grep -c -- --rest-after || true)"
for r in $(seq "$rounds"); do
  [ "$rounds" -gt 1 ] && echo "round $r"
  first_frame
  for scene in home map board; do
    run "$scene" idle
    if [ "$has_rest" != 0 ]; then run "$scene" rest; fi
  done
  run board taps
done
