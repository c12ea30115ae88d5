#!/bin/sh
# Installs Tessivo from a release build into a temporary root and checks it as a user meets it:
# the layout, the desktop entry and metainfo, the .deb, and that the installed program, from a
# prefix nobody may write, starts under Xvfb as an ordinary user and converts a clip into that
# user's video folder. Usage: scripts/check-install.sh [BUILD_DIR]   (default build-release)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-release}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVO_TESTS=OFF >/dev/null
cmake --build "$build"

work=$(mktemp -d /tmp/tessivo-install.XXXXXX)
app_pid=""
xvfb_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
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
[ "$(readlink -f "$prefix/lib/tessivo/wmaspi.dll")" = "$(readlink -f "$(command -v ffmpeg)")" ] ||
    fail "wmaspi.dll does not lead to ffmpeg"

# 2. What the desktop reads.
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

# 3. The .deb holds the same layout and names its dependencies.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/tessivo_*.deb)
dpkg-deb -c "$deb" > "$work/deb-contents"
for f in ./usr/bin/tessivo ./usr/lib/tessivo/tessivo ./usr/lib/tessivo/tessivo-probe ./usr/lib/tessivo/wmaspi.dll ./usr/share/doc/tessivo/manual/index.html \
         "./usr/share/applications/$app_id.desktop"; do
    grep -q " $f\( ->\|$\)" "$work/deb-contents" || fail "not in the .deb: $f"
done
grep -q ' ./usr/bin/tessivo -> ../lib/tessivo/tessivo$' "$work/deb-contents" || fail "the .deb's bin/tessivo is no relative link"
dpkg-deb -f "$deb" Depends | grep -q 'ffmpeg' || fail "the .deb does not depend on ffmpeg"
dpkg-deb -f "$deb" Depends | grep -q 'libavformat59' || fail "the .deb does not depend on FFmpeg's libraries"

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

# The installed command-line tool converts with no display, as the same ordinary user.
mkdir -p "$work/cli-out" && chown "$user:$user" "$work/cli-out"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" LANG=C.UTF-8 \
    setpriv --reuid="$user" --regid="$user" --clear-groups \
    "$prefix/bin/tessivo-cli" --profile "MP4 - H.264 + AAC" --output "$work/cli-out" "$work/clips/clip.mp4" \
    >"$work/cli.log" 2>&1 || { cat "$work/cli.log" >&2; fail "the installed tessivo-cli failed"; }
ffmpeg -v error -i "$work/cli-out/clip.mp4" -f null - || fail "tessivo-cli's output does not decode"
listing > "$work/after"
diff "$work/before" "$work/after" >&2 || fail "the program changed its installed files"
echo "check-install: installed layout, desktop entry, metainfo, .deb, and conversions by the program and tessivo-cli from a read-only prefix: OK"
