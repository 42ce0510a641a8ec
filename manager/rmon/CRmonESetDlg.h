#pragma once
// A new event row: description, action, trap community and owner; every value is accepted.
#include "manager/rmon/CRmonRowDlg.h"

class CRmonESetDlg : public CRmonRowDlg {
public:
    enum {
        IDD = 191,
        IDC_DESCRIPTION = 1244,
        IDC_ACTION = 1012,
        IDC_COMMUNITY = 1315,
        IDC_OWNER = 1300
    };

    explicit CRmonESetDlg(QWidget* pParent = nullptr);

    QString m_strDescription;
    int m_nAction = 0; // eventType - 1
    QString m_strCommunity;
    QString m_strOwner;

    bool UpdateData(bool bSave) override;
};
