# shellcheck shell=bash
# A private MariaDB server for the tests: its own data folder, socket and pid
# file under a folder the caller gives, listening only on 127.0.0.1 on a free
# port, with a test account that may create and drop databases.
#
# Source this file, then:
#   qv_mariadb_start DIR   sets QV_MYSQL_HOST, QV_MYSQL_PORT, QV_MYSQL_USER,
#                          QV_MYSQL_PASSWORD; returns non-zero on failure
#   qv_mariadb_stop        shuts the server down (safe to call twice)

QV_MYSQL_DIR=
QV_MYSQL_PID=

_qv_mariadb_log() { printf '[mariadb] %s\n' "$*" >&2; }

# A port on 127.0.0.1 that nothing answers on. The server may still lose a
# race for it; qv_mariadb_start then tries another one.
_qv_free_port() {
    local port tries
    for ((tries = 0; tries < 200; tries++)); do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            printf '%s\n' "$port"
            return 0
        fi
    done
    return 1
}

_qv_mariadb_root() {
    mariadb --no-defaults --socket="$QV_MYSQL_DIR/mysqld.sock" --user=root
}

# Running, and not merely exited and waiting to be reaped.
_qv_mariadb_alive() {
    local _pid _comm state
    [[ -n "$QV_MYSQL_PID" ]] || return 1
    read -r _pid _comm state _ 2>/dev/null <"/proc/$QV_MYSQL_PID/stat" || return 1
    [[ "$state" != Z ]]
}

qv_mariadb_start() {
    local dir=$1 i tool user_opt=()
    QV_MYSQL_DIR=$dir
    mkdir -p "$dir"
    ((EUID == 0)) && user_opt=(--user=root)

    for tool in mariadb-install-db mariadbd mariadb mariadb-admin; do
        if ! command -v "$tool" >/dev/null 2>&1 && [[ ! -x "/usr/sbin/$tool" ]]; then
            _qv_mariadb_log "$tool not found (is mariadb-server installed?)"
            return 1
        fi
    done
    local mariadbd_bin
    mariadbd_bin=$(command -v mariadbd || echo /usr/sbin/mariadbd)

    # Without looking up the host's names (--force skips that check only):
    # where the hosts file has no entry for localhost, as in a bare
    # container, the lookup fails and would stop the installation. The
    # server runs with --skip-name-resolve and the test account is created
    # for 127.0.0.1 below, so no grant entry needs a resolved name.
    _qv_mariadb_log "creating a data folder in $dir/data"
    # Temporary files in a folder of its own: servers set up side by side
    # (the suite's and a test's own) must not share /tmp.
    mkdir -p "$dir/tmp"
    if ! mariadb-install-db --no-defaults "${user_opt[@]}" \
            --force \
            --datadir="$dir/data" \
            --tmpdir="$dir/tmp" \
            --auth-root-authentication-method=normal \
            --skip-test-db \
            >"$dir/install.log" 2>&1; then
        _qv_mariadb_log "mariadb-install-db failed:"
        cat "$dir/install.log" >&2
        return 1
    fi

    for _ in 1 2 3 4 5; do
        QV_MYSQL_PORT=$(_qv_free_port) || { _qv_mariadb_log "no free port found"; return 1; }
        _qv_mariadb_log "starting on 127.0.0.1:$QV_MYSQL_PORT"
        : >"$dir/error.log"
        "$mariadbd_bin" --no-defaults "${user_opt[@]}" \
            --datadir="$dir/data" \
            --tmpdir="$dir/tmp" \
            --socket="$dir/mysqld.sock" \
            --pid-file="$dir/mysqld.pid" \
            --log-error="$dir/error.log" \
            --bind-address=127.0.0.1 \
            --port="$QV_MYSQL_PORT" \
            --skip-name-resolve \
            --character-set-server=utf8mb4 \
            --collation-server=utf8mb4_unicode_ci \
            --innodb-buffer-pool-size=128M \
            --max-connections=500 \
            </dev/null >>"$dir/error.log" 2>&1 &
        QV_MYSQL_PID=$!

        # Up to ~30 s for it to accept connections.
        for ((i = 0; i < 60; i++)); do
            if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" --user=root \
                    --connect-timeout=2 ping >/dev/null 2>&1; then
                break
            fi
            _qv_mariadb_alive || break
            sleep 0.5
        done

        if _qv_mariadb_alive && mariadb-admin --no-defaults --socket="$dir/mysqld.sock" \
                --user=root --connect-timeout=2 ping >/dev/null 2>&1; then
            break
        fi
        if ! _qv_mariadb_alive && grep -qiE 'bind on tcp/ip port|address already in use' "$dir/error.log"; then
            _qv_mariadb_log "port $QV_MYSQL_PORT was taken, trying another one"
            QV_MYSQL_PID=
            continue
        fi
        _qv_mariadb_log "server did not come up; its log:"
        cat "$dir/error.log" >&2
        qv_mariadb_stop
        return 1
    done
    if ! _qv_mariadb_alive; then
        _qv_mariadb_log "server did not come up; its log:"
        cat "$dir/error.log" >&2
        return 1
    fi

    QV_MYSQL_HOST=127.0.0.1
    QV_MYSQL_USER=quorvanta_test
    QV_MYSQL_PASSWORD=$(od -An -N18 -tx1 /dev/urandom | tr -d ' \n')

    # The account may create and drop databases of any name, so it gets all
    # privileges. Anonymous accounts would shadow it for local connections;
    # root keeps only its password-less login over the private socket.
    if ! _qv_mariadb_root >"$dir/account.log" 2>&1 <<SQL
DELETE FROM mysql.global_priv WHERE User = '' OR (User = 'root' AND Host <> 'localhost');
FLUSH PRIVILEGES;
CREATE USER '$QV_MYSQL_USER'@'127.0.0.1' IDENTIFIED BY '$QV_MYSQL_PASSWORD';
CREATE USER '$QV_MYSQL_USER'@'localhost' IDENTIFIED BY '$QV_MYSQL_PASSWORD';
CREATE USER '$QV_MYSQL_USER'@'%' IDENTIFIED BY '$QV_MYSQL_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$QV_MYSQL_USER'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$QV_MYSQL_USER'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$QV_MYSQL_USER'@'%' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
    then
        _qv_mariadb_log "could not create the test account:"
        cat "$dir/account.log" >&2
        qv_mariadb_stop
        return 1
    fi

    # Check the account the way the tests use it: over TCP with a password.
    if ! MYSQL_PWD=$QV_MYSQL_PASSWORD mariadb --no-defaults --protocol=TCP \
            --host="$QV_MYSQL_HOST" --port="$QV_MYSQL_PORT" --user="$QV_MYSQL_USER" \
            --batch --skip-column-names \
            -e 'CREATE DATABASE qv_probe; DROP DATABASE qv_probe; SELECT VERSION();' \
            >"$dir/probe.log" 2>&1; then
        _qv_mariadb_log "the test account cannot connect over TCP:"
        cat "$dir/probe.log" >&2
        qv_mariadb_stop
        return 1
    fi
    _qv_mariadb_log "ready: MariaDB $(cat "$dir/probe.log") on $QV_MYSQL_HOST:$QV_MYSQL_PORT, user $QV_MYSQL_USER"
}

qv_mariadb_stop() {
    [[ -n "$QV_MYSQL_PID" ]] || return 0
    local i
    if _qv_mariadb_alive; then
        mariadb-admin --no-defaults --socket="$QV_MYSQL_DIR/mysqld.sock" --user=root \
            --connect-timeout=2 shutdown >/dev/null 2>&1 || kill -TERM "$QV_MYSQL_PID" 2>/dev/null || true
        for ((i = 0; i < 60; i++)); do
            _qv_mariadb_alive || break
            sleep 0.5
        done
        if _qv_mariadb_alive; then
            _qv_mariadb_log "server did not stop, killing it"
            kill -KILL "$QV_MYSQL_PID" 2>/dev/null || true
        fi
    fi
    wait "$QV_MYSQL_PID" 2>/dev/null || true
    _qv_mariadb_log "stopped"
    QV_MYSQL_PID=
}
