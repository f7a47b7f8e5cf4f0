#!/usr/bin/env bash
# Signs a copy of the program through a PKCS#11 token, as a release signed with a
# hardware key or a cloud signing service is: SoftHSM stands in for the token, holding a
# throwaway key that never leaves it, and scripts/windows/sign.sh gets only the module,
# the key's URI, the certificate and the file that holds the PIN.
#   tests/windows/check-pkcs11-signing.sh PROGRAM.exe
set -u

program="$1"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

module=/usr/lib/softhsm/libsofthsm2.so
[ -f "$module" ] || fail "no SoftHSM module at $module"

export SOFTHSM2_CONF="$work/softhsm2.conf"
mkdir -p "$work/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\n' "$work/tokens" >"$SOFTHSM2_CONF"
umask 077
head -c 12 /dev/urandom | base64 >"$work/pin"
pin=$(cat "$work/pin")
softhsm2-util --init-token --free --label tessaline-test --pin "$pin" --so-pin "$pin$pin" >/dev/null || fail "no token"
openssl req -x509 -newkey rsa:3072 -sha256 -days 2 -nodes -subj "/CN=Tessaline token signing (throwaway)" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null || fail "no certificate"
openssl pkcs8 -topk8 -nocrypt -in "$work/key.pem" -out "$work/key.pk8"
softhsm2-util --import "$work/key.pk8" --token tessaline-test --label release --id 01 --pin "$pin" >/dev/null || fail "the key did not go into the token"
rm -f "$work/key.pem" "$work/key.pk8"

cp "$program" "$work/program.exe"
TESSALINE_SIGN_PKCS11_MODULE="$module" \
TESSALINE_SIGN_PKCS11_KEY='pkcs11:token=tessaline-test;object=release;type=private' \
TESSALINE_SIGN_CERTS="$work/cert.pem" TESSALINE_SIGN_PASSWORD_FILE="$work/pin" \
    "$root/scripts/windows/sign.sh" "$work/program.exe" || fail "signing through the token failed"

osslsigncode verify -CAfile "$work/cert.pem" -in "$work/program.exe" >"$work/verify.log" 2>&1 \
    || { cat "$work/verify.log"; fail "the token's signature does not verify"; }
echo "signed through a PKCS#11 token: $(basename "$program")"
echo "1 passed, 0 failed"
