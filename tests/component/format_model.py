#!/usr/bin/env python3
"""Checks the encrypted string and file formats against an independent model.

The model is written from the published standards only: SHA-256 from hashlib, AES from
the `cryptography` package, Windows-1252 from Python's codec (plus the five bytes that
Windows maps to the C1 controls). It is then compared with the component, driven through
format_driver, for a spread of keys (non-ASCII ones included), texts and lengths.

Usage: format_model.py FORMAT_DRIVER
"""
import hashlib
import os
import random
import subprocess
import sys
import tempfile

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

C1_BYTES = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def to_8bit(text):
    """One byte per UTF-16 code unit, "?" where Windows-1252 has no character."""
    out = bytearray()
    for ch in text:
        if ord(ch) > 0xFFFF:
            out += b"??"  # two code units
        elif ord(ch) in C1_BYTES:
            out.append(ord(ch))
        else:
            try:
                out += ch.encode("cp1252")
            except UnicodeEncodeError:
                out += b"?"
    return bytes(out)


def from_8bit(data):
    return "".join(chr(b) if b in C1_BYTES else bytes([b]).decode("cp1252") for b in data)


class Model:
    """AES-128 keyed from the first 4 bytes of SHA-256(key), vector AES(key, 0^16); CBC
    with the last partial block XORed with the encryption of the last cipher block."""

    def __init__(self, key):
        self.digest = hashlib.sha256(to_8bit(key)).digest()
        self.aes_key = self.digest[:4] + bytes(12)
        self.iv = self.ecb(bytes(16))

    def ecb(self, block):
        return Cipher(algorithms.AES(self.aes_key), modes.ECB()).encryptor().update(block)

    def cbc(self, data, encrypt):
        whole = len(data) // 16 * 16
        mode = Cipher(algorithms.AES(self.aes_key), modes.CBC(self.iv))
        body = (mode.encryptor() if encrypt else mode.decryptor()).update(data[:whole])
        chain = (body if encrypt else data)[whole - 16:whole] if whole else self.iv
        keystream = self.ecb(chain)
        return body + bytes(a ^ b for a, b in zip(data[whole:], keystream))

    def encrypted_file(self, plain):
        return self.cbc(self.digest, True) + self.cbc(plain, True)

    def encrypted_string(self, text, hex_form):
        data = self.cbc(to_8bit(text), True)
        return data.hex().upper() if hex_form else from_8bit(data)


def wire(text):
    return "x" + text.encode("utf-16-be").hex()


def unwire(token):
    return bytes.fromhex(token[1:]).decode("utf-16-be", errors="surrogatepass")


KEYS = ["k", "", "secret key", "\u00e9", "\u20acuro", "\u0416-\u043a\u043b\u044e\u0447",
        "mixed \u00e9\u20ac\u0416\U0001F600", "a\0b", "long " * 60, "key29902"]
STRING_LENGTHS = [0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 48, 100, 1000, 4111]
FILE_LENGTHS = [0, 1, 15, 16, 17, 4095, 4096, 4097, 65535, 65536, 65537, 100003]


def code_page_text(rng, length):
    return from_8bit(bytes(rng.randrange(256) for _ in range(length)))


def main():
    driver = sys.argv[1]
    rng = random.Random(2026)
    requests, checks = [], []  # checks[i] judges the answer to requests[i]

    def expect(request, judge, what):
        requests.append(request)
        checks.append((judge, what))

    texts = [code_page_text(rng, n) for n in STRING_LENGTHS]
    texts.append("outside the code page: \u0416\U0001F600\u0100 and \u00e9\u20ac")
    for key in KEYS:
        model = Model(key)
        for text in texts:
            for hex_form in (True, False):
                form = "hex" if hex_form else "bytes"
                cipher = model.encrypted_string(text, hex_form)
                plain = from_8bit(to_8bit(text))
                what = f"string key={key[:12]!r} len={len(text)} {form}"
                expect(f"string e {form} {wire(key)} {wire(text)}", lambda a, c=cipher: unwire(a) == c, what + " encrypt")
                expect(f"string d {form} {wire(key)} {wire(cipher)}", lambda a, p=plain: unwire(a) == p, what + " decrypt")

    with tempfile.TemporaryDirectory(prefix="sorvane-format-") as folder:
        def name(*parts):
            return os.path.join(folder, "-".join(str(p) for p in parts))

        after = []  # (out path, expected bytes, what)
        for k, key in enumerate(KEYS):
            model = Model(key)
            for length in FILE_LENGTHS:
                plain = rng.randbytes(length)
                with open(name("plain", k, length), "wb") as f:
                    f.write(plain)
                with open(name("model", k, length), "wb") as f:
                    f.write(model.encrypted_file(plain))
                what = f"file key={key[:12]!r} len={length}"
                code = "-4" if key == "" else "0"
                for direction, source, target, expected in (("e", "plain", "ours", model.encrypted_file(plain)),
                                                            ("d", "model", "back", plain)):
                    expect(f"file {direction} {wire(key)} {wire(name(source, k, length))} {wire(name(target, k, length))}",
                           lambda a, c=code: a == c, f"{what} {direction} result")
                    if key:
                        after.append((name(target, k, length), expected, f"{what} {direction} bytes"))

        answers = subprocess.run([driver], input="\n".join(requests) + "\n", capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        failures = [what for (judge, what), answer in zip(checks, answers) if not judge(answer)]
        if len(answers) != len(requests):
            failures.append(f"{len(answers)} answers to {len(requests)} requests")
        for path, expected, what in after:
            if not os.path.exists(path) or open(path, "rb").read() != expected:
                failures.append(what)

    total = len(checks) + len(after)
    for failure in failures[:20]:
        print("MISMATCH", failure)
    print(f"{total - len(failures)} of {total} format checks agree with the model")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
