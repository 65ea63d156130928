#!/usr/bin/env bash
# The declared style, as CI runs it: the layers' include order, clang-format over the lines changed
# since BASE and clang-tidy over the C++ sources changed since BASE (default: the last commit's parent).
#   tools/lint/lint.sh [BASE]      e.g. tools/lint/lint.sh main   (your branch's changes)
# clang-tidy reads build/dev/compile_commands.json: run `make build-dev` first.
set -euo pipefail
cd "$(dirname "$0")/../.."
base="${1:-HEAD~1}"
status=0

echo "lint: layering"
python3 tools/lint/check_layers.py src || status=1

# Formatting is checked on the lines changed since BASE, so a change is held to the style without
# reformatting the lines around it.
echo "lint: clang-format (lines changed since $base)"
format_diff=$(git clang-format --diff --extensions cpp,h "$base" -- src tests tools bench fuzz 2>&1 || true)
if grep -q '^diff --git' <<<"$format_diff"; then
  echo "$format_diff"
  echo "  (git clang-format $base formats these lines)"
  status=1
fi

# Sources only: a header is checked through the sources that include it. The browser side
# (src/host/platform/web/) is not in the desktop build's compile commands and needs Emscripten's
# headers, so clang-tidy could only report them missing: it is left out.
mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- 'src/*.cpp' 'tests/*.cpp' \
  'tools/*.cpp' 'bench/*.cpp' ':!src/host/platform/web/*' 2>/dev/null || true)
echo "lint: clang-tidy (${#changed[@]} changed since $base)"
if [ ${#changed[@]} -gt 0 ]; then
  if [ ! -f build/dev/compile_commands.json ]; then
    echo "  build/dev/compile_commands.json is missing: run make build-dev first"
    status=1
  else
    # The compile commands are GCC's; clang does not know some of its warning flags.
    printf '%s\n' "${changed[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/dev --quiet \
      --extra-arg=-Wno-unknown-warning-option || status=1
  fi
fi

[ $status -eq 0 ] && echo "lint: clean"
exit $status
