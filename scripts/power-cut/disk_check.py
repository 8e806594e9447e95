"""Reads a cut's data disk from the host, without mounting it, and judges every file.

e2fsck replays the journal (as the next mount would) and must leave a clean file
system; debugfs then copies every file out. Each file is held to its rule (fixtures.Rule):
an output is its old bytes or the complete new file; everything else is unchanged; the
only files allowed beyond them are the tool's own temporaries.
"""
import re
import shutil
import subprocess
from dataclasses import dataclass, field
from pathlib import Path

from fixtures import FORMAT2_MAGIC, sha256

# The tool's temporary files, as documented: .sorvane-PID-XXXXXX.tmp
TEMPORARY = re.compile(r"\.sorvane-[1-9][0-9]*-[A-Za-z0-9]{6}\.tmp")


@dataclass
class Verdict:
    outputs: int = 0  # outputs of the operation checked
    new: int = 0  # of them, found complete and new (or, wiped, deleted)
    temporaries: int = 0  # the tool's temporary files left by the cut
    torn: list = field(default_factory=list)
    lost: list = field(default_factory=list)
    other: list = field(default_factory=list)  # stray files, a damaged file system

    @property
    def faults(self):
        return [f"torn: {p}" for p in self.torn] + [f"lost: {p}" for p in self.lost] + self.other


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace")


class DiskCheck:
    def __init__(self, tool, key_file):
        self.tool = tool  # the host's sound build, to decrypt format-2 outputs
        self.key_file = key_file

    def check(self, image, rules, dump):
        verdict = Verdict()
        repair = run(["e2fsck", "-fy", str(image)])
        recheck = run(["e2fsck", "-fn", str(image)])
        if repair.returncode > 1 or recheck.returncode != 0:
            verdict.other.append(f"file system damaged (e2fsck -fy exited {repair.returncode}, then -fn "
                                 f"{recheck.returncode}):\n{repair.stdout}{recheck.stdout}")
            return verdict
        shutil.rmtree(dump, ignore_errors=True)
        dump.mkdir(parents=True)
        copied = run(["debugfs", "-R", f"rdump / {dump}", str(image)])
        if copied.returncode != 0:
            verdict.other.append(f"debugfs could not copy the files out:\n{copied.stdout}")
            return verdict
        found = {p.relative_to(dump).as_posix(): p for p in dump.rglob("*") if not p.is_dir()}
        for path, rule in rules.items():
            self._judge(path, rule, found.pop(path, None), verdict)
        for path in sorted(found):
            if TEMPORARY.fullmatch(Path(path).name):
                verdict.temporaries += 1
            else:
                verdict.other.append(f"stray file: {path}")
        return verdict

    def _judge(self, path, rule, file, verdict):
        verdict.outputs += rule.is_output
        kind = rule.new[0] if rule.is_output else None
        if file is None:
            if kind == "wiped":
                verdict.new += 1
            else:
                verdict.lost.append(path)
            return
        data = file.read_bytes()
        if sha256(data) == rule.old:
            return
        if kind == "wiped" and len(data) == rule.new[1]:
            return  # overwritten in place, not yet deleted
        if kind == "bytes" and sha256(data) == rule.new[1] or kind == "sealed" and self._opens_to(file, data, rule.new[1]):
            verdict.new += 1
            return
        verdict.torn.append(f"{path} ({len(data)} bytes)")

    def _opens_to(self, file, data, plaintext_digest):
        """A complete format-2 file that decrypts to that plaintext: every chunk's tag
        holds, the last one included."""
        if not data.startswith(FORMAT2_MAGIC):
            return False
        opened = subprocess.run([self.tool, f"--key-file={self.key_file}", "-q", "decrypt-file", str(file), "-"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return opened.returncode == 0 and sha256(opened.stdout) == plaintext_digest
