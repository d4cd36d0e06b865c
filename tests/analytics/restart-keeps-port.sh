#!/usr/bin/env bash
# A folder started on a port of its choosing and started again with none named comes back on
# that port (the game's analytics_url holds it), not on the first start's default.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
command -v clickhouse-server >/dev/null || { echo "clickhouse-server is not installed"; exit 77; }
dir="$(mktemp -d)"
trap 'bash "$root/analytics/clickhouse.sh" stop "$dir" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"

bash "$root/analytics/clickhouse.sh" start "$dir" "$port" > "$dir/first.txt"
bash "$root/analytics/clickhouse.sh" stop "$dir"
bash "$root/analytics/clickhouse.sh" start "$dir" > "$dir/again.txt"

grep -q "^analytics_url=http://mergeboard_writer@127.0.0.1:$port/" "$dir/again.txt" ||
  { echo "restarted elsewhere than $port:"; cat "$dir/again.txt"; exit 1; }
admin_key="$(sed -n 's/^ADMIN_KEY=//p' "$dir/keys.env")"
answer="$(printf 'user = "default:%s"\n' "$admin_key" |
  curl -sf -K - --data-binary 'SELECT 1' "http://127.0.0.1:$port/")"
[ "$answer" = 1 ] || { echo "no server on $port after the restart"; exit 1; }
echo "restarted on $port"
