#!/usr/bin/env python3
"""doc_examples.py on small documents with examples of every kind, some at fault.
Usage: doc_examples_test.py SORVANE"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else "sorvane"


def examples(*arguments):
    return subprocess.run([sys.executable, HERE / "doc_examples.py", *map(str, arguments)],
                          capture_output=True, text=True, timeout=120)


class DocExamplesTest(unittest.TestCase):
    def test_run_verdicts(self):
        result = examples("run", HERE / "fixtures/faulty.md", TOOL)
        verdicts = [line.split(")")[0] + ")" for line in result.stdout.splitlines() if " tests/docs/" in line]
        self.assertEqual(verdicts, [
            "skipped tests/docs/fixtures/faulty.md:4 (text)",
            "FAILED tests/docs/fixtures/faulty.md:8 (text)",
            "FAILED tests/docs/fixtures/faulty.md:12 (foo)",
            "FAILED tests/docs/fixtures/faulty.md:16 (sh)",   # the left side of && fails
            "ran tests/docs/fixtures/faulty.md:20 (sh)",      # on the fixtures
            "ran tests/docs/fixtures/faulty.md:27 (console)", # indented, "$ " lines only
        ], result.stdout)
        self.assertIn("no <!-- example-skip: REASON --> marker", result.stdout)
        self.assertIn("language 'foo'", result.stdout)
        self.assertIn("command 1 exited with", result.stdout)
        self.assertIn("3 run, 1 skipped, 0 in the Windows lanes, 3 failed", result.stdout)
        self.assertEqual(result.returncode, 1)

    def test_plan_for_the_script_lanes(self):
        with tempfile.TemporaryDirectory() as folder:
            result = examples("plan", HERE / "fixtures/faulty.html", folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            plan = (Path(folder) / "plan").read_text().splitlines()
            self.assertEqual([entry.split(": ")[0] for entry in plan], [
                "skip tests/docs/fixtures/faulty.html:4 (idl)",
                "fail tests/docs/fixtures/faulty.html:5 (no language)",
                "run example03.js tests/docs/fixtures/faulty.html:6 (jscript)",
                "elsewhere tests/docs/fixtures/faulty.html:7 (sh)",
            ])
            # As printed (entities decoded), then the line that shows it ran to its end.
            self.assertEqual((Path(folder) / "example03.js").read_bytes(),
                             b'if (1 < 2) WScript.Echo("one is less");\r\n'
                             b'WScript.Echo("example ran to its end");\r\n')


if __name__ == "__main__":
    unittest.main()
