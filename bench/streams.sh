#!/bin/bash
# tessivo-cli keeping every track, against the same ffmpeg command lines from a shell: (a) the
# remux of a file of about 1 GB (1080p H.264 at a high bit rate, two AAC and two SubRip tracks)
# through "MKV - Copy all tracks (no re-encoding)" against ffmpeg -map 0 -c copy; (b) the conversion
# of a 20 s 720p clip with two audio and two subtitle tracks through "MKV - H.264 + AAC" against
# the very command line tessivo-cli runs for it (recorded by prepare). Each figure is a whole
# process, for an outside timer that runs the two in turn and gives the ratio pair by pair;
# prepare once, then time the --once modes.
# Each run writes its output afresh, as into an empty folder: the output of the run before is
# moved aside into WORK_DIR/old (freeing 1 GB inside a timed run costs more than the remux's own
# overhead), which clean empties.
# Usage: bench/streams.sh prepare BUILD_DIR WORK_DIR      makes the inputs and records the command
#        bench/streams.sh --once remux-cli|remux-ffmpeg|keep-cli|keep-ffmpeg BUILD_DIR WORK_DIR
#        bench/streams.sh clean WORK_DIR                 removes the outputs moved aside
# Needs ffmpeg, and WORK_DIR about 3 GB free and 1 GB more for each timed remux. A WORK_DIR in
# memory (/dev/shm) takes the disk's noise out of the figures: outputs are removed there instead.
set -euo pipefail
remux_profile="MKV - Copy all tracks (no re-encoding)"
keep_profile="MKV - H.264 + AAC"

# Subtitles of the given number of seconds, a line every 2 s.
subtitles() {
  local seconds=$1 text=$2 i
  for ((i = 0; i < seconds / 2; i++)); do
    printf '%d\n00:%02d:%02d,000 --> 00:%02d:%02d,500\n%s %d\n\n' $((i + 1)) $((i * 2 / 60)) $((i * 2 % 60)) \
      $((i * 2 / 60)) $((i * 2 % 60)) "$text" $((i + 1))
  done
}

# One video, two audio tracks (eng; deu "Kommentar"), two subtitle tracks from the given files.
tracks() {
  local video=$1 eng=$2 deu=$3 out=$4; shift 4
  ffmpeg -v error -y -i "$video" -i "$eng" -i "$deu" -map 0:v -map 0:a -map 0:a -map 1 -map 2 "$@" \
    -metadata:s:a:0 language=eng -metadata:s:a:1 language=deu -metadata:s:a:1 title=Kommentar \
    -metadata:s:s:0 language=eng -metadata:s:s:1 language=deu "$out"
}

if [[ $1 == prepare ]]; then
  build=$(cd "$2" && pwd); work=$3
  mkdir -p "$work/in" "$work/out-cli" "$work/out-ffmpeg" "$work/capture"
  work=$(cd "$work" && pwd)
  # (a) 10 s of noisy 1080p at about 100 Mbit/s, looped by copying to about 1 GB.
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=10,noise=alls=40:allf=t" \
    -f lavfi -i "sine=frequency=440:duration=10" -c:v libx264 -preset ultrafast -b:v 100M -maxrate 100M \
    -bufsize 200M -pix_fmt yuv420p -c:a aac -b:a 192k "$work/in/segment.mkv"
  ffmpeg -v error -y -stream_loop 7 -i "$work/in/segment.mkv" -c copy "$work/in/looped.mkv"
  subtitles 80 Hello > "$work/in/eng80.srt"
  subtitles 80 Hallo > "$work/in/deu80.srt"
  tracks "$work/in/looped.mkv" "$work/in/eng80.srt" "$work/in/deu80.srt" "$work/in/big.mkv" -c copy
  rm "$work/in/segment.mkv" "$work/in/looped.mkv"
  # (b) 20 s of 720p.
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=20" \
    -f lavfi -i "sine=frequency=440:duration=20" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac \
    "$work/in/plain720.mkv"
  subtitles 20 Hello > "$work/in/eng20.srt"
  subtitles 20 Hallo > "$work/in/deu20.srt"
  tracks "$work/in/plain720.mkv" "$work/in/eng20.srt" "$work/in/deu20.srt" "$work/in/clip720.mkv" -c copy
  rm "$work/in/plain720.mkv"
  # The command line tessivo-cli runs for the clip: a program folder of its own whose transcoder
  # records its arguments and then runs ffmpeg; its temporary output becomes the shell's output.
  cp "$build/bin/tessivo-cli" "$work/capture/"
  ln -sf "$build/bin/tessivo-probe" "$work/capture/tessivo-probe"
  rm -rf "$work/capture/Profiles" && cp -r "$build/bin/Profiles" "$work/capture/Profiles"
  ffmpeg=$(command -v ffmpeg)
  printf '#!/bin/bash\n[[ $1 == -y ]] && printf "%%s\\0" "$@" > "%s"\nexec "%s" "$@"\n' \
    "$work/capture/arguments" "$ffmpeg" > "$work/capture/wmaspi.dll"
  chmod +x "$work/capture/wmaspi.dll"
  mkdir -p "$work/capture/out"
  "$work/capture/tessivo-cli" --profile "$keep_profile" --output "$work/capture/out" "$work/in/clip720.mkv" >/dev/null
  {
    printf '%s\0' "$ffmpeg"
    while IFS= read -r -d '' word; do
      case $word in
        "$work/capture/out/".*.part-*) printf '%s\0' "$work/out-ffmpeg/clip720.mkv" ;;
        *) printf '%s\0' "$word" ;;
      esac
    done < "$work/capture/arguments"
  } > "$work/keep-command"
  tr '\0' ' ' < "$work/keep-command"; echo
  exit
fi

if [[ $1 == clean ]]; then
  rm -rf "$2/old"
  exit
fi

[[ $1 == --once ]] || { echo "usage: see the head of $0" >&2; exit 2; }
mode=$2; build=$(cd "$3" && pwd); work=$4
mkdir -p "$work/old"
# In memory (tmpfs) there is no write-back to wait for and room for few films: removed at once.
[[ $(stat -f -c %T "$work") == tmpfs ]] && in_memory=1 || in_memory=0
for output in "$work"/out-cli/*.mkv "$work"/out-ffmpeg/*.mkv; do
  [[ -e $output ]] || continue
  if ((in_memory)); then rm "$output"; else mv "$output" "$(mktemp -u "$work/old/XXXXXXXX")"; fi
done
case $mode in
  remux-cli) exec "$build/bin/tessivo-cli" --profile "$remux_profile" --output "$work/out-cli" "$work/in/big.mkv" >/dev/null ;;
  remux-ffmpeg) exec ffmpeg -y -i "$work/in/big.mkv" -map 0 -c copy "$work/out-ffmpeg/big.mkv" </dev/null 2>/dev/null ;;
  keep-cli) exec "$build/bin/tessivo-cli" --profile "$keep_profile" --output "$work/out-cli" "$work/in/clip720.mkv" >/dev/null ;;
  keep-ffmpeg) mapfile -d '' command < "$work/keep-command"; exec "${command[@]}" </dev/null 2>/dev/null ;;
  *) echo "unknown mode: $mode" >&2; exit 2 ;;
esac
