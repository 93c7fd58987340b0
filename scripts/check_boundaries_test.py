#!/usr/bin/env python3
"""Runs scripts/check-boundaries on this repository and on small trees built in a temporary folder."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-boundaries")

# Two packages, the app, a bench and a shared helper, each reaching only what it may.
CLEAN_TREE = {
    "pkg_spreadsheet/src/limits.h": "#pragma once\n",
    "pkg_spreadsheet/src/sheet.cpp": '#include "limits.h"\n',
    "pkg_spreadsheet/include/pkg_spreadsheet/pkg_spreadsheet.h": '#include "../../src/limits.h"\n',
    "pkg_spreadsheet/test/limits_test.cpp": '#include "pkg_spreadsheet/src/limits.h"\n'
                                            '#include "../src/limits.h"\n',
    "pkg_colors/src/rgb.h": "#pragma once\n",
    "pkg_colors/src/named_data.inc": '{"FFFFFF", "white"},\n',
    "pkg_colors/src/rgb.cpp": '#include "rgb.h"\nconst char* named[] = {\n#include "named_data.inc"\n};\n',
    "pkg_colors/include/pkg_colors/pkg_colors.h": '#include "../../src/rgb.h"\n',
    "app/src/row_cell.h": "#include <string>\n",
    "app/src/row_cell.cpp": '#include "row_cell.h"\n#include "pkg_spreadsheet/pkg_spreadsheet.h"\n',
    "app/test/row_cell_test.cpp": '#include "app/src/row_cell.h"\n#include <pkg_colors/pkg_colors.h>\n',
    "bench/decoder_bench.cpp": '#include "pkg_spreadsheet/src/limits.h"\n',
    "bench/merge_bench.cpp": '#include "app/src/row_cell.h"\n',
    "test_support/temp_dir.h": '#include "pkg_colors/pkg_colors.h"\n',
    "build/release/moc_window.cpp": '#include "../../pkg_spreadsheet/src/limits.h"\n',
}

# Each file puts its include on line 3: (path, include line, the internal file it reaches).
BAD_INCLUDES = [
    ("app/src/merge.cpp", '#include "../../pkg_spreadsheet/src/limits.h"', "pkg_spreadsheet/src/limits.h"),
    ("app/src/spaced.cpp", '  #  include <pkg_spreadsheet/src/limits.h>', "pkg_spreadsheet/src/limits.h"),
    ("app/src/through_include_dir.cpp", '# include "../src/rgb.h"', "pkg_colors/src/rgb.h"),
    ("app/test/data_test.cpp", '#include "pkg_colors/src/named_data.inc"', "pkg_colors/src/named_data.inc"),
    ("pkg_colors/test/sheet_test.cpp", '#include "../../pkg_spreadsheet/src/limits.h"',
     "pkg_spreadsheet/src/limits.h"),
    ("bench/colors_bench.cpp", '#include "pkg_spreadsheet/src/limits.h"', "pkg_spreadsheet/src/limits.h"),
    ("bench/new_bench.cpp", '#include "pkg_spreadsheet/src/limits.h"', "pkg_spreadsheet/src/limits.h"),
    ("fuzz/new_fuzz.cpp", '#include "app/src/row_cell.h"', "app/src/row_cell.h"),
    ("test_support/colors.h", '#include "../pkg_colors/src/rgb.h"', "pkg_colors/src/rgb.h"),
]


def write_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


class CheckBoundariesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write_tree(self.root, CLEAN_TREE)

    def tearDown(self):
        self.folder.cleanup()

    def test_this_repository_keeps_its_boundaries(self):
        result = run()
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_own_internals_public_headers_and_build_folders_pass(self):
        result = run(self.root)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_every_include_of_another_packages_internals_is_named_by_file_and_line(self):
        write_tree(self.root, {path: f"// first\n\n{line}\n" for path, line, _ in BAD_INCLUDES})
        result = run(self.root)
        self.assertEqual(result.returncode, 1)
        reports = [line for line in result.stderr.splitlines() if not line.startswith("check-boundaries:")]
        self.assertEqual(sorted(r.split(" ", 1)[0] for r in reports),
                         sorted(f"{path}:3:" for path, _, _ in BAD_INCLUDES))
        for path, _, target in BAD_INCLUDES:
            with self.subTest(path=path):
                report = next(r for r in reports if r.startswith(f"{path}:3:"))
                self.assertIn(f" opens {target}, inside ", report)
        self.assertIn("missing from OWNERS", next(r for r in reports if r.startswith("bench/new_bench.cpp")))
        colors_bench = next(r for r in reports if r.startswith("bench/colors_bench.cpp"))
        self.assertIn("a file of pkg_colors", colors_bench)
        self.assertIn(f"{len(BAD_INCLUDES)} include(s)", result.stderr)

    def test_a_symlink_into_another_package_is_followed(self):
        os.symlink("../../pkg_spreadsheet/src/limits.h", os.path.join(self.root, "app/src/limits_link.h"))
        write_tree(self.root, {"app/src/linked.cpp": '#include "limits_link.h"\n'})
        result = run(self.root)
        self.assertEqual(result.returncode, 1)
        self.assertIn('app/src/linked.cpp:1: "limits_link.h" opens pkg_spreadsheet/src/limits.h',
                      result.stderr)


if __name__ == "__main__":
    unittest.main()
