#!/usr/bin/env bash
# Installs what is missing, builds the manager and starts VIREL on the bundled sample map. The
# map's "snmp-agent" node asks an SNMP agent on 127.0.0.1:16161: this script starts an snmpd
# there, with a config of its own in a temporary folder, and stops it when VIREL exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

cmake -S . -B build -G Ninja >/dev/null
ninja -C build VIREL TROVIS traffic ZANKO # the manager starts the viewers

# shellcheck source=tools/lib/demo-snmpd.sh
. tools/lib/demo-snmpd.sh
demo_require_display start-manager VIREL tools/start-manager.sh
demo_make_workdir orvale-manager

port=16161
if demo_port_free "$port"; then
  if demo_start_snmpd start-manager "$port" "sysname orvale-sample-agent" \
    "sysdescr ORVALE sample agent"; then
    echo "start-manager: snmpd (pid $snmpd_pid) answers on 127.0.0.1:$port"
  fi
else
  echo "start-manager: 127.0.0.1:$port is in use; the node snmp-agent asks whatever answers there" >&2
fi

build/ORVALE/VIREL build/ORVALE/sample.vrm
