#pragma once
// The node finder's range dialog (dialog 156 "ノード検索"). The opener presets the members from
// the map, runs DoModal and after IDOK stores them back and restarts the finder.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

class CNodeFinderDlg : public QDialog {
public:
    explicit CNodeFinderDlg(QWidget* pParent = nullptr);

    int DoModal();
    void UpdateData(bool bSave);
    // False (after the message) when the range is not usable; the dialog then stays open.
    bool OnOK();

    QString m_strStartAddress; // empty: the finder has no range
    QString m_strEndAddress;
    int m_bUseAmap = 0; // register new nodes from the IP-MAC information read over SNMP

    QLineEdit* m_pStart = nullptr;
    QLineEdit* m_pEnd = nullptr;
    QCheckBox* m_pRegister = nullptr;
};
