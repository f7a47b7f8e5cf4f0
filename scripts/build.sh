#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh FOLDER [extra cmake arguments]
# TESSALINE_BUILD_ARGUMENTS adds arguments to the build step (--target NAME, say).
set -euo pipefail

cd "$(dirname "$0")/.."
folder="$1"
shift

# juce_core uses __DATE__, which ccache otherwise treats as a reason not to cache.
export CCACHE_SLOPPINESS=time_macros
# Paths inside the checkout count as relative and the build folder is not hashed, so
# another clone (CI's, say) reuses the cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

mkdir -p "$folder"
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$folder/configure.log" 2>&1 \
    || { cat "$folder/configure.log"; exit 1; }
# shellcheck disable=SC2086 # TESSALINE_BUILD_ARGUMENTS holds several words on purpose
cmake --build "$folder" --parallel "$(nproc)" ${TESSALINE_BUILD_ARGUMENTS:-}
