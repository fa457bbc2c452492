#!/usr/bin/env bash
# Checks the installed game as a desktop sees it: builds a Release copy, runs
# `cmake --install` into a throw-away prefix, validates the desktop entry and
# the AppStream metadata, checks every installed file (icons with their pixel
# sizes and the committed icons against what tools/draw_icon draws now, the
# manual page rendered without warnings) and packs the same build with
# `cpack -G DEB`, whose package must hold the same files in Debian's places,
# pass lintian without an error or a warning, and hold an executable with the
# hardening of a Debian package (PIE, RELRO, BIND_NOW, stack protector,
# fortified calls). Reports every failure it finds and exits non-zero if there
# was one.
#
#   scripts/check-desktop.sh        (BUILD_DIR=build-desktop, JOBS=2)
#
# Lintian wants an address with the maintainer's name, and the project has none
# to give yet: unless VELDRAN_MAINTAINER_EMAIL is set, the throw-away package
# names a stand-in in the reserved .invalid domain, which no package anyone
# installs ever carries.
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

# The executable's hardening, as a Debian package's: a position-independent
# executable, relocations read-only (RELRO) and resolved at start (BIND_NOW),
# the stack protector, and calls to the libc functions that check their
# buffers (__*_chk, from _FORTIFY_SOURCE). Prints what it finds.
check_hardening() {
  local exe=$1 label=$2 header dynamic segments symbols fortified
  header=$(readelf -hW "$exe")
  dynamic=$(readelf -dW "$exe")
  segments=$(readelf -lW "$exe")
  symbols=$(nm -D "$exe")
  fortified=$(grep -oE '\b__[a-z0-9_]+_chk\b' <<<"$symbols" | grep -vx __stack_chk_fail | sort -u |
    tr '\n' ' ' || true)
  echo "hardening of $label:"
  if grep -qE 'Type: +DYN' <<<"$header" && grep -qE 'FLAGS_1.*\bPIE\b' <<<"$dynamic"; then
    echo "  position-independent executable: yes"
  else
    fail "$label is not a position-independent executable"
  fi
  if grep -qw GNU_RELRO <<<"$segments"; then
    echo "  read-only relocations (RELRO): yes"
  else
    fail "$label has no RELRO segment"
  fi
  if grep -qE '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic"; then
    echo "  immediate binding (BIND_NOW): yes"
  else
    fail "$label is not linked with -z now"
  fi
  if grep -qE ' U __stack_chk_fail\b' <<<"$symbols"; then
    echo "  stack protector: yes"
  else
    fail "$label calls no __stack_chk_fail: no stack protector"
  fi
  if [[ -n "$fortified" ]]; then
    echo "  fortified calls: yes (${fortified% })"
  else
    fail "$label calls no fortified libc function (__*_chk): no _FORTIFY_SOURCE"
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

MAINTAINER_EMAIL=${VELDRAN_MAINTAINER_EMAIL:-check-desktop@veldran.invalid}
configure() {
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVELDRAN_TESTS=OFF -DVELDRAN_BENCH=OFF \
    -DVELDRAN_MAINTAINER_EMAIL="$MAINTAINER_EMAIL" "$@" >/dev/null
}

# The home page and the screenshots, where whoever publishes the game names
# them: the metadata must stay valid with them in. Stand-ins in the reserved
# .invalid domain; the build below is configured without them, as by default.
configure -DVELDRAN_HOMEPAGE_URL=https://veldran.invalid/ \
  -DVELDRAN_SCREENSHOT_BASE_URL=https://veldran.invalid/screenshots/
cp "$BUILD_DIR/packaging/$APP_ID.metainfo.xml" "$work/linked.metainfo.xml"
linked_homepage=$(sed -n 's/^set(CPACK_PACKAGE_HOMEPAGE_URL "\(.*\)")$/\1/p' "$BUILD_DIR/CPackConfig.cmake")
configure -DVELDRAN_HOMEPAGE_URL= -DVELDRAN_SCREENSHOT_BASE_URL=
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
check_hardening "$prefix/bin/veldran" "the installed bin/veldran"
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
release_date=$(sed -n "s/.*<release version=\"$version\" date=\"\([0-9-]*\)\".*/\1/p" "$metainfo")
if [[ "$release_date" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]]; then
  pass "$APP_ID.metainfo.xml: release $version of $release_date"
else
  fail "$APP_ID.metainfo.xml has no dated release entry for version $version"
fi
grep -qxF '  <project_license>MIT</project_license>' "$metainfo" ||
  fail "$APP_ID.metainfo.xml does not name MIT as the project's licence"
# Without a home page or screenshots configured, none is named.
if grep -qE '<url|<screenshot' "$metainfo"; then
  fail "$APP_ID.metainfo.xml names a home page or screenshots, though none is configured"
fi
# With them, they are where they belong and the metadata stays valid.
if appstreamcli validate --no-net "$work/linked.metainfo.xml" >/dev/null &&
  grep -qF '<url type="homepage">https://veldran.invalid/</url>' "$work/linked.metainfo.xml" &&
  [[ $(grep -cF '>https://veldran.invalid/screenshots/' "$work/linked.metainfo.xml") == 2 ]] &&
  [[ "$linked_homepage" == https://veldran.invalid/ ]]; then
  pass "a configured home page and screenshot folder reach the metadata and the package"
else
  fail "the metadata with a home page and screenshots is invalid or lacks them" \
    "(package home page: '$linked_homepage'):"
  cat "$work/linked.metainfo.xml" >&2
fi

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
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS FILES ENVIRONMENT "EXIT STATUS" AUTHORS \
  COPYRIGHT; do
  grep -qx "\.SH \"\?$section\"\?" "$manpage" || fail "veldran.6 has no $section section"
done
for option in --scale --mute --help --version; do
  grep -qF -- "${option//-/\\-}" "$manpage" || fail "veldran.6 does not describe $option"
done
# The page's title line names this version and the release's date.
if grep -qxF ".TH VELDRAN 6 $release_date \"VELDRAN $version\" \"Games Manual\"" "$manpage"; then
  pass "veldran.6 is the page of version $version of $release_date"
else
  fail "veldran.6's .TH line does not name version $version and date $release_date:" \
    "$(grep '^\.TH' "$manpage")"
fi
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

# The Debian package from the same build: the installed files in Debian's
# places (the game in games/, the manual page compressed), and the copyright
# and the changelog in share/doc/veldran/.
(cd "$BUILD_DIR" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(find "$work/package" -maxdepth 1 -name 'veldran_*.deb' -print -quit)
if [[ -z "$deb" ]]; then
  fail "cpack -G DEB made no veldran_*.deb"
else
  pass "cpack -G DEB made $(basename "$deb")"
  declare -A packed_as=([bin/veldran]=games/veldran
    [share/man/man6/veldran.6]=share/man/man6/veldran.6.gz)
  wanted_files=(share/doc/veldran/copyright share/doc/veldran/changelog.gz)
  for file in "${expected[@]}"; do
    wanted_files+=("${packed_as[$file]:-$file}")
  done
  packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
  wanted_packed=$(printf './usr/%s\n' "${wanted_files[@]}" | sort)
  if [[ "$packed" == "$wanted_packed" ]]; then
    pass "the package holds the installed files in Debian's places, and its copyright and changelog"
  else
    fail "the package's files differ from the expected ones (< expected, > packed):"
    diff <(echo "$wanted_packed") <(echo "$packed") >&2 || true
  fi
  dpkg-deb -x "$deb" "$work/unpacked"
  unpacked="$work/unpacked/usr"
  for file in "${expected[@]}"; do
    case $file in
      # The packed executable is stripped.
      bin/veldran) ;;
      # Compressed as Debian's tools do, to the same bytes every time.
      share/man/man6/veldran.6)
        gzip -9n -c "$prefix/$file" | cmp -s - "$unpacked/$file.gz" ||
          fail "the package's $file.gz is not the installed page compressed with gzip -9n" ;;
      *) cmp -s "$prefix/$file" "$unpacked/$file" || fail "the package's $file differs" ;;
    esac
  done

  copyright="$unpacked/share/doc/veldran/copyright"
  if [[ "$(head -n 1 "$copyright")" == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] &&
    grep -qxF "Copyright: 2026 The VELDRAN developers" "$copyright" &&
    diff <(sed -n '/^Permission is hereby granted/,$p' LICENSE) \
      <(sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ //; s/^\.$//') >/dev/null; then
    pass "share/doc/veldran/copyright: Debian's format, with the licence of LICENSE"
  else
    fail "share/doc/veldran/copyright is not in Debian's format or its licence is not LICENSE's:"
    cat "$copyright" >&2
  fi
  gunzip -c "$unpacked/share/doc/veldran/changelog.gz" >"$work/changelog"
  if [[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" == "$version" ]]; then
    pass "share/doc/veldran/changelog.gz begins with version $version"
  else
    fail "share/doc/veldran/changelog.gz does not begin with version $version"
  fi

  [[ "$(dpkg-deb -f "$deb" Package)" == veldran ]] || fail "the package is not named veldran"
  [[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "the package is not in section games"
  [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not $version"
  [[ "$(dpkg-deb -f "$deb" Maintainer)" == "The VELDRAN developers <$MAINTAINER_EMAIL>" ]] ||
    fail "the package's maintainer is $(dpkg-deb -f "$deb" Maintainer)"
  [[ -z "$(dpkg-deb -f "$deb" Homepage)" ]] ||
    fail "the package names a home page, though none is configured"
  depends=$(dpkg-deb -f "$deb" Depends)
  for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 fonts-ipafont-gothic; do
    [[ ",$depends," == *[,\ ]"$package"[,\ ]* ]] || fail "the package does not depend on $package"
  done
  echo "Depends: $depends"

  # Lintian as Debian's archive runs it, and more: errors and warnings fail,
  # the informational and pedantic tags are only shown.
  lintian_status=0
  lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
  grep -v '^running with root privileges' "$work/lintian" || true
  case $lintian_status in
    0) pass "lintian: no error and no warning" ;;
    2) fail "lintian reports errors or warnings on $(basename "$deb")" ;;
    *) fail "lintian did not run (status $lintian_status)" ;;
  esac

  check_hardening "$unpacked/games/veldran" "the package's usr/games/veldran"
  if readelf -SW "$unpacked/games/veldran" | grep -qF ' .comment '; then
    fail "the packaged executable keeps its .comment section"
  fi

  # No made-up contact or place in anything the package installs, nor in its
  # control fields.
  # grep finds nothing when all is well: that is no failure of the pipeline.
  placeholders=$({
    dpkg-deb -I "$deb" | { grep -oE '[^ <>]*\bexample\b[^ <>]*' || true; } |
      sed 's/^/control: /'
    { grep -raoE '[^ <>"]*\bexample\b[^ <>"]*' "$work/unpacked" || true; } |
      sed "s|^$work/unpacked/||"
  } | sort -u)
  if [[ -z "$placeholders" ]]; then
    pass "no placeholder address in the package"
  else
    fail "placeholders in the package:"
    printf '%s\n' "$placeholders" >&2
  fi
fi

if ((failures > 0)); then
  echo "check-desktop: $failures failure(s)" >&2
  exit 1
fi
echo "check-desktop: all good"
