#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite, then the
# lab's scenarios (a guest with the kernel's real sequencer and Wi-Fi radios), the Debian
# package's round trip, the Windows build with its tests under Wine, the sanitizer
# builds and a short fuzzing run.
# TESSALINE_QUICK=1 stops after the first step.
set -euo pipefail

cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs="$(nproc)"

echo "== build and test"
# Said explicitly: scripts/run.sh builds the same folder without them.
scripts/build.sh build -DTESSALINE_BUILD_TESTS=ON -DTESSALINE_BUILD_BENCHMARKS=ON
(cd build && ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 300 --label-exclude lab)

if [ "${TESSALINE_QUICK:-0}" = 1 ]; then
    exit 0
fi

echo "== lab: the real ALSA sequencer, NetworkManager and Wi-Fi radios, in a guest under qemu"
scripts/install-deps.sh lab
(cd build && ctest --output-on-failure --no-tests=error --label-regex '^lab$')

echo "== Debian package: from that build, installed, run end to end and purged"
scripts/package-linux.sh build
deb="$(ls build/tessaline_*_amd64.deb | head -1)"
tests/e2e/check-deb-rebuild.sh build
tests/e2e/run-deb-package.sh "$deb" build/tests/tessaline_close_window build/tests/tessaline_discovery_probe build/e2e-package
echo "== Debian package in a clean Debian 12 root, and piuparts"
debian_root="$(scripts/debian-root.sh build/debian-root)"
tests/e2e/run-deb-clean-root.sh "$deb" build/tests/tessaline_close_window "$debian_root"
tests/e2e/run-piuparts.sh "$deb" "$debian_root"

echo "== Windows: cross-compiled, signed with a throwaway certificate, tested under Wine"
certificate="$PWD/build-win/test-certificate"
scripts/windows/make-test-certificate.sh "$certificate"
TESSALINE_SIGN_PKCS12="$certificate/tessaline-test.p12" TESSALINE_SIGN_PASSWORD_FILE="$certificate/password" \
    scripts/build-windows.sh --target all
tests/windows/check-signatures.sh build-win "$certificate/tessaline-test.pem"
tests/windows/check-pkcs11-signing.sh build-win/Tessaline_artefacts/Release/Tessaline.exe
tests/windows/check-winget-manifest.py build-win
# Wine's sockets live in its wineserver, so the whole run gets a network namespace.
status=0
TESSALINE_TEST_SIGNING_CA="$certificate/tessaline-test.pem" \
    tests/netns/run-in-netns.sh scripts/windows/wine-tests.sh build-win build/tests || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
echo "== lab: the Windows program's MIDI under Wine, through the real ALSA sequencer"
(cd build && ctest --output-on-failure --no-tests=error --label-regex '^lab-windows$')

echo "== AddressSanitizer + UndefinedBehaviorSanitizer (clang, with the fuzz targets)"
# One instrumented build holds the suite and the fuzz targets, so the framework is
# compiled once for both.
scripts/install-deps.sh fuzz
CC=clang CXX=clang++ scripts/build.sh build-asan -DTESSALINE_FUZZ=ON -DTESSALINE_BUILD_TESTS=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/../tests/sanitizers/lsan.supp" \
    ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600)

echo "== ThreadSanitizer, threaded tests"
scripts/build.sh build-tsan -DTESSALINE_SANITIZE=thread -DTESSALINE_BUILD_BENCHMARKS=OFF
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../tests/sanitizers/tsan.supp" \
    ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600 -L threaded)

echo "== fuzz smoke"
TESSALINE_FUZZ_BUILD=build-asan scripts/fuzz.sh smoke
