#!/usr/bin/env python3
"""Checks a built SorvaneX.ocx without running it: machine type, exports and their
ordinals, resources (type library, bitmaps, version block), and inside the type library
what the loader does not show: the system kind, raw function-table offsets, the unnamed
value of every property writer, the events interface's version and the one import.
Usage: check_ocx_file.py SorvaneX.ocx i386|x86_64
"""
import os
import struct
import sys
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "control", "tools"))
from msft import INVOKE_PROPERTYPUT, TYPEINFO_FLAGS, TYPEINFO_VERSION, TypeLibrary  # noqa: E402

MACHINES = {"i386": (0x14C, 1, 4), "x86_64": (0x8664, 3, 8)}  # machine, system kind, pointer size
RT_BITMAP, RT_VERSION = 2, 16
ISORVANEA = uuid.UUID("3D91AE7A-8135-4226-8D1C-6902F274906D")
EVENTS = uuid.UUID("814C81E6-A9E4-451E-9124-63F0910279A7")
IVAULT = uuid.UUID("3E11212D-AB0A-4C8A-A09B-E7513E991134")

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


class PortableExecutable:
    def __init__(self, data):
        self.data = data
        header = struct.unpack_from("<I", data, 0x3C)[0]
        if data[header:header + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self.machine, sections = struct.unpack_from("<HH", data, header + 4)
        optional_size = struct.unpack_from("<H", data, header + 20)[0]
        optional = header + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.directory = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(16)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(size, raw_size), raw_offset))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} in no section")

    def u16(self, rva):
        return struct.unpack_from("<H", self.data, self.offset(rva))[0]

    def u32(self, rva):
        return struct.unpack_from("<I", self.data, self.offset(rva))[0]

    def text(self, rva):
        end = self.data.index(b"\0", self.offset(rva))
        return self.data[self.offset(rva):end].decode("ascii")

    def exports(self):
        """{name: ordinal}"""
        rva = self.directory[0][0]
        base, _, names, _, name_table, ordinal_table = struct.unpack_from("<IIIIII", self.data, self.offset(rva) + 16)
        return {self.text(self.u32(name_table + 4 * i)): base + self.u16(ordinal_table + 2 * i) for i in range(names)}

    def resources(self):
        """{(type, name): [(language, bytes)]}; names are ints or strings."""
        root = self.directory[2][0]

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", self.data, self.offset(directory) + 12)
            for i in range(named + numbered):
                key, target = struct.unpack_from("<II", self.data, self.offset(directory) + 16 + 8 * i)
                if key & 0x80000000:
                    start = root + (key & 0x7FFFFFFF)
                    key = self.data[self.offset(start) + 2:self.offset(start) + 2 + 2 * self.u16(start)].decode("utf-16-le")
                yield key, root + (target & 0x7FFFFFFF), bool(target & 0x80000000)

        found = {}
        for kind, names, _ in entries(root):
            for name, languages, _ in entries(names):
                for language, leaf, _ in entries(languages):
                    rva, size = struct.unpack_from("<II", self.data, self.offset(leaf))
                    found.setdefault((kind, name), []).append((language, self.data[self.offset(rva):self.offset(rva) + size]))
        return found


def check_bitmap(resources, name, width, height, bits, colours):
    entries = resources.get((RT_BITMAP, name))
    expect(entries is not None, f"bitmap {name} missing")
    if not entries:
        return
    header = entries[0][1]
    size, w, h, _, depth, _, _, _, _, used = struct.unpack_from("<IiiHHIIiiI", header)
    expect((w, abs(h), depth) == (width, height, bits), f"bitmap {name}: {w} x {h}, {depth} bits")
    expect((used or 1 << depth) == colours, f"bitmap {name}: {used} colours")


def check_version(resources):
    entries = resources.get((RT_VERSION, 1))
    expect(entries is not None, "version block missing")
    if not entries:
        return
    block = entries[0][1]
    fixed = block.index(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls = struct.unpack_from("<II", block, fixed + 8)
    expect((file_ms, file_ls) == (0x00020001, 0), "file version is not 2.1.0.0")
    for key, value in [("FileVersion", "2.1.0.0"), ("ProductVersion", "2.1"), ("FileDescription", "Sorvane"),
                       ("ProductName", "Sorvane"), ("OleSelfRegister", "1")]:
        expect((key + "\0").encode("utf-16-le") in block and (value + "\0").encode("utf-16-le") in block,
               f"version string {key} = {value} missing")
    expect("040904E4".encode("utf-16-le") in block, "string table is not 040904E4")
    expect(struct.pack("<HH", 0x0409, 0x04E4) in block, "translation is not 0x0409, 1252")


def type_library_resource(resources, number, syskind):
    """The one language-neutral TYPELIB resource of that number, or None."""
    entries = resources.get(("TYPELIB", number))
    expect(entries is not None and len(entries) == 1, f"TYPELIB {number} missing or not unique")
    if not entries:
        return None
    language, data = entries[0]
    expect(language == 0, f"TYPELIB {number} has language {language:#x}, not neutral")
    library = TypeLibrary(data)
    expect(library.syskind == syskind, f"TYPELIB {number}: system kind {library.syskind}, expected {syskind}")
    return library


def check_type_library(resources, syskind, pointer_size):
    library = type_library_resource(resources, 1, syskind)
    if not library:
        return
    data = library.data
    expect(library.import_files() == ["stdole2.tlb"], f"imports {library.import_files()}")

    events = library.typeinfo(library.find_typeinfo(EVENTS))
    expect(struct.unpack_from("<HH", data, events + TYPEINFO_VERSION) == (2, 1), "ISorvaneAEvents is not version 2.1")
    interface = library.find_typeinfo(ISORVANEA)
    expect(library.int(library.typeinfo(interface) + TYPEINFO_FLAGS) == 0x1140,
           "ISorvaneA is not dual, oleautomation, dispatchable")
    functions = list(library.functions(interface))
    expect([offset for offset, _, _ in functions] == [pointer_size * p for p in range(7, 32)],
           "function-table offsets are not positions 7 to 31")
    for offset, kind, names in functions:
        named = [n >= 0 for n in names]
        if kind == INVOKE_PROPERTYPUT:
            expect(named == [False], f"writer at {offset} names its value")
        else:
            expect(all(named), f"member at {offset} has an unnamed parameter")


def check_vault_type_library(resources, syskind, pointer_size):
    """The Vault's own library, resource TYPELIB 2: sixteen members after IDispatch's
    seven, the age members and then the protection members appended after the first eight
    so that those keep their places."""
    library = type_library_resource(resources, 2, syskind)
    if not library:
        return
    interface = library.find_typeinfo(IVAULT)
    expect(interface is not None, "TYPELIB 2 lacks IVault")
    if interface is None:
        return
    expect(library.int(library.typeinfo(interface) + TYPEINFO_FLAGS) == 0x1140,
           "IVault is not dual, oleautomation, dispatchable")
    offsets = [offset for offset, _, _ in library.functions(interface)]
    expect(offsets == [pointer_size * p for p in range(7, 23)], "IVault's function-table offsets are not 7 to 22")


def main():
    path, machine = sys.argv[1:3]
    expected_machine, syskind, pointer_size = MACHINES[machine]
    image = PortableExecutable(open(path, "rb").read())
    expect(image.machine == expected_machine, f"machine {image.machine:#x}, expected {expected_machine:#x}")
    expected_exports = {"DllUnregisterServer": 1, "DllRegisterServer": 2, "DllCanUnloadNow": 3,
                        "DllGetClassObject": 4, "DllInstall": 5}
    expect(image.exports() == expected_exports, f"exports {image.exports()}")
    resources = image.resources()
    check_type_library(resources, syskind, pointer_size)
    check_vault_type_library(resources, syskind, pointer_size)
    check_bitmap(resources, 1, 16, 16, 4, 16)
    check_bitmap(resources, "SORVANEICON", 32, 32, 8, 256)
    check_version(resources)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{path}: {'ok' if not failures else f'{len(failures)} problems'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
