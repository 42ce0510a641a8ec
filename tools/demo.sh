#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts one viewer against an snmpd that this
# script starts on 127.0.0.1 for the demonstration, with a config of its own in a temporary
# folder. That snmpd is stopped when the viewer exits.
#   bash tools/demo.sh          the MIB table viewer ZANKO on the bundled interface table
#   bash tools/demo.sh panel    the panel viewer TROVIS on the bundled four-port sample panel
#   bash tools/demo.sh traffic  the traffic graph viewer on the bundled interface counters
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-zanko}
case "$which" in
  zanko) program=ZANKO ;;
  panel) program=TROVIS ;;
  traffic) program=traffic ;;
  *) echo "demo: unknown viewer '$which' (zanko, panel or traffic)" >&2; exit 2 ;;
esac
bash tools/install-deps.sh

# shellcheck source=tools/lib/build-dir.sh
. tools/lib/build-dir.sh
build_dir_for_here build
cmake -S . -B build -G Ninja >/dev/null
# The panel's ports open the other two viewers.
ninja -C build TROVIS traffic ZANKO

# shellcheck source=tools/lib/demo-snmpd.sh
. tools/lib/demo-snmpd.sh
demo_require_display demo "$program" "tools/demo.sh $which"
demo_make_workdir orvale-demo
port=$(demo_free_port)
extra=()
community=public
if [ "$which" = panel ]; then
  demo_panel_agent
fi
demo_start_snmpd demo "$port" "sysname orvale-demo-agent" "sysdescr ORVALE demo agent" \
  "sysservices 72" "${extra[@]}" || exit 1

echo "demo: snmpd (pid $snmpd_pid) answers on 127.0.0.1:$port; starting $program"
# The community goes through the environment, never on the command line.
export ORVALE_COMORUSER=$community
agent=(/IP=127.0.0.1:$port /SnmpMode=2 /Timeout=3 /Retry=1)
case "$which" in
  zanko) build/ORVALE/ZANKO "${agent[@]}" /PollInt=10 build/ORVALE/zanko/ifTable.zko ;;
  panel) build/ORVALE/TROVIS "${agent[@]}" /PollInt=5 build/ORVALE/panel/sample4.trv ;;
  traffic)
    build/ORVALE/traffic "${agent[@]}" /Node=demo-agent /PollInt=5 /Index=1 'traffic\Port.trf' ;;
esac
