#!/usr/bin/env bash
# Builds zelkova and runs every test: the optimised build, the sanitizer build, and a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages

jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

if [ -x scripts/fuzz-smoke.sh ]; then
  scripts/fuzz-smoke.sh 30
fi
