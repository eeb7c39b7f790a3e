#!/usr/bin/env python3
"""The release is reproducible: the same sources, copied into two folders of different names and
built in two fresh trees at different times, give the same ticker.exe and the same zip, byte for
byte. The two builds differ in what must not matter: the folder, the times of the source files, the
time zone and the umask.
    reproducible_release_test.py CMAKE SOURCE_DIR SCRATCH_DIR PACKAGE_NAME
SCRATCH_DIR holds the second copy (the build folder): its path sorts apart from the first copy's,
which lies in the system's temporary folder."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

DAY = 24 * 60 * 60


def source_files(source_dir):
    """The files a fresh clone holds, with any not yet committed; every file but the build folder
    where the tree is no git checkout."""
    listed = subprocess.run(["git", "-C", source_dir, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True)
    if listed.returncode == 0:
        names = [n for n in listed.stdout.decode().split("\0") if n]
        return [n for n in names if os.path.isfile(os.path.join(source_dir, n))]
    files = []
    for folder, subfolders, names in os.walk(source_dir):
        if folder == source_dir:
            subfolders[:] = [s for s in subfolders if s not in ("build", ".git")]
        files += [os.path.relpath(os.path.join(folder, n), source_dir) for n in names]
    return files


def copy_sources(source_dir, files, target, age):
    """Copies the files into target, each dated age seconds back."""
    stamp = time.time() - age
    for name in files:
        path = os.path.join(target, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shutil.copy2(os.path.join(source_dir, name), path)
        os.utime(path, (stamp, stamp))


def build(cmake, tree, tz, umask):
    env = {k: v for k, v in os.environ.items() if k != "TICKER_PACKAGE_DIR"}
    env["TZ"] = tz
    for step in (["--preset", "windows"], ["--build", "--preset", "windows", "--target", "ticker", "package_zip"]):
        done = subprocess.run([cmake, *step], cwd=tree, env=env, umask=umask, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"cmake {' '.join(step)} failed in {tree}:\n{done.stdout[-4000:]}{done.stderr[-4000:]}")
    return os.path.join(tree, "build", "windows")


def section_at(exe, offset):
    """The name of the PE section whose data holds the file offset, or 'headers'."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H", exe, pe + 6)[0], struct.unpack_from("<H", exe, pe + 20)[0]
    for i in range(count):
        header = pe + 24 + optional_size + 40 * i
        raw_size, raw_offset = struct.unpack_from("<II", exe, header + 16)
        if raw_offset <= offset < raw_offset + raw_size:
            return exe[header:header + 8].rstrip(b"\0").decode("ascii", "replace")
    return "headers"


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def describe_zip(path):
    with zipfile.ZipFile(path) as z:
        return [(i.filename, i.date_time, i.create_system, i.external_attr, i.extra, i.CRC, i.compress_size)
                for i in z.infolist()]


def main():
    cmake, source_dir, scratch_dir, name = sys.argv[1:5]
    files = source_files(source_dir)
    failures = []
    with tempfile.TemporaryDirectory(prefix="ticker-release-") as first_root:
        second_root = os.path.join(scratch_dir, "reproducible-release")
        shutil.rmtree(second_root, ignore_errors=True)
        try:
            first = os.path.join(first_root, "ticker")
            second = os.path.join(second_root, "a-clone-in-a-folder-of-another-name")
            copy_sources(source_dir, files, first, age=2 * DAY)
            copy_sources(source_dir, files, second, age=0)
            builds = [build(cmake, first, "UTC", 0o022), build(cmake, second, "Asia/Shanghai", 0o077)]

            for product in ("ticker.exe", f"package/{name}.zip", f"package/{name}.zip.sha256"):
                a, b = (open(os.path.join(tree, product), "rb").read() for tree in builds)
                if a == b:
                    print(f"same: {product} ({len(a)} bytes)")
                    continue
                at = first_difference(a, b)
                where = f" in {section_at(a, at)}" if product.endswith(".exe") else ""
                failures.append(f"{product} differs from byte {at}{where} ({len(a)} and {len(b)} bytes)")
                if product.endswith(".zip"):
                    for entry_a, entry_b in zip(*(describe_zip(os.path.join(t, product)) for t in builds)):
                        if entry_a != entry_b:
                            failures.append(f"  entry {entry_a} against {entry_b}")
        finally:
            shutil.rmtree(second_root, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(f"{len(failures)} difference(s) between the two builds")
    print("ok")


if __name__ == "__main__":
    main()
