#!/usr/bin/env bash
# A prefix made by an older version of tools/wine-env, or left at another DPI by a test that was
# stopped half-way, starts as a new one would: with the current font mapping and at 96 DPI.
# It works on a copy of the shared session's prefix, in a session of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine_env=$here/../../tools/wine-env
session=$(mktemp -d "$(dirname "$WINE_SESSION")/wine-prefix-update.XXXXXX")
trap '"$wine_env" stop "$session" >/dev/null 2>&1 || true; rm -rf "$session"' EXIT

cp -a "$WINE_SESSION/prefix" "$session/prefix"
export WINEPREFIX=$session/prefix WINEDEBUG=-all
# What an older prefix holds: an unversioned marker, a single face, and 144 DPI.
: > "$WINEPREFIX/.ticker-ready"
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /t REG_SZ /d 'WenQuanYi Zen Hei' /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -w

"$wine_env" start "$session"
query() { WINE_SESSION=$session "$here/../../tools/wine-run" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r'; }

simsun=$(query 'HKCU\Software\Wine\Fonts\Replacements' SimSun)
echo "$simsun"
grep -q 'REG_MULTI_SZ *AR PL UMing CN\\0WenQuanYi Zen Hei' <<<"$simsun" ||
    { echo "the older prefix did not take the font mapping"; exit 1; }
echo "ok: the older prefix maps SimSun to AR PL UMing CN, then WenQuanYi Zen Hei"

dpi=$(query 'HKCU\Control Panel\Desktop' LogPixels)
echo "$dpi"
grep -q 'REG_DWORD *0x60$' <<<"$dpi" || { echo "the session did not start at 96 DPI"; exit 1; }
echo "ok: the session starts at 96 DPI"

[ -s "$WINEPREFIX/.ticker-ready" ] || { echo "the prefix's marker names no settings version"; exit 1; }
echo "ok: the prefix's marker names its settings version ($(cat "$WINEPREFIX/.ticker-ready"))"
