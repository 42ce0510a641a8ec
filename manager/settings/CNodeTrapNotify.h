#pragma once
// The trap and notification page of the node property sheet (dialog 136 "TRAP/通知設定"):
// the node's trap rules above, its notification rules below, one row per rule line. OK writes
// both lists back into the node in row order, which is the order the engine tries them.
#include "manager/settings/CNodePage.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPoint;

class CNodeTrapNotify : public CNodePage {
public:
    // Commands of the pages' context menus.
    static constexpr int kCmdDeleteTrap = 32800;
    static constexpr int kCmdNewTrap = 32801;
    static constexpr int kCmdNewAlarm = 32802;
    static constexpr int kCmdDeleteAlarm = 32803;

    explicit CNodeTrapNotify(QWidget* pParent = nullptr);

    void OnOK() override;
    // Dispatches a command number; false when it is not one of the page's.
    bool OnCommand(int nCommand);

    void OnNewTrap();
    void OnEditTrap();
    void OnDeleteTraps();
    void OnNewAlarm();
    void OnEditAlarm();
    void OnDeleteAlarms();

    QTreeWidget* m_pTrapList = nullptr;  // 1040
    QTreeWidget* m_pAlarmList = nullptr; // 1090

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    void BuildControls();
    void ShowContextMenu(QTreeWidget* pList, const QPoint& pos);
};
