#!/usr/bin/env bash
# Checks the layering of the subsystem folders, os <- terminal <- units <- format <- console <-
# run: every source, header and test of one of them includes headers of its own folder and of
# the folders to its left, never of one to its right, nor of tests/, fuzz/ or bench/, which may
# include anything. Prints each include that breaks the order and fails when there is one.
#
#   scripts/check-layering.sh [TREE]       checks TREE (the top of this tree when left out)
#   scripts/check-layering.sh --self-test  checks that a planted include of each folder to the
#                                          right is caught, in a scratch copy of this tree
set -euo pipefail

layers=(os terminal units format console run)
beyond=(tests fuzz bench)

# The place of each folder in the order; tests/, fuzz/ and bench/ come after every layer.
declare -A place
for k in "${!layers[@]}"; do place[${layers[k]}]=$k; done
for k in "${beyond[@]}"; do place[$k]=${#layers[@]}; done

# check TREE: prints every include of TREE's folders that breaks the order; fails on any.
check() {
  local tree=$1 broken=0 checked=0 folder line here file number target
  local included='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)/'
  for folder in "${layers[@]}"; do
    if [ ! -d "$tree/$folder" ]; then
      echo "check-layering: $tree has no folder $folder/" >&2
      return 1
    fi
    here=${place[$folder]}
    while IFS= read -r line; do
      [[ $line =~ $included ]] || continue
      checked=$((checked + 1))
      file=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]} target=${BASH_REMATCH[3]}
      if [ -n "${place[$target]:-}" ] && [ "${place[$target]}" -gt "$here" ]; then
        echo "check-layering: ${file#"$tree/"}:$number: $folder/ includes $target/, which is" \
          "to its right" >&2
        broken=$((broken + 1))
      fi
    done < <(find "$tree/$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) \
      -exec grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' {} + || true)
  done
  if [ "$broken" -ne 0 ]; then
    echo "check-layering: $broken includes break os <- terminal <- units <- format <-" \
      "console <- run" >&2
    return 1
  fi
  echo "check-layering: $checked includes of folders follow os <- terminal <- units <- format" \
    "<- console <- run"
}

# self_test: in a scratch copy of the folders, the copy as it is passes, and an include of each
# folder to the right of a layer, planted in one of its files, fails and is named.
self_test() {
  local top i j victim planted output status
  top=$(cd "$(dirname "$0")/.." && pwd)
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for i in "${layers[@]}"; do
    mkdir "$scratch/$i"
    cp "$top/$i"/*.h "$top/$i"/*.cpp "$scratch/$i/"
  done
  check "$scratch" >/dev/null || { echo "check-layering: the copy of the tree fails" >&2; return 1; }
  for i in "${!layers[@]}"; do
    victim=$(ls "$scratch/${layers[i]}"/*.cpp | head -n 1)
    cp "$victim" "$scratch/saved"
    for planted in "${layers[@]:i+1}" "${beyond[@]}"; do
      printf '#include "%s/planted.h"\n' "$planted" >>"$victim"
      status=0
      output=$(check "$scratch" 2>&1) || status=$?
      if [ "$status" -eq 0 ] || ! grep -qF "${layers[i]}/ includes $planted/" <<<"$output"; then
        echo "check-layering: an include of $planted/ planted in ${victim#"$scratch/"} passed" >&2
        return 1
      fi
      cp "$scratch/saved" "$victim"
    done
    # An include of the folder itself or of one to its left is no fault.
    for j in "${layers[@]:0:i+1}"; do
      printf '#include "%s/planted.h"\n' "$j" >>"$victim"
    done
    check "$scratch" >/dev/null || {
      echo "check-layering: an include to the left in ${victim#"$scratch/"} failed" >&2
      return 1
    }
    cp "$scratch/saved" "$victim"
  done
  echo "check-layering: every planted include of a folder to the right was caught"
}

if [ "${1:-}" = --self-test ]; then
  self_test
else
  check "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
