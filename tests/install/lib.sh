# Helpers of the install tests, sourced by each test_*.sh, which is run as
#   bash test_x.sh <build directory> <source directory> <version> <inventory binary>
# with the version of the project (CMake's PROJECT_VERSION) and the binary as built.

set -u

if [ $# -lt 4 ] || [ ! -f "$1/CMakeCache.txt" ] || [ ! -x "$4" ]; then
  echo "usage: bash $0 <build directory> <source directory> <version> <inventory binary>" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
VERSION=$3
INVENTORY=$4

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

expect_eq() {
  [ "$2" = "$3" ] && return 0
  echo "FAIL: $1"
  diff -u --label expected --label actual <(printf '%s\n' "$2") <(printf '%s\n' "$3")
  exit 1
}

# install_into ROOT [PREFIX]: what `make install DESTDIR=ROOT PREFIX=...` installs.
install_into() {
  DESTDIR=$1 cmake --install "$BUILD" --prefix "${2:-/usr/local}" >/dev/null ||
    fail "cmake --install into $1 failed"
}

# uninstall_from ROOT [PREFIX]: what `make uninstall` with the same two removes.
uninstall_from() {
  DESTDIR=$1 cmake -DPREFIX="${2:-/usr/local}" -P "$BUILD/uninstall.cmake" >/dev/null ||
    fail "the uninstall script failed on $1"
}

# Every file, folder and link below ROOT in byte order, with its type and mode.
tree_listing() {
  (cd "$1" && find . -mindepth 1 -printf '%y %m %P\n' | LC_ALL=C sort -k3)
}
