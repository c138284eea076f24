# shellcheck shell=bash disable=SC2034
# The Debian packages zelkova needs; sourced by the other scripts.
#
# To build and run the program (scripts/start.sh, and the "program" preset with its package):
ZELKOVA_PROGRAM_PACKAGES=(cmake ninja-build g++)
# Only for the tests, the fuzzing, the benchmarks and the checks of the Debian package and of the
# start (scripts/test.sh installs these as well):
ZELKOVA_TEST_PACKAGES=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  libvterm-dev pkg-config tmux groff-base util-linux time dpkg-dev file git lintian gfortran
  clang-tidy-14)

# need_packages PACKAGE... installs the packages that are missing when run as root; otherwise
# it prints the one line to run and stops the script.
need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    # Standard input stays with the caller: it may hold the answers of a run.
    apt-get update -qq </dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" </dev/null >/dev/null
  else
    echo "Some packages are missing. Run this once, then try again:"
    echo "  sudo apt-get install -y $*"
    exit 1
  fi
}
