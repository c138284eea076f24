# The Debian packages zelkova needs to build, test and measure; sourced by the other scripts.
ZELKOVA_PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev \
libbenchmark-dev libvterm-dev pkg-config tmux groff-base util-linux time"

# Installs the missing packages when run as root; otherwise prints the one line to run.
need_packages() {
  local missing=()
  local p
  for p in $ZELKOVA_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Some packages are missing. Run this once, then try again:"
    echo "  sudo apt-get install -y $ZELKOVA_PACKAGES"
    exit 1
  fi
}
