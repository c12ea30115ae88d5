#!/bin/sh
# Installs what is missing, builds Tessivo with the sanitizers and runs every test headless;
# then installs a release build and checks the installed program (scripts/check-install.sh),
# and runs each fuzz harness for a minute (FUZZ_SECONDS overrides; 0 skips them).
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSIVO_SANITIZE=ON -DTESSIVO_WERROR=ON
cmake --build build-test
(cd build-test && dbus-run-session -- ctest --output-on-failure -j2 --timeout 600)
scripts/check-install.sh build-release
if [ "${FUZZ_SECONDS:-60}" -gt 0 ]; then
  scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
