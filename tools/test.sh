#!/usr/bin/env bash
# Builds Quorvanta (tools/setup.sh), starts a private MariaDB server and a
# private Secret Service (D-Bus session bus + gnome-keyring-daemon), runs the
# whole test suite against them with ctest, and stops both again — on
# success, on failure and on Ctrl-C. Exits with ctest's exit code.
#
#   tools/test.sh              all tests
#   tools/test.sh -R schema    extra arguments go to ctest
#   tools/test.sh --sanitize   the same tests built with AddressSanitizer and
#                              UndefinedBehaviorSanitizer (in build-asan/);
#                              a sanitizer's report fails the test
#
# Nothing outside a temporary folder is written: the services keep their
# data there, and ctest runs with HOME pointing into it.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD

log() { printf '[test] %s\n' "$*" >&2; }

sanitize=0
if [[ ${1:-} == --sanitize ]]; then
    sanitize=1
    shift
fi

tools/setup.sh

build=build
if ((sanitize)); then
    build=build-asan
    launcher=()
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    cmake --build "$build" -j"$(nproc)"
    # Every report ends the test program with an error. Leaks are not
    # looked for: Qt, fontconfig and the database client libraries keep
    # caches for the life of the process that LeakSanitizer reports as lost,
    # and their noise would hide nothing we could mend.
    export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi

# shellcheck source=tools/services/mariadb.sh
source "$repo/tools/services/mariadb.sh"
# shellcheck source=tools/services/secrets.sh
source "$repo/tools/services/secrets.sh"

# Socket paths must stay short (108 bytes), so a very long TMPDIR is skipped.
base=${TMPDIR:-/tmp}
((${#base} <= 60)) || base=/tmp
tmp=$(mktemp -d "$base/quorvanta-test.XXXXXX")

# shellcheck disable=SC2317  # called through the trap
cleanup() {
    local rc=$?
    set +e
    trap - EXIT INT TERM HUP
    qv_secrets_stop
    qv_mariadb_stop
    rm -rf "$tmp"
    log "removed $tmp"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir -p "$tmp/home"
export HOME="$tmp/home"

qv_mariadb_start "$tmp/mariadb"
qv_secrets_start "$tmp/secrets"

# The tests find both services through these. The keyring daemon keeps its
# own XDG_DATA_HOME; the tests derive every other folder from their HOME.
export QT_QPA_PLATFORM=offscreen
export QUORVANTA_TEST_MYSQL_HOST="$QV_MYSQL_HOST"
export QUORVANTA_TEST_MYSQL_PORT="$QV_MYSQL_PORT"
export QUORVANTA_TEST_MYSQL_USER="$QV_MYSQL_USER"
export QUORVANTA_TEST_MYSQL_PASSWORD="$QV_MYSQL_PASSWORD"
export QUORVANTA_REQUIRE_MYSQL=1
export QUORVANTA_TEST_SECRET_SERVICE=1
export QUORVANTA_REQUIRE_SECRETS=1
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CONFIG_DIRS

log "MariaDB on $QUORVANTA_TEST_MYSQL_HOST:$QUORVANTA_TEST_MYSQL_PORT as $QUORVANTA_TEST_MYSQL_USER," \
    "Secret Service on $DBUS_SESSION_BUS_ADDRESS, HOME=$HOME"
log "ctest --test-dir $build --output-on-failure -j$(nproc) $*"

set +e
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@" </dev/null
rc=$?
set -e
log "ctest exited with $rc"
exit "$rc"
