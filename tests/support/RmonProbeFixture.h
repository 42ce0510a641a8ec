#pragma once
// The real snmpd with the RMON probe of rmonprobe.py behind it (pass_persist on the RMON
// subtree, which the read-write community may write; nothing else is opened for writes).
// Started by the constructor in the network namespace of the calling thread; with a namespace
// name the probe runs through "ip netns exec" there, so that it reads that namespace's
// interface counters. Stopped by pid with the object.
#include "tests/support/SnmpdFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class RmonProbeFixture {
public:
    // probeArgs: the probe's switches ("--iface", "rmon0", "--fixed-hosts", "2000" ...).
    explicit RmonProbeFixture(const std::vector<std::string>& probeArgs,
                              const std::string& strNetns = {});

    bool Ok() const { return m_snmpd->Ok(); }
    const std::string& Error() const { return m_snmpd->Error(); }
    std::string Host() const { return m_snmpd->Host(); }
    SnmpdFixture& Snmpd() { return *m_snmpd; }

    // Runs a Net-SNMP command line tool ("snmpwalk", "snmpget" ...) against the probe with the
    // standard MIB modules, v2c, and returns its standard output (-Oq style left to the caller).
    std::string Tool(const std::string& tool, const std::vector<std::string>& args,
                     bool bWrite = false) const;

private:
    std::unique_ptr<SnmpdFixture> m_snmpd;
};

} // namespace testsupport
