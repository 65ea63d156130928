#!/usr/bin/env bash
# Stops the test VAST server started in FOLDER, by the process id it wrote there.
set -euo pipefail
folder="$1"
[ -f "$folder/pid" ] || exit 0
pid="$(cat "$folder/pid")"
kill "$pid" 2>/dev/null || true
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || { rm -f "$folder/pid" "$folder/port"; exit 0; }
  sleep 0.1
done
kill -9 "$pid" 2>/dev/null || true
rm -f "$folder/pid" "$folder/port"
