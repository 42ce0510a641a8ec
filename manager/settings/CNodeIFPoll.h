#pragma once
// The interface and polling page of the node property sheet (dialog 137
// "ｲﾝﾀｰﾌｪｲｽ/ﾎﾟｰﾘﾝｸﾞ設定"). The two lists are the page's working copy of the node's interface
// watches and pollings; OK makes the node's records match the rows (interfaces keyed by their
// operational status variable, pollings by their definition).
#include "manager/settings/CNodePage.h"

#include <QString>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CNodeIFPoll : public CNodePage {
public:
    explicit CNodeIFPoll(QWidget* pParent = nullptr);

    void OnOK() override;

    void OnNewInterface();
    void OnEditInterface();
    void OnDeleteInterfaces();
    void OnNewPolling();
    void OnEditPolling();
    void OnDeletePollings();

    // Log-mode text of a row and back ("全て" 1, "変化時" 2, anything else 0).
    static QString LogModeText(int nLogMode);
    static int LogModeFromText(const QString& strText);

    // The general page's fields as it last read them (set by the sheet), for the automatic
    // interface scan and the polling tests.
    const QString* m_pAddress = nullptr;
    const QString* m_pSnmpPort = nullptr;
    const QString* m_pRetry = nullptr;
    const QString* m_pTimeout = nullptr;
    const QString* m_pComOrUser = nullptr;
    const QString* m_pPasswd = nullptr;
    const int* m_pSnmpMode = nullptr;

    QTreeWidget* m_pIfList = nullptr;   // 1084
    QTreeWidget* m_pPollList = nullptr; // 1085

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void BuildControls();
    QTreeWidgetItem* RowToEdit(QTreeWidget* pList) const;
    void SetPollingRow(QTreeWidgetItem* pItem, const QString& strLevel, const QString& strName,
                       const QString& strDefinition, int nLogMode, int nInterval);
    void WriteInterfaces();
    void WritePollings();
};
