#!/usr/bin/env python3
"""protect and unprotect through the sorvane tool: round trips in both scopes through
standard input and files, the refusals, and on other systems than Windows the clear
refusal of both commands.

Usage: protect_cli_test.py SORVANE [--runner PROGRAM]   (as cli_test.py)
"""
import re
import unittest

import cli_test
from cli_test import EXIT_BAD_TEXT, EXIT_INPUT, EXIT_USAGE, RUNNER_REQUESTED, Workspace, sorvane, tool_path

EXIT_DAMAGED = 5
BASE64_LINE = re.compile(rb"(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?\r?\n")


@unittest.skipUnless(RUNNER_REQUESTED, "the data-protection API is Windows'")
class OnWindows(Workspace):
    def protect(self, text, *options):
        run = sorvane("protect", *options, stdin=text)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stdout, BASE64_LINE)
        return run.stdout

    def test_texts_round_trip_exactly_in_both_scopes_through_input_and_files(self):
        texts = [b"", b"plain", "\u00e9t\u00e9 \u4e2d\u6587 \U0001F600\r\n".encode()]
        for scope in ([], ["--machine"]):
            for text in texts:
                with self.subTest(scope=scope, text=text):
                    protected = self.protect(text, *scope)
                    back = sorvane("unprotect", stdin=protected)
                    self.assertEqual((back.returncode, back.stdout), (0, text), back.stderr)
                    from_file = sorvane("unprotect", tool_path(self.file("protected", protected)))
                    self.assertEqual(from_file.stdout, text, from_file.stderr)
        run = sorvane("protect", tool_path(self.file("plain", b"from a file")))
        self.assertEqual(sorvane("unprotect", "-", stdin=run.stdout).stdout, b"from a file")

    def test_what_cannot_be_protected_or_opened_is_refused(self):
        protected = self.protect(b"secret").rstrip(b"\r\n")
        middle = len(protected) // 2
        flipped = protected[:middle] + (b"B" if protected[middle:middle + 1] == b"A" else b"A") + protected[middle + 1:]
        cases = [
            ("not UTF-8", ["protect"], b"\xff\xfe", EXIT_BAD_TEXT),
            ("a missing file", ["protect", tool_path(self.file("missing"))], b"", EXIT_INPUT),
            ("not base64", ["unprotect"], b"not base64!", EXIT_DAMAGED),
            ("a byte changed", ["unprotect"], flipped, EXIT_DAMAGED),
            ("cut short", ["unprotect"], protected[:-8], EXIT_DAMAGED),
            ("empty", ["unprotect"], b"", EXIT_DAMAGED),
        ]
        for name, args, stdin, status in cases:
            with self.subTest(name):
                run = sorvane(*args, stdin=stdin)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(run.stdout, b"")
                self.assertIn(b"sorvane: " + args[0].encode() + b": ", run.stderr)


@unittest.skipIf(RUNNER_REQUESTED, "Windows has the data-protection API")
class ElsewhereThanWindows(Workspace):
    def test_both_commands_exit_with_a_usage_status_and_say_why(self):
        for args in (["protect"], ["protect", "--machine"], ["unprotect"]):
            with self.subTest(args=args):
                run = sorvane(*args, stdin=b"secret")
                self.assertEqual(run.returncode, EXIT_USAGE)
                self.assertEqual(run.stdout, b"")
                self.assertIn(b"works only on Windows", run.stderr)


class CommandLine(Workspace):
    def test_misuse_is_a_usage_error(self):
        for args in (["unprotect", "--machine"], ["protect", "one", "two"]):
            with self.subTest(args=args):
                self.assertEqual(sorvane(*args).returncode, EXIT_USAGE)


if __name__ == "__main__":
    cli_test.run_suite()
