#!/usr/bin/env bash
# Installs the Debian packages that Minzaro needs for the given purposes:
#   run      building and running the program (the default)
#   test     the tests besides
#   bench    the benchmarks besides
#   package  the Debian package besides (cpack reads the libraries with file and dpkg-shlibdeps)
#   ci       packaging checks and the fuzz build besides the tests
# Prints one line per step; apt's and dpkg's own output is shown only on failure.
set -euo pipefail

run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-qpa-plugins libxkbcommon-dev
  libcanberra-dev libglib2.0-bin gsettings-desktop-schemas qt6-translations-l10n
)
test=(libgtest-dev libgmock-dev qt6-svg-dev iproute2 util-linux dbus-daemon python3-dbusmock
  libfuse3-dev fuse3 e2fsprogs fonts-noto-core fonts-dejavu-core fonts-cantarell
  xvfb x11-utils)
bench=(iproute2 python3 sqlite3 vnstat)
package=(file dpkg-dev)
ci=(desktop-file-utils appstream lintian clang clang-format libclang-rt-14-dev xvfb)

packages=("${run[@]}")
for purpose in "${@:-run}"; do
  case "$purpose" in
    run) ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    package) packages+=("${package[@]}") ;;
    ci) packages+=("${test[@]}" "${package[@]}" "${ci[@]}") ;;
    *) echo "install-deps.sh: unknown purpose '$purpose' (run, test, bench, package, ci)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
quietly() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "install-deps.sh: failed: $*" >&2
    exit 1
  fi
}
echo "Installing ${#missing[@]} packages: ${missing[*]}"
echo "  apt-get update"
quietly "${sudo[@]}" apt-get update -qq
echo "  apt-get install (a few minutes on a fresh system)"
quietly "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq -o=Dpkg::Use-Pty=0 "${missing[@]}"
echo "  done"
