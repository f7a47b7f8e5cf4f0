#!/usr/bin/env bash
# Signs a Windows file in place with Authenticode (osslsigncode, SHA-256), when the
# environment names a certificate; otherwise leaves it as it is.
#   scripts/windows/sign.sh FILE
#
# A PKCS#12 file:
#   TESSALINE_SIGN_PKCS12          the .p12/.pfx file
#   TESSALINE_SIGN_PASSWORD_FILE   a file holding its password (never on a command line)
# Or a key in a PKCS#11 token (a hardware key, a cloud signing service's module):
#   TESSALINE_SIGN_PKCS11_MODULE   the token's PKCS#11 module (.so)
#   TESSALINE_SIGN_PKCS11_KEY      the key's id or pkcs11: URI
#   TESSALINE_SIGN_CERTS           the certificate chain, PEM or DER
#   TESSALINE_SIGN_PASSWORD_FILE   a file holding the token's PIN, if it needs one
# Either way:
#   TESSALINE_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamp server (the signature then
#                                  outlives the certificate); none: no time stamp
#   TESSALINE_SIGN_DESCRIPTION, TESSALINE_SIGN_URL   shown in Windows' consent dialog
set -euo pipefail

file="$1"

credentials=()
if [ -n "${TESSALINE_SIGN_PKCS12:-}" ]; then
    credentials=(-pkcs12 "$TESSALINE_SIGN_PKCS12")
elif [ -n "${TESSALINE_SIGN_PKCS11_MODULE:-}" ]; then
    credentials=(-pkcs11module "$TESSALINE_SIGN_PKCS11_MODULE"
                 -key "${TESSALINE_SIGN_PKCS11_KEY:?TESSALINE_SIGN_PKCS11_KEY names no key}"
                 -certs "${TESSALINE_SIGN_CERTS:?TESSALINE_SIGN_CERTS names no certificate}")
    if [ -n "${TESSALINE_SIGN_PKCS11_ENGINE:-}" ]; then
        credentials=(-pkcs11engine "$TESSALINE_SIGN_PKCS11_ENGINE" "${credentials[@]}")
    fi
else
    exit 0
fi

if [ -n "${TESSALINE_SIGN_PASSWORD_FILE:-}" ]; then
    credentials+=(-readpass "$TESSALINE_SIGN_PASSWORD_FILE")
fi

options=(-h sha256)
[ -n "${TESSALINE_SIGN_DESCRIPTION:-}" ] && options+=(-n "$TESSALINE_SIGN_DESCRIPTION")
[ -n "${TESSALINE_SIGN_URL:-}" ] && options+=(-i "$TESSALINE_SIGN_URL")
[ -n "${TESSALINE_SIGN_TIMESTAMP_URL:-}" ] && options+=(-ts "$TESSALINE_SIGN_TIMESTAMP_URL")

signed="$file.signed"
rm -f "$signed"
if ! log=$(osslsigncode sign "${credentials[@]}" "${options[@]}" -in "$file" -out "$signed" 2>&1); then
    echo "$log" >&2
    rm -f "$signed"
    echo "signing $file failed" >&2
    exit 1
fi
mv -f "$signed" "$file"
