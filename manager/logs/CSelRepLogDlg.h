#pragma once
// The report-log selection ("ログ選択"): ticks the pollings whose value logs go with the daily
// report, in the map's "PLOGSAVE" set (flag 1) or "PLOGSEND" set (flag 0).
#include <QDialog>

class CVIRELDoc;
class QTreeWidget;

class CSelRepLogDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelRepLogDlg(QWidget* pParent = nullptr, CVIRELDoc* pDoc = nullptr);
    int DoModal();
    void OnInitDialog();
    void FillList();
    // "設定": the ticked ids replace the chosen set.
    void OnApply();

    int m_nFlag = 0; // 1 "PLOGSAVE", 0 "PLOGSEND"
    QTreeWidget* m_pList = nullptr;

private:
    CVIRELDoc* m_pDoc;
    bool m_bInitDone = false;
};
