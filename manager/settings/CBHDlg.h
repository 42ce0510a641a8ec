#pragma once
// The business hours dialog (dialog 207 "就業時間設定"): the map's half-hour grid and its special
// days. It works on its own copies; OK writes both into the document and marks it modified.
#include <QDialog>

#include <map>
#include <string>

class CVIRELDoc;
class CWeekHours;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTreeWidget;

class CBHDlg : public QDialog {
public:
    explicit CBHDlg(CVIRELDoc& doc, QWidget* pParent = nullptr);

    int DoModal();
    void OnInitDialog();
    // "追加": the picked date gets the chosen kind and note (ignored when incomplete or past).
    void OnAdd();
    // "削除": the special days of the selected rows.
    void OnDelete();
    // "デフォルト" beside the list: reads "Config\hday.txt" (CP932) into the table.
    void OnDefaultDays();
    // "デフォルト" beside the grid: rows 0 to 6 back to Monday to Friday 9:00 to 17:00.
    void OnDefaultHours();
    void OnOK();
    void BuildList();

    // Date "%Y/%m/%d" -> "%d\t%s" (kind, note).
    std::map<std::string, std::string> m_specialDays;

    QDateEdit* m_pDate = nullptr;
    QComboBox* m_pKind = nullptr;
    QLineEdit* m_pNote = nullptr;
    QTreeWidget* m_pList = nullptr;
    CWeekHours* m_pGrid = nullptr;

private:
    CVIRELDoc& m_doc;
};
