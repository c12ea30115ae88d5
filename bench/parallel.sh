#!/bin/sh
# Four 20 s clips at 1280x720 through the shipped "MP4 - H.264 + AAC" profile: the engine with
# one and with two conversions at once, against the same command lines back to back and with
# xargs -P2. Prints each batch's wall time; run it several times and compare medians.
# Usage: bench/parallel.sh BUILD_DIR [rounds]
set -eu
build=$(cd "$1" && pwd); rounds=${2:-3}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
profile="$source_dir/resources/Profiles/MP4 - H.264 + AAC.apf"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out"
for i in 1 2 3 4; do
  ffmpeg -v error -y -f lavfi -i testsrc=size=1280x720:rate=25:duration=20 \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=20 -shortest "$work/in/clip$i.mp4"
done
cp "$profile" "$work/profile.apf"
"$build/bench/bench_engine" --print "$work/profile.apf" "$work/out" "$work"/in/clip*.mp4 > "$work/commands"
now() { date +%s.%N; }
seconds() { echo "$2 - $1" | bc; }
for round in $(seq "$rounds"); do
  t0=$(now); "$build/bench/bench_engine" 1 "$work/profile.apf" "$work/out" "$work"/in/clip*.mp4; t1=$(now)
  while IFS= read -r line; do (IFS='	'; set -f; $line </dev/null 2>/dev/null); done < "$work/commands"; t2=$(now)
  t3=$(now); "$build/bench/bench_engine" 2 "$work/profile.apf" "$work/out" "$work"/in/clip*.mp4; t4=$(now)
  sed 's/\t/\x1f/g' "$work/commands" | xargs -P2 -d '\n' -I{} sh -c 'IFS=$(printf "\037"); set -f; $1 </dev/null 2>/dev/null' _ {}
  t5=$(now)
  echo "round $round: engine N=1 $(seconds "$t0" "$t1") s, back to back $(seconds "$t1" "$t2") s," \
       "engine N=2 $(seconds "$t3" "$t4") s, xargs -P2 $(seconds "$t4" "$t5") s"
done
