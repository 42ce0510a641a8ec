#pragma once
// A new alarm row: the etherStats column and statistics row it samples, the sampling, the
// interval, both thresholds with their startup checks and events, and the owner.
#include "manager/rmon/CRmonRowDlg.h"

#include <QStringList>

class CRmonASetDlg : public CRmonRowDlg {
public:
    enum {
        IDD = 190,
        IDC_OBJECT = 1202,
        IDC_SOURCE = 1207,
        IDC_SAMPLING = 1091,
        IDC_INTERVAL = 1304,
        IDC_RISING = 1311,
        IDC_RISING_STARTUP = 1313,
        IDC_RISING_EVENT = 1211,
        IDC_FALLING = 1309,
        IDC_FALLING_STARTUP = 1314,
        IDC_FALLING_EVENT = 1213,
        IDC_OWNER = 1300
    };

    explicit CRmonASetDlg(QWidget* pParent = nullptr);

    QString m_strObject;
    QString m_strDataSource; // "index:data source"
    int m_nSampling = 0;     // 0 absolute, 1 delta
    QString m_strInterval = QStringLiteral("60");
    unsigned m_nRising = 0;
    bool m_bRisingStartup = true;
    QString m_strRisingEvent; // "index:description" or "0:なし"
    unsigned m_nFalling = 0;
    bool m_bFallingStartup = false;
    QString m_strFallingEvent;
    QString m_strOwner;
    QStringList m_DataSourceItems;
    QStringList m_EventItems;

    bool UpdateData(bool bSave) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
};
