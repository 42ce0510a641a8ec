#pragma once
// The graph definition editor ("グラフ　ファイル編集"): loads a definition file into the
// controls, edits title, Y axis, mode and MIB objects with their series labels, and saves.
#include <QDialog>
#include <QStringList>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CTrafConfDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTrafConfDlg(QWidget* pParent = nullptr);
    int DoModal();
    void OnInitDialog();
    // Takes the controls into the members; false, after a prompt, when a value does not convert.
    bool UpdateData(bool bSaveAndValidate = true);
    void UpdateControls();
    void OnLoad();
    void OnSave();
    void OnAdd();
    // Appends names as items (what "追加" does with the MIB tree picker's answer).
    void AddItems(const QStringList& names);
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnSelChange();
    void OnSetLabel();
    QStringList Items() const;

    std::string m_strTitle;
    std::string m_strYLabel;
    int m_nMode = 0; // 0 ABS, 1 DELTA, 2 PS, -1 none
    bool m_bAutoScale = true;
    double m_dYMul = 1.0;
    double m_dYMin = 0;
    double m_dYMax = 100;
    std::string m_strLabel;
    bool m_bZeroBase = true;
    unsigned m_nXMax = 1440;
    std::string m_strFilePath;

    QLineEdit* m_pTitle = nullptr;
    QLineEdit* m_pYLabel = nullptr;
    QComboBox* m_pMode = nullptr;
    QListWidget* m_pItems = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pUp = nullptr;
    QPushButton* m_pDown = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pSetLabel = nullptr;
    QCheckBox* m_pAutoScale = nullptr;
    QLineEdit* m_pYMin = nullptr;
    QLineEdit* m_pYMax = nullptr;
    QLineEdit* m_pYMul = nullptr;
    QLineEdit* m_pLabel = nullptr;
    QCheckBox* m_pZeroBase = nullptr;
    QLineEdit* m_pXMax = nullptr;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void MoveSelected(int nDelta);
    bool m_bInitDone = false;
};
