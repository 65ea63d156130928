#!/usr/bin/env bash
# Starts or stops the static server of the browser tests: server-fixture.sh start|stop FOLDER STATE_FILE.
# start waits until the server listens; stop ends exactly that server, by its process id.
set -euo pipefail
action=$1 folder=$2 state=$3
case "$action" in
start)
  rm -f "$state"
  nohup node "$(dirname "$0")/static-server.mjs" "$folder" "$state" >"$state.log" 2>&1 &
  for _ in $(seq 100); do
    [ -s "$state" ] && exit 0
    sleep 0.1
  done
  echo "the static server did not start" >&2
  cat "$state.log" >&2
  exit 1
  ;;
stop)
  [ -s "$state" ] || exit 0
  read -r pid _ <"$state"
  kill "$pid" 2>/dev/null || true
  rm -f "$state"
  ;;
esac
