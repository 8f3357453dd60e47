#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every #include of the program's own headers points down the layers: a folder
includes only its own headers and those of the folders it may use. Prints each include that
points elsewhere and exits 1 when there is one.
    python3 tools/check_layers.py [source root]"""
import os
import re
import sys

# Each layer and the layers below it that it may use.
MAY_USE = {
    "files": set(),
    "genetics": set(),
    "text": {"files"},
    "media/file": {"files"},
    "media/rtf": {"files", "text"},
    "media/avi": {"files"},
    "media/wav": set(),
    "online": {"files", "genetics", "text"},
    "storage": {"files", "text"},
    "game": {"genetics", "text", "online"},
    "sound": {"files", "media/file", "media/wav"},
    "teaching": {"genetics", "text", "online", "storage", "game"},
    "window": {"files", "genetics", "text", "media/file", "media/rtf", "media/avi", "online", "storage",
               "game", "sound", "teaching"},
    "server": {"text", "online"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    for layer in sorted(MAY_USE, key=len, reverse=True):
        if path == layer or path.startswith(layer + "/"):
            return layer
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    wrong = []
    for layer in MAY_USE:
        folder = os.path.join(root, layer)
        for dirpath, _, files in os.walk(folder):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                own = layer_of(os.path.relpath(path, root))
                with open(path, encoding="utf-8") as f:
                    for included in INCLUDE.findall(f.read()):
                        target = layer_of(included)
                        if target is None or target == own or target in MAY_USE[own]:
                            continue
                        wrong.append(f"{os.path.relpath(path, root)}: {included} ({own} -> {target})")
    for line in wrong:
        print(line)
    if wrong:
        print(f"{len(wrong)} includes point up or across the layers")
        return 1
    print("every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
