#!/usr/bin/env bash
# The Debian package this build makes, checked as a packager and a user's
# system would see it, without installing it: built with CPack from the
# build folder, its control fields and dependencies resolved by apt, unpacked
# with dpkg -x into OUT/root, its files, search paths, menu entry and
# software-centre entry checked, and its launcher run against a stand-in
# program. The installed program itself is started from OUT/root by
# installed_test.cpp, which runs after this.
#   package_test.sh BUILD OUT
set -uo pipefail
build="$1" out="$2"
status=0
fail() { echo "FAIL: $*"; status=1; }
skip() { echo "[  SKIPPED ] $*"; exit 0; }

for tool in cpack dpkg-deb dpkg-shlibdeps file readelf ldd desktop-file-validate appstreamcli apt-get lintian; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup --test installs it)"
done
program="$build/Kretsora/kretsora3d"
[ -x "$program" ] || skip "the program is not built"

# runpath FILE: the file's RUNPATH (or old-style RPATH), empty if none.
runpath() { readelf -d "$1" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p'; }

echo "== the run folder"
[ "$(runpath "$program")" = '$ORIGIN' ] || fail "the run folder's program searches '$(runpath "$program")', not \$ORIGIN alone"
[ -z "$(runpath "$build/Kretsora/libstate3d.so")" ] || fail "the run folder's engine has a search path: $(runpath "$build/Kretsora/libstate3d.so")"

echo "== the package"
rm -rf "$out" && mkdir -p "$out"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  fail "cpack could not make the package"
  exit 1
fi
debs=("$out"/kretsora3d_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "not exactly one kretsora3d_*.deb in $out"; exit 1; }
deb="${debs[0]}"
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kretsora3d ] || fail "package name $(field Package)"
depends="$(field Depends)"
for needed in libqt6widgets6 libqt6opengl6 libgl1-mesa-dri fonts-liberation; do
  grep -qw "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# What a user's `apt install ./kretsora3d_*.deb` would do, only simulated.
apt-get install --simulate "$deb" >"$out/apt.log" 2>&1 || { cat "$out/apt.log"; fail "apt cannot install the package"; }

root="$out/root"
dpkg -x "$deb" "$root" || { fail "dpkg -x failed"; exit 1; }
usr="$root/usr"

echo "== its files"
for f in bin/kretsora3d libexec/kretsora3d; do [ -x "$usr/$f" ] || fail "$f is missing or cannot run"; done
# The engine in a folder of its own under lib/ (lib/<architecture>/kretsora3d on Debian).
engine_dir="$(cd "$usr" && find lib -name libstate3d.so -printf '%h\n')"
[ "$(wc -w <<<"$engine_dir")" -eq 1 ] && [ "$(basename "$engine_dir")" = kretsora3d ] ||
  fail "not one engine in lib/*/kretsora3d: '$engine_dir'"
for f in share/kretsora3d/3DKretsora.wld share/kretsora3d/3DKretsorasmall.wld share/applications/kretsora3d.desktop \
         share/doc/kretsora3d/README.md share/doc/kretsora3d/copyright share/doc/kretsora3d/changelog.gz \
         share/man/man1/kretsora3d.1.gz; do
  [ -s "$usr/$f" ] || fail "$f is missing or empty"
done
[ "$(find "$usr/share/kretsora3d/Bitmaps" -name '*.png' | wc -l)" -gt 0 ] || fail "share/kretsora3d/Bitmaps has no maps"
# Every map either world names is there.
for world in "$usr"/share/kretsora3d/*.wld; do
  for map in $(grep -o '[A-Za-z0-9_]*\.png' "$world" | sort -u); do
    [ -s "$usr/share/kretsora3d/Bitmaps/$map" ] || fail "$(basename "$world") names $map, which the package lacks"
  done
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/kretsora3d.png"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon: $(file "$icon")"
done
if grep -rlF "$build" "$root" >"$out/build-paths.txt"; then
  fail "files name the build folder: $(tr '\n' ' ' <"$out/build-paths.txt")"
fi

echo "== lintian"
# Debian's own checks of a package, warnings included. (As root it says
# so on stderr; that is no finding.)
lintian --tag-display-limit 0 --fail-on warning,error "$deb" >"$out/lintian.log" 2>&1 ||
  { cat "$out/lintian.log"; fail "lintian finds fault with the package"; }

echo "== the copyright file"
copyright="$usr/share/doc/kretsora3d/copyright"
# Its Files: patterns, one a line (a field's continuation lines included).
patterns="$(awk '/^Files:/ { files = 1; sub(/^Files:/, "") } /^[^ ]/ && !/^Files:/ { files = 0 }
                 files { for (i = 1; i <= NF; ++i) print $i }' "$copyright")"
# Every shipped map, star file and icon has an entry of its own (the
# catch-all "*" is the program's own code and does not count) ...
while IFS= read -r file; do
  named=0
  while IFS= read -r pattern; do
    # shellcheck disable=SC2053  # the pattern is a glob, as the format's are
    [ "$pattern" != "*" ] && [[ "$file" == $pattern ]] && { named=1; break; }
  done <<<"$patterns"
  [ $named -eq 1 ] || fail "the copyright file has no entry for $file"
done < <(cd "$root" && find usr/share/kretsora3d/Bitmaps usr/share/icons -type f | sort)
# ... and no entry names a file the package does not have.
while IFS= read -r pattern; do
  [ "$pattern" = "*" ] && continue
  # shellcheck disable=SC2086  # expanded as a glob on purpose
  matches=$(cd "$root" && compgen -G "$pattern" | wc -l)
  [ "$matches" -gt 0 ] || fail "the copyright file names $pattern, which the package lacks"
done <<<"$patterns"
# The pictures built into the program, by their resource paths, are the ones it carries.
built_in="$(sed -n 's|.*<file>\(.*\)</file>.*|:/pictures/\1|p' "$build/pictures/pictures.qrc" | sort)"
listed="$(grep -o ':/pictures/[A-Za-z0-9_.-]*' "$copyright" | sort)"
[ -n "$built_in" ] || fail "no list of the program's pictures in $build/pictures/pictures.qrc"
[ "$built_in" = "$listed" ] ||
  fail "the copyright file's built-in pictures differ from the program's: $(diff <(echo "$built_in") <(echo "$listed") | grep '^[<>]' | tr '\n' ' ')"
# Each licence a file is under has its text: a paragraph of its own, its
# name followed by indented lines.
for licence in $(sed -n 's/^License: *\([^ ]*\)$/\1/p' "$copyright" | sort -u); do
  awk -v l="$licence" '$0 == "License: " l { getline; if ($0 ~ /^ /) found = 1 } END { exit !found }' "$copyright" ||
    fail "the copyright file has no text for the licence $licence"
done
grep -qx "  <project_license>GPL-3.0-or-later</project_license>" "$usr"/share/metainfo/*.metainfo.xml ||
  fail "the software-centre entry does not name the licence"

echo "== the version"
# The package's version is the project's; the manual page and the
# software-centre entry are made with it, and the changelog, written by
# hand, must have an entry for it.
version="$(field Version)"
zcat "$usr/share/man/man1/kretsora3d.1.gz" | head -1 | grep -qF "\"Kretsora i 3D $version\"" ||
  fail "the manual page does not name version $version: $(zcat "$usr/share/man/man1/kretsora3d.1.gz" | head -1)"
grep -qF "<release version=\"$version\"" "$usr"/share/metainfo/*.metainfo.xml ||
  fail "the software-centre entry has no release $version"
zcat "$usr/share/doc/kretsora3d/changelog.gz" | head -1 | grep -qF "kretsora3d ($version) " ||
  fail "the changelog's newest entry is not version $version: $(zcat "$usr/share/doc/kretsora3d/changelog.gz" | head -1)"

echo "== search paths"
# Only the program has one, from its own place to its engine; no shipped
# file searches anywhere else.
while IFS= read -r elf; do
  path="$(runpath "$elf")"
  case "${elf#"$usr"/}" in
    libexec/kretsora3d) [ "$path" = "\$ORIGIN/../$engine_dir" ] || fail "the program searches '$path'" ;;
    *) [ -z "$path" ] || fail "${elf#"$usr"/} searches '$path'" ;;
  esac
done < <(find "$usr" -type f -exec file {} + | sed -n 's/^\([^:]*\): *ELF.*/\1/p')
engine="$(ldd "$usr/libexec/kretsora3d" | sed -n 's/^[[:space:]]*libstate3d\.so => \([^ ]*\) .*/\1/p')"
[ "$(readlink -f "$engine")" = "$(readlink -f "$usr/$engine_dir/libstate3d.so")" ] || fail "the program loads its engine from '$engine'"
# The program copied away from its engine finds none: nothing to load it
# from in a build folder or the working directory.
mkdir -p "$out/alone" && cp "$usr/libexec/kretsora3d" "$out/alone/"
# (ldd's whole answer is taken first: grep -q stops reading at its match,
# and under pipefail the SIGPIPE that ldd then gets would fail the check.)
alone="$(cd "$build/Kretsora" && ldd "$out/alone/kretsora3d")"
grep -q "libstate3d.so => not found" <<<"$alone" ||
  fail "a copied program still finds an engine: $(grep state3d <<<"$alone")"

echo "== menu entry and software centre"
desktop-file-validate "$usr/share/applications/kretsora3d.desktop" | grep -v "hint:" && fail "the desktop file is not valid"
desktop-file-validate "$usr/share/applications/kretsora3d.desktop" >/dev/null || fail "desktop-file-validate failed"
grep -qx 'Categories=Education;Science;Astronomy;' "$usr/share/applications/kretsora3d.desktop" || fail "menu categories"
for key in 'Name' 'Name\[sv\]' 'Comment' 'Comment\[sv\]'; do
  grep -q "^$key=" "$usr/share/applications/kretsora3d.desktop" || fail "the desktop file has no $key"
done
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli does not pass ${metainfo[0]##*/}"
grep -q "<screenshot type=\"default\">" "${metainfo[0]}" || fail "the software-centre entry has no screenshot"

echo "== the launcher"
# The packaged launcher in a copy of the tree whose program is a stand-in
# that tells where it was started and with what.
fake="$out/fake/usr"
mkdir -p "$fake/bin" "$fake/libexec" "$fake/share/kretsora3d" "$fake/share/doc/kretsora3d"
cp "$usr/bin/kretsora3d" "$fake/bin/"
printf '#!/bin/sh\npwd -P > "$WHERE"\necho "$@" >> "$WHERE"\n' >"$fake/libexec/kretsora3d"
chmod +x "$fake/libexec/kretsora3d"
for f in 3DKretsora.wld 3DKretsorasmall.wld Bitmaps; do ln -s "$usr/share/kretsora3d/$f" "$fake/share/kretsora3d/$f"; done
touch "$fake/share/doc/kretsora3d/README.md"
data="$(readlink -f "$fake/share/kretsora3d")"

# launch HOME XDG_DATA_HOME: runs the launcher from another folder, as a menu does.
mkdir -p "$out/elsewhere"
launch() {
  (cd "$out/elsewhere" && env -u XDG_DATA_HOME HOME="$1" ${2:+XDG_DATA_HOME="$2"} WHERE="$out/where" \
    DISPLAY=:stand-in "$fake/bin/kretsora3d" -x)
}
home="$out/home"
mkdir -p "$home"
launch "$home" "" || fail "the launcher failed"
user="$home/.local/share/kretsora3d"
[ "$(head -1 "$out/where" 2>/dev/null)" = "$(readlink -f "$user" 2>/dev/null)" ] ||
  fail "the program was started in '$(head -1 "$out/where" 2>/dev/null)', not in $user"
[ "$(sed -n 2p "$out/where")" = "-x" ] || fail "the launcher did not pass its arguments on"
for f in 3DKretsora.wld 3DKretsorasmall.wld Bitmaps; do
  [ "$(readlink "$user/$f")" = "$data/$f" ] || fail "$user/$f is not a link to the installed $f"
done
[ -L "$user/README.md" ] || fail "no README.md in the user's folder for the help to point to"
# The user's own world is kept; a link left by an earlier install is renewed.
rm "$user/3DKretsorasmall.wld" && echo "the user's own" >"$user/3DKretsorasmall.wld"
ln -sfn /nonexistent/Bitmaps "$user/Bitmaps"
launch "$home" "" || fail "the launcher failed a second time"
[ "$(cat "$user/3DKretsorasmall.wld")" = "the user's own" ] || fail "the user's own world file was replaced"
[ "$(readlink "$user/Bitmaps")" = "$data/Bitmaps" ] || fail "a stale Bitmaps link was not renewed"
# XDG_DATA_HOME moves the folder; a relative one does not count.
launch "$home" "$out/xdg" || fail "the launcher failed with XDG_DATA_HOME"
[ "$(head -1 "$out/where")" = "$(readlink -f "$out/xdg/kretsora3d")" ] || fail "XDG_DATA_HOME was not followed"
launch "$home" "relative/data" || fail "the launcher failed with a relative XDG_DATA_HOME"
[ "$(head -1 "$out/where")" = "$(readlink -f "$user")" ] || fail "a relative XDG_DATA_HOME was followed"
[ ! -e "$out/elsewhere/relative" ] || fail "a relative XDG_DATA_HOME made a folder"

echo "== the launcher's options"
# --help and --version are answered by the launcher itself: without a
# display, without making the user's folder, without starting the program.
# The installed launcher first, with its real program behind it (which
# without a display would abort), then the one before the stand-in.
for launcher in "$usr/bin/kretsora3d" "$fake/bin/kretsora3d"; do
  for option in --version --help -h; do
    rm -rf "$out/where" "$out/home-options" && mkdir -p "$out/home-options"
    answer="$(cd "$out/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$out/home-options" \
      WHERE="$out/where" "$launcher" "$option" 2>&1)" || fail "$launcher $option failed: $answer"
    case "$option" in
      --version) [ "$answer" = "kretsora3d (Kretsora i 3D) $version" ] || fail "$launcher --version says '$answer'" ;;
      *) grep -q "^Usage: kretsora3d \[--help | --version\]" <<<"$answer" || fail "$launcher $option says '$answer'" ;;
    esac
    [ ! -e "$out/where" ] || fail "$launcher $option started the program"
    [ -z "$(ls -A "$out/home-options")" ] || fail "$launcher $option made files in the home folder"
  done
done

echo "== the launcher without a display"
# Without DISPLAY, WAYLAND_DISPLAY or a compositor's socket the launcher says
# why and ends, where the toolkit would abort; it makes no folder.
# (A folder of its own under /tmp: a socket's path may be at most 107 bytes.)
runtime="$(mktemp -d)"
rm -rf "$out/where" "$out/home-options" && mkdir -p "$out/home-options"
answer="$(cd "$out/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME \
  HOME="$out/home-options" XDG_RUNTIME_DIR="$runtime" WHERE="$out/where" "$fake/bin/kretsora3d" 2>&1)"
code=$?
[ $code -eq 1 ] || fail "without a display the launcher ended with $code, not 1"
grep -q "^kretsora3d: no display to show the window on" <<<"$answer" || fail "without a display the launcher says '$answer'"
[ ! -e "$out/where" ] || fail "without a display the launcher started the program"
[ -z "$(ls -A "$out/home-options")" ] || fail "without a display the launcher made files in the home folder"
# A compositor's usual socket is a display: Qt finds it by itself.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$runtime/wayland-0"
(cd "$out/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME \
  HOME="$out/home-options" XDG_RUNTIME_DIR="$runtime" WHERE="$out/where" "$fake/bin/kretsora3d") ||
  fail "with a compositor's socket and no WAYLAND_DISPLAY the launcher did not start the program"
[ -e "$out/where" ] || fail "with a compositor's socket the program was not started"
rm -rf "$runtime"

[ $status -eq 0 ] && echo "all package checks passed"
exit $status
