#!/usr/bin/env bash
# Makes a throwaway self-signed code-signing certificate for the test run, once:
#   scripts/windows/make-test-certificate.sh FOLDER
# writes FOLDER/tessaline-test.p12 (the key and certificate), FOLDER/password (its
# password, readable by the owner only) and FOLDER/tessaline-test.pem (the certificate,
# which the checks trust as their only root). Windows trusts none of it: it only proves
# that the build signs what it should, and that a signature covers the bytes.
set -euo pipefail

folder="$1"
[ -f "$folder/tessaline-test.p12" ] && [ -f "$folder/tessaline-test.pem" ] && [ -f "$folder/password" ] && exit 0

mkdir -p "$folder"
chmod 700 "$folder"
umask 077
head -c 24 /dev/urandom | base64 > "$folder/password"
openssl req -x509 -newkey rsa:3072 -sha256 -days 3650 -nodes \
    -subj "/CN=Tessaline test signing (throwaway)" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=critical,digitalSignature" \
    -keyout "$folder/key.pem" -out "$folder/tessaline-test.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$folder/key.pem" -in "$folder/tessaline-test.pem" \
    -out "$folder/tessaline-test.p12" -passout "file:$folder/password"
rm -f "$folder/key.pem"
