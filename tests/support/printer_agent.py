"""A printer's Printer-MIB (mib-2 43) behind the real snmpd, for the printer screen's tests.

One printer (device 1): general data, three paper inputs, two output bins, one marker with
two supplies, a cover and two alerts. The values include the Printer-MIB's special values
(-2 not measured, -3 some paper present) and several sub-unit status codes:

  input 1.1  level -3  status 0   (idle)        input 1.2  level 250  status 12 (error bit)
  input 1.3  level 0   status 24  (critical)    output 1.1 capacities -2, status 32 (offline)
  output 1.2 capacity 500, remaining 40, status 6 (busy)    marker 1.1 status 5 (no text)
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the checkout
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import passpersist  # noqa: E402

BASE = ".1.3.6.1.2.1.43"
GENERAL = BASE + ".5.1.1"
COVER = BASE + ".6.1.1"
INPUT = BASE + ".8.2.1"
OUTPUT = BASE + ".9.2.1"
MARKER = BASE + ".10.2.1"
SUPPLIES = BASE + ".11.1.1"
ALERT = BASE + ".18.1.1"


def build():
    a = passpersist.Agent(BASE)
    a.set_value(GENERAL + ".1.1", "counter", 3)  # prtGeneralConfigChanges
    a.set_value(GENERAL + ".4.1", "string", "Taro Operator")
    a.set_value(GENERAL + ".5.1", "string", "Hanako Service")
    a.set_value(GENERAL + ".16.1", "string", "office-printer")
    a.set_value(COVER + ".2.1.1", "string", "front cover")
    a.set_value(COVER + ".3.1.1", "integer", 4)  # coverClosed
    inputs = [  # index, type, unit, max, level, status, name
        (1, 4, 8, 250, -3, 0, "tray 1"),
        (2, 4, 8, 500, 250, 12, "tray 2"),
        (3, 5, 8, 100, 0, 24, "manual feed"),
    ]
    for i, type_, unit, cap, level, status, name in inputs:
        a.set_value("%s.2.1.%d" % (INPUT, i), "integer", type_)
        a.set_value("%s.8.1.%d" % (INPUT, i), "integer", unit)
        a.set_value("%s.9.1.%d" % (INPUT, i), "integer", cap)
        a.set_value("%s.10.1.%d" % (INPUT, i), "integer", level)
        a.set_value("%s.11.1.%d" % (INPUT, i), "integer", status)
        a.set_value("%s.13.1.%d" % (INPUT, i), "string", name)
    outputs = [  # index, type, max, remaining, status, name
        (1, 3, -2, -2, 32, "face down bin"),
        (2, 4, 500, 40, 6, "sorter"),
    ]
    for i, type_, cap, remaining, status, name in outputs:
        a.set_value("%s.2.1.%d" % (OUTPUT, i), "integer", type_)
        a.set_value("%s.4.1.%d" % (OUTPUT, i), "integer", cap)
        a.set_value("%s.5.1.%d" % (OUTPUT, i), "integer", remaining)
        a.set_value("%s.6.1.%d" % (OUTPUT, i), "integer", status)
        a.set_value("%s.7.1.%d" % (OUTPUT, i), "string", name)
    a.set_value(MARKER + ".2.1.1", "integer", 4)  # electrophotographicLaser
    a.set_value(MARKER + ".3.1.1", "integer", 7)  # impressions
    a.set_value(MARKER + ".4.1.1", "counter", 12345)
    a.set_value(MARKER + ".5.1.1", "counter", 678)
    a.set_value(MARKER + ".15.1.1", "integer", 5)
    for i, descr, cap, level in [(1, "black toner", 100, -3), (2, "drum", -2, -2)]:
        a.set_value("%s.6.1.%d" % (SUPPLIES, i), "string", descr)
        a.set_value("%s.8.1.%d" % (SUPPLIES, i), "integer", cap)
        a.set_value("%s.9.1.%d" % (SUPPLIES, i), "integer", level)
    for i, severity, code, descr in [(1, 4, 8, "paper out"), (2, 3, 1, "toner low")]:
        a.set_value("%s.2.1.%d" % (ALERT, i), "integer", severity)
        a.set_value("%s.7.1.%d" % (ALERT, i), "integer", code)
        a.set_value("%s.8.1.%d" % (ALERT, i), "string", descr)
    return a


if __name__ == "__main__":
    build().run()
