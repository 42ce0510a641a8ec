#pragma once
// The MIB SET list "ＭＩＢ設定": a list of MIB objects of one node, read with one GET and
// written with one SET, kept in "*.SET" files. The opener sets the node and SNMP members and
// runs DoModal; nothing is handed back.
#include "common/snmp/CSnmpApi.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <string>
#include <vector>

class CMibTree;
class CSEListCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
struct tagMibSetRow;

class CMIBSetDlg : public QDialog {
public:
    // List columns.
    enum { kColStatus = 0, kColName = 1, kColValue = 2, kColNewValue = 3, kColDescr = 4 };
    // m_nBusy
    enum { kIdle = 0, kGetting = 1, kSetting = 2 };

    explicit CMIBSetDlg(QWidget* pParent = nullptr);
    ~CMIBSetDlg() override;

    int DoModal();

    QString m_strNodeName;
    QString m_strHost; // address, or address ":" port; used unchanged
    QString m_strRetry;
    QString m_strTimeout;
    int m_nSnmpMode = 0; // list position: SNMP mode - 1
    QString m_strComOrUser;
    QString m_strPassword;
    QString m_strIndex;
    int m_nBusy = kIdle;

    // The handlers (DoModal runs OnInitDialog).
    void OnInitDialog();
    void OnMibTree();
    // Rows for what a picker run chose (its members as after OK).
    void AddRowsFromPicker(const CMibTree& picker);
    void OnLoad();
    void OnSave();
    void LoadFile(const std::string& strPath);
    void SaveFile(const std::string& strPath);
    void OnGet();
    void OnSet();
    void OnSelectAll();
    void OnClearAll();
    void OnDelete();
    void OnDeleteAll();
    void OnChangeIndex();

    CSEListCtrl* List() const { return m_pList; }
    QLineEdit* IndexEdit() const { return m_pIndex; }
    const CSnmpApi& Api() const { return m_api; }

protected:
    void done(int r) override;

private:
    void UpdateData(bool bSave);
    void AppendRow(const QString& strName, const QString& strNewValue, const QString& strDescr);
    void SetStatus(QTreeWidgetItem& row, const QString& strText, const char* pIcon);
    void StartRequest(bool bSet);
    void OnTimer();
    void ResultStep();
    void EnableControls();
    void SizeColumns();

    CSEListCtrl* m_pList = nullptr;
    QLineEdit* m_pNode = nullptr;
    QLineEdit* m_pHost = nullptr;
    QComboBox* m_pRetry = nullptr;
    QComboBox* m_pTimeout = nullptr;
    QComboBox* m_pMode = nullptr;
    QLineEdit* m_pComOrUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLineEdit* m_pIndex = nullptr;
    std::vector<QWidget*> m_busyDisabled;
    QTimer m_timer;
    CSnmpApi m_api;
    bool m_bWaitCursor = false;
};
