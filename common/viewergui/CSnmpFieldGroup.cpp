#include "common/viewergui/CSnmpFieldGroup.h"

#include "common/snmp/SnmpModeNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

CSnmpFieldGroup::CountList CSnmpFieldGroup::ManagerCounts() {
    return {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
             QStringLiteral("10")}};
}

CSnmpFieldGroup::CSnmpFieldGroup(QWidget* pParent, CountList retry, CountList timeout)
    : m_pParent(pParent), m_retry(std::move(retry)), m_timeout(std::move(timeout)) {}

QLineEdit* CSnmpFieldGroup::Address(bool bReadOnly) {
    m_pAddress = new QLineEdit(m_pParent);
    m_pAddress->setReadOnly(bReadOnly);
    return m_pAddress;
}

QComboBox* CSnmpFieldGroup::Mode() {
    m_pMode = new QComboBox(m_pParent);
    m_pMode->addItems(SnmpModeNames());
    return m_pMode;
}

QLineEdit* CSnmpFieldGroup::ComOrUser() {
    m_pComOrUser = new QLineEdit(m_pParent);
    return m_pComOrUser;
}

QLineEdit* CSnmpFieldGroup::Password() {
    m_pPassword = new QLineEdit(m_pParent);
    m_pPassword->setEchoMode(QLineEdit::Password);
    return m_pPassword;
}

QComboBox* CSnmpFieldGroup::Retry() {
    m_pRetry = Counts(m_retry);
    return m_pRetry;
}

QComboBox* CSnmpFieldGroup::Timeout() {
    m_pTimeout = Counts(m_timeout);
    return m_pTimeout;
}

QComboBox* CSnmpFieldGroup::Counts(const CountList& list) {
    auto* pBox = new QComboBox(m_pParent);
    pBox->setEditable(list.bEditable);
    pBox->addItems(list.items);
    if (list.bNoInsert)
        pBox->setInsertPolicy(QComboBox::NoInsert);
    if (!list.bEditable)
        pBox->setCurrentIndex(-1);
    return pBox;
}

void CSnmpFieldGroup::PlaceWithNode(QGridLayout& grid, QLineEdit* pNode) const {
    auto label = [this](const char* p) { return new QLabel(QString::fromUtf8(p), m_pParent); };
    grid.addWidget(label("ノード名"), 0, 0);
    grid.addWidget(pNode, 0, 1);
    grid.addWidget(label("IPアドレス"), 0, 2);
    grid.addWidget(m_pAddress, 0, 3);
    grid.addWidget(label("SNMPモード"), 1, 0);
    grid.addWidget(m_pMode, 1, 1);
    grid.addWidget(label("Community/User"), 1, 2);
    grid.addWidget(m_pComOrUser, 1, 3);
    grid.addWidget(label("リトライ"), 2, 0);
    grid.addWidget(m_pRetry, 2, 1);
    grid.addWidget(label("Password"), 2, 2);
    grid.addWidget(m_pPassword, 2, 3);
    grid.addWidget(label("タイムアウト"), 3, 0);
    grid.addWidget(m_pTimeout, 3, 1);
}
