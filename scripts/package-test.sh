#!/usr/bin/env bash
# Builds the Debian package with the README's command in a scratch copy of the source tree and
# checks it: the file list (dpkg-deb -c), the control fields, the program, the manual page, the
# copyright file and the changelog it holds, what lintian says of it, and that the build made
# nothing of the tests. Also checks the manual page with groff.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

command='cmake --preset program && cmake --build --preset program && (cd build/program && cpack -G DEB)'
failures=0
fail() {
  echo "package-test: $*" >&2
  failures=$((failures + 1))
}

grep -qxF "    $command" README.md || fail "README.md does not give the command: $command"

warnings=$(groff -man -ww -z docs/zelkova.1 2>&1)
[ -z "$warnings" ] || fail "groff warns about docs/zelkova.1: $warnings"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tree" "$scratch/root"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$scratch/tree" -xf -
if ! (cd "$scratch/tree" && bash -c "$command") >"$scratch/log" 2>&1; then
  cat "$scratch/log" >&2
  echo "package-test: the package command failed" >&2
  exit 1
fi

build=$scratch/tree/build/program
shopt -s nullglob
debs=("$build"/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package-test: expected one package in $build, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
echo "== $(basename "$deb")"

# The file list: permissions, owner and path of every entry.
list=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
expected='drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/zelkova
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/zelkova/
-rw-r--r-- root/root ./usr/share/doc/zelkova/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/zelkova/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/zelkova.1.gz'
if [ "$list" != "$expected" ]; then
  fail "the file list differs:"
  diff <(echo "$expected") <(echo "$list") >&2 || true
fi

field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^project(zelkova VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ "$(field Package)" = zelkova ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not '$version'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
field Depends | grep -q 'libc6 (>= ' || fail "Depends does not record libc6: '$(field Depends)'"

# The program in the package runs, and the manual page is the one in docs/, compressed with no
# name or time stamp in its header (gzip -n).
dpkg-deb -x "$deb" "$scratch/root"
shown=$("$scratch/root/usr/bin/zelkova" --version | head -n 1)
[ "$shown" = "zelkova $version" ] || fail "the packaged program shows '$shown'"
manual=$scratch/root/usr/share/man/man1/zelkova.1.gz
if gzip -t "$manual" 2>/dev/null; then
  gzip -dc "$manual" | cmp -s - docs/zelkova.1 || fail "the packaged manual page is not docs/zelkova.1"
  header=$(od -An -tx1 -N8 "$manual" | tr -d ' \n')
  [ "$header" = 1f8b080000000000 ] || fail "the manual page's gzip header holds a name or a time: $header"
else
  fail "the packaged manual page is not gzip data"
fi

# The licence as Debian's machine-readable copyright file, and the changelog compressed like the
# manual page.
cmp -s "$scratch/root/usr/share/doc/zelkova/copyright" docs/copyright ||
  fail "the packaged copyright file is not docs/copyright"
head -n 1 docs/copyright | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "docs/copyright does not name the machine-readable format"
grep -qF 'Copyright (c) 2026 the zelkova authors' LICENSE || fail "LICENSE lacks its copyright line"
changelog=$scratch/root/usr/share/doc/zelkova/changelog.gz
if gzip -t "$changelog" 2>/dev/null; then
  gzip -dc "$changelog" | cmp -s - docs/changelog || fail "the packaged changelog is not docs/changelog"
  header=$(od -An -tx1 -N8 "$changelog" | tr -d ' \n')
  [ "$header" = 1f8b080000000000 ] || fail "the changelog's gzip header holds a name or a time: $header"
else
  fail "the packaged changelog is not gzip data"
fi

# lintian finds no error and no warning in the package.
if ! findings=$(lintian --allow-root --fail-on error,warning "$deb" 2>&1); then
  fail "lintian reports: $findings"
fi
found=$(echo "$findings" | grep -E '^[EW]: ' || true)
[ -z "$found" ] || fail "lintian reports: $found"

# Nothing of the tests, the fuzzing or the benchmarks was looked for or built.
found=$(grep -E '^(GTest_DIR|GMock|benchmark_DIR|PKG_CONFIG_EXECUTABLE|VTERM_)' \
  "$build/CMakeCache.txt" || true)
[ -z "$found" ] || fail "the program build looked for test packages: $found"
built=$(find "$build" -type f \( -name '*_test' -o -name '*_fuzz' -o -name '*_bench' \
  -o -name '*_testing.a' \) -printf '%P\n')
[ -z "$built" ] || fail "the program build made test programs: $built"

if [ "$failures" -ne 0 ]; then
  echo "package-test: $failures checks failed" >&2
  exit 1
fi
echo "package-test: the package holds the program, its manual page, copyright and changelog"
