#!/usr/bin/env python3
"""The include and format checks on small planted trees: each violation is reported, and what
the layers allow passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def run(script, root):
    result = subprocess.run([sys.executable, os.path.join(HERE, script), "--root", root],
                            capture_output=True, text=True)
    return result.returncode, result.stdout


class Tree:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="structure-")

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def remove(self):
        shutil.rmtree(self.root)


class IncludeCheckTest(unittest.TestCase):
    # (file, include line, expected phrase in the report; None when the include is allowed)
    CASES = [
        ("src/session/Save.cpp", '#include "missions/Level.h"', "session may not include missions"),
        ("src/menus/Menu.cpp", '#include "missions/Level.h"', "menus may not include missions"),
        ("src/platform/core/Core.cpp", '#include "session/Save.h"', "platform may not include session"),
        ("src/platform/core/Core.cpp", '#include "platform/physics/Physics.h"', "platform may not include physics"),
        ("src/menus/Menu.cpp", "#include <SDL.h>", "<SDL.h> belongs to platform/frontend/"),
        ("src/session/Save.cpp", "#include <nlohmann/json.hpp>", "belongs to platform/io/"),
        ("src/platform/core/Core.cpp", "#include <curl/curl.h>", "belongs to platform/net/"),
        ("tests/menus/MenuTest.cpp", "#include <png.h>", "belongs to platform/image/"),
        ("tests/session/SaveTest.cpp", '#include "content/Scene.h"', "session may not include content"),
        ("src/missions/Level.cpp", '#include "platform/physics/internal/Impl.h"', "internal to physics"),
        ("bench/bench_x.cpp", "#include <btBulletDynamicsCommon.h>", "belongs to platform/physics/"),
        ("src/session/Save.cpp", '#include "support/HeadlessWorld.h"', "is a test helper"),
        ("src/newmodule/Thing.cpp", '#include "platform/core/Core.h"', "is in no layer"),
        ("src/missions/Level.cpp", '#include "platform/physics/Physics.h"', None),
        ("src/content/Scene.cpp", '#include "missions/Level.h"', None),
        ("src/platform/physics/Physics.cpp", '#include "platform/physics/internal/Impl.h"', None),
        ("src/platform/physics/Physics.cpp", "#include <btBulletDynamicsCommon.h>", None),
        ("tests/platform/physics/PhysicsTest.cpp", "#include <LinearMath/btScalar.h>", None),
        ("bench/bench_physics.cpp", '#include "platform/physics/internal/Impl.h"', None),
        ("bench/bench_physics.cpp", "#include <btBulletDynamicsCommon.h>", None),
        ("tests/content/SceneTest.cpp", '#include "app/driver/PlayDriver.h"', None),
        ("tests/session/SaveTest.cpp", '#include "SessionFixture.h"', None),
    ]

    def test_planted_includes(self):
        for rel, line, expected in self.CASES:
            with self.subTest(file=rel, include=line):
                tree = Tree()
                try:
                    tree.write("bench/CMakeLists.txt",
                               "br_bench(bench_physics SOURCES bench_physics.cpp DEPS br_physics INTERNALS physics)\n")
                    tree.write("tests/session/SessionFixture.h", "#pragma once\n")
                    tree.write(rel, f"{line}\nint x;\n")
                    code, out = run("check-includes", tree.root)
                    if expected is None:
                        self.assertEqual((code, out), (0, ""))
                    else:
                        self.assertEqual(code, 1)
                        self.assertIn(rel, out)
                        self.assertIn(expected, out)
                finally:
                    tree.remove()


class FormatCheckTest(unittest.TestCase):
    def test_a_misformatted_line_fails_and_fix_mends_it(self):
        tree = Tree()
        try:
            shutil.copy(os.path.join(ROOT, ".clang-format"), os.path.join(tree.root, ".clang-format"))
            tree.write("src/session/Good.cpp", "int kAnswer = 42;\n")
            self.assertEqual(run("check-format", tree.root), (0, ""))
            tree.write("src/session/Bad.cpp", "int  Add(int a,int b){return a+b;}\n")
            code, out = run("check-format", tree.root)
            self.assertEqual(code, 1)
            self.assertIn("src/session/Bad.cpp", out)
            self.assertNotIn("Good.cpp", out)
            subprocess.run([sys.executable, os.path.join(HERE, "check-format"), "--root", tree.root, "--fix"],
                           capture_output=True, check=True)
            self.assertEqual(run("check-format", tree.root), (0, ""))
        finally:
            tree.remove()


if __name__ == "__main__":
    unittest.main()
