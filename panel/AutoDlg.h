#pragma once
// Dialog 141 "ﾊﾟﾈﾙﾃﾞｰﾀ作成中": builds the panel file for "AUTO" from the agent, with a status
// line and a Cancel button; timer 107 follows the walks.
#include "panel/AutoPanelBuilder.h"

#include <QDialog>
#include <QTimer>

class QLabel;

class CAutoDlg : public QDialog {
    Q_OBJECT
public:
    CAutoDlg(const CTrovisSettings& settings, const std::string& strPanelPath,
             QWidget* pParent = nullptr);

    // IDOK when the panel file was written, else IDCANCEL.
    int DoModal();

    CAutoPanelBuilder m_builder;
    QLabel* m_pStatus; // 1010

private:
    void OnTimer();

    QTimer m_timer; // 107
};
