#!/usr/bin/env python3
"""Sets the version of one type description inside a compiled type library (MSFT format).

widl accepts no version attribute on a dispinterface, yet the events interface must carry
the version of the other types, so the build writes it into the compiled library.
Usage: set_typeinfo_version.py IN.tlb OUT.tlb GUID MAJOR.MINOR
"""
import struct
import sys
import uuid

HEADER_SIZE = 0x54
HELP_DLL_FLAG = 0x100
SEGMENT_COUNT = 15
SEGMENT_TYPEINFO, SEGMENT_GUID = 0, 5
TYPEINFO_POSGUID, TYPEINFO_VERSION = 0x2C, 0x38


def segment_offset(data, index):
    varflags, typeinfo_count = struct.unpack_from("<i", data, 0x14)[0], struct.unpack_from("<i", data, 0x20)[0]
    directory = HEADER_SIZE + (4 if varflags & HELP_DLL_FLAG else 0) + 4 * typeinfo_count
    return struct.unpack_from("<i", data, directory + 16 * index)[0], directory


def set_version(data, guid, major, minor):
    if data[:4] != b"MSFT":
        raise ValueError("not an MSFT type library")
    typeinfo_count = struct.unpack_from("<i", data, 0x20)[0]
    typeinfo_base, directory = segment_offset(data, SEGMENT_TYPEINFO)
    guid_base, _ = segment_offset(data, SEGMENT_GUID)
    first_offset = directory - 4 * typeinfo_count
    for i in range(typeinfo_count):
        record = typeinfo_base + struct.unpack_from("<i", data, first_offset + 4 * i)[0]
        posguid = struct.unpack_from("<i", data, record + TYPEINFO_POSGUID)[0]
        if posguid >= 0 and data[guid_base + posguid:guid_base + posguid + 16] == guid.bytes_le:
            struct.pack_into("<HH", data, record + TYPEINFO_VERSION, major, minor)
            return
    raise ValueError(f"no type description with GUID {guid}")


def main():
    source, target, guid, version = sys.argv[1:5]
    major, minor = (int(part) for part in version.split("."))
    data = bytearray(open(source, "rb").read())
    set_version(data, uuid.UUID(guid), major, minor)
    open(target, "wb").write(data)


if __name__ == "__main__":
    main()
