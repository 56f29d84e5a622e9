#!/usr/bin/env bash
# Builds the Debian package minzaro_<version>_<arch>.deb into the repository's folder,
# from a build folder of its own (build-package/, or $BUILD_DIR) without the tests;
# the program is built with optimisation and debugging data, which the package strips.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run package
export BUILD_DIR="${BUILD_DIR:-build-package}" BUILD_TYPE=RelWithDebInfo
# Configured for /usr, where the package installs, so that the library folder the
# program looks in for its "Statistik" module is the package's own.
export CMAKE_ARGS="${CMAKE_ARGS:-} -DMINZARO_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr"
# Debian's own compiler and linker settings, hardening included; cmake takes them
# when it first configures the folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
bash scripts/build.sh
echo "Packaging"
(cd "$BUILD_DIR" && cpack -G DEB >cpack.log 2>&1) || { cat "$BUILD_DIR/cpack.log" >&2; exit 1; }
cp "$BUILD_DIR"/minzaro_*.deb .
ls -l minzaro_*.deb
