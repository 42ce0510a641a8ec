#!/usr/bin/env bash
# Brings a fresh Debian 12 machine everything the build, the programs and the tests need.
# Idempotent: when every package is present it returns at once without touching apt.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-multimedia-dev libqt6svg6
  qt6-translations-l10n
  qt6-qpa-plugins libgl-dev libqt6opengl6-dev
  libsnmp-dev libsnmp-base snmpd snmp snmptrapd
  libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk xvfb xauth x11-utils imagemagick
  iproute2 nftables dnsmasq isc-dhcp-client bsdutils python3 python3-aiosmtpd
  valgrind iputils-ping fping xdg-utils
  clang libclang-rt-dev
)

# The standard MIB modules (SNMPv2-MIB, IF-MIB, HOST-RESOURCES-MIB ...) are not in libsnmp-base:
# Debian ships them in snmp-mibs-downloader (non-free). Taken where this machine's apt offers
# it; elsewhere the README names the other ways to get them.
if ! dpkg-query -W -f='${Status}' snmp-mibs-downloader 2>/dev/null | grep -q "install ok installed" &&
  apt-cache policy snmp-mibs-downloader 2>/dev/null | grep -q 'Candidate: [^(]'; then
  packages+=(snmp-mibs-downloader)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

# The packaged snmpd starts a system-wide daemon; the tests run their own on loopback.
# So does snmptrapd (its socket unit holds port 162); the storm bench runs its own.
for unit in snmpd snmptrapd.socket snmptrapd; do
  if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet "$unit" 2>/dev/null; then
    $SUDO systemctl stop "$unit" || true
  fi
done
