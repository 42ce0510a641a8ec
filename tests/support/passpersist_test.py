"""The pass_persist loop against the lines snmpd sends, including a creating set."""
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import passpersist  # noqa: E402


def talk(agent, text):
    out = io.StringIO()
    agent.run(io.StringIO(text), out)
    return out.getvalue().splitlines()


class PassPersistTest(unittest.TestCase):
    def setUp(self):
        self.agent = passpersist.Agent(".1.3.6.1.2.1.16")
        self.agent.set_value(".1.3.6.1.2.1.16.1.1.1.2.1", "objectid", ".1.3.6.1.2.1.2.2.1.1.1")
        self.agent.set_value(".1.3.6.1.2.1.16.1.1.1.20.1", "string", "monitor\nx")
        self.agent.set_value(".1.3.6.1.2.1.16.1.1.1.10.1", "counter", 7)
        self.agent.set_value(".1.3.6.1.2.1.16.1.1.1.9.1", "octet", b"\x00\xff")

    def test_walk_in_oid_order_and_ends_at_the_subtree(self):
        lines = talk(self.agent, "PING\ngetnext\n.1.3.6.1.2.1.16\n"
                     "getnext\n.1.3.6.1.2.1.16.1.1.1.2.1\n"
                     "getnext\n.1.3.6.1.2.1.16.1.1.1.9.1\n"
                     "getnext\n.1.3.6.1.2.1.16.1.1.1.10.1\n"
                     "getnext\n.1.3.6.1.2.1.16.1.1.1.20.1\n")
        self.assertEqual(lines, [
            "PONG",
            ".1.3.6.1.2.1.16.1.1.1.2.1", "objectid", ".1.3.6.1.2.1.2.2.1.1.1",
            ".1.3.6.1.2.1.16.1.1.1.9.1", "octet", "00 FF",
            ".1.3.6.1.2.1.16.1.1.1.10.1", "counter", "7",  # 10 after 9, not as text
            ".1.3.6.1.2.1.16.1.1.1.20.1", "string", "monitor x",  # one line per answer
            "NONE"])

    def test_get_and_set_with_hooks(self):
        seen = []

        def on_set(oid, type_, value):
            seen.append((oid, type_, value))
            if type_ == "integer" and value not in (1, 2, 4):
                return "wrong-value"
            self.agent.set_value(oid, type_, value)
            return None

        self.agent.on_set = on_set
        self.agent.on_get = lambda oid: ("integer", 1) if oid.endswith(".21.2") else None
        lines = talk(self.agent, "get\n.1.3.6.1.2.1.16.1.1.1.21.2\n"
                     "get\n.1.3.6.1.2.1.16.1.1.1.21.3\n"
                     "set\n.1.3.6.1.2.1.16.1.1.1.21.2\ninteger 2\n"
                     "set\n.1.3.6.1.2.1.16.1.1.1.21.2\ninteger 3\n"
                     "set\n.1.3.6.1.2.1.16.1.1.1.20.2\nstring \"ops\"\n"
                     "set\n.1.3.6.1.2.1.16.1.1.1.20.3\noctet \"E3 81 82\"\n"
                     "set\n.1.3.6.1.2.1.16.1.1.1.20.4\ninteger x\n"
                     "get\n.1.3.6.1.2.1.16.1.1.1.20.2\n")
        self.assertEqual(lines, [
            ".1.3.6.1.2.1.16.1.1.1.21.2", "integer", "1", "NONE",
            "DONE", "wrong-value", "DONE", "DONE", "wrong-type",
            ".1.3.6.1.2.1.16.1.1.1.20.2", "string", "ops"])
        self.assertEqual(seen[3], (".1.3.6.1.2.1.16.1.1.1.20.3", "octet", "あ".encode()))

    def test_without_a_set_hook_nothing_is_writable(self):
        self.assertEqual(talk(passpersist.Agent(".1.3.6.1.2.1.43"),
                              "set\n.1.3.6.1.2.1.43.5.1.1.1.1\ninteger 1\n"), ["not-writable"])

    def test_remove_subtree(self):
        self.agent.remove_subtree(".1.3.6.1.2.1.16.1.1.1.9")
        self.agent.remove(".1.3.6.1.2.1.16.1.1.1.2.1")
        self.assertEqual([passpersist.format_oid(k) for k in self.agent.oids(".1.3.6.1.2.1.16")],
                         [".1.3.6.1.2.1.16.1.1.1.10.1", ".1.3.6.1.2.1.16.1.1.1.20.1"])


if __name__ == "__main__":
    unittest.main()
