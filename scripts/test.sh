#!/usr/bin/env bash
# Builds zelkova and runs every test: the optimised build and the linter over it, the sanitizer
# build, a short run of each fuzz target, and the checks of the Debian package and of the lean
# start.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages "${ZELKOVA_PROGRAM_PACKAGES[@]}" "${ZELKOVA_TEST_PACKAGES[@]}"

jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# The linter over every compile unit of that build.
bash scripts/lint.sh build/release

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

if [ -x scripts/fuzz-smoke.sh ]; then
  scripts/fuzz-smoke.sh 30
fi

bash scripts/package-test.sh
bash scripts/start-test.sh
