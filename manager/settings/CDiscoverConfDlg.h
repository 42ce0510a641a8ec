#pragma once
// The sysObjectID table editor (dialog 149 "自動認識設定"): adds or replaces one entry of section
// [DISCOVER] of config/orvale.ini, the icon, panel file and graph file that automatic discovery
// gives a device of that sysObjectID. The caller presets the members; nothing is read back.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

class CDiscoverConfDlg : public QDialog {
public:
    explicit CDiscoverConfDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    void UpdateData(bool bSave);
    // "<<": the MIB tree picker for the sysObjectID.
    void OnPickOid();
    // "変更": the symbol sheet for the icon.
    void OnChangeIcon();
    // "設定": false keeps the dialog open (the user declined to overwrite).
    bool OnOK();

    // The value stored for an entry: "icon panel graph", an empty panel stored as "AUTO".
    static QString EntryValue(const QString& strIcon, const QString& strPanel,
                              const QString& strTraffic);

    QString m_strSysOid;
    QString m_strIcon;
    QString m_strPanel;
    QString m_strTraffic;

    QLineEdit* m_pSysOid = nullptr;
    QLabel* m_pIcon = nullptr;
    QComboBox* m_pPanel = nullptr;
    QComboBox* m_pTraffic = nullptr;

private:
    void ShowIcon();
};
