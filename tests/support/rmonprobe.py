"""A small RMON probe (RFC 2819 and RFC 2021 groups) behind the real snmpd, through pass_persist.

  pass_persist .1.3.6.1.2.1.16 /usr/bin/python3 rmonprobe.py --iface rmon0 [--iface ...]
  pass_persist .1.3.6.1.2.1.16 /usr/bin/python3 rmonprobe.py --fixed-hosts 2000 --fixed-matrix 5000
  ... rmonprobe.py --iface rmon0 --stall-file /tmp/x/stall

What it serves:
  probeCapabilities    etherStats, historyControl, etherHistory, alarm, hosts, matrix, event,
                       protocolDir, protocolDist, addressMap, nlHost, nlMatrix, alHost, alMatrix
  etherStatsTable      one row per --iface, counters from the kernel's interface counters
                       (/sys/class/net/IF/statistics)
  historyControlTable  row 1 on the first interface (1 s buckets); etherHistoryTable buckets are
                       taken by the probe's clock, looked at before each request
  alarmTable           row 1: delta of etherStatsPkts.1 every second, rising threshold 1 raises
                       event 1; eventTable row 1 logs it into logTable
  hosts, matrix and the RMON2 tables
                       from the frames an AF_PACKET socket sees on the first interface (MAC hosts
                       and pairs; IPv4 hosts, pairs and their ICMP/TCP/UDP protocols), or, with
                       --fixed-hosts / --fixed-matrix, that many fixed rows (made-up MAC
                       addresses, for the benchmark) and no capture
The statistics, history control, alarm and event tables take new rows through the EntryStatus
procedure (createRequest(2) -> underCreation(3) -> valid(1); invalid(4) deletes): columns
written before the createRequest of a row not yet there are kept for it; wrong values are
refused with wrongValue, wrongLength or wrongType, a write to a missing row other than
createRequest with noCreation, and an activation of an incomplete row with inconsistentValue.

With --stall-file FILE the probe stalls on the subtree a test names: while FILE exists and holds
an OID, a request at or below it waits until FILE is removed (snmpd answers nothing meanwhile);
FILE.stalled exists while one waits.
"""

import argparse
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import passpersist  # noqa: E402

RMON = (1, 3, 6, 1, 2, 1, 16)
IF_INDEX = (1, 3, 6, 1, 2, 1, 2, 2, 1, 1)
CAP_BITS = (0, 1, 2, 3, 4, 6, 9, 18, 19, 20, 21, 22, 23, 24)
MAX_BUCKETS = 50
VALID, CREATE, UNDER, INVALID = 1, 2, 3, 4

# Creatable tables: entry OID, status column, owner column, writable columns and their kinds
# ("oid", "int", "str"), and the columns a row needs before it can be valid.
TABLES = {
    "etherStats": dict(entry=(1, 1, 1), status=21, owner=20, cols={2: "oid", 20: "str"},
                       required=(2,)),
    "historyControl": dict(entry=(2, 1, 1), status=7, owner=6,
                           cols={2: "oid", 3: "int", 5: "int", 6: "str"}, required=(2,)),
    "alarm": dict(entry=(3, 1, 1), status=12, owner=11,
                  cols={2: "int", 3: "oid", 4: "int", 6: "int", 7: "int", 8: "int", 9: "int",
                        10: "int", 11: "str"}, required=(3,)),
    "event": dict(entry=(9, 1, 1), status=7, owner=6, cols={2: "str", 3: "int", 4: "str", 6: "str"},
                  required=()),
}
DEFAULTS = {
    "etherStats": {2: ("objectid", ".0.0"), 20: ("string", "")},
    "historyControl": {2: ("objectid", ".0.0"), 3: ("integer", 50), 5: ("integer", 1800),
                       6: ("string", "")},
    "alarm": {2: ("integer", 60), 3: ("objectid", ".0.0"), 4: ("integer", 2), 6: ("integer", 3),
              7: ("integer", 0), 8: ("integer", 0), 9: ("integer", 0), 10: ("integer", 0),
              11: ("string", "")},
    "event": {2: ("string", ""), 3: ("integer", 1), 4: ("string", ""), 6: ("string", "")},
}
KIND_TYPES = {"oid": ("objectid",), "int": ("integer", "unsigned", "gauge"),
              "str": ("string", "octet")}

# protocolDir rows: local index, ID, parameters, description.
PROTOCOLS = [
    (1, b"\x00\x00\x00\x01", b"\x00", "ether2"),
    (2, b"\x00\x00\x00\x01\x00\x00\x08\x00", b"\x00\x00", "ether2.ip"),
    (3, b"\x00\x00\x00\x01\x00\x00\x08\x00\x00\x00\x00\x01", b"\x00\x00\x00", "ether2.icmp"),
    (4, b"\x00\x00\x00\x01\x00\x00\x08\x00\x00\x00\x00\x06", b"\x00\x00\x00", "ether2.tcp"),
    (5, b"\x00\x00\x00\x01\x00\x00\x08\x00\x00\x00\x00\x11", b"\x00\x00\x00", "ether2.udp"),
]
IP_PROTOCOL = {1: 3, 6: 4, 17: 5}


def octets_index(data):
    return (len(data),) + tuple(data)


def read_counters(name):
    out = {}
    base = "/sys/class/net/%s/statistics/" % name
    for key in ("rx_bytes", "tx_bytes", "rx_packets", "tx_packets", "multicast", "rx_dropped",
                "rx_crc_errors", "rx_length_errors", "collisions"):
        try:
            with open(base + key) as f:
                out[key] = int(f.read().strip() or 0)
        except OSError:
            out[key] = 0
    return out


class Traffic:
    """What the capture has seen on the interface, updated by its thread."""

    def __init__(self):
        self.lock = threading.Lock()
        self.version = 0
        self.hosts = {}      # mac -> [in pkts, out pkts, in octets, out octets, bcast, mcast]
        self.matrix = {}     # (src mac, dst mac) -> [pkts, octets]
        self.protocols = {}  # local index -> [pkts, octets]
        self.nl_hosts = {}   # ip -> [in pkts, out pkts, in octets, out octets, mac]
        self.nl_matrix = {}  # (src ip, dst ip) -> [pkts, octets]
        self.al_hosts = {}   # (ip, local index) -> [in pkts, out pkts, in octets, out octets]
        self.al_matrix = {}  # (src ip, dst ip, local index) -> [pkts, octets]

    def frame(self, data):
        if len(data) < 14:
            return
        dst, src = data[0:6], data[6:12]
        (ethertype,) = struct.unpack("!H", data[12:14])
        n = len(data)
        with self.lock:
            self.version += 1
            for mac, out in ((src, True), (dst, False)):
                h = self.hosts.setdefault(mac, [0, 0, 0, 0, 0, 0])
                h[1 if out else 0] += 1
                h[3 if out else 2] += n
                if out and dst == b"\xff" * 6:
                    h[4] += 1
                elif out and dst[0] & 1:
                    h[5] += 1
            m = self.matrix.setdefault((src, dst), [0, 0])
            m[0] += 1
            m[1] += n
            self._protocol(1, n)
            if ethertype != 0x0800 or len(data) < 34:
                return
            ihl = (data[14] & 0x0F) * 4
            proto = data[23]
            sip, dip = data[26:30], data[30:34]
            self._protocol(2, n)
            for ip, out in ((sip, True), (dip, False)):
                h = self.nl_hosts.setdefault(ip, [0, 0, 0, 0, None])
                h[1 if out else 0] += 1
                h[3 if out else 2] += n
                if out:
                    h[4] = src
            m = self.nl_matrix.setdefault((sip, dip), [0, 0])
            m[0] += 1
            m[1] += n
            app = IP_PROTOCOL.get(proto)
            if app is None or len(data) < 14 + ihl:
                return
            self._protocol(app, n)
            for ip, out in ((sip, True), (dip, False)):
                h = self.al_hosts.setdefault((ip, app), [0, 0, 0, 0])
                h[1 if out else 0] += 1
                h[3 if out else 2] += n
            m = self.al_matrix.setdefault((sip, dip, app), [0, 0])
            m[0] += 1
            m[1] += n

    def _protocol(self, index, n):
        p = self.protocols.setdefault(index, [0, 0])
        p[0] += 1
        p[1] += n


def capture(iface, traffic):
    s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0003))
    s.bind((iface, 0))
    while True:
        data, _ = s.recvfrom(65535)
        traffic.frame(data)


class Probe:
    def __init__(self, ifaces, fixed_hosts, fixed_matrix, stall_file=None):
        self.agent = passpersist.Agent(".1.3.6.1.2.1.16")
        self.agent.on_set = self.on_set
        self.agent.on_get = self.on_get
        self.agent.before_request = self.before_request
        self.stall_file = stall_file
        self.start = time.monotonic()
        self.ifaces = {}
        for name in ifaces:
            try:
                self.ifaces[socket.if_nametoindex(name)] = name
            except OSError:
                pass
        self.rows = {t: {} for t in TABLES}  # table -> index -> {column: (type, value)}
        self.pending = {}                     # (table, index) -> {column: (type, value)}
        self.history = {}                     # control index -> [next sample time, last, n]
        self.alarms = {}                      # alarm index -> [next time, last value, armed]
        self.log_count = {}
        self.last_refresh = 0.0
        self.traffic = None
        self.traffic_version = -1
        self._fill(fixed_hosts, fixed_matrix)

    # --- helpers ------------------------------------------------------------------------

    def ticks(self):
        return int((time.monotonic() - self.start) * 100)

    def set(self, sub, type_, value):
        self.agent.set_value(RMON + tuple(sub), type_, value)

    def source_oid(self, ifindex):
        return passpersist.format_oid(IF_INDEX + (ifindex,))

    def _fill(self, fixed_hosts, fixed_matrix):
        bits = bytearray(4)
        for b in CAP_BITS:
            bits[b // 8] |= 0x80 >> (b % 8)
        self.set((19, 1, 0), "octet", bytes(bits))
        first = min(self.ifaces) if self.ifaces else 0
        for n, ifindex in enumerate(sorted(self.ifaces), 1):
            self._store("etherStats", n, {2: ("objectid", self.source_oid(ifindex)),
                                          20: ("string", "monitor")}, VALID)
        if first:
            self._store("historyControl", 1, {2: ("objectid", self.source_oid(first)),
                                              3: ("integer", MAX_BUCKETS), 5: ("integer", 1),
                                              6: ("string", "monitor")}, VALID)
            self._store("event", 1, {2: ("string", "packets seen"), 3: ("integer", 2),
                                     4: ("string", "public"), 6: ("string", "monitor")}, VALID)
            self._store("alarm", 1, {2: ("integer", 1),
                                     3: ("objectid", ".1.3.6.1.2.1.16.1.1.1.5.1"),
                                     4: ("integer", 2), 6: ("integer", 1), 7: ("integer", 1),
                                     8: ("integer", 0), 9: ("integer", 1), 10: ("integer", 0),
                                     11: ("string", "monitor")}, VALID)
        source = self.source_oid(first) if first else ".0.0"
        # The control rows of the groups filled from the capture (or the fixed rows).
        for entry, owner, status in (((4, 1, 1), 5, 6), ((6, 1, 1), 5, 6), ((12, 1, 1), 5, 6),
                                     ((13, 4, 1), 4, 5), ((14, 1, 1), 11, 12),
                                     ((15, 1, 1), 11, 12)):
            self.set(entry + (1, 1), "integer", 1)
            self.set(entry + (2, 1), "objectid", source)
            self.set(entry + (owner, 1), "string", "monitor")
            self.set(entry + (status, 1), "integer", VALID)
        for index, pid, params, descr in PROTOCOLS:
            key = octets_index(pid) + octets_index(params)
            self.set((11, 2, 1, 3) + key, "integer", index)
            self.set((11, 2, 1, 4) + key, "string", descr)
            self.set((11, 2, 1, 10) + key, "integer", VALID)
        if fixed_hosts or fixed_matrix:
            self._fixed(fixed_hosts, fixed_matrix)
        elif first:
            self.traffic = Traffic()
            threading.Thread(target=capture, args=(self.ifaces[first], self.traffic),
                             daemon=True).start()
        self.refresh()

    def _fixed(self, hosts, pairs):
        def mac(n):
            return bytes((0x02, 0, (n >> 24) & 255, (n >> 16) & 255, (n >> 8) & 255, n & 255))
        for n in range(hosts):
            key = (1,) + tuple(mac(n))
            for col, type_, value in ((1, "octet", mac(n)), (2, "integer", n + 1),
                                      (3, "integer", 1), (4, "counter", n), (5, "counter", n),
                                      (6, "counter", 64 * n), (7, "counter", 64 * n),
                                      (8, "counter", 0), (9, "counter", 0), (10, "counter", 0)):
                self.set((4, 2, 1, col) + key, type_, value)
        for n in range(pairs):
            src, dst = mac(n % max(hosts, 1)), mac(hosts + n)
            key = (1,) + tuple(src) + tuple(dst)
            for col, type_, value in ((1, "octet", src), (2, "octet", dst), (3, "integer", 1),
                                      (4, "counter", n), (5, "counter", 64 * n),
                                      (6, "counter", 0)):
                self.set((6, 2, 1, col) + key, type_, value)

    # --- creatable rows -----------------------------------------------------------------

    def _store(self, table, index, cols, status):
        spec = TABLES[table]
        row = dict(DEFAULTS[table])
        row.update(cols)
        row[spec["status"]] = ("integer", status)
        self.rows[table][index] = row
        self._publish(table, index)

    def _publish(self, table, index):
        entry = RMON + TABLES[table]["entry"]
        row = self.rows[table][index]
        self.agent.set_value(entry + (1, index), "integer", index)
        for col, (type_, value) in row.items():
            self.agent.set_value(entry + (col, index), type_, value)
        if table == "historyControl":
            granted = min(row[3][1], MAX_BUCKETS)
            self.agent.set_value(entry + (4, index), "integer", granted)
        if table == "alarm":
            self.agent.set_value(entry + (5, index), "integer", 0)
        if table == "event":
            self.agent.set_value(entry + (5, index), "timeticks", 0)
        if table == "etherStats":
            for col in range(3, 20):
                if self.agent.value(entry + (col, index)) is None:
                    self.agent.set_value(entry + (col, index), "counter", 0)

    def _delete(self, table, index):
        entry = RMON + TABLES[table]["entry"]
        self.rows[table].pop(index, None)
        for col in range(1, 22):
            self.agent.remove(entry + (col, index))
        if table == "historyControl":
            self.agent.remove_subtree(RMON + (2, 2, 1))
            self.history.pop(index, None)
            self._rebuild_history()
        if table == "alarm":
            self.alarms.pop(index, None)
        if table == "event":
            self.agent.remove_subtree(RMON + (9, 2, 1))

    def _locate(self, oid):
        key = passpersist.parse_oid(oid)
        for table, spec in TABLES.items():
            entry = RMON + spec["entry"]
            if key[:len(entry)] == entry and len(key) == len(entry) + 2:
                return table, key[len(entry)], key[len(entry) + 1]
        return None, 0, 0

    def on_get(self, oid):
        # snmpd reads every column before it writes it: a row not yet there answers with the
        # column's default for the writable ones (and invalid for the status), so it can be made.
        table, col, index = self._locate(oid)
        if table is None or index in self.rows[table] or not 1 <= index <= 65535:
            return None
        spec = TABLES[table]
        if col == spec["status"]:
            return ("integer", INVALID)
        pend = self.pending.get((table, index), {})
        if col in pend:
            return pend[col]
        return DEFAULTS[table].get(col)

    def _check(self, table, col, type_, value):
        kind = TABLES[table]["cols"].get(col)
        if kind is None:
            return "not-writable", None
        if type_ not in KIND_TYPES[kind]:
            return "wrong-type", None
        if kind == "str":
            # Kept as the bytes that came (a manager writes Shift-JIS), and read back so.
            raw = value if isinstance(value, bytes) else value.encode("utf-8")
            if len(raw) > 127:
                return "wrong-length", None
            return None, ("octet", raw) if isinstance(value, bytes) else ("string", value)
        if kind == "oid":
            oid = passpersist.parse_oid(value)
            if col == 2 and table in ("etherStats", "historyControl"):
                if oid[:len(IF_INDEX)] != IF_INDEX or len(oid) != len(IF_INDEX) + 1 or \
                        oid[-1] not in self.ifaces:
                    return "wrong-value", None
            elif table == "alarm" and oid[:len(RMON)] != RMON:
                return "wrong-value", None
            return None, ("objectid", passpersist.format_oid(oid))
        ranges = {("historyControl", 3): (1, 65535), ("historyControl", 5): (1, 3600),
                  ("alarm", 2): (1, 2 ** 31 - 1), ("alarm", 4): (1, 2), ("alarm", 6): (1, 3),
                  ("alarm", 9): (0, 65535), ("alarm", 10): (0, 65535), ("event", 3): (1, 4)}
        low, high = ranges.get((table, col), (-2 ** 31, 2 ** 31 - 1))
        if not low <= value <= high:
            return "wrong-value", None
        return None, ("integer", value)

    def on_set(self, oid, type_, value):
        table, col, index = self._locate(oid)
        if table is None:
            return "not-writable"
        if not 1 <= index <= 65535:
            return "no-creation"
        spec = TABLES[table]
        row = self.rows[table].get(index)
        if col == spec["status"]:
            if type_ != "integer":
                return "wrong-type"
            if value == INVALID:
                if row is not None:
                    self._delete(table, index)
                self.pending.pop((table, index), None)
                return None
            if value == CREATE:
                if row is not None:
                    return "inconsistent-value"
                self._store(table, index, self.pending.pop((table, index), {}), UNDER)
                return None
            if value == VALID:
                if row is None:
                    return "no-creation"
                if not self._complete(table, row):
                    return "inconsistent-value"
                row[col] = ("integer", VALID)
                self._publish(table, index)
                return None
            return "wrong-value"
        error, checked = self._check(table, col, type_, value)
        if error:
            return error
        if row is None:
            self.pending.setdefault((table, index), {})[col] = checked
            return None
        if row[spec["status"]][1] == VALID and col != spec["owner"]:
            return "inconsistent-value"
        row[col] = checked
        self._publish(table, index)
        return None

    def _complete(self, table, row):
        for col in TABLES[table]["required"]:
            if row.get(col, ("", ".0.0"))[1] in (".0.0", ""):
                return False
        if table == "alarm":
            held = self.agent.value(row[3][1])
            if held is None or held[0] not in ("counter", "integer", "gauge", "counter64"):
                return False
        return True

    # --- what changes with time ---------------------------------------------------------

    def before_request(self, oid):
        self._stall(oid)
        self.refresh()

    def _stall(self, oid):
        if not self.stall_file:
            return
        try:
            with open(self.stall_file) as f:
                prefix = passpersist.parse_oid(f.read().strip())
        except (OSError, ValueError):
            return
        if not prefix or tuple(oid[:len(prefix)]) != prefix:
            return
        marker = self.stall_file + ".stalled"
        open(marker, "w").close()
        # Until the test takes the file away; a test that never does (it died) leaves a probe
        # that answers again after a while rather than one stuck for good.
        deadline = time.monotonic() + 300
        while os.path.exists(self.stall_file) and time.monotonic() < deadline:
            time.sleep(0.01)
        os.remove(marker)

    def refresh(self):
        now = time.monotonic()
        if now - self.last_refresh < 0.2:
            return
        self.last_refresh = now
        self._statistics()
        self._sample_history(now)
        self._check_alarms(now)
        self._publish_traffic()

    def _source_counters(self, oid):
        key = passpersist.parse_oid(oid)
        name = self.ifaces.get(key[-1]) if key[:len(IF_INDEX)] == IF_INDEX else None
        return read_counters(name) if name else None

    def _statistics(self):
        entry = RMON + (1, 1, 1)
        for index, row in self.rows["etherStats"].items():
            c = self._source_counters(row[2][1]) or {}
            values = {3: c.get("rx_dropped", 0), 4: c.get("rx_bytes", 0) + c.get("tx_bytes", 0),
                      5: c.get("rx_packets", 0) + c.get("tx_packets", 0),
                      7: c.get("multicast", 0), 8: c.get("rx_crc_errors", 0),
                      9: c.get("rx_length_errors", 0), 13: c.get("collisions", 0)}
            for col in range(3, 20):
                self.agent.set_value(entry + (col, index), "counter",
                                     values.get(col, 0) & 0xFFFFFFFF)

    def _sample_history(self, now):
        changed = False
        for index, row in self.rows["historyControl"].items():
            if row[7][1] != VALID:
                continue
            c = self._source_counters(row[2][1])
            if c is None:
                continue
            octets = c["rx_bytes"] + c["tx_bytes"]
            pkts = c["rx_packets"] + c["tx_packets"]
            state = self.history.get(index)
            if state is None:
                self.history[index] = [now + row[5][1], octets, pkts, 0, []]
                continue
            if now < state[0]:
                continue
            state[0] = now + row[5][1]
            state[3] += 1
            state[4].append((state[3], self.ticks(), octets - state[1], pkts - state[2]))
            del state[4][:-min(row[3][1], MAX_BUCKETS)]
            state[1], state[2] = octets, pkts
            changed = True
        if changed:
            self._rebuild_history()

    def _rebuild_history(self):
        entry = RMON + (2, 2, 1)
        self.agent.remove_subtree(entry)
        for index, state in self.history.items():
            for sample, start, octets, pkts in state[4]:
                key = (index, sample)
                self.agent.set_value(entry + (1,) + key, "integer", index)
                self.agent.set_value(entry + (2,) + key, "integer", sample)
                self.agent.set_value(entry + (3,) + key, "timeticks", start)
                for col, value in ((4, 0), (5, octets), (6, pkts), (7, 0), (8, 0), (9, 0),
                                   (10, 0), (11, 0), (12, 0), (13, 0), (14, 0)):
                    self.agent.set_value(entry + (col,) + key, "counter", value & 0xFFFFFFFF)
                self.agent.set_value(entry + (15,) + key, "integer", 0)

    def _check_alarms(self, now):
        for index, row in self.rows["alarm"].items():
            if row[12][1] != VALID:
                continue
            held = self.agent.value(row[3][1])
            value = held[1] if held and isinstance(held[1], int) else 0
            state = self.alarms.get(index)
            if state is None:
                self.alarms[index] = [now + row[2][1], value, "start"]
                continue
            if now < state[0]:
                continue
            state[0] = now + row[2][1]
            sample = value - state[1] if row[4][1] == 2 else value
            state[1] = value
            self.agent.set_value(RMON + (3, 1, 1, 5, index), "integer", sample)
            first = state[2] == "start"
            rising_ok = state[2] in ("start", "rising") and (not first or row[6][1] in (1, 3))
            falling_ok = state[2] in ("start", "falling") and (not first or row[6][1] in (2, 3))
            if sample >= row[7][1] and rising_ok and state[2] != "fired-rising":
                self._fire(row[9][1], "alarm %d rising: %d >= %d" % (index, sample, row[7][1]))
                state[2] = "falling"
            elif sample <= row[8][1] and falling_ok and state[2] != "fired-falling":
                self._fire(row[10][1], "alarm %d falling: %d <= %d" % (index, sample, row[8][1]))
                state[2] = "rising"
            elif first:
                state[2] = "rising" if sample < row[7][1] else "falling"

    def _fire(self, event, text):
        row = self.rows["event"].get(event)
        if row is None or row[7][1] != VALID:
            return
        self.agent.set_value(RMON + (9, 1, 1, 5, event), "timeticks", self.ticks())
        if row[3][1] not in (2, 4):
            return
        n = self.log_count.get(event, 0) + 1
        self.log_count[event] = n
        entry = RMON + (9, 2, 1)
        self.agent.set_value(entry + (1, event, n), "integer", event)
        self.agent.set_value(entry + (2, event, n), "integer", n)
        self.agent.set_value(entry + (3, event, n), "timeticks", self.ticks())
        self.agent.set_value(entry + (4, event, n), "string", text)

    def _publish_traffic(self):
        t = self.traffic
        if t is None:
            return
        with t.lock:
            if t.version == self.traffic_version:
                return
            self.traffic_version = t.version
            hosts = {k: list(v) for k, v in t.hosts.items()}
            matrix = {k: list(v) for k, v in t.matrix.items()}
            protocols = {k: list(v) for k, v in t.protocols.items()}
            nl_hosts = {k: list(v) for k, v in t.nl_hosts.items()}
            nl_matrix = {k: list(v) for k, v in t.nl_matrix.items()}
            al_hosts = {k: list(v) for k, v in t.al_hosts.items()}
            al_matrix = {k: list(v) for k, v in t.al_matrix.items()}
        for sub in ((4, 2), (6, 2), (12, 2), (13, 5), (14, 2), (15, 2), (16, 1), (17, 1)):
            self.agent.remove_subtree(RMON + sub)
        c32 = 0xFFFFFFFF
        for order, (mac, h) in enumerate(sorted(hosts.items()), 1):
            key = (1,) + tuple(mac)
            for col, type_, value in ((1, "octet", mac), (2, "integer", order), (3, "integer", 1),
                                      (4, "counter", h[0]), (5, "counter", h[1]),
                                      (6, "counter", h[2]), (7, "counter", h[3]),
                                      (8, "counter", 0), (9, "counter", h[4]),
                                      (10, "counter", h[5])):
                self.set((4, 2, 1, col) + key, type_, value & c32 if type_ == "counter" else value)
        for (src, dst), m in matrix.items():
            key = (1,) + tuple(src) + tuple(dst)
            for col, type_, value in ((1, "octet", src), (2, "octet", dst), (3, "integer", 1),
                                      (4, "counter", m[0] & c32), (5, "counter", m[1] & c32),
                                      (6, "counter", 0)):
                self.set((6, 2, 1, col) + key, type_, value)
        for index, p in protocols.items():
            self.set((12, 2, 1, 1, 1, index), "gauge", p[0] & c32)
            self.set((12, 2, 1, 2, 1, index), "gauge", p[1] & c32)
        source = passpersist.parse_oid(self.source_oid(min(self.ifaces)))
        for ip, h in nl_hosts.items():
            if h[4] is not None:
                key = (0, 2) + octets_index(ip) + (len(source),) + source
                self.set((13, 5, 1, 4) + key, "octet", h[4])
                self.set((13, 5, 1, 5) + key, "timeticks", self.ticks())
            key = (1, 0, 2) + octets_index(ip)
            for col, value in ((3, h[0]), (4, h[1]), (5, h[2]), (6, h[3]), (7, 0)):
                self.set((14, 2, 1, col) + key, "gauge", value & c32)
            self.set((14, 2, 1, 8) + key, "timeticks", 0)
        for (sip, dip), m in nl_matrix.items():
            key = (1, 0, 2) + octets_index(sip) + octets_index(dip)
            self.set((15, 2, 1, 4) + key, "gauge", m[0] & c32)
            self.set((15, 2, 1, 5) + key, "gauge", m[1] & c32)
            self.set((15, 2, 1, 6) + key, "timeticks", 0)
        for (ip, app), h in al_hosts.items():
            key = (1, 0, 2) + octets_index(ip) + (app,)
            for col, value in ((2, h[0]), (3, h[1]), (4, h[2]), (5, h[3])):
                self.set((16, 1, 1, col) + key, "gauge", value & c32)
            self.set((16, 1, 1, 6) + key, "timeticks", 0)
        for (sip, dip, app), m in al_matrix.items():
            key = (1, 0, 2) + octets_index(sip) + octets_index(dip) + (app,)
            self.set((17, 1, 1, 2) + key, "gauge", m[0] & c32)
            self.set((17, 1, 1, 3) + key, "gauge", m[1] & c32)
            self.set((17, 1, 1, 4) + key, "timeticks", 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--iface", action="append", default=[])
    parser.add_argument("--fixed-hosts", type=int, default=0)
    parser.add_argument("--fixed-matrix", type=int, default=0)
    parser.add_argument("--stall-file")
    args = parser.parse_args()
    Probe(args.iface, args.fixed_hosts, args.fixed_matrix, args.stall_file).agent.run()


if __name__ == "__main__":
    main()
