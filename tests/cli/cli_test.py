#!/usr/bin/env python3
"""Behaviour of the sorvane command-line tool, run as a user runs it.

Usage: cli_test.py SORVANE [--runner PROGRAM]
With --runner (scripts/wine-run) the Windows build is tested the same way; paths are
then handed over in their Z: drive form.
"""
import argparse
import errno
import fcntl
import glob
import hashlib
import os
import pty
import random
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

TOOL = None
RUNNER = None
RUNNER_REQUESTED = "--runner" in sys.argv
KEY = "correct horse"

EXIT_INPUT, EXIT_OUTPUT, EXIT_KEY_CHECK, EXIT_NO_KEY, EXIT_USAGE, EXIT_BAD_TEXT, EXIT_WRITE = 1, 2, 3, 4, 64, 65, 74
EXIT_NO_INPUT, EXIT_EXISTS = 66, 73


def no_such_file():
    """The system's words for a missing file, as Wine gives Windows' error text."""
    return "File not found" if RUNNER else "No such file or directory"


def tool_path(path):
    return "Z:" + path.replace("/", "\\") if RUNNER else path


def tool_command(*args):
    return ([RUNNER] if RUNNER else []) + [TOOL] + list(args)


def sorvane(*args, stdin=b"", env_key=KEY, env=None, stdout=subprocess.PIPE, **options):
    """Runs the tool with environment variable SK holding env_key."""
    env = dict(env or os.environ, SK=env_key)
    return subprocess.run(tool_command(*args), input=stdin, stdout=stdout, stderr=subprocess.PIPE, env=env,
                          timeout=60, **options)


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
        run = sorvane("checksum-file", "--bare", tool_path(path))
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
                    encrypted = sorvane(*form, "--legacy", "--key-env", "SK", "encrypt-string", text)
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
        reference = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "same key?").stdout
        key_files = {"plain": KEY.encode(), "newline": (KEY + "\n").encode(), "crlf": (KEY + "\r\n").encode()}
        for name, content in key_files.items():
            with self.subTest(key_file=name):
                path = self.file("key-" + name, content)
                self.assertEqual(sorvane("--legacy", "--key-file", tool_path(path), "encrypt-string",
                                         "same key?").stdout, reference)
        for line in (KEY + "\n", KEY + "\r\nignored second line\n", KEY):
            with self.subTest(stdin=line):
                self.assertEqual(sorvane("--legacy", "encrypt-string", "same key?", stdin=line.encode()).stdout,
                                 reference)

    def test_a_different_key_gives_a_different_text(self):
        one = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "text").stdout
        other = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "text", env_key="other").stdout
        empty = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "text", env_key="").stdout
        self.assertEqual(len({one, other, empty}), 3)


@unittest.skipUnless(RUNNER_REQUESTED, "the Windows tool under a Japanese locale, whose ANSI code page is 932")
class MultiByteCodePage(Workspace):
    JAPANESE = dict(os.environ, LANG="ja_JP.UTF-8", LC_ALL="ja_JP.UTF-8")

    def run_japanese(self, *args, stdin=b"", env_key=KEY):
        return sorvane(*args, stdin=stdin, env=self.JAPANESE, env_key=env_key)

    def test_checksum_is_over_the_code_page_bytes(self):
        text = "\u65e5\u672c\u8a9e"  # 日本語: six bytes in code page 932
        run = self.run_japanese("checksum-string", text)
        self.assertEqual(run.stdout.strip().decode(), hashlib.sha256(text.encode("cp932")).hexdigest().upper(),
                         "is the ja_JP.UTF-8 locale there? scripts/setup makes it")

    def test_the_key_warning_names_the_best_fit_code_page_932_makes(self):
        for key, change in (("caf\u00e9", "1 character became the nearest character it has"),
                            ("\u0628", '1 character became "?"')):  # Arabic, not in 932
            with self.subTest(key=key):
                run = self.run_japanese("--legacy", "--key-env", "SK", "encrypt-string", "x", env_key=key)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn(change, run.stderr.decode())

    def test_texts_come_back_whole_in_both_forms(self):
        texts = ["\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", "abc", "a 39-character ASCII text, 3 blocks less"[:39]]
        for text in texts:
            for form in ([], ["--bytes"]):
                with self.subTest(text=text[:12], form=form):
                    encrypted = self.run_japanese(*form, "--legacy", "--key-env", "SK", "encrypt-string", text)
                    self.assertEqual(encrypted.returncode, 0, encrypted.stderr)
                    if form:
                        self.assertEqual(len(encrypted.stdout), len(text.encode("cp932")))
                        decrypted = self.run_japanese("--bytes", "--key-env", "SK", "decrypt-string", "-",
                                                      stdin=encrypted.stdout)
                    else:
                        self.assertEqual(len(encrypted.stdout.strip()), 2 * len(text.encode("cp932")))
                        decrypted = self.run_japanese("--key-env", "SK", "decrypt-string",
                                                      encrypted.stdout.decode().strip())
                    self.assertEqual(decrypted.stdout.decode("utf-8"), text + "\n")


class LostResults(Workspace):
    def test_a_result_that_cannot_be_written_fails(self):
        data = self.file("data", b"checksummed")
        commands = [
            ["--key-env", "SK", "encrypt-string", "hi"],
            ["--key-env", "SK", "decrypt-string", "CD9A"],
            ["checksum-string", "hi"],
            ["checksum-file", tool_path(data)],
            ["--help"],
            ["--version"],
        ]
        if RUNNER:  # one check serves them all, and each start under Wine costs seconds
            commands = commands[:1] + commands[3:4]
        # The message names the system's cause (Wine words its own).
        full_cause = r": \S" if RUNNER else ": " + re.escape(os.strerror(errno.ENOSPC))
        closed_cause = r": \S" if RUNNER else ": " + re.escape(os.strerror(errno.EBADF))
        for command in commands:
            with self.subTest(command=command[-2:], stdout="full device"), open("/dev/full", "wb") as full:
                run = sorvane(*command, stdout=full)
                self.assertEqual(run.returncode, EXIT_WRITE)
                self.assertRegex(run.stderr.decode(), "could not be written to standard output" + full_cause)
            with self.subTest(command=command[-2:], stdout="closed"):
                run = sorvane(*command, preexec_fn=lambda: os.close(1))
                self.assertEqual(run.returncode, EXIT_WRITE)
                self.assertRegex(run.stderr.decode(), "could not be written to standard output" + closed_cause)


class KeyFiles(Workspace):
    def reference(self):
        return sorvane("--legacy", "--key-env", "SK", "encrypt-string", "x").stdout

    def test_a_key_file_that_others_hold_still_works(self):
        path = self.file("key", KEY.encode())
        for name, lock in (("shared lock", fcntl.LOCK_SH), ("exclusive lock", fcntl.LOCK_EX)):
            with self.subTest(name), open(path, "rb") as held:
                fcntl.flock(held, lock)
                run = sorvane("--legacy", "--key-file", tool_path(path), "encrypt-string", "x")
                self.assertEqual((run.returncode, run.stdout), (0, self.reference()), run.stderr)

    @unittest.skipIf(RUNNER_REQUESTED, "pipes and devices by their POSIX names")
    def test_pipes_and_devices_are_read_to_their_end_up_to_1_mib(self):
        fifo = os.path.join(self.dir, "fifo")
        os.mkfifo(fifo)

        def feed_fifo():  # as <(printf ...) would
            with open(fifo, "wb") as writer:
                writer.write(KEY.encode() + b"\n")

        threading.Thread(target=feed_fifo, daemon=True).start()
        run = sorvane("--legacy", "--key-file", fifo, "encrypt-string", "x")
        self.assertEqual((run.returncode, run.stdout), (0, self.reference()), run.stderr)

        mib = 1 << 20
        cases = [
            ("/dev/stdin", (KEY + "\n").encode(), 0, self.reference()),
            ("/dev/stdin", b"k" * mib, 0, None),
            ("/dev/stdin", b"k" * (mib + 1), EXIT_USAGE, b""),
            ("/dev/zero", b"", EXIT_USAGE, b""),
        ]
        for name, stdin, status, stdout in cases:
            with self.subTest(name=name, size=len(stdin)):
                run = sorvane("--legacy", "--key-file", name, "encrypt-string", "x", stdin=stdin)
                self.assertEqual(run.returncode, status, run.stderr)
                if stdout is not None:
                    self.assertEqual(run.stdout, stdout)
                if status:
                    self.assertIn(b"more than 1 MiB", run.stderr)

    def test_a_disk_file_too_holds_at_most_1_mib(self):
        mib = 1 << 20
        for size, status in ((mib, 0), (mib + 1, EXIT_USAGE), (64 * mib, EXIT_USAGE)):
            with self.subTest(size=size):
                path = self.file("key", b"")
                os.truncate(path, size)  # sparse: the cap, not the disk, is what is tried
                run = sorvane("--legacy", "--key-file", tool_path(path), "encrypt-string", "x")
                self.assertEqual(run.returncode, status, run.stderr)
                if status:
                    self.assertIn(b"more than 1 MiB", run.stderr)

    def test_a_key_file_that_cannot_be_read_is_refused(self):
        for name, path in (("missing", self.file("missing")), ("folder", self.dir)):
            with self.subTest(name):
                run = sorvane("--key-file", tool_path(path), "encrypt-string", "x")
                self.assertEqual((run.returncode, run.stdout), (EXIT_NO_INPUT, b""))
                self.assertIn(b"key file " + tool_path(path).encode() + b": ", run.stderr)


class Files(Workspace):
    def test_round_trip_and_result_codes(self):
        plain = self.file("plain.txt", b"The quick brown fox\n" * 1000 + b"tail")
        encrypted, decrypted = self.file("out/enc.bin"), self.file("dec.txt")
        run = sorvane("-v", "--key-env", "SK", "encrypt-file", tool_path(plain), tool_path(encrypted))
        self.assertEqual((run.returncode, run.stderr.strip()), (0, b"0 = Successfully encrypted"))
        run = sorvane("-v", "--key-env", "SK", "decrypt-file", tool_path(encrypted), tool_path(decrypted))
        self.assertEqual((run.returncode, run.stderr.strip()), (0, b"0 = Successfully decrypted"))
        with open(plain, "rb") as a, open(decrypted, "rb") as b:
            self.assertEqual(a.read(), b.read())

        # The result's text, then the file it concerns and what the system said.
        missing = plain + ".missing"
        failures = [
            ("wrong key", ["decrypt-file", encrypted, decrypted], "other", EXIT_KEY_CHECK,
             "-3 = Invalid key / File is not encrypted: " + tool_path(encrypted)),
            ("not encrypted", ["decrypt-file", plain, decrypted], KEY, EXIT_KEY_CHECK,
             "-3 = Invalid key / File is not encrypted: " + tool_path(plain)),
            ("empty key", ["encrypt-file", plain, encrypted], "", EXIT_NO_KEY, "-4 = No Key"),
            ("missing input", ["encrypt-file", missing, encrypted], KEY, EXIT_INPUT,
             "-1 = Unable to open input file: " + tool_path(missing) + ": " + no_such_file()),
            ("output is the input", ["encrypt-file", plain, plain], KEY, EXIT_OUTPUT,
             "-2 = Unable to open output file: " + tool_path(plain) + ": Is the input file"),
        ]
        for name, (command, source, target), key, status, text in failures:
            with self.subTest(name):
                run = sorvane("-f", "--key-env", "SK", command, tool_path(source), tool_path(target), env_key=key)
                self.assertEqual((run.returncode, run.stderr.decode().strip()), (status, text))

    def test_wipe_removes_the_file_and_reports_a_missing_one(self):
        victim = self.file("victim", b"secret" * 10000)
        run = sorvane("-v", "wipe-file", tool_path(victim))
        self.assertEqual((run.returncode, run.stderr.splitlines()[-1]), (0, b"0 = Successfully wiped"))
        self.assertFalse(os.path.exists(victim))
        run = sorvane("wipe-file", tool_path(victim))
        self.assertEqual((run.returncode, run.stderr.decode().strip()),
                         (EXIT_INPUT, "-1 = Unable to open input file: " + tool_path(victim) + ": " + no_such_file()))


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
        self.assertEqual(run.returncode, EXIT_INPUT)
        self.assertRegex(run.stderr.decode(), r"^-1 = Unable to open input file: .*link: Is a (symbolic )?link\r?\n$")
        self.assertTrue(os.path.islink(link))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"keep me" * 1000)


    def test_an_output_that_is_a_symbolic_link_is_refused(self):
        plain = self.file("plain", b"plain" * 100)
        sealed, legacy = self.file("sealed"), self.file("legacy")
        for form, out in (([], sealed), (["--legacy"], legacy)):
            self.assertEqual(sorvane("--key-env", "SK", *form, "encrypt-file", tool_path(plain),
                                     tool_path(out)).returncode, 0)
        target = self.file("target", b"keep me")
        # Wine 8 shows Windows programs no trace of a link whose target is missing.
        for link_to in (target,) + (() if RUNNER else (self.file("missing"),)):
            link = self.file("link")
            os.symlink(link_to, link)
            for args in (["--kdf-cost=10", "encrypt-file", plain], ["--legacy", "encrypt-file", plain],
                         ["decrypt-file", sealed], ["decrypt-file", legacy], ["--kdf-cost=10", "reencrypt", legacy]):
                with self.subTest(args=args[-2:], link_to=link_to):
                    run = sorvane("-f", "--key-env", "SK", *args[:-1], tool_path(args[-1]), tool_path(link))
                    self.assertEqual(run.returncode, EXIT_OUTPUT, run.stderr)
                    self.assertRegex(run.stderr.decode(), r"^-2 = Unable to open output file: .*link: Is a "
                                                          r"(symbolic )?link\r?\n$")
                    self.assertTrue(os.path.islink(link))
                    self.assertEqual(os.readlink(link), link_to)
            os.remove(link)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        self.assertEqual(temporary_files(self.dir), [])


class HardLinks(Workspace):
    def test_wipe_refuses_a_file_with_other_hard_links_unless_forced(self):
        name, other = self.file("name", b"secret" * 1000), self.file("other name")
        os.link(name, other)
        run = sorvane("wipe-file", tool_path(name))
        self.assertEqual(run.returncode, EXIT_INPUT)
        self.assertRegex(run.stderr.decode(), r"^-1 = Unable to open input file: .*name: Has other hard links")
        for path in (name, other):
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"secret" * 1000)
        run = sorvane("wipe-file", "--force", tool_path(name))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertFalse(os.path.exists(name))
        with open(other, "rb") as f:
            self.assertEqual(f.read(), b"\x5a" * 6000)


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
                run = sorvane("checksum-file", "--bare", "--", real)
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
                run = sorvane("-f", "--key-env", "SK", "encrypt-file", *source, out, **options)
                self.assertEqual(run.returncode, status, run.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"keep\n")
                self.assertEqual(temporary_files(self.dir), [])

    def test_interrupted_runs_leave_the_old_output_or_the_whole_new_one(self):
        plain = self.file("plain", os.urandom(48 << 20))
        out, reference = self.file("out"), self.file("reference")
        started = time.monotonic()
        self.assertEqual(sorvane("--legacy", "--key-env", "SK", "encrypt-file", plain, reference).returncode, 0)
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
                process = subprocess.Popen(tool_command("-f", "--legacy", "--key-env", "SK", "encrypt-file", plain, out),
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


    def test_an_interruption_removes_the_folders_made_for_the_output(self):
        plain = self.file("plain")
        with open(plain, "wb") as f:
            f.truncate(256 << 20)  # sparse: quick to make, long enough to encrypt
        os.mkdir(self.file("kept"))
        forms = [("OUT", [plain, self.file("kept/new/deeper/out")]),
                 ("--output-dir", ["-O", self.file("kept/tree"), plain])]
        for number in (signal.SIGINT, signal.SIGTERM):
            for form, operands in forms:
                with self.subTest(signal=number.name, form=form):
                    process = subprocess.Popen(tool_command("--key-env", "SK", "encrypt-file", *operands),
                                               env=dict(os.environ, SK=KEY), stderr=subprocess.DEVNULL)
                    deadline = time.monotonic() + 30
                    while not glob.glob(self.file("kept/*/**/.sorvane-*.tmp"), recursive=True):
                        self.assertLess(time.monotonic(), deadline, "no temporary file appeared")
                        self.assertIsNone(process.poll(), "finished before it could be interrupted")
                        time.sleep(0.005)
                    process.send_signal(number)
                    self.assertEqual(process.wait(timeout=60), 128 + number)
                    self.assertEqual(os.listdir(self.file("kept")), [], "only the folders this run made go")

class Usage(unittest.TestCase):
    def test_usage_errors_exit_64_and_explain(self):
        cases = [
            ([], "no command"),
            (["frobnicate"], "unknown command"),
            (["decrypt-file", "only-one"], "decrypt-file only-one needs OUT"),
            (["encrypt-file", "a", "b", "c"], "takes 2 operands"),
            (["--key", "k", "encrypt-string", "x"], "not taken from the command line"),
            (["--key-env", "SK", "checksum-string", "x"], "--key-env does not apply to checksum-string"),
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


class TerminalSession:
    """The tool on a terminal of its own, as its controlling terminal. The test keeps the
    terminal open, so that its settings can be read after the tool has gone."""

    def __init__(self, *args):
        self.terminal, tool_side = os.openpty()
        self.tool_side = tool_side
        self.process = subprocess.Popen([TOOL] + list(args), stdin=tool_side, stdout=tool_side, stderr=tool_side,
                                        env=dict(os.environ, SK=KEY), start_new_session=True,
                                        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.seen = b""

    def read(self, timeout):
        ready, _, _ = select.select([self.terminal], [], [], timeout)
        if ready:
            self.seen += os.read(self.terminal, 65536)
        return bool(ready)

    def wait_for(self, text, start=0):
        """Waits for text past `start` in what the tool wrote; returns where it ends."""
        deadline = time.monotonic() + 20
        while self.seen.find(text, start) < 0:
            if time.monotonic() > deadline or (not self.read(1) and self.process.poll() is not None):
                raise AssertionError(f"no {text!r} in {self.seen!r}")
        return self.seen.find(text, start) + len(text)

    def finish(self):
        """The exit status, once all the tool wrote is read."""
        status = self.process.wait(timeout=60)
        while self.read(0.2):
            pass
        return status

    def echo_is_on(self):
        return bool(termios.tcgetattr(self.tool_side)[3] & termios.ECHO)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.terminal)
        os.close(self.tool_side)


@unittest.skipIf(RUNNER_REQUESTED, "a Windows console cannot be driven through a pseudo-terminal here")
class Terminal(Workspace):
    def session(self, *args):
        session = TerminalSession(*args)
        self.addCleanup(session.close)
        return session

    def test_key_typed_on_a_terminal_is_not_echoed(self):
        session = self.session("--legacy", "encrypt-string", "typed")
        for prompt in (b"Key: ", b"Repeat key: "):
            session.wait_for(prompt)
            os.write(session.terminal, b"typed secret\n")
        self.assertEqual(session.finish(), 0)
        self.assertNotIn(b"typed secret", session.seen)
        expected = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "typed", env_key="typed secret").stdout
        self.assertIn(expected.strip(), session.seen)

    def test_a_key_typed_to_encrypt_is_asked_twice_and_again_when_they_differ(self):
        plain = self.file("plain", b"plain")
        encrypted = sorvane("--legacy", "--key-env", "SK", "encrypt-string", "x", env_key="one").stdout.strip()
        # (command, keys typed in turn at Key: and Repeat key:, exit status, text expected on the terminal)
        cases = [
            (["--legacy", "encrypt-string", "x"], [b"one", b"one"], 0, encrypted),
            (["--legacy", "encrypt-string", "x"], [b"one", b"two", b"one", b"one"], 0,
             b"the two keys typed differ; type them again"),
            (["--legacy", "encrypt-string", "x"], [b"two", b"one", b"on", b"one", b"one", b"one"], 0, encrypted),
            (["encrypt-file", plain, self.file("out")], [b"one", b"two"] * 3, EXIT_USAGE,
             b"the two keys typed differ, 3 times; nothing was encrypted"),
            (["--suffix", "encrypt-file", plain], [b"one", b""] * 3, EXIT_USAGE, b"the two keys typed differ"),
            (["decrypt-string", encrypted.decode()], [b"one"], 0, b"\r\nx\r\n"),
        ]
        for args, keys, status, expected in cases:
            with self.subTest(args=args[:2], keys=keys):
                session = self.session(*args)
                position = 0
                for prompt, key in zip((b"Key: ", b"Repeat key: ") * 3, keys):
                    position = session.wait_for(prompt, position)
                    os.write(session.terminal, key + b"\n")
                self.assertEqual(session.finish(), status, session.seen)
                self.assertIn(expected, session.seen)
                self.assertEqual(session.seen.count(b"Repeat key: "), len(keys) // 2)
        self.assertEqual(sorted(os.listdir(self.dir)), ["plain"], "a refused key wrote something")

    def test_echo_comes_back_when_the_prompt_is_interrupted(self):
        interruptions = [
            ("Ctrl-C", signal.SIGINT, lambda session: os.write(session.terminal, b"\x03")),
            ("SIGTERM", signal.SIGTERM, lambda session: session.process.send_signal(signal.SIGTERM)),
            ("hang-up", signal.SIGHUP, lambda session: session.process.send_signal(signal.SIGHUP)),
        ]
        for name, number, interrupt in interruptions:
            with self.subTest(name):
                session = self.session("encrypt-string", "x")
                session.wait_for(b"Key: ")
                self.assertFalse(session.echo_is_on())
                interrupt(session)
                self.assertIn(session.finish(), (-number, 128 + number))
                self.assertTrue(session.echo_is_on())

    # share done, bytes done of all, rate and time left
    BAR = rb"\[[# ]{12}\] +\d+%  [\d.]+ [KMG]?i?B/[\d.]+ [KMG]?i?B  [\d.]+ [KMG]?i?B/s  (\d+:)?\d+:\d\d left"

    def sparse_files(self, count, size):
        names = [self.file(f"plain{n}") for n in range(count)]
        for name in names:
            with open(name, "wb") as f:
                f.truncate(size)
        return names

    def run_until_the_bar_shows(self, *args, size=128 << 20, files=1, out=()):
        session = self.session("-v", "--key-env", "SK", *args, *self.sparse_files(files, size), *out)
        # Pauses stretch the run until the bar appears, however fast the machine: between
        # them the tool runs for short slices, each far less than the whole file takes.
        while session.process.poll() is None and b"%" not in session.seen:
            session.process.send_signal(signal.SIGSTOP)
            time.sleep(0.35)
            session.process.send_signal(signal.SIGCONT)
            session.read(0.01)
        self.assertEqual(session.finish(), 0)
        self.assertIn(b"%", session.seen, "the bar never showed")
        return session.seen

    def test_the_progress_bar_is_cleared_before_the_result(self):
        seen = self.run_until_the_bar_shows("encrypt-file", out=[self.file("encrypted")])
        self.assertRegex(seen, rb"^(\r" + self.BAR + rb" *)+\r +\r0 = Successfully encrypted\r\n$")

    def test_with_several_files_the_bar_counts_files_and_each_result_has_its_line(self):
        seen = self.run_until_the_bar_shows("encrypt-file", "--suffix", "-j", "2", size=48 << 20, files=3)
        self.assertRegex(seen, rb"\r[0-3]/3 files  " + self.BAR)
        lines = seen.split(b"\r\n")
        self.assertEqual(lines.pop(), b"")
        # Whatever the bar drew before a line is taken back by spaces and a return.
        results = [re.sub(rb"^(\r[^\r]*)*\r +\r", b"", line) for line in lines]
        self.assertEqual(sorted(results), [b"0 = Successfully encrypted: " + self.file(f"plain{n}").encode()
                                           for n in range(3)])


    def test_no_bar_when_standard_error_is_not_a_terminal(self):
        plain = self.sparse_files(2, 64 << 20)
        for args in (["encrypt-file", plain[0], self.file("out")], ["encrypt-file", "--suffix", "-j", "2", *plain]):
            with self.subTest(args=args[:2]):
                process = subprocess.Popen(tool_command("--key-env", "SK", *args), env=dict(os.environ, SK=KEY),
                                           stderr=subprocess.PIPE)
                for _ in range(3):  # long past the moment a bar would appear
                    process.send_signal(signal.SIGSTOP)
                    time.sleep(0.35)
                    process.send_signal(signal.SIGCONT)
                    time.sleep(0.02)
                _, stderr = process.communicate(timeout=60)
                self.assertEqual(process.returncode, 0, stderr)
                self.assertEqual([line for line in stderr.split(b"\n") if not line.startswith(b"0 = ")], [b""])


def run_suite():
    """Runs the tests of the script that was started, with the tool (and runner) named on
    its command line; the other arguments go to unittest."""
    global TOOL, RUNNER
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--runner")
    options, rest = parser.parse_known_args()
    TOOL = os.path.abspath(options.tool)
    RUNNER = options.runner and os.path.abspath(options.runner)
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    run_suite()
