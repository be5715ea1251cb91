#!/usr/bin/env bash
# A Debian 13 system in a folder, for testing on the other release from a Debian 12 host.
#   scripts/debian13.sh [--cache DIR] make       makes the system (debootstrap, minbase) or
#                                                brings it up to date, and installs the test
#                                                set into it with scripts/install-deps.sh
#   scripts/debian13.sh [--cache DIR] run CMD..  runs CMD in it as root, in /src, the source
#                                                tree; /var/cache/olvenar in it is kept between runs
# DIR defaults to build-d13 in the source tree. --release 12 makes a Debian 12 system instead
# (for a newcomer's first steps on a fresh machine, scripts/newcomer.sh), and --bare leaves
# make at debootstrap, installing nothing. Needs root and debootstrap. Every mount is made in a
# mount namespace of this script's own and undone on the way out, however the run ends.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cache="$repo/build-d13"
release=13
bare=no
usage() { echo "usage: $0 [--cache DIR] [--release 12|13] [--bare] make|run CMD..." >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --cache) [ $# -ge 2 ] || usage; cache=$(realpath -m -- "$2"); shift 2 ;;
    --release) [ $# -ge 2 ] || usage; release=$2; shift 2 ;;
    --bare) bare=yes; shift ;;
    *) break ;;
  esac
done
case "$release" in
  12) suite=bookworm ;;
  13) suite=trixie ;;
  *) usage ;;
esac
root="$cache/root"
mirror=http://deb.debian.org/debian

[ "$(id -u)" -eq 0 ] || { echo "debian13: needs root" >&2; exit 77; }

# Runs a command in the system with the mounts in place: the kernel's file systems, a private
# /tmp and /dev/shm, and the source tree. In a mount and process namespace of its own, which
# this script becomes the parent of: the mounts are never seen on the machine, the trap undoes
# them when the command ends, and if this script is stopped every process in the system is
# killed with it and the kernel drops the mounts.
in_system() {
  unshare --mount --propagation private --pid --fork --kill-child -- bash -euo pipefail -c '
    root=$1 repo=$2; shift 2
    mounted=()
    undo() { local i; for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done; }
    trap undo EXIT
    bind() { mkdir -p "$root$2"; mount "${@:3}" "$1" "$root$2"; mounted+=("$root$2"); }
    # The root a mount point of its own, as "/" is on a machine: tests that make mounts of
    # their own (in a namespace of their own) need it.
    mount --bind "$root" "$root"
    mounted+=("$root")
    bind proc /proc -t proc
    bind sysfs /sys -t sysfs
    bind /dev /dev --bind
    bind devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666
    bind tmpfs /dev/shm -t tmpfs -o mode=1777
    bind tmpfs /tmp -t tmpfs -o mode=1777
    bind "$repo" /src --bind
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      LANG=C.UTF-8 TERM="${TERM:-dumb}" OLVENAR_LOG_DIR=/var/cache/olvenar/logs ${OLVENAR_JOBS:+OLVENAR_JOBS="$OLVENAR_JOBS"} \
      chroot "$root" bash -c "cd /src && \"\$@\"" bash "$@"
  ' bash "$root" "$repo" "$@" &
  system=$!
  # unshare leaves SIGINT and SIGTERM to its child; killed, it takes the system's processes along.
  stop() { kill -KILL "$system" 2>/dev/null; exit "$1"; }
  trap 'stop 129' HUP
  trap 'stop 130' INT
  trap 'stop 143' TERM
  local status=0
  wait "$system" || status=$?
  return "$status"
}

case "${1:-}" in
  make)
    if [ ! -x "$root/usr/bin/apt-get" ]; then
      command -v debootstrap >/dev/null || { echo "debian13: debootstrap is not installed" >&2; exit 77; }
      mkdir -p "$cache/logs"
      echo "debian13: making a Debian $release system in $root (debootstrap's output: $cache/logs/debootstrap.log)"
      rm -rf "$root.partial"
      debootstrap --variant=minbase "$suite" "$root.partial" "$mirror" >"$cache/logs/debootstrap.log" 2>&1 ||
        { echo "debian13: debootstrap failed; the end of its log:" >&2; tail -n 15 "$cache/logs/debootstrap.log" >&2; exit 1; }
      mv "$root.partial" "$root"
    fi
    grep -q "^VERSION_ID=\"$release\"" "$root/etc/os-release" || { echo "debian13: $root is not Debian $release" >&2; exit 1; }
    mkdir -p "$root/var/cache/olvenar/logs"
    [ "$bare" = no ] || exit 0
    echo "debian13: $root/var/cache/olvenar/logs has the logs of the system's own runs"
    in_system scripts/install-deps.sh build
    ;;
  run)
    shift
    [ $# -gt 0 ] || usage
    [ -x "$root/usr/bin/apt-get" ] || { echo "debian13: no system in $root yet: run '$0 make'" >&2; exit 1; }
    in_system "$@"
    ;;
  *) usage ;;
esac
