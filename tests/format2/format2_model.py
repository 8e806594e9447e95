#!/usr/bin/env python3
"""Checks format 2 against an independent model.

The model is written from docs/format.md and the published standards only: scrypt
(RFC 7914) and AES-256-GCM (SP 800-38D) from the `cryptography` package, SHA-256 from
hashlib. It checks the known-answer file tests/vectors/format2_vectors.txt, then
exchanges files with the implementation, driven through format2_driver, both ways, for
a spread of keys (non-ASCII ones included) and lengths around the chunk size.

Usage: format2_model.py FORMAT2_DRIVER
       format2_model.py --write-vectors FILE
"""
import hashlib
import os
import random
import subprocess
import sys
import tempfile

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.scrypt import Scrypt

MAGIC = b"SORVANE\x1a"
VERSION = 2
KDF_SCRYPT = 1
HEADER_SIZE = 84
CHUNK = 65536
TAG = 16
VECTORS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "vectors", "format2_vectors.txt")


def derive(key, salt, log2_n, r, p):
    out = Scrypt(salt=salt, length=64, n=2 ** log2_n, r=r, p=p).derive(key)
    return out[:32], out[32:]


def header(log2_n, r, p, salt, prefix, key_check):
    body = MAGIC + bytes([VERSION, KDF_SCRYPT, log2_n, r, p]) + salt + prefix + key_check
    return body + hashlib.sha256(body).digest()[:16]


def nonce(prefix, index, last):
    return prefix + index.to_bytes(4, "big") + bytes([1 if last else 0])


def seal(key, plain, log2_n, r, p, salt, prefix):
    file_key, key_check = derive(key, salt, log2_n, r, p)
    head = header(log2_n, r, p, salt, prefix, key_check)
    chunks = [plain[i:i + CHUNK] for i in range(0, len(plain), CHUNK)] or [b""]
    gcm = AESGCM(file_key)
    return head + b"".join(gcm.encrypt(nonce(prefix, i, i == len(chunks) - 1), c, head)
                           for i, c in enumerate(chunks))


def open_sealed(key, data):
    """Returns (status, plaintext); the statuses are those of the implementation."""
    if data[:8] != MAGIC:
        return "not_format2", b""
    if len(data) > 8 and data[8] != VERSION:
        return "unsupported_version", b""
    head = data[:HEADER_SIZE]
    if len(head) < HEADER_SIZE or hashlib.sha256(head[:68]).digest()[:16] != head[68:]:
        return "damaged", b""
    log2_n, r, p = head[10], head[11], head[12]
    file_key, key_check = derive(key, head[13:29], log2_n, r, p)
    if key_check != head[36:68]:
        return "wrong_key", b""
    gcm, body, plain, index = AESGCM(file_key), data[HEADER_SIZE:], b"", 0
    while True:
        last = len(body) <= CHUNK + TAG
        piece, body = (body, b"") if last else (body[:CHUNK + TAG], body[CHUNK + TAG:])
        try:
            plain += gcm.decrypt(nonce(head[29:36], index, last), piece, head)
        except (InvalidTag, ValueError):
            return "damaged", plain
        if last:
            return "ok", plain
        index += 1


def pattern(length):
    return bytes(i % 251 for i in range(length))


# key, log2 N, r, p, salt, nonce prefix, plaintext length (None: the text given)
VECTOR_CASES = [
    ("password", 10, 8, 1, bytes(range(16)), bytes(range(0xA0, 0xA7)), b""),
    ("password", 10, 8, 1, bytes(range(16, 32)), bytes(range(0xB0, 0xB7)), b"a"),
    ("cl\u00e9 \U0001F511", 10, 8, 2, bytes(range(32, 48)), bytes(7), "The quick brown fox \u2192 \u00e9t\u00e9".encode()),
    ("\u5bc6\u7801", 11, 4, 1, bytes(16), bytes(range(1, 8)), CHUNK),
    ("password", 10, 8, 1, bytes([0xFF] * 16), bytes([0xEE] * 7), 2 * CHUNK + 1),
]


def write_vectors(path):
    lines = [
        "# Format 2 known answers (see docs/format.md), written by tests/format2/format2_model.py,",
        "# an independent model on Python's cryptography (Scrypt, AESGCM) and hashlib.",
        "# KEY is the key's UTF-8 bytes. PLAINTEXT is given in full, or, when absent, is",
        "# PLAINTEXT_LENGTH bytes with byte i = i mod 251. SEALED is the whole encrypted file;",
        "# long ones give SEALED_LENGTH and SEALED_SHA256 instead.",
        "",
    ]
    for key, log2_n, r, p, salt, prefix, plain in VECTOR_CASES:
        data = pattern(plain) if isinstance(plain, int) else plain
        sealed = seal(key.encode(), data, log2_n, r, p, salt, prefix)
        lines += [f"KEY = {key.encode().hex()}", f"LOG2_N = {log2_n}", f"R = {r}", f"P = {p}",
                  f"SALT = {salt.hex()}", f"NONCE_PREFIX = {prefix.hex()}", f"PLAINTEXT_LENGTH = {len(data)}"]
        if isinstance(plain, int):
            lines += [f"SEALED_LENGTH = {len(sealed)}", f"SEALED_SHA256 = {hashlib.sha256(sealed).hexdigest()}"]
        else:
            lines += [f"PLAINTEXT = {data.hex()}", f"SEALED = {sealed.hex()}"]
        lines.append("")
    with open(path, "w") as f:
        f.write("\n".join(lines))


def read_vectors(path):
    records, current = [], {}
    for line in open(path):
        line = line.strip()
        if not line:
            if current:
                records.append(current)
            current = {}
        elif not line.startswith("#"):
            name, _, value = line.partition("=")
            current[name.strip()] = value.strip()
    if current:
        records.append(current)
    return records


def check_vectors():
    failures = 0
    for v in read_vectors(VECTORS):
        length = int(v["PLAINTEXT_LENGTH"])
        plain = bytes.fromhex(v["PLAINTEXT"]) if "PLAINTEXT" in v else pattern(length)
        sealed = seal(bytes.fromhex(v["KEY"]), plain, int(v["LOG2_N"]), int(v["R"]), int(v["P"]),
                      bytes.fromhex(v["SALT"]), bytes.fromhex(v["NONCE_PREFIX"]))
        expected = v["SEALED"] if "SEALED" in v else v["SEALED_SHA256"]
        got = sealed.hex() if "SEALED" in v else hashlib.sha256(sealed).hexdigest()
        if got != expected or len(plain) != length:
            failures += 1
            print(f"vector with key {v['KEY']}: the model disagrees with the file")
    return failures


def run_driver(driver, *args):
    result = subprocess.run([driver, *args], capture_output=True, text=True, check=True)
    return result.stdout.strip()


def exchange(driver, folder):
    """Files go from the implementation to the model and back; returns the failure count."""
    failures = 0
    rng = random.Random(2026)
    keys = ["k", "cl\u00e9 \U0001F511", "\u043f\u0430\u0440\u043e\u043b\u044c", "x" * 300]
    sizes = [0, 1, 15, 16, CHUNK - 1, CHUNK, CHUNK + 1, 3 * CHUNK + 1234]
    plain_path, sealed_path, out_path = (os.path.join(folder, n) for n in ("plain", "sealed", "out"))

    def fail(message):
        nonlocal failures
        failures += 1
        print(message)

    for size in sizes:
        key = rng.choice(keys)
        plain = rng.randbytes(size)
        key_hex = key.encode().hex()
        with open(plain_path, "wb") as f:
            f.write(plain)
        # Implementation to model.
        status = run_driver(driver, "encrypt", key_hex, "10", "8", "1", plain_path, sealed_path)
        sealed = open(sealed_path, "rb").read()
        opened = open_sealed(key.encode(), sealed)
        if status != "ok" or opened != ("ok", plain) or sealed[10:13] != bytes([10, 8, 1]):
            fail(f"{size} bytes: the model cannot open the implementation's file ({status}, {opened[0]})")
        # Model to implementation, then damaged and under a wrong key.
        sealed = seal(key.encode(), plain, 10, 1, 3, os.urandom(16), os.urandom(7))
        with open(sealed_path, "wb") as f:
            f.write(sealed)
        status = run_driver(driver, "decrypt", key_hex, sealed_path, out_path)
        if status != "ok" or open(out_path, "rb").read() != plain:
            fail(f"{size} bytes: the implementation cannot open the model's file ({status})")
        flipped = bytearray(sealed)
        flipped[rng.randrange(HEADER_SIZE, len(sealed))] ^= 1 << rng.randrange(8)
        with open(sealed_path, "wb") as f:
            f.write(flipped)
        status = run_driver(driver, "decrypt", key_hex, sealed_path, out_path)
        if status != "damaged" or open_sealed(key.encode(), bytes(flipped))[0] != "damaged":
            fail(f"{size} bytes: a flipped bit gave {status}")
        with open(sealed_path, "wb") as f:
            f.write(sealed)
        status = run_driver(driver, "decrypt", (key + "!").encode().hex(), sealed_path, out_path)
        if status != "wrong_key":
            fail(f"{size} bytes: a wrong key gave {status}")
    return failures


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--write-vectors":
        write_vectors(sys.argv[2])
        return 0
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    failures = check_vectors()
    with tempfile.TemporaryDirectory() as folder:
        failures += exchange(sys.argv[1], folder)
    print(f"format2 model: {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
