#!/usr/bin/env bash
# Installs what is missing, builds the manager and starts VIREL on the bundled sample map. The
# map's "snmp-agent" node asks an SNMP agent on 127.0.0.1:16161 and its "web" node a web service
# on 127.0.0.3:8080: this script starts an snmpd and a web server there, each with a folder of
# its own in a temporary folder, and stops them when VIREL exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

# shellcheck source=tools/lib/build-dir.sh
. tools/lib/build-dir.sh
build_dir_for_here build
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

# The map's "web" node checks a web service on 127.0.0.3:8080.
if demo_serve_web 127.0.0.3 8080; then
  echo "start-manager: a web server answers on 127.0.0.3:8080 for the node web"
else
  echo "start-manager: 127.0.0.3:8080 cannot be served here; the node web shows 軽度障害" >&2
fi

build/ORVALE/VIREL build/ORVALE/sample.vrm
