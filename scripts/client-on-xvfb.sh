#!/usr/bin/env bash
# Starts the client of a build folder (default: build-asan) on an X display of its own (Xvfb)
# and takes it through a short session as a user would: its connect dialog comes up, the
# connect is refused (nothing listens on the port), the message is closed, and Exit is
# confirmed. Fails when the client does not come up, does not exit within the time, or exits
# with an error (under the sanitizers: any finding, leaks included). The suites run with the
# offscreen platform, so this run is the one that loads what a real display brings with it
# (the X and D-Bus libraries among them).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-asan}"
client="$PWD/$build/bin/Ombrantic"
[ -x "$client" ] || { echo "client-on-xvfb: no client at $client"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A port the connect dialog accepts (49152 and up) on which nothing listens.
port=$(python3 -c '
import random, socket
for _ in range(200):
    port = random.randint(49152, 65535)
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
    print(port)
    break')
printf '[VastelDoviru]\nHost=127.0.0.1\nPort=%s\nTimeOut=5\n' "$port" >"$work/WIN.INI"

# Its settings, its single-instance lock and its files stay in the temporary folder.
export VASTEL_WININI="$work/WIN.INI" VASTEL_STARTUP_PAUSE_MS=0 XDG_RUNTIME_DIR="$work"
export XDG_CONFIG_HOME="$work/config" HOME="$work"
unset QT_QPA_PLATFORM

cat >"$work/session.sh" <<'EOF'
set -euo pipefail
"$CLIENT" &
pid=$!
# focus TITLE KEY: waits for the window titled TITLE, gives it the keyboard and presses KEY.
focus() {
  local window
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "$2"
}
focus '^Vastel Lab Network$' Return         # Connect, with the stored host and port
focus '^Socket Error$' Return               # the refused connection's message
focus 'Vessalyte C Edition$' alt+F4         # File > Exit
focus '^Exit$' y                            # "Are you sure you want to Exit?"
status=0
timeout 60 tail --pid="$pid" -f /dev/null || { kill -KILL "$pid"; echo "client did not exit"; exit 1; }
wait "$pid" || status=$?
exit "$status"
EOF
status=0
CLIENT="$client" timeout 300 xvfb-run -a -s '-screen 0 1600x1000x24' bash "$work/session.sh" \
  || status=$?
if [ "$status" -ne 0 ]; then
  echo "client-on-xvfb: the client's session on Xvfb failed (exit status $status)"
fi
exit "$status"
