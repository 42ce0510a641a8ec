#!/usr/bin/env bash
# The panel demo's agent as tools/demo.sh panel starts it: its write community sets a port's
# ifAdminStatus (the panel's port control) and nothing else. snmpd runs on 127.0.0.1 with its
# own folder and is stopped by its pid.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/lib/demo-snmpd.sh
. "$root/tools/lib/demo-snmpd.sh"
demo_make_workdir orvale-demo-test
port=$(demo_free_port)
demo_panel_agent
# No sysName or sysLocation in the config: snmpd itself would let them be written.
demo_start_snmpd demo_panel_agent_test "$port" "${extra[@]}"
[ -n "$snmpd_pid" ]
agent=127.0.0.1:$port
admin=.1.3.6.1.2.1.2.2.1.7
fail() { echo "FAIL: $*" >&2; exit 1; }

snmpset -v2c -c "$community" -r1 -t2 -Oqv "$agent" "$admin.1" i 2 >/dev/null ||
  fail "the write community cannot disable port 1"
[ "$(snmpget -v2c -c public -r1 -t2 -Oqv "$agent" "$admin.1")" = 2 ] ||
  fail "port 1 does not read back as down(2)"
snmpset -v2c -c "$community" -r1 -t2 -Oqv "$agent" "$admin.1" i 1 >/dev/null ||
  fail "the write community cannot enable port 1"
for object in .1.3.6.1.2.1.1.5.0 .1.3.6.1.2.1.1.6.0; do # sysName, sysLocation
  if snmpset -v2c -c "$community" -r1 -t2 "$agent" "$object" s other >/dev/null 2>&1; then
    fail "the write community may set $object"
  fi
done
if snmpset -v2c -c public -r1 -t2 "$agent" "$admin.1" i 2 >/dev/null 2>&1; then
  fail "the read community may set a port"
fi
echo "demo panel agent: port control allowed, everything else refused"
