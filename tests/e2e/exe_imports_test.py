#!/usr/bin/env python3
"""The ticker loads WinINet and winmm at the first call of one of their functions, not before its
window: neither DLL is in the exe's import directory, which the loader resolves before the program
starts, and each has a delay-load descriptor, which the delay-load helper reads at the first call.
A fixture exe that imports both the ordinary way shows that the check sees the fault.
    exe_imports_test.py TICKER_EXE ORDINARY_IMPORTS_FIXTURE_EXE"""

import re
import struct
import sys

DELAY_LOADED = ("WININET.dll", "WINMM.dll")
IMPORT_DIRECTORY = 1
DELAY_IMPORT_DIRECTORY = 13


class Image:
    """The parts of a PE32+ image that its imports are read from."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        pe = self.u32(0x3C)
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: no PE signature")
        sections, optional_size = self.u16(pe + 6), self.u16(pe + 20)
        optional = pe + 24
        if self.u16(optional) != 0x20B:
            raise ValueError(f"{path}: not a PE32+ image")
        self.directories = [struct.unpack_from("<II", self.data, optional + 112 + 8 * i)
                            for i in range(self.u32(optional + 108))]
        self.sections = []  # (virtual address, virtual size, file offset, size in the file)
        for i in range(sections):
            header = optional + optional_size + 40 * i
            size, address, raw_size, raw_offset = struct.unpack_from("<IIII", self.data, header + 8)
            self.sections.append((address, max(size, raw_size), raw_offset, raw_size))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def u64(self, offset):
        return struct.unpack_from("<Q", self.data, offset)[0]

    def offset(self, rva):
        """The file offset of an RVA that lies in a section's data in the file, else None."""
        for address, _, raw_offset, raw_size in self.sections:
            if rva and address <= rva < address + raw_size:
                return raw_offset + rva - address
        return None

    def name(self, rva, limit=256):
        """The NUL-terminated ASCII name at rva, or None."""
        start = self.offset(rva)
        if start is None:
            return None
        end = self.data.find(b"\0", start, start + limit)
        text = self.data[start:end] if end > start else b""
        return text.decode("ascii") if text and all(32 < c < 127 for c in text) else None

    def thunk_names(self, rva):
        """The function names of an import name table, or None if it is not one."""
        names = []
        at = self.offset(rva)
        while at is not None and at + 8 <= len(self.data):
            thunk = self.u64(at)
            if thunk == 0:
                return names or None
            if thunk >> 63:
                names.append(f"#{thunk & 0xFFFF}")
            else:
                name = self.name(thunk + 2) if thunk < 1 << 31 else None
                if name is None:
                    return None
                names.append(name)
            at += 8
        return None

    def ordinary_imports(self):
        """{DLL: functions} from the import directory."""
        rva, _ = self.directories[IMPORT_DIRECTORY]
        imports = {}
        at = self.offset(rva)
        while at is not None:
            lookup, _, _, name, address = struct.unpack_from("<IIIII", self.data, at)
            if not (lookup or name or address):
                break
            imports[self.name(name)] = self.thunk_names(lookup or address) or []
            at += 20
        return imports

    def delay_descriptor(self, at):
        """(DLL, functions) if a delay-load descriptor in the RVA form stands at file offset at."""
        attributes, name, handle, iat, table, bound, unload, stamp = struct.unpack_from("<8I", self.data, at)
        if attributes != 1 or stamp != 0 or any(self.offset(rva) is None for rva in (name, iat, table)):
            return None
        if not any(address <= handle < address + size for address, size, _, _ in self.sections):
            return None
        dll = self.name(name)
        functions = self.thunk_names(table)
        if dll is None or not dll.lower().endswith(".dll") or not functions:
            return None
        return dll, functions

    def delay_imports(self):
        """{DLL: functions} from the delay-load descriptors. Where the linker fills in the delay
        import directory, from there. GNU ld 2.40 leaves it empty: dlltool's descriptors sit in
        .text, found by their layout (RVA form, the DLL's name, a module handle in the image, name
        and address tables that read as such)."""
        rva, _ = self.directories[DELAY_IMPORT_DIRECTORY] if len(self.directories) > 13 else (0, 0)
        found = []
        if rva:
            at = self.offset(rva)
            while at is not None and any(self.data[at:at + 32]):
                found.append(self.delay_descriptor(at))
                at += 32
        else:
            for _, _, raw_offset, raw_size in self.sections:
                for at in range(raw_offset, raw_offset + raw_size - 31, 4):
                    if self.data[at] == 1 and (descriptor := self.delay_descriptor(at)):
                        found.append(descriptor)
        imports = {}
        for descriptor in found:
            if descriptor is None:
                raise ValueError("the delay import directory holds an entry that is not a descriptor")
            dll, functions = descriptor
            if dll.upper() in (d.upper() for d in imports):
                raise ValueError(f"two delay-load descriptors name {dll}")
            imports[dll] = functions
        return imports


def faults(path):
    """What is wrong with the imports of the exe at path, as sentences; empty when nothing is."""
    image = Image(path)
    ordinary = {dll.upper(): functions for dll, functions in image.ordinary_imports().items()}
    delayed = {dll.upper(): functions for dll, functions in image.delay_imports().items()}
    print(f"{path}\n  imports: {sorted(ordinary)}\n  delay-loads: {delayed}")
    found = []
    if "KERNEL32.DLL" not in ordinary:
        found.append("the import directory was not read: KERNEL32.dll is not in it")
    for dll in DELAY_LOADED:
        if dll.upper() in ordinary:
            found.append(f"{dll} is an ordinary import ({', '.join(ordinary[dll.upper()])})")
        if dll.upper() not in delayed:
            found.append(f"{dll} has no delay-load descriptor")
    return found


def main():
    ticker, fixture = sys.argv[1:3]
    problems = faults(ticker)
    for problem in problems:
        print("FAIL:", problem)
    shown = faults(fixture)
    expected = [re.compile(f"^{re.escape(dll)} is an ordinary import") for dll in DELAY_LOADED] + \
               [re.compile(f"^{re.escape(dll)} has no delay-load descriptor") for dll in DELAY_LOADED]
    for pattern in expected:
        if not any(pattern.match(p) for p in shown):
            problems.append(f"the fixture's fault is not seen: {pattern.pattern}")
            print("FAIL:", problems[-1])
    if problems:
        sys.exit(f"{len(problems)} check(s) failed")
    print("ok")


if __name__ == "__main__":
    main()
