#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every compile unit of a configured build
# (the compile database of build/release unless a folder is given) and fails on any finding.
#
#   scripts/lint.sh [BUILD_FOLDER]
#   scripts/lint.sh --self-test   lints a fixture that holds one finding and expects the failure
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=${CLANG_TIDY:-clang-tidy-14}
runner=${RUN_CLANG_TIDY:-run-clang-tidy-14}

if ! command -v "$tidy" >/dev/null 2>&1; then
  echo "lint: $tidy is not installed" >&2
  exit 77
fi

if [ "${1:-}" = "--self-test" ]; then
  # The fixture is linted with the project's own configuration, as a compile unit of its own.
  fixture=scripts/lint-fixture/finding.cpp
  status=0
  output=$("$tidy" --quiet --config-file=.clang-tidy "$fixture" -- -std=c++20 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    echo "lint: the fixture's finding was not reported" >&2
    exit 1
  fi
  if ! grep -q "readability-identifier-naming" <<<"$output"; then
    echo "lint: the fixture failed without its finding:" >&2
    echo "$output" >&2
    exit 1
  fi
  echo "lint: the fixture's finding fails the lint, as it should"
  exit 0
fi

build=${1:-build/release}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no compile database in $build; configure it first (cmake --preset release)" >&2
  exit 2
fi
# Every compile unit of the program, its tests, benchmarks and fuzz targets; the libraries and
# the fixture outside them are not ours to lint.
"$runner" -clang-tidy-binary "$(command -v "$tidy")" -p "$build" -quiet -j "$(nproc)" \
  "$PWD/(os|terminal|units|format|console|run|tests|bench|fuzz)/"
