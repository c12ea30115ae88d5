#!/bin/sh
# Installs what is missing, builds Tessivo with the sanitizers and runs every test headless;
# then installs a release build and checks the installed program (scripts/check-install.sh),
# and runs each fuzz harness for a minute (FUZZ_SECONDS overrides; 0 skips them), one of them
# beside the install check.
# Each stage's time is printed as it ends, and all of them at the end. While the suites run, the
# release and fuzz builds run beside them as idle-time work (SCHED_IDLE): they take only the
# processor time the suites leave idle (many suites wait on players, timers and child processes),
# and step aside at once when a suite's process wakes.
set -e
cd "$(dirname "$0")/.."
started=$(date +%s)
last=$started
times=""
stage_done() {
  now=$(date +%s)
  times="$times$(printf '%-28s %5d s' "$1" $((now - last)))
"
  echo "test.sh: $1 took $((now - last)) s"
  last=$now
}
scripts/install-deps.sh
stage_done "packages"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSIVO_SANITIZE=ON -DTESSIVO_WERROR=ON
cmake --build build-test
stage_done "sanitizer build"
# In this session (a session of their own would be scheduled as a peer of the suites, whatever
# its nice value); an early end stops them and what they started.
stop_tree() {
  for child in $(pgrep -P "$1"); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
sh -c 'chrt --idle 0 nice -n 19 scripts/check-install.sh --build-only build-release &&
  if [ "${FUZZ_SECONDS:-60}" -gt 0 ]; then chrt --idle 0 nice -n 19 scripts/fuzz.sh --build-only; fi' \
  >build-test/builds-beside.log 2>&1 &
builds=$!
trap 'stop_tree $builds' EXIT
suites=0
(cd build-test && dbus-run-session -- ctest --output-on-failure -j2) || suites=$?
stage_done "suites"
[ "$suites" -eq 0 ] || exit "$suites"
if ! wait "$builds"; then
  cat build-test/builds-beside.log
  echo "test.sh: the release or fuzz build failed (above)"
  exit 1
fi
trap - EXIT
stage_done "release and fuzz builds (rest)"
# Nine harnesses fill two processors in four rounds and a half: the odd one runs beside the
# install check, which mostly waits on its servers and programs.
fuzz_seconds=${FUZZ_SECONDS:-60}
beside=""
if [ "$fuzz_seconds" -gt 0 ]; then
  scripts/fuzz.sh --built "$fuzz_seconds" probeworker >build-fuzz/beside-install.log 2>&1 &
  beside=$!
  trap 'stop_tree $beside' EXIT
fi
scripts/check-install.sh build-release
if [ -n "$beside" ]; then
  beside_status=0
  wait "$beside" || beside_status=$?
  trap - EXIT
  cat build-fuzz/beside-install.log
  [ "$beside_status" -eq 0 ] || exit "$beside_status"
fi
stage_done "install check"
if [ "$fuzz_seconds" -gt 0 ]; then
  # shellcheck disable=SC2046
  scripts/fuzz.sh --built "$fuzz_seconds" $(scripts/fuzz.sh --list | tr ' ' '\n' | grep -vx probeworker)
  stage_done "fuzzing"
fi
printf '%s%-28s %5d s\n' "$times" "whole command" $(($(date +%s) - started))
