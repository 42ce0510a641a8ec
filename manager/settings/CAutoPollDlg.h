#pragma once
// The group selection for the automatic polling registration (dialog 214 "自動ポーリング設定").
// After IDOK m_mapGroups holds the ticked group names.
#include <QDialog>

#include <map>
#include <string>

class QTreeWidget;

class CAutoPollDlg : public QDialog {
public:
    explicit CAutoPollDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    bool OnOK();

    std::map<std::string, std::string> m_mapGroups;

    QTreeWidget* m_pList = nullptr; // 1279
};
