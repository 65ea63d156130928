#!/usr/bin/env bash
# The worst frame of each scene change in the real window under a virtual display: home -> map ->
# board (through the level's start popup) and home -> comic, with art decoded on the
# loader's workers and, to compare, on the main thread (--load-in-place), rounds interleaved.
# Prints each run's figures from --frame-stats and the medians.
#
#   bench/scene_changes.sh [BINARY] [ROUNDS]     (default build/release/maskfall, 3 rounds)
#
# Needs Xvfb and xdotool (apt-get install xvfb xdotool).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../build/release/maskfall}"
rounds="${2:-3}"

# shellcheck source=bench/virtual_display.sh
source "$here/virtual_display.sh"
start_bench_display

# A returning player on level 1, the map's Mayan fact out of the way.
cat >"$work/start.setup" <<'EOF'
set-string lastShowedFactTime 2026-01-01T12:00:00
fact-interval 1000000
set-int played 1
set-int next_level 5
set-int avatar_selected 1
wait 1
EOF

# Window pixels of a 540 x 960 window.
tap() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "$3"; }

run() { # route mode
  local route="$1" mode="$2" log="$work/$1-$2.log" extra=()
  [ "$mode" = in-place ] && extra=(--load-in-place)
  "$bin" --windowed 540x960 --mute --frame-stats --save-dir "$work/save" --fresh-save \
    --setup "$work/start.setup" "${extra[@]}" 2>"$log" >/dev/null &
  local pid=$!
  sleep 2.5
  wid="$(xdotool search --name '^Maskfall$' 2>/dev/null | head -1 || true)"
  if [ -n "$wid" ]; then
    if [ "$route" = board ]; then
      tap 270 750 3   # Play: to the map
      tap 270 650 1   # "Got it" on a fact, should one show
      tap 224 884 1.5 # level 1: its start popup
      tap 270 730 4   # Play: to the board
    else
      tap 133 870 4   # Story: to the comic
    fi
  fi
  kill -TERM "$pid"
  wait "$pid" || true
  local line
  line="$(grep -o 'first frame.*' "$log" || echo "no figures")"
  printf '%-6s %-9s %s\n' "$route" "$mode" "$line"
  echo "$route $mode $line" >>"$work/all"
}

for _ in $(seq "$rounds"); do
  for route in board comic; do
    for mode in workers in-place; do run "$route" "$mode"; done
  done
done

# Medians per route, mode and destination scene.
echo
echo "medians of the worst frame per scene change (ms):"
awk '{
  key = $1 " " $2
  if (match($0, /scene changes \(worst frame\): .*/)) {
    n = split(substr($0, RSTART + 29), parts, ", ")
    for (i = 1; i <= n; ++i) {
      split(parts[i], f, " ")
      k = key " " f[1]; v[k] = v[k] " " f[2]
    }
  }
  if (match($0, /first frame [0-9]+/)) { k = key " first-frame"; v[k] = v[k] " " substr($0, RSTART + 12, RLENGTH - 12) }
}
END {
  for (k in v) {
    m = split(substr(v[k], 2), a, " ")
    for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    printf "  %-40s %s\n", k, (m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2)
  }
}' "$work/all" | sort
