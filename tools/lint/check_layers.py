#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own.

The layers, lowest first: host <- core <- framework <- board <- rules <- meta <- app. A folder
may include itself and anything below it. Usage: check_layers.py SRC_DIR
"""
import pathlib
import re
import sys

LAYERS = ["host", "core", "framework", "board", "rules", "meta", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"(([a-z_]+)/[^"]+)"', re.M)


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    rank = {name: i for i, name in enumerate(LAYERS)}
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in rank:
            problems.append(f"{path}: the folder '{layer}' is in no layer")
            continue
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            header, target = match.group(1), match.group(2)
            if target not in rank:
                continue  # a system or library header in quotes
            if rank[target] > rank[layer]:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{path}:{line}: {layer} includes {header} from the layer above ({target})")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) go up: the order is " + " <- ".join(LAYERS))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
