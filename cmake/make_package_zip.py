#!/usr/bin/env python3
"""Packs the Windows users' zip and writes its SHA-256 checksum beside it, in the format that
sha256sum -c reads. The same files make the same zip, byte for byte, whoever packs them where and
when: the entries come in the order of their names, each with the same fixed time, and carry
nothing of the machine that packed them (no owner, no file mode, no times of its own).
    make_package_zip.py OUTPUT_DIR PACKAGE_NAME NAME_IN_ZIP=FILE...
TICKER_PACKAGE_DIR in the environment, if set, takes the place of OUTPUT_DIR, so that the one
command can be pointed elsewhere (its test packs into a folder of its own)."""

import hashlib
import os
import sys
import zipfile

# The earliest time a zip entry can hold. Explorer shows the extracted files with it.
ENTRY_TIME = (1980, 1, 1, 0, 0, 0)


def main():
    if len(sys.argv) < 4 or not all("=" in entry for entry in sys.argv[3:]):
        sys.exit(__doc__)
    output_dir = os.environ.get("TICKER_PACKAGE_DIR") or sys.argv[1]
    name = sys.argv[2]
    entries = sorted(entry.split("=", 1) for entry in sys.argv[3:])

    zip_path = os.path.join(output_dir, name + ".zip")
    # A checksum left from an earlier run must never sit beside a zip it does not describe.
    for stale in (zip_path, zip_path + ".sha256"):
        if os.path.exists(stale):
            os.remove(stale)
    os.makedirs(output_dir, exist_ok=True)

    with zipfile.ZipFile(zip_path, "w") as package:
        for entry_name, path in entries:
            info = zipfile.ZipInfo(entry_name, date_time=ENTRY_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            # MS-DOS attributes as Windows gives a plain file: only FILE_ATTRIBUTE_ARCHIVE. Left at
            # 0, zipfile would put a Unix mode there.
            info.create_system = 0
            info.external_attr = 0x20
            with open(path, "rb") as f:
                package.writestr(info, f.read(), compresslevel=9)

    with open(zip_path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(zip_path + ".sha256", "w", encoding="ascii", newline="\n") as f:
        f.write(f"{digest}  {name}.zip\n")
    print(f"{zip_path}\n   {zip_path}.sha256")


if __name__ == "__main__":
    main()
