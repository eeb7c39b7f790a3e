#!/usr/bin/env bash
# run_at_dpi.sh DPI PROGRAM [ARGS...]: runs a Windows test program in the Wine session with the
# session's DPI (LogPixels, read when a process starts) at DPI, and puts 96 back however it ends.
set -u
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../../tools/wine-run
set_dpi() {
    "$run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 </dev/null
}
dpi=$1
shift
trap 'set_dpi 96' EXIT
set_dpi "$dpi" || { echo "run_at_dpi: could not set LogPixels to $dpi" >&2; exit 1; }
"$run" "$@"
