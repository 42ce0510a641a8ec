#!/usr/bin/env bash
# Installs what is missing, builds the manager and starts VIREL on the bundled sample map. The
# map's "snmp-agent" node asks an SNMP agent on 127.0.0.1:16161: this script starts an snmpd
# there, with a config of its own in a temporary folder, and stops it when VIREL exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

cmake -S . -B build -G Ninja >/dev/null
ninja -C build VIREL

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start-manager: no display (DISPLAY or WAYLAND_DISPLAY) to show VIREL on." >&2
  echo "start-manager: on a machine without one, try: xvfb-run -a bash tools/start-manager.sh" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvale-manager-XXXXXX")
snmpd_pid=""
cleanup() {
  if [ -n "$snmpd_pid" ]; then
    kill "$snmpd_pid" 2>/dev/null || true
    wait "$snmpd_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

port=16161
if python3 -c "import socket,sys; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(('127.0.0.1', $port))" 2>/dev/null; then
  mkdir -p "$work/persist"
  cat >"$work/snmpd.conf" <<CONF
agentaddress udp:127.0.0.1:$port
rocommunity public 127.0.0.1
sysname orvale-sample-agent
sysdescr ORVALE sample agent
dontLogTCPWrappersConnects yes
CONF
  SNMP_PERSISTENT_DIR="$work/persist" SNMPCONFPATH="$work:$work/persist" MIBS= \
    /usr/sbin/snmpd -f -Lf "$work/snmpd.log" -p "$work/snmpd.pid" &
  snmpd_pid=$!
  for _ in $(seq 1 50); do
    if snmpget -v2c -c public -r0 -t1 -Oqv "127.0.0.1:$port" 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1; then
      break
    fi
    if ! kill -0 "$snmpd_pid" 2>/dev/null; then
      echo "start-manager: snmpd did not start; its log:" >&2
      cat "$work/snmpd.log" >&2 || true
      snmpd_pid=""
      break
    fi
    sleep 0.2
  done
  [ -n "$snmpd_pid" ] && echo "start-manager: snmpd (pid $snmpd_pid) answers on 127.0.0.1:$port"
else
  echo "start-manager: 127.0.0.1:$port is in use; the node snmp-agent asks whatever answers there" >&2
fi

build/ORVALE/VIREL build/ORVALE/sample.vrm
