#!/usr/bin/env python3
"""encrypt-file and decrypt-file on several files, as a user runs them: outputs named by
suffix or folder, -r over a tree, parallel workers, one bad file among good ones, and
the refusals.

Usage: batch_test.py SORVANE [--runner PROGRAM]   (as cli_test.py)
"""
import glob
import os
import signal
import subprocess
import time
import unittest

import cli_test
from cli_test import (EXIT_INPUT, EXIT_OUTPUT, EXIT_USAGE, KEY, RUNNER_REQUESTED, Workspace, no_such_file, sorvane,
                      temporary_files, tool_command, tool_path)


def errors(run):
    return run.stderr.decode(errors="surrogateescape").replace("\r\n", "\n")


class BatchWorkspace(Workspace):
    def crypt(self, command, *args, legacy=True, **options):
        """Encrypts in the legacy format unless told otherwise: its output is the same for
        the same input, and it derives no key per file, which keeps the runs short."""
        format_options = ["--legacy"] if legacy and command == "encrypt-file" else []
        return sorvane("--key-env", "SK", command, *format_options,
                       *[tool_path(a) if a.startswith(self.dir) else a for a in args], **options)

    def content(self, path):
        with open(path, "rb") as f:
            return f.read()

    def single_file_encryption(self, path):
        """What today's IN OUT form writes for the file, to compare a batch's output with."""
        reference = os.path.join(self.dir, "reference.enc")
        self.assertEqual(self.crypt("encrypt-file", path, reference).returncode, 0)
        content = self.content(reference)
        os.remove(reference)
        return content


class SafeReruns(BatchWorkspace):
    def snapshot(self):
        return {os.path.join(d, f): self.content(os.path.join(d, f)) for d, _, names in os.walk(self.dir)
                for f in names}

    def test_a_second_encryption_run_changes_nothing_and_says_what_it_skipped(self):
        os.mkdir(self.file("tree"))
        self.file("tree/a", b"alpha")
        self.file("tree/b", b"beta")
        sealed = self.file("sealed.vlt")
        self.assertEqual(sorvane("--key-env", "SK", "--kdf-cost=10", "encrypt-file", tool_path(self.file("tree/a")),
                                 tool_path(sealed)).returncode, 0)
        first = self.crypt("encrypt-file", "-r", "--suffix", self.file("tree"), sealed)
        self.assertEqual(first.returncode, 0, errors(first))
        self.assertEqual(errors(first), f"sorvane: skipped {tool_path(sealed)}: Already encrypted (format 2)\n")
        before = self.snapshot()
        self.assertEqual(sorted(os.listdir(self.file("tree"))), ["a", "a.sorv", "b", "b.sorv"])
        second = self.crypt("encrypt-file", "-r", "--suffix", self.file("tree"), sealed)
        self.assertEqual((second.returncode, self.snapshot()), (0, before), errors(second))
        def walked(name):  # as the walk joins it
            return tool_path(self.file("tree")) + "/" + name
        self.assertEqual(sorted(errors(second).splitlines()), sorted([
            f"sorvane: skipped {tool_path(sealed)}: Already encrypted (format 2)",
            f"sorvane: skipped {walked('a')}: Already encrypted into {walked('a.sorv')} (-f makes it anew)",
            f"sorvane: skipped {walked('a.sorv')}: Already encrypted: the name ends in .sorv",
            f"sorvane: skipped {walked('b')}: Already encrypted into {walked('b.sorv')} (-f makes it anew)",
            f"sorvane: skipped {walked('b.sorv')}: Already encrypted: the name ends in .sorv",
        ]))
        forced = self.crypt("encrypt-file", "-f", "-r", "--suffix", self.file("tree"))
        self.assertEqual(forced.returncode, 0, errors(forced))
        self.assertEqual(sorted(os.listdir(self.file("tree"))), ["a", "a.sorv", "b", "b.sorv"])


class OneBadFileAmongGood(BatchWorkspace):
    def test_each_file_reports_its_own_result_and_the_status_is_the_first_failure(self):
        contents = {f"good{n}": os.urandom(n * 7000 + 5) for n in range(6)}
        for name, content in contents.items():
            self.file(name, content)
        expected = {name: self.single_file_encryption(self.file(name)) for name in contents}
        missing = self.file("missing")
        os.mkdir(self.file("blocked.sorv"))  # the output of "blocked" cannot replace a folder
        self.file("blocked", b"blocked")
        # (bad files in the order given, exit status: that of the first of them)
        orders = [([missing, self.file("blocked")], EXIT_INPUT), ([self.file("blocked"), missing], EXIT_OUTPUT)]
        for bad, status in orders:
            for jobs in ("1", "3"):
                with self.subTest(first_bad=os.path.basename(bad[0]), jobs=jobs):
                    goods = [self.file(name) for name in contents]
                    run = self.crypt("encrypt-file", "-fv", "--suffix", "-j", jobs, goods[0], bad[0], *goods[1:4],
                                     bad[1], *goods[4:])
                    self.assertEqual(run.returncode, status, errors(run))
                    lines = errors(run).splitlines()
                    self.assertIn(f"-1 = Unable to open input file: {tool_path(missing)}: {no_such_file()}", lines)
                    self.assertIn(f"-2 = Unable to open output file: {tool_path(self.file('blocked.sorv'))}: "
                                  "Is a directory", lines)
                    self.assertEqual(sorted(line for line in lines if line.startswith("0 = ")),
                                     sorted(f"0 = Successfully encrypted: {tool_path(g)}" for g in goods))
                    for name in contents:
                        self.assertEqual(self.content(self.file(name + ".sorv")), expected[name], name)
                    self.assertEqual(temporary_files(self.dir), [])

    def test_format_2_round_trip_through_an_output_folder_with_quiet_and_a_custom_suffix(self):
        contents = {"a.txt": b"alpha" * 999, "b.txt": b"", "c.bin": os.urandom(65536 + 3)}
        inputs = [self.file(name, content) for name, content in contents.items()]
        vault = self.file("vault")
        # Format 2, at its lowest cost: one key derivation per file.
        run = self.crypt("encrypt-file", "-q", "--kdf-cost=10", "--suffix=.enc", "-O", vault, *inputs, legacy=False)
        self.assertEqual((run.returncode, errors(run)), (0, ""))
        self.assertEqual(sorted(os.listdir(vault)), sorted(name + ".enc" for name in contents))
        plain = self.file("plain")
        encrypted = [os.path.join(vault, name + ".enc") for name in contents]
        stray = self.file("not-encrypted", b"x")
        run = self.crypt("decrypt-file", "--suffix=.enc", "--output-dir=" + tool_path(plain), *encrypted, stray)
        self.assertEqual(run.returncode, EXIT_INPUT)
        self.assertIn(f"-1 = Unable to open input file: {tool_path(stray)}: Name does not end in .enc",
                      errors(run).splitlines())
        for name, content in contents.items():
            self.assertEqual(self.content(os.path.join(plain, name)), content, name)

    def test_wrong_key_in_a_batch_writes_nothing_for_that_file(self):
        good, other = self.file("good", b"good"), self.file("other", b"other")
        self.assertEqual(self.crypt("encrypt-file", "--suffix", good).returncode, 0)
        self.assertEqual(self.crypt("encrypt-file", "--suffix", other, env_key="another key").returncode, 0)
        out = self.file("out")
        run = self.crypt("decrypt-file", "--suffix", "-O", out, good + ".sorv", other + ".sorv")
        self.assertEqual(run.returncode, 3)
        self.assertIn(f"-3 = Invalid key / File is not encrypted: {tool_path(other + '.sorv')}", errors(run))
        self.assertEqual(os.listdir(out), ["good"])


@unittest.skipIf(RUNNER_REQUESTED, "peak memory as Linux counts it")
@unittest.skipIf(os.environ.get("SORVANE_SANITIZED"), "peak memory of an uninstrumented tool")
class MemoryCeiling(BatchWorkspace):
    """A file's header sets its own scrypt cost: side by side, the workers share one
    ceiling of 256 MiB rather than each take what its file asks."""

    MIB = 1 << 20

    def test_workers_wait_for_scrypt_memory_rather_than_pass_the_ceiling(self):
        files = [tool_path(self.file(f"f{n}", b"x")) for n in range(4)]
        # Four workers at 128 MiB each would hold 512 MiB; two at a time fit.
        worker = subprocess.Popen(tool_command("--key-env", "SK", "--kdf-cost=17", "encrypt-file", "-j", "4",
                                               "--suffix", *files), env=dict(os.environ, SK=KEY),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(worker.pid, 0)
        worker.returncode = os.waitstatus_to_exitcode(status)
        self.assertEqual(worker.returncode, 0)
        self.assertLess(usage.ru_maxrss * 1024, 256 * self.MIB + 48 * self.MIB)
        self.assertEqual(len(glob.glob(os.path.join(self.dir, "f?.sorv"))), 4)


class Clashes(BatchWorkspace):
    def test_an_output_that_would_replace_another_file_of_the_run_is_refused(self):
        # Encrypting leaves out an input that carries the suffix, so a later input is an
        # earlier one's output only when decrypting.
        second = self.file("x.sorv", b"the second input")
        first = self.file("x.sorv.sorv", self.single_file_encryption(second))
        os.mkdir(self.file("one"))
        os.mkdir(self.file("two"))
        same_names = [self.file("one/f", b"one"), self.file("two/f", b"two")]
        out = self.file("out")
        cases = [
            ("output is a later input", ["decrypt-file", "--suffix", first, second],
             f"-2 = Unable to open output file: {tool_path(second)}: Is another FILE of this run"),
            ("two inputs, one output", ["encrypt-file", "-O", out, *same_names],
             f"-2 = Unable to open output file: {tool_path(out)}/f: Is also the output of {tool_path(same_names[0])}"),
        ]
        for name, args, message in cases:
            with self.subTest(name):
                run = self.crypt(*args)
                self.assertEqual(run.returncode, EXIT_OUTPUT)
                self.assertIn(message, errors(run).splitlines())
        self.assertEqual(self.content(second), b"the second input")
        self.assertEqual(self.content(self.file("out/f")), self.single_file_encryption(same_names[0]))


class Refusals(unittest.TestCase):
    def test_usage_errors_exit_64_before_anything_is_done(self):
        cases = [
            (["encrypt-file", "a", "b", "c"], "encrypt-file takes 2 operands, IN OUT, or FILE... with --suffix"),
            (["decrypt-file", "a"], "decrypt-file a needs OUT: only a name ending in .sorv gives one"),
            (["encrypt-file", "-r", "a", "b"], "-r and --jobs are for several FILEs"),
            (["encrypt-file", "--jobs=2", "a", "b"], "-r and --jobs are for several FILEs"),
            (["encrypt-file", "--suffix"], "encrypt-file takes at least 1 FILE"),
            (["encrypt-file", "-O", "out", "a", "-"], "- cannot be one of several FILEs"),
            (["encrypt-file", "--suffix", "-o", "out", "a"], "--output names one OUT; several FILEs take"),
            (["encrypt-file", "--suffix=", "a"], "--suffix takes the ending of a file name"),
            (["encrypt-file", "--suffix=/x", "a"], "--suffix takes the ending of a file name"),
            (["encrypt-file", "--output-dir=", "a"], "--output-dir needs a folder"),
            (["encrypt-file", "-O"], "-O needs a value"),
            (["encrypt-file", "--suffix", "-j", "0", "a"], "--jobs takes a number from 1 to 16"),
            (["encrypt-file", "--suffix", "-j", "17", "a"], "--jobs takes a number from 1 to 16"),
            (["encrypt-file", "--suffix", "--jobs=two", "a"], "--jobs takes a number from 1 to 16"),
            (["decrypt-string", "--suffix", "a"], "--suffix does not apply to decrypt-string"),
            (["encrypt-string", "-r", "a"], "--recursive does not apply to encrypt-string"),
        ]
        if RUNNER_REQUESTED:  # one start under Wine costs a second or two
            cases = cases[:1]
        for args, message in cases:
            with self.subTest(args=args):
                run = sorvane("--key-env", "SK", *args)
                self.assertEqual((run.returncode, run.stdout), (EXIT_USAGE, b""))
                self.assertIn(message, errors(run))


POSIX_ONLY = unittest.skipIf(RUNNER_REQUESTED, "POSIX names are bytes; links, FIFOs and signals by POSIX calls")


class Trees(BatchWorkspace):
    # Awkward names, each kept byte for byte from input to output.
    NAMES = [b"with space", b"back\\slash", b"caf\xe9 latin-1", b"-starts-with-dash", b"new\nline"]

    @POSIX_ONLY
    def test_awkward_names_keep_their_bytes(self):
        folder = os.fsencode(self.dir)
        for name in self.NAMES:
            with open(folder + b"/" + name, "wb") as f:
                f.write(name)
        inputs = [folder + b"/" + name for name in self.NAMES]
        run = sorvane("--key-env", "SK", "encrypt-file", "--suffix", "--", *inputs)
        self.assertEqual(run.returncode, 0, errors(run))
        run = sorvane("--key-env", "SK", "decrypt-file", "--suffix", "-O", folder + b"/out", "--",
                      *[i + b".sorv" for i in inputs])
        self.assertEqual(run.returncode, 0, errors(run))
        self.assertEqual(sorted(os.listdir(folder + b"/out")), sorted(self.NAMES))
        for name in self.NAMES:
            with open(folder + b"/out/" + name, "rb") as f:
                self.assertEqual(f.read(), name)

    def make_tree(self):
        """tree/a, tree/sub/b, tree/sub/deeper/c d, and on POSIX entries a walk must not take."""
        files = {"a": b"a" * 100, "sub/b": b"b" * 5000, "sub/deeper/c d": os.urandom(70000)}
        os.makedirs(self.file("tree/sub/deeper"))
        for name, content in files.items():
            self.file("tree/" + name, content)
        outside = self.file("outside", b"outside the tree")
        if RUNNER_REQUESTED:
            return files, []
        os.symlink(self.file("tree"), self.file("tree/sub/loop"))  # a folder link back up
        os.symlink(outside, self.file("tree/link-out"))
        os.mkfifo(self.file("tree/fifo"))
        skipped = [f"sorvane: skipped {self.file('tree/fifo')}: Not a regular file",
                   f"sorvane: skipped {self.file('tree/link-out')}: Is a symbolic link",
                   f"sorvane: skipped {self.file('tree/sub/loop')}: Is a symbolic link"]
        return files, skipped

    def test_recursion_remakes_the_tree_and_takes_neither_links_nor_fifos(self):
        files, skipped = self.make_tree()
        tree = self.file("tree")
        for form in (tree, tree + "/"):
            with self.subTest(operand=form):
                run = self.crypt("encrypt-file", "-fv", "-r", "-j", "2", "-O", self.file("enc"), form)
                self.assertEqual(run.returncode, 0, errors(run))
                self.assertEqual([line for line in errors(run).splitlines() if "skipped" in line], skipped)
                self.assertEqual(len(errors(run).splitlines()), len(skipped) + len(files))
                enc = self.file("enc/tree")
                self.assertEqual(sorted(os.path.relpath(os.path.join(d, f), enc) for d, _, names in os.walk(enc)
                                        for f in names), sorted(files))
                run = self.crypt("decrypt-file", "-f", "-r", "-O", self.file("dec"), enc)
                self.assertEqual(run.returncode, 0, errors(run))
                for name, content in files.items():
                    self.assertEqual(self.content(self.file("dec/tree/" + name)), content, name)

    def test_recursion_beside_takes_only_the_encrypted_files_back(self):
        files, _ = self.make_tree()
        tree = self.file("tree")
        self.assertEqual(self.crypt("encrypt-file", "-r", "--suffix", tree).returncode, 0)
        run = self.crypt("decrypt-file", "-r", "--suffix", "-O", self.file("dec"), tree)
        self.assertEqual(run.returncode, 0, errors(run))
        # The plain files beside the encrypted ones were left alone, not refused.
        self.assertNotIn("Name does not end", errors(run))
        for name, content in files.items():
            self.assertEqual(self.content(self.file("dec/tree/" + name)), content, name)
        self.assertEqual(self.content(self.file("outside")), b"outside the tree")

    @POSIX_ONLY
    def test_a_folder_that_cannot_be_read_is_that_folders_error(self):
        self.make_tree()
        os.chmod(self.file("tree/sub"), 0)
        as_someone = {}
        if os.geteuid() == 0:  # root reads any folder; nobody does not
            os.chmod(self.dir, 0o777)
            as_someone = {"preexec_fn": lambda: os.setuid(65534)}
        run = self.crypt("encrypt-file", "-r", "-O", self.file("enc"), self.file("tree"), **as_someone)
        self.assertEqual(run.returncode, EXIT_INPUT)
        self.assertIn(f"-1 = Unable to open input file: {self.file('tree/sub')}: Permission denied",
                      errors(run).splitlines())
        self.assertTrue(os.path.exists(self.file("enc/tree/a")))

    @POSIX_ONLY
    def test_an_interrupted_batch_leaves_no_temporary_file_in_any_folder(self):
        folders = [self.file("one"), self.file("two")]
        inputs = []
        for folder in folders:
            os.mkdir(folder)
            inputs.append(os.path.join(folder, "big"))
            with open(inputs[-1], "wb") as f:
                f.truncate(512 << 20)
        process = subprocess.Popen(tool_command("--key-env", "SK", "encrypt-file", "--suffix", "-j", "2", *inputs),
                                   env=dict(os.environ, SK=KEY), stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not all(temporary_files(f) for f in folders) and time.monotonic() < deadline:
            time.sleep(0.005)
        self.assertTrue(all(temporary_files(f) for f in folders), "the two workers never wrote at once")
        process.send_signal(signal.SIGINT)
        self.assertEqual(process.wait(timeout=60), 128 + signal.SIGINT)
        self.assertEqual(glob.glob(os.path.join(self.dir, "*", ".sorvane-*")), [])
        self.assertFalse(any(os.path.exists(i + ".sorv") for i in inputs))


if __name__ == "__main__":
    cli_test.run_suite()
