#!/usr/bin/env bash
# Builds zelkova and starts it in examples/, where it can convert the shipped data files.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
need_packages
cmake --preset release >/dev/null
cmake --build --preset release --target zelkova
cd examples
exec ../build/release/run/zelkova "$@"
