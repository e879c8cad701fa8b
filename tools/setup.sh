#!/usr/bin/env bash
# Installs what Quorvanta needs to build and test (tools/packages.txt, the one
# list of Debian packages), then configures and builds into build/.
# Safe to run again: it installs only what is missing and rebuilds only what
# changed. Works from any directory, as root or as a user with sudo.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

log() { printf '[setup] %s\n' "$*" >&2; }

# --- packages ---------------------------------------------------------------
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' tools/packages.txt | grep -v '^$')

missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
    [[ "$status" == ii* ]] || missing+=("$pkg")
done

if ((${#missing[@]})); then
    if ((EUID == 0)); then
        as_root=(env)
    elif command -v sudo >/dev/null 2>&1; then
        as_root=(sudo env)
    else
        log "missing packages: ${missing[*]}"
        log "not root and no sudo: install them as root, then run this again"
        exit 1
    fi
    log "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update
    if ! "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
        log "install without recommended packages failed, trying with them"
        "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    fi
else
    log "all packages of tools/packages.txt are installed"
fi

# --- configure and build ----------------------------------------------------
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
log "built: build/bin/Quorvanta"
