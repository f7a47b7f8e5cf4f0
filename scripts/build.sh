#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh FOLDER [extra cmake arguments]
set -euo pipefail

cd "$(dirname "$0")/.."
folder="$1"
shift

# juce_core uses __DATE__, which ccache otherwise treats as a reason not to cache.
export CCACHE_SLOPPINESS=time_macros
# Paths inside the checkout count as relative, so another clone reuses the cache.
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$folder.configure.log" 2>&1 \
    || { cat "$folder.configure.log"; exit 1; }
cmake --build "$folder" --parallel "$(nproc)"
