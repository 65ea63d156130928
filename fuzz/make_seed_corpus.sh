#!/usr/bin/env bash
# Builds the seed corpora for the fuzz targets in <out>/<target>/: the committed corpus, the JSON
# conformance files (for the reader), the shipped data and the test fixtures.
#   fuzz/make_seed_corpus.sh build/fuzz/seeds
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: make_seed_corpus.sh <out-dir>}"
suite="$root/../shared/testdata/JSONTestSuite/test_parsing"

for target in json_reader level_loader config_loader save_loader save_writer board_builder; do
    mkdir -p "$out/$target"
    cp "$root/fuzz/corpus/$target/"* "$out/$target/" 2>/dev/null || true
done
if [ -d "$suite" ]; then
    cp "$suite"/*.json "$out/json_reader/"
else
    echo "conformance files not found at $suite; seeding without them" >&2
fi
shopt -s nullglob
for f in "$root"/data/*.json "$root"/data/Levels/*.json "$root"/tests/data/json/*.json "$root"/tests/data/json/Levels/*.json; do
    cp "$f" "$out/json_reader/seed_$(basename "$(dirname "$f")")_$(basename "$f")"
done
for f in "$root"/data/Levels/*.json "$root"/tests/data/json/Levels/*.json; do
    cp "$f" "$out/level_loader/seed_$(basename "$(dirname "$f")")_$(basename "$f")"
done
for f in "$root"/data/Levels/[1-9].json "$root"/tests/scripts/*/Levels/*.json; do
    cp "$f" "$out/board_builder/seed_$(basename "$(dirname "$(dirname "$f")")")_$(basename "$f")"
done
cp "$root/data/game_configuration.json" "$out/config_loader/seed_game_configuration.json"
for f in "$root"/tests/data/saves/*.json; do
    cp "$f" "$out/save_loader/seed_$(basename "$f")"
done
echo "seed corpora in $out: $(ls "$out/json_reader" | wc -l) reader, $(ls "$out/level_loader" | wc -l) level, $(ls "$out/config_loader" | wc -l) config, $(ls "$out/save_loader" | wc -l) save files"
