#pragma once
// A new statistics (mode 0) or history control (mode 1) row: owner, data source from the
// probe's interfaces, and for history the interval and the buckets requested.
#include "manager/rmon/CRmonRowDlg.h"

#include <string>

class CRmonSHSetDlg : public CRmonRowDlg {
public:
    enum {
        IDD = 189,
        IDC_OWNER = 1300,
        IDC_SOURCE = 1279,
        IDC_INTERVAL = 1304,
        IDC_BUCKETS = 1306
    };

    explicit CRmonSHSetDlg(QWidget* pParent = nullptr);

    QString m_strOwner;
    QString m_strDataSource;
    std::string m_strInterface; // result text of the "ifIndex" walk
    int m_nMode = 0;
    unsigned m_nInterval = 1800;
    unsigned m_nBuckets = 300;

    bool UpdateData(bool bSave) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
};
