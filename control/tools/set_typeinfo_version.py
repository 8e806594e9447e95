#!/usr/bin/env python3
"""Sets the version of one type description inside a compiled type library (MSFT format).

widl accepts no version attribute on a dispinterface, yet the events interface must carry
the version of the other types, so the build writes it into the compiled library.
Usage: set_typeinfo_version.py IN.tlb OUT.tlb GUID MAJOR.MINOR
"""
import struct
import sys
import uuid

from msft import TYPEINFO_VERSION, TypeLibrary


def set_version(data, guid, major, minor):
    library = TypeLibrary(data)
    record = library.typeinfo(library.find_typeinfo(guid))
    struct.pack_into("<HH", data, record + TYPEINFO_VERSION, major, minor)


def main():
    source, target, guid, version = sys.argv[1:5]
    major, minor = (int(part) for part in version.split("."))
    data = bytearray(open(source, "rb").read())
    set_version(data, uuid.UUID(guid), major, minor)
    open(target, "wb").write(data)


if __name__ == "__main__":
    main()
