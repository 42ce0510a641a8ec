#pragma once
// The six SNMP modes as every settings screen lists them, in mode order (position = mode - 1).
#include <QStringList>

inline QStringList SnmpModeNames() {
    return {QStringLiteral("SNMPv1"),           QStringLiteral("SNMPv2C"),
            QStringLiteral("SNMPv3(MD5認証）"), QStringLiteral("SNMPv3(MD5認証DES暗号化）"),
            QStringLiteral("SNMPv3(SHA認証）"), QStringLiteral("SNMPv3(SHA認証AES暗号化）")};
}
