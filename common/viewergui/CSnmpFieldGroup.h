#pragma once
// The SNMP connection fields every screen that talks to an agent asks for: address, the six
// SNMP modes, community or user, password, retry and time-out. The fields are made, as children
// of the given parent (none: the screen's layout gives them one), in the order the screen asks
// for them, so each screen keeps its own focus order and layout; the manager's screens share
// one four-row grid (PlaceWithNode).
#include <QStringList>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

class CSnmpFieldGroup {
public:
    // A retry or time-out list: its items, whether other numbers may be typed, and whether a
    // typed number stays out of the list.
    struct CountList {
        QStringList items;
        bool bEditable = true;
        bool bNoInsert = false;
    };
    // The counts the manager's screens offer for retry and time-out.
    static CountList ManagerCounts();

    CSnmpFieldGroup(QWidget* pParent, CountList retry, CountList timeout);

    QLineEdit* Address(bool bReadOnly = false);
    QComboBox* Mode();
    QLineEdit* ComOrUser();
    QLineEdit* Password();
    QComboBox* Retry();
    QComboBox* Timeout();

    // The manager's grid: node and address, mode and community/user, retry and password,
    // time-out; every field must have been made.
    void PlaceWithNode(QGridLayout& grid, QLineEdit* pNode) const;

    QLineEdit* m_pAddress = nullptr;
    QComboBox* m_pMode = nullptr;
    QLineEdit* m_pComOrUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QComboBox* m_pRetry = nullptr;
    QComboBox* m_pTimeout = nullptr;

private:
    QComboBox* Counts(const CountList& list);

    QWidget* m_pParent;
    CountList m_retry;
    CountList m_timeout;
};
