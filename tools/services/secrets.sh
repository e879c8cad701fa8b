# shellcheck shell=bash
# A private Secret Service for the tests: a D-Bus session bus of its own and a
# gnome-keyring-daemon on it whose login keyring is created and unlocked with
# a random password. Everything it writes stays under the folder the caller
# gives; the caller's own keyring is never seen.
#
# Source this file, then:
#   qv_secrets_start DIR   exports DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR,
#                          XDG_DATA_HOME, GNOME_KEYRING_CONTROL (and whatever
#                          else the daemon announces); non-zero on failure
#   qv_secrets_stop        stops the keyring daemon and the bus (safe twice)

QV_DBUS_PID=
QV_KEYRING_PID=

_qv_secrets_log() { printf '[secrets] %s\n' "$*" >&2; }

_qv_pid_alive() {
    local _pid _comm state
    [[ -n "${1:-}" ]] || return 1
    read -r _pid _comm state _ 2>/dev/null <"/proc/$1/stat" || return 1
    [[ "$state" != Z ]]
}

_qv_secrets_has_owner() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.secrets 2>/dev/null | grep -q true
}

qv_secrets_start() {
    local dir=$1 out i line tool
    for tool in dbus-daemon dbus-send gnome-keyring-daemon secret-tool; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            _qv_secrets_log "$tool not found (see tools/packages.txt)"
            return 1
        fi
    done

    mkdir -p "$dir/runtime" "$dir/data"
    chmod 700 "$dir/runtime" "$dir/data"
    export XDG_RUNTIME_DIR="$dir/runtime"
    export XDG_DATA_HOME="$dir/data"
    # Without a display the bus must never be auto-launched elsewhere.
    unset DISPLAY WAYLAND_DISPLAY

    if ! out=$(dbus-daemon --session --fork --nopidfile \
            --address="unix:path=$dir/runtime/bus" \
            --print-address=1 --print-pid=1 </dev/null 2>"$dir/dbus.log"); then
        _qv_secrets_log "dbus-daemon failed:"
        cat "$dir/dbus.log" >&2
        return 1
    fi
    export DBUS_SESSION_BUS_ADDRESS=${out%%$'\n'*}
    QV_DBUS_PID=${out##*$'\n'}
    _qv_secrets_log "session bus $DBUS_SESSION_BUS_ADDRESS (pid $QV_DBUS_PID)"

    # The daemon reads the keyring password from stdin; in the foreground it
    # stays our child, so it can be stopped by its pid.
    local password
    password=$(od -An -N18 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s' "$password" | gnome-keyring-daemon --foreground --unlock --components=secrets \
        >"$dir/keyring.env" 2>"$dir/keyring.log" &
    QV_KEYRING_PID=$!

    for ((i = 0; i < 100; i++)); do
        _qv_secrets_has_owner && break
        _qv_pid_alive "$QV_KEYRING_PID" || break
        sleep 0.1
    done
    if ! _qv_secrets_has_owner; then
        _qv_secrets_log "gnome-keyring-daemon did not take org.freedesktop.secrets; its log:"
        cat "$dir/keyring.log" >&2
        qv_secrets_stop
        return 1
    fi

    # Export whatever the daemon announces (NAME=value lines), and the
    # control folder it uses by default.
    export GNOME_KEYRING_CONTROL="$XDG_RUNTIME_DIR/keyring"
    while IFS= read -r line; do
        if [[ "$line" =~ ^([A-Z_][A-Z0-9_]*)=(.*)$ ]]; then
            export "${BASH_REMATCH[1]}=${BASH_REMATCH[2]}"
        fi
    done <"$dir/keyring.env"

    # One round trip through libsecret, as the program will do it.
    local probe=qv-probe-$RANDOM$RANDOM got
    if ! printf '%s' "$probe" | secret-tool store --label="Quorvanta harness probe" \
            service quorvanta-harness account probe 2>"$dir/probe.log"; then
        _qv_secrets_log "secret-tool store failed:"
        cat "$dir/probe.log" "$dir/keyring.log" >&2
        qv_secrets_stop
        return 1
    fi
    got=$(secret-tool lookup service quorvanta-harness account probe 2>>"$dir/probe.log" || true)
    secret-tool clear service quorvanta-harness account probe 2>>"$dir/probe.log" || true
    if [[ "$got" != "$probe" ]]; then
        _qv_secrets_log "secret-tool lookup returned '$got', expected '$probe':"
        cat "$dir/probe.log" "$dir/keyring.log" >&2
        qv_secrets_stop
        return 1
    fi
    _qv_secrets_log "ready: gnome-keyring-daemon (pid $QV_KEYRING_PID), keyrings in $XDG_DATA_HOME/keyrings"
}

qv_secrets_stop() {
    local pid i
    for pid in "$QV_KEYRING_PID" "$QV_DBUS_PID"; do
        [[ -n "$pid" ]] || continue
        kill -TERM "$pid" 2>/dev/null || true
        for ((i = 0; i < 50; i++)); do
            _qv_pid_alive "$pid" || break
            sleep 0.1
        done
        if _qv_pid_alive "$pid"; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    if [[ -n "$QV_KEYRING_PID" ]]; then
        wait "$QV_KEYRING_PID" 2>/dev/null || true
    fi
    if [[ -n "$QV_KEYRING_PID$QV_DBUS_PID" ]]; then
        _qv_secrets_log "stopped"
    fi
    QV_KEYRING_PID=
    QV_DBUS_PID=
}
