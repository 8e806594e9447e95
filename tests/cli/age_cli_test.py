#!/usr/bin/env python3
"""age through the sorvane tool, run as a user runs it: keygen and its identity files,
recipients and identities on files, streams and strings, passphrase files beside
format 2, the damage table, terminals, several files and the refusals.

Usage: age_cli_test.py SORVANE [--runner PROGRAM]   (as cli_test.py)
"""
import os
import re
import stat
import unittest

import cli_test
from cli_test import (EXIT_BAD_TEXT, EXIT_INPUT, EXIT_KEY_CHECK, EXIT_NO_INPUT, EXIT_OUTPUT, EXIT_USAGE, RUNNER_REQUESTED,
                      TerminalSession, Workspace, sorvane, tool_path)

EXIT_DAMAGED, EXIT_NO_MEMORY = 5, 6
CHUNK, TAG, NONCE = 65536, 16, 16
CHEAP = "--kdf-cost=10"
ARMOR_START = b"-----BEGIN AGE ENCRYPTED FILE-----\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


class AgeWorkspace(Workspace):
    def keygen(self, name="identity"):
        """A new identity file, and its recipient."""
        identity = self.file(name)
        run = sorvane("keygen", "-o", tool_path(identity))
        self.assertEqual(run.returncode, 0, run.stderr)
        return identity, sorvane("keygen", "-y", tool_path(identity)).stdout.decode().strip()

    def run_ok(self, *args, **options):
        run = sorvane(*[tool_path(a) if a.startswith(self.dir) else a for a in args], **options)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run


class Keygen(AgeWorkspace):
    IDENTITY_FILE = re.compile(rb"# created: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)\r?\n"
                               rb"# public key: (age1[02-9ac-hj-np-z]{58})\r?\n"
                               rb"AGE-SECRET-KEY-1[02-9AC-HJ-NP-Z]{58}\r?\n")

    def test_identity_file_is_age_keygens_form_on_standard_output_or_a_new_private_file(self):
        printed = sorvane("keygen")
        self.assertEqual(printed.returncode, 0, printed.stderr)
        identity, recipient = self.keygen()
        for name, text in (("standard output", printed.stdout), ("file", read(identity))):
            with self.subTest(written_to=name):
                match = self.IDENTITY_FILE.fullmatch(text)
                self.assertIsNotNone(match, text)
        self.assertEqual(self.IDENTITY_FILE.fullmatch(read(identity)).group(2).decode(), recipient)
        self.assertNotEqual(printed.stdout.splitlines()[2], read(identity).splitlines()[2], "each key is new")
        if not RUNNER_REQUESTED:
            self.assertEqual(stat.S_IMODE(os.stat(identity).st_mode), 0o600)

    def test_an_existing_file_is_never_replaced(self):
        for existing in (b"", b"someone's identity\n"):
            with self.subTest(existing=existing):
                path = self.file("taken", existing)
                run = sorvane("keygen", "-o", tool_path(path))
                self.assertEqual(run.returncode, EXIT_OUTPUT)
                self.assertEqual(read(path), existing)

    def test_recipients_of_each_identity_from_a_file_or_standard_input(self):
        (one, first), (two, second) = self.keygen("one"), self.keygen("two")
        joined = self.file("both", read(one) + b"\n# another\n" + read(two))
        expected = (first + "\n" + second + "\n").encode()
        for args, stdin in ((["keygen", "-y", tool_path(joined)], b""), (["keygen", "-y"], read(joined)),
                            (["keygen", "-y", "-"], read(joined))):
            with self.subTest(args=args):
                run = sorvane(*args, stdin=stdin)
                self.assertEqual((run.returncode, run.stdout.replace(b"\r\n", b"\n")), (0, expected), run.stderr)

    def test_what_is_no_identity_file_is_refused(self):
        cases = [("a recipient", lambda r: r.encode() + b"\n", EXIT_BAD_TEXT),
                 ("empty", lambda r: b"", EXIT_BAD_TEXT),
                 ("comments only", lambda r: b"# nothing\n", EXIT_BAD_TEXT)]
        _, recipient = self.keygen()
        for name, content, status in cases:
            with self.subTest(file=name):
                run = sorvane("keygen", "-y", tool_path(self.file("ids", content(recipient))))
                self.assertEqual((run.returncode, run.stdout), (status, b""), run.stderr)
        missing = sorvane("keygen", "-y", tool_path(self.file("missing")))
        self.assertEqual(missing.returncode, EXIT_INPUT)


class Files(AgeWorkspace):
    SIZES = [0, 1, CHUNK, CHUNK + 1] if not RUNNER_REQUESTED else [0, CHUNK + 1]

    def test_round_trips_through_files_and_streams(self):
        identity, recipient = self.keygen()
        ends = [("file", "file"), ("file", "-"), ("-", "file"), ("-", "-")]
        forms = [("recipient", ["--to", recipient], ["--identity", identity]),
                 ("passphrase", ["--key-env", "SK", "--age", CHEAP], ["--key-env", "SK"])]
        for size in self.SIZES:
            content = os.urandom(size)
            plain = self.file("plain", content)
            for (name, sealing, opening), armor, (source, target) in [
                    (form, armor, end) for form in forms for armor in (False, True) for end in ends]:
                with self.subTest(size=size, keys=name, armor=armor, ends=(source, target)):
                    sealed, opened = self.file("sealed"), self.file("opened")
                    run = self.run_ok(*sealing, *(["--armor"] if armor else []), "encrypt-file",
                                      plain if source == "file" else "-", sealed, stdin=content if source == "-" else b"")
                    self.assertEqual(read(sealed).startswith(ARMOR_START), armor)
                    self.assertEqual(read(sealed).startswith(b"age-encryption.org/v1\n"), not armor)
                    run = self.run_ok(*opening, "decrypt-file", sealed if target == "file" else "-",
                                      opened if target == "file" else "-",
                                      stdin=read(sealed) if target == "-" else b"")
                    self.assertEqual(read(opened) if target == "file" else run.stdout, content)
                    for path in (sealed, opened):
                        if os.path.exists(path):
                            os.remove(path)

    def test_a_wrong_key_is_status_3_and_writes_nothing(self):
        identity, recipient = self.keygen()
        stranger, _ = self.keygen("stranger")
        plain = self.file("plain", b"for one reader")
        to_recipient, with_passphrase, format2 = self.file("to"), self.file("pass"), self.file("f2")
        self.run_ok("--to", recipient, "encrypt-file", plain, to_recipient)
        self.run_ok("--key-env", "SK", "--age", CHEAP, "encrypt-file", plain, with_passphrase)
        self.run_ok("--key-env", "SK", CHEAP, "encrypt-file", plain, format2)
        cases = [("a stranger's identity", ["--identity", stranger], to_recipient),
                 ("a key for a recipient's file", ["--key-env", "SK"], to_recipient),
                 ("a wrong passphrase", ["--key-env", "OTHER"], with_passphrase),
                 ("an identity for a passphrase file", ["--identity", identity], with_passphrase),
                 ("an identity for format 2", ["--identity", identity], format2)]
        for name, args, sealed in cases:
            with self.subTest(case=name):
                opened = self.file("opened")
                run = sorvane(*args, "decrypt-file", tool_path(sealed), tool_path(opened),
                              env=dict(os.environ, OTHER="not the key"))
                self.assertEqual(run.returncode, EXIT_KEY_CHECK, run.stderr)
                self.assertFalse(os.path.exists(opened))


    def test_a_work_factor_past_the_memory_ceiling_is_not_enough_memory_and_past_22_damage(self):
        sealed = self.file("sealed")
        self.run_ok("--key-env", "SK", "--age", CHEAP, "encrypt-file", self.file("plain", b"costly"), sealed)
        stanza = read(sealed).split(b"\n")[1]
        self.assertTrue(stanza.startswith(b"-> scrypt ") and stanza.endswith(b" 10"), stanza)
        # 18 is read, and fails only for the key it then derives (the header is ours at 10).
        for work_factor, status in ((18, EXIT_KEY_CHECK), (19, EXIT_NO_MEMORY), (22, EXIT_NO_MEMORY),
                                    (23, EXIT_DAMAGED)):
            with self.subTest(work_factor=work_factor):
                costly = self.file("costly", read(sealed).replace(stanza, stanza[:-2] + str(work_factor).encode()))
                run = sorvane("--key-env", "SK", "decrypt-file", tool_path(costly), "-")
                self.assertEqual((run.returncode, run.stdout), (status, b""), run.stderr)


class Tampering(AgeWorkspace):
    """Damage of any kind is status 5: a file OUT is never made, and standard output gets
    the chunks that verified and no more."""

    PLAIN = bytes(range(256)) * (2 * CHUNK // 256) + b"tail" * 25  # two full chunks and a short last one

    def cases(self, sealed):
        payload = sealed.index(b"\n---") + 1
        payload = sealed.index(b"\n", payload) + 1
        chunks = payload + NONCE

        def flip(at):
            changed = bytearray(sealed)
            changed[at] ^= 0x01
            return bytes(changed)

        # (name, damaged file, plaintext released to standard output)
        return [
            ("version line", flip(len("age-encryption.org/v") + 0), b""),
            ("header MAC", flip(payload - 5), b""),
            ("payload nonce", flip(payload + 3), b""),
            ("first chunk", flip(chunks + 100), b""),
            ("second chunk", flip(chunks + CHUNK + TAG + 5), self.PLAIN[:CHUNK]),
            ("last chunk's tag", flip(len(sealed) - 1), self.PLAIN[:2 * CHUNK]),
            ("cut inside a chunk", sealed[:-7], self.PLAIN[:2 * CHUNK]),
            ("cut at a chunk boundary", sealed[:chunks + 2 * (CHUNK + TAG)], self.PLAIN[:2 * CHUNK]),
            ("bytes appended", sealed + b"\0", self.PLAIN[:2 * CHUNK]),
            ("header cut short", sealed[:payload - 10], b""),
        ]

    def test_damage_is_status_5_with_only_verified_chunks_released(self):
        identity, recipient = self.keygen()
        plain = self.file("plain", self.PLAIN)
        sealed_path = self.file("sealed")
        self.run_ok("--to", recipient, "encrypt-file", plain, sealed_path)
        for name, damaged, released in self.cases(read(sealed_path)):
            with self.subTest(damage=name):
                path, opened = self.file("damaged", damaged), self.file("opened")
                to_file = sorvane("--identity", tool_path(identity), "decrypt-file", tool_path(path), tool_path(opened))
                self.assertEqual(to_file.returncode, EXIT_DAMAGED, to_file.stderr)
                self.assertFalse(os.path.exists(opened))
                to_stdout = sorvane("--identity", tool_path(identity), "decrypt-file", tool_path(path), "-")
                self.assertEqual((to_stdout.returncode, to_stdout.stdout == released), (EXIT_DAMAGED, True))

    def test_armor_that_is_not_strict_is_damage(self):
        identity, recipient = self.keygen()
        armored = self.run_ok("--to", recipient, "encrypt-string", "armored").stdout
        body = armored.split(b"\n")[1]
        cases = [("text after the end", armored + b"more\n"),
                 ("a changed line", armored.replace(body, body[:-1] + (b"A" if body[-1:] != b"A" else b"B")))]
        for name, text in cases:
            with self.subTest(case=name):
                run = sorvane("--identity", tool_path(identity), "decrypt-file", "-", "-", stdin=text)
                self.assertEqual((run.returncode, run.stdout), (EXIT_DAMAGED, b""), run.stderr)


class Strings(AgeWorkspace):
    def test_armored_text_round_trip_and_its_failures(self):
        identity, recipient = self.keygen()
        stranger, _ = self.keygen("stranger")
        for text in ("", "one line", "caf\u00e9\nsecond line\n"):
            with self.subTest(text=text):
                armored = self.run_ok("--to", recipient, "encrypt-string", text).stdout
                self.assertTrue(armored.startswith(ARMOR_START), armored)
                self.assertTrue(armored.endswith(b"-----END AGE ENCRYPTED FILE-----\n"), armored)
                back = self.run_ok("--identity", identity, "decrypt-string", armored.decode())
                self.assertEqual(back.stdout.replace(b"\r\n", b"\n"), text.encode() + b"\n")
        armored = self.run_ok("--to", recipient, "encrypt-string", "-", stdin=b"from standard input").stdout
        cases = [("its identity, from standard input", [identity], "-", armored, 0),
                 ("a stranger's identity", [stranger], armored.decode(), b"", EXIT_KEY_CHECK),
                 ("no age", [identity], "U09SVkFORRsome format-2 text", b"", EXIT_BAD_TEXT)]
        for name, identities, operand, stdin, status in cases:
            with self.subTest(case=name):
                args = [a for i in identities for a in ("--identity", tool_path(i))]
                run = sorvane(*args, "decrypt-string", operand, stdin=stdin)
                self.assertEqual(run.returncode, status, run.stderr)
                if status == 0:
                    self.assertEqual(run.stdout.replace(b"\r\n", b"\n"), b"from standard input\n")


class SeveralFiles(AgeWorkspace):
    def test_suffix_and_output_folder_forms_take_recipients_and_identities(self):
        identity, recipient = self.keygen()
        contents = {"a": b"first", "b": os.urandom(CHUNK + 3)}
        names = [self.file(name, content) for name, content in contents.items()]
        self.run_ok("--to", recipient, "encrypt-file", "--suffix=.age", "-j", "2", *names)
        for name in names:
            self.assertTrue(read(name + ".age").startswith(b"age-encryption.org/v1\n"))
        out = self.file("out")
        self.run_ok("--identity", identity, "decrypt-file", "--suffix=.age", "-O", out, *[n + ".age" for n in names])
        for name, content in contents.items():
            self.assertEqual(read(os.path.join(out, name)), content)


@unittest.skipIf(RUNNER_REQUESTED, "a Windows console cannot be driven through a pseudo-terminal here")
class Terminal(AgeWorkspace):
    def test_binary_age_is_refused_on_a_terminal_and_armor_is_not(self):
        _, recipient = self.keygen()
        plain = self.file("plain", b"to the screen")
        cases = [([], EXIT_USAGE, b"not written to a terminal"), (["--armor"], 0, b"BEGIN AGE ENCRYPTED FILE")]
        for extra, status, shown in cases:
            with self.subTest(armor=bool(extra)):
                session = TerminalSession("--to", recipient, *extra, "encrypt-file", plain, "-")
                self.addCleanup(session.close)
                self.assertEqual(session.finish(), status)
                self.assertIn(shown, session.seen)


class Refusals(AgeWorkspace):
    def test_combinations_without_one_meaning_are_usage_errors(self):
        identity, recipient = self.keygen()
        recipients = self.file("recipients", b"not a recipient\n")
        cases = [
            (["--to", recipient, "--age", "encrypt-file", "a", "b"], "--age, not both"),
            (["--to", recipient, "--legacy", "encrypt-file", "a", "b"], "two formats"),
            (["--armor", "--key-env", "SK", "encrypt-file", "a", "b"], "--armor goes with"),
            (["--to", recipient, "--key-env", "SK", "encrypt-file", "a", "b"], "take no key"),
            (["--to", recipient, CHEAP, "encrypt-file", "a", "b"], "--kdf-cost"),
            (["--identity", identity, "--bytes", "decrypt-string", "-"], "--bytes"),
            (["--armor", "--identity", identity, "decrypt-file", "a", "b"], "does not apply"),
            (["--to", "age1notarecipient", "encrypt-file", "a", "b"], "--to takes an age recipient"),
            (["--to-file", recipients, "encrypt-file", "a", "b"], "is not a list of age recipients"),
            (["--identity", recipients, "decrypt-file", "a", "b"], "is not a list of age identities"),
            (["keygen", "-y", identity, "-o", self.file("out")], "leave out --output"),
            (["keygen", "surplus"], "takes no operand"),
        ]
        for args, message in cases:
            with self.subTest(args=args[:3]):
                run = sorvane(*[tool_path(a) if a.startswith(self.dir) else a for a in args])
                self.assertEqual(run.returncode, EXIT_USAGE, run.stderr)
                self.assertIn(message, run.stderr.decode())
        # A file that cannot be read is no usage error, as for key files.
        missing = sorvane("--identity", tool_path(self.file("missing")), "decrypt-file", "a", "b")
        self.assertEqual(missing.returncode, EXIT_NO_INPUT, missing.stderr)
        self.assertIn("cannot open identity file", missing.stderr.decode())


if __name__ == "__main__":
    cli_test.run_suite()
