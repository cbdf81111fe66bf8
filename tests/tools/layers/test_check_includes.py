#!/usr/bin/env python3
"""The include check on a small tree of its own: allowed includes pass, each planted break is reported
with its file, line and rule."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "layers"))
import check_includes  # noqa: E402

TABLE = """
@scan: lib low app tests
@search: pub lib
@tests: tests
@test-support: tests/support pub
pub:
low: pub
lib: pub low/contract.h      # lib sees one header of low
app: pub
tests/support: pub lib
@tests app: lib/probe.h
"""

FILES = {
    "pub/api.h": "",
    "low/contract.h": "",
    "low/private.h": "",
    "lib/inner.h": "",
    "lib/probe.h": "",
    "lib/ok.cpp": '#include <api.h>\n#include "../low/contract.h"\n#include "inner.h"\n#include <vector>\n',
    "lib/bad.cpp": '#include "inner.h"\n#include "../low/private.h"\n',
    "app/ok.cpp": '#include <api.h>\n#include "missing_generated.h"\n',
    "app/bad.cpp": '// comment\n  #  include <inner.h>\n',
    "tests/support/helper.h": '#include <inner.h>\n',
    "tests/app/test_ok.cpp": '#include "helper.h"\n#include "../../app/ok.cpp"\n#include <probe.h>\n',
    "tests/app/test_bad.cpp": '#include "../../low/private.h"\n',
    "tests/low/test_low.cpp": '#include "../../low/private.h"\n#include <api.h>\n',
}


class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.root = self.directory.name
        for name, text in FILES.items():
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
        self.table_path = os.path.join(self.root, "table.txt")
        with open(self.table_path, "w", encoding="utf-8") as file:
            file.write(TABLE)

    def tearDown(self):
        self.directory.cleanup()

    def problems(self):
        table = check_includes.parse_table(self.table_path)
        return check_includes.Checker(self.root, table).run()

    def test_reports_exactly_the_planted_breaks(self):
        self.assertEqual(sorted(self.problems()), [
            "app/bad.cpp:2: app may not include lib/inner.h",
            "lib/bad.cpp:2: lib may not include low/private.h",
            "tests/app/test_bad.cpp:1: tests of app may not include low/private.h",
        ])

    def test_a_file_outside_every_row_is_reported(self):
        os.makedirs(os.path.join(self.root, "tests", "stray"))
        with open(os.path.join(self.root, "tests", "stray", "x.cpp"), "w", encoding="utf-8") as file:
            file.write('#include <api.h>\n')
        self.assertIn("tests/stray/x.cpp:1: no row of the table covers this folder", self.problems())

    def test_exit_status_follows_the_result(self):
        self.assertEqual(check_includes.main(["check", self.root, self.table_path]), 1)
        os.remove(os.path.join(self.root, "lib", "bad.cpp"))
        os.remove(os.path.join(self.root, "app", "bad.cpp"))
        os.remove(os.path.join(self.root, "tests", "app", "test_bad.cpp"))
        self.assertEqual(check_includes.main(["check", self.root, self.table_path]), 0)

    def test_a_malformed_table_is_refused(self):
        with open(self.table_path, "a", encoding="utf-8") as file:
            file.write("lib: pub\n")
        self.assertEqual(check_includes.main(["check", self.root, self.table_path]), 2)


if __name__ == "__main__":
    unittest.main()
