#pragma once
// The SNMPv3 user table "SNMPv3ユーザ管理": lists the USM users of the manager's SNMP library
// and adds and deletes them. Passwords stay in the two masked fields; they are never listed,
// kept or written by the dialog.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QTreeWidget;

class CSnmpv3UserDlg : public QDialog {
public:
    explicit CSnmpv3UserDlg(QWidget* pParent = nullptr);
    ~CSnmpv3UserDlg() override;

    int DoModal();

    QString m_strUser;
    QString m_strEngineId;
    QString m_strAuthMode = QStringLiteral("MD5");
    QString m_strAuthPassword;
    QString m_strPrivMode = QStringLiteral("なし");
    QString m_strPrivPassword;

    // The handlers (DoModal runs OnInitDialog).
    void OnInitDialog();
    void OnAdd();
    void OnDelete();
    void FillList();

    QTreeWidget* List() const { return m_pList; }

private:
    void UpdateData(bool bSave);

    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pEngineId = nullptr;
    QComboBox* m_pAuthMode = nullptr;
    QLineEdit* m_pAuthPassword = nullptr;
    QComboBox* m_pPrivMode = nullptr;
    QLineEdit* m_pPrivPassword = nullptr;
    QTreeWidget* m_pList = nullptr;
};
