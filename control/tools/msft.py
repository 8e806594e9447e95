"""Reading the MSFT type-library format that widl writes: header, segments, type
descriptions and function records. Offsets follow the format's published layout."""
import struct

HEADER_SIZE = 0x54
HELP_DLL_FLAG = 0x100
SEGMENT_TYPEINFO, SEGMENT_IMPORT_FILES, SEGMENT_GUID, SEGMENT_NAME = 0, 2, 5, 7
TYPEINFO_SIZE = 0x64
TYPEINFO_MEMBERS, TYPEINFO_ELEMENTS, TYPEINFO_POSGUID, TYPEINFO_FLAGS, TYPEINFO_VERSION = 0x04, 0x18, 0x2C, 0x30, 0x38
INVOKE_PROPERTYPUT = 4


class TypeLibrary:
    def __init__(self, data):
        if data[:4] != b"MSFT":
            raise ValueError("not an MSFT type library")
        self.data = data
        self.varflags = self.int(0x14)
        self.typeinfo_count = self.int(0x20)
        self.directory = HEADER_SIZE + (4 if self.varflags & HELP_DLL_FLAG else 0) + 4 * self.typeinfo_count

    def int(self, offset):
        return struct.unpack_from("<i", self.data, offset)[0]

    def segment(self, index):
        """(offset, length) of one segment."""
        return struct.unpack_from("<ii", self.data, self.directory + 16 * index)

    @property
    def syskind(self):
        return self.varflags & 0xF

    def typeinfo(self, index):
        """File offset of the index-th type description."""
        return self.segment(SEGMENT_TYPEINFO)[0] + index * TYPEINFO_SIZE

    def typeinfo_guid(self, index):
        posguid = self.int(self.typeinfo(index) + TYPEINFO_POSGUID)
        start = self.segment(SEGMENT_GUID)[0] + posguid
        return bytes(self.data[start:start + 16])

    def find_typeinfo(self, guid):
        for index in range(self.typeinfo_count):
            if self.typeinfo_guid(index) == guid.bytes_le:
                return index
        raise ValueError(f"no type description with GUID {guid}")

    def name(self, offset):
        start = self.segment(SEGMENT_NAME)[0] + offset
        length = self.int(start + 8) & 0xFF
        return self.data[start + 12:start + 12 + length].decode("latin-1")

    def functions(self, index):
        """Each function record of a type description: vtable offset, invoke kind and the
        name offsets of its parameters (-1: unnamed)."""
        record = self.int(self.typeinfo(index) + TYPEINFO_MEMBERS) + 4
        for _ in range(self.int(self.typeinfo(index) + TYPEINFO_ELEMENTS) & 0xFFFF):
            size = self.int(record) & 0xFFFF
            vtable_offset = struct.unpack_from("<h", self.data, record + 12)[0] & ~1
            invoke_kind = (self.int(record + 16) >> 3) & 0xF
            count = struct.unpack_from("<h", self.data, record + 20)[0]
            params = record + size - 12 * count
            names = [self.int(params + 12 * i + 4) for i in range(count)]
            yield vtable_offset, invoke_kind, names
            record += size

    def import_files(self):
        offset, length = self.segment(SEGMENT_IMPORT_FILES)
        end, names = offset + max(length, 0), []
        while offset < end:
            size = struct.unpack_from("<H", self.data, offset + 12)[0] >> 2
            names.append(self.data[offset + 14:offset + 14 + size].decode("latin-1"))
            offset = (offset + 14 + size + 3) & ~3
        return names
