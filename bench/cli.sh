#!/bin/bash
# tessivo-cli against the same ffmpeg command lines without it: three 8 s clips at 640x480
# through the shipped "MP4 - H.264 + AAC", one after another against a bare ffmpeg loop, and
# with --jobs 2 against xargs -P2. Each figure is a whole process, for an outside timer that runs
# the two in turn and gives the ratio pair by pair; prepare once, then time the --once modes.
# Usage: bench/cli.sh prepare BUILD_DIR WORK_DIR      makes the clips and the command lines
#        bench/cli.sh --once cli|cli2|loop|xargs BUILD_DIR WORK_DIR
# Needs ffmpeg.
set -euo pipefail
profile_name="MP4 - H.264 + AAC"

if [[ $1 == prepare ]]; then
  build=$(cd "$2" && pwd); work=$3
  source_dir=$(cd "$(dirname "$0")/.." && pwd)
  mkdir -p "$work/in" "$work/out"
  for i in 1 2 3; do
    ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=25:duration=8 \
      -f lavfi -i sine=frequency=440:sample_rate=44100:duration=8 -shortest "$work/in/clip$i.mp4"
  done
  # The command lines the program runs for them, one a line, words separated by tabs.
  "$build/bench/bench_engine" --print "$source_dir/resources/Profiles/$profile_name.apf" "$work/out" \
    "$work"/in/clip*.mp4 > "$work/commands"
  exit
fi

[[ $1 == --once ]] || { echo "usage: see the head of $0" >&2; exit 2; }
mode=$2; build=$(cd "$3" && pwd); work=$4
case $mode in
  cli) exec "$build/bin/tessivo-cli" --profile "$profile_name" --output "$work/out" "$work"/in/clip*.mp4 >/dev/null ;;
  cli2) exec "$build/bin/tessivo-cli" --jobs 2 --profile "$profile_name" --output "$work/out" "$work"/in/clip*.mp4 >/dev/null ;;
  loop) while IFS= read -r line; do (IFS=$'\t'; set -f; $line </dev/null 2>/dev/null); done < "$work/commands" ;;
  xargs) sed 's/\t/\x1f/g' "$work/commands" |
           xargs -P2 -d '\n' -I{} sh -c 'IFS=$(printf "\037"); set -f; $1 </dev/null 2>/dev/null' _ {} ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
