#!/bin/bash
# Probe benchmark: COUNT probes of small clips (MP4, MKV, WebM, WAV in turn) answered by one
# probe worker, against COUNT starts of `ffmpeg -i`, as the program probed before the worker.
# Prints the milliseconds of each and their ratio.
# Usage: bench/probeworker.sh [path to tessivo-probe] [count]          (default build-release, 200)
#        bench/probeworker.sh --once worker|ffmpeg PROBE COUNT CLIPDIR
#   --once runs one batch with the clips of CLIPDIR (made by a previous full run, kept when
#   TESSIVO_BENCH_CLIPS names the folder), for outside timers that compare whole processes.
# Needs ffmpeg.
set -euo pipefail

clip_names=(clip.mp4 clip.mkv clip.webm clip.wav)

once() {
  local mode=$1 probe=$2 count=$3 clips=$4 i
  if [[ $mode == worker ]]; then
    local answers
    answers=$(for ((i = 0; i < count; i++)); do printf '%s\0' "$clips/${clip_names[i % 4]}"; done |
      "$probe" | grep -c '^TESSIVO-PROBE-END$' || true)
    [[ $answers == "$count" ]] || { echo "the worker gave $answers answers to $count requests" >&2; return 1; }
  else
    for ((i = 0; i < count; i++)); do
      ffmpeg -i "$clips/${clip_names[i % 4]}" 2>/dev/null </dev/null || true
    done
  fi
}

if [[ ${1:-} == --once ]]; then
  once "$2" "$3" "$4" "$5"
  exit
fi

probe=${1:-build-release/bin/tessivo-probe}
count=${2:-200}
clips=${TESSIVO_BENCH_CLIPS:-$(mktemp -d /tmp/tessivo-probe-bench.XXXXXX)}
mkdir -p "$clips"
make_clip() {
  [[ -s $clips/$1 ]] || ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
    -f lavfi -i sine=duration=2 "${@:2}" -shortest "$clips/$1"
}
make_clip clip.mp4 -c:v libx264 -c:a aac
make_clip clip.mkv -c:v libx264 -c:a aac
make_clip clip.webm -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus
make_clip clip.wav -vn

elapsed() {
  local start end
  start=$(date +%s%N)
  once "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
worker_ms=$(elapsed worker "$probe" "$count" "$clips")
ffmpeg_ms=$(elapsed ffmpeg "$probe" "$count" "$clips")
echo "$count probes: worker $worker_ms ms, ffmpeg -i $ffmpeg_ms ms, ratio $(awk -v a="$worker_ms" -v b="$ffmpeg_ms" 'BEGIN { printf "%.3f", a / b }')"
[[ -n ${TESSIVO_BENCH_CLIPS:-} ]] || rm -rf "$clips"
