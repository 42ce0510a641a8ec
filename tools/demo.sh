#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the MIB table viewer ZANKO on the bundled
# interface table against an snmpd that this script starts on 127.0.0.1 for the demonstration,
# with a config of its own in a temporary folder. That snmpd is stopped when ZANKO exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

cmake -S . -B build -G Ninja >/dev/null
ninja -C build ZANKO

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display (DISPLAY or WAYLAND_DISPLAY) to show ZANKO on." >&2
  echo "demo: on a machine without one, try: xvfb-run -a bash tools/demo.sh" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvale-demo-XXXXXX")
snmpd_pid=""
cleanup() {
  if [ -n "$snmpd_pid" ]; then
    kill "$snmpd_pid" 2>/dev/null || true
    wait "$snmpd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/persist"
cat >"$work/snmpd.conf" <<CONF
agentaddress udp:127.0.0.1:$port
rocommunity public 127.0.0.1
sysname orvale-demo-agent
sysdescr ORVALE demo agent
sysservices 72
dontLogTCPWrappersConnects yes
CONF

SNMP_PERSISTENT_DIR="$work/persist" SNMPCONFPATH="$work:$work/persist" MIBS= \
  /usr/sbin/snmpd -f -Lf "$work/snmpd.log" -p "$work/snmpd.pid" &
snmpd_pid=$!

for _ in $(seq 1 50); do
  if snmpget -v2c -c public -r0 -t1 -Oqv "127.0.0.1:$port" 1.3.6.1.2.1.1.5.0 >/dev/null 2>&1; then
    break
  fi
  if ! kill -0 "$snmpd_pid" 2>/dev/null; then
    echo "demo: snmpd did not start; its log:" >&2
    cat "$work/snmpd.log" >&2 || true
    exit 1
  fi
  sleep 0.2
done

echo "demo: snmpd (pid $snmpd_pid) answers on 127.0.0.1:$port; starting ZANKO"
# The community goes through the environment, never on the command line.
ORVALE_COMORUSER=public build/ORVALE/ZANKO "/IP=127.0.0.1:$port" /SnmpMode=2 /Timeout=3 \
  /Retry=1 /PollInt=10 build/ORVALE/zanko/ifTable.zko
