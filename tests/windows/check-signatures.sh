#!/usr/bin/env bash
# Checks the Authenticode signatures of a Windows build made with the throwaway test
# certificate (scripts/windows/make-test-certificate.sh):
#   tests/windows/check-signatures.sh BUILD_WIN CERTIFICATE_PEM
# The program and the installer verify against that certificate; a copy with one byte
# changed, and the unsigned fake tools, do not. The uninstaller inside the installer is
# checked where the installer's round trip installs it (tests/e2e/run-installer-wine.sh).
set -u

build="$1"; ca="$2"
folder="$build/Tessaline_artefacts/Release"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*"; exit 1; }
verifies() { osslsigncode verify -CAfile "$ca" -in "$1" >"$work/verify.log" 2>&1; }

installer=$(ls "$folder"/Tessaline-*-x64-Setup.exe | head -1)
for file in "$folder/Tessaline.exe" "$installer"; do
    verifies "$file" || { cat "$work/verify.log"; fail "$(basename "$file") does not verify"; }
    grep -q 'Message digest algorithm *: SHA256' "$work/verify.log" || fail "$(basename "$file") is not signed with SHA-256"
    echo "signed: $(basename "$file")"

    # One byte of the code changed, well past the headers the signature leaves out.
    copy="$work/tampered.exe"
    cp "$file" "$copy"
    offset=$(( $(stat -c %s "$copy") / 2 ))
    byte=$(od -An -tu1 -j "$offset" -N1 "$copy" | tr -d ' ')
    printf "\\$(printf '%03o' $(( (byte + 1) % 256 )))" | dd of="$copy" bs=1 seek="$offset" conv=notrunc status=none
    cmp -s "$file" "$copy" && fail "the tampered copy of $(basename "$file") is unchanged"
    verifies "$copy" && fail "a tampered copy of $(basename "$file") still verifies"
    echo "tampered copy refused: $(basename "$file")"
done

verifies "$build/tests/tessaline_fake_powershell.exe" && fail "an unsigned file verifies"
echo "1 passed, 0 failed"
