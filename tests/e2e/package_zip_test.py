#!/usr/bin/env python3
"""The one command that makes the Windows users' zip: it holds exactly the built ticker.exe and a
read-me that Notepad shows properly, and the checksum beside it verifies with sha256sum -c.
    package_zip_test.py CMAKE BUILD_DIR PACKAGE_NAME VERSION TICKER_EXE"""

import os
import subprocess
import sys
import tempfile
import zipfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)


def main():
    cmake, build_dir, name, version, ticker_exe = sys.argv[1:6]
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, TICKER_PACKAGE_DIR=folder)
        built = subprocess.run([cmake, "--build", build_dir, "--target", "package_zip"], env=env,
                               capture_output=True, text=True)
        if built.returncode != 0:
            sys.exit("package_zip failed:\n" + built.stdout + built.stderr)

        zip_name = name + ".zip"
        check(sorted(os.listdir(folder)) == [zip_name, zip_name + ".sha256"],
              f"the folder holds the zip and its checksum only: {sorted(os.listdir(folder))}")

        with open(os.path.join(folder, zip_name + ".sha256"), encoding="ascii") as f:
            line = f.read()
        digest, _, named = line.rstrip("\n").partition("  ")
        check(len(digest) == 64 and all(c in "0123456789abcdef" for c in digest) and named == zip_name,
              f"the checksum file is in sha256sum's format: {line!r}")
        verified = subprocess.run(["sha256sum", "-c", zip_name + ".sha256"], cwd=folder, capture_output=True, text=True)
        check(verified.returncode == 0 and verified.stdout.strip() == zip_name + ": OK",
              f"sha256sum -c: {verified.stdout.strip()} {verified.stderr.strip()}")

        with zipfile.ZipFile(os.path.join(folder, zip_name)) as package:
            check(sorted(package.namelist()) == ["README.txt", "ticker.exe"],
                  f"ticker.exe and README.txt at the top of the zip: {package.namelist()}")
            if "ticker.exe" in package.namelist():
                with open(ticker_exe, "rb") as f:
                    check(package.read("ticker.exe") == f.read(), "the zip holds the exe just built")
            if "README.txt" in package.namelist():
                check_readme(package.read("README.txt"), name, version)

    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("ok")


def check_readme(data, name, version):
    check(data.startswith(b"\xef\xbb\xbf"), "the read-me starts with a byte-order mark")
    check(data.count(b"\n") > 10 and data.count(b"\n") == data.count(b"\r\n"), "every line of the read-me ends in CRLF")
    text = data.decode("utf-8-sig")
    check("@" not in text, "no placeholder is left in the read-me")
    for needed in (version, name + ".zip.sha256", "ticker.exe", "SmartScreen"):
        check(needed in text, f"the read-me mentions {needed}")
    # Get-FileHash needs PowerShell 4, which Windows 7 and 8 do not have; certutil is on every system.
    check(f"certutil -hashfile {name}.zip SHA256" in text and "Get-FileHash" not in text,
          "the read-me checks the download with certutil, which every supported Windows has")


if __name__ == "__main__":
    main()
