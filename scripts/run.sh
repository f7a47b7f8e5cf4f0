#!/usr/bin/env bash
# Installs what Tessaline needs, builds it and starts it.
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DTESSALINE_BUILD_TESTS=OFF -DTESSALINE_BUILD_BENCHMARKS=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Tessaline is a desktop program and needs a graphical display; none was found (DISPLAY is not set)." >&2
    exit 1
fi

exec build/Tessaline_artefacts/RelWithDebInfo/Tessaline
