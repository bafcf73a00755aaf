#!/usr/bin/env python3
"""scripts/include-graph.py on small trees: what it lets through and what it names.

Each case writes a tree of a few files under a temporary root (SORTLINE_ROOT), runs the check and
looks at its exit code and at the problem lines it prints."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "include-graph.py"


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        p = subprocess.run([sys.executable, str(SCRIPT)], capture_output=True, text=True,
                           env=dict(os.environ, SORTLINE_ROOT=root))
        return p.returncode, p.stderr


# A tree that keeps every rule: engine parts that include lower ones, game rooms that do, and
# game/ui files that call one way.
GOOD = {
    "engine/core/Math.h": "",
    "engine/scene/Scene.h": '#include "engine/core/Math.h"\n',
    "engine/render/Camera.h": '#include "engine/scene/Scene.h"\n',
    "engine/ui/Canvas.cpp": '#include "engine/render/Camera.h"\n',
    "engine/app/App.cpp": '#include "engine/ui/Canvas.cpp"\n',
    "game/core/User.h": '#include "engine/core/Math.h"\n',
    "game/ui/Progress.h": '#include "game/core/User.h"\n',
    "game/ui/PausePanel.h": "",
    "game/ui/UIController.cpp": '#include "game/ui/PausePanel.h"\n#include "game/ui/Progress.h"\n',
}


class IncludeGraphTest(unittest.TestCase):
    def test_the_repository_and_a_tree_that_keeps_the_layers_pass(self):
        self.assertEqual(subprocess.run([sys.executable, str(SCRIPT)], capture_output=True).returncode, 0)
        code, err = check(GOOD)
        self.assertEqual((code, err), (0, ""))

    def test_an_edge_against_the_order_of_the_engine_parts_is_named(self):
        for src, target in [("engine/ui/Canvas.cpp", "engine/app/App.h"),
                            ("engine/core/Math.h", "engine/scene/Scene.h"),
                            ("engine/scene/Scene.h", "engine/render/Camera.h")]:
            with self.subTest(f"{src} -> {target}"):
                files = dict(GOOD)
                files[target] = files.get(target, "")
                files[src] = files.get(src, "") + f'#include "{target}"\n'
                code, err = check(files)
                self.assertEqual(code, 1)
                low, high = src.split("/")[1], target.split("/")[1]
                self.assertIn(f"engine/{low} includes engine/{high}, a part above it: {src}", err)

    def test_a_part_outside_the_order_is_named(self):
        code, err = check(dict(GOOD, **{"engine/extra/Thing.h": '#include "engine/core/Math.h"\n'}))
        self.assertEqual(code, 1)
        self.assertIn("engine/extra/ is not in the layers", err)

    def test_a_circle_between_files_of_game_ui_is_named_even_through_a_header_and_its_source(self):
        files = dict(GOOD)
        # The controller includes the panel's header; the panel's source includes the controller's.
        files["game/ui/UIController.h"] = ""
        files["game/ui/PausePanel.cpp"] = '#include "game/ui/PausePanel.h"\n#include "game/ui/UIController.h"\n'
        code, err = check(files)
        self.assertEqual(code, 1)
        self.assertIn("include circle in game/ui between PausePanel, UIController", err)


if __name__ == "__main__":
    unittest.main()
