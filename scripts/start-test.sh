#!/usr/bin/env bash
# Checks the start on a fresh clone (the committed tree): scripts/start.sh asks for the packages
# that building and running the program need and for none that only the tests need, builds the
# program without anything of the tests, and converts examples/packed.txt with its answers piped
# in. A dpkg-query on PATH reports every package missing, an apt-get records what it is asked
# for, and an id answers as root or as an ordinary user.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

failures=0
fail() {
  echo "start-test: $*" >&2
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
clone=$scratch/clone
fakes=$scratch/bin
mkdir "$clone" "$fakes"
git archive HEAD | tar -x -C "$clone"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "start-test: note: changes not committed are not part of the clone"

cat >"$fakes/dpkg-query" <<'FAKE'
#!/bin/sh
# Knows no package.
exit 1
FAKE
cat >"$fakes/apt-get" <<FAKE
#!/bin/sh
echo "apt-get \$*" >>"$scratch/apt.log"
FAKE
cat >"$fakes/id" <<'FAKE'
#!/bin/sh
if [ "$1" = -u ]; then echo "$FAKE_UID"; else exec /usr/bin/id "$@"; fi
FAKE
chmod +x "$fakes"/*

# Every test-only package, as a word of its own.
leaks() {
  local p
  for p in "${ZELKOVA_TEST_PACKAGES[@]}"; do
    case " $1 " in *" $p "*) echo "$p" ;; esac
  done
}

# As an ordinary user: the one apt-get line, with the program's packages only, and no build.
status=0
printed=$(cd "$clone" && PATH="$fakes:$PATH" FAKE_UID=1000 bash scripts/start.sh </dev/null 2>&1) ||
  status=$?
[ "$status" -eq 1 ] || fail "as a user, start.sh ended with status $status, not 1"
line=$(echo "$printed" | grep 'apt-get' || true)
[ "$(echo "$line" | wc -l)" -eq 1 ] || fail "as a user, start.sh printed no single apt-get line: $printed"
[ "$line" = "  sudo apt-get install -y ${ZELKOVA_PROGRAM_PACKAGES[*]}" ] ||
  fail "as a user, start.sh printed: $line"
[ -z "$(leaks "$line")" ] || fail "as a user, start.sh asks for test packages: $(leaks "$line")"
[ ! -e "$clone/build" ] || fail "as a user, start.sh built before the packages were there"

# As root: apt-get installs the program's packages only, then the example converts.
if ! (cd "$clone" && PATH="$fakes:$PATH" FAKE_UID=0 bash scripts/start.sh \
  <"$clone/examples/packed.answers") >"$scratch/run.log" 2>&1; then
  cat "$scratch/run.log" >&2
  fail "as root, start.sh did not convert examples/packed.txt"
fi
expected_apt="apt-get update -qq
apt-get install -y -qq ${ZELKOVA_PROGRAM_PACKAGES[*]}"
[ "$(cat "$scratch/apt.log" 2>/dev/null)" = "$expected_apt" ] ||
  fail "as root, apt-get was asked for: $(cat "$scratch/apt.log" 2>/dev/null)"
[ -z "$(leaks "$(cat "$scratch/apt.log" 2>/dev/null)")" ] || fail "as root, test packages were installed"
cmp -s "$clone/examples/packed.out" "$clone/examples/packed.expected" ||
  fail "examples/packed.out is not examples/packed.expected"

build=$clone/build/program
found=$(grep -E '^(GTest_DIR|GMock|benchmark_DIR|PKG_CONFIG_EXECUTABLE|VTERM_)' \
  "$build/CMakeCache.txt" 2>/dev/null || true)
[ -z "$found" ] || fail "the start's build looked for test packages: $found"
built=$(find "$build" -type f \( -name '*_test' -o -name '*_fuzz' -o -name '*_bench' \
  -o -name '*_testing.a' \) -printf '%P\n' 2>/dev/null)
[ -z "$built" ] || fail "the start's build made test programs: $built"

if [ "$failures" -ne 0 ]; then
  echo "start-test: $failures checks failed" >&2
  exit 1
fi
echo "start-test: a fresh clone starts with the program's packages alone"
