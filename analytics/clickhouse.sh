#!/usr/bin/env bash
# A local ClickHouse for the game's events, run as an ordinary process from a folder of its
# own (no service manager), on the loopback only.
#
#   analytics/clickhouse.sh start DIR [PORT]   # starts it, creates the schema, prints the addresses
#                                              # (PORT: the folder's own, first 8123)
#   analytics/clickhouse.sh stop DIR
#
# The first start of a folder writes random keys for its three users to DIR/keys.env (mode 600):
#   admin   (ClickHouse's `default`): everything, for the schema and for tests
#   mergeboard_writer: the game's uploads; the mergeboard database only, no DDL
#   mergeboard_reader: read-only, for reports
# The writer's key is the game's `analytics_key`; no key is built in.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cmd="${1:-}"; dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2; }
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"

stop() {
  [ -f "$dir/server.pid" ] || return 0
  local pid; pid="$(cat "$dir/server.pid")"
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$dir/server.pid"
}

if [ "$cmd" = stop ]; then stop; exit 0; fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2; }
server="$(command -v clickhouse-server || true)"
[ -n "$server" ] || { echo "clickhouse-server is not installed (scripts/install-deps.sh installs it)" >&2; exit 3; }
# A folder keeps the port it was first started with unless another is named.
port="${3:-}"
if [ -z "$port" ] && [ -f "$dir/keys.env" ]; then port="$(sed -n 's/^PORT=//p' "$dir/keys.env")"; fi
port="${port:-8123}"
case "$port" in ''|*[!0-9]*) echo "the port must be a number: $port" >&2; exit 2;; esac
stop

key() { head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n'; }
sha() { printf '%s' "$1" | sha256sum | cut -d' ' -f1; }
umask 077
# A folder started before keeps its keys, so installs that hold the writer's key go on.
if [ -f "$dir/keys.env" ]; then
  admin_key="$(sed -n 's/^ADMIN_KEY=//p' "$dir/keys.env")"
  writer_key="$(sed -n 's/^WRITER_KEY=//p' "$dir/keys.env")"
  reader_key="$(sed -n 's/^READER_KEY=//p' "$dir/keys.env")"
else
  admin_key="$(key)"; writer_key="$(key)"; reader_key="$(key)"
fi
cat > "$dir/keys.env" <<KEYS
ADMIN_KEY=$admin_key
WRITER_KEY=$writer_key
READER_KEY=$reader_key
PORT=$port
KEYS
sed -e "s|@DIR@|$dir|g" -e "s|@PORT@|$port|g" "$here/server.xml" > "$dir/server.xml"
sed -e "s|@ADMIN_SHA@|$(sha "$admin_key")|" -e "s|@WRITER_SHA@|$(sha "$writer_key")|" \
    -e "s|@READER_SHA@|$(sha "$reader_key")|" "$here/users.xml" > "$dir/users.xml"
mkdir -p "$dir/data" "$dir/tmp" "$dir/log"
"$server" --config-file="$dir/server.xml" >"$dir/log/stdout.log" 2>&1 &
echo $! > "$dir/server.pid"

base="http://127.0.0.1:$port/"
# The key through curl's config on standard input, not its command line (which ps shows).
admin() { printf 'user = "default:%s"\n' "$admin_key" | curl -sf -K - --data-binary "$1" "$base"; }
for _ in $(seq 1 300); do
  admin 'SELECT 1' >/dev/null 2>&1 && break
  kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || { echo "clickhouse-server stopped; see $dir/log" >&2; exit 1; }
  sleep 0.1
done
# The schema file holds several statements; the HTTP interface takes one a request.
sed -e 's/--.*$//' "$here/schema.sql" | tr '\n' ' ' | tr ';' '\n' | while read -r stmt; do
  [ -n "${stmt// /}" ] || continue
  admin "$stmt" >/dev/null
done
echo "analytics_url=http://mergeboard_writer@127.0.0.1:$port/?query=INSERT%20INTO%20mergeboard.events%20FORMAT%20JSONEachRow"
echo "keys in $dir/keys.env (analytics_key = WRITER_KEY); stop with: $0 stop $dir"
