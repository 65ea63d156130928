#!/bin/sh
# Renders a mock-up against a built data folder: render.sh <build>/gamedata mockup.svg out.png
# The mock-ups place the built PNGs by their data paths, so they are rendered from inside that folder.
set -e
data=$1; svg=$2; out=$3
tmp="$data/_mockup_$$.svg"
cp "$svg" "$tmp"
rsvg-convert "$tmp" -o "$out"
rm -f "$tmp"
