#!/usr/bin/env python3
"""Behaviour of the sorvane command-line tool, run as a user runs it.

Usage: cli_test.py SORVANE [--runner PROGRAM]
With --runner (scripts/wine-run) the Windows build is tested the same way; paths are
then handed over in their Z: drive form.
"""
import argparse
import glob
import hashlib
import os
import pty
import random
import resource
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = None
RUNNER = None
RUNNER_REQUESTED = "--runner" in sys.argv
KEY = "correct horse"

EXIT_INPUT, EXIT_OUTPUT, EXIT_KEY_CHECK, EXIT_NO_KEY, EXIT_USAGE = 1, 2, 3, 4, 64


def tool_path(path):
    return "Z:" + path.replace("/", "\\") if RUNNER else path


def tool_command(*args):
    return ([RUNNER] if RUNNER else []) + [TOOL] + list(args)


def sorvane(*args, stdin=b"", env_key=KEY, **options):
    """Runs the tool with environment variable SK holding env_key."""
    env = dict(os.environ, SK=env_key)
    return subprocess.run(tool_command(*args), input=stdin, capture_output=True, env=env, timeout=60, **options)


def temporary_files(folder):
    return glob.glob(os.path.join(glob.escape(folder), ".sorvane-*.tmp"))


class Workspace(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def file(self, name, content=None):
        path = os.path.join(self.dir, name)
        if content is not None:
            with open(path, "wb") as f:
                f.write(content)
        return path


class Checksums(Workspace):
    def test_string_checksum_is_sha256_of_the_8bit_form(self):
        cases = [("abc", b"abc"), ("caf\u00e9 \u20ac", "caf\u00e9 \u20ac".encode("cp1252"))]
        for text, encoded in cases:
            with self.subTest(text=text):
                hex_run = sorvane("checksum-string", text)
                self.assertEqual(hex_run.returncode, 0)
                self.assertEqual(hex_run.stdout, hashlib.sha256(encoded).hexdigest().upper().encode() + b"\n")
                raw_run = sorvane("--bytes", "checksum-string", text)
                self.assertEqual(raw_run.stdout, hashlib.sha256(encoded).digest())

    def test_file_checksum_and_unreadable_file(self):
        content = bytes(range(256)) * 300
        path = self.file("data", content)
        run = sorvane("checksum-file", tool_path(path))
        self.assertEqual(run.stdout.decode().strip(), hashlib.sha256(content).hexdigest().upper())
        missing = sorvane("checksum-file", tool_path(path + ".missing"))
        self.assertEqual((missing.returncode, missing.stdout), (EXIT_INPUT, b""))
        self.assertIn(b"-1 = Unable to open input file", missing.stderr)


class Strings(Workspace):
    TEXTS = ["", "a", "Hello world", "exactly 16 bytes", "seventeen bytes!!", "caf\u00e9 \u00e0 1\u20ac", "x" * 5000]

    def test_round_trip_in_both_forms(self):
        for text in self.TEXTS:
            for form in ([], ["--bytes"]):
                with self.subTest(text=text[:20], form=form):
                    encrypted = sorvane(*form, "--key-env", "SK", "encrypt-string", text)
                    self.assertEqual(encrypted.returncode, 0, encrypted.stderr)
                    if form:
                        self.assertEqual(len(encrypted.stdout), len(text.encode("cp1252")))
                        decrypted = sorvane("--bytes", "--key-env", "SK", "decrypt-string", "-",
                                            stdin=encrypted.stdout)
                    else:
                        self.assertEqual(len(encrypted.stdout), 2 * len(text.encode("cp1252")) + 1)
                        decrypted = sorvane("--key-env", "SK", "decrypt-string",
                                            encrypted.stdout.decode().strip())
                    self.assertEqual(decrypted.stdout.decode("utf-8"), text + "\n")

    def test_every_key_source_gives_the_same_key(self):
        reference = sorvane("--key-env", "SK", "encrypt-string", "same key?").stdout
        key_files = {"plain": KEY.encode(), "newline": (KEY + "\n").encode(), "crlf": (KEY + "\r\n").encode()}
        for name, content in key_files.items():
            with self.subTest(key_file=name):
                path = self.file("key-" + name, content)
                self.assertEqual(sorvane("--key-file", tool_path(path), "encrypt-string", "same key?").stdout,
                                 reference)
        for line in (KEY + "\n", KEY + "\r\nignored second line\n", KEY):
            with self.subTest(stdin=line):
                self.assertEqual(sorvane("encrypt-string", "same key?", stdin=line.encode()).stdout, reference)

    def test_a_different_key_gives_a_different_text(self):
        one = sorvane("--key-env", "SK", "encrypt-string", "text").stdout
        other = sorvane("--key-env", "SK", "encrypt-string", "text", env_key="other").stdout
        empty = sorvane("--key-env", "SK", "encrypt-string", "text", env_key="").stdout
        self.assertEqual(len({one, other, empty}), 3)


class Files(Workspace):
    def test_round_trip_and_result_codes(self):
        plain = self.file("plain.txt", b"The quick brown fox\n" * 1000 + b"tail")
        encrypted, decrypted = self.file("out/enc.bin"), self.file("dec.txt")
        run = sorvane("--key-env", "SK", "encrypt-file", tool_path(plain), tool_path(encrypted))
        self.assertEqual((run.returncode, run.stderr.strip()), (0, b"0 = Successfully encrypted"))
        run = sorvane("--key-env", "SK", "decrypt-file", tool_path(encrypted), tool_path(decrypted))
        self.assertEqual((run.returncode, run.stderr.strip()), (0, b"0 = Successfully decrypted"))
        with open(plain, "rb") as a, open(decrypted, "rb") as b:
            self.assertEqual(a.read(), b.read())

        failures = [
            ("wrong key", ["decrypt-file", encrypted, decrypted], "other", EXIT_KEY_CHECK,
             b"-3 = Invalid key / File is not encrypted"),
            ("not encrypted", ["decrypt-file", plain, decrypted], KEY, EXIT_KEY_CHECK,
             b"-3 = Invalid key / File is not encrypted"),
            ("empty key", ["encrypt-file", plain, encrypted], "", EXIT_NO_KEY, b"-4 = No Key"),
            ("missing input", ["encrypt-file", plain + ".missing", encrypted], KEY, EXIT_INPUT,
             b"-1 = Unable to open input file"),
            ("output is the input", ["encrypt-file", plain, plain], KEY, EXIT_OUTPUT,
             b"-2 = Unable to open output file"),
        ]
        for name, (command, source, target), key, status, text in failures:
            with self.subTest(name):
                run = sorvane("--key-env", "SK", command, tool_path(source), tool_path(target), env_key=key)
                self.assertEqual((run.returncode, run.stderr.strip()), (status, text))

    def test_wipe_removes_the_file_and_reports_a_missing_one(self):
        victim = self.file("victim", b"secret" * 10000)
        run = sorvane("wipe-file", tool_path(victim))
        self.assertEqual((run.returncode, run.stderr.strip()), (0, b"0 = Successfully wiped"))
        self.assertFalse(os.path.exists(victim))
        run = sorvane("wipe-file", tool_path(victim))
        self.assertEqual((run.returncode, run.stderr.strip()), (EXIT_INPUT, b"-1 = Unable to open input file"))


class SpecialFiles(Workspace):
    def test_only_regular_files_are_read(self):
        fifo = self.file("fifo")
        os.mkfifo(fifo)  # with no writer: reading it would end at once, empty
        for source in (fifo, "/dev/zero"):
            with self.subTest(source=source):
                run = sorvane("checksum-file", tool_path(source))
                self.assertEqual((run.returncode, run.stdout), (EXIT_INPUT, b""))
                run = sorvane("--key-env", "SK", "encrypt-file", tool_path(source), tool_path(self.file("out")))
                self.assertEqual(run.returncode, EXIT_INPUT)
                self.assertFalse(os.path.exists(self.file("out")))


class Links(Workspace):
    def test_wipe_refuses_a_symbolic_link_and_leaves_both_alone(self):
        target = self.file("target", b"keep me" * 1000)
        link = self.file("link")
        os.symlink(target, link)
        run = sorvane("wipe-file", tool_path(link))
        self.assertEqual((run.returncode, run.stderr.strip()), (EXIT_INPUT, b"-1 = Unable to open input file"))
        self.assertTrue(os.path.islink(link))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"keep me" * 1000)


@unittest.skipIf(RUNNER_REQUESTED, "POSIX names, signals and limits")
class PosixFiles(Workspace):
    # (name, a decoy that a converted or split name would reach instead)
    AWKWARD_NAMES = [
        (b"x\\y", b"x/y"),
        (b"v\xe9", b"v\xef\xbf\xbd"),
        (b"r\xe9sum\xe9.txt", None),
        (b"line\nbreak", b"line"),
        (b"-rf", None),
        (b"caf\xc3\xa9", b"cafe\xcc\x81"),
    ]

    def test_a_path_is_the_exact_bytes_given(self):
        os.mkdir(os.path.join(self.dir, "x"))
        folder = os.fsencode(self.dir) + b"/"
        for name, decoy in self.AWKWARD_NAMES:
            with self.subTest(name=name):
                real = folder + name
                with open(real, "wb") as f:
                    f.write(b"real")
                if decoy:
                    with open(folder + decoy, "wb") as f:
                        f.write(b"decoy")
                run = sorvane("checksum-file", "--", real)
                self.assertEqual(run.stdout.decode().strip(), hashlib.sha256(b"real").hexdigest().upper())
                run = sorvane("--key-env", "SK", "encrypt-file", "--", real, real + b".enc")
                self.assertEqual(run.returncode, 0, run.stderr)
                run = sorvane("--key-env", "SK", "decrypt-file", "--", real + b".enc", real + b".out")
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(real + b".out", "rb") as f:
                    self.assertEqual(f.read(), b"real")
                run = sorvane("wipe-file", "--", real)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertFalse(os.path.exists(real))
                if decoy:
                    with open(folder + decoy, "rb") as f:
                        self.assertEqual(f.read(), b"decoy")

    def test_failed_runs_leave_the_old_output(self):
        plain = self.file("plain", os.urandom(300000))
        out = self.file("v", b"keep\n")
        cases = [
            ("unreadable input", ["/proc/self/mem"], {}, EXIT_INPUT),
            ("file-size limit", [plain], {"preexec_fn": lambda: resource.setrlimit(
                resource.RLIMIT_FSIZE, (100000, 100000))}, EXIT_OUTPUT),
        ]
        for name, source, options, status in cases:
            with self.subTest(name):
                run = sorvane("--key-env", "SK", "encrypt-file", *source, out, **options)
                self.assertEqual(run.returncode, status, run.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"keep\n")
                self.assertEqual(temporary_files(self.dir), [])

    def test_interrupted_runs_leave_the_old_output_or_the_whole_new_one(self):
        plain = self.file("plain", os.urandom(48 << 20))
        out, reference = self.file("out"), self.file("reference")
        started = time.monotonic()
        self.assertEqual(sorvane("--key-env", "SK", "encrypt-file", plain, reference).returncode, 0)
        duration = time.monotonic() - started
        with open(reference, "rb") as f:
            complete = f.read()
        seed = random.randrange(1 << 30)
        chance = random.Random(seed)
        signals = [signal.SIGINT, signal.SIGTERM, signal.SIGKILL] * 4 + [signal.SIGHUP]
        for number in signals:
            with self.subTest(signal=number.name, seed=seed):
                with open(out, "wb") as f:
                    f.write(b"old")
                process = subprocess.Popen(tool_command("--key-env", "SK", "encrypt-file", plain, out),
                                           env=dict(os.environ, SK=KEY), stderr=subprocess.DEVNULL)
                time.sleep(chance.uniform(0, duration * 1.2))
                process.send_signal(number)
                status = process.wait(timeout=60)
                with open(out, "rb") as f:
                    content = f.read()
                self.assertIn(content, (b"old", complete), "neither the old file nor the whole new one")
                left = temporary_files(self.dir)
                if number == signal.SIGKILL:
                    for leftover in left:  # possible after SIGKILL, and clearly ours
                        os.remove(leftover)
                else:
                    self.assertEqual(left, [])
                    # Killed before the handlers were set, handled, or finished first.
                    self.assertIn(status, (-number, 128 + number, 0))


class Usage(unittest.TestCase):
    def test_usage_errors_exit_64_and_explain(self):
        cases = [
            ([], "no command"),
            (["frobnicate"], "unknown command"),
            (["encrypt-file", "only-one"], "takes 2 operands"),
            (["--key", "k", "encrypt-string", "x"], "not taken from the command line"),
            (["--key-env", "SK", "checksum-string", "x"], "takes no key"),
            (["--key-env", "SORVANE_SURELY_UNSET", "encrypt-string", "x"], "is not set"),
            (["--bytes", "decrypt-string", "-"], "must come from --key-env or --key-file"),
            (["--key-env"], "needs a value"),
            (["--frob", "checksum-string", "x"], "unknown option"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = sorvane(*args)
                self.assertEqual(run.returncode, EXIT_USAGE)
                self.assertIn(message, run.stderr.decode())

    def test_no_key_on_empty_standard_input(self):
        run = sorvane("encrypt-string", "x", stdin=b"")
        self.assertEqual(run.returncode, EXIT_USAGE)

    def test_help_and_version(self):
        self.assertIn(b"encrypt-string TEXT", sorvane("--help").stdout)
        self.assertRegex(sorvane("--version").stdout.decode(), r"^sorvane \d+\.\d+\.\d+ \(.+\)\n$")


@unittest.skipIf(RUNNER_REQUESTED, "a Windows console cannot be driven through a pseudo-terminal here")
class Terminal(unittest.TestCase):
    def test_key_typed_on_a_terminal_is_not_echoed(self):
        pid, terminal = pty.fork()
        if pid == 0:
            os.execv(TOOL, [TOOL, "encrypt-string", "typed"])
        seen = b""
        while b"Key: " not in seen:
            ready, _, _ = select.select([terminal], [], [], 10)
            if not ready:
                os.kill(pid, 9)
                self.fail("no prompt")
            seen += os.read(terminal, 1024)
        os.write(terminal, b"typed secret\n")
        while True:
            ready, _, _ = select.select([terminal], [], [], 10)
            try:
                chunk = os.read(terminal, 1024) if ready else b""
            except OSError:  # the terminal closes when the tool exits
                chunk = b""
            if not chunk:
                break
            seen += chunk
        if not ready:
            os.kill(pid, 9)
        _, status = os.waitpid(pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        self.assertNotIn(b"typed secret", seen)
        expected = sorvane("--key-env", "SK", "encrypt-string", "typed", env_key="typed secret").stdout
        self.assertIn(expected.strip(), seen)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--runner")
    options, rest = parser.parse_known_args()
    TOOL, RUNNER = options.tool, options.runner
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
