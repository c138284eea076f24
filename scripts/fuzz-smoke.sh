#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer) and runs every fuzz target for N seconds (the first
# argument, 30 when absent) from its seed corpus, in a scratch copy so the corpus stays as
# committed. Fails when a target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${FUZZ_BUILD_DIR:-build/fuzz}

cmake --preset fuzz -B "$build" >/dev/null
targets=(format_fuzz separated_fuzz value_fuzz program_fuzz editor_fuzz)
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"

for target in "${targets[@]}"; do
  name=${target%_fuzz}
  corpus=$(mktemp -d)
  findings=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$corpus/"
  echo "== $target for ${seconds}s"
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$findings/" \
    "$corpus" >"$findings/log" 2>&1 || status=$?
  grep -E "^(Done|#[0-9]+ +DONE)|ERROR|SUMMARY" "$findings/log" || tail -n 3 "$findings/log"
  rm -rf "$corpus"
  if [ "$status" -ne 0 ]; then
    echo "$target: finding kept in $findings" >&2
    exit 1
  fi
  rm -rf "$findings"
done
