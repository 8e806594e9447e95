#!/usr/bin/env python3
"""age files shared with Debian's age and age-keygen (1.1.1), both ways: X25519
recipients, one or several, and passphrases (age reads one only from a terminal, so it
runs on a pseudo-terminal here), binary and armored, at the sizes where the 64 KiB
chunks change; a stranger's identity and a wrong passphrase are a wrong key (3).

Usage: age_interop_test.py SORVANE   (as cli_test.py; the Linux tool only)
"""
import os
import pty
import select
import shutil
import subprocess
import time
import unittest

import cli_test
from cli_test import EXIT_KEY_CHECK, KEY, Workspace, sorvane

CHUNK = 65536
SIZES = [0, 1, CHUNK - 1, CHUNK, CHUNK + 1, 3 * CHUNK + 5]
CHEAP = "--kdf-cost=10"  # age reads any work factor up to its own bound; a low one keeps runs short
ARMOR_START = b"-----BEGIN AGE ENCRYPTED FILE-----\n"


def age_tool(*args, stdin=b""):
    return subprocess.run(list(args), input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)


def age_on_terminal(args, passphrase, stdout_path=None):
    """age on a pseudo-terminal of its own, answering each passphrase prompt with
    `passphrase`; its exit status and all it wrote there. Its standard output goes to
    `stdout_path` when given."""
    pid, terminal = pty.fork()
    if pid == 0:
        if stdout_path:
            os.dup2(os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), 1)
        os.execvp(args[0], args)
    seen, answered = b"", 0
    deadline = time.monotonic() + 60
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 1)
            if ready:
                try:
                    chunk = os.read(terminal, 4096)
                except OSError:  # the program is gone and the terminal closed
                    break
                if not chunk:
                    break
                seen += chunk
            if seen.lower().count(b"passphrase") > answered:
                answered += 1
                os.write(terminal, passphrase.encode() + b"\n")
    finally:
        os.close(terminal)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), seen


class Interop(Workspace):
    def setUp(self):
        super().setUp()
        for program in ("age", "age-keygen"):
            self.assertIsNotNone(shutil.which(program), f"{program} is installed by scripts/setup")

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def ours_keygen(self, name):
        identity = self.file(name)
        run = sorvane("keygen", "-o", identity)
        self.assertEqual(run.returncode, 0, run.stderr)
        return identity, sorvane("keygen", "-y", identity).stdout.decode().strip()

    def ages_keygen(self, name):
        identity = self.file(name)
        run = age_tool("age-keygen", "-o", identity)
        self.assertEqual(run.returncode, 0, run.stderr)
        return identity, age_tool("age-keygen", "-y", identity).stdout.decode().strip()

    def identities_file(self, *identity_files):
        """Several identities in one file, as age-keygen's files joined."""
        return self.file("identities", b"\n".join(self.read(name) for name in identity_files))

    def test_keys_made_by_either_tool_give_the_same_recipient_to_both(self):
        for make in (self.ours_keygen, self.ages_keygen):
            with self.subTest(made_by=make.__name__):
                identity, recipient = make("identity")
                self.assertTrue(recipient.startswith("age1"), recipient)
                self.assertEqual(age_tool("age-keygen", "-y", identity).stdout.decode().strip(), recipient)
                self.assertEqual(sorvane("keygen", "-y", identity).stdout.decode().strip(), recipient)
                os.remove(identity)

    def encrypt_ours(self, keys, armor, plain, sealed, recipients):
        armored = ["--armor"] if armor else []
        if keys == "passphrase":
            args = ["--key-env", "SK", "--age", CHEAP]
        elif keys == "one recipient":
            args = ["--to", recipients[0]]
        else:  # also age -R's list form, comments and blank lines included
            listed = self.file("recipients", ("# ours\n\n" + "\n".join(recipients[1:]) + "\n").encode())
            args = ["--to", recipients[0], "--to-file", listed]
        run = sorvane(*args, *armored, "encrypt-file", plain, sealed)
        self.assertEqual(run.returncode, 0, run.stderr)

    def encrypt_ages(self, keys, armor, plain, sealed, recipients):
        armored = ["-a"] if armor else []
        if keys == "passphrase":
            status, seen = age_on_terminal(["age", "-p", *armored, "-o", sealed, plain], KEY)
            self.assertEqual(status, 0, seen)
            return
        if keys == "one recipient":
            args = ["-r", recipients[0]]
        else:
            args = ["-r", recipients[0], "-R", self.file("recipients", ("\n".join(recipients[1:]) + "\n").encode())]
        run = age_tool("age", *armored, *args, "-o", sealed, plain)
        self.assertEqual(run.returncode, 0, run.stderr)

    def decrypt_ours(self, keys, sealed, identity_file):
        args = ["--key-env", "SK"] if keys == "passphrase" else ["--identity", identity_file]
        run = sorvane(*args, "decrypt-file", sealed, "-")
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout

    def decrypt_ages(self, keys, sealed, identity_file):
        # To standard output: age makes no -o file for an empty plaintext.
        if keys == "passphrase":
            opened = self.file("opened")
            status, seen = age_on_terminal(["age", "-d", sealed], KEY, stdout_path=opened)
            self.assertEqual(status, 0, seen)
            return self.read(opened)
        run = age_tool("age", "-d", "-i", identity_file, sealed)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout

    def cases(self):
        """(keys, armored, size): every size for one recipient; fewer for the rest, whose
        payload is the same code."""
        cases = [("one recipient", armor, size) for armor in (False, True) for size in SIZES]
        cases += [("several recipients", armor, size) for armor in (False, True) for size in (0, CHUNK + 1)]
        cases += [("passphrase", armor, size) for armor in (False, True) for size in (0, CHUNK, 3 * CHUNK + 5)]
        return cases

    def test_files_written_by_either_tool_open_in_the_other(self):
        # The writer's keys come from its own keygen; the reader's identity file holds a
        # stranger's identity before the one that matches, the last recipient's.
        directions = [("sorvane to age", self.ours_keygen, self.encrypt_ours, self.decrypt_ages),
                      ("age to sorvane", self.ages_keygen, self.encrypt_ages, self.decrypt_ours)]
        for direction, keygen, encrypt, decrypt in directions:
            identities = [keygen(f"{direction} {i}") for i in range(3)]
            stranger, first, second = identities
            identity_file = self.identities_file(stranger[0], second[0])
            for keys, armor, size in self.cases():
                with self.subTest(direction=direction, keys=keys, armor=armor, size=size):
                    content = os.urandom(size)
                    plain, sealed = self.file("plain", content), self.file("sealed")
                    recipients = [first[1], second[1]] if keys == "several recipients" else [second[1]]
                    encrypt(keys, armor, plain, sealed, recipients)
                    self.assertEqual(self.read(sealed).startswith(ARMOR_START), armor)
                    self.assertEqual(decrypt(keys, sealed, identity_file), content)
                    os.remove(sealed)

    def test_a_strangers_identity_or_a_wrong_passphrase_is_a_wrong_key(self):
        (_, recipient), (stranger, _) = self.ages_keygen("mine"), self.ages_keygen("stranger")
        plain = self.file("plain", b"for someone else")
        cases = [("identity", self.file("to-recipient"), ["--identity", stranger]),
                 ("passphrase", self.file("with-passphrase"), ["--key-env", "SK"])]
        self.assertEqual(age_tool("age", "-r", recipient, "-o", cases[0][1], plain).returncode, 0)
        self.assertEqual(age_on_terminal(["age", "-p", "-o", cases[1][1], plain], "another passphrase")[0], 0)
        for name, sealed, args in cases:
            with self.subTest(wrong=name):
                opened = self.file("opened")
                run = sorvane(*args, "decrypt-file", sealed, opened)
                self.assertEqual(run.returncode, EXIT_KEY_CHECK, run.stderr)
                self.assertFalse(os.path.exists(opened))
        # And the other way: age refuses what we sealed for someone else.
        ours = self.file("ours")
        self.assertEqual(sorvane("--to", recipient, "encrypt-file", plain, ours).returncode, 0)
        refused = age_tool("age", "-d", "-i", stranger, ours)
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn(b"no identity matched", refused.stderr)


if __name__ == "__main__":
    cli_test.run_suite()
