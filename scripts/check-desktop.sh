#!/usr/bin/env bash
# Checks the installed game as a desktop sees it: builds a Release copy, runs
# `cmake --install` into a throw-away prefix, validates the desktop entry and
# the AppStream metadata, checks every installed file (icons with their pixel
# sizes and the committed icons against what tools/draw_icon draws now, the
# manual page rendered without warnings) and packs the same tree with
# `cpack -G DEB`, whose package must hold the same files under ./usr/.
# Reports every failure it finds and exits non-zero if there was one.
#
#   scripts/check-desktop.sh        (BUILD_DIR=build-desktop, JOBS=2)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

BUILD_DIR=${BUILD_DIR:-build-desktop}
JOBS=${JOBS:-2}
APP_ID=org.veldran.Veldran
ICON_SIZES=(16 32 48 64 128 256)
# Tools of the system, not stand-ins earlier on the PATH.
PYTHON=/usr/bin/python3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() {
  echo "ok: $*"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVELDRAN_TESTS=OFF -DVELDRAN_BENCH=OFF \
  >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS"

# A prefix that is not the configured one: nothing may depend on where the
# build meant to install.
prefix="$work/some/other/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null

expected=(
  bin/veldran
  share/veldran/block.bmp
  "share/applications/$APP_ID.desktop"
  "share/metainfo/$APP_ID.metainfo.xml"
  share/man/man6/veldran.6
)
for size in "${ICON_SIZES[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$APP_ID.png")
done

installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ "$installed" == "$wanted" ]]; then
  pass "cmake --install puts exactly the ${#expected[@]} expected files in place"
else
  fail "installed files differ from the expected ones (< expected, > installed):"
  diff <(echo "$wanted") <(echo "$installed") >&2 || true
fi

if [[ -x "$prefix/bin/veldran" && "$(head -c 4 "$prefix/bin/veldran" | tail -c 3)" == ELF ]]; then
  pass "bin/veldran is an executable ELF file"
else
  fail "bin/veldran is missing, not executable or no ELF file"
fi
# Relocatable: no installed file names the source or build folder or the
# configured prefix, and the executable carries no library search path. The
# one exception is the configured data folder in the executable: the game looks
# there last, after the data folder found beside its own executable (the
# end-to-end test installed_layout runs the game from a prefix of its own).
configured_prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD_DIR/CMakeCache.txt")
tied=$({
  grep -rlF -e "$root" "$prefix" || true
  grep -rlF -e "$configured_prefix" "$prefix" | grep -vxF "$prefix/bin/veldran" || true
})
if [[ -z "$tied" ]] && ! readelf -d "$prefix/bin/veldran" | grep -qE 'RPATH|RUNPATH'; then
  pass "nothing installed depends on where the build or the configured prefix is"
else
  fail "installed files tied to a place: ${tied:-bin/veldran has an RPATH or RUNPATH}"
fi
if cmp -s assets/block.bmp "$prefix/share/veldran/block.bmp"; then
  pass "share/veldran/block.bmp is the tile sheet"
else
  fail "share/veldran/block.bmp differs from assets/block.bmp"
fi

desktop="$prefix/share/applications/$APP_ID.desktop"
if desktop-file-validate "$desktop"; then
  pass "desktop-file-validate $APP_ID.desktop"
else
  fail "desktop-file-validate $APP_ID.desktop"
fi
# The fields the menus, the launcher and the window matching rely on.
for line in "Name=VELDRAN" "Exec=veldran" "Icon=$APP_ID" "Categories=Game;LogicGame;" \
  "StartupWMClass=veldran"; do
  grep -qxF "$line" "$desktop" || fail "$APP_ID.desktop lacks the line $line"
done
grep -q '^Comment=' "$desktop" || fail "$APP_ID.desktop has no English Comment"
grep -q '^Comment\[ja\]=' "$desktop" || fail "$APP_ID.desktop has no Japanese Comment"

metainfo="$prefix/share/metainfo/$APP_ID.metainfo.xml"
if appstreamcli validate --no-net "$metainfo"; then
  pass "appstreamcli validate --no-net $APP_ID.metainfo.xml"
else
  fail "appstreamcli validate --no-net $APP_ID.metainfo.xml"
fi
# The metadata as a whole tree: the launchable names the installed desktop
# entry, the icon is found in the theme.
if appstreamcli validate-tree --no-net "$prefix"; then
  pass "appstreamcli validate-tree --no-net on the installed tree"
else
  fail "appstreamcli validate-tree --no-net on the installed tree"
fi
version=$(sed -n 's/^project(veldran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "$APP_ID.metainfo.xml has no release entry for version $version"

# Every icon a sound PNG of its size, and the committed artwork the same
# pixels as tools/draw_icon draws from the current source.
mkdir -p "$work/icons"
"$BUILD_DIR/tools/draw_icon" "$work/icons"
icon_args=()
for size in "${ICON_SIZES[@]}"; do
  icon_args+=("$size" "$prefix/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    "$work/icons/veldran-$size.png")
done
if "$PYTHON" - "${icon_args[@]}" <<'EOF'; then
import struct
import sys
import zlib


def read_png(path):
    """Width, height and the inflated scanlines; raises on any damage."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, chunks, idat = 8, [], b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length : pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad checksum in {kind!r}")
        chunks.append(kind)
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError("not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if chunks[0] != b"IHDR" or chunks[-1] != b"IEND":
        raise ValueError("chunks out of order")
    raw = zlib.decompress(idat)
    if len(raw) != height * (1 + 4 * width):
        raise ValueError("pixel data of the wrong length")
    return width, height, raw


def unfilter(width, height, raw):
    stride, out, prev, i = 4 * width, [], bytearray(4 * width), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1 : i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif kind != 0:
                raise ValueError(f"unknown filter {kind}")
        out.append(bytes(line))
        prev = line
    return out


bad = 0
args = sys.argv[1:]
for size, installed, drawn in zip(args[0::3], args[1::3], args[2::3]):
    size = int(size)
    try:
        width, height, raw = read_png(installed)
        pixels = unfilter(width, height, raw)
        if (width, height) != (size, size):
            raise ValueError(f"{width} x {height} pixels")
        alphas = {row[x] for row in pixels for x in range(3, len(row), 4)}
        if alphas != {0, 255}:
            raise ValueError("the corners should be clear and the board opaque")
        fresh = unfilter(*read_png(drawn))
        if fresh != pixels:
            raise ValueError("differs from what tools/draw_icon draws now; run it again")
        print(f"ok: {size} x {size} icon")
    except (OSError, ValueError, zlib.error) as e:
        print(f"FAIL: {size} x {size} icon {installed}: {e}", file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
EOF
  pass "icons"
else
  fail "icons"
fi

# The manual page: the sections a reader looks for, no formatter warnings,
# and a NAME line that whatis and apropos can index.
manpage="$prefix/share/man/man6/veldran.6"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS FILES ENVIRONMENT "EXIT STATUS"; do
  grep -qx "\.SH \"\?$section\"\?" "$manpage" || fail "veldran.6 has no $section section"
done
for option in --scale --help --version; do
  grep -qF -- "${option//-/\\-}" "$manpage" || fail "veldran.6 does not describe $option"
done
groff_warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$manpage" 2>&1)
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" 2>&1 >/dev/null)
if [[ -z "$groff_warnings$man_warnings" ]]; then
  pass "veldran.6 renders without warnings"
else
  fail "veldran.6 renders with warnings:"
  printf '%s\n%s\n' "$groff_warnings" "$man_warnings" >&2
fi
if [[ "$(lexgrog "$manpage")" == *'"veldran - '* ]]; then
  pass "veldran.6 has a NAME line for whatis"
else
  fail "lexgrog finds no NAME line in veldran.6"
fi

# The Debian package from the same build: the same files under ./usr/.
(cd "$BUILD_DIR" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(find "$work/package" -maxdepth 1 -name 'veldran_*.deb' -print -quit)
if [[ -z "$deb" ]]; then
  fail "cpack -G DEB made no veldran_*.deb"
else
  pass "cpack -G DEB made $(basename "$deb")"
  packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
  wanted_packed=$(printf './usr/%s\n' "${expected[@]}" | sort)
  if [[ "$packed" == "$wanted_packed" ]]; then
    pass "the package holds the same files under ./usr/"
  else
    fail "the package's files differ from the install (< expected, > packed):"
    diff <(echo "$wanted_packed") <(echo "$packed") >&2 || true
  fi
  dpkg-deb -x "$deb" "$work/unpacked"
  for file in "${expected[@]}"; do
    # The packed executable is stripped; every other file is copied as it is.
    [[ "$file" == bin/veldran ]] && continue
    cmp -s "$prefix/$file" "$work/unpacked/usr/$file" || fail "the package's $file differs"
  done
  [[ "$(dpkg-deb -f "$deb" Package)" == veldran ]] || fail "the package is not named veldran"
  [[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in section games"
  [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not $version"
  depends=$(dpkg-deb -f "$deb" Depends)
  for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 fonts-ipafont-gothic; do
    [[ ",$depends," == *[,\ ]"$package"[,\ ]* ]] || fail "the package does not depend on $package"
  done
  echo "Depends: $depends"
fi

if ((failures > 0)); then
  echo "check-desktop: $failures failure(s)" >&2
  exit 1
fi
echo "check-desktop: all good"
