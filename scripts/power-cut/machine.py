"""The power-cut guest under qemu's software emulation: its kernel (kept in the cache),
its initramfs (busybox, the tool under test, the init and workload scripts, the key),
one boot saved once it is ready, and the cuts, each resumed from that save and killed.
"""
import fcntl
import hashlib
import json
import os
import shlex
import shutil
import signal
import socket
import subprocess
import threading
import time
from pathlib import Path

RECIPE = Path(__file__).resolve().parent
BOOT_TIMEOUT = 600  # a loaded two-core host has taken 15 s
RESUME_TIMEOUT = 120


class InfrastructureError(Exception):
    """The machine, not the tool, failed: no verdict can be drawn from the cut."""


def cache_folder():
    default = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "sorvane"
    return Path(os.environ.get("SORVANE_VM_CACHE", default))


def kernel_folder():
    """The kernel, fetched once per recipe into a cache folder named by its hash."""
    recipe_hash = hashlib.sha256((RECIPE / "fetch-kernel").read_bytes()).hexdigest()[:16]
    folder = cache_folder() / f"power-cut-{recipe_hash}"
    if not (folder / "vmlinuz").exists():
        folder.parent.mkdir(parents=True, exist_ok=True)
        with open(f"{folder}.lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not (folder / "vmlinuz").exists():
                if subprocess.run([RECIPE / "fetch-kernel", folder]).returncode != 0:
                    raise InfrastructureError("could not fetch the guest's kernel")
    return folder


def make_initramfs(target, kernel, tool, key_file):
    """An uncompressed initramfs: under emulation, unpacking beats decompressing."""
    root = target.with_suffix(".root")
    shutil.rmtree(root, ignore_errors=True)
    for folder in ("bin", "lib"):
        (root / folder).mkdir(parents=True)
    shutil.copy(shutil.which("busybox") or "/bin/busybox", root / "bin/busybox")
    shutil.copy(tool, root / "bin/sorvane")
    shutil.copytree(kernel / "modules", root / "lib/modules")
    for script in ("init", "workload"):
        shutil.copy(RECIPE / script, root / script)
    shutil.copy(key_file, root / "key")
    names = subprocess.run(["find", "."], cwd=root, stdout=subprocess.PIPE, check=True).stdout
    with open(target, "wb") as archive:
        subprocess.run(["busybox", "cpio", "-o", "-H", "newc"], cwd=root, input=names, stdout=archive,
                       stderr=subprocess.DEVNULL, check=True)
    shutil.rmtree(root)


class Console:
    """The guest's serial console, read line by line on a thread of its own."""

    def __init__(self, process):
        self.lines = []
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(process.stdout,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for raw in stream:
            with self.changed:
                self.lines.append(raw.decode(errors="replace").rstrip())
                self.changed.notify_all()
        with self.changed:
            self.lines.append(None)  # the end
            self.changed.notify_all()

    def wait_for(self, text, timeout, every_half_second=None):
        """True once a line holds `text`; meanwhile calls every_half_second, if given."""
        deadline = time.monotonic() + timeout
        next_call = time.monotonic()
        with self.changed:
            while time.monotonic() < deadline:
                if any(line is not None and text in line for line in self.lines):
                    return True
                if self.lines and self.lines[-1] is None:
                    return False
                if every_half_second and time.monotonic() >= next_call:
                    every_half_second()
                    next_call = time.monotonic() + 0.5
                self.changed.wait(0.5)
        return False

    def text(self):
        self.thread.join(5)
        return "\n".join(line for line in self.lines if line is not None)


class Machine:
    def __init__(self, kernel, initramfs, work):
        self.work = work
        self.saved = work / "ready.vmstate"
        self.command = [
            "qemu-system-x86_64", "-accel", "tcg", "-cpu", "max", "-smp", "1", "-m", "192",
            "-nodefaults", "-nographic", "-serial", "stdio", "-net", "none", "-no-reboot",
            "-kernel", str(kernel / "vmlinuz"), "-initrd", str(initramfs),
            "-append", "console=ttyS0 quiet panic=-1 mitigations=off"]
        qboot = Path("/usr/share/qemu/qboot.rom")  # a quicker firmware than SeaBIOS
        if qboot.exists():
            self.command += ["-bios", str(qboot)]

    def _start(self, disk, cache, *extra):
        process = subprocess.Popen(
            self.command + ["-drive", f"file={disk},format=raw,if=virtio,cache={cache}", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        return process, Console(process)

    def save_ready(self, disk):
        """Boots once on `disk` and saves the machine when the guest is ready; the disk
        then holds what the saved machine expects."""
        monitor = self.work / "qmp.sock"
        process, console = self._start(disk, "writeback", "-qmp", f"unix:{monitor},server=on,wait=off")
        try:
            if not console.wait_for("power-cut: ready", BOOT_TIMEOUT):
                raise InfrastructureError(f"the guest did not boot:\n{console.text()[-3000:]}")
            qmp = Qmp(monitor)
            qmp.call("migrate", uri=f"exec:cat > {shlex.quote(str(self.saved))}")
            deadline = time.monotonic() + BOOT_TIMEOUT
            while (status := qmp.call("query-migrate").get("status")) != "completed":
                if status == "failed" or time.monotonic() > deadline:
                    raise InfrastructureError(f"could not save the guest: migration {status}")
                time.sleep(0.2)
            qmp.call("quit")
            process.wait(30)
        finally:
            _stop(process)

    def cut(self, disk, cache, request, delay):
        """Resumes the saved machine on `disk`, sends it `request`, and kills qemu
        `delay` seconds after the workload started. Returns the console's text."""
        process, console = self._start(disk, cache, "-incoming", f"exec:cat {shlex.quote(str(self.saved))}")
        try:
            def ask():
                try:
                    process.stdin.write(f"\ngo:{request}\n".encode())
                    process.stdin.flush()
                except OSError:
                    pass
            if not console.wait_for("power-cut: started", RESUME_TIMEOUT, every_half_second=ask):
                raise InfrastructureError(f"the workload did not start:\n{console.text()[-3000:]}")
            time.sleep(delay)
        finally:
            _stop(process)
        return console.text()


def _stop(process):
    """The power cut: SIGKILL, so that qemu writes nothing more to the disk."""
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
    process.wait()


class Qmp:
    """Just enough of the QEMU Machine Protocol to save a running machine."""

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX)
        self.socket.connect(str(path))
        self.replies = self.socket.makefile("r")
        self.replies.readline()  # the greeting
        self.call("qmp_capabilities")

    def call(self, command, **arguments):
        self.socket.sendall(json.dumps({"execute": command, "arguments": arguments}).encode() + b"\n")
        while True:
            line = self.replies.readline()
            if not line:
                return {}  # quit closes the socket
            reply = json.loads(line)
            if "error" in reply:
                raise InfrastructureError(f"qmp {command}: {reply['error']}")
            if "return" in reply:
                return reply["return"]
