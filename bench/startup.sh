#!/bin/bash
# Start-up benchmark: time from launch to the main window being mapped with 0, 1, 20 and 200
# input files on the command line (tiny clips made with ffmpeg, 200 names linked to a few
# clips), minimum and median of several runs on a private X server and session bus, each count
# also as a ratio of medians to the start without files; then the idle resident memory of the
# start without files a second after its window appeared.
# Usage: bench/startup.sh [path to tessivo] [runs] [file counts...]
#        bench/startup.sh --once PATH COUNT CLIPDIR
#   --once launches one start on the current DISPLAY and session bus with the first COUNT clips
#   of CLIPDIR (made by a previous full run, kept when TESSIVO_BENCH_CLIPS names the folder),
#   ends it with its probes as soon as its window is mapped and prints the milliseconds; for
#   outside timers that compare whole processes.
# Needs xvfb, x11-utils, dbus-daemon and ffmpeg.
set -euo pipefail

# Launches one start and ends it, with its transcoders, once its window is mapped. Prints the
# milliseconds from launch to mapped; with a second argument "rss" it waits a second and also
# prints the resident memory in kB.
launch() {
  local exe=$1 count=$2 clips=$3 memory=${4:-}
  local files=() i f
  for ((i = 0; i < count; i++)); do printf -v f '%s/clip%03d.mp4' "$clips" "$i"; files+=("$f"); done
  local start end id="" pid
  start=$(date +%s%N)
  # A group of its own, so the probes it started end with it.
  setsid "$exe" "${files[@]}" >/dev/null 2>&1 &
  pid=$!
  until [[ -n $id ]] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; do
    [[ -z $id ]] && id=$(xwininfo -root -tree 2>/dev/null | awk '/"Tessivo V/ {print $1; exit}')
    kill -0 "$pid" 2>/dev/null || { echo "tessivo ended before its window was shown" >&2; return 1; }
    sleep 0.002
  done
  end=$(date +%s%N)
  local line=$(((end - start) / 1000000))
  if [[ $memory == rss ]]; then
    sleep 1
    line+=" $(awk '/VmRSS/ {print $2}' /proc/$pid/status)"
  fi
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Gone from the server too, so the next launch cannot find this window.
  for ((i = 0; i < 500; i++)); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Tessivo V' || break
    sleep 0.01
  done
  echo "$line"
}

make_clips() {
  local dir=$1 i
  [[ -e $dir/clip199.mp4 ]] && return 0
  mkdir -p "$dir"
  for i in 0 1 2 3; do
    ffmpeg -v error -y -f lavfi -i "testsrc=size=160x120:rate=25:duration=1" -f lavfi \
      -i "sine=frequency=$((440 + i * 110)):duration=1" -pix_fmt yuv420p -shortest "$dir/src$i.mp4"
  done
  for ((i = 0; i < 200; i++)); do ln -f "$dir/src$((i % 4)).mp4" "$(printf '%s/clip%03d.mp4' "$dir" "$i")"; done
}

if [[ ${1:-} == --once ]]; then
  launch "$2" "$3" "$4"
  exit
fi

exe=$(realpath "${1:-build-release/bin/tessivo}")
runs=${2:-7}
shift $(($# < 2 ? $# : 2))
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(0 1 20 200)

# Our own session bus: no other open copy of the program takes the inputs over.
if [[ -z ${TESSIVO_BENCH_BUS:-} ]]; then
  export TESSIVO_BENCH_BUS=1
  exec dbus-run-session -- "$0" "$exe" "$runs" "${counts[@]}"
fi

clips=${TESSIVO_BENCH_CLIPS:-$(mktemp -d)}
[[ -n ${TESSIVO_BENCH_CLIPS:-} ]] || trap 'rm -rf "$clips"' EXIT
make_clips "$clips"

display=:97
Xvfb $display -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; [[ -n ${TESSIVO_BENCH_CLIPS:-} ]] || rm -rf "$clips"' EXIT
export DISPLAY=$display QT_XCB_GL_INTEGRATION=none
# A loaded machine may take a while to bring the server up.
for ((i = 0; i < 200; i++)); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
minimum() { printf '%s\n' "$@" | sort -n | head -1; }

# The counts take turns run by run, so a drift of the machine's speed touches them alike.
declare -A times
launch "$exe" 0 "$clips" >/dev/null # warm-up: caches, fonts
for ((r = 0; r < runs; r++)); do
  for n in "${counts[@]}"; do times[$n]+="$(launch "$exe" "$n" "$clips") "; done
done
base=""
for n in "${counts[@]}"; do
  # shellcheck disable=SC2206
  t=(${times[$n]})
  med=$(median "${t[@]}")
  [[ -n $base ]] || base=$med
  printf '%3d files: start-up to window shown, ms: %s  min %s  median %s  ratio to %s files %s\n' \
    "$n" "${t[*]}" "$(minimum "${t[@]}")" "$med" "${counts[0]}" "$(awk -v a="$med" -v b="$base" 'BEGIN {printf "%.2f", a / b}')"
done
rss=()
for ((r = 0; r < 3; r++)); do rss+=("$(launch "$exe" 0 "$clips" rss | awk '{print $2}')"); done
echo "idle resident memory without files, kB: ${rss[*]}  median $(median "${rss[@]}")"
