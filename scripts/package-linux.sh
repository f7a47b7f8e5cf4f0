#!/usr/bin/env bash
# Installs what it needs, builds Tessaline (Release) and writes its Debian package,
# build-release/tessaline_<version>_amd64.deb. Install it with
#   sudo apt-get install ./build-release/tessaline_<version>_amd64.deb
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/install-deps.sh package
scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DTESSALINE_BUILD_TESTS=OFF -DTESSALINE_BUILD_BENCHMARKS=OFF
(cd build-release && cpack -G DEB >cpack.log 2>&1) || { cat build-release/cpack.log; exit 1; }
ls build-release/*.deb
