#!/usr/bin/env python3
"""Format 2 through the sorvane tool, run as a user runs it: the default format and
--legacy, standard input and output for files, reencrypt, -o, --kdf-cost, the tamper
table, wrong keys, refusals, and files shared with the native format-2 codec.

Usage: format2_cli_test.py SORVANE [--runner PROGRAM]   (as cli_test.py)
The environment variable SORVANE_NATIVE_FORMAT2_DRIVER names the native format-2 driver
(tests/format2/format2_driver) for the cross-check; without it that case is skipped.
"""
import base64
import hashlib
import os
import subprocess
import unittest

import cli_test
from cli_test import (EXIT_INPUT, EXIT_KEY_CHECK, EXIT_OUTPUT, EXIT_USAGE, KEY, RUNNER_REQUESTED, TerminalSession, Workspace,
                      sorvane, temporary_files, tool_path)

EXIT_DAMAGED = 5
CHEAP = "--kdf-cost=10"  # the lowest cost every reader accepts keeps each run fast
MAGIC = b"SORVANE\x1a"
HEADER, CHUNK, TAG = 84, 65536, 16


def keyed(*args, **options):
    return sorvane("--key-env", "SK", *args, **options)


def errors(run):
    return run.stderr.decode().replace("\r\n", "\n")


def sealed_size(plain_size):
    chunks = max(1, -(-plain_size // CHUNK))  # an empty text is one empty chunk
    return HEADER + plain_size + TAG * chunks


class Files(Workspace):
    """Every way in and out, both formats: a file, or - for standard input and output."""

    SIZES = [0, 1, CHUNK - 1, CHUNK, CHUNK + 1] if not RUNNER_REQUESTED else [0, CHUNK + 1]

    def encrypt(self, form, plain, source, target):
        out = self.file("sealed")
        run = keyed("-fv", *form, "encrypt-file", tool_path(plain) if source == "file" else "-",
                    tool_path(out) if target == "file" else "-", stdin=self.read(plain) if source == "-" else b"")
        self.assertEqual(run.returncode, 0, run.stderr)
        if target == "file":
            return self.read(out)
        self.assertEqual(run.stderr.strip(), b"0 = Successfully encrypted")
        return run.stdout

    def decrypt(self, sealed, source, target):
        encrypted, out = self.file("to-open", sealed), self.file("opened")
        run = keyed("-f", "decrypt-file", tool_path(encrypted) if source == "file" else "-",
                    tool_path(out) if target == "file" else "-", stdin=sealed if source == "-" else b"")
        self.assertEqual(run.returncode, 0, run.stderr)
        return self.read(out) if target == "file" else run.stdout

    @staticmethod
    def read(path):
        with open(path, "rb") as f:
            return f.read()

    def test_both_formats_round_trip_through_files_and_streams(self):
        ends = [("file", "file"), ("file", "-"), ("-", "file"), ("-", "-")]
        for size in self.SIZES:
            plain = self.file("plain", os.urandom(size))
            legacy_by_file = self.encrypt(["--legacy"], plain, "file", "file")
            for form in ([CHEAP], ["--legacy"]):
                for (source, target), (back_source, back_target) in zip(ends, reversed(ends)):
                    with self.subTest(size=size, form=form, encrypt=(source, target)):
                        sealed = self.encrypt(form, plain, source, target)
                        if form == ["--legacy"]:
                            self.assertEqual(sealed, legacy_by_file, "the legacy format is one byte stream")
                        else:
                            self.assertEqual((sealed[:8], sealed[10], len(sealed)), (MAGIC, 10, sealed_size(size)))
                        self.assertEqual(self.decrypt(sealed, back_source, back_target), self.read(plain))

    @unittest.skipIf(RUNNER_REQUESTED, "a POSIX shell pipeline")
    def test_a_shell_pipeline_both_ways(self):
        plain = self.file("plain", os.urandom(3 * CHUNK + 7))
        for form in (CHEAP, "--legacy"):
            with self.subTest(form=form):
                pipeline = (f'cat "$PLAIN" | "$TOOL" --key-env SK {form} encrypt-file - - '
                            f'| "$TOOL" --key-env SK decrypt-file - - | cmp - "$PLAIN"')
                run = subprocess.run(["bash", "-o", "pipefail", "-c", pipeline], stderr=subprocess.PIPE,
                                     env=dict(os.environ, SK=KEY, PLAIN=plain, TOOL=cli_test.TOOL))
                self.assertEqual(run.returncode, 0, run.stderr)

    def test_output_option_stands_for_out(self):
        plain = self.file("plain", b"output option")
        cases = [
            (["encrypt-file", plain, "-o", self.file("a")], self.file("a")),
            (["encrypt-file", "--output=" + tool_path(self.file("b")), plain], self.file("b")),
            (["reencrypt", "-o", self.file("c"), self.file("legacy")], self.file("c")),
        ]
        self.assertEqual(keyed("--legacy", "encrypt-file", tool_path(plain), tool_path(self.file("legacy"))).returncode,
                         0)
        for args, written in cases:
            with self.subTest(args=args[:2]):
                run = keyed(CHEAP, *[tool_path(a) if a.startswith(self.dir) else a for a in args])
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(self.read(written)[:8], MAGIC)
        run = keyed("decrypt-file", tool_path(self.file("a")), "-o", "-")
        self.assertEqual((run.returncode, run.stdout), (0, b"output option"), run.stderr)


class Tampering(Workspace):
    """A changed, cut or extended file fails with 5 (a changed magic makes it no format-2
    file, so it is read as legacy and fails the key check: 3). A file OUT is left
    unmade; standard output gets the chunks that verified and no more."""

    PLAIN = bytes(range(256)) * (2 * CHUNK // 256) + b"tail" * 25  # two full chunks and a short last one

    def cases(self, sealed):
        last_chunk = HEADER + 2 * (CHUNK + TAG)

        def flip(at):
            changed = bytearray(sealed)
            changed[at] ^= 0x01
            return bytes(changed)

        # (name, damaged file, exit status, plaintext released to standard output)
        return [
            ("magic", flip(3), EXIT_KEY_CHECK, b""),
            ("version", flip(8), EXIT_DAMAGED, b""),
            ("parameters", flip(10), EXIT_DAMAGED, b""),
            ("salt", flip(20), EXIT_DAMAGED, b""),
            ("key check", flip(40), EXIT_DAMAGED, b""),
            ("first chunk's body", flip(HEADER + 100), EXIT_DAMAGED, b""),
            ("first chunk's tag", flip(HEADER + CHUNK + 3), EXIT_DAMAGED, b""),
            ("second chunk's body", flip(HEADER + CHUNK + TAG + 5), EXIT_DAMAGED, self.PLAIN[:CHUNK]),
            ("last chunk's tag", flip(len(sealed) - 1), EXIT_DAMAGED, self.PLAIN[:2 * CHUNK]),
            ("cut at a chunk boundary", sealed[:last_chunk], EXIT_DAMAGED, self.PLAIN[:CHUNK]),
            ("cut inside a chunk", sealed[:-7], EXIT_DAMAGED, self.PLAIN[:2 * CHUNK]),
            ("bytes appended", sealed + b"\0", EXIT_DAMAGED, self.PLAIN[:2 * CHUNK]),
            ("first chunk dropped", sealed[:HEADER] + sealed[HEADER + CHUNK + TAG:], EXIT_DAMAGED, b""),
            ("empty file", b"", EXIT_KEY_CHECK, b""),
        ]

    def test_damage_fails_cleanly_to_a_file_and_to_standard_output(self):
        plain = self.file("plain", self.PLAIN)
        sealed_path = self.file("sealed")
        self.assertEqual(keyed(CHEAP, "encrypt-file", tool_path(plain), tool_path(sealed_path)).returncode, 0)
        with open(sealed_path, "rb") as f:
            sealed = f.read()
        out = self.file("out")
        for name, damaged, status, released in self.cases(sealed):
            with self.subTest(name):
                damaged_path = self.file("damaged", damaged)
                for source in ("file", "-"):
                    run = keyed("decrypt-file", tool_path(damaged_path) if source == "file" else "-", tool_path(out),
                                stdin=damaged if source == "-" else b"")
                    self.assertEqual(run.returncode, status, (source, run.stderr))
                    self.assertIn("-3 = Invalid key" if status == EXIT_KEY_CHECK else
                                  "-5 = File is damaged or has been changed", errors(run))
                    self.assertFalse(os.path.exists(out), "nothing is written")
                    self.assertEqual(temporary_files(self.dir), [])
                    run = keyed("decrypt-file", tool_path(damaged_path) if source == "file" else "-", "-",
                                stdin=damaged if source == "-" else b"")
                    self.assertEqual((run.returncode, run.stdout), (status, released), (source, run.stderr))


class Strings(unittest.TestCase):
    TEXTS = ["", "a", "caf\u00e9 \u043a\u043b\u044e\u0447 \u4e2d\u6587 \U0001F600", "x" * 70000]

    def test_format2_strings_are_printable_salted_and_round_trip(self):
        for text in self.TEXTS if not RUNNER_REQUESTED else self.TEXTS[2:3]:
            with self.subTest(text=text[:12]):
                run = keyed(CHEAP, "encrypt-string", text)
                self.assertEqual(run.returncode, 0, run.stderr)
                sealed = run.stdout.decode("ascii").strip()
                self.assertTrue(sealed.startswith("U09SVkFORR") and sealed.isprintable(), sealed[:20])
                self.assertEqual(len(base64.b64decode(sealed, validate=True)), sealed_size(len(text.encode())))
                self.assertNotEqual(keyed(CHEAP, "encrypt-string", text).stdout.decode().strip(), sealed)
                back = keyed("decrypt-string", sealed)
                self.assertEqual((back.returncode, back.stdout.decode("utf-8")), (0, text + "\n"), back.stderr)
                piped = keyed("decrypt-string", "-", stdin=run.stdout)
                self.assertEqual(piped.stdout, back.stdout)

    def test_default_cost_and_full_unicode_keys(self):
        run = keyed("encrypt-string", "default cost", env_key="\u043a\u043b\u044e\u0447")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(base64.b64decode(run.stdout)[8:13], bytes([2, 1, 16, 8, 2]))
        self.assertNotIn(b"warning", run.stderr, "format 2 keeps every character of the key")
        wrong = keyed("decrypt-string", run.stdout.decode().strip(), env_key="????")
        self.assertEqual((wrong.returncode, wrong.stdout), (EXIT_KEY_CHECK, b""))

    def test_wrong_keys_and_damage_are_told_for_format2_strings_only(self):
        sealed = keyed(CHEAP, "encrypt-string", "secret").stdout.decode().strip()
        legacy = keyed("--legacy", "encrypt-string", "secret").stdout.decode().strip()
        changed = sealed[:60] + ("A" if sealed[60] != "A" else "B") + sealed[61:]
        cases = [
            ("format 2, wrong key", sealed, "other", EXIT_KEY_CHECK, b"", "-3 = Invalid key"),
            ("format 2, changed", changed, KEY, EXIT_DAMAGED, b"", "-5 = File is damaged or has been changed"),
            ("format 2, cut", sealed[:-4], KEY, EXIT_DAMAGED, b"", "-5 = File is damaged or has been changed"),
            ("format 2, not base64", sealed + "!", KEY, EXIT_DAMAGED, b"", "-5 = File is damaged"),
            ("legacy, wrong key", legacy, "other", 0, None, ""),  # no key check: documented
            ("legacy, right key", legacy, KEY, 0, b"secret\n", ""),
        ]
        for name, text, key, status, stdout, message in cases:
            with self.subTest(name):
                run = keyed("decrypt-string", text, env_key=key)
                self.assertEqual(run.returncode, status, run.stderr)
                if stdout is not None:
                    self.assertEqual(run.stdout, stdout)
                self.assertIn(message, errors(run))

    def test_help_points_legacy_strings_to_format2(self):
        text = sorvane("help", "decrypt-string").stdout.decode()
        self.assertIn("A wrong key cannot be detected in a legacy string", text)
        self.assertIn("Format 2 is the answer", text)


class Reencrypt(Workspace):
    def legacy_file(self, content=b"legacy content\n" * 5000):
        plain = self.file("plain", content)
        legacy = self.file("old.enc")
        self.assertEqual(keyed("-f", "--legacy", "encrypt-file", tool_path(plain), tool_path(legacy)).returncode, 0)
        return legacy, content

    def content(self, path):
        with open(path, "rb") as f:
            return f.read()

    def opens_to(self, path, content):
        run = keyed("decrypt-file", tool_path(path), "-")
        self.assertEqual((run.returncode, run.stdout), (0, content), run.stderr)

    def test_in_place_and_beside(self):
        for command in ("reencrypt", "upgrade"):
            for target in (None, "new.vlt"):
                with self.subTest(command=command, target=target):
                    legacy, content = self.legacy_file()
                    before = self.content(legacy)
                    out = [tool_path(self.file(target))] if target else []
                    run = keyed("-fv", CHEAP, command, tool_path(legacy), *out)
                    self.assertEqual((run.returncode, run.stderr.strip()), (0, b"0 = Successfully upgraded"))
                    result = self.file(target) if target else legacy
                    self.assertEqual(self.content(result)[:8], MAGIC)
                    self.opens_to(result, content)
                    if target:
                        self.assertEqual(self.content(legacy), before, "IN is left as it was")
                    self.assertEqual(temporary_files(self.dir), [])

    def test_a_format2_input_and_failures_leave_everything_alone(self):
        legacy, content = self.legacy_file()
        sealed = self.file("sealed.vlt")
        self.assertEqual(keyed(CHEAP, "encrypt-file", tool_path(self.file("plain")), tool_path(sealed)).returncode, 0)
        plain = self.file("plain")
        cases = [
            ("format 2 in place", [sealed], KEY, 0, "Already in format 2, nothing to do: " + tool_path(sealed)),
            ("format 2 into OUT", [sealed, self.file("out")], KEY, EXIT_INPUT,
             f"sorvane: reencrypt: {tool_path(sealed)} is already in format 2; nothing was written to "
             + tool_path(self.file("out"))),
            ("wrong key", [legacy], "other", EXIT_KEY_CHECK, "-3 = Invalid key / File is not encrypted: "
             + tool_path(legacy)),
            ("not encrypted", [plain, self.file("out")], KEY, EXIT_KEY_CHECK, "-3 = Invalid key"),
        ]
        files = {path: self.content(path) for path in (legacy, sealed, plain)}
        for name, operands, key, status, message in cases:
            with self.subTest(name):
                run = keyed("-v", CHEAP, "reencrypt", *map(tool_path, operands), env_key=key)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertIn(message, errors(run))
                self.assertEqual({path: self.content(path) for path in files}, files)
                self.assertFalse(os.path.exists(self.file("out")))
        self.assertEqual(keyed("-q", "reencrypt", tool_path(sealed)).stderr, b"")

    def test_in_place_a_file_with_other_hard_links_needs_force(self):
        legacy, content = self.legacy_file()
        other = self.file("other name")
        os.link(legacy, other)
        before = self.content(legacy)
        run = keyed(CHEAP, "reencrypt", tool_path(legacy))
        self.assertEqual(run.returncode, EXIT_OUTPUT)
        self.assertRegex(errors(run), r"^-2 = Unable to open output file: .*old\.enc: Has other hard links.*\n$")
        self.assertEqual((self.content(legacy), self.content(other)), (before, before))
        run = keyed(CHEAP, "reencrypt", "--force", tool_path(legacy))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.opens_to(legacy, content)
        self.assertEqual(self.content(other), before, "the other name keeps the legacy file")

    def test_a_legacy_stream(self):
        legacy, content = self.legacy_file()
        run = keyed(CHEAP, "reencrypt", "-", "-", stdin=self.content(legacy))
        self.assertEqual((run.returncode, run.stdout[:8]), (0, MAGIC), run.stderr)
        back = keyed("decrypt-file", "-", "-", stdin=run.stdout)
        self.assertEqual(back.stdout, content)


class Refusals(Workspace):
    def test_usage_errors_exit_64_before_anything_is_done(self):
        data = self.file("data", b"data")
        cases = [
            (["--kdf-cost=9", "encrypt-file", data, "out"], "--kdf-cost takes a whole number from 10 to 18"),
            (["--kdf-cost=19", "encrypt-string", "x"], "--kdf-cost takes a whole number from 10 to 18"),
            (["--kdf-cost", "ten", "reencrypt", data], "--kdf-cost takes a whole number"),
            (["--kdf-cost=12", "--legacy", "encrypt-file", data, "out"], "--kdf-cost does not apply to the legacy"),
            (["--kdf-cost=12", "decrypt-file", data, "out"], "--kdf-cost does not apply to decrypt-file"),
            (["--legacy", "reencrypt", data], "--legacy does not apply to reencrypt"),
            (["--bytes", "encrypt-string", "x"], "--bytes goes with --legacy"),
            (["encrypt-file", data, "out", "-o", "other"], "give OUT or --output, not both"),
            (["decrypt-file", data], "needs OUT: only a name ending in .sorv gives one"),
            (["reencrypt", "-"], "reencrypt - needs OUT"),
            (["-o", "x", "wipe-file", data], "--output does not apply to wipe-file"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = sorvane(*[tool_path(a) if a == data else a for a in args], cwd=self.dir)
                self.assertEqual((run.returncode, run.stdout), (EXIT_USAGE, b""), run.stderr)
                self.assertIn(message, errors(run))
        self.assertEqual(sorted(os.listdir(self.dir)), ["data"])

    def test_the_key_cannot_come_from_standard_input_when_the_data_does(self):
        for args in (["encrypt-file", "-", "out"], ["decrypt-file", "-", "-"], ["reencrypt", "-", "out"]):
            with self.subTest(command=args[0]):
                run = sorvane(*args, stdin=KEY.encode() + b"\ndata", cwd=self.dir)
                self.assertEqual((run.returncode, run.stdout), (EXIT_USAGE, b""))
                self.assertIn(b"the key must come from --key-env or --key-file", run.stderr)
        self.assertEqual(os.listdir(self.dir), [])


@unittest.skipIf(RUNNER_REQUESTED, "a Windows console cannot be driven through a pseudo-terminal here")
class TerminalOutput(Workspace):
    def test_ciphertext_is_not_written_to_a_terminal_but_plaintext_is(self):
        plain = self.file("plain", b"fine on a terminal\n")
        sealed = self.file("sealed")
        self.assertEqual(keyed(CHEAP, "encrypt-file", plain, sealed).returncode, 0)
        for args, status, seen in ((["encrypt-file", plain, "-"], EXIT_USAGE, b"not written to a terminal"),
                                   (["decrypt-file", sealed, "-"], 0, b"fine on a terminal")):
            with self.subTest(command=args[0]):
                session = TerminalSession("--key-env", "SK", *args)
                self.addCleanup(session.close)
                self.assertEqual(session.finish(), status)
                self.assertIn(seen, session.seen)


class ExactBytes(Workspace):
    """Format 2 keeps every bit: a string's bytes come back as they went in, and a key is
    its exact bytes, so keys that differ only in bytes that are not UTF-8 differ. A file
    written when such bytes were read as U+FFFD still opens."""

    BINARY_KEY = b"A\x80\x81\x82\x83B"
    OTHER_BINARY_KEY = b"A\xc0\xfe\xff\x90B"
    EARLIER_READING = "A\ufffd\ufffd\ufffd\ufffdB".encode()  # of both binary keys

    def key_file(self, name, key):
        return tool_path(self.file("key-" + name, key))

    def test_strings_of_any_bytes_round_trip(self):
        every_byte = bytes(range(256)) * 300
        texts = [b"caf\xe9", b"\xff\xfe\x00\x80 not UTF-8", "caf\u00e9".encode(), every_byte]
        for text in texts if not RUNNER_REQUESTED else texts[:1] + texts[-1:]:
            with self.subTest(text=text[:8]):
                sealed = keyed(CHEAP, "encrypt-string", "-", stdin=text)
                self.assertEqual(sealed.returncode, 0, sealed.stderr)
                self.assertEqual(len(base64.b64decode(sealed.stdout)), sealed_size(len(text)))
                back = keyed("decrypt-string", "-", stdin=sealed.stdout)
                self.assertEqual((back.returncode, back.stdout), (0, text + b"\n"), back.stderr)

    def test_keys_are_their_exact_bytes(self):
        cases = [  # (name, key that seals, key that opens, exit status)
            ("binary keys alike but for their invalid bytes", self.OTHER_BINARY_KEY, self.BINARY_KEY,
             EXIT_KEY_CHECK),
            ("the same binary key", self.BINARY_KEY, self.BINARY_KEY, 0),
            ("a file written under the earlier reading", self.EARLIER_READING, self.BINARY_KEY, 0),
            ("the other key of that reading", self.EARLIER_READING, self.OTHER_BINARY_KEY, 0),
            ("new files never use it", self.BINARY_KEY, self.EARLIER_READING, EXIT_KEY_CHECK),
        ]
        plain = self.file("plain", b"exact")
        for name, sealing, opening, status in cases if not RUNNER_REQUESTED else cases[:1] + cases[2:3]:
            with self.subTest(name):
                sealed = self.file("sealed")
                run = sorvane("-f", CHEAP, "--key-file", self.key_file("sealing", sealing), "encrypt-file",
                              tool_path(plain), tool_path(sealed))
                self.assertEqual(run.returncode, 0, run.stderr)
                run = sorvane("--key-file", self.key_file("opening", opening), "decrypt-file", tool_path(sealed),
                              "-")
                self.assertEqual((run.returncode, run.stdout), (status, b"exact" if status == 0 else b""),
                                 run.stderr)

    @unittest.skipIf(RUNNER_REQUESTED, "environment bytes that are not UTF-8 are POSIX's")
    def test_every_key_source_gives_the_same_bytes(self):
        sealed = sorvane(CHEAP, "--key-file", self.key_file("binary", self.BINARY_KEY), "encrypt-string",
                         "x").stdout.strip()
        env = dict(os.environb, SK=self.BINARY_KEY)
        for name, args, stdin in (("environment", ["--key-env", "SK"], b""),
                                  ("first line of standard input", [], self.BINARY_KEY + b"\n")):
            with self.subTest(name):
                run = subprocess.run(cli_test.tool_command(*args, "decrypt-string", sealed.decode()), input=stdin,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, timeout=60)
                self.assertEqual((run.returncode, run.stdout), (0, b"x\n"), run.stderr)


class CostsScryptRefuses(Workspace):
    """RFC 7914 asks N < 2^(16 r): a header with r = 1 and log2 N >= 16 is within the other
    bounds, yet scrypt refuses it. It is a damaged file (5), and a batch goes on."""

    @staticmethod
    def with_cost(sealed, log2_n, r, p):
        header = bytearray(sealed[:HEADER])
        header[10:13] = bytes([log2_n, r, p])
        header[68:84] = hashlib.sha256(bytes(header[:68])).digest()[:16]
        return bytes(header) + sealed[HEADER:]

    def test_such_a_header_is_damaged_and_the_batch_goes_on(self):
        plain = self.file("plain", b"sound")
        sound = self.file("sound.sorv")
        self.assertEqual(keyed(CHEAP, "encrypt-file", tool_path(plain), tool_path(sound)).returncode, 0)
        with open(sound, "rb") as f:
            sealed = f.read()
        for log2_n, r, p in ((16, 1, 1), (18, 1, 2)):
            with self.subTest(log2_n=log2_n, r=r):
                crafted = self.file("crafted.sorv", self.with_cost(sealed, log2_n, r, p))
                run = keyed("decrypt-file", tool_path(crafted), "-")
                self.assertEqual((run.returncode, run.stdout), (EXIT_DAMAGED, b""), run.stderr)
                self.assertIn("-5 = File is damaged or has been changed", errors(run))
        out = os.path.join(self.dir, "out")
        run = keyed("decrypt-file", "-j", "1", "-O", tool_path(out), tool_path(self.file("crafted.sorv")),
                    tool_path(sound))
        self.assertEqual(run.returncode, EXIT_DAMAGED, run.stderr)
        with open(os.path.join(out, "sound.sorv"), "rb") as f:
            self.assertEqual(f.read(), b"sound", "the file after the crafted one is done")


@unittest.skipIf(RUNNER_REQUESTED, "the native format-2 driver runs natively")
class NativeCodec(Workspace):
    """Files made by the tool open with the codec the Vault object uses, and the other
    way round."""

    def test_files_pass_both_ways(self):
        driver = os.environ.get("SORVANE_NATIVE_FORMAT2_DRIVER")
        if not driver or not os.access(driver, os.X_OK):
            self.skipTest("SORVANE_NATIVE_FORMAT2_DRIVER names no driver")
        key = "Gr\u00fc\u00dfe \U0001F511"
        key_hex = key.encode().hex()
        content = os.urandom(CHUNK + 5)
        plain = self.file("plain", content)

        by_tool = self.file("by-tool.vlt")
        self.assertEqual(keyed(CHEAP, "encrypt-file", plain, by_tool, env_key=key).returncode, 0)
        run = subprocess.run([driver, "decrypt", key_hex, by_tool, self.file("by-tool.out")], stdout=subprocess.PIPE)
        self.assertEqual(run.stdout, b"ok\n")
        with open(self.file("by-tool.out"), "rb") as f:
            self.assertEqual(f.read(), content)

        by_driver = self.file("by-driver.vlt")
        run = subprocess.run([driver, "encrypt", key_hex, "10", "8", "2", plain, by_driver], stdout=subprocess.PIPE)
        self.assertEqual(run.stdout, b"ok\n")
        back = keyed("decrypt-file", by_driver, "-", env_key=key)
        self.assertEqual((back.returncode, back.stdout), (0, content), back.stderr)


if __name__ == "__main__":
    cli_test.run_suite()
