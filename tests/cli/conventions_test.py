#!/usr/bin/env python3
"""The sorvane tool's Unix conventions, run as a user runs them: option forms, refusals,
per-command help, quiet mode, sha256sum's lists both ways, text from standard input,
several files per call, strict hex, warnings and messages that name file and cause.

Usage: conventions_test.py SORVANE [--runner PROGRAM]   (as cli_test.py)
"""
import hashlib
import os
import re
import resource
import subprocess
import unittest

import cli_test
from cli_test import (EXIT_BAD_TEXT, EXIT_INPUT, EXIT_USAGE, KEY, RUNNER_REQUESTED, Workspace, no_such_file,
                      sorvane, tool_path)

COMMANDS = ["encrypt-string", "decrypt-string", "encrypt-file", "decrypt-file", "wipe-file", "checksum-string",
            "checksum-file"]


def errors(run):
    """Standard error as text; Windows ends its lines with CR LF."""
    return run.stderr.decode().replace("\r\n", "\n")


class OptionForms(Workspace):
    def test_an_option_and_its_value_may_be_one_word(self):
        key_file = self.file("key", KEY.encode())
        reference = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "x").stdout
        for form in (["--key-env=SK"], ["--key-file=" + tool_path(key_file)], ["--key-file", tool_path(key_file)]):
            with self.subTest(form=form):
                run = sorvane("--legacy", *form, "encrypt-string", "x")
                self.assertEqual((run.returncode, run.stdout), (0, reference), run.stderr)

    def test_short_options_bundle_and_take_their_value_attached_as_getopt_reads_them(self):
        plain = self.file("plain", b"getopt")
        out = self.file("out")
        # (arguments, the output they write)
        cases = [
            (["-fv", "-o" + out, "encrypt-file", plain], out),
            (["-vfo", out, "encrypt-file", plain], out),
            (["-rfj2", "-O" + self.file("dir"), "encrypt-file", plain], self.file("dir/plain")),
            (["-fj", "2", "--output-dir=" + self.file("dir2"), "encrypt-file", plain], self.file("dir2/plain")),
            (["-f", "--", "encrypt-file", plain, out], out),
        ]
        for args, written in cases:
            with self.subTest(args=args[:2]):
                run = sorvane("--key-env", "SK", "--kdf-cost=10", *[tool_path(a) if a.startswith(self.dir) else a
                                                                     for a in args])
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertTrue(os.path.exists(written))
                os.remove(written)
        for args, message in ((["-fx", "wipe-file", plain], "unknown option -x"),
                              (["encrypt-file", plain, "-o"], "-o needs a value"),
                              (["-qv=1", "wipe-file", plain], "unknown option -="),
                              (["--verbose=yes", "wipe-file", plain], "--verbose takes no value")):
            with self.subTest(args=args):
                run = sorvane(*args)
                self.assertEqual(run.returncode, EXIT_USAGE)
                self.assertIn(message, errors(run))
        self.assertTrue(os.path.exists(plain))

    def test_options_that_do_not_apply_are_refused_before_anything_is_done(self):
        data = self.file("data", b"data")
        out = self.file("out")
        cases = [
            (["--bytes", "encrypt-file", data, out], "--bytes does not apply to encrypt-file", "encrypt-file"),
            (["--key-env", "SK", "checksum-file", data], "--key-env does not apply to checksum-file",
             "checksum-file"),
            (["--key-file=k", "wipe-file", data], "--key-file does not apply to wipe-file", "wipe-file"),
            (["-q", "--key-env", "SK", "encrypt-string", "x"], "--quiet does not apply to encrypt-string",
             "encrypt-string"),
            (["--check", "checksum-string", "x"], "--check does not apply to checksum-string", "checksum-string"),
            (["--empty-digest", "checksum-file", data], "--empty-digest does not apply", "checksum-file"),
            (["checksum-file", "--check", "--bytes", data], "--check takes neither", "checksum-file"),
            (["--bytes", "checksum-file", data, data], "--bytes prints one digest alone", "checksum-file"),
            (["--bytes=yes", "checksum-string", "x"], "--bytes takes no value", None),
            (["--key-env"], "--key-env needs a value", None),
            (["wipe-file"], "wipe-file takes at least 1 operand", "wipe-file"),
            (["help", "frobnicate"], "unknown command frobnicate", None),
        ]
        for args, message, command in cases:
            with self.subTest(args=args):
                run = sorvane(*[tool_path(a) if a in (data, out) else a for a in args])
                self.assertEqual((run.returncode, run.stdout), (EXIT_USAGE, b""))
                self.assertIn(message, errors(run))
                self.assertIn(f"Try 'sorvane {'help ' + command if command else '--help'}'.", errors(run))
        self.assertTrue(os.path.exists(data))
        self.assertFalse(os.path.exists(out))


class Help(unittest.TestCase):
    def test_each_command_has_its_own_help_both_ways(self):
        # (command, options it lists, options it must not list)
        expected = {
            "encrypt-file": (["--key-env=NAME", "--key-file=FILE", "-q, --quiet"], ["--bytes", "--check"]),
            "checksum-file": (["--bytes", "-c, --check", "--sha256sum", "-q, --quiet"], ["--key-env"]),
            "checksum-string": (["--bytes", "--empty-digest"], ["--key-env", "--quiet"]),
        }
        for command in COMMANDS if not cli_test.RUNNER else list(expected):
            with self.subTest(command=command):
                by_word = sorvane("help", command)
                by_option = sorvane(command, "--help")
                self.assertEqual((by_word.returncode, by_option.returncode), (0, 0))
                self.assertEqual(by_word.stdout, by_option.stdout)
                text = by_word.stdout.decode()
                self.assertTrue(text.startswith(f"Usage: sorvane {command} [options] "), text)
                listed, unlisted = expected.get(command, ([], []))
                for option in listed:
                    self.assertIn(option, text)
                for option in unlisted:  # not as an option line of its own
                    self.assertNotRegex(text, rf"(?m)^  (-\w, )?{option}\b")
        self.assertEqual(sorvane("help").stdout, sorvane("--help").stdout)


class Quiet(Workspace):
    def test_success_is_silent_unless_verbose_and_failures_always_speak(self):
        plain = self.file("plain", b"p" * 1000)
        encrypted, back = self.file("encrypted"), self.file("back")
        # (arguments, what standard error holds with -v)
        cases = [
            (["--key-env=SK", "-f", "encrypt-file", plain, encrypted], "0 = Successfully encrypted\n"),
            (["--key-env=SK", "-f", "decrypt-file", encrypted, back], "0 = Successfully decrypted\n"),
            (["--key-env=SK", "-f", "--suffix", "encrypt-file", plain],
             f"0 = Successfully encrypted: {tool_path(plain)}\n"),
            (["wipe-file", encrypted], "".join(f"sorvane: wipe-file: {tool_path(encrypted)}: pass {n}/3 done\n"
                                               for n in (1, 2, 3)) + "0 = Successfully wiped\n"),
        ]
        for args, verbose_line in cases:
            for flags, expected in (([], ""), (["-q"], ""), (["-v"], verbose_line)):
                with self.subTest(args=args[:3], flags=flags):
                    if not os.path.exists(encrypted):
                        sorvane("--key-env", "SK", "encrypt-file", tool_path(plain), tool_path(encrypted))
                    run = sorvane(*flags, *[tool_path(a) if a.startswith(self.dir) else a for a in args])
                    self.assertEqual((run.returncode, run.stdout, errors(run)), (0, b"", expected))
        run = sorvane("--quiet", "--key-env", "SK", "decrypt-file", tool_path(plain), tool_path(self.file("x")))
        self.assertEqual(run.returncode, cli_test.EXIT_KEY_CHECK)
        self.assertIn(f"-3 = Invalid key / File is not encrypted: {tool_path(plain)}", errors(run))


class Outputs(Workspace):
    def test_one_operand_names_its_output_by_the_suffix(self):
        plain = self.file("notes.txt", b"one operand")
        run = sorvane("--key-env", "SK", "--kdf-cost=10", "encrypt-file", tool_path(plain))
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        os.rename(plain, plain + ".kept")
        run = sorvane("--key-env", "SK", "decrypt-file", tool_path(plain + ".sorv"))
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        with open(plain, "rb") as f:
            self.assertEqual(f.read(), b"one operand")
        for args, message in ((["decrypt-file", plain], "decrypt-file " + tool_path(plain) + " needs OUT"),
                              (["decrypt-file", self.file(".sorv")], "needs OUT"),
                              (["encrypt-file", "-"], "encrypt-file - needs OUT")):
            with self.subTest(args=args):
                run = sorvane("--key-env", "SK", *[tool_path(a) if a.startswith(self.dir) else a for a in args])
                self.assertEqual(run.returncode, EXIT_USAGE)
                self.assertIn(message, errors(run))
        self.assertEqual(sorted(os.listdir(self.dir)), ["notes.txt", "notes.txt.kept", "notes.txt.sorv"])

    def test_an_existing_output_is_refused_unless_forced(self):
        plain = self.file("a.txt", b"new plaintext")
        sealed = self.file("a.txt.sorv")
        legacy = self.file("legacy")
        for form in (["--kdf-cost=10"], ["--legacy"]):
            self.assertEqual(sorvane("--key-env", "SK", *form, "encrypt-file", tool_path(plain),
                                     tool_path(legacy if form == ["--legacy"] else sealed)).returncode, 0)
        os.mkdir(self.file("dir"))
        # (arguments, the existing output they name; an output folder's is joined with "/")
        cases = [
            (["encrypt-file", "--kdf-cost=10", plain, self.file("out")], self.file("out")),
            (["encrypt-file", "--kdf-cost=10", plain, "-o", self.file("out")], self.file("out")),
            (["encrypt-file", "--kdf-cost=10", plain], sealed),
            (["decrypt-file", sealed], plain),
            (["decrypt-file", "--suffix", sealed], plain),
            (["encrypt-file", "--kdf-cost=10", "-O", self.file("dir"), plain], os.path.join(self.file("dir"), "a.txt")),
            (["reencrypt", "--kdf-cost=10", legacy, self.file("out")], self.file("out")),
        ]
        for args, existing in cases:
            with self.subTest(args=args[:2]):
                with open(existing, "wb") as f:
                    f.write(b"keep me")
                named = [tool_path(a) if a.startswith(self.dir) else a for a in args]
                run = sorvane("--key-env", "SK", *named)
                self.assertEqual(run.returncode, cli_test.EXIT_EXISTS, run.stderr)
                shown = tool_path(self.file("dir")) + "/a.txt" if "-O" in args else tool_path(existing)
                self.assertIn(f"sorvane: {args[0]}: {shown}: Exists already; -f (--force) replaces it", errors(run))
                with open(existing, "rb") as f:
                    self.assertEqual(f.read(), b"keep me")
                run = sorvane("--key-env", "SK", "-f", *named)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                with open(existing, "rb") as f:
                    self.assertNotEqual(f.read(), b"keep me")
                with open(sealed, "rb") as f:
                    self.assertEqual(f.read(8), b"SORVANE\x1a")

    @unittest.skipIf(RUNNER_REQUESTED, "POSIX permissions")
    def test_a_decrypted_file_keeps_the_mode_it_replaces_or_gets_the_umasks(self):
        plain = self.file("p", b"modes")
        sealed = self.file("p.sorv")
        self.assertEqual(sorvane("--key-env", "SK", "--kdf-cost=10", "encrypt-file", plain).returncode, 0)
        self.assertEqual(os.stat(sealed).st_mode & 0o777, 0o600)
        os.remove(plain)
        # (umask, mode of an existing output or None, mode the decrypted file gets)
        cases = [(0o022, None, 0o644), (0o077, None, 0o600), (0o022, 0o640, 0o640), (0o077, 0o604, 0o604)]
        for umask, existing, expected in cases:
            with self.subTest(umask=oct(umask), existing=existing and oct(existing)):
                if existing is not None:
                    with open(plain, "wb") as f:
                        f.write(b"old")
                    os.chmod(plain, existing)
                run = sorvane("--key-env", "SK", "-f", "decrypt-file", sealed, preexec_fn=lambda: os.umask(umask))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(os.stat(plain).st_mode & 0o777, expected)
                os.remove(plain)


@unittest.skipIf(RUNNER_REQUESTED, "POSIX permissions")
class KeyFiles(Workspace):
    def test_a_key_file_others_may_read_is_warned_of(self):
        for mode, warned in ((0o600, False), (0o400, False), (0o640, True), (0o604, True)):
            with self.subTest(mode=oct(mode)):
                key_file = self.file("key", KEY.encode())
                os.chmod(key_file, mode)
                run = sorvane("--legacy", "--key-file", key_file, "encrypt-string", "x")
                self.assertEqual(run.returncode, 0, run.stderr)
                warning = f"sorvane: WARNING: key file {key_file} can be read by other users"
                self.assertEqual(warning in errors(run), warned, errors(run))
                os.remove(key_file)


def sha256sum(*args, cwd):
    return subprocess.run(["sha256sum", *args], cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


class Sha256sumLists(Workspace):
    """Lists pass both ways between sorvane and coreutils' sha256sum."""

    def names(self):
        awkward = [] if cli_test.RUNNER else ["back\\slash", "line\nfeed", "carriage\rreturn"]
        return ["plain.txt", "with space", "empty"] + awkward

    def make_files(self):
        for i, name in enumerate(self.names()):
            self.file(name, b"" if name == "empty" else bytes([i]) * (1000 * i + 1))
        return self.names()

    def test_our_lines_are_sha256sum_lines(self):
        names = self.make_files()
        ours = sorvane("checksum-file", *names, cwd=self.dir)
        self.assertEqual(ours.returncode, 0, ours.stderr)
        self.assertEqual(ours.stdout, sha256sum(*names, cwd=self.dir).stdout)
        self.file("SUMS", ours.stdout)
        check = sha256sum("-c", "SUMS", cwd=self.dir)
        self.assertEqual((check.returncode, check.stderr), (0, b""))
        self.assertEqual(check.stdout.count(b": OK\n"), len(names))

    def test_one_file_gives_a_sha256sum_line_unless_bare(self):
        path = self.file("one", b"abc")
        digest = hashlib.sha256(b"abc")
        cases = [
            ([], digest.hexdigest().encode() + b"  one\n"),
            (["--sha256sum"], digest.hexdigest().encode() + b"  one\n"),
            (["--tag"], b"SHA256 (one) = " + digest.hexdigest().encode() + b"\n"),
            (["--bare"], digest.hexdigest().upper().encode() + b"\n"),
            (["--bytes"], digest.digest()),
            (["--bare", "--bytes"], digest.digest()),
        ]
        for options, expected in cases:
            with self.subTest(options=options):
                run = sorvane("checksum-file", *options, "one", cwd=self.dir)
                self.assertEqual((run.returncode, run.stdout), (0, expected), run.stderr)
        self.assertEqual(os.path.basename(path), "one")

    def test_every_form_matches_sha256sum_both_ways(self):
        names = self.make_files()
        for form in ([], ["--tag"]):
            for files in (names[:1], names, names[-1:]):
                with self.subTest(form=form, files=files):
                    ours = sorvane("checksum-file", *form, *files, cwd=self.dir)
                    theirs = sha256sum(*form, *files, cwd=self.dir)
                    self.assertEqual((ours.returncode, ours.stdout), (0, theirs.stdout), ours.stderr)
                    self.file("OURS", ours.stdout)
                    self.file("THEIRS", theirs.stdout)
                    check = sha256sum("-c", "OURS", cwd=self.dir)
                    self.assertEqual((check.returncode, check.stderr), (0, b""))
                    ours_check = sorvane("checksum-file", "-c", "THEIRS", cwd=self.dir)
                    self.assertEqual((ours_check.returncode, ours_check.stdout), (0, check.stdout))
        for operands in ([], ["-"], ["plain.txt", "-"]):
            with self.subTest(standard_input=operands):
                ours = sorvane("checksum-file", *operands, stdin=b"from a pipe", cwd=self.dir)
                theirs = subprocess.run(["sha256sum", *operands], input=b"from a pipe", cwd=self.dir,
                                        stdout=subprocess.PIPE)
                self.assertEqual((ours.returncode, ours.stdout), (0, theirs.stdout), ours.stderr)
        if not cli_test.RUNNER:
            folder = os.open(self.dir, os.O_RDONLY)  # standard input that cannot be read
            self.addCleanup(os.close, folder)
            run = subprocess.run([cli_test.TOOL, "checksum-file", "-", "plain.txt"], stdin=folder, cwd=self.dir,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
            self.assertEqual((run.returncode, run.stdout), (EXIT_INPUT, sha256sum("plain.txt", cwd=self.dir).stdout))
            self.assertEqual(errors(run), "-1 = Unable to open input file: standard input: Is a directory\n")

    def test_check_options_answer_as_sha256sums(self):
        self.file("a", b"a")
        self.file("b", b"b")
        listed = sha256sum("a", "b", cwd=self.dir).stdout + sha256sum("--tag", "a", cwd=self.dir).stdout
        gone = hashlib.sha256(b"gone").hexdigest().encode() + b"  gone\n"
        lists = {
            "mixed": listed + b"junk\n" + gone + hashlib.sha256(b"x").hexdigest().encode() + b"  a\n",
            "improper only": listed + b"junk\n",
            "missing only": gone,
            "good": listed,
        }
        options = [[], ["--status"], ["--strict"], ["--warn"], ["-w"], ["--quiet"], ["--ignore-missing"]]
        for name, content in lists.items():
            self.file("LIST", content)
            for option in options:
                with self.subTest(list=name, option=option):
                    theirs = sha256sum("-c", *option, "LIST", cwd=self.dir)
                    ours = sorvane("checksum-file", "-c", *option, "LIST", cwd=self.dir)
                    self.assertEqual((ours.returncode, ours.stdout), (theirs.returncode, theirs.stdout), ours.stderr)
                    their_lines = theirs.stderr.decode().replace("sha256sum:", "sorvane:").replace(
                        "No such file or directory", no_such_file()).splitlines()
                    self.assertEqual(sorted(errors(ours).splitlines()), sorted(their_lines))
        for option in ("--status", "--strict", "--warn", "--ignore-missing"):
            with self.subTest(without_check=option):
                run = sorvane("checksum-file", option, "a", cwd=self.dir)
                self.assertEqual(run.returncode, EXIT_USAGE)
                self.assertIn("go with --check", errors(run))

    def test_check_reads_sha256sum_output_and_answers_as_it_does(self):
        names = self.make_files()
        listed = sha256sum(*names, cwd=self.dir).stdout
        binary_mode = hashlib.sha256(b"abc").hexdigest().upper().encode() + b" *abc\n"
        self.file("abc", b"abc")
        self.file("SUMS", listed + binary_mode + b"not a checksum line\n" +
                  hashlib.sha256(b"gone").hexdigest().encode() + b"  gone\n")
        self.file("plain.txt", b"changed")
        theirs = sha256sum("-c", "SUMS", cwd=self.dir)
        for quiet in ([], ["--quiet"]):
            with self.subTest(quiet=quiet):
                ours = sorvane("checksum-file", *quiet, "--check", "SUMS", cwd=self.dir)
                self.assertEqual(ours.returncode, theirs.returncode, ours.stderr)
                expected = theirs.stdout if not quiet else sha256sum("-c", "--quiet", "SUMS", cwd=self.dir).stdout
                self.assertEqual(ours.stdout, expected, ours.stderr)
                warnings = [line.replace("sha256sum:", "sorvane:") for line in theirs.stderr.decode().splitlines()
                            if "WARNING" in line]
                self.assertEqual([line for line in errors(ours).splitlines() if "WARNING" in line], warnings)
                self.assertIn(f"sorvane: gone: {no_such_file()}", errors(ours))

    def test_check_status_follows_sha256sum(self):
        self.file("a", b"a")
        good = hashlib.sha256(b"a").hexdigest().encode() + b"  a\n"
        cases = [
            ("all good", good, 0),
            ("good and improper", good + b"junk\n", 0),
            ("nothing proper", b"junk\n\n", 1),
            ("mismatch", hashlib.sha256(b"b").hexdigest().encode() + b"  a\n", 1),
            ("bad escape", b"\\" + hashlib.sha256(b"a").hexdigest().encode() + b"  a\\q\n", 1),
        ]
        for name, content, status in cases:
            with self.subTest(name):
                self.file("LIST", content)
                self.assertEqual(sha256sum("-c", "LIST", cwd=self.dir).returncode, status)
                run = sorvane("checksum-file", "-c", "LIST", cwd=self.dir)
                self.assertEqual(run.returncode, status, run.stderr)
        run = sorvane("checksum-file", "--check", "no-such-list", cwd=self.dir)
        self.assertEqual(run.returncode, 1)
        # The list is opened through the C library, whose words are the same everywhere.
        self.assertEqual(errors(run), "sorvane: no-such-list: No such file or directory\n")
        run = sorvane("checksum-file", "--check", "-", stdin=good, cwd=self.dir)
        self.assertEqual((run.returncode, run.stdout), (0, b"a: OK\n"))

    def test_several_files_with_one_unreadable(self):
        self.file("a", b"a")
        self.file("b", b"b")
        run = sorvane("checksum-file", "a", "missing", "b", cwd=self.dir)
        self.assertEqual(run.returncode, EXIT_INPUT)
        self.assertEqual(run.stdout, sha256sum("a", "b", cwd=self.dir).stdout)
        self.assertEqual(errors(run), f"-1 = Unable to open input file: missing: {no_such_file()}\n")

    def test_many_files_hashed_together_answer_as_sha256sum_does(self):
        # Sizes around the 64 KiB reads, so that files hashed side by side end apart; a
        # file named twice in a row, which the first open holds until it is hashed.
        names = []
        for i, size in enumerate([0, 1, 65535, 65536, 65537, 200000, 64, 3, 130000, 7]):
            names.append(f"f{i}")
            self.file(names[-1], bytes((i * 7 + j) % 251 for j in range(size)))
        os.mkdir(os.path.join(self.dir, "folder"))
        operands = names[:3] + ["missing"] + names[3:6] + [names[5], "folder"] + names[6:]
        listed = sha256sum(*operands, cwd=self.dir)
        run = sorvane("checksum-file", *operands, cwd=self.dir)
        self.assertEqual((run.returncode, run.stdout), (EXIT_INPUT, listed.stdout))
        folder_alone = errors(sorvane("checksum-file", "folder", cwd=self.dir))  # the system's words differ
        self.assertEqual(errors(run), f"-1 = Unable to open input file: missing: {no_such_file()}\n" + folder_alone)
        self.file("SUMS", listed.stdout + hashlib.sha256(b"gone").hexdigest().encode() + b"  missing\n")
        self.file("f4", b"changed")
        theirs = sha256sum("-c", "SUMS", cwd=self.dir)
        ours = sorvane("checksum-file", "--check", "SUMS", cwd=self.dir)
        self.assertEqual((ours.returncode, ours.stdout), (theirs.returncode, theirs.stdout))


class StringChecksums(unittest.TestCase):
    def test_empty_text_and_text_from_standard_input(self):
        empty = hashlib.sha256(b"").hexdigest().upper().encode() + b"\n"
        cases = [
            (["checksum-string", ""], b"", b"\n"),  # as the control returns it
            (["checksum-string", "--empty-digest", ""], b"", empty),
            (["checksum-string", "--empty-digest", "x"], b"", hashlib.sha256(b"x").hexdigest().upper().encode() + b"\n"),
            (["checksum-string", "-"], b"piped\n", hashlib.sha256(b"piped\n").hexdigest().upper().encode() + b"\n"),
            (["checksum-string", "--empty-digest", "-"], b"", empty),
            (["--bytes", "checksum-string", "--empty-digest", ""], b"", hashlib.sha256(b"").digest()),
        ]
        for args, stdin, expected in cases:
            with self.subTest(args=args, stdin=stdin):
                run = sorvane(*args, stdin=stdin)
                self.assertEqual((run.returncode, run.stdout), (0, expected), run.stderr)


class StringsFromStandardInput(unittest.TestCase):
    def test_dash_reads_the_text_from_standard_input(self):
        text = "a text kept off the command line"
        by_argument = sorvane("--legacy", "--key-env", "SK", "encrypt-string", text)
        by_stdin = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "-", stdin=text.encode())
        self.assertEqual((by_stdin.returncode, by_stdin.stdout), (0, by_argument.stdout), by_stdin.stderr)
        back = sorvane("--key-env", "SK", "decrypt-string", "-", stdin=by_stdin.stdout)
        self.assertEqual((back.returncode, back.stdout), (0, text.encode() + b"\n"), back.stderr)
        refused = sorvane("encrypt-string", "-", stdin=KEY.encode() + b"\ntext")
        self.assertEqual(refused.returncode, EXIT_USAGE)
        self.assertIn(b"must come from --key-env or --key-file", refused.stderr)


class StrictHex(unittest.TestCase):
    def test_decrypt_string_takes_only_even_length_hex(self):
        good = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "hi").stdout.strip().decode()
        for text in ("ABC", "GG", "AB CD", "0x12", good + "0", "-1", good[:-1] + "Z"):
            with self.subTest(text=text):
                run = sorvane("--key-env", "SK", "decrypt-string", "--", text)
                self.assertEqual((run.returncode, run.stdout), (EXIT_BAD_TEXT, b""))
                self.assertIn(b"nor hexadecimal of even length", run.stderr)
        for text, expected in ((good, b"hi\n"), (good.lower(), b"hi\n"), ("", b"\n")):
            with self.subTest(text=text):
                run = sorvane("--key-env", "SK", "decrypt-string", text)
                self.assertEqual((run.returncode, run.stdout), (0, expected), run.stderr)

    def test_help_says_a_wrong_key_goes_unnoticed(self):
        self.assertIn(b"A wrong key cannot be detected", sorvane("help", "decrypt-string").stdout)


def lost_key_characters(best_fit, question_mark):
    """What the warning says of a key's characters that the code page lacks, by kind:
    counts only, so that the key never shows in a log."""
    def characters(count):
        return f"{count} character{'s' if count > 1 else ''}"
    changes = []
    if best_fit:
        changes.append(characters(best_fit) + " became the nearest character it has")
    if question_mark:
        changes.append(characters(question_mark) + ' became "?"')
    return changes


class LossyKeys(unittest.TestCase):
    def test_a_key_the_code_page_cannot_hold_is_warned_of_as_it_was_changed(self):
        question_marks = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "x", env_key="????").stdout
        cases = [  # (key, characters that became their best fit, and "?")
            ("\u043a\u043b\u044e\u0447", 0, 4),
            ("caf\u00e9 \u20ac", 0, 0),
            ("????", 0, 0),
            ("k\u0101", 1, 0),  # a with macron: "a" in Windows-1252's best fit
            ("\u0101\u014d \u0436", 2, 1),
        ]
        for key, best_fit, question_mark in cases:
            with self.subTest(key=key):
                run = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "x", env_key=key)
                self.assertEqual(run.returncode, 0)
                warning = [line for line in run.stderr.decode().splitlines() if "warning" in line]
                self.assertEqual(len(warning), 1 if best_fit or question_mark else 0, run.stderr)
                for change in lost_key_characters(best_fit, question_mark):
                    self.assertIn(change, warning[0])
                if warning:
                    self.assertNotIn(key, warning[0], "the key never shows")
                self.assertEqual(run.stdout == question_marks, key in ("????", "\u043a\u043b\u044e\u0447"))


class SeveralFiles(Workspace):
    def test_wipe_goes_on_past_a_bad_file_and_says_it_failed(self):
        first, second = self.file("first", b"1" * 5000), self.file("second", b"2" * 5000)
        missing = self.file("missing")
        run = sorvane("wipe-file", "--verbose", *map(tool_path, (first, missing, second)))
        self.assertEqual(run.returncode, EXIT_INPUT)
        self.assertFalse(os.path.exists(first) or os.path.exists(second))
        self.assertEqual([line for line in errors(run).splitlines() if ": pass " not in line], [
            "0 = Successfully wiped: " + tool_path(first),
            f"-1 = Unable to open input file: {tool_path(missing)}: {no_such_file()}",
            "0 = Successfully wiped: " + tool_path(second),
        ])


@unittest.skipIf(RUNNER_REQUESTED, "POSIX permissions")
class WipeReadOnly(Workspace):
    def test_force_wipes_a_read_only_file_as_shred_does(self):
        as_someone = {}
        if os.geteuid() == 0:  # root writes any file; nobody does not
            os.chmod(self.dir, 0o777)
            as_someone = {"preexec_fn": lambda: os.setuid(65534)}
        for force, status in (([], EXIT_INPUT), (["-f"], 0), (["--force"], 0)):
            with self.subTest(force=force):
                victim = self.file("read-only", b"secret")
                if as_someone:
                    os.chown(victim, 65534, 65534)
                os.chmod(victim, 0o444)
                run = sorvane("wipe-file", *force, victim, **as_someone)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(os.path.exists(victim), status != 0)
                if status:
                    self.assertIn(f"-1 = Unable to open input file: {victim}: Permission denied", errors(run))
                    os.remove(victim)


class ManPage(unittest.TestCase):
    """docs/sorvane.1 and --help name the same commands, options, version and exit statuses, and
    docs/cli.md the same exit statuses."""

    MAN_PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "sorvane.1")
    USER_GUIDE = os.path.join(os.path.dirname(MAN_PAGE), "cli.md")

    @staticmethod
    def help_labels(text, heading):
        section = text.split(heading, 1)[1].split("\n\n", 1)[0]
        return {re.split(r"\s{2,}", line.strip())[0] for line in section.splitlines()[1:]
                if re.match(r"  \S", line)}  # not a continuation line

    @staticmethod
    def man_labels(source, section):
        body = re.split(r"(?m)^\.SH ", source.split(f".SH {section}\n", 1)[1], 1)[0]
        labels = re.findall(r"(?m)^\.TP\n(.*)$", body)
        return {re.sub(r"\\f[BIRP]|^\.B ", "", label).replace("\\-", "-") for label in labels}

    def test_the_man_page_and_help_agree(self):
        text = sorvane("--help").stdout.decode().replace("\r\n", "\n")
        with open(self.MAN_PAGE, encoding="utf-8") as f:
            source = f.read()
        self.assertEqual(self.man_labels(source, "COMMANDS"), self.help_labels(text, "Commands:"))
        self.assertEqual(self.man_labels(source, "OPTIONS"), self.help_labels(text, "Options"))
        statuses = {int(n) for n in re.findall(r"(?m)^  (\d+) ", text.split("Exit status", 1)[1])}
        self.assertEqual({int(n) for n in self.man_labels(source, "EXIT STATUS")}, statuses)
        with open(self.USER_GUIDE, encoding="utf-8") as f:
            table = f.read().split("| Exit | Meaning |\n", 1)[1].split("\n\n", 1)[0]
        self.assertEqual({int(n) for n in re.findall(r"(?m)^\| (\d+) \|", table)}, statuses)
        version = sorvane("--version").stdout.decode().split()[1]
        self.assertIn(f'"Sorvane {version}"', source.splitlines()[0])

    def test_wipe_file_status_2_says_the_file_may_be_overwritten(self):
        """A failed wipe may have overwritten the file already: "not wiped" misled."""
        help_text = " ".join(sorvane("--help").stdout.decode().split())
        with open(self.MAN_PAGE, encoding="utf-8") as f:
            man_status = " ".join(f.read().split(".B 2\n", 1)[1].split(".TP", 1)[0].split()).replace("\\-", "-")
        help_status = help_text.split("Exit status", 1)[1].split(" 3 wrong key", 1)[0]
        for text in (help_status, man_status):
            with self.subTest(text=text):
                self.assertNotIn("not wiped", text)
                self.assertIn("wipe-file: the file could not be deleted, and may already be partly or wholly "
                              "overwritten", text)


@unittest.skipIf(RUNNER_REQUESTED, "bash completion runs the Linux tool")
class Completion(Workspace):
    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cli", "completion", "sorvane.bash")

    @staticmethod
    def environment():
        # Only the variable the cases expect carries the prefix they complete.
        env = {name: value for name, value in os.environ.items() if not name.startswith("SORVANE_")}
        return dict(env, SORVANE_K="k")

    def complete(self, *words):
        program = 'source "$0"; COMP_WORDS=("${@}"); COMP_CWORD=$(($# - 1)); _sorvane; printf "%s\\n" "${COMPREPLY[@]}"'
        run = subprocess.run(["bash", "-c", program, self.SCRIPT, cli_test.TOOL, *words], cwd=self.dir,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.environment())
        self.assertEqual(run.stderr, b"")
        return set(run.stdout.decode().split())

    # The same words complete alike in bash, zsh and fish.
    CASES = [
        (["ch"], {"checksum-string", "checksum-file"}),
        (["h"], {"help"}),
        (["help", "wi"], {"wipe-file"}),
        (["encrypt-file", "--"], {"--key-env", "--key-file", "--legacy", "--kdf-cost", "--output", "--quiet",
                                  "--verbose", "--force", "--suffix", "--output-dir", "--recursive", "--jobs",
                                  "--to", "--to-file", "--age", "--armor", "--help"}),
        (["--identity", "rep"], {"report.pdf"}),
        (["--to", "rep"], set()),  # a recipient is no file
        (["keygen", "-y", "rep"], {"report.pdf"}),
        (["encrypt-file", "-O", "rep"], set()),  # folders only
        (["encrypt-file", "--output-dir", "ou"], {"outbox"}),
        (["encrypt-file", "-O", "out", "rep"], {"report.pdf"}),
        (["checksum-string", "--"], {"--bytes", "--empty-digest", "--help"}),
        (["--key-env", "SORVANE_"], {"SORVANE_K"}),
        (["--key-env", "SORVANE_K", "encrypt-file", "rep"], {"report.pdf"}),
        (["--key-env", "SORVANE_K", "reencrypt", "rep"], {"report.pdf"}),
        (["encrypt-file", "-o", "rep"], {"report.pdf"}),
        (["--kdf-cost", "1"], {"10", "11", "12", "13", "14", "15", "16", "17", "18"}),
        (["checksum-string", "rep"], set()),
    ]

    def setUp(self):
        super().setUp()
        self.file("report.pdf", b"")
        os.mkdir(self.file("outbox"))

    def test_commands_options_and_files_complete(self):
        for words, expected in self.CASES:
            with self.subTest(words=words):
                self.assertEqual(self.complete(*words), expected)

    # zsh's completion builtins need a live line editor: these stand-ins give what they
    # would offer for the word being completed, $PREFIX.
    ZSH_STAND_INS = r'''
        compadd() { [[ $1 == -a ]] && set -- ${(P)2} || shift; print -rl -- ${(M)@:#$PREFIX*} }
        _files() { [[ $1 == -/ ]] && print -rl -- $PREFIX*(N/) || print -rl -- $PREFIX*(N) }
        _parameters() { print -rl -- ${(k)parameters[(R)*export*]} | grep "^$PREFIX" }
    '''

    def complete_in(self, shell, *words):
        script = os.path.join(os.path.dirname(self.SCRIPT), {"fish": "sorvane.fish", "zsh": "_sorvane"}[shell])
        line = " ".join(["sorvane", *words])
        if shell == "fish":
            command = ["fish", "--no-config", "-c", f"source {script}; complete -C '{line}'"]
        else:
            command = ["zsh", "-f", "-c", self.ZSH_STAND_INS +
                       'source "$0" >/dev/null; words=(sorvane "$@"); CURRENT=$#words; PREFIX=$words[-1]; _sorvane',
                       script, *words]
        env = dict(self.environment(), PATH=os.path.dirname(os.path.abspath(cli_test.TOOL)) + os.pathsep
                   + os.environ["PATH"], XDG_CONFIG_HOME=self.dir, XDG_DATA_HOME=self.dir)
        run = subprocess.run(command, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.assertEqual(run.stderr, b"")
        return {candidate.split("\t")[0].rstrip("/") for candidate in run.stdout.decode().split("\n") if candidate}

    def table_from_help(self):
        """From the tool's help: each command with whether its operands name files, and
        each option with whether its value is the next word."""
        text = sorvane("--help").stdout.decode()
        commands = {name: bool(re.search(r"\b(FILE|IN|LIST)\b", operands)) for name, operands in
                    re.findall(r"^  ([a-z][a-z-]*) (.*?)  +\S", text.split("Commands:\n", 1)[1].split("\n\n", 1)[0],
                               re.M)}
        commands["upgrade"] = commands["reencrypt"]
        options = {}
        for short, name, value in re.findall(r"^  (?:(-[a-zA-Z]), )?(--[a-z0-9-]+)(=|\[=)?", text, re.M):
            for option in filter(None, (short, name)):
                options[option] = value == "="
        return commands, options

    # What the scripts write down themselves, the options whose value is the next word
    # and the commands whose operands are files, follows the command and option tables.
    def test_scripts_follow_the_tools_commands_and_options(self):
        commands, options = self.table_from_help()
        self.assertIn("--output", options)
        self.assertTrue(options["-o"] and not options["--suffix"] and not options["--legacy"])
        for shell in ("bash", "zsh", "fish"):
            complete = (lambda *w: self.complete(*w)) if shell == "bash" else \
                (lambda *w, shell=shell: self.complete_in(shell, *w))
            for command, takes_files in commands.items():
                with self.subTest(shell=shell, command=command):
                    self.assertEqual(complete(command, "repo"), {"report.pdf"} if takes_files else set())
            # A value taken as the next word hides the command after it.
            for option, takes_value in options.items():
                with self.subTest(shell=shell, option=option):
                    self.assertEqual(complete(option, "wipe-file", "repo"), set() if takes_value else {"report.pdf"})

    def test_zsh_and_fish_complete_as_bash_does(self):
        for shell in ("zsh", "fish"):
            for words, expected in self.CASES:
                with self.subTest(shell=shell, words=words):
                    self.assertEqual(self.complete_in(shell, *words), expected)


@unittest.skipIf(RUNNER_REQUESTED, "POSIX causes and limits")
class Causes(Workspace):
    def test_messages_name_the_file_and_the_systems_cause(self):
        plain = self.file("plain", os.urandom(300000))
        in_a_file = os.path.join(plain, "out")
        limited = {"preexec_fn": lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (100000, 100000))}
        cases = [
            ("folder under a file", ["encrypt-file", plain, in_a_file], {},
             f"-2 = Unable to open output file: {in_a_file}: Not a directory"),
            ("file-size limit", ["encrypt-file", plain, self.file("big")], limited,
             f"-2 = Unable to open output file: {self.file('big')}: File too large"),
            ("input is a folder", ["encrypt-file", self.dir, self.file("o")], {},
             f"-1 = Unable to open input file: {self.dir}: Is a directory"),
            ("wipe a folder", ["wipe-file", self.dir], {}, f"-1 = Unable to open input file: {self.dir}: Is a directory"),
        ]
        for name, args, options, message in cases:
            with self.subTest(name):
                run = sorvane("--key-env", "SK", *args, **options) if "crypt" in args[0] else sorvane(*args)
                self.assertEqual(errors(run), message + "\n")


if __name__ == "__main__":
    cli_test.run_suite()
