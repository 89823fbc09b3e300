#!/usr/bin/env bash
# Signs Windows files with Authenticode (osslsigncode) when a certificate is configured:
#   NOTARA_SIGN_PFX        the PKCS#12 file with the certificate and its private key
#   NOTARA_SIGN_PASSWORD   its password
#   NOTARA_SIGN_TIMESTAMP  optional: the address of an RFC 3161 time-stamping server
# Both come from the environment of the build, never from the repository. The password reaches
# osslsigncode through a pipe, never on a command line, and is never printed.
#   sign.sh --configured   exit status 0 when signing is configured, else 1 (and nothing printed)
#   sign.sh FILE...        signs each file in place; without a configuration, says so and signs nothing
set -euo pipefail
configured() { [ -n "${NOTARA_SIGN_PFX:-}" ] && [ -n "${NOTARA_SIGN_PASSWORD:-}" ]; }
if [ "${1:-}" = --configured ]; then
    configured
    exit
fi
if ! configured; then
    for file in "$@"; do
        echo "NOT SIGNED: $(basename "$file") (no certificate: NOTARA_SIGN_PFX and NOTARA_SIGN_PASSWORD are not set)"
    done
    exit 0
fi
[ -f "$NOTARA_SIGN_PFX" ] || { echo "NOTARA_SIGN_PFX names no file" >&2; exit 1; }
command -v osslsigncode >/dev/null || { echo "osslsigncode is missing (scripts/setup-windows-build.sh installs it)" >&2; exit 1; }
timestamp=()
if [ -n "${NOTARA_SIGN_TIMESTAMP:-}" ]; then
    timestamp=(-ts "$NOTARA_SIGN_TIMESTAMP")
fi
for file in "$@"; do
    signed=$file.signing
    rm -f "$signed"
    osslsigncode sign -pkcs12 "$NOTARA_SIGN_PFX" -readpass <(printf '%s' "$NOTARA_SIGN_PASSWORD") \
        -n Notara -h sha256 "${timestamp[@]}" -in "$file" -out "$signed" >/dev/null
    mv -f "$signed" "$file"
    echo "Signed: $(basename "$file")"
done
