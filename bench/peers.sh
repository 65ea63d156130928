#!/usr/bin/env bash
# Maskfall next to two games of its kind, GNOME Swell Foop and KDE Klickety, measured from outside
# in one interleaved run under a virtual display: the same script for all three, ROUNDS rounds
# (the order of the games turns each round, so a change of the machine's load falls on all of
# them), medians. The peers are run as they come and only watched: started, clicked, measured
# through /proc, stopped.
#
#   bench/peers.sh [BINARY] [ROUNDS]     (default build/release/maskfall, 5 rounds)
#   GAMES="maskfall" bench/peers.sh ...  (Maskfall alone, by the same script)
#
# Installs what it needs with apt-get when it is missing (xvfb, xdotool, x11-apps for xwd,
# dbus-daemon, swell-foop, klickety). The games share one session bus of the script's own
# (Klickety quits without one). Each game starts twice a round, each time in an empty home folder:
#   start  the window mapped and its first painted frame (the first capture of the window, by xwd,
#          with a pixel that is not black; Maskfall's own "first frame" from --frame-stats beside
#          it), the resident memory and threads 3 s after the start, then 10 s with nothing moving;
#   play   on a board (Maskfall: level 5 through its setup script; the peers start on one), 3 s to
#          settle, 10 s with nothing moving, 10 s of play with 50 clicks spread over the board's
#          middle, the resident memory and threads after play.
# CPU time is the process's user and system time (every thread, those that ended too) from
# /proc/PID/stat; memory and threads from /proc/PID/status. Maskfall runs muted (--mute: every
# sound at no volume, so its mixer rests, as the peers have no sound device here) and with its
# idle looks held still after 1 s without input (--rest-after 1). MASKFALL_SOUND=1 runs it with
# its music playing into SDL's dummy audio device instead, to show what the music costs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(realpath "${1:-$here/../build/release/maskfall}")"
rounds="${2:-5}"
seconds=10
export PATH="$PATH:/usr/games"
[ -x "$bin" ] || { echo "no game binary at $bin (make build-release)" >&2; exit 2; }

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xwd >/dev/null || need+=(x11-apps)
command -v dbus-daemon >/dev/null || need+=(dbus-daemon)
# GAMES="maskfall" measures Maskfall alone, by the same script (the table shows the others as —).
read -r -a games <<< "${GAMES:-swell-foop klickety maskfall}"
for g in "${games[@]}"; do
  case "$g" in
  swell-foop | klickety) command -v "$g" >/dev/null || need+=("$g") ;;
  maskfall) ;;
  *) echo "unknown game $g" >&2; exit 2 ;;
  esac
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# shellcheck source=bench/virtual_display.sh
source "$here/virtual_display.sh"
work="$(mktemp -d)"
pid="" bus=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$bus" ] && kill "$bus" 2>/dev/null
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A black root: a window counts as painted once any of its pixels is not black.
start_virtual_display -br
DBUS_SESSION_BUS_ADDRESS="$(dbus-daemon --session --fork --print-address=1 --print-pid=2 2>"$work/bus.pid")"
export DBUS_SESSION_BUS_ADDRESS
bus="$(cat "$work/bus.pid")"

tick="$(getconf CLK_TCK)"
cpu_ms() { awk -v t="$tick" '{ sub(/^.*\) /, ""); printf "%d", ($12 + $13) * 1000 / t }' /proc/"$1"/stat; }
rss_mib() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }
threads() { awk '/^Threads/ { print $2 }' /proc/"$1"/status; }
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }
sleep_until() { # nanosecond clock value
  local now
  now="$(date +%s%N)"
  [ "$now" -lt "$1" ] && sleep "$(awk -v d=$(($1 - now)) 'BEGIN { printf "%.3f", d / 1e9 }')"
  return 0
}

# The command line of a game, for a start on its first screen or straight onto a board.
game_command() { # game launch home
  local save="$3/save"
  case "$1" in
  swell-foop | klickety) echo "$1" ;;
  maskfall)
    local common="--windowed 540x960 --frame-stats --rest-after 1 --save-dir $save --fresh-save"
    [ "${MASKFALL_SOUND:-0}" = 1 ] || common="--mute $common"
    if [ "$2" = play ]; then echo "$bin $common --setup $here/windowed/board.setup"; else echo "$bin $common"; fi
    ;;
  esac
}

# Starts a game with a home folder of its own; sets pid, wid, the window's size and the
# milliseconds to its window being mapped and painted.
launch() { # game launch
  local home="$work/home-$1-$2-$round"
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache"
  local cmd
  cmd="$(game_command "$1" "$2" "$home")"
  start_ns="$(date +%s%N)"
  # shellcheck disable=SC2086
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" SDL_AUDIODRIVER=dummy $cmd >"$home/out.log" 2>"$home/err.log" &
  pid=$!
  log="$home/err.log"
  wid="" mapped_ms="" painted_ms=""
  while [ -z "$wid" ] && [ "$(ms_since "$start_ns")" -lt 10000 ]; do
    wid="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)"
    [ -z "$wid" ] && sleep 0.005
  done
  [ -n "$wid" ] || return 1
  mapped_ms="$(ms_since "$start_ns")"
  read -r width height < <(xdotool getwindowgeometry --shell "$wid" |
    awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w, h }')
  xdotool windowfocus "$wid" 2>/dev/null || true # no window manager gives it the keyboard
  while [ "$(ms_since "$start_ns")" -lt 10000 ]; do
    local lit
    lit="$(picture | tail -c $((width * height * 4)) | tr -d '\000' | head -c 1 | wc -c)"
    if [ "$lit" = 1 ]; then painted_ms="$(ms_since "$start_ns")"; break; fi
  done
}
picture() { xwd -silent -id "$wid" 2>/dev/null || true; }
alive() { [ -e /proc/"$pid"/stat ]; }

stop() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

record() { echo "$3" >>"$work/$1.$2"; } # game figure value

# Clicks over the board's middle: a 7 x 5 grid in shares of the window (Maskfall's level 5 cells
# at 540 x 960), 50 on a schedule spread over the span.
play_clicks() {
  local t0="$1" i col row
  for i in $(seq 0 49); do
    col=$((i % 7)) row=$(((i / 7) % 5))
    xdotool mousemove --window "$wid" $((width * (115 + col * 128) / 1000)) \
      $((height * (297 + row * 72) / 1000)) click 1 2>/dev/null || true
    sleep_until $((t0 + (i + 1) * seconds * 1000000000 / 50))
  done
}

run_start() { # game
  if ! launch "$1" start; then echo "  $1: no window" >&2; stop; return; fi
  sleep_until $((start_ns + 3000000000))
  alive || { echo "  $1: quit by itself" >&2; stop; return; }
  local rss thr c0 c1
  rss="$(rss_mib "$pid")" thr="$(threads "$pid")"
  c0="$(cpu_ms "$pid")"
  sleep "$seconds"
  alive || { echo "  $1: quit by itself" >&2; stop; return; }
  c1="$(cpu_ms "$pid")"
  stop
  local own=""
  [ "$1" = maskfall ] && own="$(grep -m1 -o 'first frame [0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  record "$1" mapped "$mapped_ms"
  [ -n "$painted_ms" ] && record "$1" painted "$painted_ms"
  [ -n "$own" ] && record "$1" own_first "$own"
  record "$1" rss3 "$rss"
  record "$1" threads3 "$thr"
  record "$1" idle_start $((c1 - c0))
  printf '  %-10s start: mapped %5s ms  painted %5s ms%s  rss %6s MiB  threads %3s  idle %5d ms\n' "$1" \
    "$mapped_ms" "${painted_ms:--}" "${own:+ (own log $own ms)}" "$rss" "$thr" $((c1 - c0))
}

run_play() { # game
  if ! launch "$1" play; then echo "  $1: no window" >&2; stop; return; fi
  sleep_until $((start_ns + 3000000000))
  alive || { echo "  $1: quit by itself" >&2; stop; return; }
  local c0 c1 c2 t1 rss thr
  c0="$(cpu_ms "$pid")"
  sleep "$seconds"
  c1="$(cpu_ms "$pid")"
  local before changed=no
  before="$(picture | md5sum)"
  t1="$(date +%s%N)"
  play_clicks "$t1"
  alive || { echo "  $1: quit by itself" >&2; stop; return; }
  c2="$(cpu_ms "$pid")"
  rss="$(rss_mib "$pid")" thr="$(threads "$pid")"
  # Whether the clicks did anything a player would see.
  [ "$(picture | md5sum)" != "$before" ] && changed=yes
  stop
  record "$1" idle_board $((c1 - c0))
  record "$1" play $((c2 - c1))
  record "$1" rss_play "$rss"
  record "$1" threads_play "$thr"
  printf '  %-10s play:  idle %5d ms  50 clicks %6d ms  rss %6s MiB  threads %3s  picture changed %s\n' "$1" \
    $((c1 - c0)) $((c2 - c1)) "$rss" "$thr" "$changed"
}

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  echo "round $round"
  # Each round starts one game later than the one before.
  for k in $(seq 0 $((${#games[@]} - 1))); do
    game="${games[$(((round - 1 + k) % ${#games[@]}))]}"
    run_start "$game"
    run_play "$game"
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { # game figure
  local f="$work/$1.$2"
  [ -s "$f" ] || { echo "—"; return; }
  sort -g "$f" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'
}
row() { # label figure unit
  local cells=() g m
  for g in swell-foop klickety maskfall; do
    m="$(median "$g" "$2")"
    [ "$m" != "—" ] && [ -n "$3" ] && m="$m $3"
    cells+=("$m")
  done
  printf '| %s | %s | %s | %s |\n' "$1" "${cells[@]}"
}
echo
echo "medians of $rounds rounds"
echo
echo "| figure | Swell Foop | Klickety | Maskfall |"
echo "|---|---|---|---|"
row "window mapped" mapped ms
row "first painted frame (xwd)" painted ms
row "first frame, the game's own log" own_first ms
row "resident memory 3 s after start" rss3 MiB
row "resident memory after play" rss_play MiB
row "threads 3 s after start" threads3 ""
row "threads after play" threads_play ""
row "CPU over 10 s with nothing moving, first screen" idle_start ms
row "CPU over 10 s with nothing moving, board" idle_board ms
row "CPU over 10 s of play, 50 clicks" play ms
