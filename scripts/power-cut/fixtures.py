"""The data disk's files, drawn from the run's seed, and what each workload may leave.

Every workload replaces outputs that exist already, each with content of its own, so
that the old and the new file can be told apart. Each file on the disk gets a rule:
what it may hold after a cut anywhere in the workload.
"""
import hashlib
import random
import subprocess
from dataclasses import dataclass
from pathlib import Path

FORMAT2_MAGIC = b"SORVANE\x1a"
KDF_COST = "--kdf-cost=10"  # the lowest: scrypt is slow under emulation

OPERATIONS = ("encrypt-format2", "encrypt-legacy", "decrypt", "batch-format2", "batch-legacy",
              "reencrypt", "wipe")
PAIRS = 3
TREE = ("a", "b", "sub/c", "sub/d", "sub/deeper/e", "sub/deeper/f")
SINGLES = 3
WIPED = 4
# The last encrypt and decrypt pair's input is large enough that the cut may land in the
# flushes made while the work goes on: the tool flushes every 16 MiB. It comes last so
# that the cut lands in the small pairs' renames as often as before.
LARGE_SIZES = (17 << 20, 24 << 20)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


@dataclass(frozen=True)
class Rule:
    """What one file may hold after a cut: its old bytes, or what `new` says:
    ("bytes", digest): exactly those; ("sealed", digest): a format-2 file that decrypts
    to that plaintext; ("wiped", size): deleted, or still its size (partly overwritten).
    """
    old: str
    new: tuple = None

    @property
    def is_output(self):
        return self.new is not None


class Fixtures:
    """Writes the files under `folder` and knows every operation's rules."""

    def __init__(self, seed, folder, tool, key_file):
        self.rng = random.Random(seed)
        self.folder = Path(folder)
        self.tool = tool
        self.key_file = key_file
        self.old = {}  # path on the disk -> digest of its bytes
        self.plain = {}  # input path -> digest of the plaintext it holds or encrypts to
        self.legacy = {}  # input path -> digest of its legacy encryption (deterministic)
        self.size = {}  # path on the disk -> its size
        self._write_all()

    def rules(self, operation):
        rules = {path: Rule(digest) for path, digest in self.old.items()}
        for output, new in self._replacements(operation):
            rules[output] = Rule(self.old[output], new)
        return rules

    def _replacements(self, operation):
        """(output, what it may become) for each output the operation replaces."""
        sealed = lambda source: ("sealed", self.plain[source])
        legacy = lambda source: ("bytes", self.legacy[source])
        plain = lambda source: ("bytes", self.plain[source])
        pairs = lambda folder, new: [(f"{folder}/out-{i}", new(f"{folder}/in-{i}")) for i in range(PAIRS)]
        batch = lambda new: [(f"batch-out/tree/{name}", new(f"tree/{name}")) for name in TREE]
        singles = [f"reencrypt/file-{i}" for i in range(SINGLES)]
        wiped = [f"wipe/file-{i}" for i in range(WIPED)]
        return {
            "encrypt-format2": lambda: pairs("encrypt", sealed),
            "encrypt-legacy": lambda: pairs("encrypt", legacy),
            "decrypt": lambda: pairs("decrypt", plain),
            "batch-format2": lambda: batch(sealed),
            "batch-legacy": lambda: batch(legacy),
            "reencrypt": lambda: [(path, sealed(path)) for path in singles],
            "wipe": lambda: [(path, ("wiped", self.size[path])) for path in wiped],
        }[operation]()

    def _random_bytes(self, large=False):
        # Mostly small files, some past several of format 2's 64 KiB chunks.
        size = self.rng.randint(*LARGE_SIZES) if large else self.rng.choice((
            self.rng.randint(1, 4096), self.rng.randint(4097, 256 << 10), self.rng.randint(256 << 10, 2 << 20)))
        return self.rng.randbytes(size)

    def _put(self, path, data):
        target = self.folder / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        self.old[path] = sha256(data)
        self.size[path] = len(data)

    def _encryption(self, plaintext, legacy):
        """`plaintext` encrypted by the host's tool."""
        source, target = self.folder / ".plaintext", self.folder / ".encrypted"
        source.write_bytes(plaintext)
        subprocess.run([self.tool, f"--key-file={self.key_file}", "-q", "encrypt-file",
                        "--legacy" if legacy else KDF_COST, str(source), str(target)], check=True)
        encrypted = target.read_bytes()
        source.unlink()
        target.unlink()
        return encrypted

    def _encrypted(self, path, legacy, large=False):
        """An encrypted file of random plaintext."""
        plaintext = self._random_bytes(large)
        self._put(path, self._encryption(plaintext, legacy))
        self.plain[path] = sha256(plaintext)

    def _input(self, path, large=False):
        """A plaintext input, with the digest of its legacy encryption."""
        data = self._random_bytes(large)
        self._put(path, data)
        self.plain[path] = self.old[path]
        self.legacy[path] = sha256(self._encryption(data, legacy=True))

    def _write_all(self):
        for i in range(PAIRS):
            self._input(f"encrypt/in-{i}", large=i == PAIRS - 1)
            self._put(f"encrypt/out-{i}", self._random_bytes())
            self._encrypted(f"decrypt/in-{i}", legacy=i % 2 == 1, large=i == PAIRS - 1)
            self._put(f"decrypt/out-{i}", self._random_bytes())
        for name in TREE:
            self._input(f"tree/{name}")
            self._put(f"batch-out/tree/{name}", self._random_bytes())
        for i in range(SINGLES):
            self._encrypted(f"reencrypt/file-{i}", legacy=True)
        for i in range(WIPED):
            self._put(f"wipe/file-{i}", self._random_bytes())
