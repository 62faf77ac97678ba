#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in server in demo mode on loopback
# port 51007 and starts the client. The server stops when the client exits.
#
#   VASTEL_SERVER_PASSWORD  the server password to type in the connect dialog
#                           (a fresh one is generated and printed when unset)
#   VASTEL_DEMO_PASSPHRASE  the pass phrase of the demo's secure experiments, at least
#                           32 characters (likewise generated and printed when unset)
#   VASTEL_STATE_DIR        where the demo database is kept (default: a new temporary folder)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

generate() { # $1 characters of letters and digits
  LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c "$1" || true
}

if [ -z "${VASTEL_SERVER_PASSWORD:-}" ]; then
  VASTEL_SERVER_PASSWORD="$(generate 12)"
  generated_password=1
fi
if [ -z "${VASTEL_DEMO_PASSPHRASE:-}" ]; then
  VASTEL_DEMO_PASSPHRASE="demo-$(generate 32)"
  generated_phrase=1
fi
export VASTEL_SERVER_PASSWORD VASTEL_DEMO_PASSPHRASE

state="${VASTEL_STATE_DIR:-}"
if [ -z "$state" ]; then
  state="$(mktemp -d "${TMPDIR:-/tmp}/vastel-demo.XXXXXX")"
fi
mkdir -p "$state"
port=51007

build/bin/netserver --demo --listen 127.0.0.1 --port "$port" --db "$state/demo.db" \
  >"$state/netserver.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

# Wait until the server listens (it writes "LISTENING ADDR:PORT" first).
for _ in $(seq 1 100); do
  grep -q '^LISTENING' "$state/netserver.log" 2>/dev/null && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "The demo server did not start:" >&2
    cat "$state/netserver.log" >&2
    exit 1
  fi
  sleep 0.1
done

password_hint="the value of VASTEL_SERVER_PASSWORD"
[ -n "${generated_password:-}" ] && password_hint="$VASTEL_SERVER_PASSWORD"
phrase_hint="the value of VASTEL_DEMO_PASSPHRASE"
[ -n "${generated_phrase:-}" ] && phrase_hint="$VASTEL_DEMO_PASSPHRASE"
cat <<TEXT
Demo server listening on 127.0.0.1:$port (database $state/demo.db).
In the connect dialog type:
  Server IP or Host Name:  127.0.0.1
  Port:                    $port
  Enter Server Password:   $password_hint
Pass phrase of the secure demo experiments: $phrase_hint
TEXT

# The client needs none of the server's secrets.
env -u VASTEL_SERVER_PASSWORD -u VASTEL_DEMO_PASSPHRASE build/bin/Ombrantic
