#pragma once
// "グリッドﾞ設定": the grid of the grid alignment and whether rings are left alone.
#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;

class CGridSetupDlg : public QDialog {
public:
    static constexpr int kMinGrid = 32;
    static constexpr int kMaxGrid = 100;

    explicit CGridSetupDlg(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();

    std::string m_strGrid = "64";
    bool m_bExcludeRing = true;

private:
    QComboBox* m_pGrid = nullptr;
    QCheckBox* m_pExcludeRing = nullptr;
};
