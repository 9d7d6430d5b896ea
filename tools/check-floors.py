#!/usr/bin/env python3
"""Checks that every quoted include of engine/, game/ and host/ runs down the floors of tools/floors.txt.

Prints each include that runs up (file, line, the included file, both floors) and exits with 1 when there is one,
or when a source folder has no floor or an exception no longer matches anything.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ROOTS = ("engine", "game", "host")


def read_floors(path):
    floors = {}
    exceptions = []
    count = 0
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            kind, _, rest = line.partition(":")
            if kind == "floor":
                for folder in rest.split():
                    floors[folder] = count
                count += 1
            elif kind == "except":
                match = re.match(r"\s*(\S+)\s*->\s*(\S+)\s*:\s*(\S.*)$", rest)
                if not match:
                    sys.exit(f"{path}:{number}: an exception needs '<from> -> <to> : <reason>'")
                exceptions.append([match.group(1).split(","), match.group(2).split(","), number, 0])
            else:
                sys.exit(f"{path}:{number}: unknown line kind '{kind}'")
    return floors, exceptions


def covers(pattern, path):
    return path == pattern or path.startswith(pattern.rstrip("/") + "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    floors_path = os.path.join(root, "tools", "floors.txt")
    floors, exceptions = read_floors(floors_path)
    problems = []
    for top in SOURCE_ROOTS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            relative_folder = os.path.relpath(folder, root)
            sources = sorted(f for f in files if f.endswith((".h", ".cpp")))
            if not sources:
                continue
            if relative_folder not in floors:
                problems.append(f"{relative_folder}: folder has no floor in tools/floors.txt")
                continue
            for name in sources:
                source = f"{relative_folder}/{name}"
                with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        target_folder = os.path.dirname(target)
                        if target_folder not in floors or floors[target_folder] >= floors[relative_folder]:
                            continue
                        allowed = False
                        for exception in exceptions:
                            if any(covers(p, source) for p in exception[0]) and any(
                                covers(p, target) for p in exception[1]
                            ):
                                exception[3] += 1
                                allowed = True
                        if not allowed:
                            problems.append(f"{source}:{number}: includes {target}, which runs up from "
                                            f"{relative_folder} to {target_folder}")
    for source, target, number, used in exceptions:
        if used == 0:
            problems.append(f"{floors_path}:{number}: the exception {','.join(source)} -> {','.join(target)} "
                            "matches no include")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) with the floors of tools/floors.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
