"""Checks the installed game as a desktop sees it.

Builds a Release copy, runs `cmake --install` into a throw-away prefix,
validates the desktop entry and the AppStream metadata, checks every installed
file (icons with their pixel sizes and the committed icons against what
tools/draw_icon draws now, the manual page rendered without warnings) and packs
the same build with `cpack -G DEB`, whose package must hold the same files in
Debian's places, pass lintian without an error or a warning, and hold an
executable with the hardening of a Debian package (PIE, RELRO, BIND_NOW, stack
protector, fortified calls). Each check is a row of a table (what is checked,
how, what is expected), run on the tests' harness; every failure is reported
and the exit status is 1 if there was one.

  scripts/check-desktop.sh        (BUILD_DIR=build-desktop, JOBS=2)

Lintian wants an address with the maintainer's name, and the project has none
to give yet: unless VELDRAN_MAINTAINER_EMAIL is set, the throw-away package
names a stand-in in the reserved .invalid domain, which no package anyone
installs ever carries.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

import veldran_harness as vh
from veldran_harness import Row, command_output, succeeded

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
APP_ID = "org.veldran.Veldran"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# What `cmake --install` puts in a prefix, and nothing else.
INSTALLED = [
    "bin/veldran",
    "share/veldran/block.bmp",
    "share/applications/%s.desktop" % APP_ID,
    "share/metainfo/%s.metainfo.xml" % APP_ID,
    "share/man/man6/veldran.6",
] + ["share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID) for size in ICON_SIZES]
# Where the package holds an installed file, when not in the same place under
# /usr; the package adds its copyright and changelog.
PACKED_AS = {"bin/veldran": "games/veldran",
             "share/man/man6/veldran.6": "share/man/man6/veldran.6.gz"}
PACKAGE_ONLY = ["share/doc/veldran/copyright", "share/doc/veldran/changelog.gz"]
# The fields the menus, the launcher and the window matching rely on.
DESKTOP_LINES = ["Name=VELDRAN", "Exec=veldran", "Icon=" + APP_ID, "Categories=Game;LogicGame;",
                 "StartupWMClass=veldran"]
MAN_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "CONTROLS", "FILES", "ENVIRONMENT",
                "EXIT STATUS", "AUTHORS", "COPYRIGHT"]
MAN_OPTIONS = ["--scale", "--lang", "--mute", "--help", "--version"]
DEPENDS_ON = ["libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1", "fonts-ipafont-gothic"]
# The home page and the screenshot folder a publisher may name: stand-ins in
# the reserved .invalid domain.
LINKED_HOMEPAGE = "https://veldran.invalid/"
LINKED_SCREENSHOTS = "https://veldran.invalid/screenshots/"
COPYRIGHT_FORMAT = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def output(*words, **how):
    """What a command prints on standard output; it must succeed."""
    return subprocess.run(list(words), check=True, stdout=subprocess.PIPE, text=True,
                          **how).stdout


def files_under(folder):
    """Every file and link under `folder`, by its path relative to it."""
    found = set()
    for top, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), folder))
    return found


# --- the executable's hardening -----------------------------------------------

def fortified_calls(exe):
    """The libc functions that check their buffers (__*_chk, from
    _FORTIFY_SOURCE) that `exe` calls, the stack protector's aside."""
    names = set(re.findall(r"\b__[a-z0-9_]+_chk\b", output("nm", "-D", exe)))
    return sorted(names - {"__stack_chk_fail"})


def hardening_rows(exe, label):
    """The executable's hardening, as a Debian package's: a position-independent
    executable, relocations read-only (RELRO) and resolved at start
    (BIND_NOW), the stack protector, and fortified calls."""
    return [
        Row(label + ": a position-independent executable",
            lambda: (re.search(r"Type: +DYN", output("readelf", "-hW", exe)) is not None
                     and re.search(r"FLAGS_1.*\bPIE\b", output("readelf", "-dW", exe)) is not None),
            True),
        Row(label + ": read-only relocations (RELRO)",
            lambda: re.search(r"\bGNU_RELRO\b", output("readelf", "-lW", exe)) is not None, True),
        Row(label + ": immediate binding (BIND_NOW, linked with -z now)",
            lambda: re.search(r"\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b",
                              output("readelf", "-dW", exe)) is not None, True),
        Row(label + ": the stack protector (calls __stack_chk_fail)",
            lambda: re.search(r" U __stack_chk_fail\b", output("nm", "-D", exe)) is not None, True),
        Row(label + ": fortified libc calls (__*_chk, from _FORTIFY_SOURCE)",
            lambda: fortified_calls(exe), bool),
    ]


# --- the build, the prefix and the package ------------------------------------

class Build:
    """A Release build configured for the check, installed into a prefix of
    its own and packed; its places and the facts the rows compare against."""

    def __init__(self, work, build_dir, jobs, email):
        self.work = work
        self.dir = build_dir
        self.email = email
        # The home page and the screenshots, where whoever publishes the game
        # names them: the metadata must stay valid with them in. The build
        # below is configured without them, as by default.
        self.configure("-DVELDRAN_HOMEPAGE_URL=" + LINKED_HOMEPAGE,
                       "-DVELDRAN_SCREENSHOT_BASE_URL=" + LINKED_SCREENSHOTS)
        self.linked_metainfo = os.path.join(work, "linked.metainfo.xml")
        shutil.copy(os.path.join(build_dir, "packaging", APP_ID + ".metainfo.xml"),
                    self.linked_metainfo)
        found = re.search(r'^set\(CPACK_PACKAGE_HOMEPAGE_URL "(.*)"\)$',
                          read_text(os.path.join(build_dir, "CPackConfig.cmake")), re.M)
        self.linked_homepage = found.group(1) if found else None
        self.configure("-DVELDRAN_HOMEPAGE_URL=", "-DVELDRAN_SCREENSHOT_BASE_URL=")
        subprocess.run(["cmake", "--build", build_dir, "-j%d" % jobs], check=True)
        # A prefix that is not the configured one: nothing may depend on where
        # the build meant to install.
        self.prefix = os.path.join(work, "some", "other", "prefix")
        subprocess.run(["cmake", "--install", build_dir, "--prefix", self.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        cache = read_text(os.path.join(build_dir, "CMakeCache.txt"))
        self.configured_prefix = re.search(r"^CMAKE_INSTALL_PREFIX:PATH=(.*)$", cache,
                                           re.M).group(1)
        self.version = re.search(r"^project\(veldran VERSION ([0-9.]+)",
                                 read_text(os.path.join(ROOT, "CMakeLists.txt")), re.M).group(1)
        self.metainfo = self.installed("share/metainfo/%s.metainfo.xml" % APP_ID)
        found = re.search(r'<release version="%s" date="([0-9-]*)"' % re.escape(self.version),
                          read_text(self.metainfo))
        self.release_date = found.group(1) if found else ""
        self.icons = os.path.join(work, "icons")
        os.makedirs(self.icons)
        subprocess.run([os.path.join(build_dir, "tools", "draw_icon"), self.icons], check=True)

    def configure(self, *definitions):
        subprocess.run(["cmake", "--preset", "release", "-S", ROOT, "-B", self.dir,
                        "-DVELDRAN_MAINTAINER_EMAIL=" + self.email, *definitions],
                       check=True, stdout=subprocess.DEVNULL)

    def installed(self, path):
        return os.path.join(self.prefix, path)

    def pack(self):
        """The Debian package from the same build, unpacked; its path, or None
        when cpack made none."""
        packages = os.path.join(self.work, "package")
        subprocess.run(["cpack", "-G", "DEB", "-B", packages], cwd=self.dir, check=True,
                       stdout=subprocess.DEVNULL)
        debs = sorted(name for name in os.listdir(packages)
                      if name.startswith("veldran_") and name.endswith(".deb"))
        if not debs:
            return None
        self.deb = os.path.join(packages, debs[0])
        self.unpacked = os.path.join(self.work, "unpacked")
        subprocess.run(["dpkg-deb", "-x", self.deb, self.unpacked], check=True)
        return self.deb

    def packed(self, path):
        return os.path.join(self.unpacked, "usr", path)

    def field(self, name):
        return output("dpkg-deb", "-f", self.deb, name).strip()


# --- what is installed ------------------------------------------------------------

def tied_to_a_place(build):
    """Installed files that name the source or build folder or the configured
    prefix, and whether the executable carries a library search path. The one
    exception is the configured data folder in the executable: the game looks
    there last, after the data folder found beside its own executable (the
    end-to-end test installed_layout runs the game from a prefix of its own)."""
    tied = []
    for path in sorted(files_under(build.prefix)):
        data = read_bytes(build.installed(path))
        if ROOT.encode() in data or (build.configured_prefix.encode() in data
                                     and path != "bin/veldran"):
            tied.append(path)
    if re.search(r"RPATH|RUNPATH", output("readelf", "-d", build.installed("bin/veldran"))):
        tied.append("bin/veldran has an RPATH or RUNPATH")
    return tied


def is_elf_executable(path):
    return os.access(path, os.X_OK) and read_bytes(path)[:4] == b"\x7fELF"


def lines_of(path):
    return read_text(path).splitlines()


def icon_problem(size, installed, drawn):
    """What is wrong with the installed icon of `size`, or None: a sound
    8-bit RGBA PNG of its size, its corners clear and the board opaque, and
    the same pixels as tools/draw_icon draws from the current source."""
    width, height, channels, rows = vh.read_png(installed)
    if (width, height, channels) != (size, size, 4):
        return "%d x %d pixels of %d channels" % (width, height, channels)
    if {row[x] for row in rows for x in range(3, len(row), 4)} != {0, 255}:
        return "the corners should be clear and the board opaque"
    if vh.read_png(drawn)[3] != rows:
        return "differs from what tools/draw_icon draws now; run it again"
    return None


def man_warnings(page):
    """What groff and man say while they render the page; nothing is right."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    groff = command_output("groff", "-man", "-Tutf8", "-ww", "-z", page, env=env).stdout
    man = subprocess.run(["man", "--warnings", "-l", page], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr
    return (groff + man).strip()


def install_rows(build):
    desktop = build.installed("share/applications/%s.desktop" % APP_ID)
    metainfo = build.metainfo
    page = build.installed("share/man/man6/veldran.6")
    version, date = build.version, build.release_date
    linked = build.linked_metainfo
    rows = [
        Row("cmake --install puts exactly the %d expected files in place" % len(INSTALLED),
            lambda: files_under(build.prefix), set(INSTALLED)),
        Row("bin/veldran is an executable ELF file",
            lambda: is_elf_executable(build.installed("bin/veldran")), True),
        Row("nothing installed depends on where the build or the configured prefix is",
            lambda: tied_to_a_place(build), []),
    ]
    rows += hardening_rows(build.installed("bin/veldran"), "the installed bin/veldran")
    rows += [
        Row("share/veldran/block.bmp is the tile sheet",
            lambda: read_bytes(build.installed("share/veldran/block.bmp"))
            == read_bytes(os.path.join(ROOT, "assets", "block.bmp")), True),
        Row("desktop-file-validate %s.desktop" % APP_ID,
            lambda: command_output("desktop-file-validate", desktop), succeeded),
        Row("%s.desktop has the lines %s" % (APP_ID, ", ".join(DESKTOP_LINES)),
            lambda: [line for line in DESKTOP_LINES if line not in lines_of(desktop)], []),
        Row("%s.desktop has an English and a Japanese Comment" % APP_ID,
            lambda: [key for key in ("Comment=", "Comment[ja]=")
                     if not any(line.startswith(key) for line in lines_of(desktop))], []),
        Row("appstreamcli validate --no-net %s.metainfo.xml" % APP_ID,
            lambda: command_output("appstreamcli", "validate", "--no-net", metainfo), succeeded),
        # The metadata as a whole tree: the launchable names the installed
        # desktop entry, the icon is found in the theme.
        Row("appstreamcli validate-tree --no-net on the installed tree",
            lambda: command_output("appstreamcli", "validate-tree", "--no-net", build.prefix),
            succeeded),
        Row("%s.metainfo.xml has a dated release entry for version %s" % (APP_ID, version),
            lambda: date, lambda found: re.fullmatch(r"[0-9]{4}-[0-9]{2}-[0-9]{2}", found)),
        Row("%s.metainfo.xml names MIT as the project's licence" % APP_ID,
            lambda: "  <project_license>MIT</project_license>" in lines_of(metainfo), True),
        # Without a home page or screenshots configured, none is named.
        Row("%s.metainfo.xml names no home page and no screenshots, none being configured"
            % APP_ID, lambda: re.findall(r"<url|<screenshot", read_text(metainfo)), []),
        # With them, they are where they belong and the metadata stays valid.
        Row("a configured home page and screenshot folder keep the metadata valid",
            lambda: command_output("appstreamcli", "validate", "--no-net", linked), succeeded),
        Row("a configured home page and screenshot folder reach the metadata and the package",
            lambda: ('<url type="homepage">%s</url>' % LINKED_HOMEPAGE in read_text(linked),
                     sum(">" + LINKED_SCREENSHOTS in line for line in lines_of(linked)),
                     build.linked_homepage),
            (True, 2, LINKED_HOMEPAGE)),
    ]
    # Every icon a sound PNG of its size, and the committed artwork the same
    # pixels as tools/draw_icon draws from the current source.
    for size in ICON_SIZES:
        rows.append(Row(
            "the %d x %d icon" % (size, size),
            lambda size=size: icon_problem(
                size, build.installed("share/icons/hicolor/%dx%d/apps/%s.png"
                                      % (size, size, APP_ID)),
                os.path.join(build.icons, "veldran-%d.png" % size)),
            None))
    # The manual page: the sections a reader looks for, no formatter warnings,
    # and a NAME line that whatis and apropos can index.
    rows += [
        Row("veldran.6 has the sections " + ", ".join(MAN_SECTIONS),
            lambda: [s for s in MAN_SECTIONS
                     if not any(re.fullmatch(r'\.SH "?%s"?' % s, line)
                                for line in lines_of(page))], []),
        Row("veldran.6 describes " + ", ".join(MAN_OPTIONS),
            lambda: [o for o in MAN_OPTIONS if o.replace("-", "\\-") not in read_text(page)], []),
        # The page's title line names this version and the release's date.
        Row("veldran.6 is the page of version %s of %s" % (version, date),
            lambda: [line for line in lines_of(page) if line.startswith(".TH")],
            ['.TH VELDRAN 6 %s "VELDRAN %s" "Games Manual"' % (date, version)]),
        Row("veldran.6 renders without warnings", lambda: man_warnings(page), ""),
        Row("veldran.6 has a NAME line for whatis",
            lambda: '"veldran - ' in output("lexgrog", page), True),
    ]
    return rows


# --- what is packed ------------------------------------------------------------

def packed_files(build):
    """The files (not folders) in the package, by their paths."""
    listing = output("dpkg-deb", "-c", build.deb).splitlines()
    return {line.split()[-1] for line in listing if line and not line.startswith("d")}


def differing_packed_files(build):
    """The installed files whose packed copy is not the same: the executable
    is stripped, the manual page compressed as Debian's tools do it (gzip
    -9n, the same bytes every time)."""
    differing = []
    for path in INSTALLED:
        if path == "bin/veldran":
            continue
        installed = read_bytes(build.installed(path))
        packed = read_bytes(build.packed(PACKED_AS.get(path, path)))
        if path.endswith(".6"):
            compressed = output_bytes("gzip", "-9n", "-c", build.installed(path))
            if compressed != packed:
                differing.append(path + ".gz is not the installed page compressed with gzip -9n")
        elif installed != packed:
            differing.append(path)
    return differing


def output_bytes(*words):
    return subprocess.run(list(words), check=True, stdout=subprocess.PIPE).stdout


def licence_after_the_grant(lines, indent=""):
    """The licence's text from its grant of permission on, as LICENSE words it
    (Debian's format indents it by a space and marks empty lines with .)."""
    start = next((i for i, line in enumerate(lines)
                  if line.startswith(indent + "Permission is hereby granted")), len(lines))
    text = []
    for line in lines[start:]:
        line = line[len(indent):] if line.startswith(indent) else line
        text.append("" if line == "." else line)
    return text


def copyright_is_debians(build):
    lines = lines_of(build.packed("share/doc/veldran/copyright"))
    licence = lines_of(os.path.join(ROOT, "LICENSE"))
    return (bool(lines) and lines[0] == COPYRIGHT_FORMAT
            and "Copyright: 2026 The VELDRAN developers" in lines
            and licence_after_the_grant(lines, " ") == licence_after_the_grant(licence))


def changelog_version(build):
    changelog = os.path.join(build.work, "changelog")
    with gzip.open(build.packed("share/doc/veldran/changelog.gz")) as packed, \
            open(changelog, "wb") as plain:
        plain.write(packed.read())
    return output("dpkg-parsechangelog", "-l", changelog, "-S", "Version").strip()


def missing_dependencies(build):
    depends = build.field("Depends")
    print("Depends: " + depends)
    return [p for p in DEPENDS_ON if not re.search(r"[, ]%s[, ]" % re.escape(p),
                                                   ",%s," % depends)]


def lintian(build):
    """Lintian as Debian's archive runs it, and more: errors and warnings
    fail, the informational and pedantic tags are only shown. Its status:
    0 clean, 2 errors or warnings, anything else when it did not run."""
    said = command_output("lintian", "--fail-on", "error,warning", "--display-info",
                          "--pedantic", build.deb)
    for line in said.stdout.splitlines():
        if not line.startswith("running with root privileges"):
            print(line)
    return said.returncode


def lintian_verdict(status):
    return {0: "clean", 2: "errors or warnings"}.get(status, "did not run (status %d)" % status)


def placeholders(build):
    """Made-up contacts or places (example.org and the like) in the control
    fields or in anything the package installs."""
    word = rb"\bexample\b"
    control = output_bytes("dpkg-deb", "-I", build.deb)
    found = {b"control: " + m for m in re.findall(rb"[^ <>\n]*" + word + rb"[^ <>\n]*", control)}
    for path in files_under(build.unpacked):
        for m in re.findall(rb'[^ <>"\n]*' + word + rb'[^ <>"\n]*',
                            read_bytes(os.path.join(build.unpacked, path))):
            found.add(path.encode() + b": " + m)
    return sorted(m.decode("utf-8", "replace") for m in found)


def package_rows(build):
    version = build.version
    wanted = {"./usr/" + PACKED_AS.get(path, path) for path in INSTALLED + PACKAGE_ONLY}
    rows = [
        Row("the package holds the installed files in Debian's places, and its copyright and "
            "changelog", lambda: packed_files(build), wanted),
        Row("the package's files are the installed ones",
            lambda: differing_packed_files(build), []),
        Row("share/doc/veldran/copyright: Debian's format, with the licence of LICENSE",
            lambda: copyright_is_debians(build), True),
        Row("share/doc/veldran/changelog.gz begins with version " + version,
            lambda: changelog_version(build), version),
        Row("the package is veldran %s in section games, by The VELDRAN developers <%s>, "
            "with no home page, none being configured" % (version, build.email),
            lambda: [build.field(name) for name in
                     ("Package", "Version", "Section", "Maintainer", "Homepage")],
            ["veldran", version, "games", "The VELDRAN developers <%s>" % build.email, ""]),
        Row("the package depends on " + ", ".join(DEPENDS_ON),
            lambda: missing_dependencies(build), []),
        Row("lintian: no error and no warning", lambda: lintian_verdict(lintian(build)), "clean"),
    ]
    rows += hardening_rows(build.packed("games/veldran"), "the package's usr/games/veldran")
    rows += [
        Row("the packaged executable has no .comment section",
            lambda: " .comment " in output("readelf", "-SW", build.packed("games/veldran")),
            False),
        Row("no placeholder address in the package", lambda: placeholders(build), []),
    ]
    return rows


def main():
    build_dir = os.environ.get("BUILD_DIR") or os.path.join(ROOT, "build-desktop")
    jobs = int(os.environ.get("JOBS") or 2)
    email = os.environ.get("VELDRAN_MAINTAINER_EMAIL") or "check-desktop@veldran.invalid"
    checklist = vh.Checklist("check-desktop")
    with tempfile.TemporaryDirectory(prefix="veldran-desktop-") as work:
        try:
            build = Build(work, os.path.abspath(build_dir), jobs, email)
            checklist.run(install_rows(build))
            if build.pack() is None:
                checklist.fail("cpack -G DEB made no veldran_*.deb")
            else:
                print("ok: cpack -G DEB made " + os.path.basename(build.deb))
                checklist.run(package_rows(build))
        except (subprocess.CalledProcessError, OSError) as e:
            checklist.fail("the build, install or packing", str(e))
    return checklist.close()


if __name__ == "__main__":
    sys.exit(main())
