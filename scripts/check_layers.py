#!/usr/bin/env python3
"""Checks that includes between the source folders point one way.

The core folders form a stack, each may include itself and those below it; no core folder
includes Qt. A ui/ folder may include the core and common/ui/, never app/ and never another
feature's ui/ (the transfer editor may open the branch search dialog of refdata/ui/). Only app/
knows every screen. The command-line companion, the updater and the build tools use the core only.

Usage: scripts/check_layers.py [SOURCE_ROOT]   (default: the repository's src/)
Prints each include that breaks a rule and exits with 1 when there is one.
"""

import pathlib
import re
import sys

# Bottom first: a folder may include the folders before it.
CORE = ["platform", "common", "workbook", "refdata", "transfer", "salary", "update"]

UI_EXTRA = {
    "common/ui": [],
    "refdata/ui": ["common/ui"],
    "transfer/ui": ["common/ui", "refdata/ui"],
    "salary/ui": ["common/ui"],
    "update/ui": ["common/ui"],
}


def allowed_folders(folder):
    """The folders that folder may include, or None when it may include any."""
    if folder == "app":
        return None
    if folder in CORE:
        return set(CORE[: CORE.index(folder) + 1])
    if folder in UI_EXTRA:
        return set(CORE) | set(UI_EXTRA[folder]) | {folder}
    if folder in ("cli", "updater", "tools"):
        return set(CORE) | {folder}
    raise KeyError(folder)


def folder_of(relative):
    """The layer folder of a path relative to src/: "salary/ui", "common", ..."""
    parts = relative.parts
    if len(parts) >= 3 and parts[1] == "ui":
        return parts[0] + "/ui"
    return parts[0]


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def check(root):
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inl") or not path.is_file():
            continue
        relative = path.relative_to(root)
        folder = folder_of(relative)
        try:
            allowed = allowed_folders(folder)
        except KeyError:
            faults.append(f"{relative}: folder {folder}/ has no place in the layer rules")
            continue
        core = folder in CORE or folder in ("cli", "updater", "tools")
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, target = match.groups()
            if kind == "<":
                if core and re.match(r"Q[A-Za-z]*(/|$)", target):
                    faults.append(f"{relative}:{number}: {folder}/ must not use Qt ({target})")
                continue
            target_folder = folder_of(pathlib.PurePosixPath(target))
            if allowed is not None and target_folder not in allowed:
                faults.append(f"{relative}:{number}: {folder}/ must not include {target}")
    return faults


def main():
    here = pathlib.Path(__file__).resolve().parent
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here.parent / "src"
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer rules", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
