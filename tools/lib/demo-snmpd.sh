# shellcheck shell=bash
# Shared by the demonstration scripts: a display check, a temporary work folder and an snmpd
# started on 127.0.0.1 with a config of its own there. The snmpd is stopped by its pid and the
# folder removed when the calling script exits. Source this file; it sets "work" and
# "snmpd_pid".

# demo_require_display TAG PROGRAM SCRIPT: exits 1 with a hint when there is no display.
demo_require_display() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "$1: no display (DISPLAY or WAYLAND_DISPLAY) to show $2 on." >&2
    echo "$1: on a machine without one, try: xvfb-run -a bash $3" >&2
    exit 1
  fi
}

demo_cleanup() {
  local pid
  for pid in ${demo_pids[@]+"${demo_pids[@]}"}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${snmpd_pid:-}" ]; then
    kill "$snmpd_pid" 2>/dev/null || true
    wait "$snmpd_pid" 2>/dev/null || true
  fi
  [ -n "${work:-}" ] && rm -rf "$work"
}

# demo_make_workdir NAME: creates the temporary folder and arranges the clean-up on exit.
demo_make_workdir() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  snmpd_pid=""
  demo_pids=()
  trap demo_cleanup EXIT
}

# demo_serve_web ADDRESS PORT: answers TCP connects on ADDRESS:PORT with a web server of an
# empty folder of the work folder until the script exits; returns 1 when the port is taken.
demo_serve_web() {
  local address=$1 port=$2 pid
  python3 -c "import socket; s=socket.socket(); s.bind(('$address', $port))" 2>/dev/null || return 1
  mkdir -p "$work/www"
  python3 -m http.server --bind "$address" --directory "$work/www" "$port" >/dev/null 2>&1 &
  pid=$!
  demo_pids+=("$pid")
  for _ in $(seq 1 50); do
    if python3 -c "import socket; socket.create_connection(('$address', $port), 1)" 2>/dev/null; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# demo_free_port: prints a UDP port on 127.0.0.1 that is free now.
demo_free_port() {
  python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# demo_port_free PORT: true when PORT on 127.0.0.1 can be bound.
demo_port_free() {
  python3 -c "import socket,sys; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(('127.0.0.1', $1))" 2>/dev/null
}

# demo_panel_agent: the panel's port commands write ifAdminStatus of ports 1 to 4. Sets
# "community" to a community of this run only that may write there and nowhere else, and
# "extra" to the snmpd config lines for it; the values live in a handler of the demo
# (demo-ports.py), never in the machine's interfaces.
demo_panel_agent() {
  local lib
  lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  community=$(python3 -c 'import secrets; print("demo-" + secrets.token_hex(8))')
  # shellcheck disable=SC2034 # for the caller
  extra=("com2sec demowriter 127.0.0.1 $community"
    "group demowriters v1 demowriter" "group demowriters v2c demowriter"
    "view demoall included .1" "view demoports included .1.3.6.1.2.1.2.2.1.7"
    "access demowriters \"\" any noauth exact demoall demoports none"
    "pass_persist .1.3.6.1.2.1.2.2.1.7 /usr/bin/python3 $lib/demo-ports.py")
}

# demo_start_snmpd TAG PORT CONFIG-LINE...: starts snmpd on 127.0.0.1:PORT (read-only community
# "public") with the given extra config lines and waits until it answers. Returns 1, with its
# log on stderr and snmpd_pid empty, when it does not start.
demo_start_snmpd() {
  local tag=$1 port=$2 line
  shift 2
  mkdir -p "$work/persist"
  {
    echo "agentaddress udp:127.0.0.1:$port"
    echo "rocommunity public 127.0.0.1"
    for line in "$@"; do echo "$line"; done
    echo "dontLogTCPWrappersConnects yes"
  } >"$work/snmpd.conf"
  SNMP_PERSISTENT_DIR="$work/persist" SNMPCONFPATH="$work:$work/persist" MIBS='' \
    /usr/sbin/snmpd -f -Lf "$work/snmpd.log" -p "$work/snmpd.pid" &
  snmpd_pid=$!
  for _ in $(seq 1 50); do
    if snmpget -v2c -c public -r0 -t1 -Oqv "127.0.0.1:$port" 1.3.6.1.2.1.1.3.0 >/dev/null 2>&1; then
      return 0
    fi
    if ! kill -0 "$snmpd_pid" 2>/dev/null; then
      echo "$tag: snmpd did not start; its log:" >&2
      cat "$work/snmpd.log" >&2 || true
      snmpd_pid=""
      return 1
    fi
    sleep 0.2
  done
  return 0
}
