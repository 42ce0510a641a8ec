#!/usr/bin/env bash
# Checks that this machine has what the test suite needs before anything is built: the
# standard MIB modules and the programs the tests start. Prints one line naming what is missing
# and how to get it, and fails; silent when all is there.
set -uo pipefail
cd "$(dirname "$0")/.."

# Modules the tests read: in the shared folder beside the checkout (ORVALE_SHARED_DIR, as given
# to cmake, for a checkout kept elsewhere) or from Debian's snmp-mibs-downloader.
shared="${ORVALE_SHARED_DIR:-../shared}"
modules=(SNMPv2-MIB IF-MIB IP-MIB HOST-RESOURCES-MIB RMON-MIB RMON2-MIB Printer-MIB)
missing_mibs=()
for m in "${modules[@]}"; do
  found=""
  for f in "$shared"/mibs/"$m".txt /usr/share/snmp/mibs/"$m" /usr/share/snmp/mibs/"$m".txt \
           /usr/share/snmp/mibs/ietf/"$m" /usr/share/snmp/mibs/iana/"$m"; do
    if [ -f "$f" ]; then found=1; break; fi
  done
  [ -n "$found" ] || missing_mibs+=("$m")
done

# Programs the tests start, with the Debian package that has each.
declare -A tools=(
  [snmpd]=snmpd [snmpwalk]=snmp [snmpget]=snmp [snmpset]=snmp [snmptrap]=snmp
  [ip]=iproute2 [ping]=iputils-ping [dnsmasq]=dnsmasq [logger]=bsdutils
  [dhclient]=isc-dhcp-client [nft]=nftables
)
missing_tools=()
packages=()
[ -x /usr/bin/python3 ] || { missing_tools+=(/usr/bin/python3); packages+=(python3); }
for t in $(printf '%s\n' "${!tools[@]}" | sort); do
  if ! PATH="$PATH:/usr/sbin:/sbin" command -v "$t" >/dev/null 2>&1; then
    missing_tools+=("$t")
    packages+=("${tools[$t]}")
  fi
done
if [ -x /usr/bin/python3 ] && ! /usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null; then
  missing_tools+=("python3-aiosmtpd")
  packages+=(python3-aiosmtpd)
fi

parts=()
if [ ${#missing_mibs[@]} -gt 0 ]; then
  parts+=("standard MIB modules (${missing_mibs[*]}): put them in $shared/mibs (ORVALE_SHARED_DIR=folder for another place) or run 'apt-get install snmp-mibs-downloader'")
fi
if [ ${#missing_tools[@]} -gt 0 ]; then
  pkgs=$(printf '%s\n' "${packages[@]}" | sort -u | tr '\n' ' ')
  parts+=("programs the tests start (${missing_tools[*]}): run 'apt-get install ${pkgs% }' or tools/install-deps.sh")
fi
if [ ${#parts[@]} -gt 0 ]; then
  line="tests cannot run, missing"
  for p in "${parts[@]}"; do line+=" $p;"; done
  echo "${line%;}" >&2
  exit 1
fi
