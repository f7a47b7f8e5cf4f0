#!/usr/bin/env bash
# Installs what it needs, builds Tessaline (Release) and writes its Debian package,
# build-release/tessaline_<version>_amd64.deb. Install it with
#   sudo apt-get install ./build-release/tessaline_<version>_amd64.deb
# "scripts/package-linux.sh FOLDER" packages the program of a build folder that is
# already built instead (the test command packages its own build: same program,
# stripped, without compiling the framework a second time).
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/install-deps.sh package
folder="${1:-build-release}"
if [ $# -eq 0 ]; then
    scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DTESSALINE_BUILD_TESTS=OFF -DTESSALINE_BUILD_BENCHMARKS=OFF
fi
[ -f "$folder/CPackConfig.cmake" ] || { echo "$folder is no configured build folder"; exit 1; }
rm -f "$folder"/tessaline_*_amd64.deb
(cd "$folder" && cpack -G DEB >cpack.log 2>&1) || { cat "$folder/cpack.log"; exit 1; }
ls "$folder"/tessaline_*_amd64.deb
