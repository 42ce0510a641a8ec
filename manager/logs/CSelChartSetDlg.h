#pragma once
// The chart-setting chooser ("グラフ選択"): picks one of the map's named chart settings, or
// deletes settings.
#include <QDialog>

#include <string>

class CVIRELDoc;
class QListWidget;
class QPushButton;

class CSelChartSetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelChartSetDlg(QWidget* pParent = nullptr, CVIRELDoc* pDoc = nullptr);
    int DoModal();
    void OnInitDialog();
    void OnSelChange();
    void OnOK();
    void OnDelete();

    std::string m_strName; // the chosen name, read after OK
    QListWidget* m_pList = nullptr;
    QPushButton* m_pSelect = nullptr;
    QPushButton* m_pDelete = nullptr;

private:
    void TakeSelection();
    CVIRELDoc* m_pDoc;
    bool m_bInitDone = false;
};
