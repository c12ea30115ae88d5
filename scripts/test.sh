#!/bin/sh
# Installs what is missing, builds Tessivo with the sanitizers and runs every test headless;
# then installs a release build and checks the installed program (scripts/check-install.sh),
# and runs each fuzz harness for a minute (FUZZ_SECONDS overrides; 0 skips them).
# Each stage's time is printed as it ends, and all of them at the end.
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
(cd build-test && dbus-run-session -- ctest --output-on-failure -j2)
stage_done "suites"
scripts/check-install.sh build-release
stage_done "install check"
if [ "${FUZZ_SECONDS:-60}" -gt 0 ]; then
  scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
  stage_done "fuzzing"
fi
printf '%s%-28s %5d s\n' "$times" "whole command" $(($(date +%s) - started))
