#!/usr/bin/env bash
# Builds zelkova alone (the "program" preset: no tests, no benchmarks, none of their packages)
# and starts it in examples/, where it can convert the shipped data files. Arguments are passed
# on to zelkova.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages "${ZELKOVA_PROGRAM_PACKAGES[@]}"
cmake --preset program >/dev/null
cmake --build --preset program
cd examples
exec ../build/program/run/zelkova "$@"
