"""A subtree agent behind the real snmpd, speaking snmpd's pass_persist protocol.

snmpd starts the handler once and sends it one request at a time on stdin:
  PING                      -> PONG
  get / OID                 -> OID, type, value   (or NONE)
  getnext / OID             -> the first object after OID in this subtree (or NONE)
  set / OID / "type value"  -> DONE, or an error word that snmpd turns into the SNMP error:
                               not-writable, wrong-type, wrong-length, wrong-value,
                               inconsistent-value, no-creation, inconsistent-name,
                               resource-unavailable, commit-failed, gen-error ...

Use in a test's snmpd.conf (SnmpdFixture extra lines), e.g. for a subtree that may be written:
  view writable included .1.3.6.1.2.1.16
  pass_persist .1.3.6.1.2.1.16 /usr/bin/python3 /path/to/handler.py

A handler builds an Agent, fills it with set_value(), installs the hooks it needs and calls
run(). Types: "integer", "gauge", "counter", "counter64", "timeticks", "ipaddress",
"objectid", "string", "octet" (the value for "octet" is bytes, sent as hex; for the numeric
types an int; else a str).

Hooks:
  on_set(oid, type, value) -> None to accept (the hook stores what it accepts) or an error
      word. value is parsed: an int for numeric types, bytes for "octet", else a str with the
      quotes snmpd puts around it removed. Without the hook every set is "not-writable".
  on_get(oid) -> (type, value) or None: asked for an exact get of an object the agent does
      not hold. snmpd gets each varbind before it sets it and refuses the set when the
      answer is NONE, so a handler that creates rows answers here for the writable columns
      of rows not yet created.
  before_request(oid) -> None: called before each request with the OID it names (dynamic
      values, timers; a handler that blocks here holds snmpd up).
"""

import bisect
import sys

_NUMERIC = {"integer", "gauge", "counter", "counter64", "timeticks", "unsigned"}
_TYPES = _NUMERIC | {"ipaddress", "objectid", "string", "octet"}


def parse_oid(text):
    """'.1.3.6.1' or '1.3.6.1' -> (1, 3, 6, 1)."""
    text = text.strip().strip(".")
    if not text:
        return ()
    return tuple(int(p) for p in text.split("."))


def format_oid(oid):
    return "." + ".".join(str(p) for p in oid)


class Agent:
    def __init__(self, base_oid):
        self.base = parse_oid(base_oid)
        self._values = {}
        self._keys = []
        self._sorted = True
        self.on_set = None
        self.on_get = None
        self.before_request = None

    # --- the objects ---------------------------------------------------------------------

    def set_value(self, oid, type_, value):
        if type_ not in _TYPES:
            raise ValueError("unknown type " + type_)
        key = parse_oid(oid) if isinstance(oid, str) else tuple(oid)
        if key not in self._values:
            self._keys.append(key)
            self._sorted = False
        self._values[key] = (type_, value)

    def value(self, oid):
        key = parse_oid(oid) if isinstance(oid, str) else tuple(oid)
        return self._values.get(key)

    def remove(self, oid):
        key = parse_oid(oid) if isinstance(oid, str) else tuple(oid)
        if self._values.pop(key, None) is not None:
            self._keys.remove(key)

    def remove_subtree(self, prefix):
        pre = parse_oid(prefix) if isinstance(prefix, str) else tuple(prefix)
        gone = [k for k in self._keys if k[: len(pre)] == pre]
        for k in gone:
            del self._values[k]
        if gone:
            self._keys = [k for k in self._keys if k[: len(pre)] != pre]

    def oids(self, prefix=()):
        """The held objects below prefix, in OID order."""
        pre = parse_oid(prefix) if isinstance(prefix, str) else tuple(prefix)
        self._sort()
        i = bisect.bisect_left(self._keys, pre)
        out = []
        while i < len(self._keys) and self._keys[i][: len(pre)] == pre:
            out.append(self._keys[i])
            i += 1
        return out

    def _sort(self):
        if not self._sorted:
            self._keys.sort()
            self._sorted = True

    # --- the protocol --------------------------------------------------------------------

    def _answer(self, out, key, type_, value):
        if type_ == "octet":
            text = " ".join("%02X" % b for b in bytes(value))
        elif type_ in _NUMERIC:
            text = str(int(value))
        else:
            # One line per answer: a line break in a value would end it early.
            text = str(value).replace("\r", " ").replace("\n", " ")
        out.write(format_oid(key) + "\n" + type_ + "\n" + text + "\n")

    def _get(self, out, key):
        held = self._values.get(key)
        if held is None and self.on_get is not None and key[: len(self.base)] == self.base:
            held = self.on_get(format_oid(key))
        if held is None:
            out.write("NONE\n")
        else:
            self._answer(out, key, held[0], held[1])

    def _getnext(self, out, key):
        self._sort()
        i = bisect.bisect_right(self._keys, key)
        while i < len(self._keys):
            k = self._keys[i]
            if k[: len(self.base)] == self.base:
                self._answer(out, k, *self._values[k])
                return
            i += 1
        out.write("NONE\n")

    @staticmethod
    def _parse_set_value(line):
        type_, _, rest = line.strip().partition(" ")
        type_ = type_.lower()
        rest = rest.strip()
        if len(rest) >= 2 and rest[0] == '"' and rest[-1] == '"':
            rest = rest[1:-1]
        if type_ in _NUMERIC:
            try:
                return type_, int(rest)
            except ValueError:
                return type_, None
        if type_ == "octet":
            try:
                return type_, bytes.fromhex(rest.replace(" ", ""))
            except ValueError:
                return type_, None
        return type_, rest

    def _set(self, out, key, line):
        type_, value = self._parse_set_value(line)
        if self.on_set is None:
            out.write("not-writable\n")
            return
        if value is None:
            out.write("wrong-type\n")
            return
        error = self.on_set(format_oid(key), type_, value)
        out.write(("DONE" if error is None else error) + "\n")

    def run(self, stdin=None, stdout=None):
        stdin = stdin or sys.stdin
        out = stdout or sys.stdout
        try:
            while True:
                line = stdin.readline()
                if not line:
                    return
                cmd = line.strip().lower()
                if cmd == "":
                    continue
                if cmd == "ping":
                    out.write("PONG\n")
                    out.flush()
                    continue
                if cmd not in ("get", "getnext", "set"):
                    out.write("NONE\n")
                    out.flush()
                    continue
                oid_line = stdin.readline()
                if not oid_line:
                    return
                key = parse_oid(oid_line)
                value_line = stdin.readline() if cmd == "set" else ""
                if self.before_request is not None:
                    self.before_request(key)
                if cmd == "get":
                    self._get(out, key)
                elif cmd == "getnext":
                    self._getnext(out, key)
                else:
                    self._set(out, key, value_line)
                out.flush()
        except (BrokenPipeError, KeyboardInterrupt):
            return
