#!/bin/bash
# How close the engine comes to its goals: target size over 8 generated clips (10 s to 10 min,
# still and busy pictures, 320x240 so that it runs in minutes), the size reached as a fraction of
# the target and the wall time against one pass at the same bit rate; loudness over 5 clips, the
# integrated loudness reached (ffmpeg's ebur128); Quality "Good" against "Auto" bit rate for x264,
# VP9 and MPEG-4, the size and the SSIM against the input.
# Usage: bench/encode-goals.sh BUILD_DIR WORK_DIR [SCALE]   SCALE (default 1) shortens the clips
# Wall times here are single runs; compare them with farm-bench (see the README of the bench folder).
set -euo pipefail
build=$(cd "$1" && pwd); work=$2; scale=${3:-1}
mkdir -p "$work"
drive="$build/bench/bench_encodegoal"
args="-c:v libx264 -preset veryfast -c:a aac -b:a 96k"

clip() { # NAME SECONDS still|busy [VOLUME_DB]
  local src="testsrc2=size=320x240:rate=25"
  [[ $3 == still ]] && src="smptebars=size=320x240:rate=25"
  ffmpeg -v error -y -f lavfi -i "$src" -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$2" \
    -af "volume=${4:-0}dB" -c:v libx264 -preset ultrafast -qp 10 -c:a pcm_s16le "$work/$1.mkv"
}
lufs() { ffmpeg -nostats -nostdin -i "$1" -map 0:a:0 -filter:a ebur128 -f null - 2>&1 |
           awk '/Summary:/{s=1} s && /I:/{print $2; exit}'; }
now() { date +%s.%N; }

echo "| clip | target | reached | passes' wall s | one pass s |"
echo "|---|---|---|---|---|"
i=0
for clip_case in "10 busy 1000000" "10 still 1000000" "30 busy 2500000" "60 still 5000000" \
            "120 busy 10000000" "180 still 10000000" "300 busy 25000000" "600 busy 50000000"; do
  set -- $clip_case; seconds=$(awk "BEGIN{s=$1/$scale; print (s<5)?5:s}"); target=$(awk "BEGIN{printf \"%d\", $3*$seconds/$1}")
  i=$((i+1)); clip "c$i" "$seconds" "$2"
  rm -rf "$work/out"; mkdir -p "$work/out"
  t0=$(now); result=$("$drive" ffmpeg "$work/c$i.mkv" "$seconds" "$work/out" "$target" 0 "$args" || true); t1=$(now)
  size=$(stat -c%s "$work/out/out.mp4" 2>/dev/null || echo 0)
  rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=bit_rate -of csv=p=0 "$work/out/out.mp4" 2>/dev/null || echo 500000)
  t2=$(now); ffmpeg -v error -y -i "$work/c$i.mkv" $args -b:v "$rate" "$work/one.mp4"; t3=$(now)
  echo "| ${seconds}s $2 | $target | $(awk "BEGIN{printf \"%.3f\", $size/$target}") $(head -1 <<<"$result") | $(awk "BEGIN{printf \"%.1f\", $t1-$t0}") | $(awk "BEGIN{printf \"%.1f\", $t3-$t2}") |"
done

echo; echo "| clip | input LUFS | target | reached LUFS |"; echo "|---|---|---|---|"
for loudness_case in "-35 -16" "-10 -16" "-28 -23" "-20 -23" "-40 -16"; do
  set -- $loudness_case; i=$((i+1)); clip "c$i" "$(awk "BEGIN{s=20/$scale; print (s<5)?5:s}")" busy "$(awk "BEGIN{print $1+18.7}")"
  rm -rf "$work/out"; mkdir -p "$work/out"
  "$drive" ffmpeg "$work/c$i.mkv" 20 "$work/out" 0 "$2" "$args" >/dev/null || true
  echo "| c$i | $(lufs "$work/c$i.mkv") | $2 | $(lufs "$work/out/out.mp4") |"
done

echo; echo "| clip | codec | Good size | Good SSIM | Auto size | Auto SSIM |"; echo "|---|---|---|---|---|---|"
# "Good" as the profiles have it; "Auto" is the encoder's own default (x264's default is crf 23).
for n in 1 2 3 4; do
  for codec in "libx264|-crf 23|mp4" "libvpx-vp9|-crf 33 -b:v 0|webm" "mpeg4|-q:v 4|avi"; do
    IFS='|' read -r encoder good extension <<<"$codec"
    for mode in good auto; do
      q=$good; [[ $mode == auto ]] && q=""
      ffmpeg -v error -y -i "$work/c$n.mkv" -c:v "$encoder" $q -an "$work/$mode.$extension"
      eval "${mode}_size=$(stat -c%s "$work/$mode.$extension")"
      eval "${mode}_ssim=$(ffmpeg -nostats -i "$work/$mode.$extension" -i "$work/c$n.mkv" -lavfi ssim -f null - 2>&1 | grep -o 'All:[0-9.]*' | cut -d: -f2)"
    done
    echo "| c$n | $encoder | $good_size | $good_ssim | $auto_size | $auto_ssim |"
  done
done
