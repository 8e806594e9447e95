#!/usr/bin/env python3
"""The power-cut test's judge: a disk holding every state an output can be left in after
a cut, each of which it must call sound, torn, lost or stray. A judge that passed a torn
file would make every cut pass.

Usage: disk_check_test.py SORVANE   (the host's tool, to make and open encrypted files)
"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts/power-cut"))
sys.dont_write_bytecode = True
from disk_check import DiskCheck  # noqa: E402
from fixtures import KDF_COST, Rule, sha256  # noqa: E402

TOOL = None
OLD = b"old content " * 100
NEW = b"new content " * 300
PLAIN = bytes(range(256)) * 600  # past two 64 KiB chunks


class DiskCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="disk-check-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(self.folder)])
        self.key = self.folder / "key"
        self.key.write_text("k")
        self.files = self.folder / "files"
        self.files.mkdir()

    def encrypt(self, plaintext, *options):
        source, target = self.folder / "plain", self.folder / "sealed"
        source.write_bytes(plaintext)
        target.unlink(missing_ok=True)
        subprocess.run([TOOL, f"--key-file={self.key}", "-q", "encrypt-file", *options, source, target], check=True)
        return target.read_bytes()

    def judge(self, contents, rules):
        """Puts `contents` (path -> bytes) on an ext4 disk and judges it by `rules`."""
        for path, data in contents.items():
            (self.files / path).parent.mkdir(parents=True, exist_ok=True)
            (self.files / path).write_bytes(data)
        image = self.folder / "disk.raw"
        subprocess.run(["mke2fs", "-q", "-t", "ext4", "-d", self.files, "-F", image, "8M"], check=True,
                       stdout=subprocess.DEVNULL)
        return DiskCheck(TOOL, self.key).check(image, rules, self.folder / "dump"), image

    def test_each_state_of_an_output(self):
        sealed = self.encrypt(PLAIN, KDF_COST)
        bytes_rule = Rule(sha256(OLD), ("bytes", sha256(NEW)))
        sealed_rule = Rule(sha256(OLD), ("sealed", sha256(PLAIN)))
        wiped_rule = Rule(sha256(OLD), ("wiped", len(OLD)))
        # path: (content or None when absent, rule, verdict)
        cases = {
            "old": (OLD, bytes_rule, "sound"),
            "new": (NEW, bytes_rule, "new"),
            "empty": (b"", bytes_rule, "torn"),
            "short": (NEW[:-1], bytes_rule, "torn"),
            "missing": (None, bytes_rule, "lost"),
            "sealed": (sealed, sealed_rule, "new"),
            "sealed-old": (OLD, sealed_rule, "sound"),
            "sealed-cut-short": (sealed[:-1000], sealed_rule, "torn"),
            "sealed-other-text": (self.encrypt(PLAIN[1:], KDF_COST), sealed_rule, "torn"),
            "legacy-for-sealed": (self.encrypt(PLAIN, "--legacy"), sealed_rule, "torn"),
            "wiped": (None, wiped_rule, "new"),
            "wiped-overwritten": (b"\x5a" * len(OLD), wiped_rule, "sound"),
            "wiped-shrunk": (b"\x5a" * 10, wiped_rule, "torn"),
            "input-kept": (OLD, Rule(sha256(OLD)), "sound"),
            "input-changed": (NEW, Rule(sha256(OLD)), "torn"),
            "input-missing": (None, Rule(sha256(OLD)), "lost"),
        }
        contents = {f"d/{path}": data for path, (data, _, _) in cases.items() if data is not None}
        contents.update({"d/.sorvane-123-aB3xYz.tmp": NEW[:5],  # the tool's own temporaries
                         "d/.sorvane-0-aB3xYz.tmp": b"", "d/.sorvane-aB3xYz.tmp": b"", "d/other": b""})
        verdict, _ = self.judge(contents, {f"d/{path}": rule for path, (_, rule, _) in cases.items()})

        def named(verdict_name):
            return sorted(f"d/{path}" for path, (_, _, name) in cases.items() if name == verdict_name)
        self.assertEqual(sorted(t.split(" (")[0] for t in verdict.torn), named("torn"))
        self.assertEqual(sorted(verdict.lost), named("lost"))
        self.assertEqual(verdict.new, len(named("new")))
        self.assertEqual(verdict.outputs, sum(rule.is_output for _, rule, _ in cases.values()))
        self.assertEqual(verdict.temporaries, 1)
        self.assertEqual(sorted(verdict.other), ["stray file: d/.sorvane-0-aB3xYz.tmp",
                                                 "stray file: d/.sorvane-aB3xYz.tmp", "stray file: d/other"])

    def test_damaged_file_system(self):
        # offset, length zeroed: how the faults found begin
        cases = {
            "inode table": (4096, 64 << 10, ["lost: a", "stray file: lost+found/"]),  # repaired, a unlinked
            "superblock": (1024, 1024, ["file system damaged"]),  # beyond repair: no backup
        }
        for damage, (offset, length, faults) in cases.items():
            with self.subTest(damage):
                image = self.judge({"a": OLD}, {"a": Rule(sha256(OLD))})[1]
                with open(image, "r+b") as disk:
                    disk.seek(offset)
                    disk.write(bytes(length))
                verdict = DiskCheck(TOOL, self.key).check(image, {"a": Rule(sha256(OLD))}, self.folder / "dump")
                self.assertEqual(len(verdict.faults), len(faults), verdict.faults)
                for fault, start in zip(verdict.faults, faults):
                    self.assertTrue(fault.startswith(start), fault)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
