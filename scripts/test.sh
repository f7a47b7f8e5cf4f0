#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite.
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build

cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
