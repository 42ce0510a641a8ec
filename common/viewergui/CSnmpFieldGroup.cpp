/*
 * Creates the connection widgets one at a time: each maker method builds a field, keeps its
 * pointer in a public member and returns it for the screen to place and fill. The group deletes
 * none of them; that is left to their Qt parent. PlaceWithNode works from the kept pointers, so it
 * comes after all the makers, and calling a maker twice leaves the earlier widget with the parent
 * but no longer known here.
 */
#include "common/viewergui/CSnmpFieldGroup.h"

#include "common/snmp/SnmpModeNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Only the items are given, so the other members keep their defaults: the box is editable, and a
// typed number may join its list.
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
    // Qt selects the first item when a box is filled. Clearing that makes a fixed list start with
    // nothing chosen, so the screen has to set a value or handle an index of -1.
    if (!list.bEditable)
        pBox->setCurrentIndex(-1);
    return pBox;
}

void CSnmpFieldGroup::PlaceWithNode(QGridLayout& grid, QLineEdit* pNode) const {
    // The column is that of the label, and the field goes one to its right: labels use columns 0
    // and 2, fields 1 and 3. The time-out stands alone in the fourth row.
    const struct {
        const char* pLabel;
        QWidget* pField;
        int nRow;
        int nColumn;
    } cells[] = {{"ノード名", pNode, 0, 0},         {"IPアドレス", m_pAddress, 0, 2},
                 {"SNMPモード", m_pMode, 1, 0},     {"Community/User", m_pComOrUser, 1, 2},
                 {"リトライ", m_pRetry, 2, 0},      {"Password", m_pPassword, 2, 2},
                 {"タイムアウト", m_pTimeout, 3, 0}};
    for (const auto& cell : cells) {
        grid.addWidget(new QLabel(QString::fromUtf8(cell.pLabel), m_pParent), cell.nRow,
                       cell.nColumn);
        grid.addWidget(cell.pField, cell.nRow, cell.nColumn + 1);
    }
}
