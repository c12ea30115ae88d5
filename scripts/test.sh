#!/bin/sh
# Installs what is missing, builds Tessivo with the sanitizers and runs every test headless;
# then installs a release build and checks the installed program (scripts/check-install.sh),
# and runs each fuzz harness for a minute (FUZZ_SECONDS overrides; 0 skips them).
# Each stage's time is printed as it ends, and all of them at the end. While the suites run, the
# release and fuzz builds run beside them at the lowest priority: they take only the processor
# time the suites leave idle (many suites wait on players, timers and child processes).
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
sh -c 'nice -n 19 scripts/check-install.sh --build-only build-release &&
  if [ "${FUZZ_SECONDS:-60}" -gt 0 ]; then nice -n 19 scripts/fuzz.sh --build-only; fi' \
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
scripts/check-install.sh build-release
stage_done "install check"
if [ "${FUZZ_SECONDS:-60}" -gt 0 ]; then
  scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
  stage_done "fuzzing"
fi
printf '%s%-28s %5d s\n' "$times" "whole command" $(($(date +%s) - started))
