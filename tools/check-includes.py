#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own.

Layers, lowest first: engine < level < game < extensions < app; extensions may use
only the engine. Inside a layer listed in ORDERS its folders follow that order, lowest
first; a folder may include its own headers and those of the folders below it. The few known
upward includes are listed, each with its reason, in tools/include-exceptions.txt;
an entry that no longer matches fails too, so the list only shrinks.
"""
import os
import re
import sys

LAYERS = ["engine", "level", "game", "extensions", "app"]
# What each layer may include besides itself.
ALLOWED = {
    "engine": set(),
    "level": {"engine"},
    "game": {"engine", "level"},
    "extensions": {"engine"},
    "app": {"engine", "level", "game", "extensions"},
}
# The folders of each layer, lowest first.
ORDERS = {
    "engine": [
        "base", "math", "files", "images", "gl", "scene", "platform", "textures", "grids",
        "sprites", "actions", "labels", "stats", "layers", "menus", "nodes", "particles",
        "tilemaps", "transitions",
    ],
    "level": [
        "base", "physics", "debug", "custom-classes", "sheets", "writer", "touch", "beziers",
        "sprites", "parallax", "nodes", "contacts", "cutting", "loader",
    ],
    "game": [
        "physics", "commons", "user", "sprites", "character", "camera", "objects", "factories",
    ],
    "extensions": ["gui", "layout-reader"],
    "app": [
        "context", "audio", "gamecenter", "screens", "scenes", "menus", "level", "registry",
        "startup",
    ],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".c", ".inl")


def check(root):
    problems = []
    seen_exceptions = set()
    exceptions = {}
    exceptions_path = os.path.join(root, "tools", "include-exceptions.txt")
    if os.path.exists(exceptions_path):
        with open(exceptions_path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                entry = line.split("#", 1)[0].split()
                if not entry:
                    continue
                if len(entry) != 2 or "#" not in line:
                    problems.append(f"{exceptions_path}:{number}: want 'file include  # reason'")
                    continue
                exceptions[(entry[0], entry[1])] = number
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                parts = rel.split(os.sep)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        why = upward(parts, target.split("/"))
                        if not why:
                            continue
                        if (rel, target) in exceptions:
                            seen_exceptions.add((rel, target))
                            continue
                        problems.append(f"{rel}:{number}: includes {target}: {why}")
    for (rel, target), number in sorted(exceptions.items()):
        if (rel, target) not in seen_exceptions:
            problems.append(f"tools/include-exceptions.txt:{number}: {rel} no longer includes "
                            f"{target} upwards: drop the entry")
    return problems


def upward(parts, target):
    layer, other = parts[0], target[0]
    if other not in LAYERS:
        return None  # not a project header (or a relative one)
    if other != layer:
        if other not in ALLOWED[layer]:
            return f"{layer}/ may not use {other}/"
        return None
    order = ORDERS.get(layer)
    if order is None or len(parts) < 3 or len(target) < 3:
        return None
    mine, theirs = parts[1], target[1]
    for folder in (mine, theirs):
        if folder not in order:
            return f"{layer}/{folder}/ has no place in ORDERS['{layer}'] (tools/check-includes.py)"
    if order.index(theirs) > order.index(mine):
        return f"{layer}/{theirs}/ lies above {layer}/{mine}/"
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-includes: {len(problems)} problem(s); the order is in README.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
