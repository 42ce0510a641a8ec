"""The panel demo's port switches: ifAdminStatus of interfaces 1 to 4 behind the demo snmpd.

The demo lets the panel enable and disable its four ports by SNMP SET. The values live in
this handler only, so a SET never reaches an interface of the machine the demo runs on.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the checkout
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
import passpersist  # noqa: E402

ADMIN = ".1.3.6.1.2.1.2.2.1.7"


def main():
    agent = passpersist.Agent(ADMIN)
    for index in range(1, 5):
        agent.set_value("%s.%d" % (ADMIN, index), "integer", 1)  # up

    def on_set(oid, type_, value):
        if agent.value(oid) is None:
            return "no-creation"
        if type_ != "integer" or value not in (1, 2):  # up(1), down(2)
            return "wrong-value"
        agent.set_value(oid, "integer", value)
        return None

    agent.on_set = on_set
    agent.run()


if __name__ == "__main__":
    main()
