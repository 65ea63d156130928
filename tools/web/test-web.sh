#!/usr/bin/env bash
# Runs the browser tests on the page that make web built (screenshots in build/web-build/screenshots).
set -euo pipefail
cd "$(dirname "$0")/../.."
ctest --test-dir build/web-build --output-on-failure
