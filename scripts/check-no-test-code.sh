#!/usr/bin/env bash
# Fails when the program defines any global symbol that a test library defines: the
# shipped program must link no test double, fake or helper.
#   scripts/check-no-test-code.sh PROGRAM TEST_LIBRARY...
set -euo pipefail
program="$1"
shift

# Strong global definitions only (code, data, read-only data, bss): the weak ones are
# inline functions and template instances that the program may well have of its own.
strong_symbols() {
    nm --defined-only -P "$@" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[TDRB]$/ { print $1 }' | sort -u
}

test_symbols=$(strong_symbols "$@")
[ -n "$test_symbols" ] || { echo "no symbols found in the test libraries: $*"; exit 1; }

shared=$(comm -12 <(echo "$test_symbols") <(strong_symbols "$program"))

if [ -n "$shared" ]; then
    echo "$program links test code:"
    echo "$shared" | c++filt | head -20
    exit 1
fi
