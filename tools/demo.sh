#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the MIB table viewer ZANKO on the bundled
# interface table against an snmpd that this script starts on 127.0.0.1 for the demonstration,
# with a config of its own in a temporary folder. That snmpd is stopped when ZANKO exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

cmake -S . -B build -G Ninja >/dev/null
ninja -C build ZANKO

# shellcheck source=tools/lib/demo-snmpd.sh
. tools/lib/demo-snmpd.sh
demo_require_display demo ZANKO tools/demo.sh
demo_make_workdir orvale-demo
port=$(demo_free_port)
demo_start_snmpd demo "$port" "sysname orvale-demo-agent" "sysdescr ORVALE demo agent" \
  "sysservices 72" || exit 1

echo "demo: snmpd (pid $snmpd_pid) answers on 127.0.0.1:$port; starting ZANKO"
# The community goes through the environment, never on the command line.
ORVALE_COMORUSER=public build/ORVALE/ZANKO "/IP=127.0.0.1:$port" /SnmpMode=2 /Timeout=3 \
  /Retry=1 /PollInt=10 build/ORVALE/zanko/ifTable.zko
