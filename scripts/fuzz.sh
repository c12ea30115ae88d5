#!/bin/sh
# Builds the fuzz harnesses with clang and runs each for SECONDS (default 60), as many at once as
# there are processors.
#   scripts/fuzz.sh --build-only                builds them and stops there
#   scripts/fuzz.sh --built SECONDS [HARNESS...] runs them as built, without configuring or building
#   scripts/fuzz.sh --list                      names the harnesses
#   scripts/fuzz.sh [SECONDS] [HARNESS...]      harnesses: inifile probe progress joboutput loudnorm profile queue probeanswer probeworker
# Seeds come from fuzz/corpus/<harness> (and the shipped profiles); what a run learns is kept
# in build-fuzz/corpus/<harness>, a finding's input in build-fuzz/findings/<harness>/.
set -e
cd "$(dirname "$0")/.."
all_harnesses="inifile probe progress joboutput loudnorm profile queue probeanswer probeworker"
if [ "${1:-}" = --list ]; then
  echo "$all_harnesses"
  exit 0
fi
build_only=no
build=yes
case "${1:-}" in
  --build-only) build_only=yes; shift ;;
  --built) build=no; shift ;;
esac
seconds=${1:-60}
[ $# -gt 0 ] && shift
harnesses=${*:-$all_harnesses}

if [ "$build" = yes ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVO_FUZZ=ON >/dev/null
  cmake --build build-fuzz
fi
[ "$build_only" = yes ] && exit 0

export TESSIVO_FUZZ_TMP="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && TESSIVO_FUZZ_TMP=/dev/shm
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# One harness on each processor at a time (FUZZ_JOBS overrides): each runs its full time all the same.
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1

# Runs one harness; its line of results goes to build-fuzz/fuzz_NAME.result, its status to .status.
run_harness() {
  name=$1
  work=build-fuzz/corpus/$name
  findings=build-fuzz/findings/$name
  mkdir -p "$work" "$findings"
  seeds=""
  [ -d "fuzz/corpus/$name" ] && seeds="fuzz/corpus/$name"
  maxlen=65536
  case $name in inifile|profile) seeds="$seeds resources/Profiles" ;; esac
  # The same pieces of ffmpeg's output as the progress parser's.
  [ "$name" = joboutput ] && seeds="fuzz/corpus/progress"
  # A profile write-back that changes a value's length still re-indexes the file: large inputs slow the search down.
  [ "$name" = profile ] && maxlen=8192
  log=build-fuzz/fuzz_$name.log
  status=0
  started=$(date +%s)
  # shellcheck disable=SC2086
  build-fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=$maxlen \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" $seeds >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz_$name: ${runs:-?} executions in $(($(date +%s) - started)) s, exit status $status (log: $log)" \
    >"build-fuzz/fuzz_$name.result"
  echo "$status" >"build-fuzz/fuzz_$name.status"
}

failed=""
count=0
for name in $harnesses; do
  run_harness "$name" &
  count=$((count + 1))
  if [ "$count" -ge "$jobs" ]; then
    wait
    count=0
  fi
done
wait
for name in $harnesses; do
  cat "build-fuzz/fuzz_$name.result"
  if [ "$(cat "build-fuzz/fuzz_$name.status")" -ne 0 ]; then
    failed="$failed $name"
    grep -E 'ERROR|property failed|runtime error|Test unit written' "build-fuzz/fuzz_$name.log" | head -n 20
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz findings in:$failed"
  exit 1
fi
