#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on a free loopback port, for the tests.
#   pg-cluster.sh start DIR   -> prints "export RP_TEST_PG_...=..." lines for the caller to eval
#   pg-cluster.sh stop DIR
#   pg-cluster.sh restart DIR (the lost-connection tests stop and start the server mid-session)
#   pg-cluster.sh resume DIR  (starts a stopped cluster of an earlier start again, on its port, and
#                              prints the same lines; the benchmarks keep their databases this way)
set -euo pipefail
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
cmd=$1; D=$2
as_pg() { if [ "$(id -u)" -eq 0 ]; then (cd "$D" && runuser -u postgres -- "$@"); else (cd "$D" && "$@"); fi; }
case "$cmd" in
  start)
    mkdir -p "$D"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$D"
    chmod 700 "$D"
    # a free loopback port: nothing answers on it
    while :; do PORT=$((20000 + RANDOM % 40000)); (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null || break; done
    echo "$PORT" > "$D/port"
    as_pg "$PGBIN/initdb" -D "$D/data" -U postgres -A trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
    as_pg "$PGBIN/pg_ctl" -D "$D/data" -l "$D/server.log" -w \
      -o "-p $PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=$D -c fsync=off" start >/dev/null
    PW=rp$(date +%s%N | sha256sum | head -c 16)
    as_pg "$PGBIN/psql" -h "$D" -p "$PORT" -U postgres -q -v ON_ERROR_STOP=1 \
      -c "CREATE ROLE rptest LOGIN CREATEDB PASSWORD '$PW'" -c "CREATE DATABASE rptest OWNER rptest" >/dev/null
    echo "export RP_TEST_PG_HOST=127.0.0.1 RP_TEST_PG_PORT=$PORT RP_TEST_PG_USER=rptest RP_TEST_PG_PASSWORD=$PW RP_TEST_PG_DB=rptest RP_TEST_PG_DIR=$D" \
      | tee "$D/env"
    ;;
  resume)
    [ -f "$D/env" ] && [ -d "$D/data" ] || { echo "no cluster of an earlier start in $D" >&2; exit 1; }
    PORT=$(cat "$D/port")
    if (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null; then
      as_pg "$PGBIN/pg_ctl" -D "$D/data" status >/dev/null || { echo "port $PORT is taken" >&2; exit 1; }
    else
      as_pg "$PGBIN/pg_ctl" -D "$D/data" -l "$D/server.log" -w \
        -o "-p $PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=$D -c fsync=off" start >/dev/null
    fi
    cat "$D/env"
    ;;
  stop)
    [ -d "$D/data" ] && as_pg "$PGBIN/pg_ctl" -D "$D/data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  restart)
    PORT=$(cat "$D/port")
    as_pg "$PGBIN/pg_ctl" -D "$D/data" -m fast -w stop >/dev/null
    as_pg "$PGBIN/pg_ctl" -D "$D/data" -l "$D/server.log" -w \
      -o "-p $PORT -c listen_addresses=127.0.0.1 -c unix_socket_directories=$D -c fsync=off" start >/dev/null
    ;;
  *) echo "usage: $0 start|stop|restart|resume DIR" >&2; exit 2 ;;
esac
