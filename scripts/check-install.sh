#!/bin/sh
# Installs Tessivo from a release build into a temporary root and checks it as a user meets it:
# the layout and the install manifest, the desktop entry and metainfo, the two .debs (contents,
# dependencies against what their executables link, lintian), and that the installed program,
# from a prefix nobody may write, starts as an ordinary user under Xvfb and under a headless
# Weston and converts a clip into that user's video folder, as tessivo-cli does with no display.
# Usage: scripts/check-install.sh [--build-only] [BUILD_DIR]   (default build-release)
# --build-only configures and builds the release build (benchmarks included) and stops there.
set -eu
cd "$(dirname "$0")/.."
build_only=no
if [ "${1:-}" = --build-only ]; then
    build_only=yes
    shift
fi
build=${1:-build-release}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVO_TESTS=OFF -DTESSIVO_BENCH=ON >/dev/null
cmake --build "$build"
[ "$build_only" = yes ] && exit 0

work=$(mktemp -d /tmp/tessivo-install.XXXXXX)
app_pid=""
xvfb_pid=""
weston_pid=""
bus_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "check-install: $*" >&2; exit 1; }
chmod 755 "$work"

# 1. Install into a staging root, as a package build does.
root=$work/root
prefix=$root/usr
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
# The manifest lists every file and link the install made (without the staging root), so that
# the README's uninstall by it leaves only folders behind.
manifest=$build/install_manifest.txt
(cd "$root" && find . ! -type d | sed 's|^\.||' | sort) > "$work/installed"
sort "$manifest" > "$work/manifest"
diff "$work/installed" "$work/manifest" >&2 || fail "install_manifest.txt is not what the install made (< installed only, > listed only)"
cp -a "$root" "$work/uninstalled"
sed "s|^|$work/uninstalled|" "$manifest" | xargs -d '\n' rm -f
left=$(find "$work/uninstalled" ! -type d)
[ -z "$left" ] || fail "removing what install_manifest.txt lists leaves: $left"
rm -rf "$work/uninstalled"

# The staging root stands for the system's /usr: it gets the ffmpeg the ffmpeg package puts
# there, so that the relative wmaspi.dll link leads to it as it does once installed.
ln -s "$(command -v ffmpeg)" "$prefix/bin/ffmpeg"
app_id=io.github.tessivo.Tessivo
for f in bin/tessivo bin/tessivo-cli lib/tessivo/tessivo lib/tessivo/tessivo-cli lib/tessivo/tessivo-probe lib/tessivo/wmaspi.dll "lib/tessivo/Profiles/MP4 - H.264 + AAC.apf" \
         share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$app_id.svg share/icons/hicolor/48x48/apps/$app_id.png \
         share/icons/hicolor/256x256/apps/$app_id.png share/doc/tessivo/manual/index.html; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ "$(readlink "$prefix/bin/tessivo")" = ../lib/tessivo/tessivo ] || fail "bin/tessivo is not a link into lib/tessivo"
if [ -e "$prefix/bin/tessivo-probe" ] || [ -L "$prefix/bin/tessivo-probe" ]; then
    fail "the probe worker has a bin/ link; only the programs start it"
fi
[ "$(readlink "$prefix/bin/tessivo-cli")" = ../lib/tessivo/tessivo-cli ] || fail "bin/tessivo-cli is not a link into lib/tessivo"
[ "$(readlink -f "$prefix/lib/tessivo/wmaspi.dll")" = "$(readlink -f "$(command -v ffmpeg)")" ] ||
    fail "wmaspi.dll does not lead to ffmpeg"
case $(readlink "$prefix/lib/tessivo/wmaspi.dll") in
    /*) fail "wmaspi.dll is an absolute link; within /usr it must be relative" ;;
esac

# 2. What the desktop reads.
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

# 3. Two .debs: tessivo-cli (the tool, the probe worker, the transcoder link, the profiles) and
# tessivo (the window and what the desktop reads), which depends on the tool of its version.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
version=$(dpkg-deb -f "$(ls "$work"/deb/tessivo_*.deb)" Version)
cli_deb=$work/deb/tessivo-cli_${version}_amd64.deb
gui_deb=$work/deb/tessivo_${version}_amd64.deb
[ "$(ls "$work"/deb/*.deb | wc -l)" = 2 ] && [ -f "$cli_deb" ] && [ -f "$gui_deb" ] ||
    fail "cpack did not make exactly tessivo-cli and tessivo (an install rule without COMPONENT cli or gui?): $(ls "$work"/deb/*.deb)"
dpkg-deb -c "$cli_deb" > "$work/cli-contents"
dpkg-deb -c "$gui_deb" > "$work/gui-contents"
for f in ./usr/bin/tessivo-cli ./usr/lib/tessivo/tessivo-cli ./usr/lib/tessivo/tessivo-probe ./usr/lib/tessivo/wmaspi.dll \
         "./usr/lib/tessivo/Profiles/MP4 - H.264 + AAC.apf" ./usr/share/doc/tessivo-cli/copyright \
         ./usr/share/doc/tessivo-cli/changelog.Debian.gz ./usr/share/man/man1/tessivo-cli.1.gz \
         ./usr/share/bash-completion/completions/tessivo-cli; do
    grep -q " $f\( ->\|$\)" "$work/cli-contents" || fail "not in tessivo-cli: $f"
done
for f in ./usr/bin/tessivo ./usr/lib/tessivo/tessivo ./usr/share/doc/tessivo/manual/index.html \
         "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
         ./usr/share/doc/tessivo/copyright ./usr/share/doc/tessivo/changelog.Debian.gz ./usr/share/man/man1/tessivo.1.gz; do
    grep -q " $f\( ->\|$\)" "$work/gui-contents" || fail "not in tessivo: $f"
done
grep -q ' ./usr/bin/tessivo -> ../lib/tessivo/tessivo$' "$work/gui-contents" || fail "the .deb's bin/tessivo is no relative link"
grep -q ' ./usr/lib/tessivo/wmaspi.dll -> ../../bin/ffmpeg$' "$work/cli-contents" || fail "the .deb's wmaspi.dll is no relative link to ffmpeg"
# No file in both: dpkg would refuse to install the second package.
files_of() { awk '$1 !~ /^d/ { for (i = 0; i < 5; i++) sub(/^[^ ]+ +/, ""); sub(/ -> .*/, ""); print }' "$1" | sort; }
files_of "$work/cli-contents" > "$work/cli-files"
files_of "$work/gui-contents" > "$work/gui-files"
both=$(comm -12 "$work/cli-files" "$work/gui-files")
[ -z "$both" ] || fail "in both packages: $both"

depends_of() { dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed 's/([^)]*)//; s/^ *//; s/ *$//' | sort -u; }
depends_of "$cli_deb" > "$work/cli-depends"
depends_of "$gui_deb" > "$work/gui-depends"
grep -qx ffmpeg "$work/cli-depends" || fail "tessivo-cli does not depend on ffmpeg"
grep -qx tessivo-cli "$work/gui-depends" || fail "tessivo does not depend on tessivo-cli"
dpkg-deb -f "$gui_deb" Depends | grep -q "tessivo-cli (= $version)" || fail "tessivo depends on another version of tessivo-cli"
grep -qx qt6-wayland "$work/gui-depends" || fail "tessivo does not depend on qt6-wayland"
# Qt's own dialog buttons in the user's language.
dpkg-deb -f "$gui_deb" Recommends | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -qx qt6-translations-l10n ||
    fail "tessivo does not recommend qt6-translations-l10n"
# A server takes the tool without the window's libraries.
if grep -E '^(libqt6(gui|widgets|multimedia|multimediawidgets|dbus)6|libgstreamer|gstreamer1\.0-|qt6-wayland)' "$work/cli-depends" >&2; then
    fail "tessivo-cli depends on the window's packages"
fi
# Every library an executable links comes from a package its own package depends on.
needed_packages() {
    extracted=$work/extracted-$(basename "$1" .deb)
    dpkg-deb -x "$1" "$extracted"
    find "$extracted" -type f -perm -u+x | while read -r exe; do
        objdump -p "$exe" | awk '$1 == "NEEDED" { print $2 }'
    done | sort -u | while read -r soname; do
        path=$(ldconfig -p | awk -v so="$soname" '$1 == so && /x86-64/ { print $NF; exit }')
        owner=""
        for candidate in "$path" "$(readlink -f "$path")" "/usr$path"; do
            [ -n "$path" ] || break
            owner=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1)
            [ -z "$owner" ] || break
        done
        # Written as such, a library nobody owns fails the comparison below.
        echo "${owner:-"(no package has $soname)"}"
    done | sort -u
    rm -rf "$extracted"
}
for deb in "$cli_deb" "$gui_deb"; do
    name=$(dpkg-deb -f "$deb" Package)
    needed_packages "$deb" > "$work/$name-needed"
    grep -qx libc6 "$work/$name-needed" || fail "$name: its executables were not read; the check would pass anything"
    if [ "$name" = tessivo ]; then depends=$work/gui-depends; else depends=$work/cli-depends; fi
    missing=$(comm -23 "$work/$name-needed" "$depends")
    [ -z "$missing" ] || fail "$name links libraries of packages it does not depend on: $missing"
done

# lintian: no error and no warning on either package (overrides, each with its reason, ship in
# the packages themselves).
for deb in "$cli_deb" "$gui_deb"; do
    lintian --fail-on error,warning --display-level '>=warning' "$deb" >&2 ||
        fail "lintian finds errors or warnings in $(basename "$deb")"
done

# 4. The installed program, run by an ordinary user from a prefix that nobody may write.
chmod -R a-w "$root"
listing() { find "$root" -printf '%p %s %m %T@\n' | sort; }
listing > "$work/before"
user=65534
home=$work/home
mkdir -p "$home/Videos" "$home/.config" "$work/clips" "$work/runtime"
printf 'XDG_VIDEOS_DIR="%s/Videos"\n' "$home" > "$home/.config/user-dirs.dirs"
ffmpeg -v error -f lavfi -i testsrc=duration=2:size=320x240:rate=25 -f lavfi -i sine=duration=2 \
    -c:v libx264 -pix_fmt yuv420p -c:a aac "$work/clips/clip.mp4"
chown -R "$user:$user" "$home" "$work/runtime"
chmod 700 "$work/runtime"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -ac 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.2; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none LANG=C.UTF-8 \
    setpriv --reuid="$user" --regid="$user" --clear-groups \
    "$prefix/bin/tessivo" "$work/clips/clip.mp4" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 60); do
    window=$(xdotool search --onlyvisible --name '^Tessivo V' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log" >&2; fail "the program ended at start-up"; }
    sleep 0.5
done
[ -n "$window" ] || { cat "$work/app.log" >&2; fail "no main window appeared"; }
sleep 2
# The toolbar's Start button, the seventh of its 56x54 buttons, lies at (360, 10) in the window:
# the click lands in its middle.
START_X=388 START_Y=37
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove "$((X + START_X))" "$((Y + START_Y))" click 1

# The run ends with the completion message, a box titled "Complete".
done_box=""
for _ in $(seq 120); do
    done_box=$(xdotool search --onlyvisible --name '^Complete$' 2>/dev/null | head -n 1 || true)
    [ -n "$done_box" ] && break
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log" >&2; fail "the program ended during the run"; }
    sleep 0.5
done
[ -n "$done_box" ] || { import -display "$DISPLAY" -window root "$work/shot.png" 2>/dev/null || true;
                        cat "$work/app.log" >&2; fail "the run did not complete"; }
output=$(ls "$home"/Videos/clip.* 2>/dev/null | head -n 1 || true)
[ -n "$output" ] || fail "no output in the user's video folder"
ffmpeg -v error -i "$output" -f null - || fail "the output does not decode: $output"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
kill "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

# 5. The same under Wayland: a headless Weston, the window on Qt's wayland plugin (no X server is
# left to fall back on). Nothing can click there, so the check presses Start as an assistive
# tool does, through the accessibility bus of a session bus of the user's own. A home of its own
# keeps the first run's preferences and kept list out of it.
wl_home=$work/home-wayland
mkdir -p "$wl_home/Videos" "$wl_home/.config"
printf 'XDG_VIDEOS_DIR="%s/Videos"\n' "$wl_home" > "$wl_home/.config/user-dirs.dirs"
cp scripts/atspi-start-run.py "$work/atspi-start-run.py"
chown -R "$user:$user" "$wl_home"
bus=""
# Runs a command as the user in the Wayland session, in place of the shell it is called in: call
# it in a subshell, so that a background one's $! is the command's own process.
as_user() {
    exec env -i PATH=/usr/bin:/bin HOME="$wl_home" XDG_CONFIG_HOME="$wl_home/.config" XDG_RUNTIME_DIR="$work/runtime" \
        LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS="$bus" WAYLAND_DISPLAY=tessivo-check \
        setpriv --reuid="$user" --regid="$user" --clear-groups "$@"
}
(as_user weston --backend=headless-backend.so --socket=tessivo-check --idle-time=0 --debug) \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 50); do [ -S "$work/runtime/tessivo-check" ] && break; sleep 0.2; done
[ -S "$work/runtime/tessivo-check" ] || { cat "$work/weston.log" >&2; fail "Weston did not start"; }
bus_info=$(as_user dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
bus=$(echo "$bus_info" | sed -n 1p)
bus_pid=$(echo "$bus_info" | sed -n 2p)
[ -n "$bus" ] || fail "no session bus for the Wayland run"
# Qt joins the accessibility bus only when it is running as the program starts: start it now.
(as_user dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress) >/dev/null ||
    fail "the accessibility bus does not start"

(as_user env QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$prefix/bin/tessivo" "$work/clips/clip.mp4") >"$work/app-wayland.log" 2>&1 &
app_pid=$!
(as_user python3 "$work/atspi-start-run.py" "$app_pid" 90) ||
    { cat "$work/app-wayland.log" >&2; fail "the window did not convert under Wayland"; }
# The compositor's own view: the program's main window is one of its top-level windows.
(as_user timeout 5 weston-debug scene-graph) > "$work/scene-graph" 2>&1 || true
grep -q "PID $app_pid, .*top-level window 'Tessivo V" "$work/scene-graph" ||
    { cat "$work/scene-graph" >&2; fail "Weston shows no Tessivo window"; }
output=$(ls "$wl_home"/Videos/clip.* 2>/dev/null | head -n 1 || true)
[ -n "$output" ] || fail "no output in the user's video folder under Wayland"
ffmpeg -v error -i "$output" -f null - || fail "the output under Wayland does not decode: $output"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
kill "$weston_pid" "$bus_pid" 2>/dev/null || true
weston_pid=""
bus_pid=""

# The installed command-line tool converts with no display, as the same ordinary user.
mkdir -p "$work/cli-out" && chown "$user:$user" "$work/cli-out"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" LANG=C.UTF-8 \
    setpriv --reuid="$user" --regid="$user" --clear-groups \
    "$prefix/bin/tessivo-cli" --profile "MP4 - H.264 + AAC" --output "$work/cli-out" "$work/clips/clip.mp4" \
    >"$work/cli.log" 2>&1 || { cat "$work/cli.log" >&2; fail "the installed tessivo-cli failed"; }
ffmpeg -v error -i "$work/cli-out/clip.mp4" -f null - || fail "tessivo-cli's output does not decode"
listing > "$work/after"
diff "$work/before" "$work/after" >&2 || fail "the program changed its installed files"
echo "check-install: installed layout and manifest, desktop entry, metainfo, both .debs (contents, dependencies, lintian), and conversions by the window under X11 and Wayland and by tessivo-cli from a read-only prefix: OK"
