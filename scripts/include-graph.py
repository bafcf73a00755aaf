#!/usr/bin/env python3
"""Checks the include graph of the code: the rooms of game/ stand in layers, engine/ stands apart.

Every `#include "..."` in a file of game/<room>/ that names a file of game/<other>/ (written from
the source root, "game/flow/GameManager.h", or relative to the including file, "../flow/...") is an
edge room -> other. The rooms are layered, lowest first:

    core  model  audio  field  items  flow  ui  scene  dev

A room may include the rooms below it, never one above: a lower room that needs to tell a higher
one something raises an event (a listener list such as GameManager::OnScoreChange) that the
higher one, or the scene that assembles both, listens to. That keeps game/ free of include circles.
Beside the layers: engine/ includes nothing of game/ or app/, and game/ nothing of app/ or tests/.

The parts of engine/ stand in layers of their own, lowest first:

    core  time  input  assets  i18n  analytics  audio  scene  tween  render  physics  ui  app

A part may include the parts below it, never one above (the scene is below the renderers, which
are its components; the colliders take their outlines from sprites; the UI draws through the
renderer; the app runs scenes and owns the window).

Inside game/ui/ no file includes, directly or through others, a file that includes it back (a
header and its .cpp count as one): the screens there call each other one way, and what has to go
back the other way is an event or a hook.

  scripts/include-graph.py            the edges between rooms with their counts; exit 1 naming
                                      every edge against the layers and every circle
  scripts/include-graph.py --files    also every include behind each edge
  scripts/include-graph.py --dot      the room graph in Graphviz's dot language
"""
import os
import re
import sys
from collections import defaultdict
from pathlib import Path

# The rooms of game/, lowest first; a room may include those before it.
LAYERS = ["core", "model", "audio", "field", "items", "flow", "ui", "scene", "dev"]
# What the other top folders may include of each other (they may always include themselves).
# The parts of engine/, lowest first; a part may include those before it.
ENGINE_LAYERS = ["core", "time", "input", "assets", "i18n", "analytics", "audio", "scene", "tween", "render",
                 "physics", "ui", "app"]
# The rooms whose files must include each other without a circle.
ACYCLIC_ROOMS = ["ui"]
FOLDERS = {
    "engine": set(),
    "game": {"engine"},
    "app": {"engine", "game"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".cpp")


def resolve(root: Path, including: Path, name: str):
    """The source-root path an include names, or None for a header outside the tree (SDL, ...)."""
    for base in (root, including.parent):
        candidate = (base / name).resolve()
        try:
            rel = candidate.relative_to(root)
        except ValueError:
            continue
        if candidate.is_file():
            return rel
    # Not on disk (yet): a name written from the source root still says where it points.
    first = Path(name).parts[0] if Path(name).parts else ""
    return Path(name) if first in FOLDERS or first == "tests" else None


def includes(root: Path, top: str):
    """(including file, line number, included source-root path) for every file under `top`."""
    folder = root / top
    if not folder.is_dir():
        return
    for path in sorted(folder.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(root, path, m.group(1))
            if target is not None:
                yield path.relative_to(root), number, target


def room_of(rel: Path):
    """The room of a file under game/, or None for a file directly in game/."""
    parts = rel.parts
    return parts[1] if len(parts) > 2 and parts[0] == "game" else None


def part_of(rel: Path):
    """The part of a file under engine/, or None for a file directly in engine/."""
    parts = rel.parts
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def circles(graph):
    """The strongly connected components with more than one room (Tarjan)."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return result


def main(argv):
    root = Path(os.environ.get("SORTLINE_ROOT", Path(__file__).resolve().parent.parent)).resolve()
    problems = []

    # The top folders.
    for top, allowed in FOLDERS.items():
        for src, number, target in includes(root, top):
            other = target.parts[0]
            if other != top and other not in allowed and other in set(FOLDERS) | {"tests"}:
                problems.append(f"{src}:{number}: {top}/ includes {target} ({other}/ is out of its reach)")

    # The rooms of game/.
    found = defaultdict(list)  # (from, to) -> ["file:line"]
    rooms = set()
    for src, number, target in includes(root, "game"):
        room = room_of(src)
        if room is None:
            problems.append(f"{src}: a file directly in game/ belongs to no room")
            continue
        rooms.add(room)
        other = room_of(target)
        if other is None or other == room:
            continue
        rooms.add(other)
        found[(room, other)].append(f"{src}:{number}")
    for room in sorted(rooms):
        if room not in LAYERS:
            problems.append(f"game/{room}/ is not in the layers: add it to LAYERS in {Path(__file__).name}")

    # The parts of engine/.
    engine_found = defaultdict(list)
    for src, number, target in includes(root, "engine"):
        part = part_of(src)
        if part is None:
            problems.append(f"{src}: a file directly in engine/ belongs to no part")
            continue
        if part not in ENGINE_LAYERS:
            problems.append(f"engine/{part}/ is not in the layers: add it to ENGINE_LAYERS in {Path(__file__).name}")
        other = part_of(target)
        if other is None or other == part:
            continue
        engine_found[(part, other)].append(f"{src}:{number}")
    engine_rank = {part: i for i, part in enumerate(ENGINE_LAYERS)}
    for (a, b), places in sorted(engine_found.items()):
        if a in engine_rank and b in engine_rank and engine_rank[b] > engine_rank[a]:
            problems.append(f"engine/{a} includes engine/{b}, a part above it: {', '.join(places)}")

    # The files inside the rooms that must have no circle (a header and its .cpp are one unit).
    for room in ACYCLIC_ROOMS:
        unit_found = defaultdict(list)
        for src, number, target in includes(root, f"game/{room}"):
            if room_of(target) != room:
                continue
            a, b = src.with_suffix("").name, target.with_suffix("").name
            if a != b:
                unit_found[(a, b)].append(f"{src}:{number}")
        unit_graph = defaultdict(set)
        for a, b in unit_found:
            unit_graph[a].add(b)
            unit_graph[b]
        for component in circles(unit_graph):
            inside = [f"{a} -> {b}" for (a, b) in sorted(unit_found) if a in component and b in component]
            problems.append(f"include circle in game/{room} between {', '.join(component)}: {'; '.join(inside)}")

    graph = defaultdict(set)
    for a, b in found:
        graph[a].add(b)
        graph[b]

    if "--dot" in argv:
        print("digraph rooms {\n  rankdir=BT;")
        for (a, b), places in sorted(found.items()):
            print(f'  "{a}" -> "{b}" [label="{len(places)}"];')
        print("}")
    else:
        for (a, b), places in sorted(found.items()):
            print(f"{a} -> {b} ({len(places)})")
            if "--files" in argv:
                for p in places:
                    print(f"    {p}")
        for (a, b), places in sorted(engine_found.items()):
            print(f"engine/{a} -> engine/{b} ({len(places)})")
            if "--files" in argv:
                for p in places:
                    print(f"    {p}")

    rank = {room: i for i, room in enumerate(LAYERS)}
    for (a, b), places in sorted(found.items()):
        if a in rank and b in rank and rank[b] > rank[a]:
            problems.append(f"{a} includes {b}, a room above it: {', '.join(places)}")
    for component in circles(graph):
        inside = [f"{a} -> {b}" for (a, b) in sorted(found) if a in component and b in component]
        problems.append(f"include circle between {', '.join(component)}: {'; '.join(inside)}")

    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
